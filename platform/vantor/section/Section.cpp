/*
 * Builds and updates a section node with three children: a ClipNode holding the clip plane, which
 * sits in a MatrixTransform frame placed on the plane; a translucent square outline with a border;
 * and a capping node that shares the outline's matrix. Setters for the plane, colour, transparency
 * and outline extent first drop bad input, then rebuild the outline and clip matrices through
 * updateOutline or the colours through updateOutlineLook. The open state sets the node mask and
 * the clip-plane number. File-wide defaults in s_color and s_transparent give each new section its
 * look, and toJson and fromJson save and restore the plane, names, flags and colours.
 */
#include "vantor/section/Section.h"

#include "vantor/annotation/JsonUtil.h"
#include "vantor/math/NodeBounds.h"
#include "vantor/section/SectionManager.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/Material>
#include <osg/NodeCallback>
#include <osg/NodeVisitor>

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {
// Read only by the constructor, so changing it affects sections built afterwards, not existing
// ones.
osg::Vec4 s_color(0x1E / 255.0f, 0x90 / 255.0f, 1.0f, 1.0f);
float s_transparent = 0.2f;

float clampTransparent(float t)
{
    // A NaN or infinite value gives 0 (opaque); anything else is clamped to 0..1, so 1.5 gives 1
    // and -0.3 gives 0.
    return std::isfinite(t) ? std::min(1.0f, std::max(0.0f, t)) : 0.0f;
}

// Draws the outline only when the section wants it and its manager's show flag is on.
class OutlineCullCallback : public osg::NodeCallback
{
public:
    explicit OutlineCullCallback(Section* section)
        : m_section(section)
    {
    }
    void operator()(osg::Node* node, osg::NodeVisitor* nv) override
    {
        osg::ref_ptr<Section> section;
        // A section that is gone or whose outline is switched off skips traversal, so the outline
        // geode is not drawn.
        if (!m_section.lock(section) || !section->getShowPlane())
            return;
        // Any parent that is a SectionManager with showSection off hides the outline, whatever the
        // section's own flag says.
        for (unsigned int i = 0; i < section->getNumParents(); ++i) {
            auto* manager = dynamic_cast<SectionManager*>(section->getParent(i));
            if (manager && !manager->showSection)
                return;
        }
        traverse(node, nv);
    }

private:
    osg::observer_ptr<Section> m_section;
};
} // namespace

Section::Section()
    : m_plane(0.0, 0.0, 1.0, 0.0)
    , m_clipFrame(new osg::MatrixTransform)
    , m_clipNode(new osg::ClipNode)
    , m_clipPlane(new osg::ClipPlane(0, m_plane))
    , m_outline(new osg::MatrixTransform)
    , m_capping(new SectionCapping)
    , m_planeColor(s_color)
    , m_planeTransparent(s_transparent)
{
    // The clip node only places the plane; the models of the scene enable it (see SectionManager).
    m_clipNode->addClipPlane(m_clipPlane.get());
    // With culling off, the cull traversal always reaches the clip node and its frame whatever
    // their bounds, so the plane keeps applying.
    m_clipNode->setCullingActive(false);
    m_clipFrame->setCullingActive(false);
    m_clipFrame->addChild(m_clipNode.get());
    addChild(m_clipFrame.get());

    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    // A unit square centred on the origin in z = 0; updateOutline scales it by m_outlineSize and
    // turns +z onto the normal.
    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    corners->push_back(osg::Vec3(-0.5f, -0.5f, 0.0f));
    corners->push_back(osg::Vec3(0.5f, -0.5f, 0.0f));
    corners->push_back(osg::Vec3(0.5f, 0.5f, 0.0f));
    corners->push_back(osg::Vec3(-0.5f, 0.5f, 0.0f));
    osg::ref_ptr<osg::Geometry> fill = new osg::Geometry;
    fill->setVertexArray(corners.get());
    // One colour for each drawable, filled in later by updateOutlineLook, which expects the fill
    // at index 0 and the border at index 1.
    fill->setColorArray(new osg::Vec4Array(1), osg::Array::BIND_OVERALL);
    fill->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
    osg::ref_ptr<osg::Geometry> border = new osg::Geometry;
    border->setVertexArray(corners.get());
    border->setColorArray(new osg::Vec4Array(1), osg::Array::BIND_OVERALL);
    border->addPrimitiveSet(new osg::DrawArrays(GL_LINE_LOOP, 0, 4));
    border->getOrCreateStateSet()->setAttributeAndModes(new osg::LineWidth(2.0f));
    geode->addDrawable(fill.get());
    geode->addDrawable(border.get());
    osg::StateSet* ss = geode->getOrCreateStateSet();
    // PROTECTED keeps lighting off even if a parent state turns it on, so the flat colours show
    // unchanged.
    ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    ss->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    ss->setMode(GL_BLEND, osg::StateAttribute::ON);
    ss->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // In the transparent bin the translucent fill is drawn after the opaque models.
    ss->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    m_outline->addChild(geode.get());
    m_outline->setCullCallback(new OutlineCullCallback(this));
    m_outline->setComputeBoundingSphereCallback(new PlacedSphereCallback);
    addChild(m_outline.get());
    m_capping->setName("SectionCapping");
    addChild(m_capping.get());

    // A new section starts closed (mask 0) until its manager opens it.
    setNodeMask(0u);
    updateOutline();
    updateOutlineLook();
}

