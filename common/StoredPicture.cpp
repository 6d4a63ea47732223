#include "common/StoredPicture.h"

#include "vantor/util/LogHandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QVector>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Thumbnails are 128 pixels; anything far larger in a file is damage, not a picture worth decoding.
const int MaxSide = 4096;
// The image reader decodes the whole picture before it scales it down, and scales pictures of fewer
// than 4 bytes a pixel at 4: a picture costs at least 4 bytes a pixel, 8 at 16 bits a channel.
const int MinDecodedBitsPerPixel = 32;

// The reasons are marked where they are written (QT_TRANSLATE_NOOP), so the translation tool finds them.
QString text(const char* english)
{
    return QCoreApplication::translate("StoredPicture", english);
}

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

// ---------------------------------------------------------------- PNG chunks

const int PngSignatureSize = 8;
// A chunk's length may not pass 2^31 - 1 (the format's rule).
const quint32 MaxPngChunkLength = 0x7fffffffu;

quint32 bigEndian32(const char* p)
{
    return quint32(quint8(p[0])) << 24 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 8 | quint32(quint8(p[3]));
}

struct PngHeader
{
    quint32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool interlaced = false;
};

// The header's values as the format allows them; false for any other.
bool readPngHeader(const char* data, PngHeader& header)
{
    header.width = bigEndian32(data);
    header.height = bigEndian32(data + 4);
    header.bitDepth = quint8(data[8]);
    header.colourType = quint8(data[9]);
    const int compression = quint8(data[10]), filter = quint8(data[11]), interlace = quint8(data[12]);
    header.interlaced = interlace == 1;
    if (header.width == 0 || header.height == 0 || header.width > MaxPngChunkLength || header.height > MaxPngChunkLength ||
        compression != 0 || filter != 0 || interlace > 1)
        return false;
    const int depth = header.bitDepth;
    switch (header.colourType) {
    case 0: // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The bytes the image data of a picture with this header inflates to: each row of each pass (one pass,
// or Adam7's seven) as a filter byte and its packed pixels. The sides must be within MaxSide.
qint64 pngFilteredBytes(const PngHeader& header)
{
    const int channels = header.colourType == 2 ? 3 : header.colourType == 4 ? 2 : header.colourType == 6 ? 4 : 1;
    const qint64 bitsPerPixel = qint64(channels) * header.bitDepth;
    auto rows = [bitsPerPixel](qint64 width, qint64 height) {
        return width <= 0 || height <= 0 ? 0 : height * (1 + (width * bitsPerPixel + 7) / 8);
    };
    if (!header.interlaced)
        return rows(header.width, header.height);
    // Adam7: each pass's first column and row, and its steps across and down.
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto& pass : passes)
        total += rows((qint64(header.width) - pass[0] + pass[2] - 1) / pass[2],
                      (qint64(header.height) - pass[1] + pass[3] - 1) / pass[3]);
    return total;
}

// What of a PNG draws the picture: its signature and the other chunks the reader needs, as they were,
// and where its image data lies in the bytes given.
struct PngDrawn
{
    QByteArray bytes;                   // all but the image data chunks
    int imageDataAt = 0;                // where in `bytes` they go
    QPair<int, int> imageChunks;        // where they start and end in the bytes given
    PngHeader header;
    QVector<QPair<int, int>> imageData; // offset and length of each IDAT's data
    const char* refusal = nullptr;      // why the PNG was refused; the chunks above are then incomplete
    bool headerUnread = false;          // the refusal is that no valid header came first
    QByteArray chunk;                   // the chunk the refusal names
};

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Walks the chunk list without inflating anything. Kept: IHDR, PLTE, tRNS, IDAT, IEND, which are all
// the reader draws from. Every other chunk is ancillary (text, colour profile and gamma, resolution,
// offset, time, ...): the reader would inflate the compressed ones and keep the picture's texts to be
// written back with it, and none changes a pixel, so they are dropped unread (their checksums
// included). An unknown chunk the format says a picture cannot be drawn without is refused, as the
// reader would.
PngDrawn drawnChunks(const QByteArray& bytes)
{
    PngDrawn drawn;
    drawn.bytes.reserve(std::min(bytes.size(), 2048));
    drawn.bytes.append(bytes.constData(), PngSignatureSize);
    const char* const data = bytes.constData();
    const qint64 size = bytes.size();
    qint64 at = PngSignatureSize;
    bool seenImageData = false, imageDataEnded = false, seenPalette = false, seenTransparency = false;
    auto refuse = [&drawn](const char* reason, const char* type = nullptr) {
        drawn.refusal = reason;
        if (type)
            drawn.chunk = QByteArray(type, 4);
        return drawn;
    };
    auto refuseHeader = [&](const char* reason) {
        drawn.headerUnread = true;
        return refuse(reason);
    };
    if (size - at < 12 + 13 || bigEndian32(data + at) != 13 || std::memcmp(data + at + 4, "IHDR", 4) != 0)
        return refuseHeader(QT_TRANSLATE_NOOP("StoredPicture", "its first chunk is not a header"));
    for (int index = 0;; ++index) {
        if (size - at < 12)
            return refuse(at == size ? QT_TRANSLATE_NOOP("StoredPicture", "it has no end chunk")
                                     : QT_TRANSLATE_NOOP("StoredPicture", "a chunk runs past the end of its bytes"));
        const quint32 length = bigEndian32(data + at);
        const char* type = data + at + 4;
        if (!std::all_of(type, type + 4, isLetter))
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "a chunk's type is not four letters"));
        if (length > MaxPngChunkLength || qint64(length) > size - at - 12)
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "chunk %1 runs past the end of its bytes"), type);
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        const bool isImageData = std::memcmp(type, "IDAT", 4) == 0;
        const bool isEnd = std::memcmp(type, "IEND", 4) == 0;
        const bool isPalette = std::memcmp(type, "PLTE", 4) == 0;
        const bool isTransparency = std::memcmp(type, "tRNS", 4) == 0;
        // One of each but the image data, so what is handed on stays as small as the format makes it.
        if ((isHeader && index > 0) || (isPalette && seenPalette) || (isTransparency && seenTransparency))
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "it has a second chunk %1"), type);
        seenPalette = seenPalette || isPalette;
        seenTransparency = seenTransparency || isTransparency;
        if (isImageData && imageDataEnded)
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "its image data is split by other chunks"));
        if (seenImageData && !isImageData)
            imageDataEnded = true;
        seenImageData = seenImageData || isImageData;
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (!critical && !isTransparency) {
            at += 12 + qint64(length);
            continue;
        }
        if (critical && !isHeader && !isImageData && !isEnd && !isPalette)
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "chunk %1 is needed to draw it and is not known"), type);
        // The longest each may be: a header of 13 bytes, 256 colours of 3 bytes, one alpha a colour.
        if ((isHeader && length != 13) || (isEnd && length != 0) || (isPalette && length > 3 * 256) ||
            (isTransparency && length > 256))
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "chunk %1 has a length the format does not allow"), type);
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(type), uInt(4 + length));
        if (crc != bigEndian32(type + 4 + length))
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "chunk %1 does not match its checksum"), type);
        if (isHeader && !readPngHeader(type + 4, drawn.header))
            return refuseHeader(QT_TRANSLATE_NOOP("StoredPicture", "its header holds values the format does not allow"));
        if (isEnd && !seenImageData)
            return refuse(QT_TRANSLATE_NOOP("StoredPicture", "it has no image data"));
        if (isImageData) {
            if (drawn.imageChunks.second == 0) {
                drawn.imageDataAt = drawn.bytes.size();
                drawn.imageChunks.first = int(at);
            }
            if (length > 0)
                drawn.imageData.append({int(at + 8), int(length)});
            drawn.imageChunks.second = int(at + 12 + length);
        } else {
            drawn.bytes.append(data + at, int(12 + length));
        }
        at += 12 + qint64(length);
        if (isEnd)
            break;
    }
    if (at != size)
        return refuse(QT_TRANSLATE_NOOP("StoredPicture", "it has bytes after its end chunk"));
    return drawn;
}

