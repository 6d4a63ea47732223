/*
 * Interactive measuring tool. Events reach handle, and a left click goes to clickAt, which casts a
 * ray below the top model, takes the first face hit that passes the select filter, and shapes it
 * into the pick the current stage asks for. The pick is then checked against earlier ones and
 * stored. When every stage is filled, or, for area and volume, when the user ends with Enter or a
 * right click, complete computes the result, builds a Measure and adds it through
 * AddMeasureCommand, so only the add is undoable. The preview group and the measure manager are
 * held by the command between events. The bound on measures per model is checked at start and
 * again on completion.
 */
#include "vantor/measure/MeasureCommand.h"

#include "vantor/math/NodeBounds.h"

#include "vantor/annotation/Drawing.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/SelectFilter.h"
#include "vantor/command/TempNodeManager.h"
#include "vantor/feature/FeatureData.h"
#include "vantor/math/ScenePick.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/model/Body.h"
#include "vantor/model/Model.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/StrUtil.h"

#include <QCoreApplication>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osgGA/GUIEventAdapter>
#include <osgUtil/LineSegmentIntersector>

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

using GEA = osgGA::GUIEventAdapter;

// How far from the cursor, in pixels, a corner or an edge is still taken.
constexpr double kSnapPixels = 8.0;

// The alpha is used only for face triangles; drawPick draws points and edges opaque.
const osg::Vec4 kHoverColour(0.2f, 0.75f, 1.0f, 0.45f);
const osg::Vec4 kPickedColour(1.0f, 0.45f, 0.1f, 0.55f);

class FindMeasureManager : public osg::NodeVisitor
{
public:
    // The mask override finds a manager even under hidden nodes.
    FindMeasureManager() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(0xffffffffu); }
    void apply(osg::Group& group) override
    {
        // The first manager met wins; later groups are not looked into.
        if (found)
            return;
        if (auto* manager = dynamic_cast<MeasureManager*>(&group)) {
            found = manager;
            return;
        }
        // The model's own tree holds no manager: skip it, it may be large.
        if (Model::isModel(&group))
            return;
        traverse(group);
    }
    MeasureManager* found = nullptr;
};

// World distance that one pixel covers at the point; a share of the scene where there is no viewport.
double worldPerPixel(osgViewer::View* view, const osg::Vec3d& point)
{
    // Maps the point to window coordinates, steps one pixel along x and maps back: if that step
    // covers 0.05 world units, the 8-pixel snap tolerance is 0.4.
    osg::Camera* camera = view ? view->getCamera() : nullptr;
    if (camera && camera->getViewport()) {
        const osg::Matrixd vpw =
            camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
        osg::Matrixd inverse;
        if (inverse.invert(vpw)) {
            const osg::Vec3d window = point * vpw;
            const double d = ((window + osg::Vec3d(1, 0, 0)) * inverse - point).length();
            if (std::isfinite(d) && d > 0)
                return d;
        }
    }
    osg::Node* scene = view ? view->getSceneData() : nullptr;
    // The scene's size from its vertices: its float sphere is widened far from the origin.
    const osg::BoundingSphered sphere = scene ? boundingSphereOf(*scene) : osg::BoundingSphered();
    // Without a usable viewport: 0.2% of the scene radius (radius 500 gives 1), or 0.01 when there
    // is no scene to size.
    return sphere.valid() && sphere.radius() > 0.0 ? sphere.radius() * 0.002 : 0.01;
}

void addTriangles(const Drawing::Overlay& overlay, const std::vector<osg::Vec3d>& triangles, const osg::Vec4& colour)
{
    // The input is flat, three points per triangle, taken into the overlay's local frame; blending
    // and the transparent bin let the colour's alpha show.
    if (triangles.empty())
        return;
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->reserve(triangles.size());
    for (const auto& p : triangles)
        v->push_back(overlay.local(p));
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    c->push_back(colour);
    g->setVertexArray(v.get());
    g->setColorArray(c.get(), osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, GLsizei(v->size())));
    osg::StateSet* ss = g->getOrCreateStateSet();
    ss->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    ss->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    overlay.geode->addDrawable(g.get());
}

