/*
 * Turns mouse, wheel and key events on a scene view into camera motion and selection, as a
 * trackball manipulator subclass. A left press picks a rotation centre under the cursor, and left
 * or middle presses pick a pan anchor, so rotation turns about the picked point, panning holds the
 * grabbed point under the cursor and zooming keeps the cursor's point fixed. handle() stores the
 * current view and event before calling the trackball base, because the movement overrides the
 * base then calls need them to cast cursor rays. For an orthographic camera the handler builds its
 * own matrices, with the eye set back by parallelEyeDistance. Ctrl sends left presses and drags to
 * the frame picker, and left presses, left drags and wheel steps coarsen small-feature culling
 * until a one-shot timer restores it.
 */
#include "view/PickingHandler.h"

#include "vantor/command/ISceneView.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/command/TempNodeManager.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/math/Plane.h"
#include "vantor/model/Model.h"

#include <osg/ApplicationUsage>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/Point>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgViewer/ViewerBase>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

using GEA = osgGA::GUIEventAdapter;

// True only when all three components are finite; it guards poses built from projected or picked
// points against NaN and infinity.
bool finite(const osg::Vec3d& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// Either Ctrl key; handle() consumes both their press and release, so the trackball base never
// reacts to them.
bool isCtrlKey(int key) { return key == GEA::KEY_Control_L || key == GEA::KEY_Control_R; }

} // namespace

// Wheel processing and model-size updates are enabled on the trackball base, and the modifier
// source defaults to Qt's global keyboard state until setKeyboardModifiersSource replaces it.
PickingHandler::PickingHandler()
    : QObject(nullptr), osgGA::TrackballManipulator(UPDATE_MODEL_SIZE | PROCESS_MOUSE_WHEEL),
      m_mouseState(std::make_shared<Vantor::MouseState>()), m_framePicker(new FrameRectPicker),
      m_wheelTimer(new QTimer(this)), m_cullRestoreTimer(new QTimer(this)),
      m_modifiers([] { return QGuiApplication::keyboardModifiers(); })
{
    // The minimum is absolute (false), not relative to model size; zoomModel clamps _distance to
    // it or pushes the centre forward instead.
    setMinimumDistance(MinimumDistance, false);

    // Each wheel step restarts this one-shot timer, so timeout() fires only once the wheel has
    // been idle for m_wheelIdleMs, ending the zoom state that pauses hover pre-selection.
    m_wheelTimer->setSingleShot(true);
    connect(m_wheelTimer, SIGNAL(timeout()), this, SLOT(timeout()));

    // This timer undoes the coarser culling set by fastInteraction once no interaction has
    // restarted it for m_cullRestoreMs.
    m_cullRestoreTimer->setSingleShot(true);
    connect(m_cullRestoreTimer, &QTimer::timeout, this, [this] {
        // Only a camera still held when the timer fires gets its normal cull size back.
        if (m_culledCamera.valid())
            m_culledCamera->setSmallFeatureCullingPixelSize(Vantor::NerioViewerManipulatorState::SmallFeatureCullSize);
        // The small parts come back in a frame of their own once the wheel rests.
        osg::ref_ptr<osgViewer::View> view;
        if (m_view.lock(view))
            view->requestRedraw();
    });
}

PickingHandler::~PickingHandler() = default;

// An empty function restores the Qt default, so m_modifiers is never empty and isCtrlHeld can
// always call it.
void PickingHandler::setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    if (source)
        m_modifiers = std::move(source);
    else
        m_modifiers = [] { return QGuiApplication::keyboardModifiers(); };
}

// The match is exact: Ctrl together with Shift or Alt does not count, so frame picking and
// additive click selection need Ctrl alone.
bool PickingHandler::isCtrlHeld() const { return m_modifiers() == Qt::ControlModifier; }

void PickingHandler::getUsage(osg::ApplicationUsage& usage) const
{
    usage.addKeyboardMouseBinding("PickingHandler: Space", "Reset the viewing position to home");
    usage.addKeyboardMouseBinding("PickingHandler: Shift",
                                  "Clic to center the view under the cursor (usefull to turn around a object)");
    osgGA::TrackballManipulator::getUsage(usage);
}

