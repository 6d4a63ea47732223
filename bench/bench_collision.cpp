// Interference check of a whole model against itself, as the dialog's "object 1 vs all" and
// "Selected object" modes run it: reads the model, takes its bottom parts and checks every pair at
// zero tolerance, with the contact option, and with a clearance. Prints the time, the pairs the
// broad phase kept and the pairs tested per second, then each pair found: its kind, its distance
// (the depth, for an interference) and its marks.
//
//   bench_collision <file.dazo> [clearance in mm, default 10] [--first]
//       --first runs the zero-tolerance check only
//   bench_collision make <file.dazo> <triangles per part> [--unit m|mm|um] [--at metres]
//       writes two closed, bumpy and noisy scan-like bodies of about that many triangles each,
//       0.42 m across together along their diagonal and overlapping by about 2 cm there, in the
//       unit given (metres by default), placed that many metres out on x and y (0 by default)

#include "vantor/collision/CollisionCallback.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/collision/CollisionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/model/Model.h"

#include "dazo/Vantor_Body.h"
#include "dazo/Vantor_Document.h"
#include "dazo/Vantor_Face.h"
#include "dazo/Vantor_Instance.h"
#include "dazo/Vantor_Prototype.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Counts the notifications, as the dialog would receive them.
struct CountingCallback : Vantor::CollisionCallback
{
    int progress = 0;
    int pairs = 0;
    void onProgress() override { ++progress; }
    void onPairChecked(const std::string&, const std::string&) override { ++pairs; }
};

using namespace VantorSoft;

