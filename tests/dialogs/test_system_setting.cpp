/*
 * Tests the system-settings dialog end to end: how it reads and writes its settings file, how its
 * controls show and take values, what OK, Reset and Cancel do, and how stored values reach a
 * running main window. Each test sets up a settings folder first, calls readConfig() before
 * touching controls, edits controls the way a user would, and emits pressed() on a dialog button
 * to apply. Several values live in static or singleton state (note font size, measure units, log
 * handler, section colour), so tests set non-default values first or put the log handler back at
 * their end. The anonymous-namespace helpers map each key of SystemSettingKeys::keys() to its
 * control, so one table of values can be entered, read back and compared.
 */
#include "SettingsFixtures.h"
#include "support/FailingFolders.h"
#include "support/FrameWait.h"
#include "support/HardNames.h"
#include "support/TestSupport.h"

#include "app/MainWindow.h"
#include "view/CToolkit.h"
#include "dialogs/ColorCombox.h"
#include "dialogs/SystemSettingForm.h"
#include "dialogs/SystemSettingKeys.h"
#include "view/ISelectionDecorator.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "osgqt/FrameGrab.h"
#include "vantor/collision/CollisionInfoDecorator.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/NerioViewerManipulatorState.h"
#include "vantor/measure/Measure.h"
#include "vantor/note/Note.h"
#include "vantor/section/Section.h"
#include "vantor/section/SectionManager.h"
#include "vantor/util/LogHandler.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <map>
#include <memory>

using namespace settings_test;

namespace {

// One spy per signal of the dialog, by signal name.
struct SignalSpies
{
    // Keyed by signal name. An overloaded signal that shares a name keeps only the spy made last,
    // and std::map iterates in name order.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // Starts at methodOffset(), so only methods declared by the class that dialog->metaObject()
    // describes are spied, not the signals inherited from QDialog or QWidget such as accepted() or
    // finished().
    explicit SignalSpies(SystemSetting* dialog)
    {
        const QMetaObject* meta = dialog->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            // The signal is passed as a QMetaMethod, so the spy needs no SIGNAL() string and the
            // signal's argument types are taken from the meta-object.
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal)
                spies[QString::fromLatin1(m.name())] = std::make_unique<QSignalSpy>(dialog, m);
        }
    }
    // Lists the names of the spied signals emitted at least once since the last clear(), sorted so
    // that tests can compare it against a sorted expected list whatever order the signals came in.
    QStringList fired() const
    {
        QStringList names;
        for (const auto& s : spies)
            if (s.second->count() > 0)
                names << s.first;
        names.sort();
        return names;
    }
    // Only resets the recorded emissions; the spies stay connected, so one SignalSpies can follow
    // a dialog across several OK presses.
    void clear()
    {
        for (auto& s : spies)
            s.second->clear();
    }
    // The arguments of the latest emission. spies.at() throws for a name with no spy, and the
    // signal must have been emitted at least once before this is called.
    QList<QVariant> last(const QString& name) const { return spies.at(name)->last(); }
};

// Takes the key of each "key=value" line, in file order, so a test can check both which keys were
// written and their sequence. Section headers such as "[SystemSetting]" have no '=' and are
// skipped, and eq > 0 also skips a line that starts with '='. For "fExactvalue=5" the key is
// "fExactvalue".
QStringList keysInFile(const QByteArray& text)
{
    QStringList keys;
    for (const QByteArray& line : text.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            keys << QString::fromLatin1(line.left(eq));
    }
    return keys;
}

// Values away from the defaults for most keys. Each colour is a distinct consecutive RGB triple,
// so a value stored under the wrong key shows up as a mismatch.
SystemSettingValues unusual()
{
    SystemSettingValues v = SystemSetting::defaults();
    v.backColorBegin = QColor(1, 2, 3);
    v.fontColor = QColor(7, 8, 9);
    v.markColor = QColor(10, 11, 12);
    v.sectionColor = QColor(13, 14, 15);
    v.contactpairColor = QColor(16, 17, 18);
    v.collisionColor = QColor(19, 20, 21);
    v.preselectionColor = QColor(22, 23, 24);
    v.sectionShow = false;
    v.selectionColor = QColor(25, 26, 27);
    v.breakroundTransparent = true;
    v.fExactvalue = 5.0f;
    v.unitType = 2;
    v.nFontSize = 33;
    v.sectionTransparent = 77;
    v.PMI = false;
    v.loadEdge = false;
    v.faceMerge = true;
    v.logOpened = false; // a log file would go into the odd folder below
    // Non-ASCII text, a comma, a semicolon, a quote, a backslash and a trailing space: characters
    // that an INI file has to escape or quote to read them back unchanged.
    v.logPath = QString::fromUtf8("@日志a,b;\"c\\d ");
    v.logLevel = 3;
    v.gridShow = true;
    v.gridColor = QColor(28, 29, 30);
    v.infoShow = false;
    v.allowPreSelected = false;
    v.allowMultiSelected = false;
    v.nRoamHumanHeight = 321;
    v.smartSelectBodyLength = false;
    v.smallFeatureCulling = 42;
    // Out of alphabetical order and without "B", so a round trip must keep both the order and the
    // omission.
    v.quickAccess = QStringList{"C", "Relation_Collision List", "A"};
    return v;
}

// The control of the dialog that shows each stored value, as the form lays them out.
QWidget* controlOf(SystemSetting& s, const QString& key)
{
    // Colour keys are answered by the dialog's own colour buttons. All other keys come from the
    // form's widgets below, and an unknown key gives nullptr.
    if (ColorCombox* colour = s.colorButton(key))
        return colour;
    Ui_SystemSettingWidget& ui = *s.form();
    // Built on each call, since the widgets belong to the form of the dialog passed in.
    const std::map<QString, QWidget*> controls = {
        {"sectionShow", ui.checkBox_5},
        {"breakroundTransparent", ui.checkBox},
        {"fExactvalue", ui.spinBox},
        {"unitType", ui.comboBox},
        {"nFontSize", ui.spinBox1},
        {"sectionTransparent", ui.sectionSlider},
        {"PMI", ui.checkBox_PMI},
        {"loadEdge", ui.checkBox_6},
        {"faceMerge", ui.checkBox_7},
        {"logOpened", ui.logOpencheckBox},
        {"logPath", ui.PathlineEdit},
        {"logLevel", ui.logLevelcomboBox},
        {"gridShow", ui.checkBox_2},
        {"infoShow", ui.checkBox_3},
        {"allowPreSelected", ui.AllowPreSelected_CheckBox},
        {"allowMultiSelected", ui.AllowMultiSelected_CheckBox},
        {"nRoamHumanHeight", ui.spinBox_2},
        {"smartSelectBodyLength", ui.checkBox_4},
        {"smallFeatureCulling", ui.spinBox_3},
    };
    const auto it = controls.find(key);
    return it == controls.end() ? nullptr : it->second;
}

// The property that holds what a control shows.
const char* valueProperty(const QWidget* control)
{
    // The property each control kind exposes to QObject::property(). Callers check for ColorCombox
    // before asking, because a colour button has no single property here.
    if (qobject_cast<const QCheckBox*>(control))
        return "checked";
    if (qobject_cast<const QComboBox*>(control))
        return "currentIndex";
    if (qobject_cast<const QLineEdit*>(control))
        return "text";
    // Anything else is taken to have a "value" property; a control without one would read back as
    // an invalid QVariant.
    return "value"; // spin boxes and sliders
}

