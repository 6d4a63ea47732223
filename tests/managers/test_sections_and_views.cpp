// Section clipping, the removal commands with undo, saved views and their commands.
#include <gtest/gtest.h>

#include "vantor/annotation/JsonUtil.h"
#include "vantor/command/CombineCommand.h"
#include "vantor/command/CommandManager.h"
#include "vantor/measure/MeasureCommand.h"
#include "vantor/measure/RemoveMeasureCommand.h"
#include "vantor/model/Model.h"
#include "vantor/note/RemoveNoteCommand.h"
#include "vantor/section/RemoveSectionCommand.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/view/UserViewCommands.h"

#include <osgViewer/View>

#include <functional>
#include <list>

using namespace Vantor;

namespace {

// The layout the scene holder gives the managers: the models stand beside the group of the managers.
struct ClipScene
{
    // scene is the root, holder sits between it and the section manager, and the model is a direct
    // child of scene; the tests expect the manager to report only that Model, not the plain group
    // added last.
    osg::ref_ptr<osg::Group> scene = new osg::Group;
    osg::ref_ptr<osg::Group> holder = new osg::Group;
    osg::ref_ptr<SectionManager> sections = new SectionManager;
    osg::ref_ptr<Model> model = new Model;
    ClipScene()
    {
        holder->addChild(sections.get());
        scene->addChild(holder.get());
        scene->addChild(model.get());
        scene->addChild(new osg::Group); // not a model: never clipped
    }
    // The plane (0, 0, 1, -z) is the horizontal plane at height z: add(2) stores the vector (0, 0,
    // 1, -2), as the first test checks. Index -1 appends, so GetAllSection lists sections in the
    // order they were added.
    osg::ref_ptr<Section> add(double z)
    {
        osg::ref_ptr<Section> s = new Section;
        s->setPlane(osg::Plane(0, 0, 1, -z));
        sections->InsertSection(s, -1);
        return s;
    }
    // The clip-plane numbers switched on for the model.
    std::vector<unsigned> clipped() const
    {
        // Only the model's own state set is read: with no state set the result is empty, and only
        // plane numbers 0 to 7 are scanned, in rising order.
        std::vector<unsigned> on;
        const osg::StateSet* ss = model->getStateSet();
        for (unsigned n = 0; ss && n < 8; ++n) {
            if (ss->getMode(GL_CLIP_PLANE0 + n) & osg::StateAttribute::ON)
                on.push_back(n);
        }
        return on;
    }
};

// Counts change notifications, so a test can check that a whole command step sends exactly one.
struct NoteCounter : NoteManagerChangedListener
{
    int calls = 0;
    void onNoteChanged(NoteManager*, Note*) override { ++calls; }
};

struct ViewCounter : ViewManagerChangedListener
{
    int calls = 0;
    void onViewChanged(ViewManager*) override { ++calls; }
};

// A saved view whose capture records a counter, so undo and redo of an update can be told apart.
class CountingView : public View
{
public:
    int captured = 0;
    // Captured is added to the base JSON, and copy and clone carry it too, so the counter goes
    // wherever the update command saves and restores a view's state.
    rapidjson::Value toJson(rapidjson::Document::AllocatorType& a) override
    {
        rapidjson::Value v = View::toJson(a);
        v.AddMember("Captured", captured, a);
        return v;
    }
    osg::ref_ptr<View> clone() override
    {
        osg::ref_ptr<CountingView> v = new CountingView;
        v->copy(this);
        return v;
    }
    void copy(osg::ref_ptr<View> other) override
    {
        View::copy(other);
        if (auto* c = dynamic_cast<CountingView*>(other.get()))
            captured = c->captured;
    }
    // Each capture adds one instead of reading a camera, so every capture shows up as a +1.
    void capture() override { ++captured; }
};

// Takes a snapshot of the children in index order, so the order before and after an undo can be
// compared; const_cast is needed because getChild on a const group returns a const pointer.
std::vector<osg::Node*> children(const osg::Group& g)
{
    std::vector<osg::Node*> out;
    for (unsigned i = 0; i < g.getNumChildren(); ++i)
        out.push_back(const_cast<osg::Node*>(g.getChild(i)));
    return out;
}

} // namespace

