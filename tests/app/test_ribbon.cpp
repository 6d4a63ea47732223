/*
 * Tests for the main window's ribbon, covering its action map, application menu, pages, drop-down
 * menus, quick tool strip, translations and lazily loaded icons. Each test builds its own
 * MainWindow and inspects it through the window's accessors. The action map is checked row by row
 * against kKeys, which gives the expected flags for every key. Several helpers support this:
 * cutConnection checks whether an action's signal reaches a receiver, imageBits compares icons by
 * their pixels, and WarningCatcher collects Qt warnings into a static list. cutConnection removes
 * the connection it finds, so each test calls it only after it has finished triggering that
 * action.
 */
#include "app/MainWindow.h"
#include "app/ToolTable.h"
#include "common/Prompts.h"
#include "dialogs/PreferencesWidget.h"
#include "panels/BookmarkWidget.h"
#include "view/CToolkit.h"
#include "view/PosterImageDialog.h"
#include "ribbon/RibbonIcons.h"
#include "support/TestSupport.h"
#include "view/SceneView.h"
#include "vantor/command/Command.h"
#include "vantor/command/CommandManager.h"

#include "ribbonbar/SARibbonBar.h"
#include "ribbonbar/SARibbonButtonGroupWidget.h"
#include "ribbonbar/SARibbonCategory.h"
#include "ribbonbar/SARibbonPannel.h"
#include "ribbonbar/SARibbonToolButton.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <osgViewer/View>
#include <osgViewer/ViewerEventHandlers>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTabBar>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// Whether the action's triggered signal reaches the receiver (the window unless another is named).
// It cuts that connection, so a test asks it last about an action.
bool cutConnection(QAction* action, QObject* receiver)
{
    // With a string signal and a null method, disconnect removes every connection from
    // triggered(bool) to this receiver. It returns true only if at least one was removed, so a
    // second call for the same pair returns false.
    return QObject::disconnect(action, SIGNAL(triggered(bool)), receiver, nullptr);
}

// One row per key of the action map. The four flags are, in order: checkable, checked at start,
// listed in commandActions(), and triggered connected to the window or the bookmark panel.
struct KeyRow
{
    const char* key;
    bool checkable;
    bool checked;
    // True for the 46 rows whose action the window unchecks or checks through
    // updateCommandActions. The command-list size check adds up this column.
    bool command;
    // Some false rows, such as Basic_Pattern, Basic_Window, Basic_Basicview and the
    // keyframe-delete key, are the keys whose drop-down menus are counted in the menu tests.
    bool receiver;
};

// Every key of the action map: checkable, checked at start, in the command-action list, connected.
const KeyRow kKeys[] = {
    {"Basic_Home", false, false, false, true},
    {"Basic_Pattern", false, false, false, false},
    {"Basic_NodeColor", false, false, false, true},
    {"Basic_Transparency", false, false, false, false},
    {"Basic_Perspective", true, false, false, true},
    {"Basic_Rotation", true, false, false, true},
    {"Basic_Translation", true, false, false, true},
    {"Basic_Zoom", true, false, false, true},
    {"Basic_Adapt", false, false, false, true},
    {"Basic_FullScreen", true, false, false, true},
    {"Basic_Hide", false, false, false, true},
    {"Basic_Isolation", false, false, false, true},
    {"Basic_Show", false, false, false, true},
    {"Basic_ViewDirection", true, false, false, true},
    {"Basic_Selection", false, false, false, true},
    {"Basic_snapShot", false, false, false, true},
    {"Basic_Screenshot", false, false, false, true},
    {"Basic_Poster", false, false, false, true},
    {"Basic_Window", false, false, false, false},
    {"Basic_Basicview", false, false, false, false},
    {"Basic_Axisview", false, false, false, true},
    {"Basic_Add", false, false, false, true},
    {"Basic_Delete", false, false, false, true},
    {"Basic_Update", false, false, false, true},
    {"Basic_Lastview", false, false, false, true},
    {"Basic_Nextview", false, false, false, true},
    {"Roam_Roam", true, false, false, true},
    {"Roam_Thirdperson", true, false, false, true},
    {"Roam_Gravitymodel", true, false, false, true},
    {"Roam_Obstacles", true, false, false, true},
    {"Measure_Distances", true, false, true, true},
    {"Measure_Angles", true, false, true, true},
    {"Measure_Length", true, false, true, true},
    {"Measure_Diameter", true, false, true, true},
    {"Measure_MeasureProperty", true, false, true, true},
    {"Note_Newbuilt", true, false, true, true},
    {"3DNote_3DNote", true, false, true, true},
    {"Note_Import", false, false, false, true},
    {"Note_Export", false, false, false, true},
    {"Section_Establish", true, false, true, true},
    {"Section_Update", true, false, true, true},
    {"Section_Reverse", false, false, false, true},
    {"Section_ClipSelected", true, false, false, true},
    {"Basic_ResetPosition", false, false, true, true},
    {"Basic_ResetColor", false, false, true, true},
    {"Basic_ResetTransparent", false, false, true, true},
    {"Resolve_Freedrop", true, false, true, true},
    {"Resolve_Directionaldrop", true, false, true, true},
    {"Resolve_Alongaxial", true, false, true, true},
    {"Resolve_UpdateAxisLocation", true, false, true, true},
    {"Resolve_RestAxisLocation", false, false, true, true},
    {"Explode_Axisexplode", true, false, true, true},
    {"Explode_Radialexplode", true, false, true, true},
    {"Explode_Centerexplode", true, false, true, true},
    {"Align_Alignment", true, false, true, true},
    {"Align_LockPosition", true, false, false, true},
    {"Basic_Combine", false, false, false, true},
    {"Basic_CombineAll", false, false, false, true},
    {"Relation_addCollision", false, false, false, true},
    {"Relation_Collision List", true, false, false, true},
    {"Relation_Hide Collision Effect", false, false, false, true},
    {"Relation_Show Collision Model", true, false, false, true},
    {"Animation_Load root scene", false, false, false, true},
    {"Animation_Save root scene", false, false, false, true},
    {"Animation_delete all Keyframe", false, false, false, false},
    {"Animation_ATEPlay", true, false, false, true},
    {"Animation_ATEPause", false, false, false, true},
    {"Animation_ATEStop", false, false, false, true},
    {"Animation_ATEReverse", true, false, false, true},
    {"Animation_ATECyclicPlay", true, false, false, true},
    {"Animation_ATECameraPlay", true, false, false, true},
    {"Animation_Time set", false, false, false, true},
    {"Recording_Time axle", true, false, false, true},
    // Drop-down menus.
    {"Measure_PntToPntDistance", true, false, true, true},
    {"Measure_PntToLineDistance", true, false, true, true},
    {"Measure_PntToFaceDistance", true, false, true, true},
    {"Measure_LineToLineDistance", true, false, true, true},
    {"Measure_LineToFaceDistance", true, false, true, true},
    {"Measure_FaceToFaceDistance", true, false, true, true},
    {"Measure_CenterToCenterDistance", true, false, true, true},
    {"Measure_ShaftToShaftDistance", true, false, true, true},
    {"Measure_LineToLineAngle", true, false, true, true},
    {"Measure_LineToFaceAngle", true, false, true, true},
    {"Measure_FaceToFaceAngle", true, false, true, true},
    {"Measure_LineDistance", true, false, true, true},
    {"Measure_EllipseDistance", true, false, true, true},
    {"Measure_RadiusDis", true, false, true, true},
    {"Measure_DiameterDis", true, false, true, true},
    {"Measure_SurfaceArea", true, false, true, true},
    {"Measure_Volume", true, false, true, true},
    {"Align_PointsAlign", true, false, true, true},
    {"Align_LinesAlign", true, false, true, true},
    {"Align_FacesAlign", true, false, true, true},
    {"Align_LineToFaceAlign", true, false, true, true},
    {"3DNote_RectNote", true, false, true, true},
    {"3DNote_CircleNote", true, false, true, true},
    {"3DNote_EllipseNote", true, false, true, true},
    {"3DNote_BrushNote", true, false, true, true},
    {"Basic_XDirection", true, false, false, true},
    {"Basic_YDirection", true, false, false, true},
    {"Basic_ZDirection", true, true, false, true},
    {"Basic_XOppositeDirection", true, false, false, true},
    {"Basic_YOppositeDirection", true, false, false, true},
    {"Basic_ZOppositeDirection", true, false, false, true},
    {"Basic_FlatRender", true, false, false, true},
    {"Basic_LineRender", true, false, false, true},
    {"Basic_PointRender", true, false, false, true},
    {"Basic_BlackingRender", true, false, false, true},
    {"Basic_TransparentShow", true, false, false, true},
    {"Basic_ShowEdge", true, false, false, true},
    {"Basic_FrontView", false, false, false, true},
    {"Basic_BackView", false, false, false, true},
    {"Basic_LeftView", false, false, false, true},
    {"Basic_RightView", false, false, false, true},
    {"Basic_BottomView", false, false, false, true},
    {"Basic_IsodraftView", false, false, false, true},
    {"Undo", false, false, false, true},
    {"Redo", false, false, false, true},
};

