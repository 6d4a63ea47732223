/*
 * Tests the command manager's undo and redo history, its queue of commands built from a static
 * factory map, its listener and observer notifications, the recent-command list, cancelling the
 * running tool, combined commands and the bounds on history size. FakeCommand counts each call and
 * can write "+name" or "-name" into a shared journal, so a test can read back the exact order of
 * executes and undos. SizedCommand adds a reported byte size for the history-bound tests. Recorder
 * captures every listener callback. The fixture saves the static factory map before each test and
 * restores it afterwards, because several tests add entries to that map.
 */
#include "vantor/command/CombineCommand.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/SelectionListener.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantor;

namespace {

// Counts its runs and writes them into a shared journal ("+A" executed, "-A" undone).
class FakeCommand : public Command
{
public:
    // The journal is not owned, so it must outlive the command; null means calls are only counted.
    FakeCommand(std::string name, std::vector<std::string>* journal = nullptr) : m_name(std::move(name)), m_journal(journal) {}

    std::string Type() override { return m_name; }
    std::string Name() override { return m_name; }
    // The count and journal entry are written before the throw, so a throwing run still shows as
    // executed and leaves "+name" behind. executeResult lets a test make the command refuse to
    // run.
    bool Execute() override
    {
        ++executed;
        if (m_journal)
            m_journal->push_back("+" + m_name);
        if (throwOnExecute)
            throw std::runtime_error("broken");
        return executeResult;
    }
    // Always reports success, so undo failures are never tested through this class.
    bool Unexecute() override
    {
        ++unexecuted;
        if (m_journal)
            m_journal->push_back("-" + m_name);
        return true;
    }
    // Counts the call, then defers to the base class so its own cancel handling still runs.
    bool Cancel() override
    {
        ++cancelled;
        return Command::Cancel();
    }
    // Pre-increment makes the result true on each call, so tests only look at the count.
    bool SelectedExecute() override { return ++selectedExecuted > 0; }

    // Public so tests can read the call counts and set the failure switches directly.
    int executed = 0;
    int unexecuted = 0;
    int cancelled = 0;
    int selectedExecuted = 0;
    bool executeResult = true;
    bool throwOnExecute = false;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

// A command that says it keeps a given number of bytes.
class SizedCommand : public FakeCommand
{
public:
    SizedCommand(std::string name, std::size_t bytes, std::vector<std::string>* journal)
        : FakeCommand(std::move(name), journal), m_bytes(bytes)
    {
    }
    // The manager's byte bound sums this value over the steps it keeps.
    std::size_t keptBytes() const override { return m_bytes; }

private:
    std::size_t m_bytes;
};

// Implements both listener interfaces, so one object can be registered for history changes and for
// current-command changes.
struct Recorder : CommandManagerChangedListener, CommandListener
{
    struct HistoryCall
    {
        CommandManager* manager;
        Command* command;
        bool canUndo;
        bool canRedo;
    };
    void onCommandManagerChanged(CommandManager* manager, std::shared_ptr<Command> command) override
    {
        // CanUndo and CanRedo are read inside the callback, so each entry shows the state right
        // after the change. The command is kept as a raw pointer and is null for Clear.
        history.push_back({manager, command.get(), manager->CanUndo(), manager->CanRedo()});
    }
    void onCurrentCommandTypeChanged(const std::string& type) override { types.push_back(type); }
    void onCommandTipChanged(const CommandTip& tip) override { tips.push_back(tip); }

    std::vector<HistoryCall> history;
    std::vector<std::string> types;
    std::vector<std::string> tips;
};

class CommandManagerTest : public ::testing::Test
{
protected:
    // Tests add factories to the static map, so it is copied here and put back in TearDown to keep
    // tests independent.
    void SetUp() override { saved = CommandManager::m_commandConstructMap; }
    void TearDown() override { CommandManager::m_commandConstructMap = saved; }

