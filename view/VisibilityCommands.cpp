/*
 * Undoable show/hide, isolate and show-all commands over node masks. Each Execute starts a
 * MaskRecorder, which empties the command's saved masks and records each node's mask before the
 * command first changes it. Unexecute reports those same nodes as touched, writes the masks back
 * and empties the list, so each undo reverses exactly the run before it. keptBytes estimates a
 * command's memory from the touched list plus what each kind keeps.
 */
#include "view/VisibilityCommands.h"

#include "vantor/model/Model.h"

#include <set>

namespace Vantor {

namespace {

// SetVisibleCommand gives this mask to a node it shows, but it treats any nonzero mask as already
// shown.
constexpr std::uint32_t kShown = 0xFFFFFFFFu;

// Records each node's mask once, in the order first met.
class MaskRecorder
{
public:
    // Emptying the list here makes a redo record afresh instead of adding to the previous run's
    // masks.
    explicit MaskRecorder(SavedNodeMasks& saved) : m_saved(saved) { m_saved.clear(); }

    void remember(osg::Node* node)
    {
        // Only the first call for a node records it, so the mask kept is the one from before this
        // command changed anything. Null is ignored.
        if (node && m_seen.insert(node).second)
            m_saved.emplace_back(node, node->getNodeMask());
    }

private:
    SavedNodeMasks& m_saved;
    std::set<const osg::Node*> m_seen;
};

// Each node appears once in the list, so the order of the writes does not change the result.
void restore(SavedNodeMasks& saved)
{
    for (const auto& entry : saved)
        entry.first->setNodeMask(entry.second);
}

void rememberModelsBelow(MaskRecorder& recorder, osg::Node* root)
{
    Model::NodeList models;
    Model::getAllChildrenModels(root, models);
    for (const auto& model : models)
        recorder.remember(model.get());
}

} // namespace

// Replaces the touched list rather than adding to it.
void VisibilityCommand::touched(const SavedNodeMasks& saved)
{
    m_touched.clear();
    m_touched.reserve(saved.size());
    for (const auto& entry : saved)
        m_touched.push_back(entry.first);
}

// The fixed 256 plus the vector's allocated room, not its size, plus what the kind itself keeps.
std::size_t VisibilityCommand::keptBytes() const
{
    return 256 + vectorBytes(m_touched.capacity(), sizeof(osg::ref_ptr<osg::Node>)) + ownBytes();
}

namespace {

std::size_t masksBytes(const SavedNodeMasks& masks) { return vectorBytes(masks.capacity(), sizeof(masks[0])); }

} // namespace

std::size_t SetVisibleCommand::ownBytes() const
{
    return masksBytes(m_savedMasks) + listBytes(m_nodes.size(), sizeof(osg::ref_ptr<osg::Node>));
}

std::size_t SetIsolatedCommand::ownBytes() const
{
    return masksBytes(m_savedMasks) + listBytes(m_nodes.size(), sizeof(osg::ref_ptr<osg::Node>));
}

std::size_t SetAllDisplayedCommand::ownBytes() const { return masksBytes(m_savedMasks); }

SetVisibleCommand::SetVisibleCommand(std::list<osg::ref_ptr<osg::Node>> nodes, bool visible)
    : m_nodes(std::move(nodes)), m_visible(visible)
{
}

SetVisibleCommand::~SetVisibleCommand() = default;

bool SetVisibleCommand::Execute()
{
    MaskRecorder recorder(m_savedMasks);
    for (const auto& node : m_nodes) {
        // Null nodes and nodes already in the wanted state are not recorded, so undo leaves them
        // alone. Example: a node with mask 0x1 counts as shown, so showing it keeps 0x1. Hiding it
        // sets 0, and undo puts 0x1 back.
        if (!node || (node->getNodeMask() != 0) == m_visible)
            continue;
        recorder.remember(node.get());
        node->setNodeMask(m_visible ? kShown : 0u);
    }
    touched(m_savedMasks);
    return true;
}

bool SetVisibleCommand::Unexecute()
{
    // Taken before the list is cleared; afterwards there would be no nodes left to report.
    touched(m_savedMasks);
    restore(m_savedMasks);
    m_savedMasks.clear();
    return true;
}

SetIsolatedCommand::SetIsolatedCommand(std::list<osg::ref_ptr<osg::Node>> nodes, bool isolate, osg::Node* root)
    : m_root(root), m_nodes(std::move(nodes)), m_isolate(isolate)
{
}

SetIsolatedCommand::~SetIsolatedCommand() = default;

bool SetIsolatedCommand::Execute()
{
    MaskRecorder recorder(m_savedMasks);
    // Not isolating changes nothing: the saved and touched lists are left empty, so undo does
    // nothing.
    if (!m_isolate) {
        touched(m_savedMasks);
        return true;
    }

    // Every mask this run can change below the root is recorded before anything is hidden or
    // shown.
    rememberModelsBelow(recorder, m_root.get());
    for (const auto& node : m_nodes)
        rememberModelsBelow(recorder, node.get());
    for (const auto& node : m_nodes)
        recorder.remember(node.get());

    // Everything below the root is hidden first; the loop then shows the listed nodes again.
    if (Model::isModel(m_root.get()))
        static_cast<Model*>(m_root.get())->setVisible(false, true);

    for (const auto& node : m_nodes) {
        if (!node)
            continue;
        // The node with everything below it, so an isolated assembly shows whole.
        if (Model::isModel(node.get()))
            static_cast<Model*>(node.get())->setVisible(true, true);
        node->setNodeMask(kShown);

        // The models that contain it, each alone; the walk ends at a parent that is not a model.
        const osg::Node::ParentList first = node->getParents();
        std::vector<osg::Node*> pending(first.begin(), first.end());
        // The visited set keeps a model reached through several parents from being handled twice.
        std::set<osg::Node*> visited;
        while (!pending.empty()) {
            osg::Node* parent = pending.back();
            pending.pop_back();
            if (!Model::isModel(parent) || !visited.insert(parent).second)
                continue;
            // A container above the root is recorded here. One already recorded keeps its earlier
            // mask, because the recorder ignores repeats.
            recorder.remember(parent);
            static_cast<Model*>(parent)->setVisible(true, false);
            const osg::Node::ParentList above = parent->getParents();
            pending.insert(pending.end(), above.begin(), above.end());
        }
    }
    touched(m_savedMasks);
    return true;
}

bool SetIsolatedCommand::Unexecute()
{
    touched(m_savedMasks);
    restore(m_savedMasks);
    m_savedMasks.clear();
    return true;
}

SetAllDisplayedCommand::SetAllDisplayedCommand(osg::Node* root) : m_root(root) {}

SetAllDisplayedCommand::~SetAllDisplayedCommand() = default;

bool SetAllDisplayedCommand::Execute()
{
    MaskRecorder recorder(m_savedMasks);
    // With no root, the saved and touched lists stay empty.
    if (!m_root) {
        touched(m_savedMasks);
        return true;
    }
    // Recorded before setVisible, so undo brings back the masks from before the run.
    rememberModelsBelow(recorder, m_root.get());
    if (Model::isModel(m_root.get()))
        static_cast<Model*>(m_root.get())->setVisible(true, true);
    touched(m_savedMasks);
    return true;
}

bool SetAllDisplayedCommand::Unexecute()
{
    touched(m_savedMasks);
    restore(m_savedMasks);
    m_savedMasks.clear();
    return true;
}

} // namespace Vantor