// What a control shows.
QVariant shownBy(const QWidget* control)
{
    // Colour buttons are read through color(); every other control through the property chosen
    // above.
    if (const auto* colour = qobject_cast<const ColorCombox*>(control))
        return colour->color();
    return control->property(valueProperty(control));
}

// A user's edit of a control.
void edit(QWidget* control, const QVariant& value)
{
    // Setting the property goes through the widget's own setter, so it emits the same change
    // signals an edit by hand would.
    if (auto* colour = qobject_cast<ColorCombox*>(control))
        colour->setColor(value.value<QColor>());
    else
        control->setProperty(valueProperty(control), value);
}

// A value as its control shows it: the precision's box holds whole numbers.
QVariant shownValue(const SystemSettingKeys::Key& key, const SystemSettingValues& v)
{
    using SystemSettingKeys::Kind;
    // Each key's kind names the member of SystemSettingValues to use, through a pointer-to-member
    // for colours, flags and whole numbers.
    switch (key.kind) {
    case Kind::Color: return v.*key.color;
    case Kind::Bool: return v.*key.flag;
    case Kind::Int: return v.*key.number;
    // Truncates like the control: 5.75 shows as 5 and 2.5 as 2.
    case Kind::Float: return int(v.fExactvalue);
    case Kind::Path: return v.logPath;
    }
    // Reached only for a kind outside the enumerators handled above.
    return QVariant();
}

// Puts the values into the dialog's controls, as a user would.
void enter(SystemSetting& s, const SystemSettingValues& v)
{
    // Every key of the table must have a control in controlOf(), since edit() uses the pointer
    // without checking it.
    for (const SystemSettingKeys::Key& key : SystemSettingKeys::keys())
        edit(controlOf(s, QLatin1String(key.name)), shownValue(key, v));
    // The tool-strip keys are not in the keys table, so they are filled through the dialog's own
    // method.
    s.fillQuickAccessLists(v.quickAccess);
}

// Emits pressed() directly, with no mouse events, so the dialog's buttons can be driven while the
// dialog is hidden and without an event loop. The tests rely on the button handlers reacting to
// pressed() alone.
void press(QPushButton* button)
{
    emit button->pressed();
}

// The action keys given to ActionsSetting. Only these count as known tool-strip entries, and
// "Relation_Collision List" carries a space to test keys that contain one.
const QStringList kActionKeys{"A", "B", "C", "Relation_Collision List"};

// The defaults as an OK with kActionKeys stores them: tool-strip keys without an action are dropped.
SystemSettingValues defaultsWithTestActions()
{
    // Keeps the default tool-strip keys that are in kActionKeys, in their default order. For
    // example, defaults of {"A", "X", "C"} would give {"A", "C"}.
    SystemSettingValues v = SystemSetting::defaults();
    QStringList kept;
    for (const QString& key : v.quickAccess)
        if (kActionKeys.contains(key))
            kept << key;
    v.quickAccess = kept;
    return v;
}

} // namespace

// ---- The file ----

TEST(SystemSettingFile, NoFileGivesDefaultsAndWritesNothing)
{
    // The settings folder for this test; no file is written into it here.
    ConfigFolder folder;
    // Non-default values put into the static state first, so the checks below show that reading
    // with no file still sets every default.
    Vantor::Note::fontSize = 99;
    Vantor::MeasureMethod::unitType = 2;
    Vantor::NerioViewerManipulatorState::SmallFeatureCullSize = 77.0f;
    Vantor::LogHandler::getInstance()->setMessageLevel(4);

    SystemSetting s;
    SignalSpies spies(&s);
    // With no file present, reading must still apply and emit every default.
    s.readConfig();

    EXPECT_TRUE(s.values() == SystemSetting::defaults());
    // Reading alone creates no file.
    EXPECT_FALSE(QFile::exists(folder.path()));
    // Every default is in effect.
    EXPECT_EQ(Vantor::Note::fontSize, 14);
    EXPECT_EQ(Vantor::MeasureMethod::unitType, 0);
    EXPECT_EQ(Vantor::MeasureMethod::exactvalue, 2.0);
    EXPECT_EQ(Vantor::NerioViewerManipulatorState::SmallFeatureCullSize, 10.0f);
    EXPECT_EQ(Vantor::LogHandler::getInstance()->messageLevel(), 0);
    EXPECT_FALSE(Vantor::LogHandler::getInstance()->m_logToFile);
    EXPECT_EQ(Vantor::Section::getTransparent(), 0.2f);
    // spies.last() needs an emission, so this also shows that reading emits the change signals
    // even though nothing changed.
    EXPECT_EQ(spies.last("breakroundColorChanged").at(0).value<QColor>(), QColor("#b4b4b4"));
    EXPECT_EQ(spies.last("RoamHumanHeightChanged").at(0).toInt(), 180);
    // The controls show the defaults too.
    EXPECT_EQ(s.colorButton("gridColor")->color(), QColor("#E6E6E6"));
    EXPECT_EQ(s.form()->spinBox1->value(), 14);
    // The slider is in percent: 20 matches the section transparency of 0.2 checked above.
    EXPECT_EQ(s.form()->sectionSlider->value(), 20);
}

TEST(SystemSettingFile, EveryKeyRoundTripsInTableOrder)
{
    ConfigFolder folder;
    {
        // The block ends the writer's life before the file is read.
        ActionsSetting s(kActionKeys);
        s.readConfig();
        enter(s, unusual());
        // The mark line width has its own box and no key, so the reread below must find it back at
        // 1.
        s.markLineWidthBox()->setValue(4);
        press(s.form()->OK_Button);
        EXPECT_TRUE(s.values() == unusual());
    }
    const QByteArray text = folder.read();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.startsWith("[SystemSetting]\n"));
    // The keys table's order, then the tool-strip count and one numberN line per kept key. "B" is
    // not in unusual()'s list, so three entries are written.
    const QStringList expectedOrder{
        "backColorBegin", "backColorEnd", "fontColor", "markColor", "sectionColor", "contactpairColor",
        "collisionColor", "preselectionColor", "sectionShow", "selectionColor", "breakroundTransparent",
        "fExactvalue", "unitType", "nFontSize", "sectionTransparent", "PMI", "loadEdge", "faceMerge",
        "logOpened", "logPath", "logLevel", "gridShow", "gridColor", "infoShow", "allowPreSelected",
        "allowMultiSelected", "nRoamHumanHeight", "smartSelectBodyLength", "smallFeatureCulling",
        "objectiveActListCount", "number0", "number1", "number2"};
    EXPECT_EQ(keysInFile(text), expectedOrder);
    // rgba() packs alpha in the top byte: 0xFF010203 is 4278256131 for (1, 2, 3) at full alpha.
    EXPECT_TRUE(text.contains("backColorBegin=4278256131\n")) << text.constData(); // rgba() of (1, 2, 3)
    EXPECT_TRUE(text.contains("fExactvalue=5\n"));
    // Plain ASCII, whatever the path holds.
    for (char c : text)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);

    // The line width is not kept in the file.
    ActionsSetting again(kActionKeys);
    again.readConfig();
    EXPECT_TRUE(again.values() == unusual());
    EXPECT_EQ(again.values().logPath, QString::fromUtf8("@日志a,b;\"c\\d "));
    EXPECT_EQ(again.markLineWidthBox()->value(), 1);
}

