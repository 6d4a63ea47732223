// The worst input within the bounds for every field the readers take from a model's members and from
// a host's records, so that no field costs more than what the format lets it hold:
//
//   bench_costly_inputs fields <dir>     writes the inputs into dir and dir/fields.tsv, one line per input:
//                                        the field, its worst input, the files it is made of, and the
//                                        step that reads it (bench/costly_inputs.sh --fields runs them)
//   bench_costly_inputs call <file.dazo> <what> <file>
//                                        opens the model in the main window, then hands the text of the
//                                        file to what a host's record calls: "top-model" (11, a name),
//                                        "command" (27, a command's name), "add-model" (12, a path),
//                                        "note-file" (29, a path), "view-file" (38, a path), "bom-open"
//                                        (6), "bom-insert" (7), "bom-update" (9)
//
// Every JSON member of the sample model (material, geometry, property, pmi) and every document of the
// program (view, note, measure, section, animation, as the model's member and, for views and notes,
// as a host's record) is walked; each field path met (array indices left out) gets one input, made
// from the sample with that one field at its worst and everything else as written:
//   - a text: ", " repeated to the most a value may hold, 250 MiB in a model's member, 126 MiB in a
//     program's document, 60 MiB in a host's record (a string of UTF-16 in a record of 128 MiB): the
//     longest run of separators of both kinds the readers cut at, each piece one character;
//   - a number: the longest run of digits a member holds;
//   - a list: its first entry repeated as often as the values a parse keeps allow;
//   - true, false and null hold nothing to grow (listed, not run); an object's members are rows of
//     their own.
// The texts that are read as numbers get a second row each: one number of as many digits. The binary
// members get theirs by hand: the most instance records a read may make, a member of zeros, a prototype
// index of the most prototypes, a body claiming 2^32-1 points, the deepest tree.

#include "reader/ZipDirectory.h"

#include "app/MainWindow.h"
#include "view/SceneModel.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/JsonParse.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace L = Vantor::DazoLayout;

const std::uint64_t MiB = 1u << 20;

std::string sample() { return std::string(NERIO_SAMPLE_DIR) + "/BoltedBracket.dazo"; }

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << readAll(from);
    return bool(out);
}

// The sample at path with its member `key` made of what was packed (the sample's own member of that
// key stays in the archive under a name of another key).
bool writeSampleWith(const std::string& path, const std::string& key, const zip_test::Packed& packed)
{
    if (!copyFile(sample(), path))
        return false;
    const std::string entry = L::EntryName(key);
    zip_test::Directory d;
    if (!d.read(path))
        return false;
    for (zip_test::Record& r : d.records)
        if (r.name == entry)
            r = r.renamed(entry.substr(0, entry.size() - 1) + "_");
    d.write(path);
    return zip_test::appendPacked(path, entry, packed);
}

// head, then `unit` repeated until `size` bytes (the last copy cut), then tail; packed as it comes.
zip_test::Packed packRun(const std::string& head, const std::string& unit, std::uint64_t size, const std::string& tail)
{
    std::string run;
    while (run.size() < MiB)
        run += unit;
    run.resize(MiB - MiB % unit.size());
    std::uint64_t left = size;
    int stage = 0;
    return zip_test::packPieces([&]() -> std::string {
        if (stage == 0) {
            stage = 1;
            if (!head.empty())
                return head;
        }
        if (left > 0) {
            const std::size_t take = std::size_t(std::min<std::uint64_t>(left, run.size()));
            left -= take;
            return run.substr(0, take);
        }
        if (stage == 1) {
            stage = 2;
            if (!tail.empty())
                return tail;
        }
        return std::string();
    });
}

// Writes the text as it would be packed, for the host's records (read whole by the window).
bool writeRun(const std::string& path, const std::string& head, const std::string& unit, std::uint64_t size,
              const std::string& tail)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    std::string run;
    while (run.size() < MiB)
        run += unit;
    run.resize(MiB - MiB % unit.size());
    for (std::uint64_t left = size; left > 0;) {
        const std::size_t take = std::size_t(std::min<std::uint64_t>(left, run.size()));
        out.write(run.data(), std::streamsize(take));
        left -= take;
    }
    out << tail;
    return bool(out);
}

