/*
 * Runs the interference check behind a Qt dialog: two object lists are filled from the 3D
 * selection, a mode and a detection type are chosen, and compute starts a worker thread that calls
 * the collision manager. While the worker runs, this dialog closes and the cancel dialog blocks in
 * exec. The worker reports to a MyCollisionCallback shared with the cancel dialog. Its results
 * come back through refreshResults into the main window's result table, and a clicked row is drawn
 * in 3D by showCollisionInfo. stopAndWait must join the worker before the dialog or the callback
 * is dropped.
 */
#include "dialogs/CollisionDialog.h"

#include "common/Prompts.h"
#include "common/ShownText.h"
#include "dialogs/CollisionCancelDialog.h"
#include "dialogs/MyCollisionCallback.h"
#include "ribbon/RibbonIcons.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/collision/CollisionInfoDecorator.h"
#include "vantor/collision/CollisionManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/command/OsgHelper.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/model/Model.h"
#include "vantor/util/LogHandler.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace {

// Below this a distance counts as zero when a result's kind is not known.
constexpr float kZeroDistance = 1.1920929e-7f;

// Removes repeated nodes, leaving the list ordered by node identity.
void makeUnique(std::list<osg::ref_ptr<osg::Node>>& list)
{
    // The set drops null and repeated nodes in one pass. For example, A, B, A, null leaves A and
    // B.
    std::set<osg::Node*> seen;
    std::list<osg::ref_ptr<osg::Node>> sorted;
    for (const osg::ref_ptr<osg::Node>& node : list)
        if (node && seen.insert(node.get()).second)
            sorted.push_back(node);
    // The sort by address means the table's row order is not the order of selection. Later row
    // indices in deleteSelected rely on the list keeping this sorted order.
    sorted.sort([](const osg::ref_ptr<osg::Node>& a, const osg::ref_ptr<osg::Node>& b) { return a.get() < b.get(); });
    // Swapping replaces the caller's list without copying every ref_ptr again.
    list.swap(sorted);
}

// An expanding 40x20 spacer on one side pushes the widgets to the other side. Spacers on both
// sides centre them; for example, the compute and cancel buttons get only a leading spacer, so
// they sit at the right.
QHBoxLayout* spacedRow(std::initializer_list<QWidget*> widgets, bool leadingSpacer, bool trailingSpacer)
{
    auto* row = new QHBoxLayout;
    if (leadingSpacer)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget* w : widgets)
        row->addWidget(w);
    if (trailingSpacer)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

CollisionDialog::CollisionDialog(QWidget* parent) : QDialog(parent)
{
    // Registering the list type lets it travel through queued signal connections, such as
    // collisonMessage sent from another thread.
    qRegisterMetaType<std::list<Vantor::CollisionInfo>>("std::list<Vantor::CollisionInfo>");
    setupForm();
    setWindowFlags(Qt::WindowFlags(0x8040003)); // dialog, stays on top, close button
}

CollisionDialog::~CollisionDialog()
{
    // A joinable std::thread that is destroyed calls std::terminate, so the worker is stopped and
    // joined first.
    stopAndWait();
}

