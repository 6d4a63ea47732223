/*
 * Counts what a subtree of the scene places: models, and the points, triangles and edge segments
 * of the bodies under them. placedBelow walks the tree with an explicit stack and adds a body's
 * counts each time the walk reaches it. bodyPlaces works out those counts from the body's
 * geometries only the first time that body is met in a call.
 */
#include "vantor/model/ScenePlaced.h"

#include "vantor/model/Body.h"
#include "vantor/model/Model.h"

#include <osg/Geometry>

#include <set>
#include <unordered_map>
#include <vector>

namespace Vantor {

namespace {

// Triangles and segments follow from each primitive set's index count and mode. For example, 7
// strip indices give 5 triangles, 7 plain triangle indices give 2, and a line loop of 4 indices
// gives 4 segments; modes not listed, such as points or quads, add nothing.
ScenePlaced bodyPlaces(const Body& body)
{
    ScenePlaced placed;
    // Faces and edges of one body share its point array: its points count once.
    std::set<const osg::Array*> arrays;
    for (unsigned int d = 0; d < body.getNumDrawables(); ++d) {
        const osg::Geometry* g = body.getDrawable(d) ? body.getDrawable(d)->asGeometry() : nullptr;
        if (!g)
            continue;
        if (const osg::Array* points = g->getVertexArray(); points && arrays.insert(points).second)
            placed.points += points->getNumElements();
        for (unsigned int i = 0; i < g->getNumPrimitiveSets(); ++i) {
            const osg::PrimitiveSet* set = g->getPrimitiveSet(i);
            if (!set)
                continue;
            const std::uint64_t n = set->getNumIndices();
            switch (set->getMode()) {
            case GL_TRIANGLES: placed.triangles += n / 3; break;
            case GL_TRIANGLE_STRIP:
            case GL_TRIANGLE_FAN: placed.triangles += n > 2 ? n - 2 : 0; break;
            case GL_LINES: placed.segments += n / 2; break;
            case GL_LINE_STRIP: placed.segments += n > 1 ? n - 1 : 0; break;
            case GL_LINE_LOOP: placed.segments += n > 1 ? n : 0; break;
            default: break;
            }
        }
    }
    return placed;
}

} // namespace

ScenePlaced placedBelow(const osg::Node* node)
{
    ScenePlaced total;
    std::unordered_map<const Body*, ScenePlaced> bodies;
    std::vector<const osg::Node*> open;
    if (node)
        open.push_back(node);
    while (!open.empty()) {
        const osg::Node* n = open.back();
        open.pop_back();
        // A body is a leaf here and its children are not walked. Reaching it again through another
        // parent adds its cached counts again.
        if (const auto* body = dynamic_cast<const Body*>(n)) {
            auto known = bodies.find(body);
            if (known == bodies.end())
                known = bodies.emplace(body, bodyPlaces(*body)).first;
            total += known->second;
            continue;
        }
        // A model is counted and its children are still walked, so each nested model counts too.
        if (Model::isModel(n))
            ++total.models;
        if (const osg::Group* group = n->asGroup())
            for (unsigned int i = 0; i < group->getNumChildren(); ++i)
                open.push_back(group->getChild(i));
    }
    return total;
}

} // namespace Vantor
