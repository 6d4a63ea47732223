// The bookmark panel: its refill from the saved views, its buttons and the ids it hands on.

#include "BookmarkFixtures.h"
#include "LogCapture.h"

#include "panels/BookmarkDialog.h"
#include "panels/BookmarkListWidgetItem.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkWidget.h"
#include "panels/UserViewManagerChangedListener.h"
#include "support/BookmarkFiles.h"
#include "support/FailingAllocation.h"
#include "support/TestSupport.h"
#include "vantor/view/ViewManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>

using bookmark_test::savedView;
using bookmark_test::ScriptedPrompts;

namespace {

// Equals 4294967296 + 5 = 4294967301, the id written into the good file below; its low 32 bits
// alone would read as 5.
const qint64 kWide = (qint64(1) << 32) + 5; // an id an int cannot hold

// A panel fed by a view manager through the listener, as the main window wires them.
struct PanelRig
{
    BookmarkWidget panel;
    osg::ref_ptr<Vantor::ViewManager> views = new Vantor::ViewManager;
    // The rig and the listener share the receiver; the rig keeps it to set busy and to call
    // refreshBookmarkList on it directly.
    std::shared_ptr<BookmarkRefreshReceiver> receiver = std::make_shared<BookmarkRefreshReceiver>();

    PanelRig()
    {
        receiver->panel = &panel;
        // receiver->panel is set before the listener is added, so any change the listener passes
        // on finds the panel.
        views->AddViewListener(std::make_shared<UserViewManagerChangedListener>(receiver));
    }
    // Views named by the letters, ids 1, 2, 3 ...
    void addViews(const QString& names)
    {
        // The id comes from the letter's code: 'A' gives 1 and 'C' gives 3; the name is the letter
        // and the remark is empty.
        for (const QChar c : names)
            views->AddView(savedView(c.unicode() - 'A' + 1, QString(c), QString(), 0).get());
    }
    QListWidget* list() { return panel.listWidget(); }
    QStringList rows()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    QStringList recordNames()
    {
        QStringList names;
        // A panel with no record list yet gives an empty list rather than failing.
        if (BookmarkRecordList* records = panel.recordList())
            for (BookmarkRecord* r : records->records())
                names << r->value(BookmarkKey::name()).toString();
        return names;
    }
};

// Returns the bounding box of every differing pixel, or an empty QRect when none differ; both
// images are walked over the size of before, so after must be at least as large.
QRect changedArea(const QImage& before, const QImage& after)
{
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

TEST(BookmarkPanel, RefillsFromTheSavedViews)
{
    PanelRig rig;
    // The wide id and the UTF-8 name and remark check that neither is narrowed or mangled on the
    // way into the row.
    rig.views->AddView(savedView(kWide, QString::fromUtf8("正面"), QString::fromUtf8("右侧隐藏"), 0).get());
    rig.views->AddView(savedView(7, "Walk", "", 3, QSize(128, 96)).get());

    ASSERT_EQ(rig.list()->count(), 2);
    ASSERT_TRUE(rig.panel.recordList());
    EXPECT_FALSE(rig.panel.recordList()->isModified());
    QListWidgetItem* front = rig.list()->item(0);
    EXPECT_EQ(front->text(), QString::fromUtf8("正面"));
    EXPECT_EQ(front->toolTip(), QString::fromUtf8("右侧隐藏"));
    EXPECT_EQ(BookmarkListWidgetItem::bookmarkId(front), kWide);
    // The record keeps the id as an unsigned 64-bit value, not an int.
    EXPECT_EQ(rig.panel.recordList()->at(0)->value(BookmarkKey::id()).userType(), QMetaType::ULongLong);

    // The thumbnail sits on a frame 12 pixels larger; the row is 4 pixels larger still.
    const QPixmap framed = front->data(Qt::DecorationRole).value<QPixmap>();
    // 128 + 12 gives the 140 square frame; the pixels at 0, 2 and 3 trace its layers inward to the
    // grey picture at 6,6, and the delegate's 144 adds the row's 4.
    EXPECT_EQ(framed.size(), QSize(140, 140));
    EXPECT_EQ(framed.toImage().pixel(0, 0), QColor(245, 245, 245).rgb());
    EXPECT_EQ(framed.toImage().pixel(2, 2), QColor(229, 229, 229).rgb());
    EXPECT_EQ(framed.toImage().pixel(3, 3), QColor(Qt::white).rgb());
    EXPECT_EQ(framed.toImage().pixel(6, 6), QColor(120, 120, 120).rgb());
    BookmarkListWidgetItemDelegate delegate;
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), rig.list()->model()->index(0, 0)), QSize(144, 144));
    // A 128 by 96 picture keeps its shape: 96 + 12 gives 108 in height.
    EXPECT_EQ(rig.list()->item(1)->data(Qt::DecorationRole).value<QPixmap>().size(), QSize(140, 108));

    // A walk view carries the walk mark 10 pixels in from the lower left corner.
    const QImage plain = savedView(7, "Walk", "", 0, QSize(128, 96))->getImage();
    // Comparing the picture thumbnailed with manipulator 3 against the raw image isolates the
    // mark; 96 - 10 - 24 = 62 places a 24-pixel box 10 pixels above the bottom edge.
    const QImage marked = bookmarkThumbnail(*savedView(7, "Walk", "", 3, QSize(128, 96)));
    const QRect mark = changedArea(plain.convertToFormat(QImage::Format_ARGB32), marked.convertToFormat(QImage::Format_ARGB32));
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_TRUE(QRect(10, 62, 24, 24).contains(mark)) << mark.x() << "," << mark.y() << " " << mark.width() << "x" << mark.height();
    EXPECT_GE(mark.width(), 20);
    // Manipulator 0 gets no mark, so its thumbnail equals the raw image.
    EXPECT_EQ(changedArea(plain, bookmarkThumbnail(*savedView(7, "Walk", "", 0, QSize(128, 96)))), QRect());

    // Each change of the views refills the list in the manager's order.
    rig.views->RemoveViewByIndex(0);
    ASSERT_EQ(rig.rows(), QStringList{"Walk"});
    rig.views->ClearAllView();
    EXPECT_EQ(rig.list()->count(), 0);
    EXPECT_EQ(rig.panel.recordList()->size(), 0);
}

