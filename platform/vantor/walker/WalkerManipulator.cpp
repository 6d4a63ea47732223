/*
 * Moves a camera through the scene as a walker with an eye point and a rotation; the view
 * matrices, the avatar's placement and the third-person camera are all derived from these two.
 * Each FRAME event feeds the held keys to advance, which turns, steps (shortened by
 * stopBeforeObstacle), settles on the floor through keepOnFloor and reports through eyeChanged.
 * Key, drag and wheel events only change held flags, the rotation or the velocity; a key released
 * before a whole step is given the rest of that step at once. Each setter that changes a value
 * tells the listeners through tell. Collision rays go through hitScene against the node set by
 * setNode.
 */
#include "vantor/walker/WalkerManipulator.h"

#include "vantor/model/Model.h"
#include "vantor/walker/WalkerHuman.h"

#include <osg/Geode>
#include <osg/Material>
#include <osg/ShapeDrawable>
#include <osg/Viewport>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

const osg::Vec3d kUp(0.0, 0.0, 1.0);
// Keeps the view direction short of vertical, so it never lines up with the up axis.
const double kMaxPitch = osg::DegreesToRadians(89.0);
const double kMinVelocity = 1.0;
const double kMaxVelocity = 60000.0;
// Each wheel notch multiplies or divides the velocity by this: 1500 becomes 1875 or 1200.
const double kWheelFactor = 1.25;
// At the default 1500 units per second, one frame moves at most 150 units.
const double kLongestFrame = 0.1; // a stalled frame must not throw the walker through a wall

// A figure one unit tall standing on the origin, facing +Y.
osg::MatrixTransform* makeAvatar()
{
    auto* geode = new osg::Geode;
    // The body capsule spans z from 0 to 0.84 and the head sphere reaches 1.0, so placeAvatar's
    // scale sets the figure's height directly.
    geode->addDrawable(new osg::ShapeDrawable(new osg::Capsule(osg::Vec3(0.0f, 0.0f, 0.42f), 0.13f, 0.58f)));
    geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(0.0f, 0.0f, 0.91f), 0.09f)));
    // A nose, so the way it faces shows.
    geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(0.0f, 0.09f, 0.91f), 0.025f)));
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.2f, 0.45f, 0.85f, 1.0f));
    material->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4(0.1f, 0.2f, 0.4f, 1.0f));
    geode->getOrCreateStateSet()->setAttributeAndModes(material.get(), osg::StateAttribute::ON);
    // placeAvatar scales the figure, so normals must be renormalized for lighting to stay right.
    geode->getOrCreateStateSet()->setMode(GL_NORMALIZE, osg::StateAttribute::ON);
    // It hangs beside the scene, not in it: it brings its own depth test.
    geode->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    auto* avatar = new osg::MatrixTransform;
    avatar->setName("WalkerAvatar");
    avatar->addChild(geode);
    return avatar;
}

} // namespace

WalkerManipulator::WalkerManipulator() : m_avatar(makeAvatar())
{
    // Turns off StandardManipulator's throw, so the walker moves only while keys are held.
    setAllowThrow(false);
    // Level, looking along +Y.
    m_rotation = osg::Quat(osg::PI_2, osg::X_AXIS);
}

WalkerManipulator::~WalkerManipulator()
{
    // Detaches the avatar from any camera that still holds it.
    if (m_avatar.valid())
        for (osg::Group* parent : m_avatar->getParents())
            parent->removeChild(m_avatar.get());
}

template <typename F> void WalkerManipulator::tell(F f)
{
    // The copy also holds a reference to each listener, so none is destroyed during its own call.
    const auto listeners = m_listeners; // a listener may remove itself
    for (const osg::ref_ptr<WalkerManipulatorListener>& listener : listeners)
        f(listener.get());
}

// ---- settings ----

void WalkerManipulator::setVelocity(double velocity)
{
    // The negated comparison also refuses NaN. No upper bound applies here; only the wheel clamps
    // at kMaxVelocity. An unchanged value notifies nobody.
    if (!(velocity >= kMinVelocity) || !std::isfinite(velocity))
        return;
    if (velocity == m_velocity)
        return;
    m_velocity = velocity;
    tell([velocity](WalkerManipulatorListener* l) { l->onVelocityChanged(velocity); });
}

