// The annotation panel: construction, clicks, context menus and the group actions.

#include "panels/CoordinationWidget.h"

#include "common/Prompts.h"
#include "common/ShownText.h"
#include "panels/CollAttDialog.h"
#include "panels/CoordinationEntries.h"
#include "panels/CoordinationTreeWidget.h"
#include "vantor/command/CombineCommand.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/measure/RemoveMeasureCommand.h"
#include "vantor/model/NodeFlags.h"
#include "vantor/note/NoteManager.h"
#include "vantor/note/RemoveNoteCommand.h"
#include "vantor/section/RemoveSectionCommand.h"
#include "vantor/section/SectionManager.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>

#include <algorithm>

using namespace CoordinationEntries;

namespace {

// Resource paths of the menu icons; the remove icon marks both the holder of the group submenu and
// each group action inside it.
const char* const kRemoveIcon = ":/VantorViewer/icon/Tree/remove.png";
const char* const kRenameIcon = ":/VantorViewer/icon/Tree/Rename.png";
const char* const kDeleteIcon = ":/VantorViewer/icon/Tree/delete.png";

// Adds item unless an equal reference is already in the list, found by a linear search, so a node
// selected twice or reached through two tree entries yields one entry in the removal command.
template <class T>
void appendOnce(std::list<osg::ref_ptr<T>>& list, T* item)
{
    if (std::find(list.begin(), list.end(), osg::ref_ptr<T>(item)) == list.end())
        list.emplace_back(item);
}

} // namespace

