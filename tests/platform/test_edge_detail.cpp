// Edge lines thinned by their size on the screen: every level stays within the bound it states, a
// frame picks the coarsest level within half a pixel, and the picture does not change.

#include "support/OffscreenFrame.h"
#include "support/TestSupport.h"
#include "vantor/model/EdgeDetail.h"

#include <osg/Geode>
#include <osg/GraphicsContext>
#include <osg/Image>
#include <osg/PolygonOffset>
#include <osgViewer/Viewer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Vantor::EdgeDetail;

namespace {

// Points of a polyline and the GL_LINES list walking through them in order.
struct Lines
{
    // Shared vertex array; every index in list refers to it, and each call to addRun appends to
    // both.
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawElementsUInt> list = new osg::DrawElementsUInt(GL_LINES);

    // A run through new points; closed runs end on their first point.
    void addRun(const std::vector<osg::Vec3>& run, bool closed = false)
    {
        // Offset of the run's first point, so its indices follow earlier runs: after a 128-point
        // circle, the next run starts at index 128.
        const unsigned first = unsigned(points->size());
        for (const osg::Vec3& p : run)
            points->push_back(p);
        // Joins each point to the one before it, so n points give n-1 segments and a single point
        // gives none; closing adds the last-to-first segment, so a closed 128-point circle has 128
        // segments.
        for (unsigned i = 1; i < run.size(); ++i) {
            list->push_back(first + i - 1);
            list->push_back(first + i);
        }
        if (closed) {
            list->push_back(first + unsigned(run.size()) - 1);
            list->push_back(first);
        }
    }
};

// Evenly spaced points at angle 2πi/segments, starting at centre+(radius,0,z); the first point is
// not repeated, since addRun closes the loop itself.
std::vector<osg::Vec3> circle(const osg::Vec3& centre, float radius, int segments, float z = 0.0f)
{
    std::vector<osg::Vec3> points;
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * M_PI * i / segments;
        points.push_back(centre + osg::Vec3(float(radius * std::cos(a)), float(radius * std::sin(a)), z));
    }
    return points;
}

double distanceToSegment(const osg::Vec3d& p, const osg::Vec3d& a, const osg::Vec3d& b)
{
    const osg::Vec3d ab = b - a;
    // The projection parameter is clamped to [0,1], so points beyond either end measure to the
    // nearer end. A zero-length segment measures to a. Example: p=(2,1,0), a=origin, b=(1,0,0)
    // gives t=2, clamped to 1, so the distance is 1.
    const double t = ab.length2() > 0 ? std::clamp(((p - a) * ab) / ab.length2(), 0.0, 1.0) : 0.0;
    return (p - (a + ab * t)).length();
}

// The connected runs of a list, as point index sequences.
std::vector<std::vector<unsigned>> runsOf(const osg::DrawElementsUInt& list)
{
    std::vector<std::vector<unsigned>> runs;
    // A segment extends the current run when its first index equals the previous segment's second.
    // Otherwise it starts a new run. addRun always gives a new run fresh indices, so runs never
    // merge, and a closed loop stays one run ending on its first index. A trailing odd index is
    // ignored.
    for (std::size_t s = 0; s + 1 < list.size(); s += 2) {
        if (runs.empty() || s == 0 || list[s] != list[s - 1])
            runs.push_back({list[s]});
        runs.back().push_back(list[s + 1]);
    }
    return runs;
}

} // namespace

