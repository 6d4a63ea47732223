#include "vantor/effect/EffectManager.h"

#include "vantor/math/NodeBounds.h"

#include <osg/BlendColor>
#include <osg/BlendFunc>
#include <osg/ColorMask>
#include <osg/CullFace>
#include <osg/Depth>
#include <osg/Geometry>
#include <osg/Point>
#include <osg/PolygonMode>
#include <osg/PolygonOffset>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderLeaf>
#include <osgUtil/StateGraph>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vantor {

namespace {

// Copies nearer to a drawn one than this, at every point of their bounding sphere and in every
// direction (depth included, in pixels at that depth), are not drawn again: they would colour the same
// pixels but for a sliver at their outline.
constexpr double NearPixels = 0.5;
// Near copies are looked for only among the cells (across the window and in depth) next to their
// centre: small enough that centres that meet there are within NearPixels of each other, so that the
// bound decides whether the rest of the part is.
constexpr double CellPixels = NearPixels / 2;

// Whether every point of `sphere` (in the drawable's own frame) placed by `b` lies within NearPixels
// of the same point placed by `a`, in the window and in depth, in double. False when it cannot be told
// (behind the eye, not affine), and when the two differ in turn or scale enough to light it otherwise.
bool nearlyAlike(const osg::Matrixd& a, const osg::Matrixd& b, const osg::BoundingSphere& sphere,
                 const osg::Matrixd& projection, const osg::Viewport& viewport)
{
    for (const osg::Matrixd* m : {&a, &b}) {
        if ((*m)(0, 3) != 0.0 || (*m)(1, 3) != 0.0 || (*m)(2, 3) != 0.0 || (*m)(3, 3) != 1.0)
            return false;
    }
    if (!sphere.valid())
        return false;
    const osg::Vec3d c(sphere.center());
    const double r = sphere.radius();
    double turn = 0.0, scale = 0.0; // Frobenius norms of the linear parts: of b - a and of a
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            turn += (b(i, j) - a(i, j)) * (b(i, j) - a(i, j));
            scale += a(i, j) * a(i, j);
        }
    }
    turn = std::sqrt(turn);
    scale = std::sqrt(scale);
    if (!(turn <= 1e-3 * scale))
        return false;
    // How far any point of the sphere moves, in the eye's frame: the centre's move, and at most the
    // radius times the turn on top of it.
    osg::Vec3d moved;
    for (int j = 0; j < 3; ++j)
        moved[j] = c.x() * (b(0, j) - a(0, j)) + c.y() * (b(1, j) - a(1, j)) + c.z() * (b(2, j) - a(2, j)) +
                   (b(3, j) - a(3, j));
    const double swing = r * turn;
    const double delta = moved.length() + swing;
    // The sphere as `a` places it (its radius grown by the largest stretch `a` may give), in clip space:
    // q = e * projection, so a move m of a point changes q[i] by m . column i, at most |m| * n[i].
    const osg::Vec3d eye = c * a;
    const double radius = r * scale;
    double q[4], n[4], dq[4];
    for (int i = 0; i < 4; ++i) {
        const osg::Vec3d column(projection(0, i), projection(1, i), projection(2, i));
        q[i] = eye * column + projection(3, i);
        n[i] = column.length();
        dq[i] = std::abs(moved * column) + swing * n[i];
    }
    const double nearA = q[3] - radius * n[3]; // least w of the sphere placed by a
    const double nearB = nearA - dq[3];        // and by b
    if (!(nearB > 0.0))
        return false;
    // In depth: the whole move, in pixels at the nearest point (none wider there).
    const double perUnit = std::max(0.5 * viewport.width() * n[0], 0.5 * viewport.height() * n[1]) / nearB;
    if (!(delta * perUnit <= NearPixels))
        return false;
    // Across: x/w moves by at most |dx| / wB + |xA / wA| * |dw| / wB, and y/w alike.
    const double spanX = std::abs(q[0]) + radius * n[0], spanY = std::abs(q[1]) + radius * n[1];
    const double dx = 0.5 * viewport.width() * (dq[0] + spanX / nearA * dq[3]) / nearB;
    const double dy = 0.5 * viewport.height() * (dq[1] + spanY / nearA * dq[3]) / nearB;
    return dx * dx + dy * dy <= NearPixels * NearPixels;
}

