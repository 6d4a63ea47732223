/*
 * Tests the widget that hosts an OSG view in a Qt GL widget: its first camera, that a shown widget
 * draws its clear colour, the window and view surface formats, the mapping of Qt keys and cursors,
 * and how multisampling is chosen and how it shows. Tests that draw need a display and skip
 * without one; they grab the GL framebuffer and read pixels. The frame tests use framesDrawn,
 * isPacing and waitUntilResting to show that the widget draws only when asked: by a request, a
 * resize, input or continuous update. The multisampling policy and the default surface format are
 * process-wide, so the tests that change them put them back with scope guards.
 */
#include "osgqt/GraphicsWindowQt.h"
#include "view/OsgWidget.h"
#include "view/PickingHandler.h"
#include "support/FrameWait.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <osg/Geometry>
#include <osg/Group>
#include <osgGA/TrackballManipulator>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>

#include <functional>
#include <vector>

TEST(OsgWidget, InitialCameraIsSquareWithThirtyDegreeFovy)
{
    OsgWidget w;
    osg::ref_ptr<osgViewer::View> view = w.getView();
    ASSERT_TRUE(view.valid());
    const osg::Viewport* vp = view->getCamera()->getViewport();
    ASSERT_NE(vp, nullptr);
    // Before any resize the viewport is 100 × 100, which gives the aspect of 1 checked below.
    EXPECT_EQ(vp->width(), 100);
    EXPECT_EQ(vp->height(), 100);
    double fovy = 0, aspect = 0, zn = 0, zf = 0;
    ASSERT_TRUE(view->getCamera()->getProjectionMatrixAsPerspective(fovy, aspect, zn, zf));
    EXPECT_NEAR(fovy, 30.0, 1e-9);
    EXPECT_NEAR(aspect, 1.0, 1e-9);
    // The 30 ms pace that staysIdle below waits several ticks of.
    EXPECT_EQ(w.repaintInterval(), 30);
    EXPECT_NE(dynamic_cast<osgGA::TrackballManipulator*>(view->getCameraManipulator()), nullptr);
    EXPECT_EQ(view->getCamera()->getGraphicsContext()->getTraits()->windowName, "SceneView");
    EXPECT_NE(w.graphicsWidget(), nullptr);
}

TEST(OsgWidget, ShownWidgetRendersTheClearColour)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    OsgWidget w;
    // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153, the values checked below with a tolerance
    // of 2 for rounding.
    w.getView()->getCamera()->setClearColor(osg::Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    w.resize(320, 240);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(nerio_test::waitUntilResting(w));

    auto* gl = qobject_cast<osgQt::GLWidget*>(w.graphicsWidget());
    ASSERT_NE(gl, nullptr);
    const QImage img = gl->grabFramebuffer();
    ASSERT_FALSE(img.isNull());
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    EXPECT_NEAR(c.red(), 51, 2);
    EXPECT_NEAR(c.green(), 102, 2);
    EXPECT_NEAR(c.blue(), 153, 2);
    // The first resize brought the viewport to the widget's size.
    const osg::Viewport* vp = w.getView()->getCamera()->getViewport();
    // The viewport is in device pixels: widget width times devicePixelRatioF. For example, a
    // 320-wide GL widget at ratio 2 has a 640-pixel viewport.
    EXPECT_EQ(int(vp->width()), int(gl->width() * gl->devicePixelRatioF()));
}

