/*
 * Builds and tears down the main window, and handles a few ribbon callbacks and the host channel.
 * The constructor creates the scene view and routes its picking handler and manipulator callbacks
 * back into the ribbon. It then reads settings and builds the UI, the ribbon and the dock layout,
 * in that order. The destructor stops background work before the objects that work uses are
 * deleted. Host records arrive through a receiver set in listenForHost and are run by a message
 * processor made on first use.
 */
#include "app/MainWindow.h"

#include "automation/Message.h"
#include "automation/MessageProcesser.h"
#include "automation/ProcessCommunication.h"

#include "view/SceneView.h"
#include "view/PickingHandler.h"
#include "app/DockForms.h"
#include "app/MainWindowListeners.h"
#include "vantor/effect/EffectManager.h"
#include "animation/AnimationEditorUI.h"
#include "vantor/animation/AnimationManager.h"
#include "app/SmallWidgets.h"
#include "app/ThreadPool.h"
#include "vantor/util/LogHandler.h"
#include "app/StartupFlags.h"
#include "dialogs/SystemSetting.h"
#include "dialogs/ToolDialogs.h"
#include "ribbonbar/SARibbonBar.h"
#include "vantor/section/SectionManager.h"
#include "vantor/walker/WalkerManipulator.h"

#include <osgViewer/View>

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDockWidget>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThread>

MainWindow::MainWindow(QWidget* parent) : SARibbonMainWindow(parent)
{
    // Registered under this name so that signals carrying this type, such as newFileToLoad, can be
    // queued across threads.
    qRegisterMetaType<ObjectLoader::LoadFileValueType>("ObjectLoader::LoadFileValueType");

    m_watermark = false;

    m_sceneView = new SceneView(this);
    setWindowIcon(QIcon(QStringLiteral(":/VantorViewer/Nerio3dViewer.ico")));
    setAcceptDrops(true);
    setCentralWidget(m_sceneView);

    // Without a picking handler, projection changes made by the handler are not mirrored in the
    // ribbon.
    if (osg::ref_ptr<PickingHandler> handler = m_sceneView->getPickingHandler())
        handler->setOnPerpectiveCameraChanged([this](bool perspective) {
            onPerspectiveCameraChanged(perspective);
            // The view draws on demand, and a projection chosen from the ribbon comes with no input to it.
            m_sceneView->requestFrame();
        });
    m_sceneView->onManipulatorChanged = [this](ManipulatorType type) { onRoamModeChanged(type); };

    // Settings are read before the UI and ribbon are built. The dock layout is restored only after
    // initUI and initRibbon have created the docks it places. The working UI then starts disabled.
    readSettings();
    initUI();
    initRibbon();
    restoreDockLayout();
    setGlobalMenuState(false);

    // The settings dialog is made after the ribbon, then commands are registered. The animation
    // editor, if initUI made one, gets the dialog last.
    m_systemSetting = new SystemSetting(this, this);
    m_systemSetting->setWindowModality(Qt::ApplicationModal);
    m_systemSetting->readConfig();
    registerCommand();
    // The editor asks before long operations unless the settings say not to.
    if (m_animationEditor)
        m_animationEditor->systemSettings = m_systemSetting;
}

MainWindow::~MainWindow()
{
    // A thread still preparing a save's texts is joined before anything else is torn down.
    joinSavePreparation();
    // The log dock goes with the window: no message may reach it from here on.
    Vantor::LogHandler::getInstance()->disconnect(this);
    // Each listener is detached and unregistered from its manager so that none calls back into the
    // window as destruction proceeds.
    if (m_animationListener.valid()) {
        m_animationListener->detach();
        if (osg::ref_ptr<Vantor::AnimationManager> manager = m_sceneView->getAnimationManager())
            manager->removeAnimationManagerListener(m_animationListener.get());
    }
    if (m_effectListener.valid()) {
        m_effectListener->detach();
        if (osg::ref_ptr<Vantor::EffectManager> effects = m_sceneView->getEffectManager())
            effects->RemoveListener(m_effectListener.get());
    }
    if (m_walkListener.valid()) {
        m_walkListener->detach();
        m_sceneView->getWalkerManipulator()->removeListener(m_walkListener.get());
    }
    ThreadPool::getInstance()->stop();
    writeSettings();
    // The pool is stopped only for up to a second per thread: a read or save still running on the
    // loader's thread must end before the loader goes, or it would work on a deleted object.
    if (m_loader) {
        m_loader->shutdown();
        delete m_loader;
        m_loader = nullptr;
    }
    // The parentless docks and the Ui forms have no Qt parent, so they are deleted here, after the
    // loader.
    delete m_combineDialog;
    m_combineDialog = nullptr;
    qDeleteAll(m_parentlessDocks);
    m_parentlessDocks.clear();
    delete m_bookmarkForm;
    delete m_propertyForm;
    delete m_statisticsForm;
    delete m_treeForm;
    delete m_logForm;
}

QAction* MainWindow::getAction(const QString& key) const
{
    return m_actionMap.value(key, nullptr);
}

