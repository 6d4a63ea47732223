#include "DazoTestUtil.h"

#include "vantor/dazoreader/DazoArchiveLayout.h"

#include "dazo/Vantor_Body.h"
#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_Edge.h"
#include "dazo/Vantor_Face.h"
#include "dazo/Vantor_Geometry.h"
#include "dazo/Vantor_Instance.h"
#include "dazo/Vantor_Material.h"
#include "dazo/Vantor_Prototype.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <thread>
#include <cstdlib>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VantorSoft;
namespace L = Vantor::DazoLayout;
using dazo_test::ScratchDir;

namespace {

// A part with one planar quad face and its four edges; points enough to make the mesh large.
std::shared_ptr<Vantor_Prototype> platePrototype(int extraPoints = 0)
{
    auto body = std::make_shared<Vantor_Body>();
    std::vector<Vantor_PNT32> pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < extraPoints; ++i)
        pts.push_back(Vantor_PNT32{static_cast<float>(i), static_cast<float>(i * 7 % 13), static_cast<float>(i % 5)});
    body->PointsArray(pts);
    auto face = std::make_shared<Vantor_Face>();
    face->PointsIndexArray({0, 1, 2, 0, 2, 3});
    face->Geometry(std::make_shared<Vantor_PlaneFace>());
    auto blue = std::make_shared<Vantor_Material>();
    blue->DiffuseColor(Vantor_RGBA{0, 0, 255, 255});
    face->Material(blue);
    for (unsigned i = 0; i < 4; ++i) {
        auto e = std::make_shared<Vantor_Edge>();
        e->PointsIndexArray({i, (i + 1) % 4});
        e->Geometry(std::make_shared<Vantor_GeoLine>());
        face->EdgesArray().push_back(e);
    }
    body->FacesArray({face});
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

Vantor_Document smallModel(int extraPoints = 0)
{
    Vantor_Document doc;
    auto top = std::make_shared<Vantor_Instance>();
    top->Name("Top");
    auto proto = platePrototype(extraPoints);
    for (int i = 0; i < 3; ++i) {
        auto child = std::make_shared<Vantor_Instance>();
        child->Prototype(proto);
        child->PlcMatrix()[L::TranslationIndex] = static_cast<float>(i);
        top->AddSubInstance(child);
    }
    doc.AddTopInstances(top);
    return doc;
}

std::vector<std::string> leftovers(const std::string& folder)
{
    std::vector<std::string> found;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name).find(".saving-") != std::string::npos)
                found.push_back(e->d_name);
        }
        closedir(d);
    }
    return found;
}

// The syncs and renames of this process, in order, while a Recording lives: "fsync <path>",
// "rename <to>". The functions below stand in for the C library's and pass every call on.
std::mutex g_callsMutex;
std::vector<std::string>* g_calls = nullptr;

void record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(g_callsMutex);
    if (g_calls)
        g_calls->push_back(call);
}

struct Recording {
    std::vector<std::string> calls;
    Recording()
    {
        std::lock_guard<std::mutex> lock(g_callsMutex);
        g_calls = &calls;
    }
    ~Recording()
    {
        std::lock_guard<std::mutex> lock(g_callsMutex);
        g_calls = nullptr;
    }
    std::size_t find(const std::string& call, std::size_t from = 0) const
    {
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i] == call)
                return i;
        return std::string::npos;
    }
};

std::string realPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Makes a folder holding empty files of these names.
void makeFolder(const std::string& path, const std::vector<std::string>& files)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    for (const std::string& f : files)
        dazo_test::writeFile(path + "/" + f, "");
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

extern "C" int fsync(int fd)
{
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    record("fsync " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0));
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    record(std::string("rename ") + to);
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

