/*
 * Turns one archive into a model tree. readArchive makes an ArchiveReader, which first checks the
 * context's chain of open archives against cycles and nesting depth. It then opens the archive,
 * requires the three binary members, and has a RecordParser fill the shared records in a fixed
 * order: assembly, geometry and annotations, documents, other entries, meshes. A SceneBuilder then
 * makes the scene from those records. Any failure returns null with its reason given through fail;
 * countPlaced keeps the read-wide bound on what all models place.
 */
#include "vantor/dazoreader/DazoArchiveReader.h"

#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoArchiveRecords.h"
#include "vantor/dazoreader/DazoArchiveStream.h"
#include "vantor/dazoreader/DazoHeap.h"
#include "vantor/dazoreader/DazoSceneBuilder.h"
#include "vantor/model/Model.h"
#include "vantor/util/StrUtil.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Vantor {
namespace DazoRead {

namespace L = Vantor::DazoLayout;

std::string folderOf(const std::string& path)
{
    return L::folderOf(path);
}

// An empty path, one starting with '/' or an empty folder comes back unchanged; otherwise the
// folder is joined with '/', so "sub/a.dazo" in "/m" gives "/m/sub/a.dazo".
std::string resolve(const std::string& folder, const std::string& path)
{
    if (path.empty() || path[0] == '/' || folder.empty())
        return path;
    return folder + "/" + path;
}

std::string countPlaced(ReadShare& share, const Placed& more)
{
    // The sum is built in a copy, so a count past the bound leaves share.placed as it was.
    // Triangles are tested first, then points, then segments, so the first kind over the bound
    // names the reason: with MaxPlaced-1 triangles stored and 2 more, the answer is "more than
    // <MaxPlaced> triangles".
    Placed total = share.placed;
    total += more;
    const std::pair<std::uint64_t, const char*> counts[] = {
        {total.triangles, "triangles"}, {total.points, "points"}, {total.segments, "edge segments"}};
    for (const auto& [count, what] : counts) {
        if (count > MaxPlaced)
            return "more than " + std::to_string(MaxPlaced) + " " + what;
    }
    share.placed = total;
    return "";
}

namespace {

// Reads one archive: its records first, then the scene made of them.
class ArchiveReader : public ArchiveStep
{
public:
    ArchiveReader(Context& ctx, const std::string& path, bool top) : ArchiveStep(ctx, path, top) {}

    osg::ref_ptr<Model> read(std::map<std::string, std::string>* documents, bool* wrapped,
                             std::vector<L::StoredEntry>* others, std::map<std::string, std::uint64_t>* unread);

private:
    DazoStream::Archive m_archive;
    ArchiveRecords m_records;
};

osg::ref_ptr<Model> ArchiveReader::read(std::map<std::string, std::string>* documents, bool* wrapped,
                                        std::vector<L::StoredEntry>* others, std::map<std::string, std::uint64_t>* unread)
{
    char absolute[PATH_MAX];
    // When realpath fails, the path as given stands in for the real one, so the cycle test
    // compares it unresolved.
    const std::string canonical = ::realpath(m_path.c_str(), absolute) ? std::string(absolute) : m_path;
    if (std::find(m_ctx.chain.begin(), m_ctx.chain.end(), canonical) != m_ctx.chain.end()) {
        fail(m_path + " includes itself as a sub-assembly");
        return nullptr;
    }
    if (m_ctx.chain.size() >= static_cast<std::size_t>(MaxDepth)) {
        fail(m_path + ": sub-assemblies are nested too deeply");
        return nullptr;
    }
    // PopChain pops this entry on every return after the push, failures included, so a later
    // sibling sub-assembly sees only the archives above it.
    m_ctx.chain.push_back(canonical);
    struct PopChain {
        std::vector<std::string>& chain;
        ~PopChain() { chain.pop_back(); }
    } popChain{m_ctx.chain};

    progress(StrUtil::translate("DazoReader", "Opening the model"), 1.0f);
    if (!m_archive.open(m_path)) {
        fail(m_archive.error());
        return nullptr;
    }
    for (const char* key : {L::InstanceKey, L::IndexKey, L::MeshKey}) {
        if (!m_archive.has(key)) {
            fail(m_path + " is not a model archive: it has no member \"" + key + "\"");
            return nullptr;
        }
    }
    // The scene takes about as much memory as the archive's members hold: when the program asks,
    // made ready before the first of them is read, and faulted in only as far ahead as the data
    // that really came. Real archives unpack to a few times their size; the room stops at sixteen.
    HeapRoom room(m_ctx.heapRoom ? std::min(m_archive.statedSize(), 16 * m_archive.fileSize()) : 0,
                  [this] { return m_archive.inflated(); });
    RecordParser parser(m_ctx, m_path, m_top, m_archive, m_records);
    progress(StrUtil::translate("DazoReader", "Reading the assembly"), 5.0f);
    if (!parser.readAssembly())
        return nullptr;
    progress(StrUtil::translate("DazoReader", "Reading the geometry"), 10.0f);
    if (!parser.readGeometryAndAnnotations())
        return nullptr;
    std::map<std::string, std::uint64_t> unreadHere;
    // Without an unread map from the caller, a local one takes the sizes of the documents left
    // unread, and they are dropped.
    if (documents && !parser.readDocuments(*documents, unread ? *unread : unreadHere))
        return nullptr;
    if (others)
        parser.readOtherEntries(*others);
    // Cancellation is looked at here, before the meshes are read.
    if (cancelled())
        return nullptr;
    progress(StrUtil::translate("DazoReader", "Reading the meshes"), 20.0f);
    if (!parser.readMesh())
        return nullptr;
    progress(StrUtil::translate("DazoReader", "Building the scene"), 85.0f);
    SceneBuilder builder(m_ctx, m_path, m_top, m_records);
    osg::ref_ptr<Model> root = builder.build(wrapped);
    if (root)
        progress(StrUtil::translate("DazoReader", "Building the scene"), 100.0f);
    return root;
}

} // namespace

osg::ref_ptr<Model> readArchive(Context& ctx, const std::string& path, std::map<std::string, std::string>* documents, bool* wrapped,
                                std::vector<L::StoredEntry>* others, std::map<std::string, std::uint64_t>* unread)
{
    // The archive counts as the top one only when no archive is open yet in this context.
    ArchiveReader reader(ctx, path, ctx.chain.empty());
    return reader.read(documents, wrapped, others, unread);
}

} // namespace DazoRead
} // namespace Vantor
