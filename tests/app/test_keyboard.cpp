// The main window worked from the keyboard alone, as a screen reader follows it: the ribbon, Tab, a running
// tool's keys and the quick strip's transparency popup.

#include "app/MainWindow.h"
#include "panels/SmallPanels.h"
#include "view/CToolkit.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/model/Model.h"
#include "vantor/section/SectionManager.h"

#include "ribbonbar/SARibbonBar.h"
#include "ribbonbar/SARibbonCategory.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <osgViewer/View>

#include <cmath>
#include <functional>
#include <iostream>

namespace {

const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");

// The sample open in a shown, active window, the keyboard in the view.
struct Window
{
    Window()
    {
        w.resize(1200, 800);
        w.show();
        w.activateWindow();
    }

    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&w) || !w.loadFile(kSample)
            || !QTest::qWaitFor([&] { return !w.isBusy(); }, 20000))
            return false;
        view()->setFocus();
        return QTest::qWaitFor([&] { return view()->hasFocus(); }, 5000);
    }

    QWidget* view() const { return w.sceneView()->graphicsWidget(); }
    QWidget* focus() const { return QApplication::focusWidget(); }

    // The first part named so, selected as a click would select it.
    Vantor::Model* selectPart(const char* name)
    {
        osg::ref_ptr<Vantor::Model> top = Vantor::Model::GetTopModel(w.sceneView()->getView()->getSceneData());
        Vantor::Model* found = nullptr;
        std::function<void(osg::Node*)> walk = [&](osg::Node* node) {
            auto* model = dynamic_cast<Vantor::Model*>(node);
            if (found || !node)
                return;
            if (model && model->getName() == name) {
                found = model;
                return;
            }
            if (osg::Group* group = node->asGroup())
                for (unsigned i = 0; i < group->getNumChildren(); ++i)
                    walk(group->getChild(i));
        };
        walk(top.get());
        Vantor::ISelectionManager* selection = w.sceneView()->getSelectionManager();
        selection->clearSelection();
        if (found)
            selection->selectNode(found, false);
        return found;
    }

    // What a screen reader is told has the focus: the widget, or the current tab of a tab bar.
    static QAccessibleInterface* readerFocus(QWidget* widget)
    {
        QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        if (face && face->focusChild())
            face = face->focusChild();
        return face && face->state().focused ? face : nullptr;
    }

    MainWindow w;
};

// Tab pressed from the view until it comes back; the stops in order.
QList<QWidget*> tabStops(QWidget* view)
{
    QList<QWidget*> stops;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == view)
            break;
        stops << focus;
    }
    return stops;
}

} // namespace

// Hide, isolate, sections and measures are all on the ribbon: F10 reaches it, the arrows reach a tool on
// its page, Enter runs it, Escape gives the keyboard back to the view.
TEST(Keyboard, TheRibbonRunsAToolWithoutAMouse)
{
    Window t;
    ASSERT_TRUE(t.ready());
    Vantor::Model* bolt = t.selectPart("Bolt");
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(bolt->getNodeMask(), 0u);
    QAction* hide = t.w.getAction(QStringLiteral("Basic_Hide"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hide->isEnabled(); }, 5000)); // follows the selection

    QTabBar* tabs = t.w.ribbonBar()->ribbonTabBar();
    QTest::keyClick(t.focus(), Qt::Key_F10);
    ASSERT_EQ(t.focus(), tabs);
    QAccessibleInterface* tab = Window::readerFocus(tabs);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), "Home");

    // To the next page and back, then along the Home page to Hide.
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(Window::readerFocus(tabs)->text(QAccessible::Name), "View");
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Down);
    QStringList passed;
    for (int i = 0; i < 40 && t.focus() && t.focus()->accessibleName() != "Hide"; ++i) {
        ASSERT_TRUE(t.w.categoryPages().first()->isAncestorOf(t.focus())) << passed.join(", ").toStdString();
        ASSERT_NE(Window::readerFocus(t.focus()), nullptr) << t.focus()->accessibleName().toStdString();
        passed << t.focus()->accessibleName();
        QTest::keyClick(t.focus(), Qt::Key_Right);
    }
    ASSERT_EQ(t.focus()->accessibleName(), "Hide") << passed.join(", ").toStdString();
    QTest::keyClick(t.focus(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bolt->getNodeMask() == 0u; }, 5000));

    QTest::keyClick(t.focus(), Qt::Key_Escape);
    EXPECT_EQ(t.focus(), t.view());
}

// Tab stops on the ribbon and on what the window shows; the controls of docks behind another dock's tab
// are moved off the window by Qt and are no stops.
TEST(Keyboard, TabStopsOnTheRibbonAndOnlyOnWhatIsShown)
{
    Window t;
    ASSERT_TRUE(t.ready());
    const QList<QWidget*> stops = tabStops(t.view());
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_TRUE(stops.contains(t.w.ribbonBar()->ribbonTabBar()));
    int onTheRibbon = 0;
    for (QWidget* stop : stops) {
        onTheRibbon += t.w.ribbonBar()->isAncestorOf(stop) ? 1 : 0;
        EXPECT_TRUE(t.w.isOnScreen(stop)) << stop->metaObject()->className() << " "
                                          << stop->objectName().toStdString() << " "
                                          << stop->accessibleName().toStdString();
    }
    EXPECT_GE(onTheRibbon, 10);
    std::cout << stops.size() << " Tab stops, " << onTheRibbon << " on the ribbon" << std::endl;
}