// German writes decimals with a comma. The file must still be read and written with a point.
TEST(SystemSettingFile, WrittenNumbersIgnoreTheProcessLocale)
{
    ConfigFolder folder;
    const QLocale before;
    // Set before reading, so both the read and the write below run under the German locale.
    QLocale::setDefault(QLocale(QLocale::German));
    folder.write("[SystemSetting]\nfExactvalue=2.5\n");
    SystemSetting s;
    s.readConfig();
    EXPECT_FLOAT_EQ(s.values().fExactvalue, 2.5f);
    // The box shows the truncated 2, while the value keeps 2.5.
    EXPECT_EQ(s.form()->spinBox->value(), 2);
    // Unchanged, the fraction stays; the file says 2.5 with a point.
    SignalSpies spies(&s);
    press(s.form()->OK_Button);
    // With the box untouched, OK must not take 2 from it and report a change in precision.
    EXPECT_FALSE(spies.fired().contains("ExactvalueChanged"));
    EXPECT_TRUE(folder.read().contains("fExactvalue=2.5\n"));
    // Uses EXPECT rather than ASSERT above, so this line always runs and later tests see the
    // original locale.
    QLocale::setDefault(before);
}

TEST(SystemSettingFile, MissingKeysTakeDefaultsAndAreLogged)
{
    ConfigFolder folder;
    // nRoamHumanHeight=0 is present yet ends at its default of 180 below, while
    // objectiveActListCount=0 is taken as an empty tool strip.
    folder.write("[SystemSetting]\nnFontSize=20\nnRoamHumanHeight=0\nunitType=1\ngridShow=true\n"
                 "objectiveActListCount=0\n");
    Vantor::LogHandler* log = Vantor::LogHandler::getInstance();
    log->setMessageLevel(0);
    // Emission is turned on so that the reading's log messages reach the spy below as newMessage
    // signals.
    log->startEmission(true);
    QSignalSpy messages(log, SIGNAL(newMessage(const QString&)));

    SystemSetting s;
    s.readConfig();

    SystemSettingValues expected = SystemSetting::defaults();
    expected.nFontSize = 20;
    expected.unitType = 1;
    expected.gridShow = true;
    expected.quickAccess.clear(); // a count of 0 is an empty tool strip
    EXPECT_TRUE(s.values() == expected);
    EXPECT_EQ(s.values().nRoamHumanHeight, 180);
    EXPECT_EQ(s.values().smallFeatureCulling, 10);

    QStringList texts;
    for (const QList<QVariant>& m : messages)
        texts << m.at(0).toString();
    const QString all = texts.join('\n');
    // Absent keys are each logged by name; the present nFontSize is not.
    EXPECT_TRUE(all.contains("\"backColorBegin\" is missing")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"smallFeatureCulling\" is missing"));
    EXPECT_FALSE(all.contains("\"nFontSize\""));
}

// Out-of-range numbers are clamped to their range ends: unitType 7 to 2, the last of three units;
// logLevel -3 to 0; sectionTransparent 250 to 100; nFontSize 1000 and fExactvalue 1e9 to 99;
// height 9999 to 500; culling -5 to 1. Text that does not parse, a nan, a negative colour or an
// overlong colour number give the default. For sectionShow, "maybe" still reads as true, and
// faceMerge=1 reads as true.
TEST(SystemSettingFile, DamagedValuesLoadClampedOrAsDefaults)
{
    struct Case
    {
        const char* line;
        std::function<bool(const SystemSettingValues&)> check;
    };
    const SystemSettingValues d = SystemSetting::defaults();
    const std::vector<Case> cases = {
        {"unitType=7", [](const SystemSettingValues& v) { return v.unitType == 2; }},
        {"logLevel=-3", [](const SystemSettingValues& v) { return v.logLevel == 0; }},
        {"sectionTransparent=250", [](const SystemSettingValues& v) { return v.sectionTransparent == 100; }},
        {"nFontSize=1000", [](const SystemSettingValues& v) { return v.nFontSize == 99; }},
        {"fExactvalue=1e9", [](const SystemSettingValues& v) { return v.fExactvalue == 99.0f; }},
        {"fExactvalue=nan", [&](const SystemSettingValues& v) { return v.fExactvalue == d.fExactvalue; }},
        {"nRoamHumanHeight=9999", [](const SystemSettingValues& v) { return v.nRoamHumanHeight == 500; }},
        {"smallFeatureCulling=-5", [](const SystemSettingValues& v) { return v.smallFeatureCulling == 1; }},
        {"nFontSize=big", [&](const SystemSettingValues& v) { return v.nFontSize == d.nFontSize; }},
        {"backColorBegin=blue", [&](const SystemSettingValues& v) { return v.backColorBegin == d.backColorBegin; }},
        {"fontColor=-1", [&](const SystemSettingValues& v) { return v.fontColor == d.fontColor; }},
        {"markColor=99999999999", [&](const SystemSettingValues& v) { return v.markColor == d.markColor; }},
        {"sectionShow=maybe", [](const SystemSettingValues& v) { return v.sectionShow; }},
        {"faceMerge=1", [](const SystemSettingValues& v) { return v.faceMerge; }},
        {"objectiveActListCount=lots", [&](const SystemSettingValues& v) { return v.quickAccess == d.quickAccess; }},
        {"objectiveActListCount=-5", [](const SystemSettingValues& v) { return v.quickAccess.isEmpty(); }},
        {"objectiveActListCount=2147483647\nnumber0=A\nnumber1=B\nnumber3=D",
         [](const SystemSettingValues& v) { return v.quickAccess == QStringList{"A", "B"}; }},
    };
    // A fresh folder for each case, so no case reads what an earlier one wrote.
    for (const Case& c : cases) {
        ConfigFolder folder;
        folder.write(QByteArray("[SystemSetting]\n") + c.line + "\n");
        SystemSetting s;
        QElapsedTimer timer;
        timer.start();
        s.readConfig();
        // Five seconds is the bound that catches a loop driven by the huge count.
        EXPECT_LT(timer.elapsed(), 5000) << c.line;
        EXPECT_TRUE(c.check(s.values())) << c.line;
        // The controls agree with the values.
        EXPECT_EQ(s.form()->comboBox->currentIndex(), s.values().unitType) << c.line;
        EXPECT_EQ(s.form()->spinBox1->value(), s.values().nFontSize) << c.line;
        EXPECT_EQ(s.form()->spinBox_2->value(), s.values().nRoamHumanHeight) << c.line;
    }
}

TEST(SystemSettingFile, BinaryJunkLoadsAsDefaults)
{
    ConfigFolder folder;
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919) & 0xff);
    folder.write(junk);
    SystemSetting s;
    s.readConfig();
    EXPECT_TRUE(s.values() == SystemSetting::defaults());
}

// A pipe or a device in place of the settings file gives the defaults at once, with a logged reason,
// instead of holding the window; a save afterwards still writes a plain file.
TEST(SystemSettingFile, PipesAndHugeFilesLoadAsDefaults)
{
    ConfigFolder folder;
    // A named pipe at the file's path. Opening it for reading would wait for a writer, so the
    // defaults come only if the reader does not block on it.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.path()).constData(), 0600), 0);
    SystemSetting s;
    s.readConfig();
    EXPECT_TRUE(s.values() == SystemSetting::defaults());
    // The save must replace the pipe with a plain file.
    EXPECT_TRUE(s.saveConfig());
    EXPECT_TRUE(QFileInfo(folder.path()).isFile());

    // Removes the plain file written by the save above.
    QFile::remove(folder.path());
    // 2 << 20 is 2 MiB of ';' after a valid line. Loading must still give the defaults,
    // nFontSize=20 included, so an oversized file is not parsed at all.
    folder.write("[SystemSetting]\nnFontSize=20\n" + QByteArray(2 << 20, ';'));
    s.readConfig();
    EXPECT_TRUE(s.values() == SystemSetting::defaults());

    ASSERT_TRUE(QFile::remove(folder.path()));
    // A link to an endless device: reading must give up rather than read forever.
    ASSERT_TRUE(QFile::link("/dev/zero", folder.path()));
    s.readConfig();
    EXPECT_TRUE(s.values() == SystemSetting::defaults());
}