void WalkerManipulator::setAngleVelocity(double degreesPerSecond)
{
    if (!(degreesPerSecond > 0.0) || !std::isfinite(degreesPerSecond) || degreesPerSecond == m_angleVelocity)
        return;
    m_angleVelocity = degreesPerSecond;
    tell([degreesPerSecond](WalkerManipulatorListener* l) { l->onAngularVelocityChanged(degreesPerSecond); });
}

void WalkerManipulator::setFovy(double fovy)
{
    // The stored value is compared before and after, so listeners hear only of a real change,
    // whatever the base class does with the argument.
    const double before = getFovy();
    NerioViewerManipulatorState::setFovy(fovy);
    const double now = getFovy();
    if (now != before)
        tell([now](WalkerManipulatorListener* l) { l->onFovyChanged(now); });
}

double WalkerManipulator::getEyeHeight() const
{
    // An explicit positive height wins; otherwise the height follows the scene radius, and so
    // changes with the scene.
    if (m_eyeHeight > 0.0)
        return m_eyeHeight;
    return WalkerHuman::eyeHeightFor(getSceneRadius());
}

void WalkerManipulator::setUseThridpersonView(bool on)
{
    if (on == m_thirdPerson)
        return;
    m_thirdPerson = on;
    // Turning the view off detaches the avatar at once; turning it on attaches it at the next
    // updateCamera.
    if (!on)
        showAvatar(nullptr);
    tell([on](WalkerManipulatorListener* l) { l->onThirdPersonChanged(on); });
}

void WalkerManipulator::setUseObstacles(bool on)
{
    if (on == m_obstacles)
        return;
    m_obstacles = on;
    tell([on](WalkerManipulatorListener* l) { l->onObstaclesChanged(on); });
}

void WalkerManipulator::setUseGravity(bool on)
{
    if (on == m_gravity)
        return;
    m_gravity = on;
    tell([on](WalkerManipulatorListener* l) { l->onGravityChanged(on); });
}

float WalkerManipulator::getPitch() const
{
    const osg::Vec3d d = viewDirection();
    // The z of the unit view direction is the sine of the pitch; the clamp keeps rounding past 1
    // out of asin. Looking level gives 0.
    return float(osg::RadiansToDegrees(std::asin(std::max(-1.0, std::min(1.0, d.z())))));
}

