/*
 * Interactive commands that add notes by mouse in a viewer. NoteCommandBase takes each event while
 * the command runs, finds the view and the NoteManager, and refuses when the manager is full. It
 * cancels on Escape or a right press and hands other events to the subclass's onEvent. It keeps a
 * preview under the scene's TempNodeManager, and finish inserts the real note and records its
 * position so Execute and Unexecute can redo and undo it. PointNoteCommand picks an anchor, places
 * the label by drag and then asks for text; MarkupNoteCommand turns a press and drag into a Note3D
 * outline or stroke.
 */
#include "vantor/note/NoteCommands.h"

#include "vantor/command/CommandManager.h"
#include "vantor/command/SelectFilter.h"
#include "vantor/command/TempNodeManager.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/math/ScenePick.h"
#include "vantor/model/Model.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/NodeSearch.h"
#include "vantor/util/StrUtil.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <osg/Geode>
#include <osgUtil/LineSegmentIntersector>

#include <cmath>

namespace Vantor {

namespace {

bool isLeftPress(const osgGA::GUIEventAdapter& ea)
{
    return ea.getEventType() == osgGA::GUIEventAdapter::PUSH &&
           ea.getButton() == osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON;
}

bool isLeftRelease(const osgGA::GUIEventAdapter& ea)
{
    return ea.getEventType() == osgGA::GUIEventAdapter::RELEASE &&
           ea.getButton() == osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON;
}

// Runs the call after the current event, on the GUI thread: a modal window must not open inside the
// viewer's frame, whose timer would run the frame again from the window's event loop.
void later(std::function<void()> call)
{
    // Queued to the application object, the call runs from the event loop once the current event
    // returns; with no application, it runs at once.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    else
        call();
}

} // namespace

// The world points on the near and far planes under a normalised position (as picking takes it).
static bool rayUnder(osgViewer::View* v, double nx, double ny, osg::Vec3d& nearPoint, osg::Vec3d& farPoint)
{
    // Normalised coordinates here run from -1 to 1 across the viewport, as getXnormalized gives
    // them.
    osg::Camera* camera = v ? v->getCamera() : nullptr;
    if (!camera)
        return false;
    osg::Matrixd inverse;
    // OSG multiplies row vectors on the left, so view times projection maps world to clip space
    // and its inverse maps back. A singular matrix yields no ray.
    if (!inverse.invert(camera->getViewMatrix() * camera->getProjectionMatrix()))
        return false;
    // Depths -1 and 1 are the near and far planes in clip space; multiplying a Vec3d by a Matrixd
    // in OSG divides by w.
    nearPoint = osg::Vec3d(nx, ny, -1.0) * inverse;
    farPoint = osg::Vec3d(nx, ny, 1.0) * inverse;
    // valid() turns away NaN results, for instance from a degenerate projection.
    return nearPoint.valid() && farPoint.valid();
}

// ---- NoteCommandBase ----

osg::ref_ptr<NoteManager> NoteCommandBase::manager() const
{
    // The manager is held weakly, and the lock gives null once the manager has been deleted.
    osg::ref_ptr<NoteManager> m;
    m_manager.lock(m);
    return m;
}

osg::ref_ptr<osgViewer::View> NoteCommandBase::view() const
{
    osg::ref_ptr<osgViewer::View> v;
    m_view.lock(v);
    return v;
}

osg::Matrixd NoteCommandBase::managerToWorld() const
{
    osg::ref_ptr<NoteManager> m = manager();
    // Without a manager, the local frame is taken to be the world.
    if (!m)
        return osg::Matrixd::identity();
    return worldMatrixOf(m.get());
}

bool NoteCommandBase::Execute()
{
    // A set m_note means finish ran before, so this call is a redo.
    if (m_note) {
        // Redo: the same note goes back where it was.
        osg::ref_ptr<NoteManager> m = manager();
        // A redo is refused when the manager has filled up since; sayWhenFull shows the reason.
        return m && !sayWhenFull() && m->InsertNotations(m_note, m_position);
    }
    // A first run on a full manager ends the command at once instead of waiting for clicks.
    if (refusedWhenFull())
        return false;
    setState(STATE_RUNNING);
    showTip(startTip());
    return true;
}

bool NoteCommandBase::Unexecute()
{
    osg::ref_ptr<NoteManager> m = manager();
    if (!m_note || !m)
        return false;
    // A redo refused for want of room added nothing.
    if (!m->holds(m_note.get()))
        return true;
    // Removal goes by the note's id, so it finds the note wherever it now sits among the manager's
    // children.
    return m->RemoveNotationsByID(m_note->getId());
}

bool NoteCommandBase::Cancel()
{
    setPreview(nullptr);
    // A finished command keeps its last tip, such as the full-manager warning set by
    // refusedWhenFull.
    if (!isFinished())
        showTip(std::string());
    return Command::Cancel();
}

void NoteCommandBase::setPreview(osg::ref_ptr<osg::Node> node)
{
    osg::ref_ptr<osg::Group> parent;
    // The old preview is removed only if the parent it was added to still exists.
    if (m_preview && m_previewParent.lock(parent))
        parent->removeChild(m_preview.get());
    m_preview = node;
    if (!m_preview)
        return;
    osg::ref_ptr<osgViewer::View> v = view();
    osg::ref_ptr<TempNodeManager> temp = v ? TempNodeManager::GetTempNodeManager(v->getSceneData()) : nullptr;
    // With no temp node manager, the preview is stored but not shown.
    if (!temp)
        return;
    m_preview->setName("NotePreview");
    temp->addChild(m_preview.get());
    m_previewParent = temp.get();
}

bool NoteCommandBase::sayWhenFull()
{
    // A note past the bound would be saved, yet never read back: it is refused when it is added.
    osg::ref_ptr<NoteManager> m = manager();
    // Every child of the manager counts toward EntryBounds::Notes; with no manager there is
    // nothing to refuse.
    if (!m || m->getNumChildren() < EntryBounds::Notes)
        return false;
    const QString text = QCoreApplication::translate("NoteCommand", "This model holds %1 notes, as many as a model "
                                                                    "may hold: delete one before adding another.")
                             .arg(qulonglong(EntryBounds::Notes));
    LogHandler::getInstance()->reportWarning(text);
    showTip(text.toLocal8Bit().toStdString());
    return true;
}

bool NoteCommandBase::refusedWhenFull()
{
    if (!sayWhenFull())
        return false;
    // The command manager is told here directly, since the command ends without going through
    // finish.
    setState(STATE_FINISHED);
    if (std::shared_ptr<CommandManager> commands = getCommandManager())
        commands->notifyCommandStateChanged(this, STATE_FINISHED);
    return true;
}

bool NoteCommandBase::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    if (getState() != STATE_RUNNING)
        return false;
    auto* v = dynamic_cast<osgViewer::View*>(&aa);
    if (!v || !v->getSceneData())
        return false;
    // The view is stored on every event, so previews use the latest view that sent one.
    m_view = v;
    // The manager is searched breadth-first from the scene root only until one is found; after
    // that, the stored weak reference is used.
    if (!manager())
        m_manager = breadthFirstFindOf<NoteManager>(v->getSceneData());
    if (!manager()) {
        showTip(StrUtil::translate("NoteCommand", "There is no model to put a note on"));
        return false;
    }
    // The limit is checked on every event, so a manager that became full while the command waited
    // ends it at the next event, and that event is consumed.
    if (refusedWhenFull())
        return true;
    const bool escape = ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN &&
                        ea.getKey() == osgGA::GUIEventAdapter::KEY_Escape;
    const bool rightClick = ea.getEventType() == osgGA::GUIEventAdapter::PUSH &&
                            ea.getButton() == osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON;
    // Cancelling through the command manager, when there is one, lets it drop this command as
    // current; otherwise the command cancels itself.
    if (escape || rightClick) {
        if (std::shared_ptr<CommandManager> commands = getCommandManager())
            commands->CancelCurrentCmd();
        else
            Cancel();
        return true;
    }
    return onEvent(ea, v);
}

