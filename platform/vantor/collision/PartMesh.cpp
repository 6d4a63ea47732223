/*
 * Turns scene-graph parts into triangle meshes for the collision queries and answers
 * nearest-triangle questions on them. prepare() works out a part's world placement, rejects
 * unusable ones, and gathers its drawables with their matrices. Parts whose drawable-and-matrix
 * lists are equal share one MeshData. finish() then fills that mesh once and computes the part's
 * world box. It can run for many parts on helper threads, since the fill, the fcl tree and the
 * RayTree are each built under their own call_once. RayTree splits the triangles at the median of
 * their centres, and nearest() searches it branch-and-bound on squared distances.
 */
#include "vantor/collision/PartMesh.h"

#include "vantor/math/MeshPrimitives.h"
#include "vantor/model/PMI.h"

#include <osg/Drawable>
#include <osg/Geometry>
#include <osg/Transform>

#include <Eigen/SVD>

#include <cmath>

namespace Vantor {
namespace collision {

// Callers that build trees ahead on helper threads and ask again later get the same model without
// rebuilding it. Concurrent callers wait until the first build ends.
std::shared_ptr<Bvh> MeshData::bvh() const
{
    std::call_once(m_built, [this] {
        auto model = std::make_shared<Bvh>();
        model->beginModel(static_cast<int>(triangles.size()), static_cast<int>(vertices.size()));
        model->addSubModel(vertices, triangles);
        model->endModel();
        m_bvh = model;
    });
    return m_bvh;
}

const RayTree& MeshData::rayTree() const
{
    // The returned reference lives as long as this MeshData, and every caller gets the same tree.
    std::call_once(m_rayBuilt, [this] { m_rayTree.build(vertices, triangles); });
    return m_rayTree;
}

// With no triangles the tree keeps no nodes, so nearest() reports no triangle.
void RayTree::build(const std::vector<fcl::Vector3d>& vertices, const std::vector<fcl::Triangle>& triangles)
{
    m_nodes.clear();
    m_order.clear();
    if (triangles.empty())
        return;
    std::vector<fcl::Vector3d> centres;
    centres.reserve(triangles.size());
    // The box is seeded with a real vertex rather than with infinities, so it can only shrink to
    // the actual extent.
    fcl::Vector3d lo = vertices[triangles.front()[0]], hi = lo;
    for (const fcl::Triangle& t : triangles) {
        const fcl::Vector3d &a = vertices[t[0]], &b = vertices[t[1]], &c = vertices[t[2]];
        centres.push_back((a + b + c) / 3.0);
        lo = lo.cwiseMin(a).cwiseMin(b).cwiseMin(c);
        hi = hi.cwiseMax(a).cwiseMax(b).cwiseMax(c);
    }
    // Example: vertices within ±1000 and an extent of 10 give reach 1000 and pad 1e-6.
    const double reach = std::max(lo.cwiseAbs().maxCoeff(), hi.cwiseAbs().maxCoeff());
    // Far above the rounding of the box tests and of the hit test's own arithmetic.
    const double pad = 1e-9 * std::max(reach, (hi - lo).maxCoeff());
    // m_order is a permutation of triangle indices, and each leaf owns a contiguous range of it.
    m_order.resize(triangles.size());
    for (std::uint32_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    m_nodes.reserve(triangles.size()); // leaves of two to four triangles: fewer nodes than triangles
    // The root always lands at index 0, where nearest() starts.
    split(vertices, triangles, centres, 0, static_cast<std::uint32_t>(triangles.size()), pad);
}

// For a leaf, first and count give its range of m_order. For an inner node, first is the left
// child's index and right is the right child's index.
std::uint32_t RayTree::split(const std::vector<fcl::Vector3d>& vertices, const std::vector<fcl::Triangle>& triangles,
                             std::vector<fcl::Vector3d>& centres, std::uint32_t first, std::uint32_t count, double pad)
{
    // The node is addressed by index afterwards, because the recursive emplace_back calls may
    // reallocate m_nodes and leave a reference dangling.
    const std::uint32_t index = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.emplace_back();
    fcl::Vector3d lo = vertices[triangles[m_order[first]][0]], hi = lo;
    fcl::Vector3d centreLo = centres[m_order[first]], centreHi = centreLo;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const fcl::Triangle& t = triangles[m_order[i]];
        for (int k = 0; k < 3; ++k) {
            lo = lo.cwiseMin(vertices[t[k]]);
            hi = hi.cwiseMax(vertices[t[k]]);
        }
        centreLo = centreLo.cwiseMin(centres[m_order[i]]);
        centreHi = centreHi.cwiseMax(centres[m_order[i]]);
    }
    for (int k = 0; k < 3; ++k) {
        m_nodes[index].lo[k] = lo[k] - pad;
        m_nodes[index].hi[k] = hi[k] + pad;
    }
    // The split runs along the axis where the triangle centres spread most.
    int axis = 0;
    (centreHi - centreLo).maxCoeff(&axis);
    // Depth stays within the traversal's stack: halves by count, so 2^60 triangles would be needed.
    if (count <= 4 || centreHi[axis] - centreLo[axis] <= 0.0) {
        // Coincident centres cannot be split, so the node stays a leaf however many triangles it
        // holds.
        m_nodes[index].first = first;
        m_nodes[index].count = count;
        return index;
    }
    // Example: count 10 splits into 5 and 5, and count 7 into 3 and 4.
    const std::uint32_t half = count / 2;
    // nth_element only partitions the range. Centres in the first half are at most the rest along
    // the axis, which costs linear time per level.
    std::nth_element(m_order.begin() + first, m_order.begin() + first + half, m_order.begin() + first + count,
                     [&](std::uint32_t x, std::uint32_t y) { return centres[x][axis] < centres[y][axis]; });
    const std::uint32_t left = split(vertices, triangles, centres, first, half, pad);
    const std::uint32_t right = split(vertices, triangles, centres, first + half, count - half, pad);
    // For an inner node, first is reused to hold the left child's index.
    m_nodes[index].first = left;
    m_nodes[index].right = right;
    return index;
}

namespace {

// The point of triangle abc closest to p, by the regions of the triangle's plane.
fcl::Vector3d closestOnTriangle(const fcl::Vector3d& p, const fcl::Vector3d& a, const fcl::Vector3d& b, const fcl::Vector3d& c)
{
    // The point is tested against the vertex regions, then the edge regions, then the face, in
    // that order. Each test returns as soon as p lies in its region.
    const fcl::Vector3d ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    // p lies behind a along both edges, so a is nearest.
    if (d1 <= 0.0 && d2 <= 0.0)
        return a;
    const fcl::Vector3d bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0.0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        return a + ab * (d1 / (d1 - d3));
    const fcl::Vector3d cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0.0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = va + vb + vc;
    // A triangle with no area makes denom zero or not positive, and this check also catches a NaN.
    if (!(denom > 0.0))
        return a; // no area
    // vb/denom and vc/denom are the barycentric weights of b and c.
    return a + ab * (vb / denom) + ac * (vc / denom);
}

} // namespace

// The result is the distance to the nearest triangle, and index receives that triangle's number.
// An empty tree gives -1 and the largest double.
double RayTree::nearest(const fcl::Vector3d& point, const std::vector<fcl::Vector3d>& vertices,
                        const std::vector<fcl::Triangle>& triangles, int& index) const
{
    index = -1;
    if (m_nodes.empty())
        return std::numeric_limits<double>::max();
    // Squared distance from the point to a node's box, 0 when the point is inside. Example: box
    // [0,1]³ and point (2, 0.5, -1) give 1 + 0 + 1 = 2.
    const auto boxDistance = [&point](const Node& node) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = std::max({node.lo[k] - point[k], 0.0, point[k] - node.hi[k]});
            sum += d * d;
        }
        return sum;
    };
    // Squared distances: the nearer child first, boxes farther than the best found left out.
    double best = std::numeric_limits<double>::max();
    std::pair<double, std::uint32_t> stack[128];
    int top = 0;
    stack[top++] = {boxDistance(m_nodes[0]), 0};
    while (top > 0) {
        // A box no nearer than the best triangle so far cannot hold a nearer one.
        const auto [reach, at] = stack[--top];
        if (reach >= best)
            continue;
        const Node& node = m_nodes[at];
        if (node.count > 0) {
            for (std::uint32_t i = 0; i < node.count; ++i) {
                const std::uint32_t t = m_order[node.first + i];
                const fcl::Triangle& tri = triangles[t];
                const fcl::Vector3d q = closestOnTriangle(point, vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]);
                const double d = (q - point).squaredNorm();
                if (d < best) {
                    best = d;
                    index = int(t);
                }
            }
            continue;
        }
        const double left = boxDistance(m_nodes[node.first]), right = boxDistance(m_nodes[node.right]);
        // The farther child is pushed first, so the nearer one pops next and tightens best early.
        if (left < right) {
            stack[top++] = {right, node.right};
            stack[top++] = {left, node.first};
        } else {
            stack[top++] = {left, node.first};
            stack[top++] = {right, node.right};
        }
    }
    // The square root is taken once, on the final best.
    return std::sqrt(best);
}

