#include "panels/BookmarkParser.h"

#include "common/StoredPicture.h"

#include "vantor/util/FileUtil.h"
#include "vantor/util/LogHandler.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QLine>
#include <QLineF>
#include <QMatrix4x4>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QRegularExpression>
#include <QFile>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QTextStream>
#include <QTransform>
#include <QTextCodec>
#include <QVector3D>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char* const kRootTag = "NerioBookmark";
const char* const kListTag = "bookmarks";
const char* const kEntryTag = "bookmark";
const char* const kTypeAttribute = "type";
const char* const kVersion = "1.0";

// Pictures are stored as XPM text, whose first string is "width height colours characters-per-pixel".
// Each pixel takes its characters in the text, so a picture that claims more pixels than its text
// can hold is damage: refused before the image reader reserves room for it. A text without such a
// string is no picture at all (the reader makes nothing of it).
const int MaxPictureSide = 4096;

enum class PictureSize { None, Unreadable, TooLarge, Fits };

// The image reader takes the leading digits of a field ("1x" as 1, "+9" as 9), so a size whose four
// fields are not all plain digits would slip past the claim check: it is refused as unreadable.
PictureSize pictureSize(const QByteArray& text, QByteArray* sizeText)
{
    const int open = text.indexOf('"');
    const int close = open < 0 ? -1 : text.indexOf('"', open + 1);
    if (close < 0)
        return PictureSize::None;
    // The first four fields, and the text as said in a message, are taken as they come: the string
    // may run to the picture's bound in blanks or fields, and what follows them is never split.
    QList<QByteArray> values;
    sizeText->clear();
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (int at = open + 1; at < close && (values.size() < 4 || sizeText->size() < 64);) {
        while (at < close && blank(text[at]))
            ++at;
        int end = at;
        while (end < close && !blank(text[end]))
            ++end;
        if (end == at)
            break;
        const QByteArray field = text.mid(at, std::min(end - at, 64));
        if (values.size() < 4)
            values.append(text.mid(at, end - at));
        if (!sizeText->isEmpty())
            *sizeText += ' ';
        *sizeText += field;
        at = end;
    }
    *sizeText = sizeText->left(64);
    if (values.size() < 4)
        return PictureSize::Unreadable;
    qint64 number[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const QByteArray& value = values[i];
        bool ok = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (ok)
            number[i] = value.toLongLong(&ok);
        if (!ok)
            return PictureSize::Unreadable;
    }
    // Past the text's length the characters per pixel need not be multiplied (nor can overflow).
    const qint64 width = number[0], height = number[1];
    const qint64 perPixel = qBound<qint64>(1, number[3], qint64(text.size()) + 1);
    if (width > MaxPictureSide || height > MaxPictureSide || width * height * perPixel > qint64(text.size()))
        return PictureSize::TooLarge;
    return PictureSize::Fits;
}

// Whether the markup characters of the bytes are single ASCII bytes (UTF-8, Latin-1 and the like):
// UTF-16 and UTF-32 start with a byte order mark or hold a zero byte among their first four.
bool asciiCompatible(const QByteArray& bytes)
{
    return !bytes.startsWith("\xFE\xFF") && !bytes.startsWith("\xFF\xFE") && bytes.left(4).indexOf('\0') < 0;
}

bool startsAt(const char* p, const char* end, const char* text)
{
    const std::size_t n = std::strlen(text);
    return std::size_t(end - p) >= n && std::memcmp(p, text, n) == 0;
}

const char* pastNext(const char* from, const char* end, const char* text)
{
    const char* found = std::search(from, end, text, text + std::strlen(text));
    return found == end ? end : found + std::strlen(text);
}

// Control characters other than tab and line ends are not XML, yet the writer puts those of a name as
// they are, and they were always read back; U+FFFE, U+FFFF and a surrogate without its pair are not XML
// either, and the writer puts them as references. The reader is given each as characters of U+FDD0 on
// (noncharacters, in no text people write), and those of a name as well, which the values read turn
// back (valuesBack):
//   a control c              U+FDD0 + c
//   U+FDD0..U+FDEF itself    U+FDD9, then the character (U+FDD9 stands for no control: tab is XML)
//   U+FFFE, U+FFFF, a lone surrogate   U+FDDA, then its four hex digits (U+FDDA stands for no control)
const ushort FirstStandIn = 0xFDD0;
const ushort LastStandIn = 0xFDEF;
const ushort KeptStandIn = 0xFDD9;
const ushort UnitStandIn = 0xFDDA;