TEST(SystemSettingFile, FailedWriteIsReported)
{
    ConfigFolder folder;
    // A file where the folder should be: no one, root included, can write below it.
    const QString blocked = folder.dir.path() + "/blocked";
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The config directory is set statically, so it also holds for any SystemSetting made
    // afterwards in this test.
    SystemSetting::setConfigDirectory(blocked);
    ScriptedPrompts prompts;
    SystemSetting s;
    s.readConfig();
    EXPECT_FALSE(s.saveConfig());
    ASSERT_EQ(prompts.warnings.size(), 1);
    // The warning names the full path of the file it could not write.
    EXPECT_TRUE(prompts.warnings.first().contains(blocked + "/config.ini"));
    // OK still puts the values into effect and closes, and tells again.
    s.show();
    // An edit so that OK has a value to apply even though the save fails.
    s.form()->spinBox1->setValue(30);
    press(s.form()->OK_Button);
    EXPECT_EQ(Vantor::Note::fontSize, 30);
    EXPECT_FALSE(s.isVisible());
    // The failed save on OK warns once more, on top of the first one.
    EXPECT_EQ(prompts.warnings.size(), 2);
}

// The file is written whole: on a full disk and in a read-only folder the earlier one stays as it was,
// nothing is left beside it, and the user is told why.
TEST(SystemSettingFile, AFailedWriteKeepsTheEarlierFile)
{
    // A second section and a short value: the rewrite must leave both as they are when it fails.
    const QByteArray earlier = "[Mine]\nfoo=bar\n\n[SystemSetting]\nnFontSize=20\n";
    for (const auto kind : {nerio_test::FailingFolder::FullDisk, nerio_test::FailingFolder::ReadOnly}) {
        SCOPED_TRACE(kind == nerio_test::FailingFolder::FullDisk ? "full disk" : "read-only folder");
        // FullDisk fills the folder's filesystem and ReadOnly forbids writes, each holding
        // config.ini with the earlier bytes.
        const nerio_test::FailingFolder folder(kind, nerio_test::scratchDir() + "/failing-config", {{"config.ini", earlier}});
        SystemSetting::setConfigDirectory(folder.path());
        ScriptedPrompts prompts;
        {
            SystemSetting s;
            s.readConfig();
            SystemSettingValues v = s.values();
            // 3000 characters make the new file larger than the old one, so on a full disk the
            // write cannot fit into the space the old file already holds.
            v.logPath = QString(3000, QLatin1Char('L')); // more than the earlier file's block
            enter(s, v);
            // The dialog is destroyed inside the block, so whatever it does on the way out has
            // happened before the file is checked.
            press(s.form()->OK_Button);
        }
        // Back to the default directory before the checks, so a failing assertion leaves no
        // redirection behind.
        SystemSetting::setConfigDirectory(QString());
        EXPECT_EQ(folder.bytes("config.ini"), earlier);
        // Only config.ini is in the folder: a failed write leaves no partial or temporary file.
        EXPECT_EQ(folder.names(), QStringList{"config.ini"});
        ASSERT_EQ(prompts.warnings.size(), 1);
        EXPECT_TRUE(prompts.warnings.first().contains(folder.file("config.ini"))) << prompts.warnings.first().toStdString();
        EXPECT_TRUE(prompts.warnings.first().contains(folder.reason())) << prompts.warnings.first().toStdString();
    }
}

// Whatever folder name the log path holds, the file gives it back equal.
TEST(SystemSettingFile, HardNamesReadBackEqual)
{
    ConfigFolder folder;
    // Each name gets a new dialog that reads what the previous iteration wrote, so one bad write
    // would also disturb the next iteration.
    for (const hard_names::Name& name : hard_names::names(100000)) {
        SCOPED_TRACE(name.what.toStdString());
        SystemSetting s;
        s.readConfig();
        SystemSettingValues v = s.values();
        v.logPath = name.text;
        enter(s, v);
        press(s.form()->OK_Button);
        // readValues() parses the file at a path with no dialog, so the comparison is against the
        // file itself and not the dialog's memory.
        EXPECT_EQ(SystemSetting::readValues(folder.path()).logPath, s.values().logPath);
    }
}

TEST(SystemSettingFile, OtherSectionsOfTheFileAreKept)
{
    ConfigFolder folder;
    // number77 is left over beyond any count; the rewrite drops it, since the numberN lines are
    // written again from the current list.
    folder.write("[Mine]\nfoo=bar\n\n[SystemSetting]\nnFontSize=20\nbackColorEnd=16909060\nnumber77=Old\n");
    SystemSetting s;
    s.readConfig();
    press(s.form()->OK_Button);
    const QByteArray text = folder.read();
    EXPECT_TRUE(text.contains("[Mine]\nfoo=bar")) << text.constData();
    // The dialog's section is replaced, not appended a second time.
    EXPECT_EQ(text.count("[SystemSetting]"), 1);
    EXPECT_TRUE(text.contains("nFontSize=20\n"));
    EXPECT_TRUE(text.contains("backColorEnd=16909060\n")); // no control edits it: kept as stored
    EXPECT_FALSE(text.contains("number77"));
}

// ---- OK, Reset, Cancel ----

TEST(SystemSettingDialog, OkEmitsOnlyTheChangedValues)
{
    // A folder with no file yet.
    ConfigFolder folder;
    SystemSetting s;
    s.readConfig();
    SignalSpies spies(&s);

    press(s.form()->OK_Button);
    // Nothing edited: no change signal at all, even on the first OK.
    EXPECT_EQ(spies.fired(), QStringList{}) << spies.fired().join(",").toStdString();
    EXPECT_TRUE(QFile::exists(folder.path())); // the first OK writes the file

    struct Case
    {
        std::function<void(SystemSetting&)> edit;
        QStringList fired;
    };
    // Both collision colours report through the one CollisionColorChanged signal, and one OK can
    // emit several signals when several controls changed.
    const std::vector<Case> cases = {
        {[](SystemSetting& d) { d.form()->spinBox1->setValue(30); }, {"FontSizeChanged"}},
        {[](SystemSetting& d) { d.colorButton("collisionColor")->setColor(Qt::red); }, {"CollisionColorChanged"}},
        {[](SystemSetting& d) { d.colorButton("contactpairColor")->setColor(Qt::blue); }, {"CollisionColorChanged"}},
        {[](SystemSetting& d) { d.markLineWidthBox()->setValue(3); }, {"markLineWidthChanged"}},
        {[](SystemSetting& d) {
             d.form()->checkBox_PMI->setChecked(false);
             d.form()->sectionSlider->setValue(50);
         },
         {"readPMIChanged", "sectionTransparentChanged"}},
        {[](SystemSetting& d) { d.form()->checkBox_2->setChecked(true); }, {}}, // the grid goes straight to the view
        {[](SystemSetting& d) { d.form()->checkBox_3->setChecked(false); }, {}}, // stored only
    };
    // One dialog for all cases. OK hides it, so each case shows it again and clears the spies, so
    // that only its own edit counts.
    for (const Case& c : cases) {
        s.show();
        spies.clear();
        c.edit(s);
        press(s.form()->OK_Button);
        QStringList expected = c.fired;
        expected.sort();
        EXPECT_EQ(spies.fired(), expected) << expected.join(",").toStdString();
    }
    // The line width of 3 from the fourth case has reached the note library's static mark size.
    EXPECT_EQ(Vantor::SNote::m_markSize, 3);
}

