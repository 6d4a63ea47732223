#pragma once

// The layout of a ".dazo" archive as our reader and writer share it (docs/dazo-format.md).
//
// Members are found by the text after the last '.' of their entry name and the first match wins,
// so every member has an extension of its own. Entry names are "model.<key>".
//
// Conventions of the records:
// - Placement matrices (instance records) are in the scene graph's row-vector layout: 16 floats
//   row by row, a point p is placed as p * M, the translation sits at indices 12, 13 and 14.
// - A face's point indices are a triangle list: every three indices make one triangle, counter-
//   clockwise seen from outside; the body's normals, when present, run parallel to its points.
// - An edge's point indices are a polyline over the body's points: consecutive indices are joined.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VantorSoft {
class Vantor_Document;
}

namespace Vantor {
namespace DazoLayout {

// Binary streams of the library.
extern const char* const InstanceKey;   // instance records, depth-first pre-order
extern const char* const IndexKey;      // prototype index records
extern const char* const MeshKey;       // body blocks
// JSON documents of the library.
extern const char* const MaterialKey;
extern const char* const GeometryKey;
extern const char* const PropertyKey;
extern const char* const PmiKey;
extern const char* const InfoKey;       // format and converter versions
// Documents of the program, stored as the program hands them over (UTF-8 JSON text).
extern const char* const NoteKey;
extern const char* const ViewKey;
extern const char* const SectionKey;
extern const char* const MeasureKey;
extern const char* const AnimationKey;

// Index of the translation in a placement matrix.
const int TranslationIndex = 12;

// Most bytes a JSON member (a document of the library or of the program) may unpack to. Real
// documents stay far below it: thousands of saved views with their pictures take some tens of MB,
// and a host may hand over at most 128 MB at once. A larger one is not inflated at all: the
// program's own documents are then left unread (a save keeps them as stored), any other makes the
// archive unreadable.
const std::uint64_t MaxDocumentSize = 256ull << 20;
// Most bytes the program's own documents (note, view, section, measure, animation) of one archive
// may unpack to together. Each is inflated, kept as stored and read by its manager, so five at the
// bound above would cost gigabytes for a file of a megabyte. Those read first (in the order of the
// keys above) that fit are read; one that would pass the total is left unread like a larger one.
const std::uint64_t MaxDocumentsSize = 256ull << 20;

struct Member {
    const char* key;
    bool binary;
    bool required; // written into every archive; the others only when the program has them
};

// Every member in the order the writer stores them.
const std::vector<Member>& Members();

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string& path);

// Whether a path names a model file: its last name (after the last '/' or '\\') is a name followed by
// ".dazo" or ".liteprt" in any case. Only the name is judged, the disk is not asked. Everything that
// opens, saves or accepts a model file asks this one function.
bool IsModelFileName(const std::string& path);

// "model.<key>"
std::string EntryName(const std::string& key);
// The key an entry is found by: the text after the last '.' of its name (the whole name without one).
std::string KeyOf(const std::string& entryName);
// Whether the reader and writer understand the member of that key (one of Members()).
bool IsKnownKey(const std::string& key);

// One archive entry carried into a new archive without being understood: as it was stored in an
// archive (compressed data with its checksum and size, copied as they are) or as plain bytes to pack.
struct StoredEntry {
    std::string name; // the entry's whole name
    std::string data;
    bool stored = false; // data is an archive's stored form; else plain bytes
    int method = 0;      // of the stored form: 0 stored, 8 deflated
    unsigned long crc = 0;
    std::uint64_t size = 0; // inflated size of the stored form
    unsigned long dosDate = 0;
};

// The program's own documents; an empty text leaves its member out.
struct ProgramDocuments {
    std::string note;
    std::string view;
    std::string section;
    std::string measure;
    std::string animation;

    // The text of the document of that member key; null for another key.
    std::string* byKey(const std::string& key);
};

// What a save asks its caller while it replaces the file; either may be left empty.
struct ReplaceHooks {
    // The new archive, complete and on the disk under a name of its own: the file the target's name
    // will hold. Called before the lock below is taken.
    std::function<void(const std::string& archive)> built;
    // Called while the save holds the target's save lock, right before the new archive takes its
    // name: an empty answer lets it, any other text refuses the save with that text as the reason.
    std::function<std::string()> check;
};

// Writes a complete archive of the document and the program's documents to path, then the given
// entries as they are (after every member of the writer's own). Everything is built in a scratch
// folder beside the target and moved over it only once all of it succeeded: a failed save leaves an
// existing file untouched, and the folder is synced after the move, so the new file survives a
// power cut. Entries keep their whole names (one that cannot be stored whole fails the save). A
// symbolic link is saved through: the file at the end of the link chain is replaced and the link
// stays. A file that is replaced keeps its permissions and, where the process may set them, its
// owner and group; one that is read-only (no write permission at all, or none for this process) is
// refused. An existing file is replaced under its save lock (SaveLock), with hooks->check asked
// under it. false with a reason in error on failure.
bool WriteArchive(VantorSoft::Vantor_Document& document, const ProgramDocuments& documents,
                  const std::string& path, std::string* error = nullptr,
                  const std::vector<StoredEntry>* entries = nullptr, const ReplaceHooks* hooks = nullptr);

// The lock every save of a file holds from its last look at the file to the rename that replaces it,
// so that two saves of one file cannot both find it unchanged and the second silently replace the
// first: an advisory lock (flock) on the file itself. A rename gives the name another file, so a lock
// taken on a file that was replaced meanwhile guards nothing: it is let go and taken again on the file
// the name holds now. A file that is not there, or a file system without such locks, gives no lock
// (held() false, failed() false). Another holder is waited for, up to waitMs.
class SaveLock {
public:
    explicit SaveLock(const std::string& path, int waitMs = 30000);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool held() const { return m_fd >= 0; }
    // Another holder kept the lock longer than the wait.
    bool failed() const { return m_failed; }

private:
    int m_fd = -1;
    bool m_failed = false;
};

// The file a save to path replaces: the end of its chain of symbolic links (also when that end does
// not exist yet), else path itself.
std::string SaveTarget(const std::string& path);

// A scratch folder the clean-up removed, and the bytes its files held.
struct RemovedScratch {
    std::string path;
    std::uint64_t bytes = 0;
};

// How long a scratch folder must have gone unwritten before a clean-up may take it for one a save
// cut short left behind: far longer than any save writes, so that a save whose lock this process
// cannot see (run on another machine over a share whose locks are per machine) keeps its folder.
const int StaleScratchSeconds = 3600;

// Removes the scratch folders in folder that saves cut short left behind (killed, or a power cut), and
// only those the writer can prove it made: named "<file>.saving-" and six letters or digits (for a
// file name too long for that, its start), holding the writer's marker that names that very file, nothing but files a save makes, no running save's
// lock, and nothing written for StaleScratchSeconds. Everything else stays, whatever it holds. The
// program does it when it opens a model and before it saves one; it logs what was removed.
std::vector<RemovedScratch> RemoveStaleScratch(const std::string& folder);

// Removes the scratch files and folders of the saves still running, with async-signal-safe calls
// only: for a handler of a signal that ends the process, so no half-written save stays behind.
void RemoveScratchOfRunningSaves();

// The bytes of one member; false (bytes untouched) when the archive cannot be read, the member is
// missing or damaged.
bool ReadMember(const std::string& path, const std::string& key, std::string& bytes, std::string* error = nullptr);

} // namespace DazoLayout
} // namespace Vantor
