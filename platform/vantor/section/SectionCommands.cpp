/*
 * Runs the section commands on the SectionManager found from the view's scene: creating a section
 * from a clicked face or from the viewing direction, moving or turning its plane by dragging,
 * reversing it, and toggling whether planes are shown. SectionCommandBase finds the view, the
 * manager and the section to act on for all of them. Execute prepares each command; the
 * interactive ones then stay running while handle takes the view's events, until they finish or
 * Escape or a right click cancels them. A finished drag is not an undo step by itself: it is
 * recorded as a SetSectionPlaneCommand holding the plane at the press and the plane at the
 * release. The helpers convert between screen, world and the frame of the sections.
 */
#include "vantor/section/SectionCommands.h"

#include "vantor/annotation/Drawing.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/SelectFilter.h"
#include "vantor/command/TempNodeManager.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/math/ScenePick.h"
#include "vantor/model/Model.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/StrUtil.h"

#include <QCoreApplication>
#include <osgUtil/LineSegmentIntersector>

#include <cmath>

namespace Vantor {

namespace {

// Section coordinates are those of the manager's parent group; the view works in world coordinates.
osg::Matrixd managerToWorld(SectionManager* manager)
{
    // Without a manager the identity is returned, so callers then treat world and section
    // coordinates as one frame.
    return manager ? worldMatrixOf(manager) : osg::Matrixd::identity();
}

// Maps a point in normalized screen coordinates (-1..1 on each axis) to a line in local
// coordinates. Inverting view times projection takes depth -1 to the near plane and 1 to the far
// plane, and worldToLocal carries both points into the target frame. Fails when there is no
// camera, the matrix cannot be inverted, or the points are invalid or coincide.
bool rayUnder(osgViewer::View* view, const osg::Vec2d& n, const osg::Matrixd& worldToLocal, osg::Vec3d& nearPoint,
              osg::Vec3d& farPoint)
{
    osg::Camera* camera = view ? view->getCamera() : nullptr;
    osg::Matrixd inverse;
    if (!camera || !inverse.invert(camera->getViewMatrix() * camera->getProjectionMatrix()))
        return false;
    nearPoint = osg::Vec3d(n.x(), n.y(), -1.0) * inverse * worldToLocal;
    farPoint = osg::Vec3d(n.x(), n.y(), 1.0) * inverse * worldToLocal;
    return nearPoint.valid() && farPoint.valid() && (farPoint - nearPoint).length2() > 0.0;
}

// The camera's right, up and viewing directions in local coordinates.
void viewAxes(osgViewer::View* view, const osg::Matrixd& worldToLocal, osg::Vec3d& right, osg::Vec3d& up,
              osg::Vec3d& forward)
{
    // In the inverse view matrix, rows 0, 1 and 2 hold the camera's right, up and backward axes in
    // world coordinates (OSG's row-vector convention), so forward is the negated third row. Only
    // the 3x3 part of worldToLocal is applied because these are directions, and normalizing
    // removes any scale it carries.
    const osg::Matrixd iv = osg::Matrixd::inverse(view->getCamera()->getViewMatrix());
    right = osg::Matrixd::transform3x3(osg::Vec3d(iv(0, 0), iv(0, 1), iv(0, 2)), worldToLocal);
    up = osg::Matrixd::transform3x3(osg::Vec3d(iv(1, 0), iv(1, 1), iv(1, 2)), worldToLocal);
    forward = -osg::Matrixd::transform3x3(osg::Vec3d(iv(2, 0), iv(2, 1), iv(2, 2)), worldToLocal);
    right.normalize();
    up.normalize();
    forward.normalize();
}

bool isLeft(const osgGA::GUIEventAdapter& ea, osgGA::GUIEventAdapter::EventType type)
{
    return ea.getEventType() == type && ea.getButton() == osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON;
}

// Escape or a right-button press; both handlers test this before anything else, so either one ends
// a running section command.
bool cancels(const osgGA::GUIEventAdapter& ea)
{
    return (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN &&
            ea.getKey() == osgGA::GUIEventAdapter::KEY_Escape) ||
           (ea.getEventType() == osgGA::GUIEventAdapter::PUSH &&
            ea.getButton() == osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON);
}

} // namespace

// ---- SectionCommandBase ----

osg::ref_ptr<osgViewer::View> SectionCommandBase::getViewer() const
{
    // The view remembered from the last handled event wins over the command manager's viewer, so a
    // command acts on the view it was used in. m_view is weak, so a destroyed view falls back to
    // the manager's viewer.
    osg::ref_ptr<osgViewer::View> view;
    if (m_view.lock(view))
        return view;
    if (std::shared_ptr<CommandManager> commands = getCommandManager())
        return commands->getViewer();
    return nullptr;
}

osg::ref_ptr<SectionManager> SectionCommandBase::getSectionManager() const
{
    osg::ref_ptr<osgViewer::View> view = getViewer();
    return view ? SectionManager::GetSectionManager(view->getSceneData()) : nullptr;
}

osg::ref_ptr<Section> SectionCommandBase::targetSection() const
{
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    if (!manager)
        return nullptr;
    // The target is the selected section; otherwise the last opened one in the manager's order,
    // searched from the back; otherwise none.
    if (osg::ref_ptr<Section> selected = manager->getSelectedSection())
        return selected;
    const auto all = manager->GetAllSection();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->getOpened())
            return *it;
    }
    return nullptr;
}

