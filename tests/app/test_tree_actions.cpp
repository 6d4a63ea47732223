// The main window's tree actions: visibility, select-up, the context menu, assembly editing with undo,
// find-next, insert, merge, and a restructured model saved and opened again.

#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "panels/OsgTreeModel.h"
#include "support/TestSupport.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/assembly/AssemblyCommand.h"
#include "vantor/assembly/AssemblyManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/effect/EffectManager.h"
#include "vantor/math/NodeMatrix.h"
#include "vantor/merge/ModelMergeCommand.h"
#include "vantor/model/Body.h"
#include "vantor/model/Model.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegion>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <osg/io_utils>

#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// Path of the sample model that the window tests load. The tests expect its top model to hold six
// children: BasePlate, four Bolts, then BracketAssembly at index 5 with Bracket and Pin under it.
const QString kSample = QStringLiteral(NERIO_BIN_DIR "/Samples/BoltedBracket.dazo");

// Answers the window's dialogs and menus from preset fields instead of showing them. The
// constructor registers it through Prompts::set, and the destructor sets the registration to null
// rather than to any earlier one, so it must outlive every action that may prompt.
struct ScriptedPrompts : Prompts
{
    QString openName;
    QString saveName;
    // Returned to every question, so a test can switch between Yes and No before each action.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Counts the questions asked, so a test can tell a declined confirmation apart from one that
    // was never shown.
    int questions = 0;
    int menus = 0;
    ScriptedPrompts() { Prompts::set(this); }
    ~ScriptedPrompts() override { Prompts::set(nullptr); }
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return openName; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return saveName; }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override
    {
        ++questions;
        return answer;
    }
    // Counts the menu and returns no action, so a context menu is seen to open without blocking or
    // triggering anything.
    QAction* execMenu(QMenu*, const QPoint&) override
    {
        ++menus;
        return nullptr;
    }
};

// Shows a real MainWindow and keeps the tree view, its OsgTreeModel, and the scene view's
// selection and command managers that every window test drives. model stays null if the tree is
// not found or its model is not an OsgTreeModel.
struct Window
{
    Window()
    {
        w.resize(1000, 700);
        w.show();
        tree = w.findChild<QTreeView*>("treeViewStructure");
        model = tree ? qobject_cast<OsgTreeModel*>(tree->model()) : nullptr;
        selection = w.sceneView()->getSelectionManager();
        commands = w.sceneView()->getCommandManager();
    }
    bool load(const QString& path = kSample)
    {
        // Succeeds only if loadFile accepts the path and the background work then ends within 20
        // seconds, so callers can read the tree at once.
        return w.loadFile(path) && QTest::qWaitFor([&] { return !w.isBusy(); }, 20000);
    }
    osg::Node* top() const { return model->rootNode(); }
    // Assumes parent is a Vantor::Model; i counts model children through getModelChild.
    osg::Node* child(osg::Node* parent, unsigned int i) const { return static_cast<Vantor::Model*>(parent)->getModelChild(i); }
    QModelIndex row(osg::Node* node) const { return model->findIndex(node); }
    // Clears first, so the given nodes become the whole selection rather than being added to it.
    void select(std::initializer_list<osg::Node*> nodes)
    {
        selection->clearSelection();
        NodePtrList list(nodes.begin(), nodes.end());
        selection->selectNodes(list, false);
    }
    QStringList names(osg::Node* parent) const
    {
        QStringList out;
        auto* m = static_cast<Vantor::Model*>(parent);
        for (unsigned int i = 0; i < m->getModelChildrenNum(); ++i)
            out << QString::fromStdString(m->getModelChild(i)->getName());
        return out;
    }
    // Each model's address, id, name and placement, depth first.
    static std::string structure(osg::Node* node, int depth = 0)
    {
        // Each line holds the node's address, so a restored tree compares equal only if the same
        // node objects came back, not copies. A node that is not a Model yields an empty string,
        // and its subtree is skipped.
        std::ostringstream out;
        auto* m = dynamic_cast<Vantor::Model*>(node);
        if (!m)
            return {};
        out << std::string(depth, ' ') << node << ' ' << m->getName() << ' ' << m->getModelID() << ' '
            << m->getMatrix().getTrans() << '\n';
        for (unsigned int i = 0; i < m->getModelChildrenNum(); ++i)
            out << structure(m->getModelChild(i), depth + 1);
        return out.str();
    }