// Sets up the tree as an extended-selection, drag-and-drop view whose context menu is served by
// this widget; busy starts false and the category entries are created last.
CoordinationWidget::CoordinationWidget(QWidget* parent, std::shared_ptr<Vantor::CommandManager> commands)
    : QWidget(parent)
    , commandManager(commands)
{
    setAccessibleName(tr("Annotation panel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    treeWidget = new CoordinationTreeWidget;
    layout->addWidget(treeWidget);
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeWidget->setColumnCount(1);
    treeWidget->setHeaderLabel(tr("Coordination"));
    treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    treeWidget->setDefaultDropAction(Qt::MoveAction);
    treeWidget->setDragDropMode(QAbstractItemView::DragDrop);

    // Clicks and check changes go through connectTreeInput so the selection mirror can unhook and
    // rehook them as one pair.
    connectTreeInput(true);
    connect(treeWidget, &QWidget::customContextMenuRequested, this,
            &CoordinationWidget::on_treeViewStructure_customContextMenuRequested);
    connect(treeWidget, &QTreeWidget::itemDoubleClicked, this, &CoordinationWidget::treeWidgetitemDoubleClick);
    // edit is overloaded in QAbstractItemView, so QOverload picks the index form; emitting
    // editTreeItem opens the inline editor on that index.
    connect(this, &CoordinationWidget::editTreeItem, treeWidget,
            QOverload<const QModelIndex&>::of(&QAbstractItemView::edit));
    connect(treeWidget, &CoordinationTreeWidget::updateNode, this, &CoordinationWidget::updateNode);
    // The tree reports its editor opening and closing through LookChange, which sets busy.
    connect(treeWidget, &CoordinationTreeWidget::LookChange, this, &CoordinationWidget::LookChange);

    busy = false;
    createTopItems();
}

void CoordinationWidget::setSelectionManager(Vantor::ISelectionManager* manager)
{
    selectionManager = manager;
}

// Qt::UniqueConnection makes repeated calls with true harmless: a second call adds no duplicate
// connection, so each click or check change reaches its slot once.
void CoordinationWidget::connectTreeInput(bool on)
{
    if (on) {
        connect(treeWidget, &QTreeWidget::itemClicked, this, &CoordinationWidget::treeWidgetitemClick,
                Qt::UniqueConnection);
        connect(treeWidget, &QTreeWidget::itemChanged, this, &CoordinationWidget::DisableNode, Qt::UniqueConnection);
    } else {
        disconnect(treeWidget, &QTreeWidget::itemChanged, this, &CoordinationWidget::DisableNode);
        disconnect(treeWidget, &QTreeWidget::itemClicked, this, &CoordinationWidget::treeWidgetitemClick);
    }
}

// Clears the tree and adds the PMI, note, measure and section categories in that order, each
// checked; the rebuilds later find them again by their text through topLevelByText.
void CoordinationWidget::createTopItems()
{
    treeWidget->clear();
    const struct
    {
        QString text;
        const char* icon;
    } categories[] = {
        {QString::fromLatin1(PmiText), ":/VantorViewer/icon/Tree/pmi.png"},
        {noteCategory(), ":/VantorViewer/icon/Tree/note.png"},
        {measureCategory(), ":/VantorViewer/icon/Tree/measure.png"},
        {sectionCategory(), ":/VantorViewer/icon/Tree/section.png"},
    };
    for (const auto& c : categories) {
        auto* item = new QTreeWidgetItem(TopLevelType);
        item->setText(0, c.text);
        item->setIcon(0, QIcon(QString::fromLatin1(c.icon)));
        item->setCheckState(0, Qt::Checked);
        treeWidget->addTopLevelItem(item);
    }
}

// Resets the view and forgets every group number, leaving only the category entries; the header
// and menu policy are set again after clear.
void CoordinationWidget::resetTree()
{
    treeWidget->clear();
    treeWidget->setColumnCount(1);
    treeWidget->setHeaderLabel(tr("Coordination"));
    treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    treeWidget->groupNames.clear();
    createTopItems();
}

// Linear scan of top-level entries only, returning the first whose text matches exactly, or
// nullptr; categories and group entries are searched alike.
QTreeWidgetItem* CoordinationWidget::topLevelByText(const QString& text) const
{
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i)
        if (treeWidget->topLevelItem(i)->text(0) == text)
            return treeWidget->topLevelItem(i);
    return nullptr;
}

// ---- clicks ------------------------------------------------------------------------------------

void CoordinationWidget::treeWidgetitemClick(QTreeWidgetItem* item, int)
{
    // Only leaf annotation entries act: top-level items, entries with children and a busy panel
    // (open editor or rebuild) are ignored.
    if (busy || !item || !item->parent() || item->childCount() > 0)
        return;
    // Exactly Ctrl, with no other modifier, toggles this one node in the scene selection with
    // false as the second argument; otherwise every node of the tree selection is sent with true.
    if (QApplication::keyboardModifiers() == Qt::ControlModifier) {
        osg::Node* node = nodeOf(item);
        if (!node)
            return;
        if (Vantor::isNodeSelected(node))
            emit unSelectNode(NodePtrList{node});
        else
            emit selectNode(NodePtrList{node}, false);
        return;
    }
    NodePtrList nodes;
    for (QTreeWidgetItem* selected : treeWidget->selectedItems())
        if (osg::Node* node = nodeOf(selected))
            nodes.emplace_back(node);
    emit selectNode(nodes, true);
}

// ---- group numbers and names ---------------------------------------------------------------------

int CoordinationWidget::getkey()
{
    const QList<int> numbers = treeWidget->groupNames.keys(); // ascending
    if (numbers.isEmpty())
        return 0;
    // Counts up from the smallest number while the numbers stay consecutive and returns the first
    // gap or one past the end: keys {2,3,5} give 4, keys {0,1} give 2, no keys give 0. A gap below
    // the smallest key is not used.
    int counter = numbers.first();
    for (int number : numbers) {
        if (number != counter)
            break;
        ++counter;
    }
    return counter;
}

int CoordinationWidget::CreatGroupNum(const QString& name, int d)
{
    // Number n is taken when a top-level entry already shows name for 0, or name_n otherwise; with
    // d 0 and entries for name and name_1 present, 0 and 1 are taken and 2 is returned. A result
    // of 0 means the form for d is free.
    auto taken = [&](int n) { return topLevelByText(n == 0 ? name : name + "_" + QString::number(n)) != nullptr; };
    if (!taken(d))
        return 0;
    int n = d + 1;
    while (taken(n))
        ++n;
    return n;
}

QString CoordinationWidget::newGroupName()
{
    // The base name goes through tr and gets a suffix only when an entry with that text exists, so
    // the second new group gets _1 after the base.
    const QString base = tr("新建组");
    const int n = CreatGroupNum(base, 0);
    return n == 0 ? base : base + "_" + QString::number(n);
}

// Group entries are top-level and keep their group number under NodeRole in DataColumn; a check
// state is set only when checked is true.
QTreeWidgetItem* CoordinationWidget::makeGroupEntry(const QString& name, int number, bool checked)
{
    auto* item = new QTreeWidgetItem(TopLevelType);
    item->setText(0, name);
    item->setData(DataColumn, NodeRole, number);
    if (checked)
        item->setCheckState(0, Qt::Checked);
    item->setFlags(GroupFlags);
    return item;
}

// ---- context menu ------------------------------------------------------------------------------

QMenu* CoordinationWidget::buildContextMenu(QTreeWidgetItem* under)
{
    // The menu is parented to this widget; the caller shows it and schedules its deletion, while
    // branches that offer nothing delete it here and return nullptr.
    auto* menu = new QMenu(this);
    menu->setAccessibleName(tr("Annotation menu"));
    using Slot = void (CoordinationWidget::*)();
    // Labels the action with the translated text and names it with the untranslated key,
    // connecting it only when a slot is given; submenu holders are created with no slot.
    auto add = [&](QMenu* to, const char* text, const char* icon, Slot slot) {
        QAction* action = icon ? to->addAction(QIcon(QString::fromLatin1(icon)), tr(text)) : to->addAction(tr(text));
        action->setObjectName(QString::fromLatin1(text));
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Fills a submenu with a new-group action carrying -1 and then one action per known group
    // carrying its number. Every action in the submenu also reaches on_actionGoToGroup_triggered
    // through the submenu's triggered signal, which is why the new-group action carries -1: that
    // handler skips it while the action's own triggered runs on_actionGoToNewGroup_triggered.
    auto groupSubmenu = [&](QAction* holder) {
        auto* sub = new QMenu(menu);
        sub->setAccessibleName(tr("Groups"));
        QAction* fresh = add(sub, QT_TR_NOOP("actionGoToNewGroupNode"), kRemoveIcon,
                             &CoordinationWidget::on_actionGoToNewGroup_triggered);
        fresh->setData(-1);
        sub->addSeparator();
        for (auto it = treeWidget->groupNames.cbegin(); it != treeWidget->groupNames.cend(); ++it) {
            QAction* group = sub->addAction(QIcon(QString::fromLatin1(kRemoveIcon)), shownText(it.value()));
            group->setData(it.key());
        }
        connect(sub, &QMenu::triggered, this, &CoordinationWidget::on_actionGoToGroup_triggered);
        holder->setMenu(sub);
    };

    QTreeWidgetItem* current = treeWidget->currentItem();
    // Right-clicking empty space offers only group creation.
    if (!under) {
        add(menu, QT_TR_NOOP("CreateNode"), ":/VantorViewer/treeview/Compound.png", &CoordinationWidget::CreatGroup);
        return menu;
    }
    if (!current) {
        delete menu;
        return nullptr;
    }
    // The entry under the cursor picks the branch but the current entry supplies the text tested:
    // PMI gets no menu, a category offers moving its annotations to a group or clearing them, and
    // any other top-level entry offers rename, revert and delete.
    if (under->type() == TopLevelType) {
        const QString text = current->text(0);
        if (isPmiCategoryText(text)) {
            delete menu;
            return nullptr;
        }
        if (isCategoryText(text)) {
            groupSubmenu(add(menu, QT_TR_NOOP("actionGoToNewGroupNode"), kRemoveIcon, nullptr));
            add(menu, QT_TR_NOOP("actionClearNode"), nullptr, &CoordinationWidget::on_actionClearGroupChildNode_triggered);
        } else {
            add(menu, QT_TR_NOOP("actionRenameNode"), kRenameIcon, &CoordinationWidget::on_actionRenameNode_triggered);
            add(menu, QT_TR_NOOP("RevertNode"), nullptr, &CoordinationWidget::on_actionRevertNode_triggered);
            add(menu, QT_TR_NOOP("DeleteNode"), kDeleteIcon, &CoordinationWidget::on_actionDeleteNode_triggered);
        }
        return menu;
    }
    // For an annotation, edit and view properties appear only with exactly one entry selected, and
    // revert appears only when the parent is not a category.
    if (under->type() == AnnotationType) {
        QTreeWidgetItem* parent = current->parent();
        if (!parent || isPmiCategoryText(parent->text(0))) {
            delete menu;
            return nullptr;
        }
        if (treeWidget->selectedItems().size() == 1) {
            add(menu, QT_TR_NOOP("actionEditProperties"), nullptr, &CoordinationWidget::on_actionEditProperties_triggered);
            add(menu, QT_TR_NOOP("actionViewProperties"), nullptr, &CoordinationWidget::on_actionViewProperties_triggered);
        }
        add(menu, QT_TR_NOOP("actionRenameNode"), kRenameIcon, &CoordinationWidget::on_actionRenameNode_triggered);
        groupSubmenu(add(menu, QT_TR_NOOP("actionGoToGroupNode"), kRemoveIcon, nullptr));
        if (!isCategoryText(parent->text(0)))
            add(menu, QT_TR_NOOP("RevertNode"), nullptr, &CoordinationWidget::on_actionRevertNode_triggered);
        add(menu, QT_TR_NOOP("DeleteNode"), kDeleteIcon, &CoordinationWidget::on_actionDeleteNode_triggered);
        return menu;
    }
    delete menu;
    return nullptr;
}

// Ignored while busy, so no menu opens over an inline editor or during a rebuild; itemAt and
// mapToGlobal both work in viewport coordinates, the space customContextMenuRequested reports for
// a tree view.
void CoordinationWidget::on_treeViewStructure_customContextMenuRequested(const QPoint& pos)
{
    if (busy)
        return;
    QMenu* menu = buildContextMenu(treeWidget->itemAt(pos));
    if (!menu)
        return;
    Prompts::get().execMenu(menu, treeWidget->viewport()->mapToGlobal(pos));
    // The menu is freed through the event loop once execMenu has returned.
    menu->deleteLater();
}

// ---- removal -------------------------------------------------------------------------------------

void CoordinationWidget::removeNodes(const std::vector<osg::Node*>& nodes)
{
    // Splits the nodes by concrete type, dropping duplicates and any node that is none of the
    // three types, so each kind goes to its own manager's remove command.
    std::list<osg::ref_ptr<Vantor::Section>> sections;
    std::list<osg::ref_ptr<Vantor::Measure>> measures;
    std::list<osg::ref_ptr<Vantor::Note>> notes;
    for (osg::Node* node : nodes) {
        if (auto* section = dynamic_cast<Vantor::Section*>(node))
            appendOnce(sections, section);
        else if (auto* measure = dynamic_cast<Vantor::Measure*>(node))
            appendOnce(measures, measure);
        else if (auto* note = dynamic_cast<Vantor::Note*>(node))
            appendOnce(notes, note);
    }
    // All removals are wrapped in one CombineCommand and passed to DoCommand in a single call; if
    // the command manager no longer exists, nothing is removed. With no matching nodes the empty
    // combined command is still issued.
    auto combined = std::make_shared<Vantor::CombineCommand>();
    if (!sections.empty()) {
        auto command = std::make_shared<Vantor::RemoveSectionCommand>();
        command->setSectionManagerPtr(sectionManager.get());
        command->setSections(sections);
        combined->AddCommand(command);
    }
    if (!measures.empty()) {
        auto command = std::make_shared<Vantor::RemoveMeasureCommand>();
        command->setMeasureManagerPtr(measureManager.get());
        command->setMeasures(measures);
        combined->AddCommand(command);
    }
    if (!notes.empty()) {
        auto command = std::make_shared<Vantor::RemoveNoteCommand>();
        command->setNoteManagerPtr(noteManager.get());
        command->setNotes(notes);
        combined->AddCommand(command);
    }
    if (auto commands = commandManager.lock())
        commands->DoCommand(combined);
}

// Deletes every selected annotation when the current entry is a child, or a whole user group with
// its annotations when it is top-level; categories cannot be deleted.
void CoordinationWidget::on_actionDeleteNode_triggered()
{
    QTreeWidgetItem* current = treeWidget->currentItem();
    if (!current)
        return;
    if (current->parent()) {
        std::vector<osg::Node*> nodes;
        for (QTreeWidgetItem* item : treeWidget->selectedItems())
            if (osg::Node* node = nodeOf(item))
                nodes.push_back(node);
        removeNodes(nodes);
        updateNode();
        return;
    }
    if (isCategoryText(current->text(0)))
        return;
    // The group number is read before the entry is taken so groupNames can drop it;
    // takeTopLevelItem detaches the entry, which is then deleted.
    const int number = groupNumberOf(current);
    std::vector<osg::Node*> nodes;
    for (int i = 0; i < current->childCount(); ++i)
        if (osg::Node* node = nodeOf(current->child(i)))
            nodes.push_back(node);
    removeNodes(nodes); // the rebuild takes the group's children; the group entry itself stays
    treeWidget->groupNames.remove(number);
    delete treeWidget->takeTopLevelItem(treeWidget->indexOfTopLevelItem(current));
    updateNode();
}

// Removes the annotations under a top-level entry, category or group, leaving the entry itself in
// place; does nothing for a child entry.
void CoordinationWidget::on_actionClearGroupChildNode_triggered()
{
    QTreeWidgetItem* current = treeWidget->currentItem();
    if (!current || current->parent())
        return;
    std::vector<osg::Node*> nodes;
    for (int i = 0; i < current->childCount(); ++i)
        if (osg::Node* node = nodeOf(current->child(i)))
            nodes.push_back(node);
    removeNodes(nodes);
    updateNode();
}

// ---- grouping ----------------------------------------------------------------------------------

void CoordinationWidget::on_actionRevertNode_triggered()
{
    // A selected child entry clears its own annotation's group membership; a selected top-level
    // entry clears it for each of its children. updateNode then announces the change to the
    // managers.
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        if (item->parent()) {
            CoordinationEntries::clearGroup(nodeOf(item));
            continue;
        }
        for (int i = 0; i < item->childCount(); ++i)
            CoordinationEntries::clearGroup(nodeOf(item->child(i)));
    }
    updateNode();
}

// Same membership clearing for the children of the current top-level entry, refused while busy or
// on a child entry; no updateNode follows here.
void CoordinationWidget::on_actionRestoreGroupChildNode_triggered()
{
    QTreeWidgetItem* current = treeWidget->currentItem();
    if (busy || !current || current->parent())
        return;
    for (int i = 0; i < current->childCount(); ++i)
        CoordinationEntries::clearGroup(nodeOf(current->child(i)));
}

// Takes the current child entry out of its parent; the annotation itself is not touched and the
// arguments are not read.
void CoordinationWidget::currentItem(QString&, int)
{
    QTreeWidgetItem* current = treeWidget->currentItem();
    if (current && current->parent())
        current->parent()->removeChild(current);
}

// Same selection rule as revert: a selected annotation is assigned directly, a selected top-level
// entry passes on each child, so one selected group moves its whole content.
void CoordinationWidget::assignSelected(int number, const QString& name)
{
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        if (item->parent()) {
            assignGroup(nodeOf(item), number, name);
            continue;
        }
        for (int i = 0; i < item->childCount(); ++i)
            assignGroup(nodeOf(item->child(i)), number, name);
    }
}

