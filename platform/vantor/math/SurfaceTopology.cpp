#include "vantor/math/SurfaceTopology.h"

#include "vantor/math/MeshPrimitives.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/TriangleIndexFunctor>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Vantor {

namespace {

struct Cell
{
    long long x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

std::uint32_t hashOf(const Cell& c)
{
    std::uint64_t h = std::uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full ^
                      std::uint64_t(c.z) * 0x165667B19E3779F9ull;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return std::uint32_t(h ^ (h >> 31) ^ (h >> 32));
}

// Welded points by their cell: open addressing over the points' own indices, 4 bytes a slot (a slot's
// cell is its point's, worked out again when compared). A node per point, as a hash map keeps them,
// cost some 70 bytes a point, more than the point itself, and a model merged into one body has millions.
class WeldTable
{
public:
    explicit WeldTable(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity * 3 < expected * 5) // room for `expected` at three fifths full
            capacity *= 2;
        m_slots.assign(capacity, 0);
    }

    // The point already in `cell`, or `next` after it was taken for the cell.
    template <typename CellOf>
    std::uint32_t find(const Cell& cell, std::uint32_t next, const CellOf& cellOf, bool& added)
    {
        if ((m_count + 1) * 5 > m_slots.size() * 3)
            grow(cellOf);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hashOf(cell) & mask;; i = (i + 1) & mask) {
            std::uint32_t& slot = m_slots[i];
            if (slot == 0) {
                slot = next + 1;
                ++m_count;
                added = true;
                return next;
            }
            if (cellOf(slot - 1) == cell) {
                added = false;
                return slot - 1;
            }
        }
    }

private:
    template <typename CellOf>
    void grow(const CellOf& cellOf)
    {
        std::vector<std::uint32_t> old(m_slots.size() * 2, 0);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const std::uint32_t slot : old) {
            if (slot == 0)
                continue;
            std::size_t i = hashOf(cellOf(slot - 1)) & mask;
            while (m_slots[i] != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<std::uint32_t> m_slots; // a point's index + 1; 0: free
    std::size_t m_count = 0;
};

// Counts a primitive set's triangles without keeping them.
struct CountSink
{
    std::size_t count = 0;
    void operator()(unsigned int, unsigned int, unsigned int) { ++count; }
};

std::size_t triangleCount(const osg::Geometry& g)
{
    osg::TriangleIndexFunctor<CountSink> counter;
    for (unsigned int i = 0; i < g.getNumPrimitiveSets(); ++i) {
        if (const osg::PrimitiveSet* ps = g.getPrimitiveSet(i))
            ps->accept(counter);
    }
    return counter.count;
}

// A face drawn as one list of triangles (as the reader and a merge build them) is read in place.
const osg::DrawElementsUInt* trianglesInPlace(const osg::Geometry& g)
{
    if (g.getNumPrimitiveSets() != 1)
        return nullptr;
    const auto* list = dynamic_cast<const osg::DrawElementsUInt*>(g.getPrimitiveSet(0));
    return list && list->getMode() == GL_TRIANGLES ? list : nullptr;
}

} // namespace

// Welds corners as they come, then judges the surface once every triangle is in. The room for the
// triangles and points is taken once: taking it face by face would copy everything welded so far for
// each face. Room reserved and never written costs no memory.
class SurfaceWelder
{
public:
    // `corners`: at most the points that can come (the distinct arrays' sizes); `triangles`: the
    // triangles that will come. `firstIndices`: keep each point's first index in its array.
    SurfaceWelder(SurfaceTopology& out, double cell, std::size_t corners, std::size_t triangles, bool firstIndices)
        : m_out(out), m_cell(cell), m_firstIndices(firstIndices),
          m_welded(std::min(corners, 3 * triangles) / 2)
    {
        const std::size_t points = std::min(corners, 3 * triangles);
        m_out.m_points.reserve(points);
        if (m_firstIndices)
            m_out.m_firstIndex.reserve(points);
        m_out.m_triangles.reserve(triangles);
    }

