// The main window's view and camera actions and the settings forwards: standard views, directions,
// projection, mouse modes, focus, level of detail, full screen, roaming and the walker's boxes.

#include "app/MainWindow.h"
#include "support/FrameWait.h"
#include "view/ISelectionDecorator.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CameraTransition.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/model/Model.h"
#include "vantor/section/Section.h"
#include "vantor/walker/WalkerManipulator.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Material>
#include <osg/ShapeDrawable>

#include <QAction>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using Vantor::CameraTransition;

namespace {

// Camera moves jump in these tests; the move itself is tested with the commands.
struct NoCameraMoves
{
    // Setting the default duration to zero makes each camera transition land at once, so the
    // camera can be read right after a slot returns; the destructor puts back 0.3 for later tests.
    NoCameraMoves() { CameraTransition::DefaultDuration = 0.0; }
    ~NoCameraMoves() { CameraTransition::DefaultDuration = 0.3; }
};

// The box's edge is `size` on all three axes around `centre`. For example, size 10 at x = 300
// spans x from 295 to 305.
osg::ref_ptr<Vantor::Model> boxModel(const std::string& name, const osg::Vec3& centre, float size)
{
    osg::ref_ptr<Vantor::Model> m = new Vantor::Model;
    m->setName(name);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(centre, size)));
    m->addChild(geode);
    return m;
}

struct Window
{
    // Top holds Big (edge 100 at the origin, x from -50 to 50) and Small (x from 295 to 305). The
    // row is 355 long along x, which the direction test relies on.
    Window()
    {
        top = new Vantor::Model;
        top->setName("Top");
        small = boxModel("Small", osg::Vec3(300, 0, 0), 10.0f);
        top->addChild(boxModel("Big", osg::Vec3(0, 0, 0), 100.0f));
        top->addChild(small);
    }
    // Nothing is loaded until load() is called, so a bare Window gives the empty-scene case.
    void load() { w.newLoadedFile(top); }
    std::shared_ptr<Vantor::CommandManager> commands() const { return w.sceneView()->getCommandManager(); }
    PickingHandler* trackball() const { return w.sceneView()->getPickingHandler().get(); }
    // Gives the unit vector from the orbit centre to the eye. A front view expecting (0, -1, 0)
    // means the eye sits on the -y side of the centre.
    osg::Vec3d eyeDirection() const
    {
        osg::Vec3d eye, center, up;
        trackball()->getTransformation(eye, center, up);
        osg::Vec3d d = eye - center;
        d.normalize();
        return d;
    }

    // Members are built in declaration order, so `jump` zeroes the duration before MainWindow
    // exists and restores it only after the window is destroyed.
    NoCameraMoves jump;
    MainWindow w;
    osg::ref_ptr<Vantor::Model> top;
    osg::ref_ptr<Vantor::Model> small;
};

} // namespace