void CollisionDialog::setupForm()
{
    setWindowIcon(QIcon(QStringLiteral(":/VantorViewer/Nerio3dViewer.ico")));
    setWindowTitle(tr("Detection object"));
    setAccessibleName(tr("Detection object"));
    // The cancel dialog gets this dialog's parent, not this dialog, so it stays on screen after
    // on_ButtonCompute_checked closes this one.
    m_cancelDialog = new CollisionCancelDialog(parentWidget());

    auto* layout = new QVBoxLayout(this);
    m_modeSelector = new QComboBox(this);
    m_modeSelector->addItems({tr("object 1 vs object 2"), tr("object 1 vs all"), tr("Selected object")});
    m_modeSelector->setAccessibleName(tr("Detection mode"));
    layout->addWidget(m_modeSelector);

    // Builds the same label, buttons and read-only table for both object lists. The references
    // hand the created widgets back to the matching members.
    const auto objectRows = [this, layout](const QString& label, QPushButton*& add, QPushButton*& remove,
                                           QTableView*& table, QStandardItemModel*& rows, const QString& number) {
        layout->addWidget(new QLabel(label, this));
        // The icons are built into the program; the dialog may open before the ribbon registers them.
        registerRibbonIcons();
        add = new QPushButton(QIcon(QStringLiteral(":/VantorViewer/icon/addTodo.png")), QString(), this);
        add->setAccessibleName(tr("Add to object %1").arg(number));
        add->setToolTip(add->accessibleName());
        remove = new QPushButton(QIcon(QStringLiteral(":/VantorViewer/icon/delete.png")), QString(), this);
        remove->setAccessibleName(tr("Remove from object %1").arg(number));
        remove->setToolTip(remove->accessibleName());
        // Words where the icons are not built in.
        if (add->icon().isNull())
            add->setText(tr("Add"));
        if (remove->icon().isNull())
            remove->setText(tr("Delete"));
        layout->addLayout(spacedRow({add, remove}, false, true));
        rows = new QStandardItemModel(this);
        table = new QTableView(this);
        table->setModel(rows);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // Whole rows are selected, so deleteSelected receives one index per cell, which it
        // collapses into row numbers.
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setAccessibleName(tr("Object %1 list").arg(number));
        layout->addWidget(table);
    };
    objectRows(tr("object 1:"), m_buttonOneAdd, m_buttonOneDelete, m_tableOne, m_rowsOne, QStringLiteral("1"));
    auto* picture = new QLabel(this);
    picture->setAccessibleName(tr("Separator"));
    layout->addLayout(spacedRow({picture}, true, true));
    objectRows(tr("object 2:"), m_buttonTwoAdd, m_buttonTwoDelete, m_tableTwo, m_rowsTwo, QStringLiteral("2"));

    layout->addWidget(new QLabel(tr("Detection type:"), this));
    auto* collisionButton = new QRadioButton(tr("Collision detection"), this);
    collisionButton->setChecked(true);
    collisionButton->setAccessibleName(tr("Collision detection"));
    layout->addWidget(collisionButton);
    m_contactOption = new QCheckBox(tr("Contact (accurate to 0.01mm)"), this);
    m_contactOption->setAccessibleName(tr("Contact (accurate to 0.01mm)"));
    layout->addLayout(spacedRow({m_contactOption}, true, true));
    auto* clearanceButton = new QRadioButton(tr("Clearance inspection"), this);
    clearanceButton->setAccessibleName(tr("Clearance inspection"));
    layout->addWidget(clearanceButton);
    // The ids matter: on_ButtonCompute_checked treats any id other than 0 as a clearance check.
    m_detectionType = new QButtonGroup(this);
    m_detectionType->addButton(collisionButton, 0);
    m_detectionType->addButton(clearanceButton, 1);
    m_clearance = new QSpinBox(this);
    // The spin box keeps its default minimum of 0 and takes whole millimetres only.
    m_clearance->setMaximum(65535);
    m_clearance->setAccessibleName(tr("Clearance in millimetres"));
    layout->addLayout(spacedRow({new QLabel(QStringLiteral("d="), this), m_clearance, new QLabel(QStringLiteral("mm"), this)},
                                true, true));

    m_computeButton = new QPushButton(tr("compute"), this);
    m_computeButton->setAccessibleName(tr("compute"));
    m_cancelButton = new QPushButton(tr("cancel"), this);
    m_cancelButton->setAccessibleName(tr("cancel"));
    layout->addLayout(spacedRow({m_computeButton, m_cancelButton}, true, false));

    connect(m_buttonOneAdd, &QPushButton::clicked, this, &CollisionDialog::on_ButtonOneAdd_checked);
    connect(m_buttonOneDelete, &QPushButton::clicked, this, &CollisionDialog::on_ButtonOnedelete_checked);
    connect(m_buttonTwoAdd, &QPushButton::clicked, this, &CollisionDialog::on_ButtonTwoAdd_checked);
    connect(m_buttonTwoDelete, &QPushButton::clicked, this, &CollisionDialog::on_ButtonTwodelete_checked);
    connect(m_computeButton, &QPushButton::clicked, this, &CollisionDialog::on_ButtonCompute_checked);
    connect(m_cancelButton, &QPushButton::clicked, this, &CollisionDialog::on_Buttoncancel_checked);
    connect(m_modeSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CollisionDialog::on_ComboboxIndex_Changed);
    // These three signals drive the cancel dialog's progress bar, its hiding and the pair it
    // shows.
    connect(this, &CollisionDialog::updateProcess, m_cancelDialog, &CollisionCancelDialog::SetProcess);
    connect(this, &CollisionDialog::hideCancelDialog, m_cancelDialog, &CollisionCancelDialog::OnHideCancelDialog);
    connect(this, &CollisionDialog::UpdateCollisonPair, m_cancelDialog, &CollisionCancelDialog::OnUpdateCollisonPair);
}

