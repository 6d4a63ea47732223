/*
 * Draws and drives one ribbon button in two forms. A large button shows its icon above up to two
 * lines of text; a small one shows its icon beside a single line. sizeHint, paintEvent and the
 * mouse handlers share textLines and menuArea, so the measured, drawn and clickable parts agree.
 * For a split button, menuArea is the strip that opens the menu instead of running the action.
 * Inside a ribbon bar, keyPressEvent hands arrow keys to the bar, and followAction refreshes the
 * accessible name and size whenever the default action changes.
 */
#include "ribbonbar/SARibbonToolButton.h"
#include "ribbonbar/SARibbonBar.h"
#include "ribbonbar/SARibbonCategory.h"

#include <QAction>
#include <QActionEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

namespace {

const int kLargeIcon = 32;
const int kSmallIcon = 16;
const int kPad = 3;
const int kArrowWidth = 9;

const QColor kText(0x20, 0x20, 0x20);
const QColor kTextDisabled(0x9a, 0x9a, 0x9a);
const QColor kHoverFill(0xe3, 0xf0, 0xfc);
const QColor kHoverBorder(0xa8, 0xcc, 0xf0);
const QColor kCheckedFill(0xc9, 0xe0, 0xf7);
const QColor kCheckedBorder(0x7d, 0xae, 0xe3);
const QColor kDownFill(0xb3, 0xd3, 0xf3);
const QColor kFocusBorder(0x1b, 0x5f, 0xb4);

// Two adjacent characters at or above the threshold may be split by textLines without a blank
// between them.
bool isWide(QChar c)
{
    return c.unicode() >= 0x2e80;
}

} // namespace