void MainWindow::onPerspectiveCameraChanged(bool perspective)
{
    if (QAction* a = getAction(QStringLiteral("Basic_Perspective"))) {
        const QSignalBlocker block(a);
        // The action's checked state is the inverse of perspective. Its signals are blocked so
        // that setting it does not run the action's slot.
        a->setChecked(!perspective);
    }
}

void MainWindow::onRoamModeChanged(int type)
{
    // The walker draws in perspective; back on the trackball, the trackball's projection shows again.
    osg::ref_ptr<PickingHandler> trackball = type == 0 ? m_sceneView->getPickingHandler() : nullptr;
    onPerspectiveCameraChanged(!trackball || trackball->getPerpectiveCamera());
    const QStringList options{QStringLiteral("Roam_Obstacles"), QStringLiteral("Roam_Gravitymodel"),
                              QStringLiteral("Roam_Thirdperson")};
    // Type 3 checks Roam_Roam and enables its three options. Every other type unchecks all four
    // actions and disables the options.
    if (type == 3) {
        if (QAction* a = getAction(QStringLiteral("Roam_Roam")))
            a->setChecked(true);
        for (const QString& k : options)
            if (QAction* a = getAction(k))
                a->setEnabled(true);
        return;
    }
    for (const QString& k : QStringList{QStringLiteral("Roam_Roam")} + options)
        if (QAction* a = getAction(k))
            a->setChecked(false);
    for (const QString& k : options)
        if (QAction* a = getAction(k))
            a->setEnabled(false);
}

double MainWindow::scaleForDpi(double logicalDpi)
{
    // Logical DPI over 96 is rounded into steps. Below 105.6 dpi gives 1.0; 120 dpi gives 1.25;
    // 144 dpi gives 1.5; 168 dpi gives 1.75; from 172.8 dpi up gives 2.0.
    const double x = logicalDpi / 96.0;
    if (x < 1.1)
        return 1.0;
    if (x < 1.4)
        return 1.25;
    if (x < 1.6)
        return 1.5;
    if (x < 1.8)
        return 1.75;
    return 2.0;
}

double MainWindow::rateUI()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Returns 0 when there are no screens at all.
    if (screens.isEmpty())
        return 0;
    const int n = QApplication::desktop()->screenNumber(this);
    // Before the window is shown the number may lie outside the list: use the primary screen.
    QScreen* screen = (n >= 0 && n < screens.size()) ? screens.at(n) : QGuiApplication::primaryScreen();
    return scaleForDpi(screen->logicalDotsPerInch());
}

void MainWindow::on_actionClipSelectedNodes_triggerd(bool checked)
{
    QAction* clip = getAction(QStringLiteral("Section_ClipSelected"));
    osgViewer::View* view = m_sceneView->getView().get();
    osg::ref_ptr<Vantor::SectionManager> sections =
        view ? Vantor::SectionManager::GetSectionManager(view->getSceneData()) : nullptr;
    // Without a view or a section manager the action is unchecked and nothing else changes.
    if (!sections) {
        if (clip)
            clip->setChecked(false);
        return;
    }
    sections->setApplyToSelected(checked);
    // The check shows the manager's resulting state, not only what was asked for.
    if (clip)
        clip->setChecked(sections->getApplyToSelected());
}

void MainWindow::on_actionRomanThirdperson_triggered(bool)
{
    osgViewer::View* view = m_sceneView->getView().get();
    // Acts only when the view's manipulator is the walker, and toggles its third-person view
    // whatever state the action passed.
    if (auto* walker = dynamic_cast<Vantor::WalkerManipulator*>(view ? view->getCameraManipulator() : nullptr))
        walker->setUseThridpersonView(!walker->getUseThridpersonView());
}

void MainWindow::resetDockFloating()
{
    for (QDockWidget* dock : m_dockList)
        if (dock)
            dock->setFloating(false);
}

// ---- Host channel ----

bool MainWindow::listenForHost(const QString& title)
{
    ProcessCommunication* channel = ProcessCommunication::instance();
    // The receiver holds a guarded pointer, so a record arriving after the window is gone is
    // dropped instead of reaching a deleted object.
    QPointer<MainWindow> self(this);
    channel->setRecordReceiver([self](const CopyDataStruct& data) {
        if (self)
            self->receiveHostRecord(data);
    });
    return channel->listen(title);
}

void MainWindow::receiveHostRecord(const CopyDataStruct& data)
{
    ProcessCommunication::instance()->handleRecord(data, [this](const std::shared_ptr<Message>& msg) {
        // The processor is made on the first decoded message and kept for later records.
        if (!m_messageProcessor)
            m_messageProcessor = std::make_shared<MessageProcesser>(this);
        m_messageProcessor->process(msg);
    });
    // Whatever the record changed shows in the view's next frame.
    if (m_sceneView)
        m_sceneView->requestFrame();
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // Host records come through receiveHostRecord; native events are never claimed here.
    return SARibbonMainWindow::nativeEvent(eventType, message, result);
}
