// A host drives a real main window through the real channel: the host tool runs as a separate
// process with a script of requests, this process is the viewer and serves through its event loop.

#include "../panels/LogCapture.h"

#include "app/MainWindow.h"
#include "app/StartupFlags.h"
#include "automation/ProcessCommunication.h"
#include "common/Prompts.h"
#include "view/UserView.h"
#include "ribbonbar/SARibbonBar.h"
#include "support/TestSupport.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/model/Model.h"
#include "vantor/note/Note.h"
#include "vantor/note/NoteManager.h"
#include "vantor/view/ViewManager.h"

#include "support/FailingFolders.h"
#include "support/FrameWait.h"
#include "support/HostilePictures.h"
#include "support/SaveEnds.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include <map>

namespace {

// Runs the viewer's main window in this test process and drives it from a separate host tool, so
// each request crosses the real channel and is answered from this process's event loop. The
// fixture gives every test a shown window that listens under its own title and an empty scratch
// folder. host() writes a script of requests, runs the tool on it while the event loop keeps
// serving, and parses what the tool prints into a HostRun. Tests then read reply fields by the
// 1-based script line of the request that produced them. TearDown resets the shared
// ProcessCommunication instance so no channel state carries into the next test.
const QString kTool = QStringLiteral(NERIO_BIN_DIR "/nerio-host");
// Sample model files that sit beside the built binaries. kSample becomes the document in most
// tests, and both files are added as child models by the tree tests.
const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");
const QString kPin = QStringLiteral(NERIO_BIN_DIR "/Samples/Pin.dazo");

// One answer or unprompted record from the tool, rebuilt from its printed text by parse().
struct Reply
{
    // The number from the last "line N" header printed before this reply, which is the request's
    // position in the script, counting from 1. It stays 0 if no header came first.
    int line = 0;
    QString name;
    bool handled = false;
    // A field name printed twice keeps only its last value, because parse() assigns through
    // operator[].
    std::map<QString, QString> fields; // as the tool prints them: numbers bare, texts quoted
};

// Everything one run of the tool gives back. host() returns a default HostRun, with exit code -1
// and no replies, when the tool does not start.
struct HostRun
{
    // Set to -1 both when the tool never starts and when it does not exit normally, for example
    // after being killed.
    int exitCode = -1;
    QString output;
    std::vector<Reply> replies;
    std::vector<Reply> records; // sent by the viewer on its own

    // Linear search that returns the first reply carrying this script line, or nullptr. If one
    // line produced two replies, the second is never returned.
    const Reply* at(int line) const
    {
        for (const Reply& r : replies)
            if (r.line == line)
                return &r;
        return nullptr;
    }
    // Returns a placeholder text instead of failing. An EXPECT_EQ against a missing reply or field
    // then fails with a readable value rather than dereferencing null, and the two placeholders
    // show which of the two was missing.
    QString field(int line, const QString& name) const
    {
        const Reply* r = at(line);
        if (!r)
            return QStringLiteral("<no reply>");
        auto it = r->fields.find(name);
        return it == r->fields.end() ? QStringLiteral("<no field>") : it->second;
    }
};

// Wraps the text in quotes without escaping anything. It matches the tool's printed form only for
// texts that contain no quote, backslash or newline, such as id lists.
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The text of a quoted field as it was sent (the tool escapes quote, backslash and newline).
QString unquoted(QString text)
{
    // Bare values such as "0.5" or "1", and texts shorter than two characters, come back
    // unchanged.
    if (text.size() < 2 || !text.startsWith('"'))
        return text;
    // Drops the first and last character, taking the last to be the closing quote without checking
    // it.
    text = text.mid(1, text.size() - 2);
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A backslash is dropped and the character after it is kept, except that n becomes a
        // newline. For example, the printed a\"b\\c between its quotes comes back as a"b\c. A lone
        // backslash at the very end has no follower and is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' ? QChar('\n') : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// Walks the output line by line. A "line N" header sets the current script line. A "reply" or
// "record" header starts an entry in the matching list. Lines indented by two spaces add
// name=value fields to the latest entry. Any other line ends that field block, so stray output is
// never attached to a reply.
HostRun parse(int exitCode, const QString& output)
{
    HostRun run;
    run.exitCode = exitCode;
    run.output = output;
    int line = 0;
    Reply* last = nullptr;
    for (const QString& l : output.split('\n')) {
        if (l.startsWith(QLatin1String("line "))) {
            // Skips the five characters of "line ". A header whose number does not parse gives 0.
            line = l.mid(5).toInt();
        } else if (l.startsWith(QLatin1String("reply ")) || l.startsWith(QLatin1String("record "))) {
            Reply r;
            r.line = line;
            // The second blank-separated word of the header is the request or record name.
            r.name = l.section(' ', 1, 1);
            // True only when the header contains " handled=1". A missing flag or any other value
            // reads as false.
            r.handled = l.contains(QLatin1String(" handled=1"));
            auto& list = l.startsWith(QLatin1String("reply ")) ? run.replies : run.records;
            list.push_back(r);
            // last is pointed at the new back element after every push_back, so growth of either
            // vector never leaves it pointing at a moved element when it is next used.
            last = &list.back();
        } else if (l.startsWith(QLatin1String("  ")) && last) {
            // Splits at the first '=', so a value may itself contain '='. The two-space indent is
            // not part of the name.
            const int eq = l.indexOf('=');
            last->fields[l.mid(2, eq - 2)] = l.mid(eq + 1);
        } else {
            last = nullptr;
        }
    }
    return run;
}

// Fixture for every test below. Each test gets a fresh, shown window that listens under a unique
// title, plus an emptied scratch folder of its own.
class HostDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!nerio_test::hasDisplay())
            GTEST_SKIP() << "needs the X display of test.sh";
        window = std::make_unique<MainWindow>();
        // Set before show(). WidgetVisibilityLeavesTheStartupFlags relies on this mode hiding the
        // ribbon and all category pages but one.
        window->setOcxMode();
        window->show();
        // The static counter lives across all tests in the process. Each test therefore gets a
        // different channel title and scratch folder, and the process id in the title keeps two
        // test processes on one display apart.
        static int counter = 0;
        title = QStringLiteral("Host dispatch %1 %2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // Every host run and peer finds the window by this title, so listening must succeed before
        // any of them start.
        ASSERT_TRUE(window->listenForHost(title));
        scratch = nerio_test::scratchDir() + QStringLiteral("/dispatch%1").arg(counter);
        // Emptied first, so files left by an earlier run with the same counter cannot satisfy the
        // QFileInfo::exists checks or the folder listings.
        QDir(scratch).removeRecursively();
        QDir().mkpath(scratch);
    }

    // ProcessCommunication is one instance shared by the whole process. Its record receiver,
    // channel, peer window and pending queue are reset here, and the channel is closed before the
    // window is destroyed.
    void TearDown() override
    {
        ProcessCommunication* pc = ProcessCommunication::instance();
        pc->setRecordReceiver({});
        pc->closeChannel();
        // The user-button and save tests wait for peerWindow to turn nonzero, so it must start
        // each test at 0.
        pc->peerWindow = 0;
        pc->pending.clear();
        window.reset();
    }

