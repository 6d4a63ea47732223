// The main window's user-interface set-up: docks, scene holder, loader thread and their wiring.

#include "app/MainWindow.h"

#include "common/AppSettings.h"
#include "animation/AnimationEditorUI.h"
#include "app/BookmarkSave.h"
#include "app/DockForms.h"
#include "app/MainWindowListeners.h"
#include "view/SectionFilter.h"
#include "common/Prompts.h"
#include "app/SmallWidgets.h"
#include "app/StartupFlags.h"
#include "app/ToolTable.h"
#include "app/ThreadPool.h"
#include "dialogs/ToolDialogs.h"
#include "panels/BookmarkWidget.h"
#include "panels/CoordinationListeners.h"
#include "panels/CoordinationWidget.h"
#include "panels/OsgTreeModel.h"
#include "panels/SmallPanels.h"
#include "view/FileProgressWidget.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/ISelectionManager.h"
#include "vantor/note/NoteManager.h"
#include "vantor/util/LogHandler.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

// initUI must run after m_sceneView exists, because the annotation panel, tree model, scene model
// and loader wiring all take its managers or widgets. The blocks build each dock before its
// helpers run. initAnnotationPanel reads m_sceneModel and m_annotationPanel, so it comes after
// both are created.
void MainWindow::initUI()
{
    // The window keeps the application font: a larger window font would cascade into every dock.
    if (!m_embedded)
        setWindowTitle(m_applicationName);
    // These are global to QCoreApplication. Setting them before any dock is built means anything
    // that reads them later, such as a default-constructed QSettings, sees these values.
    QCoreApplication::setApplicationName(m_applicationName);
    QCoreApplication::setApplicationVersion(m_applicationVersion);
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppSettings::OrganizationName));

    // Cleared first so the list holds only the docks appended below, in creation order.
    m_dockList.clear();
    // Nesting lets docks in one area split beside each other instead of only stacking or tabbing.
    setDockNestingEnabled(true);

    // Structure tree.
    m_treeDock = new QDockWidget(this);
    m_treeForm = new Ui_treeDock;
    m_treeForm->setupUi(m_treeDock);
    m_treeDock->setWindowTitle(tr("结构树"));
    // DockWidgetFloatable is left out, so the tree can be closed or moved between the left and
    // right areas but never floated.
    m_treeDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_treeDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_treeDock);
    m_dockList.append(m_treeDock);
    m_treeDock->setVisible(showTreeDockAtStart);
    // Only column 0 gets the custom delegate; columns 1 and 2 are hidden when the model is set up
    // below.
    m_treeForm->treeViewStructure->setItemDelegateForColumn(0, new QTreeviewDelegate(this));

    // Property and statistics docks: parentless, hidden, shown by the slots that use them.
    auto* propertyDock = new QDockWidget();
    m_propertyForm = new Ui_propertyDock;
    m_propertyForm->setupUi(propertyDock);
    propertyDock->hide();
    auto* statisticsDock = new QDockWidget();
    m_statisticsForm = new Ui_statisticsDock;
    m_statisticsForm->setupUi(statisticsDock);
    statisticsDock->hide();
    // The dock pointers are local variables. This list, and the dockWidgetContents parent looked
    // up near the end of initUI, are the only ways back to these docks.
    m_parentlessDocks << propertyDock << statisticsDock;

    // Saved views and bookmarks.
    m_viewDock = new QDockWidget(this);
    m_bookmarkForm = new Ui_dockWidgetBookmark;
    m_bookmarkForm->setupUi(m_viewDock);
    m_viewDock->setWindowTitle(tr("视图"));
    addDockWidget(Qt::LeftDockWidgetArea, m_viewDock);
    m_dockList.append(m_viewDock);
    m_viewDock->setVisible(showViewDockAtStart);

    // Log: a parentless dock, hidden until asked for.
    auto* logDock = new QDockWidget();
    m_logForm = new Ui_logDock;
    m_logForm->setupUi(logDock);
    logDock->hide();
    m_parentlessDocks << logDock;

    // Annotation panel.
    m_annotationPanel = new CoordinationWidget(this, m_sceneView->getCommandManager());
    m_annotationPanel->setVisible(showAnnotationAtStart);
    m_annotationPanel->setSelectionManager(m_sceneView->getSelectionManager());
    m_annotationDock = new QDockWidget(tr("协同"), this);
    m_annotationDock->setObjectName(QStringLiteral("annotationDock")); // saveState needs a name
    m_annotationDock->setWidget(m_annotationPanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_annotationDock);
    m_dockList.append(m_annotationDock);

    // Tabifying tree with view, then view with annotation, puts all three left docks into one tab
    // group. The tree tab is raised at the end of initUI.
    tabifyDockWidget(m_treeDock, m_viewDock);
    tabifyDockWidget(m_viewDock, m_annotationDock);

    // Log messages, including those logged before the dock existed.
    m_logForm->textBrowserLog->document()->setMaximumBlockCount(1000);
    Vantor::LogHandler* log = Vantor::LogHandler::getInstance();
    // QOverload picks which printToLog overload each signal reaches, since a plain pointer to an
    // overloaded member is ambiguous.
    connect(log, &Vantor::LogHandler::newMessage, this, QOverload<const QString&>::of(&MainWindow::printToLog));
    connect(log, &Vantor::LogHandler::newMessages, this, QOverload<const QStringList&>::of(&MainWindow::printToLog));
    // Emission starts only after both connections exist, so nothing is emitted into an unconnected
    // signal.
    log->startEmission(true);

    // Structure tree model.
    m_treeModel = new OsgTreeModel(this);
    m_treeModel->setSelectionManager(m_sceneView->getSelectionManager());
    m_treeModel->setTreeView(m_treeForm->treeViewStructure);
    QTreeView* tree = m_treeForm->treeViewStructure;
    tree->setModel(m_treeModel);
    tree->setUniformRowHeights(true);
    // Columns 1 and 2 stay in the model but are hidden from the view.
    tree->setColumnHidden(1, true);
    tree->setColumnHidden(2, true);
    // Drops inside the tree default to a move, and extended row selection lets several rows be
    // dragged at once.
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setDefaultDropAction(Qt::MoveAction);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Scene holder.
    m_sceneModel = new SceneModel(this);
    // The view gets the scene model before initTreePanels and initAnnotationPanel run;
    // initAnnotationPanel asks the scene model for its note, measure and section managers.
    m_sceneView->setSceneModel(m_sceneModel);
    initTreePanels();
    initAnnotationPanel();

    // Animation timeline.
    m_timelineDock = new QCloseDockWidget(QString(), this);
    m_timelineDock->setWindowTitle(tr("时间轴"));
    m_timelineDock->setObjectName(QStringLiteral("timelineDock"));
    m_dockList.append(m_timelineDock);
    addDockWidget(Qt::BottomDockWidgetArea, m_timelineDock);
    m_timelineDock->hide();
    m_sceneView->initAnimation();
    m_sceneModel->setView(m_sceneView->getView());

    // A null note manager is skipped silently, and notes then get no view.
    if (osg::ref_ptr<Vantor::NoteManager> notes = m_sceneModel->getNoteManager())
        notes->setView(m_sceneView->getView());
    // From here on, the window's eventFilter sees the scene view's events before the view does.
    m_sceneView->installEventFilter(this);
    // This listener is the window's own. initAnnotationPanel adds a second one for the panel, so
    // each section change reaches both.
    if (osg::ref_ptr<Vantor::SectionManager> sections = m_sceneModel->getSectionManager())
        sections->AddSectionListener(std::make_shared<MainWindowSectionManagerChangedListener>(this));

    // Status bar.
    m_statusLabel1 = new QLabel(this);
    m_statusLabel2 = new QLabel(this);
    statusBar()->addPermanentWidget(m_statusLabel1, 0);
    statusBar()->addPermanentWidget(m_statusLabel2, 0);

    // The loader works on a pool thread; everything crosses to it queued.
    m_loader = new ObjectLoader();
    m_loader->moveToThread(ThreadPool::getInstance()->getThread());
    // The signals carry every argument, so the loader's defaults never apply.
    connect(this, &MainWindow::newFileToLoad, m_loader, &ObjectLoader::newObjectToLoad);
    connect(this, &MainWindow::addFileToLoad, m_loader, &ObjectLoader::newObjectToLoadWithIndex);
    connect(this, &MainWindow::saveDocument, m_loader, &ObjectLoader::saveDocument);
    connect(this, &MainWindow::readPMI, m_loader, &ObjectLoader::readPMIConfig);
    connect(this, &MainWindow::readEdge, m_loader, &ObjectLoader::readEdgeConfig);
    connect(this, &MainWindow::mergeFace, m_loader, &ObjectLoader::mergeFaceConfig);
    // Replies are queued back as well, so these slots run on the window's thread and may touch
    // widgets.
    connect(m_loader, &ObjectLoader::newObjectToView, this, &MainWindow::newLoadedModel);
    connect(m_loader, &ObjectLoader::newObjectToMain, this, &MainWindow::newLoadedAddModel);
    // The progress signals go straight to the view and its progress widget, not through the
    // window. Progressdata feeds Progressdata0, and Progressdata1 feeds Progressdata1.
    connect(m_loader, &ObjectLoader::ProgressShown, m_sceneView, &SceneView::ProgressShown);
    connect(m_loader, &ObjectLoader::Progressdata1, m_sceneView->getProgressWidget(), &FileProgressWidget::Progressdata1);
    connect(m_loader, &ObjectLoader::Progressdata, m_sceneView->getProgressWidget(), &FileProgressWidget::Progressdata0);
    connect(m_loader, &ObjectLoader::loadFileFinish, this, &MainWindow::loadFileFinish);
    connect(m_loader, &ObjectLoader::saveFileFinish, this, &MainWindow::saveFileFinish);
    connect(m_loader, &ObjectLoader::saveFileFailed, this, &MainWindow::saveFileFailed);
    connect(m_loader, &ObjectLoader::saveFileChanged, this, &MainWindow::saveFileChanged);
    connect(m_loader, &ObjectLoader::fileIdentified, this, &MainWindow::fileIdentified);

    // Without a command manager, neither listener nor the section select filter is installed.
    if (auto manager = m_sceneView->getCommandManager()) {
        manager->AddCommandManagerListener(std::make_shared<MainWindowCommandManagerChangedListener>(this));
        manager->AddCommandListener(std::make_shared<MainWindowCommandListener>(this));
        manager->SetSelectFilter(new SectionFilter);
    }

    // Collision list.
    m_collisionTable = new QTableWidget();
    setupCollisionTable();
    m_collisionDock = new QDockWidget(tr("Collision List", "dock"));
    m_collisionDock->setObjectName(QStringLiteral("collisionDock"));
    m_collisionDock->setWidget(m_collisionTable);
    addDockWidget(Qt::BottomDockWidgetArea, m_collisionDock);
    m_collisionDock->hide();
    m_dockList.append(m_collisionDock);
    // Last, so the Window menu lists them after the docks the window opens with.
    for (QWidget* contents : {m_propertyForm->dockWidgetContents, m_statisticsForm->dockWidgetContents})
        if (auto* dock = qobject_cast<QDockWidget*>(contents->parentWidget()))
            m_dockList.append(dock);
    // The timeline and the collision list share one bottom tab group, and both start hidden.
    tabifyDockWidget(m_timelineDock, m_collisionDock);
    m_treeDock->raise();

    // initCollision runs only once the table and its dock exist, and the combine dialog is created
    // before initModelCombine.
    initCollision();
    m_combineDialog = new CombineProcessDialog(this);
    initModelCombine();

    connectSnapshotSignals();
    initBookmarks();
    initGeneral();
}