bool isControl(uint c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// A character reference "&#x...;" or "&#...;" at p (before end): its code point and length; false when
// there is none or its value is past U+10FFFF.
bool readReference(const QChar* p, const QChar* end, uint* value, int* length)
{
    if (end - p < 4 || p[0] != QLatin1Char('&') || p[1] != QLatin1Char('#'))
        return false;
    const bool hex = p[2] == QLatin1Char('x');
    const QChar* q = p + (hex ? 3 : 2);
    const QChar* const first = q;
    quint64 v = 0;
    for (; q < end; ++q) {
        const ushort u = q->unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (hex && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (hex && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0)
            break;
        v = v * (hex ? 16 : 10) + uint(digit);
        if (v > 0x10FFFF)
            return false;
    }
    if (q == first || q == end || *q != QLatin1Char(';'))
        return false;
    *value = uint(v);
    *length = int(q + 1 - p);
    return true;
}

void appendUnit(QString& out, ushort unit)
{
    out += QChar(UnitStandIn);
    out += QString::number(unit, 16).rightJustified(4, QLatin1Char('0'));
}

// Appends a character of a value as the reader is to be given it; false when XML holds it as it is.
bool appendStandIn(QString& out, uint c)
{
    if (isControl(c)) {
        out += QChar(ushort(FirstStandIn + c));
    } else if (c >= FirstStandIn && c <= LastStandIn) {
        out += QChar(KeptStandIn);
        out += QChar(ushort(c));
    } else if (c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        appendUnit(out, ushort(c));
    } else {
        return false;
    }
    return true;
}

// The file's text made one the XML reader takes (see above), a piece at a time: what may be the start
// of a reference, of a surrogate pair or of markup at a piece's end waits for the next piece. The
// references in comments, character data sections and processing instructions are text, left as they
// are; those elsewhere to a high surrogate and then a low one (as earlier versions wrote a character
// beyond U+FFFF) are the one character.
class ReaderText {
public:
    QString feed(const QString& piece, bool last)
    {
        const QString text = m_held + piece;
        m_held.clear();
        const QChar* const begin = text.constData();
        const QChar* const end = begin + text.size();
        // Nothing read starts past safe unless the text is all there is: a reference pair or a closer
        // takes fewer characters than are held back.
        const QChar* const safe = last ? end : end - std::min<int>(text.size(), HeldBack);
        QString out;
        out.reserve(text.size());
        const QChar* p = begin;
        while (p < safe) {
            if (m_closer) {
                if (startsWith(p, end, m_closer)) {
                    out += QLatin1String(m_closer);
                    p += std::strlen(m_closer);
                    m_closer = nullptr;
                    continue;
                }
            } else if (*p == QLatin1Char('<')) {
                if (startsWith(p, end, "<!--"))
                    m_closer = "-->";
                else if (startsWith(p, end, "<![CDATA["))
                    m_closer = "]]>";
                else if (startsWith(p, end, "<?"))
                    m_closer = "?>";
            } else if (*p == QLatin1Char('&')) {
                uint c = 0, low = 0;
                int n = 0, m = 0;
                if (readReference(p, end, &c, &n)) {
                    if (c >= 0xD800 && c <= 0xDBFF && readReference(p + n, end, &low, &m) && low >= 0xDC00 &&
                        low <= 0xDFFF) {
                        out += QChar(ushort(c));
                        out += QChar(ushort(low));
                        p += n + m;
                        continue;
                    }
                    if (appendStandIn(out, c)) {
                        p += n;
                        continue;
                    }
                }
            }
            const ushort u = p->unicode();
            if (QChar::isHighSurrogate(u) && p + 1 < end && p[1].isLowSurrogate()) {
                out += p[0];
                out += p[1];
                p += 2;
                continue;
            }
            if (!appendStandIn(out, u))
                out += *p;
            ++p;
        }
        m_held = text.mid(int(p - begin));
        return out;
    }

private:
    static const int HeldBack = 40;
    static bool startsWith(const QChar* p, const QChar* end, const char* text)
    {
        for (; *text; ++p, ++text)
            if (p == end || *p != QLatin1Char(*text))
                return false;
        return true;
    }
    QString m_held;
    const char* m_closer = nullptr; // within a comment, character data or instruction: its end
};

// A text as the reader gave it, with the characters that ReaderText stood in turned back.
QString valuesBack(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < FirstStandIn || c > LastStandIn) {
            out += text.at(i);
        } else if (c == KeptStandIn && i + 1 < text.size()) {
            out += text.at(++i);
        } else if (c == UnitStandIn && i + 4 < text.size()) {
            bool ok = false;
            const ushort unit = ushort(text.mid(i + 1, 4).toUInt(&ok, 16));
            out += ok ? QChar(unit) : QChar(QChar::ReplacementCharacter);
            i += 4;
        } else {
            out += QChar(ushort(c - FirstStandIn));
        }
    }
    return out;
}

