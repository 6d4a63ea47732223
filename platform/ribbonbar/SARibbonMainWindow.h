#pragma once

#include <QMainWindow>

class SARibbonBar;

// A main window whose menu widget is a ribbon bar. F10, or a tap of Alt alone, takes the keyboard into the
// ribbon and back out. Tab stops only on what is on screen: the controls of a dock that sits behind
// another dock's tab are in the window but drawn nowhere.
class SARibbonMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit SARibbonMainWindow(QWidget* parent = nullptr, bool useRibbon = true);
    SARibbonBar* ribbonBar() const { return m_ribbon; }

    // Into the ribbon's current tab, or back to the view when the focus is in the ribbon already.
    void toggleRibbonFocus();
    // Whether the widget, a descendant of this window, can be seen: inside its window and not moved off
    // by a parent, as Qt does with the docks behind a tab.
    bool isOnScreen(const QWidget* widget) const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    SARibbonBar* m_ribbon = nullptr;
};
