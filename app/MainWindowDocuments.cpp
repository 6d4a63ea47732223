// Opening, loading, saving and closing model documents on the main window's side.

#include "app/MainWindow.h"

#include "animation/AnimationEditorUI.h"
#include "app/BookmarkSave.h"
#include "app/DockForms.h"
#include "common/ShownText.h"
#include "app/ProcessHeap.h"
#include "common/Prompts.h"
#include "panels/BookmarkWidget.h"
#include "panels/CoordinationWidget.h"
#include "panels/OsgTreeModel.h"
#include "panels/SmallPanels.h"
#include "view/UserView.h"
#include "view/FindNameListVisitor.h"
#include "view/FrameStats.h"
#include "view/PickingHandler.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/animation/AnimationManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoWriter.h"
#include "vantor/effect/EffectManager.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/model/Model.h"
#include "vantor/model/ModelId.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"
#include "vantor/util/LogHandler.h"
#include "vantor/view/View.h"
#include "vantor/view/ViewManager.h"
#include "vantor/walker/WalkerManipulator.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QDir>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QStatusBar>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <set>

namespace {

bool isModelFile(const QString& path)
{
    return Vantor::DazoLayout::IsModelFileName(path.toStdString());
}

} // namespace

bool MainWindow::refuseWhileBusy()
{
    if (!m_busy)
        return true;
    statusBar()->showMessage(tr("正在加载或保存文件，请稍候再试。"), 5000);
    Vantor::LogHandler::getInstance()->reportWarning(tr("A load or save is running; the request was refused."));
    return false;
}

void MainWindow::on_actionOpen_triggered()
{
    Vantor::LogHandler::getInstance()->reportInfo(tr("on_actionOpen_triggered"));
    if (!refuseWhileBusy())
        return;
    const QString path = Prompts::get().getOpenFileName(this, tr("打开模型文件"), lastDirectory,
                                                        tr("Dazo files (*.dazo)"));
    if (path.isEmpty())
        return;
    // Unloading empties the animation too, and only once the user let the open model go.
    if (!loadFile(path))
        return;
    // The previous model's clashes mean nothing on the new one.
    hideCollisionEffect();
}

void MainWindow::on_actionOpenSample_triggered()
{
    const QString folder = QCoreApplication::applicationDirPath() + "/Samples/";
    Vantor::LogHandler::getInstance()->reportInfo(tr("on_actionOpenExample_triggered"));
    if (!refuseWhileBusy())
        return;
    const QString path = Prompts::get().getOpenFileName(this, tr("可选择一个样例文件"), folder,
                                                        tr("Dazo files (*.dazo)"));
    if (!path.isEmpty())
        loadFile(path);
}

bool MainWindow::loadFile(const QString& filePath)
{
    // A folder, even one named like a model, is no file to open.
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile())
        return false;
    // Refuse before unloading, so a wrong file dropped on the window never empties it.
    if (!isModelFile(filePath)) {
        statusBar()->showMessage(tr("不支持的文件类型：%1").arg(QFileInfo(filePath).fileName()), 5000);
        Vantor::LogHandler::getInstance()->reportWarning(tr("Not a model file: %1").arg(filePath));
        return false;
    }
    if (!refuseWhileBusy())
        return false;
    if (!maybeSaveChanges())
        return false;

    unLoadFile();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Absolute from here on: the title, the recent files and the bookmarks beside the model use it.
    m_currentFile = QFileInfo(filePath).absoluteFilePath();
    // Taken before the read: a change made while it runs shows at the next save.
    m_openedFile = FileIdentity::statOf(m_currentFile);
    lastDirectory = QFileInfo(filePath).absolutePath();
    if (m_annotationPanel)
        m_annotationPanel->resetTree();
    m_sceneView->updateGrid();

    m_busy = true;
    emit newFileToLoad(m_currentFile, true, ObjectLoader::FilePath);
    return true;
}