TEST(SystemSettingDialog, CollisionColoursKeepOneOrderOnBothPaths)
{
    ConfigFolder folder;
    // 4294901760 is 0xFFFF0000 (red) and 4278190335 is 0xFF0000FF (blue) as rgba() numbers.
    folder.write("[SystemSetting]\ncollisionColor=4294901760\ncontactpairColor=4278190335\n"); // red, blue
    // The main window reads the file on construction and sends the colours to the collision
    // decorator.
    MainWindow w;
    SystemSetting* s = w.systemSetting();
    osg::ref_ptr<Vantor::CollisionInfoDecorator> decorator = w.sceneView()->GetCollisionInfoDecoratorManager();
    // Start-up: the row "Contact pair color:" ("collisionColor") gives the pair colour.
    EXPECT_EQ(decorator->getCollisionpairColor(), osg::Vec4d(1, 0, 0, 1));
    EXPECT_EQ(decorator->getContactPointColor(), osg::Vec4d(0, 0, 1, 1));
    EXPECT_EQ(s->colorButton("collisionColor")->accessibleName(), "Contact pair color:");
    EXPECT_EQ(s->colorButton("contactpairColor")->accessibleName(), "Collision point color:");

    // OK after a change: the same order.
    s->show();
    // Changing one colour on OK must leave the other colour where it was.
    s->colorButton("collisionColor")->setColor(Qt::green);
    press(s->form()->OK_Button);
    EXPECT_EQ(decorator->getCollisionpairColor(), osg::Vec4d(0, 1, 0, 1));
    EXPECT_EQ(decorator->getContactPointColor(), osg::Vec4d(0, 0, 1, 1));

    // Reset and OK: the defaults, in the same order.
    s->show();
    // Reset only fills the controls with defaults; the OK after it applies them.
    press(s->form()->Reset_Button);
    press(s->form()->OK_Button);
    const QColor pair("#63B8FF"), contact("#EEEE00");
    // The decorator gets the 0..255 channels divided by 255, with alpha 1.
    EXPECT_EQ(decorator->getCollisionpairColor(), osg::Vec4d(pair.red() / 255.0, pair.green() / 255.0, pair.blue() / 255.0, 1));
    EXPECT_EQ(decorator->getContactPointColor(),
              osg::Vec4d(contact.red() / 255.0, contact.green() / 255.0, contact.blue() / 255.0, 1));
}

// Each case starts from a file holding unusual() and checks what is stored after the steps, what
// the reopened controls show, and that a second OK changes nothing.
TEST(SystemSettingDialog, ResetOkCancel)
{
    struct Case
    {
        const char* name;
        std::function<void(SystemSetting&)> steps;
        std::function<SystemSettingValues()> stored; // what is stored afterwards
    };
    // Reset without OK and Cancel both keep the stored values; only OK stores the defaults, or the
    // defaults with the edit made after Reset.
    const std::vector<Case> cases = {
        {"reset, cancel", [](SystemSetting& s) { press(s.form()->Reset_Button); press(s.form()->Cancel_Button); },
         [] { return unusual(); }},
        {"reset, OK", [](SystemSetting& s) { press(s.form()->Reset_Button); press(s.form()->OK_Button); },
         [] {
             return defaultsWithTestActions();
         }},
        {"reset, edit, OK",
         [](SystemSetting& s) {
             press(s.form()->Reset_Button);
             s.form()->spinBox1->setValue(50);
             press(s.form()->OK_Button);
         },
         [] {
             SystemSettingValues v = defaultsWithTestActions();
             v.nFontSize = 50;
             return v;
         }},
        {"edit, cancel", [](SystemSetting& s) { s.form()->spinBox1->setValue(50); press(s.form()->Cancel_Button); },
         [] { return unusual(); }},
        {"edit, close", [](SystemSetting& s) { s.form()->spinBox1->setValue(50); s.close(); },
         [] { return unusual(); }},
    };
    for (const Case& c : cases) {
        ConfigFolder folder;
        {
            // Writes unusual() through a first dialog so that the tested dialog starts from a
            // stored file.
            ActionsSetting writer(kActionKeys);
            writer.readConfig();
            enter(writer, unusual());
            press(writer.form()->OK_Button);
        }
        ActionsSetting s(kActionKeys);
        s.readConfig();
        s.show();
        SignalSpies spies(&s);
        c.steps(s);
        EXPECT_TRUE(s.values() == c.stored()) << c.name;
        // Cancel, OK and close all hide the dialog.
        EXPECT_FALSE(s.isVisible()) << c.name;
        // Whatever happened, the controls show the stored values when it opens again, and an OK with
        // nothing edited changes nothing.
        s.show();
        EXPECT_EQ(s.form()->spinBox1->value(), s.values().nFontSize) << c.name;
        EXPECT_EQ(s.colorButton("backColorBegin")->color(), s.values().backColorBegin) << c.name;
        spies.clear();
        // An OK straight after reopening must find every control equal to its value, or it would
        // emit a change.
        press(s.form()->OK_Button);
        EXPECT_EQ(spies.fired(), QStringList{}) << c.name;
        // A new dialog rereads the file, so the check covers what was written, not just what is in
        // memory.
        ActionsSetting reread(kActionKeys);
        reread.readConfig();
        EXPECT_TRUE(reread.values() == c.stored()) << c.name;
    }
}

