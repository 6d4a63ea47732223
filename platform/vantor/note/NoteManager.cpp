/*
 * Reads and writes this manager's notes as a JSON note document, and hands out the view it draws
 * into. Loading goes through the group's appendFromJson with the "note_list" key, a cap and a
 * factory that turns each entry into a note. Saving builds that document from the items and may
 * write it once to the saved file name.
 */
#include "vantor/note/NoteManager.h"

#include "vantor/annotation/JsonUtil.h"
#include "vantor/util/LogHandler.h"

#include <algorithm>

namespace Vantor {

NoteManager::NoteManager() = default;

NoteManager::NoteManager(const NoteManager& other, const osg::CopyOp& copyop)
    : AnnotationGroup(other, copyop)
{
}

NoteManager::~NoteManager() = default;

osg::ref_ptr<osgViewer::View> NoteManager::getView() const
{
    osg::ref_ptr<osgViewer::View> view;
    // lock fills `view` only while the observed view is still alive; otherwise the returned
    // pointer is null.
    m_view.lock(view);
    return view;
}

bool NoteManager::fromJson(const std::string& text, std::size_t most)
{
    return fromJson(text.data(), text.size(), most);
}

bool NoteManager::fromJson(const char* text, std::size_t size, std::size_t most)
{
    // The cap is the smaller of `most` and roomBelow(EntryBounds::Notes); Note::create turns each
    // entry into a note.
    return appendFromJson(text, size, "note_list", QT_TRANSLATE_NOOP("AnnotationDocument", "Note document"),
                          std::min(most, roomBelow(EntryBounds::Notes)),
                          [](const rapidjson::Value& entry) { return Note::create(entry); });
}

rapidjson::Document NoteManager::toJson(bool writeFile)
{
    rapidjson::Document doc = itemsToJson("note_list");
    if (writeFile && !m_savedJsonFileName.empty()) {
        std::string error;
        if (!JsonUtil::writeFile(m_savedJsonFileName, doc, &error))
            LogHandler::getInstance()->reportError(QString("Cannot write the notes to %1: %2")
                                                       .arg(QString::fromLocal8Bit(m_savedJsonFileName.c_str()),
                                                            QString::fromLocal8Bit(error.c_str())));
        // The name is cleared even when the write fails, so a later toJson(true) writes nothing
        // until a new name is set.
        m_savedJsonFileName.clear();
    }
    return doc;
}

} // namespace Vantor
