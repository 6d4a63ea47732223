/*
 * Keeps an animation segment's keyframes in step with user edits. Explicit calls add keys for the
 * selected nodes or for one node, and autokey turns each new undoable command into keys. The
 * editor is an osg::Group that also carries the motion-path drawing; three listener classes hold
 * it only weakly and forward command-history, selection and playback events to it.
 * refreshAutokeyBase snapshots the selected nodes' state. When the history grows by a non-keyframe
 * command, onCommandHistoryChanged keys whatever differs from that snapshot at the current time.
 * It records channel states before and after, so undo or redo of that command restores them. Key
 * edits end in endCall* notifications, which also report when the segment's first or last time
 * moved.
 */
#include "vantor/animation/AnimationKeyFrameEditor.h"

#include "vantor/animation/UpdateKeyFrameCommand.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/CommandManagerChangedListener.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/SelectionListener.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/model/Model.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"

#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/MatrixTransform>

#include <algorithm>
#include <cmath>
#include <set>

namespace Vantor {

namespace {

// The editor's ears on the command history, the selection and the playback; each only observes it.
class CommandEars : public CommandManagerChangedListener
{
public:
    explicit CommandEars(AnimationKeyFrameEditor* editor) : m_editor(editor) {}
    // A null manager is ignored; a null command is passed through, and the editor treats it as a
    // reset of the history.
    void onCommandManagerChanged(CommandManager* manager, std::shared_ptr<Command> command) override
    {
        osg::ref_ptr<AnimationKeyFrameEditor> editor;
        if (manager && m_editor.lock(editor))
            editor->onCommandHistoryChanged(manager, command);
    }

private:
    // A weak pointer, so the listener neither keeps the editor alive nor calls into it once it is
    // deleted.
    osg::observer_ptr<AnimationKeyFrameEditor> m_editor;
};

class SelectionEars : public SelectionListener
{
public:
    explicit SelectionEars(AnimationKeyFrameEditor* editor) : m_editor(editor) {}
    // Any selection change retakes the autokey snapshot, so only changes made after selecting
    // become keys.
    void onAddSelected(osg::Node*) override { refresh(); }
    void onRemoveSelected(osg::Node*) override { refresh(); }
    void onClearSelected() override { refresh(); }
    void onSelectedListChanged(NodePtrList&) override { refresh(); }

private:
    void refresh()
    {
        osg::ref_ptr<AnimationKeyFrameEditor> editor;
        if (m_editor.lock(editor))
            editor->refreshAutokeyBase();
    }
    osg::observer_ptr<AnimationKeyFrameEditor> m_editor;
};

class PlaybackEars : public AnimationManagerListener
{
public:
    explicit PlaybackEars(AnimationKeyFrameEditor* editor) : m_editor(editor) {}
    // What playback wrote is no change of the user's.
    void onPlayTimeChanged(float) override
    {
        osg::ref_ptr<AnimationKeyFrameEditor> editor;
        if (m_editor.lock(editor))
            editor->refreshAutokeyBase();
    }

private:
    osg::observer_ptr<AnimationKeyFrameEditor> m_editor;
};

// Copies the field for type into v and reports whether the state really has it. Transform needs a
// matrix, colour and opacity need a material, and visibility always exists; any other type, camera
// included, gives false.
bool valueOf(const AnimationNodeState& s, AnimationKeyframeType type, AnimationKeyframeValue& v)
{
    switch (type) {
    case AKT_Transform:
        v.matrix = s.matrix;
        return s.hasMatrix;
    case AKT_Material:
        v.color = s.color;
        return s.hasMaterial;
    case AKT_Transparency:
        v.opacity = s.opacity;
        return s.hasMaterial;
    case AKT_Visibility:
        v.visible = s.visible;
        return true;
    default:
        return false;
    }
}

// Colour compares RGB only, so an alpha-only change is not a material change. All comparisons are
// exact, so any difference at all counts.
bool differs(const AnimationNodeState& a, const AnimationNodeState& b, AnimationKeyframeType type)
{
    switch (type) {
    case AKT_Transform: return a.hasMatrix && b.hasMatrix && a.matrix != b.matrix;
    case AKT_Material:
        return a.hasMaterial && b.hasMaterial &&
               osg::Vec3f(a.color.r(), a.color.g(), a.color.b()) != osg::Vec3f(b.color.r(), b.color.g(), b.color.b());
    case AKT_Transparency: return a.hasMaterial && b.hasMaterial && a.opacity != b.opacity;
    case AKT_Visibility: return a.visible != b.visible;
    default: return false;
    }
}

// Owner-based equality: true when both share one control block. This still holds after a's command
// has gone, and it never needs locking.
bool sameCommand(const std::weak_ptr<Command>& a, const std::shared_ptr<Command>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

AnimationKeyFrameEditor::AnimationKeyFrameEditor()
{
    setName("AnimationKeyFrameEditor");
}

// Copies only the Group part; none of the editor's own members are taken from other.
AnimationKeyFrameEditor::AnimationKeyFrameEditor(const AnimationKeyFrameEditor& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop)
{
}

// Detaches each listener that was registered, each only from a manager that still exists.
AnimationKeyFrameEditor::~AnimationKeyFrameEditor()
{
    if (auto commands = m_commands.lock())
        commands->RemoveCommandManagerListener(m_commandListener);
    osg::ref_ptr<ISelectionManager> selection;
    if (m_selectionListener.valid() && m_selection.lock(selection))
        selection->removeSelectionListener(static_cast<SelectionListener*>(m_selectionListener.get()));
    if (m_manager.valid() && m_managerListener.valid())
        m_manager->removeAnimationManagerListener(m_managerListener);
}

// ---- set-up ----

void AnimationKeyFrameEditor::bindAnimationManager()
{
    // Does nothing until m_manager is valid. The resolver captures only a weak pointer, so it
    // yields null after the editor is gone. The playback listener is added once, however often
    // this runs.
    if (!m_manager.valid())
        return;
    osg::observer_ptr<AnimationKeyFrameEditor> self(this);
    m_manager->setResolver([self](const AnimationTarget& target) -> osg::Node* {
        osg::ref_ptr<AnimationKeyFrameEditor> editor;
        return self.lock(editor) ? editor->findTarget(target) : nullptr;
    });
    m_manager->setCurrentAnimation(segment());
    if (!m_managerListener.valid()) {
        m_managerListener = new PlaybackEars(this);
        m_manager->addAnimationManagerListener(m_managerListener);
    }
}

void AnimationKeyFrameEditor::setNoteManager(osg::ref_ptr<NoteManager> notes) { m_notes = notes; }
void AnimationKeyFrameEditor::setMeasureManager(osg::ref_ptr<MeasureManager> measures) { m_measures = measures; }
void AnimationKeyFrameEditor::setSectionManager(osg::ref_ptr<SectionManager> sections) { m_sections = sections; }

// Moves the command listener from the old history to the new one. Records are dropped because they
// name commands of the old history. m_undoCount starts at the new count, so the next growth is
// measured from here.
void AnimationKeyFrameEditor::setCommandManager(std::shared_ptr<CommandManager> commands)
{
    if (auto old = m_commands.lock())
        old->RemoveCommandManagerListener(m_commandListener);
    m_commands = commands;
    m_autokeyRecords.clear();
    if (!commands)
        return;
    if (!m_commandListener)
        m_commandListener = std::make_shared<CommandEars>(this);
    commands->AddCommandManagerListener(m_commandListener);
    m_undoCount = commands->undoCount();
}

ISelectionManager* AnimationKeyFrameEditor::getSelectionManager() const
{
    osg::ref_ptr<ISelectionManager> selection;
    return m_selection.lock(selection) ? selection.get() : nullptr;
}

// Moves the selection listener over to the new manager and retakes the snapshot at once from its
// selection.
void AnimationKeyFrameEditor::setSelectionManager(ISelectionManager* selection)
{
    if (ISelectionManager* old = getSelectionManager())
        if (m_selectionListener.valid())
            old->removeSelectionListener(static_cast<SelectionListener*>(m_selectionListener.get()));
    m_selection = selection;
    if (!selection)
        return;
    if (!m_selectionListener.valid())
        m_selectionListener = new SelectionEars(this);
    selection->addSelectionListener(static_cast<SelectionListener*>(m_selectionListener.get()));
    refreshAutokeyBase();
}

// Created lazily on first use: the manager's default animation when there is a manager, otherwise
// a fresh empty segment. const_cast lets const callers create it, and once it is set a later
// manager does not replace it.
AnimationSegment* AnimationKeyFrameEditor::segment() const
{
    if (!m_segment.valid()) {
        auto* self = const_cast<AnimationKeyFrameEditor*>(this);
        self->m_segment = m_manager.valid() ? m_manager->getDefaultAnimation() : osg::ref_ptr<AnimationSegment>(new AnimationSegment);
    }
    return m_segment.get();
}

// A null segment makes the next segment() call create one as above. Records and the path drawing
// refer to the old segment, so both are dropped.
void AnimationKeyFrameEditor::setEditorAnimationSegment(osg::ref_ptr<AnimationSegment> segment)
{
    m_segment = segment;
    if (m_manager.valid())
        m_manager->setCurrentAnimation(this->segment());
    m_autokeyRecords.clear();
    removeTransformTracker();
}

osg::ref_ptr<AnimationSegment> AnimationKeyFrameEditor::getEditorAnimationSegment() const
{
    return segment();
}

// Always sends both notifications, unlike rangeMaybeChanged, and resets the cached range; an empty
// segment is cached as -1..-1.
void AnimationKeyFrameEditor::refreshEditorUI()
{
    double first = -1.0, last = -1.0;
    if (!segment()->bounds(first, last))
        first = last = -1.0;
    m_lastFirst = first;
    m_lastLast = last;
    notify([this](AnimationKeyFrameEditorListener& l) { l.onKeyframesUpdated(this); });
    notify([this](AnimationKeyFrameEditorListener& l) { l.onTimelineRangeChanged(this); });
}

// Models are found by ID in a map built from the scene on every call, and an explicit scene wins
// over the view's scene data. Notes, measures and sections go through their managers. An unknown
// kind or a missing manager gives null.
osg::Node* AnimationKeyFrameEditor::findTarget(const AnimationTarget& target) const
{
    if (target.kind == "model") {
        osg::ref_ptr<osg::Group> scene;
        osg::ref_ptr<osgViewer::View> view;
        osg::Node* root = nullptr;
        if (m_scene.lock(scene))
            root = scene.get();
        else if (m_view.lock(view))
            root = view->getSceneData();
        if (!root)
            return nullptr;
        const Model::ModelID2NodeMap models = Model::GetModelID2NodeMap(root);
        auto it = models.find(osg::OSG_ID(target.id));
        return it == models.end() ? nullptr : it->second.get();
    }
    if (target.kind == "note" && m_notes.valid())
        return m_notes->itemById(target.id).get();
    if (target.kind == "measure" && m_measures.valid())
        return m_measures->itemById(target.id).get();
    if (target.kind == "section" && m_sections.valid())
        return m_sections->itemById(target.id).get();
    return nullptr;
}

// The reverse of findTarget, where the first matching class decides the kind. Any other node
// yields a default target, which makeKey and autokey check with valid() before use.
AnimationTarget AnimationKeyFrameEditor::targetOf(osg::Node* node) const
{
    AnimationTarget t;
    if (!node)
        return t;
    if (auto* model = dynamic_cast<Model*>(node)) {
        t.kind = "model";
        t.id = model->getModelID();
    } else if (auto* note = dynamic_cast<Note*>(node)) {
        t.kind = "note";
        t.id = note->getId();
    } else if (auto* measure = dynamic_cast<Measure*>(node)) {
        t.kind = "measure";
        t.id = measure->getId();
    } else if (auto* section = dynamic_cast<Section*>(node)) {
        t.kind = "section";
        t.id = section->getId();
    }
    return t;
}

osg::ref_ptr<Model> AnimationKeyFrameEditor::getTopModel() const
{
    osg::ref_ptr<osg::Group> scene;
    osg::ref_ptr<osgViewer::View> view;
    if (m_scene.lock(scene))
        return Model::GetTopModel(scene.get());
    if (m_view.lock(view))
        return Model::GetTopModel(view->getSceneData());
    return nullptr;
}

NodePtrList AnimationKeyFrameEditor::getNoteNodes() const
{
    NodePtrList out;
    if (m_notes.valid())
        for (const auto& n : m_notes->GetAllNote())
            out.push_back(n.get());
    return out;
}

NodePtrList AnimationKeyFrameEditor::getMeasureNodes() const
{
    NodePtrList out;
    if (m_measures.valid())
        for (const auto& m : m_measures->GetAllMeasure())
            out.push_back(m.get());
    return out;
}

NodePtrList AnimationKeyFrameEditor::getSectionNodes() const
{
    NodePtrList out;
    if (m_sections.valid())
        for (const auto& s : m_sections->GetAllSection())
            out.push_back(s.get());
    return out;
}

// ---- editing mode ----

void AnimationKeyFrameEditor::openAnimationEditor()
{
    // Keys are made only while open, since makeKey checks m_open. Opening retakes the snapshot, so
    // edits made while closed are not keyed.
    m_open = true;
    refreshAutokeyBase();
}

void AnimationKeyFrameEditor::closeAnimationEditor()
{
    m_open = false;
    removeTransformTracker();
}

// Retaking the snapshot here means that, once autokey turns on, only edits made after that point
// are keyed.
void AnimationKeyFrameEditor::setAutokeyMode(bool on)
{
    m_autokey = on;
    refreshAutokeyBase();
    notify([on](AnimationKeyFrameEditorListener& l) { l.onAutokeyModeChanged(on); });
}

void AnimationKeyFrameEditor::setSelectedNodeMode(bool on)
{
    m_selectedNodeMode = on;
    notify([on](AnimationKeyFrameEditorListener& l) { l.onSelectedNodeModeChanged(on); });
}

// ---- keyframes ----

bool AnimationKeyFrameEditor::makeKey(osg::Node* node, AnimationKeyframeType type, double time,
                                      const AnimationKeyframeValue& value, int state, AnimationKeyframe** made)
{
    // Refuses when closed, and at a NaN or negative time. Camera keys go to the segment's camera
    // track and need no node. Any other type needs a node with a valid target, and its track is
    // created on demand.
    if (!m_open || !std::isfinite(time) || time < 0.0)
        return false;
    AnimationTrack* track = nullptr;
    if (type == AKT_Camera) {
        track = segment()->getCameraTrack();
    } else {
        const AnimationTarget target = targetOf(node);
        if (!target.valid())
            return false;
        track = segment()->getOrCreateTrack(node, target);
    }
    if (!track)
        return false;
    // A key within SameTime of time is reused: its value and state are overwritten and the track's
    // applied state is reset, so no second key appears at nearly the same time.
    AnimationKeyframePtr key = track->find(type, time, SameTime);
    if (!key) {
        key = new AnimationKeyframe(type, time);
        key->value() = value;
        key->setState(state);
        track->add(key.get());
    } else {
        key->value() = value;
        key->setState(state);
        track->resetApplied();
    }
    if (made)
        *made = key.get();
    return true;
}

// Takes the value from the node's current state, so a node without a matrix or material refuses
// those types. With batchUpdate set, listeners are not notified here.
bool AnimationKeyFrameEditor::nodeKey(osg::Node* node, AnimationKeyframeType type, float time, bool batchUpdate)
{
    AnimationKeyframeValue value;
    if (!node || !valueOf(AnimationNodeState::of(node), type, value))
        return false;
    if (!makeKey(node, type, time, value, AKS_Plain))
        return false;
    if (type == AKT_Transform)
        updateTracker(node);
    if (!batchUpdate)
        endCallAddKeyframe();
    return true;
}

template <typename F>
bool AnimationKeyFrameEditor::bySelection(F&& f)
{
    // Runs f over a copy of the selected list, skipping dead nodes, and returns true when f
    // succeeded for at least one. Without a selection manager it returns false.
    ISelectionManager* selection = getSelectionManager();
    if (!selection)
        return false;
    const NodePtrList selected = selection->getSelectedList();
    bool any = false;
    for (const auto& node : selected)
        if (node.valid() && f(node.get()))
            any = true;
    return any;
}

bool AnimationKeyFrameEditor::getOrCreateTransformKeyframeBySelection(float time)
{
    return bySelection([&](osg::Node* n) { return nodeKey(n, AKT_Transform, time, true); });
}

bool AnimationKeyFrameEditor::getOrCreateMaterialKeyframeBySelection(float time)
{
    return bySelection([&](osg::Node* n) { return nodeKey(n, AKT_Material, time, true); });
}

bool AnimationKeyFrameEditor::getOrCreateTransparentKeyframeBySelection(float time)
{
    return bySelection([&](osg::Node* n) { return nodeKey(n, AKT_Transparency, time, true); });
}

bool AnimationKeyFrameEditor::getOrCreateVisibilityKeyframeBySelection(float time)
{
    return bySelection([&](osg::Node* n) { return nodeKey(n, AKT_Visibility, time, true); });
}

// Needs the manager to report the current camera; with no manager, nothing is keyed.
bool AnimationKeyFrameEditor::getOrCreateCameraKeyframeBySelection(float time)
{
    AnimationKeyframeValue value;
    if (!m_manager.valid() || !m_manager->getCameraInfo(value.camera))
        return false;
    return makeKey(nullptr, AKT_Camera, time, value, AKS_Plain);
}

bool AnimationKeyFrameEditor::getOrCreateTransformKeyframeByNode(osg::Node* node, float time, bool batchUpdate)
{
    return nodeKey(node, AKT_Transform, time, batchUpdate);
}

bool AnimationKeyFrameEditor::getOrCreateMaterialKeyframeByNode(osg::Node* node, float time, bool batchUpdate)
{
    return nodeKey(node, AKT_Material, time, batchUpdate);
}

bool AnimationKeyFrameEditor::getOrCreateTransparentKeyframeByNode(osg::Node* node, float time, bool batchUpdate)
{
    return nodeKey(node, AKT_Transparency, time, batchUpdate);
}

bool AnimationKeyFrameEditor::getOrCreateVisibilityKeyframe(osg::Node* node, float time, bool batchUpdate)
{
    return nodeKey(node, AKT_Visibility, time, batchUpdate);
}

// Sets two transparency keys on each selected Model, at from and at to, skipping non-models. The
// visible end uses the model's transparency, with 0 or less taken as 1. A model at 0.6 fading in
// from 2 to 3 gets opacity 0 at 2 and 0.6 at 3. The second key is not made if the first fails.
bool AnimationKeyFrameEditor::fade(float from, float to, bool in)
{
    return bySelection([&](osg::Node* n) {
        auto* model = dynamic_cast<Model*>(n);
        if (!model)
            return false;
        float shown = float(model->getTransparent());
        if (shown <= 0.0f)
            shown = 1.0f;
        AnimationKeyframeValue a, b;
        a.opacity = in ? 0.0f : shown;
        b.opacity = in ? shown : 0.0f;
        const int state = in ? AKS_FadeIn : AKS_FadeOut;
        return makeKey(n, AKT_Transparency, from, a, state) && makeKey(n, AKT_Transparency, to, b, state);
    });
}

// The fade-in ends at time, so time must be at least FadeSpan to keep its start at or after zero;
// the negated test also refuses NaN.
bool AnimationKeyFrameEditor::getorCreateFadeInKeyframeBySelection(float time)
{
    if (!(time >= FadeSpan))
        return false;
    return fade(float(time - FadeSpan), time, true);
}

// The fade-out starts at time and ends FadeSpan later; time must be above zero, and NaN is
// refused.
bool AnimationKeyFrameEditor::getorCreateFadeOutKeyframeBySelection(float time)
{
    if (!(time > 0.0f))
        return false;
    return fade(time, float(time + FadeSpan), false);
}

// Sets three material keys: the model's colour, pure red at time with the original alpha kept,
// then the colour again. They lie HotSpotSpan apart, so with a span of 0.5 at time 5 they sit at
// 4.5, 5 and 5.5.
bool AnimationKeyFrameEditor::getorCreateHotspotKeyframeBySelection(float time)
{
    if (!(time >= HotSpotSpan))
        return false;
    return bySelection([&](osg::Node* n) {
        auto* model = dynamic_cast<Model*>(n);
        if (!model)
            return false;
        AnimationKeyframeValue plain, hot;
        plain.color = model->getColor();
        hot.color = osg::Vec4f(1.0f, 0.0f, 0.0f, plain.color.a());
        return makeKey(n, AKT_Material, time - HotSpotSpan, plain, AKS_HotSpot) &&
               makeKey(n, AKT_Material, time, hot, AKS_HotSpot) &&
               makeKey(n, AKT_Material, time + HotSpotSpan, plain, AKS_HotSpot);
    });
}

template <typename F>
void AnimationKeyFrameEditor::notify(F&& f)
{
    // Iterates a copy, so a listener may add or remove listeners from inside its callback.
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        f(*l);
}

// Notifies only when the first or last time differs from the cached pair; an empty segment is
// cached as -1..-1.
void AnimationKeyFrameEditor::rangeMaybeChanged()
{
    double first = -1.0, last = -1.0;
    if (!segment()->bounds(first, last))
        first = last = -1.0;
    if (first == m_lastFirst && last == m_lastLast)
        return;
    m_lastFirst = first;
    m_lastLast = last;
    notify([this](AnimationKeyFrameEditorListener& l) { l.onTimelineRangeChanged(this); });
}

void AnimationKeyFrameEditor::endCallAddKeyframe()
{
    notify([this](AnimationKeyFrameEditorListener& l) { l.onKeyframesAdded(this); });
    rangeMaybeChanged();
}

void AnimationKeyFrameEditor::endCallRemoveKeyframe()
{
    notify([this](AnimationKeyFrameEditorListener& l) { l.onKeyframesRemoved(this); });
    rangeMaybeChanged();
}

void AnimationKeyFrameEditor::endCallUpdateKeyframe()
{
    notify([this](AnimationKeyFrameEditorListener& l) { l.onKeyframesUpdated(this); });
    rangeMaybeChanged();
}

AnimationKeyframePtrList AnimationKeyFrameEditor::getAllKeyframes() const
{
    return segment()->getAllKeyframes();
}

AnimationKeyframePtrList AnimationKeyFrameEditor::getKeyframes(int type) const
{
    return segment()->getKeyframes(AnimationKeyframeType(type));
}

AnimationKeyframePtrList AnimationKeyFrameEditor::getKeyframes(osg::Node* node) const
{
    AnimationKeyframePtrList out;
    // Collects keys of every type on the node's track, sorted by time; a node without a track
    // gives an empty list.
    if (AnimationTrack* track = segment()->findTrack(node)) {
        track->collect(out);
        out.sort([](const AnimationKeyframePtr& a, const AnimationKeyframePtr& b) { return a->getTime() < b->getTime(); });
    }
    return out;
}

// Only keys still on a track are removed. The command snapshots them before and after the removal.
// It is then run through the command history when there is one, or executed directly otherwise;
// autokey ignores this command type.
bool AnimationKeyFrameEditor::removeKeyframes(const AnimationKeyframePtrList& keys)
{
    AnimationKeyframePtrList held;
    for (const auto& key : keys)
        if (key.valid() && key->getTrack())
            held.push_back(key);
    if (held.empty())
        return false;
    auto command = std::make_shared<UpdateKeyFrameCommand>();
    command->setAnimationEditor(this);
    command->beginUpdateKeyFrameCommand(held);
    for (const auto& key : held)
        if (AnimationTrack* track = key->getTrack())
            track->remove(key.get());
    command->endUpdateKeyFrameCommand(held);
    if (auto commands = m_commands.lock())
        return commands->DoCommand(command);
    return command->Execute();
}

// Shifts each key, clamping at 0, then re-sorts each touched track once. This is not recorded as a
// command and sends no notification.
void AnimationKeyFrameEditor::updateKeyframesByOffset(const AnimationKeyframePtrList& keys, float offset)
{
    if (!std::isfinite(offset))
        return;
    std::set<AnimationTrack*> touched;
    for (const auto& key : keys) {
        if (!key.valid())
            continue;
        key->setTime(std::max(0.0, key->getTime() + double(offset)));
        if (AnimationTrack* track = key->getTrack())
            touched.insert(track);
    }
    for (AnimationTrack* track : touched)
        track->sort();
}

// Stretches all keys about the first key time so the range becomes duration. First 2, last 6 and
// duration 8 give factor 2: a key at 4 moves to 6 and the last key to 10. It refuses a
// non-positive duration and a segment without two distinct times.
bool AnimationKeyFrameEditor::scaleRange(float duration)
{
    if (!std::isfinite(duration) || duration <= 0.0f)
        return false;
    double first = 0.0, last = 0.0;
    if (!segment()->bounds(first, last) || !(last - first > 0.0))
        return false;
    const AnimationKeyframePtrList all = getAllKeyframes();
    const double factor = double(duration) / (last - first);
    auto command = std::make_shared<UpdateKeyFrameCommand>();
    command->setAnimationEditor(this);
    command->beginUpdateKeyFrameCommand(all);
    std::set<AnimationTrack*> touched;
    for (const auto& key : all) {
        key->setTime(first + (key->getTime() - first) * factor);
        if (AnimationTrack* track = key->getTrack())
            touched.insert(track);
    }
    for (AnimationTrack* track : touched)
        track->sort();
    command->endUpdateKeyFrameCommand(all);
    if (auto commands = m_commands.lock())
        return commands->DoCommand(command);
    return command->Execute();
}

// ---- motion path ----

void AnimationKeyFrameEditor::updateTracker(osg::Node* node)
{
    // Needs a MatrixTransform node with a parent, a track and at least two transform keys;
    // otherwise the existing drawing is left as it is.
    AnimationTrack* track = segment()->findTrack(node);
    if (!track || !node || node->getNumParents() == 0)
        return;
    const auto& keys = track->channel(AKT_Transform);
    osg::MatrixTransform* mt = node->asTransform() ? node->asTransform()->asMatrixTransform() : nullptr;
    if (!mt || keys.size() < 2)
        return;
    // The parent's world matrix, so the path is drawn in world space; it stays identity when no
    // path is found.
    const osg::NodePathList paths = node->getParent(0)->getParentalNodePaths();
    osg::Matrixd parentWorld;
    if (!paths.empty()) {
        osg::NodePath path = paths.front();
        path.push_back(node->getParent(0));
        parentWorld = osg::computeLocalToWorld(path);
    }
    // The part's centre in its own frame, carried through each keyframe's placement; worked out in
    // doubles, as the float sphere's centre rounds by whole units far from the origin.
    const osg::Vec3d centre = boundingSphereOf(*node).center() * osg::Matrixd::inverse(mt->getMatrix());
    // One point per transform key, in channel order: the centre placed by that key's matrix, then
    // by the parent's world matrix.
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    for (const auto& key : keys)
        points->push_back(osg::Vec3(centre * key->value().matrix * parentWorld));

    // Made once: unlit, drawn without depth test and in bin 100 so it draws after lower bins,
    // which keeps the path visible through the model.
    if (!m_tracker.valid()) {
        m_tracker = new osg::Geode;
        m_tracker->setName("TransformTracker");
        osg::StateSet* ss = m_tracker->getOrCreateStateSet();
        ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
        ss->setAttributeAndModes(new osg::LineWidth(2.0f));
        ss->setRenderBinDetails(100, "RenderBin");
    }
    // Drawables are dropped and rebuilt, so the single tracker shows only the path of the last
    // node updated.
    m_tracker->removeDrawables(0, m_tracker->getNumDrawables());
    osg::ref_ptr<osg::Geometry> line = new osg::Geometry;
    line->setVertexArray(points.get());
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back(osg::Vec4(1.0f, 0.85f, 0.0f, 1.0f));
    line->setColorArray(colour.get(), osg::Array::BIND_OVERALL);
    line->addPrimitiveSet(new osg::DrawArrays(GL_LINE_STRIP, 0, GLsizei(points->size())));
    line->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, GLsizei(points->size())));
    m_tracker->addDrawable(line.get());
    if (!containsNode(m_tracker.get()))
        addChild(m_tracker.get());
}

// Detaches the tracker but keeps the object for reuse by the next updateTracker.
void AnimationKeyFrameEditor::removeTransformTracker()
{
    if (m_tracker.valid()) {
        m_tracker->removeDrawables(0, m_tracker->getNumDrawables());
        removeChild(m_tracker.get());
    }
}

// ---- time and playback ----

float AnimationKeyFrameEditor::getCurrentKeyframeTime() const
{
    // Without a manager the time reads 0, the play calls return false, and the other playback
    // calls do nothing.
    return m_manager.valid() ? float(m_manager->getCurrentTime()) : 0.0f;
}

// -1 marks an empty segment, for which the two range getters below give 0. The valid range is last
// minus first, and the full range runs from 0 to last.
float AnimationKeyFrameEditor::getAnimationValidStartTime() const
{
    double first = 0.0, last = 0.0;
    return segment()->bounds(first, last) ? float(first) : -1.0f;
}

float AnimationKeyFrameEditor::getAnimationValidTimeLineRange() const
{
    double first = 0.0, last = 0.0;
    return segment()->bounds(first, last) ? float(last - first) : 0.0f;
}

float AnimationKeyFrameEditor::getAnimationTimeLineRange() const
{
    double first = 0.0, last = 0.0;
    return segment()->bounds(first, last) ? float(last) : 0.0f;
}

void AnimationKeyFrameEditor::playToKeyframe(double time)
{
    if (m_manager.valid())
        m_manager->playToTime(time);
}

bool AnimationKeyFrameEditor::playAnimation() { return m_manager.valid() && m_manager->playAnimation(); }
bool AnimationKeyFrameEditor::resumeAnimation() { return m_manager.valid() && m_manager->resumeAnimation(); }
bool AnimationKeyFrameEditor::restartAnimation() { return m_manager.valid() && m_manager->restartAnimation(); }

void AnimationKeyFrameEditor::pauseAnimation()
{
    if (m_manager.valid())
        m_manager->pauseAnimation();
}

void AnimationKeyFrameEditor::stopAnimation()
{
    if (m_manager.valid())
        m_manager->stopAnimation();
}

void AnimationKeyFrameEditor::setPlaySpeed(double speed)
{
    if (m_manager.valid())
        m_manager->setPlaySpeed(speed);
}

double AnimationKeyFrameEditor::getPlaySpeed() const { return m_manager.valid() ? m_manager->getPlaySpeed() : 1.0; }
bool AnimationKeyFrameEditor::getReversePlay() const { return m_manager.valid() && m_manager->getReversePlay(); }

void AnimationKeyFrameEditor::setReversePlay(bool reverse)
{
    if (m_manager.valid())
        m_manager->setReversePlay(reverse);
}

void AnimationKeyFrameEditor::addAnimationKeyFrameEditorListener(osg::ref_ptr<AnimationKeyFrameEditorListener> listener)
{
    // Null and duplicate listeners are ignored.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void AnimationKeyFrameEditor::removeAnimationKeyFrameEditorListener(osg::ref_ptr<AnimationKeyFrameEditorListener> listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// ---- autokey ----

void AnimationKeyFrameEditor::refreshAutokeyBase()
{
    // Snapshots each selected node's state, keyed by node address with a weak pointer alongside,
    // so a node deleted later is skipped and not read. Without a selection manager the snapshot
    // stays empty and autokey keys nothing.
    m_autokeyBase.clear();
    ISelectionManager* selection = getSelectionManager();
    if (!selection)
        return;
    for (const auto& node : selection->getSelectedList())
        if (node.valid())
            m_autokeyBase[node.get()] = {osg::observer_ptr<osg::Node>(node.get()), AnimationNodeState::of(node.get())};
}

void AnimationKeyFrameEditor::onCommandHistoryChanged(CommandManager* manager, const std::shared_ptr<Command>& command)
{
    // Compares the undo count with the last one seen: a rise means a new or redone command, and a
    // drop means an undo.
    const std::size_t undo = manager->undoCount();
    const std::size_t before = m_undoCount;
    m_undoCount = undo;
    // Records whose command is gone can no longer be undone or redone, so they are dropped first.
    m_autokeyRecords.erase(std::remove_if(m_autokeyRecords.begin(), m_autokeyRecords.end(),
                                          [](const AutokeyRecord& r) { return r.command.expired(); }),
                           m_autokeyRecords.end());
    // A null command is taken as a reset, so every record is dropped.
    if (!command) {
        m_autokeyRecords.clear();
        refreshAutokeyBase();
        return;
    }
    // Keyframe commands carry their own undo, so autokey leaves them alone and returns before
    // retaking the snapshot.
    if (dynamic_cast<UpdateKeyFrameCommand*>(command.get()))
        return;

    auto record = std::find_if(m_autokeyRecords.begin(), m_autokeyRecords.end(),
                               [&](const AutokeyRecord& r) { return sameCommand(r.command, command); });
    if (record != m_autokeyRecords.end()) {
        // The command that autokey answered was undone or redone: its keyframes go or come with it.
        const auto& states = undo < before ? record->before : record->after;
        // Undo restores the channels as they were before autokey acted, and redo restores them as
        // after; with an unchanged count nothing is restored.
        if (undo != before) {
            for (const ChannelState& cs : states)
                cs.track->setChannel(cs.type, cs.keys);
            endCallUpdateKeyframe();
        }
    } else if (undo > before && m_autokey && m_open && !(m_manager.valid() && m_manager->isPlaying())) {
        const double time = getCurrentKeyframeTime();
        AutokeyRecord made;
        made.command = command;
        // Records each track channel at most once, as it stood before this command's first key on
        // it.
        auto remember = [](std::vector<ChannelState>& list, AnimationTrack* track, AnimationKeyframeType type) {
            for (const ChannelState& cs : list)
                if (cs.track == track && cs.type == type)
                    return;
            list.push_back({track, type, track->channel(type)});
        };
        for (const auto& entry : m_autokeyBase) {
            osg::ref_ptr<osg::Node> node;
            if (!entry.second.first.lock(node))
                continue;
            const AnimationNodeState& base = entry.second.second;
            const AnimationNodeState now = AnimationNodeState::of(node.get());
            const AnimationTarget target = targetOf(node.get());
            if (!target.valid())
                continue;
            // Each type that changed since the snapshot gets a key at the current time.
            for (AnimationKeyframeType type : {AKT_Transform, AKT_Material, AKT_Transparency, AKT_Visibility}) {
                if (!differs(base, now, type))
                    continue;
                AnimationTrack* track = segment()->getOrCreateTrack(node.get(), target);
                remember(made.before, track, type);
                AnimationKeyframeValue was, is;
                valueOf(base, type, was);
                valueOf(now, type, is);
                // A part keyed for the first time also keeps where it was at the start, so the change plays.
                if (track->channel(type).empty() && time > SameTime)
                    makeKey(node.get(), type, 0.0, was, AKS_Plain);
                // A new keyframe object, so undo can put the old one back.
                if (AnimationKeyframe* old = track->find(type, time, SameTime))
                    track->remove(old);
                // A part moved at time 4 with no transform keys gets its old matrix at 0 and its
                // new one at 4; at time 0 only the new key is made.
                makeKey(node.get(), type, time, is, AKS_Plain);
                if (type == AKT_Transform)
                    updateTracker(node.get());
            }
        }
        // With nothing keyed there is no record. Otherwise the after states are taken now that
        // every key is in.
        if (!made.before.empty()) {
            for (const ChannelState& cs : made.before)
                made.after.push_back({cs.track, cs.type, cs.track->channel(cs.type)});
            m_autokeyRecords.push_back(made);
            endCallAddKeyframe();
        }
    }
    // Retaken after each handled command, so the next command is compared with the state this one
    // left.
    refreshAutokeyBase();
}

} // namespace Vantor
