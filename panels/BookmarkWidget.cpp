/*
 * Keeps the bookmark panel's rows and its record list in step: each row is a
 * BookmarkListWidgetItem pointing at a record owned by m_records, so rows are cleared before the
 * records go. Records arrive one at a time through addBookmarkItem and insertBookmarkItem, or all
 * at once through loadBookmarks, which reads them with a BookmarkParser. Moves by button or by
 * drag reorder the records to match the rows, and every change signalled by the list model raises
 * m_rowsGeneration. Deleting, editing, updating and applying a bookmark are not done here: the
 * panel emits signals with the row or its bookmark id and is refilled from outside.
 */
#include "panels/BookmarkWidget.h"

#include <algorithm>

#include "common/Prompts.h"
#include "common/ShownText.h"
#include "panels/BookmarkDialog.h"
#include "panels/BookmarkListWidgetItem.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkResources.h"

#include "vantor/util/LogHandler.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>

#include <new>
#include <vector>

namespace {

// The buttons' words, shown only where the icon is not built in.
struct ButtonWord
{
    // A pointer to member, applied to the form as ui.*button, so one table can reach each button
    // of the form.
    QPushButton* Ui_BookmarkWidgetClass::*button;
    const char* icon;
    const char* word;
};

// Each entry pairs a button with its icon resource and the word shown instead when that file is
// missing; QT_TRANSLATE_NOOP only marks the word, and the constructor translates it in the same
// "BookmarkWidgetClass" context.
const ButtonWord kButtons[] = {
    {&Ui_BookmarkWidgetClass::pushButtonAddBookmark, ":/VantorViewer/icon/AddView.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Add")},
    {&Ui_BookmarkWidgetClass::pushButtonRefreshBookmark, ":/VantorViewer/refresh.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Refresh")},
    {&Ui_BookmarkWidgetClass::pushButtonUpdateBookmark, ":/VantorViewer/icon/updateView.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Update")},
    {&Ui_BookmarkWidgetClass::pushButtonEditBookmark, ":/VantorViewer/icon/edit_bookmark.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Edit")},
    {&Ui_BookmarkWidgetClass::pushButtonNavDown, ":/VantorViewer/icon/navdown.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Down")},
    {&Ui_BookmarkWidgetClass::pushButtonNavUp, ":/VantorViewer/icon/navup.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Up")},
    {&Ui_BookmarkWidgetClass::pushButtonClearBookmark, ":/VantorViewer/icon/navdelete.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Clear")},
    {&Ui_BookmarkWidgetClass::pushButtonDeleteBookmark, ":/VantorViewer/icon/deleteView.png",
     QT_TRANSLATE_NOOP("BookmarkWidgetClass", "Delete")},
};

} // namespace

BookmarkWidget::BookmarkWidget(QWidget* parent) : QWidget(parent)
{
    // The form's icons come from the panel's own resources.
    initBookmarkResources();
    // setupUi makes the buttons the table points at, so it must run before the loop below.
    ui.setupUi(this);
    // A QIcon of a missing file is not null: ask for the file itself.
    for (const ButtonWord& b : kButtons)
        if (!QFile::exists(QLatin1String(b.icon)))
            (ui.*b.button)->setText(QCoreApplication::translate("BookmarkWidgetClass", b.word));
    setWindowFlags(Qt::WindowFlags(0x8000000));
    setAccessibleName(tr("Bookmark manager"));
    // The delegate gets the list as parent, so the list deletes it.
    ui.listWidgetBookmark->setItemDelegate(new BookmarkListWidgetItemDelegate(ui.listWidgetBookmark));
    ui.pushButtonRefreshBookmark->hide();
    ui.pushButtonUpdateBookmark->hide();
    // Rows dragged to another place take their records along, so the records keep the order shown.
    connect(ui.listWidgetBookmark->model(), &QAbstractItemModel::rowsMoved, this, &BookmarkWidget::followDraggedRows);
    QAbstractItemModel* rows = ui.listWidgetBookmark->model();
    // Every insert, removal, move, reset, data change or layout change of the rows, from a drag, a
    // load or an edit alike, raises the counter read by rowsGeneration().
    const auto changed = [this] { ++m_rowsGeneration; };
    connect(rows, &QAbstractItemModel::rowsInserted, this, changed);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(rows, &QAbstractItemModel::rowsMoved, this, changed);
    connect(rows, &QAbstractItemModel::modelReset, this, changed);
    connect(rows, &QAbstractItemModel::dataChanged, this, changed);
    connect(rows, &QAbstractItemModel::layoutChanged, this, changed);
}

BookmarkWidget::~BookmarkWidget()
{
    // The rows point at the records: they go first.
    ui.listWidgetBookmark->clear();
    // The list and its model outlive this part of the object: QWidget deletes them, and the model
    // resets on the way out. Its signals must not reach a widget that is already half gone.
    ui.listWidgetBookmark->model()->disconnect(this);
}