// ---------------------------------------------------------------- event dispatch

bool PickingHandler::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    // Events another handler took are passed over, except that a left release still clears the
    // button state; without that, m_leftButtonDown would stay true and the rotation-centre tip
    // would stay shown.
    if (ea.getHandled()) {
        // A running command took the click: the button is up all the same.
        if (ea.getEventType() == GEA::RELEASE && m_leftButtonDown) {
            m_leftButtonDown = false;
            m_mouseState->onMouseUp(mousePosition(ea));
            updateRotationCenterTip();
        }
        return false;
    }
    // Only osgViewer views are handled.
    auto* view = dynamic_cast<osgViewer::View*>(&aa);
    if (!view)
        return false;
    m_view = view;
    // The stored event is read by zoomModel and pushCenterForward when the base handle() calls
    // back into them, so they can cast a ray through the cursor.
    m_currentEvent = &ea;

    using Base = osgGA::TrackballManipulator;
    switch (ea.getEventType()) {
    case GEA::PUSH:
        // Only a pure left press starts a pick; with Ctrl held the frame picker sees the press
        // first, and the trackball gets it only when the picker declines.
        if (ea.getButtonMask() == GEA::LEFT_MOUSE_BUTTON) {
            fastInteraction();
            m_mouseState->onMouseDown(mousePosition(ea));
            if (isCtrlHeld())
                return m_framePicker->handle(ea, aa) ? true : Base::handle(ea, aa);
            m_leftButtonDown = true;
            // The centre is picked before the base records the press, so the drag that follows
            // rotates about the point under the cursor.
            pickRotationCenter(ea);
            // A left drag in pan mode moves the scene in the plane of the point grabbed now.
            if (mouseMode == Pan && getPerpectiveCamera())
                m_panAnchor = pickPanAnchor(ea);
        } else if (ea.getButtonMask() == GEA::MIDDLE_MOUSE_BUTTON && getPerpectiveCamera()) {
            // A middle drag always pans, so it anchors on the grabbed point too, but only in
            // perspective.
            m_panAnchor = pickPanAnchor(ea);
        }
        return Base::handle(ea, aa);

    case GEA::RELEASE:
        m_leftButtonDown = false;
        // On a touch device the release position is not fed to the mouse state.
        if (!m_mouseState->getIsTouchDevice())
            m_mouseState->onMouseUp(mousePosition(ea));
        setCursor(ArrowCursor);
        if (ea.getButton() == GEA::LEFT_MOUSE_BUTTON) {
            // A Ctrl release that is not a single click ends a rectangle selection; otherwise a
            // still mouse makes a click selection, in which Ctrl keeps what was already selected.
            if (isCtrlHeld() && !m_mouseState->isSingleClick())
                return rectangleSelect(ea, aa) ? true : Base::handle(ea, aa);
            if (m_mouseState->isMouseStill())
                clickSelect(ea);
            updateRotationCenterTip();
        }
        return Base::handle(ea, aa);

    case GEA::DRAG:
        if (ea.getButtonMask() == GEA::LEFT_MOUSE_BUTTON) {
            fastInteraction();
            setCursor(mouseMode == Rotate ? RotateCursor
                      : mouseMode == Zoom ? ZoomCursor
                      : mouseMode == Pan  ? PanCursor
                                          : ArrowCursor);
            m_mouseState->onMouseMove(mousePosition(ea));
            // While Ctrl is held, a left drag grows the selection rectangle instead of moving the
            // camera.
            if (isCtrlHeld())
                return m_framePicker->handle(ea, aa) ? true : Base::handle(ea, aa);
            if (displayTrackballHelper)
                emit rotateView();
            // Moving the camera drops the hover highlight, because the object under the cursor no
            // longer matches it.
            if (Vantor::ISelectionManager* manager = selectionManager())
                manager->clearPreSelection();
            updateRotationCenterTip();
        } else if (ea.getButtonMask() == GEA::MIDDLE_MOUSE_BUTTON) {
            if (displayTrackballHelper)
                emit dragView();
            else
                setCursor(PanCursor);
        } else if (ea.getButtonMask() == GEA::RIGHT_MOUSE_BUTTON) {
            if (displayTrackballHelper)
                emit zoomViewIn();
            else
                setCursor(ZoomCursor);
        }
        return Base::handle(ea, aa);

    case GEA::MOVE:
        // Hover pre-selection is skipped while a wheel zoom runs, that is until timeout() clears
        // m_wheelZooming.
        if (!m_wheelZooming)
            hoverPreSelect(ea);
        return Base::handle(ea, aa);

    case GEA::KEYDOWN:
        if (isCtrlKey(ea.getKey()))
            return true;
        // Space goes home and requests the redraw itself, because the event is not passed on to
        // the base.
        if (ea.getKey() == GEA::KEY_Space) {
            home(ea, aa);
            aa.requestRedraw();
            return true;
        }
        return Base::handle(ea, aa);

    case GEA::KEYUP:
        if (isCtrlKey(ea.getKey())) {
            // While Ctrl still reads as held and the mouse has moved, the frame picker gets to see
            // the key release.
            if (isCtrlHeld() && !m_mouseState->isMouseStill())
                m_framePicker->handle(ea, aa);
            return true;
        }
        return Base::handle(ea, aa);

    case GEA::SCROLL:
        // Only vertical wheel steps zoom; other scroll motions go straight to the base.
        if (ea.getScrollingMotion() == GEA::SCROLL_UP || ea.getScrollingMotion() == GEA::SCROLL_DOWN) {
            m_wheelTimer->start(m_wheelIdleMs);
            setCursor(ZoomCursor);
            if (Vantor::ISelectionManager* manager = selectionManager())
                manager->clearPreSelection();
            m_wheelZooming = true;
            if (displayTrackballHelper) {
                const bool up = ea.getScrollingMotion() == GEA::SCROLL_UP;
                // inverseMouseWheel flips what the helper is told: up with no inversion emits
                // zoomViewIn, while up with inversion emits zoomViewOut.
                if (up != inverseMouseWheel)
                    emit zoomViewIn();
                else
                    emit zoomViewOut();
            }
            fastInteraction();
        }
        return Base::handle(ea, aa);

    case GEA::RESIZE:
        // The frame that handles a resize is drawn at the new size already (the graphics window took
        // it before the frame began); the trackball would ask for a second one, redrawing every step
        // of a window or panel being resized twice.
        init(ea, aa);
        return true;

    default:
        return Base::handle(ea, aa);
    }
}