TEST(Sections, OpenSectionsClipTheModelsBesideTheManagers)
{
    ClipScene s;
    auto a = s.add(1), b = s.add(2);
    EXPECT_TRUE(s.clipped().empty());
    EXPECT_TRUE(s.sections->getNeeClipedModel().empty());
    // Node mask 0 hides a closed section; once it is opened the mask becomes all ones.
    EXPECT_EQ(a->getNodeMask(), 0u); // closed sections place no plane

    // Numbers go out in opening order: a takes 0 and b takes 1, so the model turns on planes 0 and
    // 1.
    s.sections->OpenSection(a);
    s.sections->OpenSection(b);
    EXPECT_EQ(s.clipped(), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(a->getNodeMask(), 0xFFFFFFFFu);
    EXPECT_EQ(b->getClipPlaneNum(), 1);
    auto planes = s.sections->getOpenPlanes();
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[1].asVec4(), osg::Vec4d(0, 0, 1, -2));
    auto models = s.sections->getNeeClipedModel();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models.front().get(), s.model.get());

    // Closing a frees plane 0 and turns it off, while b keeps plane 1.
    s.sections->CloseSection(a);
    EXPECT_EQ(s.clipped(), (std::vector<unsigned>{1}));
    // The freed number goes to the next section opened.
    auto c = s.add(3);
    s.sections->OpenSection(c);
    EXPECT_EQ(c->getClipPlaneNum(), 0);

    // Clearing removes every section, and every clip mode on the model goes with them.
    s.sections->ClearAllSection();
    EXPECT_TRUE(s.clipped().empty());
}

TEST(Sections, AtMostSixOpenAndNumbersStayUnique)
{
    ClipScene s;
    std::vector<osg::ref_ptr<Section>> list;
    // All seven are opened in turn, but only the first six get a plane number; the seventh stays
    // closed.
    for (int i = 0; i < 7; ++i) {
        list.push_back(s.add(i));
        s.sections->OpenSection(list.back());
    }
    EXPECT_TRUE(list[5]->getOpened());
    EXPECT_FALSE(list[6]->getOpened());
    EXPECT_EQ(s.clipped().size(), 6u);

    // Sections read from a document take free numbers; those left without one stay closed.
    s.sections->CloseSection(list[0]);
    // Both read sections are appended after the seven and ask to be open: the first takes the free
    // number 0, and the second finds none free and is read as closed.
    const std::string doc = "{\"section_list\": [{\"Opened\": true, \"Plane\": [1, 0, 0, 0]},"
                            " {\"Opened\": true, \"Plane\": [0, 1, 0, 0]}]}";
    ASSERT_TRUE(s.sections->fromJson(doc));
    auto all = s.sections->GetAllSection();
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[7]->getClipPlaneNum(), 0);
    EXPECT_FALSE(all[8]->getOpened());
    // A set insert fails on a repeated number, so any open sections that share a number fail the
    // test.
    std::set<int> numbers;
    for (auto& x : all) {
        if (x->getOpened()) {
            EXPECT_TRUE(numbers.insert(x->getClipPlaneNum()).second);
        }
    }
    EXPECT_EQ(numbers.size(), 6u);
}

TEST(Sections, JsonKeepsPlaneLookAndOpenState)
{
    ClipScene s;
    // The many-digit height checks that the plane survives the text round trip exactly, since the
    // planes are compared with plain equality.
    auto a = s.add(1.2345678901234);
    a->setName("A");
    a->setPlaneColor(osg::Vec4(0.5f, 0.25f, 1.0f, 1.0f));
    a->setPlaneTransparent(0.4f);
    a->setShowPlane(false);
    s.sections->OpenSection(a);
    s.add(2);

    ClipScene t;
    // The text is read into a separate scene, so every value checked below comes from the JSON and
    // not from shared objects.
    ASSERT_TRUE(t.sections->fromJson(JsonUtil::toPrettyText(s.sections->toJson(false))));
    auto all = t.sections->GetAllSection();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->getId(), a->getId());
    EXPECT_EQ(all[0]->getPlane(), a->getPlane());
    EXPECT_EQ(all[0]->getPlaneColor(), a->getPlaneColor());
    EXPECT_FLOAT_EQ(all[0]->getPlaneTransparent(), 0.4f);
    EXPECT_FALSE(all[0]->getShowPlane());
    EXPECT_TRUE(all[0]->getOpened());
    EXPECT_FALSE(all[1]->getOpened());
    // Only the opened section clips the new scene's model, and it takes plane 0.
    EXPECT_EQ(t.clipped(), (std::vector<unsigned>{0}));
}

