/*
 * Implements the scene node for a part or assembly, plus static helpers that walk a scene graph to
 * collect models and PMI nodes, map them by id, find the top model or swap one model for another
 * by name. Each model keeps a lazily built list of its model children, and every child edit
 * renumbers their places. Colour and opacity come from the model's own material when it has one,
 * else from the colour array of its first face drawable. The first colour or opacity write creates
 * that material from what was shown, so the look does not jump. Cull traversal also visits the
 * selection decorators.
 */
#include "vantor/model/Model.h"
#include "vantor/math/MeshPrimitives.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/util/NodeSearch.h"

#include "vantor/model/NodeFlags.h"
#include "vantor/model/PMI.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/NodeVisitor>

#include <algorithm>
#include <cmath>
#include <deque>

namespace Vantor {

namespace {

// Only its RGB is used: getColor puts the model's opacity in place of this alpha.
const osg::Vec4f DefaultColor(0.8f, 0.8f, 0.8f, 1.0f); // osg::Material's own default diffuse

// Looks at every drawable below a node, hidden ones included, for line and face primitives.
class GeometryKindVisitor : public osg::NodeVisitor
{
public:
    // Both flags only ever turn true, so after one traversal each says whether any primitive set
    // anywhere below has that kind. Point sets leave both false.
    GeometryKindVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(0xffffffff); }

    void apply(osg::Drawable& drawable) override
    {
        const osg::Geometry* geometry = drawable.asGeometry();
        if (!geometry)
            return;
        for (unsigned int i = 0; i < geometry->getNumPrimitiveSets(); ++i) {
            const GLenum mode = geometry->getPrimitiveSet(i)->getMode();
            lines = lines || mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
            faces = faces || isFaceMode(mode);
        }
    }

    bool lines = false;
    bool faces = false;
};

// The colour of the model's first face: the first drawable with faces among its own bodies. A body
// holds one drawable per face material in the order the faces come, so this is its first face's.
bool firstFaceColour(const osg::Group& model, osg::Vec4f& colour)
{
    // Only direct Geode children are searched, so faces held only by nested sub-models give no
    // colour here.
    for (unsigned int i = 0; i < model.getNumChildren(); ++i) {
        const osg::Geode* geode = model.getChild(i)->asGeode();
        for (unsigned int d = 0; geode && d < geode->getNumDrawables(); ++d) {
            const osg::Geometry* g = geode->getDrawable(d)->asGeometry();
            if (!g || !isFaceGeometry(*g))
                continue;
            const auto* colours = dynamic_cast<const osg::Vec4Array*>(g->getColorArray());
            // The first face drawable decides: if it has no colours, later drawables are not tried
            // and the result is false.
            if (!colours || colours->empty())
                return false;
            colour = colours->front();
            return true;
        }
    }
    return false;
}

} // namespace

// The id comes from the generator, so every new model starts with a distinct id.
Model::Model() : m_modelId(GenerateModelID()) {}

osg::BoundingSphere Model::computeBound() const
{
    if (getReferenceFrame() != RELATIVE_RF)
        return osg::MatrixTransform::computeBound();
    return floatSphereAround(placedSphereOf(*this));
}

// SelectEffect is default-constructed rather than copied, so highlight state stays with the
// original. The model-children cache starts empty and invalid, and the first query rebuilds it.
Model::Model(const Model& other, const osg::CopyOp& copyop)
    : osg::MatrixTransform(other, copyop), SelectEffect(), m_modelId(GenerateModelID()), m_plcId(other.m_plcId),
      m_geoLine(other.m_geoLine), m_geoFace(other.m_geoFace), m_transparent(other.m_transparent)
{
    setNodeSelected(this, false);
}

Model::~Model() = default;

void Model::setModelID(osg::OSG_ID id)
{
    m_modelId = id;
    // Reserving after assigning keeps later fresh ids from colliding with ids read from files.
    ReserveModelID(id);
}

bool Model::isModel(const osg::Node* node) { return dynamic_cast<const Model*>(node) != nullptr; }