// Wheel-idle timer slot: it resets the zoom cursor and lets hovering pre-select again.
void PickingHandler::timeout()
{
    setCursor(ArrowCursor);
    m_wheelZooming = false;
}

// Triples the small-feature culling threshold while the user interacts, so fewer tiny objects are
// drawn per frame; every call restarts the restore timer, so the normal size returns only
// m_cullRestoreMs after the last call.
void PickingHandler::fastInteraction()
{
    osg::Camera* camera = m_view.valid() ? m_view->getCamera() : nullptr;
    if (!camera)
        return;
    camera->setSmallFeatureCullingPixelSize(3.0f * Vantor::NerioViewerManipulatorState::SmallFeatureCullSize);
    m_culledCamera = camera;
    m_cullRestoreTimer->stop();
    m_cullRestoreTimer->start(m_cullRestoreMs);
}

// Sets the cursor on every valid window of the view's viewer, or on the camera's own window when
// the view has no viewer; code is taken as an osgViewer::GraphicsWindow::MouseCursor value.
void PickingHandler::setCursor(int code)
{
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view))
        return;
    osgViewer::ViewerBase::Windows windows;
    if (osgViewer::ViewerBase* viewer = view->getViewerBase())
        viewer->getWindows(windows, true);
    else if (auto* window = dynamic_cast<osgViewer::GraphicsWindow*>(view->getCamera()->getGraphicsContext()))
        windows.push_back(window);
    for (osgViewer::GraphicsWindow* window : windows)
        window->setCursor(static_cast<osgViewer::GraphicsWindow::MouseCursor>(code));
}