TEST(BookmarkPanel, RefillKeepsTheCurrentBookmarkAndSkipsARefillInsideARefill)
{
    PanelRig rig;
    rig.addViews("ABC");
    rig.list()->setCurrentRow(1);
    // Adding D refills the list, yet row 1 stays current.
    rig.views->AddView(savedView(9, "D", "", 0).get());
    EXPECT_EQ(rig.list()->currentRow(), 1);

    // A view added behind the manager's back shows only with the next refill, and not while one runs.
    rig.views->addChild(savedView(10, "E", "", 0).get());
    // With busy set, the refill returns at once, as it would inside a running refill.
    rig.receiver->busy = true;
    refreshBookmarkList(*rig.receiver, rig.views.get());
    EXPECT_EQ(rig.rows(), (QStringList{"A", "B", "C", "D"}));
    rig.receiver->busy = false;
    // A null manager leaves the rows as they are.
    refreshBookmarkList(*rig.receiver, nullptr);
    EXPECT_EQ(rig.rows(), (QStringList{"A", "B", "C", "D"}));
    refreshBookmarkList(*rig.receiver, rig.views.get());
    EXPECT_EQ(rig.rows(), (QStringList{"A", "B", "C", "D", "E"}));
}

TEST(BookmarkPanel, UpAndDownMoveRowAndRecordExceptAtTheEnds)
{
    // Each case gives the starting row, the direction, the expected rows and records, the current
    // row after and whether the record list is marked modified; the first three cases do nothing
    // at the top, at the bottom and with no current row.
    const struct
    {
        int current;
        bool up;
        QStringList rows;
        int currentAfter;
        bool modified;
    } cases[] = {
        {0, true, {"A", "B", "C"}, 0, false},
        {2, false, {"A", "B", "C"}, 2, false},
        {-1, true, {"A", "B", "C"}, -1, false},
        {1, true, {"B", "A", "C"}, 0, true},
        {1, false, {"A", "C", "B"}, 2, true},
        {2, true, {"A", "C", "B"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 %2").arg(c.current).arg(c.up ? "up" : "down").toStdString());
        PanelRig rig;
        rig.addViews("ABC");
        rig.list()->setCurrentRow(c.current);
        if (c.up)
            rig.panel.on_pushButtonNavUp_pressed();
        else
            rig.panel.on_pushButtonNavDown_pressed();
        EXPECT_EQ(rig.rows(), c.rows);
        EXPECT_EQ(rig.recordNames(), c.rows);
        EXPECT_EQ(rig.list()->currentRow(), c.currentAfter);
        EXPECT_EQ(rig.panel.recordList()->isModified(), c.modified);
        // The saved views keep their order.
        EXPECT_EQ(rig.views->GetAllView()[0]->getViewID(), 1);
    }
}

TEST(BookmarkPanel, DeleteAsksAndOnlyNamesTheRow)
{
    PanelRig rig;
    rig.addViews("ABC");
    // The signal carries the row index, not the view id: row 1 for B.
    QSignalSpy removed(&rig.panel, &BookmarkWidget::removeBookItemByIndex);
    ScriptedPrompts prompts;

    // Without a current row nothing is asked.
    rig.panel.on_pushButtonDeleteBookmark_pressed(); // no current row
    EXPECT_TRUE(prompts.questions.isEmpty());

    rig.list()->setCurrentRow(1);
    prompts.answer = QMessageBox::Cancel;
    rig.panel.on_pushButtonDeleteBookmark_pressed();
    EXPECT_EQ(prompts.questions, QStringList{"Bookmark manager|Delete \"B\" bookmark entry ?"});
    EXPECT_EQ(removed.count(), 0);

    prompts.answer = QMessageBox::Ok;
    rig.panel.on_pushButtonDeleteBookmark_pressed();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toUInt(), 1u);
    EXPECT_EQ(rig.list()->count(), 3); // the refill after the views changed removes the row
}

TEST(BookmarkPanel, EditChangesTheCurrentRowsOwnRecordAfterADrag)
{
    PanelRig rig;
    rig.addViews("ABC");
    // A drag inside the list moves the row; its record moves with it.
    ASSERT_TRUE(rig.list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    EXPECT_EQ(rig.rows(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(rig.recordNames(), (QStringList{"C", "A", "B"}));
    EXPECT_TRUE(rig.panel.recordList()->isModified());
    // Clearing the flag leaves the edit below as the only thing that can set it again.
    rig.panel.recordList()->setModified(false);

    ScriptedPrompts prompts;
    rig.panel.on_pushButtonEditBookmark_pressed(); // no current row: no dialog
    EXPECT_EQ(prompts.dialogs, 0);

    rig.list()->setCurrentRow(0);
    QSignalSpy asked(&rig.panel, &BookmarkWidget::editBookmarkItemRequest);
    QString shownName, shownDescription;
    // The dialog is read for the current row's name and description, then filled in and accepted
    // as a user would.
    prompts.run = [&](QDialog* d) {
        auto* dialog = static_cast<BookmarkDialog*>(d);
        shownName = dialog->getName();
        shownDescription = dialog->getDescription();
        dialog->nameEdit()->setText("Top");
        dialog->descriptionEdit()->setPlainText(QString::fromUtf8("俯视"));
        return int(QDialog::Accepted);
    };
    rig.panel.on_pushButtonEditBookmark_pressed();
    EXPECT_EQ(shownName, "C");
    EXPECT_EQ(shownDescription, "");
    EXPECT_EQ(rig.rows(), (QStringList{"Top", "A", "B"}));
    EXPECT_EQ(rig.recordNames(), (QStringList{"Top", "A", "B"}));
    EXPECT_EQ(rig.list()->item(0)->toolTip(), QString::fromUtf8("俯视"));
    // The row keeps C's id 3 after the drag, so the edit follows the record, not manager index 0,
    // which belongs to A.
    EXPECT_EQ(BookmarkListWidgetItem::bookmarkId(rig.list()->item(0)), 3);
    EXPECT_TRUE(rig.panel.recordList()->isModified());
    // The saved view of the row is asked to take the edit.
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).value<qint64>(), 3);
    EXPECT_EQ(asked.at(0).at(1).toString(), "Top");
    EXPECT_EQ(asked.at(0).at(2).toString(), QString::fromUtf8("俯视"));

    // Declined: nothing changes. The saved views keep their names: a refill shows them again.
    prompts.run = [](QDialog*) { return int(QDialog::Rejected); };
    rig.panel.on_pushButtonEditBookmark_pressed();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(rig.rows(), (QStringList{"Top", "A", "B"}));
    // Nothing here acts on editBookmarkItemRequest, so the manager still holds A, B and C, and the
    // refill undoes both the edit and the drag.
    rig.views->NotifyViewChanged();
    EXPECT_EQ(rig.rows(), (QStringList{"A", "B", "C"}));
}

TEST(BookmarkPanel, ClearAsksOnlyWhenThereIsSomethingToClear)
{
    // One prompts object serves both panels, so the empty panel's silence is checked on the same
    // question list.
    ScriptedPrompts prompts;
    {
        BookmarkWidget empty;
        QSignalSpy cleared(&empty, &BookmarkWidget::clearAllBookItems);
        // An empty panel neither asks nor signals.
        empty.on_pushButtonClearBookmark_pressed();
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(cleared.count(), 0);
    }
    PanelRig rig;
    rig.addViews("AB");
    QSignalSpy cleared(&rig.panel, &BookmarkWidget::clearAllBookItems);
    prompts.answer = QMessageBox::Cancel;
    rig.panel.on_pushButtonClearBookmark_pressed();
    EXPECT_EQ(prompts.questions, QStringList{"Clear bookmarks|Delete all the bookmark(s) ?"});
    EXPECT_EQ(rig.list()->count(), 2);
    EXPECT_EQ(cleared.count(), 0);
    // A declined clear keeps the rows, yet the record list is still expected to be marked
    // modified.
    EXPECT_TRUE(rig.panel.recordList()->isModified());

    prompts.answer = QMessageBox::Yes;
    rig.panel.on_pushButtonClearBookmark_pressed();
    EXPECT_EQ(rig.list()->count(), 0);
    EXPECT_EQ(rig.panel.recordList()->size(), 0);
    EXPECT_EQ(cleared.count(), 1);
}

TEST(BookmarkPanel, RowsHandOnTheFullSixtyFourBitIds)
{
    PanelRig rig;
    rig.views->AddView(savedView(1, "A", "", 0).get());
    rig.views->AddView(savedView(kWide, "B", "", 0).get());
    QSignalSpy used(&rig.panel, &BookmarkWidget::useBookmarkItem);
    QSignalSpy updated(&rig.panel, &BookmarkWidget::updateBookmarkItemRequest);

    // Rows -1 and 2 lie outside the two rows, so the update press after them emits nothing.
    rig.panel.setcurrentRow(-1);
    rig.panel.setcurrentRow(2);
    rig.panel.on_pushButtonUpdateBookmark_pressed();
    EXPECT_EQ(used.count(), 0);
    EXPECT_EQ(updated.count(), 0);

    rig.panel.setcurrentRow(1);
    EXPECT_EQ(rig.panel.getcurrentRow(), 1);
    // The update press emits both useBookmarkItem and updateBookmarkItemRequest, and the double
    // click emits only the first, giving two uses and one update, each with the full id.
    rig.panel.on_pushButtonUpdateBookmark_pressed();
    rig.panel.on_listWidgetBookmark_itemDoubleClicked(rig.list()->item(1));
    ASSERT_EQ(used.count(), 2);
    EXPECT_EQ(used.at(0).at(0).value<qint64>(), kWide);
    EXPECT_EQ(used.at(1).at(0).value<qint64>(), kWide);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).value<qint64>(), kWide);
}

