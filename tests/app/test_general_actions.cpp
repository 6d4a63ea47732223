// The main window's general actions: Escape and keys, the full-screen layout, the log dock's buttons, the
// periodic menu state, the watermark, restart, help and About.

#include "../panels/BookmarkFixtures.h"
#include "../panels/LogCapture.h"

#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "panels/BookmarkWidget.h"
#include "support/TestSupport.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/Command.h"
#include "vantor/command/CommandManager.h"
#include "vantor/view/ViewManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

using bookmark_test::savedView;
using bookmark_test::ScriptedPrompts;

namespace {

// A command that overrides only its type and name. startPendingCommand registers it under
// "PendingTestCommand", so both strings must match that key for the manager to build it by type.
class PendingCommand : public Vantor::Command
{
public:
    std::string Type() override { return "PendingTestCommand"; }
    std::string Name() override { return "PendingTestCommand"; }
};

// A window with the ribbon actions a test needs and a statistics slot that counts its calls.
class TestWindow : public MainWindow
{
    Q_OBJECT
public:
    // Counts calls to on_actionStats_triggered. The key test reads it to show that each Alt+D
    // press triggers exactly once.
    int stats = 0;

    // Puts a new checkable-or-not action into m_actionMap under key, with the window as its
    // QObject parent. The menu-state and group-icon tests expect the window's own code to find it
    // there.
    QAction* add(const QString& key, bool checkable = false)
    {
        auto* a = new QAction(key, this);
        a->setCheckable(checkable);
        m_actionMap.insert(key, a);
        return a;
    }

public slots:
    // The key test expects Alt+D, typed into the window or the view, to reach this slot once per
    // press.
    void on_actionStats_triggered() { ++stats; }
};

// A command counts as pending when the manager's execute type is anything but "None" or when it
// has a current command. startPendingCommand sets only the type, so the first clause is the one
// that turns true.
bool commandPending(MainWindow& w)
{
    auto manager = w.sceneView()->getCommandManager();
    return manager->getExecuteType() != "None" || manager->getCurrentCommand();
}

// Registers a factory for PendingCommand in the static construct map, then sets the execute type.
// The map entry outlives the window, and each call overwrites it with the same factory.
void startPendingCommand(MainWindow& w)
{
    Vantor::CommandManager::m_commandConstructMap["PendingTestCommand"] = [] { return new PendingCommand; };
    w.sceneView()->getCommandManager()->setExecuteType("PendingTestCommand");
}

// Builds a path under a "general" folder in the scratch directory and creates only that folder. A
// subfolder inside name is not created, which the log test relies on for "no-such-folder".
QString scratch(const QString& name)
{
    const QString dir = nerio_test::scratchDir() + "/general";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

} // namespace

// Each case starts with a command pending. In full screen, the first Escape is expected only to
// restore the normal layout and leave the command pending (pendingAfterFirst true). In the normal
// layout, the first Escape cancels the command at once. In both cases, a second Escape sent to the
// view's graphics widget must leave no command pending.
TEST(GeneralKeys, EscapeLeavesFullScreenFirstAndThenCancelsTheCommand)
{
    const struct
    {
        bool fullScreen;
        bool pendingAfterFirst;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullScreen ? "full screen" : "normal");
        TestWindow w;
        QAction* fullScreen = w.getAction("Basic_FullScreen");
        ASSERT_NE(fullScreen, nullptr);
        QPushButton* exit = w.exitFullScreenButton();
        ASSERT_NE(exit, nullptr);
        // The exit button starts hidden, so in the normal case its hidden state after Escape
        // matches the state it had before.
        exit->hide();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // One dock is shown and one is hidden, so the restore can be checked to bring back only
        // the dock that was visible.
        w.treeDock()->show();
        w.collisionDock()->hide();
        if (c.fullScreen) {
            // Full screen is built by hand: window state, hidden bars and docks, the checked
            // action and the visible exit button. This lets Escape's undoing of each part be
            // checked separately.
            w.setWindowState(w.windowState() | Qt::WindowFullScreen);
            w.hideBarsAndDocks();
            fullScreen->setChecked(true);
            exit->show();
            EXPECT_FALSE(w.treeDock()->isVisible());
            EXPECT_FALSE(w.statusBar()->isVisible());
        }
        startPendingCommand(w);
        ASSERT_TRUE(commandPending(w));

        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.windowState() & Qt::WindowFullScreen);
        EXPECT_TRUE(w.statusBar()->isVisible());
        EXPECT_TRUE(w.treeDock()->isVisible());
        EXPECT_FALSE(w.collisionDock()->isVisible()); // hidden before, hidden after
        EXPECT_FALSE(fullScreen->isChecked());
        EXPECT_EQ(exit->isVisible(), false);
        EXPECT_EQ(commandPending(w), c.pendingAfterFirst);

