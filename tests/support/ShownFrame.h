#pragma once

#include "osgqt/GraphicsWindowQt.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cstdlib>

namespace nerio_test {

// The picture the view's GL widget shows now, read from its framebuffer without drawing a frame:
// grabFramebuffer() draws one first, which would put right a picture the view left stale.
inline QImage shownFrame(osgQt::GLWidget& gl)
{
    gl.makeCurrent();
    QOpenGLContext* context = gl.context();
    if (!context)
        return QImage();
    const qreal ratio = gl.devicePixelRatioF();
    QImage image(int(gl.width() * ratio), int(gl.height() * ratio), QImage::Format_RGBA8888);
    QOpenGLFunctions* f = context->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl.defaultFramebufferObject());
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl.doneCurrent();
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

// How two pictures of one size differ: the largest difference of a channel, and the pixels where a
// channel differs by more than `levels`.
struct PictureDifference
{
    int largest = 0;
    int pixelsBeyond = 0;
};

inline PictureDifference differenceOf(const QImage& a, const QImage& b, int levels)
{
    PictureDifference d;
    if (a.size() != b.size()) {
        d.largest = 255;
        d.pixelsBeyond = std::max(a.width() * a.height(), b.width() * b.height());
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int diff = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                       std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            d.largest = std::max(d.largest, diff);
            d.pixelsBeyond += diff > levels ? 1 : 0;
        }
    }
    return d;
}

} // namespace nerio_test
