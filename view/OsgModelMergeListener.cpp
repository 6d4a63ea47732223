/*
 * Turns merge notifications into Qt signals and holds a cancel flag that each progress callback
 * hands back to the merge. A merged model built solely from the current scene model is readied on
 * the merge's thread before the result is sent on as a shared copy.
 */
#include "view/OsgModelMergeListener.h"

#include "vantor/effect/EffectManager.h"

namespace {
// The registration lets queued connections carry MergeResultPtr across threads.
const int registered = qRegisterMetaType<MergeResultPtr>("MergeResultPtr");
}

OsgModelMergeListener::OsgModelMergeListener(QObject* parent) : QObject(parent)
{
    Q_UNUSED(registered);
}

void OsgModelMergeListener::onMergeResult(Vantor::MergeResultMap& result)
{
    osg::ref_ptr<osg::Node> scene;
    if (!m_cancelled && m_sceneModel.lock(scene)) {
        // Nothing but this thread sees the merged models yet.
        for (auto& [merged, sources] : result) {
            // Only a single-source merge of the current scene model is readied; every other entry
            // passes through untouched.
            if (merged.valid() && sources.size() == 1 && sources.front() == scene) {
                Vantor::EffectManager::scanAhead(*merged);
                merged->getBound();
            }
        }
    }
    // The map is copied, and the signal goes out even when cancelled or when the scene model is
    // gone.
    emit onMergeModelSignal(std::make_shared<const Vantor::MergeResultMap>(result));
}

void OsgModelMergeListener::onMergeBegin()
{
    // Each merge starts uncancelled, so an earlier cancel does not carry over.
    m_cancelled = false;
    emit Progressdata(QString(), 0.0f);
    emit ProgressShown(true);
}

void OsgModelMergeListener::onMergeProgress(std::string& text, float* value, bool* cancel)
{
    if (cancel)
        *cancel = m_cancelled.load();
    // Once cancelled, the progress display is hidden and no further progress is reported.
    if (m_cancelled) {
        emit ProgressShown(false);
        return;
    }
    emit Progressdata(QString::fromLocal8Bit(text.c_str()), value ? *value : 0.0f);
}

void OsgModelMergeListener::onMergeEnd()
{
    emit Progressdata(QString(), 0.0f);
    emit ProgressShown(false);
}

void OsgModelMergeListener::onMergeStopped()
{
    onMergeEnd();
}

void OsgModelMergeListener::Cancel()
{
    m_cancelled = true;
}
