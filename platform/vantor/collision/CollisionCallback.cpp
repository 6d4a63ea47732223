/*
 * Holds one check's progress, stop request and results so that other threads can read them. The
 * component calls beginRun to clear the results and counters, then setProgress and addResult or
 * setResults as it works, and endRun last. A reader calls UpdateProcess and then GetProcess for
 * progress, and GetResults copies the list under the mutex so the worker can keep appending.
 */
#include "vantor/collision/CollisionCallback.h"

#include <algorithm>

namespace Vantor {

CollisionCallback::CollisionCallback() = default;
CollisionCallback::~CollisionCallback() = default;

void CollisionCallback::UpdateProcess()
{
    // GetProcess returns this snapshot, so it stays the same between calls to UpdateProcess even
    // while the worker moves on.
    m_reportedProgress = m_progress.load();
}

float CollisionCallback::GetProcess() const
{
    return m_reportedProgress;
}

bool CollisionCallback::IsCompleted() const
{
    return m_completed;
}

void CollisionCallback::Stop()
{
    m_stop = true;
}

bool CollisionCallback::IsStopped() const
{
    return m_stop;
}

std::shared_ptr<CollisionInfoList> CollisionCallback::GetResults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::make_shared<CollisionInfoList>(m_results);
}

void CollisionCallback::beginRun()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.clear();
    }
    m_completed = false;
    m_progress = 0.0f;
    m_pairsLeftOut = 0;
    m_partsSkipped = 0;
}

void CollisionCallback::setLeftOut(std::size_t pairs, std::size_t parts)
{
    m_pairsLeftOut = pairs;
    m_partsSkipped = parts;
}

void CollisionCallback::setProgress(float fraction)
{
    // Out-of-range input is pinned, so 1.3 becomes 1 and -0.2 becomes 0.
    m_progress = std::clamp(fraction, 0.0f, 1.0f);
}

void CollisionCallback::addResult(const CollisionInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back(info);
}

void CollisionCallback::setResults(CollisionInfoList results)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results = std::move(results);
}

void CollisionCallback::endRun(bool completed)
{
    // Only a completed run jumps to 1; a stopped run keeps the last fraction it reached.
    if (completed)
        m_progress = 1.0f;
    m_completed = completed;
}

} // namespace Vantor