// ---------------------------------------------------------------- window positions and rays

bool PickingHandler::windowPosition(const osgGA::GUIEventAdapter& ea, double& x, double& y) const
{
    const osg::Camera* camera = m_view.valid() ? m_view->getCamera() : nullptr;
    const osg::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    if (!viewport)
        return false;
    // The normalised position does not depend on the event's input range or y orientation.
    x = viewport->x() + (ea.getXnormalized() * 0.5 + 0.5) * viewport->width();
    y = viewport->y() + (ea.getYnormalized() * 0.5 + 0.5) * viewport->height();
    return std::isfinite(x) && std::isfinite(y);
}

// Falls back to the raw event coordinates when no viewport position can be computed.
osg::Vec3 PickingHandler::mousePosition(const osgGA::GUIEventAdapter& ea) const
{
    double x = 0.0, y = 0.0;
    if (windowPosition(ea, x, y))
        return osg::Vec3(float(x), float(y), 0.0f);
    return osg::Vec3(ea.getX(), ea.getY(), 0.0f);
}

// Projects window point (x, y) to a near and far point and intersects that line with the plane, on
// either side of the near point; it returns false when the view is gone, the projection fails or
// the plane is not met.
bool PickingHandler::cursorRayMeets(double x, double y, const Vantor::Plane& plane, osg::Vec3d& point) const
{
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view))
        return false;
    osg::Vec3d nearPoint, farPoint;
    if (!Vantor::OsgHelper::projectWindowXYIntoObject(view.get(), x, y, nearPoint, farPoint))
        return false;
    bool met = false;
    point = plane.GetInsectPointIgnoreDirection(nearPoint, farPoint, &met);
    return met;
}

// Pushes the manipulator's current pose and projection into the camera at once, so ray casts later
// in the same event see the moved camera and not the one from the last frame.
void PickingHandler::applyToCamera()
{
    osg::Camera* camera = m_view.valid() ? m_view->getCamera() : nullptr;
    if (!camera)
        return;
    camera->setViewMatrix(getInverseMatrix());
    updateProjectionMatrix(*camera);
}

void PickingHandler::moveCamera(const osg::Vec3d& delta)
{
    // Translating the eye matrix by delta in world space moves the eye and the centre together; a
    // non-finite delta is dropped so the pose never becomes NaN.
    if (finite(delta))
        setByMatrix(getMatrix() * osg::Matrixd::translate(delta));
}

// ---------------------------------------------------------------- matrices

osg::Matrixd PickingHandler::getMatrix() const
{
    // In orthographic mode the eye sits parallelEyeDistance behind _center along the view axis
    // instead of _distance; a perspective camera uses the base matrices.
    if (getPerpectiveCamera())
        return osgGA::TrackballManipulator::getMatrix();
    return osg::Matrixd::translate(0.0, 0.0, parallelEyeDistance()) * osg::Matrixd::rotate(_rotation) *
           osg::Matrixd::translate(_center);
}

osg::Matrixd PickingHandler::getInverseMatrix() const
{
    if (getPerpectiveCamera())
        return osgGA::TrackballManipulator::getInverseMatrix();
    // This is the exact inverse of the orthographic product in getMatrix, with the factors
    // reversed and negated.
    return osg::Matrixd::translate(-_center) * osg::Matrixd::rotate(_rotation.inverse()) *
           osg::Matrixd::translate(0.0, 0.0, -parallelEyeDistance());
}

