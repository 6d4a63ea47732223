#pragma once

// A picture the program wrote itself and reads back from a model file, a bookmark file or a host:
// read as the one format the program writes there, never as whatever the bytes look like (every other
// image reader Qt has would be reachable from a file: readers that size nothing, pictures inside
// icons, compressed drawings naming other files), and bounded by what its header says it decodes to
// before any of it is decoded.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

enum class StoredPictureFormat
{
    Png, // a saved view's thumbnail
    Xpm, // a bookmark's thumbnail
};

// The picture, or a null image for empty bytes or a refused picture. A refusal is logged as
// "<owner>: picture ... refused ..." with its reason. A picture larger than `shownSize` (when valid) is
// kept at that size, its aspect ratio kept.
QImage readStoredPicture(const QByteArray& bytes, StoredPictureFormat format, const QString& owner,
                         const QSize& shownSize = QSize());

// What a picture may decode to, whatever its size: the bytes of a 1024 by 1024 picture of 4 bytes a pixel.
constexpr qint64 MaxStoredPictureBytes = qint64(1024) * 1024 * 4;

// Beside what draws a picture (header, palette, transparency, image data, end), a PNG may carry this
// much of other chunks (another encoder's resolution, gamma, profile or a short text) and still be
// written back as it was stored; one carrying more is written back with what draws it only.
constexpr int MaxKeptAncillaryBytes = 64 * 1024;

// What of a stored PNG is kept to be written back, known without decoding it.
struct StoredPng
{
    QByteArray bytes; // empty: refused (logged), there is nothing to write back
    bool whole = false; // bytes are the stored bytes themselves
    QSize size;       // what readStoredPicture would give: the header's size, scaled to shownSize
};

// Checks a stored PNG as readStoredPicture does before it decodes anything (its chunk list and the size
// its header says it decodes to; a refusal is logged as readStoredPicture logs it) and says what of it
// is written back. Its pixels are decoded only by readStoredPicture, when the picture is shown.
StoredPng keepStoredPng(const QByteArray& bytes, const QString& owner, const QSize& shownSize = QSize());
