#pragma once

// A part of a few tenths of a unit (a 0.31 m printer bed in a model in metres) and the places it is
// tried at: the origin, and where survey, site and plant models put theirs. A float's spacing there is
// 1/32 at 5e5, 0.5 at 5.2e6 and 1 at 1e7, so a box kept in floats loses the bed's sides.

#include <osg/BoundingBox>
#include <osg/Geode>
#include <osg/Matrixd>
#include <osg/ShapeDrawable>

#include <vector>

namespace nerio_test {

struct FarPlacement
{
    const char* name;
    osg::Vec3d at; // where the bed's own origin is placed
};

inline const std::vector<FarPlacement>& farPlacements()
{
    static const std::vector<FarPlacement> rows = {
        {"at the origin", {0, 0, 0}},
        {"at 5e5", {500000, 500000, 300}},
        {"at 5.2e6", {500000, 5200000, 300}},
        {"at 1e7", {10000000, 10000000, 300}},
    };
    return rows;
}

// The bed's eight corners in its own frame, as a model file stores them (floats), off its origin a
// little so that a centre that rounds shows: 0.310 long, 0.310 wide, 0.0261 high.
inline std::vector<osg::Vec3> bedCorners()
{
    std::vector<osg::Vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back((i & 1) ? 0.322f : 0.012f, (i & 2) ? 0.141f : -0.169f, (i & 4) ? 0.0261f : 0.0f);
    return corners;
}

// The bed as a box drawable over those corners.
inline osg::ref_ptr<osg::Geode> bedGeode()
{
    osg::BoundingBox box;
    for (const osg::Vec3& corner : bedCorners())
        box.expandBy(corner);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(
        new osg::Box(box.center(), box.xMax() - box.xMin(), box.yMax() - box.yMin(), box.zMax() - box.zMin())));
    return geode;
}

// What the box of the bed placed by `placement` is, worked out in doubles from its vertices.
inline osg::BoundingBoxd placedBedBox(const osg::Matrixd& placement)
{
    osg::BoundingBoxd box;
    for (const osg::Vec3& corner : bedCorners())
        box.expandBy(osg::Vec3d(corner) * placement);
    return box;
}

} // namespace nerio_test
