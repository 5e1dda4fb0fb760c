#pragma once
// The look every bar and view takes unless it is told otherwise: the theme
// manager sets it, the bars and views of the screen shell read it. Setting it
// redraws every view (the compositor compares the generation).

#include <cstdint>
#include <string>

#include "platform/kit/Font.h"
#include "platform/kit/Geometry.h"

namespace ov::kit {

struct Appearance {
  Color tintColor = Color::rgba(0, 0.48f, 1);
  Color barButtonTitleColor = Color::white(1);
  Color navigationTitleColor = Color::white(1);
  Font barFont = Font::named("Arial-Bold", 15);
  std::string backButtonBackgroundImage;
  // Navigation bar background image; empty: clear bars.
  std::string navigationBarImage;
  std::string toolbarImage;

  static const Appearance& current();
  // Main thread only.
  static void setCurrent(const Appearance& appearance);
  // Counts the changes; pictures drawn under an older one are stale.
  static uint64_t generation();
};

}  // namespace ov::kit
