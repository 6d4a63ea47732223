// What the shown view draws, read from the GL widget without drawing another frame: the head-lights
// after camera jumps.

#include "app/MainWindow.h"
#include "osgqt/GraphicsWindowQt.h"
#include "support/FrameWait.h"
#include "support/ShownFrame.h"
#include "support/TestSupport.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "view/UserView.h"
#include "vantor/model/Model.h"
#include "vantor/view/ViewManager.h"
#include "vantor/walker/WalkerManipulator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>

#include <functional>

namespace {

const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");

void keepShot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("NERIO_KEEP_SHOTS");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The main window on the sample, shown; every wait lets the view come to rest, so that what is read
// is the picture the view leaves on the screen.
struct ShownSample
{
    bool open()
    {
        w.resize(1000, 800);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w) || !w.loadFile(kSample))
            return false;
        if (!QTest::qWaitFor([&] { return !w.isBusy(); }, 20000))
            return false;
        gl = qobject_cast<osgQt::GLWidget*>(w.sceneView()->graphicsWidget());
        return gl && settle();
    }
    // Until the view stops asking for frames: the last frame drawn stays on the screen.
    bool rest() { return nerio_test::waitUntilResting(*w.sceneView(), 10000); }
    // A few frames more than the view asks for, then rest: the picture of the camera as it stands,
    // whatever a frame lagging behind the camera would have left.
    bool settle() { return nerio_test::waitFrames(*w.sceneView(), 3) && rest(); }
    QImage shown() { return nerio_test::shownFrame(*gl); }
    PickingHandler* trackball() const { return w.sceneView()->getPickingHandler().get(); }
    // Turns the camera about the orbit centre, as a drag with the left button does.
    void turn()
    {
        trackball()->setRotation(trackball()->getRotation() * osg::Quat(osg::DegreesToRadians(70.0), osg::Vec3d(0, 0, 1))
                                 * osg::Quat(osg::DegreesToRadians(35.0), osg::Vec3d(1, 0, 0)));
        w.sceneView()->requestFrame();
    }
    // A saved view of the camera as it stands, kept by the view manager as the bookmark panel keeps one.
    qint64 saveView(qint64 id)
    {
        osg::ref_ptr<Vantor::UserView> view = new Vantor::UserView;
        view->setViewName("Saved");
        view->setViewID(id);
        view->setTopModel(Vantor::Model::GetTopModel(w.sceneModel()->getRootSwitch()).get());
        view->setNoteManager(w.sceneModel()->getNoteManager());
        view->setSectionManager(w.sceneModel()->getSectionManager());
        view->setMeasureManager(w.sceneModel()->getMeasureManager());
        view->sceneView = w.sceneView();
        view->capture();
        w.sceneModel()->getViewManager()->AddView(view.get());
        return id;
    }

    MainWindow w;
    osgQt::GLWidget* gl = nullptr;
};

} // namespace

// Each way the camera jumps, from a turned camera: the picture left on the screen equals the one drawn
// when the view starts at the camera the jump lands on. A head-light placed from the camera of the
// frame before draws every part darker (the plate's top about two thirds as bright).
TEST(ViewOnScreen, AfterACameraJumpTheHeadLightsFollowTheCameraItLandsOn)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ShownSample s;
    ASSERT_TRUE(s.open());
    // A saved view seen from one side, away from home and from the turned camera.
    s.trackball()->setRotation(s.trackball()->getRotation() * osg::Quat(osg::DegreesToRadians(-40.0), osg::Vec3d(0, 0, 1)));
    ASSERT_TRUE(s.settle());
    const qint64 saved = s.saveView(41);
    s.w.on_actionResetView_triggered();
    ASSERT_TRUE(s.settle());

    const struct
    {
        const char* name;
        std::function<void()> away; // how the camera leaves the place the jump lands on
        std::function<void()> jump;
    } cases[] = {
        {"home", [&] { s.turn(); }, [&] { s.w.on_actionResetView_triggered(); }},
        {"home after walking",
         [&] {
             s.w.on_actionRoam_triggered(true);
             Vantor::WalkerManipulator* walker = s.w.sceneView()->getWalkerManipulator();
             osg::Vec3d eye, centre, up;
             walker->getTransformation(eye, centre, up);
             walker->setTransformation(eye + (centre - eye) * 0.3 + osg::Vec3d(0, 0, 40), centre, up);
             ASSERT_TRUE(s.settle());
             s.w.on_actionRoam_triggered(false);
         },
         [&] { s.w.on_actionResetView_triggered(); }},
        {"a saved view from the bookmark panel", [&] { s.turn(); }, [&] { s.w.useBookmarkItem(saved); }},
        {"a saved view asked for by the host", [&] { s.turn(); }, [&] { ASSERT_TRUE(s.w.loadView(quint64(saved))); }},
        {"the isometric view (a camera move)", [&] { s.turn(); }, [&] { s.w.on_actionIsodraftView_triggered(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.jump();
        ASSERT_TRUE(s.settle());
        const QImage fresh = s.shown();
        c.away();
        ASSERT_TRUE(s.settle());
        const QImage turned = s.shown();
        c.jump();
        ASSERT_TRUE(s.rest());
        const QImage landed = s.shown();
        ASSERT_FALSE(fresh.isNull());
        EXPECT_GT(nerio_test::differenceOf(turned, fresh, 8).pixelsBeyond, 1000) << "the camera did not leave";
        const nerio_test::PictureDifference d = nerio_test::differenceOf(landed, fresh, 3);
        EXPECT_EQ(d.pixelsBeyond, 0) << "largest difference " << d.largest;
        keepShot(fresh, QStringLiteral("jump_%1_fresh").arg(&c - cases));
        keepShot(landed, QStringLiteral("jump_%1_landed").arg(&c - cases));
    }
}