TEST(OsgWidget, WindowComposesWithoutDepthBufferWhileTheViewDrawsDepthTested)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    const QSurfaceFormat saved = QSurfaceFormat::defaultFormat();
    // Puts the default format back in its destructor, even when an ASSERT returns early, so later
    // tests start from the same global format.
    struct Restore {
        QSurfaceFormat format;
        ~Restore() { QSurfaceFormat::setDefaultFormat(format); }
    } restore{saved};
    osgQt::GLWidget::initDefaultFormat();
    // The window only lays out finished pictures: no window-sized depth or stencil buffer.
    EXPECT_LE(QSurfaceFormat::defaultFormat().depthBufferSize(), 0);
    EXPECT_LE(QSurfaceFormat::defaultFormat().stencilBufferSize(), 0);

    OsgWidget w;
    auto* gl = qobject_cast<osgQt::GLWidget*>(w.graphicsWidget());
    ASSERT_NE(gl, nullptr);
    // The GL widget asks for its own depth and stencil buffers, so the view still depth-tests
    // while the window has neither.
    EXPECT_EQ(gl->format().depthBufferSize(), 24);
    EXPECT_EQ(gl->format().stencilBufferSize(), 8);

    // The near red square is drawn first, the far blue one after: depth testing keeps red in front.
    osg::Camera* camera = w.getView()->getCamera();
    camera->setClearColor(osg::Vec4(0, 0, 0, 1));
    // With an identity view the eye looks down -z. In the depth range -10 to 10, z = -1 is nearer
    // than z = -5.
    camera->setProjectionMatrixAsOrtho(0, 1, 0, 1, -10, 10);
    camera->setViewMatrix(osg::Matrix::identity());
    w.getView()->setCameraManipulator(nullptr);
    // Builds a quad over the whole unit view at depth z, with lighting off and depth testing on.
    // Its render bin number sets the draw order: bin 1 is drawn before bin 2.
    auto square = [](float z, const osg::Vec4& colour, int order) {
        osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
        osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
        for (const osg::Vec2& p : {osg::Vec2(0, 0), osg::Vec2(1, 0), osg::Vec2(1, 1), osg::Vec2(0, 1)})
            v->push_back(osg::Vec3(p, z));
        g->setVertexArray(v.get());
        osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
        c->push_back(colour);
        g->setColorArray(c.get(), osg::Array::BIND_OVERALL);
        g->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
        osg::StateSet* state = g->getOrCreateStateSet();
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
        state->setRenderBinDetails(order, "RenderBin");
        return g;
    };
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    scene->addChild(square(-1.0f, osg::Vec4(1, 0, 0, 1), 1)); // near (the eye looks down -z)
    scene->addChild(square(-5.0f, osg::Vec4(0, 0, 1, 1), 2)); // far
    w.getView()->setSceneData(scene.get());
    w.resize(120, 120);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(nerio_test::waitUntilResting(w));
    const QImage img = gl->grabFramebuffer();
    ASSERT_FALSE(img.isNull());
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    // Blue is drawn later but fails the depth test against red, so the centre stays pure red.
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.blue(), 0);
}

TEST(OsgQtMapping, CursorCodesAndKeys)
{
    EXPECT_EQ(osgQt::GLWidget::cursorShape(2), Qt::ArrowCursor);
    EXPECT_EQ(osgQt::GLWidget::cursorShape(23), Qt::OpenHandCursor);
    EXPECT_EQ(osgQt::GLWidget::cursorShape(24), Qt::ClosedHandCursor);
    EXPECT_EQ(osgQt::GLWidget::cursorShape(25), Qt::SizeVerCursor);
    EXPECT_EQ(osgQt::GLWidget::osgKey(Qt::Key_Space, " "), int(osgGA::GUIEventAdapter::KEY_Space));
    // Letters map to their lowercase character. The next line shows the same result when the text
    // is a control character.
    EXPECT_EQ(osgQt::GLWidget::osgKey(Qt::Key_A, "a"), int('a'));
    EXPECT_EQ(osgQt::GLWidget::osgKey(Qt::Key_A, QString(QChar(1))), int('a')); // Ctrl+A
    EXPECT_EQ(osgQt::GLWidget::osgKey(Qt::Key_Escape, ""), int(osgGA::GUIEventAdapter::KEY_Escape));
}