// Every manager is optional: a null note, measure or section manager, or a null selection manager,
// simply gets no listener. The three manager listeners are shared_ptrs, while the selection
// listener is handed over as a raw new object.
void MainWindow::initAnnotationPanel()
{
    auto* panel = m_annotationPanel;
    if (osg::ref_ptr<Vantor::NoteManager> notes = m_sceneModel->getNoteManager())
        notes->AddNoteListener(std::make_shared<CoordinationNoteManagerChangedListener>(panel, m_sceneView));
    if (osg::ref_ptr<Vantor::MeasureManager> measures = m_sceneModel->getMeasureManager())
        measures->AddMeasureListener(std::make_shared<CoordinationMeasureManagerChangedListener>(panel, m_sceneView));
    if (osg::ref_ptr<Vantor::SectionManager> sections = m_sceneModel->getSectionManager())
        sections->AddSectionListener(std::make_shared<CoordinationSectionManagerChangedListener>(panel, m_sceneView));
    if (Vantor::ISelectionManager* selection = m_sceneView->getSelectionManager())
        selection->addSelectionListener(new CoordinationionListener(panel));
    // Scene changes reach the panel through the listeners above; selections made in the panel come
    // back to the window through these two signals.
    connect(panel, &CoordinationWidget::selectNode, this, &MainWindow::nodeSelectedCoor);
    connect(panel, &CoordinationWidget::unSelectNode, this, &MainWindow::nodeUnSelectedCoor);
}

