// Ribbon and tree actions on the model: visibility, selection, the tree's context actions and assembly
// editing, sections, merging, settings and quit.

#include "app/MainWindow.h"

#include "app/DockForms.h"
#include "common/Prompts.h"
#include "dialogs/ToolDialogs.h"
#include "panels/MyTreeView.h"
#include "panels/OsgTreeModel.h"
#include "view/OsgModelMergeListener.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "view/VisibilityCommands.h"
#include "vantor/assembly/AssemblyCommands.h"
#include "vantor/assembly/AssemblyManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/merge/ModelMergeCommand.h"
#include "vantor/merge/ModelMergePlan.h"
#include "vantor/model/Model.h"
#include "vantor/model/NodeFlags.h"
#include "vantor/model/PropertiesManager.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>

namespace {

// Context actions in menu order, with a separator after the 4th and the 7th.
struct TreeActionRow
{
    // This is both the action's object name and the source text for its translated label.
    const char* name;
    // A resource path for the icon, or null for an action with no icon.
    const char* icon;
    // UnknownKey means the action gets no shortcut.
    QKeySequence::StandardKey key;
    // The slot that the action's triggered signal calls.
    void (MainWindow::*slot)();
};

// The order of this table is the menu order. The separators at indexes 3 and 6 in treeContextMenu
// depend on it.
const TreeActionRow treeActionRows[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "actionCreateAssembly"), ":/VantorViewer/icon/Tree/Compound.png", QKeySequence::UnknownKey, &MainWindow::on_actionCreateAssembly_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionInsertNode"), ":/VantorViewer/icon/Tree/InsertNode.png", QKeySequence::UnknownKey, &MainWindow::on_actionInsertNode_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionRenameNode"), ":/VantorViewer/icon/Tree/Rename.png", QKeySequence::UnknownKey, &MainWindow::on_actionRenameNode_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionDeleteNode"), ":/VantorViewer/icon/Tree/delete.png", QKeySequence::Delete, &MainWindow::on_actionDeleteNode_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionCutNode"), nullptr, QKeySequence::Cut, &MainWindow::on_actionCutNode_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionCopyNode"), nullptr, QKeySequence::Copy, &MainWindow::on_actionCopyNode_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionPasteNode"), nullptr, QKeySequence::Paste, &MainWindow::on_actionPasteNode_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionExpandTree"), ":/VantorViewer/icon/Tree/expand.png", QKeySequence::UnknownKey, &MainWindow::on_actionExpandTree_triggered},
    {QT_TRANSLATE_NOOP("MainWindow", "actionCollapseTree"), ":/VantorViewer/icon/Tree/collapse.png", QKeySequence::UnknownKey, &MainWindow::on_actionCollapseTree_triggered},
};

// The lines are joined with a carriage return, one rule per line in the question box.
QString mergeQuestion(const QStringList& lines) { return lines.join(QChar(13)); }

} // namespace

// ---- Set-up -------------------------------------------------------------------------------------

