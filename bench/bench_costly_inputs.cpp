// Small inputs that once cost far more than their size, rebuilt here so their time and peak memory
// can be measured (run each step under /usr/bin/time -v; bench/costly_inputs.sh does it all):
//
//   bench_costly_inputs make <dir>             writes the inputs into dir
//   bench_costly_inputs make-shown <dir>       writes the long names and the many large pictures into dir
//   bench_costly_inputs read <file.dazo>       reads a model as the loader does (sub-assemblies)
//   bench_costly_inputs bom <file.json>        reads a bill of materials given as text (as from a host)
//   bench_costly_inputs bookmarks <file.bmk>   reads a bookmark file as the bookmark panel does
//   bench_costly_inputs window <file.dazo> [notes.json | views.json]
//                                              opens the model in the main window until its views are
//                                              in the bookmark panel, then adds the notes or saved views
//                                              as a host does (needs a display: run it under Xvfb)
//   bench_costly_inputs keep <file.dazo> <copy.dazo>
//                                              opens a copy of the model in the window, quick-saves it,
//                                              closes it: the saved bytes and the memory still resident
//
// The inputs: sub-assemblies 30 wide and 4 deep (fanout/l0.dazo); one part used 20,000 times by a
// bill of materials (bom.json); models with 60 views whose pictures claim 4096 by 4096 pixels
// (views60-claims.dazo), with 4096 by 4096 pictures of 16 bits a channel (views60-16bit.dazo), of
// 724 by 724 at 16 bits (views60-16bit-724.dazo, the most a picture may decode to), of 4096 by 4096
// at one bit (views60-1bit.dazo), with 1,000 and 4,000 views (views1000.dazo, views4000.dazo); 500 and
// 2,000 notes (notes500.json, notes2000.json); a bookmark whose picture's size reads "30000 30000 1 1x",
// with 30,000 rows of one pixel (picture-size.bmk); one-part models with a bookmark file beside them:
// 50 and 1,000 bookmarks with thumbnails of real views (bmk-50, bmk-bound), a million bookmarks of a
// name each (bmk-million, 46 MB), one name of 40 MiB (bmk-name-40m), one thumbnail of 40 MB of rows
// (bmk-thumbnail-40m), a name 200,000 elements deep (bmk-nested), an element of a million attributes
// (bmk-attributes), a name of a million references to an entity of 4,000 characters (bmk-entities);
// a stored member of 1 MiB that the directory names
// again 300, 1,000 and 3,000 times (alias300.dazo, alias1000.dazo, alias3000.dazo); pictures of other
// kinds than the PNG the program writes: 60 views each with a 16384^2 top-down BMP of 118 bytes
// (views60-topdown-bmp.dazo), with an icon stating 16 by 16 around a 4096^2 16-bit PNG
// (views60-icon-png.dazo), one view with a gzip-compressed SVG of 600 MB of comment
// (views1-gzip-svg.dazo), 60 views with a 1024^2 progressive JPEG of 20,000 repeated scans
// (views60-jpeg.dazo), and 30 views of top-down BMPs sent by a host (host30-bmp.json, "window" mode
// with part.dazo); a note document of 1 GiB, one of 400 MiB and one of 250 MiB of spaces
// (note-1g.dazo, note-400m.dazo, note-250m.dazo) and a property document of 1 GiB
// (property-1g.dazo), each packed into a thousandth of that; a view whose 16 by 16 PNG carries 100
// zTXt chunks of 7.9 MB of text each (views1-ztxt.dazo), the same with iTXt (views1-itxt.dazo), three
// such views sent by a host (host3-ztxt.json, "window" mode with part.dazo, which also times the
// host's request for all views afterwards), and 100 views each with a 16 by 16 PNG whose image data
// inflates to 256 MiB (views100-surplus.dazo). Entries by the million: view lists of a million and of
// ten million {} (views-1m-empty.dazo, views-10m-empty.dazo), 20,000 views with a thumbnail each
// (views20000.dazo), ten million empty notes, measures, sections and animations (notes-, measures-,
// sections-, animations-10m-empty.dazo), ten million visibility keyframes (keys-10m.dazo), 100,000
// empty views and a million empty notes from a host (host-views-100k-empty.json,
// host-notes-1m-empty.json); texts that cost many times their size once parsed: a note document of
// 255 million "[" (note-nest-255m.dazo), a view list of 128 million zeros (view-zeros-128m.dazo), a
// measure document of 53 million {"a": (measure-keys-53m.dazo); one note of 8 MiB and one of 64 MiB of
// text (note-text-8m.dazo, note-text-64m.dazo); five documents of 256 MiB each (documents-5x256m.dazo).
//
// NERIO_BENCH_RSS_LIMIT_MB and NERIO_BENCH_TIME_LIMIT_S stop a step whose resident memory passes the
// one or that runs longer than the other (the "before" runs of inputs that took gigabytes or minutes),
// with a line saying so.

