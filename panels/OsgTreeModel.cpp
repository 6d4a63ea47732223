/*
 * Presents a tree of Vantor::Model nodes as a three-column Qt item model with one top row for the
 * root node. Each index carries its node as the internal pointer: rows below a model come from
 * getModelChild, and parent() climbs first parents, taking rows from the stored place ids. A
 * change to a check box sets node masks: on the node, on the whole selection when the node is part
 * of it, down through its model children, and up through its model ancestors. After that, a
 * dataChanged signal goes out for each changed row. Searches, expansion bookkeeping and bulk
 * signals all share one pre-order walk. Drags carry node addresses, which are accepted only from
 * this model's last drag and only for nodes still in the tree.
 */
#include "panels/OsgTreeModel.h"

#include "common/ShownText.h"
#include "panels/PanelResources.h"

#include "vantor/command/ISelectionManager.h"
#include "vantor/model/Model.h"
#include "vantor/model/NodeFlags.h"

#include <QAbstractItemView>
#include <QColor>
#include <QDataStream>
#include <QHash>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>

#include <vector>

// Key under which mimeData stores the dragged addresses and under which canDropMimeData,
// dropMimeData and readPayload look for them.
const char* const OsgTreeModel::PayloadFormat = "TreeModel";

namespace {

// Every mask bit set: the mask a checked row gets, and the only mask updateAncestors counts as a
// shown child; a child with some bits cleared counts as hidden.
constexpr osg::Node::NodeMask kShown = 0xFFFFFFFFu;
// Name, class name and descriptions; selectFlaggedRows stretches each range over all of them.
constexpr int kColumns = 3;
// Deeper than any assembly; stops a climb through a cycle of first parents.
constexpr int kMaxDepth = 100000;

// A group with no osg children at all; such rows are drawn grey and always show unchecked,
// whatever their mask.
bool isEmptyGroup(const osg::Node* node)
{
    const osg::Group* group = node->asGroup();
    return group && group->getNumChildren() == 0;
}

Vantor::Model* asModel(osg::Node* node) { return dynamic_cast<Vantor::Model*>(node); }

// Only parent 0 counts, so a node under several parents belongs to its first one for parent(); a
// first parent that is not a model gives null and ends any climb.
Vantor::Model* firstParentModel(const osg::Node* node)
{
    return node->getNumParents() > 0 ? dynamic_cast<Vantor::Model*>(const_cast<osg::Node*>(node)->getParent(0))
                                     : nullptr;
}

} // namespace

OsgTreeModel::OsgTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    initPanelResources();
    m_assemblyIcon = QIcon(QStringLiteral(":/VantorViewer/icon/Tree/root.png"));
    m_partIcon = QIcon(QStringLiteral(":/VantorViewer/icon/Tree/child.png"));
}

OsgTreeModel::~OsgTreeModel() = default;

void OsgTreeModel::setSelectionManager(Vantor::ISelectionManager* manager) { m_selectionManager = manager; }

Vantor::ISelectionManager* OsgTreeModel::selectionManager() const { return m_selectionManager.get(); }

// An invalid index (the invisible root) gives null.
osg::Node* OsgTreeModel::nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<osg::Node*>(index.internalPointer()) : nullptr;
}

// Pre-order walk of the subtree under start (the whole tree for an invalid start); stops when visit
// answers true and then answers true itself.
template <typename F>
bool OsgTreeModel::walk(const QModelIndex& start, F&& visit) const
{
    // Rows are pushed last to first so that they pop in ascending order, which makes the walk
    // pre-order. An invalid start holds only the single top row, since rowCount() of the invisible
    // root is 1.
    std::vector<QModelIndex> stack;
    if (start.isValid()) {
        stack.push_back(start);
    } else {
        for (int row = rowCount(QModelIndex()) - 1; row >= 0; --row)
            stack.push_back(index(row, 0));
    }
    while (!stack.empty()) {
        const QModelIndex current = stack.back();
        stack.pop_back();
        if (!current.isValid())
            continue;
        if (visit(current))
            return true;
        // Children hang off column 0 only (rowCount answers 0 for other columns), so a start in
        // column 1 or 2 moves to column 0 before its children are read.
        const QModelIndex first = current.sibling(current.row(), 0);
        for (int row = rowCount(first) - 1; row >= 0; --row)
            stack.push_back(index(row, 0, first));
    }
    return false;
}

