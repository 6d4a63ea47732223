#include "common/StoredPicture.h"

#include "vantor/util/LogHandler.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// Thumbnails are 128 pixels; anything far larger in a file is damage, not a picture worth decoding.
const int MaxSide = 4096;
// The image reader decodes the whole picture before it scales it down, and scales pictures of fewer
// than 4 bytes a pixel at 4: a picture costs at least 4 bytes a pixel, 8 at 16 bits a channel.
const int MinDecodedBitsPerPixel = 32;

struct FormatTraits
{
    const char* name;      // as the image reader knows it
    const char* shownName; // in the log
    QByteArray signature;  // what the format's bytes start with
    // Most pixels one stored byte can stand for: deflate packs at most about 1032 to 1 and a pixel may
    // take a single bit; an XPM spends at least one character on each pixel.
    qint64 pixelsPerByte;
};

FormatTraits traitsOf(StoredPictureFormat format)
{
    switch (format) {
    case StoredPictureFormat::Xpm:
        return {"xpm", "XPM", QByteArrayLiteral("/* XPM"), 1};
    case StoredPictureFormat::Png:
    default:
        return {"png", "PNG", QByteArrayLiteral("\x89PNG\r\n\x1a\n"), 8 * 1032};
    }
}

// The bits a pixel of a PNG takes once decoded, from its header's bit depth: 16 bits a channel are
// kept as 16. Zero when the header is not there.
int pngDecodedBitsPerPixel(const QByteArray& bytes)
{
    // Signature (8), chunk length (4), "IHDR", width (4), height (4), bit depth (1).
    if (bytes.size() < 25 || bytes.mid(12, 4) != "IHDR")
        return 0;
    return quint8(bytes[24]) > 8 ? 64 : 32;
}

void refuse(const QString& owner, const QString& reason)
{
    Vantor::LogHandler::getInstance()->reportError(QString("%1: %2").arg(owner, reason));
}

} // namespace

QImage readStoredPicture(const QByteArray& bytes, StoredPictureFormat format, const QString& owner,
                         const QSize& shownSize)
{
    if (bytes.isEmpty())
        return QImage();
    const FormatTraits traits = traitsOf(format);
    if (!bytes.startsWith(traits.signature)) {
        refuse(owner, QString("picture of %1 bytes refused: not %2, the only format read back")
                          .arg(bytes.size())
                          .arg(traits.shownName));
        return QImage();
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The one reader of the format, never another chosen by the bytes.
    QImageReader reader(&buffer, traits.name);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        refuse(owner, QString("%1 picture of %2 bytes refused: its size cannot be read (%3)")
                          .arg(traits.shownName)
                          .arg(bytes.size())
                          .arg(reader.errorString()));
        return QImage();
    }
    if (size.width() > MaxSide || size.height() > MaxSide ||
        qint64(size.width()) * size.height() > qint64(bytes.size()) * traits.pixelsPerByte) {
        refuse(owner, QString("picture of %1 x %2 pixels in %3 bytes refused")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(bytes.size()));
        return QImage();
    }
    // The pixel format the header says the picture decodes to (a reader that does not say is taken at
    // 32 bits), and for a PNG the bit depth its header states.
    const QImage::Format pixels = reader.imageFormat();
    int bits = std::max(MinDecodedBitsPerPixel,
                        pixels == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(pixels).bitsPerPixel());
    if (format == StoredPictureFormat::Png)
        bits = std::max(bits, pngDecodedBitsPerPixel(bytes));
    const qint64 decoded = qint64(size.width()) * size.height() * (bits / 8);
    if (decoded > MaxStoredPictureBytes) {
        refuse(owner, QString("picture of %1 x %2 pixels at %3 bits a pixel refused: %4 bytes decoded, more than %5")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(bits)
                          .arg(decoded)
                          .arg(MaxStoredPictureBytes));
        return QImage();
    }
    // Kept at the size it is shown, whatever size it was stored at.
    if (shownSize.isValid() && (size.width() > shownSize.width() || size.height() > shownSize.height()))
        reader.setScaledSize(size.scaled(shownSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image)) {
        Vantor::LogHandler::getInstance()->reportWarning(
            QString("%1: picture could not be read (%2)").arg(owner, reader.errorString()));
        return QImage();
    }
    return image;
}
