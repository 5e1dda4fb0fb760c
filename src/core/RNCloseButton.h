#pragma once
// The round close button of the themed alerts: 48 x 48 points, its image
// drawn once per process and shared.

#include <memory>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"

class RNCloseButton : public ov::kit::Button {
 public:
  RNCloseButton();
  static ov::kit::Bitmap::Ptr closeButtonImage();
  static void resetForTesting();
};
