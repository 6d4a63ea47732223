// Note, markup and section commands driven by synthetic events through a view and the command pump.

#include "PickingRig.h"
#include "support/FarPlacement.h"
#include "view/CombineCommandHandler.h"

#include "vantor/command/CommandListener.h"
#include "vantor/command/CommandManager.h"
#include "vantor/note/NoteCommands.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionCommands.h"
#include "vantor/section/SectionManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using namespace Vantor;

namespace {

// Collects each command tip the manager reports, in order, so a test can look for a message in the
// latest one through lastTip().
class TipRecorder : public CommandListener
{
public:
    void onCommandTipChanged(const CommandTip& tip) override { tips.push_back(tip); }
    std::vector<std::string> tips;
};

// Writes a rapidjson document as compact JSON with no whitespace. The tests compare documents as
// these strings, so two documents match only when their members come in the same order with the
// same values.
std::string text(const rapidjson::Document& doc)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Each test gets a fresh command manager tied to the rig's selection, with a CombineCommandHandler
// on the rig's view passing events to it. Note and section managers sit under the rig's appended
// data. SetUp registers the note and section commands in the static construct map, and TearDown
// restores the saved map, so the change does not reach other tests.
class CommandRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map is static and shared, so it is copied before any edit; TearDown writes this copy
        // back.
        saved = CommandManager::m_commandConstructMap;
        auto& map = CommandManager::m_commandConstructMap;
        // Each key is the type name that start() passes to setExecuteType, so the manager can
        // build that command when the next event arrives.
        map["PointNoteCommand"] = [] { return new PointNoteCommand; };
        map["SNoteCommand"] = [] { return new SNoteCommand; };
        map["RectNoteCommand"] = [] { return new RectNoteCommand; };
        map["CircleNoteCommand"] = [] { return new CircleNoteCommand; };
        map["EllipseNoteCommand"] = [] { return new EllipseNoteCommand; };
        map["BrushNoteCommand"] = [] { return new BrushNoteCommand; };
        map["CreateSectionCommand"] = [] { return new CreateSectionCommand; };
        map["UpdateSectionCommand"] = [] { return new UpdateSectionCommand; };

        commands = std::make_shared<CommandManager>();
        commands->setSelectionManager(rig.selection.get());
        commands->AddCommandListener(tips);
        pump = new CombineCommandHandler;
        pump->setCommandManager(commands);
        rig.view->addEventHandler(pump.get());
        rig.appendData->addChild(notes.get());
        rig.appendData->addChild(sections.get());
        sections->setCommandManagerWeakPtr(commands);
        // The point-note prompt counts its calls and answers with `answer`. It returns false when
        // `answer` is empty, and the tests use that to check that a refused text adds no note.
        PointNote::setTextPrompt([this](std::string& t) {
            ++prompts;
            t = answer;
            return !answer.empty();
        });
    }
    void TearDown() override
    {
        // The prompt captures this fixture, so it is cleared here before the fixture goes away.
        PointNote::setTextPrompt(nullptr);
        CommandManager::m_commandConstructMap = saved;
    }

    // As the ribbon's slots do: the running command ends, the new one is queued.
    void start(const std::string& type)
    {
        // Ends whatever command runs and queues the named type. A mouse move in a corner then
        // makes the manager build and start it. The asserts stop the test if no command of that
        // type came up.
        commands->CancelCurrentCmd();
        commands->setExecuteType(type);
        rig.move(osg::Vec2d(0.95, 0.95)); // any event starts the queued command
        ASSERT_NE(commands->getCurrentCommand(), nullptr);
        ASSERT_EQ(commands->getCurrentCommand()->Type(), type);
    }
    // Presses at `from`, sends `steps` motion events evenly spaced toward `to` with a traversal
    // after each, and releases at `to`. With steps = 4 the motions land at 25%, 50%, 75% and 100%
    // of the way.
    void drag(const osg::Vec2d& from, const osg::Vec2d& to, int steps = 4)
    {
        rig.press(from);
        for (int i = 1; i <= steps; ++i) {
            const osg::Vec2d at = from + (to - from) * (double(i) / steps);
            rig.queue().mouseMotion(rig::Rig::inX(at.x()), rig::Rig::inY(at.y()));
            rig.traverse();
        }
        rig.release(to);
    }
    // Gives an empty string when no tip has come yet, so a find() on it yields npos instead of
    // reading past an empty vector.
    std::string lastTip() const { return tips->tips.empty() ? std::string() : tips->tips.back(); }

    rig::Rig rig;
    std::shared_ptr<CommandManager> commands;
    std::shared_ptr<TipRecorder> tips = std::make_shared<TipRecorder>();
    osg::ref_ptr<CombineCommandHandler> pump;
    osg::ref_ptr<NoteManager> notes = new NoteManager;
    osg::ref_ptr<SectionManager> sections = new SectionManager;
    std::map<std::string, CommandManager::CommandConstructor> saved;
    // Mixes scripts, so the note text and its JSON round trip must carry non-ASCII text through.
    std::string answer = "检查此孔 check this bore";
    // Counts calls to the text prompt; one click should ask exactly once.
    int prompts = 0;
};

