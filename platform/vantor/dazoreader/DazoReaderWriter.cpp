/*
 * Loads a dazo archive or a bill-of-materials text into a scene root, and keeps for the caller the
 * archive's side documents, the entries it passes through and the documents left unread for their
 * size. Each public read first clears the last error and those three stores. It then builds a
 * reading context whose callbacks send failures, warnings, progress and cancellation checks back
 * into this reader. After the underlying read, a cancelled read always ends in a null result with
 * an error recorded, and a root that piles too many bodies at one place is refused through
 * pileAllowed. Only a readNode that gets through all of these replaces the stored documents and
 * entries.
 */
#include "vantor/dazoreader/DazoReaderWriter.h"

#include "vantor/dazoreader/DazoArchiveReader.h"
#include "vantor/model/Model.h"
#include "vantor/model/ScenePile.h"

#include <cstdio>
#include <memory>

namespace {

// The text of a file, read in chunks; false when it cannot be read.
bool readText(const std::string& path, std::string& out, std::string& error)
{
    // Binary mode hands the bytes back exactly as stored, with no newline translation on any
    // platform.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::string text;
    // fread returns 0 both at the end of the file and on an error, so ferror is needed afterwards
    // to tell the two apart.
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        text.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        error = "cannot read " + path;
        return false;
    }
    // out changes only on success, and swap hands over the buffer without copying it.
    out.swap(text);
    return true;
}

} // namespace

DazoReaderWriter::DazoReaderWriter() = default;
DazoReaderWriter::~DazoReaderWriter() = default;

namespace {

// The cancellation check captures the reader by reference, so the context must not outlive the
// reader it was made from.
Vantor::DazoRead::Context makeContext(DazoReaderWriter& reader, const std::function<bool(const std::string&)>& fail,
                                      const std::function<void(const std::string&)>& warn,
                                      const std::function<void(const std::string&, float)>& progress,
                                      const std::function<void(const std::string&, float)>& subProgress, bool pmi, bool edge,
                                      bool merge)
{
    Vantor::DazoRead::Context ctx;
    ctx.fail = fail;
    ctx.warn = warn;
    ctx.progress = progress;
    ctx.subProgress = subProgress;
    ctx.cancelled = [&reader] { return reader.isCancelled(); };
    ctx.readPMI = pmi;
    ctx.readEdge = edge;
    ctx.mergeFace = merge;
    // The heap-room choice is copied when the read starts, so a later setHeapRoom call does not
    // affect a read already under way.
    ctx.heapRoom = reader.heapRoom();
    return ctx;
}

} // namespace

osg::ref_ptr<osg::Node> DazoReaderWriter::readNode(const std::string& path)
{
    // Clearing first means a failed read leaves nothing from an earlier read visible through
    // GetUserData, UnreadDocuments or TakeOtherEntries.
    clearError();
    m_userData.clear();
    m_otherEntries.clear();
    m_unreadDocuments.clear();
    reportStarted();
    auto ctx = makeContext(
        *this, [this](const std::string& reason) { return fail(reason); }, [this](const std::string& text) { warn(text); },
        [this](const std::string& text, float value) { reportProgress(text, value); },
        [this](const std::string& text, float value) { reportSubProgress(text, value); }, readPMI(), readEdge(), mergeFace());
    std::map<std::string, std::string> documents;
    std::vector<Vantor::DazoLayout::StoredEntry> others;
    std::map<std::string, std::uint64_t> unread;
    osg::ref_ptr<Vantor::Model> root = Vantor::DazoRead::readArchive(ctx, path, &documents, nullptr, &others, &unread);
    // Cancellation is checked before the root: whether or not a root came back, a cancelled read
    // ends in null.
    if (isCancelled()) {
        // A reason already recorded, for example a failure that came before the cancel, is kept
        // rather than replaced by the generic message.
        if (lastError().empty())
            fail("reading " + path + " was cancelled");
        reportCancelled();
        return nullptr;
    }
    if (!root)
        return nullptr;
    if (!pileAllowed(root.get(), path))
        return nullptr;
    // Each text sits behind its own unique_ptr, so the raw pointers that GetUserData hands out
    // keep their address until the next read clears the map.
    for (auto& d : documents)
        m_userData[d.first] = std::make_unique<std::string>(std::move(d.second));
    m_otherEntries = std::move(others);
    m_unreadDocuments = std::move(unread);
    return root;
}

osg::ref_ptr<osg::Node> DazoReaderWriter::readBom(const std::string& path)
{
    clearError();
    m_userData.clear();
    m_otherEntries.clear();
    m_unreadDocuments.clear();
    std::string text, error;
    if (!readText(path, text, error)) {
        fail(error);
        return nullptr;
    }
    // Part paths in the bill that are relative are resolved against the file's folder.
    return readBomText(text, Vantor::DazoRead::folderOf(path));
}

osg::ref_ptr<osg::Node> DazoReaderWriter::readBomValue(const std::string& text)
{
    clearError();
    m_userData.clear();
    m_otherEntries.clear();
    m_unreadDocuments.clear();
    // An empty base folder is passed because a text on its own has no folder.
    return readBomText(text, "");
}

osg::ref_ptr<osg::Node> DazoReaderWriter::readBomText(const std::string& text, const std::string& baseFolder)
{
    reportStarted();
    auto ctx = makeContext(
        *this, [this](const std::string& reason) { return fail(reason); }, [this](const std::string& t) { warn(t); },
        [this](const std::string& t, float value) { reportProgress(t, value); },
        [this](const std::string& t, float value) { reportSubProgress(t, value); }, readPMI(), readEdge(), mergeFace());
    osg::ref_ptr<Vantor::Model> root = Vantor::DazoRead::readBom(ctx, text, baseFolder);
    if (isCancelled()) {
        if (lastError().empty())
            fail("reading the bill of materials was cancelled");
        reportCancelled();
        return nullptr;
    }
    if (root && !pileAllowed(root.get(), "the bill of materials"))
        return nullptr;
    return root;
}

// Copies piled on each other cost a frame what they cover together, which no count of models or
// triangles tells: a few kilobytes can pile a part twenty thousand times within a few pixels.
bool DazoReaderWriter::pileAllowed(const osg::Node* root, const std::string& what)
{
    const Vantor::ScenePile pile = Vantor::pileBelow(root);
    if (pile.past(Vantor::MaxScenePile))
        return fail(what + ": more than " + std::to_string(Vantor::MaxScenePile) +
                    " of its placed bodies overlap at one place (copies placed exactly alike count once), more "
                    "than the viewer can draw");
    // A partial check only warns, and the read still succeeds.
    if (pile.unchecked)
        warn(what + ": its placed bodies cross each other's bounds so often that whether they pile up was looked "
                    "at only in part");
    return true;
}

std::map<std::string, std::string*> DazoReaderWriter::GetUserData()
{
    // The pointers stay owned by m_userData and dangle once a later read clears it.
    std::map<std::string, std::string*> out;
    for (auto& d : m_userData)
        out[d.first] = d.second.get();
    return out;
}
