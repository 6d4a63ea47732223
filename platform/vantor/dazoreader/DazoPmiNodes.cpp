/*
 * Turns product annotations into scene nodes. Each annotation becomes a PMI node that carries the
 * annotation as attached data and holds one Geode. The Geode draws the annotation's leaders,
 * extension lines, special lines and frames as GL_LINES in a single colour, and its texts as
 * osgText labels. Points that are not finite are dropped, a long text is cut to its first
 * MaxDrawnCharacters and an ellipsis, and the annotation's display flag sets the node mask.
 */
#include "vantor/dazoreader/DazoPmiNodes.h"

#include "vantor/dazoreader/DazoSceneData.h"
#include "vantor/model/Model.h"
#include "vantor/model/PMI.h"
#include "vantor/util/GlyphMipmaps.h"

#include "dazo/Vantor_Curve.h"
#include "dazo/Vantor_PMI.h"
#include "dazo/Vantor_PMIElement.h"
#include "dazo/Vantor_PMIText.h"
#include "dazo/Vantor_Text.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osgText/Text>

#include <cmath>

namespace Vantor {
namespace DazoRead {

namespace {

// As many characters as a note's label draws.
constexpr std::size_t MaxDrawnCharacters = 256;

using namespace VantorSoft;

// What is drawn or named of a text kept whole in the model, in UTF-8: its first characters, then an
// ellipsis. Only those are copied.
std::string shownOf(const std::wstring& whole)
{
    std::string shown;
    // A 300-character text is drawn as its first 256 characters and the ellipsis, 257 in all.
    if (whole.size() <= MaxDrawnCharacters)
        WideToUtf8(whole.c_str(), shown);
    else
        WideToUtf8((whole.substr(0, MaxDrawnCharacters) + L'\u2026').c_str(), shown);
    return shown;
}

osg::Vec3 vec(const Vantor_PNT32& p)
{
    return osg::Vec3(p.x, p.y, p.z);
}

osg::Vec3 vec(const Vantor_DIR32& d)
{
    return osg::Vec3(d.x, d.y, d.z);
}

bool finite(const osg::Vec3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Appends the curve as line segments (pairs of points).
void addCurve(const Vantor_Curve* curve, osg::Vec3Array& segments)
{
    // Drops a pair when either end is not finite, so the array always holds whole pairs for
    // GL_LINES.
    auto segment = [&](const osg::Vec3& a, const osg::Vec3& b) {
        if (finite(a) && finite(b)) {
            segments.push_back(a);
            segments.push_back(b);
        }
    };
    if (!curve)
        return;
    // Curves other than lines, polylines and arcs add nothing.
    if (auto* line = dynamic_cast<const Vantor_Line*>(curve)) {
        segment(vec(line->GetStartPoint()), vec(line->GetEndPoint()));
    } else if (auto* poly = dynamic_cast<const Vantor_PolyLine*>(curve)) {
        const auto& points = poly->GetPoints();
        // n points give n-1 segments; fewer than two give none.
        for (std::size_t i = 1; i < points.size(); ++i)
            segment(vec(points[i - 1]), vec(points[i]));
    } else if (auto* arc = dynamic_cast<const Vantor_Arc*>(curve)) {
        Vantor_DIR32 x, y, z;
        arc->GetXYZDir(x, y, z);
        float major = 0, minor = 0, begin = 0, end = 0;
        arc->GetRadius(major, minor);
        arc->GetParameter(begin, end);
        const osg::Vec3 centre = vec(arc->GetCenterPoint());
        // Parameters that are unusable, equal, or span more than four turns give just the straight
        // segment between the arc's two coordinate points.
        if (!std::isfinite(begin) || !std::isfinite(end) || begin == end || std::fabs(end - begin) > 8 * M_PI) {
            Vantor_PNT32 a, b;
            arc->GetCoordinatePnt(a, b);
            segment(vec(a), vec(b));
            return;
        }
        // 33 points and so 32 segments, as an ellipse of the two radii in the plane of the x and y
        // directions.
        const int steps = 32;
        osg::Vec3 previous;
        for (int i = 0; i <= steps; ++i) {
            const float t = begin + (end - begin) * float(i) / float(steps);
            const osg::Vec3 p = centre + vec(x) * (major * std::cos(t)) + vec(y) * (minor * std::sin(t));
            if (i > 0)
                segment(previous, p);
            previous = p;
        }
    }
}

osg::Vec4 colourOf(const Vantor_RGBA& c)
{
    // A negative channel means unset: black for colour, opaque for alpha; values over 255 are
    // clamped, so r = -1 and a = 300 give 0 and 1.
    auto channel = [](std::int32_t v, float unset) { return v < 0 ? unset : std::min(255, v) / 255.0f; };
    return osg::Vec4(channel(c.r, 0.0f), channel(c.g, 0.0f), channel(c.b, 0.0f), channel(c.a, 1.0f));
}

osg::ref_ptr<PMI> makeNode(const std::shared_ptr<Vantor_PMI>& pmi)
{
    osg::ref_ptr<PMI> node = new PMI;
    // The node's name is only shown (the annotation panel names its entries itself); the model keeps the
    // whole name for the save.
    node->setName(shownOf(pmi->NameRef()));
    node->setNodeMask(pmi->IsDisplay() ? 0xffffffffu : 0u);
    osg::ref_ptr<DazoData::PmiData> data = new DazoData::PmiData;
    data->pmi = pmi;
    // The node keeps the annotation through this data, which is what the model saves in full.
    DazoData::attach(node.get(), data.get());

    const osg::Vec4 colour = colourOf(pmi->GetColor());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    // The texts blend their glyphs but name no blend function: a complete state here, or the labels
    // take whatever another drawable left (GL's own one/zero draws them as solid boxes).
    geode->getOrCreateStateSet()->setAttributeAndModes(
        new osg::BlendFunc(osg::BlendFunc::SRC_ALPHA, osg::BlendFunc::ONE_MINUS_SRC_ALPHA));

    osg::ref_ptr<osg::Vec3Array> segments = new osg::Vec3Array;
    for (const auto& leader : pmi->GetLeaders())
        for (const auto& curve : leader->GetAllCurve())
            addCurve(curve.get(), *segments);
    for (const auto& line : pmi->GetExLines())
        addCurve(line->GetCurve().get(), *segments);
    for (const auto& special : pmi->GetSpecialLines())
        for (const auto& curve : special->GetCurves())
            addCurve(curve.get(), *segments);
    for (const auto& frame : pmi->GetOutFrame())
        for (const auto& curve : frame->GetFrameData())
            addCurve(curve.get(), *segments);
    // An annotation without usable curves gets no line drawable.
    if (!segments->empty()) {
        osg::ref_ptr<osg::Geometry> lines = new osg::Geometry;
        lines->setVertexArray(segments.get());
        osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
        colours->push_back(colour);
        lines->setColorArray(colours.get(), osg::Array::BIND_OVERALL);
        lines->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments->size())));
        geode->addDrawable(lines.get());
    }

