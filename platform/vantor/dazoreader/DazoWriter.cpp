/*
 * Turns an OSG scene into a Dazo document in two passes over the same nodes in the same order.
 * PlacementPlan walks the top instances depth first, records one float placement per instance, and
 * measures how far float rounding moves each part. Its decide step then marks each part as shared,
 * corrected in place, or copied, within kCopyBound copied points. SceneToDocument repeats that
 * walk and takes plan entries by position to build instances, prototypes, bodies, faces, edges and
 * materials, keeping read ids unless one repeats. saveArchive runs both passes and hands the
 * document to WriteArchive; the two walks must visit nodes identically, or the plan entries and
 * instances fall out of step.
 */
#include "vantor/dazoreader/DazoWriter.h"

#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoSceneData.h"
#include "vantor/math/MeshPrimitives.h"
#include "vantor/model/Body.h"
#include "vantor/model/Model.h"
#include "vantor/model/PMI.h"
#include "vantor/util/StrUtil.h"

#include "dazo/Vantor_Body.h"
#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_Edge.h"
#include "dazo/Vantor_Face.h"
#include "dazo/Vantor_Instance.h"
#include "dazo/Vantor_Material.h"
#include "dazo/Vantor_Object.h"
#include "dazo/Vantor_Prototype.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

namespace {

using namespace VantorSoft;
namespace Data = Vantor::DazoData;

// Maps a colour component to 0..255 after clamping to [0,1], with NaN and infinities giving 0; for
// example 0.5 gives lround(127.5) = 128.
std::int32_t channel(float v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int32_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}

// Declared here because PlacementPlan uses both before their definitions below.
std::uint32_t key(const osg::Vec4& c);
bool overrideColour(const osg::Node& node, osg::Vec4& colour);

// The nodes written as top instances, each with the placement written for it (null: its own).
std::vector<std::pair<osg::Node*, const osg::Matrixd*>> topInstances(osg::Node* root, const osg::Matrixd* rootMatrix)
{
    std::vector<std::pair<osg::Node*, const osg::Matrixd*>> tops;
    const auto* rootData = Data::find<Data::InstanceData>(root);
    const osg::MatrixTransform* rootTransform = root->asTransform() ? root->asTransform()->asMatrixTransform() : nullptr;
    // The root is unwrapped only when it carries InstanceData marked as a wrapper, is a group, and
    // is moved neither by its own matrix nor by the given root matrix, so no placement is lost
    // when its children are written as tops.
    const bool wrapper = rootData && rootData->wrapper && root->asGroup() && (!rootTransform || rootTransform->getMatrix().isIdentity()) &&
                         (!rootMatrix || rootMatrix->isIdentity());
    if (!wrapper) {
        tops.emplace_back(root, rootMatrix);
        return tops;
    }
    // The reader's wrapper around several top instances: they become top instances again.
    osg::Group* group = root->asGroup();
    for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
        // Children that are not groups (bodies held directly) and annotation nodes are skipped and
        // do not become top instances.
        if (!group->getChild(i)->asGroup() || dynamic_cast<Vantor::PMI*>(group->getChild(i)))
            continue;
        tops.emplace_back(group->getChild(i), nullptr);
    }
    return tops;
}

// What an instance places below it: sub-instances and the bodies of its part, in child order. Nodes
// on `path` (the instances above) are left out, so a graph that contains itself ends.
struct Below
{
    std::vector<osg::Node*> instances;
    std::vector<osg::Geode*> geodes;
};

Below below(osg::Node* node, const std::set<const osg::Node*>& path)
{
    Below b;
    if (osg::Group* group = node->asGroup()) {
        for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
            osg::Node* child = group->getChild(i);
            // A child already on the path is an instance above this one; skipping it ends the walk
            // of a graph that contains itself.
            if (path.count(child))
                continue;
            // Children that are neither geodes, annotations nor groups are left out.
            if (auto* geode = child->asGeode())
                b.geodes.push_back(geode);
            else if (dynamic_cast<Vantor::PMI*>(child))
                continue; // the annotations travel in the instance's document
            else if (child->asGroup())
                b.instances.push_back(child);
        }
    } else if (osg::Geode* geode = node->asGeode()) {
        b.geodes.push_back(geode);
    }
    return b;
}