namespace {

// Reads one of the model's documents into its manager. Running out of memory refuses that document
// alone, logged: the managers make everything before they add any of it, so the model stays open as
// it was without the document, which the window then finds read only in part (a save keeps it as
// stored).
template <typename Read>
void readGuarded(const QString& document, Read read)
{
    try {
        read();
    } catch (const std::bad_alloc&) {
        Vantor::LogHandler::getInstance()->reportError(
            MainWindow::tr("The %1 document was not read: there is not enough memory for it").arg(document));
    }
}

} // namespace

void MainWindow::newLoadedModel(LoadedModel model)
{
    newLoadedFile(model.root);
    newNoteToModel(model.note);
    newSectionToModel(model.section);
    newMeasureToModel(model.measure);
    newAnimationToModel(model.animation);
    readGuarded(documentTitle("view"), [&] { newViewsToModel(model.views); });
    keepFileOnlyBookmarks();
    newDocumentsToModel(model.documents);
}

void MainWindow::newLoadedFile(osg::ref_ptr<osg::Node> root)
{
    m_busy = false;
    QApplication::restoreOverrideCursor();
    clearModelData();
    if (!root) {
        Vantor::LogHandler::getInstance()->reportError(tr("Nothing could be read from %1").arg(m_currentFile));
        statusBar()->showMessage(tr("无法读取文件：%1").arg(QFileInfo(m_currentFile).fileName()), 5000);
        return;
    }
    m_loadedRoot = root;

    if (m_animationEditor)
        m_animationEditor->setEditorOpen(true);
    setGlobalMenuState(true);
    // Walking options wait for a walk; playback controls serve the model's animation.
    for (QWidget* box : {static_cast<QWidget*>(m_roamLinearVelocity), static_cast<QWidget*>(m_roamStep),
                         static_cast<QWidget*>(m_roamAngularVelocity)})
        if (box)
            box->setEnabled(false);
    for (QWidget* control : {static_cast<QWidget*>(m_playSpeed), static_cast<QWidget*>(m_timeSlider)})
        if (control)
            control->setEnabled(true);
    for (QAction* action : {m_quickSaveAction, m_saveAction, m_saveAsAction, m_closeAction})
        if (action)
            action->setEnabled(true);

    // The handler puts the projection button's mark right itself (onPerspectiveCameraChanged).
    if (osg::ref_ptr<PickingHandler> handler = m_sceneView->getPickingHandler())
        handler->setPerpectiveCamera(true);

    m_sceneModel->setModel(root.get());
    if (FrameStats::edgesOff())
        if (osg::ref_ptr<Vantor::EffectManager> effects = m_sceneModel->getEffectManager())
            effects->setShowEdgeLine(false);
    m_sceneView->changeManipulator(m_sceneView->getManipulatorType(), true);
    m_sceneView->resetHome();
    FrameStats::modelShown();
    if (auto manager = m_sceneView->getCommandManager())
        manager->Clear();

    setWindowTitle(m_applicationName + " - " + QFileInfo(m_currentFile).fileName());
    addRecentFile(m_currentFile, m_recentlyOpenedFiles);

    m_treeModel->setNode(root.get());
    setTreeShortcutsEnabled(m_treeDock && m_treeDock->isVisible());
    QTreeView* tree = m_treeForm->treeViewStructure;
    tree->expand(m_treeModel->index(0, 0, tree->rootIndex()));
    tree->resizeColumnToContents(0);
    emit m_treeModel->layoutChanged();

    // Search completer over every node name, without repeats.
    delete m_searchCompleter;
    m_searchCompleter = nullptr;
    FindNameListVisitor names;
    root->accept(names);
    QStringList list = names.names;
    list.removeDuplicates();
    m_searchCompleter = new QCompleter(list, this);
    m_searchCompleter->setCaseSensitivity(m_searchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    m_treeForm->lineEditSearch->setCompleter(m_searchCompleter);

    if (m_statisticsForm)
        m_statisticsForm->widgetStats->setNode(root.get());
    m_lastSearchHit = QModelIndex();

    loadBookmarksBesideModel();

    osg::ref_ptr<Vantor::Model> top = Vantor::Model::GetTopModel(m_sceneModel->getRootSwitch());
    if (top) {
        m_modelHasGeoLine = top->hasGeoLine();
        m_modelHasGeoFace = top->hasGeoFace();
        std::list<osg::ref_ptr<osg::Node>> pmi;
        Vantor::Model::getAllChildrenPMI(top.get(), pmi);
        if (m_annotationPanel)
            m_annotationPanel->updatePMITree(pmi);
    }
}

namespace {

// Model ids are read from the file, and a host names models by id: a file added again (or one
// sharing ids with what is shown) would give two models one id. The copies that collide take new
// ids; models that do not collide keep the file's.
void renumberTakenModelIds(osg::Node* added, osg::Node* shown)
{
    if (!added || !shown)
        return;
    Vantor::Model::NodeList models;
    Vantor::Model::getAllChildrenModels(shown, models);
    std::set<osg::OSG_ID> taken;
    for (const auto& model : models)
        taken.insert(static_cast<Vantor::Model*>(model.get())->getModelID());
    models.clear();
    Vantor::Model::getAllChildrenModels(added, models);
    for (const auto& node : models) {
        auto* model = static_cast<Vantor::Model*>(node.get());
        if (!taken.insert(model->getModelID()).second)
            model->setModelID(Vantor::GenerateModelID());
    }
}

} // namespace

void MainWindow::newLoadedAddModel(osg::ref_ptr<osg::Node> node, QModelIndex parent)
{
    m_busy = false;
    renumberTakenModelIds(node.get(), m_sceneModel ? m_sceneModel->getModel() : nullptr);
    m_lastAddedNode = node;
    // Host loads come without a row; an insert from the tree attaches to the node it was asked for.
    if (parent.isValid())
        attachInsertedModel(node.get());
}

void MainWindow::newNoteToModel(const SharedText& json)
{
    if (m_sceneModel && json && !json->empty())
        if (osg::ref_ptr<Vantor::NoteManager> notes = m_sceneModel->getNoteManager())
            readGuarded(documentTitle("note"), [&] { notes->fromJson(*json); });
}

void MainWindow::newSectionToModel(const SharedText& json)
{
    if (m_sceneModel && json && !json->empty())
        if (osg::ref_ptr<Vantor::SectionManager> sections = m_sceneModel->getSectionManager())
            readGuarded(documentTitle("section"), [&] { sections->fromJson(*json); });
}

void MainWindow::newMeasureToModel(const SharedText& json)
{
    if (m_sceneModel && json && !json->empty())
        if (osg::ref_ptr<Vantor::MeasureManager> measures = m_sceneModel->getMeasureManager())
            readGuarded(documentTitle("measure"), [&] { measures->fromJson(*json); });
}

void MainWindow::newAnimationToModel(QString json)
{
    newAnimationToModel(std::make_shared<const std::string>(json.toStdString()));
}

void MainWindow::newAnimationToModel(const SharedText& json)
{
    // A model without an animation keeps the empty one its unloading left.
    if (!json || json->empty())
        return;
    QString error;
    bool loaded = false;
    readGuarded(documentTitle("animation"), [&] { loaded = loadAnimationDocument(*json, &error); });
    if (!loaded) {
        if (!error.isEmpty())
            Vantor::LogHandler::getInstance()->reportError(tr("The model's animation was not loaded: %1").arg(error));
        statusBar()->showMessage(tr("模型的动画无法读取"), 5000);
    }
}

void MainWindow::newViewToModel(osg::ref_ptr<osg::Node> node)
{
    newViewsToModel({node});
}

void MainWindow::newViewsToModel(const std::vector<osg::ref_ptr<osg::Node>>& nodes)
{
    osg::ref_ptr<Vantor::ViewManager> manager = m_sceneModel ? m_sceneModel->getViewManager() : nullptr;
    if (!manager || nodes.empty())
        return;
    std::vector<osg::ref_ptr<Vantor::View>> views;
    std::vector<Vantor::UserView*> saved;
    views.reserve(nodes.size());
    for (const osg::ref_ptr<osg::Node>& node : nodes) {
        if (auto* view = dynamic_cast<Vantor::View*>(node.get())) {
            views.emplace_back(view);
            if (auto* user = dynamic_cast<Vantor::UserView*>(view))
                saved.push_back(user);
        }
    }
    bindToModel(saved);
    // One change for them all: the bookmark panel is filled once.
    manager->InsertViews(views, -1);
}

void MainWindow::bindToModel(const std::vector<Vantor::UserView*>& views)
{
    if (views.empty())
        return;
    osg::ref_ptr<Vantor::Model> top = Vantor::Model::GetTopModel(m_sceneModel->getRootSwitch());
    // Every view finds its models in one map of the model, made once.
    const Vantor::Model::ModelID2NodeMap models =
        top ? Vantor::Model::GetModelID2NodeMap(top.get()) : Vantor::Model::ModelID2NodeMap();
    for (Vantor::UserView* view : views) {
        view->setTopModel(top.get());
        view->setNoteManager(m_sceneModel->getNoteManager());
        view->setSectionManager(m_sceneModel->getSectionManager());
        view->setMeasureManager(m_sceneModel->getMeasureManager());
        view->sceneView = m_sceneView;
        view->getModelState().attachNodes(models);
    }
}

void MainWindow::newDocumentsToModel(LoadedDocuments documents)
{
    if (!hasLoadedModel() || !m_sceneModel) {
        m_documentState.forget();
        return;
    }
    const auto partial = m_documentState.loaded(documents, ObjectLoader::documentsOf(m_sceneModel),
                                                sceneDigest(m_sceneModel->getModel()));
    // The file is read once more for its digest, on the loader's thread (embedded, loads run on this one).
    if (!m_currentFile.isEmpty() && m_loader) {
        m_openedDigestTicket = ++m_identifyTicket;
        QMetaObject::invokeMethod(m_loader, "identifyFile", Qt::QueuedConnection, Q_ARG(quint64, m_openedDigestTicket),
                                  Q_ARG(QString, m_currentFile));
    }
    for (const auto& p : partial)
        Vantor::LogHandler::getInstance()->reportWarning(
            tr("The %1 document of %2 was read only in part: %3. A save keeps it as stored unless it is changed.")
                .arg(documentTitle(p.first), m_currentFile, p.second));
    if (documents.others && !documents.others->empty())
        Vantor::LogHandler::getInstance()->reportInfo(
            tr("%1 holds %n member(s) this program does not read; a save keeps them.", nullptr,
               int(documents.others->size()))
                .arg(m_currentFile));
    if (partial.empty())
        return;
    // Which documents, and how much of each: the log is a window of its own the user may never open, so
    // the status bar says it until the next message.
    QStringList parts;
    for (const auto& p : partial) {
        const auto found = m_documentState.keptEntries().find(p.first);
        const KeptEntries kept = found == m_documentState.keptEntries().end() ? KeptEntries() : found->second;
        if (kept.kept >= 0 && kept.stored >= 0)
            parts << tr("%1 (%2 of %3 entries kept)").arg(documentTitle(p.first)).arg(kept.kept).arg(kept.stored);
        else if (kept.kept == 0)
            parts << tr("%1 (not read)").arg(documentTitle(p.first));
        else
            parts << documentTitle(p.first);
    }
    QString notice = tr("Read only in part, kept in the file as stored: %1. The log says why.").arg(parts.join(tr(", ")));
    Vantor::LogHandler::getInstance()->reportWarning(notice);
    const QString bookmarks = bookmarkFileNotice();
    if (!bookmarks.isEmpty())
        notice += QLatin1Char(' ') + bookmarks;
    statusBar()->showMessage(notice);
}

bool MainWindow::hasUnsavedChanges() const
{
    if (!hasLoadedModel() || !m_sceneModel)
        return false;
    return m_documentState.modified(ObjectLoader::documentsOf(m_sceneModel), sceneDigest(m_sceneModel->getModel()));
}

bool MainWindow::maybeSaveChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QString name = QFileInfo(m_currentFile).fileName();
    if (m_embedded) {
        // The host owns the document: its request goes through, as it always did.
        Vantor::LogHandler::getInstance()->reportWarning(
            tr("The unsaved changes of %1 were discarded at the host's request").arg(m_currentFile));
        return true;
    }
    const QMessageBox::StandardButton answer = Prompts::get().question(
        this, tr("Save changes"), tr("%1 has changes that are not saved. Save them first?").arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Discard) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("The unsaved changes of %1 were discarded").arg(m_currentFile));
        return true;
    }
    if (answer != QMessageBox::Save)
        return false;
    return saveAndWait();
}

