/*
 * Builds the splash's views from a named arrangement, fills them with the edition's pictures and
 * runs the fades. The static lookups turn edition, device class and screen height into names and
 * sizes; an input they don't know gives an empty name or a zero size, which loadView and
 * viewDidLoad test before use. loadView creates the label, wheel and image views and then calls
 * viewDidLoad itself, which uses them without null checks, so that order must stay.
 */
#include "ui/OVSplashViewController.h"

#include <algorithm>
#include <cmath>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/device/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Animator.h"

namespace {

struct Layout {
  const char* name;
  ov::kit::Size size;
};
// The tablet arrangement is landscape, the window's default shape here.
constexpr Layout kLayouts[] = {
    {"OVVRSplashViewController_iphone6Class_portrait", {375, 667}},
    {"OVVRSplashViewController_iphoneSmall_portrait", {320, 568}},
    {"OVVRSplashViewController_iphonePlus_portrait", {414, 736}},
    {"OVVRSplashViewController_ipad_portrait", {1024, 768}},
};

}  // namespace

std::string OVSplashViewController::layoutName(int deviceClass, float screenHeight) {
  switch (deviceClass) {
    // A phone exactly 667 points high takes the 375 x 667 arrangement; another height, 568 for
    // example, takes the 320 x 568 one.
    case OVDeviceClassPhone: return screenHeight == 667 ? kLayouts[0].name : kLayouts[1].name;
    case OVDeviceClassPhone3x: return kLayouts[2].name;
    case OVDeviceClassTablet: return kLayouts[3].name;
    default: return {};
  }
}

ov::kit::Size OVSplashViewController::layoutSize(const std::string& layout) {
  // The names are compared by content, so a layout string from elsewhere must match an entry
  // letter for letter.
  for (const Layout& l : kLayouts)
    if (layout == l.name) return l.size;
  return {};
}

std::string OVSplashViewController::launchImageName(int edition, int deviceClass) {
  const bool tablet = deviceClass == OVDeviceClassTablet;
  if (edition == 3) return tablet ? "splashscreens/OVP.Orion.1.ipad.jpg" : "splashscreens/OVP.Orion.1.iphone.jpg";
  if (edition == 6)
    return tablet ? "splashscreens/OVVR.ipad.Launchbackground.png"
                  : "splashscreens/OVVR.iphonePlus.Launchbackground.png";
  return {};
}

std::string OVSplashViewController::titleImageName(int edition) {
  if (edition == 3) return "splashscreens/OVP.TitleAndCopyright.png";
  if (edition == 6) return "splashscreens/OVVR.TitlesOnly.png";
  return {};
}

OVSplashViewController::OVSplashViewController(std::string layout) : m_Layout(std::move(layout)) {}

void OVSplashViewController::loadView() {
  // The arrangement, scaled down (never up) to fit the screen.
  ov::kit::Size size = layoutSize(m_Layout);
  float sw = 0, sh = 0;
  ov::Device::screenBounds(sw, sh);
  // A zero arrangement or screen side skips the scaling, which would otherwise divide by zero or
  // shrink the splash to nothing.
  if (size.width > 0 && size.height > 0 && sw > 0 && sh > 0) {
    // The tighter side decides and 1.0 is the ceiling: 1024 x 768 on a 512 x 600 screen gives
    // min(1, 0.5, 0.78) = 0.5, so the splash is 512 x 384. Rounding down keeps it inside the
    // screen.
    const float s = std::min({1.0f, sw / size.width, sh / size.height});
    size = {std::floor(size.width * s), std::floor(size.height * s)};
  }
  const float w = size.width, h = size.height;
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, w, h});
  m_View->setBackgroundColor(ov::kit::Color::black());
  m_View->setUserInteractionEnabled(false);
  m_BackgroundImageView = ov::kit::View::make<ov::kit::ImageView>(nullptr, ov::kit::Rect{0, 0, w, h});
  // The title takes 80% of the width at a 4:1 shape. For 375 x 667 that is 300 x 75, placed at x =
  // 38 and y = 67.
  const float titleW = std::round(w * 0.8f), titleH = std::round(titleW / 4);
  m_AppTitleCopyright = ov::kit::View::make<ov::kit::ImageView>(
      nullptr, ov::kit::Rect{std::round((w - titleW) / 2), std::round(h * 0.1f), titleW, titleH});
  m_LoadingStuff = ov::kit::View::make<ov::kit::Label>(ov::kit::Rect{0, h - 50, w, 22});
  m_LoadingStuff->setFont(ov::kit::Font::system(14));
  m_LoadingStuff->setAlignment(ov::kit::TextAlignment::Center);
  m_LoadingStuff->setTextColor(ov::kit::Color::white(1));
  m_LoadingStuff->setBackgroundColor(ov::kit::Color::clear());
  const float side = ov::kit::ActivityIndicator::kSide;
  m_ActivityIndicator =
      ov::kit::View::make<ov::kit::ActivityIndicator>(ov::kit::Rect{std::round((w - side) / 2), h - 80, side, side});
  // The background picture goes in first so that the title, label and wheel are stacked over it.
  for (const auto& v : std::initializer_list<ov::kit::View::Ptr>{m_BackgroundImageView, m_AppTitleCopyright,
                                                                 m_LoadingStuff, m_ActivityIndicator})
    m_View->addSubview(v);
  viewDidLoad();
}

void OVSplashViewController::viewDidLoad() {
  m_LoadingStuff->setAlpha(1);
  m_ActivityIndicator->setAlpha(1);
  // Night vision recolours the label if preference colour 18 is set; without one the white from
  // loadView stays.
  if (OVPrefs::getObject().isOn(OVPrefFlag::NightVision)) {
    if (auto c = OVPrefs::getObject().getColor(18)) m_LoadingStuff->setTextColor(OVThemeManager::toKit(*c));
  }
  m_View->setHidden(false);
  m_View->setAlpha(1);
  const int edition = getAppType(), device = getDeviceClass();
  if (const std::string name = launchImageName(edition, device); !name.empty())
    m_BackgroundImageView->setImage(ov::kit::Bitmap::named(name));
  if (const std::string name = titleImageName(edition); !name.empty())
    m_AppTitleCopyright->setImage(ov::kit::Bitmap::named(name));
  m_LoadingStuff->setAlpha(0.6f);
  m_ActivityIndicator->setAlpha(0.6f);
  m_ActivityIndicator->startAnimating();
}

void OVSplashViewController::setLabelText(const std::string& text) {
  // The label exists from loadView on; a text set earlier is dropped, not kept for later.
  if (m_LoadingStuff) m_LoadingStuff->setText(text);
}

void OVSplashViewController::fadeIn(double seconds) {  // offered
  ov::kit::animate(seconds, [this] { view()->setAlpha(1); });
}

void OVSplashViewController::fadeOut(double seconds, std::function<void()> gone) {
  // Both blocks hold a plain pointer to this controller, so its owner must keep it alive until the
  // fade has ended.
  ov::kit::animate(
      seconds, [this] { view()->setAlpha(0); },
      [this, gone = std::move(gone)](bool finished) {
        // A fade that was cut short leaves the wheel turning, since the splash may still be on
        // screen.
        if (!finished) return;
        // Faded away for good: the wheel stops turning.
        if (m_ActivityIndicator) m_ActivityIndicator->stopAnimating();
        // This comes last because `gone` may let go of the controller; no member may be touched
        // after it.
        if (gone) gone();
      });
}
