// What the user writes from the window lands whole or not at all: over an earlier file on a full disk
// or in a read-only folder the earlier file stays as it was and the window says why; a model whose
// name takes every byte a file name may hold saves, and its notes export beside it.

#include "WindowFiles.h"

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "support/FailingFolders.h"
#include "support/TestSupport.h"
#include "view/SceneModel.h"
#include "vantor/note/Note.h"
#include "vantor/note/NoteManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>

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

} // namespace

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