// Views added one by one, as a model's views arrive, each add one row: the list is not built again
// for every view. Any other change still refills it from the manager.
TEST(BookmarkPanel, ViewsAddedOneByOneAddOneRowEach)
{
    PanelRig rig;
    int rowsMade = 0;
    // Counts every row inserted into the model, so a full rebuild shows as a jump far past one per
    // view.
    QObject::connect(rig.list()->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { rowsMade += last - first + 1; });
    const int count = 200;
    for (int i = 0; i < count; ++i)
        rig.views->AddView(savedView(100 + i, QString::number(i), QString(), 0).get());
    EXPECT_EQ(rowsMade, count);
    ASSERT_EQ(rig.list()->count(), count);
    EXPECT_EQ(rig.panel.recordList()->size(), count);
    EXPECT_FALSE(rig.panel.recordList()->isModified());
    EXPECT_EQ(rig.panel.bookmarkIdAt(count - 1), 100 + count - 1);

    // One put in the middle lands in its place, with its record beside it.
    rig.views->InsertView(savedView(7, "middle", QString(), 0).get(), 1);
    EXPECT_EQ(rig.list()->item(1)->text(), "middle");
    EXPECT_EQ(rig.panel.recordList()->at(1)->value(BookmarkKey::name()).toString(), "middle");
    EXPECT_EQ(rowsMade, count + 1);

    // Rows changed in the panel itself: the next view refills the list from the manager.
    delete rig.list()->takeItem(0);
    rig.views->AddView(savedView(8, "last", QString(), 0).get());
    ASSERT_EQ(rig.list()->count(), count + 2);
    EXPECT_EQ(rig.list()->item(0)->text(), "0");
    EXPECT_EQ(rig.list()->item(count + 1)->text(), "last");

    // Many views given at once are one change.
    std::vector<osg::ref_ptr<Vantor::View>> more;
    for (int i = 0; i < 50; ++i)
        more.emplace_back(savedView(1000 + i, "more", QString(), 0).get());
    rowsMade = 0;
    // InsertViews is one change and so one rebuild: 200 + 2 + 50 = 252 rows inserted.
    EXPECT_EQ(rig.views->InsertViews(more, -1), 50u);
    EXPECT_EQ(rig.list()->count(), count + 52);
    EXPECT_EQ(rowsMade, count + 52);
}

