#include "vantor/collision/PenetrationDepth.h"

#include "vantor/math/Triangle.h"

#include <fcl/geometry/shape/sphere.h>
#include <fcl/narrowphase/distance.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <atomic>
#include <queue>
#include <thread>
#include <unordered_map>

namespace Vantor {
namespace collision {

namespace {

using Vec = fcl::Vector3d;
using Polygon = std::vector<Vec>;

// An oblique direction, so parity rays rarely graze edges of axis-aligned meshes.
const Vec kRay = Vec(0.6133, 0.5413, 0.5752).normalized();

bool rayHitsTriangle(const Vec& origin, const Vec& a, const Vec& b, const Vec& c)
{
    const Vec e1 = b - a, e2 = c - a;
    const Vec p = kRay.cross(e2);
    const double det = e1.dot(p);
    if (std::abs(det) < 1e-14)
        return false;
    const double inv = 1.0 / det;
    const Vec s = origin - a;
    const double u = s.dot(p) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const Vec q = s.cross(e1);
    const double v = kRay.dot(q) * inv;
    if (v < 0.0 || u + v > 1.0)
        return false;
    return e2.dot(q) * inv > 1e-12;
}

// Ray parity over the triangles whose boxes the ray passes: the same hits as testing every triangle.
bool containsLocal(const MeshData& mesh, const Vec& local)
{
    bool inside = false;
    mesh.rayTree().alongRay(local, kRay, [&](std::uint32_t i) {
        const fcl::Triangle& t = mesh.triangles[i];
        if (rayHitsTriangle(local, mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]))
            inside = !inside;
    });
    return inside;
}

// Keeps the part of a convex polygon on the inner side of one face of a box.
Polygon clip(const Polygon& in, int axis, double limit, bool keepBelow)
{
    Polygon out;
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec& p = in[i];
        const Vec& q = in[(i + 1) % n];
        const double dp = keepBelow ? limit - p[axis] : p[axis] - limit;
        const double dq = keepBelow ? limit - q[axis] : q[axis] - limit;
        if (dp >= 0.0)
            out.push_back(p);
        if ((dp >= 0.0) != (dq >= 0.0))
            out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    return out;
}

// The pieces of a part's surface inside a world box.
std::vector<Polygon> surfaceInBox(const PartMesh& part, const osg::BoundingBoxd& box)
{
    std::vector<Polygon> pieces;
    const MeshData& mesh = *part.mesh;
    for (const fcl::Triangle& t : mesh.triangles) {
        Polygon polygon = {part.toWorld * mesh.vertices[t[0]], part.toWorld * mesh.vertices[t[1]],
                           part.toWorld * mesh.vertices[t[2]]};
        bool outside = false;
        for (int axis = 0; axis < 3 && !outside; ++axis) {
            const double lo = std::min({polygon[0][axis], polygon[1][axis], polygon[2][axis]});
            const double hi = std::max({polygon[0][axis], polygon[1][axis], polygon[2][axis]});
            outside = hi < box._min[axis] || lo > box._max[axis];
        }
        if (outside)
            continue;
        for (int axis = 0; axis < 3 && polygon.size() >= 3; ++axis) {
            polygon = clip(polygon, axis, box._min[axis], false);
            if (polygon.size() >= 3)
                polygon = clip(polygon, axis, box._max[axis], true);
        }
        if (polygon.size() >= 3)
            pieces.push_back(std::move(polygon));
    }
    return pieces;
}

// The distance from a world point to a part's surface and the triangle it is nearest to, worked
// out in the part's own frame (exact also where the point lies on the surface, and far out).
double distanceToSurface(const MeshData& mesh, const fcl::Transform3d& toLocal, const Vec& point, int& nearest)
{
    return mesh.rayTree().nearest(toLocal * point, mesh.vertices, mesh.triangles, nearest);
}

// The point of triangle abc closest to p.
Vec closestOnTriangle(const Vec& p, const Vec& a, const Vec& b, const Vec& c)
{
    const auto osgOf = [](const Vec& v) { return osg::Vec3d(v.x(), v.y(), v.z()); };
    const osg::Vec3d q = Vantor::closestOnTriangle(osgOf(p), osgOf(a), osgOf(b), osgOf(c));
    return Vec(q.x(), q.y(), q.z());
}

// Searches one part's surface for its point deepest inside the other part. Two bounds say how deep a
// triangle of the surface can reach: the depth at a point (its distance to the other surface, counted
// where it lies inside) changes by at most as much as the point moves, so no deeper than a corner's
// depth plus the corner's longest reach across the triangle; and the depth is at most the distance to
// any one triangle of the other surface, which is largest at a corner (distance to a triangle is
// convex), so no deeper than the farthest corner from the triangle nearest to one of the corners. The
// second keeps flat stretches of equal depth from being split without end. Triangles are split, most
// promising first, until none can beat the deepest point found by more than the accuracy: the result
// is then the true maximum within it, whatever the meshes' layout.
class DeepestPointSearch
{
public:
    DeepestPointSearch(const PartMesh& into, const fcl::CollisionObjectd& intoObject, double accuracy,
                       std::size_t maxPoints, const std::function<bool()>& stop, Penetration& best)
        : m_into(*into.mesh), m_object(intoObject), m_toWorld(into.toWorld), m_toLocal(into.toWorld.inverse()),
          m_accuracy(accuracy), m_maxPoints(maxPoints), m_stop(stop), m_best(best)
    {
    }

