/*
 * Tests SelectionManager with gtest, mostly without a rendering view. Most tests build a fresh
 * Fixture: a manager with default selection and pre-selection decorator templates, a
 * RecordingListener, and three named Model nodes under a root group. They drive selection,
 * pre-selection and listener registration, then check that three things agree: the selected list,
 * the per-node flag read through isNodeSelected, and whether the node carries a selection
 * decorator. The command tests wrap the same operations in SelectedCommand objects, run them
 * through a CommandManager, and check that undo and redo restore exactly the earlier list.
 */
#include "support/TestSupport.h"
#include "view/ISelectionDecorator.h"
#include "view/SceneView.h"
#include "view/SelectedCommand.h"
#include "view/SelectionManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/model/Model.h"
#include "vantor/model/NodeFlags.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Group>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantor::Model;

// Each Model gets a name because the tests compare selections, listener logs and top lists by name
// rather than by pointer.
osg::ref_ptr<Model> model(const std::string& name)
{
    osg::ref_ptr<Model> m = new Model;
    m->setName(name);
    return m;
}

// Writes down every notification as "add:A", "list:A,B", "remove:A", "clear".
class RecordingListener : public Vantor::SelectionListener
{
public:
    // Each notification is logged in the order it arrives, so a test can compare the whole
    // sequence with one vector equality.
    void onAddSelected(osg::Node* node) override { calls.push_back("add:" + node->getName()); }
    void onSelectedListChanged(NodePtrList& selected) override
    {
        std::string text = "list:";
        // The prefix "list:" is five characters long, so a comma is only inserted once a name has
        // followed it: selecting A then B logs "list:A,B".
        for (auto& n : selected)
            text += (text.size() > 5 ? "," : "") + n->getName();
        calls.push_back(text);
    }
    void onRemoveSelected(osg::Node* node) override { calls.push_back("remove:" + node->getName()); }
    void onClearSelected() override { calls.push_back("clear"); }

    // Tests clear this after setup so that only the step under test is compared.
    std::vector<std::string> calls;
};

// A selection manager with both default decorators, without a view.
struct Fixture
{
    // The decorator templates are installed before anything is selected, so every later add gets a
    // highlight. The listener is registered here, so it hears every change the test makes. Putting
    // A, B and C under a root gives them a parent, which getTopSelectedList requires.
    Fixture()
    {
        manager->setSelectionDecorator(new DefaultSelectionDecorator);
        manager->setPreSelectionDecorator(new DefaultPreSelectionDecorator);
        manager->addSelectionListener(listener.get());
        root->setName("root");
        for (auto* m : {a.get(), b.get(), c.get()})
            root->addChild(m);
    }

    // Joins the names in selection order with commas and returns an empty string when nothing is
    // selected; after adding A then B it gives "A,B".
    std::string selectedNames() const
    {
        std::string text;
        for (auto& n : manager->getSelectedList())
            text += (text.empty() ? "" : ",") + n->getName();
        return text;
    }

    // No view is passed, so the command-running select operations do nothing here (see the last
    // test), and these tests call the direct methods instead.
    osg::ref_ptr<SelectionManager> manager = new SelectionManager(nullptr);
    osg::ref_ptr<RecordingListener> listener = new RecordingListener;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<Model> a = model("A");
    osg::ref_ptr<Model> b = model("B");
    osg::ref_ptr<Model> c = model("C");
};

// A node counts as highlighted when a selection decorator is attached to it; the accessor is used
// as the model spells it.
bool decorated(Model* m) { return m->getSelectDecortator() != nullptr; }

} // namespace

// ---------------------------------------------------------------- direct changes

