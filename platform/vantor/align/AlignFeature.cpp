/*
 * Picks an alignment feature (point, face or line) on a model under the mouse, and computes the
 * world motion that brings a moving feature onto a fixed one. pickAlignFeature finds the
 * shallowest node of class "Model" below the scene root and picks below it. It then walks the
 * hit's node path back to the nearest Model, which owns the feature. Next it refines the hit by
 * kind: it snaps to a nearby triangle corner, takes the face normal and flatness, or takes the
 * nearest drawn line edge or triangle side. computeAlignment turns two such features into a
 * rotation about the moving point followed by a translation, or fills in a translated refusal. The
 * helpers above them keep non-finite values out of both steps.
 */
#include "vantor/align/AlignFeature.h"
#include "vantor/feature/FeatureGeometry.h"
#include "vantor/math/ScenePick.h"
#include "vantor/util/StrUtil.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Quat>
#include <osgUtil/LineSegmentIntersector>

#include <cmath>
#include <limits>

namespace Vantor {

namespace {

// Rejects NaN and infinite coordinates; computeAlignment uses it on both features' points and
// directions before any math.
bool finite(const osg::Vec3d& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// A matrix counts as finite only when all 16 entries are.
bool finite(const osg::Matrixd& m)
{
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m.ptr()[i]))
            return false;
    }
    return true;
}

// Matches by OSG class name, so any node whose className() returns "Model" counts.
bool isModelNode(const osg::Node* node) { return node && std::string(node->className()) == "Model"; }

// Breadth-first over groups from start, so the shallowest Model wins and the search does not
// descend into it; returns null when no Model lies below.
osg::Node* topModelBelow(osg::Node* start)
{
    std::vector<osg::Node*> queue{start};
    // Indexes the growing vector instead of holding an iterator, because push_back may reallocate
    // while the loop runs.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (isModelNode(queue[i]))
            return queue[i];
        if (osg::Group* group = queue[i]->asGroup())
            for (unsigned int c = 0; c < group->getNumChildren(); ++c)
                queue.push_back(group->getChild(c));
    }
    return nullptr;
}

// Pixels per world unit at a point.
double pixelsPerUnit(osgViewer::View* view, const osg::Vec3d& point)
{
    // Returns 0 when there is no camera or viewport, or the view matrix cannot be inverted; the
    // point snap reads 0 as "no snapping".
    osg::Camera* camera = view->getCamera();
    if (!camera || !camera->getViewport())
        return 0.0;
    const osg::Matrixd vpw = camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
    osg::Matrixd inverseView;
    if (!inverseView.invert(camera->getViewMatrix()))
        return 0.0;
    // The camera's right axis in world space, so one world unit is measured across the screen and
    // not along the line of sight. For example, if point and point+right land 40 pixels apart, the
    // result is 40.
    const osg::Vec3d right = osg::Matrixd::transform3x3(osg::Vec3d(1, 0, 0), inverseView);
    const osg::Vec3d a = point * vpw, b = (point + right) * vpw;
    // Only window x and y count; depth is dropped.
    const double d = std::hypot(b.x() - a.x(), b.y() - a.y());
    return std::isfinite(d) ? d : 0.0;
}

using Vantor::FeatureGeo::closestOnSegment;

} // namespace