// Each stored value shows in its own control: read from the file, after Reset (the defaults, the line width
// back to 1) and after Cancel (the stored values again).
TEST(SystemSettingDialog, EveryControlShowsItsStoredValue)
{
    ConfigFolder folder;
    // An existing folder, since logOpened is true here and the log file goes into that folder.
    const QString logFolder = folder.dir.path();
    struct Row
    {
        QString key;
        QString stored; // as the file has it
        QVariant shown;
    };
    // Each stored text is the rgba() number or the literal text the file holds. fExactvalue 5.75
    // shows as 5 in its whole-number box.
    const std::vector<Row> rows = {
        {"backColorBegin", "4278256131", QColor(1, 2, 3)},
        {"backColorEnd", "4278453510", QColor(4, 5, 6)},
        {"fontColor", "4278650889", QColor(7, 8, 9)},
        {"markColor", "4278848268", QColor(10, 11, 12)},
        {"sectionColor", "4279045647", QColor(13, 14, 15)},
        {"contactpairColor", "4279243026", QColor(16, 17, 18)},
        {"collisionColor", "4279440405", QColor(19, 20, 21)},
        {"preselectionColor", "4279637784", QColor(22, 23, 24)},
        {"sectionShow", "false", false},
        {"selectionColor", "4279835163", QColor(25, 26, 27)},
        {"breakroundTransparent", "true", true},
        {"fExactvalue", "5.75", 5}, // the box holds whole numbers
        {"unitType", "2", 2},
        {"nFontSize", "33", 33},
        {"sectionTransparent", "77", 77},
        {"PMI", "false", false},
        {"loadEdge", "false", false},
        {"faceMerge", "true", true},
        {"logOpened", "true", true},
        {"logPath", logFolder, logFolder},
        {"logLevel", "3", 3},
        {"gridShow", "true", true},
        {"gridColor", "4280032542", QColor(28, 29, 30)},
        {"infoShow", "false", false},
        {"allowPreSelected", "false", false},
        {"allowMultiSelected", "false", false},
        {"nRoamHumanHeight", "321", 321},
        {"smartSelectBodyLength", "false", false},
        {"smallFeatureCulling", "42", 42},
    };
    QStringList covered;
    QByteArray file("[SystemSetting]\n");
    for (const Row& row : rows) {
        covered << row.key;
        file += (row.key + QLatin1Char('=') + row.stored + QLatin1Char('\n')).toUtf8();
    }
    QStringList keys;
    for (const SystemSettingKeys::Key& key : SystemSettingKeys::keys())
        keys << QLatin1String(key.name);
    // The rows must match the keys table in content and order, so a key added to the table without
    // a row here fails.
    ASSERT_EQ(covered, keys) << "every stored value has its row";
    folder.write(file);

    SystemSetting s;
    s.readConfig();
    // Checks every row's control against its shown value after a read, a Reset or a Cancel.
    const auto expectStored = [&](const char* when) {
        for (const Row& row : rows) {
            QWidget* control = controlOf(s, row.key);
            ASSERT_NE(control, nullptr) << row.key.toStdString();
            EXPECT_EQ(shownBy(control), row.shown) << when << ": " << row.key.toStdString();
        }
    };
    expectStored("read");

    s.show();
    s.markLineWidthBox()->setValue(4);
    // Reset shows the defaults and sets the line width back to 1 from the 4 set above.
    press(s.form()->Reset_Button);
    for (const SystemSettingKeys::Key& key : SystemSettingKeys::keys())
        EXPECT_EQ(shownBy(controlOf(s, QLatin1String(key.name))), shownValue(key, SystemSetting::defaults()))
            << "reset: " << key.name;
    EXPECT_EQ(s.markLineWidthBox()->value(), 1);

    s.markLineWidthBox()->setValue(4);
    // Cancel puts back the stored values and the line width of 1.
    press(s.form()->Cancel_Button);
    expectStored("cancelled");
    EXPECT_EQ(s.markLineWidthBox()->value(), 1);

    // The log file was turned on by logOpened=true; both the call and the field are set so that
    // later tests do not write into this folder.
    Vantor::LogHandler* log = Vantor::LogHandler::getInstance();
    log->setLogToFile(false);
    log->m_logToFile = false;
}

// A value changed from code, not from the dialog, must survive the next OK.
TEST(SystemSettingDialog, ClearedInfoFlagStaysClearedThroughOk)
{
    ConfigFolder folder;
    SystemSetting s;
    s.readConfig();
    ASSERT_TRUE(s.infoShow());
    // Also unticks the box, so an OK does not turn the flag back on from the control.
    s.setInfoShow(false); // the keyframe editor's "do not ask again"
    EXPECT_FALSE(s.form()->checkBox_3->isChecked());
    s.show();
    press(s.form()->OK_Button);
    EXPECT_FALSE(s.infoShow());
    SystemSetting again;
    again.readConfig();
    EXPECT_FALSE(again.infoShow());
}

TEST(SystemSettingDialog, LogFolderIsChosenThroughThePrompt)
{
    ConfigFolder folder;
    ScriptedPrompts prompts;
    SystemSetting s;
    s.readConfig();
    s.show();
    // The scripted prompt answers the folder request with this path; an empty one stands for a
    // cancelled request.
    prompts.directory = folder.dir.path();
    s.form()->selectpathButton->click();
    EXPECT_EQ(s.form()->PathlineEdit->text(), folder.dir.path());
    prompts.directory.clear(); // cancelled
    s.form()->selectpathButton->click();
    // A cancelled choice leaves the earlier path in the line edit.
    EXPECT_EQ(s.form()->PathlineEdit->text(), folder.dir.path());
    s.form()->logOpencheckBox->setChecked(true);
    s.form()->logLevelcomboBox->setCurrentIndex(3);
    press(s.form()->OK_Button);
    Vantor::LogHandler* log = Vantor::LogHandler::getInstance();
    EXPECT_TRUE(log->m_logToFile);
    EXPECT_EQ(log->messageLevel(), 3);
    // The log file is made inside the chosen folder.
    EXPECT_TRUE(log->logFilePath().startsWith(folder.dir.path() + "/"));
    SystemSetting again;
    again.readConfig();
    EXPECT_TRUE(again.values().logOpened);
    EXPECT_EQ(again.values().logPath, folder.dir.path());
    // Turns logging to file off again, so later tests do not write into this folder.
    log->setLogToFile(false);
    log->m_logToFile = false;
}

// ---- The quick-access chooser ----

TEST(SystemSettingQuickAccess, ListsFollowTheActionsAndMoves)
{
    ConfigFolder folder;
    // "Gone" is carried by none of the actions, so it shows in neither list.
    folder.write("[SystemSetting]\nobjectiveActListCount=3\nnumber0=B\nnumber1=Gone\nnumber2=A\n");
    ActionsSetting s(kActionKeys);
    s.readConfig();
    s.show();
    QListWidget* chosen = s.form()->objectCommandlistWidget;
    QListWidget* available = s.form()->AllCommandlistWidget;
    const auto keys = [](QListWidget* list) {
        QStringList k;
        for (int i = 0; i < list->count(); ++i)
            k << list->item(i)->data(Qt::UserRole).toString();
        return k;
    };
    EXPECT_EQ(keys(chosen), (QStringList{"B", "A"}));
    // The available list holds the remaining action keys in kActionKeys order.
    EXPECT_EQ(keys(available), (QStringList{"C", "Relation_Collision List"}));
    // Items show the action's text and keep the key under Qt::UserRole.
    EXPECT_EQ(chosen->item(0)->text(), "Text of B");

    // No current item: nothing moves.
    available->setCurrentItem(nullptr);
    // addButtonR with no current item in the available list adds nothing.
    s.form()->addButtonR->click();
    EXPECT_EQ(chosen->count(), 2);

    available->setCurrentRow(0);
    s.form()->addButtonR->click();
    EXPECT_EQ(keys(chosen), (QStringList{"B", "A", "C"}));
    // The added item becomes the chosen list's current item.
    EXPECT_EQ(chosen->currentItem()->data(Qt::UserRole).toString(), "C");
    chosen->setCurrentRow(0);
    s.form()->removeButtonL->click();
    EXPECT_EQ(keys(chosen), (QStringList{"A", "C"}));
    // A removed key goes to the end of the available list, not back to its earlier place.
    EXPECT_EQ(keys(available), (QStringList{"Relation_Collision List", "B"}));

    // One QuickAccessChanged for the whole OK, however many moves came before it.
    QSignalSpy changed(&s, SIGNAL(QuickAccessChanged()));
    press(s.form()->OK_Button);
    EXPECT_EQ(changed.count(), 1);
    // The key that no action carries is gone.
    EXPECT_EQ(s.values().quickAccess, (QStringList{"A", "C"}));
}

