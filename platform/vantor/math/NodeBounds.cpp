#include "vantor/math/NodeBounds.h"

#include <osg/Drawable>
#include <osg/Transform>

namespace Vantor {

NodeBoundsVisitor::NodeBoundsVisitor(const osg::Matrixd& frame)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), m_matrix(frame)
{
}

void NodeBoundsVisitor::apply(osg::Drawable& drawable)
{
    const osg::BoundingBox& local = drawable.getBoundingBox();
    if (!local.valid())
        return;
    for (unsigned int i = 0; i < 8; ++i)
        m_box.expandBy(osg::Vec3d(local.corner(i)) * m_matrix);
}

void NodeBoundsVisitor::apply(osg::Transform& transform)
{
    const osg::Matrixd saved = m_matrix;
    transform.computeLocalToWorldMatrix(m_matrix, this);
    traverse(transform);
    m_matrix = saved;
}

osg::BoundingBoxd boundsOf(osg::Node& node)
{
    NodeBoundsVisitor visitor;
    node.accept(visitor);
    return visitor.getBoundingBox();
}

} // namespace Vantor
