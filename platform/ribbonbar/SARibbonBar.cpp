/*
 * Builds the ribbon as a column of three parts: a top row shown only while the quick access bar
 * sits above the tabs, a tab row (application button, quick access bar, tab bar, then an optional
 * right button group), and a stack of category pages whose height follows the font. Tab i and
 * m_categories[i] always belong together, since addCategoryPage appends both at once; onTabChanged
 * keeps the page stack on the current tab. The keyboard path runs from the tab bar into the
 * current page's controls. Arrows move round a row of controls ordered by position, and Escape
 * hands the focus back to the main window's central widget.
 */
#include "ribbonbar/SARibbonBar.h"
#include "ribbonbar/MenuButtonAccessible.h"
#include "ribbonbar/SARibbonButtonGroupWidget.h"
#include "ribbonbar/SARibbonCategory.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kApplicationButtonSheet =
    "QPushButton{background:#2b6cc4;color:#ffffff;border:none;padding:3px 18px;font-weight:bold;}"
    "QPushButton:hover{background:#3b7fd8;}"
    "QPushButton:pressed{background:#1f5aa8;}"
    "QPushButton::menu-indicator{image:none;width:0px;}";

const char* const kTabSheet =
    "QTabBar{background:transparent;}"
    "QTabBar::tab{background:transparent;color:#303030;border:1px solid transparent;border-bottom:none;"
    "padding:3px 14px 4px 14px;margin-top:2px;margin-bottom:-1px;}"
    "QTabBar::tab:selected{background:#f7f8fa;color:#1b5fb4;border-color:#d4d6d9;}"
    "QTabBar::tab:hover:!selected{color:#1b5fb4;background:#e8eef6;}"
    // The current tab while the tab row has the keyboard focus.
    "QTabBar::tab:selected:focus{border-color:#1b5fb4;text-decoration:underline;}";

// Whether Tab and the arrow keys may stop on the widget, as Qt's own focus chain decides.
bool takesFocus(const QWidget* w)
{
    // A widget with a focus proxy passes its focus on to the proxy, so the proxy is the one
    // counted as a stop and the widget itself is skipped.
    return w && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible()
           && w->isEnabled();
}

// The first control of the widget, itself included, in focus-chain order.
QWidget* firstFocusable(QWidget* root)
{
    if (!root)
        return nullptr;
    if (takesFocus(root))
        return root;
    // The focus chain is circular, so the walk ends after one lap when it comes back to root.
    // isAncestorOf keeps only root's descendants, in chain order.
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && takesFocus(w))
            return w;
    return nullptr;
}


} // namespace

SARibbonBar::SARibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SARibbonBar"));
    setAccessibleName(tr("Ribbon"));
    MenuButtonAccessible::install();
    // Ribbon texts are a little smaller than the window's, so a page's panels fit a common screen.
    QFont compact = font();
    // The size is capped at 9 points and never raised: 10 points becomes 9, while 8 stays 8.
    if (compact.pointSizeF() > 9)
        compact.setPointSizeF(9);
    setFont(compact);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topRow = new QWidget(this);
    m_topLayout = new QHBoxLayout(m_topRow);
    m_topLayout->setContentsMargins(4, 1, 4, 1);
    m_topLayout->setSpacing(2);
    // The stretch goes in first so that placeQuickAccess can insert the bar at index 0, ahead of
    // it, leaving the free room on the right.
    m_topLayout->addStretch(1);
    // The row stays hidden until placeQuickAccess moves the quick access bar into it.
    m_topRow->hide();
    column->addWidget(m_topRow);

    auto* tabRow = new QWidget(this);
    m_tabLayout = new QHBoxLayout(tabRow);
    m_tabLayout->setContentsMargins(0, 0, 4, 0);
    m_tabLayout->setSpacing(4);

    m_applicationButton = new QPushButton(tabRow);
    m_applicationButton->setObjectName(QStringLiteral("SARibbonApplicationButton"));
    m_applicationButton->setStyleSheet(QString::fromLatin1(kApplicationButtonSheet));
    m_applicationButton->setFocusPolicy(Qt::TabFocus);
    m_applicationButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_applicationButton->setAccessibleName(tr("Application menu"));
    // The filter lets eventFilter open the application menu with Down, Return or Enter.
    m_applicationButton->installEventFilter(this);
    m_tabLayout->addWidget(m_applicationButton);

    m_quickAccess = new SARibbonQuickAccessBar(tabRow);
    m_tabLayout->addWidget(m_quickAccess, 0, Qt::AlignVCenter);

    m_tabs = new QTabBar(tabRow);
    m_tabs->setObjectName(QStringLiteral("SARibbonTabBar"));
    m_tabs->setAccessibleName(tr("Ribbon pages"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::TabFocus);
    m_tabs->setStyleSheet(QString::fromLatin1(kTabSheet));
    m_tabLayout->addWidget(m_tabs, 0, Qt::AlignBottom);
    // The right button group, made later, is added after this stretch, so it sits at the row's
    // right end.
    m_tabLayout->addStretch(1);
    column->addWidget(tabRow);

    m_pages = new QStackedWidget(this);
    // fitPageHeight returns early while m_pages is null, so it must run only after m_pages is set.
    fitPageHeight();
    column->addWidget(m_pages);

    connect(m_tabs, &QTabBar::currentChanged, this, &SARibbonBar::onTabChanged);
}