QTextBrowser* MainWindow::logBrowser() const
{
    // Null until initUI has built the log form, which makes both printToLog overloads do nothing
    // before then.
    return m_logForm ? m_logForm->textBrowserLog : nullptr;
}

void MainWindow::printToLog(const QString& text)
{
    if (QTextBrowser* browser = logBrowser())
        browser->append(text);
}

void MainWindow::printToLog(const QStringList& texts)
{
    if (QTextBrowser* browser = logBrowser())
        browser->append(texts.join('\n'));
}

void MainWindow::loadFileFinish()
{
    // While a save is busy, trimming is put off: m_trimAfterLoad stays set, so a later load finish
    // can still return the memory.
    if (m_trimAfterLoad && !m_busy) {
        m_trimAfterLoad = false;
        returnMemoryOfClosedModel();
    }
    if (FileProgressWidget* progress = m_sceneView->getProgressWidget()) {
        // Both bars are pushed to 100 and repainted at once, drawing the finished state now rather
        // than on a later paint event, before the progress display is hidden below.
        progress->Progressdata0(QString(), 100.0f);
        progress->Progressdata1(QString(), 100.0f);
        progress->repaint();
    }
    m_sceneView->ProgressShown(false);
}

void MainWindow::saveFileFinish()
{
    m_busy = false;
    // Only a save to the current file updates the document's saved state and the recorded file
    // identity. m_pendingSave.written was filled in by fileIdentified under ticket 0.
    if (m_pendingSave.active && m_pendingSave.toCurrentFile) {
        m_documentState.saved(m_pendingSave.plan, m_pendingSave.texts, m_pendingSave.scene);
        m_openedFile = m_pendingSave.written;
    }
    // Bookmarks are marked unmodified only when this save actually wrote them.
    if (m_pendingSave.bookmarks && m_pendingSave.bookmarks->written)
        if (BookmarkWidget* panel = bookmarkPanel())
            if (BookmarkRecordList* records = panel->recordList())
                records->setModified(false);
    // Reset only after all of its fields have been read above; resetting earlier would lose the
    // plan and the written identity.
    m_pendingSave = PendingSave();
    setDocumentUiEnabled(true);
    // The text goes to local 8-bit here, and onCommandTipChanged decodes it back with
    // fromLocal8Bit, so it round-trips unchanged.
    onCommandTipChanged(tr("保存完毕！").toLocal8Bit().toStdString());
}