TEST(EdgeDetail, EachLevelStaysWithinItsBoundAndKeepsItsRuns)
{
    // A fixed seed keeps the noisy run the same on every execution.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::vector<osg::Vec3> helix, zigzag, noisy;
    for (int i = 0; i < 300; ++i)
        helix.emplace_back(std::cos(i * 0.1f), std::sin(i * 0.1f), i * 0.01f);
    for (int i = 0; i < 41; ++i)
        zigzag.emplace_back(float(i), (i % 2) ? 1.0f : 0.0f, 0.0f);
    for (int i = 0; i < 97; ++i)
        noisy.emplace_back(i * 0.2f + jitter(random), jitter(random), jitter(random));

    Lines lines;
    lines.addRun(circle(osg::Vec3(), 5.0f, 128), true);
    lines.addRun(helix);
    lines.addRun(zigzag);
    lines.addRun(noisy);
    lines.addRun({osg::Vec3(9, 9, 9), osg::Vec3(10, 9, 9)}); // a lone segment
    lines.addRun(circle(osg::Vec3(20, 0, 0), 1.0f, 6), true); // too short to thin

    // One bound per level. Level 0 is the full list with bound 0, and bounds must never shrink as
    // levels get coarser.
    const std::vector<float> bounds = EdgeDetail::deviations(*lines.points, *lines.list);
    ASSERT_GE(bounds.size(), 5u);
    EXPECT_EQ(bounds[0], 0.0f);
    const auto fullRuns = runsOf(*lines.list);
    for (unsigned k = 0; k < bounds.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        if (k > 0) {
            EXPECT_GE(bounds[k], bounds[k - 1]);
        }
        const auto runs = runsOf(*EdgeDetail::level(*lines.list, k));
        // Thinning must keep every run, in the same order, so runs can be paired by position.
        ASSERT_EQ(runs.size(), fullRuns.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto& full = fullRuns[r];
            const auto& thin = runs[r];
            // Same ends, at least four segments (or all of them), and every point of the full run
            // within the bound of the thinned run's segment that replaces it.
            EXPECT_EQ(thin.front(), full.front());
            EXPECT_EQ(thin.back(), full.back());
            // thin.size()-1 counts segments. The lone segment needs only min(4,1)=1. The six-point
            // closed circle has 7 indices and 6 segments, so it needs 4.
            EXPECT_GE(thin.size() - 1, std::min<std::size_t>(4, full.size() - 1));
            // at walks the full run in step with the thinned one. For each thinned segment a→b,
            // the full points from at up to, but not including, b are checked against it. b is
            // checked again as the start of the next segment, where its distance is zero. The
            // factor 1+1e-6 allows for float rounding.
            std::size_t at = 0;
            for (std::size_t s = 1; s < thin.size(); ++s) {
                const osg::Vec3d a = (*lines.points)[thin[s - 1]], b = (*lines.points)[thin[s]];
                while (at < full.size() && full[at] != thin[s]) {
                    EXPECT_LE(distanceToSegment((*lines.points)[full[at]], a, b), bounds[k] * (1 + 1e-6))
                        << "run " << r << " point " << at;
                    ++at;
                }
            }
        }
    }

    // The bound is near the truth for a circle (a circle's sagitta), so thinning is not given away.
    Lines ring;
    ring.addRun(circle(osg::Vec3(), 1.0f, 256), true);
    const std::vector<float> ringBounds = EdgeDetail::deviations(*ring.points, *ring.list);
    ASSERT_GE(ringBounds.size(), 4u);
    for (unsigned k = 1; k < ringBounds.size(); ++k) {
        // The test takes level k to span 2^k of the 256 segments. 1−cos(half) is then the chord's
        // sagitta on the unit circle. Example: k=2 gives half≈0.0491 and sagitta≈0.0012, so the
        // bound must stay under about 0.00157.
        const double half = M_PI * (1 << k) / 256; // half the angle a thinned segment spans
        EXPECT_LE(ringBounds[k], 1.3 * (1.0 - std::cos(half))) << "level " << k;
    }
}