// A closed body like a scan of a rounded object: a sphere of radius 0.11 m with broad bumps and a
// scanner's noise on every point, in latitude rings around two poles. `seed` varies the noise.
std::shared_ptr<Vantor_Prototype> scanBody(long triangles, double unit, unsigned seed)
{
    const double kPi = 3.14159265358979323846;
    // 2 * around * (bands - 1) triangles, cells about square.
    const long bands = std::max(2L, std::lround(std::sqrt(double(triangles) / (2.0 * 1.54)))) + 1;
    const long around = std::max(3L, std::lround(double(triangles) / (2.0 * double(bands - 1))));
    std::uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
    const auto noise = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53) * 2.0 - 1.0;
    };
    auto body = std::make_shared<Vantor_Body>();
    const auto add = [&](double theta, double phi) {
        const double x = std::sin(theta) * std::cos(phi), y = std::sin(theta) * std::sin(phi), z = std::cos(theta);
        double r = 0.11 * (1.0 + 0.03 * std::sin(3 * theta) * std::cos(5 * phi) + 0.015 * std::sin(7 * phi + 2 * theta));
        r += 0.0003 * noise();
        body->PointsArray().push_back({float(r * x * unit), float(r * y * unit), float(r * z * unit)});
        body->NormalsArray().push_back({float(x), float(y), float(z)});
    };
    add(0.0, 0.0);
    for (long i = 1; i < bands; ++i)
        for (long j = 0; j < around; ++j)
            add(kPi * double(i) / double(bands), 2 * kPi * double(j) / double(around));
    add(kPi, 0.0);
    const auto ring = [around](long i, long j) { return unsigned(1 + (i - 1) * around + (j % around)); };
    const unsigned south = unsigned(1 + (bands - 1) * around);
    auto face = std::make_shared<Vantor_Face>();
    std::vector<unsigned>& index = face->PointsIndexArray();
    for (long j = 0; j < around; ++j) {
        index.insert(index.end(), {0u, ring(1, j), ring(1, j + 1)});
        index.insert(index.end(), {south, ring(bands - 1, j + 1), ring(bands - 1, j)});
    }
    for (long i = 1; i + 1 < bands; ++i)
        for (long j = 0; j < around; ++j)
            index.insert(index.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

std::shared_ptr<Vantor_Instance> instance(const char* name, const std::shared_ptr<Vantor_Prototype>& proto, double x,
                                          double y, double z, unsigned number)
{
    auto inst = std::make_shared<Vantor_Instance>();
    inst->Name(name);
    inst->Prototype(proto);
    inst->PrototypeId(number);
    inst->Visible(true);
    inst->Assembly(!proto);
    inst->PlcMatrix()[Vantor::DazoLayout::TranslationIndex] = float(x);
    inst->PlcMatrix()[Vantor::DazoLayout::TranslationIndex + 1] = float(y);
    inst->PlcMatrix()[Vantor::DazoLayout::TranslationIndex + 2] = float(z);
    return inst;
}

int makePair(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_collision make <file.dazo> <triangles> [--unit m|mm|um] [--at metres]\n");
        return 2;
    }
    const std::string path = argv[2];
    const long triangles = std::atol(argv[3]);
    double unit = 1.0, at = 0.0;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--unit") == 0)
            unit = std::strcmp(argv[i + 1], "um") == 0 ? 1e6 : std::strcmp(argv[i + 1], "mm") == 0 ? 1e3 : 1.0;
        else if (std::strcmp(argv[i], "--at") == 0)
            at = std::atof(argv[i + 1]);
    }
    if (triangles < 8) {
        std::fprintf(stderr, "bench_collision: give at least 8 triangles\n");
        return 2;
    }
    // Both under one assembly placed far out, so their distance is kept however far that is.
    auto top = instance("ScanPair", nullptr, at * unit, at * unit, at > 0 ? 300.0 * unit : 0.0, 0);
    top->AddSubInstance(instance("ScanA", scanBody(triangles, unit, 1), 0.0, 0.0, 0.0, 1));
    // Side by side along the diagonal: the boxes' overlap holds much surface of both that lies
    // outside the other body, as with two scans of an irregular object.
    const double step = 0.2 / std::sqrt(3.0);
    top->AddSubInstance(instance("ScanB", scanBody(triangles, unit, 2), step * unit, step * unit, step * unit, 2));
    Vantor_Document doc;
    doc.FileName(path);
    doc.AddTopInstances(top);
    std::string error;
    if (!Vantor::DazoLayout::WriteArchive(doc, {}, path, &error)) {
        std::fprintf(stderr, "bench_collision: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

void run(Vantor::CollisionManager& manager, const Vantor::CollisionManager::NodeList& parts, float interval,
         const char* what, bool self)
{
    manager.SetInterval(interval);
    CountingCallback callback;
    std::shared_ptr<Vantor::CollisionInfoList> results;
    if (self)
        results = manager.DetectSelfCollision(parts, &callback);
    else
        results = manager.DetectMultiToMulti(parts, parts, &callback);
    const auto s = manager.GetLastStatistics();
    std::printf("%s\n  %.2f s in all (triangles %.2f, broad phase %.3f, search trees %.2f, pairs %.2f)\n"
                "  parts %zu, triangles %zu, pairs kept %zu, tested %zu (%.0f pairs/s), found %zu, %d progress notices\n",
                what, s.seconds, s.gatherSeconds, s.broadPhaseSeconds, s.buildSeconds, s.pairSeconds, s.parts,
                s.triangles, s.candidatePairs, s.pairsTested, s.pairSeconds > 0 ? double(s.pairsTested) / s.pairSeconds : 0.0,
                s.results, callback.progress);
    if (!results || results->size() > 20)
        return;
    static const char* const kinds[] = {"interference", "contact", "clearance"};
    for (const Vantor::CollisionInfo& info : *results) {
        const int kind = int(info.type);
        std::printf("  %s vs %s: %s, distance %.9g, %zu marks:", info.node1 ? info.node1->getName().c_str() : "?",
                    info.node2 ? info.node2->getName().c_str() : "?", kind >= 0 && kind < 3 ? kinds[kind] : "?",
                    double(info.minDistance()), info.contacts.size());
        for (const Vantor::CollisionPoint& p : info.contacts)
            std::printf(" (%.9g %.9g %.9g; %.9g)", double(p.position.x()), double(p.position.y()),
                        double(p.position.z()), double(p.distance));
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "make") == 0)
        return makePair(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_collision <file.dazo> [clearance] [--first]\n");
        return 2;
    }
    const float clearance = argc > 2 ? float(std::atof(argv[2])) : 10.0f;
    const bool firstOnly = argc > 3 && std::strcmp(argv[3], "--first") == 0;
    DazoReaderWriter reader;
    const auto start = std::chrono::steady_clock::now();
    osg::ref_ptr<osg::Node> root = reader.readNode(argv[1]);
    osg::ref_ptr<Vantor::Model> top = root ? Vantor::Model::GetTopModel(root) : nullptr;
    if (!top) {
        std::fprintf(stderr, "bench_collision: cannot read %s\n", argv[1]);
        return 1;
    }
    std::printf("read in %.2f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Vantor::CollisionManager::NodeList parts;
    Vantor::OsgHelper::GetBottomNode(top.get(), parts, 1);

    Vantor::CollisionManager manager;
    run(manager, parts, 0.0f, "whole model vs all, zero tolerance", false);
    if (firstOnly)
        return 0;
    run(manager, parts, 0.01f, "whole model vs all, contact", false);
    const std::string label = "whole model vs all, clearance " + std::to_string(int(clearance));
    run(manager, parts, clearance, label.c_str(), false);
    const osg::BoundingSphere bound = top->getBound();
    const float a = 1.5f * float(bound.radius());
    manager.InitCollisionWorld(osg::Vec3f(bound.center()) - osg::Vec3f(a, a, a), osg::Vec3f(bound.center()) + osg::Vec3f(a, a, a));
    run(manager, parts, clearance, (label + ", self, hashed").c_str(), true);
    manager.SetThreadCount(1);
    run(manager, parts, clearance, (label + ", one thread").c_str(), false);
    return 0;
}
