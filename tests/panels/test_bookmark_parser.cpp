// The bookmark file: its XML, the text form of values, and the messages for files it cannot use.

#include "LogCapture.h"

#include "panels/BookmarkParser.h"
#include "support/BookmarkFiles.h"
#include "support/FailingAllocation.h"
#include "support/HardNames.h"
#include "support/HostilePictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLine>
#include <QMatrix4x4>
#include <QPixmap>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QVector3D>

#include <sys/stat.h>

namespace {

// Builds a path in a folder of its own under the shared scratch directory and creates that folder
// on every call, so each test can write there whatever runs first; the file itself is never
// created here, which is how the "missing.bmk" and "no-such-folder" cases get a path with no file
// behind it.
QString scratch(const QString& name)
{
    const QString dir = nerio_test::scratchDir() + "/bookmark-parser";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// Opens with Truncate, so loop cases that reuse one name such as "bound.bmk" or "large.bmk"
// replace the last case's bytes instead of adding to them; returns the path for handing to
// BookmarkParser::read.
QString writeText(const QString& name, const QByteArray& text)
{
    const QString path = scratch(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

// Returns the raw bytes, so checks see the writer's exact output (the Latin-1 declaration, the
// character references) and not what the parser makes of it.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A small picture of a few colours, as a thumbnail would be.
QImage thumbnail()
{
    // Two rectangles of clearly different colours on a plain ground, so a pixel-by-pixel
    // comparison after a round trip catches a lost, moved or recoloured area; RGB32 is the format
    // the read-back picture is converted to before it is compared.
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 210, 220));
    QPainter p(&image);
    p.fillRect(4, 4, 10, 8, QColor(40, 120, 200));
    p.fillRect(18, 10, 8, 8, QColor(230, 60, 50));
    return image;
}

// Returns a new record on the heap that every caller here passes straight to a
// BookmarkRecordList's append; the id is stored as qulonglong, so its type on reading back is set
// by the writer's type attribute.
BookmarkRecord* record(const QString& name, const QString& description, const QImage& image, qulonglong id)
{
    auto* r = new BookmarkRecord;
    r->insert(BookmarkKey::name(), name);
    r->insert(BookmarkKey::description(), description);
    r->insert(BookmarkKey::thumbnail(), image);
    r->insert(BookmarkKey::id(), id);
    return r;
}

// %1 is filled with a version through QString::arg. The <ignored/> element between the bookmarks
// yields no record. Both bookmarks hold the text 42 under two type numbers, so the read-back types
// show that the attribute, not the text, picks the value's type. Untyped has no attribute and
// Nothing has type 0.
const QByteArray kTwoBookmarks = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<NerioBookmark version="%1">
    <bookmarks>
        <bookmark>
            <Name type="10">Front</Name>
            <bookmarkId type="5">42</bookmarkId>
        </bookmark>
        <ignored/>
        <bookmark>
            <Name type="10">Back</Name>
            <bookmarkId type="2">42</bookmarkId>
            <Untyped>x</Untyped>
            <Nothing type="0">y</Nothing>
        </bookmark>
    </bookmarks>
</NerioBookmark>
)";

// A file of one bookmark named "Sized" whose XPM picture states the size given over one row of four red
// pixels: a few hundred bytes.
std::unique_ptr<BookmarkRecordList> readSizedPicture(const char* size)
{
    // The quoted size string is the XPM values line (width, height, colours, characters a pixel),
    // followed by one colour "a" in red and one row "aaaa"; with "4 1 1 1" this is a valid 4 x 1
    // picture, and any larger size claims pixels the text does not carry.
    const QByteArray file = QByteArray("<NerioBookmark version=\"1.0\"><bookmarks><bookmark><Name type=\"10\">Sized</Name>"
                                       "<Thumbnail type=\"70\">/* XPM */ static char *x[]={\"") +
                            size + "\",\"a c #ff0000\",\"aaaa\"};</Thumbnail></bookmark></bookmarks></NerioBookmark>";
    // Keeps the file under 300 bytes, so any refusal comes from the size the picture claims and
    // not from how long its text is.
    EXPECT_LT(file.size(), 300);
    BookmarkParser parser;
    return parser.read(writeText("sized.bmk", file));
}

} // namespace

