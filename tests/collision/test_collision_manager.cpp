#include "CollisionFixtures.h"

#include "vantor/collision/CollisionCallback.h"
#include "vantor/collision/CollisionManager.h"
#include "vantor/util/LogHandler.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <cfloat>
#include <chrono>
#include <limits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Vantor;
using namespace collision_test;

namespace {

using NodeList = CollisionManager::NodeList;

// Records the notifications in order.
class RecordingCallback : public CollisionCallback
{
public:
    std::vector<std::string> calls;
    std::function<void(RecordingCallback&)> onProgressHook;
    std::function<void(RecordingCallback&)> onPairHook; // told while the pairs' queries run

    void onResultsChanged() override { calls.push_back("results"); }
    void onProgressReset() override { calls.push_back("reset"); }
    void onProgress() override
    {
        calls.push_back("progress");
        if (onProgressHook)
            onProgressHook(*this);
    }
    void onFinished() override { calls.push_back("finished"); }
    void onPairChecked(const std::string&, const std::string&) override
    {
        if (onPairHook)
            onPairHook(*this);
    }
    int count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }
};

struct Scene
{
    osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
    osg::ref_ptr<osg::Group> root = new osg::Group;
    Scene() { root->addChild(top.get()); }
    Vantor::Model* add(osg::ref_ptr<Vantor::Model> model)
    {
        top->addChild(model.get());
        return model.get();
    }
};

std::optional<CollisionInfo> only(const CollisionInfoList& results)
{
    if (results.size() != 1)
        return std::nullopt;
    return results.front();
}

const char* typeName(CollisionType type)
{
    switch (type) {
    case CollisionType::Interference: return "interference";
    case CollisionType::Contact: return "contact";
    case CollisionType::Clearance: return "clearance";
    }
    return "?";
}

} // namespace

// Two parts in every relation the check tells apart, each at the tolerances that matter.
TEST(CollisionManager, PairsAreClassifiedWithTheirDistances)
{
    struct Case
    {
        const char* what;
        osg::Vec3 min2, max2; // second box; the first is (0,0,0)-(10,10,10)
        float interval;
        bool reported;
        CollisionType type;
        float distance; // the smallest contact distance
        float slack;
    };
    const Case cases[] = {
        {"overlap by 2", {8, 2, 2}, {18, 8, 8}, 0.0f, true, CollisionType::Interference, -2.0f, 0.05f},
        {"overlap by 2, clearance asked", {8, 2, 2}, {18, 8, 8}, 5.0f, true, CollisionType::Interference, -2.0f, 0.05f},
        {"overlap by 0.5", {9.5f, 2, 2}, {18, 8, 8}, 0.0f, true, CollisionType::Interference, -0.5f, 0.02f},
        {"face to face, zero tolerance", {10, 2, 2}, {18, 8, 8}, 0.0f, false, CollisionType::Contact, 0, 0},
        {"face to face, contact tolerance", {10, 2, 2}, {18, 8, 8}, 0.01f, true, CollisionType::Contact, 0.0f, 1e-4f},
        {"gap 0.005, contact tolerance", {10.005f, 2, 2}, {18, 8, 8}, 0.01f, true, CollisionType::Contact, 0.005f, 1e-4f},
        {"gap 0.05, contact tolerance", {10.05f, 2, 2}, {18, 8, 8}, 0.01f, false, CollisionType::Contact, 0, 0},
        {"gap 3, clearance 5", {13, 2, 2}, {18, 8, 8}, 5.0f, true, CollisionType::Clearance, 3.0f, 1e-3f},
        {"gap 3, clearance 2", {13, 2, 2}, {18, 8, 8}, 2.0f, false, CollisionType::Clearance, 0, 0},
        {"diagonal gap 5, clearance 4", {13, 14, 2}, {18, 18, 8}, 4.0f, false, CollisionType::Clearance, 0, 0},
        {"diagonal gap 5, clearance 6", {13, 14, 2}, {18, 18, 8}, 6.0f, true, CollisionType::Clearance, 5.0f, 1e-3f},
        {"inside, no faces crossing", {3, 3, 3}, {6, 6, 6}, 0.0f, true, CollisionType::Interference, -4.0f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Vantor::Model* a = scene.add(boxPart("A", {0, 0, 0}, {10, 10, 10}));
        Vantor::Model* b = scene.add(boxPart("B", c.min2, c.max2));
        CollisionManager manager;
        manager.SetInterval(c.interval);
        auto results = manager.DetectMultiToMulti({a}, {b}, nullptr);
        ASSERT_TRUE(results);
        if (!c.reported) {
            EXPECT_TRUE(results->empty()) << typeName(results->front().type) << " " << results->front().minDistance();
            continue;
        }
        const std::optional<CollisionInfo> info = only(*results);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->node1.get(), a);
        EXPECT_EQ(info->node2.get(), b);
        EXPECT_STREQ(typeName(info->type), typeName(c.type));
        EXPECT_NEAR(info->minDistance(), c.distance, c.slack);
    }
}