// The leaves of one state graph that near copies are matched against, by the cell of their centre: a
// table addressed by a hash of the drawable, the projection and the cell, holding the index of the leaf
// last drawn there. An entry is only a hint (a slot may be overwritten, an index may be
// of an older cull): a match is always checked against the leaf itself.
class NearCopies : public osg::Referenced
{
public:
    // Cleared at the start of a cull (no leaves yet), and kept at most half full, a power of two long.
    void prepare(std::size_t leaves)
    {
        if (leaves == 0) {
            if (m_slots.size() > 64 && m_slots.size() > 8 * m_lastLeaves)
                m_slots.assign(64, Empty);
            else
                std::fill(m_slots.begin(), m_slots.end(), Empty);
            m_used = 0;
        }
        m_lastLeaves = leaves;
        if (m_slots.size() < 64 || m_slots.size() < 2 * (m_used + 1))
            grow(std::max<std::size_t>(64, 4 * (m_used + 1)));
    }

    // The leaf kept for key, SIZE_MAX when none. Keys that meet in one slot go on to the next: two
    // copies whose cells share a slot would otherwise push each other out, and both be drawn each time.
    std::size_t find(std::uint64_t key) const
    {
        for (std::size_t i = key & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i].second == SIZE_MAX || m_slots[i].first == key)
                return m_slots[i].second;
        }
    }

    void keep(std::uint64_t key, std::size_t leaf)
    {
        for (std::size_t i = key & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i].second == SIZE_MAX) {
                m_slots[i] = {key, leaf};
                ++m_used;
                return;
            }
            if (m_slots[i].first == key) {
                m_slots[i].second = leaf;
                return;
            }
        }
    }

private:
    using Slot = std::pair<std::uint64_t, std::size_t>;
    static constexpr Slot Empty{0, SIZE_MAX};

    void grow(std::size_t least)
    {
        std::size_t size = 64;
        while (size < least)
            size *= 2;
        std::vector<Slot> old(size, Empty);
        old.swap(m_slots);
        m_used = 0;
        for (const Slot& slot : old) {
            if (slot.second != SIZE_MAX)
                keep(slot.first, slot.second);
        }
    }

    std::vector<Slot> m_slots; // a power of two long
    std::size_t m_used = 0;
    std::size_t m_lastLeaves = 0;
};

std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

