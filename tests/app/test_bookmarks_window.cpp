// The main window's side of the bookmarks: new, use, update and delete by the panel's signals, stepping
// through them, and the bookmark file beside a model, end to end on the sample model.

#include "../panels/BookmarkFixtures.h"
#include "../panels/LogCapture.h"

#include "app/MainWindow.h"
#include "panels/BookmarkDialog.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkWidget.h"
#include "view/UserView.h"
#include "support/BookmarkFiles.h"
#include "support/FailingAllocation.h"
#include "support/TestSupport.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/model/Model.h"
#include "vantor/view/ViewManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <memory>

using bookmark_test::savedView;
using bookmark_test::ScriptedPrompts;

namespace {

// Sample model that the end-to-end cases copy into fresh scratch folders, so that the bookmark
// files they write never land beside the sample itself.
const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");

// Lets a case put actions into the window's action map under a key. The selection case can then
// watch whether the window enables actions that it looks up by key.
class TestWindow : public MainWindow
{
public:
    QAction* add(const QString& key)
    {
        // Parented to the window, so the window owns the action and deletes it when the window
        // goes.
        auto* a = new QAction(key, this);
        m_actionMap.insert(key, a);
        return a;
    }
};

std::vector<osg::ref_ptr<Vantor::View>> views(MainWindow& w)
{
    // Saved views in the view manager's own order, which the cases compare with the panel's rows
    // to see that the two agree.
    return w.sceneModel()->getViewManager()->GetAllView();
}

QStringList rows(MainWindow& w)
{
    // Row texts from top to bottom, as the panel shows them after each step.
    QStringList texts;
    QListWidget* list = w.bookmarkPanel()->listWidget();
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The bookmark dialog filled in and answered.
std::function<int(QDialog*)> answer(const QString& name, const QString& description, bool accept = true)
{
    // Captured by value so the strings outlive this call. The result stands in for the dialog's
    // exec, and the cast assumes that the dialog prompted is a BookmarkDialog.
    return [=](QDialog* d) {
        auto* dialog = static_cast<BookmarkDialog*>(d);
        dialog->nameEdit()->setText(name);
        dialog->descriptionEdit()->setPlainText(description);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
}

QString folder(const QString& name)
{
    const QString dir = nerio_test::scratchDir() + "/" + name;
    // Emptying the folder first keeps a .bmk file left by an earlier run from changing which
    // bookmark file is found.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

QByteArray bytesOf(const QString& path)
{
    // If the file cannot be opened, readAll yields empty bytes, so a comparison with expected
    // contents fails instead of crashing.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool waitIdle(MainWindow& w)
{
    // Runs the event loop until the window is no longer busy, for up to 20 seconds. Returns false
    // on a timeout, which every caller asserts.
    return QTest::qWaitFor([&] { return !w.isBusy(); }, 20000);
}

} // namespace

TEST(BookmarkWindow, NewBookmarkNeedsANameAndGetsAnIdOfItsOwn)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ScriptedPrompts prompts;

    QString preset;
    // Rejecting the dialog creates nothing, and it lets the case read the name the dialog was
    // preset with.
    prompts.run = [&](QDialog* d) {
        preset = static_cast<BookmarkDialog*>(d)->getName();
        return int(QDialog::Rejected);
    };
    w.on_actionNewBookmark_triggered();
    EXPECT_TRUE(views(w).empty());
    // The prefix stops at the hour, so the minutes and seconds may differ between the dialog and
    // this line.
    const QString stamp = QDateTime::currentDateTime().toString("_yyyy-MM-dd-hh-");
    EXPECT_TRUE(preset.startsWith("New bookmark" + stamp)) << preset.toStdString();
    // Only the width of the stamp is checked: "New bookmark" plus "_yyyy-MM-dd-hh-mm-ss" is 32
    // characters.
    EXPECT_EQ(preset.size(), QString("New bookmark_yyyy-MM-dd-hh-mm-ss").size());

    // An accepted dialog with an empty name still creates no view.
    prompts.run = answer("", "no name");
    w.on_actionNewBookmark_triggered();
    EXPECT_TRUE(views(w).empty());

    // Ids are seconds since the epoch, so each must fall between this moment and the moment after
    // creation.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    prompts.run = answer(QString::fromUtf8("正面"), "first");
    w.on_actionNewBookmark_triggered();
    prompts.run = answer("Second", "");
    w.on_actionNewBookmark_triggered();
    const auto made = views(w);
    ASSERT_EQ(made.size(), 2u);
    const qint64 first = made[0]->getViewID();
    const qint64 second = made[1]->getViewID();
    EXPECT_GE(first, before);
    EXPECT_LE(first, QDateTime::currentSecsSinceEpoch());
    EXPECT_GT(second, first); // two in one second still differ
    // The window remembers the last id it handed out, here that of the second view.
    EXPECT_EQ(w.lastBookmarkTime(), second);
    auto* saved = dynamic_cast<Vantor::UserView*>(made[0].get());
    ASSERT_TRUE(saved);
    // The stored name is read back through fromLocal8Bit, so it matches only if its bytes decode
    // to the same text in the local encoding.
    EXPECT_EQ(QString::fromLocal8Bit(saved->getViewName().c_str()), QString::fromUtf8("正面"));
    EXPECT_EQ(saved->getViewRemark(), "first");
    EXPECT_FALSE(saved->getImage().isNull());

    // The panel lists them with their thumbnails; the new view is one undo step.
    EXPECT_EQ(rows(w), (QStringList{QString::fromUtf8("正面"), "Second"}));
    const QSize framed = w.bookmarkPanel()->listWidget()->item(0)->data(Qt::DecorationRole).value<QPixmap>().size();
    EXPECT_EQ(qMax(framed.width(), framed.height()), 140); // a 128-pixel thumbnail on its frame
    // Undo removes only the last view created, and redo puts it back at the end of the list.
    w.undoLastCommand();
    EXPECT_EQ(rows(w), QStringList{QString::fromUtf8("正面")});
    w.redoLastCommand();
    EXPECT_EQ(rows(w), (QStringList{QString::fromUtf8("正面"), "Second"}));
}

TEST(BookmarkWindow, DeleteRemovesTheViewOfTheRowEvenAfterAReorder)
{
    // Nothing here is shown on screen, so this case runs without a display.
    MainWindow w;
    for (qint64 id : {1, 2, 3})
        w.sceneModel()->getViewManager()->AddView(savedView(id, QString(QChar(char('A' + id - 1))), "", 0).get());
    BookmarkWidget* panel = w.bookmarkPanel();
    panel->listWidget()->setCurrentRow(0);
    // Moving row 0 down changes only the panel's order. The manager's order stays 1, 2, 3, as the
    // ids checked after the delete show.
    panel->on_pushButtonNavDown_pressed();
    ASSERT_EQ(rows(w), (QStringList{"B", "A", "C"}));

    ScriptedPrompts prompts;
    // Ok confirms the delete question.
    prompts.answer = QMessageBox::Ok;
    panel->listWidget()->setCurrentRow(0);
    // Row 0 now holds B, so the delete must remove view 2, not the manager's first view. It goes
    // by the row's id rather than its position, which leaves ids 1 and 3.
    panel->on_pushButtonDeleteBookmark_pressed();
    const auto left = views(w);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->getViewID(), 1);
    EXPECT_EQ(left[1]->getViewID(), 3);
    EXPECT_EQ(rows(w), (QStringList{"A", "C"}));

    // A row that is not there deletes nothing.
    w.on_actionRemoveBookItemByIndex_triggered(7);
    EXPECT_EQ(views(w).size(), 2u);

    // Clear asks, then every saved view goes.
    prompts.answer = QMessageBox::Yes;
    panel->on_pushButtonClearBookmark_pressed();
    EXPECT_TRUE(views(w).empty());
    EXPECT_EQ(panel->listWidget()->count(), 0);
}

TEST(BookmarkWindow, UseAndUpdateFindTheViewByItsWideId)
{
    MainWindow w;
    // 2^40 + 3 needs more than 32 bits, so the id cannot survive being cut down to an int.
    const qint64 wide = (qint64(1) << 40) + 3;
    const QString json = QStringLiteral(R"({"userview_list": [{"ViewID": %1, "ManipulatorState": {"ManipulatorType": 0,
        "PerpectiveCamera": true, "Distance": 40, "Center": "1, 2, 3", "Rotation": "0, 0, 0, 1"}, "ViewName": "Far"}]})")
                             .arg(wide);
    // The list in the JSON holds exactly one view. Giving it the scene view lets using it move
    // that view's camera.
    osg::ref_ptr<Vantor::UserView> view = Vantor::UserView::readList(json.toStdString()).front();
    view->sceneView = w.sceneView();
    w.sceneModel()->getViewManager()->AddView(view.get());
    // The panel reports the full 64-bit id for the row.
    ASSERT_EQ(w.bookmarkPanel()->bookmarkIdAt(0), wide);

    LogCapture log;
    // (2^40 + 3) & 0xFFFFFFFF is 3. No view has id 3, so the call only logs and the camera stays
    // put.
    w.useBookmarkItem(qint64(wide & 0xFFFFFFFF)); // what an int would have kept of it
    EXPECT_TRUE(log.has(QStringLiteral("No saved view with the id %1").arg(wide & 0xFFFFFFFF)));
    w.bookmarkPanel()->setcurrentRow(0); // the panel asks for the view through its signal
    PickingHandler* handler = w.sceneView()->getPickingHandler().get();
    // Centre (1, 2, 3) and distance 40 are those from the JSON, so the view reached through the
    // panel is the one with the wide id.
    EXPECT_EQ(handler->getCenter(), osg::Vec3d(1, 2, 3));
    EXPECT_EQ(handler->getDistance(), 40.0);

    auto manager = w.sceneView()->getCommandManager();
    const std::size_t steps = manager->undoCount();
    // An unknown id pushes no command, so the undo count stays the same.
    w.updateBookmarkItem(12345);
    EXPECT_EQ(manager->undoCount(), steps);
    EXPECT_TRUE(log.has("No saved view with the id 12345"));
    handler->setCenter(osg::Vec3d(7, 8, 9));
    // Update copies the camera's current centre into the view's manipulator state as one undoable
    // command.
    w.bookmarkPanel()->on_pushButtonUpdateBookmark_pressed();
    EXPECT_EQ(manager->undoCount(), steps + 1);
    EXPECT_EQ(view->getManipulatorState().center, osg::Vec3d(7, 8, 9));
}