TEST(BookmarkFile, RoundTripKeepsChineseNamesThumbnailsAndWideIds)
{
    const QString chinese = QString::fromUtf8("前视图 (剖面)");
    const qulonglong wide = (qulonglong(1) << 32) + 12345; // does not fit an int
    BookmarkRecordList list;
    // The description mixes characters outside Latin-1 with <, &, > and quotes, so both the markup
    // escaping and the character references are exercised.
    list.append(record(chinese, QString::fromUtf8("左侧隐藏 <&> \"é\""), thumbnail(), wide));
    list.append(record("Back", QString(), QImage(), 7));
    const QString path = scratch("roundtrip.bmk");

    BookmarkParser writer;
    ASSERT_TRUE(writer.save(path, &list));
    const QByteArray bytes = readBytes(path);
    // The writer declares ISO-8859-1, so every character outside Latin-1 has to be written as a
    // numeric reference, as the next check shows for the first character of the name.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.left(80).constData();
    EXPECT_TRUE(bytes.contains("&#x524d;")) << "characters outside Latin-1 are written as references";
    EXPECT_TRUE(bytes.contains("<bookmarkId type=\"5\">4294979641</bookmarkId>"));
    EXPECT_TRUE(bytes.contains("type=\"70\""));

    BookmarkParser reader;
    std::unique_ptr<BookmarkRecordList> read = reader.read(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(reader.errorString().isEmpty());
    // A list just read is not marked as changed.
    EXPECT_FALSE(read->isModified());
    ASSERT_EQ(read->size(), 2);
    const BookmarkRecord& first = *read->at(0);
    EXPECT_EQ(first.value(BookmarkKey::name()).toString(), chinese);
    EXPECT_EQ(first.value(BookmarkKey::description()).toString(), QString::fromUtf8("左侧隐藏 <&> \"é\""));
    EXPECT_EQ(first.value(BookmarkKey::id()).userType(), QMetaType::ULongLong);
    EXPECT_EQ(first.value(BookmarkKey::id()).toULongLong(), wide);
    const QImage image = first.value(BookmarkKey::thumbnail()).value<QImage>();
    ASSERT_EQ(image.size(), thumbnail().size());
    // Converted to RGB32 first, because the picture read back need not come in the format the
    // thumbnail was made in.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), thumbnail());

    // A missing picture is written as the "<no image>" text, which reads back as no picture.
    const BookmarkRecord& second = *read->at(1);
    // The writer gives a null QImage the text "<no image>", and its "<" is escaped in the file; on
    // reading, that text gives a null picture back.
    EXPECT_TRUE(bytes.contains("&lt;no image"));
    EXPECT_TRUE(second.value(BookmarkKey::thumbnail()).value<QImage>().isNull());
    EXPECT_EQ(second.value(BookmarkKey::description()).toString(), QString());
}

// Saving an empty list still writes the root element with its version and the two schema namespace
// declarations, and the empty bookmarks element reads back as a list of no records.
TEST(BookmarkFile, EmptyListWritesTheFrameAndReadsBackEmpty)
{
    BookmarkRecordList list;
    const QString path = scratch("empty.bmk");
    BookmarkParser parser;
    ASSERT_TRUE(parser.save(path, &list));
    const QString text = QString::fromLatin1(readBytes(path));
    EXPECT_TRUE(text.contains("<NerioBookmark")) << text.toStdString();
    EXPECT_TRUE(text.contains("version=\"1.0\""));
    EXPECT_TRUE(text.contains("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    EXPECT_TRUE(text.contains("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
    EXPECT_TRUE(text.contains("<bookmarks/>"));
    std::unique_ptr<BookmarkRecordList> read = parser.read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 0);
}

TEST(BookmarkFile, OtherVersionStillReadsAndTypesDecideTheValues)
{
    LogCapture log;
    // The version attribute is set to 2.0, a value the reader does not know, to show that it only
    // logs this at Info level and reads on.
    const QString path = writeText("v2.bmk", QString::fromLatin1(kTwoBookmarks).arg("2.0").toLatin1());
    BookmarkParser parser;
    std::unique_ptr<BookmarkRecordList> read = parser.read(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(log.hasLevel("Info", "Unknown version of bookmark file (2.0)."));
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0)->value("bookmarkId").userType(), QMetaType::ULongLong);
    EXPECT_EQ(read->at(0)->value("bookmarkId").toULongLong(), 42u);
    // The second bookmark's id has type 2 and comes back as an int, while the first, with the same
    // text under type 5, came back as qulonglong.
    EXPECT_EQ(read->at(1)->value("bookmarkId").userType(), QMetaType::Int);
    EXPECT_EQ(read->at(1)->value("bookmarkId").toInt(), 42);
    // No "type", or type 0: the key is there with no value.
    ASSERT_TRUE(read->at(1)->contains("Untyped"));
    // A key with no type attribute, or with type 0, is kept in the record but holds an invalid
    // QVariant, so contains() is true while value() is not valid.
    EXPECT_FALSE(read->at(1)->value("Untyped").isValid());
    ASSERT_TRUE(read->at(1)->contains("Nothing"));
    EXPECT_FALSE(read->at(1)->value("Nothing").isValid());
}

TEST(BookmarkFile, FilesItCannotUseAreReported)
{
    // Each case gives a file, whether read() returns a list at all, and the exact error text; it
    // tells apart a file that cannot be opened (no list) from one that opens but is not usable (an
    // empty list).
    struct Case
    {
        const char* name;
        QByteArray content; // empty: the file does not exist
        bool list;          // a record list comes back
        QString message;    // the end of the error line; %1 is the path
    };
    const Case cases[] = {
        {"missing.bmk", QByteArray(), false, "Cannot read file %1: (No such file or directory)"},
        {"broken.bmk", "<NerioBookmark><bookmarks>", true, "Parse error at line 1, column 27: (Premature end of document.)"},
        {"foreign.bmk", "<Other version=\"1.0\"/>", true, "The file is not a \"Bookmark\" file !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Empty content means nothing is written, so the path names a file that is not there.
        const QString path = c.content.isEmpty() ? scratch(c.name) : writeText(c.name, c.content);
        BookmarkParser parser;
        std::unique_ptr<BookmarkRecordList> read = parser.read(path);
        EXPECT_EQ(bool(read), c.list);
        if (read) {
            EXPECT_EQ(read->size(), 0);
        }
        // Only the missing-file message holds the path; the other two are compared as they stand.
        const QString message = c.message.contains("%1") ? c.message.arg(path) : c.message;
        EXPECT_TRUE(log.hasLevel("Error", message)) << log.lines.join('\n').toStdString();
        // errorString() holds exactly the line that was logged at Error level, not a longer or
        // shorter form of it.
        EXPECT_EQ(parser.errorString(), message);
    }
}

TEST(BookmarkFile, SaveFailuresSayWhyAndKeepTheOldFile)
{
    BookmarkRecordList list;
    list.append(record("A", "", QImage(), 1));
    BookmarkParser parser;
    // A null list is refused before any file is opened, so no file appears at the path.
    EXPECT_FALSE(parser.save(scratch("null.bmk"), nullptr));
    EXPECT_FALSE(QFile::exists(scratch("null.bmk")));

    LogCapture log;
    // scratch() creates only its own folder, so this subfolder does not exist and opening the file
    // fails; the system's reason inside the parentheses varies, so only the start and the end of
    // the message are checked.
    const QString path = scratch("no-such-folder/x.bmk");
    EXPECT_FALSE(parser.save(path, &list));
    EXPECT_TRUE(parser.errorString().startsWith(QStringLiteral("Cannot save file %1: (").arg(path)))
        << parser.errorString().toStdString();
    EXPECT_TRUE(parser.errorString().endsWith(")"));
    EXPECT_TRUE(log.hasLevel("Error", parser.errorString()));
}

TEST(BookmarkValues, TextForms)
{
    // The second rectangle does not touch the first, so the region holds two rectangles and is
    // written as a count instead of as coordinates.
    QRegion two(0, 0, 2, 2);
    two += QRect(10, 10, 3, 3);
    const struct
    {
        QVariant value;
        QString text;
    } cases[] = {
        {QStringList{"a", "b", "c"}, "a, b, c"},
        {QRect(1, 2, 30, 40), "1x2 30x40"},
        {QRectF(0.5, 1.25, 3, 1e7), "0.5x1.25 3x1e+07"},
        {QSize(640, 480), "640x480"},
        {QSizeF(0.1, 2.5), "0.1x2.5"},
        {QLine(1, 2, 3, 4), "1 x 2 at 3 x 4"},
        {QLineF(1.5, 2, 3, 4.25), "1.5 x 2 at 3 x 4.25"},
        {QPoint(-3, 7), "-3x7"},
        {QPointF(0.125, -1), "0.125x-1"},
        {QRegion(), "<empty>"},
        {QRegion(5, 6, 7, 8), "5x6 7x8"},
        {two, "<2 rects>"},
        {QTransform(1, 0, 0, 0, 2, 0, 10, 20, 1), "[1 0 0, 0 2 0, 10 20 1]"},
        {QImage(), "<no image>"},
        {QVariant::fromValue(qulonglong(18446744073709551615ull)), "18446744073709551615"},
        {QString::fromUtf8("名字"), QString::fromUtf8("名字")},
        {true, "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.typeName());
        EXPECT_EQ(variantToString(c.value), c.text);
    }
}

TEST(BookmarkValues, TextsBackToValues)
{
    LogCapture log;
    const struct
    {
        QString text;
        int type;
        QVariant expected; // invalid: no value
        bool ok;
    } cases[] = {
        {QString(), QMetaType::Int, QVariant(), true},
        {"1", QMetaType::UnknownType, QVariant(), false},
        {"42", QMetaType::ULongLong, QVariant::fromValue(qulonglong(42)), true},
        {"18446744073709551615", QMetaType::ULongLong, QVariant::fromValue(qulonglong(18446744073709551615ull)), true},
        {"42", QMetaType::Int, 42, true},
        {"forty", QMetaType::Int, QVariant(), false},
        {"true", QMetaType::Bool, true, true},
        {"2.5", QMetaType::Double, 2.5, true},
        {"0a1F", QMetaType::QByteArray, QByteArray("\x0a\x1f", 2), true},
        {"0a1", QMetaType::QByteArray, QByteArray("\x0a\x00", 2), true},     // the odd digit is not read
        {"0aZZ11", QMetaType::QByteArray, QByteArray("\x0a\x00\x00", 3), false}, // stops at the bad pair
        {"x", -4, QVariant(), false},
        {"x", 9999, QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 as %2").arg(c.text).arg(c.type).toStdString());
        // ok starts at the opposite of the expected value, so a check can only pass if
        // stringToVariant sets it.
        bool ok = !c.ok;
        const QVariant value = stringToVariant(c.text, c.type, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(value.userType(), c.expected.userType());
            EXPECT_EQ(value, c.expected);
        }
    }
    EXPECT_TRUE(log.hasLevel("Error", "stringToVariant(): Error in digit (2)."));

    // Pictures and streamed values come back as they went.
    bool ok = true;
    // "<no image>" gives a null picture of type QImage, the reverse of the text written for one.
    EXPECT_TRUE(stringToVariant("<no image>", QMetaType::QImage, &ok).value<QImage>().isNull());
    EXPECT_EQ(stringToVariant(variantToString(thumbnail()), QMetaType::QImage, &ok).value<QImage>().convertToFormat(QImage::Format_RGB32),
              thumbnail());
    QMatrix4x4 m;
    m.translate(1, 2, 3);
    m.rotate(30, 0, 0, 1);
    // A matrix with both translation and rotation goes to text and back unchanged, which shows
    // that the streamed form keeps every element.
    EXPECT_EQ(stringToVariant(variantToString(m), QMetaType::QMatrix4x4, &ok).value<QMatrix4x4>(), m);
    EXPECT_TRUE(ok);
    EXPECT_EQ(stringToVariant(variantToString(QVector3D(1, -2, 0.5)), QMetaType::QVector3D, &ok).value<QVector3D>(),
              QVector3D(1, -2, 0.5));
    // A damaged stream gives the starting value.
    EXPECT_EQ(stringToVariant("AAAA", QMetaType::QMatrix4x4, &ok).value<QMatrix4x4>(), QMatrix4x4());
    EXPECT_FALSE(ok);
}

// A few hundred bytes cannot make the reader reserve room for a huge picture, and a pipe or a device
// named as the bookmark file is refused at once instead of holding the window.
TEST(BookmarkFile, ClaimsPipesAndDevicesAreRefused)
{
    const struct
    {
        const char* size;
        const char* what;
    } claims[] = {{"15000 15000 1 1", "larger than any thumbnail"}, {"4000 4000 1 1", "more pixels than its text"}};
    for (const auto& c : claims) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::unique_ptr<BookmarkRecordList> read = readSizedPicture(c.size);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), 1);
        EXPECT_TRUE(read->at(0)->value(BookmarkKey::thumbnail()).value<QImage>().isNull());
        EXPECT_EQ(read->at(0)->value(BookmarkKey::name()).toString(), "Sized");
        EXPECT_FALSE(log.lines.filter("claims more pixels").isEmpty()) << log.lines.join('\n').toStdString();
    }

    const QString pipe = scratch("pipe.bmk");
    QFile::remove(pipe);
    // mkfifo makes a named pipe; opening one to read waits for a writer, so it has to be refused
    // by its file type before it is opened for the call to return.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe, a device that never runs out of bytes and a directory each get the same "not a
    // regular file" refusal and no list.
    for (const QString& path : {pipe, QStringLiteral("/dev/zero"), nerio_test::scratchDir()}) {
        SCOPED_TRACE(path.toStdString());
        LogCapture log;
        BookmarkParser parser;
        EXPECT_FALSE(parser.read(path));
        EXPECT_EQ(parser.errorString(), QStringLiteral("Cannot read file %1: (not a regular file)").arg(path));
    }
    QFile::remove(pipe);
}

// The image reader takes the leading digits of each field of a picture's size ("1x" as 1), so a size
// the claim check cannot read is refused rather than taken as no claim; sizes it reads still load.
TEST(BookmarkFile, PictureSizesThatCannotBeReadAreRefused)
{
    // The refused sizes have a field with trailing letters, a leading sign, a negative value, a
    // number too big for any integer, too few fields, or no fields at all. The accepted ones have
    // six fields (a hot spot), tabs and repeated spaces, or leading zeros, and each reads as 4 x
    // 1.
    const struct
    {
        const char* size;
        QSize picture; // empty: refused
    } cases[] = {
        {"30000 30000 1 1x", {}},
        {"4096 1 1 1z", {}},
        {"4096 1 1z 1", {}},
        {"+4096 1 1 1", {}},
        {"4096 1 1 +1", {}},
        {"4096 -1 1 1", {}},
        {"99999999999999999999 1 1 1", {}},
        {"4096 1 1", {}},
        {"", {}},
        {"4 1 1 1", {4, 1}},
        {"4 1 1 1 0 0", {4, 1}}, // with a hot spot
        {"4\t1  1 1", {4, 1}},
        {"004 01 1 1", {4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LogCapture log;
        std::unique_ptr<BookmarkRecordList> read = readSizedPicture(c.size);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), 1);
        EXPECT_EQ(read->at(0)->value(BookmarkKey::name()).toString(), "Sized");
        const QImage picture = read->at(0)->value(BookmarkKey::thumbnail()).value<QImage>();
        // The expected size in the message is simplified(), so "4\t1  1 1" would be quoted as "4 1
        // 1 1" with each run of white space made one space.
        const QString refusal = QStringLiteral("stringToVariant(): a picture's size \"%1\" cannot be read.")
                                    .arg(QString::fromLatin1(c.size).simplified());
        if (c.picture.isEmpty()) {
            EXPECT_TRUE(picture.isNull()) << picture.width() << " x " << picture.height();
            EXPECT_TRUE(log.hasLevel("Error", refusal)) << log.lines.join('\n').toStdString();
        } else {
            EXPECT_EQ(picture.size(), c.picture);
            // The last pixel of the row being red shows that the whole row was decoded, not only
            // the picture's size.
            EXPECT_EQ(picture.pixel(3, 0), qRgb(255, 0, 0));
            EXPECT_TRUE(log.lines.filter("picture").isEmpty()) << log.lines.join('\n').toStdString();
        }
    }
}

// A bookmark's picture is read as the XPM the program writes, through the same reader as a saved
// view's, and bounded by the bytes it decodes to: a picture of one character a pixel holds as many
// pixels as its text has characters, but decodes to four bytes each. The bookmark keeps its name.
TEST(BookmarkFile, PicturesAreBoundedByTheirDecodedBytes)
{
    // A 128 x 128 ARGB32 picture sent through variantToString, which gives the picture text the
    // program itself writes.
    QImage shown(128, 128, QImage::Format_ARGB32);
    shown.fill(QColor(90, 160, 30));
    const struct
    {
        const char* what;
        QByteArray text;
        QSize kept;          // empty: refused
        const char* refusal; // what the log says then
    } cases[] = {
        {"2048^2 of one character", picture_test::oneCharacterXpm(2048), {}, "Bookmark: picture of 2048 x 2048 pixels at 32 bits"
                                                                              " a pixel refused: 16777216 bytes decoded, more than 4194304"},
        {"1024^2 of one character, the bound", picture_test::oneCharacterXpm(1024), {1024, 1024}, ""},
        {"a thumbnail as the program writes it", variantToString(shown).toLatin1(), {128, 128}, ""},
        {"XPM rows without the XPM header", "static char *x[]={\"4 1 1 1\",\"a c #ff0000\",\"aaaa\"};", {},
         "Bookmark: picture of 50 bytes refused: not XPM, the only format read back"},
    };
    for (const auto& c : cases) {
        // Each case runs once as a QImage and once as a QPixmap value, showing that both picture
        // types go through the same reader and the same bound.
        for (const int type : {int(QMetaType::QImage), int(QMetaType::QPixmap)}) {
            SCOPED_TRACE(QString("%1, %2 bytes, type %3").arg(c.what).arg(c.text.size()).arg(type).toStdString());
            const QByteArray file = "<NerioBookmark version=\"1.0\"><bookmarks><bookmark><Name type=\"10\">Large</Name>"
                                    "<Thumbnail type=\"" + QByteArray::number(type) + "\">" + c.text +
                                    "</Thumbnail></bookmark></bookmarks></NerioBookmark>";
            LogCapture log;
            BookmarkParser parser;
            std::unique_ptr<BookmarkRecordList> read = parser.read(writeText("large.bmk", file));
            ASSERT_TRUE(read);
            ASSERT_EQ(read->size(), 1);
            EXPECT_EQ(read->at(0)->value(BookmarkKey::name()).toString(), "Large");
            const QVariant value = read->at(0)->value(BookmarkKey::thumbnail());
            const QImage picture = type == QMetaType::QPixmap ? value.value<QPixmap>().toImage() : value.value<QImage>();
            // A refused picture comes back with size 0 x 0, whichever type it was stored as.
            EXPECT_EQ(picture.size(), c.kept.isEmpty() ? QSize(0, 0) : c.kept);
            if (c.kept.isEmpty())
                EXPECT_TRUE(log.hasLevel("Error", c.refusal)) << log.lines.join('\n').toStdString();
            else
                EXPECT_TRUE(log.lines.filter("picture").isEmpty()) << log.lines.join('\n').toStdString();
        }
    }
}

namespace {

using bookmark_file_test::attributedBookmark;
using bookmark_file_test::bookmarkFile;
using bookmark_file_test::entityBookmarks;
using bookmark_file_test::manyBookmarks;
using bookmark_file_test::namedBookmark;
using bookmark_file_test::nestedBookmark;
using bookmark_file_test::repeated;

// A bookmark whose name is `name`, between a description before it and an id after it.
QByteArray describedBookmark(const QByteArray& name)
{
    // The name sits between a description and an id, so if reading stops at the name, the last
    // record holds only Description; this shows where reading stopped.
    return "<bookmark><Description type=\"10\">before</Description><Name type=\"10\">" + name +
           "</Name><bookmarkId type=\"5\">1</bookmarkId></bookmark>";
}

QByteArray pictureBookmark(const QByteArray& xpm)
{
    // One bookmark whose thumbnail is the given XPM text, stored under the picture type number
    // this file uses elsewhere.
    return "<bookmark><Name type=\"10\">picture</Name><Thumbnail type=\"70\">" + xpm + "</Thumbnail></bookmark>";
}

} // namespace

// Each bound of a bookmark file, at it, one past it and far past it: reading stops at the first thing
// past a bound, keeps the bookmarks before it and says so; markup that costs far more than its bytes
// (a document type's entities, an element of many attributes) is refused before anything is read.
TEST(BookmarkFile, ReadingStopsAtTheFirstThingPastABound)
{
    // The messages below are written with the numbers 1000, 8000, 16384, 16 and 64 in full, so
    // they only match while the parser's limits have these values.
    const int N = BookmarkParser::MaxBookmarks;
    const QString stops = QStringLiteral(", the rest is not read.");
    const auto longer = [&](const char* key, int limit) {
        return QStringLiteral("The bookmark file @: the value \"%1\" of bookmark 1 is longer than %2 characters; "
                              "reading stops there").arg(key).arg(limit) + stops;
    };
    const QString deeper = QStringLiteral("The bookmark file @ nests elements deeper than 16 levels at line 2; reading "
                                          "stops there") + stops;
    const QByteArray fourPixels = "/* XPM */\nstatic char *x[]={\"4 1 1 1\",\"a c #ff0000\",\"aaaa\"";
    const struct
    {
        const char* what;
        QByteArray file;
        int records;
        bool inPart;
        const char* level;   // of the line below; empty: nothing logged
        QString message;     // @: the file's path
        QStringList lastKeys; // of the last record read, when given
    } cases[] = {
        {"bookmarks at the bound", manyBookmarks(N), N, false, "", "", {}},
        {"one bookmark more", manyBookmarks(N + 1), N, true, "Warning",
         "The bookmark file @ holds more than 1000 bookmarks: the first 1000 are read, the rest is not.", {}},
        {"twenty times as many", manyBookmarks(20 * N), N, true, "Warning",
         "The bookmark file @ holds more than 1000 bookmarks: the first 1000 are read, the rest is not.", {}},
        {"one more, then not well formed", manyBookmarks(N + 1).left(manyBookmarks(N + 1).size() - 40), N, true,
         "Warning", "The bookmark file @ holds more than 1000 bookmarks: the first 1000 are read, the rest is not.", {}},
        {"values at the bound", bookmarkFile("<bookmark>" + repeated("<Name type=\"10\">v</Name>", BookmarkParser::MaxValues) + "</bookmark>"),
         1, false, "", "", {}},
        {"one value more", bookmarkFile("<bookmark><Name type=\"10\">v</Name>" + repeated("<V type=\"10\">v</V>", BookmarkParser::MaxValues) + "</bookmark>"),
         1, true, "Warning", "The bookmark file @ holds more than 8000 values: reading stops at bookmark 1" + stops, {"Name", "V"}},
        {"a name at the bound", bookmarkFile(describedBookmark(QByteArray(BookmarkParser::MaxTextLength, 'n')) + namedBookmark("after")),
         2, false, "", "", {}},
        {"a name one character longer", bookmarkFile(describedBookmark(QByteArray(BookmarkParser::MaxTextLength + 1, 'n')) + namedBookmark("after")),
         1, true, "Warning", longer("Name", 16384), {"Description"}},
        {"a name of 4 MB", bookmarkFile(describedBookmark(QByteArray(4 << 20, 'n')) + namedBookmark("after")), 1, true,
         "Warning", longer("Name", 16384), {"Description"}},
        {"a picture's text one character longer than the bound",
         bookmarkFile(pictureBookmark(fourPixels + QByteArray(BookmarkParser::MaxPictureTextLength - fourPixels.size() - 1, ' ') + "};")),
         1, true, "Warning", longer("Thumbnail", 8 << 20), {"Name"}},
        {"pictures decoding to more than 64 MiB", bookmarkFile(repeated(pictureBookmark(picture_test::oneCharacterXpm(1024)), 17)),
         17, true, "Warning", "The bookmark file @: its pictures decode to more than 64 MiB; reading stops at the picture "
         "\"Thumbnail\" of bookmark 17" + stops, {"Name"}},
        {"a value at the deepest level", bookmarkFile(nestedBookmark(BookmarkParser::MaxDepth - 4)), 2, false, "", "", {}},
        {"a level deeper", bookmarkFile(nestedBookmark(BookmarkParser::MaxDepth - 3)), 1, true, "Warning", deeper, {}},
        {"100,000 levels deeper", bookmarkFile(nestedBookmark(100000)), 1, true, "Warning", deeper, {}},
        {"attributes at the bound", bookmarkFile(attributedBookmark(BookmarkParser::MaxAttributes)), 1, false, "", "", {}},
        {"one attribute more", bookmarkFile(attributedBookmark(BookmarkParser::MaxAttributes + 1)), 0, false, "Error",
         "The bookmark file @ is not read: an element of it has more than 64 attributes.", {}},
        {"100,000 attributes", bookmarkFile(attributedBookmark(100000)), 0, false, "Error",
         "The bookmark file @ is not read: an element of it has more than 64 attributes.", {}},
        {"a document type whose entity a name refers to a thousand times", entityBookmarks(1000), 0, false, "Error",
         "The bookmark file @ is not read: it declares a document type, which a bookmark file never holds.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2 bytes").arg(c.what).arg(c.file.size()).toStdString());
        const QString path = writeText("bound.bmk", c.file);
        LogCapture log;
        BookmarkParser parser;
        std::unique_ptr<BookmarkRecordList> read = parser.read(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), c.records);
        // readInPart() is true only where some records were read and the rest was dropped;
        // refusing the whole file leaves it false.
        EXPECT_EQ(parser.readInPart(), c.inPart);
        EXPECT_FALSE(read->isModified());
        const QString message = QString(c.message).replace('@', path);
        // Only Warning and Error lines count here; each bounded case has to produce exactly one of
        // them.
        const QStringList said = log.lines.filter("[Warning]") + log.lines.filter("[Error]");
        if (message.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
            EXPECT_TRUE(parser.errorString().isEmpty());
        } else {
            EXPECT_TRUE(log.hasLevel(c.level, message)) << said.join('\n').toStdString();
            EXPECT_EQ(said.size(), 1) << said.join('\n').toStdString();
            // errorString() is set only for refusals at Error level; a warning about a partial
            // read leaves it empty.
            EXPECT_EQ(parser.errorString(), QString(c.level) == "Error" ? message : QString());
        }
        if (!c.lastKeys.isEmpty() && read->size() > 0) {
            // keys() order is not fixed, so the keys are sorted before they are compared with the
            // sorted expected list.
            QStringList keys = read->at(read->size() - 1)->keys();
            keys.sort();
            EXPECT_EQ(keys, c.lastKeys);
        }
    }
}