bool SectionCommandBase::refuse(const std::string& reason)
{
    // Shows the reason, logs it as a warning and finishes the command; returning false lets
    // Execute fail in a single statement.
    showTip(reason);
    LogHandler::getInstance()->reportWarning(QString::fromLocal8Bit(reason.c_str()));
    setState(STATE_FINISHED);
    return false;
}

// ---- CreateSectionCommand ----

bool CreateSectionCommand::Execute()
{
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    // A section past the bound would be saved, yet never read back: it is refused when it is added, and
    // when it is redone.
    if (manager && !manager->holds(m_section.get()) && manager->getNumChildren() >= EntryBounds::Sections)
        return refuse(QCoreApplication::translate("SectionCommand", "This model holds %1 sections, as many as a model "
                                                                    "may hold: delete one before adding another.")
                          .arg(qulonglong(EntryBounds::Sections))
                          .toLocal8Bit()
                          .toStdString());
    // m_section is set only by a successful createAt, so a second Execute is a redo: it reinserts
    // at the remembered position instead of asking for a new click.
    if (m_section) {
        // Redo: the same section again, open.
        if (!manager || !manager->InsertSection(m_section, m_position))
            return false;
        manager->OpenSection(m_section);
        manager->setSelectedSection(m_section.get());
        return true;
    }
    // A fresh create is refused before the user is asked to click when the open-section limit is
    // already reached.
    if (manager && manager->getOpenCount() >= SectionManager::MaxOpenSections)
        return refuse(StrUtil::translate("SectionCommand", "At most 6 sections can cut the model at once: close or delete one first"));
    // From here handle takes the view's events until createAt finishes the command or it is
    // cancelled.
    setState(STATE_RUNNING);
    showTip(StrUtil::translate("SectionCommand", "Click a face of the model for the section plane, or press Enter for a plane through the centre"));
    return true;
}

bool CreateSectionCommand::Unexecute()
{
    // Undo applies only after a section was created; a redo refused for want of room left nothing
    // to remove and counts as undone.
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    if (!m_section || !manager)
        return false;
    // A redo refused for want of room added nothing.
    if (!manager->holds(m_section.get()))
        return true;
    manager->CloseSection(m_section);
    return manager->RemoveSectionByID(m_section->getId());
}

