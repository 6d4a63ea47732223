#include "vantor/merge/ModelMergePlan.h"

#include "vantor/math/MeshPrimitives.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/model/Body.h"
#include "vantor/model/PMI.h"
#include "vantor/model/PieceCull.h"

#include <osg/BoundingBox>
#include <osg/Geode>
#include <osg/MatrixTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

namespace Vantor {

namespace {

// Walks a source subtree on the GUI thread and records its geometry with the matrix into the merged
// node's frame. State sets are copied here, once each, so the merging thread never touches a live one.
class PieceCollector
{
public:
    explicit PieceCollector(std::vector<ModelMergePlan::Piece>& pieces) : m_pieces(pieces) {}

    void collect(osg::Node* node, osg::Matrixd toFrame, osg::ref_ptr<osg::StateSet> inherited)
    {
        if (!node || dynamic_cast<PMI*>(node))
            return;
        if (auto* t = dynamic_cast<osg::MatrixTransform*>(node))
            toFrame = t->getMatrix() * toFrame;
        if (Model::isModel(node) && node->getStateSet())
            inherited = copyOf(node->getStateSet());
        if (osg::Geode* geode = node->asGeode()) {
            for (unsigned int i = 0; i < geode->getNumDrawables(); ++i) {
                const osg::Geometry* g = geode->getDrawable(i)->asGeometry();
                if (!g || !g->getVertexArray())
                    continue;
                osg::ref_ptr<EdgeDetail> detail;
                if (const auto* source = dynamic_cast<const EdgeDetail*>(g->getDrawCallback()))
                    detail = new EdgeDetail(*source, osg::CopyOp::SHALLOW_COPY);
                // A piece of an earlier merge keeps the sphere of the body it came from.
                const auto* merged = dynamic_cast<const PieceCull*>(g->getCullCallback());
                m_pieces.push_back({g, toFrame, g->getStateSet() ? copyOf(const_cast<osg::StateSet*>(g->getStateSet())) : inherited,
                                    detail, osg::BoundingSphere()});
                m_ownSpheres.push_back(merged ? merged->sphere() : geode->getBound());
            }
            return;
        }
        if (osg::Group* group = node->asGroup())
            for (unsigned int i = 0; i < group->getNumChildren(); ++i)
                collect(group->getChild(i), toFrame, inherited);
    }

    // Holds the pieces about a point of their own when they stand far from the merged model's origin:
    // kept as float points there, a 3 cm part at 1e7 snapped to a grid of 1. The point is carried by
    // the model's placement, which the archive stores as floats, so the placement's translation is
    // made one a float holds exactly, on a grid of the pieces' size: parts placed on such a grid come
    // out as their own points. Then each piece's sphere in the model's frame.
    void finish(Model& merged)
    {
        osg::BoundingBoxd box;
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            const osg::BoundingSphere& own = m_ownSpheres[i];
            if (!own.valid())
                continue;
            const osg::BoundingSphered s =
                placedSphere(osg::BoundingSphered(osg::Vec3d(own.center()), own.radius()), m_pieces[i].matrix);
            if (s.valid()) {
                box.expandBy(s.center() - osg::Vec3d(s.radius(), s.radius(), s.radius()));
                box.expandBy(s.center() + osg::Vec3d(s.radius(), s.radius(), s.radius()));
            }
        }
        const osg::Matrixd placement = merged.getMatrix();
        osg::Matrixd inverse;
        // Within 16 radii of the origin a float loses at most 4 of its 24 bits on the pieces: kept as
        // they were.
        if (box.valid() && box.center().length() > 16.0 * box.radius() && inverse.invert(placement)) {
            const osg::Vec3d centre = box.center() * placement;
            const double size = box.radius() * scaleOf(placement);
            const osg::Vec3d at(onFloatGrid(centre.x(), size), onFloatGrid(centre.y(), size), onFloatGrid(centre.z(), size));
            const osg::Vec3d origin = at * inverse; // in the model's frame
            osg::Matrixd carried = placement;
            carried.setTrans(at);
            merged.setMatrix(carried);
            for (ModelMergePlan::Piece& piece : m_pieces)
                piece.matrix = piece.matrix * osg::Matrixd::translate(-origin);
        }
        for (std::size_t i = 0; i < m_pieces.size(); ++i)
            m_pieces[i].sphere = movedSphere(m_ownSpheres[i], m_pieces[i].matrix);
    }

private:
    static double scaleOf(const osg::Matrixd& matrix)
    {
        return std::max({osg::Vec3d(matrix(0, 0), matrix(0, 1), matrix(0, 2)).length(),
                         osg::Vec3d(matrix(1, 0), matrix(1, 1), matrix(1, 2)).length(),
                         osg::Vec3d(matrix(2, 0), matrix(2, 1), matrix(2, 2)).length()});
    }
    // The value nearest to x on a grid of the power of two at or above size, or of the float spacing
    // at x where that is coarser: a float holds it exactly.
    static double onFloatGrid(double x, double size)
    {
        int exponent = 0;
        std::frexp(x, &exponent);
        double step = std::ldexp(1.0, exponent - 24);
        if (size > 0.0)
            step = std::max(step, std::ldexp(1.0, int(std::ceil(std::log2(size)))));
        const double on = std::round(x / step) * step;
        return double(float(on));
    }