    // A new manager for each test. It is a shared_ptr because getCommandManager is compared
    // against it and because one test resets it while a listener still refers to it.
    std::shared_ptr<CommandManager> manager = std::make_shared<CommandManager>();
    std::map<std::string, CommandManager::CommandConstructor> saved;
};

} // namespace

TEST_F(CommandManagerTest, UndoRedoWalkTheHistory)
{
    auto a = std::make_shared<FakeCommand>("A");
    auto b = std::make_shared<FakeCommand>("B");
    ASSERT_TRUE(manager->DoCommand(a));
    ASSERT_TRUE(manager->DoCommand(b));
    EXPECT_TRUE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());

    EXPECT_TRUE(manager->Undo());
    EXPECT_EQ(b->unexecuted, 1);
    EXPECT_EQ(a->unexecuted, 0);
    EXPECT_TRUE(manager->Undo());
    EXPECT_EQ(a->unexecuted, 1);
    EXPECT_FALSE(manager->CanUndo());
    EXPECT_TRUE(manager->CanRedo());
    EXPECT_FALSE(manager->Undo());

    // A is executed a second time here, once by DoCommand and once by Redo.
    EXPECT_TRUE(manager->Redo());
    EXPECT_EQ(a->executed, 2);
    EXPECT_EQ(b->executed, 1);
    EXPECT_TRUE(manager->CanRedo());

    // A new command drops what could have been redone.
    auto c = std::make_shared<FakeCommand>("C");
    ASSERT_TRUE(manager->DoCommand(c));
    EXPECT_FALSE(manager->CanRedo());
    EXPECT_FALSE(manager->Redo());
    EXPECT_EQ(b->executed, 1);
    // Two steps remain, A and C; the undone B was dropped when C was done.
    EXPECT_EQ(manager->undoCount(), 2u);
}

TEST_F(CommandManagerTest, EmptyHistoryAndClear)
{
    EXPECT_FALSE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());
    EXPECT_FALSE(manager->Undo());
    EXPECT_FALSE(manager->Redo());

    auto a = std::make_shared<FakeCommand>("A");
    manager->DoCommand(a);
    manager->DoCommand(std::make_shared<FakeCommand>("B"));
    manager->Undo();
    manager->Clear();
    EXPECT_FALSE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());
    EXPECT_FALSE(manager->Undo());
    // Clear drops both stacks without calling Unexecute on anything.
    EXPECT_EQ(a->unexecuted, 0);
}

TEST_F(CommandManagerTest, CommandsThatDoNotRunLeaveNoStep)
{
    // A null command is rejected by both entry points.
    EXPECT_FALSE(manager->DoCommand(nullptr));
    EXPECT_FALSE(manager->UnDoCommand(nullptr));

    auto refusing = std::make_shared<FakeCommand>("Refusing");
    refusing->executeResult = false;
    EXPECT_FALSE(manager->DoCommand(refusing));

    auto throwing = std::make_shared<FakeCommand>("Throwing");
    throwing->throwOnExecute = true;
    // The manager catches the exception and reports failure instead of recording a step.
    EXPECT_FALSE(manager->DoCommand(throwing));

    auto notUndoable = std::make_shared<FakeCommand>("Once");
    notUndoable->setUndoable(false);
    // A non-undoable command still runs, but the check below shows it leaves no undo step.
    EXPECT_TRUE(manager->DoCommand(notUndoable));
    EXPECT_EQ(notUndoable->executed, 1);

    EXPECT_FALSE(manager->CanUndo());
}

TEST_F(CommandManagerTest, UnDoCommandRunsUnexecuteAndUndoesToExecute)
{
    std::vector<std::string> journal;
    auto select = std::make_shared<FakeCommand>("Select", &journal);
    // UnDoCommand runs Unexecute first and records the step reversed, so Undo calls Execute and
    // Redo calls Unexecute again, which gives the journal below.
    ASSERT_TRUE(manager->UnDoCommand(select));
    ASSERT_TRUE(manager->Undo());
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(journal, (std::vector<std::string>{"-Select", "+Select", "-Select"}));
}