void PickingHandler::setByMatrix(const osg::Matrixd& matrix)
{
    if (getPerpectiveCamera()) {
        osgGA::TrackballManipulator::setByMatrix(matrix);
        return;
    }
    // The parallel eye stands further back than the orbit distance: the centre lies that far ahead
    // of it, or every move would slide the centre along the line of sight.
    _center = osg::Vec3d(0.0, 0.0, -parallelEyeDistance()) * matrix;
    _rotation = matrix.getRotate();
}

// The inverse goes through setByMatrix, so the orthographic centre rule applies here too.
void PickingHandler::setByInverseMatrix(const osg::Matrixd& matrix) { setByMatrix(osg::Matrixd::inverse(matrix)); }

void PickingHandler::updateCamera(osg::Camera& camera)
{
    // The projection is refreshed before the base writes the view matrix, so both describe the
    // same pose.
    updateProjectionMatrix(camera);
    osgGA::TrackballManipulator::updateCamera(camera);
}

void PickingHandler::setNode(osg::Node* node)
{
    // Dropping the tip makes updateRotationCenterTip build a fresh one for the new scene.
    osg::ref_ptr<osg::Node> keep = node; // a caller's unreferenced node must outlive the look-up
    m_rotationCenterTip = nullptr;
    // The trackball is bound to the node's top model rather than to the node itself; a null node
    // binds nothing.
    osg::ref_ptr<Vantor::Model> top = node ? Vantor::Model::GetTopModel(keep) : nullptr;
    osgGA::TrackballManipulator::setNode(top.get());
    // The model's float sphere is widened far from the origin by what its centre rounds off; its size
    // is the one its vertices give.
    if (top.valid() && (_flags & UPDATE_MODEL_SIZE)) {
        const osg::BoundingSphered sphere = Vantor::boundingSphereOf(*top);
        // An invalid sphere, such as one from an empty model, keeps the model size the base
        // computed.
        if (sphere.valid())
            _modelSize = sphere.radius();
    }
}

void PickingHandler::setTransformation(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up)
{
    // Calls the orbit base directly, so eye, centre and up come from _center, _rotation and
    // _distance.
    osgGA::OrbitManipulator::setTransformation(eye, center, up);
}

void PickingHandler::getTransformation(osg::Vec3d& eye, osg::Vec3d& center, osg::Vec3d& up) const
{
    osgGA::OrbitManipulator::getTransformation(eye, center, up);
}

// ---------------------------------------------------------------- camera info

Vantor::AnimationCameraInfo PickingHandler::getCameraInfo()
{
    // Captures the fields that setCameraInfo needs to restore this pose.
    Vantor::AnimationCameraInfo info;
    info.perpectiveCamera = getPerpectiveCamera();
    info.center = _center;
    info.distance = _distance;
    info.rotation = _rotation;
    info.fovy = getFovy();
    return info;
}

// Without rotateAboutScene the stored rotation is simply set. With it, the turn q from the current
// rotation to the stored one is applied about the scene box centre (the origin when there is no
// valid box), so the camera ends at the stored rotation while its centre swings around the scene.
void PickingHandler::setCameraInfo(const Vantor::AnimationCameraInfo& info, bool rotateAboutScene)
{
    setDistance(info.distance);
    setCenter(info.center);
    setPerpectiveCamera(info.perpectiveCamera);
    if (!rotateAboutScene) {
        setRotation(info.rotation);
        return;
    }
    osg::Vec3d pivot;
    if (m_sceneView) {
        const osg::BoundingBoxd& box = m_sceneView->getSceneBoundingBox();
        if (box.valid())
            pivot = box.center();
    }
    const osg::Quat q = _rotation.inverse() * info.rotation;
    setByMatrix(getMatrix() * osg::Matrixd::translate(-pivot) * osg::Matrixd::rotate(q) *
                osg::Matrixd::translate(pivot));
}

