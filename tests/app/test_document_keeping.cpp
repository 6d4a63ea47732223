// What a model file holds goes back into it: members the program does not read or reads only in part
// survive a save, and nothing the user changed goes without being asked about.

#include "../reader/ReaderFixtures.h"
#include "../panels/LogCapture.h"
#include "../reader/ZipDirectory.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "panels/OsgTreeModel.h"
#include "support/FrameWait.h"
#include "support/TestSupport.h"
#include "view/SceneView.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/dazoreader/DazoArchiveStream.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "view/SceneModel.h"
#include "vantor/command/CommandManager.h"
#include "vantor/model/Model.h"
#include "vantor/note/Note.h"
#include "vantor/note/NoteManager.h"
#include "view/UserView.h"
#include "vantor/measure/Measure.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/section/Section.h"
#include "vantor/section/SectionManager.h"
#include "vantor/view/ViewManager.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/observer_ptr>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <map>
#include <memory>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace reader_test;

namespace {

// Answers every question with the next scripted button and records what was asked.
struct ScriptedPrompts : Prompts
{
    QList<QMessageBox::StandardButton> answers;
    QStringList questions;
    int warnings = 0;
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        questions << title + ": " + text;
        return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
    }
    void warning(QWidget*, const QString&, const QString&) override { ++warnings; }
    // The question with named answers: the next scripted index (the last answer, Cancel, when none).
    QList<int> choices;
    QStringList choiceQuestions;
    int choose(QWidget*, const QString& title, const QString& text, const QStringList& options) override
    {
        choiceQuestions << title + ": " + text + " [" + options.join('|') + "]";
        return choices.isEmpty() ? int(options.size()) - 1 : choices.takeFirst();
    }
    QString saveName;
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return saveName; }
    ScriptedPrompts() { Prompts::set(this); }
    ~ScriptedPrompts() override { Prompts::set(nullptr); }
};

// Appends an entry with these bytes to an archive.
void addEntry(const std::string& archive, const std::string& entry, const std::string& bytes)
{
    const std::string file = archive + ".entry";
    dazo_test::writeFile(file, bytes);
    ASSERT_EQ(VantorSoft::Vantor_Document::AddFileToZip(file, archive, entry), 0);
    std::remove(file.c_str());
}

std::string member(const std::string& archive, const std::string& key)
{
    std::string bytes;
    return Vantor::DazoLayout::ReadMember(archive, key, bytes) ? bytes : std::string("<missing>");
}

// Loads and waits until the load's result has reached the window (it arrives whole).
bool open(MainWindow& w, const std::string& path)
{
    if (!w.loadFile(QString::fromStdString(path)))
        return false;
    if (!QTest::qWaitFor([&] { return !w.isBusy(); }, 20000))
        return false;
    return w.sceneModel()->getModel() != nullptr;
}

bool save(MainWindow& w)
{
    QSignalSpy saved(w.loader(), &ObjectLoader::saveFileFinish);
    w.on_actionSave_triggered();
    if (!w.isBusy())
        return false; // declined or refused
    // The window is busy until the save ends: written, failed, or given up over a changed file.
    return QTest::qWaitFor([&] { return !w.isBusy(); }, 20000) && saved.count() > 0;
}

const char* const kGbkNote = "{\"note_list\":[{\"Type\":\"Note\",\"Id\":7,\"Text\":\"\xd6\xd0\xce\xc4\",\"Anchor\":[0,0,0]}]}";

} // namespace

// Each case: a model whose file holds something the program cannot read whole. Opened and saved at
// once, the file keeps every member byte for byte, and the window tells which document was read in part.
TEST(DocumentKeeping, UnreadMembersSurviveOpenAndSave)
{
    struct Case {
        const char* name;
        Vantor::DazoLayout::ProgramDocuments documents;
        const char* partial; // the document read only in part, "" for none
    };
    Case cases[] = {
        {"animation of a later version", {}, "animation"},
        {"note of an unknown type", {}, "note"},
        {"note list that does not parse", {}, "note"},
        {"measure list holding 1e999", {}, "measure"},
        {"note text in GBK", {}, "note"},
        {"unknown member only", {}, ""},
    };
    cases[0].documents.animation =
        R"({"version":2,"default":0,"animations":[{"name":"later","tracks":[],"camera":[],"easing":"cubic"}]})";
    cases[1].documents.note = R"({"note_list":[{"Type":"CloudNote","Id":5,"Text":"a"},)"
                              R"({"Type":"Note","Id":6,"Text":"b","Anchor":[0,0,0]}]})";
    cases[2].documents.note = R"({"note_list":[{"Type":"Note","Id":6,)";
    cases[3].documents.measure = R"({"measure_list":[{"Kind":1,"Title":"d","Value":1e999,"Points":[[0,0,0],[1,0,0]]}]})";
    cases[4].documents.note = kGbkNote;

    dazo_test::ScratchDir dir;
    ScriptedPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("keep.dazo");
        std::remove(path.c_str());
        ASSERT_TRUE(writeSmallAssembly(path, c.documents));
        addEntry(path, "model.future", std::string("opaque\0\x01\x02 bytes", 15));
        addEntry(path, "extra/notes.txt", "a member with its own name");
        const auto before = members(path);

        MainWindow w;
        ASSERT_TRUE(open(w, path));
        for (const char* name : DocumentNames)
            EXPECT_EQ(w.documentReadInPart(name).isEmpty(), std::string(c.partial) != name) << name;
        EXPECT_FALSE(w.hasUnsavedChanges());
        ASSERT_TRUE(save(w));

        const auto after = members(path);
        for (const char* name : DocumentNames) {
            if (before.count(name)) {
                EXPECT_TRUE(after.count(name) && after.at(name) == before.at(name)) << name;
            }
        }
        EXPECT_EQ(member(path, "future"), std::string("opaque\0\x01\x02 bytes", 15));
        EXPECT_EQ(member(path, "txt"), "a member with its own name");
        EXPECT_EQ(member(path, "note-original"), "<missing>"); // nothing was changed
        EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('\n').toStdString();
    }
}

