#include "app/ObjectLoader.h"

#include "app/ProcessHeap.h"
#include "view/UserView.h"
#include "vantor/dazoreader/DazoArchiveLayout.h"
#include "vantor/dazoreader/DazoJsonWriter.h"
#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/dazoreader/DazoWriter.h"
#include "vantor/util/FileUtil.h"
#include "vantor/util/LogHandler.h"
#include "vantor/util/StrUtil.h"

#include <osg/MatrixTransform>
#include <osgUtil/Optimizer>

#include <rapidjson/document.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <exception>
#include <new>

namespace {

std::string lowerExtension(const std::string& path)
{
    return Vantor::StrUtil::ToLower(Vantor::FileUtil::GetExt(path));
}

} // namespace

void ObjectLoader::registerMetaTypes()
{
    qRegisterMetaType<ObjectLoader::LoadFileValueType>("ObjectLoader::LoadFileValueType");
    qRegisterMetaType<osg::ref_ptr<osg::Node>>("osg::ref_ptr<osg::Node>");
    qRegisterMetaType<QModelIndex>("QModelIndex");
    qRegisterMetaType<LoadedModel>("LoadedModel");
    qRegisterMetaType<ModelSaveRequest>("ModelSaveRequest");
    qRegisterMetaType<FileIdentity>("FileIdentity");
}

ObjectLoader::ObjectLoader(QObject* parent) : QObject(parent)
{
    registerMetaTypes();
}

ObjectLoader::~ObjectLoader()
{
    // Deleting a worker while its thread still runs one of its requests would pull the object from
    // under that request.
    if (thread() != QThread::currentThread() && thread()->isRunning())
        shutdown();
}

void ObjectLoader::cancel()
{
    std::lock_guard<std::mutex> lock(m_readerMutex);
    if (m_activeReader)
        m_activeReader->cancel();
}

void ObjectLoader::shutdown()
{
    m_stopping = true;
    cancel();
    QThread* worker = thread();
    if (worker != QThread::currentThread() && worker->isRunning()) {
        worker->quit();
        worker->wait();
    }
}

void ObjectLoader::setActiveReader(const std::shared_ptr<BaseReader>& reader)
{
    std::lock_guard<std::mutex> lock(m_readerMutex);
    m_activeReader = reader;
    if (reader && m_stopping)
        reader->cancel();
}

// ---- ReaderListener ----

void ObjectLoader::onReadStarted()
{
    emit Progressdata(tr("初始化"), 0.0f);
    emit Progressdata1(QString(), 0.0f);
    emit ProgressShown(true);
}

void ObjectLoader::onReadProgress(const std::string& text, const float& value)
{
    emit Progressdata(QString::fromUtf8(text.c_str()), value);
}

void ObjectLoader::onReadSubProgress(const std::string& text, const float& value)
{
    emit Progressdata1(QString::fromUtf8(text.c_str()), value);
}

void ObjectLoader::onReadFinished()
{
    emit loadFileFinish();
}

void ObjectLoader::onReadCancelled()
{
    emit Progressdata(tr("取消"), 0.0f);
    emit Progressdata1(QString(), 0.0f);
}

// ---- loading ----

void ObjectLoader::newObjectToLoad(const QString& path, bool bOrigin, ObjectLoader::LoadFileValueType type)
{
    newObjectToLoadWithIndex(path, bOrigin, QModelIndex(), type);
}