void WalkerManipulator::addListener(osg::ref_ptr<WalkerManipulatorListener> listener)
{
    // Null listeners and duplicates are ignored.
    if (listener.valid() && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void WalkerManipulator::removeListener(WalkerManipulatorListener* listener)
{
    // A listener removed during tell still gets the current call if it comes later in the copy;
    // removal counts from the next notification.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void WalkerManipulator::notifyAll()
{
    // Values are read before any listener runs, so all listeners hear the same set even if one
    // changes a setting in its callback.
    const double velocity = m_velocity, fovy = getFovy(), angular = m_angleVelocity;
    const bool third = m_thirdPerson, obstacles = m_obstacles, gravity = m_gravity;
    const osg::Vec3d eye = m_eye;
    tell([&](WalkerManipulatorListener* l) {
        l->onVelocityChanged(velocity);
        l->onFovyChanged(fovy);
        l->onAngularVelocityChanged(angular);
        l->onThirdPersonChanged(third);
        l->onObstaclesChanged(obstacles);
        l->onGravityChanged(gravity);
        l->onEyeChanged(eye);
    });
}

// ---- home ----

void WalkerManipulator::SetCurrentStateAsHomePosition()
{
    osg::Vec3d eye, center, up;
    getTransformation(eye, center, up);
    setHomePosition(eye, center, up, false);
    // Turning auto-compute off stops home() from recomputing over the stored pose.
    setAutoComputeHomePosition(false);
}

void WalkerManipulator::home(double)
{
    // With auto-compute on, the home pose is recomputed from the scene on every call.
    if (getAutoComputeHomePosition())
        computeHomePosition(nullptr, false);
    setTransformation(_homeEye, _homeCenter, _homeUp);
}

void WalkerManipulator::home(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    home(ea.getTime());
    aa.requestRedraw();
}

// ---- pose ----

osg::Vec3d WalkerManipulator::viewDirection() const
{
    // The camera looks down its local -Z axis.
    return m_rotation * osg::Vec3d(0.0, 0.0, -1.0);
}

osg::Vec3d WalkerManipulator::walkForward() const
{
    osg::Vec3d d = viewDirection();
    if (!m_gravity)
        return d;
    // With gravity the vertical part is dropped, so looking down while walking neither sinks nor
    // climbs; without gravity the walker flies along the view.
    d.z() = 0.0;
    if (d.length2() < 1e-12) {
        // Looking straight down or up: the top of the picture is ahead.
        d = m_rotation * osg::Vec3d(0.0, 1.0, 0.0);
        d.z() = 0.0;
    }
    d.normalize();
    return d;
}

void WalkerManipulator::setTransformation(const osg::Vec3d& eye, const osg::Quat& rotation)
{
    m_eye = eye;
    m_rotation = rotation;
    eyeChanged();
}

void WalkerManipulator::setTransformation(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up)
{
    const osg::Matrixd look = osg::Matrixd::lookAt(eye, center, up);
    // lookAt yields the world-to-camera rotation; its inverse is the camera's orientation.
    setTransformation(eye, look.getRotate().inverse());
}

void WalkerManipulator::getTransformation(osg::Vec3d& eye, osg::Quat& rotation) const
{
    eye = m_eye;
    rotation = m_rotation;
}

void WalkerManipulator::getTransformation(osg::Vec3d& eye, osg::Vec3d& center, osg::Vec3d& up) const
{
    eye = m_eye;
    // The center is one unit ahead of the eye.
    center = m_eye + viewDirection();
    up = m_rotation * osg::Vec3d(0.0, 1.0, 0.0);
}

void WalkerManipulator::setByMatrix(const osg::Matrixd& matrix)
{
    setTransformation(matrix.getTrans(), matrix.getRotate());
}

void WalkerManipulator::setByInverseMatrix(const osg::Matrixd& matrix)
{
    setByMatrix(osg::Matrixd::inverse(matrix));
}

osg::Vec3d WalkerManipulator::thirdPersonEye() const
{
    // The offset is at least 1.5 eye heights: with an eye height of 1700 and an offset of 100, the
    // camera sits 2550 behind and 637.5 above.
    const double offset = std::max(double(m_thirdPersonOffset), 1.5 * getEyeHeight());
    return m_eye - viewDirection() * offset + kUp * (0.25 * offset);
}

osg::Matrixd WalkerManipulator::getMatrix() const
{
    if (m_thirdPerson) {
        // From behind and above, looking at the walker's head: the avatar stands in the picture.
        const osg::Vec3d up = m_rotation * osg::Vec3d(0.0, 1.0, 0.0);
        return osg::Matrixd::inverse(osg::Matrixd::lookAt(thirdPersonEye(), m_eye, up));
    }
    // Rotation then translation gives the camera-to-world matrix.
    return osg::Matrixd::rotate(m_rotation) * osg::Matrixd::translate(m_eye);
}

osg::Matrixd WalkerManipulator::getInverseMatrix() const
{
    return osg::Matrixd::inverse(getMatrix());
}

void WalkerManipulator::turn(double yaw, double pitch)
{
    if (pitch != 0.0) {
        // The current pitch is read from the view direction and the new pitch is clamped to ±89°,
        // and only the difference is applied: at 88° a further 5° turns just 1°.
        const double now = std::asin(std::max(-1.0, std::min(1.0, viewDirection().z())));
        const double wanted = std::max(-kMaxPitch, std::min(kMaxPitch, now + pitch));
        if (wanted != now)
            m_rotation = osg::Quat(wanted - now, osg::X_AXIS) * m_rotation; // about the camera's own X
    }
    if (yaw != 0.0)
        m_rotation = m_rotation * osg::Quat(yaw, kUp); // about the world's up
}

// ---- the scene ----

void WalkerManipulator::setNode(osg::Node* node)
{
    // keep holds the node while GetTopModel takes it as a ref_ptr.
    osg::ref_ptr<osg::Node> keep = node;
    osg::ref_ptr<Model> top = node ? Model::GetTopModel(keep) : nullptr;
    osgGA::StandardManipulator::setNode(top.valid() ? top.get() : node);
}

double WalkerManipulator::getSceneRadius() const
{
    // The scene view's box comes first, then the node's bound; 1000 is the fallback, so the sizes
    // derived from the radius stay positive for an empty scene.
    if (m_sceneView) {
        const osg::BoundingBoxd& box = m_sceneView->getSceneBoundingBox();
        if (box.valid() && box.radius() > 0.0)
            return box.radius();
    }
    if (_node.valid() && _node->getBound().valid() && _node->getBound().radius() > 0.0f)
        return _node->getBound().radius();
    return 1000.0;
}

double WalkerManipulator::getViewDistance() const
{
    osg::Vec3d center;
    if (m_sceneView && m_sceneView->getSceneBoundingBox().valid())
        center = m_sceneView->getSceneBoundingBox().center();
    else if (_node.valid() && _node->getBound().valid())
        center = osg::Vec3d(_node->getBound().center());
    const osg::Vec3d eye = m_thirdPerson ? thirdPersonEye() : m_eye;
    // The floor of a thousandth of the radius keeps the distance positive even with the eye at the
    // scene's centre.
    return std::max((eye - center).length(), 1e-3 * getSceneRadius());
}

bool WalkerManipulator::hitScene(const osg::Vec3d& from, const osg::Vec3d& to, osg::Vec3d& hit) const
{
    osg::ref_ptr<osg::Node> node = _node;
    if (!node.valid())
        return false;
    // The node may sit below transforms of the view's own graph.
    osg::Matrixd toWorld;
    // Only the first parent path is used to place the node in the world.
    const osg::NodePathList paths = node->getParentalNodePaths();
    if (!paths.empty()) {
        osg::NodePath path = paths.front();
        path.pop_back(); // the visitor applies the node's own transform
        toWorld = osg::computeLocalToWorld(path);
    }
    const osg::Matrixd toLocal = osg::Matrixd::inverse(toWorld);
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
        new osgUtil::LineSegmentIntersector(from * toLocal, to * toLocal);
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    node->accept(visitor);
    if (!intersector->containsIntersections())
        return false;
    hit = intersector->getFirstIntersection().getWorldIntersectPoint() * toWorld;
    return true;
}

osg::Vec3d WalkerManipulator::stopBeforeObstacle(const osg::Vec3d& step) const
{
    const double length = step.length();
    // A zero-length or NaN step is returned unchanged.
    if (!(length > 0.0))
        return step;
    const osg::Vec3d direction = step / length;
    const double margin = getObstacleMargin();
    // At the eye, and with gravity also just above a step, so a low block stops the feet.
    std::vector<osg::Vec3d> origins{m_eye};
    // The second ray starts a step height above the feet: with an eye height of 1600 and a step of
    // 200, that is 1400 below the eye.
    if (m_gravity)
        origins.push_back(m_eye - kUp * (getEyeHeight() - getStepHeight()));
    double allowed = length;
    for (const osg::Vec3d& origin : origins) {
        osg::Vec3d hit;
        // The ray reaches a margin past the step, and the step is cut to keep that margin: with a
        // 266.7 margin and a wall 200 away, the step becomes 0. The step only shortens along its
        // own direction.
        if (hitScene(origin, origin + direction * (length + margin), hit))
            allowed = std::min(allowed, std::max(0.0, (hit - origin).length() - margin));
    }
    return direction * allowed;
}

void WalkerManipulator::keepOnFloor()
{
    const double eyeHeight = getEyeHeight();
    // The downward ray reaches the farther of 4 scene radii and 100 eye heights.
    const double reach = std::max(4.0 * getSceneRadius(), 100.0 * eyeHeight);
    osg::Vec3d floor;
    if (!hitScene(m_eye, m_eye - kUp * reach, floor))
        return; // nothing below: stay at this height
    const double target = floor.z() + eyeHeight;
    // With an eye height of 1600 over a floor at z 0, the target is 1600: an eye at 1800 drops to
    // it at once, and a floor 150 higher is climbed only when that fits within the step height.
    if (target < m_eye.z())
        m_eye.z() = target; // step down
    else if (target - m_eye.z() <= getStepHeight())
        m_eye.z() = target; // up a step; anything higher is an obstacle, not a floor
}

// ---- motion ----

int WalkerManipulator::motionOf(int key)
{
    switch (key) {
    case 'w': case 'W': case osgGA::GUIEventAdapter::KEY_Up: return Forward;
    case 's': case 'S': case osgGA::GUIEventAdapter::KEY_Down: return Back;
    case 'a': case 'A': case osgGA::GUIEventAdapter::KEY_Left: return StrafeLeft;
    case 'd': case 'D': case osgGA::GUIEventAdapter::KEY_Right: return StrafeRight;
    case 'q': case 'Q': return TurnLeft;
    case 'e': case 'E': return TurnRight;
    // Other keys give -1, so handle passes those events on.
    default: return -1;
    }
}

bool WalkerManipulator::isMoving() const
{
    return std::any_of(std::begin(m_held), std::end(m_held), [](bool b) { return b; });
}

void WalkerManipulator::advance(double dt)
{
    if (!(dt > 0.0))
        return;
    const osg::Vec3d before = m_eye;
    const osg::Quat rotationBefore = m_rotation;
    // Time held is accumulated so a key release can tell whether a whole step was already walked.
    for (int motion = 0; motion < MotionCount; ++motion)
        if (m_held[motion])
            m_heldSeconds[motion] += dt;
    // Both turn keys held cancel out.
    const int turning = int(m_held[TurnLeft]) - int(m_held[TurnRight]);
    if (turning != 0)
        turn(turning * osg::DegreesToRadians(m_angleVelocity) * dt, 0.0);

    const int ahead = int(m_held[Forward]) - int(m_held[Back]);
    const int aside = int(m_held[StrafeRight]) - int(m_held[StrafeLeft]);
    if (ahead != 0 || aside != 0) {
        const osg::Vec3d forward = walkForward();
        // forward × up points right: +Y × +Z is +X.
        osg::Vec3d right = m_gravity ? forward ^ kUp : m_rotation * osg::Vec3d(1.0, 0.0, 0.0);
        right.normalize();
        osg::Vec3d step = forward * double(ahead) + right * double(aside);
        // Normalizing keeps a diagonal from being √2 times faster.
        step.normalize();
        step *= m_velocity * dt;
        if (m_obstacles)
            step = stopBeforeObstacle(step);
        m_eye += step;
    }
    // The floor is checked every frame, even without a step, so the eye settles when gravity is
    // turned on or the scene changes.
    if (m_gravity)
        keepOnFloor();
    // Listeners hear only of a real change of eye or rotation.
    if (m_eye != before || !(m_rotation == rotationBefore))
        eyeChanged();
}

void WalkerManipulator::eyeChanged()
{
    placeAvatar();
    const osg::Vec3d eye = m_eye;
    tell([eye](WalkerManipulatorListener* l) { l->onEyeChanged(eye); });
}

bool WalkerManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    using E = osgGA::GUIEventAdapter;
    switch (ea.getEventType()) {
    case E::FRAME: {
        const double now = ea.getTime();
        // The first frame after a reset gets dt 0; backward time gives 0; long stalls are capped
        // at kLongestFrame.
        const double dt = m_lastFrameTime < 0.0 ? 0.0 : std::min(kLongestFrame, std::max(0.0, now - m_lastFrameTime));
        m_lastFrameTime = now;
        advance(dt);
        // Asks for redraws while moving, so frames keep coming to drive advance.
        if (isMoving())
            aa.requestRedraw();
        return false;
    }
    case E::KEYDOWN:
    case E::KEYUP: {
        const int motion = motionOf(ea.getKey());
        if (motion < 0)
            return false;
        if (ea.getEventType() == E::KEYDOWN) {
            // A walk that starts after idle frames starts its clock at the next frame, not at the last one.
            if (!isMoving())
                m_lastFrameTime = -1.0;
            if (!m_held[motion]) // a repeated press goes on with the same walk
                m_heldSeconds[motion] = 0.0;
            m_held[motion] = true;
            return true;
        }
        // The early-release path runs only for a key that was held.
        if (m_held[motion] && m_heldSeconds[motion] < StepSeconds) {
            // Released before the frames moved it a whole step (a tap may come and go between two
            // frames): it still moves one step.
            bool held[MotionCount];
            std::copy(std::begin(m_held), std::end(m_held), held);
            std::fill(std::begin(m_held), std::end(m_held), false);
            m_held[motion] = true;
            // Only the released key is held for this advance, so other held keys move no extra: a
            // tap walked for 0.03 s gets 0.07 s more, 150 units at 1500 per second in all.
            advance(StepSeconds - m_heldSeconds[motion]);
            std::copy(std::begin(held), std::end(held), m_held);
            aa.requestRedraw();
        }
        m_held[motion] = false;
        return true;
    }
    case E::PUSH:
        if (ea.getButtonMask() & E::LEFT_MOUSE_BUTTON) {
            m_dragging = true;
            // Returns false so other handlers also see the press.
            m_lastX = ea.getXnormalized();
            m_lastY = ea.getYnormalized();
        }
        return false;
    case E::RELEASE:
        m_dragging = false;
        return false;
    case E::DRAG: {
        if (!m_dragging)
            return false;
        const double dx = ea.getXnormalized() - m_lastX;
        const double dy = ea.getYnormalized() - m_lastY;
        m_lastX = ea.getXnormalized();
        m_lastY = ea.getYnormalized();
        // Half the field of view per half view: the scene follows the pointer's way.
        const double half = osg::DegreesToRadians(getFovy()) * 0.5;
        const osg::Quat before = m_rotation;
        // Normalized coordinates span -1 to 1, so dragging across the whole width turns by the
        // full field of view.
        turn(-dx * half, dy * half);
        if (!(m_rotation == before))
            eyeChanged();
        aa.requestRedraw();
        return true;
    }
    case E::SCROLL: {
        const auto motion = ea.getScrollingMotion();
        if (motion == E::SCROLL_UP)
            setVelocity(std::min(kMaxVelocity, m_velocity * kWheelFactor));
        else if (motion == E::SCROLL_DOWN)
            setVelocity(std::max(kMinVelocity, m_velocity / kWheelFactor));
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

// ---- camera and avatar ----

void WalkerManipulator::placeAvatar()
{
    if (!m_avatar.valid())
        return;
    // The unit-tall figure is scaled to the body height.
    const double body = getEyeHeight() / WalkerHuman::EyeRatio;
    const osg::Vec3d forward = [this] {
        osg::Vec3d d = viewDirection();
        d.z() = 0.0;
        if (d.length2() < 1e-12)
            d = m_rotation * osg::Vec3d(0.0, 1.0, 0.0);
        d.z() = 0.0;
        d.normalize();
        return d;
    }();
    // Rotating +Y by yaw about Z gives (-sin, cos); atan2 inverts that. A forward of +X gives
    // -90°.
    const double yaw = std::atan2(-forward.x(), forward.y());
    // Scale, then turn, then move to the feet, which sit one eye height below the eye.
    m_avatar->setMatrix(osg::Matrixd::scale(body, body, body) * osg::Matrixd::rotate(yaw, kUp) *
                        osg::Matrixd::translate(m_eye - kUp * getEyeHeight()));
}

void WalkerManipulator::showAvatar(osg::Camera* camera)
{
    osg::ref_ptr<osg::Camera> shown;
    // The observer pointer yields nothing once the camera is deleted, so a vanished camera is
    // handled.
    m_avatarCamera.lock(shown);
    if (shown.get() == camera)
        return;
    if (shown.valid())
        shown->removeChild(m_avatar.get());
    m_avatarCamera = camera;
    if (camera) {
        placeAvatar();
        camera->addChild(m_avatar.get());
    }
}

void WalkerManipulator::updateProjectionMatrix(osg::Camera& camera)
{
    double aspect = 1.0;
    if (const osg::Viewport* viewport = camera.getViewport())
        if (viewport->width() > 0 && viewport->height() > 0)
            aspect = viewport->width() / viewport->height();
    // The far plane covers the whole scene from the eye; the near plane is far/10000: a far plane
    // of 50000 gives a near plane of 5.
    const double zFar = getViewDistance() + 2.0 * getSceneRadius();
    camera.setProjectionMatrixAsPerspective(getFovy(), aspect, zFar * 1e-4, zFar);
}

void WalkerManipulator::updateCamera(osg::Camera& camera)
{
    updateProjectionMatrix(camera);
    camera.setViewMatrix(getInverseMatrix());
    // The avatar is attached to or detached from this camera on each update, following the mode.
    showAvatar(m_thirdPerson ? &camera : nullptr);
}

void WalkerManipulator::onFocusOut()
{
    std::fill(std::begin(m_held), std::end(m_held), false);
    m_dragging = false;
}

// ---- saved views ----

AnimationCameraInfo WalkerManipulator::getCameraInfo()
{
    // The base fills the rest of the info; the walker's pose and third-person settings replace the
    // corresponding fields.
    AnimationCameraInfo info = NerioViewerManipulatorState::getCameraInfo();
    getTransformation(info.eye, info.rotation);
    info.useThridpersonView = m_thirdPerson;
    info.thirdPersonOffset = m_thirdPersonOffset;
    info.pitch = getPitch();
    return info;
}

void WalkerManipulator::setCameraInfo(const AnimationCameraInfo& info, bool rotateAboutScene)
{
    NerioViewerManipulatorState::setCameraInfo(info, rotateAboutScene);
    setUseThridpersonView(info.useThridpersonView);
    m_thirdPersonOffset = info.thirdPersonOffset;
    // The pose is set last, so listeners hear the final eye.
    setTransformation(info.eye, info.rotation);
}

} // namespace Vantor