// A document read only in part that the user changed: the save says so first; it writes the changed
// document and keeps the stored one beside it, or, declined, writes nothing.
TEST(DocumentKeeping, ChangedPartialDocumentKeepsTheOriginalBeside)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("partial.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.note = kGbkNote;
    docs.measure = R"({"measure_list":[{"Kind":1,"Value":1e999}]})";
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    addEntry(path, "model.future", "kept");
    const std::string original = dazo_test::readFile(path);

    ScriptedPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    ASSERT_FALSE(w.documentReadInPart("note").isEmpty());
    osg::ref_ptr<Vantor::Note> added = new Vantor::Note;
    added->setText("new");
    ASSERT_TRUE(w.sceneModel()->getNoteManager()->InsertNotations(added.get(), -1));
    EXPECT_TRUE(w.hasUnsavedChanges());

    prompts.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(save(w));
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains("notes")) << prompts.questions[0].toStdString();
    EXPECT_FALSE(prompts.questions[0].contains("measures")); // unchanged: it simply goes back
    EXPECT_TRUE(dazo_test::readFile(path) == original);
    EXPECT_TRUE(w.sceneModel()->getModel() != nullptr);

    prompts.answers = {QMessageBox::Save};
    ASSERT_TRUE(save(w));
    EXPECT_EQ(member(path, "note-original"), kGbkNote);
    EXPECT_NE(member(path, "note"), kGbkNote);
    EXPECT_NE(member(path, "note").find("\"new\""), std::string::npos);
    EXPECT_EQ(member(path, "measure"), docs.measure);
    EXPECT_EQ(member(path, "future"), "kept");
    EXPECT_FALSE(w.hasUnsavedChanges());

    // Saved once more: what the file now holds stays, the kept original with it, and nothing is asked.
    added->setText("newer");
    w.sceneModel()->getNoteManager()->NotifyNoteChanged(added.get());
    prompts.questions.clear();
    ASSERT_TRUE(save(w));
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(member(path, "note-original"), kGbkNote);
    EXPECT_NE(member(path, "note").find("\"newer\""), std::string::npos);
    EXPECT_EQ(member(path, "future"), "kept");
}

// A document the program read whole is written from what the program holds once the user changed it.
TEST(DocumentKeeping, ChangedWholeDocumentIsWrittenAnew)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("whole.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.note = R"({"note_list":[{"Type":"Note","Id":6,"Text":"b","Anchor":[0,0,0]}]})";
    ASSERT_TRUE(writeSmallAssembly(path, docs));

    ScriptedPrompts prompts;
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    EXPECT_TRUE(w.documentReadInPart("note").isEmpty());
    ASSERT_TRUE(w.sceneModel()->getNoteManager()->RemoveNotationsByID(6));
    ASSERT_TRUE(save(w));
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(member(path, "note"), R"({"note_list":[]})");
    EXPECT_EQ(member(path, "note-original"), "<missing>");
}

namespace {

bool hasKey(const std::string& path, const std::string& key)
{
    Vantor::DazoLayout::StoredEntry entry;
    return storedEntry(path, key, entry);
}

bool holds(const std::string& path, const std::string& key, const zip_test::Packed& packed)
{
    Vantor::DazoLayout::StoredEntry entry;
    return storedEntry(path, key, entry) && entry.data == packed.data && entry.crc == packed.crc && entry.size == packed.size;
}

} // namespace

// Each document of the program that unpacks to more than a document may hold: the model opens without
// it ever being inflated, the window tells why it was not read, and a save writes it back as stored,
// as the document of the file. Once the user changed that document, the save writes the new one and
// keeps the stored one beside it.
TEST(DocumentKeeping, DocumentTooLargeToReadSurvivesASave)
{
    const zip_test::Packed bomb = zip_test::packRepeated(' ', Vantor::DazoLayout::MaxDocumentSize + 1);
    dazo_test::ScratchDir dir;
    ScriptedPrompts prompts;
    for (const char* name : DocumentNames) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string(name) + ".dazo");
        ASSERT_TRUE(writeSmallAssembly(path));
        ASSERT_TRUE(zip_test::appendPacked(path, Vantor::DazoLayout::EntryName(name), bomb));
        addEntry(path, "model.future", "kept");

        MainWindow w;
        ASSERT_TRUE(open(w, path));
        EXPECT_TRUE(w.documentReadInPart(name).contains("256 MB")) << w.documentReadInPart(name).toStdString();
        EXPECT_FALSE(w.hasUnsavedChanges());
        ASSERT_TRUE(save(w));
        EXPECT_TRUE(holds(path, name, bomb));
        EXPECT_EQ(member(path, "future"), "kept");
        EXPECT_FALSE(hasKey(path, std::string(name) + "-original"));
        EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('\n').toStdString();
    }

    const std::string path = dir.file("note.dazo");
    MainWindow w;
    ASSERT_TRUE(open(w, path));
    osg::ref_ptr<Vantor::Note> added = new Vantor::Note;
    added->setText("new");
    ASSERT_TRUE(w.sceneModel()->getNoteManager()->InsertNotations(added.get(), -1));
    prompts.answers = {QMessageBox::Save};
    ASSERT_TRUE(save(w));
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_NE(member(path, "note").find("\"new\""), std::string::npos);
    EXPECT_TRUE(holds(path, "note-original", bomb));
    EXPECT_EQ(member(path, "future"), "kept");

    // Saved once more: the kept original stays, and nothing is asked.
    added->setText("newer");
    w.sceneModel()->getNoteManager()->NotifyNoteChanged(added.get());
    prompts.questions.clear();
    ASSERT_TRUE(save(w));
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_NE(member(path, "note").find("\"newer\""), std::string::npos);
    EXPECT_TRUE(holds(path, "note-original", bomb));
    EXPECT_FALSE(hasKey(path, "note-original2"));
}

namespace {

struct Opened
{
    explicit Opened(const std::string& path)
    {
        w.resize(1000, 700);
        w.show();
        tree = w.findChild<QTreeView*>("treeViewStructure");
        model = tree ? qobject_cast<OsgTreeModel*>(tree->model()) : nullptr;
        loaded = model && open(w, path);
    }
    // Unchecks the first part under the top in the tree, as a user does.
    bool hideFirstPart()
    {
        const QModelIndex part = model->index(0, 0, model->index(0, 0));
        return model->setData(part, Qt::Unchecked, Qt::CheckStateRole);
    }
    MainWindow w;
    QTreeView* tree = nullptr;
    OsgTreeModel* model = nullptr;
    bool loaded = false;
};

bool copySample(const std::string& path)
{
    return QFile::copy(QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo"), QString::fromStdString(path));
}

// The mask the file gives the top model's first child.
int firstPartShown(const std::string& path)
{
    DazoReaderWriter reader;
    osg::ref_ptr<osg::Node> root = reader.readNode(path);
    auto* top = dynamic_cast<Vantor::Model*>(root.get());
    if (!top || top->getModelChildrenNum() == 0)
        return -1;
    return top->getModelChild(0)->getNodeMask() != 0 ? 1 : 0;
}

} // namespace

// Quit, Open and Close with a part hidden in the tree: each asks first, and each answer does what it
// says: Cancel keeps the model open and unsaved, Discard goes on without saving, Save saves and goes on.
TEST(UnsavedChanges, QuitOpenAndCloseAskFirst)
{
    dazo_test::ScratchDir dir;
    const std::string other = dir.file("other.dazo");
    ASSERT_TRUE(writeSmallAssembly(other));
    enum Action { Quit, Open, Close };
    const char* actionNames[] = {"quit", "open", "close"};
    for (Action action : {Quit, Open, Close}) {
        for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::Save}) {
            SCOPED_TRACE(std::string(actionNames[action]) + " answered " + std::to_string(int(answer)));
            const std::string path = dir.file("model.dazo");
            std::remove(path.c_str());
            ASSERT_TRUE(writeSmallAssembly(path));
            ScriptedPrompts prompts;
            Opened t(path);
            ASSERT_TRUE(t.loaded);
            ASSERT_EQ(firstPartShown(path), 1);
            ASSERT_TRUE(t.hideFirstPart());
            EXPECT_TRUE(t.w.hasUnsavedChanges());

            prompts.answers = {answer};
            bool went = false;
            switch (action) {
            case Quit:
                went = t.w.close();
                break;
            case Open:
                went = t.w.loadFile(QString::fromStdString(other));
                EXPECT_TRUE(QTest::qWaitFor([&] { return !t.w.isBusy(); }, 20000));
                break;
            case Close:
                t.w.on_actionUnload_triggered();
                went = t.w.sceneModel()->getModel() == nullptr;
                break;
            }
            EXPECT_EQ(prompts.questions.size(), 1);
            EXPECT_EQ(went, answer != QMessageBox::Cancel);
            EXPECT_EQ(firstPartShown(path), answer == QMessageBox::Save ? 0 : 1);
            if (answer == QMessageBox::Cancel) {
                EXPECT_TRUE(t.w.isVisible());
                EXPECT_EQ(t.w.currentFile(), QString::fromStdString(path));
                EXPECT_TRUE(t.w.hasUnsavedChanges());
            } else if (action == Open) {
                EXPECT_EQ(t.w.currentFile(), QString::fromStdString(other));
            }
        }
    }
}

