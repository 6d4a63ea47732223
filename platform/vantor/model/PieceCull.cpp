#include "vantor/model/PieceCull.h"

#include "vantor/math/NodeBounds.h"

#include <osg/CullStack>
#include <osg/NodeVisitor>

#include <algorithm>

namespace Vantor {

bool PieceCull::cull(osg::NodeVisitor* visitor, osg::Drawable* drawable, osg::RenderInfo* renderInfo) const
{
    osg::CullStack* stack = visitor ? visitor->asCullStack() : nullptr;
    if (stack && m_sphere.valid() && stack->isCulled(m_sphere))
        return true;
    const osg::Callback* nested = getNestedCallback();
    const osg::DrawableCullCallback* next = nested ? nested->asDrawableCullCallback() : nullptr;
    return next && next->cull(visitor, drawable, renderInfo);
}

osg::BoundingSphere movedSphere(const osg::BoundingSphere& sphere, const osg::Matrixd& matrix)
{
    if (!sphere.valid())
        return sphere;
    const double scale = std::max({osg::Vec3d(matrix(0, 0), matrix(0, 1), matrix(0, 2)).length(),
                                   osg::Vec3d(matrix(1, 0), matrix(1, 1), matrix(1, 2)).length(),
                                   osg::Vec3d(matrix(2, 0), matrix(2, 1), matrix(2, 2)).length()});
    // Moved in doubles and widened by what the float centre rounds off: far from the origin it rounds
    // by more than a small body's radius.
    return floatSphereAround(osg::BoundingSphered(osg::Vec3d(sphere.center()) * matrix, sphere.radius() * scale));
}

} // namespace Vantor
