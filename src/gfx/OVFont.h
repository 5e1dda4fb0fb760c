/*
 * Wraps one AngelCodeFont, which the object builds in its constructor and owns, and forwards
 * drawing, measuring, scale and colour calls to it.
 */
#pragma once
// The font object the rest of the program holds: one bitmap font.

#include <memory>
#include <string>

#include "gfx/AngelCodeFont.h"

class OVFont {
 public:
  OVFont(const std::string& imageName, const std::string& controlFile, uint32_t filter)
      : m_ACFont(std::make_unique<AngelCodeFont>(imageName, controlFile, filter)) {}

  // Same as a depthHint of 0.
  void drawStringAt(CGLPoint point, const std::string& text) { m_ACFont->drawStringAt(point, text, 0); }
  void drawStringAt(CGLPoint point, const std::string& text, unsigned depthHint) {
    m_ACFont->drawStringAt(point, text, depthHint);
  }
  void getSizeOfString(const std::string& text, int& width, int& height) const {
    width = m_ACFont->getWidthForString(text);
    height = m_ACFont->getHeightForString(text);
  }
  void setScale(double s) { m_ACFont->setScale(static_cast<float>(s)); }
  void setColorRed(float red, float green, float blue, float alpha) {
    m_ACFont->setColorFilterRed(red, green, blue, alpha);
  }
  void setAlpha(float alpha) { m_ACFont->setAlpha(alpha); }
  AngelCodeFont& font() { return *m_ACFont; }

 private:
  // Sole owner: an OVFont cannot be copied, and a reference from font() is valid just as long as
  // the OVFont lives.
  std::unique_ptr<AngelCodeFont> m_ACFont;
};