// Only what a save would write counts as a change: selecting, turning the view, a display mode,
// hiding an annotation of the model and undoing back to the state read do not; a note does.
TEST(UnsavedChanges, OnlyWhatASaveWritesCounts)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("model.dazo");
    ASSERT_TRUE(copySample(path));
    ScriptedPrompts prompts;
    Opened t(path);
    ASSERT_TRUE(t.loaded);
    EXPECT_FALSE(t.w.hasUnsavedChanges());

    auto* top = static_cast<Vantor::Model*>(t.w.sceneModel()->getModel());
    t.w.sceneView()->getSelectionManager()->selectNode(top->getModelChild(1), true);
    t.w.on_actionFrontView_triggered();
    t.w.on_actionLineRender_triggered();
    t.w.on_actionFlatRender_triggered();
    std::list<osg::ref_ptr<osg::Node>> pmi;
    Vantor::Model::getAllChildrenPMI(top, pmi);
    ASSERT_FALSE(pmi.empty());
    pmi.front()->setNodeMask(0);
    EXPECT_FALSE(t.w.hasUnsavedChanges());

    osg::ref_ptr<Vantor::Note> note = new Vantor::Note;
    ASSERT_TRUE(t.w.sceneModel()->getNoteManager()->InsertNotations(note.get(), -1));
    EXPECT_TRUE(t.w.hasUnsavedChanges());
    ASSERT_TRUE(t.w.sceneModel()->getNoteManager()->RemoveNotationsByID(note->getId()));
    EXPECT_FALSE(t.w.hasUnsavedChanges());

    ASSERT_TRUE(t.hideFirstPart());
    EXPECT_TRUE(t.w.hasUnsavedChanges());
    const QModelIndex part = t.model->index(0, 0, t.model->index(0, 0));
    ASSERT_TRUE(t.model->setData(part, Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(t.w.hasUnsavedChanges());
    EXPECT_TRUE(t.w.close());
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// Embedded, the host's request decides: no question, the model goes as asked.
TEST(UnsavedChanges, HostRequestsAreCarriedOutWithoutAQuestion)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("model.dazo");
    const std::string other = dir.file("other.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    ASSERT_TRUE(writeSmallAssembly(other));
    ScriptedPrompts prompts;
    MainWindow w;
    w.setOcxMode();
    ASSERT_TRUE(open(w, path));
    auto* top = static_cast<Vantor::Model*>(w.sceneModel()->getModel());
    top->getModelChild(0)->setNodeMask(0);
    EXPECT_TRUE(w.hasUnsavedChanges());
    EXPECT_TRUE(w.loadFile(QString::fromStdString(other)));
    EXPECT_EQ(w.currentFile(), QString::fromStdString(other));
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(firstPartShown(path), 1);
}

namespace {

// The scratch folders beside the file of that name in the folder ("*" for any file).
QStringList scratchOf(const std::string& folder, const QString& file = QStringLiteral("*"))
{
    return QDir(QString::fromStdString(folder)).entryList({file + ".saving-*"}, QDir::AllEntries | QDir::Hidden);
}

bool scratchLeft(const std::string& folder)
{
    return !scratchOf(folder).isEmpty();
}

// Dates the folder and the files in it two hours back, as one long left alone; the bytes they hold.
qint64 ageFolder(const std::string& folder)
{
    const timespec when[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files | QDir::Hidden)) {
        bytes += f.size();
        ::utimensat(AT_FDCWD, QFile::encodeName(f.filePath()).constData(), when, 0);
    }
    ::utimensat(AT_FDCWD, folder.c_str(), when, 0);
    return bytes;
}

} // namespace

// Saving over a model keeps the file's permissions and owner, refuses a read-only file the way a failed
// save is reported, and saves a linked model through its link.
TEST(SaveOverModel, KeepsWhatTheFileWas)
{
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool written;
    };
    const bool root = ::geteuid() == 0; // only root may give a file to someone else
    const Case cases[] = {
        {"private", 0600, root ? 4321u : ::geteuid(), root ? 4322u : ::getegid(), true},
        {"group readable", 0640, ::geteuid(), ::getegid(), true},
        {"shared", 0664, ::geteuid(), ::getegid(), true},
        {"read-only", 0444, ::geteuid(), ::getegid(), false},
    };
    dazo_test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".dazo");
        ASSERT_TRUE(writeSmallAssembly(path));
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        const std::string before = dazo_test::readFile(path);

        ScriptedPrompts prompts;
        Opened t(path);
        ASSERT_TRUE(t.loaded);
        ASSERT_TRUE(t.hideFirstPart());
        EXPECT_EQ(save(t.w), c.written);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !t.w.isBusy(); }, 20000));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(firstPartShown(path), c.written ? 0 : 1);
        if (!c.written) {
            EXPECT_EQ(prompts.warnings, 1); // told like any failed save
            EXPECT_TRUE(dazo_test::readFile(path) == before);
            EXPECT_TRUE(t.w.hasUnsavedChanges());
        }
    }

    // A link to the model, relative, through a linked folder: the link stays, the model it names is saved.
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real", dir.file("folder").c_str()), 0);
    ASSERT_TRUE(writeSmallAssembly(dir.file("real/model.dazo")));
    ASSERT_EQ(::symlink("folder/model.dazo", dir.file("link.dazo").c_str()), 0);
    {
        ScriptedPrompts prompts;
        Opened t(dir.file("link.dazo"));
        ASSERT_TRUE(t.loaded);
        ASSERT_TRUE(t.hideFirstPart());
        ASSERT_TRUE(save(t.w));
    }
    struct stat st;
    ASSERT_EQ(::lstat(dir.file("link.dazo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(firstPartShown(dir.file("real/model.dazo")), 0);
    EXPECT_FALSE(scratchLeft(dir.path()));
    EXPECT_FALSE(scratchLeft(dir.file("real")));
}

namespace {

// Counts the loader's looks at files, on the test's thread (the loader sends from its own).
struct Looks : QObject
{
    int count = 0;
    explicit Looks(ObjectLoader* loader)
    {
        connect(loader, &ObjectLoader::fileIdentified, this, [this] { ++count; });
    }
};

// Opens the model and waits until the window also has the digest of the file it read.
bool openAndLook(MainWindow& w, const std::string& path)
{
    Looks looks(w.loader());
    return open(w, path) && QTest::qWaitFor([&] { return looks.count > 0; }, 20000);
}

bool addNote(MainWindow& w, const char* text)
{
    osg::ref_ptr<Vantor::Note> note = new Vantor::Note;
    note->setText(text);
    return w.sceneModel()->getNoteManager()->InsertNotations(note.get(), -1);
}

bool holdsNote(const std::string& file, const char* text)
{
    return member(file, "note").find(std::string("\"") + text + "\"") != std::string::npos;
}

enum ChangedFileAnswer { Overwrite, SaveAs, Cancel };

// Runs the case once for each answer to the changed file's question, each time on a fresh model
// "m.dazo" with no "mine.dazo" (where a save as goes) beside it.
void forEachAnswer(const std::function<void(ChangedFileAnswer, const std::string& path, const std::string& mine)>& run)
{
    dazo_test::ScratchDir dir;
    const char* answerNames[] = {"overwrite", "save as", "cancel"};
    for (ChangedFileAnswer answer : {Overwrite, SaveAs, Cancel}) {
        SCOPED_TRACE(answerNames[answer]);
        const std::string path = dir.file("m.dazo");
        ASSERT_TRUE(writeSmallAssembly(path));
        run(answer, path, dir.file("mine.dazo"));
        std::remove(path.c_str());
        std::remove(dir.file("mine.dazo").c_str());
    }
}

} // namespace

// Two windows open one model and each adds a note. The first saves, and saves again: its own writing is
// no change to it. Then the second saves: it is asked first, and each answer does what it says.
TEST(SaveOverModel, TwoWindowsOneFile)
{
    forEachAnswer([](ChangedFileAnswer answer, const std::string& path, const std::string& mine) {
        ScriptedPrompts prompts;
        MainWindow first;
        MainWindow second;
        ASSERT_TRUE(openAndLook(first, path));
        ASSERT_TRUE(openAndLook(second, path));
        ASSERT_TRUE(addNote(first, "first"));
        ASSERT_TRUE(addNote(second, "second"));
        ASSERT_TRUE(save(first));
        ASSERT_TRUE(addNote(first, "first again"));
        ASSERT_TRUE(save(first));
        EXPECT_TRUE(prompts.choiceQuestions.isEmpty()) << prompts.choiceQuestions.join('\n').toStdString();
        ASSERT_TRUE(holdsNote(path, "first again"));

        prompts.choices = {answer};
        prompts.saveName = QString::fromStdString(mine).chopped(5); // the extension is added
        EXPECT_EQ(save(second), answer != Cancel);
        ASSERT_EQ(prompts.choiceQuestions.size(), 1);
        EXPECT_TRUE(prompts.choiceQuestions[0].contains("m.dazo")) << prompts.choiceQuestions[0].toStdString();
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(holdsNote(path, "second"), answer == Overwrite);
        EXPECT_EQ(holdsNote(path, "first again"), answer != Overwrite);
        EXPECT_EQ(holdsNote(mine, "second"), answer == SaveAs);
        // Only a save over the open file makes the window's work saved.
        EXPECT_EQ(second.hasUnsavedChanges(), answer != Overwrite);
        if (answer == Overwrite) {
            // The file is now what the second window wrote: its next save asks nothing.
            ASSERT_TRUE(addNote(second, "second again"));
            EXPECT_TRUE(save(second));
            EXPECT_EQ(prompts.choiceQuestions.size(), 1);
            EXPECT_TRUE(holdsNote(path, "second again"));
        }
    });
}

// Another viewer saves the file after this window looked at it for its save and before the save
// replaces it, as when two viewers save at once: the save finds it under the file's save lock, writes
// nothing, and asks as for any changed file; each answer does what it says and nothing is lost.
// Embedded, the host is told instead, as for a change found by the look.
TEST(SaveOverModel, AnotherSaveBetweenTheLookAndTheRenameIsCaught)
{
    const auto race = [](MainWindow& w, const std::string& path) {
        // The window's look at the file passes; the other viewer's save lands right after it, before
        // this window's save starts (held until then on the loader's thread).
        auto armed = std::make_shared<std::atomic<bool>>(true);
        auto go = std::make_shared<QSemaphore>();
        QObject::connect(w.loader(), &ObjectLoader::fileIdentified, [armed, go](quint64 ticket) {
            if (ticket != 0 && *armed)
                go->tryAcquire(1, 30000);
        });
        QObject::connect(&w, &MainWindow::saveDocument, [armed, go, path] {
            if (!armed->exchange(false))
                return;
            Vantor::DazoLayout::ProgramDocuments theirs;
            theirs.note = R"({"note_list":[{"Type":"Note","Id":99,"Text":"theirs","Anchor":[0,0,0]}]})";
            writeSmallAssembly(path, theirs);
            go->release();
        });
    };
    forEachAnswer([&](ChangedFileAnswer answer, const std::string& path, const std::string& mine) {
        ScriptedPrompts prompts;
        MainWindow w;
        ASSERT_TRUE(openAndLook(w, path));
        ASSERT_TRUE(addNote(w, "mine"));
        race(w, path);
        prompts.choices = {answer};
        prompts.saveName = QString::fromStdString(mine);
        EXPECT_EQ(save(w), answer != Cancel);
        ASSERT_EQ(prompts.choiceQuestions.size(), 1) << prompts.choiceQuestions.join('\n').toStdString();
        EXPECT_TRUE(prompts.choiceQuestions[0].contains("m.dazo")) << prompts.choiceQuestions[0].toStdString();
        EXPECT_EQ(holdsNote(path, "theirs"), answer != Overwrite);
        EXPECT_EQ(holdsNote(path, "mine"), answer == Overwrite);
        EXPECT_EQ(holdsNote(mine, "mine"), answer == SaveAs);
        EXPECT_EQ(w.hasUnsavedChanges(), answer != Overwrite);
        EXPECT_FALSE(w.isBusy());
    });

    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    ScriptedPrompts prompts;
    MainWindow w;
    w.setOcxMode();
    ASSERT_TRUE(openAndLook(w, path));
    ASSERT_TRUE(addNote(w, "mine"));
    race(w, path);
    LogCapture log;
    EXPECT_FALSE(save(w));
    EXPECT_TRUE(holdsNote(path, "theirs"));
    EXPECT_TRUE(w.hasUnsavedChanges());
    EXPECT_TRUE(prompts.choiceQuestions.isEmpty());
    const QString told = QStringLiteral("Saving %1 failed: the file was changed by someone else since it was opened (")
                             .arg(QString::fromStdString(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.lines.filter(told).isEmpty(); }, 5000)) << log.lines.join('\n').toStdString();
}

// Two windows on one file save at the same moment, each with a note of its own: whichever order their
// looks and renames take, one writes the file and the other is asked, and answered Cancel keeps its
// note unsaved; no note is lost without a word.
TEST(SaveOverModel, TwoWindowsSavingAtOnceLoseNothingUntold)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::remove(path.c_str());
        ASSERT_TRUE(writeSmallAssembly(path));
        ScriptedPrompts prompts;
        MainWindow first;
        MainWindow second;
        ASSERT_TRUE(openAndLook(first, path));
        ASSERT_TRUE(openAndLook(second, path));
        ASSERT_TRUE(addNote(first, "first"));
        ASSERT_TRUE(addNote(second, "second"));
        prompts.choices = {Cancel, Cancel};
        first.on_actionSave_triggered();
        second.on_actionSave_triggered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.isBusy() && !second.isBusy(); }, 30000));
        ASSERT_EQ(prompts.choiceQuestions.size(), 1);
        const bool firstWrote = holdsNote(path, "first");
        EXPECT_NE(firstWrote, holdsNote(path, "second"));
        EXPECT_NE(first.hasUnsavedChanges(), second.hasUnsavedChanges());
        EXPECT_EQ(first.hasUnsavedChanges(), !firstWrote);
    }
}