// Round and placed parts: the bolt through a plate, and the transforms of the parts taken into account.
TEST(CollisionManager, PlacedAndRoundParts)
{
    Scene scene;
    Vantor::Model* plate = scene.add(boxPart("Plate", {0, 0, 0}, {200, 120, 10}));
    // The shank passes through the plate: its skin inside the plate is 5 deep at mid-thickness.
    Vantor::Model* bolt = scene.add(part("Bolt", cylinderGeometry(0, 0, 5, -20, 10, 32).get(), osg::Matrixd::translate(15, 15, 0)));
    // Turned by 45 degrees and moved so that its corner reaches 1.5 into the plate's far end.
    const double half = 5.0 * std::sqrt(2.0);
    Vantor::Model* turned = scene.add(part("Turned", boxGeometry({-5, -5, 0}, {5, 5, 5}).get(),
                                           osg::Matrixd::rotate(osg::PI_4, osg::Z_AXIS)
                                               * osg::Matrixd::translate(200 + half - 1.5, 60, 2)));
    // Scaled twice its size: 4 to 12 along x, clear of the plate by 2 above it.
    Vantor::Model* scaled = scene.add(part("Scaled", boxGeometry({2, 0, 0}, {6, 4, 4}).get(),
                                           osg::Matrixd::scale(2, 2, 2) * osg::Matrixd::translate(0, 50, 12)));
    CollisionManager manager;
    manager.SetInterval(3.0f);
    auto results = manager.DetectSelfCollision({plate, bolt, turned, scaled}, nullptr);
    ASSERT_EQ(results->size(), 3u);
    auto it = results->begin();
    EXPECT_EQ(it->node2.get(), bolt);
    EXPECT_EQ(it->type, CollisionType::Interference);
    EXPECT_NEAR(it->minDistance(), -5.0f, 0.3f);
    ++it;
    EXPECT_EQ(it->node2.get(), turned);
    EXPECT_EQ(it->type, CollisionType::Interference);
    EXPECT_LT(it->minDistance(), -0.5f);
    ++it;
    EXPECT_EQ(it->node2.get(), scaled);
    EXPECT_EQ(it->type, CollisionType::Clearance);
    EXPECT_NEAR(it->minDistance(), 2.0f, 1e-3f);

    const CollisionManager::Statistics stats = manager.GetLastStatistics();
    EXPECT_EQ(stats.parts, 4u);
    EXPECT_EQ(stats.results, 3u);
}

// Identical bolts in identical places of one plate give one depth, the true one: the shank's skin
// at mid-thickness lies 5 from both faces of the plate. The plate's two big triangles cut each bolt's
// region differently, which must not show in the depth.
TEST(CollisionManager, IdenticalBoltsGiveTheTrueDepth)
{
    Scene scene;
    NodeList plate{scene.add(boxPart("Plate", {0, 0, 0}, {200, 120, 10}))};
    NodeList bolts;
    for (const osg::Vec3d& at : {osg::Vec3d(15, 15, 0), osg::Vec3d(185, 15, 0), osg::Vec3d(185, 105, 0), osg::Vec3d(15, 105, 0)}) {
        // A round shank through the plate under a head resting on it.
        osg::ref_ptr<Vantor::Model> bolt = part("Bolt", cylinderGeometry(0, 0, 5, -20, 10, 32).get(), osg::Matrixd::translate(at));
        bolt->getChild(0)->asGeode()->addDrawable(boxGeometry({-8, -8, 10}, {8, 8, 16}).get());
        bolts.push_back(scene.add(bolt));
    }
    CollisionManager manager;
    auto results = manager.DetectMultiToMulti(plate, bolts, nullptr);
    ASSERT_EQ(results->size(), 4u);
    for (const CollisionInfo& info : *results) {
        SCOPED_TRACE(info.minDistance());
        EXPECT_EQ(info.type, CollisionType::Interference);
        EXPECT_LE(info.minDistance(), -5.0f + CollisionManager::DepthAccuracy);
        EXPECT_GE(info.minDistance(), -5.0f - 1e-4f);
    }
}

// Which pairs a check looks at: never a part against itself, each unordered pair once.
TEST(CollisionManager, EachUnorderedPairOnce)
{
    Scene scene;
    // A chain of boxes, each overlapping the next by 1.
    std::vector<Vantor::Model*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(scene.add(boxPart("Box" + std::to_string(i), {9.0f * i, 0, 0}, {9.0f * i + 10, 10, 10})));
    CollisionManager manager;

    // Lists sharing nodes.
    auto results = manager.DetectMultiToMulti({boxes[0], boxes[1], boxes[2]}, {boxes[1], boxes[2], boxes[0]}, nullptr);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(results->front().node1.get(), boxes[0]);
    EXPECT_EQ(results->front().node2.get(), boxes[1]);
    EXPECT_EQ(results->back().node1.get(), boxes[1]);
    EXPECT_EQ(results->back().node2.get(), boxes[2]);

    // A list against itself, and the same node listed twice.
    results = manager.DetectMultiToMulti({boxes[1], boxes[1]}, {boxes[1]}, nullptr);
    EXPECT_TRUE(results->empty());
    results = manager.DetectSelfCollision({boxes[0], boxes[1], boxes[1], boxes[2], boxes[3]}, nullptr);
    EXPECT_EQ(results->size(), 3u);

    // The spatial hash over a world box finds the same pairs as the tree.
    manager.InitCollisionWorld(osg::Vec3f(-50, -50, -50), osg::Vec3f(100, 100, 100));
    auto hashed = manager.DetectSelfCollision({boxes[0], boxes[1], boxes[2], boxes[3]}, nullptr);
    ASSERT_EQ(hashed->size(), 3u);
    auto h = hashed->begin();
    for (const CollisionInfo& info : *results) {
        EXPECT_EQ(h->node1, info.node1);
        EXPECT_EQ(h->node2, info.node2);
        ++h;
    }

    // Group 1 against the rest only: the pair inside group 1 is not asked for.
    results = manager.DetectMultiToMulti({boxes[0], boxes[1]}, {boxes[2], boxes[3]}, nullptr);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().node1.get(), boxes[1]);
}

