#pragma once
// A picture kept to its proportions: inside the view's bounds, or filling
// them (cut at the edges). It takes no touches. Main thread only.

#include "platform/kit/Bitmap.h"
#include "platform/kit/View.h"

class OVAspectImageView : public ov::kit::View {
 public:
  // `fill`: the picture covers the bounds; otherwise it lies inside them.
  OVAspectImageView(ov::kit::Bitmap::Ptr image, bool fill);
  bool drawsContent() const override;
  void draw(cairo_t* cr) const override;

 private:
  ov::kit::Bitmap::Ptr m_Image;
  bool m_Fill;
};