void MainWindow::initTreeActions()
{
    for (const TreeActionRow& row : treeActionRows) {
        auto* action = new QAction(tr(row.name), this);
        // The object name keeps the untranslated identifier, while the text is translated.
        action->setObjectName(QString::fromLatin1(row.name));
        if (row.icon)
            action->setIcon(QIcon(QString::fromLatin1(row.icon)));
        if (row.key != QKeySequence::UnknownKey)
            action->setShortcut(QKeySequence(row.key));
        connect(action, &QAction::triggered, this, row.slot);
        m_treeActions.append(action);
    }
    // Window shortcuts, so the keys act without the menu open.
    const QPair<QKeySequence::StandardKey, void (MainWindow::*)()> keys[] = {
        {QKeySequence::Copy, &MainWindow::on_actionCopyNode_triggered},
        {QKeySequence::Cut, &MainWindow::on_actionCutNode_triggered},
        {QKeySequence::Paste, &MainWindow::on_actionPasteNode_triggered},
        {QKeySequence::Delete, &MainWindow::on_actionDeleteNode_triggered},
    };
    // These duplicate the menu's key sequences as window-wide shortcuts.
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key.first), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, key.second);
        m_treeShortcuts.append(shortcut);
    }
    // The shortcuts start disabled. The dock's visibility handler turns them on once a model with
    // a root is loaded.
    setTreeShortcutsEnabled(false);

    QTreeView* tree = m_treeForm->treeViewStructure;
    connect(tree, &QWidget::customContextMenuRequested, this, &MainWindow::on_treeViewStructure_customContextMenuRequested);
    connect(m_treeModel, &OsgTreeModel::dragAssemblies, this, &MainWindow::on_actionDragAssembly_triggered);
    connect(this, &MainWindow::treeViewDataChanged, this, &MainWindow::onTreeviewDataChanged);
    // The dock still reports its hiding while the window is destroyed: the connection only touches the
    // tree model and the shortcuts, and goes with the model.
    if (QDockWidget* dock = treeDock()) {
        QList<QPointer<QShortcut>> shortcuts;
        for (QShortcut* shortcut : m_treeShortcuts)
            shortcuts.append(shortcut);
        OsgTreeModel* model = m_treeModel;
        // The context object is the tree model, so the connection ends when the model is
        // destroyed. The handler only touches the captured model pointer and the QPointer copies,
        // which become null if a shortcut is deleted, and never touches the window.
        connect(dock, &QDockWidget::visibilityChanged, m_treeModel, [model, shortcuts](bool visible) {
            // Without a root node the shortcuts are left as they are, so Delete and Paste cannot
            // act on an empty tree.
            if (!model->rootNode())
                return;
            for (const QPointer<QShortcut>& shortcut : shortcuts)
                if (shortcut)
                    shortcut->setEnabled(visible);
        });
    }
}

void MainWindow::initModelCombine()
{
    std::shared_ptr<OsgModelMergeListener> listener = m_sceneView->getModelMergeListener();
    if (!listener || !m_combineDialog)
        return;
    connect(listener.get(), &OsgModelMergeListener::ProgressShown, m_combineDialog, &CombineProcessDialog::Show);
    connect(listener.get(), &OsgModelMergeListener::Progressdata, m_combineDialog, &CombineProcessDialog::SetProcess);
    connect(listener.get(), &OsgModelMergeListener::onMergeModelSignal, this, &MainWindow::on_ModelCombine_triggered);
    connect(this, &MainWindow::modelCombineClear, listener.get(), &OsgModelMergeListener::onClear);
    connect(m_combineDialog, &CombineProcessDialog::Cancel, listener.get(), &OsgModelMergeListener::Cancel);
    // The merge-faces flag is read later by askToMerge when it sets up each merge.
    connect(this, &MainWindow::mergeFace, this, [this](bool on) { m_mergeFaces = on; });
}

void MainWindow::setTreeShortcutsEnabled(bool enabled)
{
    for (QShortcut* shortcut : m_treeShortcuts)
        shortcut->setEnabled(enabled);
}

void MainWindow::on_treeDockVisibility_Changed(bool visible)
{
    // As with the dock lambda, the shortcuts follow visibility only once the tree has a root.
    if (m_treeModel && m_treeModel->rootNode())
        setTreeShortcutsEnabled(visible);
}

void MainWindow::runAssemblyCommand(const std::shared_ptr<Vantor::Command>& command)
{
    // The command runs only when a manager exists. layoutChanged is emitted either way, so the
    // tree's highlighted rows are always re-synced.
    if (auto manager = m_sceneView->getCommandManager())
        manager->DoCommand(command);
    emit m_treeModel->layoutChanged();
}

// ---- Visibility ---------------------------------------------------------------------------------

void MainWindow::on_actionEnableNode_triggered()
{
    osg::Node* root = m_treeModel ? m_treeModel->rootNode() : nullptr;
    if (!root)
        return;
    // Every node under the root is made displayed again, and no selection is needed.
    runAssemblyCommand(std::make_shared<Vantor::SetAllDisplayedCommand>(root));
}

void MainWindow::on_actionDisableNode_triggered()
{
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    if (!selection || selection->getSelectedList().empty()) {
        statusBar()->showMessage(tr("请先选择一个需要隐藏的模型"), 5000);
        return;
    }
    // The selected nodes are hidden, which is why the early return above asks for a selection
    // first.
    runAssemblyCommand(std::make_shared<Vantor::SetVisibleCommand>(selection->getSelectedList(), false));
}