// Pieces get a strict order, drawable address first and matrix second, so a list of them can serve
// as a map key.
bool PartMeshBuilder::Piece::operator<(const Piece& other) const
{
    if (drawable != other.drawable)
        return drawable < other.drawable;
    return matrix.compare(other.matrix) < 0;
}

namespace {

// Collects the drawables below a part with their matrices relative to the part.
void collectPieces(osg::Node* node, const osg::Matrixd& matrix, std::vector<std::pair<const osg::Drawable*, osg::Matrixd>>& out)
{
    // Nodes of type PMI are left out with everything below them.
    if (!node || dynamic_cast<PMI*>(node))
        return;
    if (const osg::Drawable* drawable = node->asDrawable()) {
        out.emplace_back(drawable, matrix);
        return;
    }
    osg::Group* group = node->asGroup();
    if (!group)
        return;
    for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
        osg::Node* child = group->getChild(i);
        osg::Matrixd childMatrix = matrix;
        // OSG multiplies row vectors, so the child's local matrix goes before its parent's: v ·
        // local · matrix.
        if (osg::Transform* transform = child ? child->asTransform() : nullptr) {
            osg::Matrixd local;
            transform->computeLocalToWorldMatrix(local, nullptr);
            childMatrix = local * matrix;
        }
        collectPieces(child, childMatrix, out);
    }
}

