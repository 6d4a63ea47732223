// The camera commands (standard views, view directions), the camera move they share, and the walker.

#include "support/FarPlacement.h"
#include "support/RedrawCounter.h"
#include "vantor/command/BaseViewCommand.h"
#include "vantor/command/CameraTransition.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISceneView.h"
#include "vantor/command/ViewDirectionCommand.h"
#include "vantor/walker/WalkerHuman.h"
#include "vantor/walker/WalkerManipulator.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/ShapeDrawable>
#include <osgGA/EventQueue>
#include <osgGA/TrackballManipulator>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Vantor::CameraTransition;

namespace {

// Scene stub whose box runs from (-10,20,0) to (30,60,40), so its centre is (10,40,20). The
// standard-view test measures the camera against this box, and both selection calls return null.
class BoxSceneView : public Vantor::ISceneView
{
public:
    // Each half-extent is 20, so the radius (half the diagonal) is sqrt(0.25·4800) = sqrt(1200) ≈
    // 34.64. The expected orbit distance of 3.5 radii is therefore about 121.2.
    osg::BoundingBoxd box{osg::Vec3d(-10, 20, 0), osg::Vec3d(30, 60, 40)};
    const osg::BoundingBoxd& getSceneBoundingBox() override { return box; }
    Vantor::ISelectionManager* getSelectionManager() override { return nullptr; }
    Vantor::ISelectionManager* setSelectionManager(Vantor::ISelectionManager*) override { return nullptr; }
};

// Gives each case a view with an orbiting trackball at a known pose and an empty command manager.
// DefaultDuration is static, so it is zeroed here and put back to 0.3 on destruction. That way
// later tests start from the usual value.
struct ViewFixture
{
    ViewFixture()
    {
        view = new osgViewer::View;
        trackball = new osgGA::TrackballManipulator;
        // With false as resetPosition, the view does not home the trackball, so the pose set on
        // the next line is the one the commands start from.
        view->setCameraManipulator(trackball.get(), false);
        // The start (eye (5,-7,9) looking at (1,2,3)) matches no standard view, so an exact undo
        // can be told apart from the command's result.
        trackball->setTransformation(osg::Vec3d(5, -7, 9), osg::Vec3d(1, 2, 3), osg::Vec3d(0, 0, 1));
        manager = std::make_shared<Vantor::CommandManager>();
        CameraTransition::DefaultDuration = 0.0;
    }
    ~ViewFixture() { CameraTransition::DefaultDuration = 0.3; }

    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<osgGA::TrackballManipulator> trackball;
    std::shared_ptr<Vantor::CommandManager> manager;
    BoxSceneView scene;
};

// Compares exactly, with no tolerance, because undo and a finished transition must give back the
// stored pose bit for bit.
bool samePose(const CameraTransition::Pose& a, const CameraTransition::Pose& b)
{
    return a.center == b.center && a.rotation == b.rotation && a.distance == b.distance;
}

osg::Vec3d unit(osg::Vec3d v)
{
    v.normalize();
    return v;
}

} // namespace

