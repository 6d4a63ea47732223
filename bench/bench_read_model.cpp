// The first read of a model in a fresh process, over the floor: a fresh process that inflates every
// member of the same archive into one reused buffer, the least any reader of the format must do.
// The read runs with the viewer's memory tuning (the allocator settings its start-up makes and the
// reader's heap room) and without, each as the table's own line. The floor and the reads run as
// processes of this program, in turn, so each round's ratios are taken under the same load; the
// table shows the median of the rounds and their range.
//
//   bench_read_model [--rounds N] [--tuning on|off|both] <file.dazo>...
//                                     the table, a line a model and tuning (5 rounds, both by default)
//   bench_read_model --floor <file.dazo>               one floor in this process
//   bench_read_model --read [--tuning on|off] <file.dazo>   one read in this process (tuned by default)
//
// The read runs on a thread of its own, as the viewer's loader reads; the time is the read alone
// (from the reader's creation to the scene): the process's start, the binding of its symbols and
// its end are in neither figure. Page faults are counted for the reading thread and for the whole
// process during the read (the room's helpers included): unlike the times, they hardly move with
// the machine's load.

#include "ProcessStatus.h"
#include "vantor/dazoreader/DazoHeap.h"
#include "vantor/dazoreader/DazoReaderWriter.h"

#include <minizip/unzip.h>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: every member of the archive inflated into one reused buffer, checksums checked, with
// nothing kept. Minizip directly, so no change to the reader's own member stream moves it.
bool inflateAll(const std::string& path, unsigned long long& bytes)
{
    bytes = 0;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return false;
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (int rc = unzGoToFirstFile(zip); ok && rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        ok = unzOpenCurrentFile(zip) == UNZ_OK;
        int got = 0;
        while (ok && (got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            bytes += static_cast<unsigned long long>(got);
        ok = ok && got == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
    }
    unzClose(zip);
    return ok;
}

// Triangles as placed, and the bytes of the distinct arrays the scene holds.
struct Measure : osg::NodeVisitor {
    Measure() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(0xffffffff); }
    void apply(osg::Geode& geode) override
    {
        for (unsigned int d = 0; d < geode.getNumDrawables(); ++d) {
            const osg::Geometry* g = geode.getDrawable(d)->asGeometry();
            if (!g)
                continue;
            for (const osg::Array* a : {g->getVertexArray(), g->getNormalArray(), g->getTexCoordArray(0)}) {
                if (a && arrays.insert(a).second)
                    bytes += a->getTotalDataSize();
            }
            for (unsigned int p = 0; p < g->getNumPrimitiveSets(); ++p) {
                const osg::PrimitiveSet* ps = g->getPrimitiveSet(p);
                if (ps->getMode() == GL_TRIANGLES)
                    triangles += ps->getNumIndices() / 3;
                if (const auto* e = dynamic_cast<const osg::DrawElements*>(ps)) {
                    if (primitives.insert(ps).second)
                        bytes += e->getTotalDataSize();
                }
            }
        }
    }
    std::set<const void*> arrays, primitives;
    unsigned long long triangles = 0;
    unsigned long long bytes = 0;
};

int floorHere(const char* path)
{
    unsigned long long bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    if (!inflateAll(path, bytes))
        return 1;
    std::printf("floor %.6f %llu\n", since(start), bytes);
    std::fflush(stdout);
    return 0;
}

long minorFaults(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_minflt;
}

// Processor time of the calling thread, user and system.
double threadCpu()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A tuned read is read as the viewer reads: with the allocator settings its start-up makes before
// anything allocates, and the reader's heap room.
int readHere(const char* path, bool tuned)
{
    if (tuned)
        Vantor::DazoRead::HeapRoom::useAllocatorSettings();
    const long rssBefore = statusKb("VmRSS");
    osg::ref_ptr<osg::Node> root;
    double took = 0, cpu = 0;
    long loaderFaults = 0;
    std::string error;
    const long processFaults = minorFaults(RUSAGE_SELF);
    std::thread loader([&] {
        const long faults = minorFaults(RUSAGE_THREAD);
        const double cpuBefore = threadCpu();
        const auto start = std::chrono::steady_clock::now();
        DazoReaderWriter reader;
        reader.setHeapRoom(tuned);
        root = reader.readNode(path);
        took = since(start);
        cpu = threadCpu() - cpuBefore;
        loaderFaults = minorFaults(RUSAGE_THREAD) - faults;
        if (!root)
            error = reader.lastError();
    });
    pthread_setname_np(loader.native_handle(), "loader");
    loader.join();
    const long allFaults = minorFaults(RUSAGE_SELF) - processFaults;
    if (!root) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, error.c_str());
        return 1;
    }
    const long peakKb = statusKb("VmHWM") - rssBefore;
    Measure measure;
    root->accept(measure);
    std::printf("read %.6f %ld %llu %llu %ld %ld %.6f\n", took, peakKb, measure.triangles, measure.bytes, loaderFaults,
                allFaults, cpu);
    std::fflush(stdout);
    std::_Exit(0); // the figures are taken; freeing the scene is no part of them
}

// Runs this program with the arguments and gives its one line of output ("" on failure). Symbols
// are bound as the process starts, so neither figure holds the binding of the functions it calls.
std::string runSelf(const std::string& mode, const std::string& path)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return "";
    self[n] = 0;
    const std::string line = std::string("LD_BIND_NOW=1 '") + self + "' " + mode + " '" + path + "'";
    FILE* child = popen(line.c_str(), "r");
    if (!child)
        return "";
    char out[512] = {0};
    const bool got = std::fgets(out, sizeof(out), child) != nullptr;
    return pclose(child) == 0 && got ? out : "";
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The figures of one way of reading a model, a value a round.
struct Reads {
    bool tuned = true;
    std::vector<double> read, ratio, cpu, peakMb, loaderFaults, allFaults;
};

