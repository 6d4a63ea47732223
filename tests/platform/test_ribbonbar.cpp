#include "ribbonbar/ControlMenu.h"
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
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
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

// Whether a screen reader is told that the widget, or the current tab of a tab bar, has the focus.
bool readerSeesFocus(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return false;
    if (QAccessibleInterface* child = face->focusChild())
        face = child;
    return face->state().focused;
}

QString readerName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return QString();
    if (QAccessibleInterface* child = face->focusChild())
        face = child;
    return face->text(QAccessible::Name);
}

// Presses Tab from wherever the focus is until it comes back, and returns the stops in order.
QList<QWidget*> tabStops(QWidget* start)
{
    QList<QWidget*> stops;
    start->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 100; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (!focus || focus == start)
            break;
        stops << focus;
    }
    return stops;
}

// A ribbon window with a view that takes the keyboard: Home (three buttons, the middle one disabled) and
// Review (a menu button and a plain one).
struct KeyboardWindow
{
    KeyboardWindow() : fit(colourIcon(Qt::red), "Fit", nullptr), isolate(colourIcon(Qt::blue), "Isolate", nullptr),
                       hide(colourIcon(Qt::green), "Hide", nullptr), distances(colourIcon(Qt::cyan), "Distances", nullptr),
                       note(colourIcon(Qt::yellow), "Note", nullptr)
    {
        view = new QWidget;
        view->setAccessibleName("View");
        view->setFocusPolicy(Qt::StrongFocus);
        window.setCentralWidget(view);
        bar = window.ribbonBar();
        SARibbonPannel* home = bar->addCategoryPage("Home")->addPannel("show/hide");
        fitButton = home->addLargeAction(&fit);
        isolate.setEnabled(false);
        home->addLargeAction(&isolate);
        hideButton = home->addLargeAction(&hide);
        SARibbonPannel* review = bar->addCategoryPage("Review")->addPannel("Measure");
        measures.addAction("PntToPntDistance");
        distances.setMenu(&measures);
        distancesButton = review->addLargeAction(&distances);
        noteButton = review->addLargeAction(&note);
        window.resize(800, 400);
        window.show();
        window.activateWindow();
    }

    SARibbonMainWindow window;
    SARibbonBar* bar = nullptr;
    QWidget* view = nullptr;
    QMenu measures;
    QAction fit, isolate, hide, distances, note;
    SARibbonToolButton* fitButton = nullptr;
    SARibbonToolButton* hideButton = nullptr;
    SARibbonToolButton* distancesButton = nullptr;
    SARibbonToolButton* noteButton = nullptr;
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

// The ribbon as a keyboard user works it: F10 or a tap of Alt into the current tab, Left and Right between
// pages, Down into a page, the arrows along its buttons, Enter to run one, Down to open a menu, Up back to
// the tabs and Escape back to the view. A screen reader is told where the focus is at each step.
TEST(RibbonBar, TheKeyboardWorksTheRibbon)
{
    KeyboardWindow k;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k.window));
    QTabBar* tabs = k.bar->ribbonTabBar();
    k.view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.view->hasFocus(); }, 5000));

    QTest::keyClick(k.view, Qt::Key_F10);
    EXPECT_TRUE(tabs->hasFocus());
    EXPECT_TRUE(readerSeesFocus(tabs));
    EXPECT_EQ(readerName(tabs), "Home");

    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(k.bar->currentIndex(), 1);
    EXPECT_EQ(readerName(tabs), "Review");
    QTest::keyClick(tabs, Qt::Key_Down);
    EXPECT_TRUE(k.distancesButton->hasFocus());
    EXPECT_TRUE(readerSeesFocus(k.distancesButton));
    QTest::keyClick(k.distancesButton, Qt::Key_Right);
    EXPECT_TRUE(k.noteButton->hasFocus());
    QTest::keyClick(k.noteButton, Qt::Key_Right); // round to the first
    EXPECT_TRUE(k.distancesButton->hasFocus());
    QTest::keyClick(k.distancesButton, Qt::Key_Left);
    EXPECT_TRUE(k.noteButton->hasFocus());

    QSignalSpy noted(&k.note, &QAction::triggered);
    QTest::keyClick(k.noteButton, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return noted.count() == 1; }, 5000));
    QTest::keyClick(k.noteButton, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return noted.count() == 2; }, 5000));

    MenuCloser closer(&k.measures);
    QTest::keyClick(k.noteButton, Qt::Key_Left);
    QTest::keyClick(k.distancesButton, Qt::Key_Down);
    EXPECT_EQ(closer.shown, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // a button whose face opens its menu
    EXPECT_EQ(closer.shown, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return k.distancesButton->hasFocus(); }, 5000));

    QTest::keyClick(k.distancesButton, Qt::Key_Up);
    EXPECT_TRUE(tabs->hasFocus());
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Return);
    EXPECT_TRUE(k.fitButton->hasFocus());
    QTest::keyClick(k.fitButton, Qt::Key_Right); // the disabled button is passed over
    EXPECT_TRUE(k.hideButton->hasFocus());

    QTest::keyClick(k.hideButton, Qt::Key_Escape);
    EXPECT_TRUE(k.view->hasFocus());
    EXPECT_TRUE(readerSeesFocus(k.view));

    // A tap of Alt goes in and out as F10 does; Alt held for another key is no tap.
    QTest::keyClick(k.view, Qt::Key_Alt);
    EXPECT_TRUE(tabs->hasFocus());
    QTest::keyClick(tabs, Qt::Key_Alt);
    EXPECT_TRUE(k.view->hasFocus());
    QTest::keyPress(k.view, Qt::Key_Alt);
    QTest::keyClick(k.view, Qt::Key_D, Qt::AltModifier);
    QTest::keyRelease(k.view, Qt::Key_Alt);
    EXPECT_TRUE(k.view->hasFocus());
    QTest::keyClick(k.view, Qt::Key_F10);
    QTest::keyClick(tabs, Qt::Key_F10);
    EXPECT_TRUE(k.view->hasFocus());

    // The application button, a Tab stop beside the tabs, opens its menu with Enter or Down.
    QMenu application;
    application.addAction("Open");
    k.bar->applitionButton()->setMenu(&application);
    MenuCloser opened(&application);
    k.bar->applitionButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(k.bar->applitionButton(), Qt::Key_Return);
    EXPECT_EQ(opened.shown, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return k.bar->applitionButton()->hasFocus(); }, 5000));
    QTest::keyClick(k.bar->applitionButton(), Qt::Key_Down);
    EXPECT_EQ(opened.shown, 2);
}