// For every standard view, the camera must end on the box centre, 3.5 radii away, with the eye on
// the expected side. Undo must then give back the exact earlier pose, and redo must reach the same
// eye again.
TEST(BaseViewCommand, EachStandardViewLooksFromItsSideAndUndoIsExact)
{
    const struct
    {
        Vantor::BaseViewType type;
        // The unit vector from the centre to the eye, i.e. the side looked from: Front is -Y, Top
        // is +Z, and Isodraft is (1,-1,1)/√3.
        osg::Vec3d eyeDirection;
        // Expected up; Top uses +Y and Bottom uses -Y. The Isodraft up is only required to have a
        // positive Z part.
        osg::Vec3d up;
    } cases[] = {
        {Vantor::Front, {0, -1, 0}, {0, 0, 1}},  {Vantor::Back, {0, 1, 0}, {0, 0, 1}},
        {Vantor::Left, {-1, 0, 0}, {0, 0, 1}},   {Vantor::Right, {1, 0, 0}, {0, 0, 1}},
        {Vantor::Top, {0, 0, 1}, {0, 1, 0}},     {Vantor::Bottom, {0, 0, -1}, {0, -1, 0}},
        {Vantor::Isodraft, unit({1, -1, 1}), {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // A fresh fixture per case, so each view starts from the same trackball pose and an empty
        // undo stack.
        ViewFixture f;
        // Taken before the command runs, so that the pose after undo can be compared to it.
        const CameraTransition::Pose before = CameraTransition::poseOf(*f.trackball);
        auto command = std::make_shared<Vantor::BaseViewCommand>(&f.scene, f.view);
        command->setViewType(c.type);
        ASSERT_TRUE(f.manager->DoCommand(command));

        osg::Vec3d eye, center, up;
        f.trackball->getTransformation(eye, center, up);
        EXPECT_NEAR((center - f.scene.box.center()).length(), 0.0, 1e-9);
        // For this box, 3.5 · 34.64 ≈ 121.2.
        EXPECT_NEAR((eye - center).length(), 3.5 * f.scene.box.radius(), 1e-6);
        EXPECT_NEAR((unit(eye - center) - c.eyeDirection).length(), 0.0, 1e-9);
        if (c.type != Vantor::Isodraft)
            EXPECT_NEAR((unit(up) - c.up).length(), 0.0, 1e-9);
        else
            EXPECT_GT(up.z(), 0.0); // the isometric view keeps +Z towards the top

        ASSERT_TRUE(f.manager->Undo());
        // Undo must restore centre, rotation and distance exactly, not just approximately.
        EXPECT_TRUE(samePose(CameraTransition::poseOf(*f.trackball), before));
        ASSERT_TRUE(f.manager->Redo());
        osg::Vec3d eyeAgain, centerAgain, upAgain;
        f.trackball->getTransformation(eyeAgain, centerAgain, upAgain);
        // Redo is checked by eye position within 1e-9 rather than pose equality.
        EXPECT_NEAR((eyeAgain - eye).length(), 0.0, 1e-9);
    }
}

// A walker is not an orbiting manipulator, so the command must report failure and push nothing
// onto the undo stack.
TEST(BaseViewCommand, WithoutAnOrbitingCameraNothingMovesAndNoStepIsLeft)
{
    ViewFixture f;
    osg::ref_ptr<Vantor::WalkerManipulator> walker = new Vantor::WalkerManipulator;
    f.view->setCameraManipulator(walker.get(), false);
    auto command = std::make_shared<Vantor::BaseViewCommand>(&f.scene, f.view);
    command->setViewType(Vantor::Top);
    EXPECT_FALSE(f.manager->DoCommand(command));
    EXPECT_FALSE(f.manager->CanUndo());
}

// Drives a 0.3 s transition with hand-fed frame times. The first step only fixes the start time,
// and a step 0.15 s later lands strictly between the two poses. A step past 0.3 s lands exactly on
// the target and stops the move.
TEST(CameraTransition, MovesOverFramesEndsExactlyAndGivesWayToTheUser)
{
    ViewFixture f;
    const CameraTransition::Pose from = CameraTransition::poseOf(*f.trackball);
    const CameraTransition::Pose to =
        CameraTransition::lookFrom(osg::Vec3d(100, 0, 0), osg::Vec3d(0, 0, 1), osg::Vec3d(0, 1, 0), 400.0);
    // Starting the move does not yet touch the camera; that waits for the first frame.
    ASSERT_TRUE(CameraTransition::start(f.view.get(), to, 0.3));
    // Looks up the transition that start attached to this view.
    CameraTransition* transition = CameraTransition::of(f.view.get(), false);
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(samePose(CameraTransition::poseOf(*f.trackball), from)); // nothing before the first frame

    // Frame times are absolute; 10.0 is arbitrary, and only the time elapsed since this first
    // frame counts.
    transition->step(10.0); // the first frame fixes the start
    EXPECT_TRUE(samePose(CameraTransition::poseOf(*f.trackball), from));
    // Halfway through (0.15 of 0.3 s), the distance must lie strictly between the start distance
    // sqrt(133) ≈ 11.5 and the target's.
    transition->step(10.15);
    const CameraTransition::Pose half = CameraTransition::poseOf(*f.trackball);
    EXPECT_FALSE(samePose(half, from));
    EXPECT_FALSE(samePose(half, to));
    EXPECT_GT(half.distance, std::min(from.distance, to.distance));
    EXPECT_LT(half.distance, std::max(from.distance, to.distance));
    // 0.31 s is past the 0.3 s duration, so the pose must equal the target exactly and the move
    // must end.
    transition->step(10.31);
    EXPECT_TRUE(samePose(CameraTransition::poseOf(*f.trackball), to));
    EXPECT_FALSE(transition->isRunning());

    // A click during a move puts the camera on its end at once.
    ASSERT_TRUE(CameraTransition::start(f.view.get(), from, 0.3));
    // Reuses the same transition object for a move back to `from`; after 0.1 of 0.3 s it is still
    // running.
    transition->step(20.0);
    transition->step(20.1);
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    // A button-1 press at (10,10) stands for the user's click.
    osg::ref_ptr<osgGA::GUIEventAdapter> push = queue->mouseButtonPress(10, 10, 1);
    transition->handle(*push, *f.view, nullptr, nullptr);
    // The click puts the camera on the move's end pose, not where the camera was when clicked.
    EXPECT_TRUE(samePose(CameraTransition::poseOf(*f.trackball), from));

    // One transition per view, installed once.
    int installed = 0;
    // Counts the CameraTransition handlers among the view's event handlers; two starts on one view
    // must leave exactly one.
    for (const auto& handler : f.view->getEventHandlers())
        installed += dynamic_cast<CameraTransition*>(handler.get()) ? 1 : 0;
    EXPECT_EQ(installed, 1);
}

namespace {

// A view that counts the frames asked of it (the program's view draws only those).
class CountingView : public osgViewer::View
{
public:
    // Counts requestRedraw calls made on the view itself, kept apart from those made through the
    // action adapter during frames.
    int asked = 0;
    void requestRedraw() override { ++asked; }
};

} // namespace

// Start asks the view for one frame. After that, each frame that leaves the move running asks the
// action adapter for the next, while the ending frame and any later frames ask for nothing.
TEST(CameraTransition, AsksForTheFramesOfTheMoveAndNoneAfterItsEnd)
{
    osg::ref_ptr<CountingView> view = new CountingView;
    osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
    view->setCameraManipulator(trackball.get(), false);
    trackball->setTransformation(osg::Vec3d(5, -7, 9), osg::Vec3d(1, 2, 3), osg::Vec3d(0, 0, 1));
    const CameraTransition::Pose to =
        CameraTransition::lookFrom(osg::Vec3d(100, 0, 0), osg::Vec3d(0, 0, 1), osg::Vec3d(0, 1, 0), 400.0);
    ASSERT_TRUE(CameraTransition::start(view.get(), to, 0.3));
    EXPECT_EQ(view->asked, 1) << "the start asks for the first frame";

    CameraTransition* transition = CameraTransition::of(view.get(), false);
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    nerio_test::RedrawCounter actions;
    // At 30 ms per frame, a 0.3 s move ends after about a dozen frames. The cap of 100 only guards
    // against a move that never ends.
    double t = 10.0;
    int frames = 0;
    while (transition->isRunning() && frames < 100) {
        transition->handle(*queue->frame(t), actions, nullptr, nullptr);
        t += 0.03;
        ++frames;
    }
    ASSERT_FALSE(transition->isRunning());
    EXPECT_TRUE(samePose(CameraTransition::poseOf(*trackball), to));
    // The last handled frame ended the move and asked for no successor, hence frames − 1.
    EXPECT_EQ(actions.asked, frames - 1) << "every frame but the last asks for the next";
    transition->handle(*queue->frame(t), actions, nullptr, nullptr);
    EXPECT_EQ(actions.asked, frames - 1) << "an ended move asks for nothing";

    // A jump (no duration) still asks for the one frame that shows it.
    view->asked = 0;
    // A zero-duration move to the current pose.
    ASSERT_TRUE(CameraTransition::start(view.get(), CameraTransition::poseOf(*trackball), 0.0));
    EXPECT_EQ(view->asked, 1);
    // Zero duration jumps at once, so nothing stays running, yet the one redraw is still asked
    // for.
    EXPECT_FALSE(transition->isRunning());
}

// Each direction must turn the model so that the chosen axis, mapped through the new matrix,
// points along +Z. The model's bounding centre must stay put, and undo must restore the matrix the
// model had when the command ran.
TEST(ViewDirectionCommand, TheChosenAxisPointsUpAboutTheModelCentreAndUndoIsExact)
{
    const struct
    {
        Vantor::ViewDirection direction;
        osg::Vec3d axis;
    } cases[] = {
        {Vantor::XDirection, {1, 0, 0}},          {Vantor::YDirection, {0, 1, 0}},
        {Vantor::ZDirection, {0, 0, 1}},          {Vantor::XOppositeDirection, {-1, 0, 0}},
        {Vantor::YOppositeDirection, {0, -1, 0}}, {Vantor::ZOppositeDirection, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.direction));
        auto manager = std::make_shared<Vantor::CommandManager>();
        osg::ref_ptr<osg::MatrixTransform> model = new osg::MatrixTransform;
        // The model sits at +100 in X and holds a size-2 box centred at (5,6,7), so its bound
        // centre is (105,6,7).
        const osg::Matrixd recorded = osg::Matrixd::translate(100, 0, 0);
        model->setMatrix(recorded);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(5, 6, 7), 2.0f)));
        model->addChild(geode);
        // Taken with the recorded matrix, so after the turn the centre must be back at (105,6,7),
        // even though the model was then lifted to z = 57.
        const osg::Vec3d centreBefore(model->getBound().center());
        // The user had moved it: the turn starts from the recorded pose all the same.
        const osg::Matrixd moved = recorded * osg::Matrixd::translate(0, 0, 50);
        model->setMatrix(moved);

        auto command = std::make_shared<Vantor::ViewDirectionCommand>(model, recorded);
        command->setDirection(c.direction);
        ASSERT_TRUE(manager->DoCommand(command));
        // transform3x3 uses only the matrix's 3×3 part, so translation does not disturb the axis
        // check.
        const osg::Vec3d turned = osg::Matrixd::transform3x3(c.axis, model->getMatrix());
        EXPECT_NEAR((unit(turned) - osg::Vec3d(0, 0, 1)).length(), 0.0, 1e-9);
        // The node bound is a float sphere, hence the looser 1e-4.
        EXPECT_NEAR((osg::Vec3d(model->getBound().center()) - centreBefore).length(), 0.0, 1e-4);

        int turns = 0;
        // The callback is set after DoCommand, so only undo and redo are counted, giving 2.
        command->setOnTurned([&turns] { ++turns; });
        ASSERT_TRUE(manager->Undo());
        // Undo gives back `moved`, the matrix in place when the command ran, not the recorded one
        // it turned from.
        EXPECT_EQ(model->getMatrix(), moved);
        ASSERT_TRUE(manager->Redo());
        EXPECT_EQ(turns, 2);
    }

    // Nothing loaded: nothing turns and there is no step to undo.
    auto manager = std::make_shared<Vantor::CommandManager>();
    // Null model, with identity as the recorded matrix.
    auto none = std::make_shared<Vantor::ViewDirectionCommand>(nullptr, osg::Matrixd());
    none->setDirection(Vantor::XDirection);
    EXPECT_FALSE(manager->DoCommand(none));
    EXPECT_FALSE(manager->CanUndo());
}