TEST(EdgeDetail, ListsThatCannotThinAreLeftAsTheyAre)
{
    Lines apart; // separate segments, as the edges of a box
    // Twelve one-segment runs: nothing can be dropped from any of them.
    for (int i = 0; i < 12; ++i)
        apart.addRun({osg::Vec3(float(i), 0, 0), osg::Vec3(float(i), 1, 0)});
    Lines shortRuns;
    // A closed run of 7 segments and an open run of 4. The test expects both to stay whole, with
    // only level 0.
    shortRuns.addRun(circle(osg::Vec3(), 1.0f, 7), true);
    shortRuns.addRun(circle(osg::Vec3(3, 0, 0), 1.0f, 5));
    Lines empty;

    for (Lines* lines : {&apart, &shortRuns, &empty}) {
        EXPECT_EQ(EdgeDetail::deviations(*lines->points, *lines->list).size(), 1u);
        for (unsigned k : {1u, 3u})
            EXPECT_EQ(EdgeDetail::level(*lines->list, k)->asVector(), lines->list->asVector());
    }

    // An index outside the points: no levels at all, the list is drawn as it is.
    Lines broken;
    broken.addRun(circle(osg::Vec3(), 1.0f, 64), true);
    broken.list->push_back(0);
    // Index 500 is past the 64 points, so deviations must return no levels rather than read out of
    // range.
    broken.list->push_back(500);
    EXPECT_TRUE(EdgeDetail::deviations(*broken.points, *broken.list).empty());
}