TEST(SelectionManager, AddSelectedTogglesOrReplacesByTheMultiSelectionSwitch)
{
    // results holds the expected return of each add in turn, and selected holds the expected final
    // list as selectedNames prints it.
    struct Case
    {
        const char* name;
        bool multi;
        std::vector<const char*> adds; // in order
        std::vector<bool> results;
        std::string selected;
    } cases[] = {
        {"adds in order", true, {"A", "B"}, {true, true}, "A,B"},
        {"second add of a node toggles it off", true, {"A", "B", "A"}, {true, true, false}, "B"},
        {"single selection replaces", false, {"A", "B"}, {true, true}, "B"},
        {"single selection keeps the node it is given again", false, {"A", "A"}, {true, true}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // This switch decides whether adding an already selected node removes it (multi) and
        // whether a new node replaces the old one (single).
        f.manager->setMultiSelection(c.multi);
        for (std::size_t i = 0; i < c.adds.size(); ++i) {
            // Only A and B appear in the cases, so any name other than "A" maps to B.
            Model* m = std::string(c.adds[i]) == "A" ? f.a.get() : f.b.get();
            EXPECT_EQ(f.manager->addSelected(m), c.results[i]) << "add #" << i;
        }
        EXPECT_EQ(f.selectedNames(), c.selected);
        // The node flag and the highlight follow the list.
        for (Model* m : {f.a.get(), f.b.get()}) {
            // A substring search is enough because the names are single distinct letters.
            const bool in = c.selected.find(m->getName()) != std::string::npos;
            EXPECT_EQ(Vantor::isNodeSelected(m), in) << m->getName();
            EXPECT_EQ(decorated(m), in) << m->getName();
        }
    }
    Fixture f;
    // Both operations refuse a null node with a false return.
    EXPECT_FALSE(f.manager->addSelected(nullptr));
    EXPECT_FALSE(f.manager->removeSelected(nullptr));
}

TEST(SelectionManager, EverySelectedNodeGetsItsOwnCloneSharingTheTemplateState)
{
    Fixture f;
    f.manager->addSelected(f.a.get());
    f.manager->addSelected(f.b.get());
    auto* da = dynamic_cast<ISelectionDecorator*>(f.a->getSelectDecortator());
    auto* db = dynamic_cast<ISelectionDecorator*>(f.b->getSelectDecortator());
    ASSERT_NE(da, nullptr);
    ASSERT_NE(db, nullptr);
    // Distinct pointers show that each node gets its own decorator object, cloned from the
    // template rather than the template itself.
    EXPECT_NE(da, db);
    EXPECT_NE(da, f.manager->getSelectionDecorator());
    EXPECT_NE(dynamic_cast<DefaultSelectionDecorator*>(da), nullptr);
    EXPECT_EQ(da->getTarget(), f.a.get());
    EXPECT_EQ(db->getTarget(), f.b.get());
    // Pointer equality of the decorator state shows that the clones share the template's state set
    // instead of copying it.
    EXPECT_EQ(da->getDecoratorState(), f.manager->getSelectionDecorator()->getDecoratorState());
    EXPECT_EQ(db->getDecoratorState(), f.manager->getSelectionDecorator()->getDecoratorState());
    EXPECT_EQ(f.manager->findDecorator(f.a.get()), da);

    // Removing takes the highlight off; selecting again reuses the node's decorator.
    f.manager->removeSelected(f.a.get());
    EXPECT_FALSE(decorated(f.a.get()));
    // After removal the decorator object still exists but points at no node; the manager keeps it
    // per node, so the re-add below gets the same pointer back.
    EXPECT_EQ(da->getTarget(), nullptr);
    f.manager->addSelected(f.a.get());
    EXPECT_EQ(f.a->getSelectDecortator(), da);
}

TEST(SelectionManager, AddSelectedListLeavesChildrenOfSelectedParentsUndecorated)
{
    Fixture f;
    osg::ref_ptr<Model> child = model("child");
    f.a->addChild(child.get());
    f.manager->addSelected(f.a.get());
    f.listener->calls.clear();

    // The list mixes a child of the already selected A, a null entry, an already selected node and
    // a duplicate, to check that one list call handles each of them.
    NodePtrList list{child.get(), nullptr, f.b.get(), f.a.get(), f.b.get()};
    EXPECT_TRUE(f.manager->addSelectedList(list));
    // No toggling and no repeats: A stays, child and B join once.
    EXPECT_EQ(f.selectedNames(), "A,child,B");
    EXPECT_TRUE(Vantor::isNodeSelected(child.get()));
    // The child is flagged as selected but gets no highlight of its own, because its selected
    // parent A is already highlighted.
    EXPECT_FALSE(decorated(child.get()));
    EXPECT_TRUE(decorated(f.b.get()));
    EXPECT_TRUE(decorated(f.a.get()));
    // A list add reports once, with the whole new selection, and sends no per-node add
    // notifications.
    EXPECT_EQ(f.listener->calls, (std::vector<std::string>{"list:A,child,B"}));

    // Without multi-selection a list still adds without clearing (only single adds replace).
    f.manager->setMultiSelection(false);
    NodePtrList more{f.c.get()};
    f.manager->addSelectedList(more);
    EXPECT_EQ(f.selectedNames(), "A,child,B,C");

    // Taking the child out makes it no highlight on the way (it never had one); the rest keep their order.
    NodePtrList out{child.get()};
    f.manager->removeSelectedList(out);
    EXPECT_EQ(f.selectedNames(), "A,B,C");
    EXPECT_FALSE(Vantor::isNodeSelected(child.get()));
    EXPECT_EQ(f.manager->findDecorator(child.get()), nullptr);
}

// A state set lists every node that holds it and searches that list each time one lets go, so one state
// set held by the highlights of 250,000 parts took seconds to clear. The highlights share the template's
// look without holding it, through selections, undos and clears.
TEST(SelectionManager, ManyHighlightsShareTheTemplatesLookWithoutHoldingIt)
{
    Fixture f;
    // The template's state set is the single look that every clone should reach through
    // getDecoratorState.
    const osg::StateSet* look = f.manager->getSelectionDecorator()->getDecoratorState();
    ASSERT_NE(look, nullptr);
    NodePtrList parts;
    // Each part is parented under root like A, B and C, and collected into one list for the batch
    // calls.
    for (int i = 0; i < 3000; ++i) {
        osg::ref_ptr<Model> part = model("part" + std::to_string(i));
        f.root->addChild(part.get());
        parts.push_back(part.get());
    }
    // Two rounds check that highlights made again after a full clear follow the same sharing rule
    // as the first ones.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        f.manager->addSelectedList(parts);
        for (const auto& part : parts) {
            auto* d = dynamic_cast<ISelectionDecorator*>(static_cast<Model*>(part.get())->getSelectDecortator());
            ASSERT_NE(d, nullptr) << part->getName() << " has no highlight";
            EXPECT_EQ(d->getDecoratorState(), look);
            // No state set of its own on the decorator, together with zero parents on the look,
            // shows that the look is reached without being attached.
            EXPECT_EQ(d->getStateSet(), nullptr);
        }
        EXPECT_EQ(look->getNumParents(), 0u);
        // Half undone as an undo does, the rest cleared as a click on empty space does.
        NodePtrList half(parts.begin(), std::next(parts.begin(), parts.size() / 2));
        f.manager->removeSelectedList(half);
        f.manager->clearSelection();
        EXPECT_TRUE(f.manager->getSelectedList().empty());
    }
}