void ObjectLoader::newObjectToLoadWithIndex(const QString& path, bool bOrigin, const QModelIndex& index,
                                            ObjectLoader::LoadFileValueType type)
{
    if (m_stopping)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    filePath = path;
    // A file is read by its whole path, so what a relative name meant cannot change while it is read;
    // a text is no file.
    const QString source = type == OCXJSONBOM ? path : QFileInfo(path).absoluteFilePath();
    const QString shown = type == OCXJSONBOM && path.size() > 200 ? path.left(200) + QStringLiteral("...") : source;
    Vantor::LogHandler::getInstance()->reportInfo(tr("Loading of %1 ...").arg(shown));

    // The read model is handed out and not kept: the window's close is then the last to let go of it.
    LoadedModel loaded;
    osg::ref_ptr<osg::Node> root;
    // Our code throws nothing, but Qt's and the standard library's allocations can: a model too large
    // for the memory left is refused here, never let out into the event loop, which would end the
    // program.
    try {
        const QByteArray bytes = type == OCXJSONBOM ? source.toUtf8() : source.toLocal8Bit();
        root = readFile(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), type, loaded);

        if (getOptimization() && root) {
            Vantor::LogHandler::getInstance()->reportInfo(tr("Optimization of the graph ..."));
            osgUtil::Optimizer optimizer;
            optimizer.optimize(root.get());
        }
    } catch (const std::bad_alloc&) {
        refuseLoad(loaded, root, tr("%1 was not read: there is not enough memory for it").arg(shown));
    } catch (const std::exception& e) {
        refuseLoad(loaded, root, tr("%1 was not read: %2").arg(shown, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        refuseLoad(loaded, root, tr("%1 was not read: the reading failed").arg(shown));
    }

    // Everything the read gave goes before its end is told: whoever waits for the end finds it all.
    if (bOrigin) {
        loaded.root = root;
        emit newObjectToView(loaded);
    } else {
        emit newObjectToMain(root, index);
    }
    onReadFinished();
}

void ObjectLoader::refuseLoad(LoadedModel& loaded, osg::ref_ptr<osg::Node>& root, const QString& reason)
{
    setActiveReader(nullptr);
    root = nullptr;
    loaded = LoadedModel();
    Vantor::LogHandler::getInstance()->reportError(reason);
}

osg::ref_ptr<osg::Node> ObjectLoader::readFile(const std::string& source, LoadFileValueType type, LoadedModel& loaded)
{
    osg::ref_ptr<osg::Node> root;
    auto reader = std::make_shared<DazoReaderWriter>();
    reader->setListener(this);
    reader->setConfig(getConfig());
    reader->setHeapRoom(memoryTuning());
    setActiveReader(reader);

    switch (type) {
    case FilePath:
        if (Vantor::DazoLayout::IsModelFileName(source)) {
            // What saves cut short left beside the model goes now, as the next save there would do.
            removeStaleScratch(source);
            root = reader->readNode(source);
            dispatchJsonParts(reader->GetUserData(), loaded);
            loaded.documents.unread = reader->UnreadDocuments();
            loaded.documents.others =
                std::make_shared<const std::vector<Vantor::DazoLayout::StoredEntry>>(reader->TakeOtherEntries());
        } else {
            Vantor::LogHandler::getInstance()->reportWarning(
                tr("%1 is not a model file").arg(QString::fromLocal8Bit(source.c_str())));
        }
        break;
    case JSONBOM:
        if (lowerExtension(source) == "json")
            root = reader->readBom(source);
        else
            Vantor::LogHandler::getInstance()->reportWarning(
                tr("%1 is not a bill of materials").arg(QString::fromLocal8Bit(source.c_str())));
        break;
    case OCXJSONBOM:
        root = reader->readBomValue(source);
        break;
    }
    setActiveReader(nullptr);
    return root;
}

void ObjectLoader::dispatchJsonParts(const std::map<std::string, std::string*>& parts, LoadedModel& loaded)
{
    for (const auto& part : parts) {
        if (!part.second)
            continue;
        // As stored, so a save can put back what the program does not read. Taken from the reader, not
        // copied: a document may be hundreds of megabytes.
        const SharedText stored = std::make_shared<const std::string>(std::move(*part.second));
        part.second->clear();
        loaded.documents.members[part.first] = stored;
        // A document too large for the memory left is refused alone: the model opens without it, the
        // window finds it read only in part, and a save keeps it as stored.
        try {
            readDocument(part.first, stored, loaded);
        } catch (const std::bad_alloc&) {
            Vantor::LogHandler::getInstance()->reportError(
                tr("The model's %1 document was not read: there is not enough memory for it")
                    .arg(QString::fromStdString(part.first)));
        }
    }
}

void ObjectLoader::readDocument(const std::string& name, const SharedText& stored, LoadedModel& loaded)
{
    // Up to the first NUL, as the documents are C texts. Bytes that are not UTF-8 become replacement
    // characters here; the window finds and reports them from the stored form.
    if (name == "note")
        loaded.note = readableText(stored);
    else if (name == "section")
        loaded.section = readableText(stored);
    else if (name == "measure")
        loaded.measure = readableText(stored);
    else if (name == "animation")
        loaded.animation = readableText(stored);
    else if (name == "view") {
        std::vector<osg::ref_ptr<osg::Node>> views;
        readUserViews(*readableText(stored), views);
        loaded.views.swap(views);
    }
}

void ObjectLoader::readUserViews(const std::string& text, std::vector<osg::ref_ptr<osg::Node>>& views)
{
    views.clear();
    // A list that cannot be read is told by the window with the rest of what was read only in part.
    for (const osg::ref_ptr<Vantor::UserView>& view : Vantor::UserView::readList(text, Vantor::UserView::Room(), false))
        views.emplace_back(view.get());
}

void ObjectLoader::clear()
{
    if (thread() != QThread::currentThread() && thread()->isRunning()) {
        QMetaObject::invokeMethod(this, "clear", Qt::QueuedConnection);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    setOptimization(false);
}

void ObjectLoader::returnFreeMemory()
{
    if (!m_stopping)
        ::returnFreeMemory();
}

std::shared_ptr<ReaderConfig> ObjectLoader::getConfig() const
{
    std::lock_guard<std::mutex> lock(m_optionsMutex);
    return std::make_shared<ReaderConfig>(config);
}

bool ObjectLoader::getOptimization() const
{
    std::lock_guard<std::mutex> lock(m_optionsMutex);
    return optimize;
}

void ObjectLoader::setOptimization(bool val)
{
    std::lock_guard<std::mutex> lock(m_optionsMutex);
    optimize = val;
}

void ObjectLoader::readPMIConfig(bool on)
{
    std::lock_guard<std::mutex> lock(m_optionsMutex);
    config.readPMI = on ? 1 : 0;
}

void ObjectLoader::readEdgeConfig(bool on)
{
    std::lock_guard<std::mutex> lock(m_optionsMutex);
    config.readEdge = on ? 1 : 0;
}

void ObjectLoader::mergeFaceConfig(bool on)
{
    std::lock_guard<std::mutex> lock(m_optionsMutex);
    config.mergeFace = on ? 1 : 0;
}

// ---- saving ----

void ObjectLoader::saveDocument(const QString& path, const ModelSaveRequest& request)
{
    if (m_stopping)
        return;
    saveModel(path, request.model, request.hasMatrix ? &request.matrix : nullptr, request.documents, request.entries,
              request.guarded ? &request.replaces : nullptr, request.afterWrite);
}

void ObjectLoader::removeStaleScratch(const std::string& path)
{
    using namespace Vantor::DazoLayout;
    for (const RemovedScratch& removed : RemoveStaleScratch(folderOf(SaveTarget(path))))
        Vantor::LogHandler::getInstance()->reportInfo(tr("Removed %1 (%2 bytes), left behind by a save that did not end")
                                                          .arg(QFile::decodeName(removed.path.c_str()))
                                                          .arg(removed.bytes));
}

bool ObjectLoader::saveModel(const QString& path, osg::ref_ptr<osg::Node> model, const osg::Matrixd* rootMatrix,
                             const DocumentTexts& documents, const StoredEntries& entries,
                             const FileIdentity* replaces, const std::function<void()>& afterWrite)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    const std::string target = path.toLocal8Bit().toStdString();
    bool ok = false;
    QString reason;
    FileIdentity written;
    bool changed = false;
    FileIdentity found;
    if (!Vantor::DazoLayout::IsModelFileName(target)) {
        reason = tr("%1 is not a model file name (.dazo or .liteprt)").arg(path);
        Vantor::LogHandler::getInstance()->reportError(reason);
    } else {
        // As in a load: an allocation that fails ends this save (the old file stays), not the program.
        try {
            // Written as they are given: a document the program did not read goes back byte for byte.
            Vantor::DazoLayout::ProgramDocuments texts;
            for (const auto& d : documents)
                if (std::string* text = texts.byKey(d.first))
                    if (d.second)
                        *text = *d.second;
            auto writer = std::make_shared<DazoWriter>();
            writer->setListener(this);
            if (rootMatrix)
                writer->setRootMatrix(*rootMatrix);
            Vantor::DazoLayout::ReplaceHooks hooks;
            // The new file's identity, taken before it has the name: once it has, another save may replace it.
            hooks.built = [&written](const std::string& archive) {
                written = FileIdentity::of(QFile::decodeName(archive.c_str()));
            };
            if (replaces)
                hooks.check = [&] {
                    found = FileIdentity::statOf(path);
                    const QString why = fileChangeReason(*replaces, found);
                    changed = !why.isEmpty();
                    return changed ? QStringLiteral("another save replaced the file meanwhile (%1)").arg(why).toStdString()
                                   : std::string();
                };
            writer->setReplaceHooks(hooks);
            removeStaleScratch(target);
            setActiveReader(writer);
            static const std::vector<Vantor::DazoLayout::StoredEntry> none;
            ok = writer->saveArchive(target, model, texts, entries ? *entries : none);
            if (!ok)
                reason = QString::fromStdString(writer->lastError());
        } catch (const std::bad_alloc&) {
            ok = false;
            reason = tr("%1 was not written: there is not enough memory for it").arg(path);
            Vantor::LogHandler::getInstance()->reportError(reason);
        } catch (...) {
            ok = false;
            reason = tr("%1 was not written: the writing failed").arg(path);
            Vantor::LogHandler::getInstance()->reportError(reason);
        }
        setActiveReader(nullptr);
        if (ok)
            Vantor::LogHandler::getInstance()->reportInfo(tr("Saved %1").arg(path));
    }
    // What is now on disk is what the window wrote: its next save over the file checks against that.
    if (ok)
        emit fileIdentified(0, path, written);
    if (ok && afterWrite) {
        try {
            afterWrite();
        } catch (const std::bad_alloc&) {
            Vantor::LogHandler::getInstance()->reportError(
                tr("The files beside %1 were not written: there is not enough memory for them").arg(path));
        }
    }
    onReadFinished();
    if (ok)
        emit saveFileFinish();
    else if (changed)
        emit saveFileChanged(path, found);
    else
        emit saveFileFailed(path, reason);
    return ok;
}

void ObjectLoader::identifyFile(quint64 ticket, const QString& path)
{
    emit fileIdentified(ticket, path, FileIdentity::of(path));
}

void ObjectLoader::saveJson(QString& out, SceneModel* sceneModel)
{
    osg::ref_ptr<osg::Node> model = modelOf(sceneModel);
    if (model) {
        DazoJsonWriter writer;
        writer.setListener(this);
        std::string text;
        if (writer.saveJson(model, text))
            out = QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
    } else {
        Vantor::LogHandler::getInstance()->reportError(tr("There is no model to save"));
    }
    onReadFinished();
}
