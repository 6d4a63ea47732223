#pragma once

#include "panels/BookmarkRecordList.h"

#include <QDomDocument>
#include <QFile>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

// A bookmark as it is written, a value that any thread may write: each value in the record's order with
// the type it is written as (a pixmap is held as its image).
struct BookmarkEntry {
    struct Value {
        QString key;
        int type = 0;
        QVariant value;
    };
    QVector<Value> values;
};
// Made on the window's thread.
BookmarkEntry bookmarkEntry(const BookmarkRecord& record);

// Reads and writes the bookmark file that lies beside a model: XML whose root "NerioBookmark" (version
// "1.0") holds one "bookmarks" element with one "bookmark" per record; each key of a record is an element
// named after the key, its text the value's text form and its "type" attribute the value's QVariant type.
// Problems are reported through the log handler.
//
// A file is read as it streams, within bounds far above any real review (docs/bookmark-file.md):
// reading stops at the first thing past one of them, keeps what came before and says so in the log;
// the file is then read only in part, and whoever saves the records must not write them over it.
class BookmarkParser : public QObject
{
    Q_OBJECT
public:
    // Bookmarks read from one file. A bookmark with its 128-pixel thumbnail costs about 120 kB and
    // 2 ms in the panel: a file at the bound opens in a few seconds and a few hundred megabytes.
    static constexpr int MaxBookmarks = 1000;
    // Values (keys) read from one file: eight a bookmark (the program writes four).
    static constexpr int MaxValues = 8 * MaxBookmarks;
    // Characters of one value's text, a picture's and any other's. The panel lays out a name and a
    // description in full each time it draws its row (some 60 bytes and a microsecond a character);
    // the XPM of the largest picture read (1024 by 1024 pixels) takes a few megabytes.
    static constexpr int MaxTextLength = 16 * 1024;
    static constexpr int MaxPictureTextLength = 8 << 20;
    // Bytes the pictures of one file decode to in all: the thumbnails of as many bookmarks, 128 by 128
    // pixels of 4 bytes (62.5 MiB), and a little.
    static constexpr qint64 MaxPictureBytes = qint64(64) << 20;
    // Elements within elements (the program writes four levels); attributes of one element (the
    // XML reader compares each attribute with every one before it).
    static constexpr int MaxDepth = 16;
    static constexpr int MaxAttributes = 64;
    // Bytes of the file: a thousand thumbnails of real views take some 36 to 40 MB.
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;

    explicit BookmarkParser(QObject* parent = nullptr);
    ~BookmarkParser() override;

    // The records of the file; null when it cannot be opened or the memory left does not hold it. A
    // file that does not parse, is not a bookmark file or holds markup the reader refuses (a document
    // type, an element of too many attributes) gives an empty list (errorString() then says why).
    std::unique_ptr<BookmarkRecordList> read(const QString& path);
    // Writes the records in list order; false for a null list or a file that cannot be written (the file
    // is replaced only once it has been written whole). Only what a read takes whole is written: the
    // records past a bound are left out, as by saveEntries().
    bool save(const QString& path, const BookmarkRecordList* list);
    // The same from any thread, of bookmarks taken as values (bookmarkEntry()). Room within the bounds
    // goes first to the entries marked in firstInRoom, then to the others in their order; an entry
    // that does not fit is left out, and leftOut (may be null) tells how many were. The entries written
    // keep their order.
    bool saveEntries(const QString& path, const QVector<BookmarkEntry>& entries, const QVector<bool>& firstInRoom,
                     int* leftOut);

    // Why the last read or save failed; empty when it succeeded.
    QString errorString() const { return m_error; }
    // Whether the last read stopped at a bound: the records are what came before it.
    bool readInPart() const { return m_readInPart; }

private:
    void readStream(const QByteArray& bytes, const QString& path);
    struct Written;
    void buildDocument(const QVector<Written>& written);
    void fail(const QString& message);

    QDomDocument m_document; // the document being saved
    BookmarkRecordList* m_list = nullptr; // being filled, owned by the caller of read()
    QString m_error;
    bool m_readInPart = false;
};

// The text a value is kept as in the bookmark file.
QString variantToString(const QVariant& value);
// The value of a text of the given QVariant type. ok (may be null) is false when the text does not give
// a value of that type.
QVariant stringToVariant(const QString& text, int type, bool* ok);
