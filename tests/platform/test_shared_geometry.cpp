// The geometry the tools share. Whether a body is closed, asked of the one surface module and of the
// three tools that act on the answer: the section cap, the volume measure and one-sided drawing must
// agree on every case. A node's world matrix; which primitives are faces and their triangles.

#include "support/ReplacedNew.h"

#include "vantor/effect/EffectManager.h"
#include "vantor/feature/FeatureData.h"
#include "vantor/feature/FeatureGeometry.h"
#include "vantor/math/MeshPrimitives.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/math/ScenePick.h"
#include "vantor/math/SurfaceTopology.h"
#include "vantor/measure/MeasureGeometry.h"
#include "vantor/section/SectionCapping.h"

#include <gtest/gtest.h>

#include <osg/Camera>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/UserDataContainer>
#include <osgViewer/View>

#include <cstdlib>
#include <map>
#include <random>
#include <tuple>
#include <new>
#include <string>

// The bytes this thread allocates while it counts: work that copies what it already holds shows as
// bytes that grow faster than the input.
namespace {
thread_local bool t_counting = false;
thread_local std::size_t t_allocated = 0;
} // namespace

bool replaced_new::throwsFor(std::size_t size)
{
    if (t_counting)
        t_allocated += size;
    return false;
}

using Vantor::SurfaceTopology;
using Closure = SurfaceTopology::Closure;
using Corners = std::vector<osg::Vec3d>;