std::string serialised(const rapidjson::Value& v)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::size_t valuesIn(const rapidjson::Value& v)
{
    std::size_t n = 1;
    if (v.IsArray())
        for (const auto& e : v.GetArray())
            n += valuesIn(e);
    else if (v.IsObject())
        for (const auto& m : v.GetObject())
            n += 1 + valuesIn(m.value);
    return n;
}

// One input of the table.
struct Row {
    std::string field;  // "geometry: geometries.prototype[].faces[].geometry.normal"
    std::string worst;  // what it holds
    std::string inputs; // files, for their size
    std::string step;   // the step's arguments after the program
};

// Where a document of the walk goes and how much one value of it may hold.
struct Target {
    std::string name;       // "geometry", "view", "host view", "bom"
    std::string memberKey;  // the model's member, or "" for a host's record
    std::uint64_t textBound; // the longest text a value may hold here
    std::uint64_t valueBound; // values a parse keeps, counted at 16 bytes
    std::string hostMode;   // for a record: the window's step ("views", "notes") or "bom"
};

class Maker
{
public:
    explicit Maker(const std::string& dir) : m_dir(dir) {}

    std::vector<Row> rows;
    std::vector<std::string> unreachable; // fields that hold nothing to grow
    bool ok = true;

    // Every field of the document at its worst, one input each.
    void walk(const Target& target, const std::string& text)
    {
        // Read as the program reads a member, within the same bounds; running out of memory refuses it.
        rapidjson::Document doc;
        Vantor::JsonLimits limits;
        limits.depth = Vantor::MaxModelJsonDepth;
        limits.bytes = Vantor::MaxModelJsonBytes;
        Vantor::JsonParseOutcome parsed;
        try {
            parsed = Vantor::ParseJsonBounded(doc, text.c_str(), text.size(), limits);
        } catch (const std::bad_alloc&) {
            parsed.status = Vantor::JsonParseOutcome::NoMemory;
        }
        if (!parsed.ok()) {
            std::fprintf(stderr, "the %s template does not parse: %s\n", target.name.c_str(),
                         parsed.reason(limits).toUtf8().constData());
            ok = false;
            return;
        }
        std::set<std::string> seen;
        visit(target, doc, doc, "", seen);
    }

    // One input: the document of `target` written with `head`, the run, `tail`.
    void add(const Target& target, const std::string& field, const std::string& worst, const std::string& head,
             const std::string& unit, std::uint64_t size, const std::string& tail)
    {
        const std::string file = m_dir + "/" + std::to_string(rows.size()) + "-" + slug(target.name + "-" + field);
        Row row;
        row.field = target.name + ": " + field;
        row.worst = worst;
        if (!target.memberKey.empty()) {
            row.inputs = file + ".dazo";
            ok = ok && writeSampleWith(row.inputs, target.memberKey, packRun(head, unit, size, tail));
            row.step = "window\t" + row.inputs;
        } else if (target.hostMode == "bom") {
            row.inputs = file + ".json";
            ok = ok && writeRun(row.inputs, head, unit, size, tail);
            row.step = "bom\t" + row.inputs;
        } else {
            row.inputs = file + ".json";
            ok = ok && writeRun(row.inputs, head, unit, size, tail);
            row.step = "window\t" + m_dir + "/sample.dazo\t" + row.inputs;
        }
        rows.push_back(row);
        std::fprintf(stderr, "%zu %s\n", rows.size(), row.field.c_str());
    }

private:
    static std::string slug(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return out.substr(0, 80);
    }

    void visit(const Target& target, rapidjson::Document& doc, rapidjson::Value& v, const std::string& path,
               std::set<std::string>& seen)
    {
        if (v.IsObject()) {
            for (auto& m : v.GetObject()) {
                // Members named by ids are entries of one kind: one path for them all.
                const std::string name = m.name.GetString();
                const bool id = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
                const std::string inner = path + (path.empty() ? "" : ".") + (id ? "<id>" : name);
                field(target, doc, m.value, inner, seen);
            }
        } else if (v.IsArray() && !v.Empty()) {
            visit(target, doc, v[0], path + "[]", seen);
        }
    }