// Each of the six standard views must add exactly one undo step and look along its axis. Undoing
// it must restore centre, distance and rotation exactly, not just nearly.
TEST(ViewActions, StandardViewSlotsLookFromTheirSideAndUndoBringsTheCameraBack)
{
    Window t;
    t.load();
    const struct
    {
        void (MainWindow::*slot)();
        osg::Vec3d direction;
    } cases[] = {
        {&MainWindow::on_actionFrontView_triggered, {0, -1, 0}}, {&MainWindow::on_actionBackView_triggered, {0, 1, 0}},
        {&MainWindow::on_actionLeftView_triggered, {-1, 0, 0}},  {&MainWindow::on_actionRightView_triggered, {1, 0, 0}},
        {&MainWindow::on_actionTopView_triggered, {0, 0, 1}},    {&MainWindow::on_actionBottomView_triggered, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        // The snapshot is retaken for every case. Since each Undo returns to it, every case starts
        // from the same camera.
        const Vantor::AnimationCameraInfo before = t.trackball()->getCameraInfo();
        const std::size_t steps = t.commands()->undoCount();
        (t.w.*c.slot)();
        EXPECT_EQ(t.commands()->undoCount(), steps + 1);
        // A tolerance of 1e-9 demands the exact axis, not an approximate one.
        EXPECT_NEAR((t.eyeDirection() - c.direction).length(), 0.0, 1e-9);
        ASSERT_TRUE(t.commands()->Undo());
        const Vantor::AnimationCameraInfo after = t.trackball()->getCameraInfo();
        EXPECT_EQ(after.center, before.center);
        EXPECT_EQ(after.distance, before.distance);
        EXPECT_EQ(after.rotation, before.rotation);
    }
}

// One direction slot is one undoable command, and the six direction actions must behave as an
// exclusive group.
TEST(ViewActions, DirectionSlotRunsOneCommandAndLeavesOneEntryChecked)
{
    Window t;
    t.load();
    // The check below counts checked entries, so the list must hold all six direction actions.
    const QList<QAction*> directions = t.w.directionActions();
    ASSERT_EQ(directions.size(), 6);
    const std::size_t steps = t.commands()->undoCount();
    t.w.on_actionXDirection_triggered();
    EXPECT_EQ(t.commands()->undoCount(), steps + 1);
    int checked = 0;
    for (QAction* a : directions)
        checked += a->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(t.w.getAction("Basic_XDirection")->isChecked());
    // The model's X axis now points up, and the grid and box follow the turned model.
    auto* model = dynamic_cast<osg::MatrixTransform*>(t.w.sceneModel()->getModel());
    ASSERT_TRUE(model);
    // transform3x3 applies only the rotation and scale part of the matrix, so translation drops
    // out. Normalizing then removes any scale.
    osg::Vec3d x = osg::Matrixd::transform3x3(osg::Vec3d(1, 0, 0), model->getMatrix());
    x.normalize();
    EXPECT_NEAR((x - osg::Vec3d(0, 0, 1)).length(), 0.0, 1e-9);
    const osg::BoundingBoxd box = t.w.sceneView()->getSceneBoundingBox();
    EXPECT_GT(box.zMax() - box.zMin(), 300.0); // the 350-long row of boxes stands upright

    // Switching straight to another direction must move the single check mark, not add a second
    // one.
    t.w.on_actionZOppositeDirection_triggered();
    checked = 0;
    for (QAction* a : directions)
        checked += a->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(t.w.getAction("Basic_ZOppositeDirection")->isChecked());
}

// Without a model, neither a direction change nor a focus may push a command.
TEST(ViewActions, DirectionAndFocusWithNothingLoadedLeaveNoUndoStep)
{
    Window t;
    t.w.on_actionYDirection_triggered();
    t.w.on_actionFocusNode_triggered();
    EXPECT_FALSE(t.commands()->CanUndo());
}

// With a selection, focus centres on it; with none, it frames the whole model. Both focus calls
// are separate undo steps.
TEST(ViewActions, FocusFramesTheSelectionElseTheWholeModel)
{
    Window t;
    t.load();
    Vantor::ISelectionManager* selection = t.w.sceneView()->getSelectionManager();
    ASSERT_TRUE(selection);
    selection->clearSelection();
    selection->addSelected(t.small.get());
    t.w.on_actionFocusNode_triggered();
    EXPECT_NEAR((t.trackball()->getCenter() - osg::Vec3d(300, 0, 0)).length(), 0.0, 1e-3);
    // Keeps the distance of the selection framing, which the Undo below must restore.
    const double close = t.trackball()->getDistance();

    selection->clearSelection();
    t.w.on_actionFocusNode_triggered();
    EXPECT_GT(t.trackball()->getDistance(), 10.0 * close); // the whole model is much bigger
    // Two focus calls give two undo steps, so one Undo goes back to framing Small.
    EXPECT_EQ(t.commands()->undoCount(), 2u);
    ASSERT_TRUE(t.commands()->Undo());
    EXPECT_NEAR(t.trackball()->getDistance(), close, 1e-9);
}

// The cases share one window and run in order, so each starts from the previous scale.
TEST(ViewActions, LevelOfDetailDoublesHalvesAndResetsWithItsLabel)
{
    Window t;
    osg::Camera* camera = t.w.sceneView()->getView()->getCamera();
    const struct
    {
        void (MainWindow::*slot)();
        int times;
        float scale;
        const char* label;
    } cases[] = {
        {&MainWindow::on_actionIncreaseLOD_triggered, 11, 1000.0f, "LOD x1000"},
        {&MainWindow::on_actionResetLOD_triggered, 1, 1.0f, "LOD x1"},
        {&MainWindow::on_actionDecreaseLOD_triggered, 15, 0.0001f, "LOD x0.0001"},
        {&MainWindow::on_actionIncreaseLOD_triggered, 1, 0.0002f, "LOD x0.0002"},
    };
    // Eleven doublings from 1 would give 2048, yet the case expects 1000. Fifteen halvings would
    // give about 3e-5, yet it expects 0.0001. From 0.0001 one increase gives 0.0002.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (int i = 0; i < c.times; ++i)
            (t.w.*c.slot)();
        // The slot must update the stored scale, the camera's LOD scale and the status label
        // together.
        EXPECT_FLOAT_EQ(t.w.lodScale(), c.scale);
        EXPECT_FLOAT_EQ(camera->getLODScale(), c.scale);
        EXPECT_EQ(t.w.lodLabel()->text(), QString::fromLatin1(c.label));
    }
}