void OsgTreeModel::setNode(osg::Node* node)
{
    // Indexes of the view must not outlive the nodes they point at.
    if (m_treeView && m_treeView->model() == this) {
        if (QItemSelectionModel* selection = m_treeView->selectionModel())
            selection->clear();
        m_treeView->setCurrentIndex(QModelIndex());
    }
    beginResetModel();
    m_root = node;
    endResetModel();
}

void OsgTreeModel::refreshStructure()
{
    // Expansion is kept only for a QTreeView that shows this model; any other view just gets the
    // reset.
    auto* tree = qobject_cast<QTreeView*>(m_treeView.data());
    if (tree && tree->model() != this)
        tree = nullptr;
    // Keyed by node address because indexes do not survive the reset; a node that has left the
    // tree matches no row afterwards.
    QSet<const osg::Node*> expanded;
    if (tree) {
        walk(QModelIndex(), [&](const QModelIndex& index) {
            if (tree->isExpanded(index))
                expanded.insert(nodeOf(index));
            return false;
        });
    }
    // The change has happened: the view's current row and selection may point at nodes that are gone,
    // so they must not be touched (clearing a selection asks for its rows' parents). The reset
    // invalidates them without looking at them, and the view drops them.
    beginResetModel();
    endResetModel();
    // The walk visits every row, collapsed or not, so a kept node that now sits at another place
    // is expanded there.
    if (tree && !expanded.isEmpty()) {
        walk(QModelIndex(), [&](const QModelIndex& index) {
            if (expanded.contains(nodeOf(index)))
                tree->expand(index);
            return false;
        });
    }
}

QModelIndex OsgTreeModel::findIndex(osg::Node* node, const QModelIndex& start) const
{
    QModelIndex found;
    walk(start, [&](const QModelIndex& index) {
        // A null node never matches, so looking for null finds nothing.
        if (nodeOf(index) && nodeOf(index) == node) {
            found = index;
            return true;
        }
        return false;
    });
    return found;
}

QModelIndex OsgTreeModel::findIndexByName(const QString& text, const QModelIndex& start) const
{
    const std::string name = text.toStdString();
    QModelIndex found;
    walk(start, [&](const QModelIndex& index) {
        const osg::Node* node = nodeOf(index);
        // The first hit in pre-order wins; later rows with the same name are never reached.
        if (node && node->getName() == name) {
            found = index;
            return true;
        }
        return false;
    });
    return found;
}

void OsgTreeModel::collectIndexes(QMap<osg::Node*, QModelIndex>& map, const QModelIndex& index) const
{
    walk(index, [&](const QModelIndex& current) {
        // insert replaces, so a node shown under two model parents keeps the index that the walk
        // reached last.
        map.insert(nodeOf(current), current);
        return false;
    });
}

QModelIndexList OsgTreeModel::flaggedRows() const
{
    QModelIndexList rows;
    walk(QModelIndex(), [&](const QModelIndex& index) {
        if (const osg::Node* node = nodeOf(index); node && Vantor::isNodeSelected(node))
            rows.append(index);
        return false;
    });
    return rows;
}

