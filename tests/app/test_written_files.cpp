// What the user writes from the window lands whole or not at all: over an earlier file on a full disk
// or in a read-only folder the earlier file stays as it was and the window says why; a model whose
// name takes every byte a file name may hold saves, and its notes export beside it. Snapshots, the
// saved log, animations, posters and the screen-capture program do the same, and write under names
// of every kind.

#include "WindowFiles.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "support/FailingFolders.h"
#include "support/FrameWait.h"
#include "support/HardNames.h"
#include "support/TestSupport.h"
#include "view/PosterImageDialog.h"
#include "view/SceneView.h"
#include "view/SceneModel.h"
#include "vantor/note/Note.h"
#include "vantor/note/NoteManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTextBrowser>
#include <QTextCodec>

#include <functional>

namespace {

const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");

// A valid note file of one short note: the file an export replaces.
const QByteArray kEarlierNotes =
    "{\"note_list\": [{\"Type\": \"Note\", \"Id\": 7, \"Text\": \"earlier\", \"Anchor\": [0, 0, 0]}]}\n";

struct AnsweringPrompts : Prompts
{
    QString answer;
    QStringList warnings;
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    void critical(QWidget*, const QString&, const QString& text) override { warnings << text; }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        warnings << text;
        return QMessageBox::Cancel;
    }
    AnsweringPrompts() { Prompts::set(this); }
    ~AnsweringPrompts() override { Prompts::set(nullptr); }
};

// Notes whose file takes more than the block the earlier file held: a write over it cannot fit there.
void addNotes(MainWindow& w, int count)
{
    for (int i = 0; i < count; ++i) {
        osg::ref_ptr<Vantor::PointNote> note = new Vantor::PointNote;
        note->setText("note " + std::to_string(i) + " " + std::string(5000, 'n'));
        ASSERT_TRUE(w.sceneModel()->getNoteManager()->InsertNotations(note.get(), -1));
    }
}

// A file the user writes from the window or with the capture program: the name it is given, and what
// the user was told when it wrote to target (nothing when it was written).
struct Writer
{
    const char* what;
    QString suffix;
    bool picture;
    std::function<QStringList(const QString& target)> write;
};

std::vector<Writer> writers(MainWindow& w, AnsweringPrompts& prompts)
{
    auto told = [&prompts] {
        const QStringList said = prompts.warnings;
        prompts.warnings.clear();
        return said;
    };
    // A writer that asks for its file's name: the prompt answers with the target.
    auto asking = [&prompts, told](std::function<void()> write) {
        return [&prompts, told, write](const QString& target) {
            prompts.answer = target;
            write();
            return told();
        };
    };
    return {
        {"snapshot", ".png", true, asking([&w] { w.on_actionSnapShot_triggered(); })},
        {"saved log", ".log", false, asking([&w] { w.on_pushButtonSaveLog_pressed(); })},
        {"animation", ".Animation", false, asking([&w] { w.saveAnimationFile(); })},
        {"poster", ".png", true,
         [&w, told](const QString& target) {
             w.on_actionPoster_triggered();
             PosterImageDialog* dialog = w.posterDialog();
             dialog->findChild<QLineEdit*>("lineEditOutputFile")->setText(target);
             dialog->on_pushButtonOk_pressed();
             return told();
         }},
        {"screen-capture program", ".png", true,
         [](const QString& target) {
             QProcess p;
             p.start(QStringLiteral(NERIO_BIN_DIR "/Screenshot"), {"--output", target, "--delay", "0"});
             if (!p.waitForFinished(20000))
                 return QStringList{"did not finish"};
             const QString err = QString::fromLocal8Bit(p.readAllStandardError());
             return p.exitCode() == 0 ? QStringList() : QStringList{err};
         }},
    };
}

// A window with the sample open, drawn, its log holding text of more than one script.
void prepare(MainWindow& w)
{
    w.resize(800, 600);
    w.show();
    ASSERT_TRUE(window_files::open(w, kSample.toStdString()));
    ASSERT_TRUE(nerio_test::waitFrames(*w.sceneView(), 3));
    w.logBrowser()->setPlainText(QString::fromUtf8("first line\n第二行 \xF0\x9F\x99\x82"));
}