// The cases pair mode 1 with zoom, 2 with pan and 0 with rotation. They run in order on one
// window, each checking the mode and all three buttons.
TEST(ViewActions, MouseModesSetTheDragAndTheirButtons)
{
    Window t;
    QAction* rotate = t.w.getAction("Basic_Rotation");
    QAction* zoom = t.w.getAction("Basic_Zoom");
    QAction* pan = t.w.getAction("Basic_Translation");
    ASSERT_TRUE(rotate && zoom && pan);
    // The "zoom off" case unchecks zoom itself before calling the slot, because the slot with
    // false only sets the mode and changes no button.
    const struct
    {
        const char* name;
        std::function<void()> run;
        int mode;
        bool rotate, zoom, pan;
    } cases[] = {
        {"zoom on", [&] { t.w.on_actionTrackballManipulatorZoom_triggered(true); }, 1, false, true, false},
        {"pan on", [&] { t.w.on_actionTrackballManipulatorPan_triggered(true); }, 2, false, false, true},
        {"rotate", [&] { t.w.on_actionTrackballManipulatorRotation_triggered(); }, 0, true, false, false},
        {"zoom on again", [&] { t.w.on_actionTrackballManipulatorZoom_triggered(true); }, 1, false, true, false},
        // Unchecking sets rotation but touches no button: rotation stays unchecked.
        {"zoom off", [&] { zoom->setChecked(false); t.w.on_actionTrackballManipulatorZoom_triggered(false); }, 0,
         false, false, false},
    };
    // SCOPED_TRACE labels any failure with the case name, since all cases share the same
    // assertions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(t.trackball()->mouseMode, c.mode);
        EXPECT_EQ(rotate->isChecked(), c.rotate);
        EXPECT_EQ(zoom->isChecked(), c.zoom);
        EXPECT_EQ(pan->isChecked(), c.pan);
    }

    // While walking the trackball keeps its mode; the buttons still follow.
    t.w.on_actionRoam_triggered(false);
    // The walker is active here, paired with manipulator type 3, as in the roam test.
    ASSERT_EQ(t.w.sceneView()->getManipulatorType(), 3);
    t.w.on_actionTrackballManipulatorPan_triggered(true);
    // While walking, the pan slot leaves the trackball's mode at rotation but still checks the pan
    // button.
    EXPECT_EQ(t.trackball()->mouseMode, 0);
    EXPECT_TRUE(pan->isChecked());
}

