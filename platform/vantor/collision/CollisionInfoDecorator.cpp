/*
 * Draws interference results over the model. Each result's parts are drawn again through a shader
 * that takes its colour from a uniform, and its points are drawn as dots with depth testing off.
 * buildStates makes two state sets that share one program but each have their own colour uniform,
 * so the colour setters only change a uniform. Decorator adds one PartHighlight per part and one
 * transform holding the points; Clear removes them all, and shownNodes and shownPoints read them
 * back from the children.
 */
#include "vantor/collision/CollisionInfoDecorator.h"

#include "vantor/math/NodeMatrix.h"

#include <osg/BlendFunc>
#include <osg/Depth>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Point>
#include <osg/PolygonOffset>
#include <osg/Program>
#include <osg/Shader>
#include <osgUtil/IntersectionVisitor>

#include <algorithm>

namespace Vantor {

namespace {

// This must match the uniform declared in kVertexShader; both state sets bind a uniform under this
// name.
const char* const kColourUniform = "nerio_collisionColor";

// Vertex colours and materials of the parts would win over a plain material, so the highlight draws
// through a program that takes its colour from a uniform; gl_ClipVertex keeps sections cutting it.
const char* const kVertexShader = R"(#version 120
uniform vec4 nerio_collisionColor;
varying vec4 colour;
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_ClipVertex = eye;
    gl_Position = ftransform();
    gl_PointSize = 10.0;
    vec3 n = gl_NormalMatrix * gl_Normal;
    float shade = 1.0;
    if (dot(n, n) > 0.0)
        shade = 0.55 + 0.45 * abs(normalize(n).z);
    colour = vec4(nerio_collisionColor.rgb * shade, nerio_collisionColor.a);
}
)";

// Only passes on the per-vertex colour. The vertex stage scales it by the eye-space normal's z,
// from 0.55 edge-on to 1 facing the eye; vertices without normals keep the full colour.
const char* const kFragmentShader = R"(#version 120
varying vec4 colour;
void main()
{
    gl_FragColor = colour;
}
)";

// Uniforms take floats, while the colours are kept as doubles.
osg::Vec4f toFloat(const osg::Vec4d& c)
{
    return osg::Vec4f(float(c.r()), float(c.g()), float(c.b()), float(c.a()));
}

// One part drawn again: the part's own children seen through its world placement. The part keeps
// its parents; only drawing passes through here.
class PartHighlight : public osg::MatrixTransform
{
public:
    // Culling is off because the part is not a child, so this node's own bound does not cover what
    // it draws.
    explicit PartHighlight(osg::Node* part) : m_part(part) { setCullingActive(false); }

    // The part is held weakly. Once the part is deleted this returns null, and the part is then
    // neither drawn nor listed.
    osg::ref_ptr<osg::Node> part() const
    {
        osg::ref_ptr<osg::Node> node;
        m_part.lock(node);
        return node;
    }

    // Only the cull pass goes through, so update, picking and other visitors never reach the part
    // a second time. A part with node mask 0 stays hidden here too.
    void traverse(osg::NodeVisitor& nv) override
    {
        if (nv.getVisitorType() != osg::NodeVisitor::CULL_VISITOR)
            return;
        osg::ref_ptr<osg::Node> node = part();
        if (!node || node->getNodeMask() == 0)
            return;
        // For a group only its children are visited: the part's own transform is already in this
        // node's matrix, and visiting the part itself would apply it twice.
        if (osg::Group* group = node->asGroup()) {
            for (unsigned int i = 0; i < group->getNumChildren(); ++i)
                group->getChild(i)->accept(nv);
        } else {
            node->accept(nv);
        }
    }

private:
    osg::observer_ptr<osg::Node> m_part;
};

} // namespace

CollisionInfoDecorator::CollisionInfoDecorator()
    : m_pairColour(0x63 / 255.0, 0xB8 / 255.0, 0xFF / 255.0, 1.0)
    , m_pointColour(0xEE / 255.0, 0xEE / 255.0, 0.0, 1.0)
{
    setName("CollisionInfoDecorator");
    // Culling is off so the highlights are visited even though their bounds do not cover the parts
    // they draw.
    setCullingActive(false);
    buildStates();
}

CollisionInfoDecorator::CollisionInfoDecorator(const CollisionInfoDecorator& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop), m_pairColour(other.m_pairColour), m_pointColour(other.m_pointColour)
{
    // The copy builds its own states and uniforms from the copied colours, so changing a colour on
    // one does not reach the other.
    buildStates();
}

CollisionInfoDecorator::~CollisionInfoDecorator() = default;