TEST_F(CommandManagerTest, QueueHandsOutACommandFromTheFactoryOnce)
{
    int made = 0;
    // Counts how often the factory is called, which shows when the manager builds a command.
    CommandManager::m_commandConstructMap["Measure"] = [&made] {
        ++made;
        return new FakeCommand("Measure");
    };
    manager->setExecuteType("Measure");
    EXPECT_EQ(manager->getExecuteType(), "Measure");
    auto first = manager->GetNextExecuteCmd();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Type(), "Measure");
    EXPECT_EQ(first->getCommandManager(), manager);
    EXPECT_EQ(manager->GetNextExecuteCmd(), nullptr);
    // Handing the command out once empties the queue and resets the type to "None".
    EXPECT_EQ(manager->getExecuteType(), "None");

    // Queuing again makes a new command; "None" drops what is queued.
    manager->setExecuteType("Measure");
    manager->setExecuteType("None");
    EXPECT_EQ(manager->GetNextExecuteCmd(), nullptr);
    manager->setExecuteType("Measure");
    auto second = manager->GetNextExecuteCmd();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Three builds: one at each setExecuteType("Measure") call. This shows the command is built
    // when queued, not when handed out, and that the build dropped by "None" still counts.
    EXPECT_EQ(made, 3);
}

TEST_F(CommandManagerTest, NamesWithoutAWorkingFactoryQueueNothing)
{
    CommandManager::m_commandConstructMap["Good"] = [] { return new FakeCommand("Good"); };
    CommandManager::m_commandConstructMap["MakesNothing"] = [] { return nullptr; };
    CommandManager::m_commandConstructMap["Throws"] = []() -> Command* { throw std::runtime_error("no"); };
    CommandManager::m_commandConstructMap["Empty"] = nullptr;

    // Each name first queues "Good", so the checks also show that a bad name clears what was
    // already queued rather than leaving it in place.
    for (const char* name : {"None", "", "NoSuchCommand", "MakesNothing", "Throws", "Empty"}) {
        SCOPED_TRACE(name);
        manager->setExecuteType("Good");
        EXPECT_NO_THROW(manager->setExecuteType(name));
        EXPECT_EQ(manager->GetNextExecuteCmd(), nullptr);
        EXPECT_EQ(manager->getExecuteType(), "None");
    }
}

TEST_F(CommandManagerTest, ListenersHearHistoryTypeAndTips)
{
    auto recorder = std::make_shared<Recorder>();
    manager->AddCommandManagerListener(recorder);
    manager->AddCommandManagerListener(recorder); // once is enough
    manager->AddCommandListener(recorder);

    auto a = std::make_shared<FakeCommand>("A");
    manager->DoCommand(a);
    manager->Undo();
    manager->Redo();
    manager->Clear();
    // Four calls, one each for DoCommand, Undo, Redo and Clear. The duplicate registration added
    // no second callback.
    ASSERT_EQ(recorder->history.size(), 4u);
    for (const auto& call : recorder->history)
        EXPECT_EQ(call.manager, manager.get());
    EXPECT_EQ(recorder->history[0].command, a.get());
    EXPECT_TRUE(recorder->history[0].canUndo);
    EXPECT_FALSE(recorder->history[1].canUndo);
    EXPECT_TRUE(recorder->history[1].canRedo);
    EXPECT_EQ(recorder->history[2].command, a.get());
    EXPECT_EQ(recorder->history[3].command, nullptr);
    EXPECT_FALSE(recorder->history[3].canUndo);

    auto tool = std::make_shared<FakeCommand>("Tool");
    manager->setCurrentCommand(tool);
    manager->setCurrentCommand(tool); // no change, nothing told
    tool->showTip("pick a point");
    manager->CancelCurrentCmd();
    // setCurrentCommand reports the tool's type, and cancelling reports "None".
    EXPECT_EQ(recorder->types, (std::vector<std::string>{"Tool", "None"}));
    // The cancelled tool's prompt goes with it.
    EXPECT_EQ(recorder->tips, (std::vector<std::string>{"pick a point", ""}));

    manager->RemoveCommandManagerListener(recorder);
    manager->DoCommand(std::make_shared<FakeCommand>("B"));
    // After removal, the DoCommand above adds nothing, so the count stays at four.
    EXPECT_EQ(recorder->history.size(), 4u);
}