void NoteCommandBase::finish(osg::ref_ptr<Note> note)
{
    setPreview(nullptr);
    osg::ref_ptr<NoteManager> m = manager();
    if (!note || !m)
        return;
    m_note = note;
    // The note goes at the end of the manager's children, and that index is kept so a redo inserts
    // it at the same place.
    m_position = int(m->getNumChildren());
    m->InsertNotations(m_note, m_position);
    setState(STATE_FINISHED);
    showTip(std::string());
    if (std::shared_ptr<CommandManager> commands = getCommandManager())
        commands->notifyCommandStateChanged(this, STATE_FINISHED);
}

bool NoteCommandBase::pickModel(osgViewer::View* v, const osgGA::GUIEventAdapter& ea, osg::Vec3d& point) const
{
    osg::ref_ptr<Model> top = Model::GetTopModel(v->getSceneData());
    ScenePick pick;
    // Picking looks only below the top model, at the event's normalised position.
    if (!top || !pickBelow(v, top.get(), ea.getXnormalized(), ea.getYnormalized(), pick))
        return false;
    std::shared_ptr<CommandManager> commands = getCommandManager();
    osg::ref_ptr<SelectFilter> filter = commands ? commands->GetSelectFilter() : nullptr;
    // Hits are taken in the order ScenePick gives them. Those the select filter clips away in this
    // view are passed over, and the first remaining hit wins; if all are clipped, nothing is
    // picked.
    for (const auto& hit : pick.hits) {
        if (filter && filter->isClipedInView(hit, v))
            continue;
        // The world hit point is brought into the manager's frame, where notes keep their points.
        point = pick.worldPoint(hit) * osg::Matrixd::inverse(managerToWorld());
        return point.valid();
    }
    return false;
}