// Parts placed from one definition share it and are still checked at their own places; parts without
// triangles and null nodes are left out.
TEST(CollisionManager, SharedDefinitionsAndEmptyParts)
{
    Scene scene;
    osg::ref_ptr<osg::Geometry> pin = cylinderGeometry(0, 0, 4, 0, 20, 24);
    Vantor::Model* p1 = scene.add(part("Pin", pin.get(), osg::Matrixd::translate(0, 0, 0)));
    Vantor::Model* p2 = scene.add(part("Pin", pin.get(), osg::Matrixd::translate(6, 0, 0)));
    Vantor::Model* p3 = scene.add(part("Pin", pin.get(), osg::Matrixd::translate(30, 0, 0)));
    osg::ref_ptr<Vantor::Model> empty = new Vantor::Model;
    scene.top->addChild(empty.get());
    CollisionManager manager;
    auto results = manager.DetectSelfCollision({p1, p2, p3, empty.get(), nullptr}, nullptr);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().node1.get(), p1);
    EXPECT_EQ(results->front().node2.get(), p2);
    EXPECT_EQ(manager.GetLastStatistics().parts, 3u);
}

// A run tells its start, its progress up to 1 and its end, last; results stay readable.
TEST(CollisionManager, RunNotifiesProgressAndEndsWithFinished)
{
    Scene scene;
    NodeList parts;
    for (int i = 0; i < 20; ++i)
        parts.push_back(scene.add(boxPart("Box" + std::to_string(i), {9.0f * i, 0, 0}, {9.0f * i + 10, 10, 10})));
    RecordingCallback callback;
    EXPECT_FALSE(callback.IsStopped());
    EXPECT_FALSE(callback.IsCompleted());
    CollisionManager manager;
    manager.DetectSelfCollision(parts, &callback);

    ASSERT_FALSE(callback.calls.empty());
    EXPECT_EQ(callback.calls.front(), "reset");
    EXPECT_EQ(callback.calls.back(), "finished");
    EXPECT_EQ(callback.count("finished"), 1);
    EXPECT_GE(callback.count("results"), 1);
    EXPECT_TRUE(callback.IsCompleted());
    callback.UpdateProcess();
    EXPECT_FLOAT_EQ(callback.GetProcess(), 1.0f);
    EXPECT_EQ(callback.GetResults()->size(), 19u);

    // A second run on the same callback starts from nothing.
    manager.DetectSelfCollision({parts.front()}, &callback);
    EXPECT_TRUE(callback.GetResults()->empty());
    EXPECT_TRUE(callback.IsCompleted());
}

// The stop flag ends a run early, at any stage, and the run still ends with onFinished.
TEST(CollisionManager, StopFlagEndsTheRunEarly)
{
    Scene scene;
    NodeList parts;
    for (int i = 0; i < 60; ++i)
        parts.push_back(scene.add(part("Pin", cylinderGeometry(3.0f * i, 0, 2, 0, 10, 400).get())));

    struct Case
    {
        const char* when;
        float stopAt; // stop on the first progress at or past this fraction
    };
    for (const Case& c : {Case{"before anything", -1.0f}, Case{"after the broad phase", 0.1f}}) {
        SCOPED_TRACE(c.when);
        RecordingCallback callback;
        if (c.stopAt < 0)
            callback.Stop();
        else
            callback.onProgressHook = [&](RecordingCallback& cb) {
                cb.UpdateProcess();
                if (cb.GetProcess() >= c.stopAt)
                    cb.Stop();
            };
        CollisionManager manager;
        manager.SetThreadCount(1);
        manager.DetectSelfCollision(parts, &callback);
        EXPECT_EQ(callback.calls.back(), "finished");
        EXPECT_EQ(callback.count("finished"), 1);
        EXPECT_FALSE(callback.IsCompleted());
        EXPECT_LT(manager.GetLastStatistics().pairsTested, 59u);
    }
}

namespace {

// Two round parts of some 40,000 triangles each, as scanned parts come, the second `gap` along x
// from touching the first (negative: overlapping), both placed at `at`; in the given unit.
struct RoundPair
{
    static constexpr double kRadius = 110.0;  // millimetres
    Scene scene;
    Vantor::Model* first;
    Vantor::Model* second;