TEST(Sections, FoundFromAboveAndSettingsDefaults)
{
    ClipScene s;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(s.scene.get());
    // The lookup searches down from the given root and finds the manager two levels below s.scene;
    // a null root yields null.
    EXPECT_EQ(SectionManager::GetSectionManager(root), s.sections);
    EXPECT_EQ(SectionManager::GetSectionManager(nullptr), nullptr);

    // Color and transparency are static defaults for every Section made afterwards, so the test
    // saves the old color and resets both values at the end.
    const osg::Vec4 old = Section::getColor();
    Section::setColor(osg::Vec4(0.5f, 0.25f, 1, 1));
    // 1.5 is stored as 1.0, the value read back from the fresh section.
    Section::setTransparent(1.5f); // clamped
    osg::ref_ptr<Section> fresh = new Section;
    EXPECT_EQ(fresh->getPlaneColor(), osg::Vec4(0.5f, 0.25f, 1, 1));
    EXPECT_FLOAT_EQ(fresh->getPlaneTransparent(), 1.0f);
    Section::setColor(old);
    Section::setTransparent(0.2f);
}

TEST(RemoveCommands, UndoRestoresTheSameNodesInOrder)
{
    auto commands = std::make_shared<CommandManager>();
    osg::ref_ptr<NoteManager> notes = new NoteManager;
    auto counter = std::make_shared<NoteCounter>();
    notes->AddNoteListener(counter);
    std::vector<osg::ref_ptr<Note>> n;
    for (int i = 0; i < 5; ++i) {
        // Entry 2 is a PointNote, to show that a subclass is removed and put back like any other
        // note.
        n.push_back(i == 2 ? new PointNote : new Note);
        notes->InsertNotations(n.back(), -1);
    }
    // The order is recorded and the counter reset, so only the command's own notifications are
    // counted.
    const auto before = children(*notes);
    counter->calls = 0;

    // stranger was never inserted; it is passed in the middle of the list, which is also out of
    // order.
    osg::ref_ptr<Note> stranger = new Note;
    auto remove = std::make_shared<RemoveNoteCommand>();
    remove->setNoteManagerPtr(notes);
    remove->setNotes({n[3], n[0], stranger, n[4]});
    // Notes 3, 0 and 4 go, notes 1 and 2 stay in their order, stranger is ignored, and listeners
    // hear of the batch once.
    ASSERT_TRUE(commands->DoCommand(remove));
    EXPECT_EQ(children(*notes), (std::vector<osg::Node*>{n[1].get(), n[2].get()}));
    EXPECT_EQ(counter->calls, 1);

    // Undo puts each note back at its old index, giving back the exact first order even though the
    // removal list was scrambled.
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(children(*notes), before);
    EXPECT_EQ(counter->calls, 2);
    ASSERT_TRUE(commands->Redo());
    EXPECT_EQ(notes->getNumChildren(), 2u);
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(children(*notes), before);
}