// The pixels of the icon as drawn at 32 x 32; empty for a missing icon.
QByteArray imageBits(const QIcon& icon)
{
    // A null icon gives a null pixmap and then an image of zero bytes, so the array comes back
    // empty. Two icons that draw the same pixels compare equal even if they come from different
    // files.
    const QImage image = icon.pixmap(32, 32).toImage();
    // QByteArray copies the bytes, so the result stays valid after the local image is destroyed.
    // This matters because callers use it as a map and set key.
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
}

// Separators become "-". This lets a menu's whole layout, separators included, be compared with
// one QStringList literal, for example {"Open", "Sample", ..., "-", "Quit"}.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* a : actions)
        result << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return result;
}

// Returns null both for an unknown key and for an action without a menu, so a single ASSERT_NE
// catches either case.
QMenu* menuOf(MainWindow& w, const char* key)
{
    QAction* a = w.getAction(QString::fromLatin1(key));
    return a ? a->menu() : nullptr;
}

// A command that succeeds in both directions. It fills the undo and redo history without changing
// the scene.
class NoopCommand : public Vantor::Command
{
public:
    bool Execute() override { return true; }
    bool Unexecute() override { return true; }
};

// Collects the warnings Qt prints while it is installed.
struct WarningCatcher
{
    // Message handlers are process-wide, so the previous handler is kept and put back by the
    // destructor. That is why the catcher lives in a scope of its own.
    WarningCatcher() { previous = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous); }
    // The handler is static because qInstallMessageHandler takes a plain function pointer. Only
    // warnings are kept; debug, info and critical messages are dropped.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            caught() << text;
    }
    static QStringList& caught()
    {
        // This function-local list outlives every catcher and collects across all tests, so a test
        // clears it before it builds the window it checks.
        static QStringList list;
        return list;
    }
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST(RibbonFrame, ActionMapHoldsEveryKeyAsItsTableSays)
{
    MainWindow w;
    // The bookmark panel is the second receiver that some keys connect to. The connection check
    // below asks the window first, then the panel.
    auto* bookmarks = w.findChild<BookmarkWidget*>();
    ASSERT_NE(bookmarks, nullptr);
    QStringList expected;
    for (const KeyRow& row : kKeys) {
        const QString key = QString::fromLatin1(row.key);
        expected << key;
        QAction* a = w.getAction(key);
        ASSERT_NE(a, nullptr) << row.key;
        EXPECT_EQ(a->isCheckable(), row.checkable) << row.key;
        EXPECT_EQ(a->isChecked(), row.checked) << row.key;
        EXPECT_EQ(w.commandActions().contains(a), row.command) << row.key;
        // The window is the parent of every action, so each action is deleted together with the
        // window.
        EXPECT_EQ(a->parent(), &w) << row.key;
        EXPECT_FALSE(a->text().isEmpty()) << row.key;
        EXPECT_FALSE(a->icon().isNull()) << row.key;
        EXPECT_FALSE(a->isEnabled()) << row.key; // nothing is loaded yet
        // The || short-circuits: when the window is connected, the panel is never asked. Both
        // calls cut what they find, so nothing later in this test may rely on these actions
        // firing.
        const bool connected = cutConnection(a, &w) || cutConnection(a, bookmarks);
        EXPECT_EQ(connected, row.receiver) << row.key;
    }
    // Both lists are sorted before comparing. This proves the map holds exactly the table's keys,
    // no more and no fewer, whatever order actionKeys() returns them in.
    expected.sort();
    QStringList keys = w.actionKeys();
    keys.sort();
    EXPECT_EQ(keys, expected);
    // Counting the true entries of the command column gives 46: 21 ribbon actions plus 25
    // drop-down entries. The check proves commandActions() holds nothing beyond the rows checked
    // above.
    const int commands = int(std::count_if(std::begin(kKeys), std::end(kKeys), [](const KeyRow& r) { return r.command; }));
    EXPECT_EQ(w.commandActions().size(), commands);
}

