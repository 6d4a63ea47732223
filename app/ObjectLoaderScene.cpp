// What the loader reads of the scene holder: the documents of its note, section, view, measure and
// animation managers (on the managers' thread) and the current model.

#include "app/ObjectLoader.h"

#include "view/SceneModel.h"
#include "view/UserView.h"
#include "vantor/animation/AnimationManager.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"
#include "vantor/util/JsonWrite.h"
#include "vantor/view/ViewManager.h"

#include <osg/Transform>

namespace {

// The one step from a manager's document to the bytes a file stores.
std::string text(const rapidjson::Document& doc)
{
    // A null document becomes an empty text, and an empty text leaves its member out of the saved
    // file.
    if (doc.IsNull())
        return std::string();
    return Vantor::JsonCompactText(doc);
}

} // namespace

DocumentTexts ObjectLoader::documentsOf(SceneModel* sceneModel)
{
    return textsOf(*sourcesOf(sceneModel));
}

std::shared_ptr<ObjectLoader::DocumentSources> ObjectLoader::sourcesOf(SceneModel* sceneModel)
{
    auto sources = std::make_shared<DocumentSources>();
    // Without a scene holder the sources stay empty, so documentsOf gives an empty map.
    if (!sceneModel)
        return sources;
    auto& documents = sources->documents;
    if (auto notes = sceneModel->getNoteManager())
        documents.emplace("note", notes->toJson(false));
    if (auto sections = sceneModel->getSectionManager())
        documents.emplace("section", sections->toJson(false));
    if (auto views = sceneModel->getViewManager()) {
        // The keeper must live while the view manager builds its document: saved views' pictures
        // are referred to and gathered in it, and moving them into kept holds those bytes as long
        // as the sources live.
        Vantor::ImageState::TextKeeper pictures;
        documents.emplace("view", views->toJson());
        sources->kept = std::move(pictures.texts);
    }
    if (auto measures = sceneModel->getMeasureManager())
        documents.emplace("measure", measures->toJson());
    if (auto animations = sceneModel->getAnimationManager())
        documents.emplace("animation", animations->toDocument());
    return sources;
}

DocumentTexts ObjectLoader::textsOf(const DocumentSources& sources)
{
    DocumentTexts texts;
    // Reads only the values taken earlier and touches no manager, so this may run off the
    // managers' thread.
    for (const auto& d : sources.documents)
        texts.emplace(d.first, std::make_shared<const std::string>(text(d.second)));
    return texts;
}

ModelSaveRequest ObjectLoader::saveRequest(SceneModel* sceneModel, DocumentTexts documents, StoredEntries entries)
{
    ModelSaveRequest request;
    request.model = modelOf(sceneModel);
    osg::Node* model = request.model.get();
    // Only a MatrixTransform root gets a placement; for any other root hasMatrix stays false and
    // saveDocument passes no matrix to the writer.
    request.hasMatrix = model && model->asTransform() && model->asTransform()->asMatrixTransform();
    // The matrix recorded when the model was set, not the user's current one.
    if (request.hasMatrix)
        request.matrix = sceneModel->getModelMatrix();
    request.documents = std::move(documents);
    request.entries = std::move(entries);
    return request;
}

osg::ref_ptr<osg::Node> ObjectLoader::modelOf(SceneModel* sceneModel)
{
    // Null for a null holder as well as for one without a model.
    return sceneModel ? sceneModel->getModel() : nullptr;
}