void OsgTreeModel::selectFlaggedRows(QItemSelectionModel& selectionModel) const
{
    // A selection model compares its ranges pair by pair (selectedRows() too): neighbouring rows of
    // one parent go in one range, over every column as a selection of whole rows keeps them, and the
    // ranges are compared as they stand, so a whole model selected costs its rows, not their square.
    QItemSelection rows;
    // first and last bound the current run of adjacent flagged siblings; both are invalid before
    // the first flagged row.
    QModelIndex first, last;
    const auto endRun = [&] {
        // Each range ends in the last column, the form a Rows selection stores, so the equality
        // test below can match.
        if (first.isValid())
            rows.append(QItemSelectionRange(first, index(last.row(), kColumns - 1, last.parent())));
    };
    for (const QModelIndex& row : flaggedRows()) {
        // Flagged rows 2 and 3 of P, then a flagged child of row 3, then row 4 of P give three
        // ranges (2–3, the child, 4), because pre-order puts the child between the siblings.
        if (last.isValid() && row.row() == last.row() + 1 && row.parent() == last.parent()) {
            last = row;
            continue;
        }
        endRun();
        first = last = row;
    }
    endRun();
    // An equal selection is left alone, so the view gets no selection change; the test compares
    // range by range, so the same rows split differently are selected again.
    if (selectionModel.selection() == rows)
        return;
    selectionModel.select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Every node reachable from the top row: the only addresses readPayload will accept.
QSet<const osg::Node*> OsgTreeModel::nodesOfTree() const
{
    QSet<const osg::Node*> nodes;
    walk(QModelIndex(), [&](const QModelIndex& index) {
        if (const osg::Node* node = nodeOf(index))
            nodes.insert(node);
        return false;
    });
    return nodes;
}

QModelIndex OsgTreeModel::rowIndex(Vantor::Model* parentModel, osg::Node* node) const
{
    // The place a model keeps is its row; a stale place falls back to a look along the siblings.
    int row = static_cast<Vantor::Model*>(node)->getPlcId();
    // node must be a Vantor::Model, since its place id is read unchecked. If the place id is 3 and
    // getModelChild(3) is the node, the row is 3 at once. Otherwise the children are scanned from
    // 0 and the first match gives the row, or the index is invalid.
    if (parentModel->getModelChild(unsigned(row)) != node) {
        row = -1;
        for (unsigned int i = 0; i < parentModel->getModelChildrenNum(); ++i) {
            if (parentModel->getModelChild(i) == node) {
                row = int(i);
                break;
            }
        }
        if (row < 0)
            return QModelIndex();
    }
    return createIndex(row, 0, node);
}

QModelIndex OsgTreeModel::indexOfNode(osg::Node* node) const
{
    if (!node || !m_root)
        return QModelIndex();
    if (node == m_root.get())
        return createIndex(0, 0, node);
    // Apart from the root, only models occupy rows, so any other node is outside the tree.
    if (!asModel(node))
        return QModelIndex();
    // The node belongs to the tree when its chain of first parents reaches the root through models.
    const osg::Node* current = node;
    // Every step must land on a model, or the node hangs outside the tree; kMaxDepth ends a cycle
    // of first parents that never reaches the root.
    for (int depth = 0; current != m_root.get(); ++depth) {
        const Vantor::Model* parent = firstParentModel(current);
        if (!parent || depth > kMaxDepth)
            return QModelIndex();
        current = parent;
    }
    return rowIndex(firstParentModel(node), node);
}

QModelIndex OsgTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks row and column against rowCount and columnCount of parent, so the child read
    // below exists by count.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, m_root.get());
    auto* model = asModel(nodeOf(parent));
    // A parent row that is not a model, or a null child, gives no index.
    osg::Node* child = model ? model->getModelChild(unsigned(row)) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex OsgTreeModel::parent(const QModelIndex& child) const
{
    osg::Node* node = nodeOf(child);
    // The top row's parent is the invisible root.
    if (!node || node == m_root.get())
        return QModelIndex();
    Vantor::Model* parentModel = firstParentModel(node);
    if (!parentModel)
        return QModelIndex();
    // A parent that is the root sits in top row 0.
    if (parentModel == m_root.get())
        return createIndex(0, 0, parentModel);
    // Otherwise the parent's row is its place under its own first parent, which therefore must be
    // a model too.
    Vantor::Model* grandParent = firstParentModel(parentModel);
    if (!grandParent)
        return QModelIndex();
    return rowIndex(grandParent, parentModel);
}

int OsgTreeModel::rowCount(const QModelIndex& parent) const
{
    // Always one top row; children exist only under column 0 of a model's row.
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    auto* model = asModel(nodeOf(parent));
    return model ? int(model->getModelChildrenNum()) : 0;
}

int OsgTreeModel::columnCount(const QModelIndex&) const { return kColumns; }

bool OsgTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant OsgTreeModel::data(const QModelIndex& index, int role) const
{
    const osg::Node* node = nodeOf(index);
    if (!node)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0) {
            if (node->getName().empty())
                return tr("<unnamed>");
            return shownText(node->getName());
        }
        if (column == 1)
            return QString::fromUtf8(node->className());
        if (column == 2) {
            // Descriptions are joined one per line. Appending stops once the text passes
            // ShownTextLength, and shownText then cuts the result.
            QString text;
            for (const std::string& description : node->getDescriptions()) {
                if (text.size() > ShownTextLength)
                    break;
                text += shownText(description) + QLatin1Char('\n');
            }
            return shownText(text);
        }
        return QVariant();
    case Qt::DecorationRole:
        // Only model rows get an icon: the assembly icon with children, the part icon without.
        if (column == 0)
            if (auto* model = dynamic_cast<const Vantor::Model*>(node))
                return model->getModelChildrenNum() > 0 ? m_assemblyIcon : m_partIcon;
        return QVariant();
    case Qt::BackgroundRole:
        // The node's selected flag paints the name cell, so the highlight follows the nodes' flags
        // and not the view's own selection.
        if (column == 0)
            return Vantor::isNodeSelected(node) ? QColor(QStringLiteral("#0e81dc")) : QColor(QStringLiteral("#FFFFFF"));
        return QVariant();
    case Qt::ForegroundRole:
        if (column == 0 && isEmptyGroup(node))
            return QColor(QStringLiteral("#b6b6b6"));
        return QVariant();
    case Qt::CheckStateRole:
        if (column != 0)
            return QVariant();
        // An empty group shows unchecked even with a nonzero mask; otherwise any nonzero mask
        // counts as checked, not only kShown.
        if (isEmptyGroup(node))
            return int(Qt::Unchecked);
        return node->getNodeMask() != 0 ? int(Qt::Checked) : int(Qt::Unchecked);
    default:
        return QVariant();
    }
}