    MainWindow w;
    QTreeView* tree = nullptr;
    OsgTreeModel* model = nullptr;
    Vantor::ISelectionManager* selection = nullptr;
    std::shared_ptr<Vantor::CommandManager> commands;
};

// Makes a fresh, owner-writable copy of the sample for a test that saves. The old file is removed
// first because QFile::copy will not overwrite an existing file.
QString scratchCopy(const QString& name)
{
    const QString dir = nerio_test::scratchDir() + "/tree";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    QFile::remove(path);
    QFile::copy(kSample, path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void expectSameWorld(const osg::Matrixd& expected, const osg::Node* node)
{
    // Compares world matrices entry by entry within 1e-6. A move under a new parent therefore
    // passes only if the local matrix was recomputed so that the part stays where it was.
    const osg::Matrixd actual = Vantor::worldMatrixOf(node);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-6) << node->getName();
}

} // namespace

// Each row gives the search text, the row the last hit was on, and the hit expected. From bolt2,
// deep in A's last child P, the search must climb out to Top's next child bolt3. After bolt3 it
// wraps to bolt1, and a lone match such as Nut is found again after itself.
TEST(TreeSearch, FindNextReachesEveryMatchDepthFirstAndWraps)
{
    // Top > { A > { Bolt#1, P > { Bolt#2 } }, Bolt#3, Nut }: Bolt#2's parent P is A's last child.
    QStandardItemModel m;
    auto* top = new QStandardItem("Top");
    auto* a = new QStandardItem("A");
    auto* p = new QStandardItem("P");
    auto* bolt1 = new QStandardItem("Bolt");
    auto* bolt2 = new QStandardItem("Bolt");
    auto* bolt3 = new QStandardItem("Bolt");
    auto* nut = new QStandardItem("Nut");
    m.appendRow(top);
    top->appendRow(a);
    a->appendRow(bolt1);
    a->appendRow(p);
    p->appendRow(bolt2);
    top->appendRow(bolt3);
    top->appendRow(nut);

    struct Row
    {
        const char* text;
        QStandardItem* last;
        QStandardItem* expected;
    };
    const Row rows[] = {
        {"Bolt", nullptr, bolt1}, {"Bolt", bolt1, bolt2}, {"Bolt", bolt2, bolt3},
        {"Bolt", bolt3, bolt1},   {"Nut", nut, nut},      {"Zed", nullptr, nullptr},
        {"Zed", bolt1, nullptr},  {"Top", nut, top},
    };
    // No previous row starts the search from the first row in depth-first order. A text nowhere in
    // the tree gives an invalid index whether or not there was a previous row.
    for (const Row& row : rows) {
        // Names the failing row by its text and the previous hit.
        SCOPED_TRACE(std::string(row.text) + " after " + (row.last ? row.last->text().toStdString() : "none"));
        const QString text = row.text;
        const QModelIndex hit = MainWindow::findNextMatch(&m, row.last ? row.last->index() : QModelIndex(),
                                                          [&](const QModelIndex& i) { return i.data().toString() == text; });
        EXPECT_EQ(hit, row.expected ? row.expected->index() : QModelIndex());
    }
}

