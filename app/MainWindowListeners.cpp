/*
 * Listener classes bridge notifications from the command, section, animation, effect and walker
 * managers to MainWindow, each holding m_window and calling back into it. Many updates look up a
 * QAction by its string key through getAction and change its enabled or checked state, doing
 * nothing when no action has that key. Other notifications are forwarded to MainWindow methods,
 * and the walker velocity is scaled first. The walker listener sets check marks with signals
 * blocked, while the animation listener lets them through.
 */
#include "app/MainWindowListeners.h"

#include "app/MainWindow.h"
#include "view/VisibilityCommands.h"
#include "vantor/command/Command.h"
#include "vantor/command/CommandManager.h"

#include <QAction>
#include <QSignalBlocker>

// Runs after each command is done, undone, redone or cleared. Undo and Redo are enabled from the
// manager's own CanUndo and CanRedo rather than tracked here, and a null manager leaves everything
// untouched.
void MainWindowCommandManagerChangedListener::onCommandManagerChanged(Vantor::CommandManager* manager,
                                                                      std::shared_ptr<Vantor::Command> command)
{
    if (!manager)
        return;
    if (QAction* redo = m_window->getAction(QStringLiteral("Redo")))
        redo->setEnabled(manager->CanRedo());
    if (QAction* undo = m_window->getAction(QStringLiteral("Undo")))
        undo->setEnabled(manager->CanUndo());
    // After Clear the manager reports no command. Show, hide, isolate and show-all, done, undone or
    // redone, change check boxes of the tree.
    if (dynamic_cast<Vantor::VisibilityCommand*>(command.get()))
        emit m_window->treeViewDataChanged(command.get());
    // The properties panel is refreshed on every change, including one with a null command, where
    // the dynamic_cast above yields null and no tree signal is sent.
    m_window->refreshNodeProperties();
}

void MainWindowCommandManagerChangedListener::onCurrentCommandTypeChanged(const std::string& type)
{
    m_window->updateCommandActions(type);
}

void MainWindowCommandListener::onCommandTipChanged(const Vantor::CommandTip& tip)
{
    m_window->onCommandTipChanged(tip);
}

void MainWindowSectionManagerChangedListener::onSectionChanged(Vantor::SectionManager* manager, Vantor::Section*)
{
    if (!manager)
        return;
    if (QAction* clip = m_window->getAction(QStringLiteral("Section_ClipSelected")))
        clip->setChecked(manager->getApplyToSelected());
}

// Shared by every animation toggle; a null window or an unknown key leaves the actions unchanged.
void MainWindowAnimationManagerListener::check(const char* key, bool on)
{
    if (m_window)
        if (QAction* a = m_window->getAction(QString::fromLatin1(key)))
            a->setChecked(on);
}

// Play and pause are set together so that at most one is checked: started and resumed give play
// only, paused gives pause only, and stopped and finished clear both.
void MainWindowAnimationManagerListener::setPlayPause(bool play, bool pause)
{
    check("Animation_ATEPlay", play);
    check("Animation_ATEPause", pause);
}

void MainWindowAnimationManagerListener::onAnimationStarted(Vantor::AnimationManager*) { setPlayPause(true, false); }
void MainWindowAnimationManagerListener::onAnimationStopped(Vantor::AnimationManager*) { setPlayPause(false, false); }
void MainWindowAnimationManagerListener::onAnimationPaused(Vantor::AnimationManager*) { setPlayPause(false, true); }
void MainWindowAnimationManagerListener::onAnimationResumed(Vantor::AnimationManager*) { setPlayPause(true, false); }
void MainWindowAnimationManagerListener::onAnimationFinished(Vantor::AnimationManager*) { setPlayPause(false, false); }
void MainWindowAnimationManagerListener::onCameraPlayChanged(bool on) { check("Animation_ATECameraPlay", on); }
void MainWindowAnimationManagerListener::onLoopPlayChanged(bool on) { check("Animation_ATECyclicPlay", on); }

void MainWindowAnimationManagerListener::onPlayTimeChanged(float time)
{
    if (m_window)
        m_window->onAnimationPlayTimeChanged(time);
}

void MainWindowEffectListener::onEffectChanged(Vantor::EffectManager* manager)
{
    if (m_window)
        m_window->updateEffectActions(manager);
}

void MainWindowWalkCommandListener::onVelocityChanged(double velocity)
{
    if (m_window)
        m_window->onVelcityChanged(velocity / 1000.0);
}

void MainWindowWalkCommandListener::onFovyChanged(double fovy)
{
    if (m_window)
        m_window->onFovyChanged(fovy);
}

void MainWindowWalkCommandListener::onAngularVelocityChanged(double angularVelocity)
{
    if (m_window)
        m_window->onAngularVelocity(angularVelocity);
}

void MainWindowWalkCommandListener::check(const char* key, bool on)
{
    if (!m_window)
        return;
    if (QAction* action = m_window->getAction(QString::fromLatin1(key))) {
        // Only the check mark: the action's slot would set the walker again.
        const QSignalBlocker blocker(action);
        action->setChecked(on);
    }
}

void MainWindowWalkCommandListener::onThirdPersonChanged(bool on) { check("Roam_Thirdperson", on); }
void MainWindowWalkCommandListener::onObstaclesChanged(bool on) { check("Roam_Obstacles", on); }
void MainWindowWalkCommandListener::onGravityChanged(bool on) { check("Roam_Gravitymodel", on); }