QString SARibbonToolButton::plainText(QString text)
{
    // A single '&' marks a mnemonic, "&&" is a literal ampersand.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    // Example: "A&&B &Save" becomes "A?B &Save" with a placeholder for the pair, then "A?B Save",
    // then "A&B Save".
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

SARibbonToolButton::SARibbonToolButton(QWidget* parent, RibbonButtonType type) : QToolButton(parent), m_type(type)
{
    setAutoRaise(true);
    setMouseTracking(true);
    // Tab and the arrow keys stop on it; a click leaves the focus where it was (in the view).
    setFocusPolicy(Qt::TabFocus);
    const int icon = m_type == LargeButton ? kLargeIcon : kSmallIcon;
    setIconSize(QSize(icon, icon));
    setToolButtonStyle(m_type == LargeButton ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    // A large button stretches to the panel's height; a small one keeps its hinted size.
    setSizePolicy(QSizePolicy::Fixed, m_type == LargeButton ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    keepCheckWithAction(this);
}

void SARibbonToolButton::keepCheckWithAction(QToolButton* button)
{
    // A screen reader's "toggle" flips the button's check without a click, so the action would not run
    // and the check would show a state the program is not in. A check that differs from the action's
    // runs the action, as a click would; a click or a change of the action leaves the two equal.
    QObject::connect(button, &QToolButton::toggled, button, [button](bool checked) {
        QAction* action = button->defaultAction();
        // The equality test ends the round trip: once the action has run, the button's check is
        // set to match it and the next toggled returns here.
        if (!action || !action->isCheckable() || action->isChecked() == checked)
            return;
        if (action->isEnabled())
            action->trigger();
        // A disabled action, or the checked one of an exclusive group, stays as it is: so does the button.
        if (button->defaultAction() == action)
            button->setChecked(action->isChecked());
    });
}

bool SARibbonToolButton::hasMenu() const
{
    return menu() || (defaultAction() && defaultAction()->menu());
}

bool SARibbonToolButton::isSplit() const
{
    return popupMode() == QToolButton::MenuButtonPopup && hasMenu();
}

int SARibbonToolButton::iconAreaHeight() const
{
    // Example: a large button gives 3 + 32 + 3 = 38 px.
    return kPad + iconSize().height() + kPad;
}

QRect SARibbonToolButton::menuArea() const
{
    if (!isSplit())
        return QRect();
    // Example: a large 50x70 button gives a menu strip of QRect(0, 38, 50, 32); a small button 80
    // px wide gives a 15 px strip from x = 65.
    if (m_type == LargeButton)
        return QRect(0, iconAreaHeight(), width(), height() - iconAreaHeight());
    return QRect(width() - kArrowWidth - 2 * kPad, 0, kArrowWidth + 2 * kPad, height());
}

QStringList SARibbonToolButton::textLines() const
{
    const QString full = plainText(text());
    if (m_type != LargeButton || full.isEmpty())
        return full.isEmpty() ? QStringList() : QStringList{full};
    const QFontMetrics fm(font());
    const int oneLine = fm.horizontalAdvance(full);
    // Text up to 80 px wide stays on one line.
    if (oneLine <= kLargeIcon * 5 / 2)
        return {full};

    // Break where the wider of the two lines is narrowest: at a blank, or inside a run of wide
    // characters, which need no blank to break.
    QList<int> breaks;
    for (int i = 1; i < full.size(); ++i) {
        if (full.at(i) == QLatin1Char(' '))
            breaks << i;
        else if (isWide(full.at(i - 1)) && isWide(full.at(i)))
            breaks << i;
    }
    int best = -1;
    // Starting from the one-line width means a break is only taken if it makes the wider line
    // narrower than the whole text; trimmed drops the blank at the break.
    int bestWidth = oneLine;
    for (int at : breaks) {
        const QString a = full.left(at).trimmed();
        const QString b = full.mid(at).trimmed();
        const int w = qMax(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
        if (w < bestWidth) {
            bestWidth = w;
            best = at;
        }
    }
    if (best < 0)
        return {full};
    return {full.left(best).trimmed(), full.mid(best).trimmed()};
}

QSize SARibbonToolButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QStringList lines = textLines();
    if (m_type == LargeButton) {
        int w = iconSize().width();
        for (int i = 0; i < lines.size(); ++i) {
            int lw = fm.horizontalAdvance(lines.at(i));
            // The arrow follows the second line only when there are two lines; with one line it
            // gets its own line in paintEvent.
            if (hasMenu() && i == lines.size() - 1 && lines.size() == 2)
                lw += kArrowWidth + 2;
            w = qMax(w, lw);
        }
        // Two text lines are always reserved, so large buttons share one height and a one-line
        // button has room for its arrow below the text.
        const int h = iconAreaHeight() + 2 * fm.height() + kPad;
        // Example with a 32 px icon: at least 32 + 18 = 50 px wide, or the widest line plus 12.
        return QSize(qMax(w + 4 * kPad, iconSize().width() + 6 * kPad), h);
    }
    // Example: 3 + 16 + 3 = 22 px, then the text and a pad, then 9 + 3 for an arrow.
    int w = kPad + iconSize().width() + kPad;
    if (!lines.isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly)
        w += fm.horizontalAdvance(lines.first()) + kPad;
    if (hasMenu())
        w += kArrowWidth + kPad;
    return QSize(w, qMax(iconSize().height(), fm.height()) + 2 * kPad);
}

QSize SARibbonToolButton::minimumSizeHint() const
{
    // Layouts can never shrink the button below its full text and arrow.
    return sizeHint();
}

void SARibbonToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Half-pixel insets put the 1 px antialiased border on pixel centres.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool enabled = isEnabled();
    const bool hover = enabled && underMouse();
    const bool down = isDown();

    // Background: checked and pressed fill the whole button; hovering a split button lights the part
    // under the mouse and outlines the whole.
    if (isChecked() || down) {
        p.setPen(kCheckedBorder);
        p.setBrush(down ? kDownFill : kCheckedFill);
        p.drawRoundedRect(frame, 2, 2);
    } else if (hover) {
        p.setPen(kHoverBorder);
        p.setBrush(isSplit() ? QColor(0xf2, 0xf8, 0xfe) : kHoverFill);
        p.drawRoundedRect(frame, 2, 2);
        if (isSplit()) {
            // The part under the mouse is either the menu strip or the rest of the button: the
            // area above the strip for large buttons, or left of it for small ones.
            QRectF part = m_overMenuArea ? QRectF(menuArea()) : QRectF(rect()).adjusted(0, 0, 0, -menuArea().height());
            if (m_type == SmallButton && !m_overMenuArea)
                part = QRectF(rect()).adjusted(0, 0, -menuArea().width(), 0);
            p.setPen(Qt::NoPen);
            p.setBrush(kHoverFill);
            p.drawRect(part.adjusted(1, 1, -1, -1));
        }
    }
    // A divider between the two parts of a split button shows while it is hovered or checked.
    if (isSplit() && (hover || isChecked())) {
        p.setPen(kHoverBorder);
        const QRect m = menuArea();
        if (m_type == LargeButton)
            p.drawLine(QPointF(1, m.top() + 0.5), QPointF(width() - 1, m.top() + 0.5));
        else
            p.drawLine(QPointF(m.left() + 0.5, 1), QPointF(m.left() + 0.5, height() - 1));
    }

    if (hasFocus()) {
        p.setPen(QPen(kFocusBorder, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 2, 2);
    }

    const QIcon::Mode mode = !enabled ? QIcon::Disabled : (hover ? QIcon::Active : QIcon::Normal);
    const QPixmap pix = icon().pixmap(iconSize(), mode, isChecked() ? QIcon::On : QIcon::Off);
    // Dividing by the pixel ratio gives the size in layout pixels, so centring also works on
    // high-density screens.
    const QSize pixSize = pix.size() / pix.devicePixelRatioF();
    const QFontMetrics fm(font());
    const QStringList lines = textLines();
    p.setPen(enabled ? kText : kTextDisabled);

    auto drawArrow = [&](QPointF centre) {
        QPainterPath arrow;
        arrow.moveTo(centre + QPointF(-3.5, -1.5));
        arrow.lineTo(centre + QPointF(3.5, -1.5));
        arrow.lineTo(centre + QPointF(0, 2.5));
        arrow.closeSubpath();
        p.fillPath(arrow, enabled ? kText : kTextDisabled);
    };

    if (m_type == LargeButton) {
        if (!pix.isNull())
            p.drawPixmap(QPoint((width() - pixSize.width()) / 2, kPad + (iconSize().height() - pixSize.height()) / 2), pix);
        int y = iconAreaHeight();
        for (int i = 0; i < lines.size(); ++i) {
            const bool last = i == lines.size() - 1;
            const int arrow = (hasMenu() && last && lines.size() == 2) ? kArrowWidth + 2 : 0;
            const int lw = fm.horizontalAdvance(lines.at(i));
            // The line and its arrow are centred as one block.
            const int x = (width() - lw - arrow) / 2;
            p.drawText(QRect(x, y, lw, fm.height()), Qt::AlignCenter, lines.at(i));
            if (arrow)
                drawArrow(QPointF(x + lw + 2 + kArrowWidth / 2.0, y + fm.height() / 2.0));
            y += fm.height();
        }
        if (hasMenu() && lines.size() < 2)
            drawArrow(QPointF(width() / 2.0, y + fm.height() / 2.0));
        return;
    }

    int x = kPad;
    if (!pix.isNull())
        p.drawPixmap(QPoint(x, (height() - pixSize.height()) / 2), pix);
    x += iconSize().width() + kPad;
    if (!lines.isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly) {
        const int lw = fm.horizontalAdvance(lines.first());
        p.drawText(QRect(x, 0, lw, height()), Qt::AlignVCenter | Qt::AlignLeft, lines.first());
        x += lw + kPad;
    }
    if (hasMenu())
        drawArrow(QPointF(width() - kPad - kArrowWidth / 2.0, height() / 2.0));
}

void SARibbonToolButton::mousePressEvent(QMouseEvent* event)
{
    if (isSplit() && event->button() == Qt::LeftButton) {
        // A press on the menu strip opens the menu without pressing the button.
        if (menuArea().contains(event->pos())) {
            showMenu();
            return;
        }
        // QToolButton would test against the style's own arrow strip; the icon part is ours.
        QAbstractButton::mousePressEvent(event);
        return;
    }
    QToolButton::mousePressEvent(event);
}

bool SARibbonToolButton::hitButton(const QPoint& pos) const
{
    if (!rect().contains(pos))
        return false;
    // A release over the menu strip is not treated as a click, so the action does not run.
    return !isSplit() || !menuArea().contains(pos);
}

void SARibbonToolButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = isSplit() && menuArea().contains(event->pos());
    // The button is repainted only when the mouse crosses between the two parts.
    if (over != m_overMenuArea) {
        m_overMenuArea = over;
        update();
    }
    QToolButton::mouseMoveEvent(event);
}

void SARibbonToolButton::leaveEvent(QEvent* event)
{
    // The next hover starts with neither part marked.
    m_overMenuArea = false;
    QToolButton::leaveEvent(event);
}

void SARibbonToolButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    // Only changes to the default action alter the text, size or name.
    if (event->action() == defaultAction())
        followAction();
}

void SARibbonToolButton::keyPressEvent(QKeyEvent* event)
{
    SARibbonBar* bar = nullptr;
    bool inPage = false;
    // The walk stops at the first ribbon bar; inPage is set if a category page lies between the
    // button and that bar.
    for (QWidget* w = parentWidget(); w && !bar; w = w->parentWidget()) {
        inPage = inPage || qobject_cast<SARibbonCategory*>(w);
        bar = qobject_cast<SARibbonBar*>(w);
    }
    // The keypad flag is ignored so keypad arrows and Enter count as plain keys.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!bar || !plain) {
        QToolButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Under right-to-left layout, Right moves backwards and Left moves forwards.
        const bool forward = (event->key() == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
        bar->moveFocusInRow(this, forward ? 1 : -1);
        break;
    }
    case Qt::Key_Up:
        // Up leads to the tab only from a page; it does nothing in the quick-access row or the
        // right button group.
        if (inPage)
            bar->focusCurrentTab();
        break;
    case Qt::Key_Down:
        if (hasMenu())
            showMenu();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As Space does: a button whose face only opens its menu opens it, any other runs its action.
        if (hasMenu() && popupMode() == QToolButton::InstantPopup)
            showMenu();
        else
            animateClick();
        break;
    default:
        // Other keys, Space among them, keep QToolButton's handling and are not accepted here.
        QToolButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SARibbonToolButton::followAction()
{
    if (QAction* action = defaultAction()) {
        const QString name = plainText(action->text());
        // An action with empty text, such as an icon-only one, is named by its tooltip.
        setAccessibleName(name.isEmpty() ? action->toolTip() : name);
    }
    // New text can change textLines and so the size hint.
    updateGeometry();
    update();
}