// The record goes to the end of m_records and the item, made with the list as parent, to the end
// of the rows, so both keep the same index.
void BookmarkWidget::addBookmarkItem(BookmarkRecord* record, BookmarkPicture picture)
{
    if (!record)
        return;
    // The list is made on the first record, which is why recordList() is null before any bookmark
    // or file.
    if (!m_records)
        m_records = std::make_unique<BookmarkRecordList>();
    m_records->append(record);
    auto* item = new BookmarkListWidgetItem(record, ui.listWidgetBookmark);
    item->setPicture(std::move(picture));
    item->setup();
}

void BookmarkWidget::insertBookmarkItem(int row, BookmarkRecord* record, BookmarkPicture picture)
{
    if (!record)
        return;
    if (!m_records)
        m_records = std::make_unique<BookmarkRecordList>();
    // A row out of range goes to the end: with 3 rows, row -1 or row 5 gives 3, row 2 gives 2; the
    // same index serves record and row.
    const int at = row < 0 || row > ui.listWidgetBookmark->count() ? ui.listWidgetBookmark->count() : row;
    m_records->insert(at, record);
    // Made without a parent so that insertItem places it at `at` rather than appending it.
    auto* item = new BookmarkListWidgetItem(record, nullptr);
    item->setPicture(std::move(picture));
    item->setup();
    ui.listWidgetBookmark->insertItem(at, item);
}

QHash<const BookmarkRecord*, std::function<QImage()>> BookmarkWidget::picturesToMake(int rows) const
{
    QHash<const BookmarkRecord*, std::function<QImage()>> pictures;
    // Capping by the current count makes the default maximum mean all rows; only
    // BookmarkListWidgetItem rows with a record and a pending maker are taken, keyed by record so
    // a save can match each maker to what it writes.
    for (int row = 0; row < std::min(rows, ui.listWidgetBookmark->count()); ++row)
        if (auto* item = dynamic_cast<BookmarkListWidgetItem*>(ui.listWidgetBookmark->item(row)))
            if (item->record() && item->pictureToMake().make)
                pictures.insert(item->record(), item->pictureToMake().make);
    return pictures;
}

bool BookmarkWidget::loadBookmarks(const QString& path, bool* inPart)
{
    if (inPart)
        *inPart = false;
    // The rows point at the records: they go first.
    ui.listWidgetBookmark->clear();
    m_records.reset();
    // Whatever loading takes comes from the memory left: when that runs out, none of the file is shown.
    // The rows are made whole before the list takes them.
    try {
        BookmarkParser parser;
        // A null list means the file could not be opened or memory ran short; the panel then stays
        // without records.
        m_records = parser.read(path);
        if (!m_records)
            return false;
        // Holding the items in unique_ptr until all are built means a bad_alloc midway frees them
        // and the list never sees a partial set.
        std::vector<std::unique_ptr<BookmarkListWidgetItem>> rows;
        rows.reserve(std::size_t(m_records->size()));
        for (BookmarkRecord* record : m_records->records()) {
            rows.push_back(std::make_unique<BookmarkListWidgetItem>(record, nullptr));
            // A null record still gets a row so rows and records keep the same indexes, but it is
            // not set up.
            if (record)
                rows.back()->setup();
        }
        for (std::unique_ptr<BookmarkListWidgetItem>& row : rows)
            ui.listWidgetBookmark->addItem(row.release());
        // Records just read count as unmodified.
        m_records->setModified(false);
        if (inPart)
            *inPart = parser.readInPart();
        // True only for a complete, error-free read: a file that did not parse gives an empty
        // panel and false, a partial read gives the records before the bound and false.
        return parser.errorString().isEmpty() && !parser.readInPart();
    } catch (const std::bad_alloc&) {
        ui.listWidgetBookmark->clear();
        m_records.reset();
        // Reporting allocates too, so a second bad_alloc is swallowed and the load still returns
        // false.
        try {
            Vantor::LogHandler::getInstance()->reportError(
                tr("The bookmark file %1 is not shown: the memory left does not hold its bookmarks.").arg(path));
        } catch (const std::bad_alloc&) {
        }
        return false;
    }
}

void BookmarkWidget::clearBookmarks(bool ask)
{
    if (ask
        && Prompts::get().question(this, tr("Clear bookmarks"), tr("Delete all the bookmark(s) ?"),
                                   QMessageBox::Yes | QMessageBox::Cancel)
            != QMessageBox::Yes)
        return;
    ui.listWidgetBookmark->clear();
    // With no record list nothing was loaded, so no clearAllBookItems is emitted.
    if (!m_records)
        return;
    m_records->clear();
    m_records->setModified(false);
    emit clearAllBookItems();
}

qint64 BookmarkWidget::bookmarkIdAt(int row) const
{
    return BookmarkListWidgetItem::bookmarkId(ui.listWidgetBookmark->item(row));
}