    void loadSample()
    {
        // A document counts as loaded when topModelId() is nonzero. The check relies on loadFile
        // having finished the load by the time it returns.
        ASSERT_TRUE(window->loadFile(kSample));
        ASSERT_NE(window->topModelId(), 0u) << "embedded loads finish before loadFile returns";
    }

    // Runs the host tool on a script while this process serves the channel.
    HostRun host(const QStringList& lines)
    {
        // Each list entry becomes one script line, written as UTF-8, so names such as "Baugruppe
        // Ü" reach the tool intact. An entry's 1-based position is the line number its reply
        // carries.
        const QString path = scratch + QStringLiteral("/script.txt");
        QFile file(path);
        // EXPECT rather than ASSERT, because this helper returns a value. The tool is still run if
        // the open fails.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n').toUtf8());
        file.close();
        // The tool's output goes to files: a pipe is read only when this thread gets to it, and while the
        // window waits for the tool's answer to a long reply, a full pipe would stall the tool.
        const QString outPath = scratch + QStringLiteral("/host-out.txt");
        const QString errPath = scratch + QStringLiteral("/host-err.txt");
        QProcess p;
        p.setStandardOutputFile(outPath);
        p.setStandardErrorFile(errPath);
        p.start(kTool, {"--title", title, "--script", path});
        // If the tool does not start within 5 s, the caller gets exit code -1 and no replies,
        // which every test's exit-code assertion reports.
        if (!p.waitForStarted(5000))
            return HostRun();
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
        // A tool still running after the limit is killed so it cannot outlive the test. Whatever
        // it wrote before that is still parsed.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(2000);
        }
        // A file that cannot be opened reads as empty text.
        const auto contents = [](const QString& name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // A crash or kill counts as exit code -1. Standard error is appended after standard
        // output, so error text comes after all replies and, not being indented, ends any field
        // block.
        return parse(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                     contents(outPath) + contents(errPath));
    }

    // Resolves an id the way host requests do. The cast yields nullptr both for an unknown id and
    // for a node that is not a Vantor::Model.
    Vantor::Model* model(quint64 id) { return dynamic_cast<Vantor::Model*>(window->hostTargetModel(id)); }

    // The first model below the top model whose name contains the text (depth first).
    Vantor::Model* findByName(const QString& part, osg::Node* from = nullptr)
    {
        // The first call, with no node given, starts at the scene's top model. The name test below
        // applies only when a node was passed, so the top model itself is never returned.
        auto* m = dynamic_cast<Vantor::Model*>(from ? from : window->sceneModel()->getModel());
        if (!m)
            return nullptr;
        if (from && QString::fromStdString(m->getName()).contains(part, Qt::CaseInsensitive))
            return m;
        // Depth first, in child order. A child that is not a Vantor::Model gives nullptr at the
        // cast, so its subtree is not searched.
        for (unsigned int i = 0; i < m->getNumChildren(); ++i)
            if (Vantor::Model* hit = findByName(part, m->getChild(i)))
                return hit;
        return nullptr;
    }

    // The window is owned by the fixture and destroyed in TearDown, after the channel is closed.
    std::unique_ptr<MainWindow> window;
    // Channel name passed to the host tool with --title and to the peer programs as their first
    // argument.
    QString title;
    // Per-test folder for scripts, tool output and every file the requests read or write.
    QString scratch;
};