void CollisionDialog::resetObjectLists()
{
    m_objectList1.clear();
    m_objectList2.clear();
    fillRows(m_rowsOne, m_objectList1);
    fillRows(m_rowsTwo, m_objectList2);
}

// Rebuilds the whole model from the list, so the rows keep the list's order. Row i is always list
// entry i, which deleteSelected depends on. The second column is left empty.
void CollisionDialog::fillRows(QStandardItemModel* rows, const NodeList& list)
{
    rows->clear();
    rows->setColumnCount(2);
    rows->setHorizontalHeaderLabels({tr("Name"), tr("Type")});
    for (const osg::ref_ptr<osg::Node>& node : list) {
        auto* name = new QStandardItem(shownLocalText(node->getName()));
        rows->appendRow({name, new QStandardItem});
    }
}

// Any mode change empties both lists. m_mode is stored even when out of range, such as -1 for an
// emptied combo box; startWorker then refuses to run.
void CollisionDialog::on_ComboboxIndex_Changed(int index)
{
    resetObjectLists();
    m_mode = index;
    if (index < 0 || index > 2)
        return;
    // Only mode 0 (object 1 vs object 2) uses list 2. In modes 1 and 2 its buttons and table are
    // disabled.
    const bool second = index == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_buttonOneAdd, m_buttonOneDelete, m_tableOne})
        w->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_buttonTwoAdd, m_buttonTwoDelete, m_tableTwo})
        w->setEnabled(second);
}

// Adds whatever GetBottomNode collects from each selected node, then deduplicates and sorts.
void CollisionDialog::addSelection(NodeList& list, QStandardItemModel* rows, int listNumber)
{
    if (!m_SceneView) {
        Prompts::get().warning(this, tr("Error"), tr("m_SceneView == nullptr"));
        return;
    }
    Vantor::ISelectionManager* selection = m_SceneView->getSelectionManager();
    if (!selection || selection->getSelectedList().empty()) {
        Prompts::get().warning(this, tr("warning"), tr("NodePtrList is empty"));
        return;
    }
    // The list is already unique, so makeUnique only removes what this call added twice. If the
    // size did not grow, nothing new came in. For example, 3 entries plus 2 already present gives
    // 5, cut back to 3, and 3 <= 3 shows the notice without refilling the table.
    const std::size_t before = list.size();
    for (const osg::ref_ptr<osg::Node>& node : selection->getSelectedList())
        Vantor::OsgHelper::GetBottomNode(node.get(), list, 1);
    makeUnique(list);
    if (list.size() <= before) {
        const QString text = listNumber == 1 ? tr("选中节点已在对象1列表中。") : tr("选中节点已在对象2列表中。");
        Prompts::get().information(this, tr("提示"), text);
        return;
    }
    fillRows(rows, list);
}

void CollisionDialog::on_ButtonOneAdd_checked()
{
    addSelection(m_objectList1, m_rowsOne, 1);
}

void CollisionDialog::on_ButtonTwoAdd_checked()
{
    addSelection(m_objectList2, m_rowsTwo, 2);
}