        // The second Escape goes to the graphics widget, where keys for the running tool arrive.
        QTest::keyClick(w.sceneView()->graphicsWidget(), Qt::Key_Escape);
        EXPECT_FALSE(commandPending(w));
    }
}

// keyClick sends a press and a release. Alt+D typed into the graphics widget, the scene view or
// the window must each raise stats by one. Alt+Shift+D and a plain D must leave it at three.
TEST(GeneralKeys, EachKeyIsHandledOnceWhereverItIsTyped)
{
    TestWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Press and release both reach the window; only the press toggles the statistics.
    QTest::keyClick(w.sceneView()->graphicsWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(w.stats, 1);
    QTest::keyClick(w.sceneView(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(w.stats, 2);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(w.stats, 3);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_D);
    EXPECT_EQ(w.stats, 3);

    // The status bar is cleared before each press. Shift and Ctrl each show their own hint.
    // Ctrl+Shift with A shows Shift's hint. A plain A leaves the message empty.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString hint;
    } hints[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, "Use Shift+Left Click to recenter view"},
        {Qt::Key_Control, Qt::ControlModifier, "Use Ctrl+Left Click to select element"},
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, "Use Shift+Left Click to recenter view"},
        {Qt::Key_A, Qt::NoModifier, ""},
    };
    for (const auto& h : hints) {
        SCOPED_TRACE(h.hint.toStdString());
        w.statusBar()->clearMessage();
        QTest::keyPress(w.sceneView()->graphicsWidget(), h.key, h.modifiers);
        EXPECT_EQ(w.statusBar()->currentMessage(), h.hint);
        // The release keeps a held modifier from carrying into the next case.
        QTest::keyRelease(w.sceneView()->graphicsWidget(), h.key, h.modifiers);
    }
}

