// Interference check of a whole model against itself, as the dialog's "object 1 vs all" and
// "Selected object" modes run it: reads the model, takes its bottom parts and checks every pair at
// zero tolerance, with the contact option, and with a clearance. Prints the time, the pairs the
// broad phase kept and the pairs tested per second, then each pair found: its kind, its distance
// (the depth, for an interference) and its marks.
//
//   bench_collision <file.dazo> [clearance in mm, default 10] [--first]
//       --first runs the zero-tolerance check only
//   bench_collision make <file.dazo> <triangles per part> [--unit m|mm|um] [--at metres] [--step metres]
//       writes two closed, bumpy and noisy scan-like bodies of about that many triangles each,
//       0.42 m across together along their diagonal and overlapping by about 2 cm there, in the
//       unit given (metres by default), placed that many metres out on x and y (0 by default);
//       --step moves the second that far along the diagonal instead of 0.2 (0: two scans of one
//       body, near-coincident)
//   bench_collision house <file.dazo> [--at metres]
//       a house of 110 parts, some 36,000 triangles, in metres: slabs, wall panels, inner walls,
//       round columns, stairs and roof beams, nearly all touching face to face, five beams reaching
//       0.1 into the walls; placed that far out on x and y
//   bench_collision stacked <file.dazo> <parts>
//       that many copies of one small box placed at one spot
//   bench_collision degenerate <file.dazo>
//       twelve parts under placements no query can work with (scaled by 3e38, infinite through
//       nesting, flattened, projective), beside two overlapping boxes
//
// Peak memory is printed at the end (the process's maximum resident size).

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
#include <functional>
#include <vector>
#include <sys/resource.h>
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