// The placement of an instance in its parent's space as the scene holds it.
osg::Matrixd localPlacement(osg::Node* node, const osg::Matrixd* placement)
{
    // A default Matrixd is the identity, so a node without a transform and without a given
    // placement is written unmoved.
    osg::Matrixd matrix;
    if (placement) {
        matrix = *placement;
    } else if (osg::Transform* t = node->asTransform()) {
        if (osg::MatrixTransform* mt = t->asMatrixTransform())
            matrix = mt->getMatrix();
        else
            t->computeLocalToWorldMatrix(matrix, nullptr);
    }
    // Any non-finite entry is replaced by the identity's entry; indices 0, 5, 10 and 15 (i % 5 ==
    // 0) are the diagonal.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix.ptr()[i]))
            matrix.ptr()[i] = i % 5 == 0 ? 1.0 : 0.0;
    return matrix;
}

using PartKey = std::tuple<std::vector<osg::Geode*>, bool, std::uint32_t>;

// Placements are written as floats. Walked top down in double, each instance is written as the float
// nearest to the placement that puts it where the scene holds it over what its parent's float placement
// really puts (so what a parent's rounding lost its children make up); what is left, a small correction
// in the instance's own frame, goes into its part's points where it moves them by more than the points
// themselves resolve. A model as read has float placements throughout, so nothing is corrected and its
// records are written as they were read.
class PlacementPlan
{
public:
    // Shared: the part is written once, uncorrected, for all its instances. Own: the part has one
    // instance and is written corrected in the shared map. Copy: this instance gets its own
    // corrected prototype.
    enum class Part { Shared, Own, Copy };
    struct Placed
    {
        float matrix[16];
        osg::Matrixd correction; // of the part's points, in the instance's frame
        Part part = Part::Shared;
    };
    // Entries are in preorder, the order in which SceneToDocument::instance later consumes them.
    std::vector<Placed> placed; // in the order the writer meets the instances
    DazoWriter::FarPlacements summary;

    void top(osg::Node* node, const osg::Matrixd* placement)
    {
        visit(node, placement, osg::Matrixd(), true, nullptr);
    }

    // Which parts are corrected in place (placed once), copied, or, past the bound, left to move.
    void decide()
    {
        std::map<PartKey, std::vector<std::size_t>> byPart;
        for (const Use& u : m_uses)
            byPart[u.key].push_back(&u - m_uses.data());
        std::size_t copied = 0;
        std::vector<const Use*> copies;
        for (const auto& part : byPart) {
            std::size_t corrected = 0;
            for (std::size_t i : part.second)
                corrected += m_uses[i].needs ? 1 : 0;
            if (corrected == 0)
                continue;
            // A part with one instance can be corrected where it is stored, so it costs no extra
            // points.
            if (part.second.size() == 1) {
                placed[m_uses[part.second.front()].index].part = Part::Own;
                ++summary.correctedParts;
                continue;
            }
            // Each corrected instance its own copy; the shared part is still written for the others.
            const std::size_t writes = corrected + (corrected < part.second.size() ? 1 : 0);
            copied += (writes - 1) * m_uses[part.second.front()].points;
            for (std::size_t i : part.second)
                if (m_uses[i].needs)
                    copies.push_back(&m_uses[i]);
        }
        // All or nothing: within the bound every corrected instance of a shared part gets its
        // copy. Past it none does; those parts stay shared and uncorrected and are only counted,
        // with the largest move. Own decisions stand in both cases.
        if (copied <= DazoWriter::kCopyBound) {
            for (const Use* u : copies)
                placed[u->index].part = Part::Copy;
            summary.correctedParts += copies.size();
            summary.copiedPoints = copied;
            return;
        }
        for (const Use* u : copies) {
            ++summary.movedParts;
            summary.largestMove = std::max(summary.largestMove, u->move);
        }
    }

private:
    // One instance's use of a part: its key, its plan entry, whether rounding moves it visibly, by
    // how much, and its point count.
    struct Use
    {
        PartKey key;
        std::size_t index;
        bool needs;
        double move;
        std::size_t points;
    };

