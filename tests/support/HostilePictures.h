#pragma once

// Small pictures that cost far more than their size, or reach further than a picture should, when
// any image reader may take them: each built here in a few bytes to kilobytes. A picture the program
// wrote is a PNG; none of these but the PNGs is one.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>

#include <zlib.h>

namespace picture_test {

inline void putBigEndian32(QByteArray& out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

inline void putLittleEndian(QByteArray& out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// Deflates what `next` hands out piece by piece (an empty piece ends it) without holding the whole:
// zlib's wrapper, or gzip's with `gzip` set.
template <typename Next>
QByteArray deflatePieces(Next next, bool gzip = false)
{
    QByteArray packed;
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
    char out[1 << 16];
    for (;;) {
        QByteArray piece = next();
        const bool last = piece.isEmpty();
        z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(piece.data());
        z.avail_in = last ? 0 : uInt(piece.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, int(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&z);
    return packed;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray c;
    putBigEndian32(c, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    c += body;
    putBigEndian32(c, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return c;
}

// A PNG of one grey level throughout, its rows deflated as they are made: a picture of any size in a
// few kilobytes, without holding it decoded. Colour type as the format numbers it (0 grey, 6 RGBA).
inline QByteArray uniformPng(quint32 width, quint32 height, int bitDepth, int colourType)
{
    QByteArray header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0');

    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    QByteArray row(int(1 + (quint64(width) * channels * bitDepth + 7) / 8), char(0x5a));
    row[0] = 0; // no filter
    quint32 y = 0;
    const QByteArray packed = deflatePieces([&] { return y++ < height ? row : QByteArray(); });
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", {});
}

// A PNG whose header says width by height pixels of 8-bit RGB, holding the rows of a 16 by 16 picture.
inline QByteArray claimingPng(quint32 width, quint32 height)
{
    QByteArray header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray raw;
    for (int y = 0; y < 16; ++y)
        raw += '\0' + QByteArray(48, char(0x80));
    int at = 0;
    const QByteArray packed = deflatePieces([&] { return at++ == 0 ? raw : QByteArray(); });
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", {});
}

// The picture as Qt writes it (the program's saved views: quality 20).
inline QByteArray pngOf(const QImage& image, int quality = -1)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", quality);
    return png;
}

// The data length of the PNG chunk that starts at `at`.
inline quint32 pngChunkLength(const QByteArray& png, int at)
{
    return quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16 | quint32(quint8(png[at + 2])) << 8 |
           quint32(quint8(png[at + 3]));
}

// Where each chunk of a PNG starts (its length field) and its type, in order; stops at the first chunk
// that runs past the bytes.
inline QList<QPair<int, QByteArray>> pngChunks(const QByteArray& png)
{
    QList<QPair<int, QByteArray>> chunks;
    for (qint64 at = 8; at + 12 <= png.size();) {
        const quint32 length = pngChunkLength(png, int(at));
        if (at + 12 + qint64(length) > png.size())
            break;
        chunks.append({int(at), png.mid(int(at) + 4, 4)});
        at += 12 + qint64(length);
    }
    return chunks;
}

// The PNG with `chunks` put in before its chunk of the type given (its first IDAT unless said).
inline QByteArray pngWithChunks(const QByteArray& png, const QByteArray& chunks, const QByteArray& before = "IDAT")
{
    for (const auto& chunk : pngChunks(png))
        if (chunk.second == before)
            return png.left(chunk.first) + chunks + png.mid(chunk.first);
    return png + chunks;
}

// `bytes` of one letter deflated piece by piece (zlib's wrapper), never held whole.
inline QByteArray deflatedRun(qint64 bytes, char letter = 'a')
{
    const QByteArray block(1 << 20, letter);
    qint64 left = bytes;
    return deflatePieces([&]() -> QByteArray {
        const qint64 n = std::min<qint64>(left, block.size());
        left -= n;
        return block.left(int(n));
    });
}

// The PNG with the data of its IDAT chunks handed out again in IDAT chunks of `piece` bytes, and the
// last byte of that data (the end of the stream's check value) flipped when `badCheck` is set.
inline QByteArray pngWithImageDataIn(const QByteArray& png, int piece, bool badCheck = false)
{
    QByteArray data, before, after;
    for (const auto& chunk : pngChunks(png)) {
        const int length = int(pngChunkLength(png, chunk.first));
        if (chunk.second == "IDAT")
            data += png.mid(chunk.first + 8, length);
        else
            (data.isEmpty() ? before : after) += png.mid(chunk.first, 12 + length);
    }
    if (badCheck)
        data[data.size() - 1] = char(data[data.size() - 1] ^ 1);
    QByteArray out = png.left(8) + before;
    for (int at = 0; at < data.size(); at += piece)
        out += pngChunk("IDAT", data.mid(at, piece));
    return out + after;
}

// A text chunk (tEXt, zTXt or iTXt) of the key given holding `textBytes` letters; zTXt and iTXt
// deflate it, so megabytes of text take kilobytes.
inline QByteArray textChunk(const char* type, qint64 textBytes, const QByteArray& key = "Comment")
{
    if (QByteArray(type) == "tEXt")
        return pngChunk(type, key + '\0' + QByteArray(int(textBytes), 'a'));
    const QByteArray packed = deflatedRun(textBytes);
    if (QByteArray(type) == "zTXt")
        return pngChunk(type, key + QByteArray(2, '\0') + packed); // compression method 0
    // Compressed, method 0, no language tag, no translated key.
    return pngChunk(type, key + QByteArray("\0\1\0\0\0", 5) + packed);
}

// A colour profile chunk naming "profile", its bytes deflated.
inline QByteArray iccpChunk(const QByteArray& profile)
{
    int at = 0;
    return pngChunk("iCCP", QByteArray("profile\0\0", 9) + deflatePieces([&] { return at++ == 0 ? profile : QByteArray(); }));
}

// The colour of pixel x, y of patternPng: each differs from its neighbours.
inline QRgb patternPixel(int x, int y)
{
    return qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 71) & 255, (x * y + 13) & 255);
}

// A PNG of width by height pixels of 8-bit RGB drawn with patternPixel, its rows stored in one pass or
// in Adam7's seven when `interlaced`, the image data followed by `surplus` zero bytes (short by that
// many bytes when negative) before it is deflated: a surplus of hundreds of megabytes takes kilobytes.
inline QByteArray patternPng(quint32 width, quint32 height, bool interlaced, qint64 surplus = 0)
{
    QByteArray header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header += QByteArray("\x08\x02\x00\x00", 4);
    header += char(interlaced ? 1 : 0);
    QByteArray raw;
    auto pass = [&](quint32 x0, quint32 y0, quint32 dx, quint32 dy) {
        for (quint32 y = y0; x0 < width && y < height; y += dy) {
            raw += '\0'; // no filter
            for (quint32 x = x0; x < width; x += dx) {
                const QRgb c = patternPixel(int(x), int(y));
                raw += char(qRed(c));
                raw += char(qGreen(c));
                raw += char(qBlue(c));
            }
        }
    };
    if (interlaced) {
        const quint32 passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes)
            pass(p[0], p[1], p[2], p[3]);
    } else {
        pass(0, 0, 1, 1);
    }
    if (surplus < 0)
        raw.chop(int(-surplus));
    const QByteArray zeros(1 << 20, '\0');
    qint64 left = std::max<qint64>(surplus, 0);
    bool first = true;
    const QByteArray packed = deflatePieces([&]() -> QByteArray {
        if (first) {
            first = false;
            return raw;
        }
        const qint64 n = std::min<qint64>(left, zeros.size());
        left -= n;
        return zeros.left(int(n));
    });
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", {});
}

// The pixels patternPng draws.
inline QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, patternPixel(x, y));
    return image;
}

// A BMP stored top-down (a negative height), 32 bits a pixel, 118 bytes: its header gives no valid size.
inline QByteArray topDownBmp(qint32 side)
{
    QByteArray bmp("BM");
    putLittleEndian(bmp, 118, 4); // file size
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 14 + 40, 4); // pixels' offset
    putLittleEndian(bmp, 40, 4);      // info header size
    putLittleEndian(bmp, quint32(side), 4);
    putLittleEndian(bmp, quint32(-side), 4);
    putLittleEndian(bmp, 1, 2);  // planes
    putLittleEndian(bmp, 32, 2); // bits a pixel
    for (int i = 0; i < 6; ++i)  // no compression, sizes, resolution, colours
        putLittleEndian(bmp, 0, 4);
    return bmp + QByteArray(64, char(0x7f));
}