void BookmarkWidget::on_pushButtonAddBookmark_pressed()
{
    emit newBookmarkRequest();
}

void BookmarkWidget::moveCurrent(int step)
{
    QListWidget* list = ui.listWidgetBookmark;
    const int row = list->currentRow();
    const int target = row + step;
    // Nothing moves without a current row or when the target falls off either end: with 4 rows,
    // step +1 from row 3 gives target 4 and stops.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    // takeItem removes the row without deleting it, so the same item is put back at target.
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(target, item);
    list->setCurrentRow(target);
    // The move is by one place, so swapping the two records gives the same order as taking one out
    // and inserting it.
    if (m_records)
        m_records->swap(row, target);
}

void BookmarkWidget::on_pushButtonNavUp_pressed()
{
    moveCurrent(-1);
}

void BookmarkWidget::on_pushButtonNavDown_pressed()
{
    moveCurrent(+1);
}

void BookmarkWidget::followDraggedRows()
{
    if (!m_records)
        return;
    // Records are collected from the rows top to bottom, skipping rows that are not
    // BookmarkListWidgetItem, and reorder receives them in that order.
    QList<BookmarkRecord*> order;
    for (int i = 0; i < ui.listWidgetBookmark->count(); ++i)
        if (auto* item = dynamic_cast<BookmarkListWidgetItem*>(ui.listWidgetBookmark->item(i)))
            order.append(item->record());
    m_records->reorder(order);
}

void BookmarkWidget::on_pushButtonDeleteBookmark_pressed()
{
    // With no current row currentRow is -1 and item(-1) is null, so nothing is asked.
    const int row = ui.listWidgetBookmark->currentRow();
    QListWidgetItem* item = ui.listWidgetBookmark->item(row);
    if (!item)
        return;
    if (Prompts::get().question(this, tr("Bookmark manager"), tr("Delete \"%1\" bookmark entry ?").arg(item->text()),
                                QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        emit removeBookItemByIndex(unsigned(row));
}

void BookmarkWidget::on_pushButtonEditBookmark_pressed()
{
    auto* item = dynamic_cast<BookmarkListWidgetItem*>(ui.listWidgetBookmark->currentItem());
    if (!item || !item->record())
        return;
    // The dialog is made once, as a child of the panel, and reused for each edit.
    if (!m_dialog)
        m_dialog = new BookmarkDialog(this);
    BookmarkRecord* record = item->record();
    // The fields show long texts cut; what the user leaves as shown stays whole.
    const QString wholeName = record->value(BookmarkKey::name()).toString();
    const QString wholeDescription = record->value(BookmarkKey::description()).toString();
    m_dialog->nameEdit()->setText(shownText(wholeName));
    m_dialog->descriptionEdit()->clear();
    m_dialog->descriptionEdit()->appendPlainText(shownText(wholeDescription));
    if (Prompts::get().exec(m_dialog) != QDialog::Accepted)
        return;
    const QString name = editedText(m_dialog->getName(), wholeName);
    const QString description = editedText(m_dialog->getDescription(), wholeDescription);
    record->insert(BookmarkKey::name(), name);
    record->insert(BookmarkKey::description(), description);
    // setup redraws the row from the changed record before the signal goes out.
    item->setup();
    if (m_records)
        m_records->setModified(true);
    // Last: the saved view takes the edit, and the refill that follows replaces this row and its record.
    emit editBookmarkItemRequest(BookmarkListWidgetItem::bookmarkId(item), name, description);
}

void BookmarkWidget::on_pushButtonRefreshBookmark_pressed()
{
}

void BookmarkWidget::on_pushButtonUpdateBookmark_pressed()
{
    if (QListWidgetItem* item = ui.listWidgetBookmark->currentItem())
        emit updateBookmarkItemRequest(BookmarkListWidgetItem::bookmarkId(item));
}

void BookmarkWidget::on_pushButtonClearBookmark_pressed()
{
    // Without a record list the button does nothing, not even ask.
    if (!m_records)
        return;
    clearBookmarks(true);
    m_records->setModified(true);
}

void BookmarkWidget::on_listWidgetBookmark_itemDoubleClicked(QListWidgetItem* item)
{
    if (item)
        emit useBookmarkItem(BookmarkListWidgetItem::bookmarkId(item));
}

int BookmarkWidget::getcurrentRow()
{
    return ui.listWidgetBookmark->currentRow();
}

void BookmarkWidget::setcurrentRow(int row)
{
    QListWidgetItem* item = ui.listWidgetBookmark->item(row);
    // item(row) is null past the end and negatives are caught first, so only an existing row is
    // made current and applied.
    if (row < 0 || !item)
        return;
    ui.listWidgetBookmark->setCurrentRow(row);
    emit useBookmarkItem(BookmarkListWidgetItem::bookmarkId(item));
}