TEST(SystemSettingQuickAccess, WithoutActionsTheStoredListStays)
{
    ConfigFolder folder;
    SystemSetting s; // no main window, no actions
    s.readConfig();
    s.show();
    // Without actions neither list can show the stored keys.
    EXPECT_EQ(s.form()->objectCommandlistWidget->count(), 0);
    press(s.form()->OK_Button);
    // The stored list is then kept as it was, not replaced by the empty one the dialog shows.
    EXPECT_EQ(s.values().quickAccess, SystemSetting::defaults().quickAccess);
}

// ---- The form ----

TEST(SystemSettingForm, PagesCombosAndNames)
{
    SystemSetting s;
    Ui_SystemSettingWidget& ui = *s.form();
    // Fifteen pages, starting on the first.
    EXPECT_EQ(ui.stackedWidget->count(), 15);
    EXPECT_EQ(ui.stackedWidget->currentIndex(), 0);
    const auto find = [&](const QString& text) {
        const QList<QTreeWidgetItem*> items = ui.treeWidget->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    };
    const std::vector<std::pair<QString, int>> entries = {
        {"backRound", 0}, {"snapshot", 1}, {"Measure", 2}, {"note", 3}, {"mark", 4}, {"section", 5},
        {"Collision", 6}, {"preselection", 7}, {"PMI", 8}, {QString::fromUtf8("开发者选项"), 9},
        {"isGridShow", 10}, {"animation", 11}, {"Roam", 12}, {"Quick Access Toolbar", 13}, {"performance", 14}};
    for (const auto& e : entries) {
        QTreeWidgetItem* item = find(e.first);
        ASSERT_NE(item, nullptr) << e.first.toStdString();
        // Calls the slot directly with column 0, the item's only column used here.
        s.on_treeWidgetitemClicked(item, 0);
        EXPECT_EQ(ui.stackedWidget->currentIndex(), e.second) << e.first.toStdString();
    }
    // Group headers leave the page as it is.
    for (const char* header : {"common", "review"}) {
        s.on_treeWidgetitemClicked(find(header), 0);
        // After the loop the last page, 14, is current; clicking a group header leaves it there.
        EXPECT_EQ(ui.stackedWidget->currentIndex(), 14) << header;
    }

    EXPECT_EQ(ui.comboBox->itemText(0), "millimeter(mm)");
    EXPECT_EQ(ui.comboBox->count(), 3);
    EXPECT_EQ(ui.logLevelcomboBox->itemText(0), QString::fromUtf8("逐帧调试"));
    EXPECT_EQ(ui.logLevelcomboBox->itemText(4), QString::fromUtf8("错误信息"));
    // The precision box runs 0 to 99, which is why fExactvalue=1e9 is clamped to 99.
    EXPECT_EQ(ui.spinBox->minimum(), 0);
    EXPECT_EQ(ui.spinBox->maximum(), 99);
    EXPECT_EQ(s.size(), QSize(839, 505));

    // Every control can be found by its name.
    for (QWidget* w : s.findChildren<QWidget*>()) {
        // Controls are buttons, combo and spin boxes, sliders, line edits and item views.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QSlider*>(w)
                             || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        const QObject* parent = w->parent();
        // Parts inside other controls, such as a spin box's line edit or a view's header, have no
        // name of their own and are skipped.
        const bool inner = qobject_cast<QHeaderView*>(w) || qobject_cast<const QAbstractSpinBox*>(parent)
                           || qobject_cast<const QComboBox*>(parent);
        if (!control || inner || w->window() != &s) // popups of combo boxes are their own windows
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className() << " "
                                                   << w->objectName().toStdString();
    }
}

// ---- The colour button ----

TEST(ColorCombox, SwatchAndCancelledPick)
{
    ScriptedPrompts prompts;
    ColorCombox button;
    // A new button has no colour, and an invalid QColor reads as none.
    EXPECT_FALSE(button.color().isValid());
    EXPECT_EQ(button.size(), QSize(256, 20));

    button.setColor(Qt::red);
    // The icon is drawn at 250 by 20: a clear strip at the left and a clear line at the top, with
    // the colour inside.
    const QImage swatch = button.icon().pixmap(QSize(250, 20)).toImage();
    EXPECT_EQ(QColor(swatch.pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(swatch.pixel(2, 10)), 0);  // the strip on the left
    EXPECT_EQ(qAlpha(swatch.pixel(10, 0)), 0);  // the line at the top

    // An invalid colour from the prompt stands for a cancelled dialog: the button keeps red.
    prompts.colour = QColor(); // cancelled
    button.click();
    EXPECT_EQ(button.color(), QColor(Qt::red));
    EXPECT_EQ(QColor(button.icon().pixmap(QSize(250, 20)).toImage().pixel(10, 10)), QColor(Qt::red));

    prompts.colour = Qt::green;
    button.click();
    EXPECT_EQ(button.color(), QColor(Qt::green));
    EXPECT_EQ(QColor(button.icon().pixmap(QSize(250, 20)).toImage().pixel(10, 10)), QColor(Qt::green));
    // The dialog starts from the button's colour: red both times, since the cancel kept it.
    EXPECT_EQ(prompts.colourStarts, (QList<QColor>{Qt::red, Qt::red}));

    ColorCombox empty;
    prompts.colour = QColor();
    empty.click();
    // With no colour yet, the colour dialog starts from black.
    EXPECT_EQ(prompts.colourStarts.last(), QColor(Qt::black)); // without a colour yet, black
}

TEST(ColorCombox, MenuActionSetsTheColour)
{
    ColorCombox button;
    QAction action;
    action.setData(QColor(Qt::blue));
    // OnColorChanged takes its colour from the data of the action that sent the signal.
    QObject::connect(&action, SIGNAL(triggered()), &button, SLOT(OnColorChanged()));
    action.trigger();
    EXPECT_EQ(button.color(), QColor(Qt::blue));
}

// ---- The receivers in the running window ----

TEST(SystemSettingWindow, StoredValuesReachTheViewAndLibrariesAndSurviveARestart)
{
    ConfigFolder folder;
    {
        // The first window stores unusual() on OK and is destroyed before the stored file is read
        // again.
        MainWindow w;
        SystemSetting* s = w.systemSetting();
        s->show();
        enter(*s, unusual());
        press(s->form()->OK_Button);
    }
    // Each pass builds a new window that reads only the file, so both passes see what was written.
    for (int run = 0; run < 2; ++run) { // after OK in the first window, and after a restart
        MainWindow w;
        // One settings object: what the animation editor clears is what the dialog shows and saves.
        EXPECT_EQ(w.findChildren<SystemSetting*>().size(), 1);
        SceneView* view = w.sceneView();
        const SystemSettingValues v = unusual();
        // Colours reach the view as 0..1 floats, each channel divided by 255.
        EXPECT_EQ(view->getBackgroundColor(), osg::Vec4f(1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1));
        EXPECT_TRUE(view->isGridShown());
        EXPECT_EQ(view->getGridColor(), osg::Vec4f(28 / 255.0f, 29 / 255.0f, 30 / 255.0f, 1));
        EXPECT_EQ(view->GetSelectionDecoratorManager()->getMaterial()->getDiffuse(osg::Material::FRONT),
                  osg::Vec4(25 / 255.0f, 26 / 255.0f, 27 / 255.0f, 1));
        EXPECT_EQ(view->GetPreselectionDecoratorManager()->getMaterial()->getDiffuse(osg::Material::BACK),
                  osg::Vec4(22 / 255.0f, 23 / 255.0f, 24 / 255.0f, 1));
        EXPECT_FALSE(view->getSelectionManager()->getPreSelection());
        EXPECT_FALSE(view->getSelectionManager()->getMultiSelection());
        EXPECT_FALSE(w.sceneModel()->getSectionManager()->showSection);
        // 13/255 is about 0.051, giving 0.05, and 15/255 is about 0.059, giving 0.06.
        EXPECT_EQ(Vantor::Section::getColor(), osg::Vec4(0.05f, 0.05f, 0.06f, 1.0f)); // (13, 14, 15) to two decimals
        // The stored percent 77 becomes 0.77.
        EXPECT_FLOAT_EQ(Vantor::Section::getTransparent(), 0.77f);
        EXPECT_EQ(Vantor::Note::fontSize, 33);
        const osg::Vec4 font = Vantor::Note::getFontColor();
        EXPECT_NEAR(font.r(), 7 / 255.0f, 1e-4);
        EXPECT_NEAR(font.b(), 9 / 255.0f, 1e-4);
        EXPECT_EQ(Vantor::MeasureMethod::unitType, 2);
        EXPECT_EQ(Vantor::MeasureMethod::exactvalue, 5.0);
        EXPECT_EQ(Vantor::NerioViewerManipulatorState::SmallFeatureCullSize, 42.0f);
        EXPECT_TRUE(w.snapshotTransparentBackground);
        EXPECT_EQ(Vantor::LogHandler::getInstance()->messageLevel(), 3);
        // The options reach the loader through its thread's queue: read them as they are each time.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // getConfig() is called on each poll, so each check sees the loader's current options.
            const std::shared_ptr<ReaderConfig> reader = w.loader()->getConfig();
            // unusual() turns PMI and edges off and face merging on, which the loader holds as 0,
            // 0 and 1.
            return reader->readPMI == 0 && reader->readEdge == 0 && reader->mergeFace == 1;
        }));
        EXPECT_EQ(w.systemSetting()->values().logPath, v.logPath);
    }
    Vantor::LogHandler::getInstance()->setLogToFile(false);
}