    // Works out the distances of the pieces' corners ahead, on up to `threads` threads: they are
    // independent of each other and most of the cost of the pieces.
    void prepare(const std::vector<Polygon>& pieces, unsigned threads)
    {
        std::vector<Vec> points;
        for (const Polygon& polygon : pieces)
            for (const Vec& p : polygon)
                if (m_corners.try_emplace(CornerKey(p)).second)
                    points.push_back(p);
        std::vector<Known> known(points.size());
        threads = std::max(1u, std::min<unsigned>(threads, unsigned(points.size() / kPointsPerThread)));
        std::atomic<bool> stopped{false};
        const auto work = [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last && !stopped; ++i) {
                if (m_stop && (i - first) % kStopCheckEvery == kStopCheckEvery - 1 && m_stop())
                    stopped = true;
                known[i].distance = distanceToSurface(m_into, m_toLocal, points[i], known[i].nearest);
            }
        };
        std::vector<std::thread> helpers;
        const std::size_t share = (points.size() + threads - 1) / threads;
        for (unsigned t = 1; t < threads; ++t)
            helpers.emplace_back(work, std::min(points.size(), t * share), std::min(points.size(), (t + 1) * share));
        work(0, std::min(points.size(), share));
        for (std::thread& helper : helpers)
            helper.join();
        if (stopped)
            m_best.stopped = true;
        for (std::size_t i = 0; i < points.size(); ++i)
            m_corners[CornerKey(points[i])] = known[i];
    }

    void addPiece(const Polygon& polygon)
    {
        std::vector<Corner> corners;
        corners.reserve(polygon.size());
        // A vertex is a corner of some six pieces: evaluated once, it gives each the same corner.
        for (const Vec& p : polygon) {
            Known& known = m_corners[CornerKey(p)];
            if (!known.evaluated) {
                known.corner = evaluate(p, known.distance >= 0.0 ? &known : nullptr);
                known.evaluated = true;
            }
            corners.push_back(known.corner);
        }
        for (std::size_t i = 1; i + 1 < corners.size(); ++i)
            push({corners[0], corners[i], corners[i + 1]});
    }

    // Asks the stop function every few hundred points; once stopped, stays so.
    bool stopping()
    {
        if (!m_best.stopped && m_stop && m_points >= m_nextStopCheck) {
            m_nextStopCheck = m_points + kStopCheckEvery;
            m_best.stopped = m_stop();
        }
        return m_best.stopped;
    }

    // False when the point budget ran out before the accuracy was reached, or the search was stopped.
    bool run()
    {
        while (!m_queue.empty()) {
            if (m_queue.top().bound <= m_best.depth + m_accuracy)
                return true; // nothing left can beat the deepest point found by more than the accuracy
            if (m_points >= m_maxPoints)
                return false;
            if (stopping())
                return false;
            Triangle t = m_queue.top();
            m_queue.pop();
            if (outside(t))
                continue;
            const Corner m01 = evaluate(0.5 * (t.c[0].p + t.c[1].p));
            const Corner m12 = evaluate(0.5 * (t.c[1].p + t.c[2].p));
            const Corner m20 = evaluate(0.5 * (t.c[2].p + t.c[0].p));
            push({t.c[0], m01, m20});
            push({m01, t.c[1], m12});
            push({m20, m12, t.c[2]});
            push({m01, m12, m20});
        }
        return true;
    }

private:
    enum class Side { Unknown, Inside, Outside };
    struct Corner
    {
        Vec p;
        double distance; // to the other part's surface
        int nearest;     // the other part's triangle at that distance
        Side side;
    };
    // A point by its bits: one vertex placed by one transform always gives the same bits.
    struct CornerKey
    {
        std::uint64_t bits[3];
        explicit CornerKey(const Vec& p) { std::memcpy(bits, p.data(), sizeof bits); }
        bool operator==(const CornerKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
    };
    struct CornerHash
    {
        std::size_t operator()(const CornerKey& k) const
        {
            return std::size_t((k.bits[0] * 0x9E3779B97F4A7C15ull) ^ (k.bits[1] * 0xC2B2AE3D27D4EB4Full) ^ k.bits[2]);
        }
    };
    struct Triangle
    {
        Corner c[3];
        double bound = 0.0; // no point of the triangle lies deeper
        bool operator<(const Triangle& other) const { return bound < other.bound; }
    };