osg::ref_ptr<Model> Model::GetTopModel(osg::ref_ptr<osg::Node> node)
{
    if (!node)
        return nullptr;
    // Climbs only through the first parent while it is a Model. The check against node stops a
    // cycle that leads back to the start. Example: C in B in A, with A under a plain Group,
    // returns A.
    if (auto* model = dynamic_cast<Model*>(node.get())) {
        for (;;) {
            auto* parent = model->getNumParents() > 0 ? dynamic_cast<Model*>(model->getParent(0)) : nullptr;
            if (!parent || parent == node.get())
                return model;
            model = parent;
        }
    }
    return breadthFirstFindOf<Model>(node.get());
}

void Model::getAllChildrenModels(osg::Node* node, NodeList& models)
{
    if (!node)
        return;
    // The node comes before its descendants (pre-order), so the list's first entry is the start
    // node whenever it is a model.
    if (isModel(node))
        models.push_back(node);
    if (osg::Group* group = node->asGroup()) {
        for (unsigned int i = 0; i < group->getNumChildren(); ++i)
            getAllChildrenModels(group->getChild(i), models);
    }
}

void Model::getAllChildrenPMI(osg::Node* node, NodeList& pmis)
{
    osg::Group* group = node ? node->asGroup() : nullptr;
    if (!group)
        return;
    for (unsigned int i = 0; i < group->getNumChildren(); ++i) {
        osg::Node* child = group->getChild(i);
        // Unlike getAllChildrenModels, the start node itself is never added, and the walk
        // continues below PMI nodes.
        if (dynamic_cast<PMI*>(child))
            pmis.push_back(child);
        getAllChildrenPMI(child, pmis);
    }
}

Model::ModelID2NodeMap Model::GetModelID2NodeMap(osg::Node* node)
{
    ModelID2NodeMap map;
    NodeList models;
    getAllChildrenModels(node, models);
    for (const auto& model : models)
        map.emplace(static_cast<Model*>(model.get())->getModelID(), model);
    return map;
}

bool Model::replaceWithName(osg::Node* topModel, Model* loaded)
{
    if (!topModel || !loaded)
        return false;
    NodeList models;
    getAllChildrenModels(topModel, models);
    for (const auto& model : models) {
        // The top model and the loaded model itself are never replaced. Only the first model with
        // a matching name is replaced.
        if (model.get() == topModel || model.get() == loaded || model->getName() != loaded->getName())
            continue;
        // The parent list is copied because each replaceChild removes this model from the list
        // being walked.
        osg::ref_ptr<osg::Node> keep = model; // the parents let go of it below
        const osg::Node::ParentList parents = model->getParents();
        for (osg::Group* parent : parents)
            parent->replaceChild(model.get(), loaded);
        return !parents.empty();
    }
    return false;
}

void Model::refreshModelChildren() const
{
    // The cache is reused only while it is flagged valid and the child count is unchanged. The
    // child overrides clear the flag; the count catches size changes made by other means.
    if (m_modelChildrenValid && m_modelChildrenOf == _children.size())
        return;
    m_modelChildren.clear();
    for (const auto& child : _children) {
        if (auto* model = dynamic_cast<Model*>(child.get()))
            m_modelChildren.push_back(model);
    }
    m_modelChildrenOf = _children.size();
    m_modelChildrenValid = true;
}

unsigned int Model::getModelChildrenNum() const
{
    refreshModelChildren();
    return static_cast<unsigned int>(m_modelChildren.size());
}

Model* Model::getModelChild(unsigned int index) const
{
    refreshModelChildren();
    // An index past the end gives null rather than failing.
    return index < m_modelChildren.size() ? m_modelChildren[index] : nullptr;
}

bool Model::hasGrandNode(const osg::Node* node) const
{
    if (!node || node == this)
        return false;
    // Walks upward through every parent, so a node shared by several groups is found along any
    // path. The counter caps the walk at a million steps.
    std::deque<const osg::Node*> queue{node};
    std::size_t guard = 0;
    while (!queue.empty() && ++guard < 1000000) {
        const osg::Node* current = queue.front();
        queue.pop_front();
        for (unsigned int i = 0; i < current->getNumParents(); ++i) {
            const osg::Node* parent = current->getParent(i);
            if (parent == this)
                return true;
            queue.push_back(parent);
        }
    }
    return false;
}