SARibbonButtonGroupWidget* SARibbonBar::activeTabBarRightButtonGroup()
{
    if (!m_rightGroup) {
        // The group is made on the first call and kept. Every later call returns the same widget.
        m_rightGroup = new SARibbonButtonGroupWidget(m_tabs->parentWidget());
        m_rightGroup->setObjectName(QStringLiteral("SARibbonRightButtonGroup"));
        m_rightGroup->setAccessibleName(tr("Ribbon buttons"));
        m_tabLayout->addWidget(m_rightGroup, 0, Qt::AlignVCenter);
        m_rightGroup->show();
    }
    return m_rightGroup;
}

void SARibbonBar::setRibbonStyle(int style)
{
    // Any value other than QuickAccessAboveTabs falls back to the in-row style.
    m_style = style == QuickAccessAboveTabs ? QuickAccessAboveTabs : QuickAccessInTabRow;
    placeQuickAccess();
}

void SARibbonBar::placeQuickAccess()
{
    if (m_style == QuickAccessAboveTabs) {
        m_tabLayout->removeWidget(m_quickAccess);
        // setParent hides a widget, which is why show() is called again at the end of both
        // branches.
        m_quickAccess->setParent(m_topRow);
        m_topLayout->insertWidget(0, m_quickAccess);
        m_topRow->show();
    } else {
        m_topLayout->removeWidget(m_quickAccess);
        m_quickAccess->setParent(m_tabs->parentWidget());
        // Index 1 puts the bar just after the application button (index 0) and before the tab bar.
        m_tabLayout->insertWidget(1, m_quickAccess, 0, Qt::AlignVCenter);
        m_topRow->hide();
    }
    m_quickAccess->show();
}

SARibbonCategory* SARibbonBar::addCategoryPage(const QString& title)
{
    auto* category = new SARibbonCategory(title, m_pages);
    m_categories << category;
    m_pages->addWidget(category);
    // The first tab makes itself current; the signal then reaches onTabChanged.
    m_tabs->addTab(title);
    return category;
}

void SARibbonBar::hideCategory(SARibbonCategory* category)
{
    // The category's index in m_categories is also its tab index. A category the bar never added
    // is ignored.
    const int index = m_categories.indexOf(category);
    if (index < 0)
        return;
    m_tabs->setTabVisible(index, false);
    if (m_tabs->currentIndex() == index) {
        // No visible tab left: no page either.
        m_pages->setVisible(false);
    }
}

void SARibbonBar::showCategory(SARibbonCategory* category)
{
    const int index = m_categories.indexOf(category);
    if (index < 0)
        return;
    m_tabs->setTabVisible(index, true);
    m_pages->setVisible(true);
    // This is called directly because a tab that was already current emits no currentChanged. The
    // check in onTabChanged makes the call a no-op when the stack already shows that page.
    onTabChanged(m_tabs->currentIndex());
}

bool SARibbonBar::isCategoryVisible(SARibbonCategory* category) const
{
    const int index = m_categories.indexOf(category);
    return index >= 0 && m_tabs->isTabVisible(index);
}

int SARibbonBar::currentIndex() const
{
    return m_tabs->currentIndex();
}

void SARibbonBar::setCurrentIndex(int index)
{
    // Indices that are out of range or belong to hidden tabs are ignored. An accepted change
    // reaches the page stack through currentChanged.
    if (index >= 0 && index < m_categories.size() && m_tabs->isTabVisible(index))
        m_tabs->setCurrentIndex(index);
}

SARibbonCategory* SARibbonBar::currentCategory() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < m_categories.size() ? m_categories.at(index) : nullptr;
}