// The written text with each character beyond U+FFFF as one reference: the DOM writer puts each of its
// UTF-16 halves as a reference of its own ("&#xd83d;&#xde42;"), which XML forbids. Looked for in the
// bytes, as the file is large and such pairs are few.
QByteArray joinSurrogateReferences(const QByteArray& written)
{
    // "&#x" and four hex digits of a UTF-16 half, and ";": its value, or 0.
    const auto half = [&](int at) -> uint {
        if (at + 8 > written.size() || written.at(at) != '&' || written.at(at + 1) != '#' || written.at(at + 2) != 'x' ||
            written.at(at + 7) != ';')
            return 0;
        bool ok = false;
        const uint v = written.mid(at + 3, 4).toUInt(&ok, 16);
        return ok && v >= 0xD800 && v <= 0xDFFF ? v : 0;
    };
    QByteArray out;
    int from = 0;
    for (int at = written.indexOf("&#xd"); at >= 0; at = written.indexOf("&#xd", at + 1)) {
        const uint high = half(at);
        const uint low = high && high < 0xDC00 ? half(at + 8) : 0;
        if (!low || low < 0xDC00)
            continue;
        if (out.isEmpty())
            out.reserve(written.size());
        out.append(written.constData() + from, at - from);
        out.append("&#x" + QByteArray::number(QChar::surrogateToUcs4(ushort(high), ushort(low)), 16) + ";");
        from = at + 16;
        at += 15;
    }
    if (from == 0)
        return written;
    out.append(written.constData() + from, written.size() - from);
    return out;
}

// The codec of the text as XML tells it: a byte order mark, else in an ASCII-compatible encoding the
// declaration's, else UTF-8. Null for an encoding that is not known (its name then in `unknown`).
QTextCodec* xmlCodec(const QByteArray& bytes, QByteArray* unknown)
{
    if (QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return marked;
    if (!asciiCompatible(bytes))
        return QTextCodec::codecForMib(bytes.size() > 1 && bytes.at(0) == '\0' ? 1013 : 1014); // UTF-16BE, LE
    if (bytes.startsWith("<?xml")) {
        const QByteArray head = bytes.left(1024);
        const int end = head.indexOf("?>");
        static const QRegularExpression encoding(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
        const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(head.left(std::max(end, 0))));
        if (match.hasMatch()) {
            const QByteArray name = match.captured(2).toLatin1();
            QTextCodec* declared = QTextCodec::codecForName(name);
            if (!declared)
                *unknown = name;
            return declared;
        }
    }
    return QTextCodec::codecForMib(106);
}

enum class Markup { Fits, DocumentType, Attributes };

// The markup of the whole text, looked at before the XML reader reads any of it: a document type
// declares entities, which expand a few kilobytes into gigabytes (and takes seconds to read for a
// million of them), and the reader compares each attribute of an element with every one before it.
// Comments, processing instructions and character data sections are passed over as the reader passes
// over them; what is not well formed is left to the reader, which stops there.
Markup checkMarkup(const QByteArray& text, int maxAttributes)
{
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end && (p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p))))) {
        if (startsAt(p, end, "<!--")) {
            p = pastNext(p + 4, end, "-->");
        } else if (startsAt(p, end, "<![CDATA[")) {
            p = pastNext(p + 9, end, "]]>");
        } else if (startsAt(p, end, "<?")) {
            p = pastNext(p + 2, end, "?>");
        } else if (startsAt(p, end, "<!")) {
            return Markup::DocumentType;
        } else {
            int attributes = 0;
            char quote = 0;
            for (++p; p < end; ++p) {
                const char c = *p;
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > maxAttributes)
                        return Markup::Attributes;
                } else if (c == '>' || c == '<') {
                    break;
                }
            }
        }
    }
    return Markup::Fits;
}