void CollisionInfoDecorator::buildStates()
{
    osg::ref_ptr<osg::Program> program = new osg::Program;
    program->setName("CollisionHighlight");
    program->addShader(new osg::Shader(osg::Shader::VERTEX, kVertexShader));
    program->addShader(new osg::Shader(osg::Shader::FRAGMENT, kFragmentShader));
    // OVERRIDE lets these win over state in the part's subtree, and PROTECTED keeps an overriding
    // state above the decorator from replacing them.
    const auto on = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE | osg::StateAttribute::PROTECTED;

    m_pairUniform = new osg::Uniform(kColourUniform, toFloat(m_pairColour));
    m_pairState = new osg::StateSet;
    m_pairState->setAttributeAndModes(program.get(), on);
    m_pairState->addUniform(m_pairUniform.get(), on);
    // Over the model's own drawing of the same surfaces.
    m_pairState->setAttributeAndModes(new osg::PolygonOffset(-1.0f, -4.0f), on);
    // The negative offset pulls the highlight toward the eye, and LEQUAL lets it pass where it
    // lies exactly on the model's own surfaces.
    m_pairState->setAttributeAndModes(new osg::Depth(osg::Depth::LEQUAL), on);
    m_pairState->setRenderBinDetails(20, "RenderBin");

    m_pointUniform = new osg::Uniform(kColourUniform, toFloat(m_pointColour));
    m_pointState = new osg::StateSet;
    m_pointState->setAttributeAndModes(program.get(), on);
    m_pointState->addUniform(m_pointUniform.get(), on);
    m_pointState->setMode(GL_VERTEX_PROGRAM_POINT_SIZE, on);
    m_pointState->setAttributeAndModes(new osg::Point(10.0f), on);
    // Seen through the parts.
    m_pointState->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE | osg::StateAttribute::PROTECTED);
    // Bin 21 draws the points after the parts in bin 20.
    m_pointState->setRenderBinDetails(21, "RenderBin");
}

void CollisionInfoDecorator::Decorator(CollisionInfo& info, osg::ref_ptr<osg::Node> root, bool keepShown)
{
    if (!keepShown)
        Clear();
    // Null parts are skipped, so a result with only one part draws one highlight.
    for (const osg::ref_ptr<osg::Node>& node : {info.node1, info.node2}) {
        if (!node)
            continue;
        osg::ref_ptr<PartHighlight> highlight = new PartHighlight(node.get());
        // The part drawn whole, its own transform included, along the path through root when there is one.
        highlight->setMatrix(worldMatrixOf(node.get(), root.get()));
        highlight->setStateSet(m_pairState.get());
        addChild(highlight.get());
    }
    if (info.contacts.empty())
        return;
    // Drawn about the first point: world coordinates in floats would snap them by up to 2 units far
    // from the origin.
    const osg::Vec3d origin = info.contacts.front().position;
    // A point at (4e7, 0, 0) that is first in the list is stored as (0, 0, 0), and the transform
    // below adds the origin back in doubles.
    osg::ref_ptr<osg::Vec3Array> positions = new osg::Vec3Array;
    for (const CollisionPoint& point : info.contacts)
        positions->push_back(osg::Vec3(point.position - origin));
    osg::ref_ptr<osg::Geometry> points = new osg::Geometry;
    points->setName("CollisionPoints");
    points->setVertexArray(positions.get());
    points->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, static_cast<GLsizei>(positions->size())));
    points->setStateSet(m_pointState.get());
    points->setCullingActive(false);
    osg::ref_ptr<osg::MatrixTransform> placed = new osg::MatrixTransform(osg::Matrixd::translate(origin));
    placed->setName("CollisionPoints");
    placed->setCullingActive(false);
    placed->addChild(points.get());
    addChild(placed.get());
}

void CollisionInfoDecorator::Clear()
{
    // Removes part highlights and point groups alike.
    removeChildren(0, getNumChildren());
}

void CollisionInfoDecorator::SettCollisionpairColor(const osg::Vec4d& colour)
{
    m_pairColour = colour;
    // All shown highlights share this uniform, so the new colour also applies to what is already
    // shown.
    m_pairUniform->set(toFloat(colour));
}

void CollisionInfoDecorator::SettContactPointColor(const osg::Vec4d& colour)
{
    m_pointColour = colour;
    m_pointUniform->set(toFloat(colour));
}

std::vector<osg::ref_ptr<osg::Node>> CollisionInfoDecorator::shownNodes() const
{
    std::vector<osg::ref_ptr<osg::Node>> nodes;
    for (unsigned int i = 0; i < getNumChildren(); ++i)
        if (auto* highlight = dynamic_cast<const PartHighlight*>(getChild(i)))
            if (osg::ref_ptr<osg::Node> node = highlight->part())
                nodes.push_back(node);
    return nodes;
}

std::vector<osg::Vec3d> CollisionInfoDecorator::shownPoints() const
{
    std::vector<osg::Vec3d> points;
    for (unsigned int i = 0; i < getNumChildren(); ++i) {
        // Point groups are the MatrixTransforms that are not PartHighlights. Each vertex offset is
        // put back through the group's translation, so an offset of (1, 0, 0) under an origin of
        // (4e7, 0, 0) gives (4e7 + 1, 0, 0).
        const osg::MatrixTransform* placed = getChild(i)->asTransform() ? getChild(i)->asTransform()->asMatrixTransform() : nullptr;
        if (!placed || dynamic_cast<const PartHighlight*>(placed) || placed->getNumChildren() == 0)
            continue;
        if (const osg::Geometry* geometry = placed->getChild(0)->asGeometry())
            if (auto* positions = dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray()))
                for (const osg::Vec3& p : *positions)
                    points.push_back(osg::Vec3d(p) * placed->getMatrix());
    }
    return points;
}

void CollisionInfoDecorator::traverse(osg::NodeVisitor& nv)
{
    // Picking must reach the model, never its highlight.
    if (nv.getVisitorType() == osg::NodeVisitor::INTERSECTION_VISITOR || dynamic_cast<osgUtil::IntersectionVisitor*>(&nv))
        return;
    osg::Group::traverse(nv);
}

} // namespace Vantor
