// A section drawn in a shown scene view: a closed body cut in half shows its cap, an open mesh none.
#include "osgqt/GraphicsWindowQt.h"
#include "support/FrameWait.h"
#include "support/TestSupport.h"
#include "support/ViewCamera.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"

#include "vantor/model/Model.h"
#include "vantor/section/SectionManager.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Geometry>

#include <QDir>
#include <QTest>

#include <string>
#include <vector>

namespace {

// A cube of side 2 around `at`, as quads; without its back face (+y) when open.
osg::ref_ptr<Vantor::Model> cube(const char* name, const osg::Vec3& at, bool closed)
{
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    const osg::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float s : {-1.0f, 1.0f}) {
            if (!closed && a == 1 && s > 0)
                continue;
            const osg::Vec3 normal = axes[a] * s;
            const osg::Vec3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            // Wound outward on every side: a closed body is one whose faces all turn the same way.
            const osg::Vec3 b = s > 0 ? w : -w;
            for (const osg::Vec3& p : {normal - u - b, normal + u - b, normal + u + b, normal - u + b}) {
                v->push_back(p);
                n->push_back(normal);
            }
        }
    }
    g->setVertexArray(v.get());
    g->setNormalArray(n.get(), osg::Array::BIND_PER_VERTEX);
    g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, GLsizei(v->size())));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(g.get());
    osg::ref_ptr<Vantor::Model> m = new Vantor::Model;
    m->setName(name);
    m->setMatrix(osg::Matrix::translate(at));
    m->addChild(geode.get());
    m->setColor(osg::Vec4(0.7f, 0.7f, 0.7f, 1));
    return m;
}

bool near(QRgb c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

// The model shown in a 400 x 300 view looking along +y at the origin from `distance`, cut by a plane
// through the origin facing the camera (the near halves go, the cuts face the viewer), whose cap is
// the plane's green at 60 %.
struct CutView
{
    bool open(Vantor::Model* top, double distance)
    {
        model.setModel(top);
        view.setSceneModel(&model);
        view.resize(400, 300);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        handler = nerio_test::lookAtOrigin(view, osg::Vec3d(0, -distance, 0));
        gl = qobject_cast<osgQt::GLWidget*>(view.graphicsWidget());
        sections = model.getSectionManager();
        if (!gl || !sections.valid())
            return false;
        section = new Vantor::Section;
        section->setPlane(osg::Plane(osg::Vec3d(0, 1, 0), osg::Vec3d(0, 0, 0)));
        section->setPlaneColor(osg::Vec4(0, 1, 0, 1));
        section->setShowPlane(false);
        sections->InsertSection(section, -1);
        sections->OpenSection(section);
        return section->getOpened();
    }
    QRgb pixel(const QImage& img, const osg::Vec3d& world) const
    {
        osg::Camera* camera = view.getView()->getCamera();
        const osg::Vec3d n = world * camera->getViewMatrix() * camera->getProjectionMatrix();
        const int x = int((n.x() + 1) * 0.5 * (img.width() - 1));
        const int y = int((img.height() - 1) - (n.y() + 1) * 0.5 * (img.height() - 1));
        return img.pixel(x, y);
    }
    static bool capped(QRgb c) { return near(c, 0, 153, 0); }
    static void keep(const QImage& img, const char* name)
    {
        if (!qEnvironmentVariable("NERIO_KEEP_SHOTS").isEmpty())
            img.save(QDir(qEnvironmentVariable("NERIO_KEEP_SHOTS")).filePath(name));
    }

    SceneModel model;
    SceneView view;
    osg::ref_ptr<PickingHandler> handler;
    osgQt::GLWidget* gl = nullptr;
    osg::ref_ptr<Vantor::SectionManager> sections;
    osg::ref_ptr<Vantor::Section> section;
};

} // namespace

TEST(SectionCappingGl, ClosedBodyShowsItsCapOpenMeshShowsNone)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
    top->setName("Top");
    top->addChild(cube("closed", osg::Vec3(-2, 0, 0), true).get());
    top->addChild(cube("open", osg::Vec3(2, 0, 0), false).get());
    CutView cut;
    ASSERT_TRUE(cut.open(top.get(), 20));
    EXPECT_EQ(cut.section->getCapping()->getNumBodies(), 1u) << "only the closed cube is capped";
    nerio_test::waitFrames(cut.view, 3);

    QImage img;
    (void)QTest::qWaitFor(
        [&] {
            img = cut.gl->grabFramebuffer();
            return CutView::capped(cut.pixel(img, osg::Vec3d(-2, 0, 0)));
        },
        5000);
    CutView::keep(img, "capping.png");
    const QRgb closedCut = cut.pixel(img, osg::Vec3d(-2, 0, 0));
    const QRgb openCut = cut.pixel(img, osg::Vec3d(2, 0, 0));
    EXPECT_TRUE(CutView::capped(closedCut)) << "cap colour (the plane colour at 60 %) expected, got " << std::hex << closedCut;
    EXPECT_FALSE(near(openCut, 0, 153, 0, 30)) << "no cap in the open mesh, got " << std::hex << openCut;

    // Closing the section takes the cap away.
    cut.sections->CloseSection(cut.section);
    nerio_test::waitFrames(cut.view, 3);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !near(cut.pixel(cut.gl->grabFramebuffer(), osg::Vec3d(-2, 0, 0)), 0, 153, 0, 30); }, 5000));
}