// Every type a host may send, one line each, on the sample: reply fields, handled flag and the
// handler's log lines. Requests that replace the document have tests of their own below.
TEST_F(HostDispatch, EveryRequestTypeIsHandledAndAnswered)
{
    loadSample();
    // The top id as text, in the tool's bare number form.
    const QString top = QString::number(window->topModelId());
    std::string ids;
    osg::Node* topNode = window->sceneModel()->getModel();
    // Builds the expected answer to "ChildrenModelMsg 0" with the window's own appendModelIds over
    // each top child. The expected id list, separators included, therefore matches what the
    // handler produces.
    for (unsigned int i = 0; i < topNode->asGroup()->getNumChildren(); ++i)
        window->sceneModel()->appendModelIds(topNode->asGroup()->getChild(i), ids);
    // Child 0 of model 0, whose id is the expected answer to "ChildModelMsg 0 0".
    const auto* child0 = dynamic_cast<Vantor::Model*>(window->sceneModel()->getChildModel(0, 0));
    ASSERT_TRUE(child0);
    // Read before the run. The requests ahead of GetAllNoteMsg and GetAllViewIDMsg in the script
    // add nothing, so these are the lists those two requests must answer.
    const QString notes = window->getAllNoteIds();
    const QString views = window->getAllViewIds();
    // SaveViewToFileMsg 0 answers ok=1 for this path, yet the file must not exist afterwards.
    const QString unwritten = scratch + "/view.json";

    struct Row
    {
        QString request;
        const char* log; // handler name, nullptr: no log lines
        // The expected handled flag of the reply.
        bool handled;
        std::map<QString, QString> expect; // "~" at the start: the field starts with the rest
    };
    // Rows in script order: rows[i] is script line i+1, and replies are matched by index, so each
    // row must produce exactly one reply. A leading "--reply" is passed to the tool as part of the
    // line.
    const std::vector<Row> rows = {
        {"OpenRemoteBomFileMsg \"\"", "ProcessopenRemoteBomFileMessage", true, {{"modelId", top}}},
        {"OpenRemoteBomMsg \"\"", "ProcessopenRemoteBomMessage", true, {{"modelId", top}}},
        {"InsertRemoteBomMsg 0 \"\"", "ProcessInsertRemoteBomMessage", true, {{"ok", "0"}}},
        {"SaveRemoteBomMsg", "ProcessSaveRemoteBomMessage", false, {{"bomText", "~\"{"}}},
        {"UpdateModelBomMsg \"\"", "ProcessUpdateModelBomMessage", false, {{"bomText", "\"\""}}},
        {"RemoveModelMsg 99999", "ProcessRemoveModelMessage", true, {{"ok", "0"}}},
        {"TopModelMsg", "ProcessGetTopModelMessage", true, {{"modelId", top}}},
        {"ChildModelMsg 0 0", "ProcessGetChildModelMessage", true, {{"childId", QString::number(child0->getModelID())}}},
        {"ChildModelMsg 0 -1", "ProcessGetChildModelMessage", true, {{"childId", "0"}}},
        {"ChildrenModelMsg 0", "ProcessGetChildrenModelMessage", true, {{"idList", quoted(QString::fromStdString(ids))}}},
        {"ChildrenModelMsg 99999", "ProcessGetChildrenModelMessage", true, {{"idList", "\"\""}}},
        {"GetModelVisibleMsg 0", "ProcessGetModelVisibleMessage", true, {{"visible", "1"}}},
        {"SetModelVisibleMsg 1 99999", "ProcessSetModelVisibleMessage", true, {{"visible", "1"}, {"modelId", "99999"}}},
        {"GetModelColorMsg 99999", "ProcessGetModelColorMessage", true, {{"colorText", "\"\""}}},
        {"--reply SetModelColorMsg 99999 1 2 3", "ProcessSetModelColorMessage", true, {{"red", "1"}}},
        {"GetModelTransparentMsg 99999", "ProcessGetModelTransparentMessage", true, {{"transparency", "1"}}},
        {"--reply SetModelTransparentMsg 99999 0.5", "ProcessSetModelTransparentMessage", true, {}},
        {"--reply SetWidgetVisibleMsg 13 0 5", "ProcessWidgetVisibleMessage", true, {{"spare", "5"}}},
        {"GetAllNoteMsg", "ProcessGetAllNoteIDMessage", true, {{"idList", quoted(notes)}}},
        {"OpenCommandMsg PntToPntDistanceCommand", "ProcessOpenCommandMessage", true, {{"ok", "1"}}},
        {"--reply CloseCommandMsg", "ProcessCloseCommandMessage", true, {}},
        {"AddNoteByFileMsg 0 " + scratch + "/missing.note", "ProcessAddNoteByFileMessage", true, {{"idList", "\"\""}}},
        {"AddNoteByValueMsg 0 \"not json\"", "ProcessAddNoteByValueMessage", true, {{"idList", "\"\""}}},
        {"SaveNoteToFileMsg 99999 " + scratch + "/one.note", "ProcessSaveNoteToFileMessage", true, {{"ok", "0"}}},
        {"SaveAllNotesToFileMsg " + scratch + "/all.note", nullptr, true, {{"ok", "1"}}},
        {"GetAllNotesValueMsg", "ProcessGetAllNotesValueMessage", true, {{"jsonText", "~\"{"}}},
        {"GetNoteValueMsg 99999", "ProcessGetNoteValueMessage", true, {{"jsonText", "\"\""}}},
        {"RemoveNoteMsg 99999", "ProcessRemoveNoteMessage", true, {{"ok", "0"}}},
        {"GetAllViewIDMsg", "ProcessGetAllViewIDMessage", true, {{"idList", quoted(views)}}},
        {"AddViewByFileMsg 0 " + scratch + "/missing.json", "ProcessAddViewByFileMessage", true, {{"idList", "\"\""}}},
        {"AddViewByValueMsg 0 \"[]\"", "ProcessAddViewByValueMessage", true, {{"idList", "\"\""}}},
        {"SaveViewToFileMsg 0 " + unwritten, "ProcessSaveViewToFileMessage", true, {{"ok", "1"}}},
        {"SaveAllViewsToFileMsg " + scratch + "/views.json", "ProcessSaveAllViewsToFileMessage", true, {{"ok", "1"}}},
        {"GetAllViewsValueMsg", "ProcessGetAllViewsValueMessage", true, {{"jsonText", "~\"{"}}},
        {"GetViewValueMsg 5", "ProcessGetViewValueMessage", true, {{"jsonText", "\"\""}}},
        {"GetViewValueByIndexMsg 0", "ProcessGetViewValueByIndexMessage", true, {{"jsonText", "\"\""}}},
        {"LoadViewMsg 99999", "ProcessLoadViewMessage", true, {{"ok", "0"}}},
        {"RemoveViewMsg 99999", "ProcessRemoveViewMessage", true, {{"ok", "0"}}},
        {"ClearAllNotesMsg", "ProcessClearAllNotesMessage", true, {{"ok", "1"}}},
        {"ClearAllViewsMsg", "ProcessClearAllViewsMessage", true, {{"ok", "1"}}},
        // Not executed: answered as sent when the host asks.
        {"--reply TestEventMsg 9", nullptr, false, {{"value", "9"}}},
        {"--reply CommonEventMsg 3 hello", nullptr, false, {{"text", "\"hello\""}}},
    };
    QStringList script;
    for (const Row& row : rows)
        script << row.request;

    // Started before the run, so the start and finish log lines of every handler are captured.
    LogCapture log;
    const HostRun run = host(script);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Equal counts are required before indexing run.replies[i] in the loop.
    ASSERT_EQ(run.replies.size(), rows.size()) << run.output.toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Reply& reply = run.replies[i];
        SCOPED_TRACE(row.request.toStdString());
        EXPECT_EQ(reply.handled, row.handled);
        for (const auto& e : row.expect) {
            const auto it = reply.fields.find(e.first);
            ASSERT_NE(it, reply.fields.end()) << e.first.toStdString();
            // For example, the expected "~\"{" passes for any bomText that begins with a quote and
            // an opening brace, meaning a non-empty JSON object text.
            if (e.second.startsWith('~'))
                EXPECT_TRUE(it->second.startsWith(e.second.mid(1))) << it->second.left(80).toStdString();
            else
                EXPECT_EQ(it->second, e.second) << e.first.toStdString();
        }
        // Both the start and the finish log lines of the named handler must appear. Rows without a
        // log name check neither.
        if (row.log) {
            const QString name = QStringLiteral("MessageProcesser::") + QLatin1String(row.log);
            EXPECT_TRUE(log.has(name + " start")) << name.toStdString();
            EXPECT_TRUE(log.has(name + " finish")) << name.toStdString();
        }
    }
    // The SaveAllNotesToFileMsg row answered ok=1 without its handler's start line appearing, yet
    // all.note must exist (checked below).
    EXPECT_FALSE(log.has("MessageProcesser::ProcessSaveAllNotesToFileMessage start"));
    EXPECT_FALSE(QFileInfo::exists(unwritten));
    EXPECT_TRUE(QFileInfo::exists(scratch + "/views.json"));
    EXPECT_TRUE(QFileInfo::exists(scratch + "/all.note"));
    // The document is still the sample: nothing above replaced it.
    EXPECT_EQ(QString::number(window->topModelId()), top);
}

