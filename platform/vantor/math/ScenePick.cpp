#include "vantor/math/ScenePick.h"

#include "vantor/math/NodeMatrix.h"

#include <osgViewer/View>

namespace Vantor {

bool pickBelow(osgViewer::View* view, osg::Node* root, double xNormalized, double yNormalized, ScenePick& pick)
{
    pick = ScenePick();
    if (!view || !view->getCamera() || !root)
        return false;
    pick.rootPath = nodePathOf(root);
    pick.rootToWorld = parentWorldMatrixOf(root);
    // The intersections come in the frame of the root's parent: the view carries the ray down the path.
    view->computeIntersections(view->getCamera(), osgUtil::Intersector::PROJECTION, xNormalized, yNormalized,
                               pick.rootPath, pick.hits);
    return !pick.hits.empty();
}

} // namespace Vantor