// A change from outside is caught however little of it shows: in the size, in the time only, or in the
// bytes only. A file written back as it was is no change.
TEST(SaveOverModel, AnOutsideChangeIsCaughtBySizeTimeOrBytes)
{
    // Writes the bytes (one of them changed, or not) and gives the file its times back.
    const auto rewrite = [](const std::string& path, bool changeAByte) {
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        std::string bytes = dazo_test::readFile(path);
        if (changeAByte)
            bytes[bytes.size() / 2] ^= 0x5a;
        dazo_test::writeFile(path, bytes);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        bool caught;
    } cases[] = {
        {"grown", [](const std::string& p) { dazo_test::writeFile(p, dazo_test::readFile(p) + "tail"); }, true},
        {"touched",
         [](const std::string& p) {
             struct stat st;
             ASSERT_EQ(::stat(p.c_str(), &st), 0);
             const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 5, st.st_mtim.tv_nsec}};
             ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
         },
         true},
        {"one byte, same size and time", [&](const std::string& p) { rewrite(p, true); }, true},
        {"written back as it was", [&](const std::string& p) { rewrite(p, false); }, false},
    };
    dazo_test::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("m.dazo");
        std::remove(path.c_str());
        ASSERT_TRUE(writeSmallAssembly(path));
        ScriptedPrompts prompts;
        MainWindow w;
        ASSERT_TRUE(openAndLook(w, path));
        ASSERT_TRUE(addNote(w, "mine"));
        c.change(path);
        const std::string outside = dazo_test::readFile(path);

        prompts.choices = {Cancel};
        EXPECT_EQ(save(w), !c.caught);
        EXPECT_EQ(prompts.choiceQuestions.size(), c.caught ? 1 : 0);
        EXPECT_EQ(holdsNote(path, "mine"), !c.caught);
        if (c.caught) {
            EXPECT_TRUE(dazo_test::readFile(path) == outside);
            EXPECT_TRUE(w.hasUnsavedChanges());
            EXPECT_FALSE(w.isBusy());
        }
    }
}