void MainWindow::on_actionIsolateNode_triggered()
{
    osg::Node* root = m_treeModel ? m_treeModel->rootNode() : nullptr;
    if (!root)
        return;
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    if (!selection || selection->getSelectedList().empty()) {
        statusBar()->showMessage(tr("请先选择一个需要隔离的模型"), 5000);
        return;
    }
    // The selection is isolated against the whole root, so the root is needed as well as a
    // selection.
    runAssemblyCommand(std::make_shared<Vantor::SetIsolatedCommand>(selection->getSelectedList(), true, root));
}

void MainWindow::onTreeviewDataChanged(void* command)
{
    // The rows are repainted and told to a screen reader now: nothing else touches the tree on an undo.
    auto* visibility = dynamic_cast<Vantor::VisibilityCommand*>(static_cast<Vantor::Command*>(command));
    if (!visibility || !m_treeModel)
        return;
    QList<osg::Node*> nodes;
    for (const osg::ref_ptr<osg::Node>& node : visibility->touchedNodes())
        nodes.append(node.get());
    // Only the rows of nodes the command touched are told that their check state changed.
    m_treeModel->checkStatesChanged(nodes);
}

// ---- Selection and tree rows --------------------------------------------------------------------

void MainWindow::on_actionSelectUpLevel_triggered()
{
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    if (!selection)
        return;
    const NodePtrList selected = selection->getSelectedList();
    // Only the first selected node whose parent is an unselected model acts. The selection is
    // replaced by all the child models of that parent, and the loop then stops. For example,
    // selecting one part under an assembly selects every model in that assembly.
    for (const auto& node : selected) {
        if (!node.valid() || node->getNumParents() == 0)
            continue;
        osg::Node* parent = node->getParent(0);
        if (!Vantor::Model::isModel(parent) || Vantor::isNodeSelected(parent))
            continue;
        selection->clearPreSelection();
        selection->clearSelection();
        Vantor::Model::NodeList models;
        Vantor::Model::getAllChildrenModels(parent, models);
        selection->selectNodes(NodePtrList(models.begin(), models.end()), true);
        break;
    }
    emit m_treeModel->layoutChanged();
}

// The walk is depth-first, pre-order. It collects every model below the node, but not the node
// itself, and goes on into models' children as well.
void MainWindow::findnodeChild(osg::Node* node, NodePtrList& models)
{
    osg::Group* group = node ? node->asGroup() : nullptr;
    if (!group)
        return;
    for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
        osg::Node* child = group->getChild(i);
        if (Vantor::Model::isModel(child))
            models.push_back(child);
        findnodeChild(child, models);
    }
}

void MainWindow::nodeSelectedCoor(NodePtrList nodes, bool clearFirst)
{
    if (Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager()) {
        if (clearFirst)
            selection->clearSelection();
        selection->selectNodes(nodes, true);
    }
}

void MainWindow::nodeUnSelectedCoor(NodePtrList nodes)
{
    if (Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager())
        selection->unselectNodes(nodes, true);
}

void MainWindow::expandRecursively(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Children are expanded before their parent, post-order. An invalid index, such as a node with
    // no row, does nothing.
    for (int row = 0; row < m_treeModel->rowCount(index); ++row)
        expandRecursively(m_treeModel->index(row, 0, index));
    m_treeForm->treeViewStructure->expand(index);
}

void MainWindow::collapseRecursively(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The parent is collapsed first, and then each descendant in turn.
    m_treeForm->treeViewStructure->collapse(index);
    for (int row = 0; row < m_treeModel->rowCount(index); ++row)
        collapseRecursively(m_treeModel->index(row, 0, index));
}

void MainWindow::on_actionExpandTree_triggered()
{
    QTreeView* tree = m_treeForm->treeViewStructure;
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    if (selection && !selection->getSelectedList().empty()) {
        // The selected list is copied before the loop, and each selected node's row is expanded.
        // Nodes without a row give an invalid index and are skipped.
        for (const auto& node : NodePtrList(selection->getSelectedList()))
            expandRecursively(m_treeModel->findIndex(node.get()));
    } else {
        expandRecursively(tree->currentIndex());
    }
    tree->resizeColumnToContents(0);
}

void MainWindow::on_actionCollapseTree_triggered()
{
    collapseRecursively(m_treeForm->treeViewStructure->currentIndex());
}

