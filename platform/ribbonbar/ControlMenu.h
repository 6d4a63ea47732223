#pragma once

class QMenu;

// A drop-down that holds controls (a slider, a number box) in place of entries. Qt's menu lists only its
// entries to a screen reader and keeps the keyboard to itself, so neither a reader nor the keyboard could
// reach such controls. After prepare() the menu answers a reader as a popup whose children are its
// controls, its first control takes the focus when it opens, and Tab goes round the controls.
namespace ControlMenu {

// Once the menu holds its controls (they are its child widgets).
void prepare(QMenu* menu);

} // namespace ControlMenu
