/*
 * Keeps the program's settings in a QSettings store opened under fixed names, where each Key is
 * turned into a "Group/key" path and a default by two switches, and read and write always go
 * through that path. store forces the data to disk and, when QSettings reports an error, asks the
 * file system why so the user gets a reason. The language helpers read CurrentLanguage and differ
 * only in how they treat "auto".
 */
#include "common/AppSettings.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

const char* const AppSettings::OrganizationName = "Nerio3dViewer";
const char* const AppSettings::ApplicationName = "NerioViewer";

AppSettings::AppSettings(QObject* parent)
    : QSettings(QString::fromLatin1(OrganizationName), QString::fromLatin1(ApplicationName), parent)
{
}

// A Key with no case here falls through to the empty path below.
QString AppSettings::path(Key key)
{
    switch (key) {
    case Key::WindowState: return QStringLiteral("MainWindow/MainWindowState");
    case Key::WindowSize: return QStringLiteral("MainWindow/size");
    case Key::WindowPosition: return QStringLiteral("MainWindow/pos");
    case Key::FullScreen: return QStringLiteral("MainWindow/fullScreen");
    case Key::ScreenNumber: return QStringLiteral("MainWindow/screenNumber");
    case Key::LastDirectory: return QStringLiteral("Application/lastDirectory");
    case Key::LastDirectorySnapshot: return QStringLiteral("Application/lastDirectorySnapshot");
    case Key::RecentlyOpenedFiles: return QStringLiteral("Application/recentlyOpenedFiles");
    case Key::SplashscreenAtStartup: return QStringLiteral("Application/splashscreenAtStartup");
    case Key::SplashscreenTransparentBackground: return QStringLiteral("Application/splashscreenTransparentBackground");
    case Key::ResetConfig: return QStringLiteral("Application/resetConfig");
    case Key::Watermark: return QStringLiteral("Application/watermark");
    case Key::InverseMouseWheel: return QStringLiteral("Application/inverseMouseWheel");
    case Key::DisplayTrackballHelper: return QStringLiteral("Application/displayTrackballHelper");
    case Key::CurrentLanguage: return QStringLiteral("Application/currentLanguage");
    case Key::BackgroundColour: return QStringLiteral("Application/bgcolor");
    case Key::LogDirectory: return QStringLiteral("Application/Log/logDirectory");
    }
    return QString();
}

// Each call builds the default fresh, so read() never shares a value between calls.
QVariant AppSettings::defaultValue(Key key)
{
    switch (key) {
    case Key::WindowState: return QByteArray();
    case Key::WindowSize: return QSize(600, 600);
    case Key::WindowPosition: return QPoint(200, 200);
    case Key::FullScreen: return false;
    case Key::LastDirectory:
    // Both directory keys start at "/home" until a folder is remembered.
    case Key::LastDirectorySnapshot: return QStringLiteral("/home");
    case Key::RecentlyOpenedFiles: return QStringList();
    case Key::SplashscreenAtStartup:
    case Key::SplashscreenTransparentBackground: return true;
    case Key::ResetConfig:
    case Key::InverseMouseWheel:
    case Key::DisplayTrackballHelper: return false;
    case Key::CurrentLanguage: return QString();
    case Key::BackgroundColour: return QColor(50, 50, 50, 255);
    // Worked out when asked, from the running application's folder, so it needs the
    // QCoreApplication to exist by then.
    case Key::LogDirectory: return QCoreApplication::applicationDirPath();
    case Key::ScreenNumber:
    // These two get an invalid QVariant, so read() of them is invalid until something is stored.
    case Key::Watermark: break; // written here, read elsewhere without a default of the window's
    }
    return QVariant();
}

QVariant AppSettings::read(Key key) const
{
    // The default is only used when the key is absent. A stored empty value is returned as stored.
    return value(path(key), defaultValue(key));
}

void AppSettings::write(Key key, const QVariant& value)
{
    setValue(path(key), value);
}

QString AppSettings::store()
{
    // sync() both writes pending changes and reloads, and only after it does status() describe
    // this write.
    sync();
    if (status() == NoError)
        return QString();
    // QSettings gives no reason of its own: the file system's, asked of the folder and the file.
    const QString file = fileName();
    QString dir = QFileInfo(file).absolutePath();
    // Climbs until it reaches a folder that exists or the root, whose absolutePath is itself.
    // Example: with ".config/Nerio3dViewer" missing, the checks land on ".config".
    while (!QFileInfo::exists(dir) && QFileInfo(dir).absolutePath() != dir)
        dir = QFileInfo(dir).absolutePath(); // the folder the store's folders would be made in
    const QByteArray folder = QFile::encodeName(dir);
    int reason = 0;
    struct statvfs space;
    // errno is taken right after the failing call, before any other call can overwrite it.
    if (::access(folder.constData(), W_OK) != 0)
        reason = errno;
    else if (QFileInfo::exists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        reason = errno;
    else if (::statvfs(folder.constData(), &space) == 0 && space.f_bavail == 0)
        reason = ENOSPC;
    const QString why = reason ? QString::fromLocal8Bit(std::strerror(reason))
                               : tr("the file could not be written");
    return tr("The settings could not be saved to %1: %2").arg(file, why);
}

bool AppSettings::languageFollowsSystem(const QString& stored)
{
    return stored.isEmpty() || stored == QLatin1String("auto");
}

// For example, "de_DE" gives "de", and the C locale gives "C".
QString AppSettings::systemLanguage()
{
    return QLocale::system().name().left(2);
}

QString AppSettings::startLanguage() const
{
    // Only "auto" and nothing stored are replaced. "default" and any code are passed on unchanged.
    const QString stored = read(Key::CurrentLanguage).toString();
    return languageFollowsSystem(stored) ? systemLanguage() : stored;
}

QString AppSettings::chosenLanguage() const
{
    const QString stored = read(Key::CurrentLanguage).toString();
    // Unlike startLanguage, "auto" is kept here so the preferences can show it again.
    return stored.isEmpty() ? systemLanguage() : stored;
}