// Receives every action of a group submenu; -1 marks the new-group action, handled by its own
// slot. The name passed is the one stored for that number in groupNames.
void CoordinationWidget::on_actionGoToGroup_triggered(QAction* action)
{
    if (!action)
        return;
    const int number = action->data().toInt();
    if (number == -1)
        return;
    assignSelected(number, treeWidget->groupNames.value(number));
    updateNode();
}

// getkey picks the number and newGroupName the free name; the number is entered in groupNames
// before the selection is assigned. The entry starts unchecked, is then made current and opened
// for renaming.
void CoordinationWidget::on_actionGoToNewGroup_triggered()
{
    const int number = getkey();
    const QString name = newGroupName();
    QTreeWidgetItem* group = makeGroupEntry(name, number, false);
    treeWidget->groupNames[number] = name;
    treeWidget->addTopLevelItem(group);
    assignSelected(number, name);
    updateNode();
    treeWidget->setCurrentItem(group);
    treeWidget->editIndex = treeWidget->currentIndex();
    emit editTreeItem(treeWidget->currentIndex());
}

// Creates an empty, checked group entry on the number from getkey and opens its name for editing
// at once; refused while busy.
void CoordinationWidget::CreatGroup()
{
    if (busy)
        return;
    const int number = getkey();
    QTreeWidgetItem* group = makeGroupEntry(newGroupName(), number, true);
    treeWidget->groupNames[number] = group->text(0);
    treeWidget->addTopLevelItem(group);
    treeWidget->setCurrentItem(group);
    treeWidget->editIndex = treeWidget->currentIndex();
    emit editTreeItem(treeWidget->currentIndex());
}