TEST(SelectionManager, RemoveSelectedListTakesOutEveryOccurrence)
{
    Fixture f;
    f.manager->addSelected(f.a.get());
    f.manager->addSelected(f.b.get());
    // getSelectedList returns the live list, so pushing A again leaves it in the list twice:
    // A,B,A.
    f.manager->getSelectedList().push_back(f.a.get()); // a second entry, as a careless caller may leave
    f.listener->calls.clear();

    // C is not selected and the null entry is skipped, yet the call still reports success.
    NodePtrList list{f.a.get(), f.c.get(), nullptr};
    EXPECT_TRUE(f.manager->removeSelectedList(list));
    EXPECT_EQ(f.selectedNames(), "B");
    EXPECT_FALSE(Vantor::isNodeSelected(f.a.get()));
    EXPECT_FALSE(decorated(f.a.get()));
    // Both copies of A go in one pass, and the listener hears a single list notification holding
    // what remains.
    EXPECT_EQ(f.listener->calls, (std::vector<std::string>{"list:B"}));

    // The selected list itself may be handed in.
    EXPECT_TRUE(f.manager->removeSelectedList(f.manager->getSelectedList()));
    EXPECT_TRUE(f.manager->getSelectedList().empty());
    EXPECT_FALSE(Vantor::isNodeSelected(f.b.get()));
}

