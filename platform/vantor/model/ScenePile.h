#pragma once

#include <osg/Node>

#include <cstddef>
#include <cstdint>

namespace Vantor {

// The most placed bodies that may overlap at one place. Each body drawn over a spot colours its pixels
// again: a few kilobytes of a file can pile tens of thousands of copies of a part within a few pixels
// of each other, and every frame (and the highlight of a selection, drawn over everything) then
// colours the window once per copy, seconds a frame. No assembly comes near this; copies placed
// exactly alike count once, as they are drawn once.
const std::size_t MaxScenePile = 1000;

// Tests of a point against a body's box one look may make. Bodies whose bounds cross each other by the
// thousand without touching (a bundle of long parts at a slant) would take longer; the look then ends
// with what it found.
const std::uint64_t MaxScenePileTests = 200000000;

struct ScenePile {
    std::size_t deepest = 0; // most bodies found over one place, at most limit + 1
    std::size_t meeting = 0; // most bodies whose bounds meet the bounds of a few bodies side by side
                             // (themselves among them): no place lies under more; at most limit + 1
    bool unchecked = false;  // the tests ran out before the look ended
    bool past(std::size_t limit) const { return deepest > limit; }
};

// How many placed bodies at and below node overlap at one place. Where the bounds of more than limit
// bodies meet a body's, points inside its box are looked at: its centre, the centres of its sides and
// points halfway to its corners. Its box is its own, turned with it, the thinnest side widened to an
// eighth of the middle one (a stack of thin plates is a pile, a bundle of rods is not). Stops as
// soon as more than limit are found, or when the tests pass their budget.
ScenePile pileBelow(const osg::Node* node, std::size_t limit = MaxScenePile, std::uint64_t tests = MaxScenePileTests);

} // namespace Vantor
