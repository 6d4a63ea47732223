// Snapshots, the screen-capture program, dropped files, the global menu state and "--help" without X.

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "support/FailingFolders.h"
#include "support/FrameWait.h"
#include "support/TestSupport.h"
#include "view/SceneView.h"

#include <osg/ClearNode>
#include "vantor/command/CommandManager.h"

#include <gtest/gtest.h>

#include <osg/Viewport>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUrl>

namespace {

// Stands in for the program's dialogs while a test runs: each save-file question records the
// folder it proposed, counts itself and returns `answer`, and each warning is counted with its
// text kept, so a test can check what the window asked and said without a dialog opening.
struct ScriptedPrompts : Prompts
{
    // Left empty, the save-file question reads as cancelled; the first snapshot test relies on
    // that before it sets a path.
    QString answer;
    QString proposed;
    // Counts save-file questions only; `warnings` counts warning calls, and `lastWarning` holds
    // the text of the latest.
    int asked = 0;
    int warnings = 0;
    QString lastWarning;
    QString getSaveFileName(QWidget*, const QString&, const QString& dir, const QString&) override
    {
        ++asked;
        proposed = dir;
        return answer;
    }
    void warning(QWidget*, const QString&, const QString& text) override
    {
        ++warnings;
        lastWarning = text;
    }
    // Installed as the program's prompts on construction and removed on destruction, so only
    // windows made while it lives reach it.
    ScriptedPrompts() { Prompts::set(this); }
    ~ScriptedPrompts() override { Prompts::set(nullptr); }
};

// Gives the tests the action map, which the ribbon fills in the program.
class ActionWindow : public MainWindow
{
public:
    // Creates an action owned by the window and files it under `key` in `m_actionMap`, where the
    // window's menu-state switches find it as they would a ribbon action.
    QAction* add(const QString& key)
    {
        auto* a = new QAction(key, this);
        m_actionMap.insert(key, a);
        return a;
    }
};

// Returns a path in the scratch folder's "snapshots" subfolder, creating that folder first;
// scratch("") gives the folder with a trailing slash.
QString scratch(const QString& name)
{
    const QString dir = nerio_test::scratchDir() + "/snapshots";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// Writes a one-byte file so the drag tests have an existing regular file with the chosen name and
// extension.
QString makeFile(const QString& name)
{
    const QString path = scratch(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// A command that starts out running, reports the type of a point-to-point distance measure, and
// records that Cancel reached it before passing to the base class.
class RunningCommand : public Vantor::Command
{
public:
    RunningCommand() { setState(STATE_RUNNING); }
    std::string Type() override { return "PntToPntDistanceCommand"; }
    bool Cancel() override
    {
        cancelled = true;
        return Command::Cancel();
    }
    bool cancelled = false;
};

} // namespace

// The proposed name is the time as year-month-day-hour-minute-second joined by dashes, under the
// given folder: 1 May 2024 at 13:45:10 gives "/pics/2024-05-01-13-45-10.png"; the size falls back
// to 1024 x 768 when there is no camera or no viewport.
TEST(Snapshot, ProposedNameAndPictureSize)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 10));
    EXPECT_EQ(MainWindow::proposedSnapshotPath("/pics", when), "/pics/2024-05-01-13-45-10.png");

    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    EXPECT_EQ(MainWindow::snapshotSize(nullptr), QSize(1024, 768));
    EXPECT_EQ(MainWindow::snapshotSize(camera.get()), QSize(1024, 768)); // no viewport
    camera->setViewport(0, 0, 640, 360);
    EXPECT_EQ(MainWindow::snapshotSize(camera.get()), QSize(640, 360));
}

