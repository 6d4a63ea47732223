#include "vantor/collision/CollisionManager.h"

#include "vantor/collision/PartMesh.h"
#include "vantor/collision/PenetrationDepth.h"
#include "vantor/util/LogHandler.h"

#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/distance.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace Vantor {

using collision::PartMesh;

namespace {

using Clock = std::chrono::steady_clock;

// Points the depth search may look at for each piece of surface in the parts' overlap.
constexpr std::size_t kPointsPerPiece = 16;
// Points deep inside each part tried against the other when the surfaces tell nothing.
constexpr std::size_t kVolumeSamples = 256;
// Pairs whose boxes meet kept for the exact queries (8 bytes each), and results listed (each some
// hundreds of bytes with its marks); the count of the rest is said with the results.
constexpr std::size_t kMaxPairs = 4000000;
constexpr std::size_t kMaxResults = 100000;
// Parts skipped for their placement named one by one in the log; the rest counted.
constexpr std::size_t kSkippedNamed = 20;
// Intersection points kept per interfering pair, for drawing.
constexpr std::size_t kShownContacts = 16;
// Notifications at most this often while a run goes on.
constexpr auto kNotifyEvery = std::chrono::milliseconds(50);

struct Candidate
{
    std::uint32_t a;
    std::uint32_t b;
};

// The pairs of parts whose world boxes, grown by half the interval on every side, meet: a sweep
// along the axis the boxes' centres spread most on. `first` and `second` say which list a part is
// in; a pair counts when one part is in each, once however both lists hold it. At most `keep`
// pairs are kept; `total` counts them all.
std::vector<Candidate> boxPairs(const std::vector<PartMesh>& parts, const std::vector<char>& first,
                                const std::vector<char>& second, double interval, std::size_t keep,
                                std::size_t& total, const std::function<bool()>& stop)
{
    struct Entry
    {
        osg::Vec3d lo, hi;
        std::uint32_t part;
    };
    std::vector<Entry> entries;
    osg::Vec3d centreLo(DBL_MAX, DBL_MAX, DBL_MAX), centreHi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (std::uint32_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty() || !(first[i] || second[i]))
            continue;
        const osg::BoundingBoxd& box = parts[i].worldBox;
        const double grow = 0.5 * interval + 1e-9 * std::max(1.0, box.radius());
        entries.push_back({box._min - osg::Vec3d(grow, grow, grow), box._max + osg::Vec3d(grow, grow, grow), i});
        for (int k = 0; k < 3; ++k) {
            centreLo[k] = std::min(centreLo[k], box.center()[k]);
            centreHi[k] = std::max(centreHi[k], box.center()[k]);
        }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (centreHi[k] - centreLo[k] > centreHi[axis] - centreLo[axis])
            axis = k;
    std::sort(entries.begin(), entries.end(), [axis](const Entry& x, const Entry& y) { return x.lo[axis] < y.lo[axis]; });
    std::vector<Candidate> pairs;
    total = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if ((i & 1023) == 0 && stop())
            break;
        const Entry& x = entries[i];
        for (std::size_t j = i + 1; j < entries.size() && entries[j].lo[axis] <= x.hi[axis]; ++j) {
            const Entry& y = entries[j];
            bool meet = true;
            for (int k = 0; k < 3 && meet; ++k)
                meet = x.lo[k] <= y.hi[k] && y.lo[k] <= x.hi[k];
            if (!meet || !((first[x.part] && second[y.part]) || (first[y.part] && second[x.part])))
                continue;
            ++total;
            if (pairs.size() < keep)
                pairs.push_back({std::min(x.part, y.part), std::max(x.part, y.part)});
        }
    }
    return pairs;
}