QString realText(qreal v)
{
    return QString::number(v, 'g');
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QString imageText(const QImage& image)
{
    if (image.isNull())
        return QObject::tr("<no image>");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "XPM");
    return QString::fromLatin1(bytes);
}

template <typename T>
QString streamedText(const T& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return QString::fromLatin1(bytes.toBase64());
}

template <typename T>
QVariant streamedValue(const QString& text, T value, bool* ok)
{
    QDataStream in(QByteArray::fromBase64(text.toLatin1()));
    T read = value;
    in >> read;
    if (in.status() != QDataStream::Ok) {
        *ok = false;
        return QVariant::fromValue(value);
    }
    return QVariant::fromValue(read);
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Appends an element to the parent, with a text node when the text is not null.
QDomElement appendElement(QDomDocument& document, QDomNode& parent, const QString& tag,
                          const QString& text = QString())
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    if (!text.isNull())
        element.appendChild(document.createTextNode(text));
    return element;
}

} // namespace

QString variantToString(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QRect:
        return rectText(value.toRect());
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        return QStringLiteral("%1x%2 %3x%4").arg(realText(r.x()), realText(r.y()), realText(r.width()),
                                                 realText(r.height()));
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return QStringLiteral("%1x%2").arg(realText(s.width()), realText(s.height()));
    }
    case QMetaType::QLine: {
        const QLine l = value.toLine();
        return QStringLiteral("%1 x %2 at %3 x %4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
    }
    case QMetaType::QLineF: {
        const QLineF l = value.toLineF();
        return QStringLiteral("%1 x %2 at %3 x %4")
            .arg(realText(l.x1()), realText(l.y1()), realText(l.x2()), realText(l.y2()));
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("%1x%2").arg(p.x()).arg(p.y());
    }
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return QStringLiteral("%1x%2").arg(realText(p.x()), realText(p.y()));
    }
    case QMetaType::QPixmap:
        return imageText(value.value<QPixmap>().toImage());
    case QMetaType::QImage:
        return imageText(value.value<QImage>());
    case QMetaType::QRegion: {
        const QRegion region = value.value<QRegion>();
        if (region.isEmpty())
            return QStringLiteral("<empty>");
        if (region.rectCount() == 1)
            return rectText(*region.begin());
        return QStringLiteral("<%1 rects>").arg(region.rectCount());
    }
    case QMetaType::QTransform: {
        const QTransform t = value.value<QTransform>();
        return QStringLiteral("[%1 %2 %3, %4 %5 %6, %7 %8 %9]")
            .arg(realText(t.m11()), realText(t.m12()), realText(t.m13()), realText(t.m21()), realText(t.m22()),
                 realText(t.m23()), realText(t.m31()), realText(t.m32()), realText(t.m33()));
    }
    case QMetaType::QMatrix4x4:
        return streamedText(value.value<QMatrix4x4>());
    case QMetaType::QVector3D:
        return streamedText(value.value<QVector3D>());
    default:
        return value.toString();
    }
}

