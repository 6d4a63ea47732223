/*
 * Applies a colour or an opacity to the listed nodes and records, per node, only what that
 * changed, so that undo can put it back. Execute gathers the targets; for opacity these include
 * the models below each listed node, each taken once. It snapshots every target into a Before with
 * save, then applies the change to all of them. keep then compares each snapshot with the result
 * and stores a Look, shared by nodes whose looks encode to the same byte key, plus an Aside entry
 * only where an attribute object was replaced. Unexecute walks the kept entries back through
 * restore, then forget clears them.
 */
#include "vantor/property/SetMaterialCommand.h"

#include "vantor/model/Model.h"

#include <osg/BlendFunc>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_set>

namespace Vantor {

namespace {

// Clamps to 0..1, e.g. 1.3 gives 1 and -0.2 gives 0.
float unit(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Looks only at the node's own state set, never an inherited one; null when there is no state set,
// no material, or the material attribute is not an osg::Material.
osg::Material* ownMaterial(osg::Node* node)
{
    osg::StateSet* ss = node->getStateSet();
    return ss ? dynamic_cast<osg::Material*>(ss->getAttribute(osg::StateAttribute::MATERIAL)) : nullptr;
}

// True only when the state set holds no attribute, mode, texture entry, uniform, define, bin
// setting or callback; restore uses it to drop a state set that the run created.
bool emptyStateSet(const osg::StateSet& ss)
{
    return ss.getAttributeList().empty() && ss.getModeList().empty() && ss.getTextureAttributeList().empty() &&
           ss.getTextureModeList().empty() && ss.getUniformList().empty() && ss.getDefineList().empty() &&
           ss.getRenderBinMode() == osg::StateSet::INHERIT_RENDERBIN_DETAILS && !ss.getUpdateCallback() &&
           !ss.getEventCallback();
}

} // namespace

// Null entries are dropped so that Execute can use every listed node; count gives keptBytes a size
// before any run.
SetMaterialCommand::SetMaterialCommand(std::list<osg::ref_ptr<osg::Node>> nodes, const osg::Vec4f& colour, double value,
                                       MATERIALTYPE type)
    : m_nodes(std::move(nodes))
    , m_colour(colour)
    , m_value(value)
    , m_type(type)
{
    m_nodes.remove(nullptr);
    count();
}

// A null node leaves the list empty, and Execute then returns false.
SetMaterialCommand::SetMaterialCommand(osg::ref_ptr<osg::Node> node, const osg::Vec4f& colour, double value, MATERIALTYPE type)
    : SetMaterialCommand(std::list<osg::ref_ptr<osg::Node>>{node}, colour, value, type)
{
}

SetMaterialCommand::~SetMaterialCommand() = default;

// The full state of one node before the run, including objects that keep may find need not be
// held.
struct SetMaterialCommand::Before
{
    bool hadStateSet = false;
    osg::ref_ptr<osg::StateAttribute> material;
    osg::StateAttribute::OverrideValue materialValue = 0;
    bool hasValues = false;
    MaterialValues values;
    osg::ref_ptr<osg::StateAttribute> blendFunc;
    osg::StateAttribute::OverrideValue blendFuncValue = 0;
    bool hadBlendMode = false;
    osg::StateAttribute::GLModeValue blendMode = 0;
    int binNumber = 0;
    std::string binName;
    int binMode = 0;
    int hint = 0;
    // Stays 1.0 for a node that is not a Model.
    double transparent = 1.0;
};

namespace {

using M = osg::Material;
// Index 0 is the front face and 1 the back, matching the second index of colours and shininess.
constexpr M::Face Faces[2] = {M::FRONT, M::BACK};

// frontAndBack[0..3] follow the colour order ambient, diffuse, specular, emission; frontAndBack[4]
// is for shininess.
template <typename Values>
Values valuesOf(const M& m)
{
    Values v;
    v.colorMode = int(m.getColorMode());
    for (int f = 0; f < 2; ++f) {
        v.colours[0][f] = m.getAmbient(Faces[f]);
        v.colours[1][f] = m.getDiffuse(Faces[f]);
        v.colours[2][f] = m.getSpecular(Faces[f]);
        v.colours[3][f] = m.getEmission(Faces[f]);
        v.shininess[f] = m.getShininess(Faces[f]);
    }
    v.frontAndBack[0] = m.getAmbientFrontAndBack();
    v.frontAndBack[1] = m.getDiffuseFrontAndBack();
    v.frontAndBack[2] = m.getSpecularFrontAndBack();
    v.frontAndBack[3] = m.getEmissionFrontAndBack();
    v.frontAndBack[4] = m.getShininessFrontAndBack();
    return v;
}

// A colour or shininess whose flag was set is written with one FRONT_AND_BACK call, so the
// material's own front-and-back flags come back as they were; otherwise the front and back values
// are written separately.
template <typename Values>
void writeValues(M& to, const Values& v)
{
    to.setColorMode(M::ColorMode(v.colorMode));
    // A switch, not a table of member pointers: GCC's sanitizer build indexed that table out of bounds.
    auto set = [&to](int i, M::Face face, const osg::Vec4& colour) {
        switch (i) {
        case 0: to.setAmbient(face, colour); break;
        case 1: to.setDiffuse(face, colour); break;
        case 2: to.setSpecular(face, colour); break;
        default: to.setEmission(face, colour); break;
        }
    };
    for (int i = 0; i < 4; ++i) {
        if (v.frontAndBack[i]) {
            set(i, M::FRONT_AND_BACK, v.colours[i][0]);
        } else {
            set(i, M::FRONT, v.colours[i][0]);
            set(i, M::BACK, v.colours[i][1]);
        }
    }
    if (v.frontAndBack[4]) {
        to.setShininess(M::FRONT_AND_BACK, v.shininess[0]);
    } else {
        to.setShininess(M::FRONT, v.shininess[0]);
        to.setShininess(M::BACK, v.shininess[1]);
    }
}

// Appends the raw bytes of one field, so a key is built field by field without any padding between
// them.
template <typename T>
void appendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every field, so that values compare bit for bit (a NaN equals itself) and padding plays no part.
template <typename Values>
std::string valuesKey(const Values& v)
{
    std::string key;
    appendBytes(key, v.colorMode);
    for (const auto& group : v.colours)
        for (const osg::Vec4f& c : group)
            key.append(reinterpret_cast<const char*>(c.ptr()), 4 * sizeof(float));
    appendBytes(key, v.shininess);
    appendBytes(key, v.frontAndBack);
    return key;
}

// Copies the alpha of each of the eight colours and leaves red, green and blue as they are.
template <typename Values>
void copyAlphas(Values& to, const Values& from)
{
    for (int i = 0; i < 4; ++i)
        for (int f = 0; f < 2; ++f)
            to.colours[i][f].a() = from.colours[i][f].a();
}

// Null for a missing state set or a missing attribute of that type.
const osg::StateSet::RefAttributePair* pairOf(const osg::StateSet* ss, osg::StateAttribute::Type type)
{
    return ss ? ss->getAttributePair(type) : nullptr;
}

} // namespace

bool SetMaterialCommand::Execute()
{
    if (m_nodes.empty())
        return false;
    // Bad input returns false before anything is touched: a NaN in the channel the type uses, or a
    // type that is neither colour nor opacity.
    if (m_type == MATERIAL_COLOR) {
        if (std::isnan(m_colour.r()) || std::isnan(m_colour.g()) || std::isnan(m_colour.b()) || std::isnan(m_colour.a()))
            return false;
    } else if (m_type == MATERIAL_TRANSPARENT) {
        if (std::isnan(m_value))
            return false;
    } else {
        return false;
    }

    // Everything touched is saved before anything changes, so a node listed twice (or below another
    // listed one) comes back as it was before the command.
    std::vector<osg::Node*> targets;
    std::unordered_set<osg::Node*> seen;
    auto target = [&](osg::Node* node) {
        if (seen.insert(node).second)
            targets.push_back(node);
    };
    for (const auto& node : m_nodes) {
        // A listed model is reached only through the models getAllChildrenModels reports for it;
        // any other listed node is a target itself as well.
        if (m_type == MATERIAL_TRANSPARENT) {
            if (!Model::isModel(node.get()))
                target(node.get());
            Model::NodeList models;
            Model::getAllChildrenModels(node.get(), models);
            for (const auto& model : models)
                target(model.get());
        } else {
            target(node.get());
        }
    }
    std::vector<Before> before;
    before.reserve(targets.size());
    for (osg::Node* node : targets)
        before.push_back(save(node));
    for (osg::Node* node : targets)
        apply(node);

    // Drops what an earlier run kept, so a redo replaces the record instead of adding to it.
    forget();
    m_kept.reserve(targets.size());
    // Maps a look's byte key to its index in m_looks; it lives for this run only.
    std::map<std::string, std::uint32_t> looks;
    for (std::size_t i = 0; i < targets.size(); ++i)
        keep(targets[i], before[i], looks);
    // The vectors are trimmed so that their capacity, which count measures, matches what they
    // hold.
    m_looks.shrink_to_fit();
    m_aside.shrink_to_fit();
    count();
    return true;
}

bool SetMaterialCommand::Unexecute()
{
    // The entries go back last first. forget then frees them, so a second Unexecute with no
    // Execute in between restores nothing.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
        restore(*it);
    forget();
    count();
    return true;
}

void SetMaterialCommand::forget()
{
    // Swapping with empty vectors frees their capacity, which clear would keep.
    std::vector<Kept>().swap(m_kept);
    std::vector<Look>().swap(m_looks);
    std::vector<Aside>().swap(m_aside);
}

std::size_t SetMaterialCommand::keptBytes() const { return m_keptBytes; }

void SetMaterialCommand::count()
{
    // A list node and a heap block's overhead per listed node; an object kept aside counted whole,
    // though the scene may hold it too.
    constexpr std::size_t perListed = sizeof(osg::ref_ptr<osg::Node>) + 2 * sizeof(void*) + 16;
    // On a 64-bit build perListed is 8 + 16 + 16 = 40, so three listed nodes add 120 bytes on top
    // of the object itself.
    std::size_t bytes = sizeof(*this) + m_nodes.size() * perListed + m_kept.capacity() * sizeof(Kept) +
                        m_looks.capacity() * sizeof(Look) + m_aside.capacity() * sizeof(Aside);
    for (const Look& look : m_looks)
        if (look.binName.capacity() > 15)
            bytes += look.binName.capacity() + 1;
    for (const Aside& aside : m_aside)
        bytes += (aside.material ? sizeof(osg::Material) : 0) + (aside.blendFunc ? sizeof(osg::BlendFunc) : 0);
    m_keptBytes = bytes;
}

SetMaterialCommand::Before SetMaterialCommand::save(osg::Node* node)
{
    Before b;
    // A node without a state set returns with only this flag and its opacity recorded.
    b.hadStateSet = node->getStateSet() != nullptr;
    if (auto* model = dynamic_cast<Model*>(node))
        b.transparent = model->getTransparent();
    const osg::StateSet* ss = node->getStateSet();
    if (!ss)
        return b;
    if (const osg::StateSet::RefAttributePair* pair = pairOf(ss, osg::StateAttribute::MATERIAL)) {
        b.material = pair->first;
        b.materialValue = pair->second;
        // The values are read only when the attribute really is an osg::Material; otherwise only
        // the object and its override value are kept.
        if (const auto* material = dynamic_cast<const osg::Material*>(pair->first.get())) {
            b.hasValues = true;
            b.values = valuesOf<MaterialValues>(*material);
        }
    }
    if (const osg::StateSet::RefAttributePair* pair = pairOf(ss, osg::StateAttribute::BLENDFUNC)) {
        b.blendFunc = pair->first;
        b.blendFuncValue = pair->second;
    }
    const osg::StateSet::ModeList& modes = ss->getModeList();
    auto blend = modes.find(GL_BLEND);
    // Whether GL_BLEND had its own entry is recorded, so restore can remove the entry rather than
    // set it.
    b.hadBlendMode = blend != modes.end();
    b.blendMode = b.hadBlendMode ? blend->second : 0;
    b.binNumber = ss->getBinNumber();
    b.binName = ss->getBinName();
    b.binMode = ss->getRenderBinMode();
    b.hint = ss->getRenderingHint();
    return b;
}

void SetMaterialCommand::keep(osg::Node* node, const Before& b, std::map<std::string, std::uint32_t>& looks)
{
    osg::StateSet* ss = node->getStateSet();
    // A see-through run puts a new blending in each time. When it equals the one that was there, the
    // old object goes back: the undo needs that very object, and one kept aside per part and step
    // would cost more than the whole step.
    const osg::StateSet::RefAttributePair* blendNow = pairOf(ss, osg::StateAttribute::BLENDFUNC);
    // The old object is put back only when it has the same override value and compare finds it
    // equal; a blending that really changed stays.
    if (b.blendFunc && blendNow && blendNow->first != b.blendFunc && blendNow->second == b.blendFuncValue &&
        blendNow->first->compare(*b.blendFunc) == 0)
        ss->setAttribute(b.blendFunc.get(), b.blendFuncValue);
    // Read again, since the setAttribute above replaced the pair.
    blendNow = pairOf(ss, osg::StateAttribute::BLENDFUNC);
    const osg::StateSet::RefAttributePair* materialNow = pairOf(ss, osg::StateAttribute::MATERIAL);

    Look look;
    Aside aside;
    look.hadStateSet = b.hadStateSet;
    look.materialValue = b.materialValue;
    if (b.material) {
        // Same means the very same object is still there, not an equal one.
        const bool same = materialNow && materialNow->first == b.material;
        look.material = same ? Keep::Same : Keep::Other;
        if (!same)
            aside.material = b.material;
        if (b.hasValues) {
            const auto* now = same ? dynamic_cast<const osg::Material*>(materialNow->first.get()) : nullptr;
            const MaterialValues after = now ? valuesOf<MaterialValues>(*now) : MaterialValues();
            MaterialValues alphasBack = after;
            copyAlphas(alphasBack, b.values);
            const std::string was = valuesKey(b.values);
            // A colour run on a node without a Model changes diffuse and ambient, which gives All.
            // An opacity run that only called setAlpha gives Alphas, and only the alphas are
            // stored. Looks that differ only in colours the run left alone can then share one
            // entry.
            if (now && was == valuesKey(after)) {
                look.changed = Changed::None;
            } else if (now && was == valuesKey(alphasBack)) {
                look.changed = Changed::Alphas;
                copyAlphas(look.values, b.values);
            } else {
                look.changed = Changed::All;
                look.values = b.values;
            }
        }
    }
    look.blendFuncValue = b.blendFuncValue;
    if (b.blendFunc) {
        const bool same = blendNow && blendNow->first == b.blendFunc;
        look.blendFunc = same ? Keep::Same : Keep::Other;
        if (!same)
            aside.blendFunc = b.blendFunc;
    }
    look.hadBlendMode = b.hadBlendMode;
    look.blendMode = b.blendMode;
    look.binNumber = b.binNumber;
    look.binName = b.binName;
    look.binMode = b.binMode;
    look.hint = b.hint;
    look.transparent = b.transparent;

    // Every field of the Look goes into the key, each at its fixed size, and the name of variable
    // length comes last. Two keys can then only be equal when every field is equal.
    std::string key;
    appendBytes(key, look.hadStateSet);
    appendBytes(key, look.material);
    appendBytes(key, look.materialValue);
    appendBytes(key, look.changed);
    key += valuesKey(look.values);
    appendBytes(key, look.blendFunc);
    appendBytes(key, look.blendFuncValue);
    appendBytes(key, look.hadBlendMode);
    appendBytes(key, look.blendMode);
    appendBytes(key, look.binNumber);
    appendBytes(key, look.binMode);
    appendBytes(key, look.hint);
    appendBytes(key, look.transparent);
    key += look.binName;

    Kept kept;
    kept.node = node;
    // The first node with a given key adds its Look; later nodes with the same key reuse its
    // index.
    auto found = looks.find(key);
    if (found == looks.end()) {
        found = looks.emplace(std::move(key), std::uint32_t(m_looks.size())).first;
        m_looks.push_back(std::move(look));
    }
    kept.look = found->second;
    // An Aside entry is made only when an object was replaced; otherwise kept.aside stays NoAside.
    if (aside.material || aside.blendFunc) {
        kept.aside = std::uint32_t(m_aside.size());
        m_aside.push_back(std::move(aside));
    }
    m_kept.push_back(std::move(kept));
}

void SetMaterialCommand::restore(const Kept& kept) const
{
    osg::Node* node = kept.node.get();
    const Look& look = m_looks[kept.look];
    const Aside none;
    const Aside& aside = kept.aside == NoAside ? none : m_aside[kept.aside];

    // The objects a look keeps as "the same" are those there now, as the run left them.
    const osg::StateSet* ssNow = node->getStateSet();
    const osg::StateSet::RefAttributePair* pair = pairOf(ssNow, osg::StateAttribute::MATERIAL);
    // Same takes the object on the node now, Other takes the one kept aside, and None gives null
    // so that the attribute is removed.
    osg::ref_ptr<osg::StateAttribute> material = look.material == Keep::Same   ? (pair ? pair->first : nullptr)
                                                 : look.material == Keep::Other ? aside.material
                                                                                : nullptr;
    MaterialValues values;
    auto* asMaterial = dynamic_cast<osg::Material*>(material.get());
    if (asMaterial) {
        // All writes back the stored values. Alphas keeps the object's current values and puts
        // back only the stored alphas. None leaves the values as they are.
        values = look.changed == Changed::All ? look.values : valuesOf<MaterialValues>(*asMaterial);
        if (look.changed == Changed::Alphas)
            copyAlphas(values, look.values);
    }
    pair = pairOf(ssNow, osg::StateAttribute::BLENDFUNC);
    osg::ref_ptr<osg::StateAttribute> blendFunc = look.blendFunc == Keep::Same   ? (pair ? pair->first : nullptr)
                                                  : look.blendFunc == Keep::Other ? aside.blendFunc
                                                                                   : nullptr;

    if (auto* model = dynamic_cast<Model*>(node))
        model->setTransparent(look.transparent); // then its material and blending as they were
    osg::StateSet* ss = node->getStateSet();
    // With no state set now, the opacity above is all there is to restore.
    if (!ss)
        return;
    if (material) {
        if (asMaterial)
            writeValues(*asMaterial, values); // over the alphas the opacity above wrote
        ss->setAttribute(material.get(), look.materialValue);
    } else {
        ss->removeAttribute(osg::StateAttribute::MATERIAL);
    }
    if (blendFunc)
        ss->setAttribute(blendFunc.get(), look.blendFuncValue);
    else
        ss->removeAttribute(osg::StateAttribute::BLENDFUNC);
    if (look.hadBlendMode)
        ss->setMode(GL_BLEND, look.blendMode);
    else
        ss->removeMode(GL_BLEND);
    ss->setRenderingHint(look.hint);
    ss->setRenderBinDetails(look.binNumber, look.binName, osg::StateSet::RenderBinMode(look.binMode));
    // A state set that the run created is dropped again, but only if restoring has left it empty.
    if (!look.hadStateSet && emptyStateSet(*ss))
        node->setStateSet(nullptr);
}

void SetMaterialCommand::apply(osg::Node* node) const
{
    auto* model = dynamic_cast<Model*>(node);
    if (m_type == MATERIAL_COLOR) {
        // Red, green and blue are clamped and alpha is ignored; the opacity already there is kept.
        const osg::Vec4f colour(unit(m_colour.r()), unit(m_colour.g()), unit(m_colour.b()), 1.0f);
        if (model) {
            model->setColor(colour);
            return;
        }
        osg::StateSet* ss = node->getOrCreateStateSet();
        osg::Material* material = ownMaterial(node);
        // The front diffuse alpha is kept; a newly made material starts at alpha 1.
        const float alpha = material ? material->getDiffuse(osg::Material::FRONT).a() : 1.0f;
        if (!material) {
            material = new osg::Material;
            // Colour mode OFF makes the material's own diffuse and ambient show instead of the
            // vertex colours.
            material->setColorMode(osg::Material::OFF);
            ss->setAttributeAndModes(material, osg::StateAttribute::ON);
        }
        const osg::Vec4f diffuse(colour.r(), colour.g(), colour.b(), alpha);
        material->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
        material->setAmbient(osg::Material::FRONT_AND_BACK, diffuse);
        return;
    }

    // e.g. 1.5 gives 1 and -0.3 gives 0.
    const double value = std::min(1.0, std::max(0.0, m_value));
    if (model) {
        // A material made now for the alpha keeps the colour the model showed.
        model->setTransparent(value, false);
        return;
    }
    osg::StateSet* ss = node->getOrCreateStateSet();
    // Only a material the node already has gets the alpha; no material is made for a node without
    // a Model.
    if (osg::Material* material = ownMaterial(node))
        material->setAlpha(osg::Material::FRONT_AND_BACK, float(value));
    // Below 1 the node gets standard alpha blending and the transparent bin; at 1 the blend
    // function and GL_BLEND entry are removed and the default bin returns. A new BlendFunc is made
    // each time, which keep may swap back for the old one.
    if (value < 1.0) {
        ss->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), osg::StateAttribute::ON);
        ss->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    } else {
        ss->removeAttribute(osg::StateAttribute::BLENDFUNC);
        ss->removeMode(GL_BLEND);
        ss->setRenderingHint(osg::StateSet::DEFAULT_BIN);
    }
}

} // namespace Vantor