bool NoteCommandBase::pointOnViewPlane(osgViewer::View* v, const osgGA::GUIEventAdapter& ea,
                                       const osg::Vec3d& through, osg::Vec3d& point) const
{
    osg::Vec3d nearPoint, farPoint;
    if (!rayUnder(v, ea.getXnormalized(), ea.getYnormalized(), nearPoint, farPoint))
        return false;
    // The ray is moved into the manager's frame so that the result shares a frame with through.
    const osg::Matrixd toLocal = osg::Matrixd::inverse(managerToWorld());
    nearPoint = nearPoint * toLocal;
    farPoint = farPoint * toLocal;
    osg::Vec3d right, up;
    viewAxes(v, right, up);
    // The plane passes through through and faces the viewer: its normal, right cross up, lies
    // along the view direction.
    osg::Vec3d normal = right ^ up;
    const osg::Vec3d dir = farPoint - nearPoint;
    const double denom = dir * normal;
    // A ray lying along the plane has no single crossing, and the cut-off also turns away
    // near-parallel rays whose t would blow up.
    if (std::abs(denom) < 1e-12)
        return false;
    // t is the fraction of the way from the near point to the far point. For example, with a unit
    // normal, the near point at 0, the far point at 10 and through at 4 along it, t is 0.4.
    const double t = ((through - nearPoint) * normal) / denom;
    point = nearPoint + dir * t;
    return point.valid();
}

void NoteCommandBase::viewAxes(osgViewer::View* v, osg::Vec3d& right, osg::Vec3d& up) const
{
    // Rows 0 and 1 of the inverse view matrix hold the camera's right and up directions in world
    // space.
    const osg::Matrixd inverseView = osg::Matrixd::inverse(v->getCamera()->getViewMatrix());
    const osg::Matrixd toLocal = osg::Matrixd::inverse(managerToWorld());
    right = osg::Matrixd::transform3x3(osg::Vec3d(inverseView(0, 0), inverseView(0, 1), inverseView(0, 2)), toLocal);
    up = osg::Matrixd::transform3x3(osg::Vec3d(inverseView(1, 0), inverseView(1, 1), inverseView(1, 2)), toLocal);
    // The axes are normalised after the change of frame, since a scaled manager changes their
    // lengths.
    right.normalize();
    up.normalize();
}

