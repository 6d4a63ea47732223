// The saved views behind the bookmark panel: new, use, update, delete and clear by the panel's signals,
// stepping through them, and the bookmark file beside the model.

#include "app/MainWindow.h"

#include "app/BookmarkSave.h"
#include "app/DockForms.h"
#include "common/Prompts.h"
#include "common/ShownText.h"
#include "panels/BookmarkDialog.h"
#include "panels/BookmarkParser.h"
#include "panels/BookmarkWidget.h"
#include "panels/OsgTreeModel.h"
#include "view/UserView.h"
#include "panels/UserViewManagerChangedListener.h"
#include "view/SceneModel.h"
#include "view/SceneView.h"
#include "vantor/command/CommandManager.h"
#include "vantor/model/Model.h"
#include "vantor/util/EntryBounds.h"
#include "vantor/util/LogHandler.h"
#include "vantor/view/UserViewCommands.h"
#include "vantor/view/ViewManager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QStatusBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <algorithm>
#include <atomic>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

BookmarkWidget* MainWindow::bookmarkPanel() const
{
    return m_bookmarkForm ? m_bookmarkForm->widgetBookmarkManager : nullptr;
}

void MainWindow::initBookmarks()
{
    BookmarkWidget* panel = bookmarkPanel();
    if (!panel)
        return;
    m_bookmarkRefresh = std::make_shared<BookmarkRefreshReceiver>();
    m_bookmarkRefresh->panel = panel;
    m_viewListener = std::make_shared<UserViewManagerChangedListener>(m_bookmarkRefresh);
    if (m_sceneModel)
        if (osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel->getViewManager())
            views->AddViewListener(m_viewListener);

    connect(panel, &BookmarkWidget::newBookmarkRequest, this, &MainWindow::on_actionNewBookmark_triggered);
    connect(panel, &BookmarkWidget::useBookmarkItem, this, &MainWindow::useBookmarkItem);
    connect(panel, &BookmarkWidget::updateBookmarkItemRequest, this, &MainWindow::updateBookmarkItem);
    connect(panel, &BookmarkWidget::editBookmarkItemRequest, this, &MainWindow::editBookmarkItem);
    connect(panel, &BookmarkWidget::clearAllBookItems, this, &MainWindow::on_actionclearAllBookItems_triggered);
    connect(panel, &BookmarkWidget::removeBookItemByIndex, this, &MainWindow::on_actionRemoveBookItemByIndex_triggered);
}

bool MainWindow::roomForAView(const Vantor::UserView* view, Vantor::ViewManager* views)
{
    if (!views && m_sceneModel)
        views = m_sceneModel->getViewManager().get();
    if (!views)
        return true;
    QString text;
    if (views->getNumChildren() >= Vantor::EntryBounds::SavedViews) {
        // A view past the bound would be saved, yet never read back: it is refused now.
        text = tr("This model holds %1 saved views, as many as a model may hold: delete one before adding another.")
                   .arg(qulonglong(Vantor::EntryBounds::SavedViews));
    } else if (view) {
        // What the saved views record together has a bound too (each view records every model's state).
        std::size_t held = view->recordCount();
        for (const osg::ref_ptr<Vantor::View>& saved : views->GetAllView())
            if (const auto* user = dynamic_cast<const Vantor::UserView*>(saved.get()))
                held += user->recordCount();
        if (held > Vantor::EntryBounds::SavedViewRecords)
            text = tr("The saved views of this model would record %1 states of models, notes, measures and sections, "
                      "more than the %2 they may hold together: delete a view before adding another.")
                       .arg(qulonglong(held))
                       .arg(qulonglong(Vantor::EntryBounds::SavedViewRecords));
    }
    if (text.isEmpty())
        return true;
    Vantor::LogHandler::getInstance()->reportWarning(text);
    statusBar()->showMessage(text, 10000);
    if (!m_embedded)
        Prompts::get().warning(this, tr("New bookmark"), text);
    return false;
}