    void field(const Target& target, rapidjson::Document& doc, rapidjson::Value& v, const std::string& path,
               std::set<std::string>& seen)
    {
        if (!seen.insert(path).second)
            return;
        if (v.IsObject()) {
            visit(target, doc, v, path, seen);
            return;
        }
        if (v.IsBool() || v.IsNull()) {
            unreachable.push_back(target.name + ": " + path + " (true, false or null: nothing to grow)");
            return;
        }
        // The document with a mark in place of the value, cut at the mark.
        rapidjson::Value kept(v, doc.GetAllocator());
        v.SetString("\x01mark\x01", doc.GetAllocator());
        const std::string whole = serialised(doc);
        v = kept;
        const std::string mark = "\"\\u0001mark\\u0001\"";
        const std::size_t at = whole.find(mark);
        if (at == std::string::npos) {
            std::fprintf(stderr, "no mark for %s\n", path.c_str());
            ok = false;
            return;
        }
        const std::string head = whole.substr(0, at), tail = whole.substr(at + mark.size());
        const std::uint64_t room = target.textBound - std::min<std::uint64_t>(target.textBound, whole.size());
        if (v.IsString()) {
            add(target, path, "\", \" x " + std::to_string(room / 2 / MiB) + "Mi", head + "\"", ", ", room - room % 2, "\"" + tail);
            if (numberText(path))
                add(target, path, "one number of " + std::to_string(room / MiB) + "Mi digits", head + "\"", "1", room,
                    "\"" + tail);
        } else if (v.IsNumber()) {
            add(target, path, "a number of " + std::to_string(room / MiB) + "Mi digits", head, "1", room, tail);
        } else if (v.IsArray()) {
            if (v.Empty()) {
                unreachable.push_back(target.name + ": " + path + " (an empty list in the template)");
                return;
            }
            const std::string unit = serialised(v[0]) + ",";
            const std::uint64_t byValues = target.valueBound / 16 / valuesIn(v[0]) * 95 / 100;
            const std::uint64_t count = std::min<std::uint64_t>(byValues, room / unit.size());
            add(target, path + "[]", std::to_string(count) + " entries of " + std::to_string(unit.size() - 1) + " bytes",
                head + "[", unit, count * unit.size() - 1, "]" + tail);
            visit(target, doc, v, path, seen);
        }
    }

    // Texts the readers cut into numbers: points, directions, colours, planes, boxes, vectors,
    // rotations and matrices.
    static bool numberText(const std::string& path)
    {
        static const char* const keys[] = {"normal", "origin", "uDir", "vDir", "start", "end", "centerPoint",
                                           "xDirection", "yDirection", "zDirection", "AxisPosition",
                                           "RevolutionAxis", "defPlane", "color", "dirX", "dirY", "symBasePnt",
                                           "startPnt", "endPnt", "direction", "center", "xDir", "yDir", "zDir",
                                           "originDir", "beginPnt", "box", "Center", "Rotation", "Eye", "matrix",
                                           "material", "pnt", "pos", "position", "point", "textPos", "dir"};
        const std::size_t dot = path.find_last_of('.');
        const std::string key = path.substr(dot == std::string::npos ? 0 : dot + 1);
        for (const char* k : keys)
            if (key == k)
                return true;
        return false;
    }

    std::string m_dir;
};

std::string instanceRecord(std::uint64_t id, std::uint64_t parent, std::uint64_t prototype)
{
    char r[104] = {};
    std::memcpy(r, &id, 8);
    std::memcpy(r + 8, &parent, 8);
    std::memcpy(r + 16, &prototype, 8);
    const std::uint32_t visible = 1;
    std::memcpy(r + 28, &visible, 4);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(r + 40, identity, sizeof identity);
    return std::string(r, sizeof r);
}

// The program's documents, each field present once (docs/saved-views-json.md, annotations-json.md,
// animation-json.md), for the walk.
std::string viewTemplate(std::uint64_t modelId)
{
    const std::string id = std::to_string(modelId);
    return "{\"userview_list\":[{\"ViewID\":1,\"ManipulatorState\":{\"ManipulatorType\":0,\"PerpectiveCamera\":true,"
           "\"Distance\":3,\"Center\":\"0, 0, 0\",\"Rotation\":\"0 0 0 1\"},\"ModelState\":{\"" + id +
           "\":{\"mask\":1,\"matrix\":\"1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1\",\"material\":\"1 0 0 1\","
           "\"transparent\":1}},\"ImageState\":{\"image_base64\":\"\"},\"RefNotes\":[{\"Id\":1,\"Visible\":true}],"
           "\"RefMeasures\":[{\"Id\":2,\"Visible\":true}],\"RefSections\":[{\"Id\":3,\"Visible\":true}],"
           "\"ViewName\":\"v\",\"ViewRemark\":\"r\"},{\"ViewID\":2,\"ManipulatorState\":{\"ManipulatorType\":3,"
           "\"UseThridpersonView\":false,\"Pitch\":0,\"ThirdPersonOffset\":1,\"Eye\":\"0, 0, 5\",\"Rotation\":\"0 0 0 1\"}}]}";
}