bool MainWindow::saveAndWait()
{
    if (m_currentFile.isEmpty() || !refuseWhileBusy())
        return false;
    QEventLoop loop;
    bool written = false;
    // Connected after the window's own handlers, so those have run when the loop ends.
    connect(m_loader, &ObjectLoader::saveFileFinish, &loop, [&] {
        written = true;
        loop.quit();
    });
    connect(m_loader, &ObjectLoader::saveFileFailed, &loop, [&] { loop.quit(); });
    connect(this, &MainWindow::saveAbandoned, &loop, &QEventLoop::quit);
    if (!startSave(m_currentFile, true))
        return false;
    loop.exec();
    return written;
}

void MainWindow::writeOverOrAsk(const FileIdentity& now)
{
    QString path = m_pendingSave.path;
    const QString change = fileChangeReason(m_openedFile, now);
    if (!change.isEmpty()) {
        Vantor::LogHandler::getInstance()->reportWarning(tr("%1 was changed by someone else since it was opened: %2")
                                                             .arg(path, fileChangeReason(m_openedFile, now, ReasonFor::Log)));
        if (m_embedded) {
            // In English, as the host's documentation gives it.
            reportSaveFailure(path, QStringLiteral("the file was changed by someone else since it was opened (%1); it "
                                                   "was not written over")
                                        .arg(change));
            abandonSave();
            return;
        }
        const QString text = tr("%1 was changed by someone else since you opened it.\nWriting over it loses their "
                                "changes; saving as another file keeps both.")
                                 .arg(QFileInfo(path).fileName());
        const int answer =
            Prompts::get().choose(this, tr("File changed"), text, {tr("Overwrite"), tr("Save as"), tr("Cancel")});
        if (answer == 1)
            path = askSaveAsPath(QFileInfo(path).absolutePath());
        if ((answer != 0 && answer != 1) || path.isEmpty()) {
            abandonSave();
            return;
        }
        if (answer == 0)
            Vantor::LogHandler::getInstance()->reportInfo(tr("%1 is written over at the user's request").arg(path));
    }
    // The file looked at is the one replaced, or the save asks again: another save may come between.
    m_pendingSave.request.guarded = path == m_pendingSave.path;
    m_pendingSave.request.replaces = now;
    m_pendingSave.path = path;
    m_pendingSave.toCurrentFile = QFileInfo(path).absoluteFilePath() == QFileInfo(m_currentFile).absoluteFilePath();
    emitPendingSave();
}