TEST(RibbonFrame, UnknownKeyGivesNullAndInsertsNothing)
{
    MainWindow w;
    // The size is checked again at the end, so a lookup that stored an empty entry for a missing
    // key would fail here.
    const int before = w.actionKeys().size();
    EXPECT_EQ(w.getAction("Basic_Nothing"), nullptr);
    EXPECT_EQ(w.getAction("basic_home"), nullptr); // keys are case-sensitive
    EXPECT_EQ(w.getAction(QString()), nullptr);
    EXPECT_EQ(w.actionKeys().size(), before);
}

TEST(RibbonFrame, ConstructionConnectsEverySlot)
{
    // The list is static and may still hold warnings from earlier tests, so it is emptied first.
    WarningCatcher::caught().clear();
    {
        // The window is built and destroyed inside the braces. Warnings from its destructor are
        // caught too, and the old handler comes back only after the window is gone.
        WarningCatcher catcher;
        MainWindow w;
    }
    // These substrings are what the connection code prints when a name in the tool table does not
    // resolve. Any other warning is allowed.
    for (const QString& text : WarningCatcher::caught()) {
        EXPECT_FALSE(text.contains("No such slot")) << text.toStdString();
        EXPECT_FALSE(text.contains("No such signal")) << text.toStdString();
        EXPECT_FALSE(text.contains("Could not parse")) << text.toStdString();
        EXPECT_FALSE(text.contains("Unknown ribbon tool")) << text.toStdString();
    }
}

// The ribbon connects each tool by the names in its table; a renamed or retyped slot would only show as
// a warning at run time.
TEST(RibbonTools, EverySlotNamesASlotOfItsReceiverThatFitsTheSignal)
{
    // Ids seen so far. A repeated id would make findTool return the first of the two entries,
    // which the identity check below also catches.
    QSet<QByteArray> ids;
    int connected = 0;
    for (const RibbonTool& tool : ribbonTools()) {
        // The id is used as a lookup key and as a map key, so it must be non-null and non-empty.
        ASSERT_TRUE(tool.id && *tool.id);
        EXPECT_FALSE(ids.contains(tool.id)) << tool.id;
        ids.insert(tool.id);
        EXPECT_EQ(findTool(tool.id), &tool) << tool.id;
        // A tool has both a signal and a slot or neither; the ! turns each pointer into a bool
        // before comparing. Tools with neither are not connected, and the loop skips them.
        ASSERT_EQ(!tool.signal, !tool.slot) << tool.id;
        if (!tool.signal)
            continue;
        ++connected;
        // indexOfSignal and indexOfSlot expect normalized signatures. A table string that differs
        // from its normalized form, for example with extra spaces, would not be found by them.
        EXPECT_EQ(QMetaObject::normalizedSignature(tool.signal), QByteArray(tool.signal)) << tool.id;
        EXPECT_EQ(QMetaObject::normalizedSignature(tool.slot), QByteArray(tool.slot)) << tool.id;
        EXPECT_GE(QAction::staticMetaObject.indexOfSignal(tool.signal), 0) << tool.id;
        // Tools marked BookmarkPanel are looked up on BookmarkWidget. Every other receiver value
        // is looked up on MainWindow.
        const QMetaObject& receiver = tool.receiver == RibbonReceiver::BookmarkPanel ? BookmarkWidget::staticMetaObject
                                                                                     : MainWindow::staticMetaObject;
        EXPECT_GE(receiver.indexOfSlot(tool.slot), 0) << tool.id << " " << tool.slot;
        // This passes when the slot's arguments match a leading part of the signal's. For example,
        // triggered(bool) fits a slot taking () or (bool), but not one taking (int).
        EXPECT_TRUE(QMetaObject::checkConnectArgs(tool.signal, tool.slot)) << tool.id;
    }
    // Ensures the loop did not skip every tool, which would make the checks above pass vacuously.
    EXPECT_GT(connected, 0);
    EXPECT_EQ(findTool("Basic_Nothing"), nullptr);
    EXPECT_EQ(findTool(nullptr), nullptr);
    // toolCommand gives null for a tool that starts no command. Section_Establish, which is marked
    // as a command row in kKeys, names its command class.
    EXPECT_EQ(toolCommand("Basic_Home"), nullptr);
    EXPECT_STREQ(toolCommand("Section_Establish"), "CreateSectionCommand");
}

TEST(RibbonFrame, ApplicationMenuEntriesAndTheirStates)
{
    MainWindow w;
    QMenu* menu = w.ribbonBar()->applitionButton()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(menu->actions()),
              (QStringList{"Open", "Sample", "Save", "Save as", "-", "System setting", "Preferences", "Close", "-",
                           "Quit"}));
    const QList<QAction*> entries = menu->actions();
    // The map is keyed by displayed text, so both separators share the "-" entry. at() throws on
    // an entry text the map does not list, which fails the test.
    const std::map<QString, bool> enabledAtStart{{"Open", true},    {"Sample", true},         {"Save", false},
                                                 {"Save as", false}, {"-", true},              {"System setting", true},
                                                 {"Preferences", true}, {"Close", false},      {"Quit", true}};
    for (QAction* a : entries) {
        const QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        EXPECT_EQ(a->isEnabled(), enabledAtStart.at(text)) << text.toStdString();
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << text.toStdString();
            EXPECT_FALSE(w.actionKeys().contains(a->text()));
        }
    }
    EXPECT_EQ(w.ribbonBar()->applitionButton()->text(), "begin");
    EXPECT_EQ(w.quickSaveAction()->isEnabled(), false);

    // The preferences, with the language list, open from the menu even before a model is loaded.
    EXPECT_EQ(w.preferencesWidget(), nullptr);
    // Index 6 is "Preferences": Open 0, Sample 1, Save 2, Save as 3, separator 4, System setting
    // 5. The dialog is created on first use, which is why it was null just before this.
    entries.at(6)->trigger();
    ASSERT_NE(w.preferencesWidget(), nullptr);
    EXPECT_TRUE(w.preferencesWidget()->isVisible());
    EXPECT_GE(w.preferencesWidget()->ui()->comboBoxLanguage->count(), 2);
    // Closes the dialog so that it does not stay open while the rest of the test runs.
    w.preferencesWidget()->reject();

    // Turning the document state on enables every entry, including Save, Save as and Close, which
    // start disabled.
    w.setDocumentUiEnabled(true);
    for (QAction* a : entries)
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(w.quickSaveAction()->isEnabled());
    EXPECT_TRUE(w.getAction("Basic_Home")->isEnabled()); // the global state reaches the whole map
    w.setDocumentUiEnabled(false);
    EXPECT_FALSE(w.getAction("Basic_Home")->isEnabled());
    EXPECT_FALSE(w.quickSaveAction()->isEnabled());
    for (QAction* a : entries) {
        if (!a->isSeparator()) {
            // Asked last because cutConnection removes the connections. Each entry except the
            // separators must reach the window.
            EXPECT_TRUE(cutConnection(a, &w)) << a->text().toStdString();
        }
    }
}