// Whether this cull traversal has already put the drawable to be drawn at the same place under the
// same state, or so near it that no point of it would land a visible fraction of a pixel away: copies
// of one part stacked at one spot (or a highlight over them) would otherwise be rasterised once each,
// covering the same pixels with the same result. Asked of the state graph the drawable would join: its
// leaves are this traversal's own (emptied at the start of each cull, one graph per cull visitor), so
// what is kept beside them is only a hint, checked against the leaves. Exact copies are met one after
// the other, so only the last few leaves are looked at for them; near ones are looked for by where
// their centre falls, across the window and in depth.
bool drawnAlready(osg::NodeVisitor* visitor, const osg::Drawable* drawable)
{
    osgUtil::CullVisitor* cv = visitor ? visitor->asCullVisitor() : nullptr;
    osgUtil::StateGraph* graph = cv ? cv->getCurrentStateGraph() : nullptr;
    const osg::RefMatrix* modelView = cv ? cv->getModelViewMatrix() : nullptr;
    if (!graph || !modelView)
        return false;
    // The graph the cull visitor would put it in, made now when this is the first (as the visitor
    // would), so that its place is kept for the copies after it. Left empty, it is never drawn.
    if (const osg::StateSet* own = drawable->getStateSet())
        graph = graph->find_or_insert(own);
    constexpr std::size_t Recent = 4;
    const auto& leaves = graph->_leaves;
    const osg::RefMatrix* projection = cv->getProjectionMatrix();
    for (std::size_t i = leaves.size(), looked = 0; i > 0 && looked < Recent; --i, ++looked) {
        const osgUtil::RenderLeaf* leaf = leaves[i - 1].get();
        // The same projection object: another camera in the traversal draws into its own stage.
        if (leaf && leaf->getDrawable() == drawable && leaf->_projection.get() == projection &&
            leaf->_modelview.valid() && *leaf->_modelview == *modelView)
            return true;
    }

    const osg::Viewport* viewport = cv->getViewport();
    if (!projection || !viewport)
        return false;
    auto* nearby = dynamic_cast<NearCopies*>(graph->getUserData());
    if (!nearby) {
        if (graph->getUserData())
            return false; // someone else's
        nearby = new NearCopies;
        graph->setUserData(nearby);
    }
    const osg::BoundingSphere& sphere = drawable->getBound();
    if (!sphere.valid())
        return false;
    const osg::Vec3d eye = osg::Vec3d(sphere.center()) * *modelView;
    const osg::Vec4d clip = osg::Vec4d(eye, 1.0) * *projection;
    if (!(clip.w() > 0.0))
        return false;
    // The centre in cells across the window and in depth, depth counted in pixels at that depth: the
    // log of w under a perspective, the eye's distance otherwise.
    const double halfW = 0.5 * viewport->width(), halfH = 0.5 * viewport->height();
    const double perUnit = std::max(halfW * osg::Vec3d((*projection)(0, 0), (*projection)(1, 0), (*projection)(2, 0)).length(),
                                    halfH * osg::Vec3d((*projection)(0, 1), (*projection)(1, 1), (*projection)(2, 1)).length());
    const bool perspective = (*projection)(0, 3) != 0.0 || (*projection)(1, 3) != 0.0 || (*projection)(2, 3) != 0.0;
    const double at[3] = {halfW * clip.x() / clip.w() / CellPixels, halfH * clip.y() / clip.w() / CellPixels,
                          perUnit * (perspective ? std::log(clip.w()) : -eye.z()) / CellPixels};
    // The cell of the centre and the seven next to it on the sides it is nearer: a drawn copy whose
    // centre is within half a cell along each axis is found, wherever the cells' borders fall.
    std::int64_t cell[3], next[3];
    for (int i = 0; i < 3; ++i) {
        if (!(std::abs(at[i]) < 1e15)) // keys wrap: only a hint
            return false;
        const double whole = std::floor(at[i]);
        cell[i] = std::int64_t(whole);
        next[i] = at[i] - whole < 0.5 ? cell[i] - 1 : cell[i] + 1;
    }
    const std::uint64_t seed = mix(reinterpret_cast<std::uintptr_t>(drawable) ^ mix(reinterpret_cast<std::uintptr_t>(projection)));
    auto keyOf = [seed](std::int64_t i, std::int64_t j, std::int64_t k) {
        constexpr std::uint64_t Bits = (1u << 21) - 1;
        return mix(seed ^ ((std::uint64_t(i) & Bits) << 42 | (std::uint64_t(j) & Bits) << 21 | (std::uint64_t(k) & Bits)));
    };
    nearby->prepare(leaves.size());
    const std::uint64_t own = keyOf(cell[0], cell[1], cell[2]);
    for (int corner = 0; corner < 8; ++corner) {
        const std::uint64_t key = corner == 0 ? own : keyOf(corner & 1 ? next[0] : cell[0], corner & 2 ? next[1] : cell[1],
                                                            corner & 4 ? next[2] : cell[2]);
        const std::size_t kept = nearby->find(key);
        if (kept >= leaves.size())
            continue;
        const osgUtil::RenderLeaf* leaf = leaves[kept].get();
        if (leaf && leaf->getDrawable() == drawable && leaf->_projection.get() == projection &&
            leaf->_modelview.valid() && nearlyAlike(*leaf->_modelview, *modelView, sphere, *projection, *viewport))
            return true;
    }
    // To be drawn: its leaf comes next (if nothing else culls it, which the check above would show).
    nearby->keep(own, leaves.size());
    return false;
}

