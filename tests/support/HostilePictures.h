#pragma once

// Small pictures that cost far more than their size, or reach further than a picture should, when
// any image reader may take them: each built here in a few bytes to kilobytes. A picture the program
// wrote is a PNG; none of these but the PNGs is one.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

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

// The picture as the program writes it.
inline QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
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
