#pragma once
// Small interface operations the screens and managers share: fades, frame
// moves, placing dialogs after a rotation, frames to and from dictionaries,
// themed labels, and whether touches may move the sky. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/OVColor.h"
#include "platform/foundation/Value.h"
#include "platform/kit/Font.h"
#include "platform/kit/Geometry.h"

namespace ov::kit {
class Label;
class View;
class ViewController;
}  // namespace ov::kit

class OVUtilsUI {
 public:
  // Frame dictionaries ("originX", "originY", "width", "height"; single precision).
  static ov::kit::Point pointFromDict(const ov::Dict& dict);
  static void pointToDict(ov::kit::Point point, ov::Dict& dict);
  static ov::kit::Rect rectFromDict(const ov::Dict& dict);
  static void rectToDict(ov::kit::Rect rect, ov::Dict& dict);

  static void fadeView(ov::kit::View& view, float alpha, float duration, int viewID);
  static void fadeIntoView(ov::kit::View& view, double duration);
  static void fadeOutOfView(ov::kit::View& view, double duration, bool removeFromSuperview);
  static void changeViewFrame(ov::kit::View& view, ov::kit::Rect frame, double duration);
  // Brings a dialog left outside the rotated screen back, half showing (0.5 s).
  static void placeDialogAfterRotation(ov::kit::View& view, double animationDuration);
  // The origin of a window in both orientations, keeping its distance to the nearest edges.
  static void generateOrientatedPositions(ov::kit::Rect frame, ov::kit::Point& landscapeOrigin,
                                          ov::kit::Point& portraitOrigin);
  // A child frame relative to the parent's top left: 3 bottom right, 2 right
  // edge centred vertically, 1 bottom left, anything else top left.
  static ov::kit::Rect frameRelativeToFrame(ov::kit::Rect parent, ov::kit::Size childSize, int position);
  static void addSubviewSecondFromTheTop(ov::kit::View& parent, const std::shared_ptr<ov::kit::View>& child);
  static std::shared_ptr<ov::kit::Label> createLabel(ov::kit::Rect frame, const std::optional<std::string>& text,
                                                     int size, int color, ov::kit::TextAlignment alignment,
                                                     const std::optional<std::string>& fontName, bool bold);
  static float fontLineHeight(const ov::kit::Font& font);
  static OVColor enhanceColor(const OVColor& color, float factor);
  static bool canWeMove();
  static void showStandaloneHelpPageFile(const void* sender, const std::string& fileName, const std::string& title,
                                         ov::kit::Rect frame);
  // The size in pixels of the drawable the sky is drawn into (the current
  // surface's); 0 x 0 when no surface is current.
  static void getGLRenderbuffSize(int& width, int& height);
  // A plain one-button alert for the developer tools.
  static void actionSheetRestart(ov::kit::ViewController* controller, ov::kit::View* view);

  // "file://" URLs: the characters a URL fragment allows stay, others are %XX.
  static std::string percentEncodeFragment(const std::string& text);
  // Letters, digits and the characters of `allowed` stay, others are %XX.
  static std::string percentEncode(const std::string& text, std::string_view allowed);
};