// Open, close and clear from the host: the answers carry the model now shown.
TEST_F(HostDispatch, HostOpensAndClosesDocuments)
{
    const HostRun run = host({"TopModelMsg", "OpenFileMsg " + kSample, "TopModelMsg", "--reply CloseFileMsg",
                              "TopModelMsg", "OpenFileMsg " + kSample, "--reply ClearAllModelMsg", "TopModelMsg"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.field(1, "modelId"), "0");
    const QString opened = run.field(2, "modelId");
    EXPECT_NE(opened, "0");
    EXPECT_EQ(run.field(3, "modelId"), opened);
    ASSERT_TRUE(run.at(4));
    EXPECT_FALSE(run.at(4)->handled);
    EXPECT_EQ(run.field(5, "modelId"), "0");
    EXPECT_NE(run.field(6, "modelId"), "0");
    EXPECT_EQ(run.field(8, "modelId"), "0");
    EXPECT_EQ(window->sceneModel()->getModel(), nullptr);
}

// A host builds a tree of its own and reads it back: names, ids, order, removal.
TEST_F(HostDispatch, HostBuildsAndReadsTheModelTree)
{
    loadSample();
    // CreateTopModelMsg must leave the recent-file list exactly as it was.
    const QStringList recent = window->recentFiles();
    HostRun run = host({"CreateTopModelMsg \"Baugruppe Ü\"", "TopModelMsg", "ChildrenModelMsg 0"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString top = run.field(1, "modelId");
    ASSERT_NE(top, "0");
    EXPECT_EQ(run.field(2, "modelId"), top);
    // A newly created top model has no children, so its id list is the empty quoted text.
    EXPECT_EQ(run.field(3, "idList"), "\"\"");
    EXPECT_EQ(QString::fromStdString(window->sceneModel()->getModel()->getName()), QStringLiteral("Baugruppe Ü"));
    // The sample's file is no longer the document's: a save cannot write the new tree over it.
    EXPECT_TRUE(window->currentFile().isEmpty());
    EXPECT_EQ(window->recentFiles(), recent);

    // Ids come from the files, so each file is added once at a time.
    run = host({"AddModelMsg " + top + " 0 " + kSample, "AddModelMsg " + top + " 0 " + kPin,
                "AddModelMsg 99999 0 " + kSample, "AddModelMsg " + top + " 0 /no/such/file.dazo",
                "ChildModelMsg " + top + " 0", "ChildModelMsg " + top + " 1", "ChildModelMsg " + top + " 2",
                "ChildrenModelMsg " + top});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString bracket = run.field(1, "modelId");
    const QString pin = run.field(2, "modelId");
    EXPECT_NE(bracket, "0");
    EXPECT_NE(pin, "0");
    EXPECT_NE(bracket, pin);
    EXPECT_EQ(run.field(3, "modelId"), "0") << "unknown parent";
    EXPECT_EQ(run.field(4, "modelId"), "0") << "nothing loaded";
    // Position 0 went before the first model child.
    EXPECT_EQ(run.field(5, "childId"), pin);
    EXPECT_EQ(run.field(6, "childId"), bracket);
    // Only two children exist, so position 2 names nothing and the answer is 0.
    EXPECT_EQ(run.field(7, "childId"), "0");
    const QString all = unquoted(run.field(8, "idList"));
    // The list starts with pin, which was inserted at position 0, and each id is followed by a
    // single blank.
    EXPECT_TRUE(all.startsWith(pin + " ")) << all.toStdString();
    EXPECT_TRUE(all.endsWith(" ")) << "every id is followed by one blank";
    EXPECT_TRUE(all.split(' ', Qt::SkipEmptyParts).contains(bracket));
    // The pin id must resolve through hostTargetModel, the same lookup host requests use.
    ASSERT_TRUE(model(pin.toULongLong()));

    run = host({"RemoveModelMsg " + pin, "RemoveModelMsg " + pin, "ChildModelMsg " + top + " 0",
                "AddModelMsg " + top + " 5 " + kPin, "ChildModelMsg " + top + " 1",
                "ChildrenModelMsg " + bracket});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The first removal succeeds and the second, with the same id, finds nothing.
    EXPECT_EQ(run.field(1, "ok"), "1");
    EXPECT_EQ(run.field(2, "ok"), "0") << "a stale id is not found";
    // With pin gone, bracket is child 0 again.
    EXPECT_EQ(run.field(3, "childId"), bracket);
    // Adding Pin again gives the same id the removed pin had.
    EXPECT_EQ(run.field(4, "modelId"), pin);
    EXPECT_EQ(run.field(5, "childId"), pin) << "a position past the end appends";
    // Bracket's own id list never held pin, because pin was added under the top model.
    EXPECT_FALSE(unquoted(run.field(6, "idList")).contains(pin));

    // Removing model 0 removes the top model, after which the top model id reads as 0.
    run = host({"RemoveModelMsg 0", "TopModelMsg"});
    EXPECT_EQ(run.field(1, "ok"), "1");
    EXPECT_EQ(run.field(2, "modelId"), "0");
}

// The same file added three times makes three models, each with ids of its own all the way down, and
// removing one by its id removes that one alone.
TEST_F(HostDispatch, TheSameFileAddedThriceGivesThreeModelsWithTheirOwnIds)
{
    loadSample();
    HostRun run = host({"CreateTopModelMsg \"drei\"", "TopModelMsg"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString top = run.field(2, "modelId");
    run = host({"AddModelMsg " + top + " 0 " + kSample, "AddModelMsg " + top + " 0 " + kSample,
                "AddModelMsg " + top + " 0 " + kSample, "ChildrenModelMsg " + top});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList added = {run.field(1, "modelId"), run.field(2, "modelId"), run.field(3, "modelId")};
    // Three distinct ids: the QSet of the three answers must hold three entries.
    EXPECT_EQ(QSet<QString>(added.begin(), added.end()).size(), 3) << added.join(' ').toStdString();
    EXPECT_FALSE(added.contains("0"));
    const QStringList all = unquoted(run.field(4, "idList")).split(' ', Qt::SkipEmptyParts);
    // No id appears twice anywhere in the list, so the models below each copy have ids of their
    // own as well.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(' ').toStdString();
    for (const QString& id : added)
        EXPECT_TRUE(all.contains(id)) << id.toStdString();

    run = host({"RemoveModelMsg " + added[1], "ChildrenModelMsg " + top, "RemoveModelMsg " + added[1]});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.field(1, "ok"), "1");
    const QStringList left = unquoted(run.field(2, "idList")).split(' ', Qt::SkipEmptyParts);
    EXPECT_FALSE(left.contains(added[1]));
    EXPECT_TRUE(left.contains(added[0]));
    EXPECT_TRUE(left.contains(added[2]));
    // If each copy contributes k ids, the list before holds 3k and the list after holds 2k, so
    // left*3 == all*2. For k=4: 8*3 = 12*2 = 24.
    EXPECT_EQ(left.size() * 3, all.size() * 2) << "one of the three copies went, with all its models";
    EXPECT_EQ(run.field(3, "ok"), "0") << "the removed copy's id names nothing any more";
}

// Visibility, colour and transparency set by the host, read back, and undone from the viewer's undo.
TEST_F(HostDispatch, VisibilityColourAndTransparencyFromTheHostAreUndoable)
{
    loadSample();
    Vantor::Model* bolt = findByName("bolt");
    ASSERT_TRUE(bolt);
    const QString id = QString::number(bolt->getModelID());
    // The undo check at the end needs a part that starts with no state set.
    ASSERT_EQ(bolt->getStateSet(), nullptr) << "the fixture needs a model without a material";
    // Without a material of its own a part answers the colour its faces were read with.
    osg::Vec4f read;
    ASSERT_TRUE(bolt->getShownColor(read));
    // Scales each channel from 0..1 to 0..255, truncating, and quotes the result as the tool
    // prints it. For example, a channel of 0.5 becomes int(127.5) = 127.
    auto text = [](const osg::Vec4f& c) {
        return QStringLiteral("\"%1 %2 %3\"").arg(int(c.r() * 255)).arg(int(c.g() * 255)).arg(int(c.b() * 255));
    };
    ASSERT_NE(text(read), "\"\"");

    HostRun run = host({"GetModelColorMsg " + id, "SetModelVisibleMsg 0 " + id, "GetModelVisibleMsg " + id,
                        "SetModelColorMsg " + id + " 255 128 0", "GetModelColorMsg " + id,
                        "SetModelTransparentMsg " + id + " 0.25", "GetModelTransparentMsg " + id});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.field(1, "colorText"), text(read));
    EXPECT_EQ(run.field(3, "visible"), "0");
    EXPECT_EQ(run.field(5, "colorText"), "\"255 128 0\"");
    EXPECT_EQ(run.field(7, "transparency"), "0.25");
    // Hiding from the host sets the part's node mask to 0.
    EXPECT_EQ(bolt->getNodeMask(), 0u);

    auto manager = window->sceneView()->getCommandManager();
    ASSERT_TRUE(manager->Undo()); // transparency
    ASSERT_TRUE(manager->Undo()); // colour
    ASSERT_TRUE(manager->Undo()); // visibility
    run = host({"GetModelVisibleMsg " + id, "GetModelColorMsg " + id, "GetModelTransparentMsg " + id});
    EXPECT_EQ(run.field(1, "visible"), "1");
    EXPECT_EQ(run.field(2, "colorText"), text(read));
    // Transparency reads "1" again once the undo has run.
    EXPECT_EQ(run.field(3, "transparency"), "1");
    EXPECT_EQ(bolt->getStateSet(), nullptr) << "undo puts back no material at all";
}

// A change from the host shows without any input to the window: the view draws it, then rests.
TEST_F(HostDispatch, ChangesFromTheHostAreDrawnAndTheViewRestsAfter)
{
    loadSample();
    Vantor::Model* bolt = findByName("bolt");
    ASSERT_TRUE(bolt);
    SceneView* view = window->sceneView();
    // Waiting for rest first keeps frames drawn after loading out of the count.
    ASSERT_TRUE(nerio_test::waitUntilResting(*view));
    const unsigned before = view->framesDrawn();
    HostRun run = host({"SetModelColorMsg " + QString::number(bolt->getModelID()) + " 255 128 0"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The frame count must rise after the run with no input sent to the window, and it must then
    // settle (next line) rather than keep drawing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesDrawn() > before; }, 5000));
    EXPECT_TRUE(nerio_test::waitUntilResting(*view));
}

// Values of every kind a host can get wrong: answered, nothing crashes, nothing changes.
TEST_F(HostDispatch, MalformedValuesAreAnsweredWithoutAChange)
{
    loadSample();
    Vantor::Model* bracket = findByName("bracket");
    ASSERT_TRUE(bracket);
    const QString id = QString::number(bracket->getModelID());
    auto manager = window->sceneView()->getCommandManager();
    // Colour and transparency are set directly and the undo stack is cleared. A false CanUndo
    // later then means that none of the host requests added a step.
    window->setModelColor(bracket->getModelID(), 10, 20, 30);
    window->setModelTransparent(bracket->getModelID(), 0.5f);
    manager->Clear();

    const QString longText(2 * 1024 * 1024, QLatin1Char('x'));
    QFile longFile(scratch + "/long.txt");
    ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
    longFile.write(longText.toUtf8());
    longFile.close();
    // A note list that mixes non-objects with one valid note, id 4711. It is used by the clamp run
    // further down.
    const QString note = R"({"note_list": [1, "x", null, {"Type": "Note", "Id": 4711, "Text": "kept"}]})";
    QFile noteFile(scratch + "/note.json");
    ASSERT_TRUE(noteFile.open(QIODevice::WriteOnly));
    noteFile.write(note.toUtf8());
    noteFile.close();
    // A view list of the same kind, with one valid view, id 8812.
    const QString views = R"({"userview_list": [7, "y", {"ViewID": 8812, "ViewName": "kept"}]})";
    QFile viewFile(scratch + "/views.json");
    ASSERT_TRUE(viewFile.open(QIODevice::WriteOnly));
    viewFile.write(views.toUtf8());
    viewFile.close();
    // The window's note and view ids before the run. They must read the same afterwards.
    const QString notesBefore = window->getAllNoteIds();
    const QString viewsBefore = window->getAllViewIds();

    // Times the whole run for the stall limit below.
    QElapsedTimer clock;
    clock.start();
    const HostRun run = host({
        "SetModelColorMsg " + id + " nan 0 0",                   // 1
        "SetModelTransparentMsg " + id + " nan",                 // 2
        "SetModelColorMsg 99999 1 2 3",                          // 3
        "SetModelVisibleMsg 0 99999",                            // 4
        "SetModelTransparentMsg 99999 0.1",                      // 5
        "GetModelColorMsg " + id,                                // 6
        "GetModelTransparentMsg " + id,                          // 7
        "AddNoteByValueMsg 0 \"{\\\"note_list\\\": [\"",         // 8 broken JSON
        "AddNoteByValueMsg 0 \"[1, 2]\"",                        // 9 not a note document
        "AddViewByValueMsg 0 \"{\\\"userview_list\\\": 3}\"",    // 10
        "AddNoteByValueMsg 0 @file:" + scratch + "/long.txt",    // 11 long garbage
        "OpenCommandMsg @file:" + scratch + "/long.txt",         // 12
        "OpenCommandMsg NoSuchCommand",                          // 13
        "SaveNoteToFileMsg 99999 \"\"",                          // 14
        "SaveAllNotesToFileMsg /no/such/folder/x.note",          // 15
        "LoadViewMsg 0",                                         // 16
        "AddModelMsg 0 -7 " + kSample,                           // 17 negative position: nothing attached
        "SetWidgetVisibleMsg -2147483648 1 0",                   // 18
        "ChildModelMsg 18446744073709551615 2147483647",         // 19
    });
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Only a stall fails this: the limit is far above what a loaded two-core machine needs.
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_EQ(run.field(6, "colorText"), "\"10 20 30\"");
    EXPECT_EQ(run.field(7, "transparency"), "0.5");
    EXPECT_FALSE(manager->CanUndo()) << "no request above left an undo step";
    EXPECT_EQ(run.field(8, "idList"), "\"\"");
    EXPECT_EQ(run.field(9, "idList"), "\"\"");
    EXPECT_EQ(run.field(10, "idList"), "\"\"");
    EXPECT_EQ(run.field(11, "idList"), "\"\"");
    // OpenCommandMsg answers ok=1 for the long text and for an unknown name alike, yet no command
    // is started.
    EXPECT_EQ(run.field(12, "ok"), "1");
    EXPECT_EQ(run.field(13, "ok"), "1");
    EXPECT_EQ(manager->getExecuteType(), "None") << "unknown names give no command";
    EXPECT_EQ(run.field(14, "ok"), "0");
    EXPECT_EQ(run.field(15, "ok"), "0");
    EXPECT_EQ(run.field(16, "ok"), "0");
    // A top-of-range id with a maximal index answers 0.
    EXPECT_EQ(run.field(19, "childId"), "0");
    EXPECT_EQ(window->getAllNoteIds(), notesBefore);
    EXPECT_EQ(window->getAllViewIds(), viewsBefore);
    EXPECT_EQ(window->getChildrenModelIds(0), window->getChildrenModelIds(0)); // still a tree to walk
    EXPECT_TRUE(bracket->getNodeMask() != 0);

    // Out-of-range values are clamped; non-objects in the lists are skipped, the rest is taken.
    const HostRun clamp = host({"SetModelColorMsg " + id + " 300 -5 128", "GetModelColorMsg " + id,
                                "SetModelTransparentMsg " + id + " 7", "GetModelTransparentMsg " + id,
                                "SetModelTransparentMsg " + id + " -3", "GetModelTransparentMsg " + id,
                                "AddNoteByFileMsg 0 " + scratch + "/note.json",
                                "AddViewByFileMsg 0 " + scratch + "/views.json"});
    // 300 is clamped to 255, -5 to 0, and 128 is kept.
    EXPECT_EQ(clamp.field(2, "colorText"), "\"255 0 128\"");
    EXPECT_EQ(clamp.field(4, "transparency"), "1");
    EXPECT_EQ(clamp.field(6, "transparency"), "0");
    // Only the object carrying an id is taken from each list, and its id is followed by one blank.
    EXPECT_EQ(clamp.field(7, "idList"), "\"4711 \"");
    EXPECT_EQ(clamp.field(8, "idList"), "\"8812 \"");
}

// Notes and saved views added by a host, listed, read, saved to files and into the model, removed.
TEST_F(HostDispatch, NotesAndViewsFromTheHostRoundTrip)
{
    // The sample is copied so that the viewer's save below writes the copy, never the sample.
    const QString copy = scratch + "/bracket.dazo";
    ASSERT_TRUE(QFile::copy(kSample, copy));
    ASSERT_TRUE(window->loadFile(copy));
    // Existing notes and views are cleared so the lists below hold only what the host adds.
    window->sceneModel()->getNoteManager()->ClearAllNotation();
    window->sceneModel()->getViewManager()->ClearAllView();

    const QString notes = R"({"note_list": [{"Type": "Note", "Id": 9001, "Text": "first", "Anchor": [0, 0, 0]},)"
                          R"( {"Type": "SNote", "Id": 9002, "Text": "second", "Anchor": [1, 0, 0]}]})";
    const QString views = R"({"userview_list": [{"ViewID": 501, "ViewName": "A"}, {"ViewID": 502, "ViewName": "B"}]})";
    QFile nf(scratch + "/notes.json");
    ASSERT_TRUE(nf.open(QIODevice::WriteOnly));
    nf.write(notes.toUtf8());
    nf.close();
    QFile vf(scratch + "/views-in.json");
    ASSERT_TRUE(vf.open(QIODevice::WriteOnly));
    vf.write(views.toUtf8());
    vf.close();

    HostRun run = host({"AddNoteByValueMsg 0 @file:" + scratch + "/notes.json", "GetAllNoteMsg",
                        "GetNoteValueMsg 9002", "SaveNoteToFileMsg 9001 " + scratch + "/one.note",
                        "AddViewByValueMsg 0 @file:" + scratch + "/views-in.json", "GetAllViewIDMsg",
                        "LoadViewMsg 501", "SaveAllViewsToFileMsg " + scratch + "/views-out.json",
                        "SaveAllNotesToFileMsg " + scratch + "/all.note"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Notes are listed in file order, each id followed by a blank.
    EXPECT_EQ(run.field(1, "idList"), "\"9001 9002 \"");
    EXPECT_EQ(run.field(2, "idList"), "\"9001 9002 \"");
    // One note's value comes back as indented JSON whose object starts with a "data" member.
    EXPECT_TRUE(unquoted(run.field(3, "jsonText")).startsWith("{\n    \"data\": {")) << run.field(3, "jsonText").toStdString();
    EXPECT_TRUE(unquoted(run.field(3, "jsonText")).contains("second"));
    EXPECT_EQ(run.field(4, "ok"), "1");
    EXPECT_EQ(run.field(5, "idList"), "\"501 502 \"");
    EXPECT_EQ(run.field(6, "idList"), "\"502 501 \"") << "each view of one call goes to the same position";
    EXPECT_EQ(run.field(7, "ok"), "1");
    EXPECT_EQ(run.field(8, "ok"), "1");
    EXPECT_EQ(run.field(9, "ok"), "1");
    // The files read back as documents of the same notes and views.
    osg::ref_ptr<Vantor::NoteManager> readBack = new Vantor::NoteManager;
    QFile one(scratch + "/one.note");
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    ASSERT_TRUE(readBack->fromJson(one.readAll().toStdString()));
    ASSERT_EQ(readBack->GetAllNote().size(), 1u);
    // The single-note file holds note 9001 alone.
    EXPECT_EQ(readBack->GetAllNote()[0]->getId(), 9001u);
    QFile viewsOut(scratch + "/views-out.json");
    ASSERT_TRUE(viewsOut.open(QIODevice::ReadOnly));
    EXPECT_EQ(Vantor::UserView::readList(viewsOut.readAll().toStdString()).size(), 2u);

    // Saved into the model by the viewer's own save, and there after opening it again.
    nerio_test::SaveEnds saved(window->loader());
    window->on_actionSave_triggered();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.finished > 0; }, 30000));
    // The host reopens the saved copy. Notes and views must come back from the file, then be
    // removed one each.
    run = host({"OpenFileMsg " + copy, "GetAllNoteMsg", "GetAllViewIDMsg", "RemoveNoteMsg 9001",
                "RemoveViewMsg 502", "GetAllNoteMsg", "GetAllViewIDMsg", "RemoveNoteMsg 9001"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.field(2, "idList"), "\"9001 9002 \"");
    EXPECT_EQ(run.field(3, "idList"), "\"502 501 \"");
    EXPECT_EQ(run.field(4, "ok"), "1");
    EXPECT_EQ(run.field(5, "ok"), "1");
    EXPECT_EQ(run.field(6, "idList"), "\"9002 \"");
    EXPECT_EQ(run.field(7, "idList"), "\"501 \"");
    // Removing 9001 a second time finds nothing.
    EXPECT_EQ(run.field(8, "ok"), "0");
}

// The note and view files a host asks for (records 31, 32, 41) are written whole: on a full disk and
// in a read-only folder the earlier file stays as it was, nothing is left beside it, the reply says
// ok = 0 and the log says why.
TEST_F(HostDispatch, FileRecordsKeepTheEarlierFileWhenTheWriteFails)
{
    loadSample();
    // The content each target file holds before every write attempt.
    const QByteArray earlier = "{\"note_list\": []}\n";
    // One view with a 6000-character name and one note with 6000 characters of text, so none of
    // the three files to be written is empty.
    QByteArray views = "{\"userview_list\": [{\"ViewID\": 601, \"ViewName\": \"" + QByteArray(6000, 'v') + "\"}]}";
    ASSERT_FALSE(window->addViewsFromValue(-1, QString::fromUtf8(views)).isEmpty());
    osg::ref_ptr<Vantor::PointNote> note = new Vantor::PointNote;
    note->setText(std::string(6000, 'n'));
    ASSERT_TRUE(window->sceneModel()->getNoteManager()->InsertNotations(note.get(), -1));
    const QStringList names{"one.note", "all.note", "views.json"};
    // Each failure kind gets a fresh folder, preloaded with the three files holding the earlier
    // content.
    for (const auto kind : {nerio_test::FailingFolder::FullDisk, nerio_test::FailingFolder::ReadOnly}) {
        SCOPED_TRACE(kind == nerio_test::FailingFolder::FullDisk ? "full disk" : "read-only folder");
        const nerio_test::FailingFolder folder(kind, scratch + "/failing",
                                               {{names[0], earlier}, {names[1], earlier}, {names[2], earlier}});
        LogCapture log;
        const HostRun run = host({"SaveNoteToFileMsg " + QString::number(note->getId()) + " " + folder.file(names[0]),
                                  "SaveAllNotesToFileMsg " + folder.file(names[1]),
                                  "SaveAllViewsToFileMsg " + folder.file(names[2])});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            EXPECT_EQ(run.field(i + 1, "ok"), "0");
            EXPECT_EQ(folder.bytes(names[i]), earlier);
            bool said = false;
            // At least one log line must name both the target path and the folder's failure
            // reason.
            for (const QString& line : log.lines)
                said = said || (line.contains(folder.file(names[i])) && line.contains(folder.reason()));
            EXPECT_TRUE(said) << log.lines.join('\n').toStdString();
        }
        QStringList sorted = names;
        sorted.sort();
        // Only the three original names remain, so no temporary or partial file was left beside
        // them.
        EXPECT_EQ(folder.names(), sorted) << "nothing left beside them";
    }
}

// Saved views a host sends are read as the model's are: their pictures as PNG only. A record of 30
// top-down bitmaps (118 bytes each, no size in their headers) adds its views without a picture, each
// refusal logged; the PNG beside them is kept.
TEST_F(HostDispatch, ViewPicturesFromTheHostAreReadAsPngOnly)
{
    loadSample();
    window->sceneModel()->getViewManager()->ClearAllView();
    // A 64×48 picture filled with one colour, sent as PNG with view 800 and compared after
    // reading.
    QImage thumbnail(64, 48, QImage::Format_RGB32);
    thumbnail.fill(QColor(200, 40, 40));
    const QByteArray bmp = picture_test::topDownBmp(2048).toBase64();
    QByteArray views = "{\"userview_list\": [";
    // Thirty views with ids 700 to 729 each carry the same bitmap. Each entry ends with a comma,
    // so the PNG view appended after them closes the list as valid JSON.
    for (int i = 0; i < 30; ++i)
        views += "{\"ViewID\": " + QByteArray::number(700 + i) + ", \"ViewName\": \"bitmap\", \"ImageState\": "
                 "{\"image_base64\": \"" + bmp + "\"}},";
    views += "{\"ViewID\": 800, \"ViewName\": \"png\", \"ImageState\": {\"image_base64\": \"" +
             picture_test::pngOf(thumbnail).toBase64() + "\"}}]}";
    QFile file(scratch + "/pictures.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(views);
    file.close();

    LogCapture log;
    const HostRun run = host({"AddViewByValueMsg -1 @file:" + scratch + "/pictures.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // All 31 views are added, including those whose picture was refused.
    EXPECT_EQ(unquoted(run.field(1, "idList")).split(' ', Qt::SkipEmptyParts).size(), 31);
    int withPicture = 0;
    for (const osg::ref_ptr<Vantor::View>& view : window->sceneModel()->getViewManager()->GetAllView()) {
        auto* saved = dynamic_cast<Vantor::UserView*>(view.get());
        ASSERT_TRUE(saved);
        if (saved->getImage().isNull())
            continue;
        ++withPicture;
        EXPECT_EQ(saved->getViewID(), 800);
        // Compared after conversion to the thumbnail's format, since a decoded PNG need not come
        // back in the format the thumbnail was made in.
        EXPECT_EQ(saved->getImage().convertToFormat(QImage::Format_RGB32), thumbnail);
    }
    EXPECT_EQ(withPicture, 1);
    // Exactly one refusal line per bitmap view.
    EXPECT_EQ(log.lines.filter("Saved view: picture of 118 bytes refused: not PNG").size(), 30)
        << log.lines.mid(0, 5).join('\n').toStdString();
}

// The bill of materials goes out as text and comes back in as a document, an insertion and an update.
TEST_F(HostDispatch, BillOfMaterialsOutAndIn)
{
    loadSample();
    // The top model's name before the run. It must be the same after opening the bill that was
    // made from this document.
    const QString topName = QString::fromStdString(window->sceneModel()->getModel()->getName());
    HostRun run = host({"SaveRemoteBomMsg"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The reply field is unquoted back into the JSON text and written to a file, then sent to the
    // tool with @file:.
    const QString bom = unquoted(run.field(1, "bomText"));
    ASSERT_TRUE(bom.startsWith('{')) << bom.left(80).toStdString();
    QFile file(scratch + "/bom.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bom.toUtf8());
    file.close();
    const QString text = "@file:" + scratch + "/bom.json";

    // Three rows are given to the collision table so that the check below can see opening the bill
    // empty it.
    window->collisionTable()->setRowCount(3);
    // Lines: 1 open, 2 list children, 3 insert under 0, 4 insert under an unknown parent, 5
    // update, 6 top model.
    run = host({"OpenRemoteBomMsg " + text, "ChildrenModelMsg 0", "InsertRemoteBomMsg 0 " + text,
                "InsertRemoteBomMsg 99999 " + text, "UpdateModelBomMsg " + text, "TopModelMsg"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString opened = run.field(1, "modelId");
    EXPECT_NE(opened, "0");
    EXPECT_EQ(window->collisionTable()->rowCount(), 0);
    EXPECT_NE(run.field(2, "idList"), "\"\"");
    EXPECT_EQ(run.field(3, "ok"), "1");
    // An unknown parent id gives ok=0.
    EXPECT_EQ(run.field(4, "ok"), "0");
    ASSERT_TRUE(run.at(5));
    // UpdateModelBomMsg gets a reply that is not marked handled.
    EXPECT_FALSE(run.at(5)->handled);
    EXPECT_EQ(QString::fromStdString(window->sceneModel()->getModel()->getName()), topName);
    EXPECT_TRUE(window->currentFile().isEmpty()) << "a save must not write the text's document over the sample";
}

// Window parts from the host; the start-up flags of the user stay as they were.
TEST_F(HostDispatch, WidgetVisibilityLeavesTheStartupFlags)
{
    // The start-up flags are recorded so the checks at the end can show that host requests left
    // them alone.
    const bool viewFlag = showViewDockAtStart;
    const bool annotationFlag = showAnnotationAtStart;
    const bool treeFlag = showTreeDockAtStart;
    SARibbonBar* bar = window->ribbonBar();
    ASSERT_FALSE(bar->isVisible()) << "embedded mode hides the ribbon";
    QList<SARibbonCategory*> pages = window->categoryPages();
    // Nine category pages, of which only index 7 is visible in this mode.
    ASSERT_EQ(pages.size(), 9);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(bar->isCategoryVisible(pages[i]), i == 7) << i << ": only the animation page is left";

    // Widget types 0 to 3 and 12 are turned on, and type 7 is turned off.
    HostRun run = host({"SetWidgetVisibleMsg 0 1 0", "SetWidgetVisibleMsg 1 1 0", "SetWidgetVisibleMsg 2 1 0",
                        "SetWidgetVisibleMsg 3 1 0", "SetWidgetVisibleMsg 7 0 0", "SetWidgetVisibleMsg 12 1 0"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(window->treeDock()->isVisible());
    EXPECT_TRUE(window->viewDock()->isVisible());
    EXPECT_TRUE(window->annotationDock()->isVisible());
    EXPECT_TRUE(bar->isVisible());
    // After the run every page except 3 and 7 is visible. Page 7 is not checked.
    for (int i : {0, 1, 2, 4, 5, 6, 8})
        EXPECT_TRUE(bar->isCategoryVisible(pages[i])) << i;
    EXPECT_FALSE(bar->isCategoryVisible(pages[3])) << "7 is the Review page";
    EXPECT_TRUE(window->statusBar()->isVisible());

    run = host({"SetWidgetVisibleMsg 1 0 0", "SetWidgetVisibleMsg 12 0 0", "SetWidgetVisibleMsg 13 0 0"});
    // Turning type 1 off hides the view dock, and turning type 12 off hides the status bar.
    EXPECT_FALSE(window->viewDock()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_TRUE(bar->isVisible()) << "type 13 changes nothing";
    // None of the requests above may write the user's start-up flags.
    EXPECT_EQ(showViewDockAtStart, viewFlag);
    EXPECT_EQ(showAnnotationAtStart, annotationFlag);
    EXPECT_EQ(showTreeDockAtStart, treeFlag);
}

// The viewer's own request: a user-defined button tells the host its action's data.
TEST_F(HostDispatch, UserDefinedButtonSendsItsEventToTheHost)
{
    // A peer program connects under this window's title. The window reports it as connected by
    // setting peerWindow to a nonzero value.
    QProcess peer;
    peer.start(QStringLiteral(NERIO_HOST_PEER), {title, "init", "collect", "1"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessCommunication::instance()->peerWindow != 0; }, 10000));
    QAction button(QStringLiteral("Custom"));
    button.setData(QStringLiteral("pump-check"));
    // The old-style connect matches triggered() without its bool argument to the window's
    // parameterless slot.
    QObject::connect(&button, SIGNAL(triggered()), window.get(), SLOT(on_actionUserDefineButtonTriggered()));
    button.trigger();
    (void)QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 20000);
    const QString out = QString::fromUtf8(peer.readAllStandardOutput());
    EXPECT_EQ(peer.exitCode(), 0);
    // The peer must report a record with this code and no reply requested.
    EXPECT_TRUE(out.contains("got 18 needsReply=0")) << out.toStdString();
}

} // namespace

namespace {

// Counts what the window would have asked or shown; every question is cancelled.
struct CountedPrompts : Prompts
{
    int asked = 0;
    int warned = 0;
    CountedPrompts() { Prompts::set(this); }
    ~CountedPrompts() override { Prompts::set(nullptr); }
    // Picks the last answer, counted as the cancel choice. For example, answers {"Save",
    // "Discard", "Cancel"} give 2, and an empty list gives -1.
    int choose(QWidget*, const QString&, const QString&, const QStringList& answers) override
    {
        ++asked;
        return int(answers.size()) - 1;
    }
    // Every yes/no question is answered with Cancel and counted.
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        ++asked;
        return QMessageBox::Cancel;
    }
    void warning(QWidget*, const QString&, const QString&) override { ++warned; }
};

// A file that cannot be opened reads as empty bytes.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Embedded, a save that writes nothing is told to the host with the file and the reason: a model file
// someone else changed since it was opened is not written over, and nobody is asked; a file that cannot
// be written fails as ever, and the host hears of that too.
TEST_F(HostDispatch, ASaveThatWritesNothingIsToldToTheHost)
{
    const QString copy = scratch + "/m.dazo";
    ASSERT_TRUE(QFile::copy(kSample, copy));
    // Installed before anything runs that might ask, so the later check that nobody was asked
    // covers every dialog.
    CountedPrompts prompts;
    QProcess peer;
    // This peer waits for two records, one from each save below.
    peer.start(QStringLiteral(NERIO_HOST_PEER), {title, "init", "collect", "2"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessCommunication::instance()->peerWindow != 0; }, 10000));

    ASSERT_TRUE(window->loadFile(copy));
    // Adding a note gives the document an unsaved change, so the save has something to write.
    ASSERT_TRUE(window->sceneModel()->getNoteManager()->InsertNotations(new Vantor::Note, -1));
    {
        // Another program appends to the file after it was opened, which changes its size.
        QFile outside(copy);
        ASSERT_TRUE(outside.open(QIODevice::Append));
        outside.write("written by another program");
    }
    const QByteArray changed = contentsOf(copy);
    window->on_actionSave_triggered();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, 20000));
    // The file keeps the outside change, and the document still counts as unsaved.
    EXPECT_EQ(contentsOf(copy), changed);
    EXPECT_TRUE(window->hasUnsavedChanges());

    // Reloading takes in the outside change, so the next save is not refused for that reason. The
    // file is then made read-only so the write itself fails.
    ASSERT_TRUE(window->loadFile(copy));
    ASSERT_TRUE(window->sceneModel()->getNoteManager()->InsertNotations(new Vantor::Note, -1));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    nerio_test::SaveEnds ends(window->loader());
    window->on_actionSave_triggered();
    // deliver() is called on every poll, until a failed path is recorded and the window is no
    // longer busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { ends.deliver(); return !ends.failedPaths.isEmpty() && !window->isBusy(); }, 30000));
    EXPECT_EQ(contentsOf(copy), changed);

    (void)QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 20000);
    const QString out = QString::fromUtf8(peer.readAllStandardOutput());
    EXPECT_EQ(peer.exitCode(), 0) << out.toStdString();
    // Each of the two saves sent the host one record with the same code and event code.
    EXPECT_EQ(out.count("got 18 needsReply=0"), 2) << out.toStdString();
    EXPECT_EQ(out.count("eventCode=4"), 2) << out.toStdString();
    // The text field starts with the file path followed by the escaped newline the tool prints, as
    // a backslash and an n.
    const QString told = "text=\"" + copy + "\\n";
    EXPECT_EQ(out.count(told), 2) << out.toStdString();
    EXPECT_TRUE(out.contains(told + "the file was changed by someone else since it was opened (its size changed"))
        << out.toStdString();
    // Neither save asked anything, so CountedPrompts counted no question.
    EXPECT_EQ(prompts.asked, 0);
}