TEST_F(CommandManagerTest, RecentListIsNewestFirstWithoutRepeatsAndBounded)
{
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Cmd" + std::to_string(i);
        // Each factory captures its own copy of the name, so the command's Type matches the key.
        CommandManager::m_commandConstructMap[name] = [name] { return new FakeCommand(name); };
    }
    auto run = [&](const std::string& name) {
        manager->setExecuteType(name);
        // Goes through the queue, as a tool would, so the command counts for the recent list.
        manager->DoCommand(manager->GetNextExecuteCmd());
    };
    EXPECT_TRUE(manager->RecentlyList().empty());
    run("Cmd0");
    run("Cmd1");
    run("Cmd0");
    // Running Cmd0 again moves it to the front instead of adding a second entry.
    EXPECT_EQ(manager->RecentlyList(), (std::list<std::string>{"Cmd0", "Cmd1"}));

    // Queued but never handed out does not count; one-shot commands do not either.
    manager->setExecuteType("Cmd5");
    manager->setExecuteType("None");
    manager->DoCommand(std::make_shared<FakeCommand>("SetVisibleCommand"));
    EXPECT_EQ(manager->RecentlyList().size(), 2u);

    for (int i = 0; i < 12; ++i)
        run("Cmd" + std::to_string(i));
    const auto recent = manager->RecentlyList();
    ASSERT_EQ(recent.size(), CommandManager::RecentlyListSize);
    EXPECT_EQ(recent.front(), "Cmd11");
    // Cmd2 through Cmd11 is ten names, newest first, so this check passes only when
    // RecentlyListSize is ten and the older names are dropped from the back.
    EXPECT_EQ(recent.back(), "Cmd2");
}

TEST_F(CommandManagerTest, CancellingAnUnfinishedToolDropsItsStep)
{
    auto done = std::make_shared<FakeCommand>("Done");
    manager->DoCommand(done);

    // The pump's way of starting a tool.
    auto tool = std::make_shared<FakeCommand>("Tool");
    manager->DoCommand(tool);
    // The tool is recorded by DoCommand first and then made current, as the existing note says the
    // pump does.
    manager->setCurrentCommand(tool);
    tool->setState(Command::STATE_RUNNING);
    manager->CancelCurrentCmd();
    EXPECT_EQ(tool->cancelled, 1);
    EXPECT_EQ(manager->getCurrentCommand(), nullptr);
    // Only "Done" is left. Cancelling a running tool calls its Cancel and removes its history
    // step.
    EXPECT_EQ(manager->undoCount(), 1u);

    // A finished tool stays undoable after it is let go.
    auto finished = std::make_shared<FakeCommand>("Finished");
    manager->DoCommand(finished);
    manager->setCurrentCommand(finished);
    finished->setState(Command::STATE_FINISHED);
    manager->CancelCurrentCmd();
    // Done and Finished remain, because a finished tool's step is not dropped on cancel.
    EXPECT_EQ(manager->undoCount(), 2u);

    // Undo while a tool runs ends the tool and counts as the undo.
    auto running = std::make_shared<FakeCommand>("Running");
    manager->DoCommand(running);
    manager->setCurrentCommand(running);
    running->setState(Command::STATE_RUNNING);
    EXPECT_TRUE(manager->Undo());
    EXPECT_EQ(running->cancelled, 1);
    EXPECT_EQ(finished->unexecuted, 0);
    // Undo cancelled Running and removed its step rather than undoing Finished, so the count is
    // still two: Done and Finished.
    EXPECT_EQ(manager->undoCount(), 2u);
}

