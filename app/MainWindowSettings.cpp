// The window's layout, folders, recent files, options and background colour between runs.

#include "app/MainWindow.h"

#include "app/StartupFlags.h"
#include "common/AppSettings.h"
#include "view/PickingHandler.h"
#include "view/SceneView.h"
#include "vantor/util/LogHandler.h"

#include <QApplication>
#include <QColor>
#include <QDesktopWidget>
#include <QDockWidget>
#include <QPoint>
#include <QSize>

#include <utility>

using Key = AppSettings::Key;

// Loads every persisted value into members. The wheel, trackball-helper and background settings
// are pushed into the scene view only when m_sceneView already exists. If it is null, the two
// flags remain in members, but the background colour is not kept anywhere.
void MainWindow::readSettings()
{
    const AppSettings settings;

    resize(settings.read(Key::WindowSize).toSize());
    move(settings.read(Key::WindowPosition).toPoint());
    if (settings.read(Key::FullScreen).toBool())
        showFullScreen();

    lastDirectory = settings.read(Key::LastDirectory).toString();
    lastDirectorySnapshot = settings.read(Key::LastDirectorySnapshot).toString();
    m_recentlyOpenedFiles = settings.read(Key::RecentlyOpenedFiles).toStringList();
    // Trimming removes entries from the end, so the first ten stored entries survive.
    while (m_recentlyOpenedFiles.size() > 10) // a damaged store must not grow the menu
        m_recentlyOpenedFiles.removeLast();
    m_splashscreenAtStartup = settings.read(Key::SplashscreenAtStartup).toBool();
    m_splashscreenTransparentBackground = settings.read(Key::SplashscreenTransparentBackground).toBool();
    m_resetConfig = settings.read(Key::ResetConfig).toBool();
    m_inverseMouseWheel = settings.read(Key::InverseMouseWheel).toBool();
    m_displayTrackballHelper = settings.read(Key::DisplayTrackballHelper).toBool();
    if (m_sceneView) {
        m_sceneView->setEnabledInverseMouseWheel(m_inverseMouseWheel);
        m_sceneView->setEnabledTrackbalHelper(m_displayTrackballHelper);
    }
    m_currentLanguage = settings.chosenLanguage();
    QColor background = settings.read(Key::BackgroundColour).value<QColor>();
    // value<QColor>() gives an invalid colour when the key is missing or holds something else, and
    // that case falls back to the store's default.
    if (!background.isValid())
        background = AppSettings::defaultValue(Key::BackgroundColour).value<QColor>();
    if (m_sceneView)
        m_sceneView->setBgColor(background);
}

// After restoring, a dock is changed only when its visibility differs from its start-up flag. For
// example, with the flag true and the saved state leaving the dock hidden, isHidden() is true and
// equals the flag, so setVisible(true) runs; when they already agree, nothing is called.
void MainWindow::restoreDockLayout()
{
    // restoreState places only the docks that exist: before they are built it finds nothing to place.
    restoreState(AppSettings().read(Key::WindowState).toByteArray(), 0);
    // The command line still decides whether the tree and view docks are open at start.
    for (const auto& dock : {std::make_pair(m_treeDock, showTreeDockAtStart), std::make_pair(m_viewDock, showViewDockAtStart)})
        if (dock.first && dock.first->isHidden() == dock.second)
            dock.first->setVisible(dock.second);
}

// Writes the window state and options, then flushes them with store(). It returns store's message,
// which is empty on success; a non-empty message is also sent to the error log first.
QString MainWindow::writeSettings()
{
    AppSettings settings;

    settings.write(Key::WindowState, saveState(0));
    settings.write(Key::WindowSize, size());
    settings.write(Key::WindowPosition, pos());
    settings.write(Key::FullScreen, isFullScreen());
    settings.write(Key::ScreenNumber, QApplication::desktop()->screenNumber(this));

    settings.write(Key::LastDirectory, lastDirectory);
    settings.write(Key::LastDirectorySnapshot, lastDirectorySnapshot);
    settings.write(Key::CurrentLanguage, m_currentLanguage);
    settings.write(Key::ResetConfig, m_resetConfig);
    settings.write(Key::Watermark, m_watermark);
    settings.write(Key::InverseMouseWheel, m_inverseMouseWheel);
    settings.write(Key::DisplayTrackballHelper, m_displayTrackballHelper);
    settings.write(Key::SplashscreenAtStartup, m_splashscreenAtStartup);
    settings.write(Key::SplashscreenTransparentBackground, m_splashscreenTransparentBackground);
    settings.write(Key::RecentlyOpenedFiles, m_recentlyOpenedFiles);
    if (m_sceneView) {
        const osg::Vec4f& c = m_sceneView->getBackgroundColor();
        // Scene colour channels are floats in the range 0..1. Each is scaled to 0..255 and
        // truncated, so 0.5 becomes 127, and alpha is always saved as 255.
        settings.write(Key::BackgroundColour, QColor(int(c.r() * 255), int(c.g() * 255), int(c.b() * 255), 255));
    }
    const QString problem = settings.store();
    if (!problem.isEmpty())
        Vantor::LogHandler::getInstance()->reportError(problem);
    return problem;
}