    osg::ref_ptr<osg::StateSet> copyOf(osg::StateSet* source)
    {
        osg::ref_ptr<osg::StateSet>& copy = m_copies[source];
        if (!copy)
            copy = new osg::StateSet(*source, osg::CopyOp::DEEP_COPY_STATEATTRIBUTES);
        return copy;
    }

    std::vector<ModelMergePlan::Piece>& m_pieces;
    std::vector<osg::BoundingSphere> m_ownSpheres; // each piece's in its geometry's frame
    std::map<const osg::StateSet*, osg::ref_ptr<osg::StateSet>> m_copies;
};

bool allTriangles(const osg::Geometry& g)
{
    if (g.getNumPrimitiveSets() == 0)
        return false;
    for (unsigned int i = 0; i < g.getNumPrimitiveSets(); ++i)
        if (!isFaceMode(g.getPrimitiveSet(i)->getMode()))
            return false;
    return true;
}

// The indices of the triangles a face primitive set splits into (strips, fans, quads and polygons).
std::uint64_t triangleIndexCount(const osg::PrimitiveSet& set)
{
    const std::uint64_t n = set.getNumIndices();
    switch (set.getMode()) {
    case GL_TRIANGLES:
        return n;
    case GL_QUADS:
        return n / 4 * 6;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUAD_STRIP:
    case GL_POLYGON:
        return n > 2 ? (n - 2) * 3 : 0;
    default:
        return 0;
    }
}

osg::Vec3 point(const osg::Array* array, unsigned int i)
{
    if (const auto* v = dynamic_cast<const osg::Vec3Array*>(array))
        return (*v)[i];
    if (const auto* v = dynamic_cast<const osg::Vec3dArray*>(array))
        return osg::Vec3((*v)[i]);
    return osg::Vec3();
}

const osg::Vec3Array* vertexNormals(const osg::Geometry& g)
{
    const auto* normals = dynamic_cast<const osg::Vec3Array*>(g.getNormalArray());
    if (!normals || normals->getBinding() != osg::Array::BIND_PER_VERTEX ||
        normals->getNumElements() != g.getVertexArray()->getNumElements())
        return nullptr;
    return normals;
}

osg::Vec4 colourOf(const osg::Geometry& g)
{
    const auto* colours = dynamic_cast<const osg::Vec4Array*>(g.getColorArray());
    return colours && !colours->empty() ? colours->front() : osg::Vec4(0.6f, 0.6f, 0.6f, 1.0f);
}

// Points and normals of a piece in the merged frame, appended to the arrays.
void appendTransformed(const ModelMergePlan::Piece& piece, osg::Vec3Array& points, osg::Vec3Array* normals)
{
    const osg::Array* source = piece.geometry->getVertexArray();
    const osg::Matrixd normalMatrix = osg::Matrixd::inverse(piece.matrix);
    const osg::Vec3Array* sourceNormals = vertexNormals(*piece.geometry);
    for (unsigned int i = 0; i < source->getNumElements(); ++i) {
        points.push_back(point(source, i) * piece.matrix);
        if (normals && sourceNormals) {
            osg::Vec3 n = osg::Matrixd::transform3x3(normalMatrix, (*sourceNormals)[i]);
            n.normalize();
            normals->push_back(n);
        }
    }
}

// A geometry of the merged model, drawn as the reader's are: from buffer objects, not display lists.
// A display list copies every vertex its indices reach, and compiling one for a whole merged model
// held the window for seconds at its first frame.
osg::ref_ptr<osg::Geometry> newGeometry()
{
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setUseDisplayList(false);
    g->setUseVertexBufferObjects(true);
    return g;
}

// The arrays of pieces copied so far, by source array and the matrix they were moved by: the faces
// and edges of a body draw from one array, and its copy is shared as the source was, instead of one
// copy of the whole array for each of them.
using CopyKey = std::tuple<const osg::Array*, bool, std::vector<double>>; // source, as normals, matrix
using Copies = std::map<CopyKey, osg::ref_ptr<osg::Vec3Array>>;

CopyKey copyKey(const osg::Array* source, bool normals, const osg::Matrixd& matrix)
{
    return {source, normals, std::vector<double>(matrix.ptr(), matrix.ptr() + 16)};
}

// One piece copied on its own: its arrays moved into the merged frame (shared with the pieces that
// share its source arrays), the same primitives.
osg::ref_ptr<osg::Geometry> copyPiece(const ModelMergePlan::Piece& piece, Copies& copies)
{
    osg::ref_ptr<osg::Geometry> g = newGeometry();
    const osg::Array* source = piece.geometry->getVertexArray();
    osg::ref_ptr<osg::Vec3Array>& points = copies[copyKey(source, false, piece.matrix)];
    if (!points) {
        points = new osg::Vec3Array;
        points->reserve(source->getNumElements());
        for (unsigned int i = 0; i < source->getNumElements(); ++i)
            points->push_back(point(source, i) * piece.matrix);
    }
    g->setVertexArray(points.get());
    if (const osg::Vec3Array* sourceNormals = vertexNormals(*piece.geometry)) {
        osg::ref_ptr<osg::Vec3Array>& normals = copies[copyKey(sourceNormals, true, piece.matrix)];
        if (!normals) {
            normals = new osg::Vec3Array(osg::Array::BIND_PER_VERTEX);
            normals->reserve(sourceNormals->size());
            const osg::Matrixd normalMatrix = osg::Matrixd::inverse(piece.matrix);
            for (const osg::Vec3& sourceNormal : *sourceNormals) {
                osg::Vec3 n = osg::Matrixd::transform3x3(normalMatrix, sourceNormal);
                n.normalize();
                normals->push_back(n);
            }
        }
        g->setNormalArray(normals.get());
    }
    if (const osg::Array* colours = piece.geometry->getColorArray())
        g->setColorArray(static_cast<osg::Array*>(colours->clone(osg::CopyOp::DEEP_COPY_ALL)));
    for (unsigned int i = 0; i < piece.geometry->getNumPrimitiveSets(); ++i)
        g->addPrimitiveSet(static_cast<osg::PrimitiveSet*>(piece.geometry->getPrimitiveSet(i)->clone(osg::CopyOp::DEEP_COPY_ALL)));
    if (piece.stateSet)
        g->setStateSet(piece.stateSet.get());
    if (piece.edgeDetail) {
        g->setDrawCallback(piece.edgeDetail.get());
        piece.edgeDetail->prepare(*g); // here, not in the merged model's first frame
    }
    if (piece.sphere.valid())
        g->setCullCallback(new PieceCull(piece.sphere));
    return g;
}

} // namespace

