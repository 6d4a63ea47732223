/*
 * Interactive tools that move, turn or scale the selected models with an osgManipulator dragger,
 * and a tool that sets the point the dragger sits on. TransformDraggerCommand builds its handles
 * with the subclass's makeDragger and hangs them in a depth-always group under the scene's
 * temporary-node group. It feeds the dragger the view's events from handle and receives its motion
 * through DraggerMotionRelay. A drag records the start matrices on START, moves every target on
 * each MOVE, and on FINISH hands a single TransformModelsCommand to the command manager as one
 * step. UpdateAxisLocationCommand waits for a click, snaps it and stores it in each selected
 * model's frame, where pivotOf later reads it.
 */
#include "vantor/property/TransformDraggerCommands.h"

#include "vantor/align/AlignManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/TempNodeManager.h"
#include "vantor/feature/FeatureGeometry.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/math/ScenePick.h"
#include "vantor/model/Body.h"
#include "vantor/model/Model.h"
#include "vantor/model/PropertiesManager.h"
#include "vantor/property/ModelTransform.h"
#include "vantor/property/TransformModelsCommand.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/NodeSearch.h"
#include "vantor/util/StrUtil.h"

#include <QtGlobal>
#include <osg/Depth>
#include <osgManipulator/Command>
#include <osgManipulator/ScaleAxisDragger>
#include <osgManipulator/TrackballDragger>
#include <osgManipulator/TranslateAxisDragger>
#include <osgManipulator/TranslatePlaneDragger>
#include <osgUtil/LineSegmentIntersector>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantor {

// Marked for translation under the context TransformDraggerCommand; StrUtil::translate looks the
// tips up under that same context.
const char* const SelectModelTip = QT_TRANSLATE_NOOP("TransformDraggerCommand", "请先选择要变换的模型");
const char* const PivotTip = QT_TRANSLATE_NOOP("TransformDraggerCommand", "点击模型上的点、角点或圆形边/孔作为新的轴位置");