    template <typename Array>
    void add(const Array& corners, const unsigned int* indices, std::size_t count)
    {
        // Each corner is welded once; faces that draw from one array (as the reader builds a body)
        // share what its corners welded to, so the array is gone through once, not once per face.
        if (static_cast<const void*>(&corners) != m_array) {
            m_array = &corners;
            m_weldOf.assign(corners.size(), ~0u);
        }
        const auto cellOfPoint = [this](std::uint32_t point) { return cellOf(m_out.m_points[point]); };
        auto weld = [&](unsigned int i) {
            unsigned int& welded = m_weldOf[i];
            if (welded != ~0u)
                return welded;
            const osg::Vec3d p(corners[i]);
            bool added = false;
            welded = m_welded.find(cellOf(p), std::uint32_t(m_out.m_points.size()), cellOfPoint, added);
            if (added) {
                m_out.m_points.push_back(p);
                if (m_firstIndices)
                    m_out.m_firstIndex.push_back(i);
            }
            return welded;
        };
        for (std::size_t t = 0; t + 2 < count; t += 3) {
            if (indices[t] >= corners.size() || indices[t + 1] >= corners.size() || indices[t + 2] >= corners.size()) {
                m_out.m_skipped = true;
                continue;
            }
            const std::array<unsigned int, 3> w{weld(indices[t]), weld(indices[t + 1]), weld(indices[t + 2])};
            if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2])
                continue; // collapsed: no area and no edge of the surface
            m_out.m_triangles.push_back(w);
        }
    }

    void finish()
    {
        m_welded = WeldTable(0);
        m_weldOf = {};
        SurfaceTopology& s = m_out;

        // Shells: points joined by triangles.
        std::unordered_map<unsigned int, std::pair<double, double>> perShell; // signed sum, sum of sizes
        double total = 0.0;
        {
            std::vector<unsigned int> link(s.m_points.size());
            for (unsigned int i = 0; i < link.size(); ++i)
                link[i] = i;
            auto root = [&link](unsigned int p) {
                while (link[p] != p)
                    p = link[p] = link[link[p]];
                return p;
            };
            for (const auto& t : s.m_triangles) {
                for (int e = 1; e < 3; ++e) {
                    const unsigned int ra = root(t[0]), rb = root(t[e]);
                    if (ra != rb)
                        link[ra] = rb;
                }
            }
            for (const auto& t : s.m_triangles) {
                // Six times the volume of the tetrahedron the triangle makes with the first point.
                const osg::Vec3d o = s.m_points.front(), a = s.m_points[t[0]] - o, b = s.m_points[t[1]] - o,
                                 c = s.m_points[t[2]] - o;
                const double v = a * (b ^ c);
                auto& sums = perShell[root(t[0])];
                sums.first += v;
                sums.second += std::abs(v);
                total += v;
            }
        }
        s.m_shellCount = perShell.size();

        // Closed: along every edge as many triangles run one way as the other.
        if (s.m_skipped || s.m_triangles.empty() || !SurfaceTopology::edgesRunBothWays(s.m_triangles, s.m_points.size()))
            return;
        // Each shell encloses a volume, all of one sign: that sign tells which way the triangles wind.
        int sign = 0;
        for (const auto& entry : perShell) {
            const double volume = entry.second.first, size = entry.second.second;
            const int shellSign = volume > 1e-6 * size ? 1 : volume < -1e-6 * size ? -1 : 0;
            if (shellSign == 0 || (sign != 0 && shellSign != sign))
                return;
            sign = shellSign;
        }
        s.m_closure = sign > 0 ? SurfaceTopology::Closure::Outward : SurfaceTopology::Closure::Inward;
        s.m_volume = std::abs(total) / 6.0;
    }

private:
    Cell cellOf(const osg::Vec3d& p) const
    {
        return Cell{std::llround(p.x() / m_cell), std::llround(p.y() / m_cell), std::llround(p.z() / m_cell)};
    }

    SurfaceTopology& m_out;
    double m_cell;
    bool m_firstIndices;
    WeldTable m_welded;
    const void* m_array = nullptr;     // the array of the last face added
    std::vector<unsigned int> m_weldOf; // its corners' welded points, ~0u until welded
};

bool SurfaceTopology::edgesRunBothWays(const std::vector<std::array<unsigned int, 3>>& triangles, std::size_t pointCount,
                                       std::size_t usesPerPass)
{
    // A use is kept as its higher end and its direction in one word.
    if (pointCount >= (std::size_t(1) << 31))
        return false;
    // How many uses each point has as the lower end of an edge; in a pass, turned into where its run
    // of uses ends.
    std::vector<unsigned int> runEnd(pointCount, 0);
    for (const auto& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            if (t[e] >= pointCount || t[(e + 1) % 3] >= pointCount)
                return false;
            ++runEnd[std::min(t[e], t[(e + 1) % 3])];
        }
    }
    usesPerPass = std::max<std::size_t>(usesPerPass, 1);
    std::vector<unsigned int> uses;
    for (std::size_t from = 0; from < pointCount;) {
        // Points [from, to): as many uses as a pass holds, one point at least. Each point's run starts
        // where the one before ends; a cursor through it while it is filled, the run's end after.
        std::size_t to = from;
        unsigned int held = 0;
        while (to < pointCount && (to == from || held + std::size_t(runEnd[to]) <= usesPerPass)) {
            const unsigned int count = runEnd[to];
            runEnd[to++] = held;
            held += count;
        }
        uses.resize(held);
        for (const auto& t : triangles) {
            for (int e = 0; e < 3; ++e) {
                const unsigned int a = t[e], b = t[(e + 1) % 3];
                const unsigned int low = std::min(a, b);
                if (low >= from && low < to)
                    uses[runEnd[low]++] = (std::max(a, b) << 1) | (a < b ? 1u : 0u);
            }
        }
        unsigned int runStart = 0;
        for (std::size_t p = from; p < to; ++p) {
            const auto begin = uses.begin() + runStart, end = uses.begin() + runEnd[p];
            runStart = runEnd[p];
            std::sort(begin, end);
            for (auto i = begin; i != end;) {
                int balance = 0;
                auto j = i;
                for (; j != end && (*j >> 1) == (*i >> 1); ++j)
                    balance += (*j & 1u) ? 1 : -1;
                if (balance != 0)
                    return false;
                i = j;
            }
        }
        from = to;
    }
    return true;
}

