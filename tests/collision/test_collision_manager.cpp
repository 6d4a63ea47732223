#include "CollisionFixtures.h"

#include "vantor/collision/CollisionCallback.h"
#include "vantor/collision/CollisionManager.h"
#include "vantor/util/LogHandler.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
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
