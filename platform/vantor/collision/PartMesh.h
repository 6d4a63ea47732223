#pragma once

// Internal to the collision component: the triangles of the parts, gathered from the scene graph.

#include <osg/BoundingBox>
#include <osg/Matrixd>
#include <osg/Node>
#include <osg/ref_ptr>

#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/math/bv/OBBRSS.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantor {
namespace collision {

using Bvh = fcl::BVHModel<fcl::OBBRSSd>;

// Axis-aligned boxes over a mesh's triangles, for rays: a ray is tested against the triangles whose
// boxes it passes through only. Boxes are grown a little, so no triangle the ray meets is left out.
class RayTree
{
public:
    void build(const std::vector<fcl::Vector3d>& vertices, const std::vector<fcl::Triangle>& triangles);

    // Calls visit(triangle index) for every triangle whose box the ray from origin along dir (all
    // components above 0) passes through, beyond its start.
    template <typename Visit>
    void alongRay(const fcl::Vector3d& origin, const fcl::Vector3d& dir, Visit&& visit) const
    {
        if (m_nodes.empty())
            return;
        const fcl::Vector3d inv(1.0 / dir.x(), 1.0 / dir.y(), 1.0 / dir.z());
        std::uint32_t stack[64]; // each split halves the triangles: at most 33 entries
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[stack[--top]];
            double enter = 0.0, exit = std::numeric_limits<double>::max();
            for (int k = 0; k < 3; ++k) {
                enter = std::max(enter, (node.lo[k] - origin[k]) * inv[k]);
                exit = std::min(exit, (node.hi[k] - origin[k]) * inv[k]);
            }
            if (exit < enter)
                continue;
            if (node.count > 0) {
                for (std::uint32_t i = 0; i < node.count; ++i)
                    visit(m_order[node.first + i]);
            } else {
                stack[top++] = node.first;
                stack[top++] = node.right;
            }
        }
    }

    // Calls visit(triangle index) for every triangle whose box the line through origin along dir
    // (any direction) passes through, on either side of the origin.
    template <typename Visit>
    void alongLine(const fcl::Vector3d& origin, const fcl::Vector3d& dir, Visit&& visit) const
    {
        if (m_nodes.empty())
            return;
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[stack[--top]];
            double enter = -std::numeric_limits<double>::max(), exit = std::numeric_limits<double>::max();
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                if (dir[k] == 0.0) {
                    miss = origin[k] < node.lo[k] || origin[k] > node.hi[k];
                    continue;
                }
                double t0 = (node.lo[k] - origin[k]) / dir[k], t1 = (node.hi[k] - origin[k]) / dir[k];
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, t0);
                exit = std::min(exit, t1);
            }
            if (miss || exit < enter)
                continue;
            if (node.count > 0) {
                for (std::uint32_t i = 0; i < node.count; ++i)
                    visit(m_order[node.first + i]);
            } else {
                stack[top++] = node.first;
                stack[top++] = node.right;
            }
        }
    }

    // The distance from a point to the nearest triangle, and that triangle's index (-1 without any).
    double nearest(const fcl::Vector3d& point, const std::vector<fcl::Vector3d>& vertices,
                   const std::vector<fcl::Triangle>& triangles, int& index) const;

private:
    struct Node
    {
        double lo[3];
        double hi[3];
        std::uint32_t first = 0; // a leaf's first entry in m_order, or the left child
        std::uint32_t count = 0; // triangles of a leaf; 0 for an inner node
        std::uint32_t right = 0;
    };
    std::uint32_t split(const std::vector<fcl::Vector3d>& vertices, const std::vector<fcl::Triangle>& triangles,
                        std::vector<fcl::Vector3d>& centres, std::uint32_t first, std::uint32_t count, double pad);

    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_order;
};

// The triangles of one part in the part's own frame. Parts placed from one definition share it.
struct MeshData
{
    // The drawables below the part with their matrices relative to it; read by fill().
    std::vector<std::pair<const osg::Drawable*, osg::Matrixd>> pieces;
    std::vector<fcl::Vector3d> vertices;
    std::vector<fcl::Triangle> triangles;

    // Reads the triangles of the pieces, once, from any thread.
    void fill();

    // Built on first need, from any thread.
    std::shared_ptr<Bvh> bvh() const;
    const RayTree& rayTree() const;

private:
    std::once_flag m_filled;
    mutable std::once_flag m_built;
    mutable std::shared_ptr<Bvh> m_bvh;
    mutable std::once_flag m_rayBuilt;
    mutable RayTree m_rayTree;
};

// One part of a check: the scene node, its placement and its triangles.
struct PartMesh
{
    osg::ref_ptr<osg::Node> node;
    std::string name;
    std::shared_ptr<MeshData> mesh;
    fcl::Transform3d toWorld = fcl::Transform3d::Identity();
    osg::BoundingBoxd worldBox; // invalid for a part without triangles
    // Why the part is left out of the check (a placement no query can work with); empty when it is not.
    std::string skipped;

    bool empty() const { return !mesh || mesh->triangles.empty() || !skipped.empty(); }
};

// Gathers the parts' triangles. Geometry is read below each node (annotations excluded); a node's
// placement is the product of the transforms on its first parent path, its own included.
// prepare() finds the pieces of a part (parts with the same pieces share one mesh); finish() reads
// the triangles and the world box and may run on several parts at once.
class PartMeshBuilder
{
public:
    PartMesh prepare(osg::Node* node);
    static void finish(PartMesh& part);
    PartMesh build(osg::Node* node)
    {
        PartMesh part = prepare(node);
        finish(part);
        return part;
    }

private:
    struct Piece
    {
        const osg::Drawable* drawable;
        osg::Matrixd matrix;
        bool operator<(const Piece& other) const;
    };
    std::map<std::vector<Piece>, std::shared_ptr<MeshData>> m_shared;
};

} // namespace collision
} // namespace Vantor