QVariant stringToVariant(const QString& text, int type, bool* ok)
{
    bool spare = true;
    if (!ok)
        ok = &spare;
    *ok = true;
    if (text.isNull())
        return QVariant();

    switch (type) {
    case QMetaType::UnknownType:
        *ok = false;
        return QVariant();
    case QMetaType::QByteArray: {
        const int length = text.size();
        QByteArray bytes(length / 2 + length % 2, '\0');
        for (int i = 0; i + 1 < length; i += 2) {
            if (!isHexDigit(text.at(i)) || !isHexDigit(text.at(i + 1))) {
                Vantor::LogHandler::getInstance()->reportError(
                    QObject::tr("stringToVariant(): Error in digit (%1).").arg(i));
                *ok = false;
                break;
            }
            bytes[i / 2] = char(text.midRef(i, 2).toUInt(nullptr, 16));
        }
        return bytes;
    }
    case QMetaType::QPixmap:
    case QMetaType::QImage: {
        const QByteArray bytes = text.toLatin1();
        QByteArray sizeText;
        const PictureSize size = pictureSize(bytes, &sizeText);
        if (size == PictureSize::TooLarge || size == PictureSize::Unreadable) {
            Vantor::LogHandler::getInstance()->reportError(
                size == PictureSize::TooLarge
                    ? QObject::tr("stringToVariant(): a picture claims more pixels than its %1 characters hold.").arg(bytes.size())
                    : QObject::tr("stringToVariant(): a picture's size \"%1\" cannot be read.").arg(QString::fromLatin1(sizeText)));
            *ok = false;
            return type == QMetaType::QPixmap ? QVariant(QPixmap()) : QVariant(QImage());
        }
        // No picture at all ("<no image>" is how one without a picture is written): nothing to read.
        if (size == PictureSize::None)
            return type == QMetaType::QPixmap ? QVariant(QPixmap()) : QVariant(QImage());
        const QImage image = readStoredPicture(bytes, StoredPictureFormat::Xpm, QStringLiteral("Bookmark"));
        if (type == QMetaType::QPixmap)
            return QPixmap::fromImage(image);
        return image;
    }
    case QMetaType::QMatrix4x4:
        return streamedValue(text, QMatrix4x4(), ok);
    case QMetaType::QVector3D:
        return streamedValue(text, QVector3D(), ok);
    default: {
        QVariant value(text);
        if (type < 0 || !value.canConvert(type) || !value.convert(type)) {
            *ok = false;
            return QVariant();
        }
        return value;
    }
    }
}

BookmarkParser::BookmarkParser(QObject* parent) : QObject(parent) {}

BookmarkParser::~BookmarkParser() = default;

void BookmarkParser::fail(const QString& message)
{
    m_error = message;
    Vantor::LogHandler::getInstance()->reportError(message);
}

std::unique_ptr<BookmarkRecordList> BookmarkParser::read(const QString& path)
{
    m_error.clear();
    m_readInPart = false;
    // Whatever reading takes comes from the memory left: when that runs out, the file is not read and
    // what was made of it goes.
    try {
        std::string bytes, error;
        if (!Vantor::FileUtil::ReadRegularFile(QFile::encodeName(path).toStdString(), std::size_t(MaxFileBytes), bytes,
                                               error)) {
            fail(tr("Cannot read file %1: (%2)").arg(path, QString::fromLocal8Bit(error.c_str())));
            return nullptr;
        }
        auto list = std::make_unique<BookmarkRecordList>();
        m_list = list.get();
        readStream(QByteArray::fromRawData(bytes.data(), int(bytes.size())), path);
        m_list = nullptr;
        list->setModified(false);
        return list;
    } catch (const std::bad_alloc&) {
        m_list = nullptr;
        m_readInPart = false;
        try {
            fail(tr("The bookmark file %1 is not read: the memory left does not hold it.").arg(path));
        } catch (const std::bad_alloc&) {
        }
        return nullptr;
    }
}

