#include "vantor/model/ScenePile.h"

#include "vantor/model/Body.h"

#include <osg/BoundingBox>
#include <osg/Drawable>
#include <osg/Matrixd>
#include <osg/Transform>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vantor {

namespace {

// One body at one placement.
struct Placement {
    const void* geometry = nullptr; // what is drawn: copies of a body share their drawables
    std::uint64_t hash = 0;         // of the geometry and the placement's matrix, as stored
    osg::Matrixd toWorld;           // the placement, made affine, a flattening undone
    osg::Vec3d lo, hi;              // its box, widened, in its own axes
};

// A placement's box, in the world's axes.
struct Bounds {
    osg::Vec3d lo, hi;
};

// What every placement keeps while it is looked at: a model may place a quarter of a million, and
// fresh memory is slow to come by. The placements themselves are made again only for a model where
// bodies crowd.
struct Seen {
    const void* geometry = nullptr;
    std::uint64_t hash = 0; // of the geometry and the placement's matrix
    Bounds bounds;
};

std::uint64_t placeHash(const void* geometry, const osg::Matrixd& toWorld)
{
    // A multiply-and-fold over the geometry's address and the matrix's words.
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(geometry) * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 16; ++i) {
        std::uint64_t w;
        std::memcpy(&w, toWorld.ptr() + i, sizeof(w));
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

// Placed alike: one geometry, one hash of it and its matrix, and bounds equal to the bit. Unlike
// matrices would have to meet in all three by the thousand to pass for one.
bool alike(const Seen& a, const Seen& b)
{
    return a.geometry == b.geometry && a.hash == b.hash &&
           std::memcmp(&a.bounds, &b.bounds, sizeof(Bounds)) == 0;
}

// The box a body is looked at by.
bool placementOf(const Body& body, const osg::Matrixd& toWorld, Placement& out, Bounds& bounds)
{
    // The drawables' own boxes, in the body's frame, gathered in double as everything after is.
    osg::BoundingBoxd box;
    for (unsigned int d = 0; d < body.getNumDrawables(); ++d) {
        if (const osg::Drawable* drawable = body.getDrawable(d); drawable && drawable->getBoundingBox().valid()) {
            box.expandBy(osg::Vec3d(drawable->getBoundingBox()._min));
            box.expandBy(osg::Vec3d(drawable->getBoundingBox()._max));
        }
    }
    if (!box.valid())
        return false;
    osg::Vec3d lo = box._min;
    osg::Vec3d hi = box._max;
    // A plate seen face on covers as much of the window as a block: its thinnest side is widened to
    // an eighth of its middle one. A rod keeps its thickness, so a bundle of them is no pile.
    const osg::Vec3d size = hi - lo;
    double sides[3] = {size.x(), size.y(), size.z()};
    std::sort(sides, sides + 3);
    const double least = sides[1] / 8.0;
    for (int a = 0; a < 3; ++a) {
        if (size[a] < least) {
            const double mid = (lo[a] + hi[a]) / 2.0;
            lo[a] = mid - least / 2.0;
            hi[a] = mid + least / 2.0;
        }
    }
    // A placement may flatten a body. Flattened to a plate it still covers the window face on: the
    // squashed axis is given back a thickness, across the plate. Flattened to a line or a point it
    // covers next to nothing and is left out.
    out.geometry = body.getDrawable(0);
    out.hash = placeHash(out.geometry, toWorld);
    out.toWorld = toWorld;
    // The format lets a placement be projective, which no assembly is: it is looked at as the affine
    // placement it holds, so no corner of a box is sent to infinity and left out.
    for (int r = 0; r < 3; ++r)
        out.toWorld(r, 3) = 0;
    if (!(std::abs(out.toWorld(3, 3)) > 0))
        out.toWorld(3, 3) = 1;
    osg::Vec3d rows[3];
    for (int r = 0; r < 3; ++r)
        rows[r].set(toWorld(r, 0), toWorld(r, 1), toWorld(r, 2));
    const double det = rows[0] * (rows[1] ^ rows[2]);
    const double scale = rows[0].length() * rows[1].length() * rows[2].length();
    if (!std::isfinite(det) || !std::isfinite(scale))
        return false;
    if (std::abs(det) <= 1e-12 * scale) {
        int flat = -1;
        osg::Vec3d across;
        for (int r = 0; r < 3; ++r) {
            const osg::Vec3d& a = rows[(r + 1) % 3];
            const osg::Vec3d& b = rows[(r + 2) % 3];
            const osg::Vec3d n = a ^ b;
            if (n.length() > 1e-12 * a.length() * b.length() && n.length() > across.length()) {
                flat = r;
                across = n;
            }
        }
        if (flat < 0)
            return false;
        const osg::Vec3d& a = rows[(flat + 1) % 3];
        const osg::Vec3d& b = rows[(flat + 2) % 3];
        across *= std::sqrt(a.length() * b.length()) / across.length();
        for (int c = 0; c < 3; ++c)
            out.toWorld(flat, c) += across[c];
    }
    out.lo = lo;
    out.hi = hi;
    bounds.lo.set(DBL_MAX, DBL_MAX, DBL_MAX);
    bounds.hi.set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (int c = 0; c < 8; ++c) {
        const osg::Vec3d corner(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(), c & 4 ? hi.z() : lo.z());
        const osg::Vec3d w = corner * out.toWorld;
        for (int a = 0; a < 3; ++a) {
            bounds.lo[a] = std::min(bounds.lo[a], w[a]);
            bounds.hi[a] = std::max(bounds.hi[a], w[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(bounds.lo[a]) || !std::isfinite(bounds.hi[a]))
            return false;
    }
    return true;
}

// The way back from the world to a placement's axes, made when first asked for: only bodies in a
// crowd are asked.
struct Back {
    osg::Matrixd toLocal;
    bool made = false; // false: the placement cannot be undone, and nothing lies in it
};
using Backs = std::unordered_map<const Placement*, Back>;

bool inside(const Placement& p, const osg::Vec3d& world, Backs& backs)
{
    auto back = backs.find(&p);
    if (back == backs.end()) {
        back = backs.emplace(&p, Back()).first;
        back->second.made = back->second.toLocal.invert(p.toWorld);
    }
    if (!back->second.made)
        return false;
    const osg::Vec3d local = world * back->second.toLocal;
    // A point of a copy's own box, taken to the world and back, may land a rounding off its face.
    const osg::Vec3d slack = (p.hi - p.lo) * 1e-9;
    for (int a = 0; a < 3; ++a) {
        if (!(local[a] >= p.lo[a] - slack[a] && local[a] <= p.hi[a] + slack[a])) // and not a NaN
            return false;
    }
    return true;
}

// A tree of the placements' world bounds, to find those whose bounds hold a point. It keeps the
// bounds beside each other, in the order of its leaves, for the walks that run through them.
class BoundsTree
{
public:
    // Over the placements of items that order names.
    BoundsTree(const std::vector<Seen>& items, const std::vector<std::size_t>& order)
    {
        m_leaves.reserve(order.size());
        for (const std::size_t at : order)
            m_leaves.push_back({items[at].bounds.lo, items[at].bounds.hi, at});
        m_leafOf.assign(items.size(), 0);
        m_slot.assign(items.size(), 0);
        if (!m_leaves.empty())
            build();
        m_crowded.assign(m_nodes.size(), 0);
    }

    // Calls visit with the index of each placement whose bounds hold point until it gives false.
    template <class Visit>
    void around(const osg::Vec3d& point, Visit&& visit) const
    {
        walk([&](const osg::Vec3d& lo, const osg::Vec3d& hi) { return holds(lo, hi, point); },
             [&](const Leaf& leaf) { return visit(leaf.at); });
    }

    // How many placements' bounds meet the box lo..hi, counting up to stop.
    std::size_t meeting(const osg::Vec3d& lo, const osg::Vec3d& hi, std::size_t stop) const
    {
        std::size_t met = 0;
        walk([&](const osg::Vec3d& l, const osg::Vec3d& h) { return meet(l, h, lo, hi); },
             [&](const Leaf&) { return ++met < stop; });
        return met;
    }

    // How many placements' bounds meet those of placement at, counting up to stop.
    std::size_t meeting(std::size_t at, std::size_t stop) const
    {
        const Leaf& leaf = m_leaves[m_slot[at]];
        return meeting(leaf.lo, leaf.hi, stop);
    }

    // Whether the bounds of the leaf that holds placement at meet those of more than limit placements:
    // a leaf holds a few placements side by side, so most are passed over a few at a time. Each leaf
    // is asked once; most gives the most bounds a leaf asked met, counted up to limit + 1.
    bool crowded(std::size_t at, std::size_t limit, std::size_t& most) const
    {
        const std::size_t node = m_leafOf[at];
        auto& known = m_crowded[node];
        if (known == 0) {
            const std::size_t met = meeting(m_nodes[node].lo, m_nodes[node].hi, limit + 1);
            most = std::max(most, met);
            known = met > limit ? 2 : 1;
        }
        return known == 2;
    }

private:
    struct Leaf {
        osg::Vec3d lo, hi;
        std::size_t at = 0; // in items
    };
    struct Node {
        osg::Vec3d lo, hi;
        std::size_t first = 0; // leaf: first of leaves; inner: first of two children
        std::size_t count = 0; // leaf: how many
    };

    // Calls take with each leaf whose bounds pass until it gives false.
    template <class Pass, class Take>
    void walk(Pass&& pass, Take&& take) const
    {
        std::vector<std::size_t>& open = m_open;
        open.assign(1, 0);
        while (!open.empty()) {
            const Node& node = m_nodes[open.back()];
            open.pop_back();
            if (!pass(node.lo, node.hi))
                continue;
            if (node.count == 0) {
                open.push_back(node.first);
                open.push_back(node.first + 1);
                continue;
            }
            for (std::size_t i = node.first; i < node.first + node.count; ++i) {
                if (pass(m_leaves[i].lo, m_leaves[i].hi) && !take(m_leaves[i]))
                    return;
            }
        }
    }

    static bool holds(const osg::Vec3d& lo, const osg::Vec3d& hi, const osg::Vec3d& p)
    {
        return p.x() >= lo.x() && p.x() <= hi.x() && p.y() >= lo.y() && p.y() <= hi.y() && p.z() >= lo.z() &&
               p.z() <= hi.z();
    }

    static bool meet(const osg::Vec3d& alo, const osg::Vec3d& ahi, const osg::Vec3d& blo, const osg::Vec3d& bhi)
    {
        return alo.x() <= bhi.x() && blo.x() <= ahi.x() && alo.y() <= bhi.y() && blo.y() <= ahi.y() &&
               alo.z() <= bhi.z() && blo.z() <= ahi.z();
    }

    void build()
    {
        struct Range {
            std::size_t node, begin, end;
        };
        m_nodes.emplace_back();
        std::vector<Range> open{{0, 0, m_leaves.size()}};
        while (!open.empty()) {
            const Range r = open.back();
            open.pop_back();
            osg::Vec3d lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
            for (std::size_t i = r.begin; i < r.end; ++i) {
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], m_leaves[i].lo[a]);
                    hi[a] = std::max(hi[a], m_leaves[i].hi[a]);
                }
            }
            m_nodes[r.node].lo = lo;
            m_nodes[r.node].hi = hi;
            if (r.end - r.begin <= 4) {
                m_nodes[r.node].first = r.begin;
                m_nodes[r.node].count = r.end - r.begin;
                for (std::size_t i = r.begin; i < r.end; ++i) {
                    m_leafOf[m_leaves[i].at] = r.node;
                    m_slot[m_leaves[i].at] = i;
                }
                continue;
            }
            const osg::Vec3d size = hi - lo;
            const int axis = size.x() >= size.y() && size.x() >= size.z() ? 0 : (size.y() >= size.z() ? 1 : 2);
            const std::size_t mid = r.begin + (r.end - r.begin) / 2;
            std::nth_element(m_leaves.begin() + r.begin, m_leaves.begin() + mid, m_leaves.begin() + r.end,
                             [axis](const Leaf& a, const Leaf& b) {
                                 return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis];
                             });
            const std::size_t children = m_nodes.size();
            m_nodes[r.node].first = children;
            m_nodes.emplace_back();
            m_nodes.emplace_back();
            open.push_back({children, r.begin, mid});
            open.push_back({children + 1, mid, r.end});
        }
    }

