/*
 * These tests check the main window's setup: the dock order and which docks are visible at start,
 * what loadFile accepts or refuses, the ten-entry recent-file list, and settings that go to the
 * store and come back. Settings tests point SystemSetting at a temporary directory and clear the
 * store. A window writes its settings only in its destructor, so values are read back after its
 * scope ends. FlagsGuard resets the global start flags so one test's command-line flags don't
 * carry into the next. ActionsWindow and NoopCommand let the undo/redo and command-action
 * listeners be checked without the real ribbon.
 */
#include "common/AppSettings.h"
#include "app/MainWindow.h"
#include "app/StartupFlags.h"
#include "dialogs/SystemSetting.h"
#include "support/TestSupport.h"
#include "view/SceneView.h"
#include "vantor/command/Command.h"
#include "vantor/command/CommandManager.h"

#include <QAction>

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes a one-byte file so the path exists. A refused load therefore has to come from the file's
// type or from the window being busy, not from a missing file.
QString makeFile(const QString& name)
{
    const QString path = nerio_test::scratchDir() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// Sets all three start flags back to true on scope exit, also when an ASSERT returns early.
struct FlagsGuard
{
    ~FlagsGuard() { showTreeDockAtStart = showViewDockAtStart = showAnnotationAtStart = true; }
};

} // namespace

TEST(MainWindowSetUp, DockOrderAndStartVisibility)
{
    FlagsGuard guard;
    showTreeDockAtStart = false; // "--tree false"
    MainWindow w;
    w.show();
    const QList<QDockWidget*> docks = w.dockList();
    // The window is expected to hold seven docks in a fixed order. The first four are compared by
    // title and the last two by object name.
    ASSERT_EQ(docks.size(), 7);
    EXPECT_EQ(docks[0], w.treeDock());
    EXPECT_EQ(docks[1], w.viewDock());
    EXPECT_EQ(docks[2], w.annotationDock());
    EXPECT_EQ(docks[0]->windowTitle(), QString::fromUtf8("结构树"));
    EXPECT_EQ(docks[1]->windowTitle(), QString::fromUtf8("视图"));
    EXPECT_EQ(docks[2]->windowTitle(), QString::fromUtf8("协同"));
    EXPECT_EQ(docks[3]->windowTitle(), QString::fromUtf8("时间轴"));
    EXPECT_FALSE(w.treeDock()->isVisibleTo(&w));
    // A view dock tabbed behind another dock isn't visible to the window, so having a tabbed
    // sibling also counts as being in place.
    EXPECT_TRUE(w.viewDock()->isVisibleTo(&w) || w.tabifiedDockWidgets(w.viewDock()).size() > 0);
    EXPECT_FALSE(docks[3]->isVisibleTo(&w));
    EXPECT_FALSE(docks[4]->isVisibleTo(&w));
    // The property and statistics panels, closed until asked for.
    EXPECT_EQ(docks[5]->objectName(), "propertyDock");
    EXPECT_EQ(docks[6]->objectName(), "statisticsDock");
    EXPECT_FALSE(docks[5]->isVisibleTo(&w));
    EXPECT_FALSE(docks[6]->isVisibleTo(&w));
    EXPECT_EQ(w.windowTitle(), "NerioViewer");
}

TEST(MainWindowDocuments, LoadFileGatesAndOneAtATime)
{
    MainWindow w;
    QSignalSpy requests(&w, SIGNAL(newFileToLoad(const QString&, bool, ObjectLoader::LoadFileValueType)));

    EXPECT_FALSE(w.loadFile(""));
    EXPECT_FALSE(w.loadFile(nerio_test::scratchDir() + "/missing.dazo"));
    // The picture exists but is refused before anything is unloaded, and no load request is sent.
    EXPECT_FALSE(w.loadFile(makeFile("picture.png"))); // not a model: refused before unloading
    EXPECT_EQ(requests.count(), 0);

    // The upper-case extension is accepted. The request carries the absolute path and true, and
    // the window stays busy until newLoadedFile is called.
    const QString model = makeFile("part.DAZO");
    ASSERT_TRUE(w.loadFile(model));
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QFileInfo(model).absoluteFilePath());
    EXPECT_TRUE(requests.at(0).at(1).toBool());
    EXPECT_TRUE(w.isBusy());

    // A second request while the first runs is refused.
    EXPECT_FALSE(w.loadFile(makeFile("other.liteprt")));
    EXPECT_EQ(requests.count(), 1);

    w.newLoadedFile(nullptr); // the read gave nothing: the window stays empty and usable
    EXPECT_FALSE(w.isBusy());
}