void BookmarkParser::readStream(const QByteArray& bytes, const QString& path)
{
    Vantor::LogHandler* log = Vantor::LogHandler::getInstance();
    // The text is decoded here and handed to the reader as text, so the reader never changes its own
    // decoder (which it cannot do again once memory ran out doing it).
    QByteArray unknown;
    QTextCodec* codec = xmlCodec(bytes, &unknown);
    if (!codec) {
        fail(tr("The bookmark file %1 is not read: its encoding \"%2\" is not known.")
                 .arg(path, QString::fromLatin1(unknown.left(64))));
        return;
    }
    // The markup is looked at in an ASCII-compatible encoding.
    switch (checkMarkup(asciiCompatible(bytes) ? bytes : codec->toUnicode(bytes).toUtf8(), MaxAttributes)) {
    case Markup::DocumentType:
        fail(tr("The bookmark file %1 is not read: it declares a document type, which a bookmark file never holds.")
                 .arg(path));
        return;
    case Markup::Attributes:
        fail(tr("The bookmark file %1 is not read: an element of it has more than %2 attributes.")
                 .arg(path, QString::number(MaxAttributes)));
        return;
    case Markup::Fits:
        break;
    }

    // Given a piece at a time, the reader holds a piece and the token it reads, not the whole file
    // decoded a second time.
    const int piece = 64 * 1024;
    int fed = 0;
    std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    ReaderText readerText;
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    const auto feed = [&] {
        const int n = std::min(piece, bytes.size() - fed);
        const QString text = decoder->toUnicode(bytes.constData() + fed, n);
        fed += n;
        xml.addData(readerText.feed(text, fed == bytes.size()));
    };

    // Where reading is: the depth of the element it is in, the depth of an element whose content is
    // passed over (0: none), the record and the value being read. A value's text is the text of the
    // element and of the elements within it; a piece of it that is only white space is left out, as a
    // run of white space between markup.
    int depth = 0;
    int passedOver = 0;
    int rootChildren = 0;
    BookmarkRecord* record = nullptr;
    bool inValue = false;
    QString key;
    int type = 0;
    QString text;
    QString run;
    int values = 0;
    qint64 pictureBytes = 0;
    QString stop; // why reading stopped at a bound
    const auto endRun = [&] {
        if (!run.isEmpty() && !QStringRef(&run).trimmed().isEmpty())
            text.append(run);
        run.clear();
    };
    const auto textLimit = [&] {
        return type == QMetaType::QImage || type == QMetaType::QPixmap ? MaxPictureTextLength : MaxTextLength;
    };
    // The path is given with the other arguments at once: a "%2" in it stays as it is.
    const auto tooLong = [&] {
        return tr("The bookmark file %1: the value \"%2\" of bookmark %3 is longer than %4 characters; reading stops "
                  "there, the rest is not read.")
            .arg(path, key.left(64), QString::number(m_list->size()), QString::number(textLimit()));
    };

    while (stop.isEmpty()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < bytes.size()) {
                feed();
                continue;
            }
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::Characters && !xml.isCDATA()) {
            if (inValue && !passedOver) {
                if (qint64(text.size()) + run.size() + xml.text().size() > textLimit())
                    stop = tooLong();
                else
                    run.append(xml.text());
            } else if (depth == 1 && !xml.isWhitespace()) {
                ++rootChildren;
            }
            continue;
        }
        endRun();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth > MaxDepth) {
                stop = tr("The bookmark file %1 nests elements deeper than %2 levels at line %3; reading stops there, "
                          "the rest is not read.")
                           .arg(path, QString::number(MaxDepth), QString::number(xml.lineNumber()));
            } else if (passedOver) {
            } else if (depth == 1) {
                if (xml.qualifiedName() != QLatin1String(kRootTag)) {
                    fail(tr("The file is not a \"Bookmark\" file !!"));
                    return;
                }
                const QString version = valuesBack(xml.attributes().value(QStringLiteral("version")).toString());
                if (version != QLatin1String(kVersion))
                    log->reportInfo(tr("Unknown version of bookmark file (%1).").arg(version));
            } else if (depth == 2) {
                ++rootChildren;
                if (xml.qualifiedName() != QLatin1String(kListTag))
                    passedOver = depth;
            } else if (depth == 3) {
                if (xml.qualifiedName() != QLatin1String(kEntryTag)) {
                    passedOver = depth;
                } else if (m_list->size() == MaxBookmarks) {
                    stop = tr("The bookmark file %1 holds more than %2 bookmarks: the first %2 are read, the rest is not.")
                               .arg(path, QString::number(MaxBookmarks));
                } else {
                    std::unique_ptr<BookmarkRecord> made(new BookmarkRecord);
                    m_list->append(made.get());
                    record = made.release();
                }
            } else if (depth == 4) {
                if (values == MaxValues) {
                    stop = tr("The bookmark file %1 holds more than %2 values: reading stops at bookmark %3, the rest is "
                              "not read.")
                               .arg(path, QString::number(MaxValues), QString::number(m_list->size()));
                } else {
                    ++values;
                    inValue = true;
                    key = valuesBack(xml.qualifiedName().toString());
                    type = xml.attributes().value(QLatin1String(kTypeAttribute)).toInt();
                    text = QLatin1String(""); // an element without text has an empty one
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            if (passedOver == depth) {
                passedOver = 0;
            } else if (!passedOver && depth == 4 && inValue) {
                inValue = false;
                bool ok = true;
                const QVariant value = stringToVariant(valuesBack(text), type, &ok);
                text = QString();
                if (value.userType() == QMetaType::QImage || value.userType() == QMetaType::QPixmap) {
                    const QSize size = value.userType() == QMetaType::QImage ? value.value<QImage>().size()
                                                                             : value.value<QPixmap>().size();
                    pictureBytes += qint64(size.width()) * size.height() * 4;
                    if (pictureBytes > MaxPictureBytes) {
                        stop = tr("The bookmark file %1: its pictures decode to more than %2 MiB; reading stops at the "
                                  "picture \"%3\" of bookmark %4, the rest is not read.")
                                   .arg(path, QString::number(MaxPictureBytes >> 20), key.left(64),
                                        QString::number(m_list->size()));
                        break;
                    }
                }
                record->insert(key, value);
            } else if (!passedOver && depth == 3) {
                record = nullptr;
            } else if (!passedOver && depth == 1) {
                if (rootChildren == 0)
                    log->reportDebug(QStringLiteral("Parsing data source %1 : no children nodes").arg(QLatin1String(kRootTag)));
                else
                    log->reportDebug(
                        QStringLiteral("Parsing Bookmark %1 : %2 children").arg(QLatin1String(kRootTag)).arg(rootChildren));
            }
            --depth;
            break;
        case QXmlStreamReader::Characters: // character data sections: each is a text of its own
            if (inValue && !passedOver) {
                if (qint64(text.size()) + xml.text().size() > textLimit())
                    stop = tooLong();
                else
                    text.append(xml.text());
            } else if (depth == 1) {
                ++rootChildren;
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (depth == 1)
                ++rootChildren;
            break;
        default:
            break;
        }
    }

    if (!stop.isEmpty()) {
        m_readInPart = true;
        log->reportWarning(stop);
        return;
    }
    if (xml.hasError()) {
        // Nothing of a file that is not well formed is kept, wherever the fault lies.
        m_list->clear();
        fail(tr("Parse error at line %1, column %2: (%3)")
                 .arg(xml.lineNumber())
                 .arg(xml.columnNumber() + 1)
                 .arg(xml.errorString()));
    }
}

