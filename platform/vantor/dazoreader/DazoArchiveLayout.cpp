#include "vantor/dazoreader/DazoArchiveLayout.h"

#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_File.h"
#include "dazo/Vantor_Infomation.h"
#include "dazo/Vantor_Instance.h"
#include "vantor/util/FileUtil.h"
#include "vantor/util/JsonWrite.h"

#include <rapidjson/document.h>

#include <minizip/zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantor {
namespace DazoLayout {

std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool IsModelFileName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    // A name that is only the extension (".dazo") is a hidden file without one.
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string ext = name.substr(dot + 1);
    // ASCII only: the program's locale must not decide what a model file is.
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == "dazo" || ext == "liteprt";
}

const char* const InstanceKey = "instance";
const char* const IndexKey = "protoindex";
const char* const MeshKey = "mesh";
const char* const MaterialKey = "material";
const char* const GeometryKey = "geometry";
const char* const PropertyKey = "property";
const char* const PmiKey = "pmi";
const char* const InfoKey = "info";
const char* const NoteKey = "note";
const char* const ViewKey = "view";
const char* const SectionKey = "section";
const char* const MeasureKey = "measure";
const char* const AnimationKey = "animation";

const std::vector<Member>& Members()
{
    static const std::vector<Member> members = {
        {InstanceKey, true, true},   {IndexKey, true, true},     {MeshKey, true, true},
        {MaterialKey, false, true},  {GeometryKey, false, true}, {PropertyKey, false, true},
        {PmiKey, false, true},       {InfoKey, false, true},     {NoteKey, false, false},
        {ViewKey, false, false},     {SectionKey, false, false}, {MeasureKey, false, false},
        {AnimationKey, false, false},
    };
    return members;
}

std::string EntryName(const std::string& key)
{
    return "model." + key;
}

std::string* ProgramDocuments::byKey(const std::string& key)
{
    if (key == NoteKey)
        return &note;
    if (key == ViewKey)
        return &view;
    if (key == SectionKey)
        return &section;
    if (key == MeasureKey)
        return &measure;
    if (key == AnimationKey)
        return &animation;
    return nullptr;
}

std::string KeyOf(const std::string& entryName)
{
    const std::string::size_type dot = entryName.rfind('.');
    return dot == std::string::npos ? entryName : entryName.substr(dot + 1);
}

bool IsKnownKey(const std::string& key)
{
    for (const Member& m : Members()) {
        if (key == m.key)
            return true;
    }
    return false;
}

std::string SaveTarget(const std::string& path)
{
    return FileUtil::WriteTarget(path);
}

namespace {

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}


// Writes the whole text and makes sure it reached the disk's cache: buffered write errors
// (a full disk) only show at flush and close.
bool writeText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = text.empty() || std::fwrite(text.data(), text.size(), 1, f) == 1;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

std::string jsonText(rapidjson::Document& doc)
{
    if (!doc.IsObject())
        doc.SetObject(); // nothing was added: an empty document
    return Vantor::JsonCompactText(doc);
}

// The scratch folders of the saves that run, in fixed storage that a signal handler can read: the
// folder and the names of the files made in it.
struct ScratchSlot {
    static const int MaxFiles = 32;
    static const int MaxName = 64;
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 in use
    std::atomic<int> files{0};
    char folder[PATH_MAX];
    char names[MaxFiles][MaxName];
};
ScratchSlot g_scratch[8];

// Appends text to buffer at *used, bounded; false when it does not fit. Signal-safe.
bool append(char* buffer, std::size_t size, std::size_t* used, const char* text)
{
    for (; *text; ++text) {
        if (*used + 1 >= size)
            return false;
        buffer[(*used)++] = *text;
    }
    buffer[*used] = '\0';
    return true;
}

const char* const ScratchTag = ".saving-";

std::string fileOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of a scratch folder's name: the file's name, cut where it and the tag with six
// characters would pass the 255 bytes a name may hold.
std::string scratchStem(const std::string& file)
{
    return FileUtil::NameStem(file, std::strlen(ScratchTag) + 6);
}

