/*
 * Keeps the view's selection list, each node's selected flag and per-node highlight decorators in
 * step. The add and remove calls change all three at once and tell the listeners. The select and
 * unselect calls instead wrap the change in a SelectedCommand, which runs through the view's
 * command manager and calls back into add and remove. A hover node is tracked separately with its
 * own decorator. Decorators are cloned lazily from a template and looked up by node address, with
 * a weak pointer guarding against a node that has died and whose address is reused.
 */
#include "view/SelectionManager.h"

#include "view/SceneView.h"
#include "view/SelectedCommand.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/model/NodeFlags.h"
#include "vantor/model/SelectEffect.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

SelectionManager::SelectionManager(SceneView* view) : m_sceneView(view) {}

SelectionManager::~SelectionManager() = default;

bool SelectionManager::isSelected(const osg::Node* node) const
{
    return std::any_of(m_selected.begin(), m_selected.end(),
                       [node](const osg::ref_ptr<osg::Node>& n) { return n.get() == node; });
}

template <typename F>
void SelectionManager::notify(F&& f)
{
    // The copied ref_ptrs also keep a listener alive through its own call, even if that listener
    // unregisters itself.
    const auto listeners = m_listeners;
    for (const auto& listener : listeners)
        f(*listener);
}

ISelectionDecorator* SelectionManager::findDecorator(const osg::Node* node) const
{
    // An entry whose node has died yields null, so a new node at the same address never gets the
    // old node's decorator.
    auto it = m_decorators.find(node);
    if (it == m_decorators.end() || !it->second.node.valid())
        return nullptr;
    return it->second.decorator.get();
}

ISelectionDecorator* SelectionManager::decoratorFor(osg::Node* node)
{
    if (!node || !m_selectionDecorator.valid())
        return nullptr;
    // operator[] inserts an empty entry when the node has none; if cloning then fails, that entry
    // is erased again.
    Decorated& entry = m_decorators[node];
    // A dead entry belonged to a deleted node that happened to have this address.
    if (!entry.decorator.valid() || entry.node.get() != node) {
        entry.node = node;
        entry.decorator =
            dynamic_cast<ISelectionDecorator*>(m_selectionDecorator->clone(osg::CopyOp::DEEP_COPY_NODES));
        if (!entry.decorator.valid()) {
            m_decorators.erase(node);
            return nullptr;
        }
    }
    // Copies the template's current state on every use, so a state change made after cloning
    // reaches this decorator the next time it is used.
    entry.decorator->setDecoratorState(m_selectionDecorator->getDecoratorState());
    return entry.decorator.get();
}

void SelectionManager::clearSelection()
{
    for (auto& [key, entry] : m_decorators) {
        osg::ref_ptr<osg::Node> node;
        // Only nodes that still exist and are SelectEffect nodes are undecorated; the other
        // entries are simply dropped with the map.
        if (entry.node.lock(node) && dynamic_cast<Vantor::SelectEffect*>(node.get()))
            entry.decorator->undecorate(node.get());
    }
    m_decorators.clear();

    for (auto& node : m_selected)
        Vantor::setNodeSelected(node.get(), false);
    m_selected.clear();

    notify([](Vantor::SelectionListener& l) { l.onClearSelected(); });
    // The hover highlight goes too, after the listeners have been told.
    clearPreSelection();
}

// Always returns true, including when there is no view or command manager and the command never
// runs. forward chooses DoCommand; otherwise UnDoCommand is used.
bool SelectionManager::runCommand(const std::shared_ptr<Vantor::Command>& command, bool undoable, bool forward)
{
    if (!m_sceneView)
        return true;
    std::shared_ptr<Vantor::CommandManager> commands = m_sceneView->getCommandManager();
    if (!commands)
        return true;
    command->setUndoable(undoable);
    if (forward)
        commands->DoCommand(command);
    else
        commands->UnDoCommand(command);
    return true;
}

bool SelectionManager::selectNodes(NodePtrList nodes, bool undoable)
{
    return runCommand(std::make_shared<Vantor::SelectedCommand>(this, nodes), undoable, true);
}

bool SelectionManager::selectNode(osg::Node* node, bool undoable)
{
    return runCommand(std::make_shared<Vantor::SelectedCommand>(this, node), undoable, true);
}

bool SelectionManager::unselectNodes(NodePtrList nodes, bool undoable)
{
    return runCommand(std::make_shared<Vantor::SelectedCommand>(this, nodes), undoable, false);
}

bool SelectionManager::unselectNode(osg::Node* node, bool undoable)
{
    return runCommand(std::make_shared<Vantor::SelectedCommand>(this, node), undoable, false);
}

void SelectionManager::clearPreSelection()
{
    if (m_preSelectionDecorator.valid() && m_preSelected.valid())
        m_preSelectionDecorator->unPreDecorate(m_preSelected.get());
    m_preSelected = nullptr;
}

// Returns false when hovering is disabled or the node is null; the latter clears the old hover.
// Hovering the same node again returns true without decorating it twice.
bool SelectionManager::preSelect(osg::Node* node)
{
    if (!m_preSelection)
        return false;
    if (node && node == m_preSelected.get())
        return true;
    clearPreSelection();
    if (!node)
        return false;
    if (m_preSelectionDecorator.valid())
        m_preSelectionDecorator->preDecorate(node);
    m_preSelected = node;
    return true;
}

