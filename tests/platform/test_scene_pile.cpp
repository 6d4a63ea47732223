// How deep placed bodies pile at one place, on scenes built here: piles of every kind are found
// wherever they stand, and the arrangements of real assemblies are not taken for piles.

#include "vantor/model/Body.h"
#include "vantor/model/ScenePile.h"

#include <gtest/gtest.h>

#include <osg/Geometry>
#include <osg/MatrixTransform>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A body over a box of the given size, its corner at the origin.
osg::ref_ptr<Vantor::Body> box(double x, double y, double z)
{
    // Corner c takes its x from bit 0, its y from bit 1 and its z from bit 2; for example, c = 5
    // gives (x, 0, z).
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    for (int c = 0; c < 8; ++c)
        points->push_back(osg::Vec3(c & 1 ? x : 0, c & 2 ? y : 0, c & 4 ? z : 0));
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(points);
    // Only the first six corners are drawn, as two triangles.
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));
    osg::ref_ptr<Vantor::Body> body = new Vantor::Body;
    body->addDrawable(geometry);
    return body;
}

// A scene of bodies, each under a transform of its own.
struct Scene {
    // Each body gets its own transform under this root, so one body node can sit under many
    // transforms as shared copies.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    void add(osg::Node* body, const osg::Matrixd& m)
    {
        osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform(m);
        t->addChild(body);
        root->addChild(t);
    }
};

} // namespace