void MainWindow::emitPendingSave()
{
    // The bookmark file belongs beside the open model: written when the model is, never before every
    // question of the save was answered.
    m_pendingSave.request.afterWrite = nullptr;
    if (m_pendingSave.bookmarks && m_pendingSave.toCurrentFile) {
        std::shared_ptr<BookmarkSave> bookmarks = m_pendingSave.bookmarks;
        m_pendingSave.request.afterWrite = [bookmarks] { writeBookmarkFile(*bookmarks); };
    }
    emit saveDocument(m_pendingSave.path, m_pendingSave.request);
}

void MainWindow::abandonSave()
{
    m_busy = false;
    m_pendingSave = PendingSave();
    setDocumentUiEnabled(true);
    emit saveAbandoned();
}

QString MainWindow::askSaveAsPath(const QString& proposed)
{
    QString path = Prompts::get().getSaveFileName(this, tr("保存模型文件到文件夹"), proposed, tr("Dazo files (*.dazo)"));
    // Linux file dialogs add no extension of their own.
    if (!path.isEmpty() && !isModelFile(path))
        path += QStringLiteral(".dazo");
    return path;
}

bool MainWindow::startSave(const QString& path, bool withBookmarks)
{
    // The UI goes first: that ends a running command, whose result then belongs to the documents.
    m_busy = true;
    setDocumentUiEnabled(false);
    // Values only: whatever changes after these lines is not in this save. The documents are taken as
    // values here and written as text on another thread: a model of thousands of saved views holds tens
    // of megabytes of them, which would hold the window (and a host) for as long.
    std::shared_ptr<ObjectLoader::DocumentSources> sources = ObjectLoader::sourcesOf(m_sceneModel);
    m_pendingSave = PendingSave();
    m_pendingSave.request = ObjectLoader::saveRequest(m_sceneModel, DocumentTexts());
    m_pendingSave.path = path;
    m_pendingSave.scene = sceneDigest(m_pendingSave.request.model.get());
    m_pendingSave.bookmarks = withBookmarks ? bookmarksToSave(m_currentFile) : nullptr;
    m_pendingSave.preparing = ++m_savePreparationTicket;
    joinSavePreparation(); // the one before has posted its result already
    const quint64 ticket = m_pendingSave.preparing;
    const DocumentState state = m_documentState; // its texts are shared, not copied
    m_savePreparation = std::thread([this, ticket, sources, state] {
        PreparedSave prepared;
        try {
            prepared.texts = ObjectLoader::textsOf(*sources);
            prepared.plan = state.plan(prepared.texts);
        } catch (const std::bad_alloc&) {
            prepared = PreparedSave();
            prepared.failure = tr("there is not enough memory to write the model's documents");
        }
        auto result = std::make_shared<PreparedSave>(std::move(prepared));
        QMetaObject::invokeMethod(
            this, [this, ticket, result] { continueSave(ticket, std::move(*result)); }, Qt::QueuedConnection);
    });
    return true;
}