    void visit(osg::Node* node, const osg::Matrixd* placement, const osg::Matrixd& above, bool aboveExact, const osg::Vec4* inherited)
    {
        const osg::Matrixd local = localPlacement(node, placement);
        // What the float placement should hold: the scene's placement taken through what the parent's
        // float placement lost.
        const osg::Matrixd wanted = aboveExact ? local : local * above;
        Placed entry;
        osg::Matrixd written;
        for (int i = 0; i < 16; ++i) {
            entry.matrix[i] = static_cast<float>(wanted.ptr()[i]);
            written.ptr()[i] = entry.matrix[i];
        }
        // The placement is exact when every double entry survives the round trip through float.
        bool exact = written == wanted;
        if (!exact) {
            osg::Matrixd back;
            // A written matrix that cannot be inverted is treated as exact, so it gets no
            // correction.
            exact = !back.invert(written);
            // correction * written == wanted, so points taken through the correction and then the
            // float placement end up where the wanted placement puts them.
            entry.correction = exact ? osg::Matrixd() : wanted * back;
        }
        // The index is taken before recursing, so this entry precedes those of its sub-instances
        // (preorder).
        const std::size_t index = placed.size();
        placed.push_back(entry);

        osg::Vec4 own;
        // A model's own override colour wins; otherwise the nearest one above applies, or none.
        const osg::Vec4* colour = overrideColour(*node, own) ? &own : inherited;
        m_path.insert(node);
        const Below b = below(node, m_path);
        for (osg::Node* sub : b.instances)
            visit(sub, nullptr, placed[index].correction, exact, colour);
        m_path.erase(node);
        if (b.geodes.empty())
            return;

        // The key holds the geode list and the override colour, so the same bodies under different
        // override colours are different parts.
        Use use{PartKey(b.geodes, colour != nullptr, colour ? key(*colour) : 0u), index, false, 0.0, 0};
        std::set<const osg::Array*> arrays;
        for (osg::Geode* g : b.geodes) {
            for (unsigned int d = 0; d < g->getNumDrawables(); ++d) {
                const osg::Geometry* geometry = g->getDrawable(d)->asGeometry();
                // Points are counted once per distinct vertex array, matching how body() merges
                // shared arrays.
                if (geometry && geometry->getVertexArray() && arrays.insert(geometry->getVertexArray()).second)
                    use.points += geometry->getVertexArray()->getNumElements();
            }
        }
        // Only inexact instances are measured; the others keep move 0 and need no correction.
        if (!exact) {
            // The part's box from its points (its cached bounds may be the drawing's to compute).
            osg::BoundingBoxd box;
            for (const osg::Array* a : arrays) {
                if (const auto* v3 = dynamic_cast<const osg::Vec3Array*>(a))
                    for (const osg::Vec3& p : *v3)
                        box.expandBy(osg::Vec3d(p));
                else if (const auto* v3d = dynamic_cast<const osg::Vec3dArray*>(a))
                    for (const osg::Vec3d& p : *v3d)
                        box.expandBy(p);
            }
            const osg::Matrixd& c = placed[index].correction;
            double reach = 0;
            // move is the largest displacement of a box corner under the correction, and reach is
            // the largest coordinate magnitude. An empty box (no Vec3 or Vec3d points) leaves both
            // at 0.
            for (unsigned int i = 0; box.valid() && i < 8; ++i) {
                const osg::Vec3d corner = box.corner(i);
                use.move = std::max(use.move, (corner * c - corner).length());
                for (int a = 0; a < 3; ++a)
                    reach = std::max(reach, std::fabs(corner[a]));
            }
            // What the part's own float points resolve.
            const float r = static_cast<float>(reach);
            // The correction is needed only when it moves points by more than one float step at
            // reach. For example, at reach 1000 the step is 2^-14 (about 6.1e-5), so a move of
            // 1e-4 needs correcting and 1e-5 does not.
            use.needs = use.move > double(std::nextafter(r, std::numeric_limits<float>::infinity()) - r);
        }
        m_uses.push_back(std::move(use));
    }