// For each note command: one drag makes one note and one undo step, and the test checks the note's
// type, anchor and shape. Undo then redo must put back the same object. At the end, the whole note
// list goes through JSON and back.
TEST_F(CommandRig, EveryNoteKindIsMadeFromEventsAddedOnceUndoneRedoneAndReadBack)
{
    struct Case
    {
        const char* command;
        const char* type;
        int shape; // -1: a label note
    };
    const Case cases[] = {
        {"PointNoteCommand", "PointNote", -1}, {"SNoteCommand", "SNote", -1},
        {"RectNoteCommand", "3DNote", Note3D::Rect}, {"CircleNoteCommand", "3DNote", Note3D::Circle},
        {"EllipseNoteCommand", "3DNote", Note3D::Ellipse}, {"BrushNoteCommand", "3DNote", Note3D::Brush},
    };
    // Part A's front face is the plane y = -1 in front of the camera.
    const osg::Vec2d onA = rig.ndc(osg::Vec3d(-2.2, -1, 0.1));
    // Lies on the same face, y = -1. Label notes must put their text here: x -1.5, z 0.6.
    const osg::Vec2d besideA = rig.ndc(osg::Vec3d(-1.5, -1, 0.6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::size_t before = notes->getNumChildren();
        const std::size_t undoBefore = commands->undoCount();
        start(c.command);
        // For label notes the drag gives the anchor and the text position, but the note is added
        // only after the prompt answers. The count is checked before processEvents and again after
        // it.
        if (c.shape < 0) {
            drag(onA, besideA);
            EXPECT_EQ(notes->getNumChildren(), before) << "nothing is added before the text";
            // Lets queued Qt events run. For label notes, the note appears only once this has run.
            QCoreApplication::processEvents();
        } else {
            // Shape notes are added on release without a prompt, so no event processing is needed
            // here. Six steps give a longer path of motion events.
            drag(onA, besideA, 6);
        }
        ASSERT_EQ(notes->getNumChildren(), before + 1);
        EXPECT_EQ(commands->undoCount(), undoBefore + 1);
        auto* note = dynamic_cast<Note*>(notes->getChild(unsigned(before)));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->typeName(), c.type);
        EXPECT_TRUE(commands->getCurrentCommand()->isFinished());
        // Every kind anchors on its first pick, and that pick lies on A's front face.
        EXPECT_NEAR(note->getAnchor().y(), -1.0, 1e-6) << "the first pick lies on A's face";
        if (c.shape < 0) {
            EXPECT_EQ(note->getText(), answer);
            EXPECT_NEAR(note->getTextPosition().x(), -1.5, 1e-3) << "the label stands where it was dragged";
            EXPECT_NEAR(note->getTextPosition().z(), 0.6, 1e-3);
        } else {
            auto* shape = dynamic_cast<Note3D*>(note);
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->getShape(), c.shape);
            // Every shape needs at least two points. Each point keeps the depth of the first pick,
            // y = -1.
            ASSERT_GE(shape->getPoints().size(), 2u);
            for (const osg::Vec3d& p : shape->getPoints())
                EXPECT_NEAR(p.y(), -1.0, 1e-6) << "markup lies on the view plane at the first pick's depth";
        }

        // Holds a reference so the note stays alive while undo takes it out of the manager. The
        // redo check compares against this pointer.
        osg::ref_ptr<Note> kept = note;
        ASSERT_TRUE(commands->Undo());
        EXPECT_EQ(notes->getNumChildren(), before);
        ASSERT_TRUE(commands->Redo());
        ASSERT_EQ(notes->getNumChildren(), before + 1);
        EXPECT_EQ(notes->getChild(unsigned(before)), kept.get()) << "redo puts back the same note";
    }

    // Every kind comes back exactly from the note document.
    osg::ref_ptr<NoteManager> back = new NoteManager;
    // A fresh manager reads the text from toJson(false). Writing that manager out again must give
    // the same text.
    ASSERT_TRUE(back->fromJson(text(notes->toJson(false))));
    ASSERT_EQ(back->getNumChildren(), notes->getNumChildren());
    EXPECT_EQ(text(back->toJson(false)), text(notes->toJson(false)));
}