bool CreateSectionCommand::createAt(const osg::Plane& plane)
{
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    // Rejects a plane with an invalid component, a normal shorter than 1e-12 (squared length under
    // 1e-24) or a non-finite offset, so no degenerate cut reaches the manager.
    if (!manager || !plane.valid() || plane.getNormal().length2() < 1e-24 || !std::isfinite(plane[3]))
        return false;
    if (manager->getOpenCount() >= SectionManager::MaxOpenSections) {
        showTip(StrUtil::translate("SectionCommand", "At most 6 sections can cut the model at once: close or delete one first"));
        return false;
    }
    osg::ref_ptr<Section> section = new Section;
    // Named from the count before insertion plus one: with two sections present the new one is
    // "Section 3".
    section->setName(QCoreApplication::translate("SectionCommand", "Section %1")
                         .arg(manager->getNumChildren() + 1)
                         .toLocal8Bit()
                         .toStdString());
    section->setPlane(plane);
    // When the manager applies sections to the selection, the current selection becomes the
    // targets before the section is inserted and opened.
    if (manager->getApplyToSelected())
        manager->takeSelectionAsTargets();
    // Appended at the end; the index is kept so that a redo reinserts at the same place.
    m_position = int(manager->getNumChildren());
    if (!manager->InsertSection(section, m_position))
        return false;
    manager->OpenSection(section);
    // OpenSection can leave the section closed; it is then removed again, so no unopened section
    // remains from this command, and the user gets the limit tip.
    if (!section->getOpened()) {
        manager->RemoveSectionByID(section->getId());
        showTip(StrUtil::translate("SectionCommand", "At most 6 sections can cut the model at once: close or delete one first"));
        return false;
    }
    manager->setSelectedSection(section.get());
    manager->NotifySectionChanged(section.get());
    m_section = section;
    setState(STATE_FINISHED);
    showTip(std::string());
    // The manager hears that the command finished; with m_followWithDragger set,
    // UpdateSectionCommand runs next, so the new plane can be moved at once.
    if (std::shared_ptr<CommandManager> commands = getCommandManager()) {
        commands->notifyCommandStateChanged(this, STATE_FINISHED);
        if (m_followWithDragger)
            commands->setExecuteType("UpdateSectionCommand");
    }
    return true;
}

bool CreateSectionCommand::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    if (getState() != STATE_RUNNING)
        return false;
    auto* view = dynamic_cast<osgViewer::View*>(&aa);
    if (!view || !view->getSceneData() || !view->getCamera())
        return false;
    m_view = view;
    if (cancels(ea)) {
        if (std::shared_ptr<CommandManager> commands = getCommandManager())
            commands->CancelCurrentCmd();
        else
            Cancel();
        return true;
    }
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    osg::ref_ptr<Model> top = Model::GetTopModel(view->getSceneData());
    if (!manager || !top)
        return false;
    // toLocal takes world coordinates into the sections' frame; both the view axes and the picked
    // points go through it.
    const osg::Matrixd toLocal = osg::Matrixd::inverse(managerToWorld(manager.get()));

    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN &&
        (ea.getKey() == osgGA::GUIEventAdapter::KEY_Return || ea.getKey() == osgGA::GUIEventAdapter::KEY_KP_Enter)) {
        // The top model's box is in its parent's frame, the frame of the sections.
        const osg::BoundingBoxd box = boundsOf(*top);
        if (!box.valid()) {
            showTip(StrUtil::translate("SectionCommand", "The model is empty: there is nothing to cut"));
            return true;
        }
        osg::Vec3d right, up, forward;
        viewAxes(view, toLocal, right, up, forward);
        // The normal is the viewing direction, so the Enter plane lies parallel to the screen
        // through the centre of the model's box.
        createAt(osg::Plane(forward, box.center()));
        return true;
    }
    if (!isLeft(ea, osgGA::GUIEventAdapter::PUSH))
        return false;

    ScenePick pick;
    // Hits come back in the pick root's frame; rootToWorld and then toLocal carry them into the
    // sections' frame.
    pickBelow(view, top.get(), ea.getXnormalized(), ea.getYnormalized(), pick);
    std::shared_ptr<CommandManager> commands = getCommandManager();
    osg::ref_ptr<SelectFilter> filter = commands ? commands->GetSelectFilter() : nullptr;
    const osg::Matrixd aboveToLocal = pick.rootToWorld * toLocal;
    for (const auto& hit : pick.hits) {
        // Hits on geometry already clipped away in this view are skipped, so the click lands on
        // the visible surface.
        if (filter && filter->isClipedInView(hit, view))
            continue;
        const osg::Vec3d point = hit.getWorldIntersectPoint() * aboveToLocal;
        osg::Vec3d normal = osg::Matrixd::transform3x3(hit.getWorldIntersectNormal(), aboveToLocal);
        // Only the first unclipped hit is tried: a zero normal, an invalid point or a refused
        // plane each end the loop and fall through to the tip.
        if (normal.normalize() == 0.0 || !point.valid())
            break;
        osg::Vec3d right, up, forward;
        viewAxes(view, toLocal, right, up, forward);
        // The face looks at the viewer; the plane keeps what lies behind it.
        if (normal * forward < 0.0)
            normal = -normal;
        if (createAt(osg::Plane(normal, point)))
            return true;
        break;
    }
    showTip(StrUtil::translate("SectionCommand", "No face under the cursor: click a face of the model, or press Enter for a plane through the centre"));
    return false;
}