namespace {

void quad(Corners& out, const osg::Vec3d& a, const osg::Vec3d& b, const osg::Vec3d& c, const osg::Vec3d& d)
{
    out.insert(out.end(), {a, b, c, a, c, d});
}

// A box of outward-wound triangles; `flipped` turns one face (0..5) inward, `skip` leaves one out.
Corners box(const osg::Vec3d& lo, const osg::Vec3d& hi, int flipped = -1, int skip = -1)
{
    auto p = [&](int x, int y, int z) { return osg::Vec3d(x ? hi.x() : lo.x(), y ? hi.y() : lo.y(), z ? hi.z() : lo.z()); };
    const int faces[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, // bottom
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, // top
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, // front
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, // back
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, // left
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, // right
    };
    Corners out;
    for (int f = 0; f < 6; ++f) {
        if (f == skip)
            continue;
        osg::Vec3d q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = p(faces[f][k][0], faces[f][k][1], faces[f][k][2]);
        if (f == flipped)
            quad(out, q[3], q[2], q[1], q[0]);
        else
            quad(out, q[0], q[1], q[2], q[3]);
    }
    return out;
}

Corners bottomFace()
{
    const Corners cube = box({0, 0, 0}, {1, 1, 1});
    return Corners(cube.begin(), cube.begin() + 6);
}

Corners reversed(Corners c)
{
    for (std::size_t i = 0; i + 2 < c.size(); i += 3)
        std::swap(c[i + 1], c[i + 2]);
    return c;
}

Corners operator+(Corners a, const Corners& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The unit cube whose top face is tessellated apart, its corners moved by `gap`.
Corners seamed(double gap)
{
    Corners c = box({0, 0, 0}, {1, 1, 1}, -1, 1);
    const osg::Vec3d d(gap, gap, 0);
    quad(c, osg::Vec3d(0, 0, 1) + d, osg::Vec3d(1, 0, 1) + d, osg::Vec3d(1, 1, 1) + d, osg::Vec3d(0, 1, 1) + d);
    return c;
}

// The unit cube whose front face is split at the middle of its bottom edge: a point the bottom face
// does not have.
Corners tJunction()
{
    Corners c = box({0, 0, 0}, {1, 1, 1}, -1, 2);
    const osg::Vec3d a(0, 0, 0), m(0.5, 0, 0), b(1, 0, 0), e(1, 0, 1), h(0, 0, 1);
    c.insert(c.end(), {a, m, h, m, b, e, m, e, h});
    return c;
}

// As the reader builds a body: one vertex array, the triangles as indices into it.
osg::ref_ptr<osg::Geode> bodyOf(const Corners& corners)
{
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (const auto& p : corners) {
        triangles->push_back(unsigned(points->size()));
        points->push_back(osg::Vec3(p));
    }
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(points.get());
    g->addPrimitiveSet(triangles.get());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(g.get());
    return geode;
}

struct Case
{
    std::string name;
    Corners corners;
    Closure closure;
    double volume;
    std::size_t shells;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class SurfaceCases : public ::testing::TestWithParam<Case>
{
};

// The one answer, and what each tool makes of it: a cap, a volume and one-sided drawing for a closed
// body, none of them for an open one.
TEST_P(SurfaceCases, ToolsAgreeWithTheSurface)
{
    const Case& c = GetParam();
    const SurfaceTopology loose = SurfaceTopology::ofTriangles(c.corners);
    const osg::ref_ptr<osg::Geode> body = bodyOf(c.corners);
    const SurfaceTopology read = SurfaceTopology::ofBody(*body);
    for (const SurfaceTopology* s : {&loose, &read}) {
        EXPECT_EQ(s->closure(), c.closure);
        EXPECT_NEAR(s->volume(), c.volume, 1e-9);
        EXPECT_EQ(s->shellCount(), c.shells);
    }
    const bool closed = c.closure != Closure::Open;
    EXPECT_EQ(Vantor::SectionCapping::isClosed(body.get()), closed) << "cap";
    double volume = -1;
    EXPECT_EQ(Vantor::MeasureGeo::volume(c.corners, volume), closed) << "volume";
    EXPECT_NEAR(volume, c.volume, 1e-9);
    const auto facing = Vantor::EffectManager::facingOf(*body);
    EXPECT_EQ(facing != Vantor::EffectManager::SurfaceFacing::Open, closed) << "one-sided drawing";
    if (closed) {
        EXPECT_EQ(facing == Vantor::EffectManager::SurfaceFacing::Outward, c.closure == Closure::Outward);
    }
}

const osg::Vec3d O(0, 0, 0), I(1, 1, 1);

INSTANTIATE_TEST_SUITE_P(
    Bodies, SurfaceCases,
    ::testing::Values(
        Case{"ClosedCube", box(O, I), Closure::Outward, 1.0, 1},
        Case{"InsideOutCube", reversed(box(O, I)), Closure::Inward, 1.0, 1},
        Case{"OpenBox", box(O, I, -1, 1), Closure::Open, 0.0, 1},
        // Edges still used twice, but one face runs with its neighbours instead of against them.
        Case{"FlippedFace", box(O, I, 2), Closure::Open, 0.0, 1},
        Case{"TwoShells", box(O, I) + box({3, 0, 0}, {4, 2, 1}), Closure::Outward, 3.0, 2},
        Case{"TwoShellsWoundApart", box(O, I) + reversed(box({3, 0, 0}, {4, 2, 1})), Closure::Open, 0.0, 2},
        // Two cubes touching along one edge: four uses, two each way.
        Case{"EdgeUsedFourTimes", box(O, I) + box({1, 1, 0}, {2, 2, 1}), Closure::Outward, 2.0, 1},
        Case{"EdgeUsedFourTimesOneWay", box(O, I) + box({1, 1, 0}, {2, 2, 1}, 4), Closure::Open, 0.0, 1},
        Case{"FaceTwice", box(O, I) + bottomFace(), Closure::Open, 0.0, 1},
        Case{"TJunction", tJunction(), Closure::Open, 0.0, 1},
        Case{"UnweldedSeam", seamed(1e-3), Closure::Open, 0.0, 2},
        Case{"SeamWithinTheWeld", seamed(1e-8), Closure::Outward, 1.0, 1},
        // Corners that weld together add nothing; a sliver along an edge adds uses of one direction.
        Case{"CollapsedTriangles", box(O, I) + Corners{O, O, I, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, Closure::Outward, 1.0, 1},
        Case{"SliverOnAnEdge", box(O, I) + Corners{O, {0.5, 0, 0}, {1, 0, 0}}, Closure::Open, 0.0, 1},
        Case{"NoTriangles", Corners{}, Closure::Open, 0.0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A body drawn as quads rather than indexed triangles is the same closed cube to all three tools; the
// volume is measured from the body as the measure command picks it.
TEST(SurfaceTopology, QuadsCloseAsTrianglesDo)
{
    const Corners cube = box(O, I);
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    for (std::size_t i = 0; i < cube.size(); i += 6)
        for (std::size_t k : {0, 1, 2, 5})
            points->push_back(osg::Vec3(cube[i + k]));
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(points.get());
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, GLsizei(points->size())));
    osg::ref_ptr<osg::Geode> body = new osg::Geode;
    body->addDrawable(g.get());

    EXPECT_TRUE(Vantor::SectionCapping::isClosed(body.get()));
    EXPECT_EQ(Vantor::EffectManager::facingOf(*body), Vantor::EffectManager::SurfaceFacing::Outward);
    Vantor::FeatureGeo::Solid solid;
    ASSERT_TRUE(Vantor::FeatureGeo::solidFromBody(body.get(), osg::Matrixd::scale(2, 2, 2), solid));
    double volume = 0;
    EXPECT_TRUE(Vantor::MeasureGeo::volume(solid.triangles, volume));
    EXPECT_NEAR(volume, 8.0, 1e-9);
}

// An index outside its array leaves the body open, whatever the rest of it.
TEST(SurfaceTopology, IndexOutsideTheArrayLeavesTheBodyOpen)
{
    osg::ref_ptr<osg::Geode> body = bodyOf(box(O, I));
    auto* triangles = static_cast<osg::DrawElementsUInt*>(body->getDrawable(0)->asGeometry()->getPrimitiveSet(0));
    triangles->push_back(0);
    triangles->push_back(1);
    triangles->push_back(999);
    EXPECT_EQ(SurfaceTopology::ofBody(*body).closure(), Closure::Open);
    EXPECT_FALSE(Vantor::SectionCapping::isClosed(body.get()));
}

// Faces tessellated apart (each its own array) weld into one surface; lines add nothing.
TEST(SurfaceTopology, FacesInTheirOwnArraysWeldIntoOneSurface)
{
    const Corners cube = box(O, I);
    osg::ref_ptr<osg::Geode> body = new osg::Geode;
    for (std::size_t f = 0; f < cube.size(); f += 6)
        body->addDrawable(bodyOf(Corners(cube.begin() + f, cube.begin() + f + 6))->getDrawable(0));
    osg::ref_ptr<osg::Geometry> edges = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> ends = new osg::Vec3Array;
    ends->push_back(osg::Vec3(0, 0, 0));
    ends->push_back(osg::Vec3(5, 5, 5));
    edges->setVertexArray(ends.get());
    edges->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 2));
    body->addDrawable(edges.get());
    const SurfaceTopology s = SurfaceTopology::ofBody(*body);
    EXPECT_EQ(s.closure(), Closure::Outward);
    EXPECT_EQ(s.points().size(), 8u);
    EXPECT_EQ(s.sharedArray(), nullptr);
    EXPECT_NEAR(s.volume(), 1.0, 1e-9);
}

// A strip of `faces` unit squares, each face a geometry of its own: with an array of its own (as a
// merge leaves a body) or all drawing from one array (as the reader builds one).
osg::ref_ptr<osg::Geode> strip(unsigned int faces, bool oneArray)
{
    osg::ref_ptr<osg::Geode> body = new osg::Geode;
    osg::ref_ptr<osg::Vec3Array> shared = new osg::Vec3Array;
    for (unsigned int x = 0; oneArray && x <= faces; ++x) {
        shared->push_back(osg::Vec3(float(x), 0, 0));
        shared->push_back(osg::Vec3(float(x), 1, 0));
    }
    for (unsigned int f = 0; f < faces; ++f) {
        osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
        osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
        const unsigned int a = oneArray ? 2 * f : 0, b = oneArray ? 2 * f + 2 : 1;
        const unsigned int c = oneArray ? b + 1 : 2, d = oneArray ? a + 1 : 3;
        for (unsigned int i : {a, b, c, a, c, d})
            triangles->push_back(i);
        if (oneArray) {
            g->setVertexArray(shared.get());
        } else {
            const float x = float(f);
            osg::ref_ptr<osg::Vec3Array> own = new osg::Vec3Array;
            for (const osg::Vec3& p : {osg::Vec3(x, 0, 0), osg::Vec3(x + 1, 0, 0), osg::Vec3(x + 1, 1, 0), osg::Vec3(x, 1, 0)})
                own->push_back(p);
            g->setVertexArray(own.get());
        }
        g->addPrimitiveSet(triangles.get());
        body->addDrawable(g.get());
    }
    return body;
}

// Welding a body of many face geometries is linear in the body: four times the faces cost about four
// times the bytes, whether each face has its own array or all share one. (Room reserved face by face
// copied everything welded so far for each face, and a shared array was gone through for each face.)
TEST(SurfaceTopology, ManyFacesWeldInLinearWork)
{
    for (bool oneArray : {false, true}) {
        SCOPED_TRACE(oneArray ? "one array" : "an array per face");
        std::size_t bytes[2] = {0, 0};
        const unsigned int sizes[2] = {500, 2000};
        for (int i = 0; i < 2; ++i) {
            const osg::ref_ptr<osg::Geode> body = strip(sizes[i], oneArray);
            t_allocated = 0;
            t_counting = true;
            const SurfaceTopology s = SurfaceTopology::ofBody(*body);
            t_counting = false;
            bytes[i] = t_allocated;
            EXPECT_EQ(s.points().size(), 2u * sizes[i] + 2);
            EXPECT_EQ(s.triangles().size(), 2u * sizes[i]);
            EXPECT_EQ(s.shellCount(), 1u);
            EXPECT_EQ(s.closure(), Closure::Open);
        }
        EXPECT_LT(double(bytes[1]) / double(bytes[0]), 5.5)
            << bytes[0] << " bytes for " << sizes[0] << " faces, " << bytes[1] << " for " << sizes[1];
    }
}

// The edges' balance, judged in passes over ranges of points (so a body merged from a whole model
// never holds all its edge uses at once), against the sorted uses of every edge in one list.
TEST(SurfaceTopology, EdgesAreJudgedAlikeHoweverManyPassesTheyTake)
{
    const std::vector<std::pair<const char*, Corners>> bodies = {
        {"cube", box(O, I)},
        {"inside out", reversed(box(O, I))},
        {"flipped face", box(O, I, 2)},
        {"open box", box(O, I, -1, 1)},
        {"two shells", box(O, I) + box({3, 0, 0}, {4, 2, 1})},
        {"edge used four times", box(O, I) + box({1, 1, 0}, {2, 2, 1})},
        {"edge used four times one way", box(O, I) + box({1, 1, 0}, {2, 2, 1}, 4)},
        {"face twice", box(O, I) + bottomFace()},
        {"t-junction", tJunction()},
        {"sliver on an edge", box(O, I) + Corners{O, {0.5, 0, 0}, {1, 0, 0}}},
    };
    for (const auto& [name, corners] : bodies) {
        SCOPED_TRACE(name);
        const SurfaceTopology s = SurfaceTopology::ofTriangles(corners);
        bool balanced = true;
        const auto& uses = s.edgeUses();
        ASSERT_EQ(uses.size(), 3 * s.triangles().size());
        for (std::size_t i = 0; i < uses.size();) {
            int balance = 0;
            std::size_t end = i;
            for (; end < uses.size() && uses[end].edge == uses[i].edge; ++end)
                balance += uses[end].forward ? 1 : -1;
            balanced = balanced && balance == 0;
            i = end;
        }
        for (std::size_t perPass : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(8), std::size_t(1000)})
            EXPECT_EQ(SurfaceTopology::edgesRunBothWays(s.triangles(), s.points().size(), perPass), balanced) << perPass;
    }
    const std::vector<std::array<unsigned int, 3>> outside = {{0, 1, 2}, {0, 2, 3}};
    EXPECT_FALSE(SurfaceTopology::edgesRunBothWays(outside, 3)) << "a corner past the points";
}

// The welded points are the first corner to land in each cell, in the order the corners come, and a
// triangle is its corners' points: checked against a plain welder on bodies large enough to make the
// weld table grow, read as loose triangles, as faces with arrays of their own and as faces sharing one.
TEST(SurfaceTopology, WeldsAsAPlainWelderWouldAtAnySize)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lattice(0, 99);
    std::uniform_real_distribution<double> jitter(-4e-5, 4e-5); // the cell is about 8.6e-5 here
    Corners corners;
    for (int i = 0; i < 60000; ++i) {
        // Some corners repeat one of the last ones, moved a little: they weld, or land in the next cell.
        if (i > 10 && random() % 3 == 0)
            corners.push_back(corners[corners.size() - 1 - random() % 10] + osg::Vec3d(jitter(random), jitter(random), 0));
        else
            corners.push_back(osg::Vec3d(lattice(random), lattice(random), lattice(random)));
    }
    corners.resize(corners.size() - corners.size() % 3);

    struct Face
    {
        osg::ref_ptr<osg::Vec3Array> points;
        std::vector<unsigned int> indices;
    };
    // The same corners as faces of 300 triangles: each with its own array, or all drawing from one.
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "faces share one array" : "an array per face");
        osg::ref_ptr<osg::Vec3Array> one = new osg::Vec3Array;
        std::vector<Face> faces;
        for (std::size_t f = 0; f < corners.size(); f += 900) {
            Face face;
            face.points = shared ? one : osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
            for (std::size_t i = f; i < std::min(corners.size(), f + 900); ++i) {
                face.indices.push_back(unsigned(face.points->size()));
                face.points->push_back(osg::Vec3(corners[i]));
            }
            faces.push_back(face);
        }
        osg::ref_ptr<osg::Geode> body = new osg::Geode;
        osg::BoundingBoxd box;
        for (const Face& face : faces) {
            osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
            g->setVertexArray(face.points.get());
            g->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES, face.indices.begin(), face.indices.end()));
            body->addDrawable(g.get());
            box.expandBy(osg::Vec3d(g->getBoundingBox()._min));
            box.expandBy(osg::Vec3d(g->getBoundingBox()._max));
        }
        // This triangle is left out, and the body open (set once the bounds are known: their
        // computation reads every index).
        faces[3].indices[7] = 5000000;
        (*static_cast<osg::DrawElementsUInt*>(body->getDrawable(3)->asGeometry()->getPrimitiveSet(0)))[7] = 5000000;
        const SurfaceTopology s = SurfaceTopology::ofBody(*body);

        const double cell = SurfaceTopology::weldCell(box);
        std::map<std::tuple<long long, long long, long long>, unsigned int> cells;
        std::vector<osg::Vec3d> points;
        std::vector<unsigned int> firstIndex;
        std::vector<std::array<unsigned int, 3>> triangles;
        for (const Face& face : faces) {
            for (std::size_t t = 0; t + 2 < face.indices.size(); t += 3) {
                const unsigned int* i = &face.indices[t];
                if (i[0] >= face.points->size() || i[1] >= face.points->size() || i[2] >= face.points->size())
                    continue;
                std::array<unsigned int, 3> w{};
                for (int k = 0; k < 3; ++k) {
                    const osg::Vec3d p((*face.points)[i[k]]);
                    const auto key = std::make_tuple(std::llround(p.x() / cell), std::llround(p.y() / cell), std::llround(p.z() / cell));
                    auto found = cells.emplace(key, unsigned(points.size()));
                    if (found.second) {
                        points.push_back(p);
                        firstIndex.push_back(i[k]);
                    }
                    w[k] = found.first->second;
                }
                if (w[0] != w[1] && w[1] != w[2] && w[0] != w[2])
                    triangles.push_back(w);
            }
        }
        EXPECT_GT(points.size(), 40000u) << "more than the weld table first takes";
        EXPECT_LT(points.size(), corners.size() - 1000) << "some corners weld";
        EXPECT_EQ(s.points(), points);
        EXPECT_EQ(s.triangles(), triangles);
        EXPECT_EQ(s.closure(), Closure::Open);
        if (shared) {
            EXPECT_EQ(s.sharedArray(), one.get());
            EXPECT_EQ(s.firstIndex(), firstIndex);
        }
    }
}