void CollisionDialog::deleteSelected(NodeList& list, QStandardItemModel* rows, QTableView* table)
{
    // Works on the table's own selection, so only rows the user picked are removed.
    QItemSelectionModel* selection = table->selectionModel();
    if (!selection) {
        Prompts::get().warning(this, tr("warning"), tr("Cannot find the selected item"));
        return;
    }
    std::set<int> chosen;
    // The std::set merges the two cells of each row and keeps the rows ascending for the reverse
    // walk below.
    for (const QModelIndex& index : selection->selectedIndexes())
        chosen.insert(index.row());
    if (chosen.empty())
        return;
    // Rows and list entries stand in the same order; remove from the end so the rows keep their numbers.
    std::vector<NodeList::iterator> entries;
    // All iterators are taken before any erase. Erasing one std::list element leaves the others
    // valid, so entries[row] still points at the right node after later rows are removed.
    for (auto it = list.begin(); it != list.end(); ++it)
        entries.push_back(it);
    for (auto row = chosen.rbegin(); row != chosen.rend(); ++row) {
        if (*row < 0 || *row >= int(entries.size()))
            continue;
        list.erase(entries[*row]);
        rows->removeRow(*row);
    }
}

void CollisionDialog::on_ButtonOnedelete_checked()
{
    deleteSelected(m_objectList1, m_rowsOne, m_tableOne);
}

void CollisionDialog::on_ButtonTwodelete_checked()
{
    deleteSelected(m_objectList2, m_rowsTwo, m_tableTwo);
}

// Closing by cancel also forgets both object lists.
void CollisionDialog::on_Buttoncancel_checked()
{
    resetObjectLists();
    close();
}

// Each callback carries its run number, so calls from an earlier check can be told apart.
std::shared_ptr<MyCollisionCallback> CollisionDialog::makeCallback(int run)
{
    return std::make_shared<MyCollisionCallback>(this, run);
}

// A second compute while a worker is still alive is refused with a log warning, since m_worker can
// hold only one thread.
void CollisionDialog::on_ButtonCompute_checked()
{
    if (m_running) {
        Vantor::LogHandler::getInstance()->reportWarning(tr("An interference check is still running"));
        return;
    }
    // Clearance uses the spin box value; for example, 5 gives 5.0. Collision uses 0.01 with the
    // contact box checked, else 0.
    if (m_detectionType->checkedId() != 0)
        m_tolerance = static_cast<float>(m_clearance->value());
    else
        m_tolerance = m_contactOption->isChecked() ? 0.01f : 0.0f;

    if (!startWorker())
        return;
    close();
    // This exec blocks until the cancel dialog ends, either by the user or by the callback hiding
    // it, while the worker thread runs.
    m_cancelDialog->exec();
    // Joins the worker before CollisionComputed is emitted, so listeners see a finished run.
    finishRun();
    emit CollisionComputed();
}

bool CollisionDialog::startWorker()
{
    if (!m_SceneView) {
        Prompts::get().warning(this, tr("Error"), tr("m_SceneView == nullptr"));
        return false;
    }
    // The mode is checked here because on_ComboboxIndex_Changed stores it unchecked.
    if (m_mode < 0 || m_mode > 2)
        return false;
    osg::ref_ptr<osgViewer::View> view = m_SceneView->getView();
    osg::ref_ptr<Vantor::Model> top = view ? Vantor::Model::GetTopModel(view->getSceneData()) : nullptr;
    if (!top) {
        Prompts::get().warning(this, tr("warning"), tr("No model is loaded."));
        return false;
    }
    // These are copies: the lambda below captures them by value, so the worker reads its own lists
    // while the user edits the dialog's lists.
    NodeList first = m_objectList1;
    NodeList second = m_objectList2;
    if (first.empty()) {
        Prompts::get().warning(this, tr("warning"), tr("Object 1 has no objects to check."));
        return false;
    }
    if (m_mode == 0 && second.empty()) {
        Prompts::get().warning(this, tr("warning"), tr("Object 2 has no objects to check."));
        return false;
    }
    if (m_mode == 1) {
        // The whole model, for this check only: the dialog's own list 2 stays as the user left it.
        Vantor::OsgHelper::GetBottomNode(top.get(), second, 1);
        makeUnique(second);
    }

    std::shared_ptr<Vantor::CollisionManager> manager = m_SceneView->GetCollisionManager();
    manager->SetInterval(m_tolerance);
    if (m_mode == 2) {
        // In doubles: the float sphere's centre rounds by whole units far from the origin.
        const osg::BoundingSphered bound = Vantor::boundingSphereOf(*top);
        // The collision world is a cube around the model with a half-side of 1.5 radii. For
        // example, centre (100,0,0) with radius 10 gives (85,-15,-15) to (115,15,15).
        const double a = 1.5 * bound.radius();
        const osg::Vec3d c = bound.center();
        manager->InitCollisionWorld(c - osg::Vec3d(a, a, a), c + osg::Vec3d(a, a, a));
    }

    // The run number rises before the callback is made, so every check gets a new number.
    ++m_run;
    m_callback = makeCallback(m_run);
    m_cancelDialog->setCallback(m_callback);
    // Clearing this flag makes the first refreshResults of the new run rebuild the table instead
    // of appending.
    m_tableHoldsResults = false;
    m_runStopped = false;
    m_running = true;
    const bool self = m_mode == 2;
    std::shared_ptr<Vantor::CollisionCallback> callback = m_callback;
    // The captured shared_ptr keeps the callback alive for the whole thread, even if m_callback is
    // replaced.
    m_worker = std::thread([manager, first, second, callback, self] {
        if (self)
            manager->DetectSelfCollision(first, callback.get());
        else
            manager->DetectMultiToMulti(first, second, callback.get());
    });
    return true;
}