void MainWindow::on_actionNewBookmark_triggered()
{
    if (!m_sceneModel || !m_sceneView)
        return;
    if (!roomForAView())
        return;
    if (!m_bookmarkDialog)
        m_bookmarkDialog = new BookmarkDialog(this);
    m_bookmarkDialog->nameEdit()->setText(
        tr("New bookmark") + QDateTime::currentDateTime().toString(QStringLiteral("_yyyy-MM-dd-hh-mm-ss")));
    m_bookmarkDialog->descriptionEdit()->clear();
    if (Prompts::get().exec(m_bookmarkDialog) != QDialog::Accepted)
        return;
    const QString name = m_bookmarkDialog->getName();
    if (name.isEmpty())
        return;

    osg::ref_ptr<Vantor::UserView> view = new Vantor::UserView;
    view->setViewName(name.toLocal8Bit().toStdString());
    view->setViewRemark(m_bookmarkDialog->getDescription().toLocal8Bit().toStdString());
    view->setTopModel(Vantor::Model::GetTopModel(m_sceneModel->getRootSwitch()).get());
    view->setNoteManager(m_sceneModel->getNoteManager());
    view->setSectionManager(m_sceneModel->getSectionManager());
    view->setMeasureManager(m_sceneModel->getMeasureManager());
    view->sceneView = m_sceneView;
    view->capture();
    // Seconds since 1970, but never the id of the view made just before: two views in one second differ.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_lastBookmarkTime = std::max(now, m_lastBookmarkTime + 1);
    view->setViewID(m_lastBookmarkTime);

    auto command = std::make_shared<Vantor::AddUserViewCommand>();
    command->SetView(view.get());
    command->setViewer(m_sceneView->getView());
    command->setViewManager(m_sceneModel->getViewManager());
    // The add and every redo of it meet the bounds: while the dialog was open, or after an undo, a host
    // may have added views.
    QPointer<MainWindow> window(this);
    command->setRoomCheck([window](Vantor::ViewManager& views, const Vantor::View& added) {
        return !window || window->roomForAView(dynamic_cast<const Vantor::UserView*>(&added), &views);
    });
    if (auto manager = m_sceneView->getCommandManager())
        manager->DoCommand(command);
}

void MainWindow::useBookmarkItem(qint64 id)
{
    osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel ? m_sceneModel->getViewManager() : nullptr;
    osg::ref_ptr<Vantor::View> view = views ? views->GetViewByID(id) : nullptr;
    if (!view) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("No saved view with the id %1").arg(id));
        return;
    }
    view->apply();
    if (m_treeModel)
        m_treeModel->allCheckStatesChanged(); // the view brings back which parts are shown
}

void MainWindow::updateBookmarkItem(qint64 id)
{
    osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel ? m_sceneModel->getViewManager() : nullptr;
    osg::ref_ptr<Vantor::View> view = views ? views->GetViewByID(id) : nullptr;
    if (!view) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("No saved view with the id %1").arg(id));
        return;
    }
    auto command = std::make_shared<Vantor::UpdateUserViewCommand>();
    command->SetView(view);
    command->setViewer(m_sceneView->getView());
    if (auto manager = m_sceneView->getCommandManager())
        manager->DoCommand(command);
}

void MainWindow::editBookmarkItem(qint64 id, const QString& name, const QString& description)
{
    osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel ? m_sceneModel->getViewManager() : nullptr;
    osg::ref_ptr<Vantor::UserView> view =
        views ? dynamic_cast<Vantor::UserView*>(views->GetViewByID(id).get()) : nullptr;
    if (!view) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("No saved view with the id %1").arg(id));
        return;
    }
    // A saved view keeps a name, as a new one must have one: the panel shows the view's own again.
    if (name.isEmpty()) {
        views->NotifyViewChanged();
        return;
    }
    // The panel shows a long name or remark cut: one left as shown stays whole.
    auto edited = [](const QString& text, const std::string& whole) {
        return text == shownLocalText(whole) ? whole : text.toLocal8Bit().toStdString();
    };
    auto command = std::make_shared<Vantor::RenameUserViewCommand>(view, edited(name, view->getViewName()),
                                                                   edited(description, view->getViewRemark()));
    auto manager = m_sceneView ? m_sceneView->getCommandManager() : nullptr;
    if (manager)
        manager->DoCommand(command);
}

void MainWindow::on_actionclearAllBookItems_triggered()
{
    // The user let every bookmark go, those only the file held too.
    m_fileOnlyBookmarks.clear();
    if (m_sceneModel)
        if (osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel->getViewManager())
            views->ClearAllView();
}

void MainWindow::on_actionRemoveBookItemByIndex_triggered(unsigned int row)
{
    // The panel's rows follow Up, Down and dragging, the saved views do not: the row names a view by its id.
    BookmarkWidget* panel = bookmarkPanel();
    osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel ? m_sceneModel->getViewManager() : nullptr;
    if (!panel || !views || row >= unsigned(panel->listWidget()->count()))
        return;
    const qint64 id = panel->bookmarkIdAt(int(row));
    if (!views->RemoveViewByID(id))
        Vantor::LogHandler::getInstance()->reportInfo(tr("No saved view with the id %1").arg(id));
}

void MainWindow::showNextBookmark()
{
    BookmarkWidget* panel = bookmarkPanel();
    if (!panel)
        return;
    const int row = panel->getcurrentRow();
    if (row >= 0 && row < panel->listWidget()->count() - 1)
        panel->setcurrentRow(row + 1);
}