TEST(OsgQtMultisampling, SamplesByPolicyAndRenderer)
{
    using M = osgQt::GLWidget::Multisampling;
    const QString llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const QString hardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    struct Case {
        int requested;
        M policy;
        QString renderer;
        int max;
        int expected;
    } cases[] = {
        {8, M::Auto, hardware, 16, 8},
        {8, M::Auto, hardware, 4, 4},   // clamped to what the GL offers
        {8, M::Auto, hardware, 0, 8},   // limit unknown: the framebuffer clamps it
        {8, M::Auto, llvmpipe, 4, 0},   // every sample is another rasterisation on the CPU
        {8, M::Auto, "softpipe", 4, 0},
        {8, M::Auto, "Software Rasterizer", 4, 0},
        {8, M::On, llvmpipe, 4, 4},
        {8, M::Off, hardware, 16, 0},
        {0, M::On, hardware, 16, 0},    // nothing requested
        {-1, M::Auto, hardware, 16, 0},
    };
    // Prints each case's inputs on failure, so a mismatch names its row.
    for (const Case& c : cases)
        EXPECT_EQ(osgQt::GLWidget::resolveSamples(c.requested, c.policy, c.renderer, c.max), c.expected)
            << c.requested << " " << int(c.policy) << " " << c.renderer.toStdString() << " " << c.max;
}

TEST(OsgQtMultisampling, PolicyFromText)
{
    using M = osgQt::GLWidget::Multisampling;
    // Case and surrounding spaces are ignored. Text that is not recognised, including an empty
    // string, gives Auto.
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText("on"), M::On);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText(" ON "), M::On);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText("1"), M::On);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText("off"), M::Off);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText("0"), M::Off);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText("auto"), M::Auto);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText(""), M::Auto);
    EXPECT_EQ(osgQt::GLWidget::multisamplingFromText("8x"), M::Auto);
}

// Draws a white triangle over the lower left half of a black view (its edge the diagonal) and
// returns the picture.
static QImage drawEdge(osgQt::GLWidget::Multisampling policy, int& samples)
{
    // The policy is read when the widget's GL comes up, at its first show.
    osgQt::GLWidget::setMultisampling(policy);
    // Resets the process-wide policy to Auto on every return, including the early one when the
    // window never shows.
    struct Restore {
        ~Restore() { osgQt::GLWidget::setMultisampling(osgQt::GLWidget::Multisampling::Auto); }
    } restore;
    OsgWidget w;
    auto* gl = qobject_cast<osgQt::GLWidget*>(w.graphicsWidget());
    // Asks for 4 samples. The policy then decides how many the widget really gets.
    gl->setRequestedSamples(4);
    osg::Camera* camera = w.getView()->getCamera();
    camera->setClearColor(osg::Vec4(0, 0, 0, 1));
    camera->setProjectionMatrixAsOrtho2D(0, 1, 0, 1);
    camera->setViewMatrix(osg::Matrix::identity());
    w.getView()->setCameraManipulator(nullptr);
    osg::ref_ptr<osg::Geometry> triangle = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    // The vertices (-1,-1), (2,-1) and (-1,2) put the hypotenuse on x + y = 1, the diagonal of the
    // unit view, so everything below and left of it is white.
    v->push_back({-1.f, -1.f, 0.f});
    v->push_back({2.f, -1.f, 0.f});
    v->push_back({-1.f, 2.f, 0.f});
    triangle->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    c->push_back({1.f, 1.f, 1.f, 1.f});
    triangle->setColorArray(c.get(), osg::Array::BIND_OVERALL);
    triangle->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    triangle->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    w.getView()->setSceneData(triangle.get());
    w.resize(200, 200);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return QImage();
    nerio_test::waitFrames(w);
    QImage img;
    (void)QTest::qWaitFor(
        [&] {
            img = gl->grabFramebuffer();
            return !img.isNull() && qRed(img.pixel(20, 100)) == 255;
        },
        5000);
    // Read after the first show, when the widget's GL has applied the policy.
    samples = gl->samples();
    EXPECT_FALSE(gl->glRenderer().isEmpty());
    return img;
}

// Counts pixels whose red lies strictly between 20 and 235. Pure black (0) and white (255) are
// left out, so only blended pixels count.
static int greyPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int r = qRed(img.pixel(x, y));
            n += r > 20 && r < 235;
        }
    return n;
}

