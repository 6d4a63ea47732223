#include "ribbonbar/MenuButtonAccessible.h"
#include "ribbonbar/SARibbonBar.h"
#include "ribbonbar/SARibbonButtonGroupWidget.h"
#include "ribbonbar/SARibbonCategory.h"
#include "ribbonbar/SARibbonMainWindow.h"
#include "ribbonbar/SARibbonPannel.h"
#include "ribbonbar/SARibbonToolButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

QIcon colourIcon(Qt::GlobalColor colour)
{
    QPixmap pix(32, 32);
    pix.fill(colour);
    return QIcon(pix);
}

// Closes the next menu that opens and records that it opened.
struct MenuCloser : QObject
{
    explicit MenuCloser(QMenu* menu)
    {
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            ++shown;
            QTimer::singleShot(0, menu, &QMenu::close);
        });
    }
    int shown = 0;
};

} // namespace

TEST(RibbonBar, PagesInOrderHideAndShowAgain)
{
    SARibbonMainWindow window;
    SARibbonBar* bar = window.ribbonBar();
    ASSERT_NE(bar, nullptr);
    SARibbonCategory* home = bar->addCategoryPage("Home");
    SARibbonCategory* view = bar->addCategoryPage("View");
    SARibbonCategory* help = bar->addCategoryPage("Help");
    window.show();

    ASSERT_EQ(bar->categoryPages(), (QList<SARibbonCategory*>{home, view, help}));
    EXPECT_EQ(bar->ribbonTabBar()->tabText(1), "View");
    EXPECT_EQ(bar->currentCategory(), home);

    QSignalSpy changed(bar, &SARibbonBar::currentRibbonTabChanged);
    bar->setCurrentIndex(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(bar->currentCategory(), view);
    EXPECT_TRUE(view->isVisible());

    // Hiding the current page moves to another visible one; indices stay those of the page list.
    bar->hideCategory(view);
    EXPECT_FALSE(bar->isCategoryVisible(view));
    EXPECT_FALSE(bar->ribbonTabBar()->isTabVisible(1));
    EXPECT_NE(bar->currentCategory(), view);
    EXPECT_TRUE(bar->currentCategory()->isVisible());
    bar->setCurrentIndex(1); // a hidden page cannot be made current
    EXPECT_NE(bar->currentCategory(), view);
    EXPECT_EQ(bar->categoryPages().size(), 3);

    bar->showCategory(view);
    EXPECT_TRUE(bar->isCategoryVisible(view));
    bar->setCurrentIndex(1);
    EXPECT_EQ(bar->currentCategory(), view);
    EXPECT_TRUE(view->isVisible());

    // Every page hidden: no tab and no page shows; showing one brings it back.
    for (SARibbonCategory* c : bar->categoryPages())
        bar->hideCategory(c);
    for (SARibbonCategory* c : bar->categoryPages())
        EXPECT_FALSE(c->isVisible());
    bar->showCategory(help);
    bar->setCurrentIndex(2);
    EXPECT_TRUE(help->isVisible());

    bar->hideCategory(nullptr); // unknown pages are ignored
    bar->showCategory(nullptr);
    EXPECT_FALSE(bar->isCategoryVisible(nullptr));
}

TEST(RibbonBar, LargeButtonFollowsItsAction)
{
    SARibbonBar bar;
    SARibbonPannel* pannel = bar.addCategoryPage("Home")->addPannel("navigation");
    EXPECT_EQ(pannel->pannelName(), "navigation");
    QAction action(colourIcon(Qt::red), "Zoom", nullptr);
    action.setCheckable(true);
    SARibbonToolButton* button = pannel->addLargeAction(&action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(pannel->largeButtons(), QList<SARibbonToolButton*>{button});
    EXPECT_EQ(pannel->addLargeAction(nullptr), nullptr);
    bar.show();

    EXPECT_EQ(button->text(), "Zoom");
    EXPECT_EQ(button->accessibleName(), "Zoom");
    action.setText("Translation");
    EXPECT_EQ(button->text(), "Translation");
    EXPECT_EQ(button->accessibleName(), "Translation");

    action.setChecked(true);
    EXPECT_TRUE(button->isChecked());
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action.setEnabled(true);

    action.setIcon(colourIcon(Qt::blue));
    const QImage shown = button->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(QColor(shown.pixel(16, 16)), QColor(Qt::blue));

    QSignalSpy triggered(&action, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 10));
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(action.isChecked()); // a click on the button toggles the action
    EXPECT_GE(button->height(), 60);
}

// A screen reader toggles a check button without a click: the action runs as a click runs it, and the
// button keeps showing the action's state, also where the action will not change (disabled, or the
// checked one of an exclusive group). Ribbon buttons and the buttons of a group alike.
TEST(RibbonBar, AScreenReadersToggleRunsTheAction)
{
    SARibbonBar bar;
    SARibbonPannel* pannel = bar.addCategoryPage("Home")->addPannel("view");
    SARibbonButtonGroupWidget group;
    QActionGroup exclusive(nullptr);
    QAction plain("Parallel", nullptr), disabled("Walk", nullptr), first("Rotate", nullptr), second("Pan", nullptr),
        inGroup("Full screen", nullptr);
    for (QAction* a : {&plain, &disabled, &first, &second, &inGroup})
        a->setCheckable(true);
    exclusive.addAction(&first);
    exclusive.addAction(&second);
    first.setChecked(true);
    QToolButton* plainButton = pannel->addLargeAction(&plain);
    QToolButton* disabledButton = pannel->addLargeAction(&disabled);
    QToolButton* firstButton = pannel->addLargeAction(&first);
    QToolButton* secondButton = pannel->addLargeAction(&second);
    QToolButton* groupButton = group.addButton(&inGroup);
    bar.show();
    group.show();

    const auto toggle = [](QToolButton* button) {
        // A disabled button offers no action to a screen reader: flipped here as its toggle would.
        if (!button->isEnabled()) {
            button->toggle();
            return;
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(face && face->actionInterface());
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    disabled.setEnabled(false);
    const struct
    {
        const char* what;
        QToolButton* button;
        QAction* action;
        int triggers;
        bool checkedAfter;
    } cases[] = {
        {"on", plainButton, &plain, 1, true},
        {"off again", plainButton, &plain, 1, false},
        {"a disabled action stays off", disabledButton, &disabled, 0, false},
        {"the other of an exclusive group", secondButton, &second, 1, true},
        {"the checked one of an exclusive group stays on", secondButton, &second, 1, true},
        {"a button of a group", groupButton, &inGroup, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy triggered(c.action, &QAction::triggered);
        toggle(c.button);
        EXPECT_EQ(triggered.count(), c.triggers);
        EXPECT_EQ(c.action->isChecked(), c.checkedAfter);
        EXPECT_EQ(c.button->isChecked(), c.checkedAfter);
    }
    EXPECT_FALSE(first.isChecked());
    EXPECT_FALSE(firstButton->isChecked());

    // A change of the action moves the button without running the action again.
    QSignalSpy triggered(&plain, &QAction::triggered);
    plain.setChecked(true);
    EXPECT_TRUE(plainButton->isChecked());
    EXPECT_EQ(triggered.count(), 0);
}

// A screen reader finds a button that opens a menu by its name and opens the menu from it: ribbon
// buttons whose action has a menu, a split button (whose face still runs its action), a plain tool
// button of its own menu. A button without a menu keeps what Qt gives it.
TEST(RibbonBar, AScreenReaderOpensTheMenusOfMenuButtons)
{
    SARibbonBar bar;
    SARibbonPannel* pannel = bar.addCategoryPage("Home")->addPannel("view");
    QMenu modes, directions, own;
    modes.addAction("Shaded");
    directions.addAction("Top");
    own.addAction("Fade in");
    QAction display("Display &mode", nullptr), direction("View direction", nullptr), home("Home", nullptr);
    display.setMenu(&modes);
    direction.setMenu(&directions);
    direction.setCheckable(true);
    SARibbonToolButton* displayButton = pannel->addLargeAction(&display);
    SARibbonToolButton* splitButton = pannel->addLargeAction(&direction);
    splitButton->setPopupMode(QToolButton::MenuButtonPopup);
    SARibbonToolButton* homeButton = pannel->addLargeAction(&home);
    QToolButton plain;
    plain.setText("Effect");
    plain.setMenu(&own);
    plain.setPopupMode(QToolButton::InstantPopup);
    MenuButtonAccessible::renew(&plain);
    bar.show();
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    const struct
    {
        const char* what;
        QToolButton* button;
        QMenu* menu;
        QString name;
        QAccessible::Role role;
        QStringList actions;
    } cases[] = {
        {"the action's menu", displayButton, &modes, "Display mode", QAccessible::ButtonMenu,
         {QAccessibleActionInterface::showMenuAction()}},
        {"a split button", splitButton, &directions, "View direction", QAccessible::CheckBox,
         {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::toggleAction()}},
        {"its own menu", &plain, &own, "Effect", QAccessible::ButtonMenu, {QAccessibleActionInterface::showMenuAction()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_TRUE(face && face->actionInterface());
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_TRUE(face->state().hasPopup);
        EXPECT_EQ(face->actionInterface()->actionNames().mid(0, c.actions.size()), c.actions);
        MenuCloser closer(c.menu);
        face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return closer.shown == 1; }, 5000));
    }

    // The split button's face runs its action, as a click on it does.
    QSignalSpy triggered(&direction, &QAction::triggered);
    QAccessible::queryAccessibleInterface(splitButton)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return triggered.count() == 1; }, 5000));
    EXPECT_TRUE(direction.isChecked());
    EXPECT_TRUE(splitButton->isChecked());

    // A button without a menu is pressed as before.
    QAccessibleInterface* plainFace = QAccessible::queryAccessibleInterface(homeButton);
    ASSERT_TRUE(plainFace && plainFace->actionInterface());
    EXPECT_EQ(plainFace->role(), QAccessible::Button);
    EXPECT_TRUE(plainFace->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST(RibbonBar, MenuButtonsOpenTheirMenus)
{
    SARibbonBar bar;
    SARibbonPannel* pannel = bar.addCategoryPage("Review")->addPannel("Measure");
    QMenu menu;
    menu.addAction("PntToPntDistance");
    QAction group(colourIcon(Qt::green), "Distances", nullptr);
    group.setMenu(&menu);
    SARibbonToolButton* button = pannel->addLargeAction(&group);
    bar.show();
    ASSERT_TRUE(button->hasMenu());
    QSignalSpy triggered(&group, &QAction::triggered);
    MenuCloser closer(&menu);

    // The default: the whole face opens the menu.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(button->menuArea().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 10));
    EXPECT_EQ(closer.shown, 1);
    EXPECT_EQ(triggered.count(), 0);

    // Split: the icon part triggers the action, the text part opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    const QRect menuArea = button->menuArea();
    ASSERT_FALSE(menuArea.isEmpty());
    EXPECT_GT(menuArea.top(), 32);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 10));
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(closer.shown, 1);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, menuArea.center());
    EXPECT_EQ(closer.shown, 2);
    EXPECT_EQ(triggered.count(), 1);
}

