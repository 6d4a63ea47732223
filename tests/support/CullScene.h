#pragma once

#include <osg/CullSettings>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>
#include <osgUtil/StateGraph>

namespace nerio_test {

// The cull traversal a view of `pixels` square with a 30 degree field (or `projection` when given) would
// make of the scene, seen from `eye` towards `centre` (z up), without a window: the state graph it leaves
// to draw. Its leaves tell their drawables only while the visitor lives: `keep` holds it for the caller.
inline osg::ref_ptr<osgUtil::StateGraph> cullScene(osg::Node* scene, const osg::Vec3d& eye, const osg::Vec3d& centre,
                                                   int pixels = 200,
                                                   osg::CullSettings::CullingMode mode = osg::CullSettings::DEFAULT_CULLING,
                                                   float smallFeaturePixels = 1.0f,
                                                   osg::ref_ptr<osgUtil::CullVisitor>* keep = nullptr,
                                                   const osg::Matrixd* projection = nullptr)
{
    osg::ref_ptr<osgUtil::CullVisitor> cv = new osgUtil::CullVisitor;
    osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
    osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
    cv->setStateGraph(graph.get());
    cv->setRenderStage(stage.get());
    cv->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    cv->setCullingMode(mode);
    cv->setSmallFeatureCullingPixelSize(smallFeaturePixels);
    osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, pixels, pixels);
    cv->pushViewport(viewport.get());
    cv->pushProjectionMatrix(
        new osg::RefMatrix(projection ? *projection : osg::Matrixd::perspective(30.0, 1.0, 0.1, 1000.0)));
    cv->pushModelViewMatrix(new osg::RefMatrix(osg::Matrix::lookAt(eye, centre, osg::Vec3d(0, 0, 1))),
                            osg::Transform::ABSOLUTE_RF);
    scene->accept(*cv);
    if (keep)
        *keep = cv;
    return graph;
}

} // namespace nerio_test
