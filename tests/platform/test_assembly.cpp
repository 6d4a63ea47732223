// The assembly commands edit the model tree and undo restores the exact structure.

#include "vantor/assembly/AssemblyCommands.h"
#include "vantor/assembly/AssemblyManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/model/Body.h"
#include "vantor/model/Model.h"

#include <gtest/gtest.h>

#include <osg/Camera>
#include <osg/Geometry>
#include <osg/io_utils>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vantor;

namespace {

osg::ref_ptr<Model> model(const std::string& name, const osg::Vec3d& offset = osg::Vec3d())
{
    osg::ref_ptr<Model> m = new Model;
    m->setName(name);
    m->setMatrix(osg::Matrixd::translate(offset));
    return m;
}

osg::ref_ptr<Body> body()
{
    osg::ref_ptr<Body> b = new Body;
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    points->push_back({0, 0, 0});
    points->push_back({1, 0, 0});
    points->push_back({0, 1, 0});
    g->setVertexArray(points);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    b->addDrawable(g);
    return b;
}

struct CountingListener : AssemblyManagerListener
{
    void onAssemblyCreated(AssemblyManager*, osg::Node*, const QModelIndex&) override { ++created; }
    void onNodeAdded(AssemblyManager*, osg::Node*, const QModelIndex&) override { ++added; }
    void onAssembliesChanged(AssemblyManager*) override { ++changed; }
    int created = 0, added = 0, changed = 0;
};

// Top (under a scene group) holds A (with a body), B and Sub; Sub, moved by (0,5,0), holds C.
struct Tree
{
    Tree()
    {
        scene->setName("NodeScene");
        scene->addChild(top);
        top->setMatrix(osg::Matrixd::rotate(osg::PI_2, osg::Vec3d(0, 0, 1)));
        a->addChild(sharedBody);
        top->addChild(a);
        top->addChild(b);
        top->addChild(sub);
        sub->addChild(c);
        manager->AddAssemblyListener(listener);
        commands->setSelectionManager(nullptr);
    }

    template <class C>
    std::shared_ptr<C> make(osg::Node* target)
    {
        auto command = std::make_shared<C>();
        command->setAssemblyManager(manager.get());
        command->setTargetNode(target);
        return command;
    }

    // Every node with its address, id, name and placement, depth first: equal text, same tree.
    static std::string structure(osg::Node* node, int depth = 0)
    {
        std::ostringstream out;
        out << std::string(depth, ' ') << node << ' ' << node->getName();
        if (auto* m = dynamic_cast<Model*>(node))
            out << " id=" << m->getModelID() << " plc=" << m->getPlcId() << " t=" << m->getMatrix().getTrans();
        out << '\n';
        if (osg::Group* g = node->asGroup())
            for (unsigned int i = 0; i < g->getNumChildren(); ++i)
                out << structure(g->getChild(i), depth + 1);
        return out.str();
    }
    std::string structure() const { return structure(scene.get()); }

    osg::ref_ptr<osg::Group> scene = new osg::Group;
    osg::ref_ptr<Model> top = model("Top");
    osg::ref_ptr<Model> a = model("A", {1, 0, 0});
    osg::ref_ptr<Model> b = model("B", {2, 0, 0});
    osg::ref_ptr<Model> sub = model("Sub", {0, 5, 0});
    osg::ref_ptr<Model> c = model("C", {0, 0, 3});
    osg::ref_ptr<Body> sharedBody = body();
    osg::ref_ptr<AssemblyManager> manager = new AssemblyManager;
    std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();
    std::shared_ptr<CommandManager> commands = std::make_shared<CommandManager>();
};

void expectSameWorld(const osg::Matrixd& expected, const osg::Node* node)
{
    const osg::Matrixd actual = worldMatrixOf(node);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(actual(r, col), expected(r, col), 1e-9) << node->getName() << " [" << r << "][" << col << "]";
}

} // namespace

