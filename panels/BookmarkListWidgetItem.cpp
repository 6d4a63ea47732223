/*
 * A bookmark list row bound to a BookmarkRecord it does not own, and a delegate that draws such
 * rows. setup fills the name, tool tip, id and frame-size roles from the record. A picture handed
 * in with setPicture is made only at first draw, through data(DecorationRole), and is then stored
 * in the record. The framed pixmap is built on each request from the kept thumbnail. The delegate
 * lays out the frame and two text lines, and its sizeHint reads FrameSizeRole, so sizing a row
 * never makes or frames a picture.
 */
#include "panels/BookmarkListWidgetItem.h"

#include "common/ShownText.h"

#include <QFontMetrics>
#include <QPainter>

BookmarkListWidgetItem::BookmarkListWidgetItem(BookmarkRecord* record, QListWidget* list)
    : QListWidgetItem(list, QListWidgetItem::Type)
    , m_record(record)
{
}

qint64 BookmarkListWidgetItem::bookmarkId() const
{
    return bookmarkId(this);
}

qint64 BookmarkListWidgetItem::bookmarkId(const QListWidgetItem* item)
{
    // The id is held unsigned under IdRole and returned as qint64; a null item gives 0.
    return item ? qint64(item->data(IdRole).toULongLong()) : 0;
}

void BookmarkListWidgetItem::setup()
{
    if (!m_record)
        return;
    // A record that already holds a thumbnail drops any pending picture, so the stored one is
    // shown.
    if (m_record->contains(BookmarkKey::thumbnail()))
        m_picture = BookmarkPicture();
    const QImage thumbnail = m_record->value(BookmarkKey::thumbnail()).value<QImage>();
    setData(Qt::DisplayRole, shownText(m_record->value(BookmarkKey::name()).toString()));
    setData(Qt::ToolTipRole, shownText(m_record->value(BookmarkKey::description()).toString()));
    setData(IdRole, m_record->value(BookmarkKey::id()).toULongLong());
    m_thumbnail = thumbnail;
    // The frame size is known without making the picture: the pending picture's size, else the
    // thumbnail's, plus 12 each way. A 64x48 picture gives 76x60.
    setData(FrameSizeRole, (m_picture.make ? m_picture.size : thumbnail.size()) + QSize(12, 12));
}

void BookmarkListWidgetItem::takePicture() const
{
    // With nothing pending or no record, the kept thumbnail stays as it is.
    if (!m_picture.make || !m_record)
        return;
    m_thumbnail = m_picture.make();
    // Cleared before storing, so each picture is made only once; inserting it into the record lets
    // a save write it.
    m_picture = BookmarkPicture();
    m_record->insert(BookmarkKey::thumbnail(), m_thumbnail);
}

QVariant BookmarkListWidgetItem::data(int role) const
{
    if (role == Qt::DecorationRole && m_record) {
        // Works from a const method because the thumbnail and the pending picture are mutable.
        takePicture();
        // Framed afresh on each request; no framed copy is kept.
        return framedPixmap(m_thumbnail);
    }
    return QListWidgetItem::data(role);
}

QPixmap BookmarkListWidgetItem::framedPixmap(const QImage& thumbnail)
{
    // The frame is 6 pixels wide on every side.
    const int width = thumbnail.width() + 12;
    const int height = thumbnail.height() + 12;
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    const QColor greys[] = {QColor(245, 245, 245), QColor(229, 229, 229), QColor(213, 213, 213)};
    // Three nested fills, each inset by one more pixel, from the lightest grey outward to the
    // darkest inward.
    for (int i = 0; i < 3; ++i)
        painter.fillRect(i, i, width - 2 * i, height - 2 * i, greys[i]);
    // The corner pixels of the two inner rings are repainted one shade lighter, which softens the
    // corners.
    for (const QPoint& p : {QPoint(1, 1), QPoint(1, height - 2), QPoint(width - 2, 1), QPoint(width - 2, height - 2)})
        painter.fillRect(p.x(), p.y(), 1, 1, greys[0]);
    for (const QPoint& p : {QPoint(2, 2), QPoint(2, height - 3), QPoint(width - 3, 2), QPoint(width - 3, height - 3)})
        painter.fillRect(p.x(), p.y(), 1, 1, greys[1]);
    // A white band 3 pixels wide lies under the image, which sits at (6, 6).
    painter.fillRect(3, 3, thumbnail.width() + 6, thumbnail.height() + 6, Qt::white);
    painter.drawImage(6, 6, thumbnail);
    return pixmap;
}

void BookmarkListWidgetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString description = index.data(Qt::ToolTipRole).toString();
    // The thumbnail column is as wide as the pixmap's width or its height less 2, whichever is
    // larger.
    const int column = qMax(pixmap.width(), pixmap.height() - 2);

    const bool selected = option.state & QStyle::State_Selected;
    const QBrush background = selected ? option.palette.highlight() : option.palette.base();
    const QBrush text = selected ? option.palette.highlightedText() : option.palette.text();

    QFont titleFont = option.font;
    titleFont.setWeight(0);
    QFont descriptionFont = titleFont;
    descriptionFont.setPointSize(titleFont.pointSize());

    // Saving and restoring keep the clip, pen, brush and font changes from reaching the view's
    // later painting.
    painter->save();
    painter->setClipRect(option.rect);
    if (selected) {
        painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(option.palette.highlightedText().color());
    }

    QRect textArea = option.rect;
    textArea.setLeft(column + 14);
    const QFontMetrics titleMetrics(titleFont);
    QRect titleRect = textArea;
    titleRect.setTop(textArea.top() + 2);
    // The title is one line tall, starting 2 pixels below the row's top.
    titleRect.setBottom(textArea.top() + 2 + titleMetrics.lineSpacing() - 1);
    QRect descriptionRect = textArea;
    // The description starts 4 pixels below the title and runs to the row's bottom.
    descriptionRect.setTop(titleRect.bottom() + 4);
    descriptionRect.setBottom(option.rect.bottom());

    const int left = option.rect.left();
    painter->drawPixmap(left + ((column + 6) - left + 1 - column) / 2, option.rect.top(), pixmap);

    painter->setBrush(background);
    painter->setPen(text.color());
    painter->setFont(titleFont);
    painter->drawText(titleRect, Qt::AlignLeft,
                      titleMetrics.elidedText(title, option.textElideMode, titleRect.width()));
    painter->setFont(descriptionFont);
    painter->drawText(descriptionRect, Qt::AlignLeft,
                      QFontMetrics(descriptionFont).elidedText(description, option.textElideMode, descriptionRect.width()));
    painter->restore();
}

QSize BookmarkListWidgetItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QVariant frame = index.data(BookmarkListWidgetItem::FrameSizeRole);
    // FrameSizeRole is preferred, so sizing does not frame the picture; without it, the decoration
    // pixmap is made. A 4-pixel margin is added each way.
    const QSize size = frame.isValid() ? frame.toSize() : index.data(Qt::DecorationRole).value<QPixmap>().size();
    return size + QSize(4, 4);
}
