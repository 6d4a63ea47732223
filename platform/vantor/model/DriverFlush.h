#pragma once

#include <osg/BoundingSphere>
#include <osg/Drawable>
#include <osg/Matrixd>
#include <osg/Viewport>

#include <cstdint>

namespace Vantor {

// Waits for the driver (glFinish) to draw what it holds of a frame once the faces drawn since the
// last wait have covered, together, PixelsPerFlush pixels of the window.
//
// A software rasteriser keeps every triangle it is given, binned by the screen tiles it touches, until
// the frame ends: copies of a part piled a few pixels apart, each covering most of the window and none
// of them skippable, made it hold over 2 GB for one frame. A flush alone only queues what it holds
// behind the rasteriser's threads, and the queue grows as fast; a finish lets it draw and reuse that
// memory. The picture is the same. A model of parts spread over the window covers a few windows a
// frame and never waits early; each wait costs about one pass over the window's tiles, so the pieces
// are kept large.
class DriverFlush : public osg::Drawable::DrawCallback
{
public:
    // About 250 windows of 1600 x 1000, 50 of 3840 x 2160: a select-all of the 4,000-part model covers
    // under 10 of the first.
    static constexpr double PixelsPerFlush = 4.0e8;

    DriverFlush() = default;
    DriverFlush(const DriverFlush& other, const osg::CopyOp& copyop)
        : osg::Object(other, copyop), osg::Drawable::DrawCallback(other, copyop)
    {
    }
    META_Object(Vantor, DriverFlush)

    void drawImplementation(osg::RenderInfo& renderInfo, const osg::Drawable* drawable) const override;

    // About the pixels `sphere`, placed by `modelView`, covers: the disc of its radius at its nearest
    // depth, worked out in double and at most the window; the whole window when it reaches the eye's
    // plane, none when it lies wholly behind it.
    static double pixelsCovered(const osg::BoundingSphered& sphere, const osg::Matrixd& modelView,
                                const osg::Matrixd& projection, const osg::Viewport& viewport);

    // Waits made by every DriverFlush so far, on all threads (for tests and benchmarks).
    static std::uint64_t flushes();
};

// One shared callback serves the faces of every model read.
osg::Drawable::DrawCallback* driverFlush();

} // namespace Vantor