void OsgTreeModel::updateAncestors(osg::Node* node, QSet<osg::Node*>& changed)
{
    // A work list instead of recursion. Each model parent is pushed after its update, so the climb
    // runs up every path of model parents. steps caps the nodes taken off the list at kMaxDepth,
    // which also ends a cycle.
    std::vector<osg::Node*> pending{node};
    for (int steps = 0; !pending.empty() && steps < kMaxDepth; ++steps) {
        osg::Node* current = pending.back();
        pending.pop_back();
        for (osg::Group* parentGroup : current->getParents()) {
            auto* parent = asModel(parentGroup);
            // A parent that is not a model is neither updated nor climbed through.
            if (!parent)
                continue;
            unsigned int shown = 0;
            // Children masked 0, 0xFF and 0xFFFFFFFF give shown 1, and the parent shows; children
            // masked 0 and 0xFF give 0, and it hides.
            for (unsigned int i = 0; i < parent->getModelChildrenNum(); ++i)
                if (parent->getModelChild(i)->getNodeMask() == kShown)
                    ++shown;
            const osg::Node::NodeMask before = parent->getNodeMask();
            parent->setVisible(shown >= 1, false);
            // Only a real mask change is recorded for a signal.
            if (parent->getNodeMask() != before)
                changed.insert(parent);
            pending.push_back(parent);
        }
    }
}

void OsgTreeModel::setMaskOfSelection(osg::Node* node, osg::Node::NodeMask mask, QSet<osg::Node*>& changed)
{
    Vantor::ISelectionManager* selection = m_selectionManager.get();
    if (!selection)
        return;
    // The mask spreads to the whole selection only when the clicked node is part of it; a click on
    // an unselected row changes that row alone.
    NodePtrList& selected = selection->getSelectedList();
    bool among = false;
    for (const auto& n : selected)
        among = among || n.get() == node;
    if (!among)
        return;
    for (const auto& n : selected) {
        // Expired entries and entries already at the mask are skipped and not recorded.
        if (!n.valid() || n->getNodeMask() == mask)
            continue;
        n->setNodeMask(mask);
        changed.insert(n.get());
    }
}