// A hard name made a file name: no '/' or NUL, cut at a character so that with the suffix it takes at
// most the 255 bytes a name may hold; empty when nothing is left.
QString fileNameOf(QString text, const QString& suffix)
{
    text.remove(QLatin1Char('/'));
    text.remove(QChar(0));
    if (text.isEmpty() || text == "." || text == "..")
        return QString();
    QString name = text + suffix;
    while (QFile::encodeName(name).size() > 255) {
        text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
        name = text + suffix;
    }
    return name;
}

} // namespace

// Snapshots, the saved log, animations, posters and the screen-capture program, each over an earlier
// file on a full disk and in a read-only folder: the earlier file stays byte for byte, nothing is
// left beside it, and the user is told the file and the reason.
TEST(WrittenFiles, EachWriterKeepsTheEarlierFileAndSaysWhyWhenTheWriteFails)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MainWindow w;
    AnsweringPrompts prompts;
    prepare(w);
    if (HasFatalFailure())
        return;
    const QByteArray earlier = "earlier file, kept";
    for (const Writer& writer : writers(w, prompts)) {
        for (const auto kind : {nerio_test::FailingFolder::FullDisk, nerio_test::FailingFolder::ReadOnly}) {
            SCOPED_TRACE(std::string(writer.what) + (kind == nerio_test::FailingFolder::FullDisk ? ", full disk"
                                                                                                 : ", read-only folder"));
            const QString name = "earlier" + writer.suffix;
            const nerio_test::FailingFolder folder(kind, nerio_test::scratchDir() + "/failing-writers",
                                                   {{name, earlier}});
            if (!folder.mounted() && QString(writer.what) == "screen-capture program")
                continue; // the write seam does not reach another process
            const QStringList said = writer.write(folder.file(name));
            EXPECT_EQ(folder.bytes(name), earlier);
            EXPECT_EQ(folder.names(), QStringList{name}) << "nothing left beside it";
            EXPECT_EQ(said.size(), 1) << "the user is told once: " << said.join('\n').toStdString();
            for (const QString& text : said) {
                EXPECT_TRUE(text.contains(folder.file(name))) << text.toStdString();
                EXPECT_TRUE(text.contains(folder.reason())) << text.toStdString();
            }
        }
    }
}

// The same writers under names of every plane, noncharacters, controls, marks and specials, up to
// the 255 bytes a file name may hold: each file reads back as what the writer puts under a plain
// name (the same picture, the same text), and nothing else is left in the folder.
TEST(WrittenFiles, EachWriterWritesUnderHardNames)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MainWindow w;
    AnsweringPrompts prompts;
    prepare(w);
    if (HasFatalFailure())
        return;
    const QString folder = nerio_test::scratchDir() + "/hard-named";
    for (const Writer& writer : writers(w, prompts)) {
        SCOPED_TRACE(writer.what);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString plain = folder + "/plain" + writer.suffix;
        ASSERT_EQ(writer.write(plain), QStringList());
        QFile reference(plain);
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
        const QByteArray referenceBytes = reference.readAll();
        const QImage referencePicture(plain);
        if (writer.picture) {
            ASSERT_FALSE(referencePicture.isNull());
        }
        if (QString(writer.what) == "saved log") { // the panel's text, in the locale's encoding
            EXPECT_TRUE(QTextCodec::codecForLocale()->toUnicode(referenceBytes).startsWith(
                QString::fromUtf8("first line\n第二行 \xF0\x9F\x99\x82")));
        }
        QStringList expected{"plain" + writer.suffix};
        int longest = 0;
        for (const hard_names::Name& hard : hard_names::names(400)) {
            const QString name = fileNameOf(hard.text, writer.suffix);
            if (name.isEmpty())
                continue;
            SCOPED_TRACE(hard.what.toStdString());
            longest = std::max(longest, QFile::encodeName(name).size());
            const QString target = folder + "/" + name;
            EXPECT_EQ(writer.write(target), QStringList());
            if (writer.picture) {
                const QImage picture(target);
                EXPECT_FALSE(picture.isNull());
                EXPECT_EQ(picture.size(), referencePicture.size());
                // The capture program takes the whole screen, which other tests sharing the display may
                // change between two captures; the window's own pictures stay the same.
                if (QString(writer.what) != "screen-capture program") {
                    EXPECT_TRUE(picture == referencePicture);
                }
            } else {
                QFile file(target);
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), referenceBytes);
            }
            expected << name;
        }
        EXPECT_GE(longest, 252) << "a name of (nearly) the most bytes a name may hold";
        QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        found.sort();
        expected.sort();
        expected.removeDuplicates();
        EXPECT_EQ(found, expected);
    }
}