void MainWindow::on_actionCreateAssembly_triggered()
{
    const QModelIndex current = m_treeForm->treeViewStructure->currentIndex();
    if (!current.isValid())
        return;
    auto command = std::make_shared<Vantor::CreateAssemblyCommand>();
    command->setViewer(m_sceneView->getView().get());
    command->setTargetIndex(current);
    runAssemblyCommand(command);
}

void MainWindow::on_actionRenameNode_triggered()
{
    const QModelIndex current = m_treeForm->treeViewStructure->currentIndex();
    if (current.isValid())
        emit editTreeItem(current);
}

// ---- Context menu and assembly editing ----------------------------------------------------------

QMenu* MainWindow::treeContextMenu(const QPoint& position)
{
    // A right-click on no row gets no menu.
    if (!m_treeModel || !m_treeForm->treeViewStructure->indexAt(position).isValid())
        return nullptr;
    // Built once and kept: a menu per right-click would pile up under the window.
    if (!m_treeMenu) {
        m_treeMenu = new QMenu(this);
        m_treeMenu->setAccessibleName(tr("Structure tree actions"));
        for (int i = 0; i < m_treeActions.size(); ++i) {
            m_treeMenu->addAction(m_treeActions[i]);
            // The separators go after the 4th and the 7th actions, matching the groups in
            // treeActionRows.
            if (i == 3 || i == 6)
                m_treeMenu->addSeparator();
        }
    }
    osg::ref_ptr<Vantor::AssemblyManager> assembly = m_sceneModel ? m_sceneModel->getAssemblyManager() : nullptr;
    for (QAction* action : m_treeActions)
        if (action->text() == tr("actionPasteNode"))
            action->setEnabled(assembly && assembly->getClipboardCount() > 0);
    return m_treeMenu;
}

void MainWindow::on_treeViewStructure_customContextMenuRequested(const QPoint& position)
{
    if (QMenu* menu = treeContextMenu(position))
        Prompts::get().execMenu(menu, m_treeForm->treeViewStructure->viewport()->mapToGlobal(position));
}

void MainWindow::on_actionDeleteNode_triggered()
{
    if (!m_treeModel || !m_treeModel->rootNode())
        return;
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    // With no selection, the current row's node is deleted instead.
    NodePtrList nodes = selection ? selection->getTopSelectedList() : NodePtrList();
    if (nodes.empty()) {
        const QModelIndex current = m_treeForm->treeViewStructure->currentIndex();
        if (!current.isValid())
            return;
        nodes.push_back(OsgTreeModel::nodeOf(current));
    }
    // Deleted nodes leave the scene: they must not stay selected.
    if (selection)
        selection->clearSelection();
    for (const auto& node : nodes) {
        // Each row is looked up again just before its delete, because earlier deletes change the
        // tree. A node removed along with an earlier one has no row left and is skipped.
        const QModelIndex row = m_treeModel->findIndex(node.get());
        if (!row.isValid())
            continue; // gone already, or not a row of the tree
        auto command = std::make_shared<Vantor::DeleteAssemblyCommand>();
        command->setViewer(m_sceneView->getView().get());
        command->setTargetIndex(row);
        if (auto manager = m_sceneView->getCommandManager())
            manager->DoCommand(command);
    }
    emit m_treeModel->layoutChanged();
}

// If anything is selected, the top selected nodes are returned. Otherwise the current row's node
// is returned, and the result is empty when there is neither.
std::vector<osg::ref_ptr<osg::Node>> MainWindow::getCopyNodes() const
{
    std::vector<osg::ref_ptr<osg::Node>> nodes;
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    if (selection && !selection->getSelectedList().empty()) {
        for (const auto& node : selection->getTopSelectedList())
            nodes.push_back(node);
    } else if (m_treeForm->treeViewStructure->currentIndex().isValid()) {
        nodes.push_back(OsgTreeModel::nodeOf(m_treeForm->treeViewStructure->currentIndex()));
    }
    return nodes;
}

namespace {

void copyNodes(MainWindow& window, SceneView* view, Vantor::CopeType type)
{
    const std::vector<osg::ref_ptr<osg::Node>> nodes = window.getCopyNodes();
    if (nodes.empty())
        return;
    // Only a cut clears the selection before the command runs, and only a cut is followed by a
    // layout refresh.
    if (type == Vantor::CopeType_Cut)
        if (Vantor::ISelectionManager* selection = view->getSelectionManager())
            selection->clearSelection();
    auto command = std::make_shared<Vantor::CopyAssemblyCommand>();
    command->setViewer(view->getView().get());
    command->SetCopyVals(nodes);
    command->SetCopyType(type);
    if (auto manager = view->getCommandManager())
        manager->DoCommand(command);
}

} // namespace