// ---- UpdateSectionCommand ----

SetSectionPlaneCommand::SetSectionPlaneCommand(osg::ref_ptr<Section> section, const osg::Plane& before,
                                               const osg::Plane& after)
    : m_section(section.get())
    , m_before(before)
    , m_after(after)
{
}

// The section is held weakly, so undo and redo fail once it is deleted instead of keeping it
// alive. The manager is notified here, which is where the result of a drag reaches it.
bool SetSectionPlaneCommand::apply(const osg::Plane& plane)
{
    osg::ref_ptr<Section> section;
    if (!m_section.lock(section))
        return false;
    section->setPlane(plane);
    if (osg::ref_ptr<SectionManager> manager = getSectionManager())
        manager->NotifySectionChanged(section.get());
    return true;
}

bool SetSectionPlaneCommand::Execute()
{
    // Finished before applying, so the command counts as done even when the section is gone.
    setState(STATE_FINISHED);
    return apply(m_after);
}

bool SetSectionPlaneCommand::Unexecute()
{
    return apply(m_before);
}

UpdateSectionCommand::UpdateSectionCommand()
{
    // The moves are the undo steps, not the dragger.
    setUndoable(false);
}

UpdateSectionCommand::~UpdateSectionCommand()
{
    // Destruction also takes the dragger out of the temporary group.
    showDragger(false);
}

osg::ref_ptr<Section> UpdateSectionCommand::getSection() const
{
    osg::ref_ptr<Section> section;
    m_section.lock(section);
    return section;
}

bool UpdateSectionCommand::Execute()
{
    osg::ref_ptr<Section> section = targetSection();
    if (!section)
        return refuse(StrUtil::translate("SectionCommand", "There is no section to move: create a section first"));
    m_section = section.get();
    if (osg::ref_ptr<SectionManager> manager = getSectionManager())
        manager->setSelectedSection(section.get());
    setState(STATE_RUNNING);
    showDragger(true);
    showTip(StrUtil::translate("SectionCommand", "Drag the section plane to move it; Ctrl+drag turns it. Escape ends"));
    return true;
}

bool UpdateSectionCommand::Cancel()
{
    // A cancel during a drag restores the plane from the press, dropping the move that was not
    // recorded.
    osg::ref_ptr<Section> section = getSection();
    if (m_dragging && section)
        section->setPlane(m_before);
    m_dragging = false;
    showDragger(false);
    // The tip is cleared only while the command has not finished.
    if (!isFinished())
        showTip(std::string());
    return Command::Cancel();
}