// Fills feature from the mouse position in ea and returns false when nothing usable was hit; once
// a pick succeeds, feature has already been reset even if later steps fail.
bool pickAlignFeature(osgViewer::View* view, const osgGA::GUIEventAdapter& ea, AlignFeature::Kind kind,
                      AlignFeature& feature)
{
    if (!view || !view->getSceneData() || !view->getCamera())
        return false;
    osg::Node* top = topModelBelow(view->getSceneData());
    if (!top)
        return false;
    ScenePick pick;
    if (!pickBelow(view, top, ea.getXnormalized(), ea.getYnormalized(), pick))
        return false;
    // Uses the first hit of the pick; its world matrix carries local vertices and normals into
    // world space.
    const auto& hit = *pick.hits.begin();
    const osg::Matrixd toWorld = pick.worldMatrix(hit);

    // Reset first so no field from an earlier pick carries over.
    feature = AlignFeature();
    feature.kind = kind;
    // Walks from the leaf upwards, so the innermost Model on the hit's path owns the feature; the
    // unchecked static_cast relies on such nodes being MatrixTransforms.
    for (auto it = hit.nodePath.rbegin(); it != hit.nodePath.rend(); ++it) {
        if (isModelNode(*it)) {
            feature.model = static_cast<osg::MatrixTransform*>(*it);
            break;
        }
    }
    if (!feature.model.valid())
        return false;
    feature.point = pick.worldPoint(hit);

    // corners holds the hit primitive's vertices in world space, which is three corners for a
    // triangle hit. Out-of-range indices are skipped, and a vertex array that is not a Vec3Array
    // leaves corners empty.
    const osg::Geometry* geometry = hit.drawable.valid() ? hit.drawable->asGeometry() : nullptr;
    const auto* vertices = geometry ? dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
    std::vector<osg::Vec3d> corners;
    if (vertices) {
        for (unsigned int index : hit.indexList) {
            if (index < vertices->size())
                corners.push_back(osg::Vec3d((*vertices)[index]) * toWorld);
        }
    }

    if (kind == AlignFeature::Point) {
        // Snaps to the nearest corner within 8 screen pixels. At 40 pixels per unit the radius is
        // 0.2 units, so a corner 0.15 away wins and one 0.3 away does not. When ppu is 0, best
        // starts at 0 and nothing snaps.
        const double ppu = pixelsPerUnit(view, feature.point);
        double best = ppu > 0.0 ? 8.0 / ppu : 0.0;
        const osg::Vec3d hitPoint = feature.point;
        for (const osg::Vec3d& corner : corners) {
            const double d = (corner - hitPoint).length();
            if (d < best) {
                best = d;
                feature.point = corner;
            }
        }
        return true;
    }

    if (kind == AlignFeature::Face) {
        // The winding normal of the hit triangle (outward on a closed part), carried to world.
        osg::Vec3d normal = osg::Matrixd::transform3x3(osg::Matrixd::inverse(toWorld), osg::Vec3d(hit.getLocalIntersectNormal()));
        // normalize() returns the previous length; a zero length or NaN means a degenerate
        // triangle, and the pick fails. Transforming by the inverse with the matrix on the left
        // applies its transpose, which keeps normals perpendicular under non-uniform scale.
        if (normal.normalize() <= 0.0 || !finite(normal))
            return false;
        feature.direction = normal;
        // Flat where picked: the smooth normals at the triangle's corners agree with its plane.
        const auto* normals = geometry ? dynamic_cast<const osg::Vec3Array*>(geometry->getNormalArray()) : nullptr;
        // Only per-vertex normals can reveal curvature; with any other binding, or none, planar
        // keeps the value the reset gave it.
        if (normals && geometry->getNormalBinding() == osg::Geometry::BIND_PER_VERTEX) {
            for (unsigned int index : hit.indexList) {
                if (index >= normals->size())
                    continue;
                osg::Vec3d n = osg::Matrixd::transform3x3(osg::Matrixd::inverse(toWorld), osg::Vec3d((*normals)[index]));
                // A corner normal more than about 2.6 degrees off the face normal (cosine below
                // 0.999) marks the face as curved; the absolute value lets a flipped corner normal
                // still count as flat.
                if (n.normalize() > 0.0 && std::abs(n * normal) < 0.999)
                    feature.planar = false;
            }
        }
        return true;
    }

    // A line: the nearest drawn edge of the hit body, else the nearest side of the hit triangle.
    double best = std::numeric_limits<double>::max();
    osg::Vec3d bestA, bestB;
    // Keeps the segment whose closest point to the picked point is nearest; zero-length segments
    // are skipped so the direction can never come out zero.
    auto consider = [&](const osg::Vec3d& a, const osg::Vec3d& b) {
        if ((b - a).length2() <= 0.0)
            return;
        const double d = (closestOnSegment(feature.point, a, b) - feature.point).length();
        if (d < best) {
            best = d;
            bestA = a;
            bestB = b;
        }
    };
    // The nearest Geode on the hit's path, searching up from the leaf; its line primitives are
    // read as the body's drawn edges.
    const osg::Geode* body = nullptr;
    for (auto it = hit.nodePath.rbegin(); it != hit.nodePath.rend() && !body; ++it)
        body = (*it)->asGeode();
    if (body) {
        for (unsigned int d = 0; d < body->getNumDrawables(); ++d) {
            const osg::Geometry* g = body->getDrawable(d)->asGeometry();
            const auto* v = g ? dynamic_cast<const osg::Vec3Array*>(g->getVertexArray()) : nullptr;
            if (!v)
                continue;
            for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p) {
                const osg::PrimitiveSet* set = g->getPrimitiveSet(p);
                // Only GL_LINES sets count. Indices pair as (0,1), (2,3) and so on, and an odd
                // trailing index is dropped by the i + 1 test.
                if (set->getMode() != GL_LINES)
                    continue;
                for (unsigned int i = 0; i + 1 < set->getNumIndices(); i += 2) {
                    const unsigned int i0 = set->index(i), i1 = set->index(i + 1);
                    if (i0 < v->size() && i1 < v->size())
                        consider(osg::Vec3d((*v)[i0]) * toWorld, osg::Vec3d((*v)[i1]) * toWorld);
                }
            }
        }
    }
    // With no drawn edge, falls back to the hit triangle's sides, joining corner i to i+1 and
    // wrapping to 0; a single corner yields only a zero-length side, which consider skips.
    if (best == std::numeric_limits<double>::max()) {
        for (std::size_t i = 0; i < corners.size(); ++i)
            consider(corners[i], corners[(i + 1) % corners.size()]);
    }
    if (best == std::numeric_limits<double>::max())
        return false;
    // The point moves onto the chosen edge, and the direction runs from its first to its second
    // vertex, so its sign follows vertex order; the line-line case of computeAlignment ignores
    // that sign.
    feature.point = closestOnSegment(feature.point, bestA, bestB);
    feature.direction = bestB - bestA;
    feature.direction.normalize();
    return true;
}