std::size_t ModelMergePlan::pieceCount() const
{
    std::size_t n = 0;
    for (const Entry& e : entries)
        n += e.pieces.size();
    return n;
}

std::uint64_t ModelMergePlan::bytes() const
{
    // A drawable of its own beside its arrays: the geometry, its primitive set, cull callback and
    // buffer objects.
    const std::uint64_t drawableBytes = 1024;
    const std::uint64_t vec3 = sizeof(osg::Vec3);
    std::uint64_t total = 0;
    // The copies runMergePlan shares, told apart by a key that holds its matrix in place: no list is
    // allocated for each of what may be 250,000 copies.
    struct Copy
    {
        const osg::Array* source;
        std::array<double, 16> matrix;
        bool operator==(const Copy& o) const { return source == o.source && matrix == o.matrix; }
    };
    struct CopyHash
    {
        std::size_t operator()(const Copy& c) const
        {
            std::size_t h = std::hash<const void*>()(c.source);
            for (double v : c.matrix)
                h = h * 1000003u ^ std::hash<double>()(v);
            return h;
        }
    };
    auto copy = [](const osg::Array* source, const osg::Matrixd& matrix) {
        Copy c{source, {}};
        std::copy(matrix.ptr(), matrix.ptr() + 16, c.matrix.begin());
        return c;
    };
    for (const Entry& entry : entries) {
        std::unordered_set<Copy, CopyHash> copied;
        std::set<const osg::StateSet*> groups;
        for (const Piece& piece : entry.pieces) {
            const osg::Geometry& g = *piece.geometry;
            const std::uint64_t points = g.getVertexArray()->getNumElements();
            const osg::Vec3Array* normals = vertexNormals(g);
            if (mergeFaces && allTriangles(g) && normals) {
                // Appended to its look's arrays: every piece its own points, normals and triangles.
                std::uint64_t indices = 0;
                for (unsigned int i = 0; i < g.getNumPrimitiveSets(); ++i)
                    indices += triangleIndexCount(*g.getPrimitiveSet(i));
                total += 2 * points * vec3 + indices * sizeof(GLuint);
                if (groups.insert(piece.stateSet.get()).second)
                    total += drawableBytes;
                continue;
            }
            // Copied on its own: arrays shared as their sources are.
            if (copied.insert(copy(g.getVertexArray(), piece.matrix)).second)
                total += points * vec3;
            if (normals && copied.insert(copy(normals, piece.matrix)).second)
                total += normals->size() * vec3;
            if (const osg::Array* colours = g.getColorArray())
                total += colours->getTotalDataSize();
            for (unsigned int i = 0; i < g.getNumPrimitiveSets(); ++i) {
                const osg::PrimitiveSet& set = *g.getPrimitiveSet(i);
                const std::uint64_t own = set.getDrawElements() ? set.getDrawElements()->getTotalDataSize() : 0;
                // The edge lines' detail keeps coarser copies of them, together at most as many again.
                total += piece.edgeDetail ? 2 * own : own;
            }
            total += drawableBytes;
        }
    }
    return total;
}

