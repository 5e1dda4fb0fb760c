/*
 * Resolves the program's look from two sources: theme colours come from a fixed table of ids with
 * a day and a night column, while the bars' tints come from the preferences' own colour ids.
 * setTheme chooses a theme name from the night vision flag, and switchToTheme writes the matching
 * look into the global Appearance. Colour requests read the flag on each call, so they need no
 * setTheme first. Dialog frames depend on a running cascade offset held in the singleton, and
 * named cursor views are built on first request and then kept by name.
 */
#include "core/OVThemeManager.h"

#include <algorithm>

#include "core/OVFontSource.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Appearance.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/ImageView.h"

namespace {

// The alpha serves both modes; in night vision nightRed replaces r, and green and blue become 0.
struct ThemeColor {
  float r, g, b, a;
  float nightRed;  // red in night vision
};

// The theme colour table; ids that are not here (1, 6, 7, 10 and above 59) are magenta.
const std::map<int, ThemeColor>& table() {
  // Night red equals the day red here, so a colour without red turns black in night vision: id 48,
  // (0, 0, 0.7), becomes (0, 0, 0). A colour that must stay visible then needs its nightRed
  // spelled out.
  auto same = [](float r, float g, float b, float a) { return ThemeColor{r, g, b, a, r}; };
  // Built once, on the first call, and shared read-only afterwards. Ids in one chained assignment
  // get the same entry, so changing one of them alone means splitting the line.
  static const std::map<int, ThemeColor> t = [&] {
    std::map<int, ThemeColor> m;
    m[0] = same(0.4f, 0.5f, 0.7f, 1);
    m[2] = same(0.6f, 0.4f, 0.6f, 1);
    m[3] = same(0.6f, 0.4f, 1, 1);
    m[4] = same(0.6f, 0.6f, 1, 1);
    m[5] = same(0.3f, 0.45f, 0.75f, 0.75f);
    m[8] = same(0.3f, 0.2f, 0.6f, 1);
    m[9] = same(0.2f, 0.2f, 0.6f, 1);
    // The celestial equator: no red of its own, so night vision gives it one.
    m[11] = {0, 0.4f, 0.6f, 1, 0.4f};
    m[12] = m[54] = same(1, 0, 1, 1);
    m[13] = same(1, 1, 0, 1);
    m[14] = same(0.45f, 0, 1, 1);
    m[15] = m[21] = same(0.65f, 0.61f, 0.35f, 0.75f);
    m[16] = same(0, 1, 0.7f, 0.4f);
    m[17] = same(1, 0.5f, 0.2f, 0.6f);
    m[18] = same(0.5f, 0.5f, 0.2f, 0.4f);
    m[19] = same(0.5f, 0.3f, 0.85f, 0.6f);
    m[20] = same(0.5f, 0, 0.85f, 1);
    // Night vision: texts and the marks of controls are full red, grounds a
    // red-black. In red alone nothing below full red reads at 4.5:1 even on
    // black, and a red above 0.2 as ground lets no red read so on it.
    // The menus' and alerts' text: light enough to read at 4.5:1 on their navy.
    m[22] = {0.72f, 0.85f, 1, 1, 1};
    m[23] = same(0.2f, 0.4f, 1, 0.75f);
    m[24] = same(0.94f, 0.82f, 1.01f, 0.2f);  // the blue really is above 1
    m[25] = same(0.2f, 0.2f, 0.2f, 0.5f);
    m[27] = m[50] = same(0.364f, 0.756f, 0.896f, 1);
    m[26] = {0.364f, 0.756f, 0.896f, 1, 1};  // Search by Name's prompt, its buttons' titles and outlines
    m[32] = m[51] = {0.35f, 0.49f, 0.588f, 1, 0.65f};
    // By day the same colour as 32 and 51, but full red at night where those have 0.65.
    m[28] = m[49] = {0.35f, 0.49f, 0.588f, 1, 1};  // the controls' marks and the buttons' titles
    m[29] = {0.21f, 0.294f, 0.42f, 1, 1};          // marks in rows
    m[30] = m[44] = same(0.098f, 0.182f, 0.266f, 1);
    m[31] = same(0.07f, 0.14f, 0.196f, 1);
    m[33] = same(0.7f, 0, 0, 1);
    m[34] = same(0.5f, 0.5f, 0.2f, 1);
    m[35] = same(0.5f, 0.5f, 0.2f, 0.6f);
    m[36] = same(0.94f, 0.82f, 0.3f, 1);
    m[37] = same(0.94f, 0.82f, 0.3f, 0.5f);
    m[38] = m[43] = same(0.94f, 0.82f, 0.3f, 0.3f);
    m[39] = same(0.45f, 0.95f, 0.5f, 1);
    m[40] = same(0.55f, 0.82f, 0.61f, 0.65f);
    m[41] = same(0.55f, 0.82f, 0.61f, 0.3f);
    m[42] = same(0.25f, 0.82f, 0.3f, 0.3f);
    m[45] = same(0.4f, 0, 0.7f, 1);
    m[46] = {0, 0.1f, 0.175f, 0.75f, 0.1f};
    // The night red of 0.12 stays under the 0.2 limit for grounds given above.
    m[47] = {0, 0.3f, 0.5f, 1, 0.12f};  // the menus' ground
    m[48] = same(0, 0, 0.7f, 1);
    m[52] = same(0.3f, 0.8f, 0.5f, 1);
    m[53] = same(0.24f, 0.63f, 1, 0.8f);
    m[55] = same(1, 0.8f, 0.2f, 1);
    m[56] = same(1, 0.4f, 0.4f, 1);
    m[57] = {0.098f, 0.14f, 0.196f, 1, 0};
    m[58] = same(1, 0.3f, 0.8f, 0.5f);
    m[59] = same(0, 0.3f, 0.65f, 1);
    return m;
  }();
  return t;
}

// Ties the name callers use to a bitmap and a theme colour id. Entries may share a bitmap and
// differ only in tint, as the first two below do with 15 and 19.
struct CursorImage {
  const char* name;
  const char* image;
  int color;
};
// Names are compared exactly, so the spelling here is the one callers must pass, "finePickCusor"
// included.
constexpr CursorImage kCursorImages[] = {
    {"pickMainCursor", "pickCursor.roundedBox.128", 15},
    {"finePickCusor", "pickCursor.roundedBox.128", 19},
    {"pickTrackingCursor", "pickTrackingCursor", 20},
    {"pickMainCursorWithXHairs", "pickCursor.roundedBoxWithXHair.128", 15},
    {"favoritesSolid", "favoritesSolid", 27},
};

}  // namespace

