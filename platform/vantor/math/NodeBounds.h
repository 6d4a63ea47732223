#pragma once

// The box of what a node draws, in double precision. A float box rounds its corners to the float
// spacing where the part stands (0.5 at 5,200,000 from the origin, 1 at 10,000,000): a part of a few
// tenths placed at survey coordinates would lose a whole side. The drawables' own boxes stay float:
// their vertices are near the part's own origin, and the placements above them are double.

#include <osg/BoundingBox>
#include <osg/BoundingSphere>
#include <osg/Matrixd>
#include <osg/NodeVisitor>

namespace Vantor {

// Visits as osg::ComputeBoundsVisitor does (every child, nodes with mask 0 left out, each drawable's
// own box carried through the transforms above it), but keeps the box and the matrices in doubles.
class NodeBoundsVisitor : public osg::NodeVisitor
{
public:
    // The box is given in `frame`: the frame of the node the visit starts at, or a frame above it.
    explicit NodeBoundsVisitor(const osg::Matrixd& frame = osg::Matrixd::identity());

    void apply(osg::Drawable& drawable) override;
    void apply(osg::Transform& transform) override;

    const osg::BoundingBoxd& getBoundingBox() const { return m_box; }

private:
    osg::Matrixd m_matrix;
    osg::BoundingBoxd m_box;
};

// The box of what the node draws in the frame of its parent (its own transform included), as
// osg::ComputeBoundsVisitor gives it, but in double precision; invalid when it draws nothing.
osg::BoundingBoxd boundsOf(osg::Node& node);

// The node's bounding sphere as node.getBound() makes it (groups, transforms, the geodes' own spheres),
// but carried through the transforms in doubles: getBound() keeps floats, whose centre rounds to whole
// units 1e7 from the origin.
osg::BoundingSphered boundingSphereOf(const osg::Node& node);

// A sphere carried into the parent's frame as osg::Transform::computeBound carries it: the centre
// placed, the radius the longest of the three axes'.
osg::BoundingSphered placedSphere(const osg::BoundingSphered& sphere, const osg::Matrixd& toParent);

// What osg::Transform::computeBound gives for the transform (its children's spheres as they stand,
// placed into the parent's frame), worked out in doubles. Kept in floats by OSG, the centre moved off
// a part of a few centimetres and the radius read 0 or a whole spacing, so the part was culled and
// picks passed it by.
osg::BoundingSphered placedSphereOf(const osg::Transform& transform);

// The float sphere that holds the double one, for OSG's own bounds (computeBound answers in floats):
// the centre rounds to the float spacing where it stands (up to 2 at 3.95e7), and the radius grows by
// what it rounded off.
osg::BoundingSphere floatSphereAround(const osg::BoundingSphered& sphere);

// Gives a transform the sphere placedSphereOf works out (other nodes keep their own): for the
// transforms of signs, marks and planes drawn where a far part stands. One may be shared.
class PlacedSphereCallback : public osg::Node::ComputeBoundingSphereCallback
{
public:
    osg::BoundingSphere computeBound(const osg::Node& node) const override;
};

} // namespace Vantor