TEST(AssemblyCommands, CreateAppendsAnAssemblyAndUndoRedoKeepTheSameNode)
{
    Tree t;
    const std::string before = t.structure();
    auto create = t.make<CreateAssemblyCommand>(t.sub.get());
    ASSERT_TRUE(t.commands->DoCommand(create));
    ASSERT_EQ(t.sub->getNumChildren(), 2u);
    EXPECT_EQ(t.sub->getChild(1), create->createdNode());
    EXPECT_EQ(create->createdNode()->getName(), "Assembly");
    EXPECT_EQ(t.listener->created, 1);
    const std::string after = t.structure();
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(t.structure(), before);
    ASSERT_TRUE(t.commands->Redo());
    EXPECT_EQ(t.structure(), after);
    EXPECT_EQ(t.listener->created, 1); // a redo does not open the name editor again

    // A row that is not a model gets no assembly and no undo step.
    auto onBody = t.make<CreateAssemblyCommand>(t.sharedBody.get());
    const std::size_t steps = t.commands->undoCount();
    EXPECT_FALSE(t.commands->DoCommand(onBody));
    EXPECT_EQ(t.commands->undoCount(), steps);
}

TEST(AssemblyCommands, DeletingThreeNodesAndUndoingRestoresTheExactTree)
{
    Tree t;
    const std::string before = t.structure();
    for (osg::Node* node : {t.b.get(), t.c.get(), t.a.get()})
        ASSERT_TRUE(t.commands->DoCommand(t.make<DeleteAssemblyCommand>(node)));
    ASSERT_EQ(t.top->getNumChildren(), 1u);
    EXPECT_EQ(t.top->getChild(0), t.sub.get());
    EXPECT_EQ(t.sub->getNumChildren(), 0u);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(t.structure(), before);

    // The top model and nodes outside a model stay; no undo step is left behind.
    const std::size_t steps = t.commands->undoCount();
    EXPECT_FALSE(t.commands->DoCommand(t.make<DeleteAssemblyCommand>(t.top.get())));
    EXPECT_FALSE(t.commands->DoCommand(t.make<DeleteAssemblyCommand>(nullptr)));
    EXPECT_EQ(t.commands->undoCount(), steps);
    EXPECT_EQ(t.structure(), before);
}