// A bed of 0.31 placed where survey and plant models place their parts: a turn keeps its centre where it
// was, as at the origin, so the camera that looked at it still does. Turned about a centre kept in
// floats, it went up to a unit aside at 1e7, out of the view.
TEST(ViewDirectionCommand, APartFarFromTheOriginTurnsAboutItsOwnCentre)
{
    // Each far placement is turned two ways, and the bed's world-box centre must not move by more
    // than 1e-6.
    for (const nerio_test::FarPlacement& row : nerio_test::farPlacements()) {
        for (const Vantor::ViewDirection direction : {Vantor::XDirection, Vantor::YOppositeDirection}) {
            SCOPED_TRACE(std::string(row.name) + ", direction " + std::to_string(int(direction)));
            auto manager = std::make_shared<Vantor::CommandManager>();
            osg::ref_ptr<osg::MatrixTransform> model = new osg::MatrixTransform;
            osg::ref_ptr<osg::MatrixTransform> bed = new osg::MatrixTransform(osg::Matrixd::translate(row.at));
            bed->addChild(nerio_test::bedGeode());
            model->addChild(bed);
            // bed then model, in osg's row-vector order, places the bed in world space.
            const osg::Vec3d before = nerio_test::placedBedBox(bed->getMatrix() * model->getMatrix()).center();

            // Here the recorded matrix is the model's current one, so the turn starts from where
            // the model is.
            auto command = std::make_shared<Vantor::ViewDirectionCommand>(model, model->getMatrix());
            command->setDirection(direction);
            ASSERT_TRUE(manager->DoCommand(command));
            const osg::Vec3d after = nerio_test::placedBedBox(bed->getMatrix() * model->getMatrix()).center();
            EXPECT_NEAR((after - before).length(), 0.0, 1e-6);
        }
    }
}

