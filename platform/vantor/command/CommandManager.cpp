/*
 * Runs commands into undo and redo stacks of steps. DoCommand and UnDoCommand run a command
 * through runForward and push it as a step. Undo and Redo move steps between the stacks, running
 * runBackward or runForward. Interactive commands are queued by type name through the shared
 * factory map, handed out once by GetNextExecuteCmd, and tracked as the current command. Execute,
 * Unexecute and Cancel always run inside guarded, and listeners are notified over copies of their
 * lists.
 */
#include "vantor/command/CommandManager.h"

#include "vantor/command/ISelectionManager.h"
#include "vantor/util/LogHandler.h"

#include <algorithm>
#include <cstddef>
#include <exception>

namespace Vantor {

std::map<std::string, CommandManager::CommandConstructor> CommandManager::m_commandConstructMap;
const char* const CommandManager::NoneType = "None";

namespace {

void warn(const std::string& text) { LogHandler::getInstance()->reportWarning(text); }

// Commands come from other libraries; one that throws must not take the view down with it.
template <typename F>
bool guarded(const std::shared_ptr<Command>& command, const char* what, F&& f)
{
    try {
        // Returns f's own result. Any exception is logged with the command's type and becomes
        // false, so callers treat a throwing command as a failing one.
        return f();
    } catch (const std::exception& e) {
        warn(std::string("CommandManager: ") + what + " of " + command->Type() + " failed: " + e.what());
    } catch (...) {
        warn(std::string("CommandManager: ") + what + " of " + command->Type() + " failed");
    }
    return false;
}

} // namespace

CommandManager::CommandManager() = default;
CommandManager::~CommandManager() = default;

void CommandManager::setViewer(osg::ref_ptr<osgViewer::View> view) { m_view = view.get(); }

osg::ref_ptr<osgViewer::View> CommandManager::getViewer() const
{
    osg::ref_ptr<osgViewer::View> view;
    // m_view is an observer pointer: lock fills view only while the view still exists and leaves
    // it null otherwise.
    m_view.lock(view);
    return view;
}

std::shared_ptr<Command> CommandManager::getCurrentCommand() const { return m_current; }

void CommandManager::setCurrentCommand(std::shared_ptr<Command> command)
{
    // Setting the same command again does nothing, so listeners get no repeated type change.
    if (command == m_current)
        return;
    m_current = std::move(command);
    if (m_current)
        adopt(m_current);
    notifyTypeChanged(m_current ? m_current->Type() : std::string(NoneType));
}

void CommandManager::setExecuteType(std::string type)
{
    // The earlier queued command is dropped before the name is checked, so a failed request leaves
    // nothing queued.
    m_next.reset();
    m_nextType.clear();
    if (type.empty() || type == NoneType)
        return;

    auto it = m_commandConstructMap.find(type);
    Command* made = nullptr;
    // A missing name and an empty std::function are both treated as unregistered.
    if (it == m_commandConstructMap.end() || !it->second) {
        warn("CommandManager: no command is registered as \"" + type + "\"");
    } else {
        try {
            made = it->second();
        } catch (const std::exception& e) {
            warn("CommandManager: making \"" + type + "\" failed: " + e.what());
        } catch (...) {
            warn("CommandManager: making \"" + type + "\" failed");
        }
        if (!made)
            warn("CommandManager: the factory of \"" + type + "\" made no command");
    }
    if (!made) {
        // The tool button that asked for it must not stay checked with nothing behind it.
        if (!m_current || m_current->isFinished())
            notifyTypeChanged(NoneType);
        return;
    }
    // The manager takes ownership of the raw pointer the factory returned.
    m_next.reset(made);
    m_nextType = type;
}

std::string CommandManager::getExecuteType() const { return m_next ? m_nextType : std::string(NoneType); }

std::shared_ptr<Command> CommandManager::GetNextExecuteCmd()
{
    std::shared_ptr<Command> command = std::move(m_next);
    m_next.reset();
    if (command) {
        adopt(command);
        // m_nextType is read here before being cleared below. Only commands handed out from the
        // queue enter the recent list.
        rememberRecent(m_nextType);
    }
    m_nextType.clear();
    return command;
}

bool CommandManager::DoCommand(std::shared_ptr<Command> command)
{
    return runAndRecord(std::move(command), false);
}

bool CommandManager::UnDoCommand(std::shared_ptr<Command> command)
{
    return runAndRecord(std::move(command), true);
}

bool CommandManager::runAndRecord(std::shared_ptr<Command> command, bool reversed)
{
    if (!command)
        return false;
    adopt(command);
    // reversed marks the step inverse, which swaps Execute and Unexecute for its later undo and
    // redo.
    Step step{command, reversed};
    // A failed run records no step and tells no observer.
    if (!runForward(step))
        return false;
    if (command->isUndoable()) {
        m_undo.push_back(step);
        // A new step discards the redo branch; boundHistory counts on the redo stack being empty
        // here.
        m_redo.clear();
        boundHistory();
        notifyHistoryChanged(command);
    }
    // Observers are told even for a command that is not undoable, unless it says its change
    // arrives later.
    if (m_observers.valid() && command->changesSceneAtOnce())
        m_observers->notifySceneChanged(nullptr, nullptr);
    return true;
}

bool CommandManager::Undo()
{
    if (m_current && !m_current->isFinished()) {
        const std::size_t before = m_undo.size();
        CancelCurrentCmd();
        // If cancelling popped the unfinished command's own step, that removal is the undo;
        // otherwise the undo goes on to the step now on top.
        if (m_undo.size() < before)
            return true;
    }
    if (m_undo.empty())
        return false;
    Step step = m_undo.back();
    m_undo.pop_back();
    const bool ok = runBackward(step);
    if (!ok)
        warn("CommandManager: undoing " + step.command->Name() + " failed");
    // The step moves to the redo stack even when undoing it failed, so the order of steps is kept
    // and the warning is the only trace.
    m_redo.push_back(step);
    notifyHistoryChanged(step.command);
    if (m_observers.valid())
        m_observers->notifySceneChanged(nullptr, nullptr);
    return ok;
}

bool CommandManager::Redo()
{
    if (m_redo.empty())
        return false;
    // A half-done interactive command must not end up below the redone step.
    if (m_current && !m_current->isFinished())
        CancelCurrentCmd();
    Step step = m_redo.back();
    m_redo.pop_back();
    const bool ok = runForward(step);
    if (!ok)
        warn("CommandManager: redoing " + step.command->Name() + " failed");
    m_undo.push_back(step);
    notifyHistoryChanged(step.command);
    if (m_observers.valid())
        m_observers->notifySceneChanged(nullptr, nullptr);
    return ok;
}

bool CommandManager::CanUndo() const { return !m_undo.empty(); }

void CommandManager::setHistoryBounds(std::size_t steps, std::size_t bytes)
{
    // Zero steps is raised to one. A byte bound of zero still leaves the newest step, because
    // boundHistory never drops the last one.
    m_maxSteps = std::max<std::size_t>(steps, 1);
    m_maxBytes = bytes;
}

std::size_t CommandManager::historyBytes() const
{
    std::size_t bytes = 0;
    for (const Step& step : m_undo)
        bytes += step.command->keptBytes();
    for (const Step& step : m_redo)
        bytes += step.command->keptBytes();
    return bytes;
}

bool CommandManager::boundHistory()
{
    // Called once a step is recorded, when the redo steps are gone: the undo steps are the history.
    std::size_t bytes = historyBytes();
    std::size_t drop = 0;
    // Drops from the oldest end while more than one step remains and either bound is exceeded.
    // Example: 502 steps under a 500-step bound and within the byte bound give drop = 2, leaving
    // 500.
    while (m_undo.size() - drop > 1 && (m_undo.size() - drop > m_maxSteps || bytes > m_maxBytes)) {
        // min keeps the running sum from wrapping below zero if a command now reports more than
        // remains in it.
        bytes -= std::min(bytes, m_undo[drop].command->keptBytes());
        ++drop;
    }
    if (drop == 0)
        return false;
    m_undo.erase(m_undo.begin(), m_undo.begin() + std::ptrdiff_t(drop));
    return true;
}
bool CommandManager::CanRedo() const { return !m_redo.empty(); }

void CommandManager::Clear()
{
    m_undo.clear();
    m_redo.clear();
    notifyHistoryChanged(nullptr);
}

void CommandManager::CancelCurrentCmd()
{
    if (!m_current)
        return;
    // m_current is emptied before Cancel runs, so anything Cancel sets off sees no current
    // command.
    std::shared_ptr<Command> command = std::move(m_current);
    m_current.reset();
    // Read before Cancel, because the base Cancel marks the command finished.
    const bool unfinished = !command->isFinished();
    guarded(command, "cancelling", [&] { return command->Cancel(); });
    // An interactive command abandoned half way leaves no undo step behind.
    if (unfinished && !m_undo.empty() && m_undo.back().command == command && !m_undo.back().inverse) {
        m_undo.pop_back();
        notifyHistoryChanged(command);
    }
    notifyTypeChanged(NoneType);
}

std::list<std::string> CommandManager::RecentlyList() const { return m_recent; }

void CommandManager::SetSelectFilter(osg::ref_ptr<SelectFilter> filter) { m_filter = filter; }
osg::ref_ptr<SelectFilter> CommandManager::GetSelectFilter() const { return m_filter; }

void CommandManager::setSceneStateObserverManager(osg::ref_ptr<SceneStateObserverManager> observers)
{
    m_observers = observers;
}

osg::ref_ptr<SceneStateObserverManager> CommandManager::getSceneStateObserverManager() const { return m_observers; }

void CommandManager::AddCommandManagerListener(std::shared_ptr<CommandManagerChangedListener> listener)
{
    // Null and already-registered listeners are ignored, so each one is told once per event.
    if (listener && std::find(m_managerListeners.begin(), m_managerListeners.end(), listener) == m_managerListeners.end())
        m_managerListeners.push_back(std::move(listener));
}

void CommandManager::RemoveCommandManagerListener(std::shared_ptr<CommandManagerChangedListener> listener)
{
    m_managerListeners.erase(std::remove(m_managerListeners.begin(), m_managerListeners.end(), listener),
                             m_managerListeners.end());
}

void CommandManager::AddCommandListener(std::shared_ptr<CommandListener> listener)
{
    if (listener && std::find(m_commandListeners.begin(), m_commandListeners.end(), listener) == m_commandListeners.end())
        m_commandListeners.push_back(std::move(listener));
}

void CommandManager::RemoveCommandListener(std::shared_ptr<CommandListener> listener)
{
    m_commandListeners.erase(std::remove(m_commandListeners.begin(), m_commandListeners.end(), listener),
                             m_commandListeners.end());
}

void CommandManager::setCommandTip(const CommandTip& tip)
{
    // The loop runs over a copy, so a listener that removes itself during the callback does not
    // break the iteration.
    const auto listeners = m_commandListeners; // a listener may unregister itself
    for (const auto& listener : listeners)
        listener->onCommandTipChanged(tip);
}

void CommandManager::notifyCommandStateChanged(Command* command, int state)
{
    // A tool that reports itself finished loses its hover highlight, as a cancelled one does.
    if (state == Command::STATE_FINISHED)
        dropHoverHighlight();
    const auto listeners = m_commandListeners;
    for (const auto& listener : listeners)
        listener->onCommandStateChanged(command, state);
}

bool CommandManager::runForward(const Step& step)
{
    return guarded(step.command, "running", [&] {
        // For an inverse step, Unexecute is the forward direction.
        return step.inverse ? step.command->Unexecute() : step.command->Execute();
    });
}

bool CommandManager::runBackward(const Step& step)
{
    return guarded(step.command, "undoing", [&] {
        return step.inverse ? step.command->Execute() : step.command->Unexecute();
    });
}

void CommandManager::adopt(const std::shared_ptr<Command>& command)
{
    // A command already adopted keeps its pointer. weak_from_this is empty unless this manager is
    // owned by a shared_ptr.
    if (command->getCommandManager().get() != this)
        command->setCommandManager(weak_from_this());
}

void CommandManager::notifyHistoryChanged(const std::shared_ptr<Command>& command)
{
    const auto listeners = m_managerListeners;
    for (const auto& listener : listeners)
        listener->onCommandManagerChanged(this, command);
}

void CommandManager::dropHoverHighlight()
{
    // The pointer may be on the ribbon or outside the window (Escape, a tool button), where no move
    // over the view takes the highlight off; the next move over the view brings it back.
    if (m_selectionManager)
        m_selectionManager->clearPreSelection();
}

void CommandManager::notifyTypeChanged(const std::string& type)
{
    // A tool that ended or was cancelled takes its prompt and the hover highlight with it.
    if (type == NoneType) {
        // An empty tip clears the prompt the ended tool left in the status bar.
        setCommandTip(CommandTip());
        dropHoverHighlight();
    }
    const auto listeners = m_managerListeners;
    for (const auto& listener : listeners)
        listener->onCurrentCommandTypeChanged(type);
}

void CommandManager::rememberRecent(const std::string& type)
{
    if (type.empty())
        return;
    // Any earlier entry is removed first, so a type appears once, at the front. Repeating A after
    // A, B gives A, B. The list is then trimmed from the back to RecentlyListSize.
    m_recent.remove(type);
    m_recent.push_front(type);
    while (m_recent.size() > RecentlyListSize)
        m_recent.pop_back();
}

} // namespace Vantor
