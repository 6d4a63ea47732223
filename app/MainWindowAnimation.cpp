// The main window's side of the keyframe animation: the timeline dock, the manager's listener, the
// model's "animation" document and ".Animation" files.

#include "app/MainWindow.h"

#include "animation/AnimationEditorUI.h"
#include "animation/AnimationPlayback.h"
#include "animation/TimelineDialog.h"
#include "app/MainWindowListeners.h"
#include "common/Prompts.h"
#include "app/SmallWidgets.h"
#include "view/SceneView.h"
#include "vantor/animation/AnimationKeyFrameEditor.h"
#include "vantor/animation/AnimationManager.h"
#include "vantor/animation/AnimationStorage.h"
#include "vantor/util/LogHandler.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QSlider>
#include <QStatusBar>

// Connects the keyframe animation editor to the main window and moves animations between the
// scene's animation manager, JSON documents and ".Animation" files. initAnimationDock builds the
// editor, the modal timeline dialog and the manager listener, and does so only once. The
// feature-changed slot keeps the menu action, the dock and the editor in step. Loading, resetting
// and saving all go through the scene view's manager and keyframe editor, and after a load or
// reset the editor is pointed again at the manager's default animation. Failures return false,
// with the reason either in an optional error string or in the log and a warning.
QDockWidget* MainWindow::timelineDock() const
{
    return m_timelineDock;
}

void MainWindow::initAnimationDock()
{
    // Without a dock there is nowhere to put the editor, and an existing editor means setup
    // already ran.
    if (!m_timelineDock || m_animationEditor)
        return;
    // The timeline shares a tab strip with the collision dock, which is why showing it later also
    // raises it.
    tabifyDockWidget(m_timelineDock, m_collisionDock);

    // Owned by the window, so no dialog is left behind when it goes.
    m_timelineDialog = new TimelineDialog(this);
    m_timelineDialog->setModal(true);
    connect(m_timelineDialog->sureButton, &QAbstractButton::clicked, this, &MainWindow::on_actionTimelineSure_triggered);

    osg::ref_ptr<Vantor::AnimationKeyFrameEditor> keyframes = m_sceneView->getAnimationKeyFrameEditor();
    // The editor is made even when the keyframe editor is invalid, so the dock always gets a
    // timeline widget; only the listener and the starting segment need a valid keyframe editor.
    m_animationEditor = new AnimationEditorUI(keyframes);

    if (keyframes.valid()) {
        // The listener is registered with the manager the keyframe editor reports, while the
        // starting segment comes from the scene view's manager.
        if (osg::ref_ptr<Vantor::AnimationManager> manager = keyframes->GetAnimationManager()) {
            m_animationListener = new MainWindowAnimationManagerListener(this);
            manager->addAnimationManagerListener(m_animationListener.get());
        }
        if (osg::ref_ptr<Vantor::AnimationManager> manager = m_sceneView->getAnimationManager())
            keyframes->setEditorAnimationSegment(manager->getDefaultAnimation());
    }
    m_timelineDock->setWidget(m_animationEditor->timelineWidget());
    m_animationEditor->systemSettings = m_systemSetting;

    // Only a QCloseDockWidget reports being closed; closing it then unchecks the action and closes
    // the editor, just as switching it off does.
    if (auto* dock = qobject_cast<QCloseDockWidget*>(m_timelineDock))
        connect(dock, &QCloseDockWidget::closed, this, [this] { on_AnimationDock_featuresChanged(false); },
                Qt::DirectConnection);
}

void MainWindow::on_AnimationDock_featuresChanged(bool shown)
{
    // Setting the action from the argument keeps the menu right whether the call came from the
    // action or from the dock closing.
    if (QAction* a = getAction(QStringLiteral("Recording_Time axle")))
        a->setChecked(shown);
    if (m_timelineDock) {
        m_timelineDock->setVisible(shown);
        // Tabbed with the collision list: switched on, it comes in front.
        if (shown)
            m_timelineDock->raise();
    }
    if (m_animationEditor) {
        m_animationEditor->setEditorOpen(shown);
        m_animationEditor->replot();
    }
}