    RoundPair(double unit, double gap, const osg::Vec3d& at = osg::Vec3d(), double noise = 0.0,
              const osg::Vec3d& along = osg::X_AXIS, int bands = 100)
    {
        osg::ref_ptr<osg::Geometry> sphere = sphereGeometry(kRadius * unit, bands, 2 * bands, noise);
        first = scene.add(part("First", sphere.get(), osg::Matrixd::translate(at)));
        second = scene.add(part("Second", sphere.get(), osg::Matrixd::translate(at + along * ((2 * kRadius + gap) * unit))));
    }
};

struct Timed
{
    std::shared_ptr<CollisionInfoList> results;
    double seconds;
};

Timed check(RoundPair& pair, float interval, CollisionCallback* callback = nullptr, unsigned threads = 0)
{
    CollisionManager manager;
    manager.SetThreadCount(threads);
    manager.SetInterval(interval);
    const auto start = std::chrono::steady_clock::now();
    Timed timed;
    timed.results = manager.DetectMultiToMulti({pair.first}, {pair.second}, callback);
    timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return timed;
}

} // namespace

// Large round parts in each relation, at the origin and placed far out in micrometres. An overlap's
// depth search costs about what the parts' search trees do, as a clearance check of the same parts
// does, not the points it tries times the triangles; far out in small units it ends, with the depth
// found at the origin. The overlapping parts are rough as scans (each vertex up to 0.33 mm in or
// out) and side by side along the diagonal, so much of both surfaces lies in the boxes' overlap:
// their depth is 20 mm give or take twice that roughness. The smooth ones meet at the vertices on
// their x axis.
TEST(CollisionManager, LargeRoundPartsInEveryRelation)
{
    // The clearance check of the same size of parts: the search trees and one distance query.
    RoundPair apart(1.0, 5.0);
    const Timed clearance = check(apart, 10.0f);
    ASSERT_EQ(clearance.results->size(), 1u);

    osg::Vec3d diagonal(1, 1, 1);
    diagonal.normalize();
    const double rough = 0.003;
    struct Case
    {
        const char* what;
        double unit;      // of the model, in millimetres
        double gap;       // in millimetres
        osg::Vec3d at;    // in the model's unit
        double noise;
        osg::Vec3d along;
        float interval;   // in the model's unit
        CollisionType type;
        double distance;  // in millimetres
        double within;
    };
    const double tenMillionMetres = 1e7 * 1e6; // in micrometres
    const Case cases[] = {
        {"overlapping", 1.0, -20.0, {}, rough, diagonal, 0.0f, CollisionType::Interference, -20.0, 0.7},
        {"overlapping, micrometres", 1e-3, -20.0, {}, rough, diagonal, 0.0f, CollisionType::Interference, -20.0, 0.7},
        {"overlapping, micrometres, 1e7 m out", 1e-3, -20.0, {tenMillionMetres, tenMillionMetres, 3e8}, rough, diagonal,
         0.0f, CollisionType::Interference, -20.0, 0.7},
        {"touching", 1.0, 0.0, {}, 0.0, osg::X_AXIS, CollisionManager::ContactAccuracy, CollisionType::Contact, 0.0, 0.0},
        {"clear by 5, checked at 10", 1.0, 5.0, {}, 0.0, osg::X_AXIS, 10.0f, CollisionType::Clearance, 5.0, 1e-3},
    };
    std::vector<double> depths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoundPair pair(1.0 / c.unit, c.gap, c.at, c.noise, c.along);
        RecordingCallback callback;
        const Timed timed = check(pair, c.interval, &callback);
        EXPECT_TRUE(callback.IsCompleted());
        ASSERT_EQ(timed.results->size(), 1u);
        const CollisionInfo& info = timed.results->front();
        EXPECT_EQ(typeName(info.type), std::string(typeName(c.type)));
        const double found = double(info.minDistance()) * c.unit;
        EXPECT_NEAR(found, c.distance, c.within);
        // The overlap's marks: the deepest point first, then where the surfaces cross.
        if (c.type == CollisionType::Interference) {
            depths.push_back(found);
            EXPECT_GE(info.contacts.size(), 2u);
            EXPECT_FLOAT_EQ(info.contacts.front().distance, info.minDistance());
        }
        EXPECT_LT(timed.seconds, 10 * clearance.seconds + 1.0) << "the clearance check took " << clearance.seconds << " s";
    }
    // Far out the depth is the one found at the origin, to what doubles resolve there (some 1.4
    // micrometres at 1e13).
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_NEAR(depths[1], depths[0], 2 * CollisionManager::DepthAccuracy);
    EXPECT_NEAR(depths[2], depths[1], 0.005);
}