TEST(TreeMerge, ResultsGoWhereTheRulesSay)
{
    // Whole scene: the top model's replacement comes back to the caller and nothing else is done.
    {
        osg::ref_ptr<osg::Group> scene = new osg::Group;
        scene->setName("NodeScene");
        osg::ref_ptr<Vantor::Model> top = new Vantor::Model;
        scene->addChild(top);
        osg::ref_ptr<Vantor::Model> merged = new Vantor::Model;
        // The replacement carries the top model's id, and its only source is the model sitting
        // directly under the scene group.
        merged->setModelID(top->getModelID());
        osg::ref_ptr<Vantor::Model> other = new Vantor::Model;
        osg::ref_ptr<Vantor::Model> otherSource = new Vantor::Model;
        top->addChild(otherSource);
        Vantor::MergeResultMap result{{merged, {top}}, {other, {otherSource}}};
        // The replacement comes back to the caller, and the scene still holds the old top model,
        // so swapping it in is left to the caller.
        EXPECT_EQ(MainWindow::applyMergeResult(result), merged);
        EXPECT_EQ(scene->getChild(0), top.get());
    }
    // One node under a model: replaced in place.
    {
        osg::ref_ptr<Vantor::Model> parent = new Vantor::Model;
        osg::ref_ptr<Vantor::Model> first = new Vantor::Model, node = new Vantor::Model, last = new Vantor::Model;
        parent->addChild(first);
        parent->addChild(node);
        parent->addChild(last);
        osg::ref_ptr<Vantor::Model> merged = new Vantor::Model;
        // A single source under a model parent: the merged node must take the source's slot, not
        // be appended.
        merged->setModelID(node->getModelID());
        // Null means no replacement of the whole scene is left for the caller to apply.
        EXPECT_EQ(MainWindow::applyMergeResult({{merged, {node}}}), nullptr);
        ASSERT_EQ(parent->getNumChildren(), 3u);
        EXPECT_EQ(parent->getChild(1), merged.get());
        // The replaced node is detached from its parent.
        EXPECT_EQ(node->getNumParents(), 0u);
    }
    // Two siblings: both go, the merged node comes last and the places are renumbered.
    {
        osg::ref_ptr<Vantor::Model> parent = new Vantor::Model;
        osg::ref_ptr<Vantor::Model> a = new Vantor::Model, b = new Vantor::Model, keep = new Vantor::Model;
        parent->addChild(a);
        parent->addChild(keep);
        parent->addChild(b);
        osg::ref_ptr<Vantor::Model> merged = new Vantor::Model;
        // When several sources share one parent, all of them are removed and the merged node is
        // appended after the remaining children.
        EXPECT_EQ(MainWindow::applyMergeResult({{merged, {a, b}}}), nullptr);
        ASSERT_EQ(parent->getNumChildren(), 2u);
        EXPECT_EQ(parent->getChild(0), keep.get());
        EXPECT_EQ(parent->getChild(1), merged.get());
        // Place ids follow the new positions: keep moves from 1 to 0, and the merged node takes 1.
        EXPECT_EQ(keep->getPlcId(), 0);
        EXPECT_EQ(merged->getPlcId(), 1);
    }
}

TEST(TreeActions, VisibilityAndSelectUpNeedTheirInputs)
{
    Window t;
    // Nothing loaded: isolate says nothing, unload is harmless.
    t.w.on_actionIsolateNode_triggered();
    EXPECT_TRUE(t.w.statusBar()->currentMessage().isEmpty());
    t.w.unLoadFile();

    ASSERT_TRUE(t.load());
    t.selection->clearSelection();
    t.w.on_actionDisableNode_triggered();
    // Hiding with an empty selection only puts this exact text in the status bar.
    EXPECT_EQ(t.w.statusBar()->currentMessage(), QString::fromUtf8("请先选择一个需要隐藏的模型"));

    osg::Node* bolt = t.child(t.top(), 1);
    t.select({bolt});
    t.w.on_actionDisableNode_triggered();
    // Hiding clears the node mask to 0. Showing sets it non-zero again.
    EXPECT_EQ(bolt->getNodeMask(), 0u);
    t.w.on_actionEnableNode_triggered();
    EXPECT_NE(bolt->getNodeMask(), 0u);
    // One undo reverts only the show, so the bolt is hidden again. Showing is therefore a single
    // undoable step.
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(bolt->getNodeMask(), 0u);

    // Select-up: a part of the sub-assembly selects the sub-assembly's models; the top model stays.
    osg::Node* sub = t.child(t.top(), 5);
    t.select({t.child(sub, 1)});
    t.w.on_actionSelectUpLevel_triggered();
    // Pin is child 1 of BracketAssembly. Going up selects the sub-assembly together with both of
    // its children, three models in all.
    EXPECT_EQ(t.selection->getSelectedList().size(), 3u); // BracketAssembly, Bracket, Pin
    // The top model has no level above it, so select-up keeps it as the only selected model.
    t.select({t.top()});
    t.w.on_actionSelectUpLevel_triggered();
    ASSERT_EQ(t.selection->getSelectedList().size(), 1u);
    EXPECT_EQ(t.selection->getSelectedList().front(), t.top());
}

namespace {

// The parts of a widget painted since the last clear.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    void clear() { m_painted = QRegion(); }
    // An empty rectangle never counts as painted, so a row without a visible rect cannot pass.
    // Otherwise the whole rectangle must lie inside the painted region collected so far.
    bool painted(const QRect& rect) const { return !rect.isEmpty() && (m_painted & rect) == QRegion(rect); }

protected:
    // Adds each paint event's region to the total and returns false, so the widget still paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion m_painted;
};

