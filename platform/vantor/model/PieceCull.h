#pragma once

#include <osg/BoundingSphere>
#include <osg/Drawable>
#include <osg/Matrixd>

namespace Vantor {

// Culls a drawable of a merged body as its part was culled before the merge: by the sphere of the body
// it came from, against the view's frustum and the camera's small-feature size. A view culls nodes by
// their size on the screen but never a drawable, so without it a merged model draws every part,
// however small, and its frames cost more than the model's before the merge.
//
// A cull callback nested in this one (the effects' faces and edges switch) is asked next.
class PieceCull : public osg::DrawableCullCallback
{
public:
    explicit PieceCull(const osg::BoundingSphere& sphere = osg::BoundingSphere()) : m_sphere(sphere) {}
    PieceCull(const PieceCull& other, const osg::CopyOp& copyop)
        : osg::Object(other, copyop), osg::Callback(other, copyop), osg::DrawableCullCallback(other, copyop),
          m_sphere(other.m_sphere)
    {
    }
    META_Object(Vantor, PieceCull)

    // In the drawable's own frame.
    const osg::BoundingSphere& sphere() const { return m_sphere; }

    using osg::DrawableCullCallback::cull;
    bool cull(osg::NodeVisitor* visitor, osg::Drawable* drawable, osg::RenderInfo* renderInfo) const override;

protected:
    ~PieceCull() override = default;

private:
    osg::BoundingSphere m_sphere;
};

// The sphere moved into another frame by a matrix (its radius grown by the matrix's largest scale).
osg::BoundingSphere movedSphere(const osg::BoundingSphere& sphere, const osg::Matrixd& matrix);

} // namespace Vantor
