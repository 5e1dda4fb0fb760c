/*
 * Helpers for the interface: they carry points and frames through notification dictionaries,
 * animate views, work out positions for both screen orientations, build labels and encode text for
 * URLs. The dictionary pairs share the same keys, so a frame written on the posting side can be
 * read back on the receiving side. Orientation code 1 is treated as portrait and 2 as landscape.
 */
#include "core/OVUtilsUI.h"

#include <cctype>
#include <cstdio>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Label.h"

using namespace ov::kit;

namespace {
// A key that is absent or does not read as a number counts as 0, so an incomplete dictionary still
// gives a point or frame.
float floatOf(const ov::Dict& d, const char* key) { return static_cast<float>(ov::getDouble(d, key).value_or(0)); }
}  // namespace

Point OVUtilsUI::pointFromDict(const ov::Dict& d) {
  return {floatOf(d, OVNotificationKey::originX), floatOf(d, OVNotificationKey::originY)};
}

// Sets just these two keys and leaves other entries alone, so it can add to a dictionary already
// in use.
void OVUtilsUI::pointToDict(Point p, ov::Dict& d) {
  d[OVNotificationKey::originX] = p.x;
  d[OVNotificationKey::originY] = p.y;
}

Rect OVUtilsUI::rectFromDict(const ov::Dict& d) {
  return {floatOf(d, OVNotificationKey::originX), floatOf(d, OVNotificationKey::originY),
          floatOf(d, OVNotificationKey::width), floatOf(d, OVNotificationKey::height)};
}

void OVUtilsUI::rectToDict(Rect r, ov::Dict& d) {
  d[OVNotificationKey::originX] = r.x;
  d[OVNotificationKey::originY] = r.y;
  d[OVNotificationKey::width] = r.width;
  d[OVNotificationKey::height] = r.height;
}

void OVUtilsUI::fadeView(View& view, float alpha, float duration, int) {  // offered
  // The block refers to the parameters by reference, so it relies on animate running it before
  // this function returns.
  animate(duration, [&] { view.setAlpha(alpha); });
}

void OVUtilsUI::fadeIntoView(View& view, double duration) {
  // Alpha goes to 0 before the view is unhidden, so it does not flash up at its old opacity.
  view.setAlpha(0);
  view.setHidden(false);
  animate(duration, [&] { view.setAlpha(1); });
}

void OVUtilsUI::fadeOutOfView(View& view, double duration, bool removeFromSuperview) {
  // The view may be gone when the animation ends, so the completion holds it weakly and does
  // nothing then. Without removal the view stays in place at alpha 0, not hidden.
  std::weak_ptr<View> weak = view.weak_from_this();
  animate(
      duration, [&] { view.setAlpha(0); },
      [weak, removeFromSuperview](bool) {
        if (auto v = weak.lock(); v && removeFromSuperview) v->removeFromSuperview();
      });
}

void OVUtilsUI::changeViewFrame(View& view, Rect frame, double duration) {  // offered
  animate(duration, [&] { view.setFrame(frame); });
}

void OVUtilsUI::placeDialogAfterRotation(View& view, double) {
  float w = 0, h = 0;
  int o = 0;
  getScreenSizeAndOrientation(w, h, o);
  Rect f = view.frame();
  // Only an origin beyond the edge is moved: on a screen 768 wide, a dialog 320 wide at x = 800
  // goes to 768 - 160 = 608. A frame whose origin is on the screen stays where it is.
  if (o == 1 && f.x > w) f.x = w - f.width / 2;
  if (o == 2 && f.y > h) f.y = h - f.height / 2;
  animate(0.5, [&] { view.setFrame(f); });
}

// Keeps the origin's distance from the nearer edges. On a 768 x 1024 portrait screen, (700, 900)
// is 68 from the right and 124 from the bottom, so the landscape origin is (1024 - 68, 768 - 124)
// = (956, 644). With an orientation code other than 1 or 2 neither output is written.
void OVUtilsUI::generateOrientatedPositions(Rect frame, Point& landscapeOrigin, Point& portraitOrigin) {
  float w = 0, h = 0;
  int o = 0;
  getScreenSizeAndOrientation(w, h, o);
  const float x = frame.x, y = frame.y;
  // An origin on a middle line counts as top left.
  const bool right = x > w / 2 && !(y == h / 2);
  const bool bottom = y > h / 2 && !(x == w / 2);
  // The other orientation's screen is h wide and w high.
  const Point other{right ? h - (w - x) : x, bottom ? w - (h - y) : y};
  if (o == 1) {
    portraitOrigin = {x, y};
    landscapeOrigin = other;
  } else if (o == 2) {
    landscapeOrigin = {x, y};
    portraitOrigin = other;
  }
}