TEST(RibbonBar, LongTextsBreakIntoTwoLines)
{
    SARibbonToolButton button(nullptr, SARibbonToolButton::LargeButton);
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {"Home", {"Home"}},
        {"Parallel projection", {"Parallel", "projection"}},
        {"Hide Collision Effect", {"Hide Collision", "Effect"}},
        {"A && B", {"A & B"}},
        {QString::fromUtf8("平行投影视图显示"), {QString::fromUtf8("平行投影"), QString::fromUtf8("视图显示")}},
    };
    for (const auto& c : cases) {
        button.setText(c.text);
        const QStringList lines = button.textLines();
        if (c.lines.size() == 2 && lines.size() == 2) {
            EXPECT_EQ(lines, c.lines) << c.text.toStdString();
        } else if (c.lines.size() == 1) {
            EXPECT_EQ(lines, c.lines) << c.text.toStdString();
        } else {
            ADD_FAILURE() << c.text.toStdString() << " gave " << lines.join('|').toStdString();
        }
    }
}

TEST(RibbonBar, QuickAccessShortcutsAndRightGroup)
{
    SARibbonMainWindow window;
    SARibbonBar* bar = window.ribbonBar();
    bar->addCategoryPage("Home");
    QAction undo(colourIcon(Qt::gray), "Undo", &window);
    undo.setShortcut(QKeySequence("Ctrl+z", QKeySequence::NativeText));
    QToolButton* button = bar->quickAccessBar()->addButton(&undo);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Undo");
    EXPECT_EQ(bar->quickAccessBar()->buttons(), QList<QToolButton*>{button});
    EXPECT_EQ(bar->quickAccessBar()->addButton(nullptr), nullptr);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSignalSpy triggered(&undo, &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
    undo.setEnabled(false);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);

    EXPECT_EQ(bar->tabBarRightButtonGroup(), nullptr);
    SARibbonButtonGroupWidget* group = bar->activeTabBarRightButtonGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(bar->activeTabBarRightButtonGroup(), group);
    QAction help(colourIcon(Qt::yellow), QString(), &window);
    help.setToolTip("Help");
    QToolButton* helpButton = group->addButton(&help);
    EXPECT_EQ(helpButton->accessibleName(), "Help"); // no text: the tool tip names it
    EXPECT_TRUE(helpButton->isVisibleTo(&window));

    EXPECT_TRUE(bar->applitionButton()->isVisibleTo(&window));
    EXPECT_FALSE(bar->applitionButton()->accessibleName().isEmpty());
}

