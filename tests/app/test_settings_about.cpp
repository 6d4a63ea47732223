/*
 * Tests that the settings store keeps values between separate AppSettings objects and in its file,
 * keeps its stored key paths and defaults, and that the start-up, the window and the crash message
 * read a stored language the same way; the last test checks that the about dialog shows its icon
 * scaled and fills in its texts. Most tests write through an AppSettings object in an inner block
 * and then read with a new object, so the writer is destroyed first. The settings tests clear the
 * store when they finish.
 */
#include <gtest/gtest.h>

#include "app/AboutDialog.h"
#include "app/CrashMessage.h"
#include "app/MainWindow.h"
#include "common/AppSettings.h"
#include "common/Language.h"
#include "dialogs/SystemSetting.h"
#include "vantor/util/LogHandler.h"
#include "support/HardNames.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this free function; the about
// test calls it before building the dialog so the icon pixmap can load.
static void initResources()
{
    Q_INIT_RESOURCE(VantorViewer);
}

TEST(AppSettings, WhatOneObjectWritesAnotherReadsBack)
{
    {
        AppSettings writer(QStringLiteral("Nerio3dViewer"), QStringLiteral("NerioViewer"));
        // The store's file must lie under the test scratch directory.
        EXPECT_TRUE(writer.fileName().startsWith(nerio_test::scratchDir()));
        EXPECT_TRUE(writer.inherits("AppSettings"));
        writer.beginGroup(QStringLiteral("Application"));
        writer.setValue(QStringLiteral("currentLanguage"), QStringLiteral("zh"));
        // A non-ASCII path is among the list so that it has to survive the round trip.
        writer.setValue(QStringLiteral("recentFiles"), QStringList{QStringLiteral("/模型/a.dazo"), QStringLiteral("b.dazo")});
        writer.endGroup();
    }
    AppSettings reader(QStringLiteral("Nerio3dViewer"), QStringLiteral("NerioViewer"));
    reader.beginGroup(QStringLiteral("Application"));
    EXPECT_EQ(reader.value(QStringLiteral("currentLanguage")).toString(), QStringLiteral("zh"));
    EXPECT_EQ(reader.value(QStringLiteral("recentFiles")).toStringList(),
              (QStringList{QStringLiteral("/模型/a.dazo"), QStringLiteral("b.dazo")}));
    reader.endGroup();
}

// Recent files and folders named with characters of every plane, noncharacters, controls, marks and
// specials are written to the store's file and read back equal from it (a copy, so that what this
// process keeps of the file is not what is read).
TEST(AppSettings, HardNamesReadBackEqualFromTheStoreFile)
{
    QStringList names;
    for (const hard_names::Name& name : hard_names::names(4096))
        names << name.text;
    QString file;
    {
        AppSettings writer(QStringLiteral("Nerio3dViewer"), QStringLiteral("HardNames"));
        writer.write(AppSettings::Key::RecentlyOpenedFiles, names);
        writer.write(AppSettings::Key::LastDirectory, names.last());
        // An empty string from store() is required before the file is copied and read.
        ASSERT_EQ(writer.store(), QString());
        file = writer.fileName();
    }
    const QString copy = nerio_test::scratchDir() + "/hard-names-copy.conf";
    // QFile::copy does not overwrite an existing target, so a copy left by an earlier run is
    // removed first.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    // A plain QSettings with AppSettings::path() reads the keys where the file holds them, not
    // through AppSettings::read().
    QSettings reader(copy, QSettings::IniFormat);
    const QStringList read = reader.value(AppSettings::path(AppSettings::Key::RecentlyOpenedFiles)).toStringList();
    ASSERT_EQ(read.size(), names.size());
    const std::vector<hard_names::Name> what = hard_names::names(4096);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(read[i] == names[i]) << what[size_t(i)].what.toStdString();
    EXPECT_TRUE(reader.value(AppSettings::path(AppSettings::Key::LastDirectory)).toString() == names.last());
    QFile::remove(file);
}

// The names and keys settings were stored under by earlier runs stay those the program reads, and a
// key that is not stored reads as its default.
TEST(AppSettings, KeysKeepTheirStoredPlacesAndDefaults)
{
    {
        AppSettings writer(QStringLiteral("Nerio3dViewer"), QStringLiteral("NerioViewer"));
        // Clearing first keeps keys from earlier tests from hiding the defaults checked below.
        writer.clear();
        writer.setValue(QStringLiteral("MainWindow/size"), QSize(640, 480));
        // Raw slash paths are written so that read() with a Key must map to these same places.
        writer.setValue(QStringLiteral("Application/Log/logDirectory"), QStringLiteral("/var/log/nerio"));
    }
    AppSettings settings;
    EXPECT_EQ(settings.organizationName(), QStringLiteral("Nerio3dViewer"));
    EXPECT_EQ(settings.applicationName(), QStringLiteral("NerioViewer"));
    EXPECT_EQ(settings.read(AppSettings::Key::WindowSize).toSize(), QSize(640, 480));
    EXPECT_EQ(settings.read(AppSettings::Key::LogDirectory).toString(), QStringLiteral("/var/log/nerio"));
    // Keys not written after the clear give their defaults, such as a position of (200, 200) and
    // "/home".
    EXPECT_EQ(settings.read(AppSettings::Key::WindowPosition).toPoint(), QPoint(200, 200));
    EXPECT_EQ(settings.read(AppSettings::Key::LastDirectory).toString(), QStringLiteral("/home"));
    EXPECT_EQ(settings.read(AppSettings::Key::BackgroundColour).value<QColor>(), QColor(50, 50, 50, 255));
    EXPECT_TRUE(settings.read(AppSettings::Key::SplashscreenAtStartup).toBool());
    EXPECT_FALSE(settings.read(AppSettings::Key::ResetConfig).toBool());
    settings.clear();
}