// ---- PointNoteCommand ----

PointNoteCommand::PointNoteCommand()
    : m_alive(std::make_shared<bool>(true))
{
}

// Destroying the command releases m_alive, so a text prompt still queued by askText finds its weak
// copy expired and does nothing.
PointNoteCommand::~PointNoteCommand() = default;

std::string PointNoteCommand::startTip() const
{
    return StrUtil::translate("NoteCommand", "Click a point on the model for the note; drag to place its label");
}

osg::ref_ptr<Note> PointNoteCommand::makeNote() const
{
    return new PointNote;
}

osg::ref_ptr<Note> SNoteCommand::makeNote() const
{
    return new SNote;
}

void PointNoteCommand::updatePreview()
{
    // The preview is rebuilt from scratch on each change and made by makeNote, so it is the same
    // kind as the note that will be added.
    osg::ref_ptr<Note> preview = makeNote();
    preview->setAnchor(m_anchor);
    preview->setTextPosition(m_label);
    setPreview(preview.get());
}

bool PointNoteCommand::onEvent(const osgGA::GUIEventAdapter& ea, osgViewer::View* v)
{
    // While the text prompt is pending, every event is swallowed, so no new anchor can be started.
    if (m_asking)
        return true;
    if (isLeftPress(ea)) {
        osg::Vec3d point;
        if (!pickModel(v, ea, point)) {
            showTip(StrUtil::translate("NoteCommand", "No part under the cursor: click a point on the model for the note"));
            // Returning false lets the event pass on to other handlers.
            return false;
        }
        m_anchored = true;
        m_dragged = false;
        m_anchor = point;
        // The label starts on the anchor, so a press without a drag draws no leader yet.
        m_label = point;
        updatePreview();
        return true;
    }
    if (!m_anchored)
        return false;
    if (ea.getEventType() == osgGA::GUIEventAdapter::DRAG) {
        osg::Vec3d point;
        // The label moves in the plane through the anchor that faces the viewer, which keeps it at
        // the anchor's depth.
        if (pointOnViewPlane(v, ea, m_anchor, point)) {
            m_label = point;
            m_dragged = true;
            updatePreview();
        }
        return true;
    }
    if (isLeftRelease(ea)) {
        // A release with no drag, or a drag that ended back on the anchor, gets a default place
        // for the label.
        if (!m_dragged || (m_label - m_anchor).length2() == 0.0) {
            // A plain click: the label stands up and to the right of the point, about 40 pixels away.
            osg::Vec3d right, up;
            viewAxes(v, right, up);
            const osg::Vec3d worldAnchor = m_anchor * managerToWorld();
            const osg::Matrixd vp = v->getCamera()->getViewMatrix() * v->getCamera()->getProjectionMatrix();
            // This is the anchor's normalised device position. The ray under a point 80/width
            // further right lies 40 pixels away, because the normalised range of 2 spans the
            // viewport's width; for an 800 pixel viewport the shift is 0.1.
            const osg::Vec3d ndc = worldAnchor * vp;
            const osg::Viewport* viewport = v->getCamera()->getViewport();
            const double width = viewport ? viewport->width() : 800.0;
            double pixel = 0.0;
            osg::Vec3d nearPoint, farPoint;
            if (rayUnder(v, ndc.x() + 80.0 / width, ndc.y(), nearPoint, farPoint)) {
                const osg::Vec3d dir = farPoint - nearPoint;
                // Projecting the anchor onto that ray gives its closest point, whose distance from
                // the anchor is the world length of 40 pixels at the anchor's depth.
                const double t = (worldAnchor - nearPoint) * dir / dir.length2();
                pixel = ((nearPoint + dir * t) - worldAnchor).length();
            }
            // A failed ray or a zero distance falls back to one unit.
            if (!std::isfinite(pixel) || pixel <= 0.0)
                pixel = 1.0;
            // right and up are unit vectors at right angles, so right plus up has length √2.
            // Dividing by √2 keeps the offset at the measured length, pointing 45 degrees up and
            // to the right.
            m_label = m_anchor + (right + up) * (pixel / std::sqrt(2.0));
        }
        updatePreview();
        // The text is asked for after this event returns; until then, m_asking holds further
        // events off.
        askText();
        return true;
    }
    // Other events are consumed while an anchor is down.
    return m_anchored;
}

