#pragma once

#include "vantor/command/Command.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/LogHandler.h"

#include <osg/ref_ptr>

#include <cstddef>
#include <list>
#include <string>

namespace Vantor {

// Removes a list of annotations from their manager as one undo step and puts the same nodes back in the
// same order on undo. Entries that the manager does not hold are passed over; a command without a
// manager, or with nothing to remove, changes nothing and tells no listener. Putting them back is an add:
// when others were added meanwhile (by a host, an import) and the model has no room for all of them, the
// undo is refused, says why, and puts back none; they stay out until an undo finds the room.
template <class Manager, class Item>
class RemoveAnnotationsCommand : public Command
{
public:
    bool Execute() override
    {
        if (!m_manager)
            return true;
        if (m_restoreRefused) {
            // The undo put nothing back: they are still out.
            m_restoreRefused = false;
            return true;
        }
        m_taken = m_manager->takeItems(m_items);
        return true;
    }

    bool Unexecute() override
    {
        if (m_manager && EntryBounds::roomFor(m_manager->getNumChildren(), bound()) < toPutBack()) {
            const std::string text = fullText();
            LogHandler::getInstance()->reportWarning(text);
            showTip(text);
            m_restoreRefused = true;
            return false;
        }
        if (m_manager)
            m_manager->restoreItems(m_taken);
        m_taken.clear();
        return true;
    }

protected:
    std::size_t toPutBack() const
    {
        std::size_t count = 0;
        for (const auto& taken : m_taken)
            if (taken.second && !m_manager->holds(taken.second.get()))
                ++count;
        return count;
    }

    // How many of the kind a model holds at most, and the words that say it holds as many.
    virtual std::size_t bound() const = 0;
    virtual std::string fullText() const = 0;

    osg::ref_ptr<Manager> m_manager;
    std::list<osg::ref_ptr<Item>> m_items;
    typename Manager::Taken m_taken;
    bool m_restoreRefused = false;
};

} // namespace Vantor
