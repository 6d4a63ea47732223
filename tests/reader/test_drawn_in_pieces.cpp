// A frame of many faces covering the window is drawn in pieces, the driver drawing each before the
// next is given: a software rasteriser otherwise holds the whole frame's triangles at once. The picture
// is the same; a model spread over the window is drawn in one piece.

#include "ReaderFixtures.h"
#include "support/OffscreenFrame.h"

#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/model/DriverFlush.h"

#include <gtest/gtest.h>

#include <osg/Image>

#include <cmath>
#include <random>

using namespace reader_test;
using Vantor::DriverFlush;

namespace {

constexpr int W = 1024, H = 1024;

// A model of `count` copies of one tetrahedron, each moved by up to `spread` along each axis.
bool writeCopies(const std::string& path, int count, float spread)
{
    auto tetra = tetrahedron(material(200, 40, 40));
    auto top = place("Top", nullptr, 0, 0, 0);
    top->Assembly(true);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> move(-spread, spread);
    for (int i = 0; i < count; ++i)
        top->AddSubInstance(place("c" + std::to_string(i), tetra, move(random), move(random), move(random)));
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(doc, {}, path, &error);
}

// The face drawables of a scene as placed, and how many draw through the read's callback; with
// `strip`, that callback is taken off them.
struct FaceCallbacks : osg::NodeVisitor {
    explicit FaceCallbacks(bool strip) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), strip(strip) {}
    void apply(osg::Geode& geode) override
    {
        for (unsigned int d = 0; d < geode.getNumDrawables(); ++d) {
            osg::Geometry* g = geode.getDrawable(d)->asGeometry();
            if (!g || g->getNumPrimitiveSets() == 0 || g->getPrimitiveSet(0)->getMode() != GL_TRIANGLES)
                continue;
            ++faces;
            withCallback += g->getDrawCallback() == Vantor::driverFlush() ? 1 : 0;
            if (strip)
                g->setDrawCallback(nullptr);
        }
    }
    bool strip;
    int faces = 0;
    int withCallback = 0;
};

int differingPixels(const osg::Image& a, const osg::Image& b)
{
    int differ = 0;
    for (int y = 0; y < a.t(); ++y)
        for (int x = 0; x < a.s(); ++x)
            differ += std::memcmp(a.data(x, y), b.data(x, y), 3) != 0 ? 1 : 0;
    return differ;
}

} // namespace

