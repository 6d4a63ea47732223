#include "SettingsFixtures.h"

#include "../panels/LogCapture.h"
#include "app/MainWindow.h"
#include "dialogs/PreferencesWidget.h"
#include "support/FailingFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>

using namespace settings_test;

namespace {

const QMap<QString, QString> kLanguages{{"French (fr)", "fr"}, {"Chinese (zh)", "zh"}};

QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toString();
    return out;
}

} // namespace

TEST(PreferencesWidget, LanguageListAndSelection)
{
    PreferencesWidget dialog;
    QComboBox* box = dialog.ui()->comboBoxLanguage;
    struct Case
    {
        const char* current;
        int selected;
    };
    for (const Case& c : {Case{"fr", 3}, Case{"zh", 2}, Case{"default", 1}, Case{"auto", 0}, Case{"xx", 0}, Case{"", 0}}) {
        dialog.currentLanguage = c.current;
        dialog.fillLanguageList(kLanguages);
        // Automatic and default first, then the translations by display text.
        EXPECT_EQ(entries(box), (QStringList{"auto", "default", "zh", "fr"})) << c.current;
        EXPECT_EQ(box->currentIndex(), c.selected) << c.current;
    }
    EXPECT_EQ(box->itemText(0), "Automatic detection");
    EXPECT_TRUE(dialog.ui()->labelDetectedLanguage->text().startsWith("detected language: "));
}

TEST(PreferencesWidget, RestartQuestionGoesThroughThePrompt)
{
    struct Case
    {
        const char* name;
        int chosen;
        QMessageBox::StandardButton answer;
        int questions;
        const char* language;
        int restarts;
    };
    const Case cases[] = {
        {"same language", 3, QMessageBox::Yes, 0, "fr", 0},
        {"other, no", 2, QMessageBox::No, 1, "zh", 0},
        {"other, yes", 1, QMessageBox::Yes, 1, "default", 1},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        prompts.answer = c.answer;
        PreferencesWidget dialog;
        dialog.currentLanguage = "fr";
        dialog.fillLanguageList(kLanguages);
        QSignalSpy restart(&dialog, SIGNAL(restart()));
        QSignalSpy accepted(&dialog, SIGNAL(accepted()));
        emit dialog.ui()->comboBoxLanguage->activated(c.chosen);
        EXPECT_EQ(prompts.questions.size(), c.questions) << c.name;
        EXPECT_EQ(dialog.currentLanguage, c.language) << c.name;
        EXPECT_EQ(restart.count(), c.restarts) << c.name;
        EXPECT_EQ(accepted.count(), c.restarts) << c.name;
    }
}

TEST(PreferencesWidget, SplashCheckBoxEnablesTheTransparentOne)
{
    PreferencesWidget dialog;
    dialog.ui()->checkBoxSplashscreenAtStartup->setChecked(true);
    EXPECT_TRUE(dialog.ui()->checkBoxSplashscreenTransparentBackground->isEnabled());
    dialog.ui()->checkBoxSplashscreenAtStartup->setChecked(false);
    EXPECT_FALSE(dialog.ui()->checkBoxSplashscreenTransparentBackground->isEnabled());
}

TEST(PreferencesWindow, AcceptedChoicesBecomeTheWindows)
{
    ConfigFolder folder;
    ScriptedPrompts prompts;
    prompts.answer = QMessageBox::No;
    MainWindow w;
    w.showPreferences();
    PreferencesWidget* dialog = w.preferencesWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ui()->checkBoxWatermark->isChecked(), w.watermark());
    EXPECT_EQ(dialog->currentLanguage, w.currentLanguage());

    dialog->ui()->checkBoxWatermark->setChecked(!w.watermark());
    const bool watermark = !w.watermark();
    dialog->currentLanguage = "default"; // as a "No" to the restart question leaves it
    dialog->accept();
    EXPECT_EQ(w.watermark(), watermark);
    EXPECT_EQ(w.currentLanguage(), "default");

    // Cancel discards: the next opening shows the window's values again.
    w.showPreferences();
    dialog->ui()->checkBoxWatermark->setChecked(!watermark);
    dialog->reject();
    EXPECT_EQ(w.watermark(), watermark);
    w.showPreferences();
    EXPECT_EQ(dialog->ui()->checkBoxWatermark->isChecked(), watermark);
}