TEST(SelectionManager, TopSelectedListSkipsNodesUnderSelectedParentsAndParentlessNodes)
{
    Fixture f;
    osg::ref_ptr<Model> child = model("child");
    osg::ref_ptr<Model> grandChild = model("grandChild");
    osg::ref_ptr<Model> loose = model("loose"); // no parent
    f.a->addChild(child.get());
    child->addChild(grandChild.get());
    // B's child stays unselected, so B counts as a top node whatever lies below it.
    f.b->addChild(model("unselected").get());

    // The selection order is grandChild, A, child, loose, B. The top list keeps that order but
    // drops grandChild and child, whose ancestor A is selected, and loose, which has no parent.
    for (Model* m : {grandChild.get(), f.a.get(), child.get(), loose.get(), f.b.get()})
        f.manager->addSelected(m);
    NodePtrList top = f.manager->getTopSelectedList();
    std::string names;
    for (auto& n : top)
        names += n->getName() + " ";
    EXPECT_EQ(names, "A B ");

    // Once its parent leaves the selection, the child counts as a top node.
    f.manager->removeSelected(f.a.get());
    // With A gone, child has no selected ancestor and becomes a top node, while grandChild stays
    // hidden under the selected child.
    top = f.manager->getTopSelectedList();
    names.clear();
    for (auto& n : top)
        names += n->getName() + " ";
    EXPECT_EQ(names, "child B ");
}

TEST(SelectionManager, ClearSelectionUndecoratesClearsFlagsAndPreSelection)
{
    Fixture f;
    f.manager->addSelected(f.a.get());
    f.manager->addSelected(f.b.get());
    // C is only pre-selected, so the clear must also drop the hover highlight.
    f.manager->preSelect(f.c.get());
    f.listener->calls.clear();

    f.manager->clearSelection();
    EXPECT_TRUE(f.manager->getSelectedList().empty());
    for (Model* m : {f.a.get(), f.b.get()}) {
        EXPECT_FALSE(decorated(m));
        EXPECT_FALSE(Vantor::isNodeSelected(m));
    }
    // Unlike removeSelected, clearing forgets the per-node decorator, so the manager holds nothing
    // for A afterwards.
    EXPECT_EQ(f.manager->findDecorator(f.a.get()), nullptr);
    EXPECT_EQ(f.manager->getPreSelected(), nullptr);
    EXPECT_EQ(f.c->getPreSelectDecortator(), nullptr);
    // A clear sends one clear notification, not one remove per node.
    EXPECT_EQ(f.listener->calls, (std::vector<std::string>{"clear"}));
}

// A node that was selected, unselected and then deleted must not be touched by a later clear.
TEST(SelectionManager, ClearSelectionAfterAnUnselectedNodeWasDeleted)
{
    Fixture f;
    {
        osg::ref_ptr<Model> temporary = model("temporary");
        f.manager->addSelected(temporary.get());
        f.manager->removeSelected(temporary.get());
        // A count of one means only the local ref_ptr holds the node once it is unselected, so the
        // node is destroyed at the closing brace.
        EXPECT_EQ(temporary->referenceCount(), 1);
    }
    f.manager->addSelected(f.a.get());
    f.manager->clearSelection(); // would read the deleted node through the decorator map
    EXPECT_FALSE(decorated(f.a.get()));
    // A fresh node (possibly at the same address) gets a fresh decorator.
    osg::ref_ptr<Model> fresh = model("fresh");
    // The new node must get a decorator aimed at itself, not one left over from the destroyed
    // node.
    f.manager->addSelected(fresh.get());
    auto* d = dynamic_cast<ISelectionDecorator*>(fresh->getSelectDecortator());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getTarget(), fresh.get());
}