// The section tool's prompt says "press Enter": after a search in the tree, Enter reaches the tool, not the
// search field that had the keyboard when the tool was started.
TEST(Keyboard, ARunningToolGetsTheKeysItsPromptNames)
{
    Window t;
    ASSERT_TRUE(t.ready());
    auto* search = t.w.findChild<SearchLineEdit*>("lineEditSearch");
    ASSERT_NE(search, nullptr);
    search->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }, 5000));
    search->setText("Bolt");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(t.focus() != t.view());

    osg::ref_ptr<Vantor::SectionManager> sections = t.w.sceneModel()->getSectionManager();
    ASSERT_TRUE(sections);
    ASSERT_TRUE(sections->GetAllSection().empty());
    QAction* establish = t.w.getAction(QStringLiteral("Section_Establish"));
    ASSERT_TRUE(establish && establish->isEnabled());
    // The view idle: a click that comes without input to the view (a key's delayed click, a screen reader's
    // press) still starts the tool.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.w.sceneView()->isPacing(); }, 10000));
    establish->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return establish->isChecked(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.focus() == t.view(); }, 5000));
    QTest::keyClick(t.focus(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sections->GetAllSection().size() == 1u; }, 5000));
    EXPECT_EQ(search->text(), "Bolt");
}

// Started from its ribbon button with Enter, the section tool takes the next Enter in the view, as its
// prompt says, rather than the button that started it.
TEST(Keyboard, ASectionFromTheKeyboardAlone)
{
    Window t;
    ASSERT_TRUE(t.ready());
    osg::ref_ptr<Vantor::SectionManager> sections = t.w.sceneModel()->getSectionManager();
    QAction* establish = t.w.getAction(QStringLiteral("Section_Establish"));
    QTabBar* tabs = t.w.ribbonBar()->ribbonTabBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.w.sceneView()->isPacing(); }, 10000));
    QTest::keyClick(t.focus(), Qt::Key_F10);
    ASSERT_EQ(t.focus(), tabs);
    for (int i = 0; i < 10 && Window::readerFocus(tabs)->text(QAccessible::Name) != "Profile"; ++i)
        QTest::keyClick(tabs, Qt::Key_Right);
    QTest::keyClick(tabs, Qt::Key_Down);
    ASSERT_EQ(t.focus()->accessibleName(), establish->text());
    QTest::keyClick(t.focus(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return establish->isChecked(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.focus() == t.view(); }, 5000));
    QTest::keyClick(t.focus(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sections->GetAllSection().size() == 1u; }, 5000));
}

// The quick strip's transparency button opens its popup for a screen reader: the slider has the focus, the
// reader finds the slider and the number box as the popup's children, and the keys set the transparency.
TEST(Keyboard, TheQuickStripsTransparencyPopupServesAReader)
{
    Window t;
    ASSERT_TRUE(t.ready());
    Vantor::Model* bolt = t.selectPart("Bolt");
    ASSERT_NE(bolt, nullptr);
    QAction* transparency = t.w.getAction(QStringLiteral("Basic_Transparency"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transparency->isEnabled(); }, 5000));
    QToolButton* button = nullptr;
    for (QToolButton* b : t.w.sceneView()->getToolkit()->buttons())
        if (b->defaultAction() == transparency)
            button = b;
    ASSERT_NE(button, nullptr);
    QMenu* popup = transparency->menu();
    QSlider* slider = t.w.transparencySlider();
    QSpinBox* box = t.w.transparencySpinBox();
    ASSERT_TRUE(popup && slider && box);

    bool done = false;
    QTimer steps;
    steps.setInterval(20);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!popup->isVisible())
            return;
        steps.stop();
        // Runs in the popup's own loop, as a reader's user would.
        EXPECT_TRUE(QTest::qWaitFor([&] { return slider->hasFocus(); }, 5000));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(popup);
        EXPECT_EQ(face->childCount(), 2);
        QStringList names;
        for (int i = 0; i < face->childCount(); ++i) {
            names << face->child(i)->text(QAccessible::Name);
            EXPECT_EQ(face->child(i)->parent(), face);
        }
        EXPECT_EQ(names, (QStringList{slider->accessibleName(), box->accessibleName()}));
        EXPECT_NE(Window::readerFocus(slider), nullptr);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(bolt->getTransparent() - 0.9) < 1e-6; }, 5000))
            << bolt->getTransparent();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "50");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(bolt->getTransparent() - 0.5) < 1e-6; }, 5000))
            << bolt->getTransparent();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        done = true;
    });
    steps.start();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return done && !popup->isVisible(); }, 20000));
    steps.stop();
    if (popup->isVisible())
        popup->close();
}