void drawPick(const Drawing::Overlay& overlay, const MeasureCommand::Picked& p, const osg::Vec4& colour)
{
    osg::Vec4 solid = colour;
    solid.a() = 1.0f;
    switch (p.kind) {
    case MeasureCommand::PickPoint:
        Drawing::addPoints(overlay, {p.point}, solid, 10.0f);
        break;
    case MeasureCommand::PickEdge:
        // A straight edge is drawn from its two ends; any other edge uses its point list.
        Drawing::addLines(overlay, p.edge.type == MeasureGeo::Edge::Line ? std::vector<osg::Vec3d>{p.edge.start, p.edge.end}
                                                                       : p.edge.points,
                          GL_LINE_STRIP, solid, 4.0f);
        break;
    case MeasureCommand::PickCircle:
    case MeasureCommand::PickShaft:
        // A circle or shaft came either from an edge or from a face, and is drawn as that.
        if (p.isEdge)
            Drawing::addLines(overlay, p.edge.points, GL_LINE_STRIP, solid, 4.0f);
        else
            addTriangles(overlay, p.face.triangles, colour);
        break;
    case MeasureCommand::PickFace:
    case MeasureCommand::PickBody:
        addTriangles(overlay, p.face.triangles, colour);
        break;
    }
}

} // namespace

MeasureCommand::MeasureCommand(std::string type, std::vector<Pick> stages, Quantity quantity, const char* title)
    : m_type(std::move(type))
    , m_stages(std::move(stages))
    , m_quantity(quantity)
    , m_title(StrUtil::translate("MeasureCommand", title))
{
    // Area and volume add up any number of picks, which the user ends; the other quantities finish
    // once every stage is filled.
    m_repeat = quantity == Area || quantity == Volume;
}

std::string MeasureCommand::formatValue(double value, Quantity quantity)
{
    // Values arrive in millimetres. For an area with unit 1 the divisor is 10 squared: 25000 gives
    // 250, and with the default 2 decimals the text is 250.00 followed by cm and its suffix.
    // Angles are not scaled.
    static const double kScale[] = {1.0, 10.0, 1000.0};
    static const char* const kUnit[] = {"mm", "cm", "m"};
    const int unit = std::min(2, std::max(0, MeasureMethod::unitType));
    const int decimals = std::min(10, std::max(0, int(std::lround(MeasureMethod::exactvalue))));
    // Saved with the model: never the process's decimal comma. A small area or volume keeps its digits.
    auto number = [decimals](double v) { return StrUtil::NumberToText(v, decimals); };
    switch (quantity) {
    case Length: return number(value / kScale[unit]) + ' ' + kUnit[unit];
    case Area: return number(value / (kScale[unit] * kScale[unit])) + ' ' + kUnit[unit] + "\xC2\xB2";
    case Volume: return number(value / (kScale[unit] * kScale[unit] * kScale[unit])) + ' ' + kUnit[unit] + "\xC2\xB3";
    case Angle: return number(value) + "\xC2\xB0";
    }
    return std::string();
}

std::string MeasureCommand::stageTip(std::size_t stage) const
{
    // A stage past the last reuses the last kind; in repeat mode no tip asks for a second object.
    const Pick kind = m_stages[std::min(stage, m_stages.size() - 1)];
    const bool second = !m_repeat && m_stages.size() > 1 && stage > 0;
    switch (kind) {
    case PickPoint: return second ? StrUtil::translate("MeasureCommand", "请选择第二个点") : StrUtil::translate("MeasureCommand", "请选择第一个点");
    case PickEdge: return second ? StrUtil::translate("MeasureCommand", "请选择第二条边") : StrUtil::translate("MeasureCommand", "请选择一条边");
    case PickFace:
        if (m_repeat)
            return StrUtil::translate("MeasureCommand", "请选择面，回车或右键结束");
        return second ? StrUtil::translate("MeasureCommand", "请选择第二个面") : StrUtil::translate("MeasureCommand", "请选择一个面");
    case PickCircle: return second ? StrUtil::translate("MeasureCommand", "请选择第二个圆、圆弧或圆柱面") : StrUtil::translate("MeasureCommand", "请选择圆、圆弧或圆柱面");
    case PickShaft: return second ? StrUtil::translate("MeasureCommand", "请选择第二根轴（圆柱面或圆边）") : StrUtil::translate("MeasureCommand", "请选择一根轴（圆柱面或圆边）");
    case PickBody: return StrUtil::translate("MeasureCommand", "请选择实体，回车或右键结束");
    }
    return std::string();
}