// Accepts every dialog passed to exec without showing it, so making a bookmark does not block the
// test.
struct BookmarkPrompts : Prompts
{
    BookmarkPrompts() { Prompts::set(this); }
    ~BookmarkPrompts() override { Prompts::set(nullptr); }
    int exec(QDialog*) override { return QDialog::Accepted; }
};

} // namespace

// A check box shows the part's visibility as soon as it changes, by whatever way it changes: the row is
// painted again (a box painted before would stay as it was, and a click on it would do the opposite of
// what it shows) and a screen reader reads the same state.
TEST(TreeActions, EveryVisibilityChangeShowsInTheTreeAtOnce)
{
    Window t;
    BookmarkPrompts prompts;
    ASSERT_TRUE(t.load());
    // Every row is expanded, so each part has a visual rect to watch for painting.
    t.tree->expandAll();
    osg::Node* bolt = t.child(t.top(), 1);
    osg::Node* other = t.child(t.top(), 0);
    const quint64 boltId = static_cast<Vantor::Model*>(bolt)->getModelID();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(t.tree);
    ASSERT_TRUE(access);
    QAccessibleTableInterface* table = access->tableInterface();
    ASSERT_TRUE(table);
    // Returns the checked state of the first accessible row whose name in column 0 matches the
    // node's name, and fails the test if no row has that name.
    const auto announcedChecked = [&](osg::Node* node) {
        for (int row = 0; row < table->rowCount(); ++row) {
            QAccessibleInterface* cell = table->cellAt(row, 0);
            if (cell && cell->text(QAccessible::Name) == QString::fromStdString(node->getName()))
                return cell->state().checked != 0;
        }
        ADD_FAILURE() << "no row on the bus for " << node->getName();
        return false;
    };
    PaintWatch paints(t.tree->viewport());
    // Set by the "show all" step, while the bolt is hidden after the redo, so the later saved-view
    // steps bring that hidden state back.
    qint64 savedView = 0;
    const auto nothing = [] {};
    const auto undo = [&] { t.w.undoLastCommand(); };
    const auto redo = [&] { t.w.redoLastCommand(); };

    struct Step
    {
        const char* name;
        std::function<void()> prepare; // selection repaints the tree by itself: before the watch
        std::function<void()> change;
        osg::Node* node;
        bool shown;
    };
    // Each step also depends on the state left by the steps before it. For example, "undo it
    // again" reverts the redone isolation, and "a saved view" replays the bookmark made while the
    // bolt was hidden.
    const Step steps[] = {
        {"hide", [&] { t.select({bolt}); }, [&] { t.w.on_actionDisableNode_triggered(); }, bolt, false},
        {"undo the hide", nothing, undo, bolt, true},
        {"redo the hide", nothing, redo, bolt, false},
        {"show all", [&] { t.w.on_actionNewBookmark_triggered(); savedView = t.w.lastBookmarkTime(); },
         [&] { t.w.on_actionEnableNode_triggered(); }, bolt, true},
        {"undo show all", nothing, undo, bolt, false},
        {"redo show all", nothing, redo, bolt, true},
        {"isolate", [&] { t.select({bolt}); }, [&] { t.w.on_actionIsolateNode_triggered(); }, other, false},
        {"undo the isolation", nothing, undo, other, true},
        {"redo the isolation", nothing, redo, other, false},
        {"undo it again", nothing, undo, other, true},
        {"the host hides", nothing, [&] { t.w.setModelVisible(boltId, false); }, bolt, false},
        {"undo the host's hide", nothing, undo, bolt, true},
        {"a saved view", nothing, [&] { t.w.useBookmarkItem(savedView); }, bolt, false},
        {"show all again", nothing, [&] { t.w.on_actionEnableNode_triggered(); }, bolt, true},
        {"the host's saved view", nothing, [&] { t.w.loadView(quint64(savedView)); }, bolt, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The preparation runs before the queue is flushed and the paint region is cleared, so a
        // repaint caused by a change of selection is not taken for one caused by the visibility
        // change.
        step.prepare();
        ASSERT_TRUE(nerio_test::waitQueued());
        // Only paints that follow the change are counted.
        paints.clear();
        step.change();
        const QModelIndex row = t.row(step.node);
        ASSERT_TRUE(row.isValid());
        // The node mask, the model's check state and the accessible state must all agree with the
        // step's expected visibility.
        EXPECT_EQ(step.node->getNodeMask() != 0, step.shown);
        EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), step.shown ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(announcedChecked(step.node), step.shown);
        const QRect box = t.tree->visualRect(row);
        // The row must be fully repainted within two seconds. A stale check box would otherwise
        // show the old state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.painted(box); }, 2000)) << "the row is not painted again";
    }
}