TEST_F(CommandManagerTest, CombineCommandRunsInOrderAndUndoesInReverse)
{
    std::vector<std::string> journal;
    auto combine = std::make_shared<CombineCommand>();
    combine->AddCommand(std::make_shared<FakeCommand>("A", &journal));
    // A null part is skipped; the journal below has no entry for it.
    combine->AddCommand(nullptr);
    combine->AddCommand(std::make_shared<FakeCommand>("B", &journal));
    combine->AddCommand(std::make_shared<FakeCommand>("C", &journal));
    ASSERT_TRUE(manager->DoCommand(combine));
    // The whole combination is one undo step.
    EXPECT_EQ(manager->undoCount(), 1u);
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(journal, (std::vector<std::string>{"+A", "+B", "+C", "-C", "-B", "-A"}));

    auto empty = std::make_shared<CombineCommand>();
    EXPECT_TRUE(manager->DoCommand(empty));
    // An empty combination succeeds and can be undone.
    EXPECT_TRUE(manager->Undo());
}

TEST_F(CommandManagerTest, CombineCommandRollsBackWhenOnePartFails)
{
    std::vector<std::string> journal;
    auto failing = std::make_shared<FakeCommand>("Bad", &journal);
    failing->executeResult = false;
    auto combine = std::make_shared<CombineCommand>();
    combine->AddCommand(std::make_shared<FakeCommand>("A", &journal));
    combine->AddCommand(std::make_shared<FakeCommand>("B", &journal));
    combine->AddCommand(failing);
    combine->AddCommand(std::make_shared<FakeCommand>("C", &journal));
    EXPECT_FALSE(manager->DoCommand(combine));
    EXPECT_FALSE(manager->CanUndo());
    // A and B ran, Bad ran and refused, and then B and A were undone in reverse order. C never
    // ran, Bad was not undone, and no step was recorded.
    EXPECT_EQ(journal, (std::vector<std::string>{"+A", "+B", "+Bad", "-B", "-A"}));
}