bool sameMatrix(const osg::Matrixd& a, const osg::Matrixd& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a(r, c) - b(r, c)) > 1e-9)
                return false;
    return true;
}

// The view's camera holds the scene as its child: its view matrix is no part of a placement. A part
// reached twice (an instance) is placed along the path through the node asked for.
TEST(NodeMatrix, PlacementLeavesTheCameraOutAndFollowsTheAskedPath)
{
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    camera->setViewMatrix(osg::Matrixd::translate(0, 0, -50));
    osg::ref_ptr<osg::MatrixTransform> left = new osg::MatrixTransform(osg::Matrixd::translate(-10, 0, 0));
    osg::ref_ptr<osg::MatrixTransform> right = new osg::MatrixTransform(osg::Matrixd::translate(10, 0, 0));
    osg::ref_ptr<osg::MatrixTransform> part = new osg::MatrixTransform(osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS));
    osg::ref_ptr<osg::Geode> body = new osg::Geode;
    camera->addChild(left.get());
    camera->addChild(right.get());
    left->addChild(part.get());
    right->addChild(part.get());
    part->addChild(body.get());

    EXPECT_TRUE(sameMatrix(Vantor::worldMatrixOf(part.get()), part->getMatrix() * left->getMatrix()));
    EXPECT_TRUE(sameMatrix(Vantor::parentWorldMatrixOf(part.get()), left->getMatrix()));
    EXPECT_TRUE(sameMatrix(Vantor::worldMatrixOf(part.get(), right.get()), part->getMatrix() * right->getMatrix()));
    EXPECT_TRUE(sameMatrix(Vantor::worldMatrixOf(body.get(), right.get()), part->getMatrix() * right->getMatrix()));
    EXPECT_TRUE(sameMatrix(Vantor::worldMatrixOf(nullptr), osg::Matrixd()));
    osg::ref_ptr<osg::MatrixTransform> alone = new osg::MatrixTransform(osg::Matrixd::translate(1, 2, 3));
    EXPECT_TRUE(sameMatrix(Vantor::worldMatrixOf(alone.get()), alone->getMatrix()));
    EXPECT_TRUE(sameMatrix(Vantor::parentWorldMatrixOf(alone.get()), osg::Matrixd()));
}