namespace {

const char* const DraggerHolderName = "TransformDraggerHolder";

// Pixels per world unit at a world point, from the view's camera; 0 when it cannot be told.
double pixelsPerUnit(osgViewer::View* view, const osg::Vec3d& point)
{
    // Returns 0 without a camera, a viewport or an invertible view matrix; callers take 0 to mean
    // the scale is unknown.
    osg::Camera* camera = view ? view->getCamera() : nullptr;
    if (!camera || !camera->getViewport())
        return 0.0;
    // World to window pixels: view, then projection, then viewport.
    const osg::Matrixd vpw = camera->getViewMatrix() * camera->getProjectionMatrix() *
                             camera->getViewport()->computeWindowMatrix();
    osg::Matrixd inverseView;
    if (!inverseView.invert(camera->getViewMatrix()))
        return 0.0;
    // One unit along the camera's right direction, so the measure does not depend on the view angle.
    const osg::Vec3d right = osg::Matrixd::transform3x3(osg::Vec3d(1, 0, 0), inverseView);
    const osg::Vec3d a = point * vpw;
    const osg::Vec3d b = (point + right) * vpw;
    // Only the on-screen distance counts; if the two points land 40 pixels apart, the result is
    // 40.
    const double d = std::hypot(b.x() - a.x(), b.y() - a.y());
    return std::isfinite(d) ? d : 0.0;
}

bool finite(const osg::Vec3d& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

osg::ref_ptr<osg::Group> holderIn(osg::Node* sceneData)
{
    // Returns null when the scene has no temporary-node manager; each call makes a new group.
    osg::ref_ptr<TempNodeManager> temp = TempNodeManager::GetTempNodeManager(sceneData);
    if (!temp.valid())
        return nullptr;
    osg::ref_ptr<osg::Group> holder = new osg::Group;
    holder->setName(DraggerHolderName);
    // Seen through the parts it sits in, drawn after them.
    osg::StateSet* state = holder->getOrCreateStateSet();
    state->setAttributeAndModes(new osg::Depth(osg::Depth::ALWAYS), osg::StateAttribute::ON);
    // Drawn after bins with a lower number.
    state->setRenderBinDetails(1000, "RenderBin");
    temp->addChild(holder.get());
    return holder;
}

osg::Vec3d pivotOf(osg::Node* sceneData, const std::vector<osg::ref_ptr<osg::MatrixTransform>>& models)
{
    // Only a single selected model with a recorded location uses it: the local translation carried
    // into world space by the model's world matrix. Several models, or no record, give the world
    // centre of the selection; locked partners never count.
    if (models.size() == 1) {
        osg::ref_ptr<PropertiesManager> properties = PropertiesManager::GetPropertiesManager(sceneData);
        PropertiesManager::ModelProperties recorded;
        if (properties.valid() && properties->getModelProperties(models.front().get(), recorded) &&
            recorded.hasDraggerLocation)
            return recorded.draggerLocation.getTrans() * worldMatrixOf(models.front().get());
    }
    return ModelTransform::worldCenter(models);
}

} // namespace

bool DraggerMotionRelay::receive(const osgManipulator::MotionCommand& command)
{
    // Forwards only while it has an owner, and always reports the command as handled.
    if (m_owner)
        m_owner->motion(command);
    return true;
}

TransformDraggerCommand::TransformDraggerCommand()
{
    // Each finished drag is its own step; the tool is none.
    setUndoable(false);
}

// Takes the dragger and its holder out of the scene.
TransformDraggerCommand::~TransformDraggerCommand() { detach(); }

osg::ref_ptr<osgViewer::View> TransformDraggerCommand::view() const
{
    auto manager = getCommandManager();
    // Null when the command has no manager.
    return manager ? manager->getViewer() : nullptr;
}

bool TransformDraggerCommand::Execute()
{
    setState(STATE_RUNNING);
    // Returns true even when nothing is selected; the command keeps running with a tip, so a later
    // selection can attach the dragger.
    if (!attach())
        showTip(StrUtil::translate("TransformDraggerCommand", SelectModelTip));
    return true;
}

bool TransformDraggerCommand::SelectedExecute()
{
    // The selection is ignored while a drag is in progress; otherwise the dragger is rebuilt for
    // the new selection.
    if (m_dragging)
        return false;
    detach();
    if (!attach())
        showTip(StrUtil::translate("TransformDraggerCommand", SelectModelTip));
    return true;
}

bool TransformDraggerCommand::Cancel()
{
    // A drag cut short puts the models back where it started.
    if (m_dragging) {
        // m_start holds one matrix per target, in the same order as m_targets.
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            m_targets[i]->setMatrix(m_start[i]);
        m_dragging = false;
    }
    detach();
    showTip("");
    setState(STATE_FINISHED);
    return true;
}

bool TransformDraggerCommand::attach()
{
    auto manager = getCommandManager();
    osg::ref_ptr<osgViewer::View> v = view();
    // Targets and pivot are found before the holder is made, so a missing selection adds nothing
    // to the scene.
    if (!manager || !v.valid() || !v->getSceneData())
        return false;
    std::vector<osg::ref_ptr<osg::MatrixTransform>> targets;
    osg::Vec3d pivot;
    if (!collectTargets(v->getSceneData(), targets, pivot) || targets.empty())
        return false;
    m_holder = holderIn(v->getSceneData());
    if (!m_holder.valid()) {
        LogHandler::getInstance()->reportWarning(Type() + ": the scene has no group for temporary nodes");
        return false;
    }
    m_targets = targets;
    // Only the pivot's world position is kept; fitToScreen derives the dragger's matrix from it.
    m_placement = osg::Matrixd::translate(pivot);
    m_dragger = makeDragger();
    m_dragger->setHandleEvents(false); // the command hands it the events
    m_relay = new DraggerMotionRelay(this);
    // The dragger's motion reaches motion() through the relay.
    m_dragger->addDraggerCallback(m_relay.get());
    m_holder->addChild(m_dragger.get());
    // Sized right away rather than on the first frame event.
    fitToScreen();
    showTip(runningTip());
    return true;
}

void TransformDraggerCommand::detach()
{
    // The relay is cut off before the callback goes, so anything that still holds it no longer
    // reaches this command.
    if (m_relay.valid())
        m_relay->release();
    if (m_dragger.valid() && m_relay.valid())
        m_dragger->removeDraggerCallback(m_relay.get());
    if (m_holder.valid()) {
        // Copy: removing may release the last reference the parent list held.
        const osg::Node::ParentList parents = m_holder->getParents();
        for (osg::Group* parent : parents)
            parent->removeChild(m_holder.get());
    }
    // Every check above tests validity first, so detach may be called again at no cost, as the
    // destructor does after Cancel.
    m_holder = nullptr;
    m_dragger = nullptr;
    m_relay = nullptr;
    m_targets.clear();
    m_start.clear();
    m_dragging = false;
}

void TransformDraggerCommand::fitToScreen()
{
    // Skipped during a drag, so the handles keep their size under the mouse.
    if (!m_dragger.valid() || m_dragging)
        return;
    // The dragger hangs below the holder: its matrix is in the holder's frame.
    const osg::Matrixd holderWorld = worldMatrixOf(m_holder.get());
    osg::Matrixd toHolder;
    if (!toHolder.invert(holderWorld))
        return;
    osg::Matrixd placed = m_placement * toHolder;
    const double ppu = pixelsPerUnit(view().get(), m_placement.getTrans());
    // The scale follows the zoom: halving the pixels per unit doubles it. When the pixels per unit
    // are unknown, the scale stays 1.
    const double scale = ppu > 0.0 ? ScreenSize / ppu : 1.0;
    if (!std::isfinite(scale) || scale <= 0.0)
        return;
    // Keep the turn the dragger took in earlier drags, only its size follows the zoom.
    osg::Vec3d t, s;
    osg::Quat r, so;
    m_dragger->getMatrix().decompose(t, r, s, so);
    const osg::Matrixd wanted = osg::Matrixd::scale(scale, scale, scale) * osg::Matrixd::rotate(r) *
                                osg::Matrixd::translate(placed.getTrans());
    // Set only on a change, so a view that does not move leaves the matrix untouched.
    if (!(wanted == m_dragger->getMatrix()))
        m_dragger->setMatrix(wanted);
}

bool TransformDraggerCommand::collectTargets(osg::Node* sceneData, std::vector<osg::ref_ptr<osg::MatrixTransform>>& targets,
                                             osg::Vec3d& pivot)
{
    auto manager = getCommandManager();
    const auto models = ModelTransform::selectedModels(manager ? manager->getSelectionManager() : nullptr);
    if (models.empty())
        return false;
    // The selected models come first and the locked align partners follow; the pivot comes from
    // the selected models alone.
    targets = models;
    if (auto* align = breadthFirstFindOf<AlignManager>(sceneData)) {
        for (const auto& partner : align->lockedPartners(models))
            targets.push_back(partner);
    }
    pivot = pivotOf(sceneData, models);
    return true;
}

osg::Matrixd TransformDraggerCommand::movedMatrix(std::size_t i, const osg::Matrixd& start, const osg::Matrixd& worldMotion)
{
    // The local matrix that gives the start placement followed by the world motion.
    return ModelTransform::localAfterWorldMotion(m_targets[i].get(), start, worldMotion);
}

bool TransformDraggerCommand::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    if (!m_dragger.valid())
        return false;
    // Frame events refit the dragger and return false so that other handlers still get them; any
    // other event goes to the dragger, whose answer says whether it was used.
    if (ea.getEventType() == osgGA::GUIEventAdapter::FRAME) {
        fitToScreen();
        return false;
    }
    return m_dragger->handle(ea, aa);
}