TEST(RibbonBar, RibbonStyleMovesTheQuickAccessRow)
{
    SARibbonBar bar;
    bar.addCategoryPage("Home");
    bar.show();
    QWidget* tabRow = bar.ribbonTabBar()->parentWidget();
    EXPECT_EQ(bar.ribbonStyle(), 0);
    EXPECT_EQ(bar.quickAccessBar()->parentWidget(), tabRow);
    bar.setRibbonStyle(1);
    EXPECT_NE(bar.quickAccessBar()->parentWidget(), tabRow);
    EXPECT_TRUE(bar.quickAccessBar()->isVisible());
    EXPECT_LT(bar.quickAccessBar()->mapTo(&bar, QPoint()).y(), bar.ribbonTabBar()->mapTo(&bar, QPoint()).y());
    bar.setRibbonStyle(0);
    EXPECT_EQ(bar.quickAccessBar()->parentWidget(), tabRow);
    EXPECT_TRUE(bar.quickAccessBar()->isVisible());
}

TEST(RibbonBar, PannelTakesWidgets)
{
    SARibbonBar bar;
    SARibbonPannel* pannel = bar.addCategoryPage("Roam")->addPannel("Navigation");
    auto* box = new QSpinBox;
    pannel->addWidget(box);
    pannel->addWidget(nullptr);
    EXPECT_EQ(box->parentWidget(), pannel);
    bar.show();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(pannel->largeButtons().isEmpty());
}
