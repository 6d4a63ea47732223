#include "vantor/math/NodeBounds.h"

#include <osg/Drawable>
#include <osg/Geode>
#include <osg/Transform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

namespace {

// As osg::Group::computeBound: the centre of the box around the children's spheres, the radius reaching
// the farthest of them; children placed in an absolute frame do not count. `childSphere` gives a
// child's sphere in the group's frame.
template <typename ChildSphere>
osg::BoundingSphered joinedSphereOf(const osg::Group& group, ChildSphere childSphere)
{
    osg::BoundingBoxd box;
    std::vector<osg::BoundingSphered> spheres;
    for (unsigned int i = 0; i < group.getNumChildren(); ++i) {
        const osg::Node* child = group.getChild(i);
        const osg::Transform* transform = child->asTransform();
        if (transform && transform->getReferenceFrame() != osg::Transform::RELATIVE_RF)
            continue;
        spheres.push_back(childSphere(*child));
        box.expandBy(spheres.back());
    }
    osg::BoundingSphered sphere;
    if (!box.valid())
        return sphere;
    sphere._center = box.center();
    sphere._radius = 0.0;
    for (const osg::BoundingSphered& s : spheres)
        sphere.expandRadiusBy(s);
    return sphere;
}

} // namespace

// As osg::Transform::computeBound: the centre placed, the radius the longest of the three axes'.
osg::BoundingSphered placedSphere(const osg::BoundingSphered& sphere, const osg::Matrixd& toParent)
{
    const osg::Vec3d centre = sphere.center() * toParent;
    double radius = 0.0;
    const osg::Vec3d axes[] = {osg::X_AXIS, osg::Y_AXIS, osg::Z_AXIS};
    for (const osg::Vec3d& axis : axes)
        radius = std::max(radius, ((sphere.center() + axis * sphere.radius()) * toParent - centre).length());
    return osg::BoundingSphered(centre, radius);
}

osg::BoundingSphered boundingSphereOf(const osg::Node& node)
{
    // A geode's and a drawable's spheres are in their own frame, near their vertices: floats do.
    const osg::Group* group = node.asGroup();
    if (!group || node.asGeode()) {
        const osg::BoundingSphere& own = node.getBound();
        return own.valid() ? osg::BoundingSphered(osg::Vec3d(own.center()), own.radius()) : osg::BoundingSphered();
    }
    const osg::BoundingSphered sphere =
        joinedSphereOf(*group, [](const osg::Node& child) { return boundingSphereOf(child); });
    const osg::Transform* transform = node.asTransform();
    if (!transform || !sphere.valid())
        return sphere;
    osg::Matrixd toParent;
    transform->computeLocalToWorldMatrix(toParent, nullptr);
    return placedSphere(sphere, toParent);
}

osg::BoundingSphere floatSphereAround(const osg::BoundingSphered& sphere)
{
    if (!sphere.valid())
        return osg::BoundingSphere();
    const osg::Vec3f centre(sphere.center());
    const double needed = sphere.radius() + (osg::Vec3d(centre) - sphere.center()).length();
    float radius = float(needed);
    while (double(radius) < needed)
        radius = std::nextafter(radius, std::numeric_limits<float>::infinity());
    return osg::BoundingSphere(centre, radius);
}

osg::BoundingSphere PlacedSphereCallback::computeBound(const osg::Node& node) const
{
    const osg::Transform* transform = node.asTransform();
    if (!transform || transform->getReferenceFrame() != osg::Transform::RELATIVE_RF)
        return node.computeBound();
    return floatSphereAround(placedSphereOf(*transform));
}

osg::BoundingSphered placedSphereOf(const osg::Transform& transform)
{
    // The children's float spheres hold what they draw (a transform below made its own this way);
    // joined as osg::Group::computeBound joins them, in doubles.
    const osg::BoundingSphered sphere = joinedSphereOf(transform, [](const osg::Node& child) {
        const osg::BoundingSphere& s = child.getBound();
        return s.valid() ? osg::BoundingSphered(osg::Vec3d(s.center()), s.radius()) : osg::BoundingSphered();
    });
    if (!sphere.valid())
        return sphere;
    osg::Matrixd toParent;
    if (!transform.computeLocalToWorldMatrix(toParent, nullptr))
        return sphere;
    return placedSphere(sphere, toParent);
}

} // namespace Vantor