// This is the determinant of the upper-left 3×3 block; a negative value means the matrix mirrors.
double linearDeterminant(const osg::Matrixd& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0))
           + m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

void appendGeometry(const osg::Geometry& geometry, const osg::Matrixd& matrix, MeshData& mesh)
{
    // Only Vec3Array positions are read; any other vertex array adds nothing.
    const auto* positions = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
    if (!positions || positions->empty())
        return;
    // base offsets this geometry's indices past the vertices already in the mesh.
    const std::size_t base = mesh.vertices.size();
    for (const osg::Vec3f& p : *positions) {
        const osg::Vec3d q = osg::Vec3d(p) * matrix;
        mesh.vertices.emplace_back(q.x(), q.y(), q.z());
    }
    std::vector<unsigned int> triangles;
    appendTriangles(geometry, triangles);
    // A mirroring matrix turns the triangles inside out: turned back, so they still face outwards.
    const bool mirrored = linearDeterminant(matrix) < 0.0;
    // A trailing incomplete triple of indices is ignored.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const unsigned int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a == b || b == c || a == c)
            continue; // no area: nothing to collide
        if (mirrored)
            mesh.triangles.emplace_back(base + a, base + c, base + b);
        else
            mesh.triangles.emplace_back(base + a, base + b, base + c);
    }
}

// Rows must be orthonormal within 1e-9. Example: a scale of 2 gives a row dot product of 4, so the
// part counts as not rigid and has its placement baked in.
bool isRigid(const osg::Matrixd& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0.0;
            for (int k = 0; k < 3; ++k)
                dot += m(i, k) * m(j, k);
            if (std::abs(dot - (i == j ? 1.0 : 0.0)) > 1e-9)
                return false;
        }
    // A mirror is orthonormal too, but the queries' placements must be rotations.
    return m(0, 3) == 0.0 && m(1, 3) == 0.0 && m(2, 3) == 0.0 && m(3, 3) == 1.0 && linearDeterminant(m) > 0.0;
}

// Farther out than any model stands (4e7 metres is 4e13 micrometres), where doubles lie 2 apart:
// beyond it a placement is broken, and its coordinates would swamp every distance worked out with them.
constexpr double kFarthestCoordinate = 1e16;