const std::vector<SurfaceTopology::EdgeUse>& SurfaceTopology::edgeUses() const
{
    if (!m_usesMade) {
        m_usesMade = true;
        m_uses.reserve(3 * m_triangles.size());
        for (unsigned int index = 0; index < m_triangles.size(); ++index) {
            const auto& w = m_triangles[index];
            for (int e = 0; e < 3; ++e) {
                const unsigned int from = w[e], to = w[(e + 1) % 3];
                m_uses.push_back({(std::uint64_t(std::min(from, to)) << 32) | std::max(from, to), index, from < to});
            }
        }
        std::sort(m_uses.begin(), m_uses.end());
    }
    return m_uses;
}

double SurfaceTopology::weldCell(const osg::BoundingBoxd& box)
{
    return std::max(1e-9, box.valid() ? box.radius() * 1e-6 : 0.0);
}

SurfaceTopology SurfaceTopology::ofBody(const osg::Geode& body)
{
    SurfaceTopology result;
    std::vector<const osg::Geometry*> faces;
    osg::BoundingBoxd box;
    bool oneArray = true;
    for (unsigned int d = 0; d < body.getNumDrawables(); ++d) {
        const osg::Geometry* g = body.getDrawable(d) ? body.getDrawable(d)->asGeometry() : nullptr;
        if (!g || !isFaceGeometry(*g))
            continue;
        const auto* vertices = dynamic_cast<const osg::Vec3Array*>(g->getVertexArray());
        if (!vertices)
            continue;
        faces.push_back(g);
        const osg::BoundingBox b = g->getBoundingBox();
        if (b.valid()) {
            box.expandBy(osg::Vec3d(b._min));
            box.expandBy(osg::Vec3d(b._max));
        }
        if (!result.m_shared)
            result.m_shared = vertices;
        oneArray = oneArray && vertices == result.m_shared.get();
    }
    // How much room the welder takes, counted first; each face's triangles are then read in place or,
    // when they are strips, fans or several lists, one face at a time.
    std::size_t corners = 0, triangles = 0;
    const osg::Array* last = nullptr;
    for (const osg::Geometry* g : faces) {
        triangles += triangleCount(*g);
        if (g->getVertexArray() != last) {
            last = g->getVertexArray();
            corners += last->getNumElements();
        }
    }
    SurfaceWelder welder(result, weldCell(box), corners, triangles, oneArray);
    std::vector<unsigned int> face;
    for (const osg::Geometry* g : faces) {
        const auto& vertices = *static_cast<const osg::Vec3Array*>(g->getVertexArray());
        if (const osg::DrawElementsUInt* list = trianglesInPlace(*g)) {
            if (!list->empty())
                welder.add(vertices, &list->front(), list->size());
            continue;
        }
        face.clear();
        appendTriangles(*g, face);
        welder.add(vertices, face.data(), face.size());
    }
    welder.finish();
    if (!oneArray)
        result.m_shared = nullptr;
    return result;
}

SurfaceTopology SurfaceTopology::ofTriangles(const std::vector<osg::Vec3d>& corners)
{
    SurfaceTopology result;
    osg::BoundingBoxd box;
    for (const auto& p : corners)
        box.expandBy(p);
    std::vector<unsigned int> indices(corners.size() - corners.size() % 3);
    for (unsigned int i = 0; i < indices.size(); ++i)
        indices[i] = i;
    SurfaceWelder welder(result, weldCell(box), corners.size(), indices.size() / 3, false);
    welder.add(corners, indices.data(), indices.size());
    welder.finish();
    return result;
}

} // namespace Vantor
