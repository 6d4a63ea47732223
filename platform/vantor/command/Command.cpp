/*
 * Base command behaviour: a command that overrides nothing succeeds at Execute and Unexecute,
 * reports 1024 kept bytes, ignores view events and finishes on Cancel.
 */
#include "vantor/command/Command.h"

#include "vantor/command/CommandManager.h"

namespace Vantor {

std::string Command::AppPath;

Command::~Command() = default;

std::string Command::Type() { return "Command"; }
std::string Command::Name() { return Type(); }
bool Command::Execute() { return true; }
bool Command::Unexecute() { return true; }
bool Command::SelectedExecute() { return false; }
std::size_t Command::keptBytes() const { return 1024; }

bool Command::Cancel()
{
    m_state = STATE_FINISHED;
    return true;
}

bool Command::handle(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }

void Command::showTip(const std::string& text)
{
    // Once the manager is gone the weak pointer locks to null and the tip is dropped.
    if (auto manager = m_manager.lock())
        manager->setCommandTip(text);
}

} // namespace Vantor