// Accepted preferences are written to the settings store at once. Where its folder is read-only or
// its disk full, the earlier settings file stays byte for byte with nothing left beside it, the window
// says which file and why, the log has it, and the choices still hold for this run. A restart asked
// for with a new language does not happen: it would start in the old one.
TEST(PreferencesWindow, AStoreThatCannotBeWrittenIsSaidAndKeepsTheEarlierFile)
{
    // A restart goes through with this program's arguments: one that should not have happened ends here.
    if (qEnvironmentVariableIsSet("NERIO_TEST_UNWANTED_RESTART"))
        GTEST_SKIP() << "started by a restart that should not have happened";
    const QString scratch = nerio_test::scratchDir();
    const QString conf = "NerioViewer.conf";
    const QByteArray earlier = "[Application]\ncurrentLanguage=fr\nwatermark=false\n";
    for (const auto kind : {nerio_test::FailingFolder::FullDisk, nerio_test::FailingFolder::ReadOnly}) {
        const bool full = kind == nerio_test::FailingFolder::FullDisk;
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        // Each case its own store: QSettings keeps what it read of a file for the process.
        const QString root = scratch + (full ? "/settings-full" : "/settings-read-only");
        const nerio_test::FailingFolder folder(kind, root + "/Nerio3dViewer", {{conf, earlier}});
        if (!folder.mounted())
            GTEST_SKIP() << "the store's writes fail only on a real full or read-only mount";
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
        ScriptedPrompts prompts;
        prompts.answer = QMessageBox::Yes;
        LogCapture log;
        {
            MainWindow w;
            EXPECT_EQ(w.currentLanguage(), "fr") << "the earlier file is read";
            w.showPreferences();
            PreferencesWidget* dialog = w.preferencesWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->ui()->checkBoxWatermark->setChecked(true);
            dialog->accept();
            EXPECT_TRUE(w.watermark()) << "the choice holds for this run";
            ASSERT_EQ(prompts.warnings.size(), 1) << prompts.warnings.join('\n').toStdString();
            EXPECT_TRUE(prompts.warnings.first().contains(folder.file(conf))) << prompts.warnings.first().toStdString();
            EXPECT_TRUE(prompts.warnings.first().contains(folder.reason())) << prompts.warnings.first().toStdString();
            EXPECT_TRUE(log.hasLevel("Error", folder.reason())) << log.lines.join('\n').toStdString();
            EXPECT_EQ(folder.bytes(conf), earlier);
            EXPECT_EQ(folder.names(), QStringList{conf}) << "nothing left beside it";

            // Another language, and yes to the restart.
            prompts.warnings.clear();
            w.showPreferences();
            const int other = dialog->ui()->comboBoxLanguage->findData("default");
            ASSERT_GE(other, 0);
            qputenv("NERIO_TEST_UNWANTED_RESTART", "1");
            emit dialog->ui()->comboBoxLanguage->activated(other);
            qunsetenv("NERIO_TEST_UNWANTED_RESTART");
            EXPECT_EQ(prompts.questions.size(), 1);
            EXPECT_EQ(prompts.warnings.size(), 1) << prompts.warnings.join('\n').toStdString();
            EXPECT_EQ(w.statusBar()->currentMessage(), "Not restarted: the new language could not be kept");
            EXPECT_EQ(w.currentLanguage(), "default");
        }
        // The window's own write at its end fails as well, and is logged.
        EXPECT_GE(log.lines.filter(folder.file(conf)).size(), 3) << log.lines.join('\n').toStdString();
        EXPECT_EQ(folder.bytes(conf), earlier);
        EXPECT_EQ(folder.names(), QStringList{conf}) << "nothing left beside it";
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch + "/settings");
    }
}