// The Chinese interface for as long as it lives, taken away again whatever the test ends with.
struct ChineseInterface
{
    ChineseInterface()
    {
        loaded = translator.load(QStringLiteral(NERIO_BIN_DIR "/lang/nerioviewer_zh.qm"));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~ChineseInterface() { QCoreApplication::removeTranslator(&translator); }
    QTranslator translator;
    bool loaded = false;
};

// The log tells why in the interface's language; the host is told in English (test_host_dispatch).
TEST(SaveOverModel, TheChangedFileIsLoggedInTheInterfacesLanguage)
{
    ChineseInterface chinese;
    ASSERT_TRUE(chinese.loaded);
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    {
        ScriptedPrompts prompts;
        MainWindow w;
        ASSERT_TRUE(openAndLook(w, path));
        ASSERT_TRUE(addNote(w, "mine"));
        dazo_test::writeFile(path, dazo_test::readFile(path) + "tail");
        LogCapture log;
        prompts.choices = {Cancel};
        EXPECT_FALSE(save(w));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 5000));
        const QString line = log.lines.filter(QString::fromStdString(path)).value(0);
        // The reason too, not only the sentence around it.
        EXPECT_TRUE(line.contains(QString::fromUtf8("其大小从"))) << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral("size changed"))) << qPrintable(line);
    }
}

// Why a document was read only in part is told in the interface's language too.
TEST(DocumentKeeping, WhyADocumentWasReadInPartIsToldInTheInterfacesLanguage)
{
    ChineseInterface chinese;
    ASSERT_TRUE(chinese.loaded);
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    Vantor::DazoLayout::ProgramDocuments docs;
    docs.note = R"({"note_list":[{"Type":"Note","Id":6,)";
    ASSERT_TRUE(writeSmallAssembly(path, docs));
    {
        ScriptedPrompts prompts;
        LogCapture log;
        MainWindow w;
        ASSERT_TRUE(open(w, path));
        const QString reason = w.documentReadInPart("note");
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8("它不是有效的 JSON"))) << qPrintable(reason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.filter(reason).isEmpty(); }, 5000));
        // The line that tells the document was read in part, beside the note manager's own.
        const QString line = log.lines.filter(reason).filter(QString::fromUtf8("的注释文档")).value(0);
        EXPECT_FALSE(line.isEmpty()) << qPrintable(log.lines.join('\n'));
    }
}