void MainWindow::saveFileFailed(QString path, QString reason)
{
    m_busy = false;
    // The same reset and re-enable as a finished save, but the document state and the opened-file
    // identity stay as they were.
    m_pendingSave = PendingSave();
    setDocumentUiEnabled(true);
    reportSaveFailure(path, reason);
    statusBar()->showMessage(tr("保存失败！"), 5000);
    Prompts::get().warning(this, tr("保存失败"), tr("文件未能保存：%1\n%2").arg(path, reason));
}

void MainWindow::saveFileChanged(QString path, FileIdentity now)
{
    Q_UNUSED(path); // the pending save's own: one save runs at a time
    // With no pending save, a change report is ignored.
    if (m_pendingSave.active)
        writeOverOrAsk(now);
}

void MainWindow::fileIdentified(quint64 ticket, QString path, FileIdentity identity)
{
    // Ticket 0 carries the identity of the file a save has just written; it is kept only while
    // that save is still pending.
    if (ticket == 0) {
        if (m_pendingSave.active)
            m_pendingSave.written = identity;
        return;
    }
    // The digest of the file just read, when the file is still the one its entry described before the read.
    if (ticket == m_openedDigestTicket) {
        // The digest is taken only if the path is still current and the entry matches. Otherwise
        // the file was replaced meanwhile, and the digest would describe a different file.
        if (path == m_currentFile && identity.sameEntry(m_openedFile)) {
            m_openedFile.hasDigest = identity.hasDigest;
            m_openedFile.digest = identity.digest;
        }
        return;
    }
    if (m_pendingSave.active && ticket == m_pendingSave.checkTicket) {
        // Cleared before writeOverOrAsk, so a second delivery of the same ticket matches nothing
        // and does not ask twice. Any ticket that matches none of the three cases is dropped.
        m_pendingSave.checkTicket = 0;
        writeOverOrAsk(identity);
    }
}