bool MeasureCommand::accept(const Picked& pick, std::string& why)
{
    // The same face or edge twice gives no measure.
    for (const Picked& before : m_picks) {
        // Outside repeat mode: an earlier pick of the same kind is refused when it is the same
        // face (owner and id), or the same edge (body, id and points).
        if (m_repeat || before.kind != pick.kind)
            continue;
        if ((pick.kind == PickFace && before.face.owner == pick.face.owner && before.face.id == pick.face.id) ||
            (pick.kind == PickEdge && before.body == pick.body && before.edge.id == pick.edge.id &&
             before.edge.points == pick.edge.points)) {
            why = StrUtil::translate("MeasureCommand", "请选择另一个对象");
            return false;
        }
    }
    if (m_repeat) {
        // In repeat mode any earlier pick of the same body, or of the same face owner and id, is
        // refused.
        for (const Picked& before : m_picks) {
            const bool same = pick.kind == PickBody ? before.body == pick.body
                                                    : before.face.owner == pick.face.owner && before.face.id == pick.face.id;
            if (same) {
                why = StrUtil::translate("MeasureCommand", "该对象已选择");
                return false;
            }
        }
    }
    return true;
}

// A measure past the bound would be saved, yet never read back: it is refused when it is added.
static bool fullOfMeasures(const osg::ref_ptr<MeasureManager>& manager, std::string& why)
{
    // No manager counts as not full; full means at least EntryBounds::Measures children already
    // held. The text is both logged and returned in why.
    if (!manager || manager->getNumChildren() < EntryBounds::Measures)
        return false;
    const QString text = QCoreApplication::translate("MeasureCommand", "This model holds %1 measures, as many as a "
                                                                       "model may hold: delete one before adding another.")
                             .arg(qulonglong(EntryBounds::Measures));
    LogHandler::getInstance()->reportWarning(text);
    why = text.toLocal8Bit().toStdString();
    return true;
}

AddMeasureCommand::AddMeasureCommand(osg::ref_ptr<MeasureManager> manager, osg::ref_ptr<Measure> measure)
    : m_manager(manager)
    , m_measure(std::move(measure))
{
}

bool AddMeasureCommand::Execute()
{
    osg::ref_ptr<MeasureManager> manager;
    // Fails when the measure is missing or the manager can no longer be locked.
    if (!m_measure || !m_manager.lock(manager))
        return false;
    // A measure already present by id is not inserted twice; this still counts as success.
    if (manager->getMeasureById(m_measure->getId()).valid())
        return true;
    std::string full;
    if (fullOfMeasures(manager, full)) {
        showTip(full);
        return false;
    }
    // Bound checked at each execute, so a redo can be refused too.
    return manager->InsertMeasure(m_measure, -1);
}

bool AddMeasureCommand::Unexecute()
{
    osg::ref_ptr<MeasureManager> manager;
    if (!m_measure || !m_manager.lock(manager))
        return false;
    // Removal by id; returns true even if the manager held no such measure.
    manager->RemoveMeasureByID(m_measure->getId());
    return true;
}

bool MeasureCommand::Execute()
{
    // A run already under way or finished is left as it is.
    if (getState() != STATE_IDLE)
        return true;
    // The view whose event starts the tool: the measures are looked up in its scene before any pick.
    if (std::shared_ptr<CommandManager> commands = getCommandManager())
        if (osg::ref_ptr<osgViewer::View> view = commands->getViewer())
            m_view = view.get();
    std::string full;
    // A model already at the bound ends the tool before any pick.
    if (fullOfMeasures(findManager(), full)) {
        say(full);
        setState(STATE_FINISHED);
        return false;
    }
    // The picking leaves no step behind: only the measure it adds is undone.
    setUndoable(false);
    m_picks.clear();
    setState(STATE_RUNNING);
    say(stageTip(0));
    return true;
}

bool MeasureCommand::Cancel()
{
    clearHighlight();
    if (!isFinished()) {
        // Sending an empty, closing live measure tells the manager the running total is over.
        if (m_repeat)
            publishLive(0.0, true);
        setState(STATE_FINISHED);
    }
    return true;
}