// The result is in the parent's own coordinates, so the parent's origin is not used. Position 3 is
// bottom right, 1 bottom left, 2 the right edge at mid-height and anything else top left: a 100 x
// 50 child in a 400 x 300 parent at position 2 gets (300, 125).
Rect OVUtilsUI::frameRelativeToFrame(Rect parent, Size child, int position) {
  switch (position) {
    case 3: return {parent.width - child.width, parent.height - child.height, child.width, child.height};
    case 2: return {parent.width - child.width, (parent.height - child.height) / 2, child.width, child.height};
    case 1: return {0, parent.height - child.height, child.width, child.height};
    default: return {0, 0, child.width, child.height};
  }
}

void OVUtilsUI::addSubviewSecondFromTheTop(View& parent, const std::shared_ptr<View>& child) {  // offered
  // The count is unsigned, so n - 2 would wrap round for fewer than two subviews; those cases
  // append instead.
  const size_t n = parent.subviews().size();
  if (n < 2)
    parent.addSubview(child);
  else
    parent.insertSubview(child, n - 2);
}

std::shared_ptr<Label> OVUtilsUI::createLabel(Rect frame, const std::optional<std::string>& text, int size, int color,
                                              TextAlignment alignment, const std::optional<std::string>& fontName,
                                              bool bold) {
  // A font name takes precedence, and bold then has no effect.
  Font font = fontName ? Font::named(*fontName, static_cast<float>(size))
                       : (bold ? Font::boldSystem(static_cast<float>(size)) : Font::system(static_cast<float>(size)));
  auto label = std::make_shared<Label>(frame);
  label->setBackgroundColor(Color::clear());
  label->setFont(font);
  label->setAlignment(alignment);
  label->setAdjustsFontSizeToFitWidth(true, 0.5f);
  // The colour is a preferences' id; if there is none, the label keeps its default text colour.
  if (auto c = OVPrefs::getObject().getColor(color)) label->setTextColor({c->red, c->green, c->blue, c->alpha});
  label->setNumberOfLines(1);
  label->setUserInteractionEnabled(true);
  if (text) label->setText(*text);
  return label;
}

float OVUtilsUI::fontLineHeight(const Font& font) {  // offered
  // The cast drops the fraction: a line height of 18.6 gives 17.
  return static_cast<float>(static_cast<int>(font.lineHeight() - 1));
}

OVColor OVUtilsUI::enhanceColor(const OVColor& c, float factor) {
  auto up = [factor](float v) { return std::min(1.0f, v * factor); };
  OVColor out = c;
  out.red = up(c.red);
  out.green = up(c.green);
  out.blue = up(c.blue);
  out.alpha = up(c.alpha);
  return out;
}

bool OVUtilsUI::canWeMove() {
  const OVPrefs& p = OVPrefs::getObject();
  // While compass aiming is in effect, moving is allowed only with the magnifier on.
  if (!p.isOnUnlessCleared(OVPrefFlag::CompassAiming)) return true;
  return p.isOn(OVPrefFlag::Magnifier);
}

// Keeps "/" and ":" so that a path stays readable as one, and encodes "%" and "#". As "&", "=" and
// "+" stay bare, the result does not suit a query value.
std::string OVUtilsUI::percentEncodeFragment(const std::string& text) {
  return percentEncode(text, "-._~!$&'()*+,;=:@/?");
}

std::string OVUtilsUI::percentEncode(const std::string& text, std::string_view allowed) {
  std::string out;
  // Unsigned bytes keep std::isalnum within its valid range; a character of several bytes becomes
  // one escape per byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two hex digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

void OVUtilsUI::showStandaloneHelpPageFile(  // offered
    const void*, const std::string& fileName, const std::string& title, Rect frame) {
  std::string path = ov::Paths::resourcePath(fileName);
  if (path.empty()) {
    // Where it would be: the page view reports the missing file itself.
    OV_LOG_WARN("help page %s is not among the built-in files", fileName.c_str());
    path = ov::Paths::resourcesDir() + "/" + fileName;
  }
  ov::Dict info;
  // Encoding keeps a blank, "#" or "%" in the path from being read as part of the URL's syntax.
  info[OVNotificationKey::URL] = "file://" + percentEncodeFragment(path);
  info[OVNotificationKey::title] = title;
  rectToDict(frame, info);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showStandaloneHelpURL, std::move(info));
}

void OVUtilsUI::getGLRenderbuffSize(int& width, int& height) {
  // A window's framebuffer 0 has no renderbuffer of ours to ask, so the
  // surface answers for its drawable (0 x 0 without one).
  ov::GLSurface::drawableSize(width, height);
}

void OVUtilsUI::actionSheetRestart(ViewController*, View*) {  // offered
  RNBlurModalView::initWithTitle(getAppName(), "This is an alert.", "OK", "")->show();
}