// Why no query can work with a placement: not finite, projective, flattened or scaled past use.
std::string degeneratePlacement(const osg::Matrixd& m)
{
    // The checks run in order and the first failure's reason is returned; an empty string means
    // the placement is usable.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m(r, c)))
                return "its placement is not finite";
    if (m(0, 3) != 0.0 || m(1, 3) != 0.0 || m(2, 3) != 0.0 || m(3, 3) != 1.0)
        return "its placement is projective";
    Eigen::Matrix3d linear;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            linear(r, c) = m(r, c);
    // Eigen returns the singular values in decreasing order, so s[0] is the largest stretch and
    // s[2] the smallest.
    const Eigen::Vector3d s = Eigen::JacobiSVD<Eigen::Matrix3d>(linear).singularValues();
    if (!(s[0] <= 1e9))
        return "its placement scales it by more than 1e9";
    // Example: singular values (1, 1, 0) flatten the part into a plane, and so does any ratio at
    // or below 1e-9.
    if (!(s[2] > 1e-9 * s[0]))
        return "its placement flattens it (rank below 3)";
    // OSG keeps the translation in the bottom row.
    if (std::abs(m(3, 0)) > kFarthestCoordinate || std::abs(m(3, 1)) > kFarthestCoordinate
        || std::abs(m(3, 2)) > kFarthestCoordinate)
        return "its placement lies farther out than 1e16";
    return std::string();
}

} // namespace

void MeshData::fill()
{
    // A mesh shared by several parts gets its triangles appended only once, even when finish()
    // runs for those parts at the same time.
    std::call_once(m_filled, [this] {
        for (const auto& [drawable, matrix] : pieces)
            if (const osg::Geometry* geometry = drawable->asGeometry())
                appendGeometry(*geometry, matrix, *this);
    });
}

// A null node gives an empty part with no mesh.
PartMesh PartMeshBuilder::prepare(osg::Node* node)
{
    PartMesh part;
    part.node = node;
    if (!node)
        return part;
    part.name = node->getName();

    // A node with several parents is placed by its first path; a node with none is placed at the
    // identity.
    const osg::NodePathList paths = node->getParentalNodePaths();
    const osg::Matrixd toWorld = paths.empty() ? osg::Matrixd() : osg::computeLocalToWorld(paths.front());
    part.skipped = degeneratePlacement(toWorld);
    if (!part.skipped.empty())
        return part; // no mesh: nothing of it is read
    // The queries take rigid placements only; a scaled or sheared part gets its placement baked in.
    const bool rigid = isRigid(toWorld);
    // The matrix is transposed into fcl's column-vector form.
    if (rigid)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                part.toWorld.matrix()(r, c) = toWorld(c, r); // OSG multiplies row vectors

    std::vector<std::pair<const osg::Drawable*, osg::Matrixd>> found;
    // A rigid part keeps its triangles in part space and its placement in toWorld. Any other part
    // gets the placement baked into its vertices and leaves toWorld at its default.
    collectPieces(node, rigid ? osg::Matrixd() : toWorld, found);
    std::vector<Piece> key;
    key.reserve(found.size());
    for (const auto& [drawable, matrix] : found)
        key.push_back({drawable, matrix});

    // An equal list of pieces finds the existing mesh, so repeated rigid instances of one subtree
    // read their triangles once.
    std::shared_ptr<MeshData>& shared = m_shared[key];
    if (!shared) {
        shared = std::make_shared<MeshData>();
        shared->pieces = std::move(found);
    }
    part.mesh = shared;
    return part;
}

void PartMeshBuilder::finish(PartMesh& part)
{
    if (!part.mesh)
        return;
    part.mesh->fill();
    // The box starts empty, so a part without triangles keeps an empty box.
    part.worldBox.init();
    if (part.mesh->triangles.empty())
        return;
    bool broken = false;
    for (const fcl::Vector3d& v : part.mesh->vertices) {
        const fcl::Vector3d w = part.toWorld * v;
        // A NaN coordinate fails the comparison, so it counts as broken too.
        broken = broken || !(w.cwiseAbs().maxCoeff() <= kFarthestCoordinate); // NaN too
        part.worldBox.expandBy(w.x(), w.y(), w.z());
    }
    // A matrix inside the part, or its vertices, can still be broken.
    if (broken)
        part.skipped = "its triangles lie farther out than 1e16 or are not finite";
}

} // namespace collision
} // namespace Vantor