// Frames the merged world box of the nodes: the eye keeps its direction from the box centre and
// stands 3.5 radii away, so a radius of 10 puts it 35 units out. An empty list or an invalid box
// leaves the camera unchanged.
void PickingHandler::fitToNodes(const NodePtrList& nodes)
{
    if (nodes.empty())
        return;
    const osg::BoundingBoxd box = Vantor::OsgHelper::computeNodesMergeWorldBoundBox(nodes);
    if (!box.valid())
        return; // nothing drawable to fit
    const osg::Vec3d c = box.center();
    const float r = float(box.radius());
    osg::Vec3d eye, center, up;
    getTransformation(eye, center, up);
    osg::Vec3d direction = eye - c;
    // normalize returns the old length; the negated test also treats a NaN length as the eye
    // sitting on the centre.
    if (!(direction.normalize() > 1e-9 * std::max(double(r), 1.0))) {
        // The eye sits at the box centre: keep looking the way the camera looks now.
        direction = _rotation * osg::Vec3d(0.0, 0.0, 1.0);
        direction.normalize();
    }
    setTransformation(c + direction * (3.5 * double(r)), c, up);
}

// ---------------------------------------------------------------- movements

bool PickingHandler::performMovementLeftMouseButton(const double eventTimeDelta, const double dx, const double dy)
{
    switch (mouseMode) {
    case Rotate:
        osgGA::TrackballManipulator::performMovementLeftMouseButton(eventTimeDelta, dx, dy);
        break;
    case Zoom:
        performMovementRightMouseButton(eventTimeDelta, dx, dy);
        break;
    case Pan:
        performMovementMiddleMouseButton(eventTimeDelta, dx, dy);
        break;
    default:
        break;
    }
    return true;
}

// Ignores the trackball's deltas and pans by the real cursor positions instead.
bool PickingHandler::performMovementMiddleMouseButton(const double, const double, const double)
{
    return dragPan();
}

bool PickingHandler::performMovementRightMouseButton(const double eventTimeDelta, const double dx, const double dy)
{
    return osgGA::TrackballManipulator::performMovementRightMouseButton(eventTimeDelta, dx, dy);
}

// Builds the trackball rotation from the drag, scaled by three, and applies it about
// m_rotationCenter instead of the orbit centre, so _center itself moves around the picked point.
void PickingHandler::rotateTrackball(const float px0, const float py0, const float px1, const float py1,
                                     const float scale)
{
    osg::Vec3d axis;
    float angle = 0.0f;
    trackball(axis, angle, 3.0f * scale * (px1 - px0), 3.0f * scale * (py1 - py0), 0.0f, 0.0f);
    // A drag that gives a non-finite axis or angle is skipped rather than applied.
    if (!finite(axis) || !std::isfinite(angle))
        return;
    osg::Quat q;
    q.makeRotate(angle, axis);
    setByMatrix(getMatrix() * osg::Matrixd::translate(-m_rotationCenter) * osg::Matrixd::rotate(q) *
                osg::Matrixd::translate(m_rotationCenter));
}

// Cuts the previous and current cursor rays with the plane through m_panAnchor that faces the
// view, then moves the camera by the difference p1 - p0. Missing events or a missing view give no
// motion, and true is returned either way.
bool PickingHandler::dragPan()
{
    if (!_ga_t0.valid() || !_ga_t1.valid() || !m_view.valid())
        return true;
    // The camera must show the current pose before rays are cast from it.
    applyToCamera();
    osg::Vec3d eye, center, up;
    getTransformation(eye, center, up);
    const Vantor::Plane plane = Vantor::Plane::MakeFromNormalAndPoint(center - eye, m_panAnchor);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    osg::Vec3d p0, p1;
    if (windowPosition(*_ga_t0, x0, y0) && windowPosition(*_ga_t1, x1, y1) && cursorRayMeets(x0, y0, plane, p0) &&
        cursorRayMeets(x1, y1, plane, p1)) {
        moveCamera(p1 - p0);
    }
    // The moved pose goes back into the camera so the next cast sees it.
    applyToCamera();
    return true;
}