// Misses and refused texts leave no note and no undo step, and the command stays running.
TEST_F(CommandRig, AMissedPickOrAnEmptyTextAddsNothingAndTheCommandWaits)
{
    // A corner of the view where no part lies, so every pick from here misses.
    const osg::Vec2d nothing(0.9, -0.9);
    for (const char* type : {"PointNoteCommand", "RectNoteCommand", "BrushNoteCommand"}) {
        SCOPED_TRACE(type);
        start(type);
        drag(nothing, osg::Vec2d(0.8, -0.8));
        QCoreApplication::processEvents();
        EXPECT_EQ(notes->getNumChildren(), 0u);
        // The command is still running and waits for a pick that hits.
        EXPECT_FALSE(commands->getCurrentCommand()->isFinished());
        EXPECT_NE(lastTip().find("No part under the cursor"), std::string::npos);
        commands->CancelCurrentCmd();
        EXPECT_EQ(commands->undoCount(), 0u) << "a cancelled command leaves no undo step";
    }

    // A click without a drag makes no rectangle; a cancelled text makes no note.
    start("RectNoteCommand");
    const osg::Vec2d onA = rig.ndc(osg::Vec3d(-2.2, -1, 0.1));
    // A press and release at one point give a rectangle with no extent, so no note is added.
    rig.click(onA);
    EXPECT_EQ(notes->getNumChildren(), 0u);
    // An empty answer makes the prompt return false, as a cancelled dialog would.
    answer.clear();
    start("PointNoteCommand");
    rig.click(onA);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(notes->getNumChildren(), 0u);
    // The prompt ran once, and the point command stays open for another point.
    EXPECT_FALSE(commands->getCurrentCommand()->isFinished()) << "the command waits for the next point";

    // Escape ends it without a trace.
    rig.queue().keyPress(osgGA::GUIEventAdapter::KEY_Escape);
    // Escape goes through the event queue and handler like any key. It ends the command with
    // nothing added to the undo stack.
    rig.traverse();
    EXPECT_EQ(commands->getCurrentCommand(), nullptr);
    EXPECT_EQ(commands->undoCount(), 0u);
}