class KindCullCallback : public osg::DrawableCullCallback
{
public:
    KindCullCallback(EffectManager::Switches* switches, bool edge) : m_switches(switches), m_edge(edge) {}
    using osg::DrawableCullCallback::cull;
    bool cull(osg::NodeVisitor* visitor, osg::Drawable* drawable, osg::RenderInfo*) const override
    {
        if (m_edge ? !m_switches->edges : !m_switches->faces)
            return true;
        return drawable && drawnAlready(visitor, drawable);
    }

private:
    osg::ref_ptr<EffectManager::Switches> m_switches;
    bool m_edge;
};

// Drawn about its centre: corners kept in floats in the model's frame would round by whole units far
// from the origin.
osg::ref_ptr<osg::MatrixTransform> boxAround(const osg::BoundingBoxd& box)
{
    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    for (unsigned int i = 0; i < 8; ++i)
        corners->push_back(osg::Vec3(box.corner(i) - box.center()));
    static const GLushort edges[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 1, 3, 4, 6, 5, 7, 0, 4, 1, 5, 2, 6, 3, 7};
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(corners.get());
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back(osg::Vec4(1.0f, 0.55f, 0.0f, 1.0f));
    g->setColorArray(colour.get(), osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawElementsUShort(GL_LINES, sizeof edges / sizeof edges[0], edges));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName("EffectBoundingBox");
    geode->addDrawable(g.get());
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    osg::ref_ptr<osg::MatrixTransform> placed = new osg::MatrixTransform(osg::Matrixd::translate(box.center()));
    placed->setName("EffectBoundingBox");
    placed->setComputeBoundingSphereCallback(new PlacedSphereCallback);
    placed->addChild(geode.get());
    return placed;
}

osg::ref_ptr<osg::StateSet> cullState(osg::CullFace::Mode side)
{
    osg::ref_ptr<osg::StateSet> ss = new osg::StateSet;
    ss->setAttributeAndModes(new osg::CullFace(side), osg::StateAttribute::ON);
    return ss;
}

} // namespace

EffectManager::EffectManager()
    : m_switches(new Switches)
    , m_faceCull(new KindCullCallback(m_switches.get(), false))
    , m_edgeCull(new KindCullCallback(m_switches.get(), true))
    , m_creaseState(new osg::StateSet)
    , m_cullBack(cullState(osg::CullFace::BACK))
    , m_cullFront(cullState(osg::CullFace::FRONT))
{
    m_creaseState->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    m_creaseState->setRenderingHint(osg::StateSet::OPAQUE_BIN); // as the edges read with a part
    m_creaseState->setNestRenderBins(false);
    m_creaseState->setAttribute(new osg::ColorMask(true, true, true, true));
}

EffectManager::EffectManager(const EffectManager& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop)
    , m_type(other.m_type)
    , m_showEdgeLine(other.m_showEdgeLine)
    , m_showFaceset(other.m_showFaceset)
    , m_lighting(other.m_lighting)
    , m_transparent(other.m_transparent)
    , m_showBox(other.m_showBox)
    , m_switches(new Switches)
    , m_faceCull(new KindCullCallback(m_switches.get(), false))
    , m_edgeCull(new KindCullCallback(m_switches.get(), true))
    , m_creaseState(other.m_creaseState)
    , m_cullBack(other.m_cullBack)
    , m_cullFront(other.m_cullFront)
{
}

EffectManager::~EffectManager()
{
    removeEffect();
}

osg::Node* EffectManager::getEffectNode() const
{
    osg::ref_ptr<osg::Node> node;
    return m_node.lock(node) ? node.get() : nullptr;
}

void EffectManager::setEffectNode(osg::Node* node)
{
    if (node == getEffectNode())
        return;
    removeEffect();
    m_node = node;
    applyEffect();
    notify();
}