// The scratch folder beside the target and everything in it goes when the save ends, and when a
// signal ends the process first (RemoveScratchOfRunningSaves).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& target)
    {
        const std::string fileName = fileOf(target);
        std::string templ =
            target.substr(0, target.size() - fileName.size()) + scratchStem(fileName) + ScratchTag + "XXXXXX";
        if (templ.size() >= PATH_MAX)
            return;
        for (ScratchSlot& slot : g_scratch) {
            int free = 0;
            if (slot.state.compare_exchange_strong(free, 1)) {
                m_slot = &slot;
                break;
            }
        }
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (m_slot) {
            // Known to the handler before the folder exists, so it can never be missed.
            std::memcpy(m_slot->folder, buf.data(), buf.size());
            m_slot->files.store(0);
            m_slot->state.store(2);
        }
        // The folder is locked while the save runs, and the kernel lets go of the lock when the
        // process ends, however it ends: a folder nobody holds, marked and long unwritten, was left by
        // a save cut short (RemoveStaleScratch). A process id would not tell, as ids are used again.
        // Should the folder be gone before it is locked, the save makes another.
        for (int attempt = 0; attempt < 3 && m_path.empty(); ++attempt) {
            std::vector<char> name = buf;
            if (!::mkdtemp(name.data()))
                break;
            const int lock = ::open(name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int locked = -1;
            while (lock >= 0 && (locked = ::flock(lock, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held, named;
            if (locked == 0 && (::fstat(lock, &held) != 0 || ::stat(name.data(), &named) != 0 ||
                                held.st_dev != named.st_dev || held.st_ino != named.st_ino)) {
                ::close(lock);
                continue;
            }
            // Where the file system has no such locks, the folder goes unlocked: a clean-up there
            // cannot take the lock either and leaves every folder alone.
            m_lock = lock;
            m_path = name.data();
            if (m_slot)
                std::memcpy(m_slot->folder, name.data(), name.size());
        }
        // The marker goes in first: only a folder holding it is ever taken for one a save left behind.
        if (!m_path.empty())
            m_marked = writeText(file(MarkerName), markerText(target));
    }
    ~ScratchFolder()
    {
        // The marker, made first, goes last: a folder cut short while it is emptied keeps its proof.
        for (auto f = m_files.rbegin(); f != m_files.rend(); ++f)
            std::remove(f->c_str());
        if (!m_path.empty())
            ::rmdir(m_path.c_str());
        if (m_lock >= 0)
            ::close(m_lock);
        if (m_slot)
            m_slot->state.store(0);
    }
    bool ok() const { return !m_path.empty() && m_marked; }
    std::string file(const std::string& name)
    {
        if (m_slot) {
            const int n = m_slot->files.load();
            if (n < ScratchSlot::MaxFiles && name.size() < ScratchSlot::MaxName) {
                std::memcpy(m_slot->names[n], name.c_str(), name.size() + 1);
                m_slot->files.store(n + 1);
            } else {
                m_slot->files.store(ScratchSlot::MaxFiles + 1); // more than the handler can name
            }
        }
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }

    // Whether a name is one file() is given by a save.
    static bool madeBySave(const std::string& name)
    {
        if (name == ArchiveName || name == MarkerName)
            return true;
        const std::string entry = EntryFilePrefix;
        if (name.size() > entry.size() && name.compare(0, entry.size(), entry) == 0)
            return name.find_first_not_of("0123456789", entry.size()) == std::string::npos;
        const std::string member = EntryName("");
        return name.compare(0, member.size(), member) == 0 && IsKnownKey(name.substr(member.size()));
    }
    // What the marker of a scratch folder beside the file at target holds: the file's name.
    static std::string markerText(const std::string& target)
    {
        return std::string(MarkerFirstLine) + fileOf(target) + "\n";
    }
    static constexpr const char* MarkerFirstLine = "scratch folder of a save to\n";
    static constexpr const char* ArchiveName = "archive.zip";
    static constexpr const char* EntryFilePrefix = "entry-";
    static constexpr const char* MarkerName = "saving.marker";

private:
    std::string m_path;
    std::vector<std::string> m_files;
    ScratchSlot* m_slot = nullptr;
    int m_lock = -1;
    bool m_marked = false;
};

// Whether a name is that of a scratch folder: "<file>.saving-" and the six letters or digits that
// mkdtemp puts in.
bool isScratchFolderName(const std::string& name)
{
    static const std::string tag = ScratchTag;
    const std::size_t n = name.size();
    if (n < tag.size() + 7 || name.compare(n - 6 - tag.size(), tag.size(), tag) != 0)
        return false;
    for (std::size_t i = n - 6; i < n; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Whether the open file is a marker that names a file whose scratch folders start with stem: the
// file's own name, or its start where the whole would not fit (read up to a bound a little beyond).
bool marksFileOf(int fd, const std::string& stem)
{
    const std::string first = ScratchFolder::MarkerFirstLine;
    std::string read(first.size() + NAME_MAX + 2, '\0');
    std::size_t got = 0;
    while (got < read.size()) {
        const ssize_t n = ::read(fd, &read[got], read.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    read.resize(got);
    if (got < first.size() + 2 || read.compare(0, first.size(), first) != 0 || read.back() != '\n')
        return false;
    const std::string file = read.substr(first.size(), got - first.size() - 1);
    return !file.empty() && file.size() <= NAME_MAX && file.find_first_of("/\n") == std::string::npos &&
           scratchStem(file) == stem;
}

std::int64_t secondsOf(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec);
}

// Removes the scratch folder of that name in the folder parent when it is one a save of the file it is
// named after made and left behind: it holds the save's marker naming that file, nothing but files a
// save makes, no save holds its lock, and nothing in it was written for StaleScratchSeconds. Adds it
// to removed when it went.
void removeIfStale(int parent, const std::string& name, const std::string& shownFolder,
                   std::vector<RemovedScratch>& removed)
{
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    const int listing = ::dup(fd); // the lock stays with fd, which shares it
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        ::close(fd);
        return;
    }
    // The file the folder's name says it belongs to: the name without ".saving-" and six characters,
    // the file's whole name or, for a long one, its start.
    const std::string stem = name.substr(0, name.size() - 14);
    std::vector<std::string> files;
    bool ours = true;
    bool marked = false;
    std::uint64_t bytes = 0;
    std::int64_t newest = secondsOf(st.st_mtim);
    while (const dirent* e = ::readdir(dir)) {
        const std::string file = e->d_name;
        if (file == "." || file == "..")
            continue;
        struct stat fs;
        if (!ScratchFolder::madeBySave(file) || ::fstatat(fd, file.c_str(), &fs, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(fs.st_mode)) {
            ours = false;
            break;
        }
        if (file == ScratchFolder::MarkerName) {
            const int marker = ::openat(fd, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            marked = marker >= 0 && marksFileOf(marker, stem);
            if (marker >= 0)
                ::close(marker);
        }
        bytes += static_cast<std::uint64_t>(fs.st_size);
        newest = std::max(newest, secondsOf(fs.st_mtim));
        files.push_back(file);
    }
    ::closedir(dir);
    // A time ahead of this machine's clock (another machine's, on a share) counts as written just now.
    const bool old = static_cast<std::int64_t>(std::time(nullptr)) - newest >= StaleScratchSeconds;
    struct stat named;
    if (ours && marked && old && ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
        // The marker last: a folder that cannot be emptied keeps its proof.
        for (const std::string& file : files)
            if (file != ScratchFolder::MarkerName)
                ::unlinkat(fd, file.c_str(), 0);
        ::unlinkat(fd, ScratchFolder::MarkerName, 0);
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
            removed.push_back({shownFolder + "/" + name, bytes});
    }
    ::close(fd);
}


// Appends the entries as they were stored into the archive, without inflating them.
bool appendStoredEntries(const std::string& archive, const std::vector<const StoredEntry*>& entries, std::string* error)
{
    if (entries.empty())
        return true;
    zipFile zf = zipOpen64(archive.c_str(), APPEND_STATUS_ADDINZIP);
    if (!zf) {
        setError(error, "cannot reopen the new archive");
        return false;
    }
    bool ok = true;
    for (const StoredEntry* e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        info.dosDate = e->dosDate;
        const int zip64 = e->size >= 0xffffffffULL || e->data.size() >= 0xffffffffULL ? 1 : 0;
        ok = zipOpenNewFileInZip2_64(zf, e->name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e->method,
                                     Z_DEFAULT_COMPRESSION, 1, zip64) == ZIP_OK;
        for (std::size_t done = 0; ok && done < e->data.size();) {
            const unsigned n = static_cast<unsigned>(std::min<std::size_t>(e->data.size() - done, 1u << 30));
            ok = zipWriteInFileInZip(zf, e->data.data() + done, n) == ZIP_OK;
            done += n;
        }
        ok = zipCloseFileInZipRaw64(zf, e->size, e->crc) == ZIP_OK && ok;
        if (!ok) {
            setError(error, "copying the entry " + e->name + " failed");
            break;
        }
    }
    ok = zipClose(zf, nullptr) == ZIP_OK && ok;
    if (!ok && error && error->empty())
        setError(error, "the new archive could not be completed");
    return ok;
}

std::shared_ptr<VantorSoft::Vantor_File> openStream(const std::string& path)
{
    auto f = std::make_shared<VantorSoft::Vantor_File>();
    f->SetName(path);
    if (!f->OpenAsBin("wb"))
        return nullptr;
    return f;
}

} // namespace

std::vector<RemovedScratch> RemoveStaleScratch(const std::string& folder)
{
    std::vector<RemovedScratch> removed;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return removed;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir)) {
        if ((e->d_type == DT_DIR || e->d_type == DT_UNKNOWN) && isScratchFolderName(e->d_name))
            found.push_back(e->d_name);
    }
    for (const std::string& name : found)
        removeIfStale(::dirfd(dir), name, folder, removed);
    ::closedir(dir);
    return removed;
}

SaveLock::SaveLock(const std::string& path, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        int locked = ::flock(fd, LOCK_EX | LOCK_NB);
        if (locked != 0 && errno == EBADF) {
            // Where locks are kept on a server (NFS) an exclusive one needs a file open for writing.
            ::close(fd);
            fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return;
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        }
        if (locked != 0) {
            const int why = errno;
            ::close(fd);
            if (why != EWOULDBLOCK && why != EINTR)
                return; // no such locks here
            if (std::chrono::steady_clock::now() >= deadline) {
                m_failed = true;
                return;
            }
            // Another save's hold lasts from its last look at the file to its rename: moments.
            const struct timespec pause = {0, 5 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
            continue;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            return;
        }
        ::close(fd); // replaced meanwhile: the file the name holds now is the one to hold
    }
}

SaveLock::~SaveLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RemoveScratchOfRunningSaves()
{
    for (ScratchSlot& slot : g_scratch) {
        if (slot.state.load() != 2)
            continue;
        const int files = slot.files.load();
        for (int i = std::min(files, static_cast<int>(ScratchSlot::MaxFiles)) - 1; i >= 0; --i) {
            char path[PATH_MAX];
            std::size_t used = 0;
            path[0] = '\0';
            if (append(path, sizeof path, &used, slot.folder) && append(path, sizeof path, &used, "/") &&
                append(path, sizeof path, &used, slot.names[i]))
                ::unlink(path);
        }
        ::rmdir(slot.folder);
    }
}

bool WriteArchive(VantorSoft::Vantor_Document& document, const ProgramDocuments& documents,
                  const std::string& requested, std::string* error, const std::vector<StoredEntry>* entries,
                  const ReplaceHooks* hooks)
{
    using namespace VantorSoft;
    if (requested.empty()) {
        setError(error, "no file name given");
        return false;
    }
    if (entries) {
        for (const StoredEntry& e : *entries) {
            // Stored under its whole name or not at all: a name cut short (at a NUL byte, or to the
            // 65,535 bytes the directory holds) may become the name of another entry.
            if (e.name.size() > 0xFFFF || e.name.find('\0') != std::string::npos) {
                setError(error, "the entry \"" + e.name.substr(0, std::min<std::size_t>(e.name.find('\0'), 64)) +
                                    "...\" cannot be stored under its whole name");
                return false;
            }
        }
    }
    const std::string path = SaveTarget(requested);
    struct stat replaced;
    const bool replacing = ::stat(path.c_str(), &replaced) == 0;
    if (replacing && !S_ISREG(replaced.st_mode)) {
        setError(error, requested + " is not a regular file");
        return false;
    }
    // Write access is asked of the file itself, not only of its folder: the folder alone would let a
    // rename replace a file its owner made read-only.
    if (replacing && ((replaced.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) {
        setError(error, requested + " is read-only");
        return false;
    }
    ScratchFolder scratch(path);
    if (!scratch.ok()) {
        setError(error, "cannot write in the folder " + folderOf(path) + ": " + std::strerror(errno));
        return false;
    }

    const std::string instancePath = scratch.file(EntryName(InstanceKey));
    const std::string indexPath = scratch.file(EntryName(IndexKey));
    const std::string meshPath = scratch.file(EntryName(MeshKey));
    auto instances = openStream(instancePath);
    auto index = openStream(indexPath);
    auto mesh = openStream(meshPath);
    if (!instances || !index || !mesh) {
        setError(error, "cannot create the record streams beside " + path);
        return false;
    }

    rapidjson::Document materials, geometries, properties, pmi, info;
    for (auto& top : document.TopInstances()) {
        if (!top)
            continue;
        top->ToBuffer(instances);
        top->ToProtoTypeBuffer(index, mesh, &materials, &geometries);
        top->ToPropertyBuffer(&properties, true);
        top->ToPMIBuffer(&pmi);
    }
    Vantor_Infomation::ToPropertyBuffer(&info);

    bool streamsOk = true;
    for (auto* f : {&instances, &index, &mesh}) {
        streamsOk = (*f)->Close() && streamsOk;
        streamsOk = !(*f)->HasError() && streamsOk;
    }
    if (!streamsOk) {
        setError(error, "writing the model's record streams failed (disk full, or a model too large for the format)");
        return false;
    }

    struct Text {
        const char* key;
        std::string text;
    };
    std::vector<Text> texts = {
        {MaterialKey, jsonText(materials)}, {GeometryKey, jsonText(geometries)}, {PropertyKey, jsonText(properties)},
        {PmiKey, jsonText(pmi)},            {InfoKey, jsonText(info)},
    };
    const std::pair<const char*, const std::string*> programDocs[] = {
        {NoteKey, &documents.note},       {ViewKey, &documents.view},       {SectionKey, &documents.section},
        {MeasureKey, &documents.measure}, {AnimationKey, &documents.animation},
    };
    for (const auto& d : programDocs) {
        if (!d.second->empty())
            texts.push_back({d.first, *d.second});
    }

    std::vector<std::pair<std::string, std::string>> members = {
        {EntryName(InstanceKey), instancePath}, {EntryName(IndexKey), indexPath}, {EntryName(MeshKey), meshPath}};
    for (const Text& t : texts) {
        const std::string file = scratch.file(EntryName(t.key));
        if (!writeText(file, t.text)) {
            setError(error, std::string("writing the ") + t.key + " document failed");
            return false;
        }
        members.push_back({EntryName(t.key), file});
    }

    // The entries carried over: plain ones packed like the members above, stored ones copied after.
    std::vector<const StoredEntry*> stored;
    if (entries) {
        int plain = 0;
        for (const StoredEntry& e : *entries) {
            if (e.stored) {
                stored.push_back(&e);
                continue;
            }
            const std::string file = scratch.file(ScratchFolder::EntryFilePrefix + std::to_string(plain++));
            if (!writeText(file, e.data)) {
                setError(error, "writing the entry " + e.name + " failed");
                return false;
            }
            members.push_back({e.name, file});
        }
    }

    const std::string archive = scratch.file(ScratchFolder::ArchiveName);
    for (const auto& m : members) {
        const int rc = Vantor_Document::AddFileToZip(m.second, archive, m.first);
        if (rc != 0) {
            setError(error, "packing " + m.first + " failed (code " + std::to_string(rc) + ")");
            return false;
        }
    }
    if (!appendStoredEntries(archive, stored, error))
        return false;
    if (replacing)
        FileUtil::TakeOver(archive, replaced);
    if (!FileUtil::SyncPath(archive)) {
        setError(error, "the new archive could not be flushed to disk");
        return false;
    }
    if (hooks && hooks->built)
        hooks->built(archive);
    // From the last look at the file to the rename, no other save of it may do the same.
    const SaveLock lock(path);
    if (lock.failed()) {
        setError(error, "another save of " + requested + " still holds it");
        return false;
    }
    if (hooks && hooks->check) {
        const std::string refused = hooks->check();
        if (!refused.empty()) {
            setError(error, refused);
            return false;
        }
    }
    if (std::rename(archive.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace " + requested + ": " + std::strerror(errno));
        return false;
    }
    // The new name is on the disk only once the folder is: until then a power cut may bring back the
    // old file. Some file systems cannot sync a folder; the file is in place either way.
    FileUtil::SyncPath(folderOf(path), O_DIRECTORY);
    return true;
}

bool ReadMember(const std::string& path, const std::string& key, std::string& bytes, std::string* error)
{
    char** blocks = nullptr;
    std::vector<int> sizes;
    const int rc = VantorSoft::Vantor_Document::LoadDataFromZip(path, key, &blocks, sizes);
    if (rc == -102) {
        setError(error, "cannot open " + path + " as a model archive");
        return false;
    }
    if (rc < 0) {
        setError(error, "the member " + EntryName(key) + " of " + path + " is damaged (code " + std::to_string(rc) + ")");
        return false;
    }
    if (sizes.empty()) {
        setError(error, path + " has no member " + EntryName(key));
        return false;
    }
    std::string out;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.append(blocks[i], static_cast<std::size_t>(sizes[i]));
        std::free(blocks[i]);
    }
    std::free(blocks);
    bytes.swap(out);
    return true;
}

} // namespace DazoLayout
} // namespace Vantor