TEST(SelectionManager, PreSelection)
{
    Fixture f;
    // Held by ref_ptr so that its target can still be checked after it is replaced further down.
    osg::ref_ptr<ISelectionDecorator> pre = f.manager->getPreSelectionDecorator();
    EXPECT_TRUE(f.manager->preSelect(f.a.get()));
    // Pre-selection uses the template decorator itself rather than a clone, so the hovered node
    // carries that exact pointer.
    EXPECT_EQ(f.a->getPreSelectDecortator(), pre.get());
    EXPECT_EQ(pre->getTarget(), f.a.get());
    // The same node again changes nothing.
    EXPECT_TRUE(f.manager->preSelect(f.a.get()));
    EXPECT_EQ(f.manager->getPreSelected(), f.a.get());

    // Moving on takes the highlight over.
    EXPECT_TRUE(f.manager->preSelect(f.b.get()));
    EXPECT_EQ(f.a->getPreSelectDecortator(), nullptr);
    EXPECT_EQ(f.b->getPreSelectDecortator(), pre.get());

    // Nothing under the cursor clears it.
    EXPECT_FALSE(f.manager->preSelect(nullptr));
    EXPECT_EQ(f.b->getPreSelectDecortator(), nullptr);
    EXPECT_EQ(f.manager->getPreSelected(), nullptr);

    f.manager->setPreSelection(false);
    // With pre-selection switched off, the call returns false and attaches nothing.
    EXPECT_FALSE(f.manager->preSelect(f.a.get()));
    EXPECT_EQ(f.a->getPreSelectDecortator(), nullptr);

    // Pre-selection and selection highlights are independent.
    f.manager->setPreSelection(true);
    f.manager->addSelected(f.a.get());
    f.manager->preSelect(f.a.get());
    EXPECT_NE(f.a->getSelectDecortator(), nullptr);
    // Selection and pre-selection use separate decorator slots on the node, so both can be present
    // at once.
    EXPECT_EQ(f.a->getPreSelectDecortator(), pre.get());

    // A new pre-selection decorator takes over the hovered node.
    osg::ref_ptr<DefaultPreSelectionDecorator> other = new DefaultPreSelectionDecorator;
    f.manager->setPreSelectionDecorator(other.get());
    EXPECT_EQ(f.a->getPreSelectDecortator(), other.get());
    // Swapping the pre-selection template moves the highlight on the hovered node from the old
    // decorator to the new one.
    EXPECT_EQ(pre->getTarget(), nullptr);
}

TEST(SelectionManager, ListenersAreKeptOnceAndToldOfEachChange)
{
    Fixture f;
    // The fixture already registered this listener, so adding it again is refused, and so is null.
    EXPECT_FALSE(f.manager->addSelectionListener(f.listener.get()));
    EXPECT_FALSE(f.manager->addSelectionListener(nullptr));
    osg::ref_ptr<RecordingListener> second = new RecordingListener;
    EXPECT_TRUE(f.manager->addSelectionListener(second.get()));
    EXPECT_EQ(f.manager->listeners().size(), 2u);

    f.manager->addSelected(f.a.get());
    f.manager->addSelected(f.a.get()); // toggles off
    f.manager->removeSelected(f.b.get()); // not selected: still told
    NodePtrList list{f.b.get()};
    f.manager->addSelectedList(list);
    f.manager->clearSelection();
    // Removing an unselected node is still reported, and the second add of A is reported as a
    // remove, so both listeners see five notifications.
    const std::vector<std::string> expected{"add:A", "remove:A", "remove:B", "list:B", "clear"};
    EXPECT_EQ(f.listener->calls, expected);
    EXPECT_EQ(second->calls, expected);

    EXPECT_TRUE(f.manager->removeSelectionListener(second.get()));
    EXPECT_FALSE(f.manager->removeSelectionListener(second.get()));
    f.manager->addSelected(f.c.get());
    // After unregistering, the second listener's log keeps its earlier length.
    EXPECT_EQ(second->calls.size(), expected.size());
}

TEST(SelectionManager, AListenerMayUnregisterWhileBeingTold)
{
    struct Leaving : RecordingListener
    {
        SelectionManager* manager = nullptr;
        void onAddSelected(osg::Node* node) override
        {
            RecordingListener::onAddSelected(node);
            // Unregisters from inside the notification it is handling.
            manager->removeSelectionListener(this);
        }
    };
    Fixture f;
    osg::ref_ptr<Leaving> leaving = new Leaving;
    leaving->manager = f.manager.get();
    f.manager->addSelectionListener(leaving.get());
    // Dropping the test's reference makes the manager the last owner, so unregistering inside the
    // callback releases the listener while the manager is still notifying.
    leaving = nullptr; // the manager holds the only reference
    f.manager->addSelected(f.a.get());
    f.manager->addSelected(f.b.get());
    // The fixture listener still hears both adds, and the listener count shows the leaving
    // listener is gone.
    EXPECT_EQ(f.listener->calls, (std::vector<std::string>{"add:A", "add:B"}));
    EXPECT_EQ(f.manager->listeners().size(), 1u);
}