void MainWindow::joinSavePreparation()
{
    if (m_savePreparation.joinable())
        m_savePreparation.join();
}

void MainWindow::continueSave(quint64 ticket, PreparedSave prepared)
{
    if (ticket != m_pendingSave.preparing)
        return; // given up meanwhile
    m_pendingSave.preparing = 0;
    const QString path = m_pendingSave.path;
    if (!prepared.failure.isEmpty()) {
        saveFileFailed(path, prepared.failure);
        emit saveAbandoned(); // nothing reached the loader, whose signals end a save otherwise
        return;
    }
    DocumentState::Plan& plan = prepared.plan;
    if (!plan.keptBeside.isEmpty()) {
        QStringList shown;
        for (const QString& name : plan.keptBeside)
            shown << documentTitle(name.toStdString());
        Vantor::LogHandler::getInstance()->reportWarning(
            tr("Saving %1: the changed %2 were read only in part; what the file held is kept beside them")
                .arg(path, plan.keptBeside.join(QStringLiteral(", "))));
        const QString text =
            tr("These documents of the model were read only in part: %1.\nYour changes are saved, and what the file "
               "held is kept in the file beside them, unchanged.")
                .arg(shown.join(QStringLiteral(", ")));
        if (!m_embedded &&
            Prompts::get().question(this, tr("Save"), text, QMessageBox::Save | QMessageBox::Cancel) != QMessageBox::Save) {
            abandonSave();
            return;
        }
    }
    m_pendingSave.request.documents = plan.documents;
    m_pendingSave.request.entries = plan.entries;
    if (!acceptMovedParts(path, m_pendingSave.request)) {
        abandonSave();
        return;
    }
    m_pendingSave.active = true;
    m_pendingSave.toCurrentFile =
        !m_currentFile.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(m_currentFile).absoluteFilePath();
    m_pendingSave.plan = std::move(plan);
    m_pendingSave.texts = std::move(prepared.texts);
    if (m_pendingSave.toCurrentFile && m_openedFile.exists) {
        // Someone else may have written the file meanwhile: the loader looks at it first, off this thread
        // (the digest reads it whole), and fileIdentified() goes on with the save.
        m_pendingSave.checkTicket = ++m_identifyTicket;
        QMetaObject::invokeMethod(m_loader, "identifyFile", Qt::QueuedConnection,
                                  Q_ARG(quint64, m_pendingSave.checkTicket), Q_ARG(QString, path));
        return;
    }
    emitPendingSave();
}