const char* const NoteTemplate =
    "{\"note_list\":[{\"Type\":\"PointNote\",\"Id\":1,\"Groups\":[{\"Number\":3,\"Name\":\"Review\"}],"
    "\"Coordination\":{\"Creater\":\"li\",\"Time\":\"t\"},\"Name\":\"Note 1\",\"Visible\":true,\"Text\":\"check\","
    "\"Anchor\":[10,0,5],\"TextPosition\":[30,0,25],\"TextColor\":[1,0,0,1],\"TextSize\":14,\"LineColor\":[0,0,1,1],"
    "\"LineWidth\":2},{\"Type\":\"3DNote\",\"Id\":4,\"Shape\":3,\"Points\":[[0,0,0],[1,1,1]]}]}";
const char* const MeasureTemplate =
    "{\"measure_list\":[{\"Kind\":1,\"Id\":2,\"Name\":\"m\",\"Visible\":true,\"Title\":\"d\",\"Content\":\"1.00\","
    "\"Value\":1,\"Points\":[[0,0,0],[1,1,1]]}]}";
const char* const SectionTemplate =
    "{\"section_list\":[{\"Id\":3,\"Name\":\"s\",\"Opened\":false,\"Plane\":[0,0,1,0],\"ShowPlane\":true,"
    "\"PlaneColor\":[1,0,0,1],\"PlaneTransparent\":0.5}],\"ApplyToSelected\":false,\"ClipModels\":[1]}";

std::string animationTemplate(std::uint64_t modelId)
{
    const std::string id = std::to_string(modelId);
    return "{\"version\":1,\"default\":0,\"animations\":[{\"name\":\"a\",\"tracks\":[{\"target\":{\"kind\":\"model\","
           "\"id\":" + id + "},\"transform\":[{\"time\":0,\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]}],"
           "\"material\":[{\"time\":0,\"color\":[1,0,0,1]}],\"transparency\":[{\"time\":0,\"opacity\":1}],"
           "\"visibility\":[{\"time\":0,\"visible\":true}]}],\"camera\":[{\"time\":0,\"eye\":[0,0,5],"
           "\"center\":[0,0,0],\"up\":[0,1,0]}]}]}";
}

std::string bomTemplate()
{
    return "{\"version\":\"1.0.0\",\"bom\":{\"id\":\"17\",\"name\":\"Bracket\",\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1],"
           "\"visible\":true,\"path\":\"\",\"children\":[{\"id\":\"18\",\"name\":\"Part\",\"path\":\"" + sample() +
           "\",\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1],\"visible\":true}]}}";
}

} // namespace