bool MeasureCommand::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    // Only a running, unfinished tool takes events.
    if (isFinished() || getState() != STATE_RUNNING)
        return false;
    auto* view = dynamic_cast<osgViewer::View*>(&aa);
    switch (ea.getEventType()) {
    case GEA::MOVE:
        if (view) {
            m_view = view;
            Picked hover;
            // Outside repeat mode the stage is the number of picks taken. It stays below the stage
            // count while running, because complete either finishes the run or drops the last
            // pick.
            const std::size_t stage = m_repeat ? 0 : m_picks.size();
            updateHighlight(pick(view, ea.getXnormalized(), ea.getYnormalized(), m_stages[stage], hover) ? &hover
                                                                                                          : nullptr);
        }
        // Moves, presses and drags are not consumed, so the camera still gets them.
        return false;
    case GEA::PUSH:
        m_press.onMouseDown(osg::Vec3(ea.getX(), ea.getY(), 0.0f));
        m_pushButton = ea.getButton();
        return false;
    case GEA::DRAG:
        m_press.onMouseMove(osg::Vec3(ea.getX(), ea.getY(), 0.0f));
        return false;
    case GEA::RELEASE: {
        // A drag is the camera's, not a click.
        const bool click = m_press.releaseIsClick(osg::Vec3(ea.getX(), ea.getY(), 0.0f)) && ea.getButton() == m_pushButton;
        m_pushButton = 0;
        if (!click)
            return false;
        if (ea.getButton() == GEA::LEFT_MOUSE_BUTTON) {
            if (view)
                clickAt(view, ea.getXnormalized(), ea.getYnormalized());
            return true; // the click was the measure's: it selects nothing
        }
        if (ea.getButton() == GEA::RIGHT_MOUSE_BUTTON) {
            // A right click ends an area or volume run that has picks; in every other case it
            // abandons the run.
            if (m_repeat && !m_picks.empty())
                finishPicking();
            else
                cancelRun();
            return true;
        }
        return false;
    }
    case GEA::KEYDOWN:
        if (ea.getKey() == GEA::KEY_Escape) {
            cancelRun();
            return true;
        }
        if (m_repeat && (ea.getKey() == GEA::KEY_Return || ea.getKey() == GEA::KEY_KP_Enter)) {
            finishPicking();
            return true;
        }
        return false;
    default: return false;
    }
}

bool MeasureCommand::clickAt(osgViewer::View* view, double x, double y)
{
    if (isFinished() || !view)
        return false;
    m_view = view;
    const std::size_t stage = m_repeat ? 0 : m_picks.size();
    Picked picked;
    // A failed pick repeats the stage's tip after the notice.
    if (!pick(view, x, y, m_stages[stage], picked)) {
        say(StrUtil::translate("MeasureCommand", "未选中合适的对象。") + stageTip(stage));
        return false;
    }
    std::string why;
    if (!accept(picked, why)) {
        say(why);
        return false;
    }
    m_picks.push_back(picked);
    if (m_repeat) {
        // The running total is computed over all picks so far. A pick that makes it fail is
        // dropped again and the total stays as it was.
        const MeasureGeo::Result r = compute(m_picks);
        if (!r.ok) {
            m_picks.pop_back();
            say(r.error);
            return false;
        }
        publishLive(r.value);
        say(m_title + ": " + formatValue(r.value, m_quantity) + "  " + stageTip(0));
        updateHighlight(nullptr);
        return true;
    }
    // More stages left: ask for the next one and clear the hover.
    if (m_picks.size() < m_stages.size()) {
        say(stageTip(m_picks.size()));
        updateHighlight(nullptr);
        return true;
    }
    complete();
    return true;
}

bool MeasureCommand::finishPicking()
{
    if (isFinished())
        return false;
    // Ending with nothing picked cancels rather than measuring.
    if (m_picks.empty()) {
        cancelRun();
        return false;
    }
    complete();
    // False when complete could not measure and the run goes on.
    return isFinished();
}

void MeasureCommand::complete()
{
    const MeasureGeo::Result r = compute(m_picks);
    if (!r.ok) {
        // The last pick does not fit with the others: it may be taken again.
        if (!m_repeat)
            m_picks.pop_back();
        say(r.error.empty() ? StrUtil::translate("MeasureCommand", "无法测量所选对象") : r.error);
        updateHighlight(nullptr);
        return;
    }
    osg::ref_ptr<MeasureManager> manager = findManager();
    if (!manager) {
        // Without a manager the measure has nowhere to go, so the run ends.
        LogHandler::getInstance()->reportError(std::string("Measure: the scene has no measure manager"));
        cancelRun();
        return;
    }
    std::string full;
    if (fullOfMeasures(manager, full)) {
        // Said after the run ends, which takes the tool's prompt away: the refusal stays on screen.
        cancelRun();
        say(full);
        return;
    }
    osg::ref_ptr<Measure> measure = newMeasure();
    // Each setter redraws; the content is the formatted value.
    measure->setName(m_title);
    measure->setValue(r.value);
    measure->SetTitle(m_title);
    measure->SetContent(formatValue(r.value, m_quantity));
    measure->setPoints(r.points);
    // Kept, so findManager returns this manager without searching the scene again.
    m_manager = manager;
    m_measure = measure;
    clearHighlight();
    setState(STATE_FINISHED);
    // Through the command manager, so the add can be undone; without one it is executed directly.
    auto add = std::make_shared<AddMeasureCommand>(manager, measure);
    std::shared_ptr<CommandManager> commands = getCommandManager();
    if (commands)
        commands->DoCommand(add);
    else
        add->Execute();
    // In repeat mode the manager is also told of the finished measure.
    if (m_repeat)
        manager->NotifyMeasureChanged(measure.get());
    say(m_title + ": " + measure->GetContent());
    // The tool stays on: the next measure of the same kind starts with the next event.
    if (commands)
        commands->setExecuteType(m_type);
}

