#pragma once

class QToolButton;

// What a screen reader can do with a tool button that opens a menu. Qt's own interface offers a button
// whose menu opens at once, or whose menu comes from its action, no action at all: a reader finds
// "Display mode" or "Window" by name and can never open them. Here "show menu" opens the menu, and a
// split button also offers the press (or toggle) of its face.
namespace MenuButtonAccessible {

// Once per process: ribbon buttons, and other tool buttons that have a menu, answer with this interface.
void install();

// A reader asks for a widget's interface as soon as the widget appears, and keeps it for the widget's
// life: a tool button given its menu afterwards calls this, so the next question makes it afresh.
void renew(QToolButton* button);

} // namespace MenuButtonAccessible