struct Model {
    std::string path;
    std::vector<double> floor;
    std::vector<Reads> reads;
    unsigned long long inflated = 0, triangles = 0, geometry = 0;
};

// One round: the floor and each read in fresh processes, their order turned by one from round to round.
bool round(Model& m, int r)
{
    const std::size_t steps = m.reads.size() + 1; // the floor is the last step
    double floorTime = 0;
    std::vector<double> readTime(m.reads.size()), cpu(m.reads.size()), peakKb(m.reads.size()),
        loaderFaults(m.reads.size()), allFaults(m.reads.size());
    for (std::size_t i = 0; i < steps; ++i) {
        const std::size_t step = (i + static_cast<std::size_t>(r)) % steps;
        if (step == m.reads.size()) {
            const std::string out = runSelf("--floor", m.path);
            if (std::sscanf(out.c_str(), "floor %lf %llu", &floorTime, &m.inflated) != 2)
                return false;
        } else {
            const std::string out = runSelf(m.reads[step].tuned ? "--read --tuning on" : "--read --tuning off", m.path);
            long peak = 0, loader = 0, all = 0;
            if (std::sscanf(out.c_str(), "read %lf %ld %llu %llu %ld %ld %lf", &readTime[step], &peak, &m.triangles,
                            &m.geometry, &loader, &all, &cpu[step]) != 7)
                return false;
            peakKb[step] = peak;
            loaderFaults[step] = loader;
            allFaults[step] = all;
        }
    }
    m.floor.push_back(floorTime);
    for (std::size_t k = 0; k < m.reads.size(); ++k) {
        Reads& reads = m.reads[k];
        reads.read.push_back(readTime[k]);
        reads.ratio.push_back(readTime[k] / floorTime);
        reads.cpu.push_back(cpu[k]);
        reads.peakMb.push_back(peakKb[k] / 1024.0);
        reads.loaderFaults.push_back(loaderFaults[k]);
        reads.allFaults.push_back(allFaults[k]);
    }
    return true;
}

std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return floorHere(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--read") == 0) {
        if (argc == 3)
            return readHere(argv[2], true);
        if (argc == 5 && std::strcmp(argv[2], "--tuning") == 0 &&
            (std::strcmp(argv[3], "on") == 0 || std::strcmp(argv[3], "off") == 0))
            return readHere(argv[4], std::strcmp(argv[3], "on") == 0);
    }

    int rounds = 5;
    std::vector<bool> tunings{true, false};
    std::vector<Model> models;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--tuning") == 0 && i + 1 < argc) {
            const std::string which = argv[++i];
            tunings = which == "on" ? std::vector<bool>{true} : which == "off" ? std::vector<bool>{false} : tunings;
            usage = usage || (which != "on" && which != "off" && which != "both");
        } else if (argv[i][0] != '-') {
            models.emplace_back(), models.back().path = argv[i];
        } else {
            usage = true;
        }
    }
    if (usage || models.empty()) {
        std::fprintf(stderr, "usage: bench_read_model [--rounds N] [--tuning on|off|both] <file.dazo>...\n"
                             "       bench_read_model --floor <file.dazo>\n"
                             "       bench_read_model --read [--tuning on|off] <file.dazo>\n");
        return 2;
    }
    for (Model& m : models) {
        for (bool tuned : tunings)
            m.reads.emplace_back(), m.reads.back().tuned = tuned;
    }
    // One read of each first, so every file lies in the page cache for every figure.
    for (Model& m : models) {
        if (runSelf("--floor", m.path).empty()) {
            std::fprintf(stderr, "cannot inflate %s\n", m.path.c_str());
            return 1;
        }
    }
    for (int r = 0; r < rounds; ++r) {
        for (Model& m : models) {
            if (!round(m, r)) {
                std::fprintf(stderr, "the read or the floor of %s failed\n", m.path.c_str());
                return 1;
            }
        }
    }

    std::printf("First read in a fresh process over the floor (a fresh process inflating every member into one\n"
                "reused buffer); medians of %d rounds, the ratio taken within each round; goal: at most 1.40.\n"
                "Tuning on: the viewer's allocator settings and the reader's heap room; off: glibc's defaults and\n"
                "no room (the viewer with NERIO_MEMORY_TUNING=off). cpu: the reading thread's processor time;\n"
                "faults: its page faults, and the whole process's during the read (the room's helpers too).\n\n",
                rounds);
    std::printf("%-16s %6s %10s %9s %9s %9s %10s %11s %9s %8s %8s %9s %9s\n", "model", "tuning", "triangles",
                "inflated", "floor", "read", "read/floor", "(range)", "cpu", "faults", "(all)", "geometry", "peak mem");
    for (const Model& m : models) {
        for (const Reads& reads : m.reads) {
            const auto range = std::minmax_element(reads.ratio.begin(), reads.ratio.end());
            char spread[32];
            std::snprintf(spread, sizeof(spread), "%.2f-%.2f", *range.first, *range.second);
            std::printf("%-16s %6s %10llu %6.1f MB %7.3f s %7.3f s %10.2f %11s %7.3f s %8.0f %8.0f %6.1f MB %6.1f MB\n",
                        baseName(m.path).c_str(), reads.tuned ? "on" : "off", m.triangles, m.inflated / 1048576.0,
                        median(m.floor), median(reads.read), median(reads.ratio), spread, median(reads.cpu),
                        median(reads.loaderFaults), median(reads.allFaults), m.geometry / 1048576.0, median(reads.peakMb));
        }
    }
    return 0;
}
