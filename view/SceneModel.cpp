/*
 * Builds and holds the view's scene graph: a root switch over a light group and a spin transform,
 * which carries the node scene and the temporary-node manager. The node scene holds the current
 * model, a group of per-document managers (measures, notes, sections, properties, views) and the
 * assembly, effect and align managers. setModel swaps the model in between the loadBegin and
 * loadFinished signals, clearing those managers first and recording the new model's properties.
 * setHighLight wraps the node scene in an osgFX::Scribe outline. The lookup helpers walk only
 * chains of Vantor::Model nodes.
 */
#include "view/SceneModel.h"

#include <osg/Material>

#include "vantor/align/AlignManager.h"
#include "vantor/animation/AnimationManager.h"
#include "vantor/assembly/AssemblyManager.h"
#include "vantor/command/CommandManager.h"
#include "vantor/command/TempNodeManager.h"
#include "vantor/effect/EffectManager.h"
#include "vantor/measure/MeasureManager.h"
#include "vantor/model/Model.h"
#include "vantor/model/PropertiesManager.h"
#include "vantor/note/NoteManager.h"
#include "vantor/section/SectionManager.h"
#include "vantor/util/StrUtil.h"
#include "vantor/view/ViewManager.h"

#include <osg/LightSource>
#include <osgFX/Scribe>

#include <cstring>

SceneModel::SceneModel(QObject* parent)
    : QObject(parent)
{
    initScene();
}

SceneModel::~SceneModel()
{
    m_effectManager = nullptr;
    m_commandManager.reset();
    m_alignManager = nullptr;
    m_assemblyManager = nullptr;
    m_tempNodeManager = nullptr;
    m_viewManager = nullptr;
    m_propertiesManager = nullptr;
    m_sectionManager = nullptr;
    m_noteManager = nullptr;
    m_view = nullptr;
    m_measureManager = nullptr;
    m_modelAppendData = nullptr;
    m_model = nullptr;
    m_rootSwitch = nullptr;
}

void SceneModel::initScene()
{
    // Child 0 of the root is the light group and child 1 the spin transform.
    m_rootSwitch = new osg::Switch;
    m_rootSwitch->setName("rootSwitch");
    // Placements that scale (unit scales of converted files, the scale dragger) scale the normals with
    // them; unit length again, the lighting does not depend on a part's scale, uniform or not. Here
    // rather than on the model, so posters, draggers and every later model get it too.
    m_rootSwitch->getOrCreateStateSet()->setMode(GL_NORMALIZE, osg::StateAttribute::ON);
    m_rootSwitch->addChild(createLightGroup());

    // Everything that turns with the spin goes under this transform. The temporary nodes sit here
    // too, outside the node scene's depth-test and material state and outside the highlight
    // wrapper.
    m_spinTransform = new osg::MatrixTransform;
    m_spinTransform->setName("spinTransformScene");
    m_rootSwitch->addChild(m_spinTransform);

    m_nodeScene = new osg::Group;
    m_nodeScene->setName("NodeScene");
    m_nodeScene->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    // Parts carry their colours as vertex colours; under lighting they show only through a
    // colour-tracking material. A model's own material (set when it is recoloured) overrides this one.
    osg::ref_ptr<osg::Material> tracking = new osg::Material;
    tracking->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
    m_nodeScene->getOrCreateStateSet()->setAttributeAndModes(tracking.get(), osg::StateAttribute::ON);
    m_spinTransform->addChild(m_nodeScene);

    // Placeholder until the first setModel, which removes it from the node scene.
    m_model = new osg::Node;
    m_model->setName("RootModel");
    m_nodeScene->addChild(m_model.get());

    // Holds the managers whose contents belong to a document; setModel clears each of them.
    m_modelAppendData = new osg::Group;
    m_modelAppendData->setName("ModelAppendData");
    m_nodeScene->addChild(m_modelAppendData.get());

    m_measureManager = new Vantor::MeasureManager;
    m_modelAppendData->addChild(m_measureManager.get());
    m_noteManager = new Vantor::NoteManager;
    m_modelAppendData->addChild(m_noteManager.get());
    m_sectionManager = new Vantor::SectionManager;
    // Still empty here: the scene view hands over its own manager when the scene model is attached.
    m_sectionManager->setCommandManagerWeakPtr(m_commandManager);
    m_modelAppendData->addChild(m_sectionManager.get());
    m_propertiesManager = new Vantor::PropertiesManager;
    m_modelAppendData->addChild(m_propertiesManager.get());
    m_viewManager = new Vantor::ViewManager;
    m_modelAppendData->addChild(m_viewManager.get());

    // These three hang directly off the node scene, beside the model, not in the append-data
    // group.
    m_assemblyManager = new Vantor::AssemblyManager;
    m_nodeScene->addChild(m_assemblyManager.get());
    m_effectManager = new Vantor::EffectManager;
    m_nodeScene->addChild(m_effectManager.get());
    m_alignManager = new Vantor::AlignManager;
    m_nodeScene->addChild(m_alignManager.get());

    m_tempNodeManager = new Vantor::TempNodeManager;
    m_spinTransform->addChild(m_tempNodeManager.get());
}