// What the program's own writer puts in a file reads back as before: control characters of a name as
// they are (not XML, yet written so), carriage returns, an empty value and one of white space only.
TEST(BookmarkFile, WhatTheWriterPutsReadsBackAsBefore)
{
    BookmarkRecordList list;
    auto* r = new BookmarkRecord;
    const QString control = QString::fromUtf8("tab\there, escape \x1b, bell \x07, start \x01, del \x7f, \xe5\x89\x8d");
    r->insert(BookmarkKey::name(), control);
    // An XML reader normally turns "\r\n" and a lone "\r" into "\n", so reading this back
    // unchanged shows that the writer and reader keep each carriage return.
    r->insert(BookmarkKey::description(), QStringLiteral("line\r\nother\rlast\n"));
    r->insert("Empty", QString(""));
    r->insert("Blank", QStringLiteral("   "));
    list.append(r);
    const QString path = scratch("controls.bmk");
    BookmarkParser parser;
    ASSERT_TRUE(parser.save(path, &list));
    ASSERT_TRUE(readBytes(path).contains("\x1b")) << "written as it is";

    LogCapture log;
    std::unique_ptr<BookmarkRecordList> read = parser.read(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_EQ(read->at(0)->value(BookmarkKey::name()).toString(), control);
    EXPECT_EQ(read->at(0)->value(BookmarkKey::description()).toString(), QStringLiteral("line\r\nother\rlast\n"));
    // Both the empty value and the one of three spaces come back as a QString value whose text is
    // empty, not as a missing value.
    for (const char* key : {"Empty", "Blank"}) {
        SCOPED_TRACE(key);
        const QVariant value = read->at(0)->value(key);
        EXPECT_EQ(value.userType(), QMetaType::QString);
        EXPECT_TRUE(value.toString().isEmpty());
    }
    EXPECT_TRUE(parser.errorString().isEmpty());
    EXPECT_FALSE(parser.readInPart());
}

// Every name a view may be given reads back equal, as its name and as its remark: characters beyond
// U+FFFF are written as one reference each, so the file stays XML where the name is XML's.
TEST(BookmarkFile, HardNamesReadBackEqual)
{
    // Every name from the helper is stored twice, as a name and as a remark with a prefix, and
    // each gets a distinct id starting at 1.
    const std::vector<hard_names::Name> names = hard_names::names(16000);
    BookmarkRecordList list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* r = new BookmarkRecord;
        r->insert(BookmarkKey::name(), names[i].text);
        r->insert(BookmarkKey::description(), QStringLiteral("remark ") + names[i].text);
        r->insert(BookmarkKey::id(), qulonglong(i + 1));
        list.append(r);
    }
    const QString path = scratch("hard-names.bmk");
    BookmarkParser parser;
    ASSERT_TRUE(parser.save(path, &list)) << parser.errorString().toStdString();
    const QByteArray written = readBytes(path);
    // A character beyond U+FFFF is written as one reference of its full code point, not as two
    // references to the halves of a UTF-16 surrogate pair.
    EXPECT_TRUE(written.contains("&#x1f642;"));
    EXPECT_FALSE(written.contains("&#xd83d;")) << "a character beyond U+FFFF as two references";

    LogCapture log;
    std::unique_ptr<BookmarkRecordList> read = parser.read(path);
    ASSERT_TRUE(read) << parser.errorString().toStdString();
    ASSERT_EQ(read->size(), int(names.size())) << log.lines.join('\n').toStdString();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].what.toStdString());
        EXPECT_EQ(read->at(int(i))->value(BookmarkKey::name()).toString(), names[i].text);
        EXPECT_EQ(read->at(int(i))->value(BookmarkKey::description()).toString(), QStringLiteral("remark ") + names[i].text);
    }
    // All records are read without a partial read being reported.
    EXPECT_FALSE(parser.readInPart());
}