// Eleven paths are added, f0 to f10. The list keeps ten with the newest first, so f0 falls off.
TEST(MainWindowDocuments, RecentFileList)
{
    QStringList list;
    for (int i = 0; i < 11; ++i)
        MainWindow::addRecentFile(QString("/m/f%1.dazo").arg(i), list);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), "/m/f10.dazo");
    EXPECT_FALSE(list.contains("/m/f0.dazo"));

    const QStringList before = list;
    MainWindow::addRecentFile("/m/f5.dazo", list); // already listed: keeps its place
    EXPECT_EQ(list, before);
    // The comparison is case-sensitive, so F5 counts as a new entry and goes to the front.
    MainWindow::addRecentFile("/m/F5.dazo", list); // case-sensitive
    EXPECT_EQ(list.first(), "/m/F5.dazo");
}

TEST(MainWindowSettings, DefaultsOnFirstStartAndRoundTrip)
{
    QTemporaryDir configFolder;
    SystemSetting::setConfigDirectory(configFolder.path());
    {
        AppSettings s("Nerio3dViewer", "NerioViewer");
        // The store is cleared so the first window sees first-start defaults.
        s.clear();
    }
    {
        MainWindow w;
        EXPECT_EQ(w.size(), QSize(600, 600));
        EXPECT_EQ(w.pos(), QPoint(200, 200));
        EXPECT_EQ(w.lastDirectory, "/home");
        EXPECT_EQ(w.lastDirectorySnapshot, "/home");
        // The window's own store gives 50; the system settings, loaded after it, put their background
        // (the default of "config.ini", as there is none) over it.
        const osg::Vec4f c = w.sceneView()->getBackgroundColor();
        // The red channel is scaled to 0..255 and allowed half a unit of rounding.
        EXPECT_NEAR(c.r() * 255, 180, 0.5);
        EXPECT_TRUE(w.recentFiles().isEmpty());
        w.lastDirectory = "/data/models";
        w.resize(640, 480);
        w.sceneView()->setBgColor(QColor(10, 20, 30));
    } // the destructor writes the settings
    AppSettings s("Nerio3dViewer", "NerioViewer");
    EXPECT_EQ(s.value("Application/lastDirectory").toString(), "/data/models");
    EXPECT_EQ(s.value("MainWindow/size").toSize(), QSize(640, 480));
    EXPECT_EQ(s.value("Application/bgcolor").value<QColor>(), QColor(10, 20, 30));
    MainWindow again;
    EXPECT_EQ(again.lastDirectory, "/data/models");
    EXPECT_EQ(again.size(), QSize(640, 480));
    // An empty directory puts the config location back for later tests.
    SystemSetting::setConfigDirectory(QString());
}

namespace {

class ActionsWindow : public MainWindow
{
public:
    // Adds a checkable action to m_actionMap and, if command is true, to m_commandActions, the set
    // that updateCommandActions checks or unchecks.
    QAction* add(const QString& key, bool command = false)
    {
        auto* a = new QAction(key, this);
        a->setCheckable(true);
        m_actionMap.insert(key, a);
        if (command)
            m_commandActions.append(a);
        return a;
    }
};

class NoopCommand : public Vantor::Command
{
public:
    bool Execute() override { return true; }
    bool Unexecute() override { return true; }
};

} // namespace