void MainWindow::on_actionCutNode_triggered()
{
    copyNodes(*this, m_sceneView, Vantor::CopeType_Cut);
    emit m_treeModel->layoutChanged();
}

void MainWindow::on_actionCopyNode_triggered()
{
    copyNodes(*this, m_sceneView, Vantor::CopeType_Copy);
}

namespace {

// Says which bound of the model a refused paste or insert would have passed; nothing when it was not refused.
void tellRefusal(MainWindow& window, const Vantor::AssemblyCommand& command, bool paste)
{
    using Bound = Vantor::AssemblyCommand::Bound;
    const char* what = nullptr;
    // Triangles, points and segments share the MaxScenePlaced limit. Only models use
    // MaxSceneModels.
    std::uint64_t most = Vantor::MaxScenePlaced;
    switch (command.refusedFor()) {
    case Bound::None: return;
    case Bound::Models:
        what = QT_TRANSLATE_NOOP("MainWindow", "models");
        most = Vantor::MaxSceneModels;
        break;
    case Bound::Triangles: what = QT_TRANSLATE_NOOP("MainWindow", "triangles"); break;
    case Bound::Points: what = QT_TRANSLATE_NOOP("MainWindow", "points"); break;
    case Bound::Segments: what = QT_TRANSLATE_NOOP("MainWindow", "edge segments"); break;
    }
    // The default locale groups the digits of both the count and the limit.
    const QLocale locale;
    const QString text =
        paste ? MainWindow::tr("Pasting would make the model hold %1 %2, more than the %3 the viewer can show. "
                               "Nothing was pasted.")
              : MainWindow::tr("Inserting this model would make the model hold %1 %2, more than the %3 the viewer "
                               "can show. Nothing was inserted.");
    Prompts::get().warning(&window, window.windowTitle(),
                           text.arg(locale.toString(qulonglong(command.refusedCount())), MainWindow::tr(what),
                                    locale.toString(qulonglong(most))));
}

} // namespace

void MainWindow::on_actionPasteNode_triggered()
{
    const QModelIndex current = m_treeForm->treeViewStructure->currentIndex();
    if (!current.isValid())
        return;
    auto command = std::make_shared<Vantor::PasteAssemblyCommand>();
    command->setViewer(m_sceneView->getView().get());
    command->setTargetIndex(current);
    runAssemblyCommand(command);
    // The refusal is read after the command has run. If it was not refused, nothing is shown.
    tellRefusal(*this, *command, true);
}

void MainWindow::on_actionInsertNode_triggered()
{
    const QModelIndex current = m_treeForm->treeViewStructure->currentIndex();
    if (!current.isValid())
        return;
    const QString path = Prompts::get().getOpenFileName(this, tr("打开模型文件"), lastDirectory,
                                                        tr("Dazo files (*.dazo)"));
    if (path.isEmpty())
        return;
    // The last added node is reset before the load begins.
    m_lastAddedNode = nullptr;
    // The row may be gone when the read returns: the node is what the result is attached to.
    m_insertTarget = OsgTreeModel::nodeOf(current);
    // Loading runs in the background, and the result arrives later through attachInsertedModel.
    emit addFileToLoad(path, false, current, ObjectLoader::FilePath);
}

void MainWindow::attachInsertedModel(osg::Node* node)
{
    osg::ref_ptr<osg::Node> target;
    // There is nothing to do without a loaded node, or when the target no longer exists.
    if (!node || !m_insertTarget.lock(target))
        return;
    // The target is cleared at once, so a later load cannot insert under it a second time.
    m_insertTarget = nullptr;
    const QModelIndex row = m_treeModel->findIndex(target.get());
    if (!row.isValid()) {
        statusBar()->showMessage(tr("The row to insert under is gone; nothing was inserted."), 5000);
        return;
    }
    auto command = std::make_shared<Vantor::AddAssemblyCommand>();
    command->setViewer(m_sceneView->getView().get());
    command->setTargetIndex(row);
    command->setNode(node);
    runAssemblyCommand(command);
    tellRefusal(*this, *command, false);
}