    Side side(Corner& c) const
    {
        if (c.side == Side::Unknown)
            c.side = containsLocal(m_into, m_toLocal * c.p) ? Side::Inside : Side::Outside;
        return c.side;
    }

    struct Known;
    Corner evaluate(const Vec& p, const Known* ahead = nullptr)
    {
        ++m_points;
        Corner c{p, 0.0, -1, Side::Unknown};
        if (ahead) {
            c.distance = ahead->distance;
            c.nearest = ahead->nearest;
        } else {
            c.distance = distanceToSurface(m_into, m_toLocal, p, c.nearest);
        }
        if ((!m_best.inside || c.distance > m_best.depth) && side(c) == Side::Inside) {
            m_best.depth = c.distance;
            m_best.deepest = p;
            m_best.inside = true;
        }
        return c;
    }

    static double reach(const Triangle& t, int k)
    {
        return std::max((t.c[(k + 1) % 3].p - t.c[k].p).norm(), (t.c[(k + 2) % 3].p - t.c[k].p).norm());
    }

    void push(Triangle t)
    {
        t.bound = std::numeric_limits<double>::max();
        for (int k = 0; k < 3; ++k)
            t.bound = std::min(t.bound, t.c[k].distance + reach(t, k));
        // The triangles nearest to the corners, then to the middle: a corner on an edge the surfaces
        // share may be nearest to a triangle across the edge, the middle is nearest to its own.
        int middleNearest = -1;
        for (int k = 0; k < 4 && t.bound > m_best.depth + m_accuracy; ++k) {
            if (k == 3)
                distanceToSurface(m_into, m_toLocal, (t.c[0].p + t.c[1].p + t.c[2].p) / 3.0, middleNearest);
            const int j = k < 3 ? t.c[k].nearest : middleNearest;
            if (j < 0 || j >= int(m_into.triangles.size()) || (k > 0 && j == t.c[0].nearest) || (k > 1 && j == t.c[1].nearest)
                || (k > 2 && j == t.c[2].nearest))
                continue;
            const fcl::Triangle& tri = m_into.triangles[std::size_t(j)];
            const Vec a = m_toWorld * m_into.vertices[tri[0]], b = m_toWorld * m_into.vertices[tri[1]],
                      c = m_toWorld * m_into.vertices[tri[2]];
            double farthest = 0.0;
            for (const Corner& corner : t.c)
                farthest = std::max(farthest, (corner.p - closestOnTriangle(corner.p, a, b, c)).norm());
            t.bound = std::min(t.bound, farthest);
        }
        if (t.bound > m_best.depth + m_accuracy)
            m_queue.push(t);
    }

    // The whole triangle lies outside the other part: no surface crosses it, seen from an outside corner.
    bool outside(Triangle& t) const
    {
        for (int k = 0; k < 3; ++k)
            if (t.c[k].distance > reach(t, k) && side(t.c[k]) == Side::Outside)
                return true;
        return false;
    }