TEST(Snapshot, WritesAPngOfTheViewportSize)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ScriptedPrompts prompts;
    MainWindow w;
    w.resize(900, 700);
    w.show();
    // Waits until the view has drawn a few frames, so the capture has a sized viewport and a
    // picture to read.
    ASSERT_TRUE(nerio_test::waitFrames(*w.sceneView(), 3));
    w.lastDirectorySnapshot = scratch("");

    // Cancelled: nothing happens.
    w.on_actionSnapShot_triggered();
    // With no answer given, the question is asked once, proposes a .png in the remembered folder,
    // and nothing warns.
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_TRUE(prompts.proposed.startsWith(scratch("") + "/"));
    EXPECT_TRUE(prompts.proposed.endsWith(".png"));
    EXPECT_EQ(prompts.warnings, 0);

    const QString path = scratch("view.png");
    prompts.answer = path;
    w.on_actionSnapShot_triggered();
    EXPECT_EQ(prompts.warnings, 0);
    // A written picture has the live camera's snapshot size, its folder becomes the remembered
    // one, and the status bar names the file.
    QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), MainWindow::snapshotSize(w.sceneView()->getView()->getCamera()));
    EXPECT_EQ(w.lastDirectorySnapshot, QFileInfo(path).absolutePath());
    EXPECT_EQ(w.statusBar()->currentMessage(), QString("File %1 saved").arg(path));

    // A write that fails says so and does not remember the folder.
    w.lastDirectorySnapshot = "/kept";
    // A file in a folder that does not exist makes the write fail.
    prompts.answer = scratch("no/such/folder/x.png");
    w.on_actionSnapShot_triggered();
    EXPECT_EQ(prompts.warnings, 1);
    EXPECT_EQ(w.lastDirectorySnapshot, "/kept");
}

// Opaque, transparent, then opaque again, so a transparent capture that left its setting behind
// would fail the third case.
TEST(Snapshot, TheBackgroundFollowsTheTransparencySetting)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ScriptedPrompts prompts;
    MainWindow w;
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(nerio_test::waitFrames(*w.sceneView(), 3));
    const struct
    {
        bool transparent;
        int alpha;
    } cases[] = {{false, 255}, {true, 0}, {false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transparent ? "transparent" : "opaque");
        w.snapshotTransparentBackground = c.transparent;
        prompts.answer = scratch(c.transparent ? "transparent.png" : "opaque.png");
        // Removed first, so a picture from an earlier run cannot pass the checks below.
        QFile::remove(prompts.answer);
        w.on_actionSnapShot_triggered();
        const QImage picture(prompts.answer);
        ASSERT_FALSE(picture.isNull());
        // The view's top corners hold only background.
        EXPECT_EQ(qAlpha(picture.pixel(2, 2)), c.alpha);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 3, 2)), c.alpha);
        // The view keeps its gradient once the picture is taken.
        EXPECT_NE(w.sceneView()->getBackground()->getNodeMask(), 0u);
        // The backdrop's clear alpha is back to 1 after each capture, whatever the setting was.
        EXPECT_EQ(w.sceneView()->getBackdrop()->getClearColor().a(), 1.0f);
    }
}

// Without a viewport the picture is the drawing widget's size in device pixels, scaled to fit 1024
// x 768 with its aspect kept: a 1200 x 900 frame gives 1024 x 768, a 1600 x 800 frame 1024 x 512.
TEST(Snapshot, WithoutAViewportThePictureFits1024By768)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ScriptedPrompts prompts;
    MainWindow w;
    w.show();
    ASSERT_TRUE(nerio_test::waitFrames(*w.sceneView(), 2));
    osg::Camera* camera = w.sceneView()->getView()->getCamera();
    osg::ref_ptr<osg::Viewport> viewport = camera->getViewport();
    camera->setViewport(nullptr);
    prompts.answer = scratch("fallback.png");
    w.on_actionSnapShot_triggered();
    // The viewport is put back before any assertion, so a failing check leaves the window's camera
    // whole.
    camera->setViewport(viewport.get());
    QImage picture(prompts.answer);
    ASSERT_FALSE(picture.isNull());
    const QSize frame = w.sceneView()->graphicsWidget()->size() * w.sceneView()->graphicsWidget()->devicePixelRatioF();
    EXPECT_EQ(picture.size(), frame.scaled(1024, 768, Qt::KeepAspectRatio));
}