// Tab stops on the ribbon's tabs and on the buttons of the page shown, never on those of a page behind.
TEST(RibbonBar, TabGoesThroughTheShownPage)
{
    KeyboardWindow k;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k.window));
    const QList<QWidget*> stops = tabStops(k.view);
    EXPECT_TRUE(stops.contains(k.bar->ribbonTabBar()));
    EXPECT_TRUE(stops.contains(k.bar->applitionButton()));
    EXPECT_TRUE(stops.contains(k.fitButton));
    EXPECT_TRUE(stops.contains(k.hideButton));
    EXPECT_FALSE(stops.contains(k.noteButton)); // on the Review page
    EXPECT_LT(stops.indexOf(k.fitButton), stops.indexOf(k.hideButton));
}

// Docks that share a place show one at a time; the controls of those behind the tabs are in the window,
// visible to Qt, but moved off it. Tab passes them over, forwards and backwards.
TEST(RibbonBar, TabStopsOnlyOnWhatIsOnScreen)
{
    SARibbonMainWindow window;
    auto* view = new QLineEdit;
    view->setAccessibleName("View");
    window.setCentralWidget(view);
    window.ribbonBar()->addCategoryPage("Home");
    QDockWidget front("Tree", &window), behind("Properties", &window), alone("Log", &window);
    auto* search = new QLineEdit(&front);
    auto* hidden = new QLineEdit(&behind);
    auto* log = new QLineEdit(&alone);
    front.setWidget(search);
    behind.setWidget(hidden);
    alone.setWidget(log);
    window.addDockWidget(Qt::LeftDockWidgetArea, &behind);
    window.addDockWidget(Qt::LeftDockWidgetArea, &front);
    window.addDockWidget(Qt::BottomDockWidgetArea, &alone);
    window.tabifyDockWidget(&behind, &front);
    front.raise();
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isOnScreen(hidden); }, 5000));
    // The fault needs this: Qt counts the control behind the tab as visible.
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_TRUE(window.isOnScreen(search));

    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        view->setFocus();
        QList<QWidget*> stops;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            if (QApplication::focusWidget() == view)
                break;
            stops << QApplication::focusWidget();
        }
        EXPECT_TRUE(stops.contains(search));
        EXPECT_TRUE(stops.contains(log));
        EXPECT_FALSE(stops.contains(hidden));
        for (QWidget* stop : stops)
            EXPECT_TRUE(window.isOnScreen(stop)) << stop->metaObject()->className();
    }

    // Brought to the front, the other dock's control is a stop again.
    behind.raise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isOnScreen(hidden); }, 5000));
    EXPECT_TRUE(tabStops(view).contains(hidden));
}

// A drop-down of controls: a reader finds them as its children, the first has the focus when it opens and
// Tab goes round them, not back to the menu.
TEST(RibbonBar, ControlMenuHandsItsControlsToReaderAndKeyboard)
{
    QMenu menu;
    auto* row = new QHBoxLayout(&menu);
    auto* slider = new QSlider(Qt::Horizontal, &menu);
    slider->setAccessibleName("Transparency");
    slider->setRange(0, 100);
    auto* box = new QSpinBox(&menu);
    box->setAccessibleName("Transparency value");
    row->addWidget(slider);
    row->addWidget(box);
    menu.setAccessibleName("Transparency menu");
    ControlMenu::prepare(&menu);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_TRUE(face);
    ASSERT_EQ(face->childCount(), 2);
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), "Transparency");
    EXPECT_EQ(face->child(1)->text(QAccessible::Name), "Transparency value");
    EXPECT_EQ(face->child(0)->parent(), face);
    EXPECT_EQ(face->text(QAccessible::Name), "Transparency menu");

    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }, 5000));
    EXPECT_TRUE(face->child(0)->state().focused);
    QTest::keyClick(slider, Qt::Key_Tab);
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(slider->hasFocus());
    QTest::keyClick(slider, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, 5000));
}