// Opening, saving, the command line and the window all ask this one question.
TEST(DazoLayout, WhatNamesAModelFile)
{
    const struct {
        const char* path;
        bool model;
    } cases[] = {
        {"x.dazo", true},
        {"X.DAZO", true},
        {"part.liteprt", true},
        {"PART.LitePrt", true},
        {"/home/me/models/pump.v2.dazo", true},
        {"C:\\models\\pump.dazo", true},
        {"old.dazo/part.dazo", true},
        {"x.dazo.bak", false},
        {"x.dazo~", false},
        {"x.dazo/", false},
        {"models.dazo/readme", false},
        {".dazo", false},
        {"/home/me/.dazo", false},
        {"x.dazox", false},
        {"x.daz", false},
        {"dazo", false},
        {"x.json", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L::IsModelFileName(c.path), c.model) << "\"" << c.path << "\"";
}

TEST(DazoLayout, CompleteArchiveHasTheDocumentedMembers)
{
    ScratchDir dir;
    Vantor_Document doc = smallModel();
    L::ProgramDocuments programDocs;
    programDocs.view = R"({"userview_list":[]})";
    programDocs.note = R"({"notes":[]})";
    const std::string path = dir.file("plate.dazo");
    std::string error;
    ASSERT_TRUE(L::WriteArchive(doc, programDocs, path, &error)) << error;

    EXPECT_EQ(dazo_test::listEntries(path),
              "model.instance|model.protoindex|model.mesh|model.material|model.geometry|model.property|"
              "model.pmi|model.info|model.note|model.view\n");
    const auto test = dazo_test::run("unzip -t '" + path + "'");
    EXPECT_EQ(test.first, 0) << test.second;
    EXPECT_EQ(test.second.find("warning"), std::string::npos) << test.second;
    // Extracting gives plain files in the folder: no absolute or parent paths.
    const auto extract = dazo_test::run("cd '" + dir.path() + "' && mkdir x && cd x && unzip -q '" + path + "' && ls");
    EXPECT_EQ(extract.first, 0) << extract.second;
    EXPECT_EQ(extract.second.find("warning"), std::string::npos) << extract.second;

    std::string bytes;
    ASSERT_TRUE(L::ReadMember(path, L::InstanceKey, bytes, &error)) << error;
    EXPECT_EQ(bytes.size(), 4u * 104);
    ASSERT_TRUE(L::ReadMember(path, L::IndexKey, bytes, &error)) << error;
    EXPECT_EQ(bytes.size(), 16u) << "one prototype for three instances";
    ASSERT_TRUE(L::ReadMember(path, L::ViewKey, bytes, &error)) << error;
    EXPECT_EQ(bytes, programDocs.view);
    for (const char* key : {L::MaterialKey, L::GeometryKey, L::PropertyKey, L::InfoKey, L::PmiKey}) {
        ASSERT_TRUE(L::ReadMember(path, key, bytes, &error)) << key << ": " << error;
        rapidjson::Document json;
        json.Parse(bytes.c_str());
        EXPECT_TRUE(json.IsObject()) << key << ": " << bytes;
    }
    std::string kept = "kept";
    EXPECT_FALSE(L::ReadMember(path, L::AnimationKey, kept, &error));
    EXPECT_EQ(kept, "kept");
    EXPECT_FALSE(error.empty());

    // Saving the same objects again gives the same complete archive content.
    const std::string again = dir.file("again.dazo");
    ASSERT_TRUE(L::WriteArchive(doc, programDocs, again, &error)) << error;
    std::string first, second;
    ASSERT_TRUE(L::ReadMember(path, L::MeshKey, first));
    ASSERT_TRUE(L::ReadMember(again, L::MeshKey, second));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(DazoLayout, FailedSaveLeavesTheExistingArchiveUntouched)
{
    ScratchDir dir;
    const std::string existing = dir.file("model.dazo");
    Vantor_Document original = smallModel();
    ASSERT_TRUE(L::WriteArchive(original, {}, existing));
    const std::string before = dazo_test::readFile(existing);
    dazo_test::writeFile(dir.file("plain-file"), "x");
    ASSERT_EQ(system(("mkdir '" + dir.file("folder.dazo") + "'").c_str()), 0);

    struct Case {
        const char* what;
        std::string target;
    };
    const Case cases[] = {
        {"folder missing", dir.file("missing/model.dazo")},
        {"folder is a file", dir.file("plain-file/model.dazo")},
        {"target is a folder", dir.file("folder.dazo")},
        {"no name", ""},
    };
    Vantor_Document doc = smallModel();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(L::WriteArchive(doc, {}, c.target, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    // A full disk, simulated by a file-size limit in a child process: the write fails part-way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{30000, 30000};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool reported = false;
        {
            // Scoped, so nothing is alive when the child ends (the leak checker runs at _exit).
            Vantor_Document big = smallModel(20000);
            std::string error;
            reported = !L::WriteArchive(big, {}, existing, &error) && !error.empty();
        }
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report the failure";

    EXPECT_EQ(dazo_test::readFile(existing), before);
    EXPECT_TRUE(leftovers(dir.path()).empty());
    EXPECT_EQ(dazo_test::run("unzip -tq '" + existing + "'").first, 0);
}

// A save works for every name the file system allows (255 bytes), though its scratch folder's name
// would pass that: saved anew and over an earlier file, with nothing left beside it.
TEST(DazoLayout, ASaveWorksForTheLongestNames)
{
    ScratchDir dir;
    std::string cjk80, cjk82;
    for (int i = 0; i < 80; ++i)
        cjk80 += "\xe5\x9b\xbe"; // 3 bytes each
    cjk82 = cjk80 + "\xe5\x9b\xbe\xe5\x9b\xbe";
    const std::string names[] = {
        cjk80 + ".dazo",                       // 245 bytes
        std::string(236, 'a') + ".dazo",       // 241: the longest whose folder name fits whole
        std::string(237, 'b') + ".dazo",       // 242: the shortest that is cut
        std::string(250, 'c') + ".dazo",       // 255
        "dd" + cjk82 + "x.dazo",              // 254, cut within a character
    };
    Vantor_Document doc = smallModel();
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        ASSERT_LE(name.size(), 255u);
        const std::string path = dir.file(name);
        for (int round = 0; round < 2; ++round) {
            std::string error;
            EXPECT_TRUE(L::WriteArchive(doc, {}, path, &error)) << error;
            EXPECT_EQ(dazo_test::run("unzip -tq '" + path + "'").first, 0);
        }
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
}

// The new archive reaches the disk before it takes the model's name, and the folder after, so a
// power cut leaves either the old file or the new one under the name.
TEST(DazoLayout, SaveSyncsTheArchiveThenTheFolderAfterTheMove)
{
    ScratchDir dir;
    const std::string folder = realPath(dir.path());
    const std::string path = folder + "/synced.dazo";
    Vantor_Document doc = smallModel();
    Recording recording;
    ASSERT_TRUE(L::WriteArchive(doc, {}, path));
    const std::size_t moved = recording.find("rename " + path);
    ASSERT_NE(moved, std::string::npos);
    std::size_t archive = std::string::npos;
    for (std::size_t i = 0; i < moved; ++i)
        if (recording.calls[i].rfind("fsync " + path + ".saving-", 0) == 0 && recording.calls[i].find("/archive.zip") != std::string::npos)
            archive = i;
    EXPECT_NE(archive, std::string::npos);
    EXPECT_NE(recording.find("fsync " + folder, moved), std::string::npos);
}

namespace {

// What a save's marker holds for a scratch folder beside the file of that name.
std::string markerFor(const std::string& file)
{
    return "scratch folder of a save to\n" + file + "\n";
}

// Sets the modification time of the folder and everything in it that many seconds from now.
void setAge(const std::string& folder, long secondsAgo)
{
    const timespec when[2] = {{std::time(nullptr) - secondsAgo, 0}, {std::time(nullptr) - secondsAgo, 0}};
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                ::utimensat(AT_FDCWD, (folder + "/" + e->d_name).c_str(), when, AT_SYMLINK_NOFOLLOW);
        closedir(d);
    }
    ::utimensat(AT_FDCWD, folder.c_str(), when, AT_SYMLINK_NOFOLLOW);
}

} // namespace

// A save cut short (killed, or a power cut) leaves its scratch folder beside the model; a clean-up
// removes it once nothing holds it and it has long gone unwritten. Only a folder a save can be proven
// to have made goes: named so, holding the save's marker for the very file it is named after and only
// what a save writes. Everything else stays whatever it holds: folders of users named like scratch, the
// scratch of older writers (no marker), of a save still running (held, or written to lately, as one on
// another machine whose lock is not seen here), and whatever only looks like scratch.
TEST(DazoLayout, OnlyTheScratchOfSavesCutShortIsRemoved)
{
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.file("elsewhere").c_str(), 0700), 0);
    dazo_test::writeFile(dir.file("elsewhere/archive.zip"), "not scratch");
    enum Age { Old, Fresh, Ahead };
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* markerNames; // the file the marker names; none without a marker
        Age age;
        bool held; // a running save holds it
        bool removed;
    };
    const long hour = 3600;
    // A file name too long for the tag (247 bytes): its folder is named after the name's start, cut to
    // fit 255 bytes before a character's bytes (three each here): 2 + 79 * 3 = 239 bytes.
    std::string longName = "nn";
    for (int i = 0; i < 80; ++i)
        longName += "\xe5\x9b\xbe";
    longName += ".dazo";
    const std::string otherLong = "xx" + longName.substr(2);
    const std::string longFolder = longName.substr(0, 239) + ".saving-L0ng01";
    const std::string otherFolder = longName.substr(0, 239) + ".saving-L0ng02";
    const Case cases[] = {
        {longFolder.c_str(), {"model.mesh", "archive.zip"}, longName.c_str(), Old, false, true},
        {otherFolder.c_str(), {"model.mesh", "archive.zip"}, otherLong.c_str(), Old, false, false},
        {"m.da.saving-Cut001", {"archive.zip"}, "m.dazo", Old, false, false},
        {"m.dazo.saving-Ab12Cd", {"model.instance", "model.mesh", "model.view", "archive.zip"}, "m.dazo", Old, false, true},
        {"other.liteprt.saving-zz9999", {}, "other.liteprt", Old, false, true},
        {"m.dazo.saving-Ent0r1", {"entry-0", "entry-12", "model.note"}, "m.dazo", Old, false, true},
        {"m.dazo.saving-Q1w2E3", {"model.mesh", "archive.zip"}, "m.dazo", Old, true, false},
        {"m.dazo.saving-Fr35h0", {"model.mesh", "archive.zip"}, "m.dazo", Fresh, false, false},
        {"m.dazo.saving-Ahe4d0", {"archive.zip"}, "m.dazo", Ahead, false, false},
        {"m.dazo.saving-N0mark", {"model.instance", "model.mesh", "archive.zip"}, nullptr, Old, false, false},
        {"m.dazo.saving-Wr0ng1", {"archive.zip"}, "other.dazo", Old, false, false},
        {"Photos.saving-backup", {"archive.zip"}, nullptr, Old, false, false},
        {"unpacked.saving-2024Q1", {"model.instance", "model.mesh", "model.note"}, nullptr, Old, false, false},
        {"m.dazo.saving-abc", {"archive.zip"}, "m.dazo", Old, false, false},
        {"m.dazo.saving-Ab12Cd.old", {"archive.zip"}, "m.dazo", Old, false, false},
        {"m.dazo.saving-Xy34Zw", {"archive.zip", "notes.txt"}, "m.dazo", Old, false, false},
        {"m.dazo.saving-En7ry9", {"entry-x"}, "m.dazo", Old, false, false},
    };
    int holder = -1;
    for (const Case& c : cases) {
        makeFolder(dir.file(c.name), c.files);
        if (c.markerNames)
            dazo_test::writeFile(dir.file(c.name) + "/saving.marker", markerFor(c.markerNames));
        setAge(dir.file(c.name), c.age == Old ? 2 * hour : c.age == Ahead ? -2 * hour : 0);
        if (c.held) {
            holder = ::open(dir.file(c.name).c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        }
    }
    // An edited member in a user's folder; a marker that says more than the file's name.
    dazo_test::writeFile(dir.file("unpacked.saving-2024Q1/model.note"), "{\"note_list\":[]}");
    setAge(dir.file("unpacked.saving-2024Q1"), 2 * hour);
    makeFolder(dir.file("m.dazo.saving-L0nger"), {"archive.zip"});
    dazo_test::writeFile(dir.file("m.dazo.saving-L0nger/saving.marker"), markerFor("m.dazo") + "x");
    setAge(dir.file("m.dazo.saving-L0nger"), 2 * hour);
    ASSERT_EQ(::mkdir(dir.file("m.dazo.saving-Sub123").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.file("m.dazo.saving-Sub123/model.mesh").c_str(), 0700), 0);
    dazo_test::writeFile(dir.file("m.dazo.saving-Sub123/saving.marker"), markerFor("m.dazo"));
    setAge(dir.file("m.dazo.saving-Sub123"), 2 * hour);
    ASSERT_EQ(::symlink("elsewhere", dir.file("m.dazo.saving-L1nk00").c_str()), 0);
    dazo_test::writeFile(dir.file("elsewhere/saving.marker"), markerFor("m.dazo"));
    setAge(dir.file("elsewhere"), 2 * hour);
    dazo_test::writeFile(dir.file("m.dazo.saving-Ab12Cd/archive.zip"), std::string(1000, 'z'));
    setAge(dir.file("m.dazo.saving-Ab12Cd"), 2 * hour);

    const std::vector<L::RemovedScratch> removed = L::RemoveStaleScratch(dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(exists(dir.file(c.name)), !c.removed) << c.name;
    EXPECT_EQ(dazo_test::readFile(dir.file("Photos.saving-backup/archive.zip")), "");
    EXPECT_EQ(dazo_test::readFile(dir.file("unpacked.saving-2024Q1/model.note")), "{\"note_list\":[]}");
    EXPECT_TRUE(exists(dir.file("m.dazo.saving-L0nger/archive.zip")));
    EXPECT_TRUE(exists(dir.file("m.dazo.saving-Sub123/model.mesh")));
    EXPECT_TRUE(exists(dir.file("m.dazo.saving-L1nk00")));
    EXPECT_EQ(dazo_test::readFile(dir.file("elsewhere/archive.zip")), "not scratch");
    // Each folder removed is told, with its size.
    std::vector<std::string> told;
    for (const L::RemovedScratch& r : removed) {
        told.push_back(r.path);
        if (r.path == dir.file("m.dazo.saving-Ab12Cd")) {
            EXPECT_EQ(r.bytes, 1000 + markerFor("m.dazo").size());
        }
    }
    std::sort(told.begin(), told.end());
    std::vector<std::string> expected = {dir.file(longFolder), dir.file("m.dazo.saving-Ab12Cd"),
                                         dir.file("m.dazo.saving-Ent0r1"), dir.file("other.liteprt.saving-zz9999")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(told, expected);

    // Once the save holding it has ended, its folder is stale too.
    ::close(holder);
    EXPECT_EQ(L::RemoveStaleScratch(dir.path()).size(), 1u);
    EXPECT_FALSE(exists(dir.file("m.dazo.saving-Q1w2E3")));
}

// A save marks its scratch folder before anything else goes in, with the name of the file it replaces,
// so that the folder of a save killed at any point can be told for the writer's own.
TEST(DazoLayout, ASaveMarksItsScratchFolderFirst)
{
    ScratchDir dir;
    const std::string path = realPath(dir.path()) + "/marked.dazo";
    Vantor_Document doc = smallModel();
    std::string marker;
    std::vector<std::string> beside;
    L::ReplaceHooks hooks;
    hooks.built = [&](const std::string& archive) {
        const std::string folder = archive.substr(0, archive.rfind('/'));
        marker = dazo_test::readFile(folder + "/saving.marker");
        beside = leftovers(dir.path());
    };
    ASSERT_TRUE(L::WriteArchive(doc, {}, path, nullptr, nullptr, &hooks));
    EXPECT_EQ(marker, markerFor("marked.dazo"));
    EXPECT_EQ(beside.size(), 1u);
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

// One holder at a time of the save lock of a file, and the lock is of the file the name holds now: a
// lock on a file that was replaced meanwhile holds nothing. No file, no lock.
TEST(DazoLayout, TheSaveLockHoldsTheFileTheNameHolds)
{
    ScratchDir dir;
    const std::string path = dir.file("locked.dazo");
    {
        L::SaveLock none(path, 0);
        EXPECT_FALSE(none.held());
        EXPECT_FALSE(none.failed());
    }
    dazo_test::writeFile(path, "first");
    L::SaveLock first(path, 0);
    ASSERT_TRUE(first.held());
    {
        L::SaveLock second(path, 0);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.failed());
    }
    dazo_test::writeFile(dir.file("new"), "second");
    ASSERT_EQ(::rename(dir.file("new").c_str(), path.c_str()), 0);
    L::SaveLock afterReplace(path, 0);
    EXPECT_TRUE(afterReplace.held());
}

// Two saves of one file at once: the first holds the file's save lock from its look at the file to its
// rename, so the second looks only after the first replaced it, finds it changed and writes nothing.
TEST(DazoLayout, TwoSavesOfOneFileTakeTurnsAndTheSecondSeesTheFirst)
{
    ScratchDir dir;
    const std::string path = dir.file("raced.dazo");
    Vantor_Document doc = smallModel();
    ASSERT_TRUE(L::WriteArchive(doc, {}, path));
    struct stat original;
    ASSERT_EQ(::stat(path.c_str(), &original), 0);
    // The look each save makes: is the file still the one both windows opened?
    const auto unchanged = [&] {
        struct stat now;
        return ::stat(path.c_str(), &now) == 0 && now.st_ino == original.st_ino;
    };

    std::mutex m;
    std::condition_variable cv;
    bool firstLooking = false, secondBuilt = false, firstMayGo = false;
    const auto waitFor = [&](bool& flag) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return flag; });
    };
    const auto set = [&](bool& flag) {
        std::lock_guard<std::mutex> lock(m);
        flag = true;
        cv.notify_all();
    };

    L::ProgramDocuments firstNote, secondNote;
    firstNote.note = "first";
    secondNote.note = "second";
    L::ReplaceHooks firstHooks, secondHooks;
    bool heldWhileLooking = false;
    firstHooks.check = [&] {
        heldWhileLooking = L::SaveLock(path, 0).failed();
        set(firstLooking);
        waitFor(firstMayGo);
        return unchanged() ? std::string() : std::string("changed");
    };
    secondHooks.built = [&](const std::string&) { set(secondBuilt); };
    secondHooks.check = [&] { return unchanged() ? std::string() : std::string("changed"); };

    bool firstOk = false, secondOk = true;
    std::string secondError;
    std::thread first([&] {
        Vantor_Document d = smallModel();
        firstOk = L::WriteArchive(d, firstNote, path, nullptr, nullptr, &firstHooks);
    });
    ASSERT_TRUE(waitFor(firstLooking));
    std::thread second([&] {
        Vantor_Document d = smallModel();
        secondOk = L::WriteArchive(d, secondNote, path, &secondError, nullptr, &secondHooks);
    });
    // The second has its archive and goes for the lock while the first still holds it.
    const bool built = waitFor(secondBuilt);
    set(firstMayGo);
    first.join();
    second.join();
    ASSERT_TRUE(built);
    EXPECT_TRUE(heldWhileLooking);
    EXPECT_TRUE(firstOk);
    EXPECT_FALSE(secondOk);
    EXPECT_EQ(secondError, "changed");
    std::string note;
    ASSERT_TRUE(L::ReadMember(path, "note", note));
    EXPECT_EQ(note, "first");
    EXPECT_TRUE(leftovers(dir.path()).empty());
}