namespace {

// The language set-up's first line: the language it sets.
QString languageSetUp()
{
    // Raises the log to trace and collects every emitted line while setupLanguage() runs, then
    // restores the level and removes the installed translators. For a line ending "setting
    // language to : en" it returns "en"; with no such line it returns "(none)".
    Vantor::LogHandler* log = Vantor::LogHandler::getInstance();
    const int level = log->messageLevel();
    log->setMessageLevel(Vantor::LOG_TRACE);
    log->startEmission(true);
    QStringList lines;
    const QMetaObject::Connection connection =
        QObject::connect(log, &Vantor::LogHandler::newMessage, [&](const QString& line) { lines << line; });
    setupLanguage();
    QObject::disconnect(connection);
    log->setMessageLevel(level);
    // Translators are removed so each call starts from none installed.
    removeAllTranslators();
    const QString tag = QStringLiteral("setting language to : ");
    for (const QString& line : lines)
        if (line.contains(tag))
            return line.mid(line.indexOf(tag) + tag.size());
    return QStringLiteral("(none)");
}

} // namespace

// What a stored language means, read by the start-up, the window (and through it the preferences) and
// the crash message alike: nothing stored, an empty value and the preferences' "auto" all start the
// system's language; the window keeps "auto" so the preferences show it again.
TEST(AppSettings, ALanguageNotSetMeansTheSystemsEverywhere)
{
    QTemporaryDir configFolder;
    // Gives the test its own config directory, reset to empty at the end.
    SystemSetting::setConfigDirectory(configFolder.path());
    const QString system = AppSettings::systemLanguage();
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("lang")));
    // Empty .qm files for "en" and the system language let crashMessageTranslation() find a file
    // in `program`.
    for (const QString& code : {QStringLiteral("en"), system})
        QFile(program.filePath(QStringLiteral("lang/nerioviewer_%1.qm").arg(code))).open(QIODevice::WriteOnly);
    const auto crashFile = [&](const QString& code) {
        const QString file = program.filePath(QStringLiteral("lang/nerioviewer_%1.qm").arg(code));
        // The expected crash translation is the file path only if it exists and the code is not
        // "zh". For "default" no file was made, so an empty string is expected.
        return code != QLatin1String("zh") && QFileInfo::exists(file) ? file : QString();
    };

    struct Case
    {
        const char* name;
        const char* stored; // null: nothing stored
        QString start;      // the interface's language at start
        QString chosen;     // the window's and the preferences' choice
    };
    // Each row gives what is stored, the expected start language and the window's choice. Only
    // "auto" differs between the two.
    const Case cases[] = {
        {"nothing stored", nullptr, system, system},
        {"empty", "", system, system},
        {"automatic detection", "auto", system, QStringLiteral("auto")},
        {"a language", "en", QStringLiteral("en"), QStringLiteral("en")},
        {"no translation", "default", QStringLiteral("default"), QStringLiteral("default")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AppSettings settings;
            settings.clear();
            if (c.stored)
                settings.setValue(QStringLiteral("Application/currentLanguage"), QString::fromUtf8(c.stored));
        }
        const AppSettings settings;
        EXPECT_EQ(settings.startLanguage(), c.start);
        EXPECT_EQ(settings.chosenLanguage(), c.chosen);
        EXPECT_EQ(languageSetUp(), c.start);
        EXPECT_EQ(crashMessageTranslation(program.path()), crashFile(c.start));
        // The window is built after the store is set, so it reads this case's value.
        MainWindow window;
        EXPECT_EQ(window.currentLanguage(), c.chosen);
    }
    AppSettings().clear();
    SystemSetting::setConfigDirectory(QString());
}

TEST(AboutDialog, ShowsTheIconScaledAndItsTexts)
{
    initResources();
    AboutDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("AboutDialogClass"));
    EXPECT_TRUE(dialog.isModal());

    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("label_3"));
    auto* text = dialog.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_TRUE(icon && text);
    // An empty pixmap here means the resource was not registered.
    ASSERT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull()) << "icon resource not found";
    EXPECT_TRUE(text->text().contains(QStringLiteral("Nerio3d")));
    EXPECT_TRUE(text->text().contains(AboutDialog::versionText()));
    EXPECT_TRUE(text->text().contains(AboutDialog::buildText()));
    // No placeholder may remain unfilled in the label text.
    EXPECT_FALSE(text->text().contains(QStringLiteral("%1")) || text->text().contains(QStringLiteral("%2")));
    EXPECT_EQ(AboutDialog::versionText(), QStringLiteral(NERIO_PROJECT_VERSION));
    EXPECT_FALSE(AboutDialog::buildText().isEmpty());

    dialog.show();
    // Sizes and the grab are taken only after the window is exposed and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(text->isVisible());
    EXPECT_GE(icon->width(), 150);
    EXPECT_GE(icon->height(), 150);
    // The icon fills the label: its blue frame reaches close to the label's left edge.
    const QImage shot = icon->grab().toImage();
    // Samples at a twentieth of the width, mid-height; on a 200-pixel grab that is x = 10. There
    // blue must exceed red by more than 60.
    const QColor edge = shot.pixelColor(shot.width() / 20, shot.height() / 2);
    EXPECT_GT(edge.blue(), edge.red() + 60) << edge.name().toStdString();
}
