#pragma once
// The look of the program: theme colours by number (normal and red night
// vision), dialog metrics and frames, animation durations, fonts, and the
// tinted cursor images. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/OVColor.h"
#include "platform/kit/Geometry.h"

namespace ov::kit {
class ImageView;
class View;
}  // namespace ov::kit
class OVFont;

// Theme colour ids 0..59; unknown ids are magenta.
using OVThemeColorID = int;

class OVThemeManager {
 public:
  static OVThemeManager& getObject();
  static void resetForTesting();

  OVThemeManager();

  // Picks "nightvision" when flag 74 reads on (ignoring Clear), else "glassicalGlass".
  void setTheme();
  // Sets the interface appearance for the theme.
  void switchToTheme(const std::string& name);
  const std::string& getThemeName() const { return m_ThemeName; }

  // Theme colours. An alpha of 0 or more replaces the table's; ids 52, 54, 55
  // and 56 are always opaque. Night vision keeps red only.
  void getColor(OVThemeColorID id, OVColor& color, float alpha) const;
  void getColor(OVThemeColorID id, OVColor& color) const { getColor(id, color, -1); }
  ov::kit::Color getColorForTheme(OVThemeColorID id) const { return getColorForTheme(id, -1); }
  ov::kit::Color getColorForTheme(OVThemeColorID id, float alpha) const;
  // The preferences' interface colour and image (not the theme table).
  std::optional<OVColor> getColor(int prefsColorId) const;
  std::string getImage(int id) const;
  // The sky's bitmap font of that name; nullptr until the graphics layer is up.
  std::shared_ptr<OVFont> getFont(const std::string& name) const;

  double getMetricD(int id) const;
  double getDuration(int id) const;
  // The frame of a floating dialog (see the implementation for the layout).
  ov::kit::Rect getBestDialogFrame(bool belowToolbar, int type);
  ov::kit::Size getBestContentSize(const ov::kit::View* view) const;

  std::shared_ptr<ov::kit::ImageView> getPickCursorImageView();
  std::shared_ptr<ov::kit::ImageView> getPickInnerCursorImageView();
  // A tinted template image view for a named cursor or mark; kept per name
  // unless create asks for a new one.
  std::shared_ptr<ov::kit::ImageView> getImageView(const std::string& name, bool create);

  static ov::kit::Color toKit(const OVColor& c) { return {c.red, c.green, c.blue, c.alpha}; }

 private:
  void initThemes();
  bool nightVision() const;
  std::shared_ptr<ov::kit::ImageView> makeTemplateView(const std::string& image, OVThemeColorID tint) const;

  std::string m_ThemeName = "glassicalGlass";
  double m_DialogOffsetDelta = 0;
  double m_OffsetX = 0, m_OffsetY = 0;
  std::shared_ptr<ov::kit::ImageView> m_CursorImageView, m_CursorInnerImageView;
  std::map<std::string, std::shared_ptr<ov::kit::ImageView>> m_ImageDictionary;
};