// Runs work(i) for i in [0, count) on helper threads while the calling thread calls tick(done)
// every few tens of milliseconds. Stops handing out work once stop() says so.
void runParallel(std::size_t count, unsigned int threads, const std::function<void(std::size_t)>& work,
                 const std::function<bool()>& stop, const std::function<void(std::size_t)>& tick)
{
    if (count == 0)
        return;
    threads = std::max(1u, std::min<unsigned int>(threads, static_cast<unsigned int>(count)));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> abort{false};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned int running = threads;
    std::exception_ptr failure;

    auto body = [&] {
        try {
            for (;;) {
                if (abort)
                    break;
                const std::size_t i = next++;
                if (i >= count)
                    break;
                work(i);
                ++done;
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
            abort = true;
        }
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned int t = 0; t < threads; ++t)
        pool.emplace_back(body);
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, kNotifyEvery);
            lock.unlock();
            if (stop())
                abort = true;
            tick(done);
            lock.lock();
        }
    }
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Builds the meshes' search trees on helper threads while the calling thread calls tick(done) every
// few tens of milliseconds. Once stop() says so it returns at once, false: a helper still building a
// tree (a large part's takes seconds) finishes it on its own, holding the mesh, and takes no more.
bool buildTrees(std::vector<std::shared_ptr<collision::MeshData>> meshes, unsigned int threads,
                const std::function<bool()>& stop, const std::function<void(std::size_t)>& tick)
{
    struct Shared
    {
        std::vector<std::shared_ptr<collision::MeshData>> meshes;
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
        std::atomic<bool> abort{false};
        std::mutex mutex;
        std::condition_variable finished;
        unsigned int running = 0;
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    shared->meshes = std::move(meshes);
    const std::size_t count = shared->meshes.size();
    if (count == 0)
        return true;
    threads = std::max(1u, std::min<unsigned int>(threads, static_cast<unsigned int>(count)));
    shared->running = threads;
    for (unsigned int t = 0; t < threads; ++t)
        std::thread([shared] {
            try {
                for (;;) {
                    if (shared->abort)
                        break;
                    const std::size_t i = shared->next++;
                    if (i >= shared->meshes.size())
                        break;
                    shared->meshes[i]->bvh();
                    ++shared->done;
                }
            } catch (...) {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (!shared->failure)
                    shared->failure = std::current_exception();
                shared->abort = true;
            }
            std::lock_guard<std::mutex> lock(shared->mutex);
            --shared->running;
            shared->finished.notify_all();
        }).detach();
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (shared->running > 0) {
        shared->finished.wait_for(lock, kNotifyEvery);
        lock.unlock();
        if (stop()) {
            shared->abort = true;
            return false;
        }
        tick(shared->done);
        lock.lock();
    }
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    return true;
}

// What one pair is, or false when it is not to be reported (also when stop() ended it early).
bool testPair(const PartMesh& a, const fcl::CollisionObjectd& oa, const PartMesh& b, const fcl::CollisionObjectd& ob,
              double interval, const std::function<bool()>& stop, unsigned threads, CollisionInfo& info)
{
    const double contactLimit = std::min<double>(interval, CollisionManager::ContactAccuracy);
    const double size = std::max(a.worldBox.radius(), b.worldBox.radius());
    // No depth below a millionth of the parts, nor below what the searches resolve where the parts
    // stand (far out, doubles are 1e-13 of the coordinate apart: touching faces there measure so).
    const double zero = std::max(1e-6 * std::max(1.0, size), 4.0 * collision::attainableAccuracy(a, b, 0.0));

    fcl::CollisionRequestd request(64, true);
    fcl::CollisionResultd result;
    fcl::collide(&oa, &ob, request, result);
    bool overlapping = result.isCollision();
    // Coincident surfaces give no contact, nor depth; one part wholly inside the other gives no
    // contact: whether the solids share volume is asked of points deep inside them.
    collision::SharedVolume volume;
    bool volumeAsked = false;
    const auto askVolume = [&] {
        volume = collision::sharedVolume(a, oa, b, ob, zero, kVolumeSamples, stop);
        volumeAsked = true;
    };
    if (!overlapping) {
        askVolume();
        if (volume.stopped)
            return false;
        overlapping = volume.found;
    }

    std::vector<CollisionPoint> points;
    double signedDistance = 0.0;
    bool bounded = false;
    if (overlapping) {
        const double accuracy = collision::attainableAccuracy(a, b, CollisionManager::DepthAccuracy);
        const collision::Penetration depth = collision::penetration(a, oa, b, ob, accuracy, kPointsPerPiece, stop, threads);
        if (depth.stopped)
            return false;
        if (depth.inside && depth.depth > zero) {
            signedDistance = -depth.depth;
            bounded = !depth.withinAccuracy;
            if (bounded)
                LogHandler::getInstance()->reportWarning("Interference depth of " + a.name + " and " + b.name
                                                         + " may be short of the true depth by more than the"
                                                         " depth accuracy");
            const fcl::Vector3d& p = depth.deepest;
            points.push_back({osg::Vec3d(p.x(), p.y(), p.z()), static_cast<float>(signedDistance)});
        } else {
            if (!volumeAsked)
                askVolume();
            if (volume.stopped)
                return false;
            if (volume.found) {
                // The surfaces lie on each other: the depth is that of the deepest ball both share.
                signedDistance = -volume.depth;
                bounded = true;
                const fcl::Vector3d& p = volume.deepest;
                points.push_back({osg::Vec3d(p.x(), p.y(), p.z()), static_cast<float>(signedDistance)});
            }
        }
        std::vector<fcl::Contactd> contacts;
        result.getContacts(contacts);
        const std::size_t step = std::max<std::size_t>(1, contacts.size() / kShownContacts);
        for (std::size_t i = 0; i < contacts.size() && points.size() <= kShownContacts; i += step)
            points.push_back({osg::Vec3d(contacts[i].pos.x(), contacts[i].pos.y(), contacts[i].pos.z()), 0.0f});
    } else {
        if (interval <= 0.0)
            return false;
        fcl::DistanceRequestd request(true);
        fcl::DistanceResultd distance;
        fcl::distance(&oa, &ob, request, distance);
        if (distance.min_distance > interval)
            return false;
        signedDistance = std::max(0.0, distance.min_distance);
        for (const fcl::Vector3d& p : distance.nearest_points)
            points.push_back({osg::Vec3d(p.x(), p.y(), p.z()), static_cast<float>(signedDistance)});
    }

    if (signedDistance < 0.0 && (interval <= 0.0 || -signedDistance > contactLimit))
        info.type = CollisionType::Interference;
    else if (interval <= 0.0)
        return false; // surfaces only touch, and touching was not asked for
    else if (signedDistance <= contactLimit)
        info.type = CollisionType::Contact;
    else
        info.type = CollisionType::Clearance;
    if (points.empty())
        points.push_back({osg::Vec3d(), static_cast<float>(signedDistance)});
    info.node1 = a.node;
    info.node2 = b.node;
    info.contacts = std::move(points);
    info.depthBounded = bounded && info.type == CollisionType::Interference;
    return true;
}

} // namespace

