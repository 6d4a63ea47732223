// The reader changes nothing of the process unasked: no allocator settings, no memory advice, no
// threads, unless its caller asks for the heap room; and a model is read whole and within its
// memory whatever the room may do: left out, asked for without the allocator settings it needs,
// or with every piece of advice the system refuses.
//
// This program stands in for the C library's madvise, mallopt and pthread_create, counting the
// calls and passing them on (madvise may be told to fail), so what the reader asks of the system
// is seen as it asks.

#include "ReaderFixtures.h"
#include "support/FreshProcess.h"

#include "vantor/dazoreader/DazoHeap.h"
#include "vantor/dazoreader/DazoReaderWriter.h"

#include <gtest/gtest.h>

#include <osg/Geometry>
#include <osg/NodeVisitor>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> adviceCalls{0};
std::atomic<bool> refuseAdvice{false};
std::atomic<int> settingCalls{0};
std::atomic<int> threadsStarted{0};

} // namespace

extern "C" int madvise(void* address, size_t length, int advice) noexcept
{
    ++adviceCalls;
    if (refuseAdvice) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_madvise, address, length, advice));
}

extern "C" int mallopt(int parameter, int value) noexcept
{
    ++settingCalls;
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "mallopt"));
    return real ? real(parameter, value) : 0;
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) noexcept
{
    ++threadsStarted;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real ? real(thread, attributes, start, argument) : EAGAIN;
}

using namespace reader_test;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SanitizerHeap = true; // the sanitizer's allocator replaces glibc's
#else
constexpr bool SanitizerHeap = false;
#endif

// A model of a few parts, each a grid of points over one face, every part's points its own.
const int Parts = 4;
const int Side = 300; // points along a grid's side: some 180,000 triangles and 2 MB of points a part

float height(int part, int x, int y)
{
    return static_cast<float>(part) + 0.001f * static_cast<float>((x * 7 + y * 13) % 101);
}

std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

struct Content {
    unsigned triangles = 0;
    std::uint64_t points = 0;  // the parts' point hashes summed, so the order of parts does not count
    std::uint64_t indices = 0; // the same of their triangle lists
};

bool writeGridModel(const std::string& path, Content& expected)
{
    auto top = place("Grids", nullptr, 0, 0, 0);
    top->Assembly(true);
    for (int part = 0; part < Parts; ++part) {
        auto body = std::make_shared<Vantor_Body>();
        std::vector<Vantor_PNT32> points;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x)
                points.push_back(Vantor_PNT32{static_cast<float>(x), static_cast<float>(y), height(part, x, y)});
        }
        std::vector<unsigned> indices;
        for (int y = 0; y + 1 < Side; ++y) {
            for (int x = 0; x + 1 < Side; ++x) {
                const unsigned a = static_cast<unsigned>(y * Side + x), b = a + 1, c = a + Side, d = c + 1;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        }
        expected.triangles += static_cast<unsigned>(indices.size() / 3);
        expected.points += mix(14695981039346656037ull, points.data(), points.size() * sizeof(Vantor_PNT32));
        expected.indices += mix(14695981039346656037ull, indices.data(), indices.size() * sizeof(unsigned));
        body->PointsArray(points);
        auto face = std::make_shared<Vantor_Face>();
        face->PointsIndexArray(indices);
        face->Material(material(200, 200, 200));
        body->FacesArray().push_back(face);
        auto proto = std::make_shared<Vantor_Prototype>();
        proto->SubBodies({body});
        top->AddSubInstance(place("Grid " + std::to_string(part), proto, 0, 0, 0));
    }
    Vantor_Document document;
    document.AddTopInstances(top);
    std::string error;
    return Vantor::DazoLayout::WriteArchive(document, {}, path, &error);
}

// What the scene holds of the grids: each body's point array and triangle list, once.
struct ReadContent : osg::NodeVisitor {
    ReadContent() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(0xffffffff); }
    void apply(osg::Geode& geode) override
    {
        for (unsigned int d = 0; d < geode.getNumDrawables(); ++d) {
            const osg::Geometry* g = geode.getDrawable(d)->asGeometry();
            if (!g)
                continue;
            const osg::Array* points = g->getVertexArray();
            if (points && seen.insert(points).second) {
                content.points += mix(14695981039346656037ull, points->getDataPointer(), points->getTotalDataSize());
                bytes += points->getTotalDataSize();
            }
            const osg::Array* normals = g->getNormalArray();
            if (normals && seen.insert(normals).second)
                bytes += normals->getTotalDataSize();
            for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p) {
                const auto* list = dynamic_cast<const osg::DrawElementsUInt*>(g->getPrimitiveSet(p));
                if (list && list->getMode() == GL_TRIANGLES && seen.insert(list).second) {
                    content.triangles += list->getNumIndices() / 3;
                    content.indices += mix(14695981039346656037ull, list->getDataPointer(), list->getTotalDataSize());
                    bytes += list->getTotalDataSize();
                }
            }
        }
    }
    std::set<const void*> seen;
    Content content;
    std::size_t bytes = 0; // of the points, normals and triangle lists
};