// Stop asked inside a long pair's depth search ends the run soon, without the pair, and not completed.
TEST(CollisionManager, StopInsideAPairEndsTheRunSoon)
{
    // Rough as a scan, some 57,000 triangles each, side by side along the diagonal: much of both
    // surfaces lies in the boxes' overlap, a long search, on one thread.
    osg::Vec3d diagonal(1, 1, 1);
    diagonal.normalize();
    RoundPair pair(1.0, -20.0, {}, 0.003, diagonal, 120);
    const Timed whole = check(pair, 0.0f, nullptr, 1);
    ASSERT_EQ(whole.results->size(), 1u);
    EXPECT_EQ(whole.results->front().type, CollisionType::Interference);

    RecordingCallback callback;
    std::chrono::steady_clock::time_point stoppedAt;
    callback.onPairHook = [&](RecordingCallback& cb) {
        if (!cb.IsStopped()) {
            stoppedAt = std::chrono::steady_clock::now();
            cb.Stop();
        }
    };
    CollisionManager manager;
    manager.SetThreadCount(1);
    auto results = manager.DetectMultiToMulti({pair.first}, {pair.second}, &callback);
    ASSERT_TRUE(callback.IsStopped());
    const double afterStop = std::chrono::duration<double>(std::chrono::steady_clock::now() - stoppedAt).count();
    const CollisionManager::Statistics stats = manager.GetLastStatistics();
    EXPECT_FALSE(callback.IsCompleted());
    EXPECT_TRUE(results->empty());
    EXPECT_EQ(stats.pairsTested, 0u);
    EXPECT_EQ(callback.calls.back(), "finished");
    EXPECT_LT(afterStop, 0.25 * whole.seconds) << "the whole check took " << whole.seconds << " s";
}