// Managers not yet handed in by the update tree calls are skipped; each set manager is notified
// with nullptr as the node, then an empty selection is emitted with true.
void CoordinationWidget::updateNode()
{
    if (auto sections = sectionManager.get())
        sections->NotifySectionChanged(nullptr);
    if (auto notes = noteManager.get())
        notes->NotifyNoteChanged(nullptr);
    if (auto measures = measureManager.get())
        measures->NotifyMeasureChanged(nullptr);
    emit selectNode(NodePtrList(), true);
}

// ---- rename and properties ---------------------------------------------------------------------

void CoordinationWidget::rename()
{
    // With nothing current the index is invalid and no editor is requested.
    const QModelIndex index = treeWidget->currentIndex();
    if (!index.isValid())
        return;
    // The tree reports an editor that really opened (LookChange(true)); a category or PMI entry opens
    // none and leaves the panel free.
    treeWidget->editIndex = index;
    emit editTreeItem(index);
}

void CoordinationWidget::on_actionRenameNode_triggered()
{
    rename();
}

void CoordinationWidget::treeWidgetitemDoubleClick(QTreeWidgetItem*, int)
{
    rename();
}

// While true, clicks, context menus, CreatGroup and the selection mirror are ignored; the tree
// sets it while an editor is open and BusyScope sets it during rebuilds.
void CoordinationWidget::LookChange(bool value)
{
    busy = value;
}

// Point notes bring their own edit and view dialogs; any other node must have annotation data from
// annotationOf and then opens the attribute dialog modally, read-only unless editable.
void CoordinationWidget::showProperties(bool editable)
{
    osg::Node* node = nodeOf(treeWidget->currentItem());
    if (!node)
        return;
    if (auto* pointNote = dynamic_cast<Vantor::PointNote*>(node)) {
        if (editable)
            pointNote->EditProperties();
        else
            pointNote->ViewProperties();
        return;
    }
    if (!annotationOf(node))
        return;
    CollaborativeAttributeDialog dialog(node);
    dialog.setEditable(editable);
    Prompts::get().exec(&dialog);
}

void CoordinationWidget::on_actionEditProperties_triggered()
{
    showProperties(true);
}

void CoordinationWidget::on_actionViewProperties_triggered()
{
    showProperties(false);
}
