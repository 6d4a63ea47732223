#pragma once

#include "panels/BookmarkRecordList.h"

#include <QImage>
#include <QListWidgetItem>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

// A row's thumbnail made when the row is first drawn (a saved view's picture is decoded only then), and
// the size it will have, known before.
struct BookmarkPicture
{
    std::function<QImage()> make;
    QSize size;
};

// A row of the bookmark list: shows its record (name, description as tool tip, framed thumbnail) and keeps
// the bookmark id under IdRole. The record belongs to the panel's record list.
class BookmarkListWidgetItem : public QListWidgetItem
{
public:
    static constexpr int IdRole = Qt::UserRole + 1;
    // The size of the framed thumbnail, known without framing it.
    static constexpr int FrameSizeRole = Qt::UserRole + 2;

    explicit BookmarkListWidgetItem(BookmarkRecord* record, QListWidget* list = nullptr);

    BookmarkRecord* record() const { return m_record; }
    // Fills the roles from the record; nothing without a record. A record without a thumbnail takes the
    // picture given, when it is first drawn.
    void setup();
    void setPicture(BookmarkPicture picture) { m_picture = std::move(picture); }
    // Makes the picture given now, into the record.
    void takePicture() const;
    // The picture given and not made yet; its make is empty when there is none.
    const BookmarkPicture& pictureToMake() const { return m_picture; }
    // The saved view's id, 64 bits wide.
    qint64 bookmarkId() const;
    static qint64 bookmarkId(const QListWidgetItem* item);

    // The thumbnail on a light three-step grey frame, 12 pixels larger each way.
    static QPixmap framedPixmap(const QImage& thumbnail);

    // The framed thumbnail (DecorationRole) is made when it is asked for, from the thumbnail the item
    // shares with its record: a list of thousands of views then holds no second picture of each, and
    // only the rows on screen are framed.
    QVariant data(int role) const override;

private:
    BookmarkRecord* m_record = nullptr;
    mutable QImage m_thumbnail;
    mutable BookmarkPicture m_picture;
};

// Draws a bookmark row: the framed thumbnail, then the name and, below it, the description.
class BookmarkListWidgetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