TEST(RibbonFrame, EnablingTheUiKeepsUndoAndRedoWithTheHistory)
{
    MainWindow w;
    QAction* undo = w.getAction("Undo");
    QAction* redo = w.getAction("Redo");
    // With an empty history, enabling the UI must still leave undo and redo off.
    // setDocumentUiEnabled therefore follows the history rather than simply enabling everything.
    w.setDocumentUiEnabled(true); // as after a save with nothing done yet
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    auto manager = w.sceneView()->getCommandManager();
    // Two commands and then one undo leave one step to undo and one to redo. After the UI is
    // enabled again, both actions must come back on.
    manager->DoCommand(std::make_shared<NoopCommand>());
    manager->DoCommand(std::make_shared<NoopCommand>());
    manager->Undo();
    w.setDocumentUiEnabled(false); // a save runs
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    w.setDocumentUiEnabled(true); // and ends
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
}

TEST(RibbonFrame, UndoRedoShortcutsFireOnlyWhileEnabled)
{
    MainWindow w;
    QAction* undo = w.getAction("Undo");
    QAction* redo = w.getAction("Redo");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Z));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Y));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // A shortcut fires only for an action added to a visible widget. Putting the actions on the
    // window keeps the keys working when the quick-access row is hidden.
    EXPECT_TRUE(w.actions().contains(undo)); // on the window itself, not only on the quick-access row
    EXPECT_TRUE(w.actions().contains(redo));

    w.show();
    w.activateWindow();
    // Key events reach shortcuts only in the active window, and activation can take a while on a
    // busy machine, hence the 30-second limit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000)); // a whole window under a loaded test run
    QSignalSpy undone(undo, &QAction::triggered);
    QSignalSpy redone(redo, &QAction::triggered);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    // The undo action starts disabled, so Ctrl+Z must not trigger it.
    EXPECT_EQ(undone.count(), 0);

    // The actions are enabled directly, without any history, so that only the shortcut path is
    // under test.
    undo->setEnabled(true);
    redo->setEnabled(true);
    // Even with the quick-access row hidden, as in embedded mode.
    w.ribbonBar()->quickAccessBar()->hide();
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(redone.count(), 1);
}

TEST(RibbonFrame, DocumentKeysOpenSaveAndSaveAs)
{
    // This replaces the file prompts with ones that return empty names, so triggering Open, Save
    // or Save as does not wait on a real file dialog. It is declared before the window, so it is
    // removed only after the window is destroyed.
    struct NoFiles : Prompts
    {
        QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        NoFiles() { Prompts::set(this); }
        ~NoFiles() override { Prompts::set(nullptr); }
    } prompts;
    MainWindow w;
    QMenu* menu = w.ribbonBar()->applitionButton()->menu();
    ASSERT_NE(menu, nullptr);
    w.setDocumentUiEnabled(true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000)); // a whole window under a loaded test run

    const struct
    {
        const char* entry;
        QKeySequence key;
    } rows[] = {{"Open", QKeySequence(QKeySequence::Open)},
                {"Save", QKeySequence(QKeySequence::Save)},
                {"Save as", QKeySequence(QKeySequence::SaveAs).isEmpty() ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                                                          : QKeySequence(QKeySequence::SaveAs)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == row.entry)
                entry = a;
        ASSERT_NE(entry, nullptr);
        ASSERT_FALSE(row.key.isEmpty());
        EXPECT_EQ(entry->shortcut(), row.key);
        // Every other action of the window leaves the key alone.
        for (QAction* other : w.findChildren<QAction*>())
            if (other != entry) {
                EXPECT_NE(other->shortcut(), row.key) << other->text().toStdString();
            }
        QSignalSpy triggered(entry, &QAction::triggered);
        // The first element holds the key and its modifiers in one int. Masking splits them, for
        // example Ctrl+S into Key_S and ControlModifier.
        QTest::keyClick(&w, Qt::Key(row.key[0] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(row.key[0] & Qt::KeyboardModifierMask));
        EXPECT_EQ(triggered.count(), 1);
    }
}

TEST(RibbonFrame, HelpButtonExitButtonAndToolStripAtStart)
{
    MainWindow w;
    w.show();
    SARibbonButtonGroupWidget* right = w.ribbonBar()->tabBarRightButtonGroup();
    ASSERT_NE(right, nullptr);
    // The tab bar's right-hand group holds exactly one button, the help button. Its tooltip and
    // accessible name are checked below.
    ASSERT_EQ(right->buttons().size(), 1);
    QToolButton* help = right->buttons().first();
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_EQ(help->toolTip(), QString::fromUtf8("帮助"));
    EXPECT_EQ(help->accessibleName(), QString::fromUtf8("帮助"));
    // The help button's action must reach the window, and this check cuts that connection.
    EXPECT_TRUE(cutConnection(help->defaultAction(), &w));

    QPushButton* exit = w.exitFullScreenButton();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->parentWidget(), w.sceneView());
    EXPECT_EQ(exit->text(), QString::fromUtf8("退出全屏"));
    EXPECT_EQ(exit->size(), QSize(100, 20));
    EXPECT_FALSE(exit->isVisible());

    CToolkit* strip = w.toolkit();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip, w.sceneView()->getToolkit());
    EXPECT_EQ(strip->parentWidget(), w.sceneView());
    // Without an action source the strip builds no buttons, as the test without a main window
    // shows.
    EXPECT_TRUE(strip->hasActionSource());
    EXPECT_TRUE(strip->isVisible());
    // Centred over the view for the keys it shows, 30 pixels below its top.
    EXPECT_EQ(strip->y(), 30);
    // Allows one pixel for rounding. For example, a view 801 pixels wide gives 400 for width / 2,
    // while the strip's centre may fall on 400 or 401.
    EXPECT_LE(std::abs(strip->geometry().center().x() - w.sceneView()->width() / 2), 1);
    // Widening by 200 pixels and handling the pending resize events checks that the strip
    // re-centres itself, not only that it is placed once.
    w.resize(w.width() + 200, w.height());
    QApplication::processEvents();
    EXPECT_LE(std::abs(strip->geometry().center().x() - w.sceneView()->width() / 2), 1);
}