TEST(TreeActions, ContextMenuIsBuiltOnceAndPasteFollowsTheClipboard)
{
    Window t;
    ScriptedPrompts prompts;
    ASSERT_TRUE(t.load());
    const QRect rect = t.tree->visualRect(t.row(t.top()));
    // Asked at the centre of the top model's row.
    QMenu* menu = t.w.treeContextMenu(rect.center());
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    // The test expects eleven entries, with separators at positions 4 and 8.
    ASSERT_EQ(actions.size(), 11);
    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_TRUE(actions[8]->isSeparator());
    EXPECT_EQ(actions[0]->text(), "actionCreateAssembly");
    EXPECT_EQ(actions[7]->text(), "actionPasteNode");
    // Paste is disabled while nothing has been copied.
    EXPECT_FALSE(actions[7]->isEnabled());
    // A point just above the viewport's bottom edge lies below every row, and no menu is given for
    // it.
    EXPECT_EQ(t.w.treeContextMenu(QPoint(5, t.tree->viewport()->height() - 2)), nullptr);

    t.select({t.child(t.top(), 1)});
    t.w.on_actionCopyNode_triggered();
    // The menu is built once and the same pointer is returned, with paste now enabled because a
    // part was copied.
    EXPECT_EQ(t.w.treeContextMenu(rect.center()), menu); // the same menu, not a new one
    EXPECT_TRUE(actions[7]->isEnabled());
    // The slot shows the menu through Prompts::execMenu, which ScriptedPrompts counts.
    t.w.on_treeViewStructure_customContextMenuRequested(rect.center());
    EXPECT_EQ(prompts.menus, 1);
}

TEST(TreeActions, DeleteCutPasteAndDragUndoBackToTheStart)
{
    Window t;
    ASSERT_TRUE(t.load());
    const std::string start = Window::structure(t.top());
    osg::Node* top = t.top();
    osg::Node* sub = t.child(top, 5);

    // Three selected parts: three delete steps in order.
    const std::size_t steps = t.commands->undoCount();
    t.select({t.child(top, 1), t.child(top, 2), t.child(sub, 1)});
    t.w.on_actionDeleteNode_triggered();
    // Each selected part is deleted as its own undo step, so three parts make three steps.
    EXPECT_EQ(t.commands->undoCount(), steps + 3);
    EXPECT_EQ(t.names(top), (QStringList{"BasePlate", "Bolt", "Bolt", "BracketAssembly"}));
    EXPECT_EQ(t.names(sub), (QStringList{"Bracket"}));
    // Deleted nodes do not stay selected.
    EXPECT_TRUE(t.selection->getSelectedList().empty());

    // Cut a bolt, paste it into the sub-assembly: same node, same world place.
    osg::Node* bolt = t.child(top, 1);
    const osg::Matrixd world = Vantor::worldMatrixOf(bolt);
    t.select({bolt});
    t.w.on_actionCutNode_triggered();
    // Cutting detaches the node at once.
    EXPECT_EQ(bolt->getNumParents(), 0u);
    // The current row in the tree is where paste puts the node.
    t.tree->setCurrentIndex(t.row(sub));
    t.w.on_actionPasteNode_triggered();
    ASSERT_EQ(bolt->getNumParents(), 1u);
    EXPECT_EQ(bolt->getParent(0), sub);
    // The pasted node is the cut node itself, and it keeps its world placement under its new
    // parent.
    expectSameWorld(world, bolt);
    EXPECT_TRUE(t.row(bolt).isValid());

    // Drag the other bolt onto the sub-assembly.
    osg::Node* other = t.child(top, 1);
    t.w.on_actionDragAssembly_triggered({other}, t.row(sub));
    EXPECT_EQ(other->getParent(0), sub);

    // An empty drag or one without a row adds no step.
    const std::size_t before = t.commands->undoCount();
    // An empty list, or a drop target without a valid row, must add no step.
    t.w.on_actionDragAssembly_triggered({}, t.row(sub));
    t.w.on_actionDragAssembly_triggered({other}, QModelIndex());
    EXPECT_EQ(t.commands->undoCount(), before);

    // Every step made by the test is undone in turn.
    while (t.commands->undoCount() > steps)
        ASSERT_TRUE(t.commands->Undo());
    // The structure must match the start, including node addresses, so undo restores the original
    // objects.
    EXPECT_EQ(Window::structure(t.top()), start);
    // The tree model shows the six top-level rows again.
    EXPECT_EQ(t.model->rowCount(t.row(top)), 6);
}