void EffectManager::setEffectType(int type)
{
    if (type < EFFECT_LINE || type > EFFECT_BLANKING || type == m_type)
        return;
    m_type = type;
    applyEffect();
    notify();
}

#define EFFECT_TOGGLE(setter, member)                                                                                  \
    void EffectManager::setter(bool on)                                                                                \
    {                                                                                                                  \
        if (member == on)                                                                                              \
            return;                                                                                                    \
        member = on;                                                                                                   \
        applyEffect();                                                                                                 \
        notify();                                                                                                      \
    }

EFFECT_TOGGLE(setShowEdgeLine, m_showEdgeLine)
EFFECT_TOGGLE(setShowFaceset, m_showFaceset)
EFFECT_TOGGLE(setLightingEnabled, m_lighting)
EFFECT_TOGGLE(setTransparent, m_transparent)
EFFECT_TOGGLE(setShowBox, m_showBox)
#undef EFFECT_TOGGLE

bool EffectManager::facesDrawn() const
{
    // Hidden line needs the faces' depth even while they are switched off.
    return m_type == EFFECT_BLANKING || (m_type != EFFECT_LINE && m_showFaceset);
}

bool EffectManager::edgesDrawn() const
{
    return m_type == EFFECT_LINE || m_type == EFFECT_BLANKING || (m_type == EFFECT_FLAT && m_showEdgeLine);
}

void EffectManager::refresh()
{
    applyEffect();
}

void EffectManager::clearEffect()
{
    removeEffect();
    m_node = nullptr;
    m_type = EFFECT_FLAT;
    notify();
}

void EffectManager::applyEffect()
{
    osg::Node* node = getEffectNode();
    if (!node)
        return;
    scan(*node);
    m_switches->faces = facesDrawn();
    m_switches->edges = edgesDrawn();
    // Points show the hidden side too, and a see-through model shows the inside of its parts.
    m_switches->oneSided = (m_type == EFFECT_FLAT || m_type == EFFECT_BLANKING) && !m_transparent;

    osg::StateSet* ss = node->getOrCreateStateSet();
    if (m_type == EFFECT_POINT) {
        ss->setAttributeAndModes(new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, osg::PolygonMode::POINT));
        ss->setAttributeAndModes(new osg::Point(3.0f));
    } else {
        ss->removeAttribute(osg::StateAttribute::POLYGONMODE);
        ss->removeAttribute(osg::StateAttribute::POINT);
    }
    if (m_type == EFFECT_BLANKING)
        ss->setAttribute(new osg::ColorMask(false, false, false, false));
    else
        ss->removeAttribute(osg::StateAttribute::COLORMASK);
    // Faces step back behind the edges drawn on them.
    if (m_switches->faces && m_switches->edges)
        ss->setAttributeAndModes(new osg::PolygonOffset(1.0f, 1.0f));
    else
        ss->removeAttribute(osg::StateAttribute::POLYGONOFFSET);
    if (m_lighting)
        ss->removeMode(GL_LIGHTING);
    else
        ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    if (m_transparent)
        applyTransparency(*ss);
    else
        removeTransparency(*ss);
    updateBox();
}

void EffectManager::applyTransparency(osg::StateSet& ss)
{
    if (!m_savedBlend.saved) {
        m_savedBlend.saved = true;
        m_savedBlend.blendFunc = ss.getAttribute(osg::StateAttribute::BLENDFUNC);
        const osg::StateSet::ModeList& modes = ss.getModeList();
        auto mode = modes.find(GL_BLEND);
        m_savedBlend.hasBlendMode = mode != modes.end();
        m_savedBlend.blendMode = m_savedBlend.hasBlendMode ? mode->second : osg::StateAttribute::GLModeValue(osg::StateAttribute::INHERIT);
        m_savedBlend.binNumber = ss.getBinNumber();
        m_savedBlend.binName = ss.getBinName();
        m_savedBlend.binMode = ss.getRenderBinMode();
    }
    // A constant alpha over every face, whatever colour or alpha the parts carry.
    ss.setAttributeAndModes(new osg::BlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA),
                            osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    ss.setAttribute(new osg::BlendColor(osg::Vec4(1.0f, 1.0f, 1.0f, TransparentAlpha)));
    ss.setAttribute(new osg::Depth(osg::Depth::LESS, 0.0, 1.0, false), osg::StateAttribute::OVERRIDE);
    ss.setRenderBinDetails(10, "DepthSortedBin", osg::StateSet::OVERRIDE_RENDERBIN_DETAILS);
}

