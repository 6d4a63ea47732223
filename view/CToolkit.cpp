/*
 * Shows a fixed-height strip of icon-only tool buttons, one for each key that the action source
 * turns into an action, centred near the top of its parent. setQuickAccess builds the layouts on
 * first use, then replaces all of the buttons on every call, and buttons reads them back from the
 * inner layout. Painting adds a grey frame over the style sheet's translucent white. Mouse presses
 * and releases on the strip are kept from reaching the parent.
 */
#include "view/CToolkit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

#include "ribbonbar/MenuButtonAccessible.h"
#include "ribbonbar/SARibbonToolButton.h"

namespace {

const char* const kButtonSheet =
    "QToolButton{background:transparent;}"
    "QToolButton::pressed{background-color: rgba(204, 232, 255, 1);border:none;}"
    "QToolButton::checked{background-color: rgba(204, 232, 255, 1);border:none;}"
    "QToolButton::hover{background-color: rgba(204, 232, 255, 1);border:none;}"
    "QToolButton::QAction{background-color: rgba(204, 232, 255, 1);border:none;}";

} // namespace

// Builds a square 32-pixel button that follows the action's icon, text and state. If the action
// has a menu, a click opens that menu at once instead of triggering the action. A null action
// still gives a button, only without the menu setup and the accessible name.
QToolButton* createToolButton(QWidget* parent, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    SARibbonToolButton::keepCheckWithAction(button);
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(32);
    button->setMaximumWidth(32);
    if (action && action->menu()) {
        button->setPopupMode(QToolButton::InstantPopup);
        MenuButtonAccessible::renew(button);
    }
    if (action)
        button->setAccessibleName(action->text());
    return button;
}

CToolkit::CToolkit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CToolkit"));
    setAccessibleName(tr("Quick tools"));
}

// setQuickAccess calls this while m_buttonLayout is still null. The buttons live in an inner
// widget whose layout is m_buttonLayout, and the outer layout only stretches that widget over the
// whole strip with no margins or spacing.
void CToolkit::initUI()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setMinimumHeight(42);
    setMaximumHeight(42);
    auto* inner = new QWidget(this);
    m_buttonLayout = new QHBoxLayout(inner);
    m_buttonLayout->setSpacing(0);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(inner);
    setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0.7);"));
}

void CToolkit::setQuickAccess(QStringList keys)
{
    if (!m_buttonLayout)
        initUI();
    // takeAt(0) returns null once the layout is empty, so every old item is taken out and freed,
    // spacers included.
    while (QLayoutItem* item = m_buttonLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from the strip at once; deleted when the event loop gets to it.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    // Without an action source the strip stays empty and keeps its previous width.
    if (!m_actionSource)
        return;

    // Each key reserves 50 pixels for a 48-pixel button, so the 14 default keys give a fixed width
    // of 700.
    setMinimumWidth(50 * keys.size());
    setMaximumWidth(50 * keys.size());
    for (const QString& key : qAsConst(keys)) {
        QAction* action = m_actionSource(key);
        if (!action)
            continue;
        QToolButton* button = createToolButton(this, action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setStyleSheet(QString::fromLatin1(kButtonSheet));
        button->setFixedSize(48, 40);
        m_buttonLayout->addWidget(button);
        button->show();
    }
    resize(50 * keys.size(), height());
    // The strip is re-centred after each rebuild, because its left edge depends on the new width.
    placeInParent();
}

QList<QToolButton*> CToolkit::buttons() const
{
    QList<QToolButton*> result;
    if (!m_buttonLayout)
        return result;
    for (int i = 0; i < m_buttonLayout->count(); ++i)
        if (auto* button = qobject_cast<QToolButton*>(m_buttonLayout->itemAt(i)->widget()))
            result << button;
    return result;
}

// Centres the strip horizontally, 30 pixels below the parent's top edge: a 1000-wide parent and a
// 700-wide strip give x = 150. Without a parent the strip does not move.
void CToolkit::placeInParent()
{
    if (QWidget* parent = parentWidget())
        move((parent->width() - width()) / 2, 30);
}

QStringList CToolkit::defaultKeys()
{
    return {QStringLiteral("Basic_Rotation"),   QStringLiteral("Basic_Translation"),   QStringLiteral("Basic_Zoom"),
            QStringLiteral("Basic_Show"),       QStringLiteral("Basic_Hide"),          QStringLiteral("Basic_NodeColor"),
            QStringLiteral("Basic_Transparency"), QStringLiteral("Basic_Basicview"),   QStringLiteral("Basic_Axisview"),
            QStringLiteral("Basic_Adapt"),      QStringLiteral("Resolve_Freedrop"),    QStringLiteral("Resolve_Directionaldrop"),
            QStringLiteral("Resolve_Alongaxial"), QStringLiteral("Reset")};
}

void CToolkit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void CToolkit::paintEvent(QPaintEvent* event)
{
    // The style sheet's translucent background, then a grey two-pixel frame.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(QPen(QColor(QStringLiteral("#8a8a8a")), 2));
    // The brush's alpha of 1 leaves the fill nearly invisible, so the style-sheet background still
    // shows through the frame.
    painter.setBrush(QColor(0, 0, 0, 1));
    painter.drawRect(rect());
    QWidget::paintEvent(event);
}

// The body is left empty so the press stays accepted, rather than being ignored by QWidget's
// default handler and passed on to the parent under the strip.
void CToolkit::mousePressEvent(QMouseEvent*)
{
}

void CToolkit::mouseReleaseEvent(QMouseEvent* event)
{
    // Accepted for the same reason, so a release in the gaps between buttons does not reach the
    // parent.
    event->accept();
}

void CToolkit::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}