// The image data read across its chunks.
class ImageDataReader
{
public:
    ImageDataReader(const QByteArray& bytes, const QVector<QPair<int, int>>& pieces) : m_bytes(bytes), m_pieces(pieces) {}
    // The rest of the current chunk's data; empty past the last.
    QPair<const char*, int> rest() const
    {
        if (m_piece >= m_pieces.size())
            return {nullptr, 0};
        const auto& piece = m_pieces[m_piece];
        return {m_bytes.constData() + piece.first + m_used, piece.second - m_used};
    }
    void skip(int n)
    {
        m_used += n;
        while (m_piece < m_pieces.size() && m_used == m_pieces[m_piece].second) {
            ++m_piece;
            m_used = 0;
        }
    }
    // The next n bytes, or fewer where the data ends.
    QByteArray take(int n)
    {
        QByteArray out;
        while (out.size() < n && rest().second > 0) {
            const int part = std::min(n - out.size(), rest().second);
            out.append(rest().first, part);
            skip(part);
        }
        return out;
    }

private:
    const QByteArray& m_bytes;
    const QVector<QPair<int, int>>& m_pieces;
    int m_piece = 0, m_used = 0;
};

enum class Inflated
{
    Whole,     // exactly what the header needs, in `filtered`
    Surplus,   // more than that; the rest was not inflated
    Damaged,   // less, or a stream zlib cannot read: the reader reports it from the data as it was
    Unchecked, // zlib could not start
};

