#include "ribbonbar/ControlMenu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace {

const char* const kControlMenu = "nerioControlMenu";

QList<QWidget*> controlsOf(const QMenu* menu)
{
    QList<QWidget*> controls;
    const QList<QWidget*> children = menu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children)
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->isWindow())
            controls << w;
    return controls;
}

// Gives the first control the focus as the menu opens and keeps Tab among the controls: the menu's own
// Tab would take the focus back to its (absent) entries.
class ControlFocus : public QObject
{
public:
    explicit ControlFocus(QMenu* menu) : QObject(menu), m_menu(menu)
    {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            const QList<QWidget*> controls = controlsOf(m_menu);
            // Before the popup shows: Qt gives the popup's focus widget the focus as it opens.
            if (!controls.isEmpty())
                controls.first()->setFocus(Qt::PopupFocusReason);
        });
        for (QWidget* control : controlsOf(menu))
            control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool back = key->key() == Qt::Key_Backtab
                          || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!back && key->key() != Qt::Key_Tab)
            return false;
        QList<QWidget*> controls;
        for (QWidget* w : controlsOf(m_menu))
            if (w->isVisible() && w->isEnabled())
                controls << w;
        const int at = controls.indexOf(static_cast<QWidget*>(watched));
        if (at < 0)
            return false;
        const int next = (at + (back ? controls.size() - 1 : 1)) % controls.size();
        controls.at(next)->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

private:
    QMenu* m_menu; // the parent
};

QAccessibleInterface* controlMenuFactory(const QString& className, QObject* object)
{
    auto* menu = qobject_cast<QMenu*>(object);
    if (!menu || className != QLatin1String(object->metaObject()->className()) || !menu->property(kControlMenu).toBool())
        return nullptr;
    // The popup with its controls as children, as a reader sees any other group of widgets.
    return new QAccessibleWidget(menu, QAccessible::PopupMenu);
}

} // namespace

void ControlMenu::prepare(QMenu* menu)
{
    if (!menu || menu->property(kControlMenu).toBool())
        return;
    static const bool installed = [] {
        QAccessible::installFactory(controlMenuFactory);
        return true;
    }();
    (void)installed;
    menu->setProperty(kControlMenu, true);
    // An interface made before, as Qt's menu, is dropped: the next question gets this one.
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    new ControlFocus(menu);
}
