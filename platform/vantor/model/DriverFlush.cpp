#include "vantor/model/DriverFlush.h"

#include <osg/FrameStamp>
#include <osg/GL>
#include <osg/RenderInfo>
#include <osg/State>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Vantor {

namespace {

std::atomic<std::uint64_t> g_flushes{0};

// What this thread has drawn since its last wait. A context draws on one thread at a time; two
// contexts drawing on one thread share it, which can only make a wait come a little early.
struct Tally
{
    unsigned int context = ~0u;
    unsigned int frame = ~0u;
    double pixels = 0.0;
};
thread_local Tally t_tally;

} // namespace

double DriverFlush::pixelsCovered(const osg::BoundingSphered& sphere, const osg::Matrixd& modelView,
                                  const osg::Matrixd& projection, const osg::Viewport& viewport)
{
    const double window = double(viewport.width()) * double(viewport.height());
    if (!sphere.valid() || !(window > 0.0))
        return 0.0;
    // The radius in the eye's frame: the longest row of the placement's linear part stretches most.
    double stretch = 0.0;
    for (int i = 0; i < 3; ++i)
        stretch = std::max(stretch, osg::Vec3d(modelView(i, 0), modelView(i, 1), modelView(i, 2)).length());
    const double radius = sphere.radius() * stretch;
    const osg::Vec3d eye = sphere.center() * modelView;
    const osg::Vec3d wColumn(projection(0, 3), projection(1, 3), projection(2, 3));
    const double w = eye * wColumn + projection(3, 3);
    const double wReach = radius * wColumn.length();
    if (!std::isfinite(w) || !std::isfinite(wReach))
        return window;
    if (w + wReach <= 0.0)
        return 0.0; // behind the eye
    if (w - wReach <= 0.0)
        return window; // reaches the eye's plane
    const double pixelsPerUnit =
        std::max(0.5 * viewport.width() * osg::Vec3d(projection(0, 0), projection(1, 0), projection(2, 0)).length(),
                 0.5 * viewport.height() * osg::Vec3d(projection(0, 1), projection(1, 1), projection(2, 1)).length());
    const double pixels = radius * pixelsPerUnit / (w - wReach);
    const double covered = M_PI * pixels * pixels;
    return std::isfinite(covered) ? std::min(window, covered) : window;
}

std::uint64_t DriverFlush::flushes()
{
    return g_flushes.load(std::memory_order_relaxed);
}

void DriverFlush::drawImplementation(osg::RenderInfo& renderInfo, const osg::Drawable* drawable) const
{
    drawable->drawImplementation(renderInfo);
    const osg::State* state = renderInfo.getState();
    const osg::Viewport* viewport = state ? state->getCurrentViewport() : nullptr;
    if (!viewport)
        return;
    // Counted afresh each frame of each context: the end of a frame hands everything over anyway.
    const osg::FrameStamp* stamp = state->getFrameStamp();
    const unsigned int frame = stamp ? stamp->getFrameNumber() : 0u;
    Tally& tally = t_tally;
    if (tally.context != state->getContextID() || tally.frame != frame)
        tally = Tally{state->getContextID(), frame, 0.0};
    // The drawable's own bound, in its local frame: the model-view matrix places it, in double.
    const osg::BoundingSphere& local = drawable->getBound();
    tally.pixels += pixelsCovered(osg::BoundingSphered(local.center(), local.radius()), state->getModelViewMatrix(),
                                  state->getProjectionMatrix(), *viewport);
    if (tally.pixels >= PixelsPerFlush) {
        glFinish();
        tally.pixels = 0.0;
        g_flushes.fetch_add(1, std::memory_order_relaxed);
    }
}

osg::Drawable::DrawCallback* driverFlush()
{
    static const osg::ref_ptr<osg::Drawable::DrawCallback> callback = new DriverFlush;
    return callback.get();
}

} // namespace Vantor