    std::set<const osg::Node*> m_path;
    std::vector<Use> m_uses;
};

class SceneToDocument
{
public:
    // The plan is held by reference and must outlive the builder.
    SceneToDocument(std::function<bool()> cancelled, const PlacementPlan& plan) : m_cancelled(std::move(cancelled)), m_plan(plan) {}

    std::shared_ptr<Vantor_Instance> instance(osg::Node* node, const osg::Vec4* inherited);
    std::string error;

private:
    // The id the object was read with, unless this save wrote it already, for any kind of object; then
    // a fresh one (docs/dazo-format.md, section 7: what a host can rely on across a save).
    u64 unique(u64 id)
    {
        // Id 0 counts as no id, and an id already inserted was written earlier in this save; both
        // cases get a fresh id.
        if (id != 0 && m_ids.insert(id).second)
            return id;
        u64 fresh;
        // Retries until the new id collides with nothing written so far.
        do
            fresh = Vantor_Object::NewId();
        while (!m_ids.insert(fresh).second);
        return fresh;
    }
    std::shared_ptr<Vantor_Material> material(const osg::Vec4& colour);
    std::shared_ptr<Vantor_Prototype> prototype(const std::vector<osg::Geode*>& geodes, const osg::Vec4* colour,
                                                const PlacementPlan::Placed& placed);
    std::shared_ptr<Vantor_Body> body(osg::Geode& geode, const osg::Vec4* colour, const osg::Matrixd* correction);

    std::function<bool()> m_cancelled;
    const PlacementPlan& m_plan;
    std::size_t m_next = 0;
    std::set<u64> m_ids;
    std::set<const osg::Node*> m_path; // the nodes above, so a graph that contains itself ends
    std::map<std::uint32_t, std::shared_ptr<Vantor_Material>> m_materials;
    // Bodies and the override colour (when there is one) of a part.
    std::map<PartKey, std::shared_ptr<Vantor_Prototype>> m_prototypes;
    unsigned m_prototypeNumber = 0;
};

// Packs RGBA as 8 bits each; for example (1, 0, 0, 1) gives 0xFF0000FF. Colours that round to the
// same channels share a key and therefore a material.
std::uint32_t key(const osg::Vec4& c)
{
    return (std::uint32_t(channel(c.r())) << 24) | (std::uint32_t(channel(c.g())) << 16) | (std::uint32_t(channel(c.b())) << 8) |
           std::uint32_t(channel(c.a()));
}

std::shared_ptr<Vantor_Material> SceneToDocument::material(const osg::Vec4& colour)
{
    // The map slot is taken by reference and filled on first use, so each distinct key yields one
    // material for the whole save.
    std::shared_ptr<Vantor_Material>& m = m_materials[key(colour)];
    if (!m) {
        m = std::make_shared<Vantor_Material>();
        // Even the default id of a new material goes through unique, so it cannot collide with an
        // id kept from the read.
        m->Id(unique(m->Id()));
        m->DiffuseColor(Vantor_RGBA{channel(colour.r()), channel(colour.g()), channel(colour.b()), channel(colour.a())});
    }
    return m;
}