// The depth of a bolt through a plate, in millimetres and in micrometres, at the origin and placed
// 1e7 m out (1e13 micrometres, where doubles are 0.002 apart, more than the depth accuracy): the
// search reaches the accuracy it can there without running out of points, and finds the depth.
TEST(CollisionManager, DepthFarOutInSmallUnitsEndsAtWhatDoublesResolve)
{
    struct Case
    {
        const char* what;
        double scale; // model units per millimetre
        osg::Vec3d at;
        double accuracy; // what the depth may lie short of the true one, in model units
    };
    const Case cases[] = {
        {"millimetres at the origin", 1.0, {}, CollisionManager::DepthAccuracy},
        {"micrometres at the origin", 1e3, {}, CollisionManager::DepthAccuracy},
        {"micrometres 1e7 m out", 1e3, {1e13, 1e13, 3e8}, 2.0},
    };
    QStringList log;
    Vantor::LogHandler::getInstance()->startEmission(true);
    auto logging = QObject::connect(Vantor::LogHandler::getInstance(), &Vantor::LogHandler::newMessage,
                                    [&log](const QString& line) { log << line; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Scene scene;
        const float k = float(c.scale);
        osg::ref_ptr<osg::Geometry> plateGeometry = boxGeometry({0, 0, 0}, {200 * k, 120 * k, 10 * k});
        Vantor::Model* plate = scene.add(part("Plate", plateGeometry.get(), osg::Matrixd::translate(c.at)));
        Vantor::Model* bolt = scene.add(part("Bolt", cylinderGeometry(0, 0, 5 * k, -20 * k, 10 * k, 32).get(),
                                             osg::Matrixd::translate(c.at + osg::Vec3d(15, 15, 0) * c.scale)));
        CollisionManager manager;
        RecordingCallback callback;
        auto results = manager.DetectMultiToMulti({plate}, {bolt}, &callback);
        EXPECT_TRUE(callback.IsCompleted());
        ASSERT_EQ(results->size(), 1u);
        EXPECT_EQ(results->front().type, CollisionType::Interference);
        const double depth = -double(results->front().minDistance());
        EXPECT_LE(depth, 5 * c.scale + 1e-3 * c.accuracy);
        EXPECT_GE(depth, 5 * c.scale - c.accuracy - 1e-6 * 5 * c.scale); // the float the result keeps
        for (const QString& line : log)
            EXPECT_FALSE(line.contains("may be short")) << line.toStdString();
    }
    QObject::disconnect(logging);
}

namespace {

// An independent reference for a pair of closed meshes, brute force over every triangle, in the
// pair's own frame (placements without the far offset): whether the solids share volume, how deep,
// and how far apart they are.
struct Reference
{
    using Tri = std::array<osg::Vec3d, 3>;
    std::vector<Tri> a, b;

    static std::vector<Tri> trianglesOf(const osg::Geometry& geometry, const osg::Matrixd& placement)
    {
        const auto* v = static_cast<const osg::Vec3Array*>(geometry.getVertexArray());
        std::vector<Tri> out;
        const osg::PrimitiveSet* set = geometry.getPrimitiveSet(0);
        for (unsigned i = 0; i + 2 < set->getNumIndices(); i += 3)
            out.push_back({osg::Vec3d((*v)[set->index(i)]) * placement, osg::Vec3d((*v)[set->index(i + 1)]) * placement,
                           osg::Vec3d((*v)[set->index(i + 2)]) * placement});
        return out;
    }

    static osg::Vec3d closest(const osg::Vec3d& p, const Tri& t)
    {
        // By regions of the triangle's plane: corners, edges, inside.
        const osg::Vec3d ab = t[1] - t[0], ac = t[2] - t[0], ap = p - t[0];
        const double d1 = ab * ap, d2 = ac * ap;
        if (d1 <= 0 && d2 <= 0)
            return t[0];
        const osg::Vec3d bp = p - t[1];
        const double d3 = ab * bp, d4 = ac * bp;
        if (d3 >= 0 && d4 <= d3)
            return t[1];
        const double vc = d1 * d4 - d3 * d2;
        if (vc <= 0 && d1 >= 0 && d3 <= 0)
            return t[0] + ab * (d1 / (d1 - d3));
        const osg::Vec3d cp = p - t[2];
        const double d5 = ab * cp, d6 = ac * cp;
        if (d6 >= 0 && d5 <= d6)
            return t[2];
        const double vb = d5 * d2 - d1 * d6;
        if (vb <= 0 && d2 >= 0 && d6 <= 0)
            return t[0] + ac * (d2 / (d2 - d6));
        const double va = d3 * d6 - d5 * d4;
        if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
            return t[1] + (t[2] - t[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        const double denom = 1.0 / (va + vb + vc);
        return t[0] + ab * (vb * denom) + ac * (vc * denom);
    }

    static double distance(const osg::Vec3d& p, const std::vector<Tri>& mesh)
    {
        double best = DBL_MAX;
        for (const Tri& t : mesh)
            best = std::min(best, (p - closest(p, t)).length());
        return best;
    }

    // Ray parity along three oblique directions, by the majority: a ray through an edge may miscount.
    static bool inside(const osg::Vec3d& p, const std::vector<Tri>& mesh)
    {
        int votes = 0;
        for (const osg::Vec3d& dir : {osg::Vec3d(0.5773, 0.6177, 0.5339), osg::Vec3d(-0.3716, 0.8112, -0.4516),
                                      osg::Vec3d(0.2291, -0.3607, 0.9041)}) {
            int hits = 0;
            for (const Tri& t : mesh) {
                const osg::Vec3d e1 = t[1] - t[0], e2 = t[2] - t[0], h = dir ^ e2;
                const double det = e1 * h;
                if (std::abs(det) < 1e-15)
                    continue;
                const osg::Vec3d s = p - t[0];
                const double u = (s * h) / det;
                const osg::Vec3d q = s ^ e1;
                const double v = (dir * q) / det;
                if (u >= 0 && v >= 0 && u + v <= 1 && (e2 * q) / det > 0)
                    ++hits;
            }
            votes += hits % 2;
        }
        return votes >= 2;
    }

    struct Answer
    {
        double ball = 0;    // radius of the deepest ball inside both
        double surface = 0; // deepest point of either surface inside the other, from that other's surface
        double gap = 0;     // distance between the surfaces
    };

    // `step` is the spacing of the points on each triangle, twice it the grid's for the ball.
    Answer solve(double step) const
    {
        Answer answer;
        // Points on each surface, a grid on every triangle.
        const auto onSurface = [step](const std::vector<Tri>& mesh, const std::function<void(const osg::Vec3d&)>& visit) {
            for (const Tri& t : mesh) {
                const double longest = std::max({(t[1] - t[0]).length(), (t[2] - t[0]).length(), (t[2] - t[1]).length()});
                // Even, so the middles of the edges and of the triangle's halves are among the points.
                const int n = 2 * std::max(1, std::min(20, int(std::ceil(longest / step / 2))));
                for (int i = 0; i <= n; ++i)
                    for (int j = 0; i + j <= n; ++j)
                        visit(t[0] + (t[1] - t[0]) * (double(i) / n) + (t[2] - t[0]) * (double(j) / n));
            }
        };
        answer.gap = DBL_MAX;
        const auto surfaceInto = [&](const std::vector<Tri>& from, const std::vector<Tri>& into) {
            onSurface(from, [&](const osg::Vec3d& p) {
                const double d = distance(p, into);
                answer.gap = std::min(answer.gap, d);
                if (d > 1e-6 && d > answer.surface && inside(p, into))
                    answer.surface = d;
            });
        };
        surfaceInto(a, b);
        surfaceInto(b, a);
        // The ball: a grid over the boxes' overlap, then the best point moved while it gets deeper.
        osg::BoundingBoxd boxA, boxB;
        for (const Tri& t : a)
            for (const osg::Vec3d& p : t)
                boxA.expandBy(p);
        for (const Tri& t : b)
            for (const osg::Vec3d& p : t)
                boxB.expandBy(p);
        const osg::BoundingBoxd box = boxA.intersect(boxB);
        if (!box.valid())
            return answer;
        const auto depth = [&](const osg::Vec3d& p) {
            const double d = std::min(distance(p, a), distance(p, b));
            return d > 1e-6 && inside(p, a) && inside(p, b) ? d : 0.0;
        };
        osg::Vec3d best;
        const double grid = 2 * step;
        for (double x = box.xMin() + grid / 2; x < box.xMax(); x += grid)
            for (double y = box.yMin() + grid / 2; y < box.yMax(); y += grid)
                for (double z = box.zMin() + grid / 2; z < box.zMax(); z += grid) {
                    const double d = depth({x, y, z});
                    if (d > answer.ball) {
                        answer.ball = d;
                        best = {x, y, z};
                    }
                }
        for (double move = grid / 2; move > 1e-5 && answer.ball > 0;) {
            bool moved = false;
            for (int k = 0; k < 27 && !moved; ++k) {
                const osg::Vec3d to = best + osg::Vec3d(k % 3 - 1, k / 3 % 3 - 1, k / 9 - 1) * move;
                const double d = depth(to);
                if (d > answer.ball) {
                    answer.ball = d;
                    best = to;
                    moved = true;
                }
            }
            if (!moved)
                move /= 2;
        }
        return answer;
    }
};

} // namespace

// Pairs in every relation, at the origin and 3.95e7 out, each against the reference above on the
// same triangles in the pair's own frame. Parts that share volume interfere whatever their surfaces
// do: coincident, turned or mirrored onto themselves, one inside the other, flush inside. Their depth
// is the deepest point of a surface inside the other part, from that part's surface, or, where the
// surfaces lie on each other, the deepest ball both share (then a bound, from below). Touching parts
// touch wherever they stand: far out, doubles are 1e-13 of the coordinate apart.
TEST(CollisionManager, SharedVolumeTouchAndClearanceAtTheOriginAndFarOut)
{
    osg::ref_ptr<osg::Geometry> cube = boxGeometry({0, 0, 0}, {10, 10, 10});
    osg::ref_ptr<osg::Geometry> brick = boxGeometry({0, 0, 0}, {10, 20, 30});
    osg::ref_ptr<osg::Geometry> post = boxGeometry({-5, -5, 0}, {5, 5, 30});
    osg::ref_ptr<osg::Geometry> pin = cylinderGeometry(0, 0, 5, 0, 40, 32);
    osg::ref_ptr<osg::Geometry> ball = sphereGeometry(10, 12, 24, 0.02);
    osg::ref_ptr<osg::Geometry> small = boxGeometry({3, 3, 3}, {6, 6, 6});
    osg::ref_ptr<osg::Geometry> lower = boxGeometry({0, 0, 0}, {10, 10, 5});
    osg::ref_ptr<osg::Geometry> beside = boxGeometry({10, 2, 2}, {18, 8, 8});
    osg::ref_ptr<osg::Geometry> offset = boxGeometry({10, 5, 0}, {20, 15, 10});
    osg::ref_ptr<osg::Geometry> apart = boxGeometry({13, 2, 2}, {18, 8, 8});
    osg::ref_ptr<osg::Geometry> block = boxGeometry({0, 0, 0}, {1, 1, 1});
    osg::ref_ptr<osg::Geometry> tile = boxGeometry({0, 0.2f, 0.2f}, {0.7f, 0.8f, 0.8f});
    const osg::Matrixd none;
    enum Kind { Interferes, Touches, Clear };
    struct Case
    {
        const char* what;
        osg::Geometry* first;
        osg::Matrixd firstPlacement;
        osg::Geometry* second;
        osg::Matrixd secondPlacement;
        Kind kind;
    };
    const Case cases[] = {
        {"coincident bricks", brick.get(), none, brick.get(), none, Interferes},
        {"coincident pins", pin.get(), none, pin.get(), none, Interferes},
        {"pin turned 90 degrees about its axis", pin.get(), none, pin.get(), osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS), Interferes},
        {"post turned 90 degrees about its axis", post.get(), none, post.get(), osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS), Interferes},
        {"pin mirrored across its axis", pin.get(), none, pin.get(), osg::Matrixd::scale(1, -1, 1), Interferes},
        {"rough ball turned a quarter onto itself", ball.get(), none, ball.get(), osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS), Interferes},
        {"rough balls overlapping by 5", ball.get(), none, ball.get(), osg::Matrixd::translate(15, 0, 0), Interferes},
        {"inside, no faces crossing", cube.get(), none, small.get(), none, Interferes},
        {"flush inside, five faces shared", cube.get(), none, lower.get(), none, Interferes},
        {"face to face", cube.get(), none, beside.get(), none, Touches},
        {"face to face, shifted sideways", cube.get(), none, offset.get(), none, Touches},
        // Small parts placed apart, face to face where their placements meet: far out the faces'
        // coordinates round differently.
        {"small blocks face to face", block.get(), osg::Matrixd::translate(0.1, 0.3, 0), tile.get(), osg::Matrixd::translate(1.1, 0.3, 0), Touches},
        {"small blocks face to face, across", block.get(), osg::Matrixd::translate(0.3, 0.7, 0.1), tile.get(),
         osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS) * osg::Matrixd::translate(2.1, 0.7, 0.1), Touches},
        {"small blocks face to face, both turned 30 degrees", block.get(), osg::Matrixd::rotate(osg::PI / 6, osg::Z_AXIS),
         tile.get(), osg::Matrixd::translate(1, 0, 0) * osg::Matrixd::rotate(osg::PI / 6, osg::Z_AXIS), Touches},
        {"pins end to end", pin.get(), none, pin.get(), osg::Matrixd::translate(0, 0, 40), Touches},
        {"apart by 3", cube.get(), none, apart.get(), none, Clear},
    };
    const osg::Vec3d places[] = {{0, 0, 0}, {3.95e7, 3.95e7, 120}};
    for (const Case& c : cases) {
        Reference reference;
        reference.a = Reference::trianglesOf(*c.first, c.firstPlacement);
        reference.b = Reference::trianglesOf(*c.second, c.secondPlacement);
        const Reference::Answer truth = reference.solve(0.5);
        const double zero = 1e-4;
        // The reference's own class first: the cases must be what they say.
        const Kind kind = truth.ball > zero ? Interferes : truth.gap < zero ? Touches : Clear;
        ASSERT_EQ(kind, c.kind) << c.what << ": ball " << truth.ball << ", gap " << truth.gap;
        const double depth = truth.surface > zero ? truth.surface : truth.ball;
        for (const osg::Vec3d& at : places) {
            SCOPED_TRACE(std::string(c.what) + (at.length() > 0 ? ", 3.95e7 out" : ", at the origin"));
            Scene scene;
            Vantor::Model* a = scene.add(part("A", c.first, c.firstPlacement * osg::Matrixd::translate(at)));
            Vantor::Model* b = scene.add(part("B", c.second, c.secondPlacement * osg::Matrixd::translate(at)));
            for (const float interval : {0.0f, CollisionManager::ContactAccuracy, 5.0f}) {
                SCOPED_TRACE("interval " + std::to_string(interval));
                CollisionManager manager;
                manager.SetInterval(interval);
                auto results = manager.DetectMultiToMulti({a}, {b}, nullptr);
                const bool reported = c.kind == Interferes || (c.kind == Touches && interval > 0.0f) || (c.kind == Clear && interval >= truth.gap);
                if (!reported) {
                    EXPECT_TRUE(results->empty()) << typeName(results->front().type) << " " << results->front().minDistance();
                    continue;
                }
                const std::optional<CollisionInfo> info = only(*results);
                if (!info) {
                    ADD_FAILURE() << results->size() << " pairs found, not 1";
                    continue;
                }
                const double found = info->minDistance();
                if (c.kind == Interferes) {
                    EXPECT_STREQ(typeName(info->type), "interference");
                    if (truth.surface > zero) {
                        EXPECT_NEAR(-found, depth, 0.02 * depth); // the reference's points are 0.5 apart at most
                    } else {
                        // A ball both share: a lower bound, and said so.
                        EXPECT_TRUE(info->depthBounded);
                        EXPECT_LE(-found, depth + 1e-3);
                        EXPECT_GE(-found, 0.97 * depth);
                    }
                } else if (c.kind == Touches) {
                    EXPECT_STREQ(typeName(info->type), "contact");
                    EXPECT_NEAR(found, 0.0, 1e-4);
                } else {
                    EXPECT_STREQ(typeName(info->type), "clearance");
                    EXPECT_NEAR(found, truth.gap, 1e-3);
                }
            }
        }
    }
}