TEST(BookmarkPanel, LoadingAFileTellsWhetherItWasRead)
{
    LogCapture log;
    const QString dir = nerio_test::scratchDir() + "/bookmark-panel";
    QDir().mkpath(dir);
    BookmarkWidget panel;
    // A null item adds nothing and creates no record list.
    panel.addBookmarkItem(nullptr);
    EXPECT_FALSE(panel.recordList());

    // A missing file leaves the panel without a record list.
    EXPECT_FALSE(panel.loadBookmarks(dir + "/missing.bmk"));
    EXPECT_FALSE(panel.recordList());

    QFile broken(dir + "/broken.bmk");
    broken.open(QIODevice::WriteOnly);
    broken.write("<NerioBookmark><bookmarks><bookmark>");
    broken.close();
    PanelRig rig;
    rig.addViews("AB");
    // A file cut off inside an element is refused, and the rows A and B already shown are gone
    // rather than kept.
    EXPECT_FALSE(rig.panel.loadBookmarks(broken.fileName()));
    EXPECT_EQ(rig.list()->count(), 0);

    QFile good(dir + "/good.bmk");
    good.open(QIODevice::WriteOnly);
    // The id of type 5 is kWide written in decimal, so it must load without loss.
    good.write("<NerioBookmark version=\"1.0\"><bookmarks><bookmark><Name type=\"10\">Kept</Name>"
               "<bookmarkId type=\"5\">4294967301</bookmarkId></bookmark></bookmarks></NerioBookmark>");
    good.close();
    bool inPart = true;
    EXPECT_TRUE(rig.panel.loadBookmarks(good.fileName(), &inPart));
    // A complete read sets inPart to false and replaces the manager's rows with the file's.
    EXPECT_FALSE(inPart);
    EXPECT_EQ(rig.rows(), QStringList{"Kept"});
    EXPECT_EQ(rig.panel.bookmarkIdAt(0), kWide);
    EXPECT_FALSE(rig.panel.recordList()->isModified());

    // Read only in part: the bookmarks before the bound are shown, and the caller is told.
    QFile many(dir + "/many.bmk");
    many.open(QIODevice::WriteOnly);
    // One past the bound: the load returns false although MaxBookmarks rows are shown, and inPart
    // tells the caller the file was cut at the bound rather than refused.
    many.write(bookmark_file_test::manyBookmarks(BookmarkParser::MaxBookmarks + 1));
    many.close();
    EXPECT_FALSE(rig.panel.loadBookmarks(many.fileName(), &inPart));
    EXPECT_TRUE(inPart);
    EXPECT_EQ(rig.list()->count(), BookmarkParser::MaxBookmarks);
    EXPECT_EQ(rig.panel.recordList()->size(), BookmarkParser::MaxBookmarks);
    EXPECT_FALSE(rig.panel.recordList()->isModified());
}

