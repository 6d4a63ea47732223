/*
 * Forwards a collision check's results, progress, finish and checked pairs to a CollisionDialog.
 * Each call is run on the dialog's own thread, directly or queued. A call is dropped when the
 * dialog's current run is no longer the run this callback was made for.
 */
#include "dialogs/MyCollisionCallback.h"

#include "common/ShownText.h"
#include "dialogs/CollisionDialog.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cmath>

MyCollisionCallback::MyCollisionCallback(CollisionDialog* dialog, int run) : m_dialog(dialog), m_run(run) {}

MyCollisionCallback::~MyCollisionCallback() = default;

// Rounds up to a whole percent and clamps to 0..100: 0.5 gives 50, 0.501 gives 51, and 1.2 gives
// 100.
int MyCollisionCallback::percentOf(float fraction)
{
    // The small margin keeps a float just above a whole percent (0.43f) from rounding up past it.
    const double percent = std::ceil(double(fraction) * 100.0 - 1e-3);
    return std::clamp(static_cast<int>(percent), 0, 100);
}

void MyCollisionCallback::deliver(std::function<void(CollisionDialog*)> call)
{
    if (!m_dialog)
        return;
    // Copies are captured so that the queued call reads neither m_dialog nor m_run of this object.
    CollisionDialog* dialog = m_dialog;
    const int run = m_run;
    auto guarded = [dialog, run, call] {
        // A result from an older run arriving after a new one started is dropped here, on the
        // dialog's thread.
        if (dialog->currentRun() == run)
            call(dialog);
    };
    if (QThread::currentThread() == dialog->thread())
        guarded();
    else
        QMetaObject::invokeMethod(dialog, guarded, Qt::QueuedConnection);
}

void MyCollisionCallback::onResultsChanged()
{
    // The results are taken on the calling thread; only the shared pointer is queued.
    std::shared_ptr<const Vantor::CollisionInfoList> results = GetResults();
    deliver([results](CollisionDialog* dialog) { dialog->refreshResults(results); });
}

void MyCollisionCallback::onProgressReset()
{
    deliver([](CollisionDialog* dialog) { emit dialog->updateProcess(0); });
}

void MyCollisionCallback::onProgress()
{
    UpdateProcess();
    // Only the computed integer crosses threads, not the callback's state.
    const int percent = percentOf(GetProcess());
    deliver([percent](CollisionDialog* dialog) { emit dialog->updateProcess(percent); });
}

void MyCollisionCallback::onFinished()
{
    deliver([](CollisionDialog* dialog) { emit dialog->hideCancelDialog(); });
}

void MyCollisionCallback::onPairChecked(const std::string& first, const std::string& second)
{
    // Names are converted before queuing, so the queued call holds only QStrings.
    const QString a = shownLocalText(first);
    const QString b = shownLocalText(second);
    deliver([a, b](CollisionDialog* dialog) { emit dialog->UpdateCollisonPair(a, b); });
}
