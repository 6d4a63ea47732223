#pragma once

// What the ray under a point of the view meets on a node and below it, and how its hits are carried
// into world coordinates (the frame of NodeMatrix.h): the one start of every tool's pick.

#include <osg/Matrixd>
#include <osg/Node>
#include <osg/Vec3d>
#include <osgUtil/LineSegmentIntersector>

namespace osgViewer {
class View;
}

namespace Vantor {

struct ScenePick
{
    using Hit = osgUtil::LineSegmentIntersector::Intersection;

    // The path from the top of the scene down to the node the ray was cast on.
    osg::NodePath rootPath;
    // Nearest first, given in the frame of the node's parent.
    osgUtil::LineSegmentIntersector::Intersections hits;
    // Carries that frame into world coordinates.
    osg::Matrixd rootToWorld;

    osg::Vec3d worldPoint(const Hit& hit) const { return hit.getWorldIntersectPoint() * rootToWorld; }
    // Carries the hit drawable's own coordinates into world coordinates.
    osg::Matrixd worldMatrix(const Hit& hit) const
    {
        return (hit.matrix.valid() ? *hit.matrix : osg::Matrixd()) * rootToWorld;
    }
};

// The hits of the ray under the point (normalised window coordinates, -1 to 1) on the root and below it.
// False when the ray meets nothing there, or there is no view, camera or root.
bool pickBelow(osgViewer::View* view, osg::Node* root, double xNormalized, double yNormalized, ScenePick& pick);

} // namespace Vantor