// An icon (type 1) or cursor (type 2) whose one directory entry says 16 by 16 and holds `inner`.
inline QByteArray iconAround(const QByteArray& inner, int type = 1)
{
    QByteArray icon;
    putLittleEndian(icon, 0, 2);
    putLittleEndian(icon, quint32(type), 2);
    putLittleEndian(icon, 1, 2);
    icon += char(16);
    icon += char(16);
    icon += char(0); // colours
    icon += char(0);
    putLittleEndian(icon, 1, 2);  // planes, or the cursor's hot spot
    putLittleEndian(icon, 32, 2); // bits a pixel
    putLittleEndian(icon, quint32(inner.size()), 4);
    putLittleEndian(icon, 6 + 16, 4);
    return icon + inner;
}

// A gzip-compressed SVG of 16 by 16 holding `commentBytes` of comment.
inline QByteArray gzipSvg(qint64 commentBytes)
{
    const QByteArray spaces(1 << 20, ' ');
    int part = 0;
    qint64 left = commentBytes;
    return deflatePieces(
        [&]() -> QByteArray {
            switch (part) {
            case 0:
                ++part;
                return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><!--";
            case 1:
                if (left > 0) {
                    const qint64 n = std::min<qint64>(left, spaces.size());
                    left -= n;
                    return spaces.left(int(n));
                }
                ++part;
                return "--><rect width=\"16\" height=\"16\" fill=\"red\"/></svg>";
            default:
                return {};
            }
        },
        true);
}