void TransformDraggerCommand::motion(const osgManipulator::MotionCommand& command)
{
    switch (command.getStage()) {
    case osgManipulator::MotionCommand::START:
        // One start matrix per target, taken before any motion.
        m_start.clear();
        for (const auto& target : m_targets)
            m_start.push_back(target->getMatrix());
        m_dragging = true;
        // Reset to identity, so a drag with no sound move leaves the pivot where it was.
        m_lastMotion = osg::Matrixd();
        dragStarted();
        break;
    case osgManipulator::MotionCommand::MOVE: {
        if (!m_dragging)
            break;
        // The dragger's motion carried into world space: into its local frame, moved, and back
        // out.
        const osg::Matrixd world = command.getWorldToLocal() * command.getMotionMatrix() * command.getLocalToWorld();
        if (!ModelTransform::isSound(world))
            break; // a scale through zero: keep the last sound step
        m_lastMotion = world;
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            const osg::Matrixd local = movedMatrix(i, m_start[i], world);
            // A target whose local result is not sound keeps its last matrix, while the others
            // still move.
            if (ModelTransform::isSound(local))
                m_targets[i]->setMatrix(local);
        }
        break;
    }
    case osgManipulator::MotionCommand::FINISH: {
        if (!m_dragging)
            break;
        m_dragging = false;
        auto step = std::make_shared<TransformModelsCommand>();
        bool moved = false;
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            // A step is handed over only if at least one target moved; the step still records the
            // start and end of every target.
            moved = moved || !(m_targets[i]->getMatrix() == m_start[i]);
            step->add(m_targets[i].get(), m_start[i], m_targets[i]->getMatrix());
        }
        auto manager = getCommandManager();
        if (moved && manager)
            manager->DoCommand(step);
        // The pivot follows the models: the next drag starts where this one ended. (The dragger's
        // finishing report carries no motion of its own; the last step's is the drag's.)
        m_placement = osg::Matrixd::translate(m_placement.getTrans() * m_lastMotion);
        break;
    }
    default:
        break;
    }
}

