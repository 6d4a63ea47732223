#pragma once

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/PrimitiveSet>
#include <osg/Vec3d>
#include <osg/Vec4>

#include <cstddef>
#include <string>
#include <vector>

namespace Vantor {

// Simple drawing of annotations: unlit, drawn over the model (no depth test, late render bin) so a note
// or a measure stays visible wherever it stands.
namespace Drawing {

osg::ref_ptr<osg::Geode> makeOverlayGeode();

// An overlay drawn about a point of its own: its vertices are offsets from `origin`, which the frame
// above the geode carries in doubles. As world points in floats, a mark on a part of centimetres
// millions of units from the origin would stand whole units beside it.
struct Overlay {
    osg::ref_ptr<osg::MatrixTransform> frame; // what goes into the scene
    osg::ref_ptr<osg::Geode> geode;
    osg::Vec3d origin;

    osg::Vec3 local(const osg::Vec3d& world) const { return osg::Vec3(world - origin); }
};
Overlay makeOverlay(const osg::Vec3d& origin);

// Points, lines and labels take world points.
void addPoints(const Overlay& overlay, const std::vector<osg::Vec3d>& points, const osg::Vec4& color, float size);
void addLines(const Overlay& overlay, const std::vector<osg::Vec3d>& points, GLenum mode, const osg::Vec4& color,
              float width);
// A label facing the screen, `size` pixels high; text bytes are UTF-8. At most MaxLabelCharacters of
// the text are drawn, then an ellipsis: every drawn character costs some 150 bytes of glyph geometry,
// and a label of thousands of characters cannot be read in the view anyway (the panels show the whole
// text).
void addLabel(const Overlay& overlay, const osg::Vec3d& position, const std::string& text, const osg::Vec4& color,
              float size);
constexpr std::size_t MaxLabelCharacters = 256;
// The text a label draws: the text up to MaxLabelCharacters characters, then an ellipsis.
std::string labelText(const std::string& text);

} // namespace Drawing
} // namespace Vantor
