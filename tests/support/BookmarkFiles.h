#pragma once

// Bookmark files as the program writes them and as a hostile sender would: many bookmarks of a few
// bytes each, and thumbnails like those of a real view.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace bookmark_file_test {

// The frame of a bookmark file around the "bookmark" elements given.
inline QByteArray bookmarkFile(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<NerioBookmark version=\"1.0\"><bookmarks>" + entries +
           "</bookmarks></NerioBookmark>\n";
}

// One bookmark of a name only: 46 bytes.
inline QByteArray namedBookmark(const QByteArray& name = "B")
{
    return "<bookmark><Name type=\"10\">" + name + "</Name></bookmark>";
}

// A file of `count` bookmarks of a name only: a million take 46 MB.
inline QByteArray manyBookmarks(int count)
{
    const QByteArray one = namedBookmark();
    QByteArray entries;
    entries.reserve(one.size() * count);
    for (int i = 0; i < count; ++i)
        entries += one;
    return bookmarkFile(entries);
}

inline QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray out;
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// A bookmark whose name's text lies `levels` elements deep within the name, and one named "after".
inline QByteArray nestedBookmark(int levels)
{
    return "<bookmark><Name type=\"10\">" + repeated("<a>", levels) + "deep" + repeated("</a>", levels) +
           "</Name></bookmark>" + namedBookmark("after");
}

// A bookmark whose name element has `attributes` attributes, its type among them.
inline QByteArray attributedBookmark(int attributes)
{
    QByteArray list;
    for (int i = 0; i < attributes - 1; ++i)
        list += " a" + QByteArray::number(i) + "=\"\"";
    return "<bookmark><Name type=\"10\"" + list + ">many</Name></bookmark>";
}

// A file whose one bookmark's name is `references` references to an entity of 4,000 characters its
// document type declares: three bytes that stand for 4,000 characters each.
inline QByteArray entityBookmarks(int references)
{
    return "<!DOCTYPE NerioBookmark [<!ENTITY a \"" + QByteArray(4000, 'a') +
           "\">]>\n<NerioBookmark version=\"1.0\"><bookmarks><bookmark><Name type=\"10\">" + repeated("&a;", references) +
           "</Name></bookmark></bookmarks></NerioBookmark>\n";
}

// A thumbnail like the one a saved view of a part takes (128 by 105 pixels: the background's
// gradient, a shaded part with smoothed edges), a little different for each `seed`. Written as XPM by
// the program it takes some 36 kB, as the thumbnail of a real view does.
inline QImage viewThumbnail(int seed = 0)
{
    QImage image(128, 105, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(29, 57, 120));
    sky.setColorAt(1, QColor(170, 190, 225));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(64 + seed % 9 - 4, 52 + seed % 7 - 3);
    QRadialGradient metal(centre - QPointF(12, 10), 48);
    metal.setColorAt(0, QColor(235, 235, 240));
    metal.setColorAt(0.6, QColor(140, 145, 160));
    metal.setColorAt(1, QColor(60, 62, 70));
    painter.setBrush(metal);
    painter.setPen(QPen(QColor(30, 30, 35), 1.2));
    painter.drawEllipse(centre, 40, 30);
    painter.setBrush(QColor(90, 95, 110));
    painter.drawEllipse(centre + QPointF(14, -6), 8, 8);
    painter.drawEllipse(centre + QPointF(-16, 8), 6, 6);
    return image;
}

} // namespace bookmark_file_test