// What the program reads of a stored document is the text up to its first NUL, with bytes that are not
// UTF-8 replaced, as one conversion of the whole text gives it; a clean text is the stored bytes
// themselves. The checks go a piece of a megabyte at a time: a character or a fault across a piece's
// end must count as in one conversion.
TEST(DocumentKeeping, WhatIsReadOfADocumentIsItsTextAsAWholeConversionGivesIt)
{
    const std::string pieceLess((1u << 20) - 1, ' ');
    struct Case {
        const char* name;
        std::string stored;
        bool clean;   // read as stored, shared
        bool notUtf8; // reported as not UTF-8
    } cases[] = {
        {"ascii", R"({"a":1})", true, false},
        {"chinese", "{\"t\":\"\xe6\xb3\xa8\xe9\x87\x8a\"}", true, false},
        {"character across a piece's end", pieceLess + "\xe6\xb3\xa8" + "  ", true, false},
        {"fault after the first piece", pieceLess + "   \xff ", false, true},
        {"GBK", "{\"t\":\"\xd7\xa2\xca\xcd\"}", false, true},
        {"NUL", std::string("{}\0{\"a\":1}", 10), false, false},
        {"cut short at the end", "ab\xe6\xb3", false, true},
        {"cut short at a piece's end", pieceLess + "\xe6 ", false, true},
        {"lone continuation bytes at a piece's end", pieceLess + "\x80\x80\x80\x80\x80 ", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedText stored = std::make_shared<const std::string>(c.stored);
        const SharedText read = readableText(stored);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, QString::fromUtf8(c.stored.c_str()).toStdString());
        EXPECT_EQ(read == stored, c.clean);
        EXPECT_EQ(partialReadReason("note", c.stored, std::string()).contains(QStringLiteral("UTF-8")), c.notUtf8);
    }
    // A byte order mark: whatever one conversion makes of it.
    const SharedText marked = std::make_shared<const std::string>("\xef\xbb\xbf{}");
    EXPECT_EQ(*readableText(marked), QString::fromUtf8(marked->c_str()).toStdString());
    EXPECT_FALSE(readableText(nullptr));
}

// What a document holds and what the program wrote of it are compared string by string, however long
// a string is (one past a megabyte is compared by its digest); numbers and member order may differ.
TEST(DocumentKeeping, APartReadIsFoundInStringsOfAnyLength)
{
    const std::string longText((1u << 20) + 5, 'x');
    std::string otherEnd = longText;
    otherEnd.back() = 'y';
    auto doc = [](const std::string& t, const char* number = "1") {
        return std::string("{\"note_list\":[{\"n\":") + number + ",\"t\":\"" + t + "\"}]}";
    };
    struct Case {
        const char* name;
        std::string stored;
        std::string read;
        bool whole;
    } cases[] = {
        {"the same bytes", doc(longText), doc(longText), true},
        {"a long string, a number written otherwise", doc(longText, "1.0"), doc(longText), true},
        {"a long string, members in another order", doc(longText),
         "{\"note_list\":[{\"t\":\"" + longText + "\",\"n\":1}]}", true},
        {"a long string's last character", doc(longText, "1.0"), doc(otherEnd), false},
        {"a long string cut", doc(longText, "1.0"), doc(longText.substr(0, 1000)), false},
        {"a short string", doc("ab", "1.0"), doc("ac"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString reason = partialReadReason("note", c.stored, c.read);
        EXPECT_EQ(reason.isEmpty(), c.whole) << qPrintable(reason);
        if (!c.whole) {
            EXPECT_TRUE(reason.contains(QStringLiteral("/note_list[0]/t"))) << qPrintable(reason);
        }
    }
}

// Quit with unsaved changes over a file someone else changed: "save changes?" answered Save, then the
// changed file's question. Overwrite and save as save and quit; cancel keeps the window and the file.
TEST(SaveOverModel, QuitOverAChangedFileAsksBoth)
{
    forEachAnswer([](ChangedFileAnswer answer, const std::string& path, const std::string& mine) {
        ScriptedPrompts prompts;
        Opened t(path);
        ASSERT_TRUE(t.loaded);
        ASSERT_TRUE(addNote(t.w, "mine"));
        dazo_test::writeFile(path, dazo_test::readFile(path) + "tail");
        const std::string outside = dazo_test::readFile(path);

        prompts.answers = {QMessageBox::Save};
        prompts.choices = {answer};
        prompts.saveName = QString::fromStdString(mine);
        EXPECT_EQ(t.w.close(), answer != Cancel);
        EXPECT_EQ(prompts.questions.size(), 1);
        EXPECT_EQ(prompts.choiceQuestions.size(), 1);
        EXPECT_EQ(holdsNote(path, "mine"), answer == Overwrite);
        EXPECT_EQ(holdsNote(mine, "mine"), answer == SaveAs);
        if (answer == Cancel) {
            EXPECT_TRUE(dazo_test::readFile(path) == outside);
            EXPECT_TRUE(t.w.isVisible());
            EXPECT_FALSE(t.w.isBusy());
        }
    });
}

// A save that SIGTERM interrupts leaves no scratch folder beside the model.
TEST(SaveOverModel, TerminationLeavesNoScratchBehind)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("model.dazo");
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.start(QStringLiteral(NERIO_SAVE_CHILD), {QString::fromStdString(path)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Caught in a later save each round, after 0, 1 and 2 finished ones.
        int saved = 0;
        while (saved < round && child.waitForReadyRead(30000))
            saved += child.readAllStandardOutput().count("saved");
        ASSERT_EQ(saved >= round, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scratchLeft(dir.path()); }, 30000));
        ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // ended by the signal, as before
        EXPECT_FALSE(scratchLeft(dir.path())) << QDir(QString::fromStdString(dir.path())).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
    }
}

// Opening a model leaves the scratch folder of a save running beside it alone: the save goes on.
// Killed part-way (SIGKILL: no handler runs, as in a power cut), the save leaves its last file whole
// and its scratch folder behind, which the next open of a model in that folder removes.
TEST(SaveOverModel, OpeningAModelRemovesTheScratchOfAKilledSave)
{
    dazo_test::ScratchDir dir;
    const std::string model = dir.file("model.dazo");
    ASSERT_TRUE(writeSmallAssembly(model));
    const std::string saving = dir.file("saving.dazo");
    QProcess child;
    child.start(QStringLiteral(NERIO_SAVE_CHILD), {QString::fromStdString(saving)});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scratchLeft(dir.path()); }, 30000));
    ScriptedPrompts prompts;
    {
        Opened t(model);
        ASSERT_TRUE(t.loaded);
    }
    child.readAllStandardOutput();
    EXPECT_TRUE(QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("saved") || child.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return scratchLeft(dir.path()); }, 30000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(scratchOf(dir.path(), "saving.dazo").size(), 1);
    Vantor::DazoStream::Archive last; // the last save that ended is there whole
    ASSERT_TRUE(last.open(saving)) << last.error();
    const auto names = last.entryNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "model.payload"), names.end());
    // Written to a moment ago, the folder may be a running save's whose lock is not seen here: it stays.
    {
        Opened t(model);
        ASSERT_TRUE(t.loaded);
    }
    ASSERT_EQ(scratchOf(dir.path(), "saving.dazo").size(), 1);
    // Long unwritten, it goes, and the log tells where and how large it was.
    const std::string left = dir.file(scratchOf(dir.path(), "saving.dazo").value(0).toStdString());
    const qint64 size = ageFolder(left);
    LogCapture log;
    {
        Opened t(model);
        ASSERT_TRUE(t.loaded);
    }
    EXPECT_FALSE(scratchLeft(dir.path())) << scratchOf(dir.path()).join(' ').toStdString();
    EXPECT_FALSE(log.lines.filter(QStringLiteral("Removed %1 (%2 bytes)").arg(QString::fromStdString(left)).arg(size)).isEmpty())
        << log.lines.join('\n').toStdString();
}