// ---------------------------------------------------------------- the walker

namespace {

// Ignores every request; used where redraws are not counted.
class NoActions : public osgGA::GUIActionAdapter
{
public:
    void requestRedraw() override {}
    void requestContinuousUpdate(bool) override {}
    void requestWarpPointer(float, float) override {}
};

// Appends each notification in order, so the test can check that each real change is told once and
// unchanged or refused values not at all.
class RecordingListener : public Vantor::WalkerManipulatorListener
{
public:
    std::vector<double> velocity, fovy, angular;
    std::vector<bool> third, obstacles, gravity;
    int eyes = 0;
    void onVelocityChanged(double v) override { velocity.push_back(v); }
    void onFovyChanged(double v) override { fovy.push_back(v); }
    void onAngularVelocityChanged(double v) override { angular.push_back(v); }
    void onThirdPersonChanged(bool on) override { third.push_back(on); }
    void onObstaclesChanged(bool on) override { obstacles.push_back(on); }
    void onGravityChanged(bool on) override { gravity.push_back(on); }
    void onEyeChanged(const osg::Vec3d&) override { ++eyes; }
};

// Builds an axis-aligned box from two corners, using their midpoint and extents. For example,
// (-5000,-5000,-100)–(5000,20000,0) gives centre (0,7500,-50) and sizes 10000 × 25000 × 100.
osg::Geode* block(const osg::Vec3& minimum, const osg::Vec3& maximum)
{
    auto* geode = new osg::Geode;
    auto* box = new osg::Box((minimum + maximum) * 0.5f, maximum.x() - minimum.x(), maximum.y() - minimum.y(),
                             maximum.z() - minimum.z());
    geode->addDrawable(new osg::ShapeDrawable(box));
    return geode;
}

// A walker with eye height 1700 and speed 2000 per second over a group that tests fill with
// blocks. The queue and the clock feed its events.
struct Walk
{
    Walk()
    {
        walker = new Vantor::WalkerManipulator;
        walker->setEyeHeight(1700.0);
        walker->setVelocity(2000.0);
        // Standing at the origin, level, looking along +Y.
        walker->setTransformation(osg::Vec3d(0, 0, 1700), osg::Vec3d(0, 1, 1700), osg::Vec3d(0, 0, 1));
        scene = new osg::Group;
        walker->setNode(scene.get());
    }