namespace {
struct CountingObserver : SceneStateObserver
{
    // Counts each scene change the manager reports.
    void onSceneChanged(osg::ref_ptr<osg::Node>, osg::ref_ptr<osg::Node>) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST_F(CommandManagerTest, SceneObserversAndTheRunningToolHearChanges)
{
    osg::ref_ptr<SceneStateObserverManager> observers = new SceneStateObserverManager;
    osg::ref_ptr<CountingObserver> observer = new CountingObserver;
    observers->addChild(observer);
    observers->addChild(new osg::Node); // not an observer: skipped
    manager->setSceneStateObserverManager(observers);
    manager->DoCommand(std::make_shared<FakeCommand>("A"));
    manager->Undo();
    manager->Redo();
    // One change each for DoCommand, Undo and Redo. The plain node added above is not counted.
    EXPECT_EQ(observer->changes, 3);

    osg::ref_ptr<CommandSelectionListener> listener = new CommandSelectionListener(nullptr, manager);
    auto tool = std::make_shared<FakeCommand>("Tool");
    manager->setCurrentCommand(tool);
    tool->setState(Command::STATE_RUNNING);
    // Reaches SelectedExecute because the current tool is running.
    listener->onAddSelected(nullptr);
    tool->setState(Command::STATE_FINISHED);
    // Does not reach the tool, because it is finished, so the count stays at one.
    listener->onClearSelected();
    EXPECT_EQ(tool->selectedExecuted, 1);

    // The listener outliving the manager does nothing.
    manager.reset();
    EXPECT_NO_FATAL_FAILURE(listener->onClearSelected());
}

TEST_F(CommandManagerTest, HistoryDropsTheOldestStepsPastItsBounds)
{
    struct Case
    {
        const char* name;
        std::size_t steps;
        std::size_t bytes;
        // Trace for "by both": steps 3, bytes 100, sizes 10, 60, 30, 20, 5. A, B and C total
        // exactly 100 and stay. Adding D makes four steps and 120 bytes, so A is dropped (110
        // bytes) and then B (50 bytes), leaving CD. E brings the total to 55 bytes in three steps,
        // giving CDE.
        std::vector<std::size_t> sizes; // one command each, named A, B, C...
        std::string kept;               // the undo steps left, oldest first
    };
    const Case cases[] = {
        {"within both", 10, 1000, {10, 10, 10}, "ABC"},
        {"by steps", 3, 1000, {10, 10, 10, 10, 10}, "CDE"},
        {"by bytes", 100, 100, {40, 40, 40, 40}, "CD"},
        {"bytes exactly at the bound stay", 100, 100, {50, 50}, "AB"},
        {"by both, whichever is tighter", 3, 100, {10, 60, 30, 20, 5}, "CDE"},
        {"a step above the bound alone is the newest kept", 100, 100, {10, 500}, "B"},
        {"a small step after a big one drops it", 100, 100, {500, 10}, "B"},
    };
    for (const Case& c : cases) {
        auto commands = std::make_shared<CommandManager>();
        commands->setHistoryBounds(c.steps, c.bytes);
        Recorder recorder;
        // Wraps the stack Recorder in a shared_ptr with a no-op deleter, because the listener API
        // takes shared_ptr. It is removed at the end of each case, before the Recorder goes out of
        // scope.
        auto listener = std::shared_ptr<Recorder>(&recorder, [](Recorder*) {});
        commands->AddCommandManagerListener(listener);
        std::vector<std::string> journal;
        std::vector<std::shared_ptr<SizedCommand>> done;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            done.push_back(std::make_shared<SizedCommand>(std::string(1, char('A' + i)), c.sizes[i], &journal));
            ASSERT_TRUE(commands->DoCommand(done.back())) << c.name;
            // Listeners hear each step once, the drops included, and see what is left.
            ASSERT_EQ(recorder.history.size(), i + 1) << c.name;
            EXPECT_EQ(recorder.history.back().command, done.back().get()) << c.name;
            // The step bound holds after every DoCommand, not just at the end.
            EXPECT_LE(commands->undoCount(), c.steps) << c.name;
        }
        EXPECT_EQ(commands->undoCount(), c.kept.size()) << c.name;
        std::size_t keptBytes = 0;
        for (const auto& command : done)
            if (c.kept.find(command->Name()) != std::string::npos)
                keptBytes += command->keptBytes();
        // historyBytes must equal the sum for the kept steps only, so the total is checked to be
        // reduced when steps are dropped.
        EXPECT_EQ(commands->historyBytes(), keptBytes) << c.name;

        // What is left undoes newest first; the dropped steps are gone, and redo walks all of it again.
        journal.clear();
        while (commands->Undo()) {
        }
        std::string undone, redone;
        for (const std::string& entry : journal)
            undone = entry.substr(1) + undone;
        EXPECT_EQ(undone, c.kept) << c.name;
        // Every kept step moved to the redo side; the dropped steps are not there.
        EXPECT_EQ(commands->redoCount(), c.kept.size()) << c.name;
        journal.clear();
        while (commands->Redo()) {
        }
        for (const std::string& entry : journal)
            redone += entry.substr(1);
        EXPECT_EQ(redone, c.kept) << c.name;
        EXPECT_EQ(commands->undoCount(), c.kept.size()) << c.name;
        commands->RemoveCommandManagerListener(listener);
    }
}

TEST_F(CommandManagerTest, HistoryBoundsHoldByDefault)
{
    // Commands that keep nothing of note still stop at the step bound, oldest first.
    std::vector<std::string> journal;
    // Forty runs past the bound, so the forty oldest steps must be dropped.
    const std::size_t runs = CommandManager::MaxUndoSteps + 40;
    for (std::size_t i = 0; i < runs; ++i)
        ASSERT_TRUE(manager->DoCommand(std::make_shared<SizedCommand>(std::to_string(i), 100, &journal)));
    EXPECT_EQ(manager->undoCount(), CommandManager::MaxUndoSteps);
    // Big steps stop at the memory bound: 64 MiB each leaves four.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(manager->DoCommand(std::make_shared<SizedCommand>("big" + std::to_string(i), std::size_t(64) << 20, &journal)));
    EXPECT_LE(manager->historyBytes(), CommandManager::MaxHistoryBytes);
    // The older 100-byte steps and big0 to big5 are all gone, because the oldest are dropped first
    // until both bounds hold.
    EXPECT_EQ(manager->undoCount(), 4u);
    journal.clear();
    while (manager->Undo()) {
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"-big9", "-big8", "-big7", "-big6"}));
}
