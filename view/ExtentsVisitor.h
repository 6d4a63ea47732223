#pragma once

#include <osg/BoundingBox>
#include <osg/Matrixd>
#include <osg/NodeVisitor>

// What the property panel measures below a node: the parts (models) whether they are shown or hidden,
// since a part's size does not change when it is hidden, and every other node only while it is shown
// (mask not 0), as in drawing: a PMI label switched off does not count.
bool isMeasured(const osg::Node& node);

// The world-space box of the drawables below a node, from each drawable's own bounding box, carried
// through the placements in double precision. Nodes that are not measured (isMeasured) are not
// visited, nor anything below them. The box starts empty: minima at the largest single-precision value
// and maxima at its negative.
class ExtentsVisitor : public osg::NodeVisitor
{
public:
    ExtentsVisitor();

    void apply(osg::Node& node) override;
    void apply(osg::Geode& geode) override;
    void apply(osg::Transform& transform) override;

    osg::BoundingBoxd getBoundingBox() const;

    double xMin, yMin, zMin;
    double xMax, yMax, zMax;
    osg::Matrixd currentMatrix;
};