TEST(BookmarkWindow, NextAndBackStepThroughTheRowsAndStopAtTheEnds)
{
    MainWindow w;
    for (qint64 id : {1, 2, 3})
        w.sceneModel()->getViewManager()->AddView(savedView(id, QString::number(id), "", 0).get());
    BookmarkWidget* panel = w.bookmarkPanel();
    // Records each id that the panel asks the window to use.
    QSignalSpy used(panel, &BookmarkWidget::useBookmarkItem);
    // With no current row, both next and back do nothing.
    w.showNextBookmark(); // no current row
    w.showPreviousBookmark();
    EXPECT_EQ(used.count(), 0);
    // Setting the list widget's row directly emits no use, unlike the panel's setcurrentRow.
    panel->listWidget()->setCurrentRow(0);
    // Back from row 0 stops at the top and emits nothing.
    w.showPreviousBookmark();
    EXPECT_EQ(used.count(), 0);
    // The first two steps reach rows 1 and 2 and emit ids 2 and 3. The third is at the last row
    // and emits nothing, so the count is 3 once back emits 2 again.
    w.showNextBookmark();
    w.showNextBookmark();
    w.showNextBookmark(); // at the last row
    EXPECT_EQ(panel->getcurrentRow(), 2);
    w.showPreviousBookmark();
    ASSERT_EQ(used.count(), 3);
    EXPECT_EQ(used.at(0).at(0).value<qint64>(), 2);
    EXPECT_EQ(used.at(1).at(0).value<qint64>(), 3);
    EXPECT_EQ(used.at(2).at(0).value<qint64>(), 2);
}