void CollisionDialog::finishRun()
{
    // Asked for by the cancel or close button; stopAndWait sets the flag of a finished run too.
    const bool stopAsked = m_callback && m_callback->IsStopped();
    // Stop status is read before this call, because stopAndWait stops even a finished callback.
    stopAndWait();
    m_cancelDialog->setCallback(nullptr);
    // Only a run stopped before completion gets the stopped marker. Its last results are shown
    // here because the worker can no longer report them.
    if (stopAsked && m_callback && !m_callback->IsCompleted()) {
        m_runStopped = true;
        refreshResults(m_callback->GetResults()); // the worker is done: these are its last results
    }
}

void CollisionDialog::stopAndWait()
{
    // Stop comes before join so a running check can end early instead of blocking the GUI thread.
    if (m_worker.joinable()) {
        if (m_callback)
            m_callback->Stop(); // at once when the run already ended
        m_worker.join();
    }
    m_running = false;
}

void CollisionDialog::setupResultTable()
{
    if (!m_resultTable)
        return;
    m_resultTable->setVisible(true);
    // clear() also removes the header labels, so they are set again below.
    m_resultTable->clear();
    m_resultTable->setRowCount(0);
    m_resultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Five columns; the fifth has an empty header and is never filled by appendResultRow.
    m_resultTable->setColumnCount(5);
    m_resultTable->setHorizontalHeaderLabels({tr("Type of interference"), tr("Object 1"), tr("Object 2"), tr("Distance"), QString()});
}

// Clearance results at or above the threshold get the first text. Contact results always get the
// second. Everything else is split by absolute distance. For example, a collision result at
// distance 0 gets the contact text, and a clearance result at -0.5 gets the third text.
QString CollisionDialog::typeText(const Vantor::CollisionInfo& info)
{
    const float d = info.minDistance();
    if (info.type == Vantor::CollisionType::Clearance && d >= kZeroDistance)
        return tr("间隙不足");
    if (info.type == Vantor::CollisionType::Contact)
        return tr("接触");
    return std::fabs(d) >= kZeroDistance ? tr("干涉") : tr("接触");
}

void CollisionDialog::appendResultRow(const Vantor::CollisionInfo& info)
{
    const int row = m_resultTable->rowCount();
    m_resultTable->insertRow(row);
    const auto name = [](const osg::ref_ptr<osg::Node>& node) {
        return node ? shownLocalText(node->getName()) : QString();
    };
    m_resultTable->setItem(row, 0, new QTableWidgetItem(typeText(info)));
    m_resultTable->setItem(row, 1, new QTableWidgetItem(name(info.node1)));
    m_resultTable->setItem(row, 2, new QTableWidgetItem(name(info.node2)));
    // The distance is shown with two decimals; for example, 1.234 becomes 1.23.
    const QString distance = QString::number(double(info.minDistance()), 'f', 2);
    m_resultTable->setItem(row, 3, new QTableWidgetItem(info.depthBounded ? tr("%1 (depth may be more)").arg(distance) : distance));
}