TEST(SelectionManager, DecoratorSettersIgnoreNullAndTheSameDecorator)
{
    Fixture f;
    ISelectionDecorator* template_ = f.manager->getSelectionDecorator();
    // A null argument is ignored and the existing template stays in place.
    f.manager->setSelectionDecorator(nullptr);
    EXPECT_EQ(f.manager->getSelectionDecorator(), template_);
    f.manager->setPreSelectionDecorator(nullptr);
    EXPECT_NE(f.manager->getPreSelectionDecorator(), nullptr);

    // Without a template nothing is decorated, but the selection still works.
    osg::ref_ptr<SelectionManager> bare = new SelectionManager(nullptr);
    // Without any template the selection itself still works: nodes just get no highlight, and
    // preSelect still returns true.
    EXPECT_TRUE(bare->addSelected(f.a.get()));
    EXPECT_FALSE(decorated(f.a.get()));
    EXPECT_TRUE(bare->preSelect(f.b.get()));
    bare->clearSelection();
    EXPECT_FALSE(Vantor::isNodeSelected(f.a.get()));
}

// ---------------------------------------------------------------- commands

namespace {

struct CommandFixture : Fixture
{
    // Each fixture owns its own command history, separate from any view.
    std::shared_ptr<Vantor::CommandManager> commands = std::make_shared<Vantor::CommandManager>();

    // Forward runs the command through DoCommand. The un* cases pass it to UnDoCommand, which, as
    // the expected lists show, runs it as an unselection.
    void run(const std::shared_ptr<Vantor::Command>& command, bool forward = true)
    {
        if (forward)
            commands->DoCommand(command);
        else
            commands->UnDoCommand(command);
    }
};

} // namespace