// Inflates the image data into a buffer of one byte more than the header needs and stops there, or
// where the stream ends or breaks. The stream's header and check value are the reader's to judge (it
// reads them again); they are kept in `wrapper`.
Inflated inflateWithin(const QByteArray& bytes, const QVector<QPair<int, int>>& imageData, qint64 need,
                       QByteArray& filtered, QByteArray& wrapper)
{
    ImageDataReader in(bytes, imageData);
    const QByteArray head = in.take(2);
    if (head.size() < 2)
        return Inflated::Damaged;
    const int method = quint8(head[0]) & 0x0f, window = quint8(head[0]) >> 4;
    if (method != 8 || window > 7 || (quint8(head[0]) * 256 + quint8(head[1])) % 31 != 0 || (quint8(head[1]) & 0x20))
        return Inflated::Damaged;
    // The widest window whatever the header says: no stream the reader would inflate further than this
    // one may be taken for damaged here and handed on unchecked.
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return Inflated::Unchecked;
    filtered = QByteArray(int(need + 1), Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(filtered.data());
    stream.avail_out = uInt(need + 1);
    int status = Z_OK;
    while (status == Z_OK && in.rest().second > 0) {
        const auto rest = in.rest();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.first));
        stream.avail_in = uInt(rest.second);
        status = inflate(&stream, Z_NO_FLUSH);
        in.skip(rest.second - int(stream.avail_in));
        if (status == Z_BUF_ERROR && stream.avail_out > 0)
            status = Z_OK; // wants the next chunk's data
    }
    const qint64 produced = need + 1 - stream.avail_out;
    inflateEnd(&stream);
    if (produced > need)
        return Inflated::Surplus;
    if (status == Z_MEM_ERROR)
        return Inflated::Unchecked;
    if (status != Z_STREAM_END || produced < need)
        return Inflated::Damaged;
    const QByteArray check = in.take(4);
    if (check.size() < 4)
        return Inflated::Damaged;
    filtered.truncate(int(need));
    wrapper = head + check;
    return Inflated::Whole;
}

void appendBigEndian32(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// One IDAT chunk holding `filtered` in stored deflate blocks, within the stream's own header and check
// value: the reader copies the rows instead of inflating them a second time.
void appendStoredImageData(QByteArray& out, const QByteArray& filtered, const QByteArray& wrapper)
{
    const int blocks = std::max(1, (filtered.size() + 0xffff - 1) / 0xffff);
    const int length = 2 + 5 * blocks + filtered.size() + 4;
    appendBigEndian32(out, quint32(length));
    const int typeAt = out.size();
    out.append("IDAT", 4);
    out.append(wrapper.constData(), 2);
    int at = 0;
    do {
        const int n = std::min(0xffff, filtered.size() - at);
        const bool last = at + n == filtered.size();
        // The final flag and stored type, then the length and its complement, little-endian.
        const char block[5] = {char(last ? 1 : 0), char(n & 0xff), char(n >> 8), char(~n & 0xff), char((~n >> 8) & 0xff)};
        out.append(block, 5);
        out.append(filtered.constData() + at, n);
        at += n;
    } while (at < filtered.size());
    out.append(wrapper.constData() + 2, 4);
    appendBigEndian32(out, quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.constData() + typeAt),
                                         uInt(4 + length))));
}