void UpdateSectionCommand::showDragger(bool show)
{
    // The old dragger is always removed first, so false hides it and true rebuilds it for the
    // current plane.
    osg::ref_ptr<osg::Group> parent;
    if (m_dragger && m_draggerParent.lock(parent))
        parent->removeChild(m_dragger.get());
    m_dragger = nullptr;
    osg::ref_ptr<Section> section = getSection();
    osg::ref_ptr<osgViewer::View> view = getViewer();
    osg::ref_ptr<TempNodeManager> temp = view ? TempNodeManager::GetTempNodeManager(view->getSceneData()) : nullptr;
    if (!show || !section || !temp)
        return;
    // The plane the dragger was built for; handle compares against it to see when a rebuild is
    // needed.
    m_drawn = section->getPlane();
    // An arrow along the normal (move) and a ring in the plane (turn), at the outline's centre.
    const osg::Plane plane = section->getPlane();
    const osg::Vec3d n = plane.getNormal();
    // The outline centre projected onto the plane.
    const osg::Vec3d c = section->getOutlineCenter() - n * plane.distance(section->getOutlineCenter());
    // The arrow is a quarter of the outline size long and the ring's radius is 0.6 of that: an
    // outline size of 8 gives an arrow of 2 and a ring of radius 1.2.
    const double size = section->getOutlineSize() * 0.25;
    // u is a direction perpendicular to n: n cross x, or n cross y when n lies almost along x
    // (squared length under 1e-6), so the cross product does not vanish. v completes the pair of
    // in-plane axes for the ring.
    osg::Vec3d u = n ^ osg::Vec3d(1, 0, 0);
    if (u.length2() < 1e-6)
        u = n ^ osg::Vec3d(0, 1, 0);
    u.normalize();
    const osg::Vec3d v = n ^ u;
    std::vector<osg::Vec3d> ring;
    for (int i = 0; i < 48; ++i) {
        const double t = 2.0 * osg::PI * i / 48;
        ring.push_back(c + u * (size * 0.6 * std::cos(t)) + v * (size * 0.6 * std::sin(t)));
    }
    const Drawing::Overlay overlay = Drawing::makeOverlay(c);
    const osg::Vec4 yellow(1.0f, 0.85f, 0.0f, 1.0f);
    Drawing::addLines(overlay, {c, c + n * size}, GL_LINES, yellow, 3.0f);
    Drawing::addPoints(overlay, {c + n * size}, yellow, 10.0f);
    Drawing::addLines(overlay, ring, GL_LINE_LOOP, yellow, 2.0f);
    overlay.frame->setName("SectionDragger");
    // Placed in the sections' frame, which the temporary group shares.
    temp->addChild(overlay.frame.get());
    m_dragger = overlay.frame;
    m_draggerParent = temp.get();
}

bool UpdateSectionCommand::dragged(osgViewer::View* view, const osg::Vec2d& to, osg::Plane& plane) const
{
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    osg::ref_ptr<Section> section = getSection();
    if (!manager || !section)
        return false;
    const osg::Matrixd toLocal = osg::Matrixd::inverse(managerToWorld(manager.get()));
    // Everything is measured from m_before, the plane at the press, so each event computes the
    // whole move since the press instead of adding to the last one.
    const osg::Vec3d n = m_before.getNormal();
    const osg::Vec3d pivot = section->getOutlineCenter() - n * m_before.distance(section->getOutlineCenter());
    if (m_turning) {
        osg::Vec3d right, up, forward;
        viewAxes(view, toLocal, right, up, forward);
        // d is in normalized screen units, where -1..1 spans the view.
        const osg::Vec2d d = to - m_from;
        if (d.length2() == 0.0)
            return false;
        // Dragging sideways turns about the screen's up direction, dragging up about its right.
        osg::Vec3d axis = up * d.x() - right * d.y();
        axis.normalize();
        // A drag of length 1, half the view's width, turns the normal by 90 degrees: d = (0.5, 0)
        // turns it 45 degrees about the screen's up axis.
        const double angle = d.length() * osg::PI_2;
        const osg::Vec3d turned = osg::Quat(angle, axis) * n;
        plane = osg::Plane(turned, pivot);
        return plane.valid();
    }
    // Along the normal: the point of the normal line through the pivot nearest to the mouse ray,
    // relative to where the drag began.
    auto along = [&](const osg::Vec2d& at, double& s) {
        osg::Vec3d a, b;
        if (!rayUnder(view, at, toLocal, a, b))
            return false;
        const osg::Vec3d d = b - a;
        const osg::Vec3d w = pivot - a;
        // s is the parameter, on the line pivot + s·n, of the point closest to the ray a + t·d,
        // found by minimizing the squared distance between the two lines. denom vanishes when the
        // lines are parallel; the test scales with dd·nn, so it does not depend on their lengths.
        const double dd = d * d, dn = d * n, nn = n * n, wd = w * d, wn = w * n;
        const double denom = dd * nn - dn * dn;
        if (std::abs(denom) < 1e-12 * dd * nn)
            return false; // looking along the normal: no sense of direction on screen
        s = (dn * wd - dd * wn) / denom;
        return std::isfinite(s);
    };
    double s0 = 0.0, s1 = 0.0;
    if (!along(m_from, s0) || !along(to, s1))
        return false;
    // Only s1 - s0 counts, so the plane moves by how far the mouse travelled along the normal,
    // wherever on the square the press was: with a unit normal, s0 = 0.3 and s1 = 1.1 move the
    // plane 0.8 from the pivot.
    plane = osg::Plane(n, pivot + n * (s1 - s0));
    return plane.valid();
}