void Model::setVisible(bool visible, bool recursive)
{
    const osg::Node::NodeMask mask = visible ? 0xffffffffu : 0u;
    if (!recursive) {
        setNodeMask(mask);
        return;
    }
    NodeList models;
    // The list includes this model. Only models get the mask, so bodies and PMI nodes keep theirs
    // and show again when their model does.
    getAllChildrenModels(this, models);
    for (const auto& model : models)
        model->setNodeMask(mask);
}

bool Model::hasGeoLine() const
{
    // -1 means unset. The visitor's answer is not stored, so an unset model is traversed again on
    // every call.
    if (m_geoLine >= 0)
        return m_geoLine == 1;
    GeometryKindVisitor visitor;
    const_cast<Model*>(this)->accept(visitor);
    return visitor.lines;
}

bool Model::hasGeoFace() const
{
    if (m_geoFace >= 0)
        return m_geoFace == 1;
    GeometryKindVisitor visitor;
    const_cast<Model*>(this)->accept(visitor);
    return visitor.faces;
}

osg::Material* Model::ownMaterial() const
{
    const osg::StateSet* stateSet = getStateSet();
    // Only this node's own StateSet is checked; a material inherited from a parent does not count.
    return stateSet ? dynamic_cast<osg::Material*>(const_cast<osg::StateAttribute*>(
                          stateSet->getAttribute(osg::StateAttribute::MATERIAL)))
                    : nullptr;
}

bool Model::getShownColor(osg::Vec4f& color) const
{
    if (const osg::Material* material = ownMaterial()) {
        color = material->getDiffuse(osg::Material::FRONT);
        return true;
    }
    return firstFaceColour(*this, color);
}

osg::Vec4f Model::getColor() const
{
    osg::Vec4f color;
    if (getShownColor(color))
        return color;
    // Example: no material and no face colours, with m_transparent 0.5, gives (0.8, 0.8, 0.8,
    // 0.5).
    return osg::Vec4f(DefaultColor.r(), DefaultColor.g(), DefaultColor.b(), float(m_transparent));
}

double Model::getTransparent() const
{
    osg::Vec4f face;
    // The face alpha is used only without an own material, and it is clamped: a face alpha of 1.3
    // reads as 1.0. A NaN alpha falls back to m_transparent.
    if (!ownMaterial() && firstFaceColour(*this, face) && !std::isnan(face.a()))
        return std::min(1.0, std::max(0.0, double(face.a())));
    return m_transparent;
}

osg::Material* Model::ownOrNewMaterial()
{
    if (osg::Material* material = ownMaterial())
        return material;
    // The model goes on looking as it did: its faces' colour and their alpha.
    const osg::Vec4f shown = getColor();
    // Both values are read before the material is attached. Afterwards, getTransparent would
    // return m_transparent instead of the face alpha.
    const double opacity = getTransparent();
    osg::ref_ptr<osg::Material> material = new osg::Material;
    // With colour mode OFF the material's own diffuse is used, not the vertex colours, so per-face
    // colours no longer show.
    material->setColorMode(osg::Material::OFF);
    const osg::Vec4f diffuse(shown.r(), shown.g(), shown.b(), float(opacity));
    material->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    material->setAmbient(osg::Material::FRONT_AND_BACK, diffuse);
    getOrCreateStateSet()->setAttributeAndModes(material.get(), osg::StateAttribute::ON);
    // Storing the opacity keeps getTransparent unchanged once the material exists.
    m_transparent = opacity;
    if (opacity < 1.0)
        applyOpacity(opacity); // faces read see-through stay so under the new material
    return material.get();
}