int makeFields(const std::string& dir)
{
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0 || !copyFile(sample(), dir + "/sample.dazo")) {
        std::fprintf(stderr, "cannot copy the sample %s into %s\n", sample().c_str(), dir.c_str());
        return 1;
    }
    Maker maker(dir);
    const std::uint64_t modelBound = 250 * MiB, documentBound = 126 * MiB, recordBound = 60 * MiB;
    const std::uint64_t modelValues = 256 * MiB, documentValues = 128 * MiB;
    for (const char* key : {L::MaterialKey, L::GeometryKey, L::PropertyKey, L::PmiKey, L::InfoKey}) {
        std::string text;
        if (!L::ReadMember(sample(), key, text)) {
            std::fprintf(stderr, "the sample has no member %s\n", key);
            return 1;
        }
        maker.walk({key, key, modelBound, modelValues, ""}, text);
    }
    std::string instances;
    if (!L::ReadMember(sample(), L::InstanceKey, instances) || instances.size() < 104)
        return 1;
    std::uint64_t topId = 0;
    std::memcpy(&topId, instances.data(), 8);
    const std::pair<const char*, std::string> documents[] = {
        {L::ViewKey, viewTemplate(topId)}, {L::NoteKey, NoteTemplate}, {L::MeasureKey, MeasureTemplate},
        {L::SectionKey, SectionTemplate}, {L::AnimationKey, animationTemplate(topId)}};
    for (const auto& d : documents)
        maker.walk({d.first, d.first, documentBound, documentValues, ""}, d.second);
    // Notes and views as a host sends them (AddNoteByValueMsg, AddViewByValueMsg).
    maker.walk({"host view", "", recordBound, documentValues, "views"}, viewTemplate(topId));
    maker.walk({"host note", "", recordBound, documentValues, "notes"}, NoteTemplate);
    maker.walk({"host bill of materials", "", recordBound, documentValues, "bom"}, bomTemplate());

    // The binary members.
    std::uint64_t prototype = 0;
    for (std::size_t at = 0; at + 104 <= instances.size() && !prototype; at += 104)
        std::memcpy(&prototype, instances.data() + at + 16, 8);
    auto binary = [&](const std::string& name, const std::string& worst, const char* key, const zip_test::Packed& packed) {
        Row row;
        row.field = name;
        row.worst = worst;
        row.inputs = dir + "/" + std::to_string(maker.rows.size()) + "-" + key + ".dazo";
        maker.ok = maker.ok && writeSampleWith(row.inputs, key, packed);
        row.step = "window\t" + row.inputs;
        maker.rows.push_back(row);
    };
    const std::uint64_t most = 250000;
    {
        std::uint64_t i = 0;
        binary("instance: record count", "250,000 records, one top and its parts", L::InstanceKey,
               zip_test::packPieces([&]() -> std::string {
                   std::string block;
                   for (; i < most && block.size() < MiB; ++i)
                       block += instanceRecord(i + 1, i ? 1 : 0, i ? prototype : 0);
                   return block;
               }));
    }
    binary("instance: the records' bytes", "1.4 GB of zeros", L::InstanceKey, zip_test::packRepeated('\0', 13453 * MiB / 10 / 104 * 104));
    {
        std::uint64_t i = 0;
        binary("instance: parent ids", "a chain 999 deep, then 249,001 leaves at depth 1,000", L::InstanceKey,
               zip_test::packPieces([&]() -> std::string {
                   std::string block;
                   for (; i < most && block.size() < MiB; ++i)
                       block += instanceRecord(i + 1, i == 0 ? 0 : std::min<std::uint64_t>(i, 999), i < 999 ? 0 : prototype);
                   return block;
               }));
    }
    {
        std::uint64_t i = 0;
        binary("protoindex: record count", "250,000 prototypes of no bytes", L::IndexKey,
               zip_test::packPieces([&]() -> std::string {
                   std::string block;
                   for (; i < most && block.size() < MiB; ++i) {
                       char r[16] = {};
                       const std::uint64_t id = 1000000 + i;
                       std::memcpy(r, &id, 8);
                       block.append(r, 16);
                   }
                   return block;
               }));
    }
    {
        // Every prototype of the index points at one body claiming 2^32-1 points.
        char header[32] = {};
        const std::uint64_t body = 1;
        const std::uint32_t points = 0xFFFFFFFFu;
        std::memcpy(header, &body, 8);
        std::memcpy(header + 8, &points, 4);
        bool given = false;
        binary("mesh: counts of a body", "a body claiming 4,294,967,295 points", L::MeshKey,
               zip_test::packPieces([&]() -> std::string {
                   if (given)
                       return std::string();
                   given = true;
                   return std::string(header, sizeof header) + std::string(1024, '\0');
               }));
    }

    // A host's records of one text other than a document.
    auto call = [&](const std::string& field, const std::string& what, const std::string& unit, std::uint64_t size) {
        Row row;
        row.field = field;
        row.worst = "\"" + unit + "\" x " + std::to_string(size / unit.size() / MiB) + "Mi";
        row.inputs = dir + "/" + std::to_string(maker.rows.size()) + "-call-" + what + ".txt";
        maker.ok = maker.ok && writeRun(row.inputs, "", unit, size, "");
        row.step = "call\t" + dir + "/sample.dazo\t" + what + "\t" + row.inputs;
        maker.rows.push_back(row);
    };
    call("host CreateTopModelMsg: modelName", "top-model", "n", recordBound);
    call("host OpenCommandMsg: commandName", "command", "c", recordBound);
    call("host AddModelMsg: filePath", "add-model", "a/", recordBound);
    call("host AddNoteByFileMsg: filePath", "note-file", "a/", recordBound);
    call("host AddViewByFileMsg: filePath", "view-file", "a/", recordBound);

    std::ofstream table(dir + "/fields.tsv", std::ios::trunc);
    for (const Row& r : maker.rows)
        table << r.field << '\t' << r.worst << '\t' << r.inputs << '\t' << r.step << '\n';
    std::ofstream none(dir + "/fields-not-run.txt", std::ios::trunc);
    for (const std::string& u : maker.unreachable)
        none << u << '\n';
    return maker.ok && table && none ? 0 : 1;
}