// A closed box from lo to hi, each face a grid of k by k cells, triangles facing outwards.
std::shared_ptr<Vantor_Prototype> boxBody(const float lo[3], const float hi[3], int k)
{
    auto body = std::make_shared<Vantor_Body>();
    auto face = std::make_shared<Vantor_Face>();
    std::vector<unsigned>& index = face->PointsIndexArray();
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // u x v points outwards.
            const int u = side ? (axis + 1) % 3 : (axis + 2) % 3, v = side ? (axis + 2) % 3 : (axis + 1) % 3;
            const unsigned base = unsigned(body->PointsArray().size());
            for (int i = 0; i <= k; ++i)
                for (int j = 0; j <= k; ++j) {
                    float p[3];
                    p[axis] = side ? hi[axis] : lo[axis];
                    p[u] = i == k ? hi[u] : lo[u] + (hi[u] - lo[u]) * float(i) / float(k);
                    p[v] = j == k ? hi[v] : lo[v] + (hi[v] - lo[v]) * float(j) / float(k);
                    float n[3] = {0, 0, 0};
                    n[axis] = side ? 1.0f : -1.0f;
                    body->PointsArray().push_back({p[0], p[1], p[2]});
                    body->NormalsArray().push_back({n[0], n[1], n[2]});
                }
            const auto at = [&](int i, int j) { return base + unsigned(i * (k + 1) + j); };
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j)
                    index.insert(index.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

// A closed round column on the origin, from z0 to z1.
std::shared_ptr<Vantor_Prototype> columnBody(float radius, float z0, float z1, int segments, int rings)
{
    const double kPi = 3.14159265358979323846;
    auto body = std::make_shared<Vantor_Body>();
    auto face = std::make_shared<Vantor_Face>();
    std::vector<unsigned>& index = face->PointsIndexArray();
    for (int r = 0; r <= rings; ++r)
        for (int i = 0; i < segments; ++i) {
            const double a = 2 * kPi * i / segments;
            body->PointsArray().push_back({float(radius * std::cos(a)), float(radius * std::sin(a)), z0 + (z1 - z0) * float(r) / float(rings)});
            body->NormalsArray().push_back({float(std::cos(a)), float(std::sin(a)), 0.0f});
        }
    const unsigned bottom = unsigned(body->PointsArray().size()), top = bottom + 1;
    body->PointsArray().push_back({0, 0, z0});
    body->PointsArray().push_back({0, 0, z1});
    body->NormalsArray().push_back({0, 0, -1});
    body->NormalsArray().push_back({0, 0, 1});
    const auto at = [segments](int r, int i) { return unsigned(r * segments + (i % segments)); };
    for (int i = 0; i < segments; ++i) {
        for (int r = 0; r < rings; ++r)
            index.insert(index.end(), {at(r, i), at(r, i + 1), at(r + 1, i + 1), at(r, i), at(r + 1, i + 1), at(r + 1, i)});
        index.insert(index.end(), {bottom, at(0, i + 1), at(0, i), top, at(rings, i), at(rings, i + 1)});
    }
    body->FacesArray().push_back(face);
    auto proto = std::make_shared<Vantor_Prototype>();
    proto->SubBodies({body});
    return proto;
}

bool write(Vantor_Document& doc, const std::string& path)
{
    doc.FileName(path);
    std::string error;
    if (!Vantor::DazoLayout::WriteArchive(doc, {}, path, &error)) {
        std::fprintf(stderr, "bench_collision: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

int makeHouse(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_collision house <file.dazo> [--at metres]\n");
        return 2;
    }
    double at = 0.0;
    for (int i = 3; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--at") == 0)
            at = std::atof(argv[i + 1]);
    auto top = instance("House", nullptr, at, at, 0.0, 0);
    unsigned number = 1;
    int parts = 0;
    const auto box = [&](const std::string& name, float x0, float y0, float z0, float x1, float y1, float z1, int k) {
        const float lo[3] = {0, 0, 0}, hi[3] = {x1 - x0, y1 - y0, z1 - z0};
        top->AddSubInstance(instance(name.c_str(), boxBody(lo, hi, k), x0, y0, z0, number++));
        ++parts;
    };
    // Slabs 10 by 8 m, 0.3 thick, under each storey and as the roof; storeys 2.8 m high.
    const float storey = 3.1f;
    for (int s = 0; s < 3; ++s)
        box("Slab" + std::to_string(s), 0, 0, s * storey - 0.3f, 10, 8, s * storey, 14);
    for (int s = 0; s < 2; ++s) {
        const float z0 = s * storey, z1 = z0 + 2.8f;
        const std::string at = "S" + std::to_string(s) + "_";
        // Outer walls 0.3 thick in panels of 1 m, end to end, standing on the slab and under the next.
        for (int i = 0; i < 10; ++i) {
            box(at + "South" + std::to_string(i), float(i), 0, z0, float(i + 1), 0.3f, z1, 4);
            box(at + "North" + std::to_string(i), float(i), 7.7f, z0, float(i + 1), 8, z1, 4);
        }
        const float ys[] = {0.3f, 1.3f, 2.3f, 3.3f, 4.3f, 5.3f, 6.3f, 7.0f, 7.7f};
        for (int i = 0; i + 1 < 9; ++i) {
            box(at + "West" + std::to_string(i), 0, ys[i], z0, 0.3f, ys[i + 1], z1, 4);
            box(at + "East" + std::to_string(i), 9.7f, ys[i], z0, 10, ys[i + 1], z1, 4);
        }
        // Inner walls between the outer ones, face to face with them.
        box(at + "Inner0", 4.9f, 0.3f, z0, 5.1f, 7.7f, z1, 8);
        box(at + "Inner1", 0.3f, 3.9f, z0, 4.9f, 4.1f, z1, 8);
        box(at + "Inner2", 5.1f, 3.9f, z0, 9.7f, 4.1f, z1, 8);
        // Round columns standing on the slab, under the next.
        const float columns[5][2] = {{7.5f, 2.0f}, {7.5f, 6.0f}, {2.5f, 2.0f}, {2.5f, 6.0f}, {6.5f, 6.5f}};
        for (int c = 0; c < 5; ++c) {
            top->AddSubInstance(instance((at + "Column" + std::to_string(c)).c_str(), columnBody(0.15f, 0, 2.8f, 48, 4),
                                         columns[c][0], columns[c][1], z0, number++));
            ++parts;
        }
    }
    // Stairs: steps resting on each other.
    for (int i = 0; i < 8; ++i)
        box("Step" + std::to_string(i), 6.0f + 0.3f * i, 4.3f, float(i) * 0.25f, 6.3f + 0.3f * i, 5.3f, float(i + 1) * 0.25f, 4);
    // Roof beams on the roof slab, five of them reaching 0.1 into a wall.
    for (int i = 0; i < 6; ++i)
        box("Beam" + std::to_string(i), 0.5f + 1.5f * i, 0.3f, 2 * storey, 0.7f + 1.5f * i, 7.7f, 2 * storey + 0.4f, 6);
    for (int i = 0; i < 5; ++i)
        box("BeamIn" + std::to_string(i), 0.2f, 1.0f + 1.4f * i, 0.5f, 2.0f, 1.2f + 1.4f * i, 0.8f, 6);
    Vantor_Document doc;
    doc.AddTopInstances(top);
    std::printf("%d parts\n", parts);
    return write(doc, argv[2]) ? 0 : 1;
}

int makeStacked(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_collision stacked <file.dazo> <parts>\n");
        return 2;
    }
    const long count = std::atol(argv[3]);
    auto top = instance("Stack", nullptr, 0, 0, 0, 0);
    const float lo[3] = {0, 0, 0}, hi[3] = {0.1f, 0.05f, 0.02f};
    const auto proto = boxBody(lo, hi, 1);
    for (long i = 0; i < count; ++i)
        top->AddSubInstance(instance(("Part" + std::to_string(i)).c_str(), proto, 0, 0, 0, 1));
    Vantor_Document doc;
    doc.AddTopInstances(top);
    return write(doc, argv[2]) ? 0 : 1;
}

int makeDegenerate(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_collision degenerate <file.dazo>\n");
        return 2;
    }
    auto top = instance("Degenerate", nullptr, 0, 0, 0, 0);
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    const auto proto = boxBody(lo, hi, 2);
    top->AddSubInstance(instance("Good0", proto, 0, 0, 0, 1));
    top->AddSubInstance(instance("Good1", proto, 0.5f, 0.2f, 0.2f, 1));
    unsigned n = 0;
    const auto broken = [&](const std::function<void(float*)>& set, bool nested) {
        const std::string name = "Broken" + std::to_string(n++);
        auto part = instance(name.c_str(), proto, 0, 0, 0, 1);
        set(part->PlcMatrix().m);
        if (nested) {
            // The same placement above it as well: finite each, infinite or lost together.
            auto holder = instance((name + "Holder").c_str(), nullptr, 0, 0, 0, 0);
            set(holder->PlcMatrix().m);
            holder->AddSubInstance(part);
            top->AddSubInstance(holder);
        } else {
            top->AddSubInstance(part);
        }
    };
    const auto scale = [](float s) { return [s](float* m) { m[0] = m[5] = m[10] = s; }; };
    broken(scale(3e38f), false);
    broken(scale(-3e38f), false);
    broken(scale(3e38f), true); // infinite
    broken(scale(1e30f), false);
    broken([](float* m) { m[12] = 3e38f; }, false);
    broken([](float* m) { m[12] = 3e38f; m[0] = 0; }, true);
    broken([](float* m) { m[5] = m[10] = 0; }, false); // rank 1
    broken([](float* m) { m[0] = m[5] = m[10] = 0; }, false); // rank 0
    broken([](float* m) { m[1] = 1; m[2] = 1; m[4] = 1; m[6] = 1; m[8] = 1; m[9] = 1; m[0] = m[5] = m[10] = 1; }, false);
    broken([](float* m) { m[3] = 0.5f; }, false); // projective
    broken([](float* m) { m[15] = 0; }, false);
    broken([](float* m) { m[7] = 1e-3f; m[11] = 2; }, false);
    Vantor_Document doc;
    doc.AddTopInstances(top);
    return write(doc, argv[2]) ? 0 : 1;
}

int makePair(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_collision make <file.dazo> <triangles> [--unit m|mm|um] [--at metres]\n");
        return 2;
    }
    const std::string path = argv[2];
    const long triangles = std::atol(argv[3]);
    double unit = 1.0, at = 0.0, offset = 0.2;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--step") == 0)
            offset = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--unit") == 0)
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
    const double step = offset / std::sqrt(3.0);
    top->AddSubInstance(instance("ScanB", scanBody(triangles, unit, 2), step * unit, step * unit, step * unit, 2));
    Vantor_Document doc;
    doc.AddTopInstances(top);
    return write(doc, path) ? 0 : 1;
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
                "  parts %zu, triangles %zu, pairs kept %zu, tested %zu (%.0f pairs/s), found %zu, %d progress notices\n"
                "  pairs left out %zu, parts skipped %zu\n",
                what, s.seconds, s.gatherSeconds, s.broadPhaseSeconds, s.buildSeconds, s.pairSeconds, s.parts,
                s.triangles, s.candidatePairs, s.pairsTested, s.pairSeconds > 0 ? double(s.pairsTested) / s.pairSeconds : 0.0,
                s.results, callback.progress, s.pairsLeftOut, s.partsSkipped);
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

void printPeak()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "make") == 0)
        return makePair(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "house") == 0)
        return makeHouse(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "stacked") == 0)
        return makeStacked(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "degenerate") == 0)
        return makeDegenerate(argc, argv);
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
    if (firstOnly) {
        printPeak();
        return 0;
    }
    run(manager, parts, 0.01f, "whole model vs all, contact", false);
    const std::string label = "whole model vs all, clearance " + std::to_string(int(clearance));
    run(manager, parts, clearance, label.c_str(), false);
    const osg::BoundingSphere bound = top->getBound();
    const float a = 1.5f * float(bound.radius());
    manager.InitCollisionWorld(osg::Vec3f(bound.center()) - osg::Vec3f(a, a, a), osg::Vec3f(bound.center()) + osg::Vec3f(a, a, a));
    run(manager, parts, clearance, (label + ", self, hashed").c_str(), true);
    manager.SetThreadCount(1);
    run(manager, parts, clearance, (label + ", one thread").c_str(), false);
    printPeak();
    return 0;
}
