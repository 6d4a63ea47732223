// The main window's pictures: PNG snapshots of the view and the separate screen-capture program.

#include "app/MainWindow.h"

#include "common/Language.h"
#include "common/Prompts.h"
#include "view/SceneView.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/util/FileUtil.h"
#include "vantor/util/LogHandler.h"

#include <osg/Camera>
#include <osg/ClearNode>
#include <osg/Viewport>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStatusBar>

namespace {

// For a transparent picture the gradient hides and the frame clears to no colour, so only what the
// model draws is opaque; the view looks as before once the picture is taken.
class SnapshotBackdrop
{
public:
    // A window that is not transparent stores a null view, which turns both the constructor and
    // the destructor into no-ops, so callers can always construct one.
    SnapshotBackdrop(SceneView* view, bool transparent) : m_view(transparent ? view : nullptr)
    {
        if (!m_view)
            return;
        if (osg::ClearNode* backdrop = m_view->getBackdrop()) {
            // The original colour is kept, so the destructor can put back exactly the colour that
            // was set before the picture.
            m_clearColor = backdrop->getClearColor();
            osg::Vec4 clear = m_clearColor;
            // Only the alpha is zeroed and the RGB stays, so the edges of the model that blend
            // with the clear colour keep the usual tint.
            clear.a() = 0.0f;
            backdrop->setClearColor(clear);
        }
        if (osg::Node* background = m_view->getBackground()) {
            m_backgroundMask = background->getNodeMask();
            // A node mask of 0 fails every traversal mask, so the background node is skipped while
            // the frame is drawn and keeps its place in the graph.
            background->setNodeMask(0u);
        }
    }
    ~SnapshotBackdrop()
    {
        if (!m_view)
            return;
        if (osg::ClearNode* backdrop = m_view->getBackdrop())
            backdrop->setClearColor(m_clearColor);
        if (osg::Node* background = m_view->getBackground())
            background->setNodeMask(m_backgroundMask);
        // A new frame is asked for, so the screen shows the restored backdrop rather than the
        // frame drawn for the snapshot.
        m_view->requestFrame();
    }
    // Copying is blocked because two copies would each restore the backdrop when destroyed.
    SnapshotBackdrop(const SnapshotBackdrop&) = delete;
    SnapshotBackdrop& operator=(const SnapshotBackdrop&) = delete;

private:
    SceneView* m_view;
    osg::Vec4 m_clearColor;
    // The value defaults to all bits set. It is only read back when the background node existed in
    // the constructor and stored its own mask.
    osg::Node::NodeMask m_backgroundMask = ~0u;
};

} // namespace

QSize MainWindow::snapshotSize(const osg::Camera* camera)
{
    const osg::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    // Without a camera or viewport, the picture is scaled to a fixed 1024×768.
    if (!viewport)
        return QSize(1024, 768);
    return QSize(int(viewport->width()), int(viewport->height()));
}

QString MainWindow::proposedSnapshotPath(const QString& folder, const QDateTime& when)
{
    // Fixed-width fields joined by dashes sort by name in time order. Two snapshots within one
    // second get the same proposed name.
    return folder + QStringLiteral("/%1.png").arg(when.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
}

QString MainWindow::screenshotProgramPath()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Screenshot.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Screenshot");
#endif
}

void MainWindow::connectSnapshotSignals()
{
    qRegisterMetaType<osg::Image*>("osg::Image*");
    // The connection is queued, so the save dialog opens from the event loop and not inside the
    // scene view's signal. Queuing an osg::Image* argument needs the type registered on the line
    // above.
    connect(m_sceneView, &SceneView::newScreenshotAvailable, this, &MainWindow::takeIntoAccountScreenshot,
            Qt::QueuedConnection);
}

void MainWindow::takeIntoAccountScreenshot()
{
    on_actionSnapShot_triggered();
}