// An SVG of 16 by 16 whose one <image> names a file of the machine.
inline QByteArray svgNaming(const QString& path)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\""
           " height=\"16\"><image width=\"16\" height=\"16\" xlink:href=\"" +
           path.toUtf8() + "\"/></svg>";
}

// A progressive JPEG of side by side pixels whose last scan is repeated `extraScans` more times:
// each scan is decoded over the whole picture again.
inline QByteArray progressiveJpeg(int side, int extraScans)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    const int lastScan = jpeg.lastIndexOf("\xff\xda");
    const int end = jpeg.lastIndexOf("\xff\xd9");
    if (lastScan < 0 || end < lastScan)
        return jpeg;
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray out = jpeg.left(end);
    out.reserve(out.size() + scan.size() * extraScans + 2);
    for (int i = 0; i < extraScans; ++i)
        out += scan;
    return out + jpeg.mid(end);
}

// An XPM of side by side pixels of one character each, one colour: its text as long as its pixels.
inline QByteArray oneCharacterXpm(int side)
{
    QByteArray xpm = "/* XPM */\nstatic char *x[]={\n\"" + QByteArray::number(side) + " " + QByteArray::number(side) +
                     " 1 1\",\n\"a c #ff0000\"";
    const QByteArray row = ",\n\"" + QByteArray(side, 'a') + "\"";
    xpm.reserve(xpm.size() + row.size() * side + 4);
    for (int i = 0; i < side; ++i)
        xpm += row;
    return xpm + "};\n";
}

} // namespace picture_test