    // Holds the key for the time, in frames of 50 ms.
    void hold(int key, double seconds)
    {
        // Press, frames, release: the distance walked is the velocity times the span from the
        // first frame to the last.
        walker->handle(*queue->keyPress(key), actions);
        frames(seconds);
        walker->handle(*queue->keyRelease(key), actions);
    }
    void frames(double seconds)
    {
        // Rounds to 50 ms frames. 0.5 s gives n = 10, and the loop runs 11 frames, which span 10
        // intervals, i.e. 0.5 s or 1000 at speed 2000.
        const int n = int(seconds / 0.05 + 0.5);
        for (int i = 0; i <= n; ++i) {
            osg::ref_ptr<osgGA::GUIEventAdapter> frame = queue->frame(time);
            walker->handle(*frame, actions);
            time += 0.05;
        }
        time += 1.0; // idle: a walk that starts later must not make up for this time
    }
    osg::Vec3d eye() const
    {
        osg::Vec3d e, c, u;
        walker->getTransformation(e, c, u);
        return e;
    }

    osg::ref_ptr<Vantor::WalkerManipulator> walker;
    osg::ref_ptr<osg::Group> scene;
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    NoActions actions;
    // Arbitrary start; only differences between frame times count.
    double time = 100.0;
};

} // namespace

