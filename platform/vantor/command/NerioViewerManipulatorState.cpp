/*
 * Keeps a manipulator's projection settings (perspective or parallel, vertical field of view, view
 * distance, scene radius) and turns them into an OSG projection matrix. updateProjectionMatrix
 * reads the distance and radius through the virtual getters, so a deriving manipulator's overrides
 * decide the frustum size. setPerpectiveCamera reports every call through the stored callback.
 */
#include "vantor/command/NerioViewerManipulatorState.h"

#include "vantor/util/LogHandler.h"

#include <osg/Viewport>

#include <algorithm>
#include <cmath>

namespace Vantor {

// Shared by all instances, starting at 10 pixels until something writes it.
float NerioViewerManipulatorState::SmallFeatureCullSize = 10.0f;

NerioViewerManipulatorState::NerioViewerManipulatorState() = default;
NerioViewerManipulatorState::~NerioViewerManipulatorState() = default;

void NerioViewerManipulatorState::setPerpectiveCamera(bool perpective)
{
    m_perpective = perpective;
    // Also told when nothing changed, so a checked projection button always follows the camera.
    if (m_onPerpectiveCameraChanged)
        m_onPerpectiveCameraChanged(perpective);
}

AnimationCameraInfo NerioViewerManipulatorState::getCameraInfo()
{
    AnimationCameraInfo info;
    info.perpectiveCamera = m_perpective;
    // Taken through the virtual getter, so an overriding manipulator's distance is what gets
    // saved.
    info.distance = getViewDistance();
    info.fovy = m_fovy;
    return info;
}

void NerioViewerManipulatorState::setCameraInfo(const AnimationCameraInfo& info, bool)
{
    setPerpectiveCamera(info.perpectiveCamera);
}

void NerioViewerManipulatorState::setFovy(double fovy)
{
    // Written as a negated range test so NaN is refused too, since every comparison with NaN is
    // false; 180 and 0 are refused as well.
    if (!(fovy > 0.0 && fovy < 180.0)) {
        LogHandler::getInstance()->reportWarning(QString("Field of view %1 ignored").arg(fovy));
        return;
    }
    m_fovy = fovy;
}

void NerioViewerManipulatorState::fitToNodes(const NodePtrList&) {}

void NerioViewerManipulatorState::setOnPerpectiveCameraChanged(std::function<void(bool)> callback)
{
    m_onPerpectiveCameraChanged = std::move(callback);
}

void NerioViewerManipulatorState::updateProjectionMatrix(osg::Camera& camera)
{
    // With no viewport, or one of zero width or height, the aspect stays 1 instead of dividing by
    // zero.
    double aspect = 1.0;
    if (const osg::Viewport* viewport = camera.getViewport()) {
        if (viewport->width() > 0 && viewport->height() > 0)
            aspect = viewport->width() / viewport->height();
    }

    double radius = getSceneRadius();
    // A zero, negative, NaN or infinite radius becomes 1, and a bad distance then falls back to
    // that radius.
    if (!(radius > 0.0) || !std::isfinite(radius))
        radius = 1.0;
    double distance = getViewDistance();
    if (!(distance > 0.0) || !std::isfinite(distance))
        distance = radius;

    if (m_perpective) {
        // The orbit centre may lie anywhere inside the scene, so the scene reaches at most 2r past it.
        const double zFar = distance + 2.0 * radius;
        // Distance 10 and radius 2 give far 14 and near 6; with distance 1 the bound goes to -3,
        // so near becomes 5 × 1e-4 = 0.0005 and stays positive when the eye is inside the scene.
        const double zNear = std::max(zFar * 1e-4, distance - 2.0 * radius);
        camera.setProjectionMatrixAsPerspective(m_fovy, aspect, zNear, zFar);
    } else {
        // Fovy 30 at distance 10 gives a half height of 10 × tan(15°) ≈ 2.68, the same height the
        // perspective frustum shows at that distance.
        const double halfHeight = distance * std::tan(osg::DegreesToRadians(m_fovy) * 0.5);
        const double halfWidth = halfHeight * aspect;
        // Parallel eyes may stand well outside the scene; depth is linear here, so be generous.
        const double depth = distance + 8.0 * radius;
        // The near plane is negative, so geometry behind the eye is still drawn.
        camera.setProjectionMatrixAsOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -depth, depth);
    }
}

} // namespace Vantor
