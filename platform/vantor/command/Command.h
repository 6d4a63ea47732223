#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace osgGA {
class GUIEventAdapter;
class GUIActionAdapter;
}

namespace Vantor {

class CommandManager;

// Base of every undoable command. One-shot commands only implement Execute and Unexecute; interactive
// commands also take the view's events through handle() and report state 2 once they are done.
class Command
{
public:
    enum State { STATE_IDLE = 0, STATE_RUNNING = 1, STATE_FINISHED = 2 };

    Command() = default;
    virtual ~Command();

    virtual std::string Type();
    virtual std::string Name();
    virtual bool Execute();
    virtual bool Unexecute();
    // Called while the command runs and the selection changes.
    virtual bool SelectedExecute();
    // Ends the command; an interactive command that never finished leaves no undo step.
    virtual bool Cancel();
    virtual bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa);

    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    bool isFinished() const { return m_state == STATE_FINISHED; }

    // Whether running the command through the manager adds an undo step (true by default).
    void setUndoable(bool undoable) { m_undoable = undoable; }
    bool isUndoable() const { return m_undoable; }

    // Whether the scene has changed once Execute returns (true by default): the manager then tells its
    // scene-state observers. A command whose change arrives later, put in by whoever receives its
    // result, says no: the observers would redraw and re-measure a scene nothing has changed yet.
    void setChangesSceneAtOnce(bool atOnce) { m_changesSceneAtOnce = atOnce; }
    bool changesSceneAtOnce() const { return m_changesSceneAtOnce; }

    // About how many bytes the command keeps for its undo and redo, its own object included; the
    // manager bounds its history by the sum. Commands that keep a state per node say so; the rest
    // keep a few values and take this default.
    virtual std::size_t keptBytes() const;

    // The manager that ran the command last; empty when it was never run through one.
    std::shared_ptr<CommandManager> getCommandManager() const { return m_manager.lock(); }
    void setCommandManager(const std::weak_ptr<CommandManager>& manager) { m_manager = manager; }

    // Shows a tip in the status bar through the manager's command listeners.
    void showTip(const std::string& text);

    // Application directory, set at start-up.
    static std::string AppPath;

protected:
    int m_state = STATE_IDLE;
    bool m_undoable = true;
    bool m_changesSceneAtOnce = true;
    std::weak_ptr<CommandManager> m_manager;
};

using CommandPtr = std::shared_ptr<Command>;

// Heap a container of n elements of the given size takes: a list node has two links and the block's
// own overhead.
constexpr std::size_t listBytes(std::size_t n, std::size_t element) { return n * (element + 2 * sizeof(void*) + 16); }
constexpr std::size_t vectorBytes(std::size_t capacity, std::size_t element) { return capacity * element; }

} // namespace Vantor