// Putting back what a delete took out is an add: when others were added meanwhile and the model has no
// room for all of it, the undo puts back none (the redo then changes nothing); once there is room, the
// undo puts back all of it.
TEST(RemoveCommands, PuttingBackMeetsTheBoundOfTheKind)
{
    // Each Kind gathers closures over one manager, so the same loop body tests measures, sections
    // and notes against their own bound.
    struct Kind
    {
        const char* name;
        std::size_t bound;
        std::function<osg::ref_ptr<osg::Node>()> add; // a new one, added outside the history
        std::function<std::shared_ptr<Command>(std::list<osg::ref_ptr<osg::Node>>)> remove;
        std::function<void(osg::Node*)> takeOut; // outside the history
        std::function<std::size_t()> count;
        // getChildIndex returns getNumChildren for a node that is not a child, so an index below
        // the count means the node is held.
        std::function<bool(osg::Node*)> holds;
    };
    osg::ref_ptr<MeasureManager> measures = new MeasureManager;
    osg::ref_ptr<SectionManager> sections = new SectionManager;
    osg::ref_ptr<NoteManager> notes = new NoteManager;
    const Kind kinds[] = {
        {"measures", EntryBounds::Measures,
         [&] {
             osg::ref_ptr<Measure> m = new Measure;
             measures->InsertMeasure(m, -1);
             return osg::ref_ptr<osg::Node>(m.get());
         },
         [&](std::list<osg::ref_ptr<osg::Node>> nodes) {
             std::list<osg::ref_ptr<Measure>> items;
             for (const auto& n : nodes)
                 items.emplace_back(static_cast<Measure*>(n.get()));
             auto command = std::make_shared<RemoveMeasureCommand>();
             command->setMeasureManagerPtr(measures);
             command->setMeasures(items);
             return std::shared_ptr<Command>(command);
         },
         [&](osg::Node* n) { measures->RemoveMeasureByID(static_cast<Measure*>(n)->getId()); },
         [&] { return std::size_t(measures->getNumChildren()); },
         [&](osg::Node* n) { return measures->getChildIndex(n) < measures->getNumChildren(); }},
        {"sections", EntryBounds::Sections,
         [&] {
             osg::ref_ptr<Section> s = new Section;
             sections->InsertSection(s, -1);
             return osg::ref_ptr<osg::Node>(s.get());
         },
         [&](std::list<osg::ref_ptr<osg::Node>> nodes) {
             std::list<osg::ref_ptr<Section>> items;
             for (const auto& n : nodes)
                 items.emplace_back(static_cast<Section*>(n.get()));
             auto command = std::make_shared<RemoveSectionCommand>();
             command->setSectionManagerPtr(sections);
             command->setSections(items);
             return std::shared_ptr<Command>(command);
         },
         [&](osg::Node* n) { sections->RemoveSectionByID(static_cast<Section*>(n)->getId()); },
         [&] { return std::size_t(sections->getNumChildren()); },
         [&](osg::Node* n) { return sections->getChildIndex(n) < sections->getNumChildren(); }},
        {"notes", EntryBounds::Notes,
         [&] {
             osg::ref_ptr<Note> n = new Note;
             notes->InsertNotations(n, -1);
             return osg::ref_ptr<osg::Node>(n.get());
         },
         [&](std::list<osg::ref_ptr<osg::Node>> nodes) {
             std::list<osg::ref_ptr<Note>> items;
             for (const auto& n : nodes)
                 items.emplace_back(static_cast<Note*>(n.get()));
             auto command = std::make_shared<RemoveNoteCommand>();
             command->setNoteManagerPtr(notes);
             command->setNotes(items);
             return std::shared_ptr<Command>(command);
         },
         [&](osg::Node* n) { notes->RemoveNotationsByID(static_cast<Note*>(n)->getId()); },
         [&] { return std::size_t(notes->getNumChildren()); },
         [&](osg::Node* n) { return notes->getChildIndex(n) < notes->getNumChildren(); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto commands = std::make_shared<CommandManager>();
        std::vector<osg::ref_ptr<osg::Node>> held;
        // The model is filled up to its bound; entries 3 and 7 are used below, so each bound must
        // be above 7.
        for (std::size_t i = 0; i < k.bound; ++i)
            held.push_back(k.add());
        ASSERT_TRUE(commands->DoCommand(k.remove({held[3], held[7]})));
        ASSERT_EQ(k.count(), k.bound - 2);
        // Two entries added outside the history take the two freed places.
        osg::ref_ptr<osg::Node> first = k.add();
        osg::ref_ptr<osg::Node> second = k.add(); // the model is full again

        // The undo would have to add two to a full model, so it puts back none and reports
        // failure.
        EXPECT_FALSE(commands->Undo());
        EXPECT_EQ(k.count(), k.bound);
        EXPECT_FALSE(k.holds(held[3].get()));
        EXPECT_FALSE(k.holds(held[7].get()));
        // The failed undo still moves the history back, since this redo succeeds; it removes
        // nothing because both entries are already out.
        EXPECT_TRUE(commands->Redo()); // they are out already
        EXPECT_EQ(k.count(), k.bound);

        // With bound - 1 entries there is room for one of the two, but putting back is all or
        // none, so the undo fails again.
        k.takeOut(first.get()); // room for one of the two: still none is put back
        EXPECT_FALSE(commands->Undo());
        EXPECT_EQ(k.count(), k.bound - 1);
        // The redo brings the history forward again, so the next undo meets the same step.
        EXPECT_TRUE(commands->Redo());
        // Now at bound - 2 entries there is room for both, so the undo puts both back and reaches
        // the bound exactly.
        k.takeOut(second.get());
        EXPECT_TRUE(commands->Undo());
        EXPECT_EQ(k.count(), k.bound);
        EXPECT_TRUE(k.holds(held[3].get()));
        EXPECT_TRUE(k.holds(held[7].get()));
    }
}

// A measure added, undone and redone after others filled the model: the redo meets the bound, adds
// nothing, and its undo takes nothing out; with room again the redo adds it.
TEST(RemoveCommands, ARedoneMeasureMeetsTheBound)
{
    auto commands = std::make_shared<CommandManager>();
    osg::ref_ptr<MeasureManager> measures = new MeasureManager;
    // The model is filled to one below its bound, so the command's measure takes the last place.
    for (std::size_t i = 0; i + 1 < EntryBounds::Measures; ++i)
        measures->InsertMeasure(new Measure, -1);
    osg::ref_ptr<Measure> mine = new Measure;
    ASSERT_TRUE(commands->DoCommand(std::make_shared<AddMeasureCommand>(measures, mine)));
    ASSERT_EQ(measures->getNumChildren(), EntryBounds::Measures);
    ASSERT_TRUE(commands->Undo());
    osg::ref_ptr<Measure> other = new Measure;
    // other takes the place that the undo freed, so the model is full again before the redo.
    measures->InsertMeasure(other, -1);

    // The redo finds no room: it adds nothing and reports failure.
    EXPECT_FALSE(commands->Redo());
    EXPECT_EQ(measures->getNumChildren(), EntryBounds::Measures);
    EXPECT_FALSE(measures->getMeasureById(mine->getId()).valid());
    // An undo of a redo that added nothing removes nothing, so other stays.
    EXPECT_TRUE(commands->Undo()); // takes nothing out
    EXPECT_TRUE(measures->getMeasureById(other->getId()).valid());
    // Taking other out frees one place, and the next redo adds mine.
    measures->RemoveMeasureByID(other->getId());
    EXPECT_TRUE(commands->Redo());
    EXPECT_TRUE(measures->getMeasureById(mine->getId()).valid());
}

TEST(RemoveCommands, CombinedRemovalIsOneStepAndNullManagersDoNothing)
{
    auto commands = std::make_shared<CommandManager>();
    ClipScene scene;
    auto open = scene.add(1);
    scene.sections->OpenSection(open);
    osg::ref_ptr<MeasureManager> measures = new MeasureManager;
    osg::ref_ptr<Measure> m = new Measure;
    // Index 0 puts m first in a manager that was empty.
    measures->InsertMeasure(m, 0);

    auto sections = std::make_shared<RemoveSectionCommand>();
    sections->setSectionManagerPtr(scene.sections);
    sections->setSections({open});
    auto meas = std::make_shared<RemoveMeasureCommand>();
    meas->setMeasureManagerPtr(measures);
    meas->setMeasures({m});
    // It has no manager and no notes, yet the combined command still succeeds with it inside.
    auto nothing = std::make_shared<RemoveNoteCommand>(); // no manager, no notes
    auto all = std::make_shared<CombineCommand>();
    all->AddCommand(sections);
    all->AddCommand(meas);
    all->AddCommand(nothing);
    // One DoCommand runs all three removals, and they are recorded as one history step.
    ASSERT_TRUE(commands->DoCommand(all));
    EXPECT_EQ(scene.sections->getNumChildren(), 0u);
    EXPECT_EQ(measures->getNumChildren(), 0u);
    EXPECT_TRUE(scene.clipped().empty()); // a removed open section no longer cuts

    // One undo restores both removals and reopens the section, which takes plane 0 again.
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(scene.sections->getChild(0), open.get());
    EXPECT_EQ(measures->getChild(0), m.get());
    EXPECT_TRUE(open->getOpened());
    EXPECT_EQ(scene.clipped(), (std::vector<unsigned>{0}));
    // Nothing is left to undo, so the combined command took exactly one step.
    EXPECT_FALSE(commands->CanUndo());
}

TEST(Views, ListDocumentOrderAndChanges)
{
    osg::ref_ptr<ViewManager> views = new ViewManager;
    auto counter = std::make_shared<ViewCounter>();
    views->AddViewListener(counter);
    std::vector<osg::ref_ptr<View>> v;
    // The ids are out of order to show that list order follows insertion, not id.
    for (int64_t id : {30, 10, 20}) {
        v.push_back(new View);
        v.back()->setViewID(id);
    }
    EXPECT_TRUE(views->AddView(v[0]));
    // Index 0 puts view 10 before 30; index 7 is past the end, so view 20 is appended.
    EXPECT_TRUE(views->InsertView(v[1], 0));
    EXPECT_TRUE(views->InsertView(v[2], 7));
    // A duplicate view or a null is refused and sends no notification, so the count stays at
    // three.
    EXPECT_FALSE(views->AddView(v[2]));
    EXPECT_FALSE(views->AddView(nullptr));
    EXPECT_EQ(counter->calls, 3);
    EXPECT_EQ(JsonUtil::toPrettyText(views->toJson()),
              JsonUtil::toPrettyText([] {
                  rapidjson::Document d;
                  d.Parse("{\"userview_list\":[{\"ViewID\":10},{\"ViewID\":30},{\"ViewID\":20}]}");
                  return d;
              }()));
    EXPECT_EQ(views->GetViewByID(20), v[2]);
    EXPECT_EQ(views->GetViewByID(99), nullptr);

    // Both an unknown id and an index outside 0 to 2 are refused without a notification.
    EXPECT_FALSE(views->RemoveViewByID(99));
    EXPECT_FALSE(views->RemoveViewByIndex(3));
    EXPECT_FALSE(views->RemoveViewByIndex(-1));
    EXPECT_EQ(counter->calls, 3);
    // Index 0 removes view 10 and the id removes 20, which leaves only 30.
    EXPECT_TRUE(views->RemoveViewByIndex(0));
    EXPECT_TRUE(views->RemoveViewByID(20));
    EXPECT_EQ(views->GetAllView(), (std::vector<osg::ref_ptr<View>>{v[0]}));
    // The count goes from five to six over both clears, so clearing an already empty list sends no
    // notification.
    views->ClearAllView();
    views->ClearAllView();
    EXPECT_EQ(counter->calls, 6);
    EXPECT_EQ(JsonUtil::toPrettyText(views->toJson()), "{\n    \"userview_list\": []\n}");
}

TEST(Views, AddAndUpdateCommandsUndo)
{
    auto commands = std::make_shared<CommandManager>();
    // The manager sits under holder under root, the viewer's scene; the add command is given only
    // the viewer, so it has to reach the manager through that scene.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<ViewManager> views = new ViewManager;
    osg::ref_ptr<osg::Group> holder = new osg::Group;
    holder->addChild(views.get());
    root->addChild(holder.get());
    osg::ref_ptr<osgViewer::View> viewer = new osgViewer::View;
    viewer->setSceneData(root.get());
    osg::ref_ptr<View> first = new View;
    // first takes index 0, so the view added by the command lands at index 1.
    views->AddView(first);

    osg::ref_ptr<CountingView> view = new CountingView;
    auto add = std::make_shared<AddUserViewCommand>();
    add->SetView(view);
    add->setViewer(viewer);
    ASSERT_TRUE(commands->DoCommand(add));
    EXPECT_EQ(views->indexOfView(view.get()), 1);
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(views->indexOfView(view.get()), -1);
    ASSERT_TRUE(commands->Redo());
    EXPECT_EQ(views->indexOfView(view.get()), 1);

    // The listener is added after the add command, so it counts only the update.
    auto counter = std::make_shared<ViewCounter>();
    views->AddViewListener(counter);
    auto update = std::make_shared<UpdateUserViewCommand>();
    update->SetView(view);
    update->setViewer(viewer);
    // Doing the update captures once and notifies once.
    ASSERT_TRUE(commands->DoCommand(update));
    EXPECT_EQ(view->captured, 1);
    EXPECT_EQ(counter->calls, 1);
    // Undo brings back the state from before the capture, so the counter returns to 0.
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(view->captured, 0);
    ASSERT_TRUE(commands->Redo());
    EXPECT_EQ(view->captured, 1); // redo restores the capture, it does not take a new one

    // Nothing to add to: no step is recorded.
    const auto steps = commands->undoCount();
    // The view has no viewer to reach a manager through, so DoCommand fails.
    auto orphan = std::make_shared<AddUserViewCommand>();
    orphan->SetView(new View);
    EXPECT_FALSE(commands->DoCommand(orphan));
    // It has neither a view nor a viewer, so it fails as well.
    auto empty = std::make_shared<UpdateUserViewCommand>();
    EXPECT_FALSE(commands->DoCommand(empty));
    EXPECT_EQ(commands->undoCount(), steps);
}
