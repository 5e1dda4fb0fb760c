#pragma once
// A view that draws a path of straight segments: stroked with a colour, a
// width and an optional dash pattern, filled with a colour (clear: no
// fill). The path is in the view's own points.
//
// Paths are meant to be rebuilt every frame: clearing and refilling one, and
// handing it to the view, allocate nothing once their storage has grown.

#include "platform/kit/Path.h"
#include "platform/kit/View.h"

namespace ov::kit {

class ShapeView : public View {
 public:
  explicit ShapeView(Rect frame = {});

  const Path& path() const { return m_Path; }
  void setPath(const Path& path);
  Color strokeColor() const { return m_Stroke; }
  void setStrokeColor(Color c);
  Color fillColor() const { return m_Fill; }
  void setFillColor(Color c);
  float lineWidth() const { return m_LineWidth; }
  void setLineWidth(float w);

  bool drawsContent() const override { return !m_Path.isEmpty() || View::drawsContent(); }
  void draw(cairo_t* cr) const override;

 private:
  Path m_Path;
  Color m_Stroke = Color::black();
  Color m_Fill = Color::clear();
  float m_LineWidth = 1;
};

}  // namespace ov::kit