// A copy keeps the topmost of what is listed, each once, in the order listed: a node below another
// listed node goes with it.
TEST(AssemblyCommands, CopyKeepsTheTopmostOfNestedSelectionsInTheirOrder)
{
    Tree t;
    struct Case {
        const char* name;
        std::vector<osg::ref_ptr<osg::Node>> listed;
        std::vector<osg::Node*> copied;
    };
    const Case cases[] = {
        {"a part and its assembly", {t.c, t.sub}, {t.sub.get()}},
        {"the assembly first", {t.sub, t.c}, {t.sub.get()}},
        {"siblings in their order", {t.b, t.c, t.a}, {t.b.get(), t.c.get(), t.a.get()}},
        {"repeats and nesting", {t.a, t.c, t.a, t.sub, t.c, t.b}, {t.a.get(), t.sub.get(), t.b.get()}},
        {"everything below the top", {t.a, t.b, t.sub, t.c}, {t.a.get(), t.b.get(), t.sub.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = t.make<CopyAssemblyCommand>(nullptr);
        copy->SetCopyVals(c.listed);
        copy->SetCopyType(CopeType_Copy);
        ASSERT_TRUE(t.commands->DoCommand(copy));
        std::vector<osg::Node*> clipboard;
        for (const auto& entry : t.manager->getClipboard())
            clipboard.push_back(entry.node.get());
        EXPECT_EQ(clipboard, c.copied);
    }
}

TEST(AssemblyCommands, CutThenPasteMovesTheNodeItselfThenMakesInstances)
{
    Tree t;
    const std::string before = t.structure();
    const osg::Matrixd worldA = worldMatrixOf(t.a.get());
    const osg::OSG_ID idA = t.a->getModelID();

    auto cut = t.make<CopyAssemblyCommand>(nullptr);
    cut->SetCopyVals({t.a, t.a}); // listed twice, cut once
    cut->SetCopyType(CopeType_Cut);
    ASSERT_TRUE(t.commands->DoCommand(cut));
    EXPECT_EQ(t.a->getNumParents(), 0u);
    EXPECT_EQ(t.manager->getClipboardCount(), 1);

    auto first = t.make<PasteAssemblyCommand>(t.sub.get());
    ASSERT_TRUE(t.commands->DoCommand(first));
    ASSERT_EQ(first->pastedNodes().size(), 1u);
    EXPECT_EQ(first->pastedNodes()[0], t.a); // the cut node itself, same id
    EXPECT_EQ(t.a->getModelID(), idA);
    EXPECT_EQ(t.a->getParent(0), t.sub.get());
    expectSameWorld(worldA, t.a.get());

    auto second = t.make<PasteAssemblyCommand>(t.top.get());
    ASSERT_TRUE(t.commands->DoCommand(second));
    auto* copy = dynamic_cast<Model*>(second->pastedNodes().at(0).get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, t.a.get());
    EXPECT_NE(copy->getModelID(), idA);
    EXPECT_EQ(copy->getChild(0), t.sharedBody.get()); // the same geometry, shared
    expectSameWorld(worldA, copy);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(t.structure(), before);
    EXPECT_EQ(t.manager->getClipboardCount(), 0);
}

// In the program the view's camera holds the scene: a copy keeps its place in the scene when the
// camera moves between the copy and the paste.
TEST(AssemblyCommands, PasteAfterTheCameraMovedKeepsThePlacement)
{
    Tree t;
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    camera->setViewMatrix(osg::Matrixd::translate(0, 0, -40));
    camera->addChild(t.scene.get());
    const osg::Matrixd worldA = worldMatrixOf(t.a.get());

    auto copy = t.make<CopyAssemblyCommand>(nullptr);
    copy->SetCopyVals({t.a});
    copy->SetCopyType(CopeType_Copy);
    ASSERT_TRUE(t.commands->DoCommand(copy));
    camera->setViewMatrix(osg::Matrixd::rotate(0.5, osg::X_AXIS) * osg::Matrixd::translate(3, 0, -80));
    auto paste = t.make<PasteAssemblyCommand>(t.sub.get());
    ASSERT_TRUE(t.commands->DoCommand(paste));
    ASSERT_EQ(paste->pastedNodes().size(), 1u);
    expectSameWorld(worldA, paste->pastedNodes()[0].get());
}

TEST(AssemblyCommands, CopyOfAnAssemblyPastesNewIdsForEveryModel)
{
    Tree t;
    auto copy = t.make<CopyAssemblyCommand>(nullptr);
    copy->SetCopyVals({t.sub, t.c}); // C goes with Sub
    copy->SetCopyType(CopeType_Copy);
    ASSERT_TRUE(t.commands->DoCommand(copy));
    EXPECT_EQ(t.manager->getClipboardCount(), 1);
    EXPECT_EQ(t.sub->getParent(0), t.top.get()); // a copy leaves the model alone

    auto paste = t.make<PasteAssemblyCommand>(t.a.get());
    ASSERT_TRUE(t.commands->DoCommand(paste));
    auto* pastedSub = dynamic_cast<Model*>(paste->pastedNodes().at(0).get());
    ASSERT_TRUE(pastedSub);
    ASSERT_EQ(pastedSub->getModelChildrenNum(), 1u);
    EXPECT_NE(pastedSub->getModelID(), t.sub->getModelID());
    EXPECT_NE(pastedSub->getModelChild(0), t.c.get());
    EXPECT_NE(pastedSub->getModelChild(0)->getModelID(), t.c->getModelID());
    expectSameWorld(worldMatrixOf(t.c.get()), pastedSub->getModelChild(0));
}

TEST(AssemblyCommands, DragKeepsWorldPlacesAndRefusesMovesIntoItself)
{
    Tree t;
    const std::string before = t.structure();
    const osg::Matrixd worldA = worldMatrixOf(t.a.get());
    const osg::Matrixd worldB = worldMatrixOf(t.b.get());

    auto drag = t.make<DragAssemblyCommand>(t.c.get());
    drag->SetList({t.a.get(), t.b.get(), t.sub.get()}); // Sub lies above C: stays
    ASSERT_TRUE(t.commands->DoCommand(drag));
    ASSERT_EQ(t.c->getNumChildren(), 2u);
    EXPECT_EQ(t.c->getChild(0), t.a.get());
    EXPECT_EQ(t.c->getChild(1), t.b.get());
    expectSameWorld(worldA, t.a.get());
    expectSameWorld(worldB, t.b.get());
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(t.structure(), before);

    // Nothing to move: no undo step.
    const std::size_t steps = t.commands->undoCount();
    auto none = t.make<DragAssemblyCommand>(t.c.get());
    none->SetList({t.sub.get(), t.c.get()});
    EXPECT_FALSE(t.commands->DoCommand(none));
    EXPECT_EQ(t.commands->undoCount(), steps);
}

TEST(AssemblyCommands, AddHangsALoadedModelUnderTheRow)
{
    Tree t;
    const std::string before = t.structure();
    osg::ref_ptr<Model> loaded = model("Loaded");
    auto add = t.make<AddAssemblyCommand>(t.sub.get());
    add->setNode(loaded);
    ASSERT_TRUE(t.commands->DoCommand(add));
    EXPECT_EQ(loaded->getParent(0), t.sub.get());
    EXPECT_EQ(t.listener->added, 1);
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(t.structure(), before);
}

namespace {

// A body that counts as `count` of one kind. Triangles and segments are drawn from three points, so
// only the count of that kind is large; points are a list of that many.
osg::ref_ptr<Body> heavyBody(AssemblyCommand::Bound kind, std::uint64_t count)
{
    osg::ref_ptr<Body> b = new Body;
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array(kind == AssemblyCommand::Bound::Points ? count : 3);
    g->setVertexArray(points);
    if (kind == AssemblyCommand::Bound::Triangles)
        g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, GLsizei(3 * count)));
    else if (kind == AssemblyCommand::Bound::Segments)
        g->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, GLsizei(2 * count)));
    b->addDrawable(g);
    return b;
}