TEST(TreeActions, InsertAttachesToTheAskedNodeOrNothingWhenItWent)
{
    Window t;
    ScriptedPrompts prompts;
    ASSERT_TRUE(t.load());
    osg::Node* sub = t.child(t.top(), 5);
    // The open dialog answers with the sample itself, so it is inserted into its own sub-assembly.
    prompts.openName = kSample;

    t.tree->setCurrentIndex(t.row(sub));
    t.w.on_actionInsertNode_triggered();
    // The insert finishes asynchronously. Sub-assembly gains a third child named after the file,
    // appended last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.names(sub).size() == 3; }, 20000));
    EXPECT_EQ(t.names(sub).last(), "BoltedBracket");
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(t.names(sub).size(), 2);

    // The row goes before the read returns: nothing is inserted anywhere.
    const std::string before = Window::structure(t.top());
    // Status messages are collected from now on, so the notice cannot be missed if it arrives
    // before the wait starts.
    QSignalSpy messages(t.w.statusBar(), &QStatusBar::messageChanged);
    t.tree->setCurrentIndex(t.row(sub));
    // The insert is started and its target deleted before the read finishes. The insert must then
    // notice the missing row, report it and attach nothing.
    t.w.on_actionInsertNode_triggered();
    t.select({sub});
    t.w.on_actionDeleteNode_triggered();
    const std::string afterDelete = Window::structure(t.top());
    const QString gone = MainWindow::tr("The row to insert under is gone; nothing was inserted.");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.at(0) == gone; }); },
        20000));
    // Nothing changed after the delete, so the insert attached nowhere else either.
    EXPECT_EQ(Window::structure(t.top()), afterDelete);
    // Undoing the delete alone restores the starting structure, which shows the abandoned insert
    // left no undo step.
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(Window::structure(t.top()), before);
}

TEST(TreeActions, RestructuredModelIsSavedAndOpensAgain)
{
    const QString path = scratchCopy("Restructured.dazo");
    // A single set of prompts serves both windows.
    ScriptedPrompts prompts;
    {
        Window t;
        ASSERT_TRUE(t.load(path));
        osg::Node* top = t.top();
        t.tree->setCurrentIndex(t.row(top));
        // The new assembly is appended under the current row, the top model, as its seventh child.
        t.w.on_actionCreateAssembly_triggered();
        ASSERT_EQ(t.names(top).size(), 7);
        osg::Node* assembly = t.child(top, 6);
        assembly->setName("Fasteners");
        // Both bolts move into the new assembly in one drag.
        t.w.on_actionDragAssembly_triggered({t.child(top, 1), t.child(top, 2)}, t.row(assembly));
        ASSERT_EQ(t.names(assembly), (QStringList{"Bolt", "Bolt"}));
        t.select({t.child(assembly, 0)});
        t.w.on_actionCopyNode_triggered();
        t.tree->setCurrentIndex(t.row(assembly));
        // The copy is pasted into the assembly, making a third bolt.
        t.w.on_actionPasteNode_triggered();
        ASSERT_EQ(t.names(assembly).size(), 3);

        // The loader's save signal is spied with the old string syntax.
        QSignalSpy saved(t.w.loader(), SIGNAL(saveFileFinish()));
        t.w.on_actionSave_triggered();
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() > 0; }, 20000));
        // The first wait is for the file to be written, the second for the window to stop being
        // busy before it is destroyed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.w.isBusy(); }, 5000));
    }
    Window again;
    ASSERT_TRUE(again.load(path));
    osg::Node* top = again.top();
    // The two moved bolts are gone from the top model, and the new assembly comes back last with
    // its name.
    EXPECT_EQ(again.names(top), (QStringList{"BasePlate", "Bolt", "Bolt", "BracketAssembly", "Fasteners"}));
    osg::Node* fasteners = again.child(top, 4);
    EXPECT_EQ(again.names(fasteners), (QStringList{"Bolt", "Bolt", "Bolt"}));
    auto id = [&](unsigned int i) { return static_cast<Vantor::Model*>(again.child(fasteners, i))->getModelID(); };
    // The pasted copy was saved with an id of its own, not its source's id.
    EXPECT_NE(id(2), id(0));
}