// Whether every face range lies within a triangle list of that many indices.
bool rangesFit(const Data::FaceData& data, std::size_t size)
{
    for (const Data::FaceData::Face& f : data.faces) {
        // Testing first > size before count > size - first avoids overflowing first + count. For
        // example, with size 6, (3, 3) and (6, 0) fit, while (4, 3) and (0, 4) do not.
        if (f.first > size || f.count > size - f.first || f.count % 3 != 0)
            return false;
    }
    return true;
}

// The colour a model's own material forces on everything below it, when it has one that does.
bool overrideColour(const osg::Node& node, osg::Vec4& colour)
{
    const osg::StateSet* ss = node.getStateSet();
    const auto* m = ss ? dynamic_cast<const osg::Material*>(ss->getAttribute(osg::StateAttribute::MATERIAL)) : nullptr;
    // A material whose colour mode is not OFF lets vertex colours through, so it is not treated as
    // an override.
    if (!m || m->getColorMode() != osg::Material::OFF)
        return false;
    // Only the front diffuse colour is taken.
    colour = m->getDiffuse(osg::Material::FRONT);
    return true;
}

std::shared_ptr<Vantor_Body> SceneToDocument::body(osg::Geode& geode, const osg::Vec4* override, const osg::Matrixd* correction)
{
    auto body = std::make_shared<Vantor_Body>();
    const Data::BodyData* data = Data::find<Data::BodyData>(&geode);
    body->Id(unique(data ? data->id : 0));

    std::vector<Vantor_PNT32>& points = body->PointsArray();
    std::vector<Vantor_PNT32> normals;
    std::vector<Vantor_UV> uvs;
    bool allNormals = true, allUvs = true;
    // Each distinct vertex array's offset in the body's combined points, so drawables sharing an
    // array share points and index them through one base.
    std::map<const osg::Array*, unsigned> bases;
    // Returns false only for arrays that are not Vec3 or Vec3d. Normals and UVs are taken only as
    // per-vertex arrays of the same length; any array without them (including the edge points,
    // passed with no geometry) clears the flag for the whole body.
    auto addArray = [&](const osg::Array* vertices, const osg::Geometry* g) -> bool {
        if (bases.count(vertices))
            return true;
        const auto* v3 = dynamic_cast<const osg::Vec3Array*>(vertices);
        const auto* v3d = dynamic_cast<const osg::Vec3dArray*>(vertices);
        if (!v3 && !v3d)
            return false;
        bases[vertices] = static_cast<unsigned>(points.size());
        const unsigned n = vertices->getNumElements();
        for (unsigned i = 0; i < n; ++i) {
            osg::Vec3d p = v3 ? osg::Vec3d((*v3)[i]) : (*v3d)[i];
            // The correction is applied in double before rounding to float.
            if (correction)
                p = p * *correction;
            points.push_back(Vantor_PNT32{float(p.x()), float(p.y()), float(p.z())});
        }
        const auto* nv = g ? dynamic_cast<const osg::Vec3Array*>(g->getNormalArray()) : nullptr;
        if (nv && nv->getNumElements() == n && g->getNormalArray()->getBinding() == osg::Array::BIND_PER_VERTEX) {
            for (const osg::Vec3& q : *nv)
                normals.push_back(Vantor_PNT32{q.x(), q.y(), q.z()});
        } else {
            allNormals = false;
        }
        const osg::Array* t = g ? g->getTexCoordArray(0) : nullptr;
        if (t && t->getNumElements() == n && dynamic_cast<const osg::Vec3Array*>(t)) {
            for (const osg::Vec3& q : *static_cast<const osg::Vec3Array*>(t))
                uvs.push_back(Vantor_UV{q.x(), q.y(), q.z()});
        } else if (t && t->getNumElements() == n && dynamic_cast<const osg::Vec2Array*>(t)) {
            for (const osg::Vec2& q : *static_cast<const osg::Vec2Array*>(t))
                uvs.push_back(Vantor_UV{q.x(), q.y(), 0.0f});
        } else {
            allUvs = false;
        }
        return true;
    };

    std::map<u64, std::shared_ptr<Vantor_Face>> facesById;
    for (unsigned int d = 0; d < geode.getNumDrawables(); ++d) {
        osg::Geometry* g = geode.getDrawable(d)->asGeometry();
        if (!g || !g->getVertexArray())
            continue;
        // Drawables that are not faces, or whose points are not Vec3/Vec3d, add no face.
        if (!Vantor::isFaceGeometry(*g) || !addArray(g->getVertexArray(), g))
            continue; // lines: the body's edges are written from what the reader kept
        const unsigned base = bases[g->getVertexArray()];
        // Without an override, a face takes the first entry of the drawable's colour array, or
        // grey when there is none.
        osg::Vec4 colour(0.6f, 0.6f, 0.6f, 1.0f);
        if (override) {
            colour = *override;
        } else if (const auto* c = dynamic_cast<const osg::Vec4Array*>(g->getColorArray())) {
            if (!c->empty())
                colour = c->front();
        }
        auto faceMaterial = material(colour);

        // The reader's faces: ranges of the drawable's one triangle list, each written as its face.
        const Data::FaceData* faceData = Data::find<Data::FaceData>(g);
        const auto* list = g->getNumPrimitiveSets() == 1 ? dynamic_cast<const osg::DrawElementsUInt*>(g->getPrimitiveSet(0)) : nullptr;
        // Face records are used only with one DrawElementsUInt triangle list whose ranges all fit;
        // otherwise the drawable falls through to the single-face path.
        if (faceData && list && list->getMode() == GL_TRIANGLES && rangesFit(*faceData, list->size())) {
            for (const Data::FaceData::Face& f : faceData->faces) {
                auto face = std::make_shared<Vantor_Face>();
                face->Id(unique(f.id));
                face->Geometry(f.geometry);
                face->Material(faceMaterial);
                std::vector<unsigned>& indices = face->PointsIndexArray();
                indices.reserve(f.count);
                for (std::size_t i = f.first; i < f.first + f.count; ++i)
                    indices.push_back(base + (*list)[i]);
                body->FacesArray().push_back(face);
                // Kept so the edges below can be attached to the faces that list them.
                facesById[f.id] = face;
            }
            continue;
        }
        // Any other drawable is one face.
        std::shared_ptr<Vantor_Face> whole;
        for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p) {
            osg::PrimitiveSet* ps = g->getPrimitiveSet(p);
            if (!Vantor::isFaceMode(ps->getMode()))
                continue;
            // The face is created at the first face-mode primitive set, so a drawable with none
            // adds no empty face.
            if (!whole) {
                whole = std::make_shared<Vantor_Face>();
                whole->Id(unique(0));
                whole->Material(faceMaterial);
                body->FacesArray().push_back(whole);
            }
            std::vector<unsigned>& indices = whole->PointsIndexArray();
            const auto* elements = dynamic_cast<const osg::DrawElementsUInt*>(ps);
            if (elements && ps->getMode() == GL_TRIANGLES) {
                indices.reserve(indices.size() + elements->size());
                // A trailing group of fewer than three indices is dropped.
                for (unsigned int i = 0; i + 2 < elements->size(); i += 3) {
                    indices.push_back(base + (*elements)[i]);
                    indices.push_back(base + (*elements)[i + 1]);
                    indices.push_back(base + (*elements)[i + 2]);
                }
            } else {
                // Other face modes (strips, fans, non-UInt elements) are turned into triangle
                // indices by appendTriangles.
                Vantor::appendTriangles(*ps, indices, base);
            }
        }
    }

    // Edges, each under the faces that listed it.
    if (data && data->points) {
        for (const Data::BodyData::Edge& e : data->edges) {
            // The reader's edge point array is added once, through the same correction, and edge
            // indices are shifted by its base.
            if (!e.indices || !addArray(data->points.get(), nullptr))
                continue;
            const unsigned base = bases[data->points.get()];
            auto edge = std::make_shared<Vantor_Edge>();
            edge->Id(unique(e.id));
            edge->Geometry(e.geometry);
            for (unsigned int i : *e.indices)
                edge->PointsIndexArray().push_back(base + i);
            bool placed = false;
            // The same edge object is attached to every listed face found in this body.
            for (u64 faceId : e.faceIds) {
                auto face = facesById.find(faceId);
                if (face != facesById.end()) {
                    face->second->EdgesArray().push_back(edge);
                    placed = true;
                }
            }
            // An edge whose faces were not found goes on the first face; a face with no points is
            // made to carry it when the body has none.
            if (!placed) {
                if (body->FacesArray().empty()) {
                    auto carrier = std::make_shared<Vantor_Face>();
                    carrier->Id(unique(0));
                    body->FacesArray().push_back(carrier);
                }
                body->FacesArray().front()->EdgesArray().push_back(edge);
            }
        }
    }
    // Normals and UVs are written only when every point array supplied them.
    if (allNormals && normals.size() == points.size())
        body->NormalsArray() = std::move(normals);
    if (allUvs && uvs.size() == points.size())
        body->UVsArray() = std::move(uvs);
    return body;
}