// Keeps a copy in m_results even without a table, so showCollisionInfo can still use the rows by
// index.
void CollisionDialog::refreshResults(std::shared_ptr<const Vantor::CollisionInfoList> results)
{
    if (!results)
        return;
    // A run's results only grow while it goes on: then the rows shown stay and the new ones follow.
    bool extends = m_tableHoldsResults && m_resultTable && results->size() >= m_results.size()
                   && m_resultTable->rowCount() == int(m_results.size());
    // The prefix check compares node pair and type only. results->size() >= m_results.size() keeps
    // it from running past the end of results.
    if (extends) {
        auto it = results->begin();
        for (const Vantor::CollisionInfo& shown : m_results) {
            if (shown.node1 != it->node1 || shown.node2 != it->node2 || shown.type != it->type) {
                extends = false;
                break;
            }
            ++it;
        }
    }
    // If the table extends, only the new tail is appended. For example, 3 shown rows and 5 results
    // with the same first 3 append only rows 3 and 4. Otherwise, the table is rebuilt from row 0.
    const std::size_t shownBefore = extends ? m_results.size() : 0;
    m_results.assign(results->begin(), results->end());
    if (!m_resultTable)
        return;
    if (!extends)
        setupResultTable();
    auto it = m_results.begin();
    std::advance(it, shownBefore);
    for (; it != m_results.end(); ++it)
        appendResultRow(*it);
    m_tableHoldsResults = true;

    // A completed run with no results gets one "none" row. Each special row clears
    // m_tableHoldsResults, so the next call rebuilds instead of appending after it.
    if (m_results.empty() && m_callback && m_callback->IsCompleted()) {
        m_resultTable->setRowCount(1);
        auto* none = new QTableWidgetItem(tr("无"));
        none->setTextAlignment(Qt::AlignCenter);
        m_resultTable->setItem(0, 0, none);
        m_tableHoldsResults = false;
    } else if (m_runStopped) {
        // Under the pairs found before the stop; a click on it shows nothing.
        const int row = m_resultTable->rowCount();
        m_resultTable->insertRow(row);
        auto* stopped = new QTableWidgetItem(tr("检查已停止"));
        stopped->setTextAlignment(Qt::AlignCenter);
        m_resultTable->setItem(row, 0, stopped);
        m_tableHoldsResults = false;
    }
    // What a finished check left out, under its rows; a click on them shows nothing.
    if (m_callback && m_callback->IsCompleted()) {
        // The note spans the four data columns, so the long text is not cut to the type column.
        const auto note = [this](const QString& text) {
            const int row = m_resultTable->rowCount();
            m_resultTable->insertRow(row);
            m_resultTable->setItem(row, 0, new QTableWidgetItem(text));
            m_resultTable->setSpan(row, 0, 1, 4);
            m_tableHoldsResults = false;
        };
        if (const std::size_t pairs = m_callback->PairsLeftOut())
            note(tr("%1 more pairs whose boxes meet were not checked: the list is full").arg(qulonglong(pairs)));
        if (const std::size_t parts = m_callback->PartsSkipped())
            note(tr("%1 parts skipped: their placement cannot be checked (see the log)").arg(qulonglong(parts)));
    }
}

// The row is used as an index into m_results, so the marker and note rows below the results fall
// outside it and do nothing.
void CollisionDialog::showCollisionInfo(int row)
{
    if (row < 0 || m_results.empty() || row >= int(m_results.size()) || !m_SceneView)
        return;
    auto it = m_results.begin();
    std::advance(it, row);
    // The decorator gets a copy, so m_results itself is never handed out.
    Vantor::CollisionInfo copy = *it;
    SceneModel* scene = m_SceneView->getSceneModel();
    // With no scene model, the root stays null and is passed on as such.
    osg::ref_ptr<osg::Node> root = scene ? scene->getRootSwitch() : nullptr;
    m_SceneView->GetCollisionInfoDecoratorManager()->Decorator(copy, root, m_decoratorOption);
    // Asks for a redraw so the decoration shows without waiting for other input.
    m_SceneView->requestFrame();
}
