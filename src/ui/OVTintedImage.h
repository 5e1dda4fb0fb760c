#pragma once
// Built-in images recoloured for controls: the picture's coverage filled
// with one colour.

#include <string>

#include "platform/kit/Bitmap.h"

class OVTintedImage {
 public:
  // Blend mode 18 ("source in") keeps the image's alpha and takes the
  // colour's; other modes are drawn the same way. Nothing when the image is
  // not built in.
  static constexpr int kBlendSourceIn = 18;
  static ov::kit::Bitmap::Ptr imageNamed(const std::string& name, ov::kit::Color color, int blendMode);
  static ov::kit::Bitmap::Ptr tinted(const ov::kit::Bitmap::Ptr& image, ov::kit::Color color);
};