bool MainWindow::acceptMovedParts(const QString& path, const ModelSaveRequest& request)
{
    const DazoWriter::FarPlacements far =
        DazoWriter::planPlacements(request.model.get(), request.hasMatrix ? &request.matrix : nullptr);
    if (far.fits())
        return true;
    // Three digits, rounded up: the figure is a bound.
    double shown = far.largestMove;
    if (shown > 0) {
        const double step = std::pow(10.0, std::floor(std::log10(shown)) - 2);
        shown = std::ceil(shown / step) * step;
    }
    const QString move = QString::number(shown, 'g', 3);
    const QString logged = tr("Saving %1: %n part(s) far from the origin would be written up to %2 from where they are; "
                              "keeping them there would copy more than %3 points",
                              nullptr, int(far.movedParts))
                               .arg(path, move)
                               .arg(DazoWriter::kCopyBound);
    Vantor::LogHandler::getInstance()->reportWarning(logged);
    if (m_embedded) {
        statusBar()->showMessage(logged);
        return true;
    }
    const QString text = tr("%n part(s) of %1 stand so far from the origin that the file can keep them where they are "
                            "only by copying more than %2 points.\nSaved now, they are written up to %3 from where "
                            "they are.",
                            nullptr, int(far.movedParts))
                             .arg(QFileInfo(path).fileName())
                             .arg(DazoWriter::kCopyBound)
                             .arg(move);
    if (Prompts::get().question(this, tr("Save"), text, QMessageBox::Save | QMessageBox::Cancel) == QMessageBox::Save) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("%1 is saved with its far parts moved, at the user's request").arg(path));
        return true;
    }
    return false;
}