void PointNoteCommand::askText()
{
    m_asking = true;
    // The weak copy lets the queued call tell whether this command still exists before it touches
    // the command.
    std::weak_ptr<bool> alive = m_alive;
    later([this, alive] {
        // The command may have been cancelled or destroyed between queueing and running.
        if (alive.expired() || getState() != STATE_RUNNING)
            return;
        std::string text;
        const bool ok = PointNote::promptText(text, StrUtil::translate("NoteCommand", "Note"));
        // The check runs again because the dialog runs its own event loop, during which the
        // command can be cancelled or deleted.
        if (alive.expired() || getState() != STATE_RUNNING)
            return;
        m_asking = false;
        m_anchored = false;
        if (!ok || text.empty()) {
            // No text, no note: the command waits for the next point.
            setPreview(nullptr);
            showTip(StrUtil::translate("NoteCommand", "The note needs a text: click a point on the model for the note"));
            return;
        }
        // Every value is set before finish inserts the note; each setter redraws it along the way.
        osg::ref_ptr<Note> note = makeNote();
        note->setName(StrUtil::translate("NoteCommand", "Note"));
        note->setAnchor(m_anchor);
        note->setTextPosition(m_label);
        note->setText(text);
        finish(note);
    });
}

// ---- MarkupNoteCommand ----

MarkupNoteCommand::MarkupNoteCommand(int shape)
    : m_shape(shape)
{
}

std::string MarkupNoteCommand::startTip() const
{
    return m_shape == Note3D::Brush ? StrUtil::translate("NoteCommand", "Press on the model and draw the stroke")
                                    : StrUtil::translate("NoteCommand", "Press on the model and drag out the shape");
}

// Builds outline points in the manager frame for a shape dragged from a to b. w and h are the
// drag's parts along the view's right and up axes, so the shape lies in the view plane through a.
std::vector<osg::Vec3d> MarkupNoteCommand::outline(int shape, const osg::Vec3d& a, const osg::Vec3d& b,
                                                   const osg::Vec3d& right, const osg::Vec3d& up)
{
    std::vector<osg::Vec3d> points;
    const osg::Vec3d d = b - a;
    const double w = d * right;
    const double h = d * up;
    switch (shape) {
    case Note3D::Rect:
        // The corners run in order from a, so the closed loop traces the rectangle; a negative w
        // or h flips it left or down.
        points = {a, a + right * w, a + right * w + up * h, a + up * h};
        break;
    case Note3D::Circle: {
        // The circle is centred on the press point with the drag length as its radius: a drag with
        // w 3 and h 4 gives radius 5.
        const double r = std::sqrt(w * w + h * h);
        // Segments points are spaced evenly round the shape without repeating the first, since the
        // loop draws the closing side.
        for (int i = 0; i < Segments; ++i) {
            const double t = 2.0 * osg::PI * i / Segments;
            points.push_back(a + right * (r * std::cos(t)) + up * (r * std::sin(t)));
        }
        break;
    }
    case Note3D::Ellipse: {
        // The ellipse fits the rectangle from a to b: its centre is the rectangle's middle, and
        // its half-axes are w/2 and h/2.
        const osg::Vec3d centre = a + right * (w / 2.0) + up * (h / 2.0);
        for (int i = 0; i < Segments; ++i) {
            const double t = 2.0 * osg::PI * i / Segments;
            points.push_back(centre + right * (w / 2.0 * std::cos(t)) + up * (h / 2.0 * std::sin(t)));
        }
        break;
    }
    // Brush strokes and unknown shapes get no outline here; the event handling gathers the brush
    // stroke itself.
    default:
        break;
    }
    return points;
}