// One way the reader may be asked to read.
struct Tuning {
    const char* name;
    bool room;          // the caller asks for the heap room
    bool settings;      // the program made the allocator settings the room needs, first thing
    bool defaults;      // and then something put glibc's defaults back
    bool refuseAdvice;  // the system refuses every piece of memory advice
};

const Tuning Tunings[] = {
    {"off", false, false, false, false},
    {"the room without the allocator settings", true, false, false, false},
    {"the room after glibc's defaults came back", true, true, true, false},
    {"on", true, true, false, false},
    {"on, every piece of advice refused", true, true, false, true},
};

// The read of the model in this process, as the loader reads: on a thread of its own.
void readAs(const Tuning& tuning, const std::string& path, const Content& expected)
{
    if (tuning.settings)
        Vantor::DazoRead::HeapRoom::useAllocatorSettings();
    if (tuning.defaults) { // large blocks are mappings of their own again
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TOP_PAD, 128 << 10);
    }
    refuseAdvice = tuning.refuseAdvice;
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const long before = statusKb("VmRSS:");
    const int advice = adviceCalls, settings = settingCalls, threads = threadsStarted;
    osg::ref_ptr<osg::Node> root;
    std::string error;
    std::thread loader([&] {
        DazoReaderWriter reader;
        reader.setHeapRoom(tuning.room);
        root = reader.readNode(path);
        error = reader.lastError();
    });
    loader.join();
    const long peakKb = statusKb("VmHWM:") - before;
    const int advised = adviceCalls - advice, helpers = threadsStarted - threads - 1; // less the loader

    ASSERT_TRUE(root.valid()) << error;
    ReadContent read;
    root->accept(read);
    EXPECT_EQ(read.content.triangles, expected.triangles);
    EXPECT_EQ(read.content.points, expected.points);
    EXPECT_EQ(read.content.indices, expected.indices);
    // The scene's arrays (some 17 MB) and a little more while the read works: the inflater's
    // buffers, the records, huge pages of the room the scene does not fill to the end. (A
    // sanitizer's shadow of the memory counts in the figure too.)
    if (!SanitizerHeap)
        EXPECT_LE(peakKb, static_cast<long>(read.bytes >> 10) + (8 << 10));

    EXPECT_EQ(settingCalls - settings, 0) << "the reader changed the allocator's settings";
    // The room marks the heap's memory and starts helpers only on glibc's own heap, under the
    // settings it needs, and when asked for.
    const bool roomMade = tuning.room && tuning.settings && !tuning.defaults && !SanitizerHeap;
    if (roomMade) {
        EXPECT_GT(advised, 0);
        EXPECT_GT(helpers, 0);
    } else {
        EXPECT_EQ(advised, 0) << "memory advice without a room";
        EXPECT_EQ(helpers, 0) << "threads without a room";
    }
}

} // namespace

TEST(DazoReadTuning, ReadsWholeAndWithinItsMemoryHoweverTuned)
{
    if (fresh_process::isChild()) {
        const int which = std::atoi(std::getenv("NERIO_TUNING_CASE"));
        Content expected;
        expected.triangles = static_cast<unsigned>(std::strtoul(std::getenv("NERIO_TUNING_TRIANGLES"), nullptr, 10));
        expected.points = std::strtoull(std::getenv("NERIO_TUNING_POINTS"), nullptr, 10);
        expected.indices = std::strtoull(std::getenv("NERIO_TUNING_INDICES"), nullptr, 10);
        readAs(Tunings[which], std::getenv("NERIO_TUNING_MODEL"), expected);
        return;
    }
    dazo_test::ScratchDir dir;
    const std::string model = dir.file("grids.dazo");
    Content expected;
    ASSERT_TRUE(writeGridModel(model, expected));
    // Each read in a process of its own: the allocator's settings and the memory figures are the process's.
    for (std::size_t i = 0; i < sizeof(Tunings) / sizeof(Tunings[0]); ++i) {
        SCOPED_TRACE(Tunings[i].name);
        EXPECT_EQ(fresh_process::run("DazoReadTuning.ReadsWholeAndWithinItsMemoryHoweverTuned",
                                     {{"NERIO_TUNING_CASE", std::to_string(i)},
                                      {"NERIO_TUNING_MODEL", model},
                                      {"NERIO_TUNING_TRIANGLES", std::to_string(expected.triangles)},
                                      {"NERIO_TUNING_POINTS", std::to_string(expected.points)},
                                      {"NERIO_TUNING_INDICES", std::to_string(expected.indices)}}),
                  0);
    }
}