void MeasureCommand::cancelRun()
{
    std::shared_ptr<CommandManager> commands = getCommandManager();
    // When this is the manager's current command, cancelling goes through the manager; otherwise
    // Cancel runs directly. The tip is cleared afterwards.
    if (commands && commands->getCurrentCommand().get() == this)
        commands->CancelCurrentCmd();
    else
        Cancel();
    say(std::string());
}

void MeasureCommand::say(const std::string& text)
{
    // The last tip is kept in m_tip as well as shown.
    m_tip = text;
    showTip(text);
}

void MeasureCommand::publishLive(double value, bool close)
{
    osg::ref_ptr<MeasureManager> manager = findManager();
    if (!manager)
        return;
    // One live measure, made on first use and reused for every update. It is only passed to
    // NotifyMeasureChanged, never added by this code.
    if (!m_live)
        m_live = newMeasure();
    m_live->SetTitle(m_title);
    m_live->SetContent(close ? std::string() : formatValue(value, m_quantity));
    m_live->setValue(value);
    m_live->setClosePanel(close);
    manager->NotifyMeasureChanged(m_live.get());
}

osg::ref_ptr<MeasureManager> MeasureCommand::findManager() const
{
    osg::ref_ptr<MeasureManager> manager;
    // The kept manager first; otherwise the scene of the last view is searched.
    if (m_manager.lock(manager))
        return manager;
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view) || !view->getSceneData())
        return nullptr;
    FindMeasureManager finder;
    view->getSceneData()->accept(finder);
    return finder.found;
}