void MarkupNoteCommand::updatePreview(osgViewer::View* v)
{
    osg::ref_ptr<Note3D> preview = new Note3D;
    preview->setShape(m_shape);
    // A brush previews the points gathered so far. Other shapes are rebuilt from the start and
    // current points in the current view axes.
    if (m_shape == Note3D::Brush) {
        preview->setPoints(m_stroke);
    } else {
        osg::Vec3d right, up;
        viewAxes(v, right, up);
        preview->setPoints(outline(m_shape, m_start, m_current, right, up));
    }
    setPreview(preview.get());
}

bool MarkupNoteCommand::onEvent(const osgGA::GUIEventAdapter& ea, osgViewer::View* v)
{
    if (isLeftPress(ea)) {
        osg::Vec3d point;
        if (!pickModel(v, ea, point)) {
            showTip(StrUtil::translate("NoteCommand", "No part under the cursor: press on the model to start the markup"));
            return false;
        }
        m_drawing = true;
        m_pressAt.set(ea.getXnormalized(), ea.getYnormalized());
        m_span.set(0.0, 0.0);
        m_reach = 0.0;
        // The press point starts both the shape and the stroke. Span and reach were reset above so
        // that a new gesture is measured from zero.
        m_start = m_current = point;
        m_stroke = {point};
        updatePreview(v);
        return true;
    }
    if (!m_drawing)
        return false;
    if (ea.getEventType() == osgGA::GUIEventAdapter::DRAG || isLeftRelease(ea)) {
        const osg::Viewport* viewport = v->getCamera()->getViewport();
        const double w = viewport ? viewport->width() : 2.0, h = viewport ? viewport->height() : 2.0;
        // The span is the cursor's offset from the press in pixels: normalised units times half
        // the viewport size, so 0.1 across an 800 pixel viewport is 40 pixels.
        m_span.set((ea.getXnormalized() - m_pressAt.x()) * w / 2.0, (ea.getYnormalized() - m_pressAt.y()) * h / 2.0);
        // The reach keeps the largest offset seen, so a brush stroke that comes back to its start
        // still counts its size.
        m_reach = std::max(m_reach, m_span.length());
        osg::Vec3d point;
        // Points are found in the plane through the start that faces the viewer; when no point is
        // found, the last one stays.
        if (pointOnViewPlane(v, ea, m_start, point)) {
            m_current = point;
            // A point equal to the previous one is not added to the stroke.
            if (m_shape == Note3D::Brush && (point - m_stroke.back()).length2() > 0.0)
                m_stroke.push_back(point);
        }
    }
    if (ea.getEventType() == osgGA::GUIEventAdapter::DRAG) {
        updatePreview(v);
        return true;
    }
    // Any other event during a drawing is consumed and changes nothing.
    if (!isLeftRelease(ea))
        return true;

    m_drawing = false;
    osg::Vec3d right, up;
    viewAxes(v, right, up);
    std::vector<osg::Vec3d> points =
        m_shape == Note3D::Brush ? m_stroke : outline(m_shape, m_start, m_current, right, up);
    // A click or a twitch of the hand is no markup.
    const bool tooSmall = m_shape == Note3D::Rect || m_shape == Note3D::Ellipse
                              ? std::abs(m_span.x()) < MinimumPixels || std::abs(m_span.y()) < MinimumPixels
                              : m_shape == Note3D::Circle ? m_span.length() < MinimumPixels : m_reach < MinimumPixels;
    // Rectangles and ellipses need both sides of at least MinimumPixels, a circle needs that
    // radius, and a brush needs that reach. A brush that never moved also has fewer than two
    // points. A refused shape adds nothing, and the command stays running for another press.
    if (points.size() < 2 || tooSmall) {
        setPreview(nullptr);
        showTip(StrUtil::translate("NoteCommand", "The markup has no size: press on the model and drag"));
        return true;
    }
    osg::ref_ptr<Note3D> note = new Note3D;
    note->setName(StrUtil::translate("NoteCommand", "Markup"));
    note->setShape(m_shape);
    // The anchor and the label position both sit at the press point.
    note->setAnchor(m_start);
    note->setTextPosition(m_start);
    note->setPoints(points);
    finish(note.get());
    return true;
}

} // namespace Vantor
