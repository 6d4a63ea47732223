#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// The program's settings store. Every part of the program opens its own on the program's names and
// reads its keys through it, so a key's place and its default are written once, here.
class AppSettings : public QSettings
{
    Q_OBJECT
public:
    // The store's names. Settings kept by earlier runs are found under them: they never change.
    static const char* const OrganizationName; // "Nerio3dViewer"
    static const char* const ApplicationName;  // "NerioViewer"

    // The program's own keys.
    enum class Key {
        WindowState,           // MainWindow/MainWindowState: docks and bars (QMainWindow::saveState, version 0)
        WindowSize,            // MainWindow/size
        WindowPosition,        // MainWindow/pos
        FullScreen,            // MainWindow/fullScreen
        ScreenNumber,          // MainWindow/screenNumber: written only
        LastDirectory,         // Application/lastDirectory
        LastDirectorySnapshot, // Application/lastDirectorySnapshot
        RecentlyOpenedFiles,   // Application/recentlyOpenedFiles
        SplashscreenAtStartup,
        SplashscreenTransparentBackground,
        ResetConfig,           // Application/resetConfig: clear every setting at the next start
        Watermark,             // Application/watermark: written only
        InverseMouseWheel,
        DisplayTrackballHelper,
        CurrentLanguage,       // Application/currentLanguage: see the language functions below
        BackgroundColour,      // Application/bgcolor
        LogDirectory,          // Application/Log/logDirectory
    };

    // On the program's names.
    explicit AppSettings(QObject* parent = nullptr);
    AppSettings(const QString& organization, const QString& application, QObject* parent = nullptr)
        : QSettings(organization, application, parent)
    {
    }

    // Where a key is kept ("Group/key") and what it reads as when nothing is stored (an invalid
    // value for the keys that are only written).
    static QString path(Key key);
    static QVariant defaultValue(Key key);

    // Read with no group open: the key's stored value, else its default.
    QVariant read(Key key) const;
    void write(Key key, const QVariant& value);

    // Puts what was written into the store's file now (QSettings writes it beside and renames it over
    // the earlier one, so a failure leaves that as it was). Empty when the file holds it, else a text
    // saying which file could not be written and why.
    QString store();

    // The language. "currentLanguage" holds the preferences' choice: a language code, "default" (no
    // translation), "auto" (the preferences' automatic detection) or nothing. Nothing stored and "auto"
    // both mean the same: the system's language.
    static bool languageFollowsSystem(const QString& stored);
    // The first two letters of the system locale's name ("C" under the C locale, which names no language).
    static QString systemLanguage();
    // The language the interface starts in: the stored choice, the system's when it follows the system.
    QString startLanguage() const;
    // The choice as the window keeps it and the preferences show it: nothing stored reads as the system's
    // language (and is stored so by the window); "auto" stays, so the preferences show it again.
    QString chosenLanguage() const;
};