// A pick on a node below transforms: the path down to it, and its hits carried into world coordinates,
// points and the hit drawables' own frames both, the view's camera left out.
TEST(ScenePick, HitsBelowTransformsComeInWorldCoordinates)
{
    // A square of side 2 on its own z = 0, turned a quarter about Z and lifted to z = 3 by the frames above.
    osg::ref_ptr<osg::Geode> square = new osg::Geode;
    square->addDrawable(osg::createTexturedQuadGeometry(osg::Vec3(-1, -1, 0), osg::Vec3(2, 0, 0), osg::Vec3(0, 2, 0)));
    osg::ref_ptr<osg::MatrixTransform> part = new osg::MatrixTransform(osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS));
    osg::ref_ptr<osg::MatrixTransform> root = new osg::MatrixTransform(osg::Matrixd::translate(0, 0, 2));
    osg::ref_ptr<osg::MatrixTransform> top = new osg::MatrixTransform(osg::Matrixd::translate(0, 0, 1));
    part->addChild(square.get());
    root->addChild(part.get());
    top->addChild(root.get());
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    view->setSceneData(top.get());
    osg::Camera* camera = view->getCamera();
    camera->setViewport(0, 0, 100, 100);
    camera->setProjectionMatrixAsPerspective(30.0, 1.0, 1.0, 100.0);
    camera->setViewMatrixAsLookAt(osg::Vec3d(0.5, 0, 10), osg::Vec3d(0.5, 0, 0), osg::Vec3d(0, 1, 0));

    EXPECT_EQ(Vantor::nodePathOf(square.get()),
              (osg::NodePath{camera, top.get(), root.get(), part.get(), square.get()}));
    EXPECT_EQ(Vantor::nodePathOf(square.get()), square->getParentalNodePaths().front());
    EXPECT_TRUE(Vantor::nodePathOf(nullptr).empty());

    Vantor::ScenePick pick;
    ASSERT_TRUE(Vantor::pickBelow(view.get(), root.get(), 0.0, 0.0, pick));
    EXPECT_EQ(pick.rootPath, (osg::NodePath{camera, top.get(), root.get()}));
    const Vantor::ScenePick::Hit& hit = *pick.hits.begin();
    EXPECT_LT((pick.worldPoint(hit) - osg::Vec3d(0.5, 0, 3)).length(), 1e-6);
    // The square's corner (1, 1, 0), turned to (-1, 1) and lifted.
    EXPECT_LT((osg::Vec3d(1, 1, 0) * pick.worldMatrix(hit) - osg::Vec3d(-1, 1, 3)).length(), 1e-6);

    EXPECT_FALSE(Vantor::pickBelow(view.get(), root.get(), 0.9, 0.9, pick)); // beside the square
    EXPECT_TRUE(pick.hits.empty());
    EXPECT_FALSE(Vantor::pickBelow(view.get(), nullptr, 0.0, 0.0, pick));
    EXPECT_FALSE(Vantor::pickBelow(nullptr, root.get(), 0.0, 0.0, pick));
}

