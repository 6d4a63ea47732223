#include "ribbonbar/MenuButtonAccessible.h"
#include "ribbonbar/SARibbonToolButton.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QToolButton>

namespace {

bool hasMenu(const QToolButton* button)
{
    return button->menu() || (button->defaultAction() && button->defaultAction()->menu());
}

bool opensMenu(const QToolButton* button)
{
    return hasMenu(button) &&
           (button->popupMode() == QToolButton::InstantPopup || button->popupMode() == QToolButton::MenuButtonPopup);
}

// Decides at each question, so a ribbon button set up after its interface was made answers as it now is;
// without a menu it answers as Qt's own tool button does.
class MenuButtonInterface : public QAccessibleWidget
{
public:
    explicit MenuButtonInterface(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
    bool faceRuns() const { return !opensMenu(button()) || button()->popupMode() == QToolButton::MenuButtonPopup; }

    QAccessible::Role role() const override
    {
        if (!faceRuns())
            return QAccessible::ButtonMenu;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = hasMenu(button());
        s.pressed = button()->isDown();
        s.hotTracked = button()->autoRaise();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = SARibbonToolButton::plainText(button()->text());
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            if (opensMenu(button()))
                names << showMenuAction();
            if (faceRuns())
                names << (button()->isCheckable() ? toggleAction() : pressAction());
        }
        return names << QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled())
            return;
        // A menu opens queued and a press is a delayed click, as with Qt's own buttons: a menu or a
        // dialog opened within the reader's call would hold the call until it closes.
        if (name == showMenuAction() && opensMenu(button()))
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
        else if (name == pressAction() && faceRuns())
            button()->animateClick();
        else if (name == toggleAction() && faceRuns())
            button()->toggle(); // the ribbon button runs its action when its check differs from it
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* menuButtonFactory(const QString& className, QObject* object)
{
    // Asked once for each class of the object, most derived first: answer at the object's own class.
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (!qobject_cast<SARibbonToolButton*>(button) && !opensMenu(button))
        return nullptr;
    return new MenuButtonInterface(button);
}

} // namespace

void MenuButtonAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(menuButtonFactory);
        return true;
    }();
    (void)installed;
}

void MenuButtonAccessible::renew(QToolButton* button)
{
    install();
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}