TEST(BookmarkWindow, BookmarkFileNamesBesideTheModel)
{
    const QString dir = folder("bmk-names");
    const struct
    {
        QString model;
        QStringList present;
        // An empty read name means no file should be found, which is expected as a null QString.
        QString read;  // empty: none
        QString write;
    } cases[] = {
        {"model.dazo", {}, "", "model.bmk"},
        {"model.dazo", {"model.bmk"}, "model.bmk", "model.bmk"},
        {"pump.v1.dazo", {}, "", "pump.v1.bmk"},
        {"pump.v1.dazo", {"pump.bmk"}, "pump.bmk", "pump.v1.bmk"},
        {"pump.v1.dazo", {"pump.bmk", "pump.v1.bmk"}, "pump.v1.bmk", "pump.v1.bmk"},
        {"pump.v2.dazo", {"pump.v1.bmk"}, "", "pump.v2.bmk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.model + " with " + c.present.join(",")).toStdString());
        // Each case starts from an empty folder, so files made for one case cannot change the
        // next.
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            QFile::remove(dir + "/" + f);
        for (const QString& f : c.present) {
            // Empty files are enough, because the expected names depend only on which files exist.
            QFile file(dir + "/" + f);
            file.open(QIODevice::WriteOnly);
        }
        const QString model = dir + "/" + c.model;
        EXPECT_EQ(MainWindow::bookmarkFileToRead(model), c.read.isEmpty() ? QString() : dir + "/" + c.read);
        EXPECT_EQ(MainWindow::bookmarkFileToWrite(model), dir + "/" + c.write);
    }
}

TEST(BookmarkWindow, BookmarkFileIsReadAndWrittenBesideTheModel)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(QFileInfo::exists(kSample));
    const QString dir = folder("bmk-e2e");
    const QString v1 = dir + "/pump.v1.dazo";
    const QString v2 = dir + "/pump.v2.dazo";
    // Two copies of one sample model, told apart only by their version in the file name.
    ASSERT_TRUE(QFile::copy(kSample, v1));
    ASSERT_TRUE(QFile::copy(kSample, v2));

    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ScriptedPrompts prompts;
    LogCapture log;

    ASSERT_TRUE(w.loadFile(v1));
    ASSERT_TRUE(waitIdle(w));
    // Nothing listed yet: saving writes nothing.
    w.on_actionSaveBookmarks_triggered();
    EXPECT_FALSE(QFileInfo::exists(dir + "/pump.v1.bmk"));

    prompts.run = answer(QString::fromUtf8("正面"), QString::fromUtf8("右侧"));
    w.on_actionNewBookmark_triggered();
    prompts.run = answer("Side", "");
    w.on_actionNewBookmark_triggered();
    prompts.run = answer("Top", "");
    w.on_actionNewBookmark_triggered();
    ASSERT_EQ(rows(w), (QStringList{QString::fromUtf8("正面"), "Side", "Top"}));

    // Renamed and moved in the panel, then saved beside the model under its own name.
    BookmarkWidget* panel = w.bookmarkPanel();
    // Row 1 is Side. Editing it to "Left side" and moving it up puts it at row 0.
    panel->listWidget()->setCurrentRow(1);
    prompts.run = answer("Left side", "renamed");
    panel->on_pushButtonEditBookmark_pressed();
    panel->on_pushButtonNavUp_pressed();
    ASSERT_EQ(rows(w), (QStringList{"Left side", QString::fromUtf8("正面"), "Top"}));
    // The edit and the move mark the list as changed, and a successful save clears the mark.
    ASSERT_TRUE(panel->recordList()->isModified());
    w.on_actionSaveBookmarks_triggered();
    const QString own = dir + "/pump.v1.bmk";
    ASSERT_TRUE(QFileInfo::exists(own));
    EXPECT_FALSE(panel->recordList()->isModified());
    EXPECT_TRUE(log.has("Saving " + own + " ..."));
    // Saving writes only the model's own name and never the shared pump.bmk.
    EXPECT_FALSE(QFileInfo::exists(dir + "/pump.bmk"));

    // Opened again without its saved views (the model was not saved): the file's bookmarks are listed.
    w.unLoadFile();
    // Unloading empties the panel. The reload reads pump.v1.bmk, because the model itself was
    // never saved with its views.
    EXPECT_EQ(panel->listWidget()->count(), 0);
    ASSERT_TRUE(w.loadFile(v1));
    ASSERT_TRUE(waitIdle(w));
    const QStringList listed{"Left side", QString::fromUtf8("正面"), "Top"};
    // The rows are waited for because they can arrive after loadFile and the idle wait return.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(w) == listed; }, 5000));
    EXPECT_EQ(rows(w), listed);
    const QSize framed = panel->listWidget()->item(0)->data(Qt::DecorationRole).value<QPixmap>().size();
    EXPECT_EQ(qMax(framed.width(), framed.height()), 140);
    EXPECT_TRUE(log.has("Loading of " + own + " ..."));

    // The other version of the model has a file of its own; an old shared file is read when it is alone.
    ASSERT_TRUE(w.loadFile(v2));
    ASSERT_TRUE(waitIdle(w));
    // v2 has neither its own file nor a shared one yet, so nothing is listed.
    EXPECT_EQ(panel->listWidget()->count(), 0);
    ASSERT_TRUE(QFile::copy(own, dir + "/pump.bmk"));
    // Now the shared pump.bmk is the only candidate, so its three bookmarks are listed for v2.
    ASSERT_TRUE(w.loadFile(v2));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(panel->listWidget()->count(), 3);
    panel->listWidget()->setCurrentRow(0);
    panel->on_pushButtonNavDown_pressed();
    w.on_actionSaveBookmarks_triggered();
    EXPECT_TRUE(QFileInfo::exists(dir + "/pump.v2.bmk"));
    EXPECT_EQ(bytesOf(dir + "/pump.bmk"), bytesOf(own)); // left alone

    // A file that cannot be written keeps the list marked as changed.
    ASSERT_TRUE(QFile::remove(dir + "/pump.v2.bmk"));
    // A directory at the file's path makes opening it for writing fail.
    ASSERT_TRUE(QDir().mkpath(dir + "/pump.v2.bmk"));
    panel->on_pushButtonNavUp_pressed();
    ASSERT_TRUE(panel->recordList()->isModified());
    w.on_actionSaveBookmarks_triggered();
    EXPECT_TRUE(panel->recordList()->isModified());
    // Log lines are joined with a newline, character 10, so the message can be searched as one
    // text.
    EXPECT_TRUE(log.lines.join(QChar(10)).contains("[Error] Cannot save file " + dir + "/pump.v2.bmk: ("));
    // Removing the directory lets the later saves in this case write again.
    ASSERT_TRUE(QDir(dir + "/pump.v2.bmk").removeRecursively());

    // Saving the model keeps the saved views in it and writes the bookmark file too; reopened, the panel
    // lists the saved views.
    ASSERT_TRUE(w.loadFile(v1));
    ASSERT_TRUE(waitIdle(w));
    prompts.run = answer("Kept in the model", "");
    w.on_actionNewBookmark_triggered();
    // Removing the file first shows that the model save itself writes the bookmark file again.
    QFile::remove(own);
    w.on_actionSave_triggered();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(QFileInfo::exists(own));
    w.unLoadFile();
    ASSERT_TRUE(w.loadFile(v1));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(w) == QStringList{"Kept in the model"}; }, 5000))
        << rows(w).join(",").toStdString();
    QSignalSpy used(panel, &BookmarkWidget::useBookmarkItem);
    // The panel's setcurrentRow emits one use, and its id must belong to a saved view that the
    // manager knows, tying the listed row to a real view.
    panel->setcurrentRow(0);
    ASSERT_EQ(used.count(), 1);
    EXPECT_TRUE(w.sceneModel()->getViewManager()->GetViewByID(used.at(0).at(0).value<qint64>()));
}