TEST(WrittenFiles, NotesExportedOverAnEarlierFileKeepItWhenTheWriteFails)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MainWindow w;
    w.show();
    ASSERT_TRUE(window_files::open(w, kSample.toStdString()));
    addNotes(w, 4);
    for (const auto kind : {nerio_test::FailingFolder::FullDisk, nerio_test::FailingFolder::ReadOnly}) {
        SCOPED_TRACE(kind == nerio_test::FailingFolder::FullDisk ? "full disk" : "read-only folder");
        const nerio_test::FailingFolder folder(kind, nerio_test::scratchDir() + "/export-notes",
                                               {{"review.note", kEarlierNotes}});
        AnsweringPrompts prompts;
        prompts.answer = folder.file("review.note");
        w.on_actionExportJson_triggered(); // Review > Notes > Export
        EXPECT_EQ(folder.bytes("review.note"), kEarlierNotes);
        EXPECT_EQ(folder.names(), QStringList{"review.note"}) << "nothing left beside it";
        ASSERT_EQ(prompts.warnings.size(), 1) << "the window says the export failed";
        EXPECT_TRUE(prompts.warnings.first().contains(folder.file("review.note"))) << prompts.warnings.first().toStdString();
        EXPECT_TRUE(prompts.warnings.first().contains(folder.reason())) << prompts.warnings.first().toStdString();
    }
}

// 80 CJK characters and ".dazo" (245 bytes), and 255 bytes: opened, changed, saved, and the notes
// exported beside the model under a name as long; nothing is left beside them.
TEST(WrittenFiles, AModelWithTheLongestNameSavesAndExports)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    QString cjk;
    for (int i = 0; i < 80; ++i)
        cjk += QChar(0x56FE);
    for (const QString& base : {cjk, QString(250, QLatin1Char('a'))}) {
        SCOPED_TRACE(QFile::encodeName(base).size());
        const QString folder = nerio_test::scratchDir() + "/long-names";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString path = folder + "/" + base + ".dazo";
        ASSERT_LE(QFile::encodeName(base + ".dazo").size(), 255);
        ASSERT_TRUE(QFile::copy(kSample, path));

        AnsweringPrompts prompts; // a failed save says so here and is not asked to go on
        MainWindow w;
        w.show();
        ASSERT_TRUE(window_files::open(w, QFile::encodeName(path).toStdString()));
        osg::ref_ptr<Vantor::PointNote> note = new Vantor::PointNote;
        note->setText("kept through the save");
        ASSERT_TRUE(w.sceneModel()->getNoteManager()->InsertNotations(note.get(), -1));
        ASSERT_TRUE(window_files::save(w));
        EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join('\n').toStdString();
        EXPECT_NE(window_files::member(QFile::encodeName(path).toStdString(), "note").find("kept through the save"),
                  std::string::npos);

        prompts.answer = folder + "/" + base + ".note";
        w.on_actionExportJson_triggered();
        EXPECT_TRUE(prompts.warnings.isEmpty()) << prompts.warnings.join('\n').toStdString();
        QFile exported(prompts.answer);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        EXPECT_TRUE(exported.readAll().contains("kept through the save"));
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_TRUE(name == base + ".dazo" || name == base + ".note" || name == base + ".bmk")
                << name.toStdString();
    }
}