TEST(RibbonFrame, ControlsCarryAccessibleNames)
{
    MainWindow w;
    EXPECT_FALSE(w.sceneView()->accessibleName().isEmpty());
    const QList<QLabel*> labels = w.statusBar()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // Only labels that sit directly in the status bar are checked. Labels nested inside other
        // status-bar widgets are skipped.
        if (label->parentWidget() == w.statusBar()) {
            EXPECT_FALSE(label->accessibleName().isEmpty());
        }
    }
    for (SARibbonCategory* page : w.categoryPages())
        for (SARibbonPannel* pannel : page->pannelList()) {
            // A screen reader announces each panel as a group by this name.
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(pannel);
            ASSERT_TRUE(group);
            EXPECT_FALSE(pannel->pannelName().isEmpty()) << page->categoryName().toStdString();
            EXPECT_FALSE(group->text(QAccessible::Name).isEmpty()) << page->categoryName().toStdString();
            for (SARibbonToolButton* button : pannel->largeButtons())
                EXPECT_FALSE(button->accessibleName().isEmpty()) << pannel->pannelName().toStdString();
        }
    // A tool button that opens a menu (the ribbon's, the quick strip's, the timeline's effects) offers a
    // screen reader the action that opens it.
    w.setGlobalMenuState(true); // as with a model open
    int menuButtons = 0, enabled = 0;
    for (QToolButton* button : w.findChildren<QToolButton*>()) {
        // A button has a menu either set on itself or carried by its default action; ribbon and
        // strip buttons use the second form.
        const bool menu = button->menu() || (button->defaultAction() && button->defaultAction()->menu());
        menuButtons += menu ? 1 : 0;
        if (!menu || !button->isEnabled())
            continue; // a disabled button offers nothing, with or without a menu
        ++enabled;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(face && face->actionInterface());
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()))
            << button->accessibleName().toStdString();
    }
    // Both counts must reach 5, so the loop above cannot pass by finding no menu buttons.
    EXPECT_GE(menuButtons, 5);
    EXPECT_GE(enabled, 5);
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        // The line edit inside a spin box is its internal editor and is named through the spin box
        // itself, so it is skipped.
        const bool insideSpinBox = qobject_cast<QAbstractSpinBox*>(widget->parentWidget());
        if (qobject_cast<QDoubleSpinBox*>(widget) || qobject_cast<QComboBox*>(widget) || qobject_cast<QSlider*>(widget) ||
            (qobject_cast<QLineEdit*>(widget) && !insideSpinBox)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
    }
}

TEST(RibbonPages, PagesAndPanelsInOrder)
{
    MainWindow w;
    const std::vector<std::pair<QString, QStringList>> pages = {
        {"Home", {"Home", "Appearance", "navigation", "show/hide", "ViewDirection", "Selection", "Take snapShot", "Window"}},
        {"View", {"Direction", "Edit"}},
        {"Roam", {"Model", "Navigation"}},
        {"Review", {"Measure", "Notations"}},
        {"Profile", {"Profile"}},
        {"Conversion", {"Reset", "Resolve", "Explode", "Alignment", "Combine"}},
        {"Relation", {"Calculate", "Other"}},
        {"Animation", {"file", "play", "other"}},
        {"Help", {"Help"}},
    };
    ASSERT_EQ(w.categoryPages().size(), int(pages.size()));
    // The ribbon bar must return the same pages, in the same order, as the window's own list.
    EXPECT_EQ(w.ribbonBar()->categoryPages(), w.categoryPages());
    for (size_t i = 0; i < pages.size(); ++i) {
        SARibbonCategory* page = w.categoryPages().at(int(i));
        EXPECT_EQ(page->categoryName(), pages[i].first);
        QStringList titles;
        for (SARibbonPannel* pannel : page->pannelList())
            titles << pannel->pannelName();
        EXPECT_EQ(titles, pages[i].second) << pages[i].first.toStdString();
    }
    // The Help page's actions are not in the map.
    for (SARibbonToolButton* button : w.categoryPages().last()->pannelList().first()->largeButtons()) {
        EXPECT_FALSE(w.actionKeys().contains(button->text()));
        EXPECT_TRUE(cutConnection(button->defaultAction(), &w));
    }
    EXPECT_EQ(w.categoryPages().last()->pannelList().first()->largeButtons().size(), 3);
}

// The tiled poster sits beside the snapshot and the screenshot; its button opens the poster dialog, for a
// screen reader as for a click.
TEST(RibbonPages, ThePosterButtonOpensThePosterDialog)
{
    MainWindow w;
    w.setGlobalMenuState(true); // as with a model open
    QAction* poster = w.getAction(QStringLiteral("Basic_Poster"));
    ASSERT_NE(poster, nullptr);
    SARibbonPannel* pictures = nullptr;
    // The first page is Home; "Take snapShot" is one of its panels, as listed in the page test.
    for (SARibbonPannel* pannel : w.categoryPages().first()->pannelList())
        if (pannel->pannelName() == "Take snapShot")
            pictures = pannel;
    ASSERT_NE(pictures, nullptr);
    QList<QAction*> placed;
    SARibbonToolButton* button = nullptr;
    for (SARibbonToolButton* b : pictures->largeButtons()) {
        placed << b->defaultAction();
        if (b->defaultAction() == poster)
            button = b;
    }
    // Poster comes after the snapshot and screenshot buttons, in the order the panel places them.
    EXPECT_EQ(placed, (QList<QAction*>{w.getAction("Basic_snapShot"), w.getAction("Basic_Screenshot"), poster}));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Poster");
    w.show();
    // The accessible press and the mouse click below both act on a shown button, so the test waits
    // until the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    EXPECT_EQ(w.posterDialog(), nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Polls for up to 5 seconds until the dialog exists and is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.posterDialog() && w.posterDialog()->isVisible(); }, 5000));
    PosterImageDialog* dialog = w.posterDialog();
    dialog->hide();
    // A second open after hiding must show the same dialog again, not build a new one.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w.posterDialog(), dialog); // one dialog, shown again
    dialog->hide();
}

TEST(RibbonPages, EveryButtonHasAnIconOfItsOwn)
{
    MainWindow w;
    QMap<QByteArray, QString> seen;
    for (SARibbonCategory* page : w.categoryPages()) {
        for (SARibbonPannel* pannel : page->pannelList()) {
            for (SARibbonToolButton* button : pannel->largeButtons()) {
                const QString name = page->categoryName() + "/" + button->text();
                const QByteArray bits = imageBits(button->icon());
                ASSERT_FALSE(bits.isEmpty()) << name.toStdString();
                // Pixels are the key, and each entry records which button first drew them, so a
                // failure names both buttons that share an icon.
                EXPECT_FALSE(seen.contains(bits)) << name.toStdString() << " looks like " << seen.value(bits).toStdString();
                seen.insert(bits, name);
            }
        }
    }
    // Requires at least 70 distinct icons across all pages.
    EXPECT_GE(seen.size(), 70);
}