// Uses two passes so the parent test sees parents flagged in this same call. For example, with
// [assembly, part], where part's parent is assembly, both are flagged first; then only assembly is
// decorated, provided it has an unselected parent. A node with no parent is not decorated either.
bool SelectionManager::addSelectedList(NodePtrList& nodes)
{
    for (auto& node : nodes) {
        // The test uses the node's own flag, so a duplicate in the list is added only once.
        if (node.valid() && !Vantor::isNodeSelected(node.get())) {
            Vantor::setNodeSelected(node.get(), true);
            m_selected.push_back(node);
        }
    }
    for (auto& node : nodes) {
        if (!node.valid())
            continue;
        osg::Node* parent = Vantor::OsgHelper::getParent(node.get());
        if (parent && !Vantor::isNodeSelected(parent)) {
            if (ISelectionDecorator* decorator = decoratorFor(node.get()))
                decorator->decorate(node.get());
        }
    }
    notify([this](Vantor::SelectionListener& l) { l.onSelectedListChanged(m_selected); });
    return true;
}

bool SelectionManager::setPickedGeometry(osg::Node* node)
{
    m_pickedGeometry = node;
    return node != nullptr;
}

bool SelectionManager::addSelected(osg::Node* node)
{
    // The clear happens before the toggle test. So in single-selection mode, adding the one
    // selected node clears it and selects it again, returning true rather than toggling it off.
    if (!m_multiSelection && !m_selected.empty())
        clearSelection();
    if (!node)
        return false;
    if (isSelected(node)) {
        removeSelected(node);
        return false;
    }
    Vantor::setNodeSelected(node, true);
    if (ISelectionDecorator* decorator = decoratorFor(node))
        decorator->decorate(node);
    m_selected.push_back(node);
    osg::ref_ptr<osg::Node> keep = node; // a listener may let go of the last reference
    notify([node](Vantor::SelectionListener& l) { l.onAddSelected(node); });
    return true;
}

bool SelectionManager::removeSelectedList(NodePtrList& nodes)
{
    const NodePtrList list = nodes; // the argument may be the selected list itself
    // The selection is gone through once, not searched for each node: undoing the selection of every
    // part of a model of 250,000 took six minutes.
    std::unordered_set<const osg::Node*> selected;
    selected.reserve(m_selected.size());
    for (const auto& node : m_selected)
        selected.insert(node.get());
    std::unordered_set<const osg::Node*> taken;
    for (const auto& node : list) {
        // Erasing from the set also makes a node listed twice count only once.
        if (!node.valid() || selected.erase(node.get()) == 0)
            continue;
        taken.insert(node.get());
        Vantor::setNodeSelected(node.get(), false);
        // A node under a selected parent was never decorated.
        if (ISelectionDecorator* decorator = findDecorator(node.get()))
            decorator->undecorate(node.get());
    }
    // One remove_if pass over the selection, matching by address through the set.
    if (!taken.empty())
        m_selected.remove_if([&taken](const osg::ref_ptr<osg::Node>& n) { return taken.count(n.get()) != 0; });
    notify([this](Vantor::SelectionListener& l) { l.onSelectedListChanged(m_selected); });
    return true;
}

// Even a node that was not selected is undecorated and reported as removed; any non-null node
// returns true.
bool SelectionManager::removeSelected(osg::Node* node)
{
    if (!node)
        return false;
    osg::ref_ptr<osg::Node> keep = node; // the list may hold the last reference
    if (isSelected(node)) {
        Vantor::setNodeSelected(node, false);
        m_selected.remove_if([node](const osg::ref_ptr<osg::Node>& n) { return n.get() == node; });
    }
    if (ISelectionDecorator* decorator = decoratorFor(node))
        decorator->undecorate(node);
    notify([node](Vantor::SelectionListener& l) { l.onRemoveSelected(node); });
    return true;
}

// Keeps each selected node whose parent is not selected. For example, with assembly and part both
// selected, only assembly is returned. A node without a parent is left out.
NodePtrList SelectionManager::getTopSelectedList()
{
    NodePtrList top;
    for (auto& node : m_selected) {
        osg::Node* parent = Vantor::OsgHelper::getParent(node.get());
        if (parent && !Vantor::isNodeSelected(parent))
            top.push_back(node);
    }
    return top;
}

void SelectionManager::sortListeners()
{
    // Listeners are told in address order, not in the order they registered.
    m_listeners.sort([](const osg::ref_ptr<Vantor::SelectionListener>& a,
                        const osg::ref_ptr<Vantor::SelectionListener>& b) {
        return std::less<const Vantor::SelectionListener*>()(a.get(), b.get());
    });
}

bool SelectionManager::addSelectionListener(osg::ref_ptr<Vantor::SelectionListener> listener)
{
    // Null listeners and listeners already registered are refused.
    if (!listener.valid() || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return false;
    m_listeners.push_back(listener);
    sortListeners();
    return true;
}

bool SelectionManager::removeSelectionListener(osg::ref_ptr<Vantor::SelectionListener> listener)
{
    const auto before = m_listeners.size();
    m_listeners.remove(listener);
    sortListeners();
    return m_listeners.size() != before;
}

// Nodes that already hold a clone keep it, because decoratorFor clones only for entries without a
// decorator; those clones still take the new template's state on their next use.
void SelectionManager::setSelectionDecorator(ISelectionDecorator* decorator)
{
    if (decorator && decorator != m_selectionDecorator.get())
        m_selectionDecorator = decorator;
}

void SelectionManager::setPreSelectionDecorator(ISelectionDecorator* decorator)
{
    if (!decorator || decorator == m_preSelectionDecorator.get())
        return;
    // The hovered node must not keep the old highlight.
    osg::ref_ptr<osg::Node> hovered = m_preSelected;
    clearPreSelection();
    m_preSelectionDecorator = decorator;
    if (hovered.valid())
        preSelect(hovered.get());
}