// Scales _distance by 1 + dy, so dy -0.1 turns 100 into 90, while keeping the point under the
// cursor fixed. The centre first jumps to where the cursor ray meets the plane through the centre,
// the distance then scales, and finally the camera shifts by how far that point drifted from under
// the cursor.
void PickingHandler::zoomModel(const float dy, bool pushForwardIfNeeded)
{
    const double scale = 1.0 + double(dy);
    const double minimum = getMinimumDistance();
    // A step that would go below the minimum instead pushes the centre ahead for a perspective
    // camera with pushForwardIfNeeded, and otherwise clamps to the minimum.
    if (scale * _distance > minimum) {
        double x = 0, y = 0;
        osg::Vec3d a;
        osg::ref_ptr<const osgGA::GUIEventAdapter> event;
        // Zooming about the cursor needs a live current event with a viewport position; without
        // one the zoom is about the centre.
        bool aboutCursor = m_currentEvent.lock(event) && windowPosition(*event, x, y);
        Vantor::Plane plane;
        if (aboutCursor) {
            applyToCamera();
            osg::Vec3d eye, center, up;
            getTransformation(eye, center, up);
            // The same plane is reused for the second cast, so a and b are compared on one
            // surface.
            plane = Vantor::Plane::MakeFromNormalAndPoint(center - eye, center);
            aboutCursor = cursorRayMeets(x, y, plane, a);
            if (aboutCursor)
                moveCamera(a - center); // the centre moves to the point under the cursor
        }
        _distance *= scale;
        if (aboutCursor) {
            applyToCamera();
            osg::Vec3d b;
            if (cursorRayMeets(x, y, plane, b))
                moveCamera(a - b); // and back under the cursor
            applyToCamera();
        }
        return;
    }
    if (pushForwardIfNeeded && getPerpectiveCamera()) {
        pushCenterForward();
        return;
    }
    _distance = minimum;
}

// Moves the centre forward along the view axis and grows _distance by the same step, so the eye
// stays put and a perspective zoom can go on past the minimum. The step is the distance from the
// centre to where the cursor ray meets the plane through the picked surface point; with no hit it
// is one hundredth of the model size, so a model size of 500 gives 5.
bool PickingHandler::pushCenterForward()
{
    double step = _modelSize / 100.0;
    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<const osgGA::GUIEventAdapter> event;
    if (m_currentEvent.lock(event) && m_view.lock(view)) {
        bool hit = false;
        osg::NodePath path;
        const osg::Vec3d picked = Vantor::OsgHelper::pickPoint(view.get(), *event, hit, nullptr, path);
        double x = 0, y = 0;
        if (hit && windowPosition(*event, x, y)) {
            applyToCamera();
            osg::Vec3d eye, center, up;
            getTransformation(eye, center, up);
            osg::Vec3d onPlane;
            if (cursorRayMeets(x, y, Vantor::Plane::MakeFromNormalAndPoint(center - eye, picked), onPlane))
                step = (center - onPlane).length();
        }
    }
    // A zero, negative or non-finite step moves nothing and reports false.
    if (!(step > 0.0) || !std::isfinite(step))
        return false;
    // The camera's -z axis is the viewing direction.
    const osg::Vec3d forward = _rotation * osg::Vec3d(0.0, 0.0, -1.0);
    _center += forward * step;
    _distance += step; // the eye stays where it is
    return true;
}

// ---------------------------------------------------------------- rotation centre and pan anchor

void PickingHandler::pickRotationCenter(const osgGA::GUIEventAdapter& ea)
{
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view) || !view->getSceneData() || !Vantor::Model::GetTopModel(view->getSceneData()))
        return;
    bool hit = false;
    osg::NodePath path;
    const osg::Vec3d point = Vantor::OsgHelper::pickPoint(view.get(), ea, hit, nullptr, path);
    if (hit) {
        m_rotationCenter = point;
    } else if (m_sceneView) {
        const osg::BoundingBoxd& box = m_sceneView->getSceneBoundingBox();
        m_rotationCenter = (box._min + box._max) * 0.5;
    }
}