// The action's checked state means parallel, so true turns the trackball's perspective off.
TEST(ViewActions, ProjectionSwitchesOnlyTheTrackballAndRelabels)
{
    Window t;
    // Checked is "Parallel projection", as the button reads.
    t.w.on_actionPerspective_triggered(true);
    // getPerpectiveCamera reports false for parallel projection.
    EXPECT_FALSE(t.trackball()->getPerpectiveCamera());
    t.w.on_actionPerspective_triggered(false);
    EXPECT_TRUE(t.trackball()->getPerpectiveCamera());

    QAction* projection = t.w.getAction("Basic_Perspective");
    ASSERT_TRUE(projection);
    // changeCameraPerperctive relabels the button to offer the other projection: "Perspective"
    // while parallel, "Parallel projection" while perspective.
    t.w.changeCameraPerperctive(t.trackball(), false);
    EXPECT_FALSE(t.trackball()->getPerpectiveCamera());
    EXPECT_EQ(projection->text(), MainWindow::tr("Perspective"));
    t.w.changeCameraPerperctive(t.trackball(), true);
    EXPECT_EQ(projection->text(), MainWindow::tr("Parallel projection"));

    // Starting from the trackball, the roam slot switches to the walker, and the projection slot
    // then has no effect.
    t.w.on_actionRoam_triggered(true);
    t.w.on_actionPerspective_triggered(true);
    EXPECT_TRUE(t.trackball()->getPerpectiveCamera()); // the walker is active: nothing happens
}

// The handover between trackball and walker must keep the view matrix, and the velocity box is
// enabled only while walking.
TEST(ViewActions, RoamSwitchesTheWalkerOnAndOffWithoutMovingTheCamera)
{
    Window t;
    t.load();
    t.w.on_actionIsodraftView_triggered();
    const osg::Matrixd before = t.trackball()->getInverseMatrix();
    // The roam slot toggles between the two manipulators whatever its argument is, so a second
    // call returns to the trackball.
    t.w.on_actionRoam_triggered(false); // the argument does not matter
    ASSERT_EQ(t.w.sceneView()->getManipulatorType(), 3);
    Vantor::WalkerManipulator* walker = t.w.sceneView()->getWalkerManipulator();
    EXPECT_EQ(t.w.sceneView()->getView()->getCameraManipulator(), walker);
    EXPECT_TRUE(t.w.roamVelocityBox()->isEnabled());
    const osg::Matrixd walking = walker->getInverseMatrix();
    // An element-wise comparison within 1e-6 checks that the walker took over the trackball's
    // camera unchanged.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(walking.ptr()[i], before.ptr()[i], 1e-6) << i;

    t.w.on_actionSetGravityMode_triggered(true);
    EXPECT_TRUE(walker->getUseGravity());
    EXPECT_TRUE(t.w.getAction("Roam_Gravitymodel")->isChecked());
    t.w.on_actionSetObstacleMode_triggered(true);
    EXPECT_TRUE(walker->getUseObstacles());

    // This second toggle goes back to the trackball, which must land on the matrix saved before
    // walking.
    t.w.on_actionRoam_triggered(true);
    EXPECT_EQ(t.w.sceneView()->getManipulatorType(), 0);
    EXPECT_FALSE(t.w.roamVelocityBox()->isEnabled());
    EXPECT_FALSE(walker->getUseGravity()); // the trackball takes over with the walker's switches off
    const osg::Matrixd back = t.trackball()->getInverseMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back.ptr()[i], before.ptr()[i], 1e-6) << i;
}