// Copies of `body` placed at each of `places` along x under one top.
osg::ref_ptr<Vantor::Model> copiesAt(osg::Node* body, const std::vector<double>& places, std::vector<osg::ref_ptr<Vantor::Model>>& copies)
{
    osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
    top->setName("Top");
    for (double x : places) {
        osg::ref_ptr<Vantor::Model> copy = new Vantor::Model;
        copy->setName("copy");
        copy->setMatrix(osg::Matrix::translate(x, 0, 0));
        copy->addChild(body);
        copy->setColor(osg::Vec4(0.7f, 0.7f, 0.7f, 1));
        top->addChild(copy.get());
        copies.push_back(copy);
    }
    return top;
}

// Whether the cut shows its cap at each of `places` as `expected` says, within the deadline.
::testing::AssertionResult cappedAt(CutView& cut, const std::vector<double>& places, const std::vector<bool>& expected, const char* shot)
{
    QImage img;
    std::vector<bool> seen;
    const bool same = QTest::qWaitFor(
        [&] {
            img = cut.gl->grabFramebuffer();
            seen.clear();
            for (double x : places)
                seen.push_back(CutView::capped(cut.pixel(img, osg::Vec3d(x, 0, 0))));
            return seen == expected;
        },
        5000);
    CutView::keep(img, shot);
    std::string text;
    for (bool b : seen)
        text += b ? "capped " : "not ";
    return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << text;
}

// Copies of one part share its body: each placement is cut and capped, not the first one alone (three
// copies drew the first one's cap three times, the stencil's bit flipped back and forth, and gave a cap
// to it alone), and a hidden copy gets none.
TEST(SectionCappingGl, EveryCopyOfASharedBodyShowsItsCap)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    osg::ref_ptr<Vantor::Model> original = cube("copy", osg::Vec3(), true);
    osg::ref_ptr<osg::Node> body = original->getChild(0);
    const std::vector<double> places = {-4, 0, 4};
    std::vector<osg::ref_ptr<Vantor::Model>> copies;
    osg::ref_ptr<Vantor::Model> top = copiesAt(body.get(), places, copies);
    ASSERT_EQ(body->getNumParents(), 4u); // the three copies and the unused original
    CutView cut;
    ASSERT_TRUE(cut.open(top.get(), 30));
    EXPECT_EQ(cut.section->getCapping()->getNumBodies(), 1u) << "one body, however many placements";

    EXPECT_TRUE(cappedAt(cut, places, {true, true, true}, "capping-copies.png"));
    copies[1]->setNodeMask(0);
    EXPECT_TRUE(cappedAt(cut, places, {true, false, true}, "capping-copies.png"));
    copies[1]->setNodeMask(~0u);
    EXPECT_TRUE(cappedAt(cut, places, {true, true, true}, "capping-copies.png"));
}

// The cap marks the inside by the parity of the bodies drawn there, so copies stacked exactly at one
// spot show it when their count is odd and not when it is even, however they are drawn.
TEST(SectionCappingGl, CopiesStackedExactlyCapAsTheirCountIsOddOrEven)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    osg::ref_ptr<Vantor::Model> original = cube("copy", osg::Vec3(), true);
    osg::ref_ptr<osg::Node> body = original->getChild(0);
    std::vector<osg::ref_ptr<Vantor::Model>> copies;
    // Two at -4, one at 0, three at 4, four at 8, interleaved.
    osg::ref_ptr<Vantor::Model> top = copiesAt(body.get(), {8, -4, 4, 0, 8, 4, -4, 8, 4, 8}, copies);
    CutView cut;
    ASSERT_TRUE(cut.open(top.get(), 40));
    const std::vector<double> spots = {-4, 0, 4, 8};
    EXPECT_TRUE(cappedAt(cut, spots, {false, true, true, false}, "capping-stacked.png"));
    // Hiding one of the three at 4 leaves two there.
    copies[2]->setNodeMask(0);
    EXPECT_TRUE(cappedAt(cut, spots, {false, true, false, false}, "capping-stacked.png"));
}
