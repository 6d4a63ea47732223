/*
 * Decides whether a ray hit lies on the cut-away side of the clip planes, optionally only for hits
 * under the nodes given to setClipedNodes. It also picks the selected shape from two hit lists,
 * annotation hits before model hits. Clip tests map each hit point to world coordinates first,
 * because the planes are in world space. getSelectShape records the chosen hit in m_selected.
 */
#include "vantor/command/SelectFilter.h"

#include "vantor/math/NodeMatrix.h"

#include <cstring>

namespace Vantor {

namespace {

// Exact, case-sensitive comparison of OSG class names.
bool isOneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (std::strcmp(name, n) == 0)
            return true;
    }
    return false;
}

// Walks from the hit's leaf upward, so the deepest match wins. In a path Model → Model → PMI with
// the names PMI and Model, it returns the PMI node.
osg::Node* innermost(const osg::NodePath& path, std::initializer_list<const char*> classNames)
{
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (*it && isOneOf((*it)->className(), classNames))
            return *it;
    }
    return nullptr;
}

// An intersection computed below a scene node knows only the transforms from that node down;
// the clip planes are in world coordinates, so the transforms above it count as well.
osg::Vec3d worldPoint(const SelectFilter::Intersection& intersection)
{
    const osg::Vec3d point = intersection.getWorldIntersectPoint();
    if (intersection.nodePath.empty())
        return point;
    return point * parentWorldMatrixOf(intersection.nodePath.front());
}

} // namespace

SelectFilter::SelectFilter() = default;
SelectFilter::~SelectFilter() = default;

// Replaces the whole set; observers whose nodes are gone are dropped, and duplicates collapse into
// one entry.
void SelectFilter::setClipedNodes(const ObserverNodeList& nodes)
{
    m_clipped.clear();
    for (const auto& node : nodes) {
        if (node.valid())
            m_clipped.insert(node.get());
    }
}

bool SelectFilter::isCliped(const Intersection& intersection) const
{
    if (m_planes.empty())
        return false;
    // An empty set means the planes apply to every hit; otherwise a hit must have a listed node
    // somewhere on its path.
    if (!m_clipped.empty()) {
        bool underClipped = false;
        for (const osg::Node* node : intersection.nodePath) {
            if (m_clipped.count(node)) {
                underClipped = true;
                break;
            }
        }
        if (!underClipped)
            return false;
    }
    const osg::Vec3d point = worldPoint(intersection);
    for (const osg::Plane& plane : m_planes) {
        // One plane suffices; points on a plane (distance 0) are kept, and invalid planes are
        // ignored.
        if (plane.valid() && plane.distance(point) < 0.0)
            return true;
    }
    return false;
}

bool SelectFilter::isClipedInView(const Intersection& intersection, osg::ref_ptr<osgViewer::View>)
{
    return isCliped(intersection);
}

osg::Node* SelectFilter::getSelectShape()
{
    // Cleared first, so a call that finds nothing leaves no stale hit. The stored pointer refers
    // into the hit sets and lasts only while they are unchanged.
    m_selected = nullptr;
    // The sets are ordered nearest first.
    for (const Intersection& hit : m_topShowIntersections) {
        if (isCliped(hit))
            continue;
        // Annotation hits are searched in full before any model hit, so a farther note still beats
        // a nearer model face.
        if (osg::Node* node = innermost(hit.nodePath, {"PointNote", "Note", "3DNote", "Measure", "PMI"})) {
            m_selected = &hit;
            return node;
        }
    }
    for (const Intersection& hit : m_modelIntersections) {
        if (isCliped(hit))
            continue;
        if (osg::Node* node = innermost(hit.nodePath, {"PMI", "Model"})) {
            m_selected = &hit;
            return node;
        }
    }
    return nullptr;
}

} // namespace Vantor