osg::Group* SceneModel::createLightGroup()
{
    struct LightSpec
    {
        const char* name;
        int number;
        osg::Vec4 ambient;
        osg::Vec4 diffuse;
        osg::Vec4 specular;
        osg::Vec4 position;
    };
    // OpenAutoDirectionalLight searches for these names; renaming one leaves its head-light
    // callback unattached. A position with w = 0 is directional. The point light's nonzero w makes
    // it positional until its callback writes the eye with w = 1.
    const LightSpec specs[] = {
        {"DEFAULT_DIRECTIONAL_LIGHT", 0, {0.4f, 0.4f, 0.4f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {1, 1, 1, 1},
         {0.0f, 1000.0f, 1000.0f, 0.0f}},
        {"DEFAULT_POINT_LIGHT", 1, {0.3f, 0.3f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {1, 1, 1, 1},
         {0.0f, 1000.0f, 1000.0f, 100.0f}},
    };
    // Returned unowned: its reference count stays at zero until initScene adds it to the root
    // switch.
    osg::Group* group = new osg::Group;
    for (const LightSpec& spec : specs) {
        osg::ref_ptr<osg::Light> light = new osg::Light(spec.number);
        light->setAmbient(spec.ambient);
        light->setDiffuse(spec.diffuse);
        light->setSpecular(spec.specular);
        light->setPosition(spec.position);
        osg::ref_ptr<osg::LightSource> source = new osg::LightSource;
        source->setName(spec.name);
        source->setLight(light.get());
        source->setLocalStateSetModes(osg::StateAttribute::ON);
        group->addChild(source.get());
    }
    return group;
}

// Each getter returns a new reference to the member, so a caller keeps the manager alive while
// holding it.
osg::ref_ptr<Vantor::MeasureManager> SceneModel::getMeasureManager() const { return m_measureManager; }
osg::ref_ptr<Vantor::NoteManager> SceneModel::getNoteManager() const { return m_noteManager; }
osg::ref_ptr<Vantor::SectionManager> SceneModel::getSectionManager() const { return m_sectionManager; }
osg::ref_ptr<Vantor::PropertiesManager> SceneModel::getPropertiesManager() const { return m_propertiesManager; }
osg::ref_ptr<Vantor::ViewManager> SceneModel::getViewManager() const { return m_viewManager; }
osg::ref_ptr<Vantor::TempNodeManager> SceneModel::getTempNodeManager() const { return m_tempNodeManager; }
osg::ref_ptr<Vantor::AssemblyManager> SceneModel::getAssemblyManager() const { return m_assemblyManager; }
osg::ref_ptr<Vantor::EffectManager> SceneModel::getEffectManager() const { return m_effectManager; }
osg::ref_ptr<Vantor::AlignManager> SceneModel::getAlignManager() const { return m_alignManager; }

osg::ref_ptr<Vantor::AnimationManager> SceneModel::getAnimationManager() const
{
    return m_animationManager;
}

void SceneModel::setAnimationManager(osg::ref_ptr<Vantor::AnimationManager> manager)
{
    m_animationManager = manager;
}

// This replaces the manager that setModel clears on each new model; the section manager is not
// told of it here.
void SceneModel::setCommandManager(std::shared_ptr<Vantor::CommandManager> manager)
{
    m_commandManager = std::move(manager);
}

void SceneModel::setHighLight(bool on)
{
    // Repeated calls with the same state do nothing, so a wrapper is never stacked twice.
    if (on == m_highLight)
        return;
    m_highLight = on;
    if (on) {
        // The node scene's first parent, which is the spin transform after initScene; the wrapper
        // takes its place there.
        osg::Group* parent = m_nodeScene->getNumParents() ? m_nodeScene->getParent(0) : nullptr;
        osg::ref_ptr<osgFX::Scribe> wrapper = new osgFX::Scribe;
        wrapper->setWireframeLineWidth(2.0f);
        wrapper->setWireframeColor(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
        m_highLightWrapper = wrapper.get();
        wrapper->addChild(m_nodeScene);
        if (parent)
            parent->replaceChild(m_nodeScene, wrapper.get());
        return;
    }
    // Held here until every parent has been rewired: the wrapper goes with its last parent, and its
    // parent list changes under each replacement.
    osg::ref_ptr<osgFX::Scribe> wrapper = m_highLightWrapper;
    m_highLightWrapper = nullptr;
    if (!wrapper)
        return;
    // A copy, because each replaceChild removes an entry from the wrapper's live parent list.
    const osg::Node::ParentList parents = wrapper->getParents();
    // Held by ref_ptr so the node scene survives being detached from the wrapper.
    osg::ref_ptr<osg::Node> inner = wrapper->getNumChildren() ? wrapper->getChild(0) : nullptr;
    for (osg::Group* parent : parents) {
        if (inner)
            parent->replaceChild(wrapper.get(), inner.get());
        else
            parent->removeChild(wrapper.get());
    }
}

void SceneModel::setModel(osg::Node* model)
{
    // Listeners see loadBegin before anything is cleared; loadFinished is emitted only when a
    // non-null model was added.
    emit loadBegin(true);
    // Effects come off the old model before it leaves the scene.
    if (m_effectManager)
        m_effectManager->clearEffect();
    if (m_model)
        m_nodeScene->removeChild(m_model.get());

    // Every manager is emptied before the new model arrives, whether or not one is given.
    if (m_measureManager)
        m_measureManager->ClearAllMasure();
    if (m_noteManager)
        m_noteManager->ClearAllNotation();
    if (m_sectionManager)
        m_sectionManager->ClearAllSection();
    if (m_propertiesManager)
        m_propertiesManager->clearModelProperties();
    if (m_commandManager)
        m_commandManager->Clear();
    if (m_viewManager)
        m_viewManager->ClearAllView();
    if (m_tempNodeManager)
        m_tempNodeManager->ClearTempNode();

    m_model = model;
    // A model without a transform of its own must not be saved with the previous document's matrix.
    osg::MatrixTransform* transform = model && model->asTransform() ? model->asTransform()->asMatrixTransform() : nullptr;
    // Example: a plain Group model records the identity matrix.
    m_modelMatrix = transform ? transform->getMatrix() : osg::Matrixd::identity();
    if (!model)
        return;

    // An unnamed model takes the placeholder's name, RootModel.
    if (model->getName().empty())
        model->setName("RootModel");
    m_nodeScene->addChild(model);
    // The model now sits under the node scene; turning the highlight off and on again rebuilds the
    // Scribe wrapper around it.
    if (m_highLight) {
        setHighLight(false);
        setHighLight(true);
    }
    // Marks the bound dirty so the next bound query recomputes it from the new model.
    model->dirtyBound();
    if (m_effectManager) {
        m_effectManager->setEffectNode(model);
        // Each new model starts with the flat effect.
        m_effectManager->setEffectType(Vantor::EFFECT_FLAT);
    }
    recordModelProperties(model);
    emit loadFinished();
}

// Pre-order depth-first search that descends only through Vantor::Model nodes: a non-Model child
// ends that branch, its subtree included. The first match in child order wins, and a root that is
// not a Model finds nothing.
osg::Node* SceneModel::findModelById(osg::ref_ptr<osg::Node> node, uint64_t id)
{
    if (!node || !Vantor::Model::isModel(node.get()))
        return nullptr;
    auto* model = static_cast<Vantor::Model*>(node.get());
    if (model->getModelID() == id)
        return model;
    for (unsigned int i = 0; i < model->getNumChildren(); ++i) {
        if (osg::Node* found = findModelById(model->getChild(i), id))
            return found;
    }
    return nullptr;
}

void SceneModel::appendModelIds(osg::ref_ptr<osg::Node> node, std::string& text)
{
    // The class name must be exactly Model and the cast must succeed before the id is appended.
    // The same rule stops the descent, so ids come out in pre-order.
    if (!node || std::strcmp(node->className(), "Model") != 0)
        return;
    auto* model = dynamic_cast<Vantor::Model*>(node.get());
    if (!model)
        return;
    Vantor::StrUtil::DigitalAppend(text, model->getModelID());
    for (unsigned int i = 0; i < model->getNumChildren(); ++i)
        appendModelIds(model->getChild(i), text);
}

osg::Node* SceneModel::getChildModel(uint64_t id, int index)
{
    // Id 0 selects the root model; any other id is searched for beneath it.
    osg::Node* parentNode = id == 0 ? m_model.get() : findModelById(m_model, id);
    auto* parent = dynamic_cast<Vantor::Model*>(parentNode);
    if (!parent || parent->getNumChildren() == 0 || index < 0)
        return nullptr;
    // index counts Model children only. Example: children Geode, ModelA and ModelB with index 1
    // return ModelB.
    int count = 0;
    for (unsigned int i = 0; i < parent->getNumChildren(); ++i) {
        osg::Node* child = parent->getChild(i);
        if (!Vantor::Model::isModel(child))
            continue;
        if (count == index)
            return child;
        ++count;
    }
    return nullptr;
}

void SceneModel::recordModelProperties(osg::Node* node)
{
    if (!m_propertiesManager)
        return;
    // Null when the node is not a Vantor::Model; it is passed on as it is.
    osg::ref_ptr<Vantor::Model> model = dynamic_cast<Vantor::Model*>(node);
    m_propertiesManager->recordModelProperties(model, true);
}
