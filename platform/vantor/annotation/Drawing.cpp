/*
 * Builds unlit overlay drawings (points, lines and screen-facing labels) for annotations.
 * makeOverlay sets up the translated frame and its geode. Each add call turns world points into
 * offsets from the overlay's origin and appends a new drawable to that geode, so the frame must be
 * made before anything is drawn into it. A drawable takes its one colour and its point size or
 * line width from the call that made it. Labels also share a font that is looked up once per
 * process.
 */
#include "vantor/annotation/Drawing.h"
#include "vantor/util/GlyphMipmaps.h"

#include <osg/BlendFunc>
#include <osg/Geometry>
#include <osg/LineWidth>
#include <osg/Point>
#include <osg/StateSet>
#include <osgDB/FileUtils>
#include <osgText/Font>
#include <osgText/Text>

namespace Vantor {
namespace Drawing {

osg::ref_ptr<osg::Geode> makeOverlayGeode()
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    osg::StateSet* ss = geode->getOrCreateStateSet();
    // PROTECTED keeps a state set higher in the scene from turning lighting or depth testing back
    // on for these drawables.
    ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    ss->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    // Bin 20 is sorted after the scene's usual opaque and transparent bins, so overlay marks are
    // drawn last, over the model.
    ss->setRenderBinDetails(20, "RenderBin");
    return geode;
}

Overlay makeOverlay(const osg::Vec3d& origin)
{
    Overlay overlay;
    overlay.origin = origin;
    overlay.geode = makeOverlayGeode();
    // Only the frame carries the full double-precision origin; the geode below it holds small
    // float offsets.
    overlay.frame = new osg::MatrixTransform(osg::Matrixd::translate(origin));
    overlay.frame->addChild(overlay.geode.get());
    return overlay;
}

namespace {
// All vertices are stored relative to overlay.origin, and the single colour is bound overall, so
// every vertex of the drawable takes it.
osg::ref_ptr<osg::Geometry> geometry(const Overlay& overlay, const std::vector<osg::Vec3d>& points,
                                     const osg::Vec4& color)
{
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    v->reserve(points.size());
    for (const auto& p : points)
        v->push_back(overlay.local(p));
    g->setVertexArray(v.get());
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    c->push_back(color);
    g->setColorArray(c.get(), osg::Array::BIND_OVERALL);
    return g;
}
} // namespace

void addPoints(const Overlay& overlay, const std::vector<osg::Vec3d>& points, const osg::Vec4& color, float size)
{
    // An overlay without a geode, or an empty list, adds nothing.
    if (!overlay.geode || points.empty())
        return;
    osg::ref_ptr<osg::Geometry> g = geometry(overlay, points, color);
    // Each call makes one drawable of its own; its point size sits in that drawable's state set,
    // so calls with different sizes do not affect each other.
    g->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, GLsizei(points.size())));
    g->getOrCreateStateSet()->setAttributeAndModes(new osg::Point(size));
    overlay.geode->addDrawable(g.get());
}

void addLines(const Overlay& overlay, const std::vector<osg::Vec3d>& points, GLenum mode, const osg::Vec4& color,
              float width)
{
    // Fewer than two points cannot make a segment in any line mode, so nothing is added. The
    // caller's mode decides how the points join, for example GL_LINES pairs them and GL_LINE_STRIP
    // chains them.
    if (!overlay.geode || points.size() < 2)
        return;
    osg::ref_ptr<osg::Geometry> g = geometry(overlay, points, color);
    g->addPrimitiveSet(new osg::DrawArrays(mode, 0, GLsizei(points.size())));
    g->getOrCreateStateSet()->setAttributeAndModes(new osg::LineWidth(width));
    overlay.geode->addDrawable(g.get());
}

namespace {

// A font that has Chinese glyphs, where one is installed; the built-in font has none.
osgText::Font* labelFont()
{
    // The static is set up once, on the first call, and every later label reuses that font. The
    // paths are tried in order and the first that loads wins. When none loads, the pointer stays
    // null.
    static osg::ref_ptr<osgText::Font> font = [] {
        for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                 "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                 "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
            if (osgDB::fileExists(path))
                if (osg::ref_ptr<osgText::Font> f = osgText::readRefFontFile(path))
                    return f;
        }
        // A null font makes addLabel keep the text's default font.
        return osg::ref_ptr<osgText::Font>();
    }();
    return font.get();
}

} // namespace

std::string labelText(const std::string& text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == MaxLabelCharacters)
            return text.substr(0, i) + "\xE2\x80\xA6";
    }
    return text;
}

void addLabel(const Overlay& overlay, const osg::Vec3d& position, const std::string& text, const osg::Vec4& color,
              float size)
{
    osg::Geode* geode = overlay.geode.get();
    if (!geode || text.empty())
        return;
    osg::ref_ptr<osgText::Text> label = new osgText::Text;
    if (osgText::Font* font = labelFont())
        label->setFont(font);
    label->setText(labelText(text), osgText::String::ENCODING_UTF8);
    label->setDrawCallback(cpuGlyphMipmaps());
    label->setPosition(overlay.local(position));
    label->setColor(color);
    label->setCharacterSizeMode(osgText::Text::SCREEN_COORDS);
    // A size of zero or less falls back to 14 pixels.
    label->setCharacterSize(size > 0.0f ? size : 14.0f);
    label->setAxisAlignment(osgText::Text::SCREEN);
    label->setAlignment(osgText::Text::LEFT_BOTTOM);
    label->setBackdropType(osgText::Text::OUTLINE);
    // The text turns blending on but names no blend function: without one, the glyph quads take the
    // function another drawable left behind, or GL's own (one, zero) that draws them as solid boxes.
    geode->getOrCreateStateSet()->setAttributeAndModes(
        new osg::BlendFunc(osg::BlendFunc::SRC_ALPHA, osg::BlendFunc::ONE_MINUS_SRC_ALPHA));
    // Each call sets a new blend function on the shared geode, always with the same factors, so
    // labels added earlier keep drawing the same way.
    geode->addDrawable(label.get());
}

} // namespace Drawing
} // namespace Vantor