QString MainWindow::documentTitle(const std::string& name)
{
    if (name == "note")
        return tr("notes");
    if (name == "view")
        return tr("saved views");
    if (name == "section")
        return tr("sections");
    if (name == "measure")
        return tr("measures");
    if (name == "animation")
        return tr("animation");
    return QString::fromStdString(name);
}

void MainWindow::on_actionSave_triggered()
{
    Vantor::LogHandler::getInstance()->reportInfo(tr("on_actionSave_triggered"));
    if (m_currentFile.isEmpty() || !refuseWhileBusy())
        return;
    if (startSave(m_currentFile, true))
        onCommandTipChanged(tr("文件保存进行中，请耐心等待！").toLocal8Bit().toStdString());
}

void MainWindow::on_actionSaveAs_triggered()
{
    Vantor::LogHandler::getInstance()->reportInfo(tr("on_actionSaveAs_triggered"));
    if (!m_sceneModel || !refuseWhileBusy())
        return;
    auto* model = dynamic_cast<Vantor::Model*>(m_sceneModel->getModel());
    if (!model)
        return;
    const QString proposed = QStringLiteral("%1/%2").arg(lastDirectory, shownLocalText(model->getName()));
    const QString path = askSaveAsPath(proposed);
    if (path.isEmpty())
        return;
    if (startSave(path))
        onCommandTipChanged(tr("文件另存为进行中，请耐心等待！").toLocal8Bit().toStdString());
}

void MainWindow::reportStartupProblem(const QString& text)
{
    Vantor::LogHandler::getInstance()->reportError(text);
    if (m_embedded)
        return;
    statusBar()->showMessage(text, 10000);
    QTimer::singleShot(0, this, [this, text] { Prompts::get().warning(this, tr("Cannot open the file"), text); });
}

void MainWindow::on_actionUnload_triggered()
{
    if (!refuseWhileBusy() || !maybeSaveChanges())
        return;
    unLoadFile();
}

void MainWindow::recentFileActivated(QAction* action)
{
    if (action && !action->text().isEmpty())
        loadFile(action->text());
}

void MainWindow::addRecentFile(const QString& path, QStringList& recentFiles)
{
    if (path.isEmpty()) // a document a host built has no file
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (recentFiles.contains(absolute, Qt::CaseSensitive))
        return;
    while (recentFiles.size() >= 10)
        recentFiles.removeLast();
    recentFiles.prepend(absolute);
}