    std::vector<Leaf> m_leaves;
    std::vector<Node> m_nodes;
    std::vector<std::size_t> m_leafOf;           // by placement
    std::vector<std::size_t> m_slot;             // by placement: where in m_leaves
    mutable std::vector<unsigned char> m_crowded; // by node: 0 not asked, 1 no, 2 yes
    mutable std::vector<std::size_t> m_open;
};

// Calls take with each body below node that draws something and its placement, depth first, in one
// order every time.
template <class Take>
void eachPlaced(const osg::Node* node, Take&& take)
{
    // A frame a level: a flat assembly keeps one frame, not a quarter of a million.
    struct Frame {
        const osg::Group* group;
        unsigned int next;
        osg::Matrixd toWorld;
    };
    std::vector<Frame> open;
    auto enter = [&](const osg::Node* n, osg::Matrixd toWorld) {
        if (const auto* body = n->asGeode() ? dynamic_cast<const Body*>(n) : nullptr) {
            Placement p;
            Bounds b;
            if (placementOf(*body, toWorld, p, b))
                take(p, b);
            return;
        }
        if (const osg::Transform* transform = n->asTransform())
            transform->computeLocalToWorldMatrix(toWorld, nullptr);
        if (const osg::Group* group = n->asGroup())
            open.push_back({group, 0, toWorld});
    };
    if (node)
        enter(node, osg::Matrixd());
    while (!open.empty()) {
        Frame& frame = open.back();
        if (frame.next >= frame.group->getNumChildren()) {
            open.pop_back();
            continue;
        }
        const osg::Node* child = frame.group->getChild(frame.next++);
        if (child)
            enter(child, frame.toWorld); // may grow open: frame is not used after
    }
}

} // namespace