// A value as it is written: its text, and what it takes of the bounds a read puts on the file.
struct BookmarkParser::Written {
    const BookmarkEntry* entry = nullptr;
    QStringList texts; // one a value, in the entry's order
};

namespace {

// At most the bytes a text takes in the file: the writer puts characters Latin-1 cannot hold as
// character references and escapes markup.
qint64 writtenBytes(const QString& text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u > 0xff)
            bytes += 10;
        else if (u == '<' || u == '>' || u == '\r')
            bytes += 5;
        else if (u == '&' || u == '"' || u == '\'')
            bytes += 6;
        else
            ++bytes;
    }
    return bytes;
}

bool isPicture(int type)
{
    return type == QMetaType::QImage || type == QMetaType::QPixmap;
}

} // namespace

BookmarkEntry bookmarkEntry(const BookmarkRecord& record)
{
    BookmarkEntry entry;
    entry.values.reserve(record.size());
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        BookmarkEntry::Value value;
        value.key = it.key();
        value.type = int(it.value().type());
        // A pixmap belongs to the window's thread; its image is what is written of it.
        value.value = it.value().userType() == QMetaType::QPixmap ? QVariant(it.value().value<QPixmap>().toImage())
                                                                   : it.value();
        entry.values.push_back(std::move(value));
    }
    return entry;
}

void BookmarkParser::buildDocument(const QVector<Written>& written)
{
    m_document = QDomDocument();
    m_document.appendChild(
        m_document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = appendElement(m_document, m_document, QLatin1String(kRootTag));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("version"), QLatin1String(kVersion));
    QDomElement entries = appendElement(m_document, root, QLatin1String(kListTag));
    for (const Written& w : written) {
        QDomElement entry = appendElement(m_document, entries, QLatin1String(kEntryTag));
        for (int i = 0; i < w.entry->values.size(); ++i) {
            const BookmarkEntry::Value& value = w.entry->values.at(i);
            QDomElement field = appendElement(m_document, entry, value.key, w.texts.at(i));
            field.setAttribute(QLatin1String(kTypeAttribute), value.type);
        }
    }
}

bool BookmarkParser::save(const QString& path, const BookmarkRecordList* list)
{
    m_error.clear();
    if (!list) {
        m_error = tr("No bookmarks to save");
        return false;
    }
    QVector<BookmarkEntry> entries;
    entries.reserve(list->size());
    for (const BookmarkRecord* record : list->records())
        if (record)
            entries.push_back(bookmarkEntry(*record));
    int leftOut = 0;
    return saveEntries(path, entries, QVector<bool>(), &leftOut);
}