// Faces are the filled primitives; their triangles come out three indices each, strips and quads split.
TEST(MeshPrimitives, FacesAndTheirTriangles)
{
    for (GLenum mode : {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP, GL_POLYGON})
        EXPECT_TRUE(Vantor::isFaceMode(mode)) << mode;
    for (GLenum mode : {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP})
        EXPECT_FALSE(Vantor::isFaceMode(mode)) << mode;

    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(new osg::Vec3Array(6));
    g->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 2));
    EXPECT_FALSE(Vantor::isFaceGeometry(*g));
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 2, 4));
    EXPECT_TRUE(Vantor::isFaceGeometry(*g));
    std::vector<unsigned int> triangles;
    Vantor::appendTriangles(*g, triangles, 10);
    EXPECT_EQ(triangles, (std::vector<unsigned int>{10, 11, 12, 10, 12, 13, 12, 13, 14, 13, 15, 14}));
}

// What a reader attaches for the tools, made by hand: the feature layer reads it through its own
// interface and places it, with no reader linked.
class OneCylinder : public osg::Object, public Vantor::FeatureGeo::FaceFeatures
{
public:
    OneCylinder() = default;
    OneCylinder(const OneCylinder& o, const osg::CopyOp& op) : osg::Object(o, op) {}
    META_Object(test, OneCylinder)
    bool faceHolding(std::size_t index, Vantor::FeatureGeo::FaceRange& out) const override
    {
        if (index >= 3)
            return false;
        out.id = 7;
        out.first = 0;
        out.count = 3;
        out.form.type = Vantor::FeatureGeo::Face::Cylinder;
        out.form.axisPoint = osg::Vec3d(0, 0, 0);
        out.form.axisDir = osg::Vec3d(0, 0, 1);
        out.form.radius = 2.0;
        return true;
    }
};