TEST(OsgQtMultisampling, ForcedSamplesSmoothEdgesAndOffDrawsPlain)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    int offSamples = -1, onSamples = -1;
    const QImage plain = drawEdge(osgQt::GLWidget::Multisampling::Off, offSamples);
    const QImage smooth = drawEdge(osgQt::GLWidget::Multisampling::On, onSamples);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(smooth.isNull());
    EXPECT_EQ(offSamples, 0);
    // If On still yields no samples, this GL has no multisampled framebuffer and the comparison
    // cannot be made.
    if (onSamples == 0)
        GTEST_SKIP() << "this GL offers no multisampled framebuffers";
    // Both show the triangle; only the multisampled picture has blended pixels along its edge.
    EXPECT_EQ(qRed(plain.pixel(20, 100)), 255);
    EXPECT_EQ(qRed(smooth.pixel(20, 100)), 255);
    // Pixel (190, 100) is about x 0.95, y 0.5. Since x + y > 1 it lies outside the triangle and
    // stays black.
    EXPECT_EQ(qRed(smooth.pixel(190, 100)), 0);
    EXPECT_EQ(greyPixels(plain), 0);
    // More than 50 blended pixels along a diagonal about 283 pixels long.
    EXPECT_GT(greyPixels(smooth), 50);
}

TEST(OsgQtMultisampling, AutoDrawsSoftwareGlWithoutSamples)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    int samples = -1;
    osgQt::GLWidget::setMultisampling(osgQt::GLWidget::Multisampling::Auto);
    OsgWidget w;
    auto* gl = qobject_cast<osgQt::GLWidget*>(w.graphicsWidget());
    gl->setRequestedSamples(8);
    w.resize(64, 64);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    nerio_test::waitFrames(w);
    samples = gl->samples();
    // The check applies only to software renderers; hardware GL skips it.
    if (!osgQt::GLWidget::isSoftwareRenderer(gl->glRenderer()))
        GTEST_SKIP() << "hardware GL: " << gl->glRenderer().toStdString();
    EXPECT_EQ(samples, 0);
    // The context does offer samples, so the zero above comes from the Auto policy.
    EXPECT_GT(gl->maxSamples(), 0); // read from the widget's own context
}

// ---------------------------------------------------------------- frames on demand

namespace {

// Asks for the next frame from each of the first `asks` frame events it sees, as an animation does.
class AskingHandler : public osgGA::GUIEventHandler
{
public:
    int asks = 0;
    int framesSeen = 0;
    // Counts each FRAME event and asks for one more frame while asks remain. It returns false so
    // the event still reaches the other handlers.
    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa, osg::Object*, osg::NodeVisitor*) override
    {
        if (ea.getEventType() != osgGA::GUIEventAdapter::FRAME)
            return false;
        ++framesSeen;
        if (asks > 0) {
            --asks;
            aa.requestRedraw();
        }
        return false;
    }
    using osgGA::GUIEventHandler::handle;
};

// Shows the widget and waits until the frames of its first show are over.
bool shownAndResting(OsgWidget& w)
{
    // A fixed size so each test's first show draws at the same size.
    w.resize(160, 120);
    w.show();
    return QTest::qWaitForWindowExposed(&w) && nerio_test::waitUntilResting(w);
}

// True when no frame comes within several ticks of the 30 ms pace.
bool staysIdle(OsgWidget& w)
{
    const unsigned drawn = w.framesDrawn();
    // qWaitFor is true once a frame is drawn or pacing starts within 150 ms, five ticks of 30 ms.
    // Negated, it is true only if neither happened.
    return !QTest::qWaitFor([&] { return w.framesDrawn() != drawn || w.isPacing(); }, 150);
}

} // namespace

TEST(OsgWidgetFrames, RestsUntilAskedThenDrawsOneFrame)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    OsgWidget w;
    ASSERT_TRUE(shownAndResting(w));
    EXPECT_TRUE(staysIdle(w));

    const unsigned before = w.framesDrawn();
    // Pacing starts at once. Exactly one frame follows, and then the widget rests again.
    w.requestFrame();
    EXPECT_TRUE(w.isPacing());
    ASSERT_TRUE(nerio_test::waitUntilResting(w));
    EXPECT_EQ(w.framesDrawn(), before + 1);
    EXPECT_TRUE(staysIdle(w));
}