osg::ref_ptr<osgManipulator::Dragger> AxisTransformDraggerCommand::makeDragger()
{
    // Each subclass sets the sizes of its handles before setupDefaultGeometry builds them.
    osg::ref_ptr<osgManipulator::TranslateAxisDragger> dragger = new osgManipulator::TranslateAxisDragger;
    // Shafts wide enough to be taken with the mouse, not only at their tips.
    dragger->setAxisLineWidth(3.0f);
    dragger->setPickCylinderRadius(0.06f);
    dragger->setupDefaultGeometry();
    dragger->setName("AxisTransformDragger");
    return dragger;
}

std::string AxisTransformDraggerCommand::runningTip() const
{
    // The tip shown while the tool runs.
    return StrUtil::translate("TransformDraggerCommand", "拖动箭头沿该方向移动所选模型，按 Esc 结束");
}

osg::ref_ptr<osgManipulator::Dragger> PlaneTransformDraggerCommand::makeDragger()
{
    osg::ref_ptr<osgManipulator::TranslatePlaneDragger> dragger = new osgManipulator::TranslatePlaneDragger;
    dragger->setupDefaultGeometry();
    dragger->setName("PlaneTransformDragger");
    return dragger;
}

std::string PlaneTransformDraggerCommand::runningTip() const
{
    return StrUtil::translate("TransformDraggerCommand", "拖动平面控制柄在平面内移动所选模型，按 Esc 结束");
}

osg::ref_ptr<osgManipulator::Dragger> RotateTransformDraggerCommand::makeDragger()
{
    osg::ref_ptr<osgManipulator::TrackballDragger> dragger = new osgManipulator::TrackballDragger;
    dragger->setAxisLineWidth(3.0f);
    dragger->setPickCylinderHeight(0.12f);
    dragger->setupDefaultGeometry();
    dragger->setName("RotateTransformDragger");
    return dragger;
}

std::string RotateTransformDraggerCommand::runningTip() const
{
    return StrUtil::translate("TransformDraggerCommand", "拖动圆环旋转所选模型，按 Esc 结束");
}

osg::ref_ptr<osgManipulator::Dragger> ScaleTransformDraggerCommand::makeDragger()
{
    osg::ref_ptr<osgManipulator::ScaleAxisDragger> dragger = new osgManipulator::ScaleAxisDragger;
    dragger->setAxisLineWidth(3.0f);
    dragger->setBoxSize(0.1f);
    dragger->setupDefaultGeometry();
    dragger->setName("ScaleTransformDragger");
    return dragger;
}

std::string ScaleTransformDraggerCommand::runningTip() const
{
    return StrUtil::translate("TransformDraggerCommand", "拖动控制柄缩放所选模型，按 Esc 结束");
}