void MainWindow::on_actionDragAssembly_triggered(const QList<osg::Node*>& nodes, const QModelIndex& target)
{
    if (nodes.isEmpty() || !target.isValid())
        return;
    auto command = std::make_shared<Vantor::DragAssemblyCommand>();
    command->setViewer(m_sceneView->getView().get());
    command->setTargetIndex(target);
    command->SetList(nodes);
    runAssemblyCommand(command);
}

// ---- Find next ----------------------------------------------------------------------------------

QModelIndex MainWindow::nextDepthFirst(const QAbstractItemModel* model, const QModelIndex& index)
{
    // This returns the pre-order successor. From the last row in the tree it wraps to the first
    // top-level row.
    if (!model)
        return QModelIndex();
    if (!index.isValid())
        return model->index(0, 0);
    if (model->rowCount(index) > 0)
        return model->index(0, index.column(), index);
    // The walk climbs until some ancestor has a next sibling. For example, with top-level rows R0
    // (children a, b) and R1, the successor of b is R1, and the successor of R1 wraps to R0.
    for (QModelIndex at = index; at.isValid(); at = at.parent()) {
        const QModelIndex parent = at.parent();
        if (at.row() + 1 < model->rowCount(parent))
            return model->index(at.row() + 1, index.column(), parent);
    }
    return model->index(0, index.column());
}

QModelIndex MainWindow::findNextMatch(const QAbstractItemModel* model, const QModelIndex& lastHit,
                                      const std::function<bool(const QModelIndex&)>& matches)
{
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    // With no last hit, the first row is tested on its own, since the loop only tests it again
    // after a full cycle.
    const QModelIndex start = lastHit.isValid() ? lastHit : model->index(0, 0);
    if (!lastHit.isValid() && matches(start))
        return start;
    // Every row once, then back at the start.
    for (QModelIndex at = nextDepthFirst(model, start); ; at = nextDepthFirst(model, at)) {
        if (matches(at))
            return at;
        if (at == start)
            return QModelIndex();
    }
}

// ---- Merge --------------------------------------------------------------------------------------