// Parts under placements no query can work with are left out, each said in the log and counted for
// the list, and the rest are checked as before.
TEST(CollisionManager, DegeneratePlacementsAreSkippedAndSaid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    osg::Matrixd projective;
    projective(0, 3) = 0.5;
    const osg::Matrixd placements[] = {
        osg::Matrixd::translate(nan, 0, 0),
        osg::Matrixd::translate(inf, 0, 0),
        osg::Matrixd::scale(3e38, 3e38, 3e38),
        osg::Matrixd::scale(1, 0, 0),
        projective,
        osg::Matrixd::translate(1e300, 0, 0),
    };
    QStringList log;
    Vantor::LogHandler::getInstance()->startEmission(true);
    auto logging = QObject::connect(Vantor::LogHandler::getInstance(), &Vantor::LogHandler::newMessage,
                                    [&log](const QString& line) { log << line; });
    Scene scene;
    NodeList parts{scene.add(boxPart("A", {0, 0, 0}, {10, 10, 10})), scene.add(boxPart("B", {8, 2, 2}, {18, 8, 8}))};
    int number = 0;
    for (const osg::Matrixd& placement : placements)
        parts.push_back(scene.add(part("Broken" + std::to_string(number++), boxGeometry({0, 0, 0}, {10, 10, 10}).get(), placement)));
    CollisionManager manager;
    RecordingCallback callback;
    auto results = manager.DetectSelfCollision(parts, &callback);
    QObject::disconnect(logging);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().node1->getName(), "A");
    EXPECT_EQ(results->front().node2->getName(), "B");
    EXPECT_NEAR(results->front().minDistance(), -2.0f, 0.05f);
    EXPECT_TRUE(callback.IsCompleted());
    EXPECT_EQ(callback.PartsSkipped(), std::size(placements));
    EXPECT_EQ(manager.GetLastStatistics().partsSkipped, std::size(placements));
    EXPECT_EQ(callback.PairsLeftOut(), 0u);
    for (int i = 0; i < number; ++i)
        EXPECT_TRUE(log.filter(QString("skips Broken%1:").arg(i)).size() == 1) << i << "\n" << log.join("\n").toStdString();
}