// A file this program wrote before, with each half of a character beyond U+FFFF as a reference of its
// own, reads back whole; so does one of another tool, with one reference a character. A half without
// its other half is kept as it was written.
TEST(BookmarkFile, SplitReferencesOfEarlierFilesReadAsOneCharacter)
{
    // The first name holds one character split into two halves, once in hex and once in decimal
    // references. The description adds whole references, one inside a comment that gives no text,
    // and a lone half. The second name holds noncharacters and U+0001.
    const QByteArray file = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<NerioBookmark version="1.0">
    <bookmarks>
        <bookmark>
            <Name type="10">smile &#xd83d;&#xde42; and &#55357;&#56898;</Name>
            <Description type="10">&#x1f642; &#x20000;<!-- &#xd83d; --> lone &#xd83d; end</Description>
        </bookmark>
        <bookmark>
            <Name type="10">&#xfdd0;&#xFDEF;&#xfffe;&#x1;</Name>
        </bookmark>
    </bookmarks>
</NerioBookmark>
)";
    BookmarkParser parser;
    std::unique_ptr<BookmarkRecordList> read = parser.read(writeText("split.bmk", file));
    ASSERT_TRUE(read) << parser.errorString().toStdString();
    ASSERT_EQ(read->size(), 2) << parser.errorString().toStdString();
    const QString smile = hard_names::ofCodePoints({0x1F642});
    // Both split forms join into the one character, so the two halves of the name come out equal.
    EXPECT_EQ(read->at(0)->value(BookmarkKey::name()).toString(), "smile " + smile + " and " + smile);
    EXPECT_EQ(read->at(0)->value(BookmarkKey::description()).toString(),
              smile + " " + hard_names::ofCodePoints({0x20000}) + " lone " + QChar(0xD83D) + " end");
    EXPECT_EQ(read->at(1)->value(BookmarkKey::name()).toString(), hard_names::ofCodePoints({0xFDD0, 0xFDEF, 0xFFFE, 1}));

    // Saved again, each is one reference.
    ASSERT_TRUE(parser.save(scratch("split-again.bmk"), read.get()));
    // Saving the read list again writes the character as one reference, so the split form does not
    // appear in the new file.
    EXPECT_FALSE(readBytes(scratch("split-again.bmk")).contains("&#xd83d;&#xde42;"));
    std::unique_ptr<BookmarkRecordList> again = parser.read(scratch("split-again.bmk"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 2);
    EXPECT_EQ(again->at(0)->value(BookmarkKey::name()), read->at(0)->value(BookmarkKey::name()));
    EXPECT_EQ(again->at(1)->value(BookmarkKey::name()), read->at(1)->value(BookmarkKey::name()));
}

