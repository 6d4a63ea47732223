/*
 * Removes the chosen notes from a note manager as one undoable step. The generic remove command is
 * given the manager, the notes, the note bound and the refusal text.
 */
#pragma once

#include "vantor/annotation/RemoveAnnotationsCommand.h"
#include "vantor/note/NoteManager.h"

#include <QCoreApplication>

namespace Vantor {

class RemoveNoteCommand : public RemoveAnnotationsCommand<NoteManager, Note>
{
public:
    std::string Type() override { return "RemoveNoteCommand"; }
    std::string Name() override { return "RemoveNoteCommand"; }

    void setNoteManagerPtr(osg::ref_ptr<NoteManager> manager) { m_manager = manager; }
    void setNotes(std::list<osg::ref_ptr<Note>> notes) { m_items = std::move(notes); }

protected:
    std::size_t bound() const override { return EntryBounds::Notes; }
    // The message for a model that already holds the most notes it may; %1 becomes
    // EntryBounds::Notes.
    std::string fullText() const override
    {
        return QCoreApplication::translate("NoteCommand",
                                           "This model holds %1 notes, as many as a model "
                                           "may hold: delete one before adding another.")
            .arg(qulonglong(EntryBounds::Notes))
            .toLocal8Bit()
            .toStdString();
    }
};

} // namespace Vantor