void Model::setColor(const osg::Vec4f& color)
{
    osg::Material* material = ownOrNewMaterial();
    // The given alpha is ignored in favour of the current opacity: setColor(1,0,0,0.2) at opacity
    // 0.5 sets diffuse (1,0,0,0.5).
    osg::Vec4f diffuse(color.r(), color.g(), color.b(), float(m_transparent));
    // Ambient as the colour-tracking material of the scene makes it for the colours parts are read
    // with, so a recoloured part looks as a part read in that colour (and as itself after a save).
    material->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    material->setAmbient(osg::Material::FRONT_AND_BACK, diffuse);
}

void Model::setTransparent(double value, bool recursive)
{
    // NaN leaves everything unchanged. Out-of-range values are clamped: 1.7 becomes 1 and -0.3
    // becomes 0.
    if (std::isnan(value))
        return;
    value = std::min(1.0, std::max(0.0, value));
    ownOrNewMaterial()->setAlpha(osg::Material::FRONT_AND_BACK, float(value));
    // ownOrNewMaterial may already have applied the old opacity; this call replaces it with the
    // new value.
    applyOpacity(value);

    if (recursive) {
        // Each direct model child recurses in turn, so every model below is reached; bodies get no
        // material of their own.
        for (unsigned int i = 0; i < getModelChildrenNum(); ++i)
            getModelChild(i)->setTransparent(value, true);
    }
}

void Model::applyOpacity(double value)
{
    m_transparent = value;
    osg::StateSet* stateSet = getOrCreateStateSet();
    // Below 1, alpha blending is enabled and the model is drawn in the transparent bin, after
    // opaque geometry. At 1, the blend function and GL_BLEND are removed and the default bin is
    // restored.
    if (value < 1.0) {
        stateSet->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), osg::StateAttribute::ON);
        stateSet->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    } else {
        stateSet->removeAttribute(osg::StateAttribute::BLENDFUNC);
        stateSet->removeMode(GL_BLEND);
        stateSet->setRenderingHint(osg::StateSet::DEFAULT_BIN);
    }
}

int Model::getPlcId() const
{
    // Only the first parent is considered, so under a non-model first parent the place reads 0
    // whatever m_plcId holds.
    if (getNumParents() == 0 || !isModel(getParent(0)))
        return 0;
    return m_plcId;
}

void Model::resetChildrenPlcId()
{
    // The cache is invalidated first so that same-size edits (replaceChild, setChild) are picked
    // up. Example: children [Body, A, B] give A place 0 and B place 1, since non-model children
    // take no number.
    m_modelChildrenValid = false;
    refreshModelChildren();
    for (std::size_t i = 0; i < m_modelChildren.size(); ++i)
        m_modelChildren[i]->m_plcId = int(i);
}

bool Model::addChild(osg::Node* child)
{
    const bool added = osg::Group::addChild(child);
    // Adding renumbers only on success, whereas removal, replacement and setChild renumber
    // whatever the base call returned.
    if (added)
        resetChildrenPlcId();
    return added;
}

bool Model::insertChild(unsigned int index, osg::Node* child)
{
    const bool added = osg::Group::insertChild(index, child);
    if (added)
        resetChildrenPlcId();
    return added;
}

bool Model::removeChildren(unsigned int pos, unsigned int numChildrenToRemove)
{
    const bool removed = osg::Group::removeChildren(pos, numChildrenToRemove);
    resetChildrenPlcId();
    return removed;
}

bool Model::replaceChild(osg::Node* origChild, osg::Node* newChild)
{
    const bool replaced = osg::Group::replaceChild(origChild, newChild);
    resetChildrenPlcId();
    return replaced;
}

bool Model::setChild(unsigned int i, osg::Node* node)
{
    const bool set = osg::Group::setChild(i, node);
    resetChildrenPlcId();
    return set;
}

void Model::traverse(osg::NodeVisitor& nv)
{
    osg::MatrixTransform::traverse(nv);
    // Only cull visitors reach the decorators, after the children, while this transform's matrix
    // is still applied; other visitors never see them through the model.
    if (nv.getVisitorType() == osg::NodeVisitor::CULL_VISITOR) {
        if (m_selectDecorator.valid())
            m_selectDecorator->accept(nv);
        if (m_preSelectDecorator.valid())
            m_preSelectDecorator->accept(nv);
    }
}

} // namespace Vantor