bool UpdateSectionCommand::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    if (getState() != STATE_RUNNING)
        return false;
    auto* view = dynamic_cast<osgViewer::View*>(&aa);
    osg::ref_ptr<Section> section = getSection();
    if (!view || !view->getCamera())
        return false;
    m_view = view;
    if (cancels(ea)) {
        if (std::shared_ptr<CommandManager> commands = getCommandManager())
            commands->CancelCurrentCmd();
        else
            Cancel();
        return true;
    }
    // When the section was deleted while the command runs, the dragger goes and the command ends
    // with a tip.
    if (!section) {
        showDragger(false);
        refuse(StrUtil::translate("SectionCommand", "The section was removed"));
        return false;
    }
    // Outside a drag the dragger is rebuilt whenever the plane changed elsewhere, as when a move
    // is undone.
    if (!m_dragging && !(section->getPlane() == m_drawn))
        showDragger(true);
    const osg::Vec2d at(ea.getXnormalized(), ea.getYnormalized());
    if (isLeft(ea, osgGA::GUIEventAdapter::PUSH)) {
        // Only a press on the plane's square starts a drag; elsewhere the camera moves.
        osg::ref_ptr<SectionManager> manager = getSectionManager();
        const osg::Matrixd toLocal = osg::Matrixd::inverse(managerToWorld(manager.get()));
        osg::Vec3d a, b;
        if (!rayUnder(view, at, toLocal, a, b))
            return false;
        const osg::Plane plane = section->getPlane();
        // da and db are the signed distances of the ray's ends from the plane; equal values mean
        // the ray runs parallel to it. The hit is where the distance reaches zero: da = 2 and db =
        // -6 put it a quarter of the way from a to b.
        const double da = plane.distance(a), db = plane.distance(b);
        if (da == db)
            return false;
        const osg::Vec3d hit = a + (b - a) * (da / (da - db));
        const osg::Vec3d c = section->getOutlineCenter() - plane.getNormal() * plane.distance(section->getOutlineCenter());
        const osg::Vec3d off = hit - c;
        // The test is a circle of half the square's diagonal, so a little past the square's edges
        // also counts: an outline size of 10 accepts presses up to about 7.07 from the centre.
        if (off.length() > section->getOutlineSize() * 0.5 * std::sqrt(2.0))
            return false;
        const unsigned int mods = ea.getModKeyMask();
        // Ctrl or Shift turns the plane; a plain press moves it along its normal.
        m_turning = (mods & (osgGA::GUIEventAdapter::MODKEY_CTRL | osgGA::GUIEventAdapter::MODKEY_SHIFT)) != 0;
        m_dragging = true;
        m_from = at;
        m_before = plane;
        // Returning true consumes the press, so the camera does not move during the drag.
        return true;
    }
    if (!m_dragging)
        return false;
    if (ea.getEventType() == osgGA::GUIEventAdapter::DRAG || isLeft(ea, osgGA::GUIEventAdapter::RELEASE)) {
        osg::Plane plane;
        // During a drag only the section's plane is set; the manager is told through the step made
        // on release.
        if (dragged(view, at, plane)) {
            section->setPlane(plane);
            showDragger(true);
        }
    }
    if (!isLeft(ea, osgGA::GUIEventAdapter::RELEASE))
        return true;
    m_dragging = false;
    const osg::Plane after = section->getPlane();
    // A press released without movement leaves no undo step.
    if (after == m_before)
        return true;
    // The step carries the press and release planes: running it applies the release plane again
    // and notifies the manager, and undoing it restores the press plane.
    auto step = std::make_shared<SetSectionPlaneCommand>(section, m_before, after);
    step->setViewer(view);
    if (std::shared_ptr<CommandManager> commands = getCommandManager())
        commands->DoCommand(step);
    else
        step->Execute();
    return true;
}