// A walk key tapped in the view, pressed and released before the next frame, moves the camera one step.
TEST(ViewActions, AWalkKeyTappedInTheViewMovesOneStep)
{
    // The window is shown and exposed so that key events reach the graphics widget and frames are
    // actually drawn.
    Window t;
    t.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.w));
    t.load();
    t.w.on_actionRoam_triggered(false);
    Vantor::WalkerManipulator* walker = t.w.sceneView()->getWalkerManipulator();
    ASSERT_EQ(t.w.sceneView()->getView()->getCameraManipulator(), walker);
    // Waiting two frames lets the walker settle before the starting eye position is read.
    ASSERT_TRUE(nerio_test::waitFrames(*t.w.sceneView(), 2));
    const auto eye = [&] {
        osg::Vec3d e, c, u;
        walker->getTransformation(e, c, u);
        return e;
    };
    const osg::Vec3d before = eye();

    // keyClick presses and releases within one call, so the key is up before the next frame.
    QTest::keyClick(t.w.sceneView()->graphicsWidget(), Qt::Key_W);
    // The expected move is one step of length velocity times StepSeconds.
    const double step = walker->getVelocity() * Vantor::WalkerManipulator::StepSeconds;
    // Polls frame by frame until the eye has moved, then checks that it moved by exactly one step.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        nerio_test::waitFrames(*t.w.sceneView(), 1, 100);
        return (eye() - before).length() > 0.0;
    }));
    EXPECT_NEAR((eye() - before).length(), step, 1e-6 * step);
    // A zero cross product means the move is parallel to walkForward.
    EXPECT_NEAR(((eye() - before) ^ walker->walkForward()).length(), 0.0, 1e-6 * step) << "straight ahead";
}

namespace {

// Counts the walker's velocity notifications, so that an echo from the spin box would show up as
// an extra call.
class CountingListener : public Vantor::WalkerManipulatorListener
{
public:
    int velocityCalls = 0;
    void onVelocityChanged(double) override { ++velocityCalls; }
};

} // namespace

// The velocity box shows the walker's velocity divided by 1000: box value 1.5 gives 1500, and
// walker velocity 2500 shows as 2.5.
TEST(SettingsForwards, VelocityBoxAndWalkerFollowEachOtherWithoutEcho)
{
    Window t;
    QDoubleSpinBox* velocity = t.w.roamVelocityBox();
    QDoubleSpinBox* fovy = t.w.roamFovyBox();
    ASSERT_TRUE(velocity && fovy);
    Vantor::WalkerManipulator* walker = t.w.sceneView()->getWalkerManipulator();

    // With the trackball active the boxes change nothing.
    velocity->setValue(3.0);
    // A box value of 3.0 would give 3000 if it reached the walker; with the trackball active it
    // must not.
    EXPECT_NE(walker->getVelocity(), 3000.0);

    t.w.on_actionRoam_triggered(false);
    osg::ref_ptr<CountingListener> counter = new CountingListener;
    walker->addListener(counter);
    // Setting 1.5, then 1.234, then back to 1.5 must leave the walker at 1500.
    velocity->setValue(1.5);
    velocity->setValue(1.234);
    velocity->setValue(1.5);
    EXPECT_DOUBLE_EQ(walker->getVelocity(), 1500.0);
    const int calls = counter->velocityCalls;

    // Setting the walker must update the box without emitting valueChanged, and must notify the
    // listener exactly once.
    QSignalSpy typed(velocity, SIGNAL(valueChanged(double)));
    walker->setVelocity(2500.0);
    EXPECT_DOUBLE_EQ(velocity->value(), 2.5);
    EXPECT_EQ(typed.count(), 0);                  // shown, not typed
    EXPECT_EQ(counter->velocityCalls, calls + 1); // the walker was set once, not again by the box

    // The fovy box mirrors the walker in both directions without scaling.
    walker->setFovy(45.0);
    EXPECT_DOUBLE_EQ(fovy->value(), 45.0);
    fovy->setValue(50.0);
    EXPECT_DOUBLE_EQ(walker->getFovy(), 50.0);
    // AngularChanged sets both the walker's angular velocity and its box.
    t.w.AngularChanged(25.0);
    EXPECT_DOUBLE_EQ(walker->getAngleVelocity(), 25.0);
    EXPECT_DOUBLE_EQ(t.w.roamAngularVelocityBox()->value(), 25.0);
    // Detaches the counter before it and the window are destroyed.
    walker->removeListener(counter.get());
}