void OsgTreeModel::emitChangedBelow(osg::Node* node)
{
    // One signal per parent row covering its children: the whole subtree changed.
    const QModelIndex start = indexOfNode(node);
    if (!start.isValid())
        return;
    walk(start, [&](const QModelIndex& index) {
        const int rows = rowCount(index);
        // The signals name no roles, so views reread every role of those rows.
        if (rows > 0)
            emit dataChanged(this->index(0, 0, index), this->index(rows - 1, 0, index));
        return false;
    });
}

void OsgTreeModel::checkStatesChanged(const QList<osg::Node*>& nodes)
{
    // Nodes at rows 5, 2 and 7 of P give one signal over rows 2 to 7 of P; the rows between are
    // announced too.
    QHash<QModelIndex, QPair<int, int>> rows; // parent -> first and last changed row
    for (osg::Node* node : nodes) {
        const QModelIndex index = indexOfNode(node);
        if (!index.isValid())
            continue;
        auto found = rows.find(index.parent());
        if (found == rows.end())
            rows.insert(index.parent(), qMakePair(index.row(), index.row()));
        else
            *found = qMakePair(qMin(found->first, index.row()), qMax(found->second, index.row()));
    }
    // Only the check state is named, so views need not reread names or icons.
    const QVector<int> roles{Qt::CheckStateRole};
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        emit dataChanged(index(it->first, 0, it.key()), index(it->second, 0, it.key()), roles);
}

void OsgTreeModel::allCheckStatesChanged()
{
    if (!m_root)
        return;
    // emitChangedBelow signals children only, so the top row, which has no parent row, gets its
    // own signal.
    const QModelIndex top = index(0, 0);
    emit dataChanged(top, top, {Qt::CheckStateRole});
    emitChangedBelow(m_root.get());
}

void OsgTreeModel::setCheckState(osg::Node* node, int state)
{
    QSet<osg::Node*> changed;
    // When hiding, the selection is set before the ancestors, so a parent whose selected children
    // all went hidden already counts them as hidden. When showing, no such order is needed,
    // because the node alone gives its direct parent one shown child.
    if (state == Qt::Unchecked) {
        node->setNodeMask(0);
        setMaskOfSelection(node, 0, changed);
        updateAncestors(node, changed);
    } else if (state == Qt::Checked) {
        node->setNodeMask(kShown);
        updateAncestors(node, changed);
        setMaskOfSelection(node, kShown, changed);
    }
    // Any other state, such as the partial one a tristate box can send, changes no mask but still
    // repaints the row.
    const QModelIndex own = indexOfNode(node);
    if (own.isValid())
        emit dataChanged(own, own);

    auto* model = asModel(node);
    // Checking or unchecking an assembly hands the state to each model child through setVisible,
    // then repaints the whole subtree.
    if (model && model->getModelChildrenNum() > 0 && (state == Qt::Unchecked || state == Qt::Checked)) {
        for (unsigned int i = 0; i < model->getModelChildrenNum(); ++i)
            model->getModelChild(i)->setVisible(state == Qt::Checked, true);
        emitChangedBelow(node);
    }
    // The node already had its own signal; every other node whose mask changed gets one here.
    changed.remove(node);
    for (osg::Node* other : qAsConst(changed)) {
        const QModelIndex index = indexOfNode(other);
        if (index.isValid())
            emit dataChanged(index, index);
    }
}

bool OsgTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    osg::Node* node = nodeOf(index);
    if (!node)
        return false;
    // Only column 0 holds settable data; other columns accept the call and ignore it.
    if (index.column() != 0)
        return true;
    if (role == Qt::CheckStateRole) {
        setCheckState(node, value.toInt());
    } else if (role == Qt::EditRole) {
        // The row shows a long name cut: left as shown, the name stays whole.
        if (value.toString() == shownText(node->getName()))
            return true;
        // The edited text is stored as UTF-8 bytes.
        node->setName(value.toString().toStdString());
        emit dataChanged(index, index);
    }
    // Roles other than check state and edit are accepted with no effect.
    return true;
}

QVariant OsgTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return tr("Name");
        case 1:
            return tr("Type");
        case 2:
            return tr("Description");
        default:
            break;
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

QStringList OsgTreeModel::mimeTypes() const { return {QStringLiteral("OsgTreeModelDrag")}; }