bool MeasureCommand::pick(osgViewer::View* view, double x, double y, Pick kind, Picked& out)
{
    osg::Node* scene = view ? view->getSceneData() : nullptr;
    if (!scene || !view->getCamera())
        return false;
    osg::ref_ptr<Model> top = Model::GetTopModel(scene);
    ScenePick pick;
    // Only hits below the top model count; with no model there is no pick.
    if (!top || !pickBelow(view, top.get(), x, y, pick))
        return false;
    std::shared_ptr<CommandManager> commands = getCommandManager();
    osg::ref_ptr<SelectFilter> filter = commands ? commands->GetSelectFilter() : nullptr;
    const osgUtil::LineSegmentIntersector::Intersection* hit = nullptr;
    for (const auto& candidate : pick.hits) {
        // Faces only: edge lines and helpers are not what a ray picks.
        if (!FeatureGeo::faceFeaturesOf(candidate.drawable.get()) &&
            !(candidate.drawable && candidate.drawable->asGeometry() && !candidate.nodePath.empty() &&
              Body::isBody(candidate.nodePath.back())))
            continue;
        if (filter && filter->isClipedInView(candidate, view))
            continue;
        hit = &candidate;
        break;
    }
    if (!hit)
        return false;

    // Hit geometry lies in its own frame; everything measured is taken into world space.
    const osg::Matrixd toWorld = pick.worldMatrix(*hit);
    const osg::Node* body = hit->nodePath.empty() ? nullptr : hit->nodePath.back();
    out = Picked();
    out.kind = kind;
    out.body = body;
    out.point = pick.worldPoint(*hit);
    // The snap tolerance is 8 pixels at the hit point, in world units.
    const double tolerance = kSnapPixels * worldPerPixel(view, out.point);
    MeasureGeo::Face face;
    const bool hasFace = MeasureGeo::faceFromDrawable(hit->drawable.get(), hit->primitiveIndex, toWorld, face);

    switch (kind) {
    // Always succeeds. The hit point is replaced by the nearest corner of the hit triangle within
    // the tolerance. Corners with indices outside the vertex array, and vertex arrays that are not
    // Vec3Array, are skipped.
    case PickPoint: {
        // A corner of the hit triangle close to the cursor is where the user aims.
        const auto& idx = hit->indexList;
        const osg::Geometry* g = hit->drawable ? hit->drawable->asGeometry() : nullptr;
        const auto* v = g ? dynamic_cast<const osg::Vec3Array*>(g->getVertexArray()) : nullptr;
        double best = tolerance;
        for (unsigned i : idx) {
            if (!v || i >= v->size())
                continue;
            const osg::Vec3d corner = osg::Vec3d((*v)[i]) * toWorld;
            if ((corner - out.point).length() <= best) {
                best = (corner - out.point).length();
                out.point = corner;
            }
        }
        return true;
    }
    case PickFace:
        // Fails when the hit drawable gave no measurable face.
        out.face = face;
        return hasFace;
    case PickEdge:
        return MeasureGeo::edgeNearPoint(body, toWorld, out.point, tolerance, out.edge);
    case PickCircle: {
        FeatureGeo::Circle circle;
        // The face is passed only when one was found; circleAt may take the circle from an edge or
        // from the face.
        if (!FeatureGeo::circleAt(body, hasFace ? &face : nullptr, toWorld, out.point, tolerance, circle))
            return false;
        out.isEdge = circle.fromEdge;
        if (circle.fromEdge)
            out.edge = std::move(circle.edge);
        else
            out.face = std::move(circle.face);
        return true;
    }
    case PickShaft: {
        osg::Vec3d c, a;
        // A cylinder or cone face is preferred. Otherwise it must be a nearby edge with a centre
        // and axis; c and a are only used for that check.
        if (hasFace && (face.type == MeasureGeo::Face::Cylinder || face.type == MeasureGeo::Face::Cone)) {
            out.face = face;
            return true;
        }
        if (MeasureGeo::edgeNearPoint(body, toWorld, out.point, tolerance, out.edge) && MeasureGeo::centreOf(out.edge, c, a)) {
            out.isEdge = true;
            return true;
        }
        return false;
    }
    case PickBody: {
        MeasureGeo::Solid solid;
        if (!MeasureGeo::solidFromBody(body, toWorld, solid))
            return false;
        // The body's triangles stand in as one face, owned by the body.
        out.face.triangles = std::move(solid.triangles);
        out.face.owner = body;
        return true;
    }
    }
    return false;
}

void MeasureCommand::updateHighlight(const Picked* hover)
{
    osg::ref_ptr<osgViewer::View> view;
    if (!m_view.lock(view) || !view->getSceneData())
        return;
    // The preview group is made once and refilled on each call.
    if (!m_highlight) {
        m_highlight = new osg::Group;
        m_highlight->setName("MeasurePreview");
    }
    osg::ref_ptr<osg::Group> parent;
    // Re-attached when its parent is gone or no longer holds it, preferring the temp node manager
    // over the measure manager.
    if (!m_highlightParent.lock(parent) || !parent->containsNode(m_highlight.get())) {
        osg::ref_ptr<osg::Group> target = TempNodeManager::GetTempNodeManager(view->getSceneData());
        if (!target)
            target = findManager();
        if (!target)
            return;
        target->addChild(m_highlight.get());
        m_highlightParent = target;
    }
    m_highlight->removeChildren(0, m_highlight->getNumChildren());
    // Drawn about a point of the first pick: as world points in floats, far from the origin, the marks
    // would stand beside what was picked.
    const Picked* first = !m_picks.empty() ? &m_picks.front() : hover;
    const Drawing::Overlay overlay = Drawing::makeOverlay(first ? first->point : osg::Vec3d());
    // Area and volume picks stay lit so the user sees what the total covers.
    for (const Picked& p : m_picks)
        drawPick(overlay, p, kPickedColour);
    if (hover)
        drawPick(overlay, *hover, kHoverColour);
    m_highlight->addChild(overlay.frame.get());
}

void MeasureCommand::clearHighlight()
{
    osg::ref_ptr<osg::Group> parent;
    if (m_highlight && m_highlightParent.lock(parent))
        parent->removeChild(m_highlight.get());
    // Dropped, so the next updateHighlight makes a fresh group.
    m_highlight = nullptr;
}

} // namespace Vantor
