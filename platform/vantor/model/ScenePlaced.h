#pragma once

#include <osg/Node>

#include <cstddef>
#include <cstdint>

namespace Vantor {

// The most a model in the viewer may hold: the reader refuses a file past them, and the tree edits that
// add models (paste, insert) refuse to pass them. Models count every placement of a shared part; a
// part's points, triangles and edge segments count once for each placement, as drawing it does.
const std::size_t MaxSceneModels = 250000;
const std::uint64_t MaxScenePlaced = 10000000;

// What a tree of models places.
struct ScenePlaced {
    std::uint64_t models = 0;
    std::uint64_t points = 0;    // of each body's point arrays
    std::uint64_t triangles = 0; // of its faces
    std::uint64_t segments = 0;  // of its edges

    ScenePlaced& operator+=(const ScenePlaced& o)
    {
        models += o.models;
        points += o.points;
        triangles += o.triangles;
        segments += o.segments;
        return *this;
    }
};

// The models at and below node and what their bodies draw, a body shared by several models counted
// at each. Walks the tree without recursion; a body's drawables are counted once per call.
ScenePlaced placedBelow(const osg::Node* node);

} // namespace Vantor