TEST(DrawnInPieces, CopiesCoveringTheWindowAreDrawnInPiecesWithTheSamePicture)
{
    nerio_test::OffscreenFrame screen(W, H);
    if (!screen.open())
        GTEST_SKIP() << "no GL surface";
    screen.camera().setProjectionMatrixAsPerspective(40.0, 1.0, 0.01, 100.0);
    dazo_test::ScratchDir dir;
    struct Case {
        const char* name;
        int count;
        float spread;
        osg::Vec3d eye;
        bool inPieces;
    };
    const double window = double(W) * H;
    // Each copy seen from inside its own bounding sphere covers the window.
    const int piled = int(std::ceil(2.5 * DriverFlush::PixelsPerFlush / window));
    const Case cases[] = {
        {"piled a little apart, seen close", piled, 0.02f, osg::Vec3d(0.3, 0.3, 0.3), true},
        {"spread over the window", 2000, 200.0f, osg::Vec3d(0, -700, 150), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("copies.dazo");
        ASSERT_TRUE(writeCopies(file, c.count, c.spread));
        DazoReaderWriter reader;
        osg::ref_ptr<osg::Node> scene = reader.readNode(file);
        ASSERT_TRUE(scene);
        FaceCallbacks count(false);
        scene->accept(count);
        EXPECT_EQ(count.withCallback, count.faces);
        EXPECT_GE(count.faces, c.count);

        const osg::Vec3d centre(0, 0, 0.25);
        const std::uint64_t before = DriverFlush::flushes();
        osg::ref_ptr<osg::Image> pieces = screen.draw(scene.get(), c.eye, centre);
        const std::uint64_t waits = DriverFlush::flushes() - before;
        if (c.inPieces) {
            EXPECT_GE(waits, 2u);
            EXPECT_LE(waits, 3u);
        } else {
            EXPECT_EQ(waits, 0u);
        }

        FaceCallbacks off(true);
        scene->accept(off);
        osg::ref_ptr<osg::Image> whole = screen.draw(scene.get(), c.eye, centre);
        EXPECT_EQ(DriverFlush::flushes() - before, waits);
        EXPECT_EQ(differingPixels(*pieces, *whole), 0);
        int background = 0; // something was drawn
        for (int y = 0; y < whole->t(); ++y)
            for (int x = 0; x < whole->s(); ++x)
                background += whole->data(x, y)[1] == 255 ? 1 : 0;
        EXPECT_LT(background, whole->s() * whole->t());
    }
}

// The estimate against the sphere's own points put through the matrices: near what they cover, at the
// origin and 4e7 away alike.
TEST(DrawnInPieces, WhatASphereCoversIsEstimatedInDouble)
{
    using V = osg::Vec3d;
    auto look = [](const V& eye, const V& at, const V& up) { return osg::Matrixd::lookAt(eye, at, up); };
    osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 1600, 1000);
    const double window = 1600.0 * 1000.0;
    const osg::Matrixd perspective = osg::Matrixd::perspective(30.0, 1.6, 0.1, 1e4);
    const osg::Matrixd orthographic = osg::Matrixd::ortho(-16.0, 16.0, -10.0, 10.0, -1e4, 1e4);
    // What the sphere's surface covers, taken as the ellipse inside the box of its projected points
    // (clipped to the window); -1 when a point lies behind the eye.
    auto reference = [&](const osg::BoundingSphered& s, const osg::Matrixd& place, const osg::Matrixd& view,
                         const osg::Matrixd& projection) {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (int i = 0; i < 60; ++i) {
            for (int j = 0; j <= 30; ++j) {
                const double a = 2 * M_PI * i / 60, b = M_PI * j / 30;
                const osg::Vec3d local = s.center() +
                                         osg::Vec3d(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)) * s.radius();
                const osg::Vec4d clip = osg::Vec4d(local, 1.0) * place * view * projection;
                if (clip.w() <= 0)
                    return -1.0;
                const double x = (clip.x() / clip.w() + 1) * 800, y = (clip.y() / clip.w() + 1) * 500;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        const double w = std::min(x1, 1600.0) - std::max(x0, 0.0), h = std::min(y1, 1000.0) - std::max(y0, 0.0);
        return w > 0 && h > 0 ? M_PI / 4 * w * h : 0.0;
    };
    const double far = 4e7;
    const osg::BoundingSphered unit(osg::Vec3d(0, 0, 0), 1.0);
    const osg::BoundingSphered offCentre(osg::Vec3d(0.5, -0.25, 2.0), 0.75);
    struct Case {
        const char* name;
        osg::BoundingSphered sphere;
        osg::Matrixd place, view, projection;
        double least, most; // estimate over reference; for least < 0: the estimate itself, exactly
    };
    const osg::Matrixd turned = osg::Matrixd::scale(3, 3, 3) * osg::Matrixd::rotate(0.7, osg::Vec3d(1, 2, 3));
    const Case cases[] = {
        {"ahead", unit, {}, look(V{0, -10, 0}, V{}, V{0, 0, 1}), perspective, 1.0, 2.0},
        {"ahead, 4e7 away", unit, osg::Matrixd::translate(far, far, 0),
         look(V{far, far - 10, 0}, V{far, far, 0}, V{0, 0, 1}), perspective, 1.0, 2.0},
        {"turned, grown, off the axis", offCentre, turned * osg::Matrixd::translate(far, -far, far),
         look(V{far - 4, -far - 30, far + 3}, V{far, -far, far}, V{0, 0, 1}), perspective, 0.7, 2.0},
        {"far and small", unit, {}, look(V{0, -5000, 0}, V{}, V{0, 0, 1}), perspective, 0.7, 2.0},
        {"orthographic, 4e7 away", offCentre, osg::Matrixd::translate(far, 0, 0),
         look(V{far, -100, 0}, V{far, 0, 0}, V{0, 0, 1}), orthographic, 0.9, 1.2},
        {"around the eye", unit, {}, look(V{0, -0.5, 0}, V{0, 1, 0}, V{0, 0, 1}), perspective, -window, 0},
        {"behind the eye", unit, {}, look(V{0, 10, 0}, V{0, 20, 0}, V{0, 0, 1}), perspective, -0.0, 0},
        {"larger than the window", unit, {}, look(V{0, -1.5, 0}, V{}, V{0, 0, 1}), perspective, -window, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double estimate = DriverFlush::pixelsCovered(c.sphere, c.place * c.view, c.projection, *viewport);
        if (c.least <= 0) {
            EXPECT_EQ(estimate, -c.least);
            continue;
        }
        const double ref = reference(c.sphere, c.place, c.view, c.projection);
        ASSERT_GT(ref, 0.0);
        EXPECT_GE(estimate, c.least * ref);
        EXPECT_LE(estimate, c.most * ref);
    }
}
