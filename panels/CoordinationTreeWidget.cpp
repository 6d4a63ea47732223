/*
 * A tree of annotations under top-level items that are either categories or named groups: dropping
 * annotations on a top-level item regroups them, and renaming a top-level item renames its group.
 * A drag carries only a payload in a fixed format; the drop acts on the current selection, handing
 * each child's node to assignGroup or clearGroup, then emits updateNode. edit and closeEditor
 * record the entry being edited in editIndex and emit LookChange(true) while an editor is open and
 * LookChange(false) when it closes; a group name already in use keeps the editor open.
 */
#include "panels/CoordinationTreeWidget.h"

#include "common/ShownText.h"

#include "common/Prompts.h"
#include "panels/CoordinationEntries.h"
#include "panels/QTreeviewDelegate.h"

#include <osg/Node>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace CoordinationEntries;

// Qt's own item-list MIME type, checked on move and drop so that only drags in this format are
// taken.
const char* const CoordinationTreeWidget::DragFormat = "application/x-qabstractitemmodeldatalist";

CoordinationTreeWidget::CoordinationTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setAccessibleName(tr("Annotation tree"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    // No Qt::WA_PaintOnScreen: a widget with it paints nothing on X11.
    setItemDelegateForColumn(0, new QTreeviewDelegate(this));
}

void CoordinationTreeWidget::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* current = currentItem();
    // Only child items drag; top-level categories and groups stay put.
    if (!current || !current->parent())
        return;
    auto* mime = new QMimeData;
    // The payload is the item's address as decimal text; dropEvent checks only the format and
    // works from selectedItems().
    mime->setData(DragFormat, QVariant(QString::number(quintptr(current))).toByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // exec runs until the drop ends; the drag owns the mime data and is itself a child of the
    // tree.
    drag->exec(Qt::MoveAction);
}

void CoordinationTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is accepted on entry; the format is checked on move and drop.
    event->acceptProposedAction();
}

void CoordinationTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(DragFormat))
        event->setDropAction(Qt::MoveAction);
}

void CoordinationTreeWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(DragFormat)) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->pos());
    if (!target)
        return;
    // Dropping onto a child is refused: only top-level items take annotations.
    if (target->parent()) {
        event->ignore();
        return;
    }
    const QString text = target->text(0);
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (isCategoryText(text)) {
        // Back to the category: only annotations of that category's own kind.
        for (QTreeWidgetItem* item : selected) {
            osg::Node* node = nodeOf(item);
            if (!item->parent() || !node)
                continue;
            const QString kind = item->data(DataColumn, KindRole).toString();
            // Example: a Measure annotation dropped on the measure category leaves its group;
            // dropped on the section category it stays where it was.
            if ((kind == QLatin1String("Section") && text == sectionCategory())
                || (kind == QLatin1String("Measure") && text == measureCategory())
                || (kind == QLatin1String("Note") && text == noteCategory()))
                clearGroup(node);
        }
    } else {
        // Any other top-level item is a group: each selected child joins it under the group's
        // number and its shown text.
        const int number = groupNumberOf(target);
        for (QTreeWidgetItem* item : selected)
            if (item->parent())
                assignGroup(nodeOf(item), number, text);
    }
    emit updateNode();
    event->accept();
}

bool CoordinationTreeWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // wasEditing keeps LookChange(true) from firing again when one editor follows another.
    const bool wasEditing = isEditing();
    if (!QTreeWidget::edit(index, trigger, event))
        return false;
    // Whoever opened the editor (the panel or the edit key), it is finished against its own entry.
    if (isEditing()) {
        // Remembered so closeEditor renames the entry that was edited rather than whatever is
        // current then.
        editIndex = index;
        if (!wasEditing)
            emit LookChange(true);
    }
    return true;
}

void CoordinationTreeWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidgetItem* item = editIndex.isValid() ? itemFromIndex(editIndex) : nullptr;
    if (!item) {
        // The entry went with a rebuild: nothing to rename.
        QTreeWidget::closeEditor(editor, hint);
        emit LookChange(false);
        return;
    }
    if (item->parent()) {
        // A long name shows cut: left as shown, it stays whole.
        if (osg::Node* node = nodeOf(item); node && item->type() == AnnotationType
                                            && !isPmiCategoryText(item->parent()->text(0))
                                            && item->text(0) != shownLocalText(node->getName()))
            node->setName(item->text(0).toLocal8Bit().toStdString());
        QTreeWidget::closeEditor(editor, hint);
        emit LookChange(false);
        return;
    }
    const QString name = item->text(0);
    // Group names must differ among top-level items: on a clash a message is shown, the current
    // item is reselected and the base closeEditor is skipped.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = topLevelItem(i);
        if (other == item || other->text(0) != name)
            continue;
        Prompts::get().information(this, tr("提示"), tr("该组名已经存在，请重新命名!"));
        if (QTreeWidgetItem* current = currentItem())
            current->setSelected(true);
        emit LookChange(true);
        return; // the editor stays open for another name
    }
    emit LookChange(false);
    item->setSelected(true);
    const int number = groupNumberOf(item);
    // A long name shows cut: left as shown, it stays whole.
    if (!groupNames.contains(number) || name != shownText(groupNames.value(number))) {
        groupNames[number] = name;
        for (int i = 0; i < item->childCount(); ++i)
            assignGroup(nodeOf(item->child(i)), number, name);
    }
    QTreeWidget::closeEditor(editor, hint);
}
