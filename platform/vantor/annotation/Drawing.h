#pragma once

#include <osg/Geode>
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
void addPoints(osg::Geode* geode, const std::vector<osg::Vec3d>& points, const osg::Vec4& color, float size);
void addLines(osg::Geode* geode, const std::vector<osg::Vec3d>& points, GLenum mode, const osg::Vec4& color,
              float width);
// A label facing the screen, `size` pixels high; text bytes are UTF-8. At most MaxLabelCharacters of
// the text are drawn, then an ellipsis: every drawn character costs some 150 bytes of glyph geometry,
// and a label of thousands of characters cannot be read in the view anyway (the panels show the whole
// text).
void addLabel(osg::Geode* geode, const osg::Vec3d& position, const std::string& text, const osg::Vec4& color,
              float size);
constexpr std::size_t MaxLabelCharacters = 256;
// The text a label draws: the text up to MaxLabelCharacters characters, then an ellipsis.
std::string labelText(const std::string& text);

} // namespace Drawing
} // namespace Vantor