// Docks opened from Home > Window are open again after a clean quit and a new start, in the place they
// had; the structure tree and view docks still follow the command line.
TEST(MainWindowSettings, OpenDocksComeBackAfterARestart)
{
    FlagsGuard guard;
    QTemporaryDir configFolder;
    SystemSetting::setConfigDirectory(configFolder.path());
    // The store is cleared before the first window and again at the end, so the three saved docks
    // come only from this test.
    AppSettings().clear();
    // 属性, 统计 and 时间轴
    const QStringList opened{QStringLiteral("propertyDock"), QStringLiteral("statisticsDock"), QStringLiteral("timelineDock")};
    // Picks out the three docks named in opened, in the window's dock order.
    const auto openedDocks = [&](MainWindow& w) {
        QList<QDockWidget*> docks;
        for (QDockWidget* dock : w.dockList())
            if (opened.contains(dock->objectName()))
                docks << dock;
        return docks;
    };
    QMap<QString, Qt::DockWidgetArea> areas;
    {
        MainWindow w;
        w.show();
        QAction* window = w.getAction(QStringLiteral("Basic_Window"));
        ASSERT_TRUE(window && window->menu());
        const QList<QDockWidget*> docks = openedDocks(w);
        ASSERT_EQ(docks.size(), 3);
        for (QDockWidget* dock : docks) {
            ASSERT_TRUE(window->menu()->actions().contains(dock->toggleViewAction()));
            EXPECT_FALSE(dock->isVisible()) << dock->objectName().toStdString();
            // Triggering each dock's own toggle action opens it the way the Window menu would.
            dock->toggleViewAction()->trigger();
        }
        for (QDockWidget* dock : docks) {
            EXPECT_FALSE(dock->isHidden());
            // Records each dock's area so the restarted windows can be compared with it.
            areas[dock->objectName()] = w.dockWidgetArea(dock);
        }
        w.close();
    } // the destructor writes the settings

    // Both later windows read the saved state. With the tree flag false, the tree stays hidden
    // while the three saved docks still come back checked and in their recorded areas.
    for (bool treeAtStart : {true, false}) {
        SCOPED_TRACE(treeAtStart ? "plain start" : "--tree false");
        showTreeDockAtStart = treeAtStart;
        MainWindow again;
        again.show();
        const QList<QDockWidget*> docks = openedDocks(again);
        ASSERT_EQ(docks.size(), 3);
        for (QDockWidget* dock : docks) {
            SCOPED_TRACE(dock->objectName().toStdString());
            EXPECT_FALSE(dock->isHidden());
            EXPECT_TRUE(dock->toggleViewAction()->isChecked());
            EXPECT_EQ(again.dockWidgetArea(dock), areas.value(dock->objectName()));
        }
        EXPECT_EQ(again.treeDock()->isHidden(), !treeAtStart);
        again.close();
    }
    AppSettings().clear();
    SystemSetting::setConfigDirectory(QString());
}

// Undo is enabled only while there is something to undo, and Redo only after an undo. After Clear,
// both are off.
TEST(MainWindowListeners, UndoRedoFollowTheHistoryAndSurviveClear)
{
    ActionsWindow w;
    QAction* undo = w.add("Undo");
    QAction* redo = w.add("Redo");
    auto manager = w.sceneView()->getCommandManager();
    manager->DoCommand(std::make_shared<NoopCommand>());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    manager->Undo();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    manager->Clear(); // the listener hears of no command at all
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// Running a command's type checks its action and, for the point-to-point distance, also the
// Measure_Distances group. A type with no action unchecks all three, and a note command checks
// only Note_Newbuilt.
TEST(MainWindowListeners, CommandActionFollowsTheRunningCommand)
{
    ActionsWindow w;
    QAction* distance = w.add("Measure_PntToPntDistance", true);
    QAction* distances = w.add("Measure_Distances", true);
    QAction* note = w.add("Note_Newbuilt", true);
    w.updateCommandActions("PntToPntDistanceCommand");
    EXPECT_TRUE(distance->isChecked());
    EXPECT_TRUE(distances->isChecked());
    EXPECT_FALSE(note->isChecked());
    w.updateCommandActions("ScaleTransformDraggerCommand"); // no action of its own
    EXPECT_FALSE(distance->isChecked());
    EXPECT_FALSE(distances->isChecked());
    w.updateCommandActions("PointNoteCommand");
    EXPECT_TRUE(note->isChecked());
}