void MainWindow::on_actionSnapShot_triggered()
{
    const QString proposed = proposedSnapshotPath(lastDirectorySnapshot, QDateTime::currentDateTime());
    const QString path = Prompts::get().getSaveFileName(this, tr("Save File"), proposed, tr("Images (*.png)"));
    if (path.isEmpty())
        return;

    // The counter's current suffix is taken off the chosen name. For example, with a counter of 2,
    // "part-2.png" gives the base name "part", and the counter then goes up to 3.
    m_snapshotBaseName = QFileInfo(path).baseName().remove(QStringLiteral("-%1").arg(m_snapshotCounter));
    ++m_snapshotCounter;

    osgViewer::View* view = m_sceneView->getView().get();
    // A first snapshot is taken with a normal background and its image is dropped. The one that is
    // kept is the one taken inside the block below.
    Vantor::OsgHelper::snapshot(view, false);
    osg::ref_ptr<osg::Image> shot;
    {
        // The block limits the backdrop's life, so the gradient and the clear colour come back as
        // soon as the kept snapshot is taken.
        const SnapshotBackdrop backdrop(m_sceneView, snapshotTransparentBackground);
        shot = Vantor::OsgHelper::snapshot(view, snapshotTransparentBackground);
    }
    QImage picture = shot.valid() ? osgImageToQImage(*shot) : QImage();
    if (!picture.isNull())
        picture = picture.scaled(snapshotSize(view->getCamera()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (m_watermark)
        drawWatermark(picture);

    if (picture.isNull()) {
        Prompts::get().warning(this, tr("Save failed"), tr("Error saving file"));
        return;
    }
    // Made whole in memory and put in place at once: a failed write leaves an earlier file as it was.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // One string carries both failures. It stays empty through a successful encode, and WriteWhole
    // fills it if the write fails, so the single branch below reports either one.
    std::string error = picture.save(&buffer, "PNG") ? std::string() : std::string("the picture could not be encoded");
    if (error.empty())
        Vantor::FileUtil::WriteWhole(QFile::encodeName(path).toStdString(), png.toStdString(), error);
    if (!error.empty()) {
        const QString message = tr("The picture could not be saved to %1: %2").arg(path, QString::fromLocal8Bit(error.c_str()));
        Vantor::LogHandler::getInstance()->reportError(message);
        Prompts::get().warning(this, tr("Save failed"), message);
        return;
    }
    // The folder is remembered only after a successful write, so the next proposal starts from a
    // folder that worked.
    lastDirectorySnapshot = QFileInfo(path).absolutePath();
    statusBar()->showMessage(tr("File %1 saved").arg(path), 5000);
}

void MainWindow::on_actionScreenshot_triggered()
{
    // Run beside the window rather than detached, so that a picture it could not write is said here
    // (its error lines name the file and the reason). A missing program stays silent.
    const QString program = screenshotProgramPath();
    // The program is expected beside the application's executable, under a name that depends on
    // the platform.
    if (!QFileInfo(program).isExecutable())
        return;
    // The process is parented to the window, so it is destroyed with the window if it is still
    // alive then.
    auto* capture = new QProcess(this);
    connect(capture, &QProcess::errorOccurred, capture, [capture](QProcess::ProcessError error) {
        // When the process fails to start, finished is not emitted, so the process is deleted here
        // and not in the other handler.
        if (error == QProcess::FailedToStart)
            capture->deleteLater();
    });
    connect(capture, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, capture](int code, QProcess::ExitStatus status) {
                // deleteLater leaves the process readable for the rest of this handler.
                capture->deleteLater();
                if (status == QProcess::NormalExit && code == 0) {
                    // On success, the program's standard output is taken as the path of the saved
                    // file.
                    const QString path = QString::fromLocal8Bit(capture->readAllStandardOutput()).trimmed();
                    statusBar()->showMessage(tr("File %1 saved").arg(path), 5000);
                    return;
                }
                // Its own lines only: Qt may write warnings of its own there. It writes one line a failure:
                // the first few kilobytes and reasons are all that is shown.
                QStringList why;
                const QByteArray prefix("Screenshot: ");
                capture->setReadChannel(QProcess::StandardError);
                // At most 16 KiB of standard error is read.
                const QByteArray said = capture->read(16 * 1024);
                // The loop stops after four reasons or at the end of the buffer. Each line is cut
                // at '\n', and a last line without a newline runs to the end of the buffer.
                for (int from = 0; from < said.size() && why.size() < 4;) {
                    int to = said.indexOf('\n', from);
                    if (to < 0)
                        to = said.size();
                    const QByteArray line = said.mid(from, to - from);
                    if (line.startsWith(prefix))
                        why << QString::fromLocal8Bit(line.mid(prefix.size())).trimmed();
                    from = to + 1;
                }
                // If no line carried the prefix, a generic reason is given instead of an empty
                // one.
                const QString message = tr("The screen capture was not saved: %1")
                                            .arg(why.isEmpty() ? tr("the capture program ended abnormally")
                                                               : why.join(QStringLiteral("; ")));
                Vantor::LogHandler::getInstance()->reportError(message);
                Prompts::get().warning(this, tr("Save failed"), message);
            });
    capture->start(program, QStringList());
}