// ---- ReverseSectionCommand ----

bool ReverseSectionCommand::Execute()
{
    // The section is chosen on the first execute and remembered weakly, so a redo reverses that
    // same section even when the selection has changed since.
    setState(STATE_FINISHED);
    osg::ref_ptr<Section> section;
    if (!m_section.lock(section)) {
        section = targetSection();
        if (!section)
            return refuse(StrUtil::translate("SectionCommand", "There is no section to reverse"));
        m_section = section.get();
    }
    section->reverse();
    if (osg::ref_ptr<SectionManager> manager = getSectionManager())
        manager->NotifySectionChanged(section.get());
    return true;
}

bool ReverseSectionCommand::Unexecute()
{
    osg::ref_ptr<Section> section;
    if (!m_section.lock(section))
        return false;
    // Undone by reversing the same section a second time.
    section->reverse();
    if (osg::ref_ptr<SectionManager> manager = getSectionManager())
        manager->NotifySectionChanged(section.get());
    return true;
}

// ---- HideSectionPlaneCommand ----

bool HideSectionPlaneCommand::Execute()
{
    setState(STATE_FINISHED);
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    if (!manager)
        return refuse(StrUtil::translate("SectionCommand", "There is no section"));
    // On the first execute the targets are the selected section alone, or all sections when none
    // is selected; each one's flag is saved for undo.
    if (m_before.empty()) {
        std::vector<osg::ref_ptr<Section>> targets;
        if (osg::ref_ptr<Section> selected = manager->getSelectedSection())
            targets.push_back(selected);
        else
            targets = manager->GetAllSection();
        if (targets.empty())
            return refuse(StrUtil::translate("SectionCommand", "There is no section"));
        bool anyShown = false;
        for (const auto& s : targets) {
            anyShown = anyShown || s->getShowPlane();
            m_before.emplace_back(s.get(), s->getShowPlane());
        }
        // A toggle: if any target shows its plane, all are hidden; only when none does are all
        // shown. A redo reuses the saved list and this choice.
        m_show = !anyShown;
    }
    for (auto& entry : m_before) {
        osg::ref_ptr<Section> s;
        if (entry.first.lock(s)) {
            s->setShowPlane(m_show);
            manager->NotifySectionChanged(s.get());
        }
    }
    return true;
}

bool HideSectionPlaneCommand::Unexecute()
{
    osg::ref_ptr<SectionManager> manager = getSectionManager();
    for (auto& entry : m_before) {
        osg::ref_ptr<Section> s;
        if (entry.first.lock(s)) {
            s->setShowPlane(entry.second);
            if (manager)
                manager->NotifySectionChanged(s.get());
        }
    }
    // Sections deleted since are skipped when flags are restored; undo fails only when nothing was
    // recorded.
    return !m_before.empty();
}

} // namespace Vantor