// An assembly of `count` models in all: itself, and groups of up to 100 parts below it (each child added
// renumbers its siblings, so one model of many thousand children would take minutes).
osg::ref_ptr<Model> assemblyOf(const std::string& name, std::uint64_t count)
{
    osg::ref_ptr<Model> top = model(name);
    for (std::uint64_t left = count - 1; left > 0;) {
        osg::ref_ptr<Model> group = model("Group");
        --left;
        for (std::uint64_t i = 0; i < 100 && left > 0; ++i, --left)
            group->addChild(model("Part"));
        top->addChild(group);
    }
    return top;
}

// The tree fixture before anything is added: Top, A, B, Sub, C and A's body of 3 points and 1 triangle.
const std::uint64_t TreeModels = 5, TreePoints = 3, TreeTriangles = 1;

struct BoundRow
{
    AssemblyCommand::Bound kind;
    std::uint64_t perCopy; // what the copied assembly places of that kind
    std::uint64_t most;    // the bound
    std::uint64_t held;    // what the tree itself holds of it
};

// An assembly that places perCopy of the row's kind.
osg::ref_ptr<Model> bigOf(const BoundRow& row)
{
    if (row.kind == AssemblyCommand::Bound::Models)
        return assemblyOf("Big", row.perCopy);
    osg::ref_ptr<Model> big = model("Big");
    big->addChild(heavyBody(row.kind, row.perCopy));
    return big;
}

// The scene filled with the row's kind up to the bound less `room`: an assembly "Big" of perCopy under
// the top, the rest ("Filler") under B.
osg::ref_ptr<Model> fill(Tree& t, const BoundRow& row, std::uint64_t room)
{
    const std::uint64_t filler = row.most - room - row.held - row.perCopy;
    if (row.kind == AssemblyCommand::Bound::Models)
        t.b->addChild(assemblyOf("Filler", filler));
    else
        t.b->addChild(heavyBody(row.kind, filler));
    osg::ref_ptr<Model> big = bigOf(row);
    t.top->addChild(big);
    return big;
}

std::vector<BoundRow> boundRows()
{
    using B = AssemblyCommand::Bound;
    return {{B::Models, 50000, 250000, TreeModels},
            {B::Triangles, 2000000, 10000000, TreeTriangles},
            {B::Points, 2000000, 10000000, TreePoints},
            {B::Segments, 2000000, 10000000, 0}};
}

// The trees here hold up to 250,000 models: two that differ are too long to print.
::testing::AssertionResult sameTree(const Tree& t, const std::string& expected)
{
    if (t.structure() == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tree changed";
}

std::string kindName(AssemblyCommand::Bound kind)
{
    const char* names[] = {"none", "models", "points", "triangles", "segments"};
    return names[int(kind)];
}

} // namespace

