/*
 * Lays a page's panels out in a row and scrolls them sideways when the page is narrower than they
 * need. The panels live in an inner content widget that is moved to x = -m_offset inside the page,
 * so scrolling only moves that widget. placeContent clamps the offset, sizes the content and shows
 * each arrow only while there is more to scroll that way. It runs when a panel is added, on
 * resize, on each scroll and whenever the content's layout changes. Any focus change that lands
 * inside the content scrolls the focused control into view.
 */
#include "ribbonbar/SARibbonCategory.h"
#include "ribbonbar/SARibbonPannel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const int kScrollStep = 80;
const int kArrowWidth = 14;

} // namespace

SARibbonCategory::SARibbonCategory(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setObjectName(QStringLiteral("SARibbonCategory"));
    setAccessibleName(name);
    m_content = new QWidget(this);
    m_layout = new QHBoxLayout(m_content);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setSpacing(0);
    // The content widget is kept at least as large as its layout needs, so panels are never
    // squeezed below their minimum.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The trailing stretch packs the panels to the left; addPannel inserts each new panel just
    // before it.
    m_layout->addStretch(1);
    // LayoutRequest events on the content are caught in eventFilter so that a panel changing size
    // re-runs placeContent.
    m_content->installEventFilter(this);

    auto makeArrow = [this](Qt::ArrowType type, const QString& name, int dx) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        button->setAutoRaise(true);
        // The arrows never take focus, so keyboard moves skip them.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(name);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, dx] { scrollBy(dx); });
        return button;
    };
    m_left = makeArrow(Qt::LeftArrow, tr("Scroll left"), -kScrollStep);
    m_right = makeArrow(Qt::RightArrow, tr("Scroll right"), kScrollStep);
    // A control reached by the keyboard comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_content->isAncestorOf(now))
            scrollToShow(now);
    });
}

void SARibbonCategory::scrollToShow(QWidget* control)
{
    const QRect r(control->mapTo(m_content, QPoint(0, 0)), control->size());
    // The left arrow only covers content while it is shown (offset > 0); the right arrow's strip
    // is always kept clear. Example: width 300, offset 0, control right edge at 359: right = 286,
    // so offset becomes 359 + 1 - 300 + 14 = 74 and the control ends at 285, just left of the
    // arrow.
    const int left = m_offset + (m_offset > 0 ? kArrowWidth : 0);
    const int right = m_offset + width() - kArrowWidth;
    // Scrolling left leaves the control 14 px from the edge, right of the left arrow; placeContent
    // clamps a negative result to 0.
    if (r.left() < left)
        m_offset = r.left() - kArrowWidth;
    else if (r.right() >= right)
        m_offset = r.right() + 1 - width() + kArrowWidth;
    else
        return;
    placeContent();
}

SARibbonPannel* SARibbonCategory::addPannel(const QString& title)
{
    auto* pannel = new SARibbonPannel(title, m_content);
    m_layout->insertWidget(m_layout->count() - 1, pannel);
    pannel->show();
    m_pannels << pannel;
    placeContent();
    return pannel;
}

QSize SARibbonCategory::sizeHint() const
{
    return m_content->sizeHint();
}

QSize SARibbonCategory::minimumSizeHint() const
{
    // The page may be narrower than its panels: it scrolls them.
    return QSize(2 * kArrowWidth + 10, m_content->minimumSizeHint().height());
}

void SARibbonCategory::scrollBy(int dx)
{
    m_offset += dx;
    placeContent();
}

void SARibbonCategory::placeContent()
{
    const int needed = m_content->sizeHint().width();
    const int overflow = qMax(0, needed - width());
    // Example: needed 500, width 300 gives overflow 200, so the offset stays within 0..200 and the
    // right arrow hides at 200.
    m_offset = qBound(0, m_offset, overflow);
    m_content->setGeometry(-m_offset, 0, qMax(needed, width()), height());
    m_left->setGeometry(0, 0, kArrowWidth, height());
    m_right->setGeometry(width() - kArrowWidth, 0, kArrowWidth, height());
    m_left->setVisible(m_offset > 0);
    m_right->setVisible(m_offset < overflow);
    // The arrows are kept above the content so they cover its ends.
    m_left->raise();
    m_right->raise();
}

bool SARibbonCategory::eventFilter(QObject* watched, QEvent* event)
{
    // A panel that grows or shrinks changes what there is to scroll.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        // Activating the layout applies the pending change before placeContent reads the content's
        // size hint.
        m_layout->activate();
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

void SARibbonCategory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void SARibbonCategory::wheelEvent(QWheelEvent* event)
{
    // Vertical wheel turns are used first; a purely horizontal turn is used otherwise.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Each event scrolls half a step (40 px) whatever its delta; a positive delta scrolls towards
    // the start.
    scrollBy(delta > 0 ? -kScrollStep / 2 : kScrollStep / 2);
    event->accept();
}

void SARibbonCategory::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf7, 0xf8, 0xfa));
    p.setPen(QColor(0xd4, 0xd6, 0xd9));
    p.drawLine(0, height() - 1, width(), height() - 1);
}