CollisionManager::CollisionManager() = default;
CollisionManager::~CollisionManager() = default;

void CollisionManager::SetInterval(float interval)
{
    m_interval = std::isfinite(interval) ? std::max(0.0f, interval) : 0.0f;
}

float CollisionManager::GetInterval() const
{
    return m_interval;
}

void CollisionManager::InitCollisionWorld(osg::Vec3d min, osg::Vec3d max)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasWorld = min.x() < max.x() && min.y() < max.y() && min.z() < max.z();
    m_worldMin = min;
    m_worldMax = max;
}

void CollisionManager::SetThreadCount(unsigned int count)
{
    m_threads = count;
}

CollisionManager::Statistics CollisionManager::GetLastStatistics() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statistics;
}

std::shared_ptr<CollisionInfoList> CollisionManager::DetectMultiToMulti(NodeList list1, NodeList list2,
                                                                        CollisionCallback* callback)
{
    return detect(std::move(list1), std::move(list2), false, callback);
}

std::shared_ptr<CollisionInfoList> CollisionManager::DetectSelfCollision(NodeList list, CollisionCallback* callback)
{
    return detect(std::move(list), NodeList(), true, callback);
}

std::shared_ptr<CollisionInfoList> CollisionManager::detect(NodeList list1, NodeList list2, bool self,
                                                            CollisionCallback* callback)
{
    const Clock::time_point start = Clock::now();
    const double interval = m_interval;
    unsigned int threads = m_threads;
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);

    Statistics stats;
    std::vector<std::pair<std::size_t, CollisionInfo>> found; // by the pair's place in the candidates
    std::vector<Candidate> candidates;
    std::size_t boxPairCount = 0;
    bool completed = false;

    const auto stopped = [callback] { return callback && callback->IsStopped(); };
    Clock::time_point lastNotice = Clock::now();
    const auto notify = [&](float progress, const std::string* first, const std::string* second, bool force) {
        if (!callback)
            return;
        callback->setProgress(progress);
        if (!force && Clock::now() - lastNotice < kNotifyEvery)
            return;
        lastNotice = Clock::now();
        if (first && second)
            callback->onPairChecked(*first, *second);
        callback->onProgress();
    };

    if (callback) {
        callback->beginRun();
        callback->onProgressReset();
    }

    try {
        // The parts, once each, with their triangles.
        std::vector<PartMesh> parts;
        std::unordered_map<const osg::Node*, std::uint32_t> indexOf;
        std::vector<std::uint32_t> first, second;
        collision::PartMeshBuilder builder;
        const auto add = [&](const NodeList& list, std::vector<std::uint32_t>& indices) {
            for (const osg::ref_ptr<osg::Node>& node : list) {
                if (!node)
                    continue;
                auto [it, isNew] = indexOf.emplace(node.get(), static_cast<std::uint32_t>(parts.size()));
                if (isNew)
                    parts.push_back(builder.prepare(node.get()));
                indices.push_back(it->second);
            }
        };
        add(list1, first);
        add(list2, second);
        Clock::time_point phase = Clock::now();
        runParallel(
            parts.size(), threads, [&](std::size_t i) { collision::PartMeshBuilder::finish(parts[i]); }, stopped,
            [&](std::size_t done) { notify(0.1f * float(done) / float(parts.size()), nullptr, nullptr, false); });
        stats.gatherSeconds = std::chrono::duration<double>(Clock::now() - phase).count();
        phase = Clock::now();
        for (const PartMesh& part : parts)
            if (!part.empty()) {
                ++stats.parts;
                stats.triangles += part.mesh->triangles.size();
            }

        // Parts no query can work with, said in the log and counted for the list.
        std::vector<std::string> skippedNames;
        for (const PartMesh& part : parts)
            if (!part.skipped.empty()) {
                ++stats.partsSkipped;
                if (stats.partsSkipped <= kSkippedNamed)
                    LogHandler::getInstance()->reportWarning("Interference check skips " + part.name + ": " + part.skipped);
            }
        if (stats.partsSkipped > kSkippedNamed)
            LogHandler::getInstance()->reportWarning("Interference check skips " + std::to_string(stats.partsSkipped - kSkippedNamed)
                                                     + " more parts for their placements");

        // Broad phase: pairs whose grown boxes meet.
        if (!stopped()) {
            std::vector<char> inFirst(parts.size(), 0), inSecond(parts.size(), 0);
            for (std::uint32_t i : first)
                inFirst[i] = 1;
            for (std::uint32_t i : (self ? first : second))
                inSecond[i] = 1;
            candidates = boxPairs(parts, inFirst, inSecond, interval, kMaxPairs, boxPairCount, stopped);
            std::sort(candidates.begin(), candidates.end(),
                      [](const Candidate& x, const Candidate& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
        }
        stats.candidatePairs = candidates.size();
        if (boxPairCount > candidates.size())
            LogHandler::getInstance()->reportWarning("Interference check keeps " + std::to_string(candidates.size())
                                                     + " of " + std::to_string(boxPairCount) + " pairs whose boxes meet");
        stats.broadPhaseSeconds = std::chrono::duration<double>(Clock::now() - phase).count();
        phase = Clock::now();
        notify(0.1f, nullptr, nullptr, true);

        // The search structures of the parts the broad phase kept.
        std::vector<std::uint32_t> needed;
        {
            std::vector<char> want(parts.size(), 0);
            for (const Candidate& c : candidates)
                want[c.a] = want[c.b] = 1;
            for (std::uint32_t i = 0; i < want.size(); ++i)
                if (want[i])
                    needed.push_back(i);
        }
        std::vector<std::unique_ptr<fcl::CollisionObjectd>> objects(parts.size());
        if (!stopped()) {
            std::vector<std::shared_ptr<collision::MeshData>> meshes;
            for (std::uint32_t i : needed)
                meshes.push_back(parts[i].mesh);
            const bool built = buildTrees(std::move(meshes), threads, stopped, [&](std::size_t done) {
                notify(0.1f + 0.4f * float(done) / float(needed.size()), nullptr, nullptr, false);
            });
            if (built && !stopped())
                for (std::uint32_t i : needed)
                    objects[i] = std::make_unique<fcl::CollisionObjectd>(parts[i].mesh->bvh(), parts[i].toWorld);
        }
        stats.buildSeconds = std::chrono::duration<double>(Clock::now() - phase).count();
        phase = Clock::now();

        // Exact queries, until the list holds its most.
        std::mutex foundMutex;
        std::atomic<std::size_t> latest{0};
        std::atomic<std::size_t> tested{0};
        std::atomic<std::size_t> listed{0};
        // Threads the pairs leave idle help with each pair's depth search.
        const unsigned depthThreads = std::max(1u, threads / unsigned(std::clamp<std::size_t>(candidates.size(), 1, threads)));
        if (!stopped()) {
            runParallel(
                candidates.size(), threads,
                [&](std::size_t i) {
                    if (listed >= kMaxResults)
                        return;
                    latest = i;
                    const Candidate& c = candidates[i];
                    CollisionInfo info;
                    const bool report = testPair(parts[c.a], *objects[c.a], parts[c.b], *objects[c.b], interval, stopped, depthThreads, info);
                    if (stopped())
                        return; // the pair may have been cut short
                    if (report && listed++ < kMaxResults) {
                        if (callback)
                            callback->addResult(info);
                        std::lock_guard<std::mutex> lock(foundMutex);
                        found.emplace_back(i, std::move(info));
                    }
                    ++tested;
                },
                stopped,
                [&](std::size_t done) {
                    const Candidate& c = candidates[std::min(latest.load(), candidates.size() - 1)];
                    notify(0.5f + 0.5f * float(done) / float(candidates.size()), &parts[c.a].name, &parts[c.b].name, false);
                });
        }
        stats.pairsTested = tested;
        stats.pairSeconds = std::chrono::duration<double>(Clock::now() - phase).count();
        completed = !stopped();
    } catch (const std::exception& error) {
        LogHandler::getInstance()->reportError(std::string("Interference check failed: ") + error.what());
    } catch (...) {
        LogHandler::getInstance()->reportError(std::string("Interference check failed"));
    }

    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    auto results = std::make_shared<CollisionInfoList>();
    for (auto& [index, info] : found)
        results->push_back(std::move(info));
    stats.results = results->size();
    stats.pairsLeftOut = completed && boxPairCount > stats.pairsTested ? boxPairCount - stats.pairsTested : 0;
    stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statistics = stats;
    }
    if (callback) {
        callback->setLeftOut(stats.pairsLeftOut, stats.partsSkipped);
        callback->setResults(*results);
        callback->endRun(completed);
        callback->onProgress();
        callback->onResultsChanged();
        callback->onFinished();
    }
    return results;
}

} // namespace Vantor