std::shared_ptr<Vantor_Prototype> SceneToDocument::prototype(const std::vector<osg::Geode*>& geodes, const osg::Vec4* colour,
                                                             const PlacementPlan::Placed& placed)
{
    // Only Own and Copy parts have their points taken through the correction.
    const osg::Matrixd* correction = placed.part == PlacementPlan::Part::Shared ? nullptr : &placed.correction;
    std::shared_ptr<Vantor_Prototype> copy;
    // A corrected copy is this instance's alone; a part placed once is corrected where it is kept.
    std::shared_ptr<Vantor_Prototype>& p =
        placed.part == PlacementPlan::Part::Copy ? copy : m_prototypes[std::make_tuple(geodes, colour != nullptr, colour ? key(*colour) : 0u)];
    if (p)
        return p;
    p = std::make_shared<Vantor_Prototype>();
    p->Id(unique(p->Id()));
    for (osg::Geode* g : geodes)
        p->SubBodies().push_back(body(*g, colour, correction));
    return p;
}

std::shared_ptr<Vantor_Instance> SceneToDocument::instance(osg::Node* node, const osg::Vec4* inherited)
{
    // Cancellation is checked at every instance, so a long save can stop midway.
    if (m_cancelled && m_cancelled()) {
        error = "the save was cancelled";
        return nullptr;
    }
    // More instances than were planned means the scene differs from the one that was planned.
    if (m_next >= m_plan.placed.size()) {
        error = "the model changed while it was written";
        return nullptr;
    }
    // Entries are consumed by position, so this walk must match PlacementPlan::visit node for
    // node.
    const PlacementPlan::Placed& placed = m_plan.placed[m_next++];
    auto inst = std::make_shared<Vantor_Instance>();
    const auto* model = dynamic_cast<const Vantor::Model*>(node);
    // Only Vantor::Model nodes keep their id; other nodes get a fresh one.
    inst->Id(unique(model ? model->getModelID() : 0));
    inst->Name(node->getName());
    // A node mask of 0 is written as hidden.
    inst->Visible(node->getNodeMask() != 0);
    for (int i = 0; i < 16; ++i)
        inst->PlcMatrix()[i] = placed.matrix[i];

    osg::Vec4 own;
    const osg::Vec4* colour = overrideColour(*node, own) ? &own : inherited;

    if (const auto* data = Data::find<Data::InstanceData>(node))
        inst->PMIDocument(data->pmi);

    m_path.insert(node);
    const Below b = below(node, m_path);
    for (osg::Node* child : b.instances) {
        auto sub = instance(child, colour);
        // A failure below ends the whole walk; the path is restored before returning.
        if (!sub) {
            m_path.erase(node);
            return nullptr;
        }
        inst->AddSubInstance(sub);
    }
    m_path.erase(node);
    // An instance with bodies gets a prototype and a running number starting at 1, counted per
    // instance even when the prototype is shared. An instance without bodies is marked as an
    // assembly.
    if (!b.geodes.empty()) {
        auto proto = prototype(b.geodes, colour, placed);
        inst->Prototype(proto);
        inst->PrototypeId(++m_prototypeNumber);
    } else {
        inst->Assembly(true);
    }
    return inst;
}