// Folders of a user named like scratch folders, whatever they hold and however old, survive an open and
// a save of a model beside them: only a folder a save marked as its own is ever removed.
TEST(SaveOverModel, FoldersNamedLikeScratchSurviveOpenAndSave)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("m.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    const std::string unpacked = dir.file("unpacked.saving-2024Q1");
    ASSERT_EQ(::mkdir(unpacked.c_str(), 0700), 0);
    for (const char* key : {"instance", "protoindex", "mesh", "note"}) {
        std::string bytes = member(path, key);
        if (std::string(key) == "note")
            bytes = "{\"note_list\":[{\"Type\":\"Note\",\"Id\":3,\"Text\":\"edited by hand\"}]}";
        dazo_test::writeFile(unpacked + "/model." + key, bytes);
    }
    const std::string photos = dir.file("Photos.saving-backup");
    ASSERT_EQ(::mkdir(photos.c_str(), 0700), 0);
    dazo_test::writeFile(photos + "/archive.zip", dazo_test::readFile(path));
    const std::string empty = dir.file("m.dazo.saving-Ab12Cd");
    ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
    const auto contents = [&] {
        std::map<std::string, std::string> all;
        for (const std::string& folder : {unpacked, photos, empty})
            for (const QString& f : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
                all[folder + "/" + f.toStdString()] = dazo_test::readFile(folder + "/" + f.toStdString());
        return all;
    };
    for (const std::string& folder : {unpacked, photos, empty})
        ageFolder(folder);
    const auto before = contents();
    ASSERT_EQ(before.size(), 5u);

    ScriptedPrompts prompts;
    Opened t(path);
    ASSERT_TRUE(t.loaded);
    EXPECT_TRUE(contents() == before);
    ASSERT_TRUE(addNote(t.w, "mine"));
    ASSERT_TRUE(save(t.w));
    ASSERT_TRUE(holdsNote(path, "mine"));
    EXPECT_TRUE(contents() == before);
    EXPECT_EQ(scratchOf(dir.path()).size(), 3) << scratchOf(dir.path()).join(' ').toStdString();
}

// What the program writes it reads whole again: a model saved with every kind of document opens with
// nothing read in part and nothing to save, so the documents of its own files are never taken for
// foreign ones.
TEST(DocumentKeeping, OwnDocumentsReadBackWhole)
{
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("own.dazo");
    ASSERT_TRUE(copySample(path));
    ScriptedPrompts prompts;
    {
        Opened t(path);
        ASSERT_TRUE(t.loaded);
        SceneModel* scene = t.w.sceneModel();
        osg::ref_ptr<Vantor::PointNote> note = new Vantor::PointNote;
        note->setText("检查螺栓 \"quoted\"");
        note->setGroup(3, "评审");
        ASSERT_TRUE(scene->getNoteManager()->InsertNotations(note.get(), -1));
        osg::ref_ptr<Vantor::VolumeMeasure> measure = new Vantor::VolumeMeasure;
        measure->CoordinationUserData({{"State", "已修改"}});
        ASSERT_TRUE(scene->getMeasureManager()->InsertMeasure(measure.get(), -1));
        osg::ref_ptr<Vantor::Section> section = new Vantor::Section;
        ASSERT_TRUE(scene->getSectionManager()->InsertSection(section.get(), -1));
        osg::ref_ptr<Vantor::UserView> view = new Vantor::UserView;
        view->setViewName("正面");
        view->setTopModel(Vantor::Model::GetTopModel(scene->getRootSwitch()).get());
        view->setNoteManager(scene->getNoteManager());
        view->setSectionManager(scene->getSectionManager());
        view->setMeasureManager(scene->getMeasureManager());
        view->sceneView = t.w.sceneView();
        view->capture();
        view->setViewID(1700000000);
        scene->getViewManager()->AddView(view.get());
        const auto id = static_cast<Vantor::Model*>(scene->getModel())->getModelChild(1)->getModelID();
        const QString animation = QStringLiteral(
            R"({"version":1,"default":0,"animations":[{"name":"default","tracks":[{"target":{"kind":"model","id":%1},)"
            R"("transform":[{"time":0,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]},)"
            R"({"time":2,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,30,1]}]}],"camera":[]}]})")
                                      .arg(id);
        ASSERT_TRUE(t.w.loadAnimationDocument(animation));
        ASSERT_TRUE(t.w.hasUnsavedChanges());
        ASSERT_TRUE(save(t.w));
        EXPECT_FALSE(t.w.hasUnsavedChanges());
    }
    Opened again(path);
    ASSERT_TRUE(again.loaded);
    for (const char* name : DocumentNames)
        EXPECT_TRUE(again.w.documentReadInPart(name).isEmpty()) << name << ": "
                                                                 << again.w.documentReadInPart(name).toStdString();
    EXPECT_EQ(again.w.sceneModel()->getNoteManager()->GetAllNote().size(), 1u);
    EXPECT_FALSE(again.w.hasUnsavedChanges());
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// Closing a model gives the memory it held back to the system, not only to the allocator, which
// keeps free memory between blocks still in use for the rest of the process. (Not all of it: the free
// end of each heap of a thread other than the first stays as the allocator's settings keep it.)
TEST(DocumentKeeping, ClosingAModelGivesItsMemoryBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
#endif
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("large.dazo");
    ASSERT_TRUE(writeSmallAssembly(path));
    {
        // 128 MB of entries the program keeps for the next save; a small one after each keeps them
        // from lying at the free end of a heap.
        std::vector<std::pair<std::string, std::string>> entries;
        for (int i = 0; i < 128; ++i) {
            entries.push_back({"extra/large-" + std::to_string(i) + ".bin", dazo_test::patternBytes(1 << 20, static_cast<unsigned>(i + 1))});
            entries.push_back({"extra/small-" + std::to_string(i) + ".bin", "small"});
        }
        ASSERT_TRUE(zip_test::appendStored(path, entries));
    }
    ScriptedPrompts prompts;
    MainWindow w;
    malloc_trim(0); // what earlier cases freed would otherwise take the model without new pages
    const long empty = statusKb("VmRSS:");
    ASSERT_TRUE(open(w, path));
    ASSERT_TRUE(save(w)); // the save may take a copy of the entries, given back or not by now
    const long opened = statusKb("VmRSS:");
    ASSERT_GT(opened - empty, 96 * 1024); // at least the entries the model keeps
    w.on_actionUnload_triggered();
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusKb("VmRSS:") < empty + (opened - empty) / 3; }, 10000))
        << empty << " kB before opening, " << opened << " kB with the model, " << statusKb("VmRSS:") << " kB after closing it";
}