// A bookmark file the window cannot take whole (damaged, past a bound, or more than the memory left
// holds) is reported when the model opens, the model opens all the same, and no save writes over the
// file, whatever was done to the bookmarks since: what the file holds past what was read stays.
TEST(BookmarkWindow, AFileNotReadWholeIsReportedAndNeverWrittenOver)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    using namespace bookmark_file_test;
    const QString dir = folder("bmk-not-whole");
    ASSERT_TRUE(QFile::copy(kSample, dir + "/model.dazo"));
    const QString path = dir + "/model.bmk";
    const QString unread = "The bookmark file " + path + " could not be read when the model was opened; it is left as it is.";
    const QString inPart = "The bookmark file " + path + " was read only in part when the model was opened; it is left as "
                           "it is, so that what was not read is kept. The bookmarks are kept as the model's saved views.";
    QByteArray described;
    // 200 bookmarks with 6000-character descriptions make a text of over 1.2 million bytes. The
    // failing size, half of that, stops any allocation that big while the model opens.
    for (int i = 0; i < 200; ++i)
        described += "<bookmark><Name type=\"10\">B</Name><Description type=\"10\">" + QByteArray(6000, 'd') +
                     "</Description></bookmark>";
    const struct
    {
        const char* what;
        QByteArray file;
        std::size_t failing; // an allocation of this many bytes or more fails while the model opens (0: none)
        int rows;       // the bookmark being read at a bound keeps what came before it
        const char* level;
        QString opened; // the end of a line logged as the model opens
        QString saved;  // logged by the save that leaves the file alone
    } cases[] = {
        {"damaged", "<NerioBookmark version=\"1.0\"><bookmarks><bookmark><Name type=\"10\">Half", 0, 0, "Error",
         "Parse error at line 1, column 71: (Premature end of document.)", unread},
        {"one bookmark past the bound", manyBookmarks(BookmarkParser::MaxBookmarks + 1), 0, BookmarkParser::MaxBookmarks,
         "Warning", "The bookmark file " + path + " was read only in part: saving the model does not write over it.", inPart},
        {"a name past the bound", bookmarkFile(namedBookmark("first") + namedBookmark(QByteArray(BookmarkParser::MaxTextLength + 1, 'n'))),
         0, 2, "Warning", "The bookmark file " + path + " was read only in part: saving the model does not write over it.", inPart},
        {"more than the memory left", bookmarkFile(described), std::size_t(described.size() / 2), 0, "Error",
         "The bookmark file " + path + " is not read: the memory left does not hold it.", unread},
    };
    // One window serves every case, and each loadFile replaces the model opened by the case
    // before.
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ScriptedPrompts prompts;
    prompts.answer = QMessageBox::Discard; // the bookmark added is a change of the model
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(path);
            // The file is written and closed at the end of this block, before the model opens.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.file);
        }
        LogCapture log;
        {
            // The failing allocation lives only while the model opens. It ends with this block, so
            // the checks and the save after it allocate normally.
            std::unique_ptr<allocation_test::FailingAllocation> failing;
            if (c.failing)
                failing = std::make_unique<allocation_test::FailingAllocation>(1, c.failing);
            ASSERT_TRUE(w.loadFile(dir + "/model.dazo"));
            ASSERT_TRUE(waitIdle(w));
            // Checking that an allocation did fail shows that the low-memory path actually ran.
            if (failing) {
                EXPECT_TRUE(failing->failed());
            }
        }
        ASSERT_TRUE(w.sceneModel()->getModel() && w.sceneModel()->getModel()->asGroup()) << "the model opens";
        // The damaged file and the memory failure list nothing. The bound cases list what was
        // read.
        EXPECT_EQ(w.bookmarkPanel()->listWidget()->count(), c.rows);
        EXPECT_TRUE(log.hasLevel(c.level, c.opened)) << log.lines.join(QChar(10)).toStdString();

        prompts.run = answer("New one", "");
        // After a bookmark is added, the list holds only the new one in every case.
        w.on_actionNewBookmark_triggered();
        EXPECT_EQ(rows(w), QStringList{"New one"});
        w.on_actionSaveBookmarks_triggered();
        // The file keeps exactly the bytes it had before the model opened, whatever the panel now
        // holds.
        EXPECT_EQ(bytesOf(path), c.file);
        EXPECT_TRUE(log.hasLevel("Warning", c.saved)) << log.lines.join(QChar(10)).toStdString();
    }
}