// ---------------------------------------------------------------------------------------------------

UpdateAxisLocationCommand::UpdateAxisLocationCommand() { setUndoable(false); }

bool UpdateAxisLocationCommand::Execute()
{
    // The command keeps running either way; the tip says whether a selection or a click is needed.
    setState(STATE_RUNNING);
    auto manager = getCommandManager();
    if (!manager || ModelTransform::selectedModels(manager->getSelectionManager()).empty())
        showTip(StrUtil::translate("TransformDraggerCommand", SelectModelTip));
    else
        showTip(StrUtil::translate("TransformDraggerCommand", PivotTip));
    return true;
}

bool UpdateAxisLocationCommand::SelectedExecute()
{
    auto manager = getCommandManager();
    // The tip changes only when there is a selection.
    if (manager && !ModelTransform::selectedModels(manager->getSelectionManager()).empty())
        showTip(StrUtil::translate("TransformDraggerCommand", PivotTip));
    return true;
}

bool UpdateAxisLocationCommand::setLocation(osg::Node* sceneData, const std::vector<osg::ref_ptr<osg::MatrixTransform>>& models,
                                            const osg::Vec3d& worldPoint)
{
    osg::ref_ptr<PropertiesManager> properties = PropertiesManager::GetPropertiesManager(sceneData);
    if (!properties.valid())
        return false;
    bool any = false;
    // Each model stores the point in its own frame. A model at world translation (10,0,0) with no
    // turn, given the point (12,1,0), stores (2,1,0), and pivotOf maps it back to (12,1,0). Models
    // with a singular matrix or a non-finite result are skipped, and the call fails only if none
    // was stored.
    for (const auto& model : models) {
        osg::Matrixd toLocal;
        if (!toLocal.invert(worldMatrixOf(model.get())))
            continue;
        const osg::Vec3d local = worldPoint * toLocal;
        if (!finite(local))
            continue;
        properties->setNodeDraggerLocation(model.get(), osg::Matrixd::translate(local));
        any = true;
    }
    return any;
}