    for (const auto& box : pmi->GetComText()) {
        for (const auto& text : box->GetTexts()) {
            // Drawn from its first characters: every drawn one costs some 150 bytes of glyph geometry,
            // and the model keeps the whole text for the save.
            const std::string content = shownOf(text->TextContentRef());
            if (content.empty())
                continue;
            float width = 0, height = 0;
            text->GetCharWidthAndHeight(width, height);
            Vantor_DIR32 xAxis, yAxis;
            text->GetInnerXYAxis(xAxis, yAxis);
            const osg::Vec3 position = vec(text->GetInnerLoc());
            osg::ref_ptr<osgText::Text> label = new osgText::Text;
            label->setText(content, osgText::String::ENCODING_UTF8);
            label->setDrawCallback(cpuGlyphMipmaps());
            // Heights that are not finite or not positive fall back to 3.5.
            label->setCharacterSize(std::isfinite(height) && height > 0 ? height : 3.5f);
            label->setColor(colour);
            if (finite(position))
                label->setPosition(position);
            osg::Vec3 x = vec(xAxis), y = vec(yAxis);
            // A rotation is set only for two nonzero finite axes that are not parallel; otherwise
            // the label keeps its default alignment.
            if (finite(x) && finite(y) && x.length2() > 0 && y.length2() > 0) {
                x.normalize();
                y.normalize();
                osg::Vec3 z = x ^ y;
                if (z.length2() > 1e-6f) {
                    z.normalize();
                    // The rows are the label's x, y and their cross product, so its baseline
                    // follows xAxis.
                    osg::Matrix basis(x.x(), x.y(), x.z(), 0, y.x(), y.y(), y.z(), 0, z.x(), z.y(), z.z(), 0, 0, 0, 0, 1);
                    label->setAxisAlignment(osgText::TextBase::USER_DEFINED_ROTATION);
                    label->setRotation(basis.getRotate());
                }
            }
            geode->addDrawable(label.get());
        }
    }
    node->addChild(geode.get());
    return node;
}

} // namespace

void addPmiNodes(Model& model, const std::vector<std::shared_ptr<Vantor_PMI>>& annotations)
{
    for (const auto& pmi : annotations) {
        // Null entries are skipped; each other annotation adds one node.
        if (pmi)
            model.osg::Group::addChild(makeNode(pmi).get());
    }
}

} // namespace DazoRead
} // namespace Vantor