void SARibbonBar::onTabChanged(int index)
{
    if (index < 0 || index >= m_categories.size())
        return;
    // When the stack already shows the page, nothing is emitted. A call from showCategory
    // therefore repeats no currentRibbonTabChanged.
    if (m_pages->currentIndex() == index && m_pages->currentWidget() == m_categories.at(index))
        return;
    m_pages->setCurrentWidget(m_categories.at(index));
    emit currentRibbonTabChanged(index);
}

void SARibbonBar::focusCurrentTab()
{
    // Nothing happens while the ribbon is hidden or has no tabs.
    if (!isVisible() || m_tabs->count() == 0)
        return;
    m_tabs->setFocus(Qt::ShortcutFocusReason);
}

void SARibbonBar::returnFocus()
{
    auto* main = qobject_cast<QMainWindow*>(window());
    // Focus goes to the central widget's first focusable control. When there is none, or no main
    // window, focus inside the ribbon is cleared so the ribbon stops taking keys.
    if (QWidget* view = firstFocusable(main ? main->centralWidget() : nullptr)) {
        view->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (hasFocusInside())
        QApplication::focusWidget()->clearFocus();
}

bool SARibbonBar::hasFocusInside() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

QList<QWidget*> SARibbonBar::rowOf(QWidget* control) const
{
    QWidget* row = nullptr;
    // The loop climbs from the control to the nearest row: a category page, the quick access bar
    // or the right group. It stops at the bar itself, and a control in none of these rows gets an
    // empty list.
    for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<SARibbonCategory*>(w) || w == m_quickAccess || (m_rightGroup && w == m_rightGroup)) {
            row = w;
            break;
        }
    }
    QList<QWidget*> controls;
    if (!row)
        return controls;
    // findChildren searches all descendants, so controls nested in panels and groups count too.
    const QList<QWidget*> children = row->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (takesFocus(w))
            controls << w;
    // In the order they stand: left to right, top to bottom within a column of small controls.
    std::stable_sort(controls.begin(), controls.end(), [row](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(row, QPoint(0, 0));
        const QPoint pb = b->mapTo(row, QPoint(0, 0));
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return controls;
}

bool SARibbonBar::moveFocusInRow(QWidget* from, int step)
{
    const QList<QWidget*> controls = rowOf(from);
    const int at = controls.indexOf(from);
    // A row of fewer than two controls has nowhere to move, so the result is false and the caller
    // can leave the key to others.
    if (at < 0 || controls.size() < 2)
        return false;
    // Adding the size keeps the sum non-negative when step is negative. With 5 controls, at 0 and
    // step -1, the result is (0 - 1 + 5) % 5 = 4, the last control; step -6 gives the same, since
    // -6 % 5 is -1.
    const int next = (at + step % controls.size() + controls.size()) % controls.size();
    controls.at(next)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool SARibbonBar::focusCurrentPage()
{
    SARibbonCategory* page = currentCategory();
    if (!page || !page->isVisible())
        return false;
    // The page is itself a category, so rowOf finds the row at its first step and returns the
    // page's controls in position order.
    const QList<QWidget*> controls = rowOf(page);
    if (controls.isEmpty())
        return false;
    controls.first()->setFocus(Qt::TabFocusReason);
    return true;
}

void SARibbonBar::keyPressEvent(QKeyEvent* event)
{
    // Keys the ribbon's controls leave to it.
    const int key = event->key();
    // Escape is taken only while the focus is inside the ribbon; otherwise it goes on to QWidget.
    if (key == Qt::Key_Escape && hasFocusInside()) {
        returnFocus();
        event->accept();
        return;
    }
    // The keypad flag is masked off, so keypad Enter counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && m_tabs->hasFocus()
        && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        focusCurrentPage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SARibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // The application button opens its menu with Space as any push button does, and with Enter or Down as a
    // menu button does; a push button would take Down to the next widget.
    if (watched == m_applicationButton && event->type() == QEvent::KeyPress && m_applicationButton->menu()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_applicationButton->showMenu();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SARibbonBar::fitPageHeight()
{
    // Room for a large button (icon and two lines of text) and a panel title under it.
    if (!m_pages)
        return;
    const int line = QFontMetrics(font()).height();
    // With a font line of 15 px, the page stack is 50 + 45 = 95 px high. changeEvent redoes this
    // on each font change.
    m_pages->setFixedHeight(50 + 3 * line);
}

void SARibbonBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitPageHeight();
    QWidget::changeEvent(event);
}

void SARibbonBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xff, 0xff, 0xff));
    // The line under the tabs; the current tab covers it and opens into its page.
    p.setPen(QColor(0xd4, 0xd6, 0xd9));
    // The line lies one pixel above the page stack, at the foot of the tab row.
    const int y = m_pages->geometry().top() - 1;
    p.drawLine(0, y, width(), y);
}