    const MeshData& m_into;
    const fcl::CollisionObjectd& m_object;
    const fcl::Transform3d m_toWorld;
    const fcl::Transform3d m_toLocal;
    static constexpr std::size_t kStopCheckEvery = 256; // a few milliseconds of points
    const double m_accuracy;
    const std::size_t m_maxPoints;
    const std::function<bool()>& m_stop;
    Penetration& m_best;
    std::size_t m_points = 0;
    std::size_t m_nextStopCheck = 0;
    std::priority_queue<Triangle> m_queue;
    // A corner of the pieces: its distance worked out ahead (negative until then), then the corner.
    struct Known
    {
        double distance = -1.0;
        int nearest = -1;
        bool evaluated = false;
        Corner corner{};
    };
    static constexpr std::size_t kPointsPerThread = 2048;
    std::unordered_map<CornerKey, Known, CornerHash> m_corners;
};

// Points a depth search may always look at, however small the overlap.
constexpr std::size_t kLeastPoints = 4096;

// Where the line from origin along dir first meets the mesh beyond `least`; 0 when it does not.
double firstHit(const MeshData& mesh, const Vec& origin, const Vec& dir, double least)
{
    double nearest = 0.0;
    mesh.rayTree().alongLine(origin, dir, [&](std::uint32_t i) {
        const fcl::Triangle& t = mesh.triangles[i];
        const Vec &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
        const Vec e1 = b - a, e2 = c - a;
        const Vec p = dir.cross(e2);
        const double det = e1.dot(p);
        if (det == 0.0)
            return;
        const double inv = 1.0 / det;
        const Vec s = origin - a;
        const double u = s.dot(p) * inv;
        if (u < 0.0 || u > 1.0)
            return;
        const Vec q = s.cross(e1);
        const double v = dir.dot(q) * inv;
        if (v < 0.0 || u + v > 1.0)
            return;
        const double hit = e2.dot(q) * inv;
        if (hit > least && (nearest == 0.0 || hit < nearest))
            nearest = hit;
    });
    return nearest;
}

} // namespace

SharedVolume sharedVolume(const PartMesh& a, const fcl::CollisionObjectd& objectA, const PartMesh& b,
                          const fcl::CollisionObjectd& objectB, double zero, std::size_t samples,
                          const std::function<bool()>& stop)
{
    SharedVolume best;
    const osg::BoundingBoxd box = a.worldBox.intersect(b.worldBox);
    if (!box.valid() || a.empty() || b.empty())
        return best;
    const fcl::Transform3d toLocalA = a.toWorld.inverse(), toLocalB = b.toWorld.inverse();
    // The depth of a world point in both parts: its distance to the nearer surface, or -1 outside either.
    const auto depthOf = [&](const Vec& world, bool knownInside) {
        if (!knownInside
            && (!containsLocal(*a.mesh, toLocalA * world) || !containsLocal(*b.mesh, toLocalB * world)))
            return -1.0;
        int nearest = -1;
        return std::min(distanceToSurface(*a.mesh, toLocalA, world, nearest), distanceToSurface(*b.mesh, toLocalB, world, nearest));
    };
    const auto consider = [&](const Vec& world) {
        const double depth = depthOf(world, false);
        // Parity is sure only away from the surfaces: a point nearer than `zero` tells nothing.
        if (depth > zero && depth > best.depth) {
            best.found = true;
            best.depth = depth;
            best.deepest = world;
        }
    };
    // Middles of chords inward from the triangles of one part whose centres lie in the overlap.
    const auto sampleFrom = [&](const PartMesh& part) {
        const MeshData& mesh = *part.mesh;
        std::vector<std::uint32_t> candidates;
        for (std::uint32_t i = 0; i < mesh.triangles.size(); ++i) {
            const fcl::Triangle& t = mesh.triangles[i];
            const Vec centre = part.toWorld * ((mesh.vertices[t[0]] + mesh.vertices[t[1]] + mesh.vertices[t[2]]) / 3.0);
            if (box.contains(osg::Vec3d(centre.x(), centre.y(), centre.z())))
                candidates.push_back(i);
        }
        const double size = std::max(1.0, part.worldBox.radius());
        const std::size_t step = std::max<std::size_t>(1, (candidates.size() + samples - 1) / std::max<std::size_t>(samples, 1));
        for (std::size_t k = 0; k < candidates.size() && !best.stopped; k += step) {
            if (stop && stop()) {
                best.stopped = true;
                break;
            }
            const fcl::Triangle& t = mesh.triangles[candidates[k]];
            const Vec &v0 = mesh.vertices[t[0]], &v1 = mesh.vertices[t[1]], &v2 = mesh.vertices[t[2]];
            const Vec centre = (v0 + v1 + v2) / 3.0;
            Vec normal = (v1 - v0).cross(v2 - v0);
            if (!(normal.norm() > 0.0))
                continue;
            normal.normalize();
            // Inward is against the normal on a well-made mesh; the other way when it is not.
            for (const double sign : {-1.0, 1.0}) {
                const double length = firstHit(mesh, centre, sign * normal, 1e-9 * size);
                if (length <= 0.0)
                    continue;
                const Vec middle = centre + sign * normal * (0.5 * length);
                if (!containsLocal(mesh, middle))
                    continue;
                consider(part.toWorld * middle);
                break;
            }
        }
    };
    sampleFrom(a);
    if (a.mesh != b.mesh || !(a.toWorld.matrix() == b.toWorld.matrix()))
        sampleFrom(b);
    if (!best.found || best.stopped)
        return best;
    // Moves the deepest point while it gets deeper, to its 26 neighbours (along an axis alone it
    // sticks where two surfaces are equally near): within its depth of it every point lies inside
    // both, so no step shorter than that needs a parity test.
    double step = 0.5 * best.depth / std::sqrt(3.0);
    const double finest = std::max(zero, 1e-2 * best.depth); // the depth is said to be a bound
    for (int round = 0; round < 200 && step > finest; ++round) {
        bool moved = false;
        for (int n = 0; n < 27 && !moved; ++n) {
            if (n == 13)
                continue; // the point itself
            const Vec to = best.deepest + step * Vec(n % 3 - 1, n / 3 % 3 - 1, n / 9 - 1);
            const double depth = depthOf(to, true);
            // A gain of rounding only (across a flat stretch) is none: it would wander.
            if (depth > best.depth * (1.0 + 1e-9)) {
                best.depth = depth;
                best.deepest = to;
                moved = true;
            }
        }
        if (!moved)
            step *= 0.5;
    }
    return best;
}

double attainableAccuracy(const PartMesh& a, const PartMesh& b, double accuracy)
{
    // Some 500 times the spacing of doubles there: far above the rounding of a distance worked out
    // at that place, and below a 0.001 of a part at the origin up to a few kilometres in millimetres.
    constexpr double kRelative = 1e-13;
    double farthest = 0.0;
    for (const osg::BoundingBoxd* box : {&a.worldBox, &b.worldBox})
        if (box->valid())
            for (int k = 0; k < 3; ++k)
                farthest = std::max({farthest, std::abs(box->_min[k]), std::abs(box->_max[k])});
    return std::max(accuracy, kRelative * farthest);
}

Penetration penetration(const PartMesh& a, const fcl::CollisionObjectd& objectA, const PartMesh& b,
                        const fcl::CollisionObjectd& objectB, double accuracy, std::size_t pointsPerPiece,
                        const std::function<bool()>& stop, unsigned threads)
{
    Penetration best;
    osg::BoundingBoxd box = a.worldBox.intersect(b.worldBox);
    if (!box.valid())
        return best;
    // Grown so pieces on its faces stay in; far out by more than the doubles' spacing there.
    const double pad = std::max(1e-9 * std::max(1.0, box.radius()), attainableAccuracy(a, b, 0.0));
    box._min -= osg::Vec3d(pad, pad, pad);
    box._max += osg::Vec3d(pad, pad, pad);
    // The inside tests' trees of the two parts, side by side when there are threads to spare.
    if (threads > 1 && a.mesh != b.mesh) {
        std::thread helper([&a] { a.mesh->rayTree(); });
        b.mesh->rayTree();
        helper.join();
    }
    const std::vector<Polygon> piecesA = surfaceInBox(a, box);
    const std::vector<Polygon> piecesB = surfaceInBox(b, box);
    // Each side's budget follows the pieces in the overlap: a few thousand points settle most pairs.
    const std::size_t maxPoints = std::max<std::size_t>(kLeastPoints, pointsPerPiece * (piecesA.size() + piecesB.size()));
    // Both surfaces share the deepest point found so far, so either search prunes with the other's.
    DeepestPointSearch intoB(b, objectB, accuracy, maxPoints, stop, best);
    DeepestPointSearch intoA(a, objectA, accuracy, maxPoints, stop, best);
    intoB.prepare(piecesA, threads);
    intoA.prepare(piecesB, threads);
    for (const Polygon& piece : piecesA)
        if (!intoB.stopping())
            intoB.addPiece(piece);
    for (const Polygon& piece : piecesB)
        if (!intoA.stopping())
            intoA.addPiece(piece);
    const bool doneB = intoB.run();
    const bool doneA = !best.stopped && intoA.run();
    best.withinAccuracy = doneA && doneB;
    return best;
}

bool containsPoint(const PartMesh& part, const fcl::Vector3d& worldPoint)
{
    if (part.empty())
        return false;
    return containsLocal(*part.mesh, part.toWorld.inverse() * worldPoint);
}

} // namespace collision
} // namespace Vantor