// The section colour and transparency are static on Section, so these calls change process-wide
// state.
TEST(SettingsForwards, ColoursReachTheDecoratorsAndTheSections)
{
    Window t;
    t.w.setSectionColor(QColor(128, 64, 255));
    EXPECT_EQ(Vantor::Section::getColor(), osg::Vec4(0.5f, 0.25f, 1.0f, 1.0f));
    t.w.setSectionTransparent(0.3f);
    EXPECT_FLOAT_EQ(Vantor::Section::getTransparent(), 0.3f);

    // Both the front and back diffuse colours of the selection material must take the colour: 255,
    // 0, 51 becomes (1, 0, 0.2, 1).
    t.w.setselectionColor(QColor(255, 0, 51));
    osg::Material* selected = t.w.sceneView()->GetSelectionDecoratorManager()->getMaterial();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->getDiffuse(osg::Material::FRONT), osg::Vec4(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(selected->getDiffuse(osg::Material::BACK), osg::Vec4(1.0f, 0.0f, 0.2f, 1.0f));
    t.w.setPreselectionColor(QColor(0, 255, 0));
    osg::Material* pre = t.w.sceneView()->GetPreselectionDecoratorManager()->getMaterial();
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->getDiffuse(osg::Material::FRONT), osg::Vec4(0.0f, 1.0f, 0.0f, 1.0f));

    // Each forward must emit its signal exactly once, carrying the value it was given.
    QSignalSpy pmi(&t.w, SIGNAL(readPMI(bool)));
    QSignalSpy merge(&t.w, SIGNAL(mergeFace(bool)));
    t.w.setReadPMI(true);
    t.w.serMergeFace(false);
    ASSERT_EQ(pmi.count(), 1);
    EXPECT_TRUE(pmi.at(0).at(0).toBool());
    ASSERT_EQ(merge.count(), 1);
    EXPECT_FALSE(merge.at(0).at(0).toBool());

    // Resets the static section colour and transparency so that later tests do not see this test's
    // values.
    Vantor::Section::setColor(osg::Vec4(1, 0, 0, 1));
    Vantor::Section::setTransparent(0.5f);
}

// Leaving full screen must restore only the docks that were visible before entering it.
TEST(ViewActions, FullScreenHidesBarsAndDocksAndTheExitButtonRestoresThem)
{
    Window t;
    t.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.w));
    // One dock is visible and one hidden beforehand, so the restore can be checked both ways.
    t.w.treeDock()->show();
    t.w.annotationDock()->hide();
    QAction* fullScreen = t.w.getAction("Basic_FullScreen");
    ASSERT_TRUE(fullScreen);
    fullScreen->trigger(); // checks it and runs the slot
    EXPECT_TRUE(t.w.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(t.w.statusBar()->isVisible());
    EXPECT_FALSE(t.w.treeDock()->isVisible());
    QPushButton* exit = t.w.exitFullScreenButton();
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->isVisible());
    // While full screen, the exit button is shown at 100 by 20.
    EXPECT_EQ(exit->size(), QSize(100, 20));

    // The click must leave full screen, uncheck the action, hide the button and bring back the
    // status bar and tree dock, while the annotation dock stays hidden.
    exit->click();
    EXPECT_FALSE(t.w.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(fullScreen->isChecked());
    EXPECT_FALSE(exit->isVisible());
    EXPECT_TRUE(t.w.statusBar()->isVisible());
    EXPECT_TRUE(t.w.treeDock()->isVisible());
    EXPECT_FALSE(t.w.annotationDock()->isVisible());
}