TEST(RibbonPages, MenuButtonsAndCommandList)
{
    MainWindow w;
    // The measure and note group buttons are split: the arrow opens the menu, the face cancels.
    QStringList split;
    for (SARibbonCategory* page : w.categoryPages())
        for (SARibbonPannel* pannel : page->pannelList())
            for (SARibbonToolButton* button : pannel->largeButtons())
                if (button->popupMode() == QToolButton::MenuButtonPopup) {
                    split << button->text();
                    EXPECT_EQ(button->objectName(), "MenuButtonPopup");
                } else if (button->hasMenu()) {
                    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup) << button->text().toStdString();
                } else {
                    EXPECT_EQ(button->menuArea(), QRect());
                }
    // The names come in page, panel and button order: the five measure buttons followed by 3DNote.
    EXPECT_EQ(split, (QStringList{"Distances", "Angles", "Length", "Diameter", "MeasureProperty", "3DNote"}));

    QAction* distances = w.getAction("Measure_Distances");
    QAction* roam = w.getAction("Roam_Roam");
    distances->setChecked(true);
    roam->setEnabled(true);
    roam->trigger();
    EXPECT_TRUE(roam->isChecked());
    // "None" matches no command, so every action in the command list is unchecked. Roam is not in
    // that list and stays checked.
    w.updateCommandActions("None");
    EXPECT_FALSE(distances->isChecked()); // in the command list
    EXPECT_TRUE(roam->isChecked());       // not in it
}

TEST(RibbonPages, RoamBoxesAndAnimationControls)
{
    MainWindow w;
    struct Box
    {
        QDoubleSpinBox* box;
        double value, minimum, maximum;
        int decimals;
    } boxes[] = {
        {w.roamVelocityBox(), 1.5, 0, 60, 3},
        {w.roamFovyBox(), 60, 15, 180, 2},
        {w.roamAngularVelocityBox(), 15, 1, 60, 2},
    };
    for (const Box& b : boxes) {
        ASSERT_NE(b.box, nullptr);
        EXPECT_DOUBLE_EQ(b.box->value(), b.value) << b.box->accessibleName().toStdString();
        EXPECT_DOUBLE_EQ(b.box->minimum(), b.minimum) << b.box->accessibleName().toStdString();
        EXPECT_DOUBLE_EQ(b.box->maximum(), b.maximum) << b.box->accessibleName().toStdString();
        EXPECT_EQ(b.box->decimals(), b.decimals) << b.box->accessibleName().toStdString();
    }
    // The text shows three decimals, matching the box's decimals setting of 3.
    EXPECT_EQ(w.roamVelocityBox()->text(), "1.500");

    QComboBox* speed = w.playSpeedBox();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->currentText(), "1X");
    EXPECT_EQ(speed->count(), 6);
    // The speed box and the time slider start disabled.
    EXPECT_FALSE(speed->isEnabled());
    QSlider* slider = w.playTimeSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_FALSE(slider->isEnabled());
}

TEST(RibbonPages, NullPagesAndMenusAreIgnored)
{
    MainWindow w;
    const int keys = w.actionKeys().size();
    const int commands = w.commandActions().size();
    for (auto build : {&MainWindow::initHomeCategory, &MainWindow::initViewCategory, &MainWindow::initRoamCategory,
                       &MainWindow::initReviewCategory, &MainWindow::initProfileCategory, &MainWindow::initConversionCategory,
                       &MainWindow::initRelationCategory, &MainWindow::initAnimationCategory, &MainWindow::initHelpCategory})
        (w.*build)(nullptr);
    for (auto build : {&MainWindow::initApplicationMenu, &MainWindow::initDistanceMenu, &MainWindow::initAngleMenu,
                       &MainWindow::initLengthMenu, &MainWindow::initDiameterMenu, &MainWindow::initMeasurePropertyMenu,
                       &MainWindow::initAlignmentMenu, &MainWindow::initNoteMenu, &MainWindow::initViewDirectionMenu,
                       &MainWindow::initWindowMenu, &MainWindow::initRenderModeMenu, &MainWindow::initBasicViewMenu,
                       &MainWindow::initKeyframeDeleteMenu})
        (w.*build)(nullptr);
    EXPECT_EQ(w.actionKeys().size(), keys);
    EXPECT_EQ(w.commandActions().size(), commands);
    // The six direction entries are X, Y and Z and their opposites. Running the builders with null
    // must not add to them.
    EXPECT_EQ(w.directionActions().size(), 6);
}

TEST(RibbonPages, CollisionListAndTimelineComeIntoView)
{
    MainWindow w;
    w.show();
    // In dockList(), index 4 is the collision list and index 3 is the timeline.
    QDockWidget* collisions = w.dockList().at(4);
    QDockWidget* timeline = w.dockList().at(3);
    EXPECT_FALSE(collisions->isVisible());
    w.showCollisionList();
    EXPECT_TRUE(w.getAction("Relation_Collision List")->isChecked());
    EXPECT_TRUE(collisions->isVisible());
    w.CollisionShowUI(false);
    EXPECT_FALSE(collisions->isVisible());

    // Page 6 is Relation (Home 0, View 1, Roam 2, Review 3, Profile 4, Conversion 5, Relation 6,
    // Animation 7), and moving to it shows the collision list. Page 7, Animation, shows the
    // timeline and checks its action.
    w.TabBarcurrentChanged(6);
    EXPECT_TRUE(collisions->isVisible());
    w.TabBarcurrentChanged(7);
    EXPECT_TRUE(timeline->isVisible());
    EXPECT_TRUE(w.getAction("Recording_Time axle")->isChecked());
    // Hiding the dock through this slot also unchecks its ribbon action, keeping the two in step.
    w.on_AnimationDock_featuresChanged(false);
    EXPECT_FALSE(timeline->isVisible());
    EXPECT_FALSE(w.getAction("Recording_Time axle")->isChecked());
    // Page 2 is Roam, and moving there must not bring back the hidden timeline.
    w.TabBarcurrentChanged(2); // any other page changes nothing
    EXPECT_FALSE(timeline->isVisible());
}