void MainWindow::showPreviousBookmark()
{
    BookmarkWidget* panel = bookmarkPanel();
    if (!panel)
        return;
    const int row = panel->getcurrentRow();
    if (row >= 1 && row < panel->listWidget()->count())
        panel->setcurrentRow(row - 1);
}

QString MainWindow::bookmarkFileToWrite(const QString& modelPath)
{
    const QFileInfo model(modelPath);
    return model.absolutePath() + QLatin1Char('/') + model.completeBaseName() + QStringLiteral(".bmk");
}

QString MainWindow::bookmarkFileToRead(const QString& modelPath)
{
    const QString own = bookmarkFileToWrite(modelPath);
    if (QFileInfo::exists(own))
        return own;
    // Files written before carry the name up to the first dot.
    const QFileInfo model(modelPath);
    const QString shared = model.absolutePath() + QLatin1Char('/') + model.baseName() + QStringLiteral(".bmk");
    return QFileInfo::exists(shared) ? shared : QString();
}

std::shared_ptr<BookmarkSave> MainWindow::bookmarksToSave(const QString& modelPath)
{
    BookmarkWidget* panel = bookmarkPanel();
    BookmarkRecordList* records = panel ? panel->recordList() : nullptr;
    const QString path = bookmarkFileToWrite(modelPath);
    if (!records && m_fileOnlyBookmarks.isEmpty()) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("No bookmarks to save in %1").arg(path));
        return nullptr;
    }
    if (path == m_unreadBookmarkFile) {
        // A damaged file may still be mended by hand, and what a file read in part holds past what was
        // read would be lost: neither is replaced, whatever the panel shows now. Bookmarks added or
        // renamed since are saved views, which the model keeps.
        Vantor::LogHandler::getInstance()->reportWarning(
            m_bookmarkFileInPart
                ? tr("The bookmark file %1 was read only in part when the model was opened; it is left as it is, so "
                     "that what was not read is kept. The bookmarks are kept as the model's saved views.")
                      .arg(path)
                : tr("The bookmark file %1 could not be read when the model was opened; it is left as it is.").arg(path));
        return nullptr;
    }
    std::set<qulonglong> viewIds;
    if (m_sceneModel)
        if (osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel->getViewManager())
            for (const osg::ref_ptr<Vantor::View>& view : views->GetAllView())
                if (view)
                    viewIds.insert(qulonglong(view->getViewID()));
    // Saved views' pictures are decoded when their rows are first drawn; those the file can hold are
    // made before it is written, off this thread, so that none is written without its picture.
    const QHash<const BookmarkRecord*, std::function<QImage()>> pictures =
        panel ? panel->picturesToMake(BookmarkParser::MaxBookmarks) : QHash<const BookmarkRecord*, std::function<QImage()>>();
    auto save = std::make_shared<BookmarkSave>();
    save->path = path;
    std::set<qulonglong> listed;
    const auto add = [&](const BookmarkRecord& record) {
        const QVariant id = record.value(BookmarkKey::id());
        const auto picture = pictures.constFind(&record);
        if (picture == pictures.constEnd()) {
            save->entries.push_back(bookmarkEntry(record));
        } else {
            // The record as it would be with its picture made: its values in the same order.
            BookmarkRecord made = record;
            made.insert(BookmarkKey::thumbnail(), QImage());
            BookmarkEntry entry = bookmarkEntry(made);
            for (int v = 0; v < entry.values.size(); ++v)
                if (entry.values.at(v).key == BookmarkKey::thumbnail())
                    save->pictures.push_back({save->entries.size(), v, picture.value()});
            save->entries.push_back(std::move(entry));
        }
        save->firstInRoom.push_back(!id.isValid() || !viewIds.count(id.toULongLong()));
        if (id.isValid())
            listed.insert(id.toULongLong());
    };
    if (records)
        for (const BookmarkRecord* record : records->records())
            if (record)
                add(*record);
    // What the file held and the panel no longer lists, since it shows the saved views.
    for (const BookmarkRecord& record : m_fileOnlyBookmarks) {
        const QVariant id = record.value(BookmarkKey::id());
        if (!id.isValid() || (!listed.count(id.toULongLong()) && !viewIds.count(id.toULongLong())))
            add(record);
    }
    return save;
}

namespace {

// Makes the save's pictures on a few threads, each into its value.
void makePictures(BookmarkSave& save)
{
    const int count = save.pictures.size();
    const int workers = std::max(1, std::min(8, int(std::thread::hardware_concurrency())));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int k = next++; k < count; k = next++) {
            BookmarkSave::Picture& picture = save.pictures[k];
            save.entries[picture.entry].values[picture.value].value = QVariant(picture.make());
            picture.make = nullptr;
        }
    };
    std::vector<std::thread> threads;
    try {
        for (int t = 1; t < workers && t < count; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: this one does the rest.
    }
    work();
    for (std::thread& t : threads)
        t.join();
    save.pictures.clear();
}

} // namespace