TEST(SelectedCommand, UndoAndRedoReverseExactlyWhatTheStepChanged)
{
    struct Case
    {
        const char* name;
        bool multi;
        // Nodes in before are selected with direct calls, so they leave no history and the
        // command's undo is the only one.
        std::vector<const char*> before; // selected directly first
        std::string command;             // "node:X", "list:X,Y", "unnode:X", "unlist:X,Y"
        std::string after, undone;
    } cases[] = {
        {"select a node", true, {}, "node:A", "A", ""},
        {"a click on a selected node toggles it off; undo selects it again", true, {"A", "B"}, "node:A", "B", "B,A"},
        {"single selection: undo brings back what the click replaced", false, {"A"}, "node:B", "B", "A"},
        {"a list leaves nodes selected before it alone on undo", true, {"B"}, "list:A,B", "B,A", "B"},
        {"unselect a node", true, {"A", "B"}, "unnode:A", "B", "B,A"},
        {"unselect a list", true, {"A", "B", "C"}, "unlist:A,C", "B", "B,A,C"},
        {"unselect what is not selected changes nothing", true, {"B"}, "unnode:A", "B", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandFixture f;
        f.manager->setMultiSelection(c.multi);
        // Maps a letter to a fixture node; any letter other than A or B means C.
        auto pick = [&f](char n) -> osg::Node* { return n == 'A' ? f.a.get() : n == 'B' ? f.b.get() : f.c.get(); };
        for (const char* n : c.before)
            f.manager->addSelected(pick(n[0]));

        // "unlist:A,C" splits into the kind "unlist" and the names "A,C", and the loop below skips
        // the commas.
        const std::string kind = c.command.substr(0, c.command.find(':'));
        const std::string names = c.command.substr(c.command.find(':') + 1);
        NodePtrList list;
        for (char n : names)
            if (n != ',')
                list.push_back(pick(n));
        // The node kinds use the single-node constructor with the first listed node; the list
        // kinds pass the whole list.
        std::shared_ptr<Vantor::SelectedCommand> command =
            kind.find("node") != std::string::npos
                ? std::make_shared<Vantor::SelectedCommand>(f.manager.get(), list.front().get())
                : std::make_shared<Vantor::SelectedCommand>(f.manager.get(), list);
        // rfind("un", 0) is zero only when kind starts with "un", so only those cases run
        // backwards.
        f.run(command, kind.rfind("un", 0) != 0);
        EXPECT_EQ(f.selectedNames(), c.after);
        ASSERT_TRUE(f.commands->CanUndo());
        EXPECT_TRUE(f.commands->Undo());
        EXPECT_EQ(f.selectedNames(), c.undone);
        // Redoing and then undoing again checks that the command can repeat both directions and
        // ends in the same state each time.
        EXPECT_TRUE(f.commands->Redo());
        EXPECT_EQ(f.selectedNames(), c.after);
        EXPECT_TRUE(f.commands->Undo());
        EXPECT_EQ(f.selectedNames(), c.undone);
        // Flags and highlights agree with the list after all that.
        for (Model* m : {f.a.get(), f.b.get(), f.c.get()}) {
            const bool in = c.undone.find(m->getName()) != std::string::npos;
            EXPECT_EQ(Vantor::isNodeSelected(m), in) << m->getName();
            EXPECT_EQ(decorated(m), in) << m->getName();
        }
    }
}

TEST(SelectedCommand, NamesAndAGoneManager)
{
    osg::ref_ptr<Model> a = model("A");
    std::shared_ptr<Vantor::SelectedCommand> command;
    {
        osg::ref_ptr<SelectionManager> manager = new SelectionManager(nullptr);
        command = std::make_shared<Vantor::SelectedCommand>(manager.get(), a.get());
        EXPECT_EQ(command->Type(), "SelectedCommand");
        EXPECT_EQ(command->Name(), "SelectedCommand");
        EXPECT_TRUE(command->Execute());
        EXPECT_TRUE(Vantor::isNodeSelected(a.get()));
    }
    // Once the manager's only ref_ptr has gone, both directions return false instead of acting.
    EXPECT_FALSE(command->Unexecute());
    EXPECT_FALSE(command->Execute());
}

TEST(SelectionManager, SelectOperationsRunUndoableCommandsOfTheViewsCommandManager)
{
    SceneView view;
    // The view builds its own selection manager and shares its command manager, so select
    // operations here record history.
    auto* manager = dynamic_cast<SelectionManager*>(view.getSelectionManager());
    ASSERT_NE(manager, nullptr);
    std::shared_ptr<Vantor::CommandManager> commands = view.getCommandManager();
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<Model> a = model("A"), b = model("B");
    root->addChild(a.get());
    root->addChild(b.get());

    EXPECT_TRUE(manager->selectNode(a.get(), true));
    EXPECT_TRUE(Vantor::isNodeSelected(a.get()));
    // Each undoable operation adds exactly one entry, so the four operations below make four.
    EXPECT_EQ(commands->undoCount(), 1u);

    EXPECT_TRUE(manager->selectNodes(NodePtrList{b.get()}, true));
    EXPECT_EQ(manager->getSelectedList().size(), 2u);

    EXPECT_TRUE(manager->unselectNode(a.get(), true));
    EXPECT_FALSE(Vantor::isNodeSelected(a.get()));
    EXPECT_TRUE(manager->unselectNodes(NodePtrList{b.get()}, true));
    EXPECT_TRUE(manager->getSelectedList().empty());
    EXPECT_EQ(commands->undoCount(), 4u);

    // Undoing the unselections brings both back.
    commands->Undo();
    commands->Undo();
    EXPECT_EQ(manager->getSelectedList().size(), 2u);

    // A step that is not undoable still runs but leaves no history.
    commands->Clear();
    manager->clearSelection();
    EXPECT_TRUE(manager->selectNode(a.get(), false));
    EXPECT_TRUE(Vantor::isNodeSelected(a.get()));
    EXPECT_FALSE(commands->CanUndo());

    // Without a view the command operations do nothing.
    osg::ref_ptr<SelectionManager> alone = new SelectionManager(nullptr);
    alone->setSelectionDecorator(new DefaultSelectionDecorator);
    // Without a view the call still returns true but selects nothing.
    EXPECT_TRUE(alone->selectNode(b.get(), true));
    EXPECT_TRUE(alone->getSelectedList().empty());
}