namespace {

// The sample generator's benchmark model: parts of about 2,000 triangles each, each with its own body.
bool makeGeneratedModel(const std::string& path, int parts)
{
    return QProcess::execute(QStringLiteral(NERIO_MAKE_SAMPLES),
                             {"--large", QString::fromStdString(path), "--parts", QString::number(parts)}) == 0;
}

// Watches every node, drawable, state set, array and primitive set of a model without holding any.
class ModelObjects : public osg::NodeVisitor
{
public:
    explicit ModelObjects(osg::Node* model) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
    {
        if (model)
            model->accept(*this);
    }
    void apply(osg::Node& node) override
    {
        watch(&node);
        watch(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Drawable& drawable) override
    {
        if (!watch(&drawable))
            return;
        watch(drawable.getStateSet());
        if (osg::Geometry* g = drawable.asGeometry()) {
            watch(g->getVertexArray());
            watch(g->getNormalArray());
            for (unsigned i = 0; i < g->getNumPrimitiveSets(); ++i)
                watch(g->getPrimitiveSet(i));
        }
    }
    size_t watched() const { return m_watched.size(); }
    // The objects still alive, by class, as "osg::Geometry 12, ...".
    std::string alive() const
    {
        std::map<std::string, int> counts;
        for (const auto& w : m_watched) {
            osg::ref_ptr<osg::Referenced> object;
            if (w.second.lock(object))
                ++counts[w.first];
        }
        std::string text;
        for (const auto& c : counts)
            text += (text.empty() ? "" : ", ") + c.first + " " + std::to_string(c.second);
        return text;
    }

private:
    bool watch(osg::Object* object)
    {
        if (!object || !m_seen.insert(object).second)
            return false;
        m_watched.emplace_back(std::string(object->libraryName()) + "::" + object->className(),
                               osg::observer_ptr<osg::Referenced>(object));
        return true;
    }
    std::set<const void*> m_seen;
    std::vector<std::pair<std::string, osg::observer_ptr<osg::Referenced>>> m_watched;
};

long heapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

// Resident memory that holds nothing in use: what a trim gives back. (The software rasteriser keeps
// memory in use after a large model's frames, as much as a third of what the model took.)
long residentNotInUseKb()
{
    return statusKb("VmRSS:") - heapInUseKb();
}

// A shown window that has drawn its first frame, with the heap trimmed: what it holds before a model.
struct ShownWindow
{
    ShownWindow()
    {
        w.resize(1000, 800);
        w.show();
        shown = QTest::qWaitForWindowExposed(&w) && nerio_test::waitFrames(*w.sceneView(), 3, 20000);
    }
    // Opens the model and waits until the view has drawn it.
    bool openAndDraw(const std::string& path)
    {
        return open(w, path) && nerio_test::waitFrames(*w.sceneView(), 3, 20000);
    }
    ScriptedPrompts prompts;
    MainWindow w;
    bool shown = false;
};

} // namespace

// A model the view has drawn is referenced by the frame's render lists until the next frame, and by the
// rest of the close (the picking handler, the manipulator, the views): the heap used to be trimmed
// before all of them let go, and nearly all of the model stayed resident (the 4,000-part model: 592 MB
// open, 558 MB after closing it). Now it is trimmed after the next frame, when the model is freed.
TEST(DocumentKeeping, ClosingADrawnModelGivesItsMemoryBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
#endif
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("generated.dazo");
    ASSERT_TRUE(makeGeneratedModel(path, 300));
    ShownWindow shown;
    ASSERT_TRUE(shown.shown);
    malloc_trim(0);
    const long empty = statusKb("VmRSS:");
    const long idle = residentNotInUseKb();
    ASSERT_TRUE(shown.openAndDraw(path));
    const long opened = statusKb("VmRSS:");
    ASSERT_GT(opened - empty, 40 * 1024);
    ModelObjects objects(shown.w.sceneModel()->getModel());

    shown.w.on_actionUnload_triggered();
    EXPECT_TRUE(QTest::qWaitFor([&] { return objects.alive().empty(); }, 10000)) << objects.alive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return residentNotInUseKb() < idle + (opened - empty) / 4; }, 10000))
        << empty << " kB resident before opening (" << idle << " not in use), " << opened << " kB with the model, "
        << statusKb("VmRSS:") << " kB after closing it (" << residentNotInUseKb() << " not in use)";
}

// Opening and closing a model again and again keeps nothing of it: after each close every object of
// the model is gone, the memory the heap holds free is given back, and the heap in use does not grow
// from cycle to cycle.
TEST(DocumentKeeping, OpenAndCloseCyclesKeepNothing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
#endif
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    dazo_test::ScratchDir dir;
    const std::string path = dir.file("generated.dazo");
    ASSERT_TRUE(makeGeneratedModel(path, 100));
    ShownWindow shown;
    ASSERT_TRUE(shown.shown);
    malloc_trim(0);
    const long empty = statusKb("VmRSS:");
    const long idle = residentNotInUseKb();
    constexpr int cycles = 8;
    std::vector<long> heap;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(shown.openAndDraw(path));
        const long opened = statusKb("VmRSS:");
        ModelObjects objects(shown.w.sceneModel()->getModel());
        ASSERT_GT(objects.watched(), 400u);
        shown.w.on_actionUnload_triggered();
        EXPECT_TRUE(QTest::qWaitFor([&] { return objects.alive().empty(); }, 10000)) << objects.alive();
        EXPECT_TRUE(QTest::qWaitFor([&] { return residentNotInUseKb() < idle + (opened - empty) / 4; }, 10000))
            << empty << " kB resident before the first open (" << idle << " not in use), " << opened
            << " kB with the model, " << statusKb("VmRSS:") << " kB after closing it (" << residentNotInUseKb()
            << " not in use)";
        heap.push_back(heapInUseKb());
    }
    // The first cycles fill what later ones reuse (the rasteriser's and Qt's caches).
    EXPECT_LT(heap.back() - heap[2], (cycles - 3) * 256) << "kB in use after the third close " << heap[2]
                                                         << ", after the last " << heap.back();
}