// The colour and size are set before the drag and changed back right after it. The note must keep
// what was in effect when it was made, in memory and after a JSON round trip.
TEST_F(CommandRig, NoteLookIsTakenWhenTheNoteIsMade)
{
    SNote::setMarkColor(QColor(0, 255, 0));
    // Keeps the static mark size so it can be put back right after the drag.
    const int width = SNote::m_markSize;
    SNote::m_markSize = 3;
    start("RectNoteCommand");
    drag(rig.ndc(osg::Vec3d(-2.5, -1, -0.5)), rig.ndc(osg::Vec3d(-1.5, -1, 0.5)));
    SNote::setMarkColor(QColor(255, 0, 0));
    SNote::m_markSize = width;
    ASSERT_EQ(notes->getNumChildren(), 1u);
    auto* note = dynamic_cast<Note*>(notes->getChild(0));
    // 0–255 colours become 0–1 components: QColor(0, 255, 0) becomes (0, 1, 0, 1).
    EXPECT_EQ(note->getLineColor(), osg::Vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(note->getLineWidth(), 3.0f);
    // The settings are red again by now. A redraw must still use the note's own green.
    note->redraw();
    EXPECT_EQ(note->getLineColor(), osg::Vec4(0, 1, 0, 1)) << "a later change of the settings leaves it";

    osg::ref_ptr<NoteManager> back = new NoteManager;
    ASSERT_TRUE(back->fromJson(text(notes->toJson(false))));
    auto* read = dynamic_cast<Note3D*>(back->getChild(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getLineColor(), osg::Vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(read->getLineWidth(), 3.0f);
    // The rectangle spans the dragged corners on A's face.
    const auto& p = read->getPoints();
    // Four corners. p[0] and p[2] are the dragged opposite corners: x from -2.5 to -1.5, and p[2]
    // at z 0.5.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0].x(), -2.5, 1e-3);
    EXPECT_NEAR(p[2].x(), -1.5, 1e-3);
    EXPECT_NEAR(p[2].z(), 0.5, 1e-3);
}

// Covers the full life of a section: created by a pick, moved and turned with the dragger,
// reversed, plane hidden, then undone and redone. Each step's undo count and clip state are
// checked.
TEST_F(CommandRig, SectionIsCreatedOnAFaceMovedWithTheDraggerReversedAndItsPlaneHidden)
{
    sections->updateAllSectionCappingSize();
    start("CreateSectionCommand");
    // A miss creates nothing.
    rig.click(osg::Vec2d(0.9, -0.9));
    // A miss adds no section and reports it in the tip.
    EXPECT_EQ(sections->getNumChildren(), 0u);
    EXPECT_NE(lastTip().find("No face under the cursor"), std::string::npos);

    rig.click(rig.ndc(osg::Vec3d(-2.2, -1, 0.1)));
    ASSERT_EQ(sections->getNumChildren(), 1u);
    osg::ref_ptr<Section> section = sections->GetAllSection().front();
    EXPECT_TRUE(section->getOpened());
    EXPECT_EQ(sections->getSelectedSection(), section);
    // On A's face, keeping what lies behind it (away from the viewer).
    EXPECT_NEAR(section->getPlane().getNormal().y(), 1.0, 1e-9);
    // The plane passes through (0, -1, 0), a point on A's front face.
    EXPECT_NEAR(section->getPlane().distance(osg::Vec3d(0, -1, 0)), 0.0, 1e-9);
    // An open section turns clipping on in the top model's state set.
    EXPECT_TRUE(rig.top->getStateSet()->getMode(GL_CLIP_PLANE0) & osg::StateAttribute::ON) << "the model is cut";
    ASSERT_NE(commands->getCurrentCommand(), nullptr);
    EXPECT_EQ(commands->getCurrentCommand()->Type(), "UpdateSectionCommand") << "the dragger follows";
    EXPECT_EQ(commands->undoCount(), 1u) << "the dragger itself is no undo step";

    // Seen from the side, a drag on the plane moves it along its normal: one undo step per drag.
    rig.lookFrom(osg::Vec3d(-20, -20, 6), osg::Vec3d(0, 0, 0));
    // A move under the new view must leave the update command running.
    rig.move(osg::Vec2d(0.9, 0.9));
    ASSERT_EQ(commands->getCurrentCommand()->Type(), "UpdateSectionCommand");
    // Projects the outline centre onto the plane: it subtracts the normal times the signed
    // distance. For example, a point at y = 3, with the plane at y = -1 and normal (0,1,0), is at
    // distance 4 and lands at y = -1.
    const osg::Vec3d centre = section->getOutlineCenter() -
                              section->getPlane().getNormal() * section->getPlane().distance(section->getOutlineCenter());
    drag(rig.ndc(centre), rig.ndc(centre + osg::Vec3d(0, 1.5, 0)));
    EXPECT_NEAR(section->getPlane().getNormal().y(), 1.0, 1e-9) << "a move keeps the direction";
    // Component 3 is d in ax+by+cz+d = 0. With normal (0,1,0), the plane y = 0.5 has d = -0.5, so
    // -d is the height. Starting from y = -1 (d = 1), a drag of 1.5 along y gives about 0.5.
    const double moved = -section->getPlane()[3];
    EXPECT_NEAR(moved, 0.5, 0.05) << "the plane went from y = -1 to about y = 0.5";
    // Two steps: the creation and this one drag.
    EXPECT_EQ(commands->undoCount(), 2u);
    rig.move(osg::Vec2d(0.9, 0.9));
    ASSERT_EQ(commands->getCurrentCommand()->Type(), "UpdateSectionCommand") << "the dragger stays";

    // Ctrl+drag turns it.
    rig.queue().getCurrentEventState()->setModKeyMask(osgGA::GUIEventAdapter::MODKEY_CTRL);
    const osg::Vec3d c2 = section->getOutlineCenter() -
                          section->getPlane().getNormal() * section->getPlane().distance(section->getOutlineCenter());
    // A purely horizontal drag in NDC, so any change in the normal comes from turning the plane.
    drag(rig.ndc(c2), rig.ndc(c2) + osg::Vec2d(0.3, 0.0));
    rig.queue().getCurrentEventState()->setModKeyMask(0);
    EXPECT_LT(section->getPlane().getNormal().y(), 0.99) << "the plane turned";
    EXPECT_EQ(commands->undoCount(), 3u);

    // Ends the dragger command first. Undo then walks back in reverse: first the turn, then the
    // move.
    commands->CancelCurrentCmd();
    ASSERT_TRUE(commands->Undo());
    EXPECT_NEAR(section->getPlane().getNormal().y(), 1.0, 1e-9);
    ASSERT_TRUE(commands->Undo());
    EXPECT_NEAR(section->getPlane().distance(osg::Vec3d(0, -1, 0)), 0.0, 1e-9);

    // Reverse keeps the other side; undo turns it back.
    auto reverse = std::make_shared<ReverseSectionCommand>();
    reverse->setViewer(rig.view);
    ASSERT_TRUE(commands->DoCommand(reverse));
    EXPECT_NEAR(section->getPlane().getNormal().y(), -1.0, 1e-9);
    ASSERT_TRUE(commands->Undo());
    EXPECT_NEAR(section->getPlane().getNormal().y(), 1.0, 1e-9);

    // Hiding the plane keeps the cut.
    auto hide = std::make_shared<HideSectionPlaneCommand>();
    hide->setViewer(rig.view);
    ASSERT_TRUE(commands->DoCommand(hide));
    EXPECT_FALSE(section->getShowPlane());
    EXPECT_TRUE(section->getOpened());
    EXPECT_TRUE(rig.top->getStateSet()->getMode(GL_CLIP_PLANE0) & osg::StateAttribute::ON);
    ASSERT_TRUE(commands->Undo());
    EXPECT_TRUE(section->getShowPlane());

    // Undoing the creation takes the section away and the cut with it.
    ASSERT_TRUE(commands->Undo());
    EXPECT_EQ(sections->getNumChildren(), 0u);
    EXPECT_FALSE(rig.top->getStateSet()->getMode(GL_CLIP_PLANE0) & osg::StateAttribute::ON);
    // Redo brings back the same section object, open again.
    ASSERT_TRUE(commands->Redo());
    EXPECT_EQ(sections->getNumChildren(), 1u);
    EXPECT_TRUE(section->getOpened());
}

// Return creates a section through the middle of the parts without a pick. Once six sections are
// open, a further creation is refused with a tip and no undo step.
TEST_F(CommandRig, EnterPlacesTheSectionThroughTheCentreAndASeventhIsRefused)
{
    start("CreateSectionCommand");
    // Return while creating places a section with no pick at all.
    rig.queue().keyPress(osgGA::GUIEventAdapter::KEY_Return);
    rig.traverse();
    ASSERT_EQ(sections->getNumChildren(), 1u);
    osg::ref_ptr<Section> first = sections->GetAllSection().front();
    EXPECT_NEAR(first->getPlane().getNormal().y(), 1.0, 1e-9) << "normal to the view direction";
    // The parts span y -1 .. 7: the centre is y = 3.
    EXPECT_NEAR(first->getPlane().distance(osg::Vec3d(0, 3, 0)), 0.0, 1e-6);

    // Five more sections, opened directly, bring the open count to six.
    for (int i = 0; i < 5; ++i) {
        osg::ref_ptr<Section> s = new Section;
        sections->InsertSection(s, -1);
        sections->OpenSection(s);
    }
    ASSERT_EQ(sections->getOpenCount(), 6u);
    // Ends the update command and records the undo count, so the refused creation can be shown to
    // add no step.
    commands->CancelCurrentCmd();
    const std::size_t steps = commands->undoCount();
    // Queued again; the move after this starts the command.
    commands->setExecuteType("CreateSectionCommand");
    rig.move(osg::Vec2d(0.5, 0.5));
    rig.queue().keyPress(osgGA::GUIEventAdapter::KEY_Return);
    rig.traverse();
    EXPECT_EQ(sections->getNumChildren(), 6u) << "a seventh section is refused";
    EXPECT_EQ(commands->undoCount(), steps);
    EXPECT_NE(lastTip().find("At most 6 sections"), std::string::npos);
}

// The model placed as survey and plant models are, far from the origin: Enter still cuts through its
// centre, and the plane's outline stands on that centre, sized by the model. Boxed in floats, the
// centre was rounded to the float spacing there (0.5 at 5.2e6, 1 at 1e7).
TEST_F(CommandRig, EnterCutsAModelFarFromTheOriginThroughItsCentre)
{
    for (const nerio_test::FarPlacement& row : nerio_test::farPlacements()) {
        SCOPED_TRACE(row.name);
        // To the centimetre, as real placements are: not a whole number a float holds.
        const osg::Vec3d at = row.at + osg::Vec3d(0.37, 0.29, 0.11);
        // Moves the whole model by the placement, so the parts' centre is `at` plus the
        // model-space centre.
        rig.top->setMatrix(osg::Matrixd::translate(at));
        // The parts span x -3 .. 3, y -1 .. 7, z -1 .. 1 in the model.
        const osg::Vec3d centre = at + osg::Vec3d(0, 3, 0);
        // The diagonal of the 6 × 8 × 2 box: sqrt(36 + 64 + 4) = sqrt(104), about 10.20.
        const double diagonal = osg::Vec3d(6, 8, 2).length();
        start("CreateSectionCommand");
        const std::size_t before = sections->getNumChildren();
        rig.queue().keyPress(osgGA::GUIEventAdapter::KEY_Return);
        rig.traverse();
        ASSERT_EQ(sections->getNumChildren(), before + 1);
        osg::ref_ptr<Section> section = sections->GetAllSection().back();
        // The 1e-6 tolerance is far below the float spacing cited above.
        EXPECT_NEAR(section->getPlane().distance(centre), 0.0, 1e-6);
        // Outline centre and size are read right after this call.
        sections->updateAllSectionCappingSize();
        EXPECT_NEAR((section->getOutlineCenter() - centre).length(), 0.0, 1e-6);
        // With a diagonal of about 10.20, the outline size is 1.2 times that, about 12.24.
        EXPECT_NEAR(section->getOutlineSize(), 1.2 * diagonal, 1e-6);
    }
}

TEST_F(CommandRig, ApplyToSelectedCutsOnlyTheSelectedModels)
{
    osg::ref_ptr<Section> s = new Section;
    sections->InsertSection(s, -1);
    sections->OpenSection(s);
    // A node with no state set counts as not clipped.
    auto clipped = [](osg::Node* n) {
        return n->getStateSet() && (n->getStateSet()->getMode(GL_CLIP_PLANE0) & osg::StateAttribute::ON);
    };
    EXPECT_TRUE(clipped(rig.top.get()));

    // Only part B is selected, so with the option on, only B is cut.
    rig.selection->selected = {rig.partB.get()};
    sections->setApplyToSelected(true);
    // With the option on, the clip moves from the top model onto B alone.
    EXPECT_FALSE(clipped(rig.top.get()));
    EXPECT_FALSE(clipped(rig.partA.get()));
    EXPECT_TRUE(clipped(rig.partB.get()));
    ASSERT_EQ(sections->getNeeClipedModel().size(), 1u);
    EXPECT_EQ(sections->getNeeClipedModel().front().get(), rig.partB.get());
    // Only B's body is capped.
    EXPECT_EQ(s->getCapping()->getNumBodies(), 1u);

    // Turning the option off moves the clip back to the top model. B's own clip goes off, and
    // capping covers three bodies again.
    sections->setApplyToSelected(false);
    EXPECT_TRUE(clipped(rig.top.get()));
    EXPECT_FALSE(clipped(rig.partB.get()));
    EXPECT_EQ(s->getCapping()->getNumBodies(), 3u);
}

} // namespace

namespace {

TEST_F(CommandRig, ApplyToSelectedAndItsModelsAreKeptInTheSectionDocument)
{
    // Gives B an ID to go into the section document. After reading it back, the clipped model must
    // be B again.
    rig.partB->setModelID(4242);
    osg::ref_ptr<Section> s = new Section;
    sections->InsertSection(s, -1);
    sections->OpenSection(s);
    rig.selection->selected = {rig.partB.get()};
    sections->setApplyToSelected(true);
    const std::string doc = text(sections->toJson(false));

    // Turns the option off and clears the sections, so the later checks can only pass if fromJson
    // restores them.
    sections->setApplyToSelected(false);
    sections->ClearAllSection();
    ASSERT_TRUE(sections->fromJson(doc));
    EXPECT_TRUE(sections->getApplyToSelected());
    ASSERT_EQ(sections->getNeeClipedModel().size(), 1u);
    EXPECT_EQ(sections->getNeeClipedModel().front().get(), rig.partB.get());

    // A document of the old form leaves the option as it is.
    ASSERT_TRUE(sections->fromJson(R"({"section_list": []})"));
    EXPECT_TRUE(sections->getApplyToSelected());
}

} // namespace