TEST(FeatureData, AnalyticFormsComeThroughTheFeatureLayer)
{
    osg::ref_ptr<osg::Geode> body = bodyOf(Corners{{2, 0, 0}, {0, 2, 0}, {0, 2, 1}});
    osg::Drawable* drawable = body->getDrawable(0);
    Vantor::FeatureGeo::Face face;
    EXPECT_FALSE(Vantor::FeatureGeo::faceFromDrawable(drawable, 0, osg::Matrixd(), face)); // nothing attached
    drawable->getOrCreateUserDataContainer()->addUserObject(new OneCylinder);
    const osg::Matrixd toWorld = osg::Matrixd::scale(3, 3, 3) * osg::Matrixd::translate(1, 0, 0);
    ASSERT_TRUE(Vantor::FeatureGeo::faceFromDrawable(drawable, 0, toWorld, face));
    EXPECT_EQ(face.type, Vantor::FeatureGeo::Face::Cylinder);
    EXPECT_EQ(face.id, 7u);
    EXPECT_NEAR(face.radius, 6.0, 1e-12);
    EXPECT_NEAR((face.axisPoint - osg::Vec3d(1, 0, 0)).length(), 0.0, 1e-12);
    ASSERT_EQ(face.triangles.size(), 3u);
    EXPECT_NEAR((face.triangles[0] - osg::Vec3d(7, 0, 0)).length(), 0.0, 1e-6);
}

} // namespace