UpdateAxisLocationCommand::Snap UpdateAxisLocationCommand::pivotAt(osgViewer::View* view, double xNormalized,
                                                                    double yNormalized, osg::Vec3d& point)
{
    osg::ref_ptr<Model> top = view ? Model::GetTopModel(view->getSceneData()) : nullptr;
    ScenePick pick;
    // Missed when there is no top model or nothing under the cursor.
    if (!top.valid() || !pickBelow(view, top.get(), xNormalized, yNormalized, pick))
        return Missed;
    // The nearest body, else whatever was hit nearest.
    const osgUtil::LineSegmentIntersector::Intersection* hit = &*pick.hits.begin();
    for (const auto& candidate : pick.hits) {
        if (!candidate.nodePath.empty() && Body::isBody(candidate.nodePath.back())) {
            hit = &candidate;
            break;
        }
    }
    const osg::Matrixd toWorld = pick.worldMatrix(*hit);
    const osg::Vec3d onModel = pick.worldPoint(*hit);
    if (!finite(onModel))
        return Missed;
    const double ppu = pixelsPerUnit(view, onModel);
    // The snap distance in world units: with 20 pixels per unit it is SnapPixels/20. An unknown
    // scale gives 0, so only an exact point snaps.
    const double tolerance = ppu > 0.0 ? SnapPixels / ppu : 0.0;

    // A round edge near the click, on any body the click touches there or on the clicked body's part (a
    // pin standing on a plate), else the round face clicked: the centre of its circle.
    std::vector<std::pair<const osg::Node*, osg::Matrixd>> bodies;
    auto consider = [&](const osg::Node* body, const osg::Matrixd& m) {
        // A body is taken once, and only if it is visible, that is, its node mask is not 0.
        if (Body::isBody(body) && body->getNodeMask() != 0 &&
            std::none_of(bodies.begin(), bodies.end(), [&](const auto& b) { return b.first == body; }))
            bodies.emplace_back(body, m);
    };
    for (const auto& candidate : pick.hits)
        if (!candidate.nodePath.empty() && (pick.worldPoint(candidate) - onModel).length() <= tolerance)
            consider(candidate.nodePath.back(), pick.worldMatrix(candidate));
    // The hit body's siblings under its part count too, each in the hit's frame.
    if (hit->nodePath.size() >= 2 && Body::isBody(hit->nodePath.back())) {
        // The part's other bodies hang beside the hit one, in the same frame.
        const osg::Group* part = hit->nodePath[hit->nodePath.size() - 2]->asGroup();
        for (unsigned int i = 0; part && i < part->getNumChildren(); ++i)
            consider(part->getChild(i), toWorld);
    }
    FeatureGeo::Circle circle;
    // The first body that has a circle in reach wins: bodies near the click in hit order, then the
    // part's siblings.
    for (const auto& body : bodies) {
        if (FeatureGeo::circleAt(body.first, nullptr, body.second, onModel, tolerance, circle) && finite(circle.centre)) {
            point = circle.centre;
            return Centre;
        }
    }
    FeatureGeo::Face face;
    // Else the face of the hit triangle, if that face forms a circle near the click.
    if (FeatureGeo::faceFromDrawable(hit->drawable.get(), hit->primitiveIndex, toWorld, face) &&
        FeatureGeo::circleAt(nullptr, &face, toWorld, onModel, tolerance, circle) && finite(circle.centre)) {
        point = circle.centre;
        return Centre;
    }
    // Else the nearest corner of the hit triangle within a few pixels, else the point itself.
    point = onModel;
    Snap snap = OnFace;
    const osg::Geometry* geometry = hit->drawable.valid() ? hit->drawable->asGeometry() : nullptr;
    const auto* vertices = geometry ? dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
    if (vertices) {
        double best = tolerance;
        // Only the hit primitive's corners are tried; a corner must be strictly nearer than the
        // snap distance, and the nearest wins.
        for (unsigned int index : hit->indexList) {
            if (index >= vertices->size())
                continue;
            const osg::Vec3d corner = osg::Vec3d((*vertices)[index]) * toWorld;
            const double d = (corner - onModel).length();
            if (finite(corner) && d < best) {
                best = d;
                point = corner;
                snap = Corner;
            }
        }
    }
    return snap;
}

bool UpdateAxisLocationCommand::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    if (isFinished())
        return false;
    auto* view = dynamic_cast<osgViewer::View*>(&aa);
    // Only a left button press is recorded, and false is returned so the camera still gets the
    // press and the drag.
    if (ea.getEventType() == osgGA::GUIEventAdapter::PUSH &&
        ea.getButton() == osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON) {
        m_press.onMouseDown(osg::Vec3(ea.getX(), ea.getY(), 0.0f));
        return false;
    }
    if (ea.getEventType() == osgGA::GUIEventAdapter::DRAG)
        m_press.onMouseMove(osg::Vec3(ea.getX(), ea.getY(), 0.0f));
    if (ea.getEventType() != osgGA::GUIEventAdapter::RELEASE)
        return false;
    // A drag turns the camera; only a click places the pivot.
    if (!m_press.releaseIsClick(osg::Vec3(ea.getX(), ea.getY(), 0.0f)) || !view)
        return false;
    auto manager = getCommandManager();
    if (!manager)
        return false;
    const auto models = ModelTransform::selectedModels(manager->getSelectionManager());
    if (models.empty()) {
        showTip(StrUtil::translate("TransformDraggerCommand", SelectModelTip));
        return false;
    }
    osg::Vec3d point;
    if (pivotAt(view, ea.getXnormalized(), ea.getYnormalized(), point) == Missed) {
        showTip(StrUtil::translate("TransformDraggerCommand", "没有点中模型，请点击模型上的点"));
        return false;
    }
    // Success ends the command and tells the manager. A failure leaves it running for another
    // click, and the release is reported as used either way.
    if (setLocation(view->getSceneData(), models, point)) {
        showTip("");
        setState(STATE_FINISHED);
        manager->notifyCommandStateChanged(this, STATE_FINISHED);
    } else {
        showTip(StrUtil::translate("TransformDraggerCommand", "无法把轴放到这个位置"));
    }
    return true;
}

} // namespace Vantor