void MainWindow::clearModelData()
{
    // The empty window holds a bare node in the model's place; any model is a group.
    osg::Node* shown = m_sceneModel ? m_sceneModel->getModel() : nullptr;
    const bool heldModel = m_loadedRoot || (shown && shown->asGroup());
    m_documentState.forget();
    clearBookmarkPanel();
    if (Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager())
        selection->clearSelection();
    if (m_treeModel)
        m_treeModel->clear();
    m_lastSearchHit = QModelIndex();
    showNodeProperties(nullptr);
    if (m_statisticsForm)
        m_statisticsForm->widgetStats->setNode(nullptr);
    m_loadedRoot = nullptr;
    if (m_sceneModel)
        m_sceneModel->setModel(nullptr);
    if (heldModel)
        returnMemoryOfClosedModel();
}

void MainWindow::returnMemoryOfClosedModel()
{
    // Trimmed now, the heap would keep nearly all of the model: the rest of a close lets go of it after
    // this (the picking handler, the manipulator, the views, the animation), and the last frame's render
    // lists hold its geometry until the next frame is culled. So the trim waits for that frame.
    // A trim while a model is read would give back the room the reader made for it: it waits for the
    // end of the read (loadFileFinish). It runs on the loader's thread, behind what is queued there:
    // giving back a large model's pages takes a few hundred milliseconds the window need not wait.
    if (m_trimPending)
        return;
    m_trimPending = true;
    m_sceneView->afterNextFrame([this] {
        m_trimPending = false;
        if (m_busy)
            m_trimAfterLoad = true;
        else if (m_loader)
            QMetaObject::invokeMethod(m_loader, &ObjectLoader::returnFreeMemory, Qt::QueuedConnection);
        else
            returnFreeMemory();
    });
}

void MainWindow::unLoadFile()
{
    m_currentFile.clear();
    m_openedFile = FileIdentity();
    m_openedDigestTicket = 0;
    setWindowTitle(m_applicationName);
    clearModelData();
    setGlobalMenuState(false);
    setTreeShortcutsEnabled(false);
    if (m_loader)
        m_loader->clear(); // queued behind a running request when called from another thread
    if (auto manager = m_sceneView->getCommandManager()) {
        manager->CancelCurrentCmd();
        manager->setExecuteType("None");
    }
    if (m_sceneModel)
        if (osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel->getViewManager())
            views->ClearAllView();
    if (m_annotationPanel)
        m_annotationPanel->resetTree();
    for (QAction* action : {m_quickSaveAction, m_saveAction, m_saveAsAction, m_closeAction})
        if (action)
            action->setEnabled(false);
    if (auto* walker = dynamic_cast<Vantor::WalkerManipulator*>(m_sceneView->getView()->getCameraManipulator())) {
        walker->setUseObstacles(false);
        walker->setUseGravity(false);
        walker->setUseThridpersonView(false);
    }
    m_sceneView->changeManipulator(0);
    if (osg::ref_ptr<PickingHandler> handler = m_sceneView->getPickingHandler()) {
        handler->setPerpectiveCamera(true);
        handler->setNode(nullptr);
        handler->mouseMode = 0;
    }
    for (const char* key : {"Basic_Zoom", "Basic_Translation", "Basic_Rotation", "Basic_Perspective"})
        if (QAction* a = getAction(QString::fromLatin1(key)))
            a->setChecked(false);
    for (QAction* a : m_directionActions)
        a->setChecked(false);
    if (m_treeForm)
        m_treeForm->lineEditSearch->clear();
    m_sceneView->hideGrid();
    resetAnimation();
    if (QAction* a = getAction(QStringLiteral("Animation_ATECameraPlay")))
        a->setChecked(false);
    if (m_sceneModel)
        if (osg::ref_ptr<Vantor::EffectManager> effects = m_sceneModel->getEffectManager()) {
            effects->setEffectType(1);
            effects->setShowEdgeLine(true);
            effects->setShowFaceset(true);
            effects->setLightingEnabled(true);
        }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && mime->urls().size() == 1 && QFileInfo(mime->urls().first().toLocalFile()).isFile())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty())
        loadFile(urls.first().toLocalFile());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!maybeSaveChanges()) {
        event->ignore();
        return;
    }
    // The window state written at the end records the bars and docks as they are outside full screen.
    showBarsAndDocks();
    SARibbonMainWindow::closeEvent(event);
}
