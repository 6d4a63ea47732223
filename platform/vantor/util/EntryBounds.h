#pragma once

// How many entries of each kind a model holds, and one host record adds, at the most, whatever a file
// or a host says. Each is far above any real review (a few dozen views and notes, a few hundred at
// the very most) and keeps what a model at every bound costs to open within a few seconds and some
// hundreds of MB; docs/dazo-format.md gives the costs they were chosen by. What lies past a bound is
// read (the text must still be JSON) but not kept, and a save keeps the stored document as it was.

#include <cstddef>

namespace Vantor {
namespace EntryBounds {

// Notes and measures: each draws labels of its own, some 5 ms and 110 kB each on a software
// rasteriser.
constexpr std::size_t Notes = 1000;
constexpr std::size_t Measures = 1000;
constexpr std::size_t Sections = 1000;
// Saved views, each with its picture (64 kB once decoded).
constexpr std::size_t SavedViews = 5000;
// What the saved views of a model record together: their models' states and their note, measure and
// section references. Each costs some 200 bytes, and some 8 microseconds to write back and read again
// (its matrix and colour texts): a view of the 4,000-part model records 4,000.
constexpr std::size_t SavedViewRecords = 250000;
constexpr std::size_t Animations = 100;
// The keyframes of all animations of a model together.
constexpr std::size_t Keyframes = 100000;

// One host record adds at most this many saved views or notes: a record is handled while every other
// host waits for its own answer.
constexpr std::size_t HostViews = 1000;
constexpr std::size_t HostNotes = 1000;

// Room left for a kind that holds `held` of at most `bound`.
constexpr std::size_t roomFor(std::size_t held, std::size_t bound)
{
    return held < bound ? bound - held : 0;
}

} // namespace EntryBounds
} // namespace Vantor
