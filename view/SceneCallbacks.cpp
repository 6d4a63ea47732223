/*
 * Scene-graph callbacks tied to one camera. Two re-aim the head-lights and one switches the grid's
 * children on or off; each reads the camera's inverse view matrix, which maps eye coordinates to
 * world, and then traverses on. The fading callback counts a sign's fade in steps of 10 out of 255
 * and hides its node at the end. niceGridStep rounds a length up along a 1, 2.5, 5 series.
 */
#include "view/SceneCallbacks.h"

#include <osg/LightSource>
#include <osg/Transform>

#include <algorithm>
#include <cmath>

namespace {

osg::Matrixd inverseViewOf(const osg::Camera& camera)
{
    return osg::Matrixd::inverse(camera.getViewMatrix());
}

} // namespace

void AutoDirectionLightCallback::operator()(osg::Node* node, osg::NodeVisitor* nv)
{
    auto* source = dynamic_cast<osg::LightSource*>(node);
    if (source && source->getLight() && m_camera.valid()) {
        // With w = 0 the translation drops out, leaving the world view direction. OpenGL takes a
        // directional light's position as the direction toward the light, hence the negation.
        // Example: looking along world -y gives position (0, 1, 0, 0).
        const osg::Vec4d d = osg::Vec4d(0.0, 0.0, -1.0, 0.0) * inverseViewOf(*m_camera);
        source->getLight()->setPosition(osg::Vec4(float(-d.x()), float(-d.y()), float(-d.z()), 0.0f));
    }
    traverse(node, nv);
}

void AutoPointLightCallback::operator()(osg::Node* node, osg::NodeVisitor* nv)
{
    auto* source = dynamic_cast<osg::LightSource*>(node);
    if (source && source->getLight() && m_camera.valid()) {
        // The eye-space origin is the eye; w = 1 makes the light positional.
        const osg::Vec3d e = osg::Vec3d(0.0, 0.0, 0.0) * inverseViewOf(*m_camera);
        source->getLight()->setPosition(osg::Vec4(float(e.x()), float(e.y()), float(e.z()), 1.0f));
        source->getLight()->setConstantAttenuation(1.0f);
    }
    traverse(node, nv);
}

bool AutoGridShowCallback::gridVisibleFor(const osg::Matrixd& inverseView)
{
    osg::Vec4d b = osg::Vec4d(0.0, 0.0, 1.0, 0.0) * inverseView;
    const double len = b.length();
    if (len > 0.0)
        b /= len;
    // Unit eye-space +z, pointing back toward the viewer, in world. Example: looking straight up
    // gives z = -1 and the grid is hidden; a level view gives 0 and it is shown.
    const double s = b.z() + b.w();
    static const double limit = std::cos(1.8849555921538759); // 108 degrees from world +z
    return s > limit;
}

void AutoGridShowCallback::operator()(osg::Node* node, osg::NodeVisitor* nv)
{
    osg::Group* group = node ? node->asGroup() : nullptr;
    if (group && m_camera.valid()) {
        // The masks are set before traverse, so this frame's cull already skips hidden children.
        const osg::Node::NodeMask mask = gridVisibleFor(inverseViewOf(*m_camera)) ? ~0u : 0u;
        for (unsigned i = 0; i < group->getNumChildren(); ++i)
            group->getChild(i)->setNodeMask(mask);
    }
    traverse(node, nv);
}

void FadingUpdateCallback::operator()(osg::Node* node, osg::NodeVisitor* nv)
{
    std::uint64_t steps = 1;
    const osg::FrameStamp* stamp = nv ? nv->getFrameStamp() : nullptr;
    if (stamp) {
        const double now = stamp->getReferenceTime();
        if (m_lastTime >= 0 && now > m_lastTime)
            steps = std::uint64_t(std::clamp((now - m_lastTime) / StepPeriod, 1.0, 26.0)); // 26 end any fade
        m_lastTime = now;
    }
    m_elapsed += steps * std::uint64_t(m_step);
    if (m_blendColor)
        m_blendColor->setConstantColor(osg::Vec4(1.0f, 1.0f, 1.0f, float(1.0 - double(m_elapsed) / 255.0)));
    // After 26 single steps m_elapsed is 260. Once the node is hidden, no more frames are asked
    // for.
    if (m_elapsed >= 255) {
        if (node)
            node->setNodeMask(0);
    } else if (m_requestFrame) {
        m_requestFrame();
    }
    // No traversal: nothing below the switch needs updating.
}

void FadingUpdateCallback::restart()
{
    m_elapsed = 0;
    m_lastTime = -1; // the wait before the fade's first frame is not part of the fade
    if (m_blendColor)
        m_blendColor->setConstantColor(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    if (m_requestFrame)
        m_requestFrame();
}

double niceGridStep(double x)
{
    double value = 0.0;
    double decade = 1.0;
    static const double factors[] = {1.0, 2.5, 5.0};
    // NaN compares false and gives 0; infinity ends once the decade overflows.
    while (value < x) {
        for (double f : factors) {
            value = f * decade;
            if (!(value < x))
                break;
        }
        decade *= 10.0;
    }
    return value;
}