ScenePile pileBelow(const osg::Node* node, std::size_t limit, std::uint64_t tests)
{
    ScenePile pile;
    std::vector<Seen> seen;
    eachPlaced(node, [&](const Placement& p, const Bounds& b) { seen.push_back({p.geometry, p.hash, b}); });

    // Copies placed exactly alike are drawn once. Sorted by hash; a bounded look back, so that many
    // unlike placements of one hash count each, never a search of all.
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed(seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        keyed[i] = {seen[i].hash, i};
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::size_t> order;
    order.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        bool twin = false;
        for (std::size_t j = i; j-- > 0 && j + 64 >= i && keyed[j].first == keyed[i].first;) {
            if (alike(seen[keyed[j].second], seen[keyed[i].second])) {
                twin = true;
                break;
            }
        }
        if (!twin)
            order.push_back(keyed[i].second);
    }
    std::vector<std::pair<std::uint64_t, std::size_t>>().swap(keyed);

    // In the order of the hashes, which is no order of the file's: a crowd of bodies that are long
    // to look at does not stand, as a whole, before a pile.
    const BoundsTree tree(seen, order);
    const std::size_t placed = seen.size();
    std::vector<Seen>().swap(seen); // the tree holds the bounds now
    std::vector<Placement> placements; // made when first needed, in the order they were seen
    Backs backs;
    std::uint64_t done = 0;
    for (const std::size_t at : order) {
        // No point of a body lies under more bodies than meet its bounds: most bodies need no closer look.
        if (!tree.crowded(at, limit, pile.meeting))
            continue;
        if (tree.meeting(at, limit + 1) <= limit)
            continue;
        if (placements.empty()) {
            placements.reserve(placed);
            eachPlaced(node, [&](const Placement& p, const Bounds&) { placements.push_back(p); });
        }
        const Placement& p = placements[at];
        // The centre, the centres of the six sides and eight points halfway to the corners: a pile
        // shows at its centre, a fan of long bodies crossing at their ends at the sides.
        const osg::Vec3d centre = (p.lo + p.hi) / 2.0;
        const osg::Vec3d half = (p.hi - p.lo) / 2.0;
        for (int s = 0; s < 15; ++s) {
            osg::Vec3d local = centre;
            if (s > 0 && s <= 6)
                local[(s - 1) / 2] += s % 2 ? half[(s - 1) / 2] : -half[(s - 1) / 2];
            else if (s > 6)
                local += osg::Vec3d(s & 1 ? half.x() : -half.x(), s & 2 ? half.y() : -half.y(),
                                    s & 4 ? half.z() : -half.z()) / 2.0;
            const osg::Vec3d world = local * p.toWorld;
            // Only under more bounds than the limit can more bodies lie.
            std::size_t under = 0;
            tree.around(world, [&](std::size_t) { return ++under <= limit; });
            if (under <= limit)
                continue;
            std::size_t over = 0;
            tree.around(world, [&](std::size_t other) {
                ++done;
                if (inside(placements[other], world, backs))
                    ++over;
                return over <= limit && done <= tests;
            });
            pile.deepest = std::max(pile.deepest, over);
            if (over > limit)
                return pile;
            if (done > tests) {
                pile.unchecked = true;
                return pile;
            }
        }
    }
    return pile;
}

} // namespace Vantor
