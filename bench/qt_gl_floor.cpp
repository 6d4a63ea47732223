// The least a Qt window of the viewer's kind costs: the same GL widget the viewer draws into
// (a QOpenGLWidget, so Qt composes the whole window after each frame), in a window of the same size,
// showing the same ".osgb" osgviewer shows, with nothing else: no ribbon, docks, icons, translations
// or collision library. With --cjk the blank area holds one Chinese label, as any Chinese interface
// must. Timed from outside like osgviewer (the preloaded swap probe). It draws when exposed, or
// frame after frame with --continuous; --path looks from the first point of an osgviewer camera
// path (time, eye, rotation) with the vertical field of view --fovy.
//
//   qt_gl_floor [--cjk] [--view WxH] [--continuous] [--path file --fovy degrees] <file.osgb>
//               [Qt options such as -qwindowgeometry]

#include "osgqt/GraphicsWindowQt.h"

#include <osg/DisplaySettings>
#include <osgDB/ReadFile>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv)
{
    osgQt::GLWidget::initDefaultFormat();
    QApplication app(argc, argv); // takes the Qt options out of argv
    bool cjk = false;
    bool continuous = false;
    int viewWidth = 897, viewHeight = 864;
    double fovy = 30.0;
    const char* path = nullptr;
    const char* cameraPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cjk") == 0)
            cjk = true;
        else if (std::strcmp(argv[i], "--continuous") == 0)
            continuous = true;
        else if (std::strcmp(argv[i], "--path") == 0 && i + 1 < argc)
            cameraPath = argv[++i];
        else if (std::strcmp(argv[i], "--fovy") == 0 && i + 1 < argc)
            fovy = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--view") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &viewWidth, &viewHeight);
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: qt_gl_floor [--cjk] [--view WxH] [--continuous] [--path file --fovy degrees] <file.osgb>\n");
        return 2;
    }
    osg::ref_ptr<osg::Node> scene = osgDB::readNodeFile(path);
    if (!scene) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }

    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->width = viewWidth;
    traits->height = viewHeight;
    traits->doubleBuffer = true;
    traits->alpha = 8;
    traits->stencil = 8;
    auto* window = new osgQt::GraphicsWindowQt(traits.get());

    osgViewer::Viewer viewer;
    viewer.setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
    osg::Camera* camera = viewer.getCamera();
    camera->setGraphicsContext(window);
    camera->setViewport(new osg::Viewport(0, 0, viewWidth, viewHeight));
    camera->setProjectionMatrixAsPerspective(fovy, double(viewWidth) / viewHeight, 1.0, 10000.0);
    double t = 0, eye[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1};
    if (cameraPath) {
        std::ifstream in(cameraPath);
        if (!(in >> t >> eye[0] >> eye[1] >> eye[2] >> q[0] >> q[1] >> q[2] >> q[3])) {
            std::fprintf(stderr, "cannot read the camera path %s\n", cameraPath);
            return 1;
        }
        camera->setViewMatrix(osg::Matrixd::inverse(osg::Matrixd::rotate(osg::Quat(q[0], q[1], q[2], q[3])) *
                                                    osg::Matrixd::translate(eye[0], eye[1], eye[2])));
    } else {
        viewer.setCameraManipulator(new osgGA::TrackballManipulator);
    }
    viewer.setSceneData(scene.get());
    window->getGLWidget()->setViewBase(&viewer);
    if (continuous) {
        osgQt::GLWidget* gl = window->getGLWidget();
        QObject::connect(gl, &QOpenGLWidget::frameSwapped, gl, [gl] { gl->update(); });
    }

    // The view where the viewer has it, the rest of the window blank (or one Chinese label).
    QMainWindow main;
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* blank = new QLabel(cjk ? QStringLiteral("装配结构 模型 测量 批注") : QString());
    blank->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(blank, 0, 0, 2, 1);
    grid->addWidget(new QWidget, 0, 1);
    window->getGLWidget()->setFixedSize(viewWidth, viewHeight);
    grid->addWidget(window->getGLWidget(), 1, 1);
    main.setCentralWidget(central);
    main.show();
    return app.exec();
}