QMimeData* OsgTreeModel::mimeData(const QModelIndexList&) const
{
    // The drag deletes this object when it ends; m_ownDrag is a QPointer, so it then turns null
    // and no later drop can match it.
    auto* mime = new QMimeData;
    m_ownDrag = mime;
    Vantor::ISelectionManager* selection = m_selectionManager.get();
    if (!selection) {
        // Four bytes are too short for one qint64, so readPayload reports a damaged payload and
        // the drop is refused.
        mime->setData(QLatin1String(PayloadFormat), QByteArrayLiteral("NULL"));
        return mime;
    }
    NodePtrList dragged;
    // The indexes passed in are ignored. The drag carries the top selected nodes, or the current
    // row's node when nothing is selected and a view is set.
    const QModelIndex current = m_treeView ? m_treeView->currentIndex() : QModelIndex();
    if (!selection->getSelectedList().empty() || !m_treeView)
        dragged = selection->getTopSelectedList();
    else if (nodeOf(current))
        dragged.push_back(nodeOf(current));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Every address takes eight bytes, whatever the pointer size.
    for (const auto& node : dragged)
        out << qint64(reinterpret_cast<quintptr>(node.get()));
    mime->setData(QLatin1String(PayloadFormat), bytes);
    return mime;
}

bool OsgTreeModel::readPayload(const QMimeData* data, QList<osg::Node*>& nodes) const
{
    // A payload of another drag (another view, another program) may hold any number: never a pointer.
    if (!m_ownDrag || data != m_ownDrag.data())
        return false;
    // Built before reading, so each address is checked against the nodes the tree holds now; a
    // node removed since the drag began is refused.
    const QSet<const osg::Node*> tree = nodesOfTree();
    QDataStream in(data->data(QLatin1String(PayloadFormat)));
    while (!in.atEnd()) {
        qint64 address = 0;
        in >> address;
        // A short trailing entry fails the read and refuses the whole payload.
        if (in.status() != QDataStream::Ok)
            return false;
        // A zero address is skipped, not refused.
        if (address == 0)
            continue;
        const auto* node = reinterpret_cast<const osg::Node*>(quintptr(address));
        // One unknown address refuses everything, though nodes may already hold the entries read
        // before it, so callers pass a fresh list.
        if (!tree.contains(node))
            return false;
        nodes.append(const_cast<osg::Node*>(node));
    }
    return true;
}

bool OsgTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    // Data without this format is accepted here, and dropMimeData then does nothing with it.
    if (!data || !data->hasFormat(QLatin1String(PayloadFormat)))
        return true;
    QList<osg::Node*> nodes;
    if (!readPayload(data, nodes))
        return false;
    osg::Node* target = nodeOf(parent);
    for (osg::Node* node : qAsConst(nodes)) {
        // Each dragged node needs a parent, and its first parent must not be named NodeScene. The
        // node must be a model and must be neither the target nor a node that hasGrandNode reports
        // for the target. A drop below the rows has a null target.
        if (node->getNumParents() == 0 || node->getParent(0)->getName() == "NodeScene")
            return false;
        auto* model = asModel(node);
        if (!model || model->hasGrandNode(target) || node == target)
            return false;
    }
    return true;
}

bool OsgTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent)
{
    if (!data || !data->hasFormat(QLatin1String(PayloadFormat)))
        return true;
    // The view asks before it drops; a direct call gets the same answer.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    QList<osg::Node*> nodes;
    if (!readPayload(data, nodes))
        return false;
    QList<osg::Node*> dropped;
    // Nodes that have no parent are left out of the signal.
    for (osg::Node* node : qAsConst(nodes))
        if (node->getNumParents() > 0)
            dropped.append(node);
    // The model changes no node itself; whoever handles dragAssemblies moves the nodes, and views
    // see the new structure only after refreshStructure() or setNode().
    emit dragAssemblies(dropped, parent);
    return true;
}

Qt::DropActions OsgTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

Qt::ItemFlags OsgTreeModel::flags(const QModelIndex& index) const
{
    // Below the rows only a drop makes sense.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Names are editable through setData's EditRole, and check boxes through its CheckStateRole.
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsAutoTristate;
}