TEST(GeneralLayout, FullScreenLayoutRestoresOnlyTheDocksThatWereShown)
{
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.treeDock()->show();
    w.annotationDock()->hide();
    w.hideBarsAndDocks();
    // Only docks owned directly by the window are checked, so widgets nested inside them don't
    // count.
    for (QDockWidget* dock : w.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(dock->isVisible()) << dock->windowTitle().toStdString();
    EXPECT_FALSE(w.statusBar()->isVisible());
    w.showBarsAndDocks();
    EXPECT_TRUE(w.treeDock()->isVisible());
    EXPECT_FALSE(w.annotationDock()->isVisible());
    EXPECT_TRUE(w.statusBar()->isVisible());
    // The record was emptied: a second restore shows nothing more.
    w.treeDock()->hide();
    w.showBarsAndDocks();
    EXPECT_FALSE(w.treeDock()->isVisible());
}

// The first save goes to a folder that doesn't exist. It must log an error and show one warning,
// both naming the path, and create no file. It still records the chosen folder in lastDirectory
// and keeps the log text.
TEST(GeneralLog, SavingTheLogWritesItsTextOrSaysWhyNot)
{
    MainWindow w;
    ScriptedPrompts prompts;
    // The text includes a non-ASCII second line. Because the file is read back with fromLocal8Bit,
    // it matches only if the save wrote the text in the local 8-bit encoding.
    w.logBrowser()->setPlainText(QString::fromUtf8("first line\n第二行"));

    LogCapture log;
    prompts.saveName = scratch("no-such-folder/session.log");
    w.on_pushButtonSaveLog_pressed();
    EXPECT_TRUE(log.hasLevel("Error", "Can't save log file !!: " + prompts.saveName)) << log.lines.join('\n').toStdString();
    ASSERT_EQ(prompts.warnings.size(), 1) << "and the window says so";
    EXPECT_TRUE(prompts.warnings.first().contains(prompts.saveName)) << prompts.warnings.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(prompts.saveName));
    EXPECT_EQ(w.lastDirectory, scratch("no-such-folder"));
    EXPECT_TRUE(w.logBrowser()->toPlainText().startsWith("first line"));

    prompts.saveName = scratch("session.log");
    // A save into an existing folder adds no warning and writes exactly the browser's text.
    w.on_pushButtonSaveLog_pressed();
    EXPECT_EQ(prompts.warnings.size(), 1);
    QFile saved(prompts.saveName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromLocal8Bit(saved.readAll()), w.logBrowser()->toPlainText());
    EXPECT_EQ(w.lastDirectory, QFileInfo(scratch("session.log")).absolutePath());

    prompts.saveName.clear(); // cancelled
    // A cancelled dialog returns an empty name, and lastDirectory keeps the folder of the previous
    // save.
    w.on_pushButtonSaveLog_pressed();
    EXPECT_EQ(w.lastDirectory, QFileInfo(scratch("session.log")).absolutePath());

    w.on_pushButtonClearLog_pressed();
    EXPECT_TRUE(w.logBrowser()->toPlainText().isEmpty());
}

// DoCommand executes Counter, so value goes 0 to 1. The window's undo brings it back to 0 and redo
// brings it to 1. Escape then cancels only the pending command and leaves the history alone, so
// value stays 1.
TEST(GeneralCommands, UndoRedoAndEscapeReachTheCommandManager)
{
    MainWindow w;
    auto manager = w.sceneView()->getCommandManager();
    struct Counter : Vantor::Command
    {
        int* value;
        explicit Counter(int* v) : value(v) {}
        bool Execute() override { ++*value; return true; }
        bool Unexecute() override { --*value; return true; }
    };
    int value = 0;
    manager->DoCommand(std::make_shared<Counter>(&value));
    w.undoLastCommand();
    EXPECT_EQ(value, 0);
    w.redoLastCommand();
    EXPECT_EQ(value, 1);
    startPendingCommand(w);
    w.on_actionESC_triggered();
    EXPECT_FALSE(commandPending(w));
    EXPECT_EQ(value, 1);
}

TEST(GeneralMenuState, BookmarkActionsFollowTheCurrentRow)
{
    TestWindow w;
    QAction* update = w.add("Basic_Update");
    QAction* remove = w.add("Basic_Delete");
    QAction* last = w.add("Basic_Lastview");
    QAction* next = w.add("Basic_Nextview");
    for (qint64 id : {1, 2, 3})
        w.sceneModel()->getViewManager()->AddView(savedView(id, QString::number(id), "", 0).get());
    QListWidget* list = w.bookmarkPanel()->listWidget();
    ASSERT_EQ(list->count(), 3);

    const struct
    {
        int row;
        bool update, last, next;
    } cases[] = {{-1, false, false, false}, {0, true, false, true}, {1, true, true, true}, {2, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        list->setCurrentRow(c.row);
        w.updateGloablMenuState();
        EXPECT_EQ(update->isEnabled(), c.update);
        EXPECT_EQ(remove->isEnabled(), c.update);
        EXPECT_EQ(last->isEnabled(), c.last);
        EXPECT_EQ(next->isEnabled(), c.next);
    }
    // The refresh runs by itself twice a second.
    list->setCurrentRow(0);
    // Last is wrong for row 0, so it is enabled by hand. The test passes only if the timer-driven
    // refresh turns it off again, since no call is made here.
    last->setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !last->isEnabled(); }, 2000));
}