TEST(EdgeDetail, ChoosesTheCoarsestLevelWithinTolerance)
{
    // Levels 2 and 3 share the bound 0.04. The cases require the highest level whose bound is at
    // most the tolerance, so 0.04 picks 3 and 0.039 picks 1. NaN, negative tolerances and empty
    // bounds give 0.
    const std::vector<float> bounds = {0.0f, 0.01f, 0.04f, 0.04f, 0.2f};
    const struct { double tolerance; unsigned level; } cases[] = {
        {0.0, 0}, {0.005, 0}, {0.01, 1}, {0.039, 1}, {0.04, 3}, {0.1, 3}, {0.25, 4}, {10.0, 4},
        {std::nan(""), 0}, {-1.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EdgeDetail::choose(bounds, c.tolerance), c.level) << "tolerance " << c.tolerance;
    EXPECT_EQ(EdgeDetail::choose({0.0f}, 1.0), 0u);
    EXPECT_EQ(EdgeDetail::choose({}, 1.0), 0u);
}

TEST(EdgeDetail, UnitsPerPixelFollowTheProjectionTheScaleAndTheNearestPoint)
{
    const osg::ref_ptr<osg::Viewport> port = new osg::Viewport(0, 0, 800, 600);
    const osg::Viewport& viewport = *port;
    const osg::ref_ptr<osg::Viewport> large = new osg::Viewport(0, 0, 1600, 1200);
    const osg::ref_ptr<osg::Viewport> none = new osg::Viewport(0, 0, 0, 0);
    const osg::Matrixd perspective = osg::Matrixd::perspective(30.0, 800.0 / 600.0, 0.1, 1000.0);
    const osg::BoundingSphere unit(osg::Vec3(), 1.0f);
    // Places the model `distance` units in front of the eye along −z.
    auto at = [](double distance) { return osg::Matrixd::translate(0, 0, -distance); };

    const double far = EdgeDetail::unitsPerPixel(at(101), perspective, viewport, unit);
    const double near = EdgeDetail::unitsPerPixel(at(11), perspective, viewport, unit);
    EXPECT_GT(far, 0.0);
    // The unit sphere's nearest point is 100 away at 101 and 10 away at 11, so the ratio is
    // exactly 10.
    EXPECT_NEAR(far / near, 10.0, 1e-9); // the nearest point of the sphere counts
    // Twice the pixels across the same view halves the units per pixel.
    EXPECT_NEAR(EdgeDetail::unitsPerPixel(at(101), perspective, *large, unit), far / 2, 1e-12);
    // A 2× model scale with a 0.5 radius gives the same sphere in the eye's frame. Each model unit
    // now covers twice the screen, so the answer is in halved units.
    EXPECT_NEAR(EdgeDetail::unitsPerPixel(osg::Matrixd::scale(2, 2, 2) * at(101), perspective, viewport,
                                          osg::BoundingSphere(osg::Vec3(), 0.5f)),
                far / 2, 1e-12);

    // Unknown: the eye inside or behind the body, an empty viewport, a broken matrix.
    EXPECT_EQ(EdgeDetail::unitsPerPixel(at(0.5), perspective, viewport, unit), 0.0);
    // The whole sphere lies behind the eye.
    EXPECT_EQ(EdgeDetail::unitsPerPixel(at(-20), perspective, viewport, unit), 0.0);
    EXPECT_EQ(EdgeDetail::unitsPerPixel(at(50), perspective, *none, unit), 0.0);
    EXPECT_EQ(EdgeDetail::unitsPerPixel(osg::Matrixd::scale(0, 0, 0) * at(50), perspective, viewport, unit), 0.0);
    // A default BoundingSphere is invalid, so its size on the screen is unknown.
    EXPECT_EQ(EdgeDetail::unitsPerPixel(at(50), perspective, viewport, osg::BoundingSphere()), 0.0);

    // Orthographic: the distance does not matter.
    const osg::Matrixd ortho = osg::Matrixd::ortho(-8, 8, -6, 6, -100, 100);
    // 16 units of width over 800 pixels gives 0.02 at any distance.
    EXPECT_NEAR(EdgeDetail::unitsPerPixel(at(5), ortho, viewport, unit), 16.0 / 800.0, 1e-12);
    EXPECT_NEAR(EdgeDetail::unitsPerPixel(at(50), ortho, viewport, unit), 16.0 / 800.0, 1e-12);

    // What it promises: a step of that length anywhere in the sphere, in any direction, moves the
    // point by at most a pixel on the screen, under a rotated, sheared and off-centre view.
    const osg::Matrixd window = osg::Matrixd::translate(1, 1, 1) * osg::Matrixd::scale(400, 300, 0.5);
    const osg::Matrixd views[] = {
        at(30),
        osg::Matrixd::rotate(0.7, osg::Vec3d(1, 2, 3)) * at(12),
        osg::Matrixd(1, 0.4, 0, 0, 0, 1, 0, 0, 0.3, 0, 1.5, 0, 0, 0, 0, 1) * osg::Matrixd::translate(2, -1, -9),
    };
    // An asymmetric frustum, so the view axis is not at the screen centre.
    const osg::Matrixd projections[] = {perspective, osg::Matrixd::frustum(-0.02, 0.09, -0.03, 0.05, 0.1, 100), ortho};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    for (const osg::Matrixd& view : views) {
        for (const osg::Matrixd& projection : projections) {
            const double step = EdgeDetail::unitsPerPixel(view, projection, viewport, unit);
            ASSERT_GT(step, 0.0);
            const osg::Matrixd toScreen = view * projection * window;
            double worst = 0.0;
            for (int i = 0; i < 2000; ++i) {
                osg::Vec3d p(any(random), any(random), any(random));
                // Samples outside the unit ball are rejected; each kept point is paired with a
                // random unit direction.
                if (p.length() > 1.0)
                    continue;
                osg::Vec3d d(any(random), any(random), any(random));
                d.normalize();
                const osg::Vec3d a = p * toScreen, b = (p + d * step) * toScreen;
                worst = std::max(worst, std::hypot(a.x() - b.x(), a.y() - b.y()));
            }
            EXPECT_LE(worst, 1.0 + 1e-9);
            // The largest movement must come close to the promise, so the step is not
            // over-cautious.
            EXPECT_GT(worst, 0.2); // and it is not needlessly small
        }
    }
}

namespace {

// The surface the thinned and full lines are drawn on, unlit.
class Offscreen : public nerio_test::OffscreenFrame
{
public:
    static constexpr int W = 320, H = 240;
    Offscreen() : OffscreenFrame(W, H) {}
    bool open()
    {
        // Set before open so the viewer starts without a light.
        viewer().setLightingMode(osg::View::NO_LIGHT);
        if (!OffscreenFrame::open())
            return false;
        camera().setProjectionMatrixAsPerspective(30.0, double(W) / H, 0.5, 500.0);
        // Keeps the set projection rather than fitting near and far to the scene, so full and
        // thinned draws use identical depth ranges.
        camera().setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        return true;
    }
};

bool dark(const osg::Image& image, int x, int y)
{
    // Lines are drawn at 0.1 (about 25 of 255) and faces at 0.8, so a red channel under 100
    // separates line pixels from faces.
    return image.data(x, y)[0] < 100;
}

// Pixels of lines in one image with no line pixel of the other within a pixel.
int strayPixels(const osg::Image& from, const osg::Image& to)
{
    // Counts dark pixels of from with no dark pixel of to in their 3×3 neighbourhood. Both
    // directions are tested, so neither image may gain or lose lines.
    int stray = 0;
    for (int y = 0; y < from.t(); ++y) {
        for (int x = 0; x < from.s(); ++x) {
            if (!dark(from, x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < to.s() && v < to.t() && dark(to, u, v);
                }
            }
            stray += near ? 0 : 1;
        }
    }
    return stray;
}

int darkPixels(const osg::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.t(); ++y) {
        for (int x = 0; x < image.s(); ++x)
            count += dark(image, x, y) ? 1 : 0;
    }
    return count;
}

osg::ref_ptr<osg::Geometry> edgeGeometry(osg::Vec3Array* points, osg::DrawElementsUInt* lines, bool bufferObjects)
{
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    // Buffer objects are switched by the parameter, so both array paths are drawn.
    g->setUseDisplayList(false);
    g->setUseVertexBufferObjects(bufferObjects);
    g->setVertexArray(points);
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back(osg::Vec4(0.1f, 0.1f, 0.1f, 1.0f));
    g->setColorArray(colour.get(), osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(lines);
    g->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    return g;
}

// A grid of cylinders: faces pushed back as the model's faces are, the two rims as edge lines.
struct Cylinders
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    std::vector<osg::ref_ptr<osg::Geometry>> edges;

    Cylinders(bool bufferObjects, int segments, bool withFaces)
    {
        for (int i = 0; i < 9; ++i) {
            // i%3−1 and i/3−1 run over −1..1, giving a 3×3 grid spaced 3 units around the origin.
            const osg::Vec3 centre(float(i % 3 - 1) * 3.0f, float(i / 3 - 1) * 3.0f, 0.0f);
            Lines rims;
            // Bottom rim points take indices 0..n−1 and top rim points n..2n−1.
            rims.addRun(circle(centre, 1.0f, segments, -0.5f), true);
            rims.addRun(circle(centre, 1.0f, segments, 0.5f), true);
            osg::ref_ptr<osg::Geometry> edge = edgeGeometry(rims.points.get(), rims.list.get(), bufferObjects);
            edges.push_back(edge);
            geode->addDrawable(edge.get());
            if (!withFaces)
                continue;
            const unsigned n = unsigned(segments);
            osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
            // The cap centres become indices 2n and 2n+1. The edge geometry shares this array, but
            // its list never uses them.
            rims.points->push_back(centre + osg::Vec3(0, 0, -0.5f));
            rims.points->push_back(centre + osg::Vec3(0, 0, 0.5f));
            for (unsigned s = 0; s < n; ++s) {
                const unsigned t = (s + 1) % n;
                // Per segment: two side triangles, a bottom-cap triangle around 2n and a top-cap
                // triangle around 2n+1. t wraps, so the last segment (s=n−1) joins back to point
                // 0.
                for (unsigned v : {s, t, n + t, s, n + t, n + s, 2 * n, t, s, 2 * n + 1, n + s, n + t})
                    triangles->push_back(v);
            }
            osg::ref_ptr<osg::Geometry> faces = new osg::Geometry;
            faces->setUseDisplayList(false);
            faces->setUseVertexBufferObjects(bufferObjects);
            faces->setVertexArray(rims.points.get());
            osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
            colour->push_back(osg::Vec4(0.8f, 0.85f, 0.9f, 1.0f));
            faces->setColorArray(colour.get(), osg::Array::BIND_OVERALL);
            faces->addPrimitiveSet(triangles.get());
            osg::StateSet* state = faces->getOrCreateStateSet();
            state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
            // Pushes face depths back, so rim lines lying on the faces pass the depth test.
            state->setAttributeAndModes(new osg::PolygonOffset(1.0f, 1.0f));
            geode->addDrawable(faces.get());
        }
    }

    void thin(bool on)
    {
        for (auto& edge : edges)
            edge->setDrawCallback(on ? new EdgeDetail : nullptr);
    }

    unsigned level() const
    {
        auto* detail = dynamic_cast<const EdgeDetail*>(edges.front()->getDrawCallback());
        // Reads only the first cylinder's level; 0 when no callback is attached.
        return detail ? detail->lastLevel() : 0;
    }
};

class EdgeDetailDrawn : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Drawn tests skip rather than fail where no display or pixel buffer exists.
        if (!nerio_test::hasDisplay())
            GTEST_SKIP() << "needs an X display";
        if (!surface.open())
            GTEST_SKIP() << "no pixel buffer on this display";
    }

    Offscreen surface;
};

} // namespace