void MainWindow::askToMerge(const QStringList& rules, const std::function<void(Vantor::Command&)>& setUp)
{
    // One merge at a time: the last one is kept until the next, so its thread outlives this slot.
    if (auto* last = dynamic_cast<Vantor::ModelMergeCommand*>(m_mergeCommand.get()); last && last->isRunning()) {
        statusBar()->showMessage(tr("A merge is still running."), 5000);
        return;
    }
    if (Prompts::get().question(this, windowTitle(), mergeQuestion(rules), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    auto merge = std::make_shared<Vantor::ModelMergeCommand>();
    // The listener is given the current scene model before the command is set up.
    if (std::shared_ptr<OsgModelMergeListener> listener = m_sceneView->getModelMergeListener())
        listener->setSceneModel(m_sceneModel ? m_sceneModel->getModel() : nullptr);
    merge->setListener(m_sceneView->getModelMergeListener());
    merge->setMergeFaces(m_mergeFaces);
    // setUp is called synchronously here. That is why the callers' lambdas can capture their
    // locals by reference.
    setUp(*merge);
    // The command is kept after this slot returns, so its thread is not left without an owner.
    m_mergeCommand = merge;
    if (auto manager = m_sceneView->getCommandManager())
        manager->DoCommand(merge);
    if (const std::uint64_t bytes = merge->refusedBytes()) {
        // The byte count is shown in GiB with one decimal. For example, 3221225472 bytes shows as
        // 3.0.
        const auto gb = [](std::uint64_t n) { return QString::number(double(n) / double(1ull << 30), 'f', 1); };
        Prompts::get().warning(this, windowTitle(),
                               tr("This merge would build %1 GB of geometry, more than the %2 GB one merge may "
                                  "build. Nothing was merged.")
                                   .arg(gb(bytes), gb(Vantor::kMergeBudgetBytes)));
    }
}

void MainWindow::on_actionModelCombine_triggered()
{
    Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager();
    // A merge needs at least two selected nodes.
    if (!selection || selection->getSelectedList().size() < 2) {
        onCommandTipChanged(tr("请选择需要合并的节点！").toLocal8Bit().toStdString());
        return;
    }
    const NodePtrList top = selection->getTopSelectedList();
    askToMerge({tr("合并规则："), tr("1) 若一节点下的所有节点都被选中，则合并至该节点。"),
                tr("2) 若一节点下的部分节点被选中，则合并为一个MergeModel节点，该节点位于最后。"),
                tr("3) 合并命令可能会花费些许时间，请耐心等待！"), tr("4) 该操作不可回退，请谨慎执行！")},
               [&](Vantor::Command& command) { static_cast<Vantor::ModelMergeCommand&>(command).setSelectedNodeList(top); });
}

void MainWindow::on_actionModelAutoCombine_triggered()
{
    osg::Node* model = m_sceneModel ? m_sceneModel->getModel() : nullptr;
    if (!model)
        return;
    askToMerge({tr("合并规则："), tr("1) 所有子节点将被合并至根节点。"),
                tr("2) 合并命令可能会花费些许时间，请耐心等待！"), tr("3) 该操作不可回退，请谨慎执行！")},
               [&](Vantor::Command& command) { static_cast<Vantor::ModelMergeCommand&>(command).setSelectedNode(model); });
}

osg::ref_ptr<osg::Node> MainWindow::applyMergeResult(const Vantor::MergeResultMap& result)
{
    // Each merged model is matched to the sources it replaces.
    for (const auto& [merged, sources] : result) {
        auto* model = dynamic_cast<Vantor::Model*>(merged.get());
        if (!model)
            continue;
        auto* single = sources.size() == 1 ? dynamic_cast<Vantor::Model*>(sources.front().get()) : nullptr;
        // A single source with the same model ID is replaced in place, at the same child index,
        // when its parent is a model.
        if (single && single->getModelID() == model->getModelID()) {
            if (single->getNumParents() == 0)
                continue;
            osg::Group* parent = single->getParent(0);
            // When that parent is named "NodeScene", the merged model is returned, and the caller
            // makes it the whole scene.
            if (parent->getName() == "NodeScene")
                return model; // the whole scene: the caller makes it the document
            if (Vantor::Model::isModel(parent)) {
                const unsigned int index = parent->getChildIndex(single);
                parent->removeChild(single);
                parent->insertChild(index, model);
            }
            continue;
        }
        osg::Group* lastParent = nullptr;
        for (const auto& source : sources) {
            // lastParent is reset for each source, so an invalid last source leaves it null and
            // the merged model is not attached.
            lastParent = nullptr;
            if (!source.valid() || source->getNumParents() == 0)
                continue;
            lastParent = source->getParent(0);
            // Every source leaves its first parent. The merged model is then added to the parent
            // of the last source, provided that parent is a model.
            lastParent->removeChild(source.get());
        }
        if (auto* parent = dynamic_cast<Vantor::Model*>(lastParent)) {
            parent->addChild(model);
            parent->resetChildrenPlcId();
        }
    }
    // A null result means the tree was changed in place and only needs its structure refreshed.
    return nullptr;
}

void MainWindow::on_ModelCombine_triggered(MergeResultPtr result)
{
    if (!result || !m_treeModel->rootNode())
        return;
    if (Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager())
        selection->clearSelection();
    // A whole-scene result resets the loader, the picking handler and the model data before the
    // new root is set in the scene and the tree.
    if (osg::ref_ptr<osg::Node> scene = applyMergeResult(*result)) {
        if (m_loader)
            m_loader->clear();
        if (osg::ref_ptr<PickingHandler> handler = m_sceneView->getPickingHandler())
            handler->setNode(nullptr);
        clearModelData();
        m_sceneModel->setModel(scene.get());
        m_loadedRoot = scene;
        m_treeModel->setNode(scene.get());
        showNodeProperties(scene.get());
    } else {
        m_treeModel->refreshStructure();
    }
    // The stored search hit is dropped, because the merge can change the rows it pointed to.
    m_lastSearchHit = QModelIndex();
    emit m_treeModel->layoutChanged();
    // modelCombineClear reaches the listener's onClear through the connection made in
    // initModelCombine.
    emit modelCombineClear();
}

// ---- Settings and quitting ----------------------------------------------------------------------

void MainWindow::on_actionPreferences_triggered()
{
    showPreferences();
}

void MainWindow::on_actionSetting_triggered()
{
    showSystemSetting();
}

void MainWindow::on_actionQuit_triggered()
{
    close();
}