// Whatever allocation of loading a file runs out of memory, reading it or making its rows, the panel
// shows none of it and says why; the next file loads.
TEST(BookmarkPanel, RunningOutOfMemoryLoadingAFileShowsNoneOfIt)
{
    const QString dir = nerio_test::scratchDir() + "/bookmark-panel";
    QDir().mkpath(dir);
    const QString path = dir + "/memory.bmk";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bookmark_file_test::bookmarkFile(bookmark_file_test::namedBookmark("A") + bookmark_file_test::namedBookmark("B")));
    file.close();
    PanelRig rig;
    ASSERT_TRUE(rig.panel.loadBookmarks(path));
    // The pass made with 0 records how many allocations a good load makes; the loop then fails
    // each of them in turn, from 1 to that count.
    long allocations = 0;
    {
        LogCapture log;
        allocation_test::FailingAllocation count(0);
        ASSERT_TRUE(rig.panel.loadBookmarks(path));
        allocations = count.seen();
    }
    const QStringList refusals{"The bookmark file " + path + " is not read: the memory left does not hold it.",
                               "The bookmark file " + path + " is not shown: the memory left does not hold its bookmarks."};
    QSet<QString> said;
    for (long at = 1; at <= allocations; ++at) {
        SCOPED_TRACE(at);
        // Each pass starts with a row C, so an empty list afterwards proves the failed load
        // removed it.
        rig.addViews("C");
        ASSERT_EQ(rig.list()->count(), 1);
        LogCapture log;
        bool loaded = true;
        bool inPart = true;
        {
            allocation_test::FailingAllocation fail(at);
            loaded = rig.panel.loadBookmarks(path, &inPart);
            ASSERT_TRUE(fail.failed());
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(inPart);
        EXPECT_EQ(rig.list()->count(), 0);
        EXPECT_FALSE(rig.panel.recordList());
        const QStringList errors = log.lines.filter("[Error]");
        // Exactly one error line must be logged, and it must end in one of the two refusals; the
        // set records which refusals were seen.
        ASSERT_EQ(errors.size(), 1) << log.lines.join('\n').toStdString();
        for (const QString& refusal : refusals)
            if (errors.front().endsWith(refusal))
                said.insert(refusal);
        // Clearing the views makes the next pass's C the only row.
        rig.views->ClearAllView();
    }
    // Both the reader and the rows ran out somewhere.
    EXPECT_EQ(said.size(), 2);
    // After all the failures, a plain load still gives A and B.
    EXPECT_TRUE(rig.panel.loadBookmarks(path));
    EXPECT_EQ(rig.rows(), (QStringList{"A", "B"}));
}