TEST(TreeActions, MergeOfTwoPartsRunsOnItsThreadAndReplacesThem)
{
    Window t;
    ScriptedPrompts prompts;
    ASSERT_TRUE(t.load());
    osg::Node* top = t.top();

    t.select({t.child(top, 1)});
    t.w.on_actionModelCombine_triggered();
    // With one part selected, no confirmation is asked.
    EXPECT_EQ(prompts.questions, 0); // fewer than two: only the tip

    t.select({t.child(top, 1), t.child(top, 2)});
    // Declining the question leaves the model as it was.
    prompts.answer = QMessageBox::No;
    t.w.on_actionModelCombine_triggered();
    EXPECT_EQ(prompts.questions, 1);
    EXPECT_EQ(t.names(top).size(), 6);

    prompts.answer = QMessageBox::Yes;
    t.w.on_actionModelCombine_triggered();
    // The merge ends asynchronously. The two bolts are replaced by one model named MergeModel,
    // appended last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.names(top).size() == 5; }, 20000));
    EXPECT_EQ(t.names(top), (QStringList{"BasePlate", "Bolt", "Bolt", "BracketAssembly", "MergeModel"}));
    // The tree's row count follows the new structure.
    EXPECT_EQ(t.model->rowCount(t.row(top)), 5);

    // The whole model into one.
    t.w.on_actionModelAutoCombine_triggered();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.top() != top; }, 20000));
    EXPECT_EQ(static_cast<Vantor::Model*>(t.top())->getModelChildrenNum(), 0u);
    EXPECT_EQ(t.w.sceneModel()->getModel(), t.top());
}

TEST(MergeListener, ResultCrossesAsACopyAndALateCancelStillDelivers)
{
    OsgModelMergeListener listener;
    QSignalSpy shown(&listener, &OsgModelMergeListener::ProgressShown);
    QSignalSpy results(&listener, &OsgModelMergeListener::onMergeModelSignal);
    // Starting a merge shows progress once, with true.
    listener.onMergeBegin();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown.last().at(0).toBool());

    std::string text = "Merging";
    float value = 40;
    bool cancel = false;
    // Progress leaves the cancel flag false until Cancel is called.
    listener.onMergeProgress(text, &value, &cancel);
    EXPECT_FALSE(cancel);
    listener.Cancel();
    // After Cancel, the next progress report sets the caller's flag to true and hides the progress
    // at once.
    listener.onMergeProgress(text, &value, &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(shown.last().at(0).toBool()); // hidden at once

    // The merge had finished anyway: its result still arrives, as a copy of its own.
    osg::ref_ptr<Vantor::Model> merged = new Vantor::Model, source = new Vantor::Model;
    Vantor::MergeResultMap result{{merged, {source}}};
    listener.onMergeResult(result);
    ASSERT_EQ(results.count(), 1);
    // The caller's map is cleared after the signal. The delivered copy keeps its entry, so the
    // result does not depend on the caller's map.
    result.clear();
    const auto delivered = results.at(0).at(0).value<MergeResultPtr>();
    ASSERT_TRUE(delivered);
    ASSERT_EQ(delivered->size(), 1u);
    EXPECT_EQ(delivered->begin()->first, merged);

    // A new merge clears the cancel.
    listener.onMergeBegin();
    listener.onMergeProgress(text, &value, &cancel);
    EXPECT_FALSE(cancel);
}