// The background runs from the begin colour at the top of the view to the end colour at its bottom,
// both from the stored settings and from the end colour's own button.
TEST(SystemSettingWindow, BackgroundGradientRunsFromBeginToEnd)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ConfigFolder folder;
    const QColor begin("#204080");
    const QColor end("#d0a020");
    // The colours are written as their rgba() numbers, as the dialog itself would write them.
    folder.write(QStringLiteral("[SystemSetting]\nbackColorBegin=%1\nbackColorEnd=%2\n")
                     .arg(begin.rgba())
                     .arg(end.rgba())
                     .toLatin1());
    MainWindow w;
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SceneView* view = w.sceneView();
    // A tolerance of 12 per channel, since the sampled rows lie one or two pixels inside the ends
    // of the gradient.
    const auto near = [](QRgb pixel, const QColor& colour) {
        return std::abs(qRed(pixel) - colour.red()) <= 12 && std::abs(qGreen(pixel) - colour.green()) <= 12
               && std::abs(qBlue(pixel) - colour.blue()) <= 12;
    };
    // Asks for a frame, waits until the view stops drawing, then grabs the camera's context.
    // AssertionResult carries the sampled colours into a failure message.
    const auto frameShows = [&](const QColor& top, const QColor& bottom) {
        view->requestFrame();
        nerio_test::waitUntilResting(*view);
        const QImage frame = osgQt::grabFrame(view->getView()->getCamera()->getGraphicsContext());
        if (frame.isNull())
            return ::testing::AssertionFailure() << "no frame";
        // Middle column, near the top and near the bottom edges.
        const QRgb high = frame.pixel(frame.width() / 2, 1);
        const QRgb low = frame.pixel(frame.width() / 2, frame.height() - 2);
        if (near(high, top) && near(low, bottom))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "top " << QColor(high).name().toStdString() << " bottom "
                                             << QColor(low).name().toStdString();
    };
    EXPECT_TRUE(frameShows(begin, end));

    // The end colour has its own button, named for a screen reader.
    SystemSetting* s = w.systemSetting();
    ColorCombox* endButton = s->colorButton("backColorEnd");
    ASSERT_NE(endButton, nullptr);
    EXPECT_EQ(endButton->accessibleName(), "backround color end:");
    EXPECT_EQ(endButton->color(), end);
    const QColor newEnd("#20a040");
    s->show();
    // Only the end colour changes, so the top of the frame must keep the begin colour.
    endButton->setColor(newEnd);
    press(s->form()->OK_Button);
    EXPECT_EQ(s->values().backColorEnd, newEnd);
    EXPECT_TRUE(frameShows(begin, newEnd));
}

// The values go to decorators and libraries the view does not watch: OK has the view draw them.
TEST(SystemSettingWindow, OkDrawsTheViewAndItRestsAfter)
{
    if (!nerio_test::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    ConfigFolder folder;
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SceneView* view = w.sceneView();
    SystemSetting* s = w.systemSetting();
    s->show();
    // Waits for the view to rest first, so the frame count below moves only because of the OK.
    ASSERT_TRUE(nerio_test::waitUntilResting(*view));
    const unsigned before = view->framesDrawn();
    s->form()->spinBox1->setValue(30); // the note font size
    press(s->form()->OK_Button);
    // At least one new frame within five seconds of the OK.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesDrawn() > before; }, 5000));
    // After that frame the view rests again rather than redrawing without end.
    EXPECT_TRUE(nerio_test::waitUntilResting(*view));
}

TEST(SystemSettingWindow, ToolStripFollowsTheChosenKeysAtOnceAndAfterARestart)
{
    ConfigFolder folder;
    // NoSuchKey has no action, so the strip gets only the two known tools, in file order.
    folder.write("[SystemSetting]\nobjectiveActListCount=3\nnumber0=Basic_Zoom\nnumber1=NoSuchKey\nnumber2=Basic_Show\n");
    // The strip as the default action of each of its buttons, in button order.
    const auto strip = [](MainWindow& w) {
        QList<QAction*> actions;
        for (QToolButton* b : w.toolkit()->buttons())
            actions << b->defaultAction();
        return actions;
    };
    {
        MainWindow w;
        ASSERT_NE(w.toolkit(), nullptr);
        EXPECT_EQ(strip(w), (QList<QAction*>{w.getAction("Basic_Zoom"), w.getAction("Basic_Show")}));

        // From the ribbon's command: the dialog offers the ribbon's actions; one more tool joins the strip.
        w.on_actionSetting_triggered();
        SystemSetting* s = w.systemSetting();
        ASSERT_TRUE(s->isVisible());
        QListWidget* available = s->form()->AllCommandlistWidget;
        // Items are found by the action's text, the text the list shows.
        const QList<QListWidgetItem*> hide = available->findItems(w.getAction("Basic_Hide")->text(), Qt::MatchExactly);
        ASSERT_FALSE(hide.isEmpty());
        available->setCurrentItem(hide.first());
        s->form()->addButtonR->click();
        press(s->form()->OK_Button);
        // The new tool is added at the end of the strip as soon as OK is pressed.
        EXPECT_EQ(strip(w), (QList<QAction*>{w.getAction("Basic_Zoom"), w.getAction("Basic_Show"), w.getAction("Basic_Hide")}));
    }
    // A new window reads the saved list, the added key included.
    MainWindow again;
    EXPECT_EQ(again.systemSetting()->values().quickAccess, (QStringList{"Basic_Zoom", "Basic_Show", "Basic_Hide"}));
    EXPECT_EQ(strip(again).size(), 3);
}