TEST(BookmarkPanel, FormAndDialogAsTheyAreBuilt)
{
    BookmarkWidget panel;
    const Ui_BookmarkWidgetClass& form = panel.form();
    EXPECT_EQ(panel.windowTitle(), "BookmarkWidget");
    EXPECT_EQ(form.listWidgetBookmark->iconSize(), QSize(128, 128));
    EXPECT_EQ(form.listWidgetBookmark->dragDropMode(), QAbstractItemView::DragDrop);
    EXPECT_EQ(form.listWidgetBookmark->defaultDropAction(), Qt::MoveAction);
    EXPECT_TRUE(form.pushButtonRefreshBookmark->isHidden());
    EXPECT_TRUE(form.pushButtonUpdateBookmark->isHidden());
    EXPECT_EQ(form.pushButtonNavUp->toolTip(), "Move up a bookmark");
    EXPECT_FALSE(form.pushButtonNavUp->icon().availableSizes().isEmpty());
    EXPECT_TRUE(form.pushButtonNavUp->text().isEmpty());
    // Every button must carry an accessible name and may show text or an icon, but not both.
    for (QPushButton* button : panel.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_TRUE(button->text().isEmpty() || button->icon().availableSizes().isEmpty());
    }
    EXPECT_FALSE(form.listWidgetBookmark->accessibleName().isEmpty());

    BookmarkDialog dialog;
    // The dialog keeps a close button, has no context-help button and is modal.
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.nameEdit()->toolTip(), "Bookmark name");
    EXPECT_EQ(dialog.descriptionEdit()->toolTip(), "Bookmark description");
}