namespace {

// A model holding a closed cube as one body: six faces with corners of their own, wound outward.
osg::ref_ptr<Vantor::Model> cubeModel()
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawElementsUInt> t = new osg::DrawElementsUInt(GL_TRIANGLES);
    const osg::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float side : {-1.0f, 1.0f}) {
            // n is the outward normal of this face, u the next axis, and w = n ^ u. For x with
            // side 1: n=(1,0,0), u=(0,1,0), w=(0,0,1), giving corners (1,-1,-1), (1,1,-1),
            // (1,1,1), (1,-1,1), counter-clockwise when seen from +x.
            const osg::Vec3 n = axes[a] * side, u = axes[(a + 1) % 3], w = n ^ u;
            const unsigned int first = unsigned(v->size());
            for (const osg::Vec3& corner : {n - u - w, n + u - w, n + u + w, n - u + w})
                v->push_back(corner);
            // Two triangles per quad (0,1,2 and 0,2,3) keep the outward winding. Six faces give 24
            // vertices and 36 indices, spanning -1 to 1 on each axis.
            for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u})
                t->push_back(first + i);
        }
    }
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(v.get());
    g->addPrimitiveSet(t.get());
    // The body holds the geometry and is the model's only child, which the test reaches later as
    // child 0.
    osg::ref_ptr<Vantor::Body> body = new Vantor::Body;
    body->addDrawable(g.get());
    osg::ref_ptr<Vantor::Model> model = new Vantor::Model;
    model->addChild(body.get());
    return model;
}

} // namespace

// The merged model that takes the scene's place is scanned for the display effects on the merge's
// thread; the window's thread then only takes the scan. Told apart by a change a scan made before
// cannot see: one face pulled off the cube in place, without telling its array, opens it for a scan
// made after.
TEST(MergeListener, TheModelTakingTheScenesPlaceIsScannedOnTheMergesThread)
{
    OsgModelMergeListener listener;
    osg::ref_ptr<Vantor::Model> scene = new Vantor::Model, part = new Vantor::Model;
    osg::ref_ptr<Vantor::Model> whole = cubeModel(), piece = cubeModel();
    // Only the entry whose source is this scene model counts as taking the scene's place. The
    // piece replaces an ordinary part.
    listener.setSceneModel(scene.get());
    Vantor::MergeResultMap result{{whole, {scene}}, {piece, {part}}};
    // onMergeResult runs on a separate thread and is joined, so any scan it makes happens off the
    // test's thread and before the edit below.
    std::thread merging([&] { listener.onMergeResult(result); });
    merging.join();
    for (Vantor::Model* m : {whole.get(), piece.get()}) {
        osg::Geometry* g = m->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
        auto* v = static_cast<osg::Vec3Array*>(g->getVertexArray());
        // The first face is the x = -1 face. Its four corners move to x = -1.5 without dirtying
        // the array, so the face no longer meets the others, but only a scan made after this edit
        // can see that.
        for (unsigned int i = 0; i < 4; ++i)
            (*v)[i] += osg::Vec3(-0.5f, 0, 0);
    }
    osg::ref_ptr<Vantor::EffectManager> effects = new Vantor::EffectManager;
    // The whole model still gets a cull callback, so it was scanned as closed on the merge's
    // thread.
    effects->setEffectNode(whole.get());
    EXPECT_NE(whole->getChild(0)->getCullCallback(), nullptr) << "closed, as scanned on the merge's thread";
    effects->setEffectNode(piece.get());
    // The piece was not scanned during the merge. It is scanned now, finds the cube open, and gets
    // no callback.
    EXPECT_EQ(piece->getChild(0)->getCullCallback(), nullptr) << "merged into a part: scanned when shown";
}

TEST(TreeActions, DroppingRowsOnAnAssemblyMovesThemUndoably)
{
    Window t;
    ASSERT_TRUE(t.load());
    osg::Node* top = t.top();
    osg::Node* sub = t.child(top, 5);
    osg::Node* bolt = t.child(top, 1);
    const osg::Matrixd world = Vantor::worldMatrixOf(bolt);
    t.select({bolt}); // a drag carries the selection, as a click on the row makes it
    // The payload is built from the bolt's row, as a drag would build it.
    std::unique_ptr<QMimeData> payload(t.model->mimeData({t.row(bolt)}));
    ASSERT_TRUE(payload);
    // Row -1 drops onto the sub-assembly itself, and the test expects the bolt to be appended
    // after Bracket and Pin.
    ASSERT_TRUE(t.model->dropMimeData(payload.get(), Qt::MoveAction, -1, 0, t.row(sub)));
    EXPECT_EQ(bolt->getParent(0), sub);
    // The dropped bolt keeps its world placement.
    expectSameWorld(world, bolt);
    EXPECT_EQ(t.names(sub), (QStringList{"Bracket", "Pin", "Bolt"}));
    // One undo returns the bolt to the top model at its old index 1.
    ASSERT_TRUE(t.commands->Undo());
    EXPECT_EQ(bolt->getParent(0), top);
    EXPECT_EQ(t.child(top, 1), bolt);
}