bool writeBookmarkFile(BookmarkSave& save)
{
    Vantor::LogHandler::getInstance()->reportInfo(MainWindow::tr("Saving %1 ...").arg(save.path));
    makePictures(save);
    BookmarkParser parser;
    int leftOut = 0;
    save.written = parser.saveEntries(save.path, save.entries, save.firstInRoom, &leftOut);
    if (save.written && leftOut > 0)
        Vantor::LogHandler::getInstance()->reportWarning(
            MainWindow::tr("The bookmark file %1 holds the first of the bookmarks only: %n did not fit within what it "
                           "is read back to (%2 bookmarks, %3 MiB). Those of saved views are kept in the model.",
                           nullptr, leftOut)
                .arg(save.path)
                .arg(BookmarkParser::MaxBookmarks)
                .arg(BookmarkParser::MaxFileBytes >> 20));
    return save.written;
}

void MainWindow::on_actionSaveBookmarks_triggered()
{
    if (m_currentFile.isEmpty())
        return;
    std::shared_ptr<BookmarkSave> save = bookmarksToSave(m_currentFile);
    if (save && writeBookmarkFile(*save))
        if (BookmarkRecordList* records = bookmarkPanel() ? bookmarkPanel()->recordList() : nullptr)
            records->setModified(false);
}

void MainWindow::loadBookmarksBesideModel()
{
    m_unreadBookmarkFile.clear();
    m_bookmarkFileInPart = false;
    m_fileOnlyBookmarks.clear();
    m_bookmarksKept = 0;
    BookmarkWidget* panel = bookmarkPanel();
    const QString path = bookmarkFileToRead(m_currentFile);
    if (!panel || path.isEmpty())
        return;
    bool inPart = false;
    if (panel->loadBookmarks(path, &inPart)) {
        Vantor::LogHandler::getInstance()->reportInfo(tr("Loading of %1 ...").arg(path));
        if (BookmarkRecordList* records = panel->recordList())
            for (const BookmarkRecord* record : records->records())
                if (record)
                    m_fileOnlyBookmarks.push_back(*record);
    } else {
        m_unreadBookmarkFile = path;
        m_bookmarkFileInPart = inPart;
        m_bookmarksKept = inPart && panel->recordList() ? panel->recordList()->size() : 0;
        if (inPart)
            Vantor::LogHandler::getInstance()->reportWarning(
                tr("The bookmark file %1 was read only in part: saving the model does not write over it.").arg(path));
        else
            Vantor::LogHandler::getInstance()->reportInfo(tr("Nothing to load in %1 ...").arg(path));
        // The log is a window of its own the user may never open: the status bar says it until the next message.
        statusBar()->showMessage(bookmarkFileNotice());
    }
}

void MainWindow::keepFileOnlyBookmarks()
{
    if (m_fileOnlyBookmarks.isEmpty() || !m_sceneModel)
        return;
    osg::ref_ptr<Vantor::ViewManager> views = m_sceneModel->getViewManager();
    if (!views)
        return;
    std::set<qulonglong> viewIds;
    for (const osg::ref_ptr<Vantor::View>& view : views->GetAllView())
        if (view)
            viewIds.insert(qulonglong(view->getViewID()));
    // A bookmark of a saved view is the view's: deleting the view lets it go.
    m_fileOnlyBookmarks.erase(std::remove_if(m_fileOnlyBookmarks.begin(), m_fileOnlyBookmarks.end(),
                                             [&](const BookmarkRecord& record) {
                                                 const QVariant id = record.value(BookmarkKey::id());
                                                 return id.isValid() && viewIds.count(id.toULongLong());
                                             }),
                              m_fileOnlyBookmarks.end());
}

QString MainWindow::bookmarkFileNotice() const
{
    if (m_unreadBookmarkFile.isEmpty())
        return QString();
    const QString name = QFileInfo(m_unreadBookmarkFile).fileName();
    return m_bookmarkFileInPart
               ? tr("The bookmark file %1 was read only in part: %n bookmark(s) kept, the rest left in the file, "
                    "which is not written over. The log says where reading stopped.",
                    nullptr, m_bookmarksKept)
                     .arg(name)
               : tr("The bookmark file %1 could not be read; it is left as it is. The log says why.").arg(name);
}

void MainWindow::clearBookmarkPanel()
{
    BookmarkWidget* panel = bookmarkPanel();
    if (!panel)
        return;
    m_fileOnlyBookmarks.clear();
    panel->listWidget()->clear();
    if (BookmarkRecordList* records = panel->recordList()) {
        records->clear();
        records->setModified(false);
    }
    emit panel->clearAllBookItems();
}