// Whatever allocation of a read runs out of memory, the file is refused with a reason and nothing of
// it is kept; the reader is left able to read the next file. (A file without pictures: the picture
// reader lies in a library built without exceptions.)
TEST(BookmarkFile, RunningOutOfMemoryAnywhereInAReadRefusesTheFile)
{
    const QString path = writeText("memory.bmk", bookmarkFile(describedBookmark("front") + namedBookmark("back") +
                                                             "<ignored/>" + namedBookmark("&#x524d;")));
    // Counted on a second read as the others go (the first also makes what lives on after it).
    ASSERT_TRUE(BookmarkParser().read(path));
    long allocations = 0;
    {
        LogCapture log;
        BookmarkParser parser;
        // Here the FailingAllocation object only counts, through seen(), how many allocations one
        // whole read makes; the loop below then fails each of them in turn.
        allocation_test::FailingAllocation count(0);
        ASSERT_EQ(parser.read(path)->size(), 3);
        allocations = count.seen();
    }
    // Needs more than five allocations, so the loop covers a range of points in the read and not
    // just one or two.
    ASSERT_GT(allocations, 5);
    const QString refusal = QStringLiteral("The bookmark file %1 is not read: the memory left does not hold it.").arg(path);
    for (long at = 1; at <= allocations; ++at) {
        SCOPED_TRACE(at);
        LogCapture log;
        BookmarkParser parser;
        std::unique_ptr<BookmarkRecordList> read;
        bool failed = false;
        {
            // Only the at-th allocation inside this scope fails; failed() shows that it was
            // reached during the read.
            allocation_test::FailingAllocation fail(at);
            read = parser.read(path);
            failed = fail.failed();
        }
        ASSERT_TRUE(failed);
        // Whichever allocation fails, no list comes back and readInPart() stays false, so no
        // partly built list is returned.
        EXPECT_FALSE(read);
        EXPECT_FALSE(parser.readInPart());
        EXPECT_EQ(parser.errorString(), refusal);
        EXPECT_TRUE(log.hasLevel("Error", refusal)) << log.lines.join('\n').toStdString();
        // The same parser object then reads the file in full, with errorString() cleared, which
        // shows the failure left no state that spoils the next read.
        read = parser.read(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), 3);
        EXPECT_TRUE(parser.errorString().isEmpty());
    }
}
