/*
 * Removes sections through the generic RemoveAnnotationsCommand, typed for SectionManager and
 * Section; this class only supplies its command names, a way to set the manager and the sections,
 * and the section count bound (EntryBounds::Sections) with the message text for it.
 */
#pragma once

#include "vantor/annotation/RemoveAnnotationsCommand.h"
#include "vantor/section/SectionManager.h"

#include <QCoreApplication>

namespace Vantor {

class RemoveSectionCommand : public RemoveAnnotationsCommand<SectionManager, Section>
{
public:
    std::string Type() override { return "RemoveSectionCommand"; }
    std::string Name() override { return "RemoveSectionCommand"; }

    void setSectionManagerPtr(osg::ref_ptr<SectionManager> manager) { m_manager = manager; }
    // The list is moved into m_items, so the caller's list is left in a moved-from state.
    void setSections(std::list<osg::ref_ptr<Section>> sections) { m_items = std::move(sections); }

protected:
    std::size_t bound() const override { return EntryBounds::Sections; }
    std::string fullText() const override
    {
        // The translated text is converted with toLocal8Bit, so the returned std::string is in the
        // local 8-bit encoding rather than UTF-8.
        return QCoreApplication::translate("SectionCommand",
                                           "This model holds %1 sections, as many as a model "
                                           "may hold: delete one before adding another.")
            .arg(qulonglong(EntryBounds::Sections))
            .toLocal8Bit()
            .toStdString();
    }
};

} // namespace Vantor
