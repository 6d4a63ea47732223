#include "vantor/math/NodeMatrix.h"

#include <osg/Transform>

#include <algorithm>

namespace Vantor {

osg::NodePath nodePathOf(const osg::Node* node, const osg::Node* through)
{
    osg::NodePath path;
    if (!node)
        return path;
    if (through) {
        for (const osg::NodePath& candidate : const_cast<osg::Node*>(node)->getParentalNodePaths())
            if (std::find(candidate.begin(), candidate.end(), through) != candidate.end())
                return candidate;
    }
    // The first parents, up to the top: the first of the parental paths, without listing every other.
    for (osg::Node* current = const_cast<osg::Node*>(node); current;
         current = current->getNumParents() > 0 ? current->getParent(0) : nullptr) {
        path.push_back(current);
        if (path.size() > 100000) // a cycle in a damaged graph
            break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

osg::Matrixd worldMatrixOf(const osg::Node* node, const osg::Node* through)
{
    if (!node)
        return osg::Matrixd();
    return osg::computeLocalToWorld(nodePathOf(node, through));
}

osg::Matrixd parentWorldMatrixOf(const osg::Node* node, const osg::Node* through)
{
    if (!node)
        return osg::Matrixd();
    osg::NodePath path = nodePathOf(node, through);
    path.pop_back();
    return osg::computeLocalToWorld(path);
}

} // namespace Vantor
