/*
 * Runs its child commands as one step. Execute walks them in order and rolls back the ones already
 * done when one fails. Unexecute walks them in reverse. Both first hand this command's manager to
 * children that have none.
 */
#include "vantor/command/CombineCommand.h"

namespace Vantor {

void CombineCommand::AddCommand(std::shared_ptr<Command> command)
{
    if (command)
        m_commands.push_back(std::move(command));
}

bool CombineCommand::Execute()
{
    lendManager();
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        if (!m_commands[i]->Execute()) {
            // The post-decrement undoes only the children before the failed one, newest first: a
            // failure at i = 2 undoes 1, then 0, and leaves the failed child itself alone.
            while (i-- > 0)
                m_commands[i]->Unexecute();
            return false;
        }
    }
    return true;
}

bool CombineCommand::Unexecute()
{
    lendManager();
    bool ok = true;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        ok = (*it)->Unexecute() && ok;
    return ok;
}

void CombineCommand::lendManager()
{
    // A part that refuses says why through the manager that runs the whole.
    for (const std::shared_ptr<Command>& command : m_commands)
        if (!command->getCommandManager())
            command->setCommandManager(m_manager);
}

std::size_t CombineCommand::keptBytes() const
{
    std::size_t bytes = 256 + vectorBytes(m_commands.capacity(), sizeof(m_commands[0]));
    for (const auto& command : m_commands)
        bytes += command->keptBytes();
    return bytes;
}

} // namespace Vantor