TEST(RibbonPages, StatisticsOverlayToggles)
{
    MainWindow w;
    osgViewer::View* view = w.sceneView()->getView().get();
    auto statsHandlers = [view] {
        std::vector<osgViewer::StatsHandler*> found;
        for (const auto& handler : view->getEventHandlers())
            if (auto* stats = dynamic_cast<osgViewer::StatsHandler*>(handler.get()))
                found.push_back(stats);
        return found;
    };
    // Handlers already on the view before the toggle. After the second toggle the count must be
    // back to this number, so only the stats handler was added and then removed.
    const size_t others = view->getEventHandlers().size();
    w.on_actionStats_triggered();
    ASSERT_EQ(statsHandlers().size(), 1u);
    // The checks pin the two key codes the handler is given.
    EXPECT_EQ(statsHandlers()[0]->getKeyEventTogglesOnScreenStats(), 0xFFC5);
    EXPECT_EQ(statsHandlers()[0]->getKeyEventPrintsOutStats(), 0xFFC4);
    w.on_actionStats_triggered();
    EXPECT_TRUE(statsHandlers().empty());
    EXPECT_EQ(view->getEventHandlers().size(), others);
}

TEST(RibbonPages, ClipSelectedFollowsTheSectionManager)
{
    MainWindow w;
    QAction* clip = w.getAction("Section_ClipSelected");
    clip->setEnabled(true);
    // Each trigger flips the checkable action: off, then on, then off again.
    clip->trigger();
    EXPECT_TRUE(clip->isChecked());
    clip->trigger();
    EXPECT_FALSE(clip->isChecked());
}

TEST(RibbonMenus, EntryCountsAndTheCheckedDirection)
{
    MainWindow w;
    const std::vector<std::pair<const char*, int>> menus = {
        {"Measure_Distances", 8}, {"Measure_Angles", 3},  {"Measure_Length", 2},     {"Measure_Diameter", 2},
        {"Measure_MeasureProperty", 2}, {"Align_Alignment", 4}, {"3DNote_3DNote", 4}, {"Basic_ViewDirection", 6},
        {"Basic_Pattern", 6},     {"Basic_Basicview", 6}, {"Animation_delete all Keyframe", 4},
    };
    for (const auto& m : menus) {
        QMenu* menu = menuOf(w, m.first);
        ASSERT_NE(menu, nullptr) << m.first;
        EXPECT_EQ(menu->actions().size(), m.second) << m.first;
        // Each of these menus has a style of its own, separate from the application's style, and a
        // non-empty style sheet.
        EXPECT_NE(menu->style(), QApplication::style()) << m.first; // its own icon style
        EXPECT_FALSE(menu->styleSheet().isEmpty()) << m.first;
        QSet<QByteArray> icons;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
            icons.insert(imageBits(a->icon()));
        }
        // Only the Animation menu has a separator: 4 entries give 3 icons, as its texts below
        // show. Every other menu needs one distinct icon per entry.
        const int entries = m.second - (QString(m.first).startsWith("Animation") ? 1 : 0);
        EXPECT_EQ(icons.size(), entries) << m.first << ": entries share an icon";
    }
    EXPECT_EQ(texts(menuOf(w, "Animation_delete all Keyframe")->actions()),
              (QStringList{"delete all keyframe", "delete select keyfame", "-", "delete camera keyframe"}));
    // The basic-view menu holds six views and leaves out TopView.
    EXPECT_FALSE(texts(menuOf(w, "Basic_Basicview")->actions()).contains("TopView"));

    QStringList checked;
    for (QAction* a : w.directionActions())
        if (a->isChecked())
            checked << a->text();
    // Only Z starts checked, matching the one kKeys row whose checked flag is true.
    EXPECT_EQ(checked, QStringList{"ZDirection"});
    EXPECT_EQ(w.directionActions().at(2), w.getAction("Basic_ZDirection"));

    QMenu* window = menuOf(w, "Basic_Window");
    ASSERT_NE(window, nullptr);
    // The menu has one toggle per dock, in dockList() order, plus a final reset entry.
    ASSERT_EQ(window->actions().size(), w.dockList().size() + 1);
    for (int i = 0; i < w.dockList().size(); ++i)
        EXPECT_EQ(window->actions().at(i), w.dockList().at(i)->toggleViewAction());
    EXPECT_EQ(window->actions().last()->text(), "resetDockFloating");
}

TEST(RibbonMenus, ChoosingACommandEntryChecksOnlyIt)
{
    MainWindow w;
    w.setGlobalMenuState(true);
    QAction* lineToFace = w.getAction("Measure_LineToFaceDistance");
    QAction* rect = w.getAction("3DNote_RectNote");
    lineToFace->trigger();
    EXPECT_TRUE(lineToFace->isChecked());
    // A command name checks its own entry and the group button above it, and unchecks the other
    // command entries.
    w.updateCommandActions("RectNoteCommand"); // another command started from another menu
    EXPECT_FALSE(lineToFace->isChecked());
    EXPECT_TRUE(rect->isChecked());
    EXPECT_TRUE(w.getAction("3DNote_3DNote")->isChecked());
}

TEST(RibbonMenus, MenusAndTheirStylesGoWithTheWindow)
{
    // Counts every QMenu widget that still exists in the application.
    auto menusAlive = [] {
        int n = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<QMenu*>(widget))
                ++n;
        return n;
    };
    const int before = menusAlive();
    QList<QPointer<QStyle>> styles;
    {
        MainWindow w;
        // The thirteen menu builders should give the window at least 13 new menus.
        EXPECT_GE(menusAlive() - before, 13);
        for (QMenu* menu : w.findChildren<QMenu*>())
            if (menu->style() != QApplication::style())
                styles << QPointer<QStyle>(menu->style());
        EXPECT_FALSE(styles.isEmpty());
    }
    // After the window is destroyed, no extra menus may remain and every style recorded above must
    // be gone.
    EXPECT_EQ(menusAlive(), before);
    for (const QPointer<QStyle>& style : styles)
        EXPECT_TRUE(style.isNull());
}

TEST(ToolStrip, EmptyListGivesAnEmptyStripOfWidthZero)
{
    MainWindow w;
    CToolkit* strip = w.toolkit();
    // An empty list leaves no buttons and fixes the width at 0. The height stays at 42.
    strip->setQuickAccess({});
    EXPECT_TRUE(strip->buttons().isEmpty());
    EXPECT_EQ(strip->minimumWidth(), 0);
    EXPECT_EQ(strip->maximumWidth(), 0);
    EXPECT_EQ(strip->height(), 42);
}