void MainWindow::onAnimationPlayTimeChanged(float time)
{
    // Play time is dropped unless an editor with a valid keyframe editor exists.
    if (m_animationEditor && m_animationEditor->keyframeEditor.valid())
        AnimationPlayback::followPlayTime(m_timeSlider, m_animationEditor->keyframeEditor.get(), time);
}

bool MainWindow::loadAnimationDocument(const QString& json, QString* error)
{
    return loadAnimationDocument(json.toStdString(), error);
}

bool MainWindow::loadAnimationDocument(const std::string& json, QString* error)
{
    osg::ref_ptr<Vantor::AnimationManager> manager = m_sceneView->getAnimationManager();
    osg::ref_ptr<Vantor::AnimationKeyFrameEditor> keyframes = m_sceneView->getAnimationKeyFrameEditor();
    // Nothing is parsed without both objects; a null error pointer only means no reason is
    // returned.
    if (!manager || !keyframes) {
        if (error)
            *error = tr("There is no animation to load into");
        return false;
    }
    std::string why;
    if (!manager->fromDocument(json, &why)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    // The document has replaced the manager's animations, so the editor is aimed at the new
    // default animation and redrawn.
    keyframes->setEditorAnimationSegment(manager->getDefaultAnimation());
    keyframes->refreshEditorUI();
    return true;
}

void MainWindow::resetAnimation()
{
    // The editor is reset even when there is no manager to clear.
    if (m_animationEditor)
        m_animationEditor->resetEditor();
    osg::ref_ptr<Vantor::AnimationManager> manager = m_sceneView->getAnimationManager();
    osg::ref_ptr<Vantor::AnimationKeyFrameEditor> keyframes = m_sceneView->getAnimationKeyFrameEditor();
    if (!manager || !keyframes)
        return;
    manager->clearAllAnimation();
    keyframes->setEditorAnimationSegment(manager->getDefaultAnimation());
    keyframes->refreshEditorUI();
}

bool MainWindow::saveAnimationFile()
{
    osg::ref_ptr<Vantor::AnimationManager> manager = m_sceneView->getAnimationManager();
    if (!manager)
        return false;
    Vantor::AnimationStorage storage;
    storage.SetAnimationManager(manager);
    // The JSON is made before the dialog opens, so what is written is what the manager held when
    // saving began.
    const std::string json = storage.serialize();
    const QString name = AnimationPlayback::defaultFileName(QDateTime::currentDateTime());
    QString path = Prompts::get().getSaveFileName(this, tr("保存文件"), name,
                                                  QStringLiteral("*.Animation"));
    // An empty path is a cancelled dialog: nothing is logged or shown.
    if (path.isEmpty())
        return false;
    // Linux file dialogs add no suffix of their own.
    path = AnimationPlayback::withSuffix(path);
    QString error;
    if (!AnimationPlayback::writeFile(path, json, &error)) {
        Vantor::LogHandler::getInstance()->reportError(tr("Saving the animation to %1 failed: %2").arg(path, error));
        Prompts::get().warning(this, tr("保存失败"),
                               tr("动画未能保存：%1\n%2").arg(path, error));
        return false;
    }
    Vantor::LogHandler::getInstance()->reportInfo(tr("Saved the animation to %1").arg(path));
    return true;
}

bool MainWindow::loadAnimationFile()
{
    const QString path =
        Prompts::get().getOpenFileName(this, QString(), QString(), AnimationPlayback::fileFilter());
    if (path.isEmpty())
        return false;
    QString text, error;
    // The document is loaded only if reading succeeded; both failures share one error text, log
    // entry and warning.
    if (!AnimationPlayback::readFile(path, &text, &error) || !loadAnimationDocument(text, &error)) {
        Vantor::LogHandler::getInstance()->reportError(tr("The animation %1 was not loaded: %2").arg(path, error));
        Prompts::get().warning(this, tr("打开失败"),
                               tr("动画未能打开：%1\n%2").arg(path, error));
        return false;
    }
    return true;
}