// Pasting an assembly again and again adds all its models each time. The model takes pastes up to the
// bound a read keeps to (models, and points, triangles and edge segments counted at each placement of a
// shared body); the paste past it is refused before anything moves, the model, the clipboard and the
// history left as they were; the accepted pastes undo and redo as before.
TEST(AssemblyBounds, PastesFillTheModelToItsBoundAndThePastePastItIsRefused)
{
    for (const BoundRow& row : boundRows()) {
        SCOPED_TRACE(kindName(row.kind));
        Tree t;
        const std::uint64_t pastes = 2;
        osg::ref_ptr<Model> big = fill(t, row, pastes * row.perCopy);
        const std::string start = t.structure();

        auto copy = t.make<CopyAssemblyCommand>(nullptr);
        copy->SetCopyVals({big});
        copy->SetCopyType(CopeType_Copy);
        ASSERT_TRUE(t.commands->DoCommand(copy));
        const AssemblyManager::Clipboard clipboard = t.manager->getClipboard();

        // The last accepted paste makes the model hold exactly the bound.
        for (std::uint64_t i = 0; i < pastes; ++i) {
            auto paste = t.make<PasteAssemblyCommand>(t.top.get());
            ASSERT_TRUE(t.commands->DoCommand(paste)) << "paste " << i + 1;
            EXPECT_EQ(paste->refusedFor(), AssemblyCommand::Bound::None);
        }
        const std::string full = t.structure();
        const std::size_t steps = t.commands->undoCount();
        const unsigned int children = t.top->getNumChildren();

        auto past = t.make<PasteAssemblyCommand>(t.top.get());
        EXPECT_FALSE(t.commands->DoCommand(past));
        EXPECT_EQ(past->refusedFor(), row.kind);
        EXPECT_EQ(past->refusedCount(), row.most + row.perCopy);
        EXPECT_TRUE(past->pastedNodes().empty());
        EXPECT_EQ(t.top->getNumChildren(), children);
        EXPECT_TRUE(sameTree(t, full));
        EXPECT_EQ(t.commands->undoCount(), steps);
        ASSERT_EQ(t.manager->getClipboardCount(), int(clipboard.size()));
        EXPECT_EQ(t.manager->getClipboard()[0].node, clipboard[0].node);
        EXPECT_EQ(t.manager->getClipboard()[0].world, clipboard[0].world);
        EXPECT_EQ(t.manager->getClipboard()[0].cut, clipboard[0].cut);

        // One paste undone leaves room for one again; the history runs back and forth as before.
        ASSERT_TRUE(t.commands->Undo());
        auto again = t.make<PasteAssemblyCommand>(t.top.get());
        EXPECT_TRUE(t.commands->DoCommand(again));
        for (std::uint64_t i = 0; i < pastes + 1; ++i)
            ASSERT_TRUE(t.commands->Undo());
        EXPECT_TRUE(sameTree(t, start));
        for (std::uint64_t i = 0; i < pastes + 1; ++i)
            ASSERT_TRUE(t.commands->Redo());
        EXPECT_EQ(t.top->getNumChildren(), children);
    }
}

// A cut assembly waits outside the model: its first paste brings it back into a model at its bound,
// the next one is refused. A model whose parts place one shared body counts the body at each part.
TEST(AssemblyBounds, ACutAssemblyComesBackIntoAFullModelAndSharedBodiesCountEachPlacement)
{
    Tree t;
    // Big: 3 parts placing one body of 3,333,333 triangles; with A's triangle the model is full.
    osg::ref_ptr<Body> shared = heavyBody(AssemblyCommand::Bound::Triangles, 3333333);
    osg::ref_ptr<Model> big = model("Big");
    for (int i = 0; i < 3; ++i) {
        osg::ref_ptr<Model> part = model("Part");
        part->addChild(shared);
        big->addChild(part);
    }
    t.top->addChild(big);

    auto cut = t.make<CopyAssemblyCommand>(nullptr);
    cut->SetCopyVals({big});
    cut->SetCopyType(CopeType_Cut);
    ASSERT_TRUE(t.commands->DoCommand(cut));
    auto back = t.make<PasteAssemblyCommand>(t.sub.get());
    ASSERT_TRUE(t.commands->DoCommand(back));
    ASSERT_EQ(back->pastedNodes().size(), 1u);
    EXPECT_EQ(back->pastedNodes()[0], big);

    // A copy of one part alone would pass the bound too.
    auto copy = t.make<CopyAssemblyCommand>(nullptr);
    copy->SetCopyVals({osg::ref_ptr<osg::Node>(big->getChild(0))});
    copy->SetCopyType(CopeType_Copy);
    ASSERT_TRUE(t.commands->DoCommand(copy));
    const std::string full = t.structure();
    auto past = t.make<PasteAssemblyCommand>(t.top.get());
    EXPECT_FALSE(t.commands->DoCommand(past));
    EXPECT_EQ(past->refusedFor(), AssemblyCommand::Bound::Triangles);
    EXPECT_EQ(past->refusedCount(), 4u * 3333333u + TreeTriangles);
    EXPECT_TRUE(sameTree(t, full));
}

