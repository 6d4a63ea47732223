#include "ribbonbar/SARibbonMainWindow.h"
#include "ribbonbar/SARibbonBar.h"
#include "ribbonbar/SARibbonCategory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// A tap of Alt alone reaches whichever widget has the focus: the application's events are watched for it
// on their way there. Alt held for another key, a click, a wheel turn or a switch of window is no tap.
class AltTapWatcher : public QObject
{
public:
    explicit AltTapWatcher(SARibbonMainWindow* window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Alt)
                m_armed = false;
            else if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && inWindow(watched)
                     && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier)
                m_armed = true;
            break;
        }
        case QEvent::KeyRelease:
            // A key climbs from the focus widget to its parents and is seen at each: only the first counts.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && m_armed && inWindow(watched)) {
                m_armed = false;
                m_window->toggleRibbonFocus();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            m_armed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool inWindow(QObject* watched) const
    {
        return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window;
    }

    SARibbonMainWindow* m_window;
    bool m_armed = false;
};

} // namespace

SARibbonMainWindow::SARibbonMainWindow(QWidget* parent, bool useRibbon) : QMainWindow(parent)
{
    if (useRibbon) {
        m_ribbon = new SARibbonBar(this);
        setMenuWidget(m_ribbon);
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
        f10->setContext(Qt::WindowShortcut);
        connect(f10, &QShortcut::activated, this, &SARibbonMainWindow::toggleRibbonFocus);
        new AltTapWatcher(this);
    }
}

void SARibbonMainWindow::toggleRibbonFocus()
{
    if (!m_ribbon || !m_ribbon->isVisible())
        return;
    if (m_ribbon->hasFocusInside())
        m_ribbon->returnFocus();
    else
        m_ribbon->focusCurrentTab();
}

bool SARibbonMainWindow::isOnScreen(const QWidget* widget) const
{
    if (!widget || !widget->isVisible() || widget->window() != this)
        return false;
    QRect r = widget->rect();
    for (const QWidget* w = widget; w != this; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            return false;
        // A ribbon page scrolls the control that takes the focus into view.
        if (qobject_cast<const SARibbonCategory*>(parent)) {
            r = parent->rect();
            continue;
        }
        r = r.translated(w->pos()) & parent->rect();
        if (r.isEmpty())
            return false;
    }
    return true;
}

bool SARibbonMainWindow::focusNextPrevChild(bool next)
{
    // Qt's order and its rule of what takes Tab, without the stops that are not on screen. The next stop
    // is found before the focus moves, so nothing off screen gets focus events on the way.
    QWidget* start = focusWidget();
    if (!start || start->window() != this)
        return QMainWindow::focusNextPrevChild(next);
    QWidget* w = start;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return QMainWindow::focusNextPrevChild(next);
        if (w->window() != this || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()
            || !w->isEnabled() || !isOnScreen(w))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}