// The sample with one text of a member made a run of `size` copies of unit: the first value of `name`
// in the member `key` (or in the text given for a member the sample does not have).
bool writeRunIn(const std::string& path, const char* key, const std::string& name, const std::string& unit,
                std::uint64_t size, std::string text = std::string())
{
    if (text.empty() && !L::ReadMember(sample(), key, text))
        return false;
    const std::string mark = "\"" + name + "\":\"";
    const std::size_t at = text.find(mark);
    if (at == std::string::npos)
        return false;
    const std::size_t from = at + mark.size(), to = text.find('"', from);
    return writeSampleWith(path, key, packRun(text.substr(0, from), unit, size, text.substr(to)));
}

bool makeTextRuns(const std::string& dir)
{
    std::string instances;
    if (!L::ReadMember(sample(), L::InstanceKey, instances) || instances.size() < 104)
        return false;
    std::uint64_t topId = 0;
    std::memcpy(&topId, instances.data(), 8);
    const std::string views = viewTemplate(topId);
    bool ok = writeRunIn(dir + "/view-center-30m.dazo", L::ViewKey, "Center", ",", 30000000, views);
    ok = ok && writeRunIn(dir + "/view-center-120m.dazo", L::ViewKey, "Center", ",", 120000000, views);
    const std::size_t centre = views.find("\"Center\":\"") + 10;
    ok = ok && writeRun(dir + "/host-view-center-30m.json", views.substr(0, centre), ",", 30000000,
                        views.substr(views.find('"', centre)));
    ok = ok && writeRunIn(dir + "/geometry-normal-30m.dazo", L::GeometryKey, "normal", " ", 30000000);
    ok = ok && writeRunIn(dir + "/geometry-normal-250m.dazo", L::GeometryKey, "normal", " ", 250000000);
    ok = ok && writeRunIn(dir + "/pmi-defplane-30m.dazo", L::PmiKey, "defPlane", " ", 30000000);
    ok = ok && writeRunIn(dir + "/pmi-defplane-250m.dazo", L::PmiKey, "defPlane", " ", 250000000);
    ok = ok && copyFile(sample(), dir + "/sample.dazo");
    return ok && writeSampleWith(dir + "/instance-zeros-1400m.dazo", L::InstanceKey,
                                 zip_test::packRepeated('\0', 1400000000ull / 104 * 104));
}

int callFromHost(const std::string& model, const std::string& what, const std::string& file)
{
    MainWindow window;
    window.resize(1280, 900);
    window.show();
    if (!window.loadFile(QString::fromStdString(model)) || !QTest::qWaitFor([&] { return !window.isBusy(); }, 3600000)) {
        std::fprintf(stderr, "cannot load %s\n", model.c_str());
        return 1;
    }
    QApplication::processEvents();
    const QString text = QString::fromStdString(readAll(file));
    QElapsedTimer timer;
    timer.start();
    QString result;
    if (what == "top-model")
        result = QString::number(window.createTopModel(text));
    else if (what == "command")
        result = window.openOneCommand(text) ? "started" : "refused";
    else if (what == "add-model")
        result = QString::number(window.addModel(0, 0, text));
    else if (what == "note-file")
        result = "ids \"" + window.addNotesFromFile(-1, text).left(40) + "\"";
    else if (what == "view-file")
        result = "ids \"" + window.addViewsFromFile(-1, text).left(40) + "\"";
    else if (what == "bom-open")
        result = window.openRemoteBom(text) ? "read" : "refused";
    else if (what == "bom-insert")
        result = window.insertRemoteBom(0, text) ? "read" : "refused";
    else if (what == "bom-update")
        result = window.updateModelBom(text) ? "read" : "refused";
    else
        return 2;
    (void)QTest::qWaitFor([&] { return !window.isBusy(); }, 3600000);
    QApplication::processEvents();
    std::printf("%s: %s, %.2f s\n", what.c_str(), result.toLocal8Bit().constData(), timer.nsecsElapsed() / 1e9);
    return 0;
}