std::string documentText(void* p)
{
    // The pointer is taken as a rapidjson::Document. A null pointer or a Null document gives empty
    // text, which leaves that member out.
    auto* doc = static_cast<rapidjson::Document*>(p);
    if (!doc || doc->IsNull())
        return std::string();
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    // The document is serialised compactly, without indentation.
    doc->Accept(w);
    return std::string(sb.GetString(), sb.GetSize());
}

} // namespace

DazoWriter::DazoWriter() = default;
DazoWriter::~DazoWriter() = default;

// Runs the same planning as saveArchive without building or writing anything.
DazoWriter::FarPlacements DazoWriter::planPlacements(osg::Node* root, const osg::Matrixd* rootMatrix)
{
    PlacementPlan plan;
    if (!root)
        return plan.summary;
    for (const auto& top : topInstances(root, rootMatrix))
        plan.top(top.first, top.second);
    plan.decide();
    return plan.summary;
}

void DazoWriter::setRootMatrix(const osg::Matrixd& matrix)
{
    // Stays in effect for every later save by this writer.
    m_hasRootMatrix = true;
    m_rootMatrix = matrix;
}

void DazoWriter::setReplaceHooks(const Vantor::DazoLayout::ReplaceHooks& hooks)
{
    m_replaceHooks = hooks;
}