void refuse(const QString& owner, const QString& reason)
{
    Vantor::LogHandler::getInstance()->reportError(QString("%1: %2").arg(owner, reason));
}

QString sizeUnread(const FormatTraits& traits, int bytes, const QString& why)
{
    return text(QT_TRANSLATE_NOOP("StoredPicture", "%1 picture of %2 bytes refused: its size cannot be read (%3)"))
        .arg(traits.shownName)
        .arg(bytes)
        .arg(why);
}

} // namespace

namespace {

// What is known of a picture before anything of it is decoded.
struct Checked
{
    PngDrawn png;
    QSize size;
    bool ok = false;
};

// Checks what can be checked of a picture without decoding it: its format, a PNG's chunk list, and the
// size and bytes its header says it decodes to. A refusal is logged under the owner's name.
Checked checkStored(const QByteArray& stored, const FormatTraits& traits, bool isPng, QImageReader& reader,
                    const QString& owner)
{
    Checked checked;
    if (!stored.startsWith(traits.signature)) {
        refuse(owner, text(QT_TRANSLATE_NOOP("StoredPicture", "picture of %1 bytes refused: not %2, the only format read back"))
                          .arg(stored.size())
                          .arg(traits.shownName));
        return checked;
    }

    // A PNG is sized by its own header and handed to the reader with only the chunks that draw it.
    PngDrawn& png = checked.png;
    if (isPng) {
        png = drawnChunks(stored);
        if (png.refusal) {
            QString reason = text(png.refusal);
            if (!png.chunk.isEmpty())
                reason = reason.arg(QString::fromLatin1(png.chunk));
            refuse(owner, png.headerUnread ? sizeUnread(traits, stored.size(), reason)
                                           : text(QT_TRANSLATE_NOOP("StoredPicture", "PNG picture of %1 bytes refused: %2"))
                                                 .arg(stored.size())
                                                 .arg(reason));
            return checked;
        }
    }

    const QSize size = isPng ? QSize(int(png.header.width), int(png.header.height)) : reader.size();
    if (!size.isValid() || size.isEmpty()) {
        refuse(owner, sizeUnread(traits, stored.size(), reader.errorString()));
        return checked;
    }
    const qint64 drawnBytes = isPng ? png.bytes.size() + png.imageChunks.second - png.imageChunks.first : stored.size();
    if (size.width() > MaxSide || size.height() > MaxSide ||
        qint64(size.width()) * size.height() > drawnBytes * traits.pixelsPerByte) {
        refuse(owner, text(QT_TRANSLATE_NOOP("StoredPicture", "picture of %1 x %2 pixels in %3 bytes refused"))
                          .arg(size.width())
                          .arg(size.height())
                          .arg(drawnBytes));
        return checked;
    }
    // The bits a pixel decodes to: a PNG's as its header states them (16 bits a channel are kept as 16),
    // another format's as its reader says (one that does not say is taken at 32 bits).
    int bits = MinDecodedBitsPerPixel;
    if (isPng) {
        bits = png.header.bitDepth > 8 ? 64 : bits;
    } else {
        const QImage::Format pixels = reader.imageFormat();
        if (pixels != QImage::Format_Invalid)
            bits = std::max(bits, int(QImage::toPixelFormat(pixels).bitsPerPixel()));
    }
    const qint64 decoded = qint64(size.width()) * size.height() * (bits / 8);
    if (decoded > MaxStoredPictureBytes) {
        refuse(owner, text(QT_TRANSLATE_NOOP("StoredPicture",
                                             "picture of %1 x %2 pixels at %3 bits a pixel refused: %4 bytes decoded, more than %5"))
                          .arg(size.width())
                          .arg(size.height())
                          .arg(bits)
                          .arg(decoded)
                          .arg(MaxStoredPictureBytes));
        return checked;
    }
    checked.size = size;
    checked.ok = true;
    return checked;
}

QSize keptSize(const QSize& size, const QSize& shownSize)
{
    if (shownSize.isValid() && (size.width() > shownSize.width() || size.height() > shownSize.height()))
        return size.scaled(shownSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return size;
}

} // namespace

StoredPng keepStoredPng(const QByteArray& stored, const QString& owner, const QSize& shownSize)
{
    StoredPng kept;
    if (stored.isEmpty())
        return kept;
    QBuffer buffer;
    QImageReader reader(&buffer, "png");
    const Checked checked = checkStored(stored, traitsOf(StoredPictureFormat::Png), true, reader, owner);
    if (!checked.ok)
        return kept;
    const PngDrawn& png = checked.png;
    kept.size = keptSize(checked.size, shownSize);
    const int drawnBytes = png.bytes.size() + png.imageChunks.second - png.imageChunks.first;
    kept.whole = stored.size() - drawnBytes <= MaxKeptAncillaryBytes;
    if (kept.whole) {
        kept.bytes = stored;
        return kept;
    }
    kept.bytes.reserve(drawnBytes);
    kept.bytes.append(png.bytes.constData(), png.imageDataAt);
    kept.bytes.append(stored.constData() + png.imageChunks.first, png.imageChunks.second - png.imageChunks.first);
    kept.bytes.append(png.bytes.constData() + png.imageDataAt, png.bytes.size() - png.imageDataAt);
    return kept;
}

QImage readStoredPicture(const QByteArray& stored, StoredPictureFormat format, const QString& owner,
                         const QSize& shownSize)
{
    if (stored.isEmpty())
        return QImage();
    const FormatTraits traits = traitsOf(format);
    const bool isPng = format == StoredPictureFormat::Png;
    QBuffer buffer;
    // The one reader of the format, never another chosen by the bytes.
    QImageReader reader(&buffer, traits.name);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!isPng && stored.startsWith(traits.signature)) {
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
    }
    const Checked checked = checkStored(stored, traits, isPng, reader, owner);
    if (!checked.ok)
        return QImage();
    const PngDrawn& png = checked.png;
    const QSize size = checked.size;
    // The image data inflates to what the header needs and no more: the reader would inflate all of a
    // surplus before it says so. The rows go to the reader as they were inflated here, so they are not
    // inflated twice; a stream that ends early or breaks goes as it was, for the reader to report.
    if (isPng) {
        const qint64 need = pngFilteredBytes(png.header);
        QByteArray filtered, wrapper;
        const Inflated inflated = inflateWithin(stored, png.imageData, need, filtered, wrapper);
        if (inflated == Inflated::Surplus || inflated == Inflated::Unchecked) {
            refuse(owner, text(inflated == Inflated::Surplus
                                   ? QT_TRANSLATE_NOOP("StoredPicture", "PNG picture of %1 x %2 pixels refused: its image "
                                                                        "data inflates to more than the %3 bytes its header needs")
                                   : QT_TRANSLATE_NOOP("StoredPicture", "PNG picture of %1 x %2 pixels refused: its image "
                                                                        "data could not be checked against the %3 bytes its "
                                                                        "header needs"))
                              .arg(size.width())
                              .arg(size.height())
                              .arg(need));
            return QImage();
        }
        QByteArray drawn;
        drawn.reserve(png.bytes.size() + (inflated == Inflated::Whole ? filtered.size() + filtered.size() / 0xffff * 5 + 32
                                                                       : png.imageChunks.second - png.imageChunks.first));
        drawn.append(png.bytes.constData(), png.imageDataAt);
        if (inflated == Inflated::Whole)
            appendStoredImageData(drawn, filtered, wrapper);
        else
            drawn.append(stored.constData() + png.imageChunks.first, png.imageChunks.second - png.imageChunks.first);
        drawn.append(png.bytes.constData() + png.imageDataAt, png.bytes.size() - png.imageDataAt);
        filtered.clear();
        buffer.setData(drawn);
        buffer.open(QIODevice::ReadOnly);
    }
    // Kept at the size it is shown, whatever size it was stored at.
    if (keptSize(size, shownSize) != size)
        reader.setScaledSize(keptSize(size, shownSize));
    QImage image;
    if (!reader.read(&image)) {
        Vantor::LogHandler::getInstance()->reportWarning(
            text(QT_TRANSLATE_NOOP("StoredPicture", "%1: picture could not be read (%2)")).arg(owner, reader.errorString()));
        return QImage();
    }
    return image;
}