void EffectManager::removeTransparency(osg::StateSet& ss)
{
    if (!m_savedBlend.saved)
        return;
    ss.removeAttribute(osg::StateAttribute::BLENDCOLOR);
    ss.removeAttribute(osg::StateAttribute::DEPTH);
    ss.removeAttribute(osg::StateAttribute::BLENDFUNC);
    ss.removeMode(GL_BLEND);
    if (m_savedBlend.blendFunc)
        ss.setAttribute(m_savedBlend.blendFunc.get());
    if (m_savedBlend.hasBlendMode)
        ss.setMode(GL_BLEND, m_savedBlend.blendMode);
    ss.setRenderBinDetails(m_savedBlend.binNumber, m_savedBlend.binName, m_savedBlend.binMode);
    m_savedBlend = SavedBlend();
}

void EffectManager::updateBox()
{
    if (m_box) {
        removeChild(m_box.get());
        m_box = nullptr;
    }
    osg::Node* node = getEffectNode();
    if (!m_showBox || !node)
        return;
    // The manager is the model's sibling: the box in the model's parent frame lands in place.
    const osg::BoundingBoxd bounds = boundsOf(*node);
    if (!bounds.valid())
        return;
    m_box = boxAround(bounds);
    addChild(m_box.get());
}

void EffectManager::removeEffect()
{
    for (const auto& entry : m_culled) {
        osg::ref_ptr<osg::Drawable> drawable;
        if (!entry.lock(drawable) || !drawable->getCullCallback())
            continue;
        osg::Callback* own = drawable->getCullCallback();
        if (isKindCull(own))
            drawable->setCullCallback(nullptr);
        else if (isKindCull(own->getNestedCallback()))
            own->setNestedCallback(nullptr);
    }
    m_culled.clear();
    for (const auto& entry : m_creases) {
        osg::ref_ptr<osg::Geode> geode;
        if (entry.first.lock(geode))
            geode->removeDrawable(entry.second.get());
    }
    m_creases.clear();
    for (const auto& entry : m_facings) {
        osg::ref_ptr<osg::Geode> geode;
        if (entry.first.lock(geode))
            geode->removeCullCallback(entry.second.get());
    }
    m_facings.clear();
    for (const auto& entry : m_unmasked) {
        osg::ref_ptr<osg::StateSet> ss;
        if (entry.lock(ss))
            ss->removeAttribute(osg::StateAttribute::COLORMASK);
    }
    m_unmasked.clear();
    m_scanned.clear();
    if (m_box) {
        removeChild(m_box.get());
        m_box = nullptr;
    }
    osg::Node* node = getEffectNode();
    if (!node || !node->getStateSet()) {
        m_savedBlend = SavedBlend();
        return;
    }
    osg::StateSet* ss = node->getStateSet();
    ss->removeAttribute(osg::StateAttribute::POLYGONMODE);
    ss->removeAttribute(osg::StateAttribute::POINT);
    ss->removeAttribute(osg::StateAttribute::COLORMASK);
    ss->removeAttribute(osg::StateAttribute::POLYGONOFFSET);
    ss->removeMode(GL_LIGHTING);
    removeTransparency(*ss);
}

void EffectManager::AddListener(osg::ref_ptr<EffectManagerListener> listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void EffectManager::RemoveListener(EffectManagerListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void EffectManager::notify()
{
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l->onEffectChanged(this);
}

} // namespace Vantor