TEST(GeneralActions, GroupButtonTakesTheChosenItemsIcon)
{
    TestWindow w;
    QAction* item = w.add("Measure_PntToLineDistance");
    QAction* group = w.add("Measure_Distances");
    QPixmap red(16, 16);
    red.fill(Qt::red);
    item->setIcon(QIcon(red));
    w.setGroupActionIcon("Measure_PntToLineDistance", "Measure_Distances");
    // The centre pixel of the group's icon must be the red filled into the item's icon.
    EXPECT_EQ(group->icon().pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    w.setGroupActionIcon("Measure_Unknown", "Measure_Distances"); // changes nothing
    // After the unknown key, the group keeps the red icon it already had rather than losing it.
    EXPECT_FALSE(group->icon().isNull());
}

TEST(GeneralActions, WatermarkSitsTenPixelsInFromTheLowerLeftCorner)
{
    MainWindow w;
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::black);
    const QImage before = image;
    w.drawWatermark(image);
    QRect changed;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty());
    const QImage mark = QImage(":/VantorViewer/watermark.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(mark.isNull());
    QRect drawn; // where the picture is not fully transparent
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if (qAlpha(mark.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
    // The changed area must equal the mark's opaque bounds moved 10 right and to 10 above the
    // bottom. For example, a mark 40 pixels tall gives a top of 300 - 40 - 10 = 250, so its last
    // full row is 289, ten rows above row 299.
    EXPECT_EQ(changed, drawn.translated(10, 300 - mark.height() - 10))
        << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
}

// The program is always the absolute path of the running executable. The arguments are the given
// list without its first entry, and an empty list gives no arguments at all.
TEST(GeneralActions, RestartRunsThisProgramWithItsArgumentsOnly)
{
    const struct
    {
        QStringList arguments;
        QStringList passed;
    } cases[] = {
        {{"./Nerio3d"}, {}},
        {{"./Nerio3d", "--view", "false", "model.dazo"}, {"--view", "false", "model.dazo"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const QPair<QString, QStringList> command = MainWindow::restartCommand(c.arguments);
        EXPECT_EQ(command.first, QCoreApplication::applicationFilePath());
        EXPECT_TRUE(QFileInfo(command.first).isAbsolute());
        EXPECT_EQ(command.second, c.passed);
    }
}

TEST(GeneralActions, HelpWithoutItsDocumentSaysSoAndAboutIsMadeOnce)
{
    // The test needs the help document to be absent, since it checks the not-installed path.
    ASSERT_FALSE(QFileInfo::exists(MainWindow::helpDocumentPath()));
    EXPECT_EQ(MainWindow::helpDocumentPath(), QCoreApplication::applicationDirPath() + "/document/help.pdf");
    MainWindow w;
    ScriptedPrompts prompts;
    LogCapture log;
    // One information prompt naming the path and one warning in the log are expected.
    w.openHelpDocument();
    ASSERT_EQ(prompts.informations.size(), 1);
    EXPECT_TRUE(prompts.informations[0].contains(MainWindow::helpDocumentPath()));
    EXPECT_TRUE(log.hasLevel("Warning", "The help document " + MainWindow::helpDocumentPath() + " is not installed."));

    w.show();
    w.showAboutDialog();
    const QList<AboutDialog*> about = w.findChildren<AboutDialog*>();
    ASSERT_EQ(about.size(), 1);
    EXPECT_TRUE(about[0]->isVisible());
    EXPECT_TRUE(about[0]->windowFlags() & Qt::WindowCloseButtonHint);
    about[0]->close();
    // A second call reuses the same dialog after it was closed: there is still one AboutDialog
    // child, and it is visible again.
    w.showAboutDialog();
    EXPECT_EQ(w.findChildren<AboutDialog*>().size(), 1);
    EXPECT_TRUE(about[0]->isVisible());
}

// With no model loaded, a command tip leaves the status bar empty, even after queued events have
// run.
TEST(GeneralTips, NoTipsWithoutAModel)
{
    MainWindow w;
    w.onCommandTipChanged("Pick the first point");
    ASSERT_TRUE(nerio_test::waitQueued());
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());
}

#include "test_general_actions.moc"