// Forward keys move +Y, 's' moves −Y, 'a' strafes −X and the right arrow strafes +X. Each moves
// 2000 · 0.5 = 1000 from the start.
TEST(WalkerManipulator, KeysMoveByVelocityTimesTimeAlongTheView)
{
    const struct
    {
        int key;
        osg::Vec3d direction;
    } cases[] = {
        {'w', {0, 1, 0}}, {osgGA::GUIEventAdapter::KEY_Up, {0, 1, 0}}, {'s', {0, -1, 0}},
        {'a', {-1, 0, 0}}, {osgGA::GUIEventAdapter::KEY_Right, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Walk w;
        const osg::Vec3d start = w.eye();
        w.hold(c.key, 0.5);
        EXPECT_NEAR((w.eye() - (start + c.direction * 1000.0)).length(), 0.0, 1e-6);
    }

    // Without gravity the walk follows the view up a slope too.
    Walk up;
    // From the origin looking along (0,1,1), with gravity off, 0.5 s ends at 1000 along
    // (0,1,1)/√2, about (0,707.1,707.1).
    up.walker->setTransformation(osg::Vec3d(0, 0, 0), osg::Vec3d(0, 1, 1), osg::Vec3d(0, 0, 1));
    up.hold('w', 0.5);
    EXPECT_NEAR((up.eye() - unit(osg::Vec3d(0, 1, 1)) * 1000.0).length(), 0.0, 1e-6);

    // Q turns left at the angular velocity.
    Walk turning;
    // 90°/s held for 1 s turns the view from +Y to −X, a left turn about +Z.
    turning.walker->setAngleVelocity(90.0);
    turning.hold('q', 1.0);
    EXPECT_NEAR((turning.walker->viewDirection() - osg::Vec3d(-1, 0, 0)).length(), 0.0, 1e-6);
}

// A press shorter than a step moves one step, however the frames fall around it (a quick tap often
// comes and goes between two frames); a longer one moves by the time held.
TEST(WalkerManipulator, ATapMovesOneStepAndHoldingMovesOn)
{
    using Step = std::function<void(Walk&)>;
    const Step press = [](Walk& w) { w.walker->handle(*w.queue->keyPress('w'), w.actions); };
    const Step release = [](Walk& w) { w.walker->handle(*w.queue->keyRelease('w'), w.actions); };
    const Step frame = [](Walk& w) {
        w.walker->handle(*w.queue->frame(w.time), w.actions);
        w.time += 0.05;
    };
    // One tap moves velocity × StepSeconds, whatever the frames around it.
    const double step = 2000.0 * Vantor::WalkerManipulator::StepSeconds;
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        // Expected travel along +Y.
        double ahead;
    } cases[] = {
        {"press and release within one frame", {frame, press, release, frame}, step},
        {"released at the frame that starts the walk", {frame, press, frame, release, frame}, step},
        {"a short hold makes up the rest of a step", {frame, press, frame, frame, release, frame}, step},
        {"the key's repeats are one press", {frame, press, press, press, release, frame}, step},
        {"holding moves on", {frame, press, frame, frame, frame, frame, frame, release, frame}, 4 * 0.05 * 2000.0},
        {"a release without a press", {frame, release, frame}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Walk w;
        const osg::Vec3d start = w.eye();
        for (const Step& s : c.steps)
            s(w);
        EXPECT_NEAR((w.eye() - (start + osg::Vec3d(0, c.ahead, 0))).length(), 0.0, 1e-6);
        // Every case must end with the walker stopped, including a release that had no press.
        EXPECT_FALSE(w.walker->isMoving());
    }

    // Turning keys step the same way, and the view asks for the frame that shows the step.
    Walk turning;
    turning.walker->setAngleVelocity(90.0);
    nerio_test::RedrawCounter actions;
    // A press and release with no frame between them still turns one step and asks once for the
    // frame that shows it.
    turning.walker->handle(*turning.queue->keyPress('q'), actions);
    turning.walker->handle(*turning.queue->keyRelease('q'), actions);
    EXPECT_EQ(actions.asked, 1);
    // A left turn of that angle takes +Y to (−sin, cos, 0).
    const double turned = osg::DegreesToRadians(90.0 * Vantor::WalkerManipulator::StepSeconds);
    EXPECT_NEAR((turning.walker->viewDirection() - osg::Vec3d(-std::sin(turned), std::cos(turned), 0)).length(), 0.0,
                1e-9);
}

TEST(WalkerManipulator, GravityKeepsTheEyeAboveTheFloorAndStepsUpAndDown)
{
    Walk w;
    // The floor's top is at z = 0 from y = −5000 to 20000; the step's top is at 150 between y =
    // 1500 and 2500.
    w.scene->addChild(block({-5000, -5000, -100}, {5000, 20000, 0}));     // the floor, top at 0
    w.scene->addChild(block({-5000, 1500, 0}, {5000, 2500, 150}));        // a step of 150
    w.walker->setTransformation(osg::Vec3d(0, 0, 4000), osg::Vec3d(0, 1, 4000), osg::Vec3d(0, 0, 1));
    w.walker->setUseGravity(true);
    // Only 0.1 s of frames, yet the eye must already rest 1700 above the floor.
    w.frames(0.1);
    EXPECT_NEAR(w.eye().z(), 1700.0, 1e-6); // fell onto the floor

    // From y = 0, 1 s at 2000 ends at y = 2000, over the step, so the eye is 150 + 1700 = 1850.
    w.hold('w', 1.0); // y = 2000: on the step
    EXPECT_NEAR(w.eye().y(), 2000.0, 1e-6);
    EXPECT_NEAR(w.eye().z(), 1850.0, 1e-6);
    // y = 4000 is past the step, back over the floor at 1700.
    w.hold('w', 1.0); // y = 4000: down again
    EXPECT_NEAR(w.eye().z(), 1700.0, 1e-6);

    // Looking down does not dig into the floor: the walk stays level.
    w.walker->setTransformation(w.eye(), w.eye() + osg::Vec3d(0, 1, -1), osg::Vec3d(0, 0, 1));
    w.hold('w', 0.5);
    EXPECT_NEAR(w.eye().z(), 1700.0, 1e-6);
    EXPECT_NEAR(w.eye().y(), 5000.0, 1e-6);

    // Beyond the floor's edge there is nothing below: the height is kept.
    Walk edge;
    // The scene is empty, so gravity finds nothing below and the eye keeps its height.
    edge.walker->setUseGravity(true);
    edge.hold('w', 0.5);
    EXPECT_NEAR(edge.eye().z(), 1700.0, 1e-6);
}

// Standing asks for no frame, each frame with the key held asks for one, and the frame after the
// release asks for none.
TEST(WalkerManipulator, AsksForFramesWhileAKeyIsHeldAndNoneAfter)
{
    Walk w;
    w.scene->addChild(block({-5000, -5000, -100}, {5000, 20000, 0}));
    w.walker->setUseGravity(true);
    nerio_test::RedrawCounter actions;
    w.walker->handle(*w.queue->frame(w.time), actions);
    EXPECT_EQ(actions.asked, 0) << "standing still asks for nothing";

    w.walker->handle(*w.queue->keyPress('w'), actions);
    for (int i = 0; i < 5; ++i) {
        w.time += 0.05;
        w.walker->handle(*w.queue->frame(w.time), actions);
    }
    EXPECT_EQ(actions.asked, 5) << "each frame of the walk asks for the next";
    w.walker->handle(*w.queue->keyRelease('w'), actions);
    w.time += 0.05;
    w.walker->handle(*w.queue->frame(w.time), actions);
    EXPECT_EQ(actions.asked, 5);
    EXPECT_NEAR(w.eye().z(), 1700.0, 1e-6) << "gravity kept the walk on the floor";
}

// The wall's near face is at y = 3000; 2 s at 2000 would reach 4000. With obstacles on, the walk
// must stop at 3000 minus the obstacle margin.
TEST(WalkerManipulator, ObstaclesStopTheWalkShortOfAWall)
{
    for (bool obstacles : {true, false}) {
        SCOPED_TRACE(obstacles);
        Walk w;
        // The wall stands on z = 0, below and in front of the eye at 1700, so only the forward
        // walk meets it.
        w.scene->addChild(block({-5000, 3000, 0}, {5000, 3100, 3000})); // a wall ahead
        w.walker->setUseObstacles(obstacles);
        w.hold('w', 2.0); // 4000 would go through it
        if (obstacles)
            EXPECT_NEAR(w.eye().y(), 3000.0 - w.walker->getObstacleMargin(), 1e-3);
        else
            EXPECT_NEAR(w.eye().y(), 4000.0, 1e-6);
    }
}

// Only real changes notify: the second 2500 and the refused 0 add nothing, while gravity on then
// off gives two calls.
TEST(WalkerManipulator, ListenersHearEachChangeOnce)
{
    Walk w;
    osg::ref_ptr<RecordingListener> listener = new RecordingListener;
    w.walker->addListener(listener);
    w.walker->setVelocity(2500.0);
    w.walker->setVelocity(2500.0); // no change, nothing told
    w.walker->setVelocity(0.0);    // refused
    w.walker->setFovy(45.0);
    w.walker->setAngleVelocity(20.0);
    w.walker->setUseThridpersonView(true);
    w.walker->setUseObstacles(true);
    w.walker->setUseGravity(true);
    w.walker->setUseGravity(false);
    EXPECT_EQ(listener->velocity, std::vector<double>{2500.0});
    EXPECT_EQ(listener->fovy, std::vector<double>{45.0});
    EXPECT_EQ(listener->angular, std::vector<double>{20.0});
    EXPECT_EQ(listener->third, std::vector<bool>{true});
    EXPECT_EQ(listener->obstacles, std::vector<bool>{true});
    EXPECT_EQ(listener->gravity, (std::vector<bool>{true, false}));
    const int eyes = listener->eyes;
    // A 0.2 s walk moves the eye, so onEyeChanged must fire at least once more.
    w.hold('w', 0.2);
    EXPECT_GT(listener->eyes, eyes);

    // The wheel makes the walk faster and slower, and says so.
    w.walker->handle(*w.queue->mouseScroll(osgGA::GUIEventAdapter::SCROLL_UP), w.actions);
    EXPECT_DOUBLE_EQ(w.walker->getVelocity(), 2500.0 * 1.25);
    EXPECT_DOUBLE_EQ(listener->velocity.back(), 2500.0 * 1.25);
}

TEST(WalkerManipulator, ThirdPersonShowsTheAvatarAheadOfTheCamera)
{
    Walk w;
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    w.walker->setUseThridpersonView(true);
    // With third person on, updateCamera makes the avatar the camera's only child and places the
    // camera behind (y < 0) and above the 1700 eye.
    w.walker->updateCamera(*camera);
    ASSERT_EQ(camera->getNumChildren(), 1u);
    EXPECT_EQ(camera->getChild(0), w.walker->getAvatar());
    // The camera is behind and above the walker, still looking the walker's way.
    const osg::Vec3d cameraEye = osg::Matrixd::inverse(camera->getViewMatrix()).getTrans();
    EXPECT_LT(cameraEye.y(), 0.0);
    EXPECT_GT(cameraEye.z(), 1700.0);
    // The avatar's feet stand below the eye, at the walker's place.
    const osg::Vec3d feet = w.walker->getAvatar()->getMatrix().getTrans();
    // The walker's eye is at (0,0,1700), so its feet are at the origin.
    EXPECT_NEAR((feet - osg::Vec3d(0, 0, 0)).length(), 0.0, 1e-6);

    // Turning third person off removes the avatar at once, before any further updateCamera.
    w.walker->setUseThridpersonView(false);
    EXPECT_EQ(camera->getNumChildren(), 0u);
    w.walker->updateCamera(*camera);
    // In first person, the camera's eye is the walker's eye.
    EXPECT_NEAR((osg::Matrixd::inverse(camera->getViewMatrix()).getTrans() - w.eye()).length(), 0.0, 1e-9);
}

TEST(WalkerManipulator, HomeIsTheStateSetAsHome)
{
    Walk w;
    w.hold('w', 0.5);
    // Records the pose after walking 1000 along +Y as home.
    w.walker->SetCurrentStateAsHomePosition();
    const osg::Vec3d home = w.eye();
    w.hold('d', 0.5);
    // 'd' for 0.5 s moves about 1000 sideways, well past 100.
    EXPECT_GT((w.eye() - home).length(), 100.0);
    w.walker->home(0.0);
    EXPECT_NEAR((w.eye() - home).length(), 0.0, 1e-9);
}

TEST(WalkerHuman, EyeHeightFollowsTheBodyAndTheSmartChoice)
{
    // These settings are static and shared, so the test turns the smart choice off again at its
    // end.
    Vantor::WalkerHuman::setHumanBodyLength(1800.0f);
    Vantor::WalkerHuman::setSartSelectBodyLength(false);
    EXPECT_NEAR(Vantor::WalkerHuman::eyeHeightFor(100.0), 1800.0 * Vantor::WalkerHuman::EyeRatio, 1e-9);
    Vantor::WalkerHuman::setSartSelectBodyLength(true);
    // With the smart choice on, a part of size 100 gets eye height 25, while size 1e6 falls back
    // to the body ratio.
    EXPECT_NEAR(Vantor::WalkerHuman::eyeHeightFor(100.0), 25.0, 1e-9); // a small part
    EXPECT_NEAR(Vantor::WalkerHuman::eyeHeightFor(1e6), 1800.0 * Vantor::WalkerHuman::EyeRatio, 1e-9);
    // A negative body length is refused, and 1800 stays.
    Vantor::WalkerHuman::setHumanBodyLength(-5.0f); // refused
    EXPECT_EQ(Vantor::WalkerHuman::getHumanBodyLength(), 1800.0f);
    Vantor::WalkerHuman::setSartSelectBodyLength(false);
}