TEST(ScenePile, PilesAreFoundAndAssembliesAreNot)
{
    // A pile of exactly `most` counts as at the bound; past(most) is expected only when more than
    // `most` bodies pile.
    const std::size_t most = Vantor::MaxScenePile;
    const double far = 4e7;
    struct Case {
        const char* name;
        std::function<void(Scene&)> make;
        bool past;
    };
    const osg::ref_ptr<Vantor::Body> cube = box(1, 1, 1);
    // Places n copies of the shared cube 1e-4 apart along x from `at`, so they overlap almost
    // wholly.
    const auto jittered = [&](Scene& s, std::size_t n, double at) {
        for (std::size_t i = 0; i < n; ++i)
            s.add(cube, osg::Matrixd::translate(at + 1e-4 * double(i), 0, 0));
    };
    const Case cases[] = {
        {"a pile at the bound", [&](Scene& s) { jittered(s, most, 0); }, false},
        {"a pile past it", [&](Scene& s) { jittered(s, most + 1, 0); }, true},
        {"a pile past it beside a part a thousand kilometres long",
         [&](Scene& s) {
             jittered(s, most + 1, 0);
             s.add(box(1e6, 1, 1), osg::Matrixd::translate(1e6, 0, 0));
         },
         true},
        {"a pile past it 4e7 from the origin, a micrometre apart",
         [&](Scene& s) {
             // i <= most places most + 1 cubes, so this pile is one past the bound.
             for (std::size_t i = 0; i <= most; ++i)
                 s.add(cube, osg::Matrixd::translate(far + 1e-6 * double(i), far, far));
         },
         true},
        {"different parts piled past it",
         [&](Scene& s) {
             // A fresh box on each pass makes the pile from distinct bodies rather than one shared
             // node.
             for (std::size_t i = 0; i <= most; ++i)
                 s.add(box(1, 1, 1), osg::Matrixd::translate(1e-4 * double(i), 0, 0));
         },
         true},
        {"thin plates stacked past it",
         [&](Scene& s) {
             // Each plate sits 0.001 above the last, exactly its own thickness, so the stack is
             // one plate thick per step.
             const osg::ref_ptr<Vantor::Body> plate = box(10, 10, 0.001);
             for (std::size_t i = 0; i <= most; ++i)
                 s.add(plate, osg::Matrixd::translate(0, 0, 0.001 * double(i)));
         },
         true},
        {"rods crossing at their ends, past it",
         [&](Scene& s) {
             // The translate centres the rod's cross-section on the x axis before the turn. The
             // turns step by 2π/(most + 1), so all rods share the end at the origin and spread
             // over a full circle.
             const osg::ref_ptr<Vantor::Body> rod = box(100, 2, 2);
             for (std::size_t i = 0; i <= most; ++i)
                 s.add(rod, osg::Matrixd::translate(0, -1, -1) *
                                osg::Matrixd::rotate(2 * M_PI * double(i) / double(most + 1), osg::Z_AXIS));
         },
         true},
        {"twenty thousand copies placed exactly alike",
         [&](Scene& s) {
             // Copies in one exact placement are expected not to count as a pile, however many
             // there are.
             for (int i = 0; i < 20000; ++i)
                 s.add(cube, osg::Matrixd::translate(3, 4, 5));
         },
         false},
        {"copies placed exactly alike through bodies of their own over one drawable",
         [&](Scene& s) {
             // Each copy is a new Body copied from the cube, so the bodies differ but their
             // geometry is the same.
             for (int i = 0; i < 5000; ++i)
                 s.add(new Vantor::Body(*cube), osg::Matrixd::translate(3, 4, 5));
         },
         false},
        {"twenty thousand cubes side by side, touching",
         [&](Scene& s) {
             // Layers are 30 by 30; for example, i = 931 lands at (1, 1, 1).
             for (int i = 0; i < 20000; ++i)
                 s.add(cube, osg::Matrixd::translate(i % 30, (i / 30) % 30, i / 900));
         },
         false},
        {"a bundle of two thousand long rods, at a slant",
         [&](Scene& s) {
             // Rods stand 1.1 apart in rows of 45, so neighbours leave a 0.1 gap, and the whole
             // bundle is then turned 0.5 about (1, 1, 1).
             const osg::ref_ptr<Vantor::Body> rod = box(1000, 1, 1);
             for (int i = 0; i < 2000; ++i)
                 s.add(rod, osg::Matrixd::translate(0, 1.1 * (i % 45), 1.1 * (i / 45)) *
                                osg::Matrixd::rotate(0.5, osg::Vec3d(1, 1, 1)));
         },
         false},
        {"a cube in a housing in a cabinet, nested a thousand deep",
         [&](Scene& s) {
             // Box i is scaled by i + 1 and shifted back by half that, which centres it on the
             // origin. For example, i = 2 spans -1.5 to 1.5, so each box holds all the smaller
             // ones.
             for (std::size_t i = 0; i < most; ++i)
                 s.add(box(1, 1, 1), osg::Matrixd::scale(osg::Vec3d(1, 1, 1) * double(i + 1)) *
                                         osg::Matrixd::translate(osg::Vec3d(-0.5, -0.5, -0.5) * double(i + 1)));
         },
         false},
        {"cubes flattened to squares by their placements, piled past it",
         [&](Scene& s) {
             // The zero z scale flattens each cube to a square, and the 0.3 turn about X tilts it.
             for (std::size_t i = 0; i <= most; ++i)
                 s.add(cube, osg::Matrixd::scale(1, 1, 0) * osg::Matrixd::rotate(0.3, osg::X_AXIS) *
                                 osg::Matrixd::translate(1e-4 * double(i), 0, 0));
         },
         true},
        {"plates piled past it, their placements projective",
         [&](Scene& s) {
             const osg::ref_ptr<Vantor::Body> plate = box(8, 8, 0); // widened to 1 thick, z from -0.5 to 0.5
             for (std::size_t i = 0; i <= most; ++i) {
                 osg::Matrixd m = osg::Matrixd::translate(1e-4 * double(i), 0, 0);
                 // With this entry the homogeneous w becomes 1 - 2z, so at z = 0 w is 1 and the
                 // plate stays where it is.
                 m(2, 3) = -2; // sends the widened box's side at z 0.5 to infinity; the plate itself stays
                 s.add(plate, m);
             }
         },
         true},
        {"cubes flattened to lines and points, piled past it: they cover next to nothing",
         [&](Scene& s) {
             // Odd i gives a unit line along x, and even i gives a single point.
             for (std::size_t i = 0; i <= most; ++i)
                 s.add(cube, osg::Matrixd::scale(i % 2 ? 1 : 0, 0, 0) * osg::Matrixd::translate(1e-4 * double(i), 0, 0));
         },
         false},
    };
    // Each case builds a new scene. After the look, unchecked must be false, meaning it finished
    // rather than stopping early.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.make(scene);
        const Vantor::ScenePile pile = Vantor::pileBelow(scene.root.get());
        EXPECT_EQ(pile.past(most), c.past) << "deepest " << pile.deepest << ", bounds met " << pile.meeting;
        EXPECT_FALSE(pile.unchecked);
    }
}

// A look that runs out of tests ends at once with what it found, said so.
TEST(ScenePile, ALookPastItsTestsEndsAndSaysSo)
{
    Scene scene;
    const osg::ref_ptr<Vantor::Body> cube = box(1, 1, 1);
    for (int i = 0; i < 3000; ++i)
        scene.add(cube, osg::Matrixd::translate(1e-4 * i, 0, 0));
    // The third argument of 500 stops the look before it has seen the pile. It reports unchecked,
    // and what it found so far does not pass 2000, although the whole scene does.
    const Vantor::ScenePile cut = Vantor::pileBelow(scene.root.get(), 2000, 500);
    EXPECT_TRUE(cut.unchecked);
    EXPECT_FALSE(cut.past(2000));
    const Vantor::ScenePile whole = Vantor::pileBelow(scene.root.get(), 2000);
    EXPECT_FALSE(whole.unchecked);
    EXPECT_TRUE(whole.past(2000));
}