void MainWindow::onCommandTipChanged(const std::string& text)
{
    // Tips may come from any command at any time: the status bar is touched later, on this thread.
    const std::string tip = text;
    QTimer::singleShot(0, this, [this, tip] {
        if (!hasLoadedModel())
            return;
        if (tip.empty()) {
            // Another message (a refusal, a result) that replaced the prompt stays.
            if (!m_shownTip.isEmpty() && statusBar()->currentMessage() == m_shownTip)
                statusBar()->clearMessage();
            m_shownTip.clear();
            return;
        }
        const QString message = QString::fromLocal8Bit(tip.c_str());
        // m_shownTip remembers the last prompt, so an empty tip clears only that prompt. Example:
        // the prompt is replaced by a result message, then an empty tip arrives; currentMessage no
        // longer equals m_shownTip, and the result stays.
        m_shownTip = message;
        // Re-showing identical text is skipped.
        if (statusBar()->currentMessage() != message)
            statusBar()->showMessage(message);
    });
}

void MainWindow::setGlobalMenuState(bool enabled)
{
    auto manager = m_sceneView->getCommandManager();
    if (manager) {
        // The running command is cancelled and the execute type reset even when enabling.
        manager->CancelCurrentCmd();
        manager->setExecuteType("None");
    }
    if (m_bookmarkForm)
        m_bookmarkForm->widgetBookmarkManager->setEnabled(enabled);
    if (m_statisticsForm)
        m_statisticsForm->dockWidgetContents->setEnabled(enabled);
    if (m_propertyForm)
        m_propertyForm->dockWidgetContents->setEnabled(enabled);
    if (m_treeForm)
        m_treeForm->dockWidgetContents->setEnabled(enabled);
    // Every mapped action is disabled first; when enabled is true, all are turned back on and Undo
    // and Redo are then narrowed to what the history allows.
    for (QAction* action : qAsConst(m_actionMap))
        action->setEnabled(false);
    if (!enabled)
        return;
    for (QAction* action : qAsConst(m_actionMap))
        action->setEnabled(true);
    // Undo and Redo offer only what the history holds, also after a save.
    QAction* undo = getAction(QStringLiteral("Undo"));
    QAction* redo = getAction(QStringLiteral("Redo"));
    // With no command manager, Undo and Redo stay disabled.
    if (undo)
        undo->setEnabled(manager && manager->CanUndo());
    if (redo)
        redo->setEnabled(manager && manager->CanRedo());
}

void MainWindow::setDocumentUiEnabled(bool enabled)
{
    setGlobalMenuState(enabled);
    // Adds the save and close actions on top of setGlobalMenuState; any that are null are skipped.
    for (QAction* action : {m_quickSaveAction, m_saveAction, m_saveAsAction, m_closeAction})
        if (action)
            action->setEnabled(enabled);
}

void MainWindow::updateCommandActions(const std::string& command)
{
    // Every command action is unchecked first. If no tool's commandName equals the command, an
    // empty one included, nothing ends up checked and the keyboard focus stays where it was.
    for (QAction* action : qAsConst(m_commandActions))
        if (action)
            action->setChecked(false);
    // The tool that starts the command, and the menu button of its group.
    for (const RibbonTool& tool : ribbonTools()) {
        // Tools without a commandName never match, and only the first matching tool is used.
        if (!tool.commandName || command != tool.commandName)
            continue;
        if (QAction* a = getAction(QString::fromLatin1(tool.id)))
            a->setChecked(true);
        if (tool.group)
            if (QAction* g = getAction(QString::fromLatin1(tool.group)))
                g->setChecked(true);
        giveViewTheKeys();
        return;
    }
}

void MainWindow::giveViewTheKeys()
{
    // A tool reads the keys its prompt names (Enter, Escape) in the view: the keyboard goes there, away
    // from the search field, the tree or the ribbon button that had it. After the start has run its
    // course, and never from an open dialog or menu.
    QPointer<QWidget> view = m_sceneView ? m_sceneView->graphicsWidget() : nullptr;
    // A zero-delay single shot runs after the current event, so the start of the command has
    // finished before the focus moves.
    QTimer::singleShot(0, this, [view] {
        if (!view || !view->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        view->setFocus(Qt::OtherFocusReason);
    });
}
