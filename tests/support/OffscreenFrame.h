#pragma once

// A window-less GL surface (a pbuffer) that draws one frame of a scene at a time and reads it back.
// Set the camera's projection and the viewer's lighting as the test needs; open() realizes it.

#include <osg/Camera>
#include <osg/GraphicsContext>
#include <osg/Image>
#include <osgViewer/Viewer>

namespace nerio_test {

class OffscreenFrame
{
public:
    OffscreenFrame(int width, int height) : m_width(width), m_height(height) {}

    osgViewer::Viewer& viewer() { return *m_viewer; }
    osg::Camera& camera() { return *m_viewer->getCamera(); }

    // False when the display gives no GL surface.
    bool open()
    {
        osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
        traits->width = m_width;
        traits->height = m_height;
        traits->readDISPLAY();
        traits->setUndefinedScreenDetailsToDefaultScreen();
        traits->pbuffer = true;
        traits->doubleBuffer = false;
        traits->alpha = 8;
        m_context = osg::GraphicsContext::createGraphicsContext(traits.get());
        if (!m_context || !m_context->valid())
            return false;
        osg::Camera& c = camera();
        c.setGraphicsContext(m_context.get());
        c.setViewport(0, 0, m_width, m_height);
        c.setDrawBuffer(GL_FRONT);
        c.setReadBuffer(GL_FRONT);
        c.setClearColor(osg::Vec4(1, 1, 1, 1));
        c.setFinalDrawCallback(new ReadBack(m_image.get(), m_width, m_height));
        m_viewer->setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
        m_viewer->realize();
        return m_viewer->isRealized();
    }

    // One frame of the scene seen from eye towards centre, z up; a copy of its pixels (RGB).
    osg::ref_ptr<osg::Image> draw(osg::Node* scene, const osg::Vec3d& eye, const osg::Vec3d& centre = osg::Vec3d())
    {
        m_viewer->setSceneData(scene);
        camera().setViewMatrixAsLookAt(eye, centre, osg::Vec3d(0, 0, 1));
        m_viewer->frame();
        return new osg::Image(*m_image, osg::CopyOp::DEEP_COPY_ALL);
    }

private:
    struct ReadBack : osg::Camera::DrawCallback
    {
        ReadBack(osg::Image* image, int width, int height) : image(image), width(width), height(height) {}
        void operator()(osg::RenderInfo&) const override
        {
            image->readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE);
        }
        osg::ref_ptr<osg::Image> image;
        int width, height;
    };

    int m_width, m_height;
    osg::ref_ptr<osgViewer::Viewer> m_viewer = new osgViewer::Viewer;
    osg::ref_ptr<osg::GraphicsContext> m_context;
    osg::ref_ptr<osg::Image> m_image = new osg::Image;
};

} // namespace nerio_test
