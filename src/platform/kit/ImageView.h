#pragma once
// A view that shows a bitmap scaled to its bounds; as a template the bitmap's
// alpha is filled with the view's tint colour.

#include "platform/kit/Bitmap.h"
#include "platform/kit/View.h"

namespace ov::kit {

class ImageView : public View {
 public:
  explicit ImageView(Bitmap::Ptr image = nullptr, Rect frame = {});

  const Bitmap::Ptr& image() const { return m_Image; }
  void setImage(Bitmap::Ptr image);
  bool isTemplate() const { return m_Template; }
  void setTemplate(bool on);

  bool drawsContent() const override { return m_Image != nullptr || View::drawsContent(); }
  void draw(cairo_t* cr) const override;

 private:
  Bitmap::Ptr m_Image;
  bool m_Template = false;
};

// Draws a bitmap scaled into the rectangle; as a mask filled with the colour
// when tint is given.
void drawBitmap(cairo_t* cr, const Bitmap& bitmap, Rect into, const Color* tint = nullptr);

}  // namespace ov::kit