bool BookmarkParser::saveEntries(const QString& path, const QVector<BookmarkEntry>& entries,
                                 const QVector<bool>& firstInRoom, int* leftOut)
{
    m_error.clear();
    // What a read takes whole: each bound of the reader, with room for the frame of the file.
    int count = 0;
    int values = 0;
    qint64 pictureBytes = 0;
    qint64 fileBytes = 4096;
    QVector<Written> chosen(entries.size());
    QVector<bool> fits(entries.size(), false);
    int left = 0;
    // The order room goes in; the texts of those that may fit are made beforehand on every core (a
    // thumbnail's XPM text takes a millisecond or two, and a file holds a thousand).
    QVector<int> order;
    order.reserve(entries.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < entries.size(); ++i)
            if ((i < firstInRoom.size() && firstInRoom.at(i)) == (pass == 0))
                order.push_back(i);
    QVector<QStringList> made(entries.size());
    {
        const int ahead = std::min(order.size(), int(MaxBookmarks));
        const int workers = std::max(1, std::min(8, int(std::thread::hardware_concurrency())));
        std::atomic<int> next{0};
        const auto work = [&] {
            for (int k = next++; k < ahead; k = next++) {
                QStringList texts;
                for (const BookmarkEntry::Value& value : entries.at(order.at(k)).values)
                    texts << variantToString(value.value);
                made[order.at(k)] = std::move(texts);
            }
        };
        std::vector<std::thread> threads;
        try {
            for (int t = 1; t < workers && t < ahead; ++t)
                threads.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads: this one does the rest.
        }
        work();
        for (std::thread& t : threads)
            t.join();
    }
    const auto take = [&](int i) {
        const BookmarkEntry& entry = entries.at(i);
        if (count == MaxBookmarks || values + entry.values.size() > MaxValues) {
            ++left;
            return;
        }
        Written w;
        w.entry = &entry;
        qint64 bytes = 40; // <bookmark> and </bookmark>, indented
        qint64 pictures = 0;
        const QStringList texts = made.at(i);
        made[i] = QStringList();
        for (int v = 0; v < entry.values.size(); ++v) {
            const BookmarkEntry::Value& value = entry.values.at(v);
            const QString text = v < texts.size() ? texts.at(v) : variantToString(value.value);
            if (text.size() > (isPicture(value.type) ? MaxPictureTextLength : MaxTextLength)) {
                ++left;
                return;
            }
            if (isPicture(value.type)) {
                const QImage image = value.value.value<QImage>();
                pictures += qint64(image.width()) * image.height() * 4;
            }
            bytes += 32 + 2 * writtenBytes(value.key) + writtenBytes(text);
            w.texts << text;
        }
        if (pictureBytes + pictures > MaxPictureBytes || fileBytes + bytes > MaxFileBytes) {
            ++left;
            return;
        }
        ++count;
        values += entry.values.size();
        pictureBytes += pictures;
        fileBytes += bytes;
        chosen[i] = std::move(w);
        fits[i] = true;
    };
    for (int i : order)
        take(i);
    QVector<Written> written;
    written.reserve(count);
    for (int i = 0; i < entries.size(); ++i)
        if (fits.at(i))
            written.push_back(std::move(chosen[i]));
    chosen.clear();
    if (leftOut)
        *leftOut = left;

    buildDocument(written);
    written.clear();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextStream out(&buffer);
        out.setCodec("ISO 8859-1");
        m_document.save(out, 4, QDomNode::EncodingFromTextStream);
        out.flush();
    }
    m_document = QDomDocument();
    bytes = joinSurrogateReferences(bytes);
    if (bytes.size() > MaxFileBytes) {
        fail(tr("Cannot save file %1: (%2)")
                 .arg(path, tr("it would be larger than the %1 MiB a bookmark file is read to").arg(MaxFileBytes >> 20)));
        return false;
    }
    // Written aside and then put in place, so a failed write leaves the previous file as it was.
    std::string error;
    if (!Vantor::FileUtil::WriteWhole(QFile::encodeName(path).toStdString(), bytes.constData(), std::size_t(bytes.size()),
                                      error)) {
        fail(tr("Cannot save file %1: (%2)").arg(path, QString::fromLocal8Bit(error.c_str())));
        return false;
    }
    return true;
}