// Run on its own, the capture program writes the file named by --output, prints its path, and
// matches the primary screen's size; a delay that is not a number ends it with exit code 2.
TEST(ScreenCapture, TheProgramBesideTheViewerSavesTheScreen)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QString program = QStringLiteral(NERIO_BIN_DIR "/Screenshot");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const QString out = scratch("screen.png");
    QProcess p;
    p.start(program, {"--output", out, "--delay", "0"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), out);
    EXPECT_EQ(QImage(out).size(), QGuiApplication::primaryScreen()->size());

    QProcess bad;
    bad.start(program, {"--delay", "soon"});
    ASSERT_TRUE(bad.waitForFinished(20000));
    EXPECT_EQ(bad.exitCode(), 2);
}

TEST(ScreenCapture, AMissingProgramIsSilent)
{
    ScriptedPrompts prompts;
    MainWindow w;
    // The window looks for the program beside itself, under the name "Screenshot".
    EXPECT_TRUE(MainWindow::screenshotProgramPath().endsWith("/Screenshot"));
    // The test program's folder holds no capture program.
    ASSERT_FALSE(QFileInfo::exists(MainWindow::screenshotProgramPath()));
    w.on_actionScreenshot_triggered();
    EXPECT_EQ(prompts.warnings, 0);
}

// From the window the capture program writes into the user's pictures folder. A picture it cannot
// write there (a full disk, a read-only folder) is said in the window with the file and the reason,
// and what the folder held stays as it was; a picture written is named in the status bar.
TEST(ScreenCapture, FromTheWindowAPictureNotWrittenIsSaid)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    // The program where the window looks for it, for this test only.
    struct Placed
    {
        // Removes the link when the test ends, whether it passed or not, so later tests see no
        // capture program.
        QString path;
        ~Placed() { QFile::remove(path); }
    } placed{MainWindow::screenshotProgramPath()};
    ASSERT_FALSE(QFileInfo::exists(placed.path));
    ASSERT_TRUE(QFile::link(QStringLiteral(NERIO_BIN_DIR "/Screenshot"), placed.path));
    // The program is not in test mode: it finds the pictures folder through the user's folder list.
    struct PicturesFolder
    {
        // The user's folder list under the scratch config folder, from which the program takes
        // XDG_PICTURES_DIR.
        QString list = nerio_test::scratchDir() + "/config/user-dirs.dirs";
        void set(const QString& folder)
        {
            QDir().mkpath(QFileInfo(list).absolutePath());
            // Written through QSaveFile, so the program never reads a half-written list; the
            // destructor removes it.
            QSaveFile f(list);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(folder) + "\"\n");
            ASSERT_TRUE(f.commit());
        }
        ~PicturesFolder() { QFile::remove(list); }
    } pictures;

    const QByteArray earlier = "an earlier picture";
    for (const auto kind : {nerio_test::FailingFolder::FullDisk, nerio_test::FailingFolder::ReadOnly}) {
        SCOPED_TRACE(kind == nerio_test::FailingFolder::FullDisk ? "full disk" : "read-only folder");
        const nerio_test::FailingFolder folder(kind, scratch("pictures"), {{"earlier.png", earlier}});
        // When the failing folder cannot be seen by another process, the case cannot be staged and
        // the test is skipped.
        if (!folder.mounted())
            GTEST_SKIP() << "the write seam does not reach another process";
        pictures.set(folder.path());
        ScriptedPrompts prompts;
        MainWindow w;
        w.on_actionScreenshot_triggered();
        // The capture runs in another process, so the warning arrives later; up to 30 s is
        // allowed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.warnings > 0; }, 30000)) << "the window says it";
        EXPECT_EQ(prompts.warnings, 1);
        EXPECT_TRUE(prompts.lastWarning.contains(folder.path() + "/screenshot-")) << prompts.lastWarning.toStdString();
        EXPECT_TRUE(prompts.lastWarning.contains(folder.reason())) << prompts.lastWarning.toStdString();
        // The earlier picture is unchanged and no partly written file remains beside it.
        EXPECT_EQ(folder.bytes("earlier.png"), earlier);
        EXPECT_EQ(folder.names(), QStringList{"earlier.png"}) << "nothing left beside it";
    }

    const QString writable = scratch("pictures-written");
    // Emptied first, so exactly one file there is the picture just written.
    QDir(writable).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(writable));
    pictures.set(writable);
    ScriptedPrompts prompts;
    MainWindow w;
    w.on_actionScreenshot_triggered();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.statusBar()->currentMessage().startsWith("File "); }, 30000));
    const QStringList written = QDir(writable).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(w.statusBar()->currentMessage(), QString("File %1/%2 saved").arg(writable, written.first()));
    EXPECT_FALSE(QImage(writable + "/" + written.first()).isNull());
    EXPECT_EQ(prompts.warnings, 0);
}