OVThemeManager& OVThemeManager::getObject() { return ov::Singleton<OVThemeManager>::get(); }

// The appearance is global and outlives the manager, so it has to be put back separately from the
// instance.
void OVThemeManager::resetForTesting() {
  ov::Singleton<OVThemeManager>::reset();
  ov::kit::Appearance::setCurrent(ov::kit::Appearance{});
}

OVThemeManager::OVThemeManager() { initThemes(); }

// On an iPad the step is 50 and the cascade starts at 2.2 * 50 = 110 in both directions; elsewhere
// both are 0. getBestDialogFrame repeats the 2.2 factor, so the two must change together.
void OVThemeManager::initThemes() {
  m_DialogOffsetDelta = isIPad() ? 50.0 : 0.0;
  m_OffsetX = m_OffsetY = 2.2 * m_DialogOffsetDelta;
}

bool OVThemeManager::nightVision() const { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

void OVThemeManager::setTheme() { switchToTheme(nightVision() ? "nightvision" : "glassicalGlass"); }

// The numbers chosen here are preferences' colour ids, not ids of the theme table above. A name
// other than the two tested keeps 11 for both colours and the short toolbar image, and is still
// stored as the theme's name.
void OVThemeManager::switchToTheme(const std::string& name) {
  m_ThemeName = name;
  const std::string shortBar = "toolbar_background_dark_blue_inverted_alpha3_horiz_short.50x44.png";
  std::string toolbar = shortBar;
  int tint = 11, titles = 11;
  if (name == "glassicalGlass") {
    if (isIPhoneX()) toolbar = "toolbar_background_dark_blue_inverted_alpha3_horiz_short.iPhoneX.50x88.png";
    tint = 46;
    titles = 22;
  } else if (name == "nightvision") {
    tint = 10;
    titles = 46;
  }
  // An id the preferences have no colour for becomes clear rather than magenta as in the theme
  // table.
  auto prefsColor = [](int id) {
    auto c = OVPrefs::getObject().getColor(id);
    return c ? toKit(*c) : ov::kit::Color::clear();
  };
  // Starting from the current appearance keeps the settings that are not assigned below.
  ov::kit::Appearance a = ov::kit::Appearance::current();
  a.backButtonBackgroundImage = "emptyImage.png";
  a.tintColor = prefsColor(tint);
  a.barButtonTitleColor = prefsColor(titles);
  a.navigationTitleColor = prefsColor(tint);
  a.barFont = ov::kit::Font::named("Arial-Bold", 15);
  a.toolbarImage = toolbar;
  // Phone layout: bars carry the toolbar image; elsewhere they are clear.
  a.navigationBarImage = getLayoutClass(false) == OVDeviceClassPhone ? toolbar : std::string();
  ov::kit::Appearance::setCurrent(a);
}

void OVThemeManager::getColor(OVThemeColorID id, OVColor& color, float alpha) const {
  // Stays in place for an id the table lacks: magenta by day, full red at night.
  ThemeColor c{1, 0, 1, 1, 1};
  if (auto it = table().find(id); it != table().end()) c = it->second;
  // The caller's colour object may be reused, so a pattern left in it from before must go.
  color.pattern.clear();
  if (nightVision()) {
    color.red = c.nightRed;
    color.green = color.blue = 0;
  } else {
    color.red = c.r;
    color.green = c.g;
    color.blue = c.b;
  }
  // A negative alpha asks for the table's: id 5 gives 0.75 with -1, 0.2 with 0.2, and 0 with 0.
  color.alpha = alpha >= 0 ? alpha : c.a;
  // Comes after the alpha choice so that it also overrides the caller: id 52 asked for with 0.3
  // still gets 1.
  if (id == 52 || id == 54 || id == 55 || id == 56) color.alpha = 1;
}

ov::kit::Color OVThemeManager::getColorForTheme(OVThemeColorID id, float alpha) const {
  OVColor c;
  getColor(id, c, alpha);
  return toKit(c);
}

std::optional<OVColor> OVThemeManager::getColor(int prefsColorId) const {
  return OVPrefs::getObject().getColor(prefsColorId);
}

std::string OVThemeManager::getImage(int id) const { return OVPrefs::getObject().getImage(id); }  // offered

std::shared_ptr<OVFont> OVThemeManager::getFont(const std::string& name) const {
  OVFontSource* source = OVFontSource::get();
  return source ? source->getFont(name) : nullptr;
}

// getBestDialogFrame uses these in pairs: 0 and 1 are the 320 x 480 dialog, 2 and 3 the 400 x 200
// one, and 4 is the space left for the toolbar.
double OVThemeManager::getMetricD(int id) const {
  switch (id) {
    case 0: return 320;
    case 1: return 480;
    case 2: return 400;
    case 3: return 200;
    case 4: return 50;
    case 5: return 30;
    case 6: return 320;
    case 7:
    case 8: return 2;
    default: break;
  }
  // The negated literal is false, so an unknown id trips the assertion; 0 is the answer if
  // execution goes on.
  OV_ASSERT(!"unknown dialog metric id");
  return 0;
}

// Any id not listed, 0 included, gets 0.25.
double OVThemeManager::getDuration(int id) const {
  switch (id) {
    case 1: return 0.45;
    case 2: return 0.65;
    case 3: return 100.0;
    case 4: return 0.4;
    default: return 0.25;
  }
}

// On an iPad each call moves the shared cascade on, so asking twice gives two different frames;
// belowToolbar has no effect there. Elsewhere the frame sits at the left edge, type is ignored and
// no state changes.
ov::kit::Rect OVThemeManager::getBestDialogFrame(bool belowToolbar, int type) {
  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  if (isIPad()) {
    OV_ASSERT(type == 0 || type == 1);
    const double w = type == 0 ? getMetricD(2) : getMetricD(0);
    const double h = type == 0 ? getMetricD(3) : getMetricD(1);
    // The cascade starts over before a dialog would leave the screen.
    const double start = 2.2 * m_DialogOffsetDelta;
    // On a screen 1024 x 768, type 1 dialogs (320 x 480) open at 110, 160, 210 and 260; the next,
    // at 310, would reach down to 790, so both offsets return to 110. A dialog too large even at
    // the start is still placed there.
    if ((m_OffsetX > start && m_OffsetX + w > screenW) || (m_OffsetY > start && m_OffsetY + h > screenH))
      m_OffsetX = m_OffsetY = start;
    const ov::kit::Rect frame{static_cast<float>(m_OffsetX), static_cast<float>(m_OffsetY), static_cast<float>(w),
                              static_cast<float>(h)};
    m_OffsetX += m_DialogOffsetDelta;
    m_OffsetY += m_DialogOffsetDelta;
    return frame;
  }
  const double y = belowToolbar ? getMetricD(4) : 0;
  const double w = std::min(getMetricD(0), 320.0);
  // The toolbar's space is taken off twice, plus 25: below a toolbar on a screen 480 high this
  // leaves 480 - 100 - 25 = 355, while a screen 667 high allows 542 and the 480 limit applies.
  const double h = std::min(getMetricD(1), screenH - 2 * y - 25);
  return {0, static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

// App type 6 sizes the content by the view's own frame; without a view it falls back to the
// popover size like the others. The third value getPopoverSize fills is not used.
ov::kit::Size OVThemeManager::getBestContentSize(const ov::kit::View* view) const {  // offered
  if (getAppType() == 6 && view) return view->frame().size();
  float w = 0, h = 0;
  int k = 0;
  getPopoverSize(w, h, k);
  return {w, h};
}

std::shared_ptr<ov::kit::ImageView> OVThemeManager::makeTemplateView(const std::string& image,
                                                                     OVThemeColorID tint) const {
  auto bitmap = ov::kit::Bitmap::named(image);
  // A missing image is only logged; the caller still gets a view, made with a null bitmap.
  if (!bitmap) OV_LOG_WARN("cursor image %s is not among the built-in images", image.c_str());
  auto view = std::make_shared<ov::kit::ImageView>(bitmap);
  view->setTemplate(true);
  // A negative tint leaves the view's tint untouched. The colour is resolved now, for the mode in
  // force when the view is made.
  if (tint >= 0) view->setTintColor(getColorForTheme(tint));
  return view;
}

// Makes a new view on every call; the member holds the latest, and an earlier one lives on only
// while someone else owns it.
std::shared_ptr<ov::kit::ImageView> OVThemeManager::getPickCursorImageView() {  // offered
  m_CursorImageView = makeTemplateView("pickCursor.roundedBox.128", -1);
  return m_CursorImageView;
}

std::shared_ptr<ov::kit::ImageView> OVThemeManager::getPickInnerCursorImageView() {  // offered
  m_CursorInnerImageView = makeTemplateView("pickTrackingCursor", 15);
  return m_CursorInnerImageView;
}

std::shared_ptr<ov::kit::ImageView> OVThemeManager::getImageView(const std::string& name, bool create) {
  const CursorImage* entry = nullptr;
  for (const auto& c : kCursorImages)
    if (name == c.name) entry = &c;
  // The name must be in kCursorImages, as entry is read right after this.
  OV_ASSERT(entry != nullptr);
  // A view made on request is not stored, so the kept one for that name stays as it was.
  if (create) return makeTemplateView(entry->image, entry->color);
  // The lookup inserts an empty pointer for a new name, and filling it through the reference
  // stores the view for the next call.
  auto& kept = m_ImageDictionary[name];
  if (!kept) kept = makeTemplateView(entry->image, entry->color);
  return kept;
}
