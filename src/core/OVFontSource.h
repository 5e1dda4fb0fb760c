#pragma once
// Where the theme manager finds the bitmap fonts of the sky: the font manager
// of the graphics layer registers itself here. Until it does, no font is
// known and the theme answers none.

#include <memory>
#include <string>

class OVFont;

class OVFontSource {
 public:
  virtual ~OVFontSource() = default;
  // The font of that key (the source's default font for an unknown key).
  virtual std::shared_ptr<OVFont> getFont(const std::string& name) = 0;

  // The registered source, or nullptr.
  static OVFontSource* get();
  static void registerProvider(std::shared_ptr<OVFontSource> source);
};