ModelMergePlan ModelMergePlan::fromNode(osg::Node* node, bool mergeFaces)
{
    ModelMergePlan plan;
    plan.mergeFaces = mergeFaces;
    auto* model = dynamic_cast<Model*>(node);
    if (!model)
        return plan;
    Entry entry;
    entry.merged = new Model;
    entry.merged->setModelID(model->getModelID());
    entry.merged->setName(model->getName());
    entry.merged->setMatrix(model->getMatrix());
    entry.merged->setNodeMask(model->getNodeMask());
    entry.sources.push_back(model);
    PieceCollector collector(entry.pieces);
    for (unsigned int i = 0; i < model->getNumChildren(); ++i)
        collector.collect(model->getChild(i), osg::Matrixd(), nullptr);
    collector.finish(*entry.merged);
    plan.entries.push_back(std::move(entry));
    return plan;
}

ModelMergePlan ModelMergePlan::fromSelection(const std::list<osg::ref_ptr<osg::Node>>& selected, bool mergeFaces)
{
    ModelMergePlan plan;
    plan.mergeFaces = mergeFaces;
    std::set<const osg::Node*> chosen;
    for (const auto& n : selected)
        if (n.valid())
            chosen.insert(n.get());
    auto below = [&](const osg::Node* n) {
        for (const osg::Node* p = n->getNumParents() ? n->getParent(0) : nullptr; p; p = p->getNumParents() ? p->getParent(0) : nullptr)
            if (chosen.count(p))
                return true;
        return false;
    };
    std::vector<osg::ref_ptr<osg::Node>> top;
    for (const auto& n : selected)
        if (n.valid() && n->getNumParents() > 0 && !below(n.get()) &&
            std::find(top.begin(), top.end(), n) == top.end())
            top.push_back(n);

    // Parents whose every model child is selected are merged into themselves.
    std::vector<osg::ref_ptr<osg::Node>> rest;
    std::set<const osg::Node*> whole;
    for (const auto& n : top) {
        auto* parent = dynamic_cast<Model*>(n->getParent(0));
        bool all = parent && parent->getNumParents() > 0 && parent->getModelChildrenNum() > 0;
        for (unsigned int i = 0; all && i < parent->getModelChildrenNum(); ++i)
            all = chosen.count(parent->getModelChild(i)) > 0;
        if (!all) {
            rest.push_back(n);
        } else if (whole.insert(parent).second) {
            ModelMergePlan one = fromNode(parent, mergeFaces);
            for (Entry& e : one.entries)
                plan.entries.push_back(std::move(e));
        }
    }
    if (rest.empty())
        return plan;

    Entry entry;
    entry.merged = new Model;
    entry.merged->setName("MergeModel");
    const osg::Node* frame = rest.back()->getParent(0);
    const osg::Matrixd frameInverse = osg::Matrixd::inverse(worldMatrixOf(frame));
    PieceCollector collector(entry.pieces);
    for (const auto& n : rest) {
        entry.sources.push_back(n);
        collector.collect(n.get(), worldMatrixOf(n->getParent(0)) * frameInverse, nullptr);
    }
    collector.finish(*entry.merged);
    plan.entries.push_back(std::move(entry));
    return plan;
}