TEST(BookmarkWindow, TipsAndSelectionActionsOnceAModelIsOpen)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QString dir = folder("tips");
    ASSERT_TRUE(QFile::copy(kSample, dir + "/model.dazo"));
    TestWindow w;
    // These actions are added before the model loads, so the window finds them under these keys
    // when it updates the menu state.
    QAction* hide = w.add("Basic_Hide");
    QAction* colour = w.add("Basic_NodeColor");
    w.show();
    ASSERT_TRUE(w.loadFile(dir + "/model.dazo"));
    ASSERT_TRUE(waitIdle(w));

    QSignalSpy changes(w.statusBar(), &QStatusBar::messageChanged);
    w.onCommandTipChanged("Pick the first point");
    // The same tip twice changes the status bar once.
    w.onCommandTipChanged("Pick the first point");
    // The bar is read only after queued events run, so a tip applied through a queued call is seen
    // too.
    ASSERT_TRUE(nerio_test::waitQueued());
    EXPECT_EQ(w.statusBar()->currentMessage(), "Pick the first point");
    EXPECT_EQ(changes.count(), 1);
    // An empty tip clears the message.
    w.onCommandTipChanged("");
    ASSERT_TRUE(nerio_test::waitQueued());
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());

    // Nothing is selected yet, so both selection actions are off.
    w.updateGloablMenuState();
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_FALSE(colour->isEnabled());
    osg::ref_ptr<Vantor::Model> top = Vantor::Model::GetTopModel(w.sceneModel()->getRootSwitch());
    ASSERT_TRUE(top && top->getModelChildrenNum() > 0);
    // Selecting the top model's first child enables both actions. The wait allows the enabling to
    // come through the event loop.
    w.sceneView()->getSelectionManager()->selectNode(top->getModelChild(0), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hide->isEnabled() && colour->isEnabled(); }, 2000));
}