// Finds the world point a pan should hold under the cursor. It tries first the nearest scene
// intersection at that pixel, carried to world space along its node path, then where the cursor
// ray meets the plane through the centre that faces the view. When neither works, the previous
// anchor is kept.
osg::Vec3d PickingHandler::pickPanAnchor(const osgGA::GUIEventAdapter& ea)
{
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view))
        return m_panAnchor;
    osg::Camera* camera = view->getCamera();
    const osg::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    if (!viewport)
        return m_panAnchor;
    // The window-space intersector takes whole pixels, so the position is truncated.
    const int x = int(viewport->width() * (ea.getXnormalized() * 0.5 + 0.5)) + int(viewport->x());
    const int y = int(viewport->height() * (ea.getYnormalized() * 0.5 + 0.5)) + int(viewport->y());

    osg::ref_ptr<osgUtil::LineSegmentIntersector> picker =
        new osgUtil::LineSegmentIntersector(osgUtil::Intersector::WINDOW, x, y);
    osgUtil::IntersectionVisitor visitor(picker.get());
    // Traversal starts at the camera, so every node the camera draws is tested.
    camera->accept(visitor);
    if (picker->containsIntersections()) {
        const auto& first = picker->getFirstIntersection();
        const osg::Vec3d anchor = first.getLocalIntersectPoint() * osg::computeLocalToWorld(first.nodePath);
        if (finite(anchor))
            return anchor;
    }
    applyToCamera();
    osg::Vec3d eye, center, up;
    getTransformation(eye, center, up);
    osg::Vec3d anchor;
    if (cursorRayMeets(x, y, Vantor::Plane::MakeFromNormalAndPoint(center - eye, center), anchor))
        return anchor;
    return m_panAnchor;
}

// Shows a yellow point at m_rotationCenter only while the left button is down. The node is built
// once, added again whenever it has no parent, and hidden with a zero node mask instead of being
// removed.
void PickingHandler::updateRotationCenterTip()
{
    if (!m_rotationCenterTip.valid() || m_rotationCenterTip->getNumParents() == 0) {
        osg::ref_ptr<osgViewer::View> view;
        if (!m_view.lock(view) || !view->getSceneData())
            return;
        osg::ref_ptr<Vantor::TempNodeManager> temp = Vantor::TempNodeManager::GetTempNodeManager(view->getSceneData());
        if (!temp)
            return;
        if (!m_rotationCenterTip.valid()) {
            osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
            osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
            vertices->push_back(osg::Vec3(0.0f, 0.0f, 0.0f));
            geometry->setVertexArray(vertices.get());
            geometry->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::POINTS, 0, 1));

            osg::StateSet* state = geometry->getOrCreateStateSet();
            osg::ref_ptr<osg::Material> material = new osg::Material;
            material->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
            material->setAlpha(osg::Material::FRONT_AND_BACK, 1.0f);
            material->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4(1.0f, 1.0f, 0.0f, 1.0f));
            material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(1.0f, 1.0f, 0.0f, 1.0f));
            state->setAttributeAndModes(material.get(), osg::StateAttribute::ON);
            state->setMode(GL_BLEND, osg::StateAttribute::ON);
            // With depth testing off, the point shows even where a surface would hide it.
            state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
            state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
            state->setRenderBinDetails(19, "RenderBin");
            state->setAttribute(new osg::Point(8.0f));

            m_rotationCenterTip = new osg::MatrixTransform;
            m_rotationCenterTip->setName("ROTATIONCENTERTIP");
            m_rotationCenterTip->addChild(geometry.get());
            // Culling is off so the point, with its near-zero bound, is never culled away.
            m_rotationCenterTip->setCullingActive(false);
        }
        // A cleared temporary-node manager lost the tip: it goes back in.
        temp->addChild(m_rotationCenterTip.get());
    }
    m_rotationCenterTip->setMatrix(osg::Matrixd::translate(m_rotationCenter));
    // Only a held left button shows the tip; each other call hides it but keeps it in the scene.
    m_rotationCenterTip->setNodeMask(m_leftButtonDown ? 0xffffffffu : 0u);
}