#include "reader/ZipDirectory.h"
#include "support/BookmarkFiles.h"
#include "support/HostilePictures.h"

#include "app/MainWindow.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkRecordList.h"
#include "panels/BookmarkWidget.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/model/Model.h"
#include "vantor/note/NoteManager.h"
#include "vantor/util/EntryBounds.h"
#include "view/SceneModel.h"

#include "dazo/Vantor_Body.h"
#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_Face.h"
#include "dazo/Vantor_Instance.h"
#include "dazo/Vantor_Prototype.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace VantorSoft;

// bench/costly_fields.cpp: the worst input of every field.
int makeFields(const std::string& dir);
int callFromHost(const std::string& model, const std::string& what, const std::string& file);
// The sample with one text made a run: a view's "Center" of 30M and 120M commas, the same sent by a
// host, a plane's "normal" and an annotation's "defPlane" of 30M and 250M blanks, and an instance
// member of 1.4 GB of zeros.
bool makeTextRuns(const std::string& dir);

namespace {

std::shared_ptr<Vantor_Instance> place(const std::string& name, const std::shared_ptr<Vantor_Prototype>& proto, float x)
{
    auto inst = std::make_shared<Vantor_Instance>();
    inst->Name(name);
    inst->Prototype(proto);
    inst->Visible(true);
    inst->PlcMatrix()[12] = x;
    return inst;
}

std::shared_ptr<Vantor_Prototype> triangle()
{
    auto body = std::make_shared<Vantor_Body>();
    body->PointsArray({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    auto face = std::make_shared<Vantor_Face>();
    face->PointsIndexArray({0, 1, 2});
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

bool writeModel(const std::string& path, const std::string& views = std::string())
{
    Vantor_Document doc;
    auto top = place("Part", triangle(), 0);
    doc.AddTopInstances(top);
    Vantor::DazoLayout::ProgramDocuments documents;
    documents.view = views;
    std::string error;
    if (!Vantor::DazoLayout::WriteArchive(doc, documents, path, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool writeReferences(const std::string& path, const std::string& link, int width)
{
    Vantor_Document doc;
    auto top = place("Level", nullptr, 0);
    for (int i = 0; i < width; ++i) {
        auto linked = place("Use " + std::to_string(i), nullptr, float(i));
        linked->Disperse(true);
        linked->Path(link);
        top->AddSubInstance(linked);
    }
    doc.AddTopInstances(top);
    return Vantor::DazoLayout::WriteArchive(doc, {}, path);
}

std::string realPng(int side, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(side, side, format);
    image.fill(QColor(120, 140, 160));
    return picture_test::pngOf(image).toStdString();
}

// A 16 by 16 PNG as the program writes it, carrying `count` text chunks of the type given (zTXt or iTXt)
// under keys of their own, each of `textBytes` of text deflated.
std::string textPng(const char* type, int count, qint64 textBytes)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(120, 140, 160));
    QByteArray texts;
    for (int i = 0; i < count; ++i)
        texts += picture_test::textChunk(type, textBytes, "Comment " + QByteArray::number(i));
    return picture_test::pngWithChunks(picture_test::pngOf(image, 20), texts).toStdString();
}

std::string viewList(int count, const std::string& png)
{
    const std::string picture = QByteArray::fromStdString(png).toBase64().toStdString();
    std::ostringstream out;
    out << "{\"userview_list\": [";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "{\"ViewID\": " << 1000 + i << ", \"ViewName\": \"View " << i
            << "\", \"ImageState\": {\"image_base64\": \"" << picture << "\"}}";
    out << "]}";
    return out.str();
}

std::string noteList(int count)
{
    std::ostringstream out;
    out << "{\"note_list\": [";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "{\"Type\": \"PointNote\", \"Id\": " << 5000 + i << ", \"Name\": \"Note " << i
            << "\", \"Text\": \"check\", \"Anchor\": [0, 0, 0], \"TextPosition\": [1, 1, 1]}";
    out << "]}";
    return out.str();
}

// A bookmark whose XPM picture states the size given and holds that many rows of one pixel each.
std::string sizedBookmark(const std::string& size, int rows)
{
    std::string file = "<NerioBookmark version=\"1.0\"><bookmarks><bookmark><Name type=\"10\">Size</Name>"
                       "<Thumbnail type=\"70\">/* XPM */ static char *x[]={\"" + size + "\",\"a c #ffffff\"";
    for (int i = 0; i < rows; ++i)
        file += ",\"a\"";
    return file + "};</Thumbnail></bookmark></bookmarks></NerioBookmark>";
}

std::string repeatedText(const std::string& unit, std::size_t count)
{
    std::string out;
    out.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// A one-part model "<dir>/<name>.dazo" with the bookmark file given beside it, as the window reads it.
bool writeBookmarked(const std::string& dir, const std::string& name, const QByteArray& bookmarks)
{
    return writeModel(dir + "/" + name + ".dazo") && writeText(dir + "/" + name + ".bmk", bookmarks.toStdString());
}

// `count` bookmarks with thumbnails like those of real views, written as the program writes them.
QByteArray thumbnailBookmarks(int count)
{
    BookmarkRecordList list;
    for (int i = 0; i < count; ++i) {
        auto* record = new BookmarkRecord;
        record->insert(BookmarkKey::name(), QStringLiteral("View %1 of the bracket").arg(i));
        record->insert(BookmarkKey::description(), QStringLiteral("Review note %1: check the bolt holes").arg(i));
        record->insert(BookmarkKey::thumbnail(), bookmark_file_test::viewThumbnail(i));
        record->insert(BookmarkKey::id(), qulonglong(1765400000 + i));
        list.append(record);
    }
    const QString path = QDir::temp().filePath(QStringLiteral("costly-bookmarks-%1.bmk").arg(QCoreApplication::applicationPid()));
    BookmarkParser parser;
    QByteArray bytes;
    if (parser.save(path, &list)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QFile::remove(path);
    return bytes;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A model with one stored member of 1 MiB, which the directory names again under `aliases` names.
bool writeAliased(const std::string& path, int aliases)
{
    std::vector<std::string> names;
    for (int i = 0; i < aliases; ++i)
        names.push_back("extra/" + std::to_string(1000 + i) + ".bin"); // as long as the member's name
    return writeModel(path) && zip_test::appendStored(path, {{"extra/blob.bin", dazo_test::patternBytes(1 << 20)}}) &&
           zip_test::aliasEntry(path, "extra/blob.bin", names);
}

// A model whose member `key` holds what was packed. The model's own member of that key, if it has
// one, stays in the archive under a name of another key.
bool writeMember(const std::string& path, const std::string& key, const zip_test::Packed& packed)
{
    if (!writeModel(path))
        return false;
    const std::string entry = Vantor::DazoLayout::EntryName(key);
    zip_test::Directory d;
    if (!d.read(path))
        return false;
    for (zip_test::Record& r : d.records)
        if (r.name == entry)
            r = r.renamed(entry.substr(0, entry.size() - 1) + "_");
    d.write(path);
    return zip_test::appendPacked(path, entry, packed);
}

// A model whose member `key` unpacks to `size` spaces.
bool writeSpaces(const std::string& path, const std::string& key, std::uint64_t size)
{
    return writeMember(path, key, zip_test::packRepeated(' ', size));
}

// A model whose member `key` is head, `count` copies of unit joined by separator, and tail.
bool writeList(const std::string& path, const std::string& key, const std::string& head, const std::string& unit,
               std::uint64_t count, const std::string& tail = "]}", const std::string& separator = ",")
{
    return writeMember(path, key, zip_test::packList(head, unit, count, separator, tail));
}

// A model whose five documents each unpack to `size` bytes: an empty document of its kind, then spaces.
bool writeFullDocuments(const std::string& path, std::uint64_t size)
{
    if (!writeModel(path))
        return false;
    const std::pair<const char*, std::string> documents[] = {
        {"note", "{\"note_list\":[]}"},
        {"view", "{\"userview_list\":[]}"},
        {"section", "{\"section_list\":[],\"ApplyToSelected\":false,\"ClipModels\":[]}"},
        {"measure", "{\"measure_list\":[]}"},
        {"animation", "{\"version\":1,\"default\":0,\"animations\":[]}"}};
    zip_test::Directory d;
    if (!d.read(path))
        return false;
    for (zip_test::Record& r : d.records)
        for (const auto& doc : documents)
            if (r.name == Vantor::DazoLayout::EntryName(doc.first))
                r = r.renamed(r.name.substr(0, r.name.size() - 1) + "_");
    d.write(path);
    for (const auto& doc : documents) {
        const std::string text = doc.second;
        std::uint64_t left = size - text.size();
        bool first = true;
        const std::string spaces(1u << 20, ' ');
        const zip_test::Packed packed = zip_test::packPieces([&]() -> std::string {
            if (first) {
                first = false;
                return text;
            }
            const std::size_t take = std::size_t(std::min<std::uint64_t>(left, spaces.size()));
            left -= take;
            return spaces.substr(0, take);
        });
        if (!zip_test::appendPacked(path, Vantor::DazoLayout::EntryName(doc.first), packed))
            return false;
    }
    return true;
}

long residentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

int make(const std::string& dir)
{
    bool ok = std::system(("mkdir -p '" + dir + "/fanout'").c_str()) == 0;
    ok = ok && writeModel(dir + "/fanout/l4.dazo");
    for (int level = 3; ok && level >= 0; --level)
        ok = writeReferences(dir + "/fanout/l" + std::to_string(level) + ".dazo", "l" + std::to_string(level + 1), 30);
    ok = ok && writeModel(dir + "/part.dazo");
    std::ostringstream bom;
    bom << "{\"version\":\"1.0.0\",\"bom\":{\"name\":\"Many\",\"children\":[";
    for (int i = 0; i < 20000; ++i)
        bom << (i ? "," : "") << "{\"name\":\"Use\",\"path\":\"" << dir << "/part.dazo\",\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,"
            << i % 100 << "," << i / 100 << ",0,1]}";
    bom << "]}}";
    ok = ok && writeText(dir + "/bom.json", bom.str());
    ok = ok && writeModel(dir + "/views60-claims.dazo", viewList(60, picture_test::claimingPng(4096, 4096).toStdString()));
    ok = ok && writeModel(dir + "/views60-16bit.dazo", viewList(60, realPng(4096, QImage::Format_RGBA64)));
    ok = ok && writeModel(dir + "/views60-16bit-724.dazo", viewList(60, realPng(724, QImage::Format_RGBA64)));
    ok = ok && writeModel(dir + "/views60-1bit.dazo", viewList(60, realPng(4096, QImage::Format_Mono)));
    ok = ok && writeModel(dir + "/views1000.dazo", viewList(1000, realPng(128)));
    ok = ok && writeModel(dir + "/views4000.dazo", viewList(4000, realPng(128)));
    ok = ok && writeText(dir + "/notes500.json", noteList(500));
    ok = ok && writeText(dir + "/notes2000.json", noteList(2000));
    ok = ok && writeText(dir + "/picture-size.bmk", sizedBookmark("30000 30000 1 1x", 30000));
    {
        using namespace bookmark_file_test;
        const QByteArray thumbnails = thumbnailBookmarks(BookmarkParser::MaxBookmarks);
        ok = ok && !thumbnails.isEmpty() && writeBookmarked(dir, "bmk-50", thumbnailBookmarks(50)) &&
             writeBookmarked(dir, "bmk-bound", thumbnails);
        ok = ok && writeBookmarked(dir, "bmk-million", manyBookmarks(1000000));
        const QByteArray thumbnail = variantToString(viewThumbnail()).toLatin1();
        ok = ok && writeBookmarked(dir, "bmk-name-40m", bookmarkFile(namedBookmark(QByteArray(40 << 20, 'n'))));
        ok = ok && writeBookmarked(dir, "bmk-thumbnail-40m",
                                   bookmarkFile("<bookmark><Name type=\"10\">B</Name><Thumbnail type=\"70\">" +
                                                thumbnail.left(thumbnail.lastIndexOf('}')) +
                                                repeated(",\"" + QByteArray(198, 'a') + "\"", 200000) +
                                                "};</Thumbnail></bookmark>"));
        ok = ok && writeBookmarked(dir, "bmk-nested", bookmarkFile(nestedBookmark(200000)));
        ok = ok && writeBookmarked(dir, "bmk-attributes", bookmarkFile(attributedBookmark(1000000)));
        ok = ok && writeBookmarked(dir, "bmk-entities", entityBookmarks(1000000));
    }
    for (int aliases : {300, 1000, 3000})
        ok = ok && writeAliased(dir + "/alias" + std::to_string(aliases) + ".dazo", aliases);
    using namespace picture_test;
    ok = ok && writeModel(dir + "/views60-topdown-bmp.dazo", viewList(60, topDownBmp(16384).toStdString()));
    ok = ok && writeModel(dir + "/views60-icon-png.dazo",
                          viewList(60, iconAround(uniformPng(4096, 4096, 16, 6)).toStdString()));
    ok = ok && writeModel(dir + "/views1-gzip-svg.dazo", viewList(1, gzipSvg(qint64(600) << 20).toStdString()));
    ok = ok && writeModel(dir + "/views60-jpeg.dazo", viewList(60, progressiveJpeg(1024, 20000).toStdString()));
    ok = ok && writeText(dir + "/host30-bmp.json", viewList(30, topDownBmp(16384).toStdString()));
    ok = ok && writeSpaces(dir + "/note-1g.dazo", "note", 1ull << 30);
    ok = ok && writeSpaces(dir + "/note-400m.dazo", "note", 400ull << 20);
    ok = ok && writeSpaces(dir + "/note-250m.dazo", "note", 250ull << 20);
    ok = ok && writeSpaces(dir + "/property-1g.dazo", "property", 1ull << 30);
    // Entries by the million, each a few bytes of text.
    ok = ok && writeList(dir + "/views-1m-empty.dazo", "view", "{\"userview_list\":[", "{}", 1000000);
    ok = ok && writeList(dir + "/views-10m-empty.dazo", "view", "{\"userview_list\":[", "{}", 10000000);
    ok = ok && writeModel(dir + "/views20000.dazo", viewList(20000, realPng(128)));
    ok = ok && writeList(dir + "/notes-10m-empty.dazo", "note", "{\"note_list\":[", "{}", 10000000);
    ok = ok && writeList(dir + "/measures-10m-empty.dazo", "measure", "{\"measure_list\":[", "{}", 10000000);
    ok = ok && writeList(dir + "/sections-10m-empty.dazo", "section", "{\"section_list\":[", "{}", 10000000);
    ok = ok && writeList(dir + "/animations-10m-empty.dazo", "animation", "{\"version\":1,\"animations\":[",
                         "{}", 10000000);
    ok = ok && writeList(dir + "/keys-10m.dazo", "animation",
                         "{\"version\":1,\"animations\":[{\"tracks\":[{\"target\":{\"kind\":\"model\",\"id\":1},"
                         "\"visibility\":[",
                         "{\"time\":0,\"visible\":true}", 10000000, "]}]}]}");
    {
        std::ostringstream views;
        views << "{\"userview_list\":[";
        for (int i = 0; i < 100000; ++i)
            views << (i ? ",{}" : "{}");
        views << "]}";
        ok = ok && writeText(dir + "/host-views-100k-empty.json", views.str());
        std::ostringstream notes;
        notes << "{\"note_list\":[";
        for (int i = 0; i < 1000000; ++i)
            notes << (i ? ",{}" : "{}");
        notes << "]}";
        ok = ok && writeText(dir + "/host-notes-1m-empty.json", notes.str());
    }
    // Nesting and values that cost many times their text once parsed.
    ok = ok && writeMember(dir + "/note-nest-255m.dazo", "note", zip_test::packRepeated('[', 255ull << 20));
    // Just within the bound a document may hold.
    ok = ok && writeList(dir + "/view-zeros-128m.dazo", "view", "{\"userview_list\":[", "0", (128ull << 20) - 32);
    ok = ok && writeList(dir + "/measure-keys-53m.dazo", "measure", "", "{\"a\":", 53000000, "", "");
    // One note of a long text.
    ok = ok && writeList(dir + "/note-text-8m.dazo", "note", "{\"note_list\":[{\"Text\":\"", "x", 8ull << 20,
                         "\"}]}", "");
    ok = ok && writeList(dir + "/note-text-64m.dazo", "note", "{\"note_list\":[{\"Text\":\"", "x", 64ull << 20,
                         "\"}]}", "");
    // One view recording as many models as the saved views of a model may, and records of a host at the
    // most a record may be, each a list of empty entries.
    {
        std::ostringstream models;
        models << "{\"userview_list\":[{\"ViewID\":1,\"ModelState\":{";
        for (int i = 0; i < int(Vantor::EntryBounds::SavedViewRecords); ++i)
            models << (i ? ",\"" : "\"") << i << "\":{}";
        models << "}}]}";
        ok = ok && writeModel(dir + "/view-250k-models.dazo", models.str());
        const std::size_t entries = ((128u << 20) - 40) / 3;
        ok = ok && writeText(dir + "/host-views-128m.json", "{\"userview_list\":[" + repeatedText("{},", entries - 1) + "{}]}");
        ok = ok && writeText(dir + "/host-notes-128m.json", "{\"note_list\":[" + repeatedText("{},", entries - 1) + "{}]}");
    }
    // Every document at the bound a document may hold.
    ok = ok && writeFullDocuments(dir + "/documents-5x256m.dazo", Vantor::DazoLayout::MaxDocumentSize);
    const std::string zText = textPng("zTXt", 100, 7900000);
    ok = ok && writeModel(dir + "/views1-ztxt.dazo", viewList(1, zText));
    ok = ok && writeModel(dir + "/views1-itxt.dazo", viewList(1, textPng("iTXt", 100, 7900000)));
    ok = ok && writeText(dir + "/host3-ztxt.json", viewList(3, zText));
    ok = ok && writeModel(dir + "/views100-surplus.dazo", viewList(100, patternPng(16, 16, false, qint64(256) << 20).toStdString()));
    ok = ok && makeTextRuns(dir);
    return ok ? 0 : 1;
}

// Long texts the window shows and pictures it decodes: a part named with 64M and 200M characters
// (part-name-64m.dazo, part-name-200m.dazo), a saved view and a note named with 100M characters
// (view-name-100m.dazo, note-name-100m.dazo), and 2,000 and 5,000 views each with a valid 1024 by
// 1024 PNG of about 4 kB (views2000-1024.dazo, views5000-1024.dazo).
int makeShown(const std::string& dir)
{
    bool ok = std::system(("mkdir -p '" + dir + "'").c_str()) == 0;
    for (const auto& part : {std::make_pair("64m", std::size_t(64) << 20), std::make_pair("200m", std::size_t(200) << 20)}) {
        Vantor_Document doc;
        auto top = place(std::string(part.second, 'n'), triangle(), 0);
        doc.AddTopInstances(top);
        ok = ok && Vantor::DazoLayout::WriteArchive(doc, {}, dir + "/part-name-" + part.first + ".dazo");
    }
    ok = ok && writeList(dir + "/view-name-100m.dazo", "view", "{\"userview_list\":[{\"ViewID\":1,\"ViewName\":\"", "v",
                         std::uint64_t(100) << 20, "\"}]}", "");
    ok = ok && writeList(dir + "/note-name-100m.dazo", "note", "{\"note_list\":[{\"Type\":\"Note\",\"Id\":5,\"Name\":\"",
                         "n", std::uint64_t(100) << 20, "\",\"Text\":\"t\",\"Anchor\":[0,0,0]}]}", "");
    const std::string png = realPng(1024);
    std::printf("a 1024 x 1024 picture of %zu bytes\n", png.size());
    ok = ok && writeModel(dir + "/views2000-1024.dazo", viewList(2000, png));
    ok = ok && writeModel(dir + "/views5000-1024.dazo", viewList(5000, png));
    return ok ? 0 : 1;
}

// Stops the process once its resident memory passes the limit given in megabytes, or once it has run
// for the seconds given, saying so with its peak (a step stopped from outside would report nothing).
void watchLimits()
{
    const long limitMb = std::atol(qgetenv("NERIO_BENCH_RSS_LIMIT_MB").constData());
    const double limitSeconds = std::atof(qgetenv("NERIO_BENCH_TIME_LIMIT_S").constData());
    if (limitMb <= 0 && limitSeconds <= 0)
        return;
    const auto start = std::chrono::steady_clock::now();
    std::thread([limitMb, limitSeconds, start] {
        for (;;) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (limitMb > 0 && residentKb() / 1024 > limitMb) {
                std::printf("stopped at the memory limit of %ld MB after %.2f s\n", limitMb, seconds);
                std::fflush(stdout);
                std::_Exit(3);
            }
            if (limitSeconds > 0 && seconds > limitSeconds) {
                std::printf("stopped after %.0f s, %ld MB resident\n", limitSeconds, residentKb() / 1024);
                std::fflush(stdout);
                std::_Exit(3);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }).detach();
}

int countModels(osg::Node* node)
{
    Vantor::Model::NodeList models;
    Vantor::Model::getAllChildrenModels(node, models);
    return int(models.size());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    QElapsedTimer timer;
    timer.start();
    if (mode == "make") {
        // Thumbnails are drawn and written as pictures: no screen is needed.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return make(argv[2]);
    }
    if (mode == "make-shown") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return makeShown(argv[2]);
    }
    if (mode == "fields")
        return makeFields(argv[2]);
    if (mode == "runs")
        return makeTextRuns(argv[2]) ? 0 : 1;
    watchLimits();
    if (mode == "call" && argc > 4) {
        QApplication app(argc, argv);
        return callFromHost(argv[2], argv[3], argv[4]);
    }
    if (mode == "read" || mode == "bom") {
        DazoReaderWriter reader;
        osg::ref_ptr<osg::Node> root = mode == "read" ? reader.readNode(argv[2]) : reader.readBomValue(readText(argv[2]));
        std::printf("%s: %s, %d models, %.2f s\n", argv[2], root ? "read" : reader.lastError().c_str(),
                    root ? countModels(root.get()) : 0, timer.nsecsElapsed() / 1e9);
        return 0;
    }
    if (mode == "bookmarks") {
        QApplication app(argc, argv);
        BookmarkParser parser;
        std::unique_ptr<BookmarkRecordList> list = parser.read(QString::fromLocal8Bit(argv[2]));
        int pictures = 0;
        for (const BookmarkRecord* record : list ? list->records() : QList<BookmarkRecord*>())
            pictures += record->value(BookmarkKey::thumbnail()).value<QImage>().isNull() ? 0 : 1;
        std::printf("%s: %d bookmarks, %d pictures, %.2f s\n", argv[2], list ? list->size() : 0, pictures,
                    timer.nsecsElapsed() / 1e9);
        return 0;
    }
    if (mode == "window" || (mode == "keep" && argc > 3)) {
        QApplication app(argc, argv);
        MainWindow window;
        window.resize(1280, 900);
        window.show();
        const QString path = QString::fromLocal8Bit(argv[mode == "keep" ? 3 : 2]);
        if (mode == "keep" && ((QFile::exists(path) && !QFile::remove(path)) || !QFile::copy(QString::fromLocal8Bit(argv[2]), path))) {
            std::fprintf(stderr, "cannot copy %s\n", argv[2]);
            return 1;
        }
        if (!window.loadFile(path) ||
            !QTest::qWaitFor([&] { return !window.isBusy(); }, 3600000)) {
            std::fprintf(stderr, "cannot load %s\n", argv[2]);
            return 1;
        }
        QApplication::processEvents();
        auto* panel = window.findChild<BookmarkWidget*>();
        std::printf("%s: %s, %d bookmarks, %.2f s\n", argv[2], window.sceneModel()->getModel() ? "loaded" : "refused",
                    panel ? panel->listWidget()->count() : -1, timer.nsecsElapsed() / 1e9);
        if (mode == "keep") {
            QSignalSpy saved(window.loader(), &ObjectLoader::saveFileFinish);
            QSignalSpy failed(window.loader(), &ObjectLoader::saveFileFailed);
            window.on_actionSave_triggered();
            (void)QTest::qWaitFor([&] { return saved.count() + failed.count() > 0 && !window.isBusy(); }, 3600000);
            window.on_actionUnload_triggered();
            QTest::qWait(1000); // the loader lets go of the model on its own thread
            std::printf("%s: %s, %lld bytes; %ld MB resident after closing\n", argv[3], saved.count() ? "saved" : "not saved",
                        static_cast<long long>(QFileInfo(path).size()), residentKb() / 1024);
        } else if (argc > 3) {
            // The record as the host's request holds it; the time is the window's alone.
            const QString text = QString::fromStdString(readText(argv[3]));
            const bool views = text.startsWith(QLatin1String("{\"userview_list\""));
            timer.restart();
            const QString ids = views ? window.addViewsFromValue(-1, text) : window.addNotesFromValue(-1, text);
            QApplication::processEvents();
            const double added = timer.nsecsElapsed() / 1e9;
            QString all;
            timer.restart();
            if (views) // what a host's request for all views then costs
                all = window.getAllViewsValue();
            std::printf("%s: %d %s added, %.2f s", argv[3], int(ids.split(' ', Qt::SkipEmptyParts).size()),
                        views ? "views" : "notes", added);
            if (views)
                std::printf("; all views' value: %d characters, %.2f s", all.size(), timer.nsecsElapsed() / 1e9);
            std::printf("\n");
        }
        return 0;
    }
    std::fprintf(stderr, "usage: bench_costly_inputs make <dir> | make-shown <dir> | read <file.dazo> | bom <file.json> | bookmarks <file.bmk>"
                         " | window <file.dazo> [notes.json] | keep <file.dazo> <copy.dazo> | fields <dir> | runs <dir>"
                         " | call <file.dazo> <what> <file>\n");
    return 2;
}