TEST(ToolStrip, UnknownKeysWidenButGiveNoButton)
{
    MainWindow w;
    CToolkit* strip = w.toolkit();
    strip->setQuickAccess({"Roam_Roam", "No_Such", "Basic_Pattern"});
    const QList<QToolButton*> buttons = strip->buttons();
    ASSERT_EQ(buttons.size(), 2);
    // Three keys give 150 pixels, 50 per key, even though only two buttons are built.
    EXPECT_EQ(strip->minimumWidth(), 150);
    EXPECT_EQ(strip->maximumWidth(), 150);
    EXPECT_EQ(buttons[0]->defaultAction(), w.getAction("Roam_Roam"));
    EXPECT_EQ(buttons[1]->defaultAction(), w.getAction("Basic_Pattern"));
    EXPECT_EQ(buttons[0]->size(), QSize(48, 40));
    EXPECT_EQ(buttons[0]->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Basic_Pattern carries a menu, so its button opens the menu on any click.
    EXPECT_EQ(buttons[1]->popupMode(), QToolButton::InstantPopup); // an action with a menu opens it at once
    EXPECT_FALSE(buttons[0]->accessibleName().isEmpty());

    // Rebuilding leaves one set of buttons.
    strip->setQuickAccess({"Roam_Roam", "No_Such", "Basic_Pattern"});
    QApplication::processEvents();
    EXPECT_EQ(strip->buttons().size(), 2);
    EXPECT_EQ(strip->findChildren<QToolButton*>().size(), 2);
}

TEST(ToolStrip, SharedActionTogglesBothButtons)
{
    MainWindow w;
    w.show();
    CToolkit* strip = w.toolkit();
    strip->setQuickAccess({"Roam_Roam"});
    QAction* roam = w.getAction("Roam_Roam");
    roam->setEnabled(true);
    QToolButton* onStrip = strip->buttons().first();
    SARibbonToolButton* onRibbon = nullptr;
    // Page 2 is Roam. The ribbon button found there and the strip button share one action.
    for (SARibbonPannel* pannel : w.categoryPages().at(2)->pannelList())
        for (SARibbonToolButton* button : pannel->largeButtons())
            if (button->defaultAction() == roam)
                onRibbon = button;
    ASSERT_NE(onRibbon, nullptr);

    roam->trigger(); // from the ribbon: walking starts
    // Both buttons show the shared action's state, so triggering it from the ribbon checks the
    // strip button.
    EXPECT_TRUE(onStrip->isChecked());
    onStrip->click(); // from the strip: walking ends
    EXPECT_FALSE(roam->isChecked());
    EXPECT_FALSE(onRibbon->isChecked());
    // A screen reader toggles the strip's button (no click): walking starts as from a click.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(onStrip);
    ASSERT_TRUE(face && face->actionInterface());
    // The toggle action reaches the shared action as a click would, checking the ribbon button too
    // and switching the view's manipulator.
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(roam->isChecked());
    EXPECT_TRUE(onRibbon->isChecked());
    EXPECT_EQ(w.sceneView()->getManipulatorType(), 3); // the walker
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(roam->isChecked());
    EXPECT_NE(w.sceneView()->getManipulatorType(), 3);
    // Disabling the action disables the strip button, since the button takes its state from the
    // action.
    roam->setEnabled(false);
    EXPECT_FALSE(onStrip->isEnabled());
}

TEST(ToolStrip, WithoutAMainWindowOnlyRemovesButtons)
{
    QWidget parent;
    // Under a plain widget there is no window to provide actions, so the strip builds no buttons
    // but keeps its height of 42.
    CToolkit strip(&parent);
    strip.initUI();
    strip.setQuickAccess({"Roam_Roam", "Basic_Home"});
    EXPECT_TRUE(strip.buttons().isEmpty());
    EXPECT_EQ(strip.maximumHeight(), 42);
    EXPECT_EQ(strip.minimumHeight(), 42);
}

TEST(RibbonTexts, ChineseByDefaultAndEnglishOnRequest)
{
    QTranslator chinese;
    // NERIO_BIN_DIR comes from the build and points at the built translation files.
    ASSERT_TRUE(chinese.load(QStringLiteral(NERIO_BIN_DIR "/nerio3dviewer_zh.qm")));
    EXPECT_EQ(chinese.translate("MainWindow", "Home"), QString::fromUtf8("主页"));
    EXPECT_EQ(chinese.translate("MainWindow", "PntToPntDistance"), QString::fromUtf8("点到点距离"));
    EXPECT_EQ(chinese.translate("SARibbonBar", "Ribbon"), QString::fromUtf8("功能区"));
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(NERIO_BIN_DIR "/lang/nerioviewer_en.qm")));
    EXPECT_EQ(english.translate("MainWindow", "Home"), "Home");
    // The English file is keyed by the Chinese source texts and returns English for them.
    EXPECT_EQ(english.translate("MainWindow", "设置枢轴"), "Set pivot");
    // The English file still holds the texts the other topics brought.
    EXPECT_EQ(english.translate("AboutDialogClass", "关于 Nerio3d"), "About Nerio3d");

    // Installed before the window is built and removed only after it is destroyed, so every text
    // the window sets up during construction is translated.
    QCoreApplication::installTranslator(&chinese);
    {
        MainWindow w;
        EXPECT_EQ(w.ribbonBar()->ribbonTabBar()->tabText(0), QString::fromUtf8("主页"));
        EXPECT_EQ(w.getAction("Resolve_UpdateAxisLocation")->text(), QString::fromUtf8("设置枢轴"));
        EXPECT_EQ(w.ribbonBar()->applitionButton()->text(), QString::fromUtf8("开始"));
    }
    QCoreApplication::removeTranslator(&chinese);
}

TEST(RibbonIcons, LazyIconDrawsWhatTheFileHoldsAndAMissingFileIsNull)
{
    // Registered before lazyFileIcon is used. The lazy icon is compared with an eager one made
    // from the same file.
    registerRibbonIcons();
    const QString path = QStringLiteral(":/VantorViewer/icon/help.png");
    const QIcon lazy = lazyFileIcon(path);
    const QIcon eager(path);
    ASSERT_FALSE(lazy.isNull());
    for (int side : {16, 32, 48}) {
        SCOPED_TRACE(side);
        // At 16, 32 and 48 pixels the lazy icon must report the same size and draw the same pixels
        // as the eager one.
        EXPECT_EQ(lazy.actualSize(QSize(side, side)), eager.actualSize(QSize(side, side)));
        EXPECT_EQ(lazy.pixmap(side).toImage(), eager.pixmap(side).toImage());
    }
    // A path with no file behind it gives a null icon.
    EXPECT_TRUE(lazyFileIcon(QStringLiteral(":/VantorViewer/icon/no-such-icon.png")).isNull());
}