// Each model file read is bounded by itself; inserting one more into the model is bounded by what the
// model then holds. An insert that fits works and undoes as before.
TEST(AssemblyBounds, InsertingAModelPastTheBoundIsRefused)
{
    for (const BoundRow& row : boundRows()) {
        SCOPED_TRACE(kindName(row.kind));
        Tree t;
        fill(t, row, row.perCopy);
        const std::string start = t.structure();

        // A read of the same size as Big, hung under Sub: exactly at the bound.
        osg::ref_ptr<Model> loaded = bigOf(row);
        auto add = t.make<AddAssemblyCommand>(t.sub.get());
        add->setNode(loaded);
        ASSERT_TRUE(t.commands->DoCommand(add));
        const std::string full = t.structure();

        osg::ref_ptr<Model> more = model("More");
        if (row.kind == AssemblyCommand::Bound::Models)
            more->addChild(model("Part"));
        else
            more->addChild(heavyBody(row.kind, 1));
        auto past = t.make<AddAssemblyCommand>(t.top.get());
        past->setNode(more);
        EXPECT_FALSE(t.commands->DoCommand(past));
        EXPECT_EQ(past->refusedFor(), row.kind);
        EXPECT_EQ(past->refusedCount(), row.most + (row.kind == AssemblyCommand::Bound::Models ? 2 : 1));
        EXPECT_EQ(more->getNumParents(), 0u);
        EXPECT_TRUE(sameTree(t, full));

        ASSERT_TRUE(t.commands->Undo());
        EXPECT_TRUE(sameTree(t, start));
        ASSERT_TRUE(t.commands->Redo());
        EXPECT_TRUE(sameTree(t, full));
    }
}

// A cut of several nodes, listed in any order, takes them out together; its undo puts each back in
// its place and a redo takes them out again. Put back one by one in reverse, siblings listed in
// their order came back swapped round.
TEST(AssemblyCommands, UndoingACutOfSiblingsGivesBackTheExactTree)
{
    struct Case {
        const char* name;
        std::vector<osg::ref_ptr<osg::Node>> (*listed)(const Tree&);
        std::size_t topLeft; // children of Top after the cut
    };
    const Case cases[] = {
        {"neighbours in their order", [](const Tree& t) { return std::vector<osg::ref_ptr<osg::Node>>{t.a, t.b}; }, 1},
        {"neighbours the other way", [](const Tree& t) { return std::vector<osg::ref_ptr<osg::Node>>{t.b, t.a}; }, 1},
        {"with a kept one between", [](const Tree& t) { return std::vector<osg::ref_ptr<osg::Node>>{t.a, t.sub}; }, 1},
        {"every child of the top", [](const Tree& t) { return std::vector<osg::ref_ptr<osg::Node>>{t.sub, t.a, t.b}; }, 0},
        {"under two parents", [](const Tree& t) { return std::vector<osg::ref_ptr<osg::Node>>{t.c, t.b}; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        const std::string before = t.structure();
        auto cut = t.make<CopyAssemblyCommand>(nullptr);
        cut->SetCopyVals(c.listed(t));
        cut->SetCopyType(CopeType_Cut);
        ASSERT_TRUE(t.commands->DoCommand(cut));
        EXPECT_EQ(t.top->getNumChildren(), c.topLeft);
        for (unsigned int i = 0; i < t.top->getModelChildrenNum(); ++i)
            EXPECT_EQ(t.top->getModelChild(i)->getPlcId(), int(i));
        const std::string after = t.structure();
        ASSERT_TRUE(t.commands->Undo());
        EXPECT_EQ(t.structure(), before);
        ASSERT_TRUE(t.commands->Redo());
        EXPECT_EQ(t.structure(), after);
        ASSERT_TRUE(t.commands->Undo());
        EXPECT_EQ(t.structure(), before);
    }
}