TEST_P(EdgeDetailDrawn, FarCirclesDrawThinnedAndLookTheSameNearOnesWhole)
{
    Cylinders rings(GetParam(), 64, false);
    const struct { osg::Vec3d eye; bool thinned; } views[] = {
        {osg::Vec3d(0, -70, 50), true},
        {osg::Vec3d(0, -4, 3), false},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.thinned ? "far" : "near");
        // Thinning is switched off before each full draw, because the previous view left it on.
        rings.thin(false);
        osg::ref_ptr<osg::Image> full = surface.draw(rings.geode.get(), view.eye);
        rings.thin(true);
        osg::ref_ptr<osg::Image> thinned = surface.draw(rings.geode.get(), view.eye);
        if (view.thinned)
            EXPECT_GE(rings.level(), 2u);
        else
            EXPECT_EQ(rings.level(), 0u);
        // Enough line pixels that the two-way comparison is not trivially satisfied by blank
        // images.
        EXPECT_GT(darkPixels(*full), 300);
        EXPECT_EQ(strayPixels(*full, *thinned), 0);
        EXPECT_EQ(strayPixels(*thinned, *full), 0);
    }
}

TEST_P(EdgeDetailDrawn, ThinnedEdgesStillShowOverTheirFaces)
{
    Cylinders solids(GetParam(), 48, true);
    const osg::Vec3d eye(10, -60, 35);
    solids.thin(false);
    osg::ref_ptr<osg::Image> full = surface.draw(solids.geode.get(), eye);
    solids.thin(true);
    osg::ref_ptr<osg::Image> thinned = surface.draw(solids.geode.get(), eye);
    // From this eye the rims must thin at least one level.
    EXPECT_GE(solids.level(), 1u);
    EXPECT_GT(darkPixels(*full), 300);
    // A chord cuts inside the rim: where it ran behind the faces the rim would break up.
    EXPECT_EQ(strayPixels(*full, *thinned), 0);
    EXPECT_EQ(strayPixels(*thinned, *full), 0);
}

// Runs each drawn test with buffer objects and with client arrays, named after the choice.
INSTANTIATE_TEST_SUITE_P(Arrays, EdgeDetailDrawn, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "BufferObjects" : "ClientArrays";
                         });