// On success worldMotion holds the world-space motion for the moving feature. On failure
// worldMotion is left untouched and refusal holds a translated reason.
bool computeAlignment(const AlignFeature& moving, const AlignFeature& fixed, osg::Matrixd& worldMotion,
                      std::string& refusal)
{
    if (!finite(moving.point) || !finite(fixed.point) || !finite(moving.direction) || !finite(fixed.direction)) {
        refusal = StrUtil::translate("AlignmentCommand", "所选特征无效，无法对齐");
        return false;
    }
    osg::Quat turn;
    osg::Vec3d movedPoint = moving.point;
    osg::Vec3d translation;
    const osg::Vec3d dm = moving.direction, df = fixed.direction;
    // Only a moving point may lack a direction; every other moving kind needs both directions to
    // have a squared length of at least 1e-24, which is a length of 1e-12.
    const bool needDirections = moving.kind != AlignFeature::Point;
    if (needDirections && (dm.length2() < 1e-24 || df.length2() < 1e-24)) {
        refusal = StrUtil::translate("AlignmentCommand", "所选特征没有方向，无法对齐");
        return false;
    }
    osg::Vec3d um = dm, uf = df;
    um.normalize();
    uf.normalize();

    // Point onto point is a pure translation, and turn stays the identity.
    if (moving.kind == AlignFeature::Point && fixed.kind == AlignFeature::Point) {
        translation = fixed.point - moving.point;
    } else if (moving.kind == AlignFeature::Line && fixed.kind == AlignFeature::Line) {
        // The smaller turn: a line has no way round.
        turn.makeRotate(um, um * uf >= 0.0 ? uf : -uf);
        // The turned line passes through the moving point; slide it onto the fixed line.
        const osg::Vec3d toLine = moving.point - fixed.point;
        // Projects the moving point onto the fixed line. With fixed point (0,0,0), uf (1,0,0) and
        // moving point (3,2,0), onFixed is (3,0,0) and the translation is (0,-2,0).
        const osg::Vec3d onFixed = fixed.point + uf * (toLine * uf);
        translation = onFixed - moving.point;
    } else if (moving.kind == AlignFeature::Face && fixed.kind == AlignFeature::Face) {
        if (!moving.planar || !fixed.planar) {
            refusal = StrUtil::translate("AlignmentCommand", "所选的面不是平面，无法进行面面对齐");
            return false;
        }
        // The faces end back to back: the moving normal turns to face against the fixed one. The
        // part then slides only along the fixed normal, by the signed distance between the planes.
        // With uf (0,0,1), fixed point at z=5 and moving point at z=2, the translation is (0,0,3).
        // Because the turn pivots on the moving point, measuring from it before the turn still
        // holds afterwards.
        turn.makeRotate(um, -uf);
        translation = uf * ((fixed.point - moving.point) * uf);
    } else if (moving.kind == AlignFeature::Line && fixed.kind == AlignFeature::Face) {
        if (!fixed.planar) {
            refusal = StrUtil::translate("AlignmentCommand", "所选的面不是平面，无法进行线面对齐");
            return false;
        }
        // The line's projection into the plane. Turning onto it makes the line parallel to the
        // face, and the translation then lays it in the plane; a line within 1e-6 of the normal
        // has no such projection.
        osg::Vec3d inPlane = um - uf * (um * uf);
        if (inPlane.length() < 1e-6) {
            refusal = StrUtil::translate("AlignmentCommand", "所选直线垂直于所选平面，无法进行线面对齐");
            return false;
        }
        inPlane.normalize();
        turn.makeRotate(um, inPlane);
        translation = uf * ((fixed.point - moving.point) * uf);
    } else if (moving.kind == AlignFeature::Point && fixed.kind == AlignFeature::Face) {
        if (!fixed.planar) {
            refusal = StrUtil::translate("AlignmentCommand", "所选的面不是平面，无法将点对齐到面");
            return false;
        }
        // Removes only the distance along the normal, so the point lands on the plane straight
        // along the normal from where it was.
        translation = uf * ((fixed.point - moving.point) * uf);
    } else {
        refusal = StrUtil::translate("AlignmentCommand", "所选特征无法对齐");
        return false;
    }
    // Read in OSG's row-vector order, left to right: move the moving point to the origin, turn,
    // move back, then translate.
    const osg::Matrixd motion = osg::Matrixd::translate(-movedPoint) * osg::Matrixd::rotate(turn) *
                                osg::Matrixd::translate(movedPoint) * osg::Matrixd::translate(translation);
    if (!finite(motion)) {
        refusal = StrUtil::translate("AlignmentCommand", "对齐结果无效");
        return false;
    }
    worldMotion = motion;
    return true;
}

} // namespace Vantor