// A saved view renamed in the panel keeps its new name and remark through the refills that adding and
// deleting other views cause, is one undo step, and is in the model file once it is saved.
TEST(BookmarkWindow, ARenameIsTheSavedViewsAndIsSaved)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QString dir = folder("bmk-rename");
    const QString model = dir + "/model.dazo";
    ASSERT_TRUE(QFile::copy(kSample, model));
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ScriptedPrompts prompts;
    ASSERT_TRUE(w.loadFile(model));
    ASSERT_TRUE(waitIdle(w));
    // Two saved views, Front and Side, to rename and delete around.
    for (const char* name : {"Front", "Side"}) {
        prompts.run = answer(name, "");
        w.on_actionNewBookmark_triggered();
    }
    ASSERT_EQ(rows(w), (QStringList{"Front", "Side"}));

    BookmarkWidget* panel = w.bookmarkPanel();
    panel->listWidget()->setCurrentRow(0);
    const QString renamed = QString::fromUtf8("正面 renamed");
    prompts.run = answer(renamed, QString::fromUtf8("右侧"));
    // Row 0 gets both a new name and a remark from the one dialog.
    panel->on_pushButtonEditBookmark_pressed();
    auto* front = dynamic_cast<Vantor::UserView*>(views(w)[0].get());
    ASSERT_TRUE(front);
    EXPECT_EQ(QString::fromLocal8Bit(front->getViewName().c_str()), renamed);
    EXPECT_EQ(QString::fromLocal8Bit(front->getViewRemark().c_str()), QString::fromUtf8("右侧"));
    // One undo brings back both the old name and the old remark, so the edit is a single step.
    w.undoLastCommand();
    EXPECT_EQ(rows(w), (QStringList{"Front", "Side"}));
    w.redoLastCommand();
    EXPECT_EQ(rows(w), (QStringList{renamed, "Side"}));
    // An empty name is no name: the view keeps its own.
    prompts.run = answer("", "");
    panel->on_pushButtonEditBookmark_pressed();
    EXPECT_EQ(rows(w), (QStringList{renamed, "Side"}));

    // Adding Top and then deleting Side each refill the panel, and the renamed row must come
    // through both.
    prompts.run = answer("Top", "");
    w.on_actionNewBookmark_triggered();
    EXPECT_EQ(rows(w), (QStringList{renamed, "Side", "Top"}));
    // Ok confirms the delete question.
    prompts.answer = QMessageBox::Ok;
    panel->listWidget()->setCurrentRow(1);
    panel->on_pushButtonDeleteBookmark_pressed();
    EXPECT_EQ(rows(w), (QStringList{renamed, "Top"}));

    // The edits count as changes of the model, and saving it clears them.
    ASSERT_TRUE(w.hasUnsavedChanges());
    w.on_actionSave_triggered();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_FALSE(w.hasUnsavedChanges());
    w.unLoadFile();
    QFile::remove(dir + "/model.bmk"); // the panel's own copy of the names: only the model's count here
    ASSERT_TRUE(w.loadFile(model));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(w) == QStringList{renamed, "Top"}; }, 5000))
        << rows(w).join(",").toStdString();
    // Exactly the two views left before the save come back from the model file, with the first
    // still holding its remark.
    ASSERT_EQ(views(w).size(), 2u);
    auto* read = dynamic_cast<Vantor::UserView*>(views(w)[0].get());
    ASSERT_TRUE(read);
    EXPECT_EQ(QString::fromLocal8Bit(read->getViewRemark().c_str()), QString::fromUtf8("右侧"));
}