MergeResultMap runMergePlan(const ModelMergePlan& plan, const std::function<bool(std::size_t, std::size_t)>& progress,
                            bool* stopped)
{
    if (stopped)
        *stopped = false;
    const std::size_t total = plan.pieceCount();
    std::size_t done = 0;
    MergeResultMap result;
    for (const ModelMergePlan::Entry& entry : plan.entries) {
        osg::ref_ptr<Body> body = new Body;
        body->setName(entry.merged->getName());
        // Triangles of one look (state set and colour) gathered per group when faces are merged.
        using Key = std::tuple<const osg::StateSet*, float, float, float, float>;
        struct Group
        {
            osg::ref_ptr<osg::StateSet> stateSet;
            osg::Vec4 colour;
            std::vector<const ModelMergePlan::Piece*> pieces;
        };
        std::map<Key, Group> groups;
        std::vector<Key> order;
        Copies copies;
        for (const ModelMergePlan::Piece& piece : entry.pieces) {
            if (progress && !progress(done, total)) {
                if (stopped)
                    *stopped = true;
                return {};
            }
            ++done;
            if (plan.mergeFaces && allTriangles(*piece.geometry) && vertexNormals(*piece.geometry)) {
                const osg::Vec4 c = colourOf(*piece.geometry);
                const Key key{piece.stateSet.get(), c.r(), c.g(), c.b(), c.a()};
                Group& group = groups[key];
                if (group.pieces.empty()) {
                    group.stateSet = piece.stateSet;
                    group.colour = c;
                    order.push_back(key);
                }
                group.pieces.push_back(&piece);
                continue;
            }
            body->addDrawable(copyPiece(piece, copies).get());
        }
        for (const Key& key : order) {
            const Group& group = groups[key];
            osg::ref_ptr<osg::Geometry> g = newGeometry();
            osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
            osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(osg::Array::BIND_PER_VERTEX);
            osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
            std::vector<unsigned int> indices;
            for (const ModelMergePlan::Piece* piece : group.pieces) {
                appendTriangles(*piece->geometry, indices, unsigned(points->size()));
                appendTransformed(*piece, *points, normals.get());
            }
            triangles->assign(indices.begin(), indices.end());
            g->setVertexArray(points.get());
            g->setNormalArray(normals.get());
            osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array(osg::Array::BIND_OVERALL);
            colours->push_back(group.colour);
            g->setColorArray(colours.get());
            g->addPrimitiveSet(triangles.get());
            if (group.stateSet)
                g->setStateSet(group.stateSet.get());
            body->addDrawable(g.get());
        }
        entry.merged->removeChildren(0, entry.merged->getNumChildren());
        if (body->getNumDrawables() > 0)
            entry.merged->addChild(body.get());
        result[entry.merged] = entry.sources;
    }
    if (progress)
        progress(total, total);
    return result;
}

} // namespace Vantor
