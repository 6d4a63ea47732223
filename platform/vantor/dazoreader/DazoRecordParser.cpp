/*
 * Parses the members of an opened dazo archive into m_records. The instances, the prototype index
 * and the meshes are fixed-size little-endian binary records, and the properties, materials,
 * geometry and annotations are JSON documents. readAssembly has to run first: readProperties looks
 * instances up through instanceIndex, and readMesh uses both the instances and the index. Binary
 * members are inflated piece by piece, and every count taken from the file is checked against a
 * fixed limit or against the bytes left before it sizes anything. Problems are reported through
 * fail or damaged, and the bool result is passed straight up so that a chain of && stops at the
 * first. readDocuments and readOtherEntries gather the program's side documents and everything
 * else for pass-through. They share m_unread, so a document skipped for its size is kept as
 * stored.
 */
#include "vantor/dazoreader/DazoArchiveRecords.h"

#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoArchiveStream.h"
#include "vantor/util/StrUtil.h"

#include "dazo/Vantor_Geometry.h"
#include "dazo/Vantor_Text.h"
#include "dazo/Vantor_PMI.h"
#include "dazo/Vantor_PMIDocument.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the record readers take the archive's little-endian numbers as they lie"
#endif

namespace Vantor {
namespace DazoRead {

using VantorSoft::u64;
namespace L = Vantor::DazoLayout;

std::string idText(u64 id)
{
    return VantorSoft::IdText(id);
}

namespace {
// A text of the file as a message quotes it: an id of a million digits is no id to show.
template <class Value>
std::string quoted(const Value& text)
{
    // Example: an id text of 100 bytes is shown as its first 64 bytes followed by "...".
    const std::size_t most = 64;
    return text.GetStringLength() <= most ? std::string(text.GetString(), text.GetStringLength())
                                          : std::string(text.GetString(), most) + "...";
}
} // namespace

namespace {

// Sizes in bytes. Per readInstances, an instance record holds the id at 0, the parent at 8, the
// prototype at 16, visibility at 28, the material at 32 and the matrix from 40 to its end. Bytes
// 24 to 27 are not read.
const unsigned InstanceRecordSize = 104;
const unsigned IndexRecordSize = 16;
const unsigned BodyHeaderSize = 32;
const unsigned FaceRecordSize = 24;
const unsigned EdgeRecordSize = 16;

// memcpy reads a value at any offset in a block without alignment trouble. The byte-order check
// above makes the bytes usable as they lie.
template <class T>
T take(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// The fixed-size records of a member, inflated a block at a time as they are taken, so a member is
// never held whole and a record is checked before the next is inflated.
class RecordStream
{
public:
    RecordStream(DazoStream::Member& member, std::size_t size) : m_member(member), m_size(size) {}

    // The next record, or null when the member ends early or is damaged (the member's error() says why).
    const char* next()
    {
        // A new block is inflated only once the current one is used up. Example: 5000 records come
        // as blocks of 2048, 2048 and 904. The floor of one record means that a member with less
        // than a record left fails in read rather than yielding an empty block.
        if (m_at == m_block.size()) {
            const std::uint64_t left = m_member.remaining() / m_size;
            const std::size_t records = static_cast<std::size_t>(std::min<std::uint64_t>(left, PerBlock));
            m_block.resize(std::max<std::size_t>(records, 1) * m_size);
            m_at = 0;
            if (!m_member.read(m_block.data(), m_block.size()))
                return nullptr;
        }
        const char* record = m_block.data() + m_at;
        m_at += m_size;
        return record;
    }

private:
    static constexpr std::size_t PerBlock = 2048;
    DazoStream::Member& m_member;
    std::size_t m_size;
    std::vector<char> m_block;
    std::size_t m_at = 0;
};

// Types not listed give null, and readGeometry skips those entries.
std::shared_ptr<VantorSoft::Vantor_Geometry> makeGeometry(int type)
{
    using namespace VantorSoft;
    switch (type) {
    case Vantor_GeometryType_Line: return std::make_shared<Vantor_GeoLine>();
    case Vantor_GeometryType_Ellipse: return std::make_shared<Vantor_GeoEllipse>();
    case Vantor_GeometryType_Plane: return std::make_shared<Vantor_PlaneFace>();
    case Vantor_GeometryType_Revolution: return std::make_shared<Vantor_RevolutionFace>();
    case Vantor_GeometryType_Cylinder: return std::make_shared<Vantor_CylinderFace>();
    case Vantor_GeometryType_Cone: return std::make_shared<Vantor_ConeFace>();
    case Vantor_GeometryType_Sphere: return std::make_shared<Vantor_SphereFace>();
    case Vantor_GeometryType_Torus: return std::make_shared<Vantor_ToroidalFace>();
    default: return nullptr;
    }
}

} // namespace

void* RecordParser::readOnly(const rapidjson::Value& value)
{
    // Dazo's readers take their JSON by untyped pointers and only read the value; the document they
    // are also given is for what they would write, which a reader does not.
    return const_cast<rapidjson::Value*>(&value);
}

std::string RecordParser::tooLarge(const char* key, std::uint64_t size) const
{
    return "the member \"" + std::string(key) + "\" of " + m_path + " unpacks to " + std::to_string(size) +
           " bytes, more than the " + std::to_string(L::MaxDocumentSize) + " a document may hold";
}

bool RecordParser::readJson(const char* key, JsonText& json)
{
    // An absent document parses as an empty object, so the callers' FindMember lookups find
    // nothing and they return true.
    if (!m_archive.has(key)) {
        json.parse("{}"); // other writers may leave a document out; nothing to say then
        return true;
    }
    const std::uint64_t size = m_archive.memberSize(key);
    // The size the archive states is checked before anything is inflated, and readMember is given
    // the same limit as a second bound.
    if (size > L::MaxDocumentSize)
        return fail(tooLarge(key, size) + "; the model cannot be read without it");
    std::string text;
    if (!m_archive.readMember(key, text, L::MaxDocumentSize))
        return fail(m_archive.error());
    // Within what a parse of the model's own documents may cost: they hold an entry for each of up to
    // 250,000 models. Numbers as rapidjson reads them, as they always were.
    JsonLimits limits;
    limits.depth = MaxModelJsonDepth;
    limits.bytes = MaxModelJsonBytes;
    const JsonParseOutcome outcome = json.parse(text.data(), text.size(), limits, false);
    if (outcome.status == JsonParseOutcome::NoMemory)
        return fail(std::string("there is not enough memory to read the ") + key + " document");
    if (!outcome.ok())
        return damaged(std::string("the ") + key + " document was not read: " +
                       outcome.reason(limits).toLocal8Bit().toStdString());
    // Every caller looks keys up with FindMember, which needs an object at the top.
    if (!json.document().IsObject())
        return damaged(std::string("the ") + key + " document is not a JSON object");
    return true;
}

bool RecordParser::readInstances()
{
    std::unique_ptr<DazoStream::Member> member(m_archive.openMember(L::InstanceKey));
    if (!member)
        return fail(m_archive.error());
    // Example: 258 bytes is two whole records plus 50 stray bytes, and the member is refused.
    if (member->size() % InstanceRecordSize != 0)
        return damaged("the instance records are truncated (" + std::to_string(member->size()) + " bytes)");
    // Each record makes a model: a count past what the read may still make is refused before
    // anything is inflated or sized by it, and the records are checked as they come.
    const std::uint64_t count = member->size() / InstanceRecordSize;
    // share->instances counts the models already placed by the read as a whole. Clamping it to
    // MaxInstances keeps the subtraction below from wrapping, so once the limit is reached any
    // further record is refused.
    const std::size_t placed = std::min(m_ctx.share->instances, MaxInstances);
    if (count > MaxInstances - placed)
        return fail(m_path + ": its assembly places more than " + std::to_string(MaxInstances) +
                    " models in all, more than the viewer can show");
    RecordStream records(*member, InstanceRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
        const char* p = records.next();
        if (!p)
            return fail(member->error());
        m_records.instances.emplace_back();
        InstanceRecord& r = m_records.instances.back();
        // Values are taken from the fixed offsets of the 104-byte record.
        r.id = take<u64>(p);
        r.parentId = take<u64>(p + 8);
        r.prototypeId = take<u64>(p + 16);
        r.visible = take<std::uint32_t>(p + 28) != 0;
        r.materialId = take<u64>(p + 32);
        std::memcpy(r.matrix, p + 40, sizeof(r.matrix));
        // 0 is the parent id that marks a record with no parent, so no instance may carry it as
        // its own id.
        if (r.id == 0)
            return damaged("instance record " + std::to_string(i) + " has the id 0");
        // The record's number within this member is what instanceIndex stores, and that is what
        // the parent lookup below uses.
        if (!m_records.instanceIndex.emplace(r.id, i).second)
            return damaged("the instance id " + idText(r.id) + " is used twice");
        if (r.parentId != 0) {
            // Parents precede their children, so a parent that is not among the records read so
            // far is missing, or the records form a cycle.
            auto parent = m_records.instanceIndex.find(r.parentId);
            // The record's own id was indexed just above, so a record naming itself as parent is
            // found with parent->second == i and is refused as a cycle.
            if (parent == m_records.instanceIndex.end() || parent->second == i)
                return damaged("instance " + idText(r.id) + " names the parent " + idText(r.parentId) +
                               ", which does not precede it (missing or cyclic)");
            r.parent = static_cast<int>(parent->second);
            // Depth is one more than the parent's. m_ctx.depth adds the nesting this archive
            // already sits at inside the read, so the limit holds across nested reads.
            r.depth = m_records.instances[parent->second].depth + 1;
            if (m_ctx.depth + r.depth > MaxModelDepth)
                return fail(m_path + ": its assembly is nested more than " + std::to_string(MaxModelDepth) +
                            " levels deep, deeper than the viewer can show");
        }
        // NaN or infinity in any of the matrix values does not refuse the model: the placement
        // becomes the identity and a warning is given.
        bool finite = true;
        for (float v : r.matrix)
            finite = finite && std::isfinite(v);
        if (!finite) {
            m_ctx.warn(m_path + ": instance " + idText(r.id) + " has a placement that is not a number; it is placed unmoved");
            const VantorSoft::Vantor_MTX32 identity;
            std::memcpy(r.matrix, identity.m, sizeof(r.matrix));
        }
    }
    if (!member->finish())
        return fail(member->error());
    return true;
}

bool RecordParser::readProperties()
{
    JsonText json;
    if (!readJson(L::PropertyKey, json))
        return false;
    const JsonText::Document& doc = json.document();
    auto list = doc.FindMember("properties");
    if (list == doc.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return damaged("\"properties\" is not a list");
    for (const auto& entry : list->value.GetArray()) {
        if (!entry.IsObject())
            return damaged("an entry of \"properties\" is not an object");
        auto id = entry.FindMember("id");
        auto name = entry.FindMember("name");
        auto path = entry.FindMember("path");
        if (id == entry.MemberEnd() || !id->value.IsString())
            return damaged("an entry of \"properties\" has no id text");
        if ((name != entry.MemberEnd() && !name->value.IsString()) || (path != entry.MemberEnd() && !path->value.IsString()))
            return damaged("an entry of \"properties\" has a name or path that is not a text");
        // Entries for ids that no instance has are ignored. A later entry for the same id
        // overwrites the name and path of an earlier one.
        auto found = m_records.instanceIndex.find(VantorSoft::IdFromText(id->value.GetString()));
        if (found == m_records.instanceIndex.end())
            continue;
        InstanceRecord& r = m_records.instances[found->second];
        if (name != entry.MemberEnd())
            r.name.assign(name->value.GetString(), name->value.GetStringLength());
        if (path != entry.MemberEnd())
            r.path.assign(path->value.GetString(), path->value.GetStringLength());
    }
    return true;
}

bool RecordParser::readMaterials()
{
    JsonText json;
    if (!readJson(L::MaterialKey, json))
        return false;
    const JsonText::Document& doc = json.document();
    auto list = doc.FindMember("material");
    if (list == doc.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return damaged("\"material\" is not a list");
    for (const auto& entry : list->value.GetArray()) {
        if (!entry.IsObject())
            return damaged("a material is not an object");
        auto id = entry.FindMember("id");
        auto diffuse = entry.FindMember("diffuse");
        if (id == entry.MemberEnd() || !id->value.IsString())
            return damaged("a material has no id text");
        if (diffuse == entry.MemberEnd() || !diffuse->value.IsArray() || diffuse->value.Size() != 4)
            return damaged("material " + quoted(id->value) + " has no colour of four numbers");
        std::array<std::int32_t, 4> rgba;
        for (rapidjson::SizeType c = 0; c < 4; ++c) {
            const auto& v = diffuse->value[c];
            if (!v.IsNumber())
                return damaged("material " + quoted(id->value) + " has a colour channel that is not a number");
            const double d = v.GetDouble();
            // Channels are clamped to 0..255 and then truncated. Examples: 300.7 gives 255, 12.9
            // gives 12, -4 gives 0, and NaN or infinity gives 0.
            rgba[c] = static_cast<std::int32_t>(std::isfinite(d) ? std::min(255.0, std::max(0.0, d)) : 0.0);
        }
        // emplace keeps the first material for an id, so later duplicates are dropped.
        m_records.materials.emplace(VantorSoft::IdFromText(id->value.GetString()), rgba);
    }
    return true;
}

bool RecordParser::readIndex()
{
    std::unique_ptr<DazoStream::Member> member(m_archive.openMember(L::IndexKey));
    if (!member)
        return fail(m_archive.error());
    if (member->size() % IndexRecordSize != 0)
        return damaged("the prototype index is truncated (" + std::to_string(member->size()) + " bytes)");
    // One record for each part the assembly places, and it places at most MaxInstances: a longer
    // index is refused before it is read.
    const std::uint64_t count = member->size() / IndexRecordSize;
    // A count above this limit cannot be right for any assembly, so it is reported as damage
    // before any record is read.
    if (count > MaxInstances)
        return damaged("the prototype index lists " + std::to_string(count) + " prototypes, more than the " +
                       std::to_string(MaxInstances) + " models an assembly may place");
    RecordStream records(*member, IndexRecordSize);
    for (std::uint64_t i = 0; i < count; ++i) {
        const char* p = records.next();
        if (!p)
            return fail(member->error());
        const u64 id = take<u64>(p);
        const IndexEntry e{take<std::int32_t>(p + 8), take<std::int32_t>(p + 12)};
        // Refusing negative values here makes the later conversion of offset and length to
        // unsigned exact.
        if (e.offset < 0 || e.length < 0)
            return damaged("prototype " + idText(id) + " has a negative offset or length");
        if (!m_records.index.emplace(id, e).second)
            return damaged("prototype " + idText(id) + " is listed twice in the index");
    }
    if (!member->finish())
        return fail(member->error());
    return true;
}

bool RecordParser::readGeometry()
{
    JsonText json;
    if (!readJson(L::GeometryKey, json))
        return false;
    const JsonText::Document& doc = json.document();
    auto geometries = doc.FindMember("geometries");
    if (geometries == doc.MemberEnd())
        return true;
    if (!geometries->value.IsObject())
        return damaged("\"geometries\" is not an object");
    auto list = geometries->value.FindMember("prototype");
    if (list == geometries->value.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return damaged("\"geometries\".\"prototype\" is not a list");
    for (auto& entry : list->value.GetArray()) {
        if (!entry.IsObject())
            return damaged("a prototype's geometry is not an object");
        auto id = entry.FindMember("id");
        if (id == entry.MemberEnd() || !id->value.IsString())
            return damaged("a prototype's geometry has no id text");
        // operator[] creates the entry, so prototypes that repeat an id add to the same geometry.
        PrototypeGeometry& target = m_records.geometry[VantorSoft::IdFromText(id->value.GetString())];
        for (const char* kind : {"faces", "edges"}) {
            auto map = entry.FindMember(kind);
            if (map == entry.MemberEnd())
                continue;
            if (!map->value.IsObject())
                return damaged(std::string("a prototype's \"") + kind + "\" is not an object");
            for (auto& item : map->value.GetObject()) {
                if (!item.value.IsObject())
                    return damaged(std::string("a geometry of \"") + kind + "\" is not an object");
                auto type = item.value.FindMember("type");
                if (type == item.value.MemberEnd() || !type->value.IsNumber())
                    return damaged(std::string("a geometry of \"") + kind + "\" has no type number");
                // A type that is a number but not an int is passed on as 0.
                auto geometry = makeGeometry(type->value.IsInt() ? type->value.GetInt() : 0);
                if (!geometry)
                    continue; // a kind this reader does not know: the mesh still draws
                if (geometry->FromJson(readOnly(item.value), &m_readDocument) != 0)
                    return damaged(std::string("a geometry of \"") + kind + "\" cannot be read");
                // The member's name is the id of the face or edge that owns the geometry, and the
                // first letter of kind picks the map.
                const u64 owner = VantorSoft::IdFromText(item.name.GetString());
                (kind[0] == 'f' ? target.faces : target.edges)[owner] = geometry;
            }
        }
    }
    return true;
}

bool RecordParser::readPmi()
{
    JsonText json;
    if (!readJson(L::PmiKey, json))
        return false;
    const JsonText::Document& doc = json.document();
    auto list = doc.FindMember("PMIDocs");
    if (list == doc.MemberEnd())
        return true;
    if (!list->value.IsArray())
        return damaged("\"PMIDocs\" is not a list");
    for (auto& entry : list->value.GetArray()) {
        if (!entry.IsObject())
            return damaged("an annotation document is not an object");
        auto instance = entry.FindMember("instanceId");
        auto id = entry.FindMember("id");
        auto pmis = entry.FindMember("PMIs");
        if (instance == entry.MemberEnd() || !instance->value.IsString())
            return damaged("an annotation document names no instance");
        if ((id != entry.MemberEnd() && !id->value.IsString()) || (pmis != entry.MemberEnd() && !pmis->value.IsArray()))
            return damaged("an annotation document has a wrongly typed id or list");
        Annotations annotations;
        // The document is filled as its annotations are read. A failure partway returns before it
        // is stored, so nothing of that document is kept.
        auto document = std::make_shared<VantorSoft::Vantor_PMIDocument>();
        annotations.document = document;
        if (id != entry.MemberEnd())
            document->Id(VantorSoft::IdFromText(id->value.GetString()));
        if (pmis != entry.MemberEnd()) {
            for (auto& item : pmis->value.GetArray()) {
                if (!item.IsObject())
                    return damaged("an annotation is not an object");
                auto pmi = std::make_shared<VantorSoft::Vantor_PMI>();
                if (pmi->FromJson(readOnly(item), &m_readDocument) != 0)
                    return damaged("annotation " + idText(pmi->GetID()) + " cannot be read");
                document->AddPMI(pmi);
                annotations.list.push_back(pmi);
            }
        }
        // A later document for the same instance replaces the earlier one rather than adding to
        // it.
        m_records.pmi[VantorSoft::IdFromText(instance->value.GetString())] = annotations;
    }
    return true;
}

bool RecordParser::readBody(DazoStream::Member& mesh, std::uint64_t end, u64 prototypeId, ParsedBody& body)
{
    const std::string where = "a body of prototype " + idText(prototypeId);
    char header[BodyHeaderSize];
    if (end - mesh.position() < BodyHeaderSize)
        return damaged(where + " is cut short");
    if (!mesh.read(header, sizeof(header)))
        return fail(mesh.error());
    // Header layout: the id at 0, then 32-bit counts of points at 8, normals at 12, texture
    // coordinates at 16, edges at 20 and faces at 24. The counts are widened to 64 bits.
    body.id = take<u64>(header);
    const std::uint64_t points = take<std::uint32_t>(header + 8);
    const std::uint64_t normals = take<std::uint32_t>(header + 12);
    const std::uint64_t texCoords = take<std::uint32_t>(header + 16);
    const std::uint64_t edges = take<std::uint32_t>(header + 20);
    const std::uint64_t faces = take<std::uint32_t>(header + 24);
    auto left = [&] { return end - mesh.position(); };
    // 64-bit arithmetic: the products of 32-bit counts cannot wrap.
    if (12 * (points + normals + texCoords) + FaceRecordSize * faces + EdgeRecordSize * edges > left())
        return damaged(where + " announces more data than its prototype holds");

    // Arrays grow as their data arrives, so a count that the member's bytes cannot back fails
    // before it costs memory.
    auto readVectors = [&](std::uint64_t count, osg::ref_ptr<osg::Vec3Array>& out) {
        out = new osg::Vec3Array;
        return mesh.readArray(out->asVector(), count);
    };
    if (!readVectors(points, body.points))
        return fail(mesh.error());
    // Normals are kept only when there is one per point. Otherwise they are skipped, with a
    // warning unless there were none at all.
    if (normals == points) {
        if (!readVectors(normals, body.normals))
            return fail(mesh.error());
    } else if (!mesh.skip(normals * 12)) {
        return fail(mesh.error());
    } else if (normals != 0) {
        m_ctx.warn(m_path + ": " + where + " has " + std::to_string(normals) + " normals for " + std::to_string(points) +
                   " points; they are computed instead");
    }
    // Texture coordinates are stored as three floats each and are kept only at one per point. A
    // mismatch is skipped silently.
    if (texCoords == points) {
        if (!readVectors(texCoords, body.texCoords))
            return fail(mesh.error());
    } else if (!mesh.skip(texCoords * 12)) {
        return fail(mesh.error());
    }
    // Resetting here means a mismatched normal count always leaves the body without normals,
    // whatever it held before.
    if (normals != points)
        body.normals = nullptr;

    // The count came from a 32-bit field, so the narrowing cast cannot lose bits.
    const unsigned int pointCount = static_cast<unsigned int>(points);
    std::vector<std::uint32_t> edgeCounts;
    std::uint64_t edgeTotal = 0;
    for (std::uint64_t f = 0; f < faces; ++f) {
        char record[FaceRecordSize];
        if (left() < FaceRecordSize)
            return damaged(where + " is cut short in its faces");
        if (!mesh.read(record, sizeof(record)))
            return fail(mesh.error());
        ParsedFace face;
        face.id = take<u64>(record);
        face.materialId = take<u64>(record + 8);
        const std::uint64_t indices = take<std::uint32_t>(record + 16);
        const std::uint32_t faceEdges = take<std::uint32_t>(record + 20);
        // Indices are 4 bytes each.
        if (indices * 4 > left())
            return damaged("face " + idText(face.id) + " announces more indices than its prototype holds");
        // Example: 7 indices are not whole triangles, and the body is refused.
        if (indices % 3 != 0)
            return damaged("face " + idText(face.id) + " has " + std::to_string(indices) + " indices, not whole triangles");
        // A face is kept as the range [first, first + count) of the body's shared index list.
        face.first = body.indices.size();
        if (!mesh.readArray(body.indices, indices))
            return fail(mesh.error());
        face.count = body.indices.size() - face.first;
        for (std::size_t i = face.first; i < body.indices.size(); ++i) {
            if (body.indices[i] >= pointCount)
                return damaged("face " + idText(face.id) + " uses the point " + std::to_string(body.indices[i]) + " of " +
                               std::to_string(pointCount));
        }
        // All face records come before any edge record. Each face's edge count is remembered so
        // that the edges that follow can be assigned to faces in the same order.
        edgeTotal += faceEdges;
        edgeCounts.push_back(faceEdges);
        body.faces.push_back(face);
    }
    // The per-face edge counts must add up to the header's count. Otherwise the edge records
    // cannot be split among the faces.
    if (edgeTotal != edges)
        return damaged(where + " lists " + std::to_string(edgeTotal) + " edges in its faces but " + std::to_string(edges) +
                       " in its header");

    // edgeById maps an edge id to its position in body.edges.
    std::unordered_map<u64, std::size_t> edgeById;
    for (std::size_t f = 0; f < body.faces.size(); ++f) {
        for (std::uint32_t e = 0; e < edgeCounts[f]; ++e) {
            char record[EdgeRecordSize];
            if (left() < EdgeRecordSize)
                return damaged(where + " is cut short in its edges");
            if (!mesh.read(record, sizeof(record)))
                return fail(mesh.error());
            const u64 id = take<u64>(record);
            const std::uint64_t indices = take<std::uint32_t>(record + 8);
            if (indices * 4 > left())
                return damaged("edge " + idText(id) + " announces more indices than its prototype holds");
            // Each edge is read as a line strip of point indices.
            osg::ref_ptr<osg::DrawElementsUInt> strip = new osg::DrawElementsUInt(GL_LINE_STRIP);
            if (!mesh.readArray(strip->asVector(), indices))
                return fail(mesh.error());
            for (unsigned int index : *strip) {
                if (index >= pointCount)
                    return damaged("edge " + idText(id) + " uses the point " + std::to_string(index) + " of " +
                                   std::to_string(pointCount));
            }
            // An edge between two faces is listed under each of them with the same id.
            auto known = edgeById.find(id);
            if (known != edgeById.end()) {
                // For a repeated listing, the newly read strip is discarded and only the second
                // face's id is added.
                body.edges[known->second].faceIds.push_back(body.faces[f].id);
                continue;
            }
            DazoData::BodyData::Edge edge;
            edge.id = id;
            edge.indices = strip;
            edge.faceIds.push_back(body.faces[f].id);
            edgeById.emplace(id, body.edges.size());
            body.edges.push_back(std::move(edge));
        }
    }
    return true;
}

bool RecordParser::readMesh()
{
    // The prototypes that instances place, in the order they lie in the mesh member.
    std::vector<std::pair<IndexEntry, u64>> wanted;
    std::set<u64> seen;
    for (const InstanceRecord& r : m_records.instances) {
        if (r.prototypeId == 0 || !seen.insert(r.prototypeId).second)
            continue;
        auto found = m_records.index.find(r.prototypeId);
        if (found != m_records.index.end())
            wanted.push_back({found->second, r.prototypeId});
    }
    // Sorting by offset lets the mesh member be read strictly forward, skipping the gaps between
    // prototypes.
    std::sort(wanted.begin(), wanted.end(),
              [](const std::pair<IndexEntry, u64>& a, const std::pair<IndexEntry, u64>& b) { return a.first.offset < b.first.offset; });
    if (wanted.empty())
        return true;

    std::unique_ptr<DazoStream::Member> mesh(m_archive.openMember(L::MeshKey));
    if (!mesh)
        return fail(m_archive.error());
    const std::uint64_t size = mesh->size();
    const std::string reading = StrUtil::translate("DazoReader", "Reading the meshes");
    std::size_t done = 0;
    for (const auto& w : wanted) {
        if (cancelled())
            return false;
        const std::uint64_t offset = static_cast<std::uint64_t>(w.first.offset);
        const std::uint64_t end = offset + static_cast<std::uint64_t>(w.first.length);
        if (end > size)
            return damaged("prototype " + idText(w.second) + " lies outside the mesh data");
        // With the list sorted, a start behind the current position can only mean that the
        // prototype overlaps the one read before it.
        if (offset < mesh->position())
            return damaged("prototype " + idText(w.second) + " overlaps the one before it in the mesh data");
        if (!mesh->skip(offset - mesh->position()))
            return fail(mesh->error());
        ParsedPrototype& prototype = m_records.prototypes[w.second];
        // readBody checks the bytes left before every read, so bodies either end exactly at the
        // prototype's end or the read fails. A prototype of length 0 has no bodies.
        while (mesh->position() < end) {
            prototype.bodies.emplace_back();
            if (!readBody(*mesh, end, w.second, prototype.bodies.back()))
                return false;
        }
        ++done;
        // Overall progress runs from 20 to 85 by bytes. Example: 5 MB into a 10 MB member gives
        // 52.5. The sub-progress counts prototypes.
        const float share = static_cast<float>(mesh->position()) / static_cast<float>(std::max<std::uint64_t>(size, 1));
        progress(reading, 20.0f + 65.0f * share);
        subProgress(reading, 100.0f * static_cast<float>(done) / static_cast<float>(wanted.size()));
    }
    if (!mesh->finish())
        return fail(mesh->error());
    return true;
}

bool RecordParser::readAssembly()
{
    // The order matters: readProperties finds instances through the index that readInstances
    // builds.
    return readInstances() && readProperties() && readMaterials() && readIndex();
}

bool RecordParser::readGeometryAndAnnotations()
{
    return readGeometry() && readPmi();
}

bool RecordParser::readDocuments(std::map<std::string, std::string>& documents, std::map<std::string, std::uint64_t>& unread)
{
    // total is the unpacked size of the documents read so far, measured against the limit for all
    // of them together.
    std::uint64_t total = 0;
    for (const char* key : {L::NoteKey, L::ViewKey, L::SectionKey, L::MeasureKey, L::AnimationKey}) {
        if (!m_archive.has(key))
            continue;
        // The model does not need it: left as stored, so a save puts it back as the file held it.
        const std::uint64_t size = m_archive.memberSize(key);
        // A document too large on its own is not read, but later, smaller documents still are.
        if (size > L::MaxDocumentSize) {
            m_ctx.warn(tooLarge(key, size) + "; it is not read, and a save keeps it as stored");
            unread[key] = size;
            // m_unread tells readOtherEntries to keep this member's stored entry for the save.
            m_unread.insert(key);
            continue;
        }
        // A document that would push the running total past the joint limit is skipped. Documents
        // after it that still fit are read.
        if (size > L::MaxDocumentsSize - total) {
            m_ctx.warn("the member \"" + std::string(key) + "\" of " + m_path + " unpacks to " + std::to_string(size) +
                       " bytes, and with the documents read before it the model's documents would unpack to more than "
                       "the " + std::to_string(L::MaxDocumentsSize) +
                       " they may hold together; it is not read, and a save keeps it as stored");
            unread[key] = size;
            m_unread.insert(key);
            continue;
        }
        std::string text;
        // Running out of memory is caught only around this read, because the model does not depend
        // on these documents.
        try {
            if (!m_archive.readMember(key, text, L::MaxDocumentSize))
                return fail(m_archive.error());
        } catch (const std::bad_alloc&) {
            // The model does not need it: refused alone, left as stored like one too large.
            m_ctx.warn("the member \"" + std::string(key) + "\" of " + m_path +
                       " is not read: there is not enough memory for it; a save keeps it as stored");
            unread[key] = size;
            m_unread.insert(key);
            continue;
        }
        total += text.size();
        documents[key] = std::move(text);
    }
    return true;
}

void RecordParser::readOtherEntries(std::vector<L::StoredEntry>& entries)
{
    std::set<std::string> taken;
    const std::vector<std::string> names = m_archive.entryNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string key = L::KeyOf(names[i]);
        // The first entry of a known key is what the writer writes anew, unless it was left unread.
        if (L::IsKnownKey(key) && taken.insert(key).second && !m_unread.count(key))
            continue;
        L::StoredEntry entry;
        // An entry that cannot be read as stored only brings a warning, and the rest are still
        // collected.
        if (m_archive.readStoredEntry(i, entry))
            entries.push_back(std::move(entry));
        else
            m_ctx.warn(m_archive.error() + "; a save will not keep it");
    }
}

} // namespace DazoRead
} // namespace Vantor