// The ref_ptr members are copied rather than cloned, so a copy shares its clip frame, clip plane,
// outline and capping with the original.
Section::Section(const Section& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop)
    , AnnotationInfo(other)
    , m_plane(other.m_plane)
    , m_clipFrame(other.m_clipFrame)
    , m_clipNode(other.m_clipNode)
    , m_clipPlane(other.m_clipPlane)
    , m_outline(other.m_outline)
    , m_capping(other.m_capping)
    , m_opened(other.m_opened)
    , m_showPlane(other.m_showPlane)
    , m_planeColor(other.m_planeColor)
    , m_planeTransparent(other.m_planeTransparent)
    , m_outlineCenter(other.m_outlineCenter)
    , m_outlineSize(other.m_outlineSize)
{
}

Section::~Section() = default;

void Section::setColor(const osg::Vec4& color)
{
    s_color = color;
}

osg::Vec4 Section::getColor()
{
    return s_color;
}

void Section::setTransparent(float transparent)
{
    s_transparent = clampTransparent(transparent);
}

float Section::getTransparent()
{
    return s_transparent;
}

void Section::setPlane(const osg::Plane& plane)
{
    // makeUnitLength makes distance() return true distances; for example, (0,0,2,-4) becomes
    // (0,0,1,-2).
    if (!plane.valid() || plane.getNormal().length2() == 0.0)
        return;
    m_plane = plane;
    m_plane.makeUnitLength();
    updateOutline();
}

void Section::setPlaneColor(const osg::Vec4& color)
{
    m_planeColor = color;
    updateOutlineLook();
}

void Section::setPlaneTransparent(float transparent)
{
    m_planeTransparent = clampTransparent(transparent);
    updateOutlineLook();
}

void Section::setOpenedState(bool opened, unsigned int clipNumber)
{
    m_opened = opened;
    // The number is applied only when opening; a closed section keeps its old number, but
    // getClipPlaneNum reports -1.
    if (opened)
        m_clipPlane->setClipPlaneNum(clipNumber);
    setNodeMask(opened ? 0xFFFFFFFFu : 0u);
}

void Section::setOutlineExtent(const osg::Vec3d& center, double size)
{
    if (!std::isfinite(size) || size <= 0.0 || !center.valid())
        return;
    m_outlineCenter = center;
    m_outlineSize = size;
    updateOutline();
}