bool DazoWriter::saveNode(const std::string& path, osg::ref_ptr<osg::Node> root, const std::map<std::string, void*>& members)
{
    Vantor::DazoLayout::ProgramDocuments documents;
    for (const auto& m : members)
        if (std::string* text = documents.byKey(m.first))
            *text = documentText(m.second);
    return saveArchive(path, root, documents, {});
}

bool DazoWriter::saveArchive(const std::string& path, osg::ref_ptr<osg::Node> root,
                             const Vantor::DazoLayout::ProgramDocuments& documents,
                             const std::vector<Vantor::DazoLayout::StoredEntry>& entries)
{
    clearError();
    if (!root)
        return fail("nothing to save to " + path + ": there is no model");
    reportStarted();
    reportProgress(Vantor::StrUtil::translate("DazoReader", "Collecting the model"), 10.0f);

    const osg::Matrixd* rootMatrix = m_hasRootMatrix ? &m_rootMatrix : nullptr;
    PlacementPlan plan;
    // The tops are computed once and used for both passes, so the plan and the document see the
    // same instances.
    const auto tops = topInstances(root.get(), rootMatrix);
    for (const auto& top : tops)
        plan.top(top.first, top.second);
    plan.decide();
    SceneToDocument builder([this] { return isCancelled(); }, plan);
    VantorSoft::Vantor_Document document;
    document.FileName(path);
    for (const auto& top : tops) {
        auto written = builder.instance(top.first, nullptr);
        // The first failing top ends the save before WriteArchive, so no file is written.
        if (!written)
            return fail("cannot save " + path + ": " + builder.error);
        document.AddTopInstances(written);
    }

    if (isCancelled())
        return fail("saving " + path + " was cancelled");
    reportProgress(Vantor::StrUtil::translate("DazoReader", "Writing the archive"), 50.0f);
    std::string error;
    // The carried-over entries and replace hooks are passed along to WriteArchive.
    if (!Vantor::DazoLayout::WriteArchive(document, documents, path, &error, &entries, &m_replaceHooks))
        return fail("cannot save " + path + ": " + error);
    reportProgress(Vantor::StrUtil::translate("DazoReader", "Writing the archive"), 100.0f);
    return true;
}
