#pragma once

// Internal to the collision component: how deep two overlapping parts reach into each other.

#include "vantor/collision/PartMesh.h"

#include <fcl/narrowphase/collision_object.h>

#include <functional>

namespace Vantor {
namespace collision {

struct Penetration
{
    double depth = 0.0;       // 0 when no point of either surface was found inside the other part
    fcl::Vector3d deepest{0.0, 0.0, 0.0}; // world point where the depth was found
    bool inside = false;      // some point of a surface lies inside the other part
    bool withinAccuracy = false; // the depth is the true one within the accuracy asked for
    bool stopped = false;        // the search was stopped before its end
};

// The penetration depth of two parts: the largest distance from a point of one part's surface that
// lies inside the other part to that other part's surface, searched over both surfaces where their
// boxes overlap. The result lies at most `accuracy` below the true depth unless a search needed more
// than `pointsPerPiece` points for each piece of surface in that overlap (then it is the deepest
// found, and withinAccuracy is false): the cost follows the overlap, not the parts.
// Needs closed meshes to tell inside from outside. `stop`, when given, is asked every few hundred
// points; once it says so the search ends at once with `stopped` set. The distances of the pieces'
// corners are worked out on up to `threads` threads; the result does not depend on their number.
Penetration penetration(const PartMesh& a, const fcl::CollisionObjectd& objectA, const PartMesh& b,
                        const fcl::CollisionObjectd& objectB, double accuracy, std::size_t pointsPerPiece,
                        const std::function<bool()>& stop = {}, unsigned threads = 1);

// The finest accuracy a depth or distance between two parts can be found to: the given one, or a
// small fraction of the farthest coordinate of the parts' boxes (their size and place) when that is
// more, so that a search ends wherever the parts stand and in whatever unit.
double attainableAccuracy(const PartMesh& a, const PartMesh& b, double accuracy);

struct SharedVolume
{
    bool found = false;  // a point lies inside both parts, farther than `zero` from both surfaces
    double depth = 0.0;  // the largest such distance found: the radius of a ball inside both
    fcl::Vector3d deepest{0.0, 0.0, 0.0}; // its centre, in world coordinates
    bool stopped = false;
};

// Whether two parts share volume whatever their surfaces do (coincident, turned onto themselves,
// mirrored, one inside the other): points deep inside each part (the middles of the chords inward
// from triangles in the boxes' overlap, at most `samples` a part) are tested against the other by
// ray parity, far enough from every surface for parity to be sure. The deepest such point is then
// moved while it gets deeper. Its depth is a lower bound of the deepest ball the parts share.
SharedVolume sharedVolume(const PartMesh& a, const fcl::CollisionObjectd& objectA, const PartMesh& b,
                          const fcl::CollisionObjectd& objectB, double zero, std::size_t samples,
                          const std::function<bool()>& stop = {});

// Whether a world point lies inside a part's closed mesh (ray parity).
bool containsPoint(const PartMesh& part, const fcl::Vector3d& worldPoint);

} // namespace collision
} // namespace Vantor