void Section::updateOutline()
{
    osg::Vec3d normal = m_plane.getNormal();
    // Projects the centre onto the plane. For the plane (0,0,1,-2) and the centre (5,1,0),
    // distance is -2, so onPlane is (5,1,2).
    const osg::Vec3d onPlane = m_outlineCenter - normal * m_plane.distance(m_outlineCenter);
    osg::Matrixd m = osg::Matrixd::scale(m_outlineSize, m_outlineSize, m_outlineSize) *
                     osg::Matrixd::rotate(osg::Vec3d(0.0, 0.0, 1.0), normal) * osg::Matrixd::translate(onPlane);
    m_outline->setMatrix(m);
    m_capping->setCapMatrix(m);
    // The same plane, given in a frame whose origin lies on it where the outline is centred.
    m_clipFrame->setMatrix(osg::Matrixd::translate(onPlane));
    // In the frame, a local point p is p + onPlane in world space, so d becomes d + n·onPlane; in
    // the example that is -2 + 2 = 0, leaving only a tiny residual near the origin.
    m_clipPlane->setClipPlane(osg::Plane(normal, m_plane[3] + normal * onPlane));
}

void Section::reverse()
{
    // Negating all four coefficients keeps the same plane but flips the kept side; (0,0,1,-2)
    // becomes (0,0,-1,2), which keeps z <= 2.
    setPlane(osg::Plane(-m_plane.asVec4()));
}

void Section::updateOutlineLook()
{
    m_capping->setCapColor(m_planeColor);
    osg::Geode* geode = m_outline->getNumChildren() ? m_outline->getChild(0)->asGeode() : nullptr;
    if (!geode || geode->getNumDrawables() < 2)
        return;
    osg::Vec4 fill = m_planeColor;
    // Fill alpha is 1 minus the transparency, so 0.2 gives 0.8; the border stays opaque.
    fill.a() = 1.0f - m_planeTransparent;
    osg::Vec4 border = m_planeColor;
    border.a() = 1.0f;
    auto setColor = [](osg::Drawable* d, const osg::Vec4& c) {
        auto* g = d->asGeometry();
        auto* colors = g ? dynamic_cast<osg::Vec4Array*>(g->getColorArray()) : nullptr;
        if (!colors || colors->empty())
            return;
        (*colors)[0] = c;
        // dirty() marks the array as changed, so the new colour reaches the drawn geometry.
        colors->dirty();
    };
    setColor(geode->getDrawable(0), fill);
    setColor(geode->getDrawable(1), border);
}

rapidjson::Value Section::toJson(rapidjson::Document::AllocatorType& allocator) const
{
    rapidjson::Value object(rapidjson::kObjectType);
    writeInfo(object, allocator);
    object.AddMember("Name", JsonUtil::string(getName(), allocator), allocator);
    object.AddMember("Opened", m_opened, allocator);
    object.AddMember("Plane", JsonUtil::vec4d(m_plane.asVec4(), allocator), allocator);
    object.AddMember("ShowPlane", m_showPlane, allocator);
    object.AddMember("PlaneColor", JsonUtil::vec4(m_planeColor, allocator), allocator);
    object.AddMember("PlaneTransparent", double(m_planeTransparent), allocator);
    return object;
}

bool Section::fromJson(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return false;
    readInfo(object);
    // Each getter falls back to the current value, so missing keys leave the section unchanged;
    // the plane goes through setPlane, which drops invalid planes.
    setName(JsonUtil::getString(object, "Name", getName()));
    osg::Vec4d plane;
    if (JsonUtil::getVec4d(object, "Plane", plane))
        setPlane(osg::Plane(plane.x(), plane.y(), plane.z(), plane.w()));
    m_showPlane = JsonUtil::getBool(object, "ShowPlane", m_showPlane);
    JsonUtil::getVec4(object, "PlaneColor", m_planeColor);
    m_planeTransparent = clampTransparent(float(JsonUtil::getDouble(object, "PlaneTransparent", m_planeTransparent)));
    // The manager opens it when it takes the section in, so that clip-plane numbers stay unique.
    m_opened = JsonUtil::getBool(object, "Opened", m_opened);
    // Shows the loaded colour and transparency on the outline and the cap.
    updateOutlineLook();
    return true;
}

} // namespace Vantor