// Only a drag carrying exactly one URL to an existing file, of any extension, is accepted; two
// files, a folder, a missing file or bare text are refused.
TEST(WindowEvents, DragEnterAcceptsOneExistingFileOnly)
{
    MainWindow w;
    const QString file = makeFile("drop.dazo");
    const QString other = makeFile("other.png");
    const struct { const char* name; QList<QUrl> urls; bool text; bool accepted; } cases[] = {
        {"one existing file", {QUrl::fromLocalFile(file)}, false, true},
        {"one existing file of any kind", {QUrl::fromLocalFile(other)}, false, true},
        {"two files", {QUrl::fromLocalFile(file), QUrl::fromLocalFile(other)}, false, false},
        {"a folder", {QUrl::fromLocalFile(nerio_test::scratchDir())}, false, false},
        {"a missing file", {QUrl::fromLocalFile(scratch("missing.dazo"))}, false, false},
        {"text only", {}, true, false},
    };
    for (const auto& c : cases) {
        QMimeData mime;
        if (!c.urls.isEmpty())
            mime.setUrls(c.urls);
        if (c.text)
            mime.setText("pump.dazo");
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
        EXPECT_EQ(event.isAccepted(), c.accepted) << c.name;
    }
}

TEST(WindowEvents, DropOpensTheFile)
{
    MainWindow w;
    QSignalSpy requests(&w, SIGNAL(newFileToLoad(const QString&, bool, ObjectLoader::LoadFileValueType)));
    const QString file = makeFile("dropped.dazo");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
    // One load request, naming the file by its absolute path.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QFileInfo(file).absoluteFilePath());
    // Waits for the load to end so the window is not destroyed mid-load.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isBusy(); }, 20000));
}

TEST(GlobalMenuState, EndsTheRunningCommandAndSwitchesTheWorkingUi)
{
    ActionWindow w;
    QAction* measure = w.add("Measure_PntToPntDistance");
    QAction* home = w.add("Basic_Home");
    auto manager = w.sceneView()->getCommandManager();
    auto running = std::make_shared<RunningCommand>();
    manager->setCurrentCommand(running);

    // Switching off cancels and clears the running command, resets the execute type to "None", and
    // disables the actions and the tree panel; switching on enables them again.
    w.setGlobalMenuState(false);
    EXPECT_TRUE(running->cancelled);
    EXPECT_FALSE(manager->getCurrentCommand());
    EXPECT_EQ(manager->getExecuteType(), "None");
    EXPECT_FALSE(measure->isEnabled());
    EXPECT_FALSE(home->isEnabled());
    EXPECT_FALSE(w.treeDock()->widget()->isEnabled());

    w.setGlobalMenuState(true);
    EXPECT_TRUE(measure->isEnabled());
    EXPECT_TRUE(home->isEnabled());
    EXPECT_TRUE(w.treeDock()->widget()->isEnabled());

    // Turning off the document interface disables "Basic_Home" on its own, apart from the global
    // state.
    w.setDocumentUiEnabled(false);
    EXPECT_FALSE(home->isEnabled());
}

TEST(CommandLineHelp, WorksWithoutADisplay)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All display variables are removed, so "--help" must print and exit before any window system
    // is needed.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NERIO_BIN_DIR "/Nerio3d"), {"--help"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Each option is looked for with a space on both sides, so a longer option that merely
    // contains it does not match.
    EXPECT_TRUE(out.contains(" --help ")) << out.toStdString();
    EXPECT_TRUE(out.contains(" --reset-config ")) << out.toStdString();
}