// Dragging a window edge or a dock's splitter draws each step once, at the step's size.
TEST(OsgWidgetFrames, AResizeDrawsOneFrameAtTheNewSize)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    OsgWidget w;
    w.getView()->getCamera()->setClearColor(osg::Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    // OSG's own trackball asks for another frame on every resize; the view's manipulator does not.
    w.getView()->setCameraManipulator(new PickingHandler);
    ASSERT_TRUE(shownAndResting(w));
    auto* gl = qobject_cast<osgQt::GLWidget*>(w.graphicsWidget());
    ASSERT_NE(gl, nullptr);

    // Two steps: one wider and one narrower but taller than the 160 × 120 start.
    for (const QSize size : {QSize(300, 200), QSize(90, 240)}) {
        const unsigned before = w.framesDrawn();
        w.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.framesDrawn() > before; }, 5000)) << "no frame after the resize";
        ASSERT_TRUE(nerio_test::waitUntilResting(w));
        EXPECT_TRUE(staysIdle(w));
        // Exactly one frame per resize, and the viewport matches the new size in device pixels.
        EXPECT_EQ(w.framesDrawn(), before + 1) << size.width() << "x" << size.height();
        const osg::Viewport* vp = w.getView()->getCamera()->getViewport();
        EXPECT_EQ(int(vp->width()), int(gl->width() * gl->devicePixelRatioF()));
        EXPECT_EQ(int(vp->height()), int(gl->height() * gl->devicePixelRatioF()));
    }
    // A grab still draws its own frame, whole.
    const QImage img = gl->grabFramebuffer();
    // The grab has the widget's size in device pixels.
    ASSERT_EQ(img.size(), gl->size() * gl->devicePixelRatioF());
    // A pixel near the bottom-right corner shows the clear colour, so the grab filled the whole
    // new size.
    const QColor c = img.pixelColor(img.width() - 2, img.height() - 2);
    EXPECT_NEAR(c.red(), 51, 2);
    EXPECT_NEAR(c.blue(), 153, 2);
}

TEST(OsgWidgetFrames, HandlersAskingFromTheirFramesGetThemAndContinuousUpdateRunsUntilOff)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    OsgWidget w;
    osg::ref_ptr<AskingHandler> handler = new AskingHandler;
    w.getView()->addEventHandler(handler.get());
    ASSERT_TRUE(shownAndResting(w));

    // The view's requestRedraw (what OSG's handlers and manipulators call) draws a frame, and every
    // ask from inside a frame one more.
    handler->framesSeen = 0;
    handler->asks = 5;
    // One request plus five asks from inside frames give six frames in all, then rest.
    w.getView()->requestRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler->asks == 0; }, 5000));
    ASSERT_TRUE(nerio_test::waitUntilResting(w));
    EXPECT_EQ(handler->framesSeen, 6);
    EXPECT_TRUE(staysIdle(w));

    const unsigned before = w.framesDrawn();
    // Keeps drawing at the pace until turned off: at least four frames, with pacing on. After it
    // is turned off, the widget rests again.
    w.getView()->requestContinuousUpdate(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.framesDrawn() >= before + 4; }, 5000));
    EXPECT_TRUE(w.isPacing());
    w.getView()->requestContinuousUpdate(false);
    ASSERT_TRUE(nerio_test::waitUntilResting(w));
    EXPECT_TRUE(staysIdle(w));
}

TEST(OsgWidgetFrames, InputOverTheViewDrawsTheFrameThatHandlesIt)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    OsgWidget w;
    ASSERT_TRUE(shownAndResting(w));
    auto* gl = w.graphicsWidget();
    // A mouse move, a click and a key press. Each must draw at least one frame, and then the
    // widget must rest again.
    for (const auto& input : std::vector<std::function<void()>>{
             [gl] {
                 // Sent, not through QTest::mouseMove: that also warps the pointer, whose own move
                 // comes later through the X server (and draws a frame of its own).
                 QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(gl, &move);
             },
             [gl] { QTest::mouseClick(gl, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40)); },
             [gl] { QTest::keyClick(gl, Qt::Key_A); },
         }) {
        const unsigned before = w.framesDrawn();
        input();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.framesDrawn() > before; }, 5000));
        ASSERT_TRUE(nerio_test::waitUntilResting(w));
        EXPECT_TRUE(staysIdle(w));
    }
}
