/*
 * Builds the star panel inside a scroller and carries values between its controls and OVPrefs.
 * loadView creates the controls and their callbacks, then initUI colours them, fills them through
 * setUIValues and adds the segmented controls. setUIValues runs again each time the screen appears
 * and when the preferences are loaded. In the other direction, check boxes and segments store and
 * save at once, while a slider stores each value it passes through popUpText and is saved by
 * touchUp when the finger lifts.
 */
#include "settings/OVStarPrefsViewController.h"

#include <cmath>
#include <cstdio>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Button.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ImageView.h"
#include "settings/OVPrefsViewController.h"
#include "settings/OVSettingsChoosers.h"
#include "settings/OVSettingsStyle.h"
#include "settings/OVStarPrefsMinitagViewController.h"
#include "ui/STSegmentedControl.h"
#include "ui/OVScreenSlots.h"

using namespace ov::kit;

namespace {

ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }

constexpr float kMagnitudeMin = 0, kMagnitudeMax = 7;  // 7 and above: all stars
constexpr float kLuminosityMin = 0.5f, kLuminosityMax = 5;
constexpr float kPanelWidth = 320, kPanelHeight = 510;

// The label is already a subview of parent on return; the pointer is for callers that restyle or
// rewrite it later.
std::shared_ptr<Label> label(View& parent, Rect frame, const std::string& text, float size = 15) {
  auto l = View::make<Label>(frame);
  l->setText(text);
  l->setFont(Font::system(size));
  l->setAdjustsFontSizeToFitWidth(true, 0.6f);
  parent.addSubview(l);
  return l;
}

}  // namespace

// The counts are cumulative, ten entries to a magnitude. Magnitude 6.0 is entry (6 + 2) x 10 = 80,
// which holds 5624. Entry 130 is magnitude 11.0, and the last entry breaks the even steps.
const std::array<int32_t, 132>& OVStarPrefsViewController::starQuantities() {
  static const std::array<int32_t, 132> counts = {
      0,      0,       0,      0,      0,      1,      1,      1,      1,      1,       // -2.0
      1,      1,       1,      2,      2,      2,      2,      2,      2,      3,       // -1.0
      7,      8,       9,      9,      10,     12,     13,     13,     13,     15,      // 0.0
      17,     17,      20,     23,     24,     27,     32,     37,     44,     50,      // 1.0
      61,     67,      82,     86,     95,     103,    117,    133,    155,    168,     // 2.0
      189,    212,     235,    255,    288,    331,    360,    412,    469,    516,     // 3.0
      583,    633,     719,    805,    899,    1013,   1135,   1267,   1433,   1615,    // 4.0
      1838,   2064,    2289,   2534,   2833,   3238,   3604,   4054,   4465,   5010,    // 5.0
      5624,   6298,    6979,   7852,   8789,   9938,   11143,  12341,  13795,  15427,   // 6.0
      17304,  19370,   21436,  23882,  26543,  29961,  33439,  36770,  40900,  45525,   // 7.0
      50689,  57022,   62669,  70429,  77329,  85704,  96145,  105359, 117792, 128934,  // 8.0
      142020, 157718,  171089, 187885, 201675, 217088, 232785, 244347, 256744, 265338,  // 9.0
      273265, 280294,  284747, 289149, 291972, 294370, 296304, 297370, 298203, 298619,  // 10.0
      298653, 18615214};
  return counts;
}

int OVStarPrefsViewController::countIndex(double magnitude) {
  // Rounded, not truncated: a slider at 6.1 (6.0999999 as a float) is 81.
  const double i = std::round((magnitude + 2.0) * 10.0);
  // Written as a negated comparison so that NaN also ends here: it fails every comparison, and
  // converting it to int would be undefined. Magnitudes that round below -2.0 give entry 0 as
  // well.
  if (!(i >= 0)) return 0;
  // Compared as a double before the cast, so a huge value cannot overflow the int. The stored "all
  // stars" value of 100 gives 1020 and is held to 131.
  return i > kLastCountIndex ? kLastCountIndex : static_cast<int>(i);
}

// Exactly 1 still gets the joke and exactly 7 is already "All stars"; only values between them are
// printed. The limits are tested before rounding, so 6.96 is printed as "7.0".
std::string OVStarPrefsViewController::getLimitingMagnitdeText(double m) {
  if (m <= 1) return "You're kidding, right?";
  if (m < 7) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", m);
    return buf;
  }
  return "All stars";
}

std::shared_ptr<OVStarPrefsViewController> OVStarPrefsViewController::getObject() {
  return ov::Singleton<OVStarPrefsViewController>::getShared();
}

void OVStarPrefsViewController::resetForTesting() { ov::Singleton<OVStarPrefsViewController>::reset(); }

OVStarPrefsViewController::OVStarPrefsViewController() {
  setTitle(ov::localized("Stars"));
  // The controls are null until loadView has run, so a prefsLoaded that comes earlier is passed
  // over; initUI reads the store when the view does load.
  m_Observer.observe(
      {OVNotificationName::prefsLoaded, OVNotificationName::setMagFilter, OVNotificationName::orientationChanged},
      [this](const ov::Notification& n) {
        if (n.name == OVNotificationName::prefsLoaded && isViewLoaded()) setUIValues();
      });
}

void OVStarPrefsViewController::loadView() {
  // The panel keeps its height inside a window shorter than it (the tablet's
  // settings window) and scrolls there, so its last rows can be reached.
  m_Scroller = View::make<ScrollView>(Rect{0, 0, kPanelWidth, kPanelHeight});
  m_Scroller->setAutoresizingMask(FlexibleSize);
  m_Scroller->setAutoresizesSubviews(true);
  m_Scroller->setBounces(false);
  m_Scroller->setContentSize({kPanelWidth, kPanelHeight});
  // A drag that starts on a slider moves its thumb, never the panel.
  for (const auto& r : m_Scroller->gestureRecognizers())
    r->setShouldReceiveTouch([](const View* hit) {
      // The touched view may be a part inside a slider, so its superviews are searched too. A null
      // hit skips the loop and lets the scroller have the touch.
      for (const View* v = hit; v; v = v->superview())
        if (dynamic_cast<const Slider*>(v)) return false;
      return true;
    });
  m_StarPrefsView = View::make(Rect{0, 0, kPanelWidth, kPanelHeight});
  m_StarPrefsView->setAutoresizingMask(FlexibleWidth);
  m_Scroller->addSubview(m_StarPrefsView);
  m_View = m_Scroller;
  View& panel = *m_StarPrefsView;

  // The frames are fixed positions within the 320 by 510 panel. The gaps at y 32 and y 96 are left
  // for the size and texture segments, which initSegmentControls adds later.
  m_RenderStarsAsLabel = label(panel, {15, 8, 290, 20}, ov::localized("Render stars as:"));
  m_TextureLabel = label(panel, {15, 72, 290, 20}, ov::localized("Star texture:"));
  m_MinMagLabel = label(panel, {15, 134, 230, 20}, "");
  m_MaxMagLabel = label(panel, {235, 134, 70, 20}, "");
  m_MaxMagLabel->setAlignment(TextAlignment::Right);
  m_MagLimiterSliderControl = View::make<Slider>(Rect{15, 158, 290, 30});
  m_StarsAvailableLabel = label(panel, {15, 190, 130, 18}, ov::localized("Stars available:"), 13);
  m_ActualCountLabel = label(panel, {145, 190, 160, 18}, "", 13);
  m_ActualCountLabel->setAlignment(TextAlignment::Right);
  m_LuminosityLabel = label(panel, {15, 216, 290, 20}, ov::localized("Star brightness:"));
  m_LuminositySliderControl = View::make<Slider>(Rect{15, 240, 290, 30});
  for (auto& s : {m_MagLimiterSliderControl, m_LuminositySliderControl}) panel.addSubview(s);
  // The ranges are in place before initUI sets the first values, so the stored numbers are placed
  // on the right scale.
  m_MagLimiterSliderControl->setRange(kMagnitudeMin, kMagnitudeMax);
  m_LuminositySliderControl->setRange(kLuminosityMin, kLuminosityMax);

  struct BoxRow {
    std::shared_ptr<CheckBox>* box;
    std::shared_ptr<Label>* text;
    const char* title;
    float y;
    void (OVStarPrefsViewController::*action)();
  };
  // Each entry holds the addresses of the members to fill, so the loop creates box and label
  // straight into them. The step from 350 to 406 is wider than the others to leave room for the
  // comment line at 378.
  const BoxRow rows[] = {
      {&m_Checkbox, &m_StarNamesLabel, "Star names", 282, &OVStarPrefsViewController::showStarNames},
      {&m_ShowDeepStarsCheckbox, &m_DeepStarLabel, "Deep stars", 316, &OVStarPrefsViewController::showDeepStars},
      {&m_MinitagCheckbox, &m_MinitagCheckBoxLabel, "Star tags", 350, &OVStarPrefsViewController::showMinitags},
      {&m_EnhancedColors, &m_EnhancedColorLabel, "Enhanced colours", 406,
       &OVStarPrefsViewController::showEnhancedColors},
  };
  for (const BoxRow& r : rows) {
    *r.box = View::make<CheckBox>(Rect{15, r.y, 28, 28});
    // Copied out of the row because the callback outlives this function, and with it the local
    // array that r refers to.
    auto action = r.action;
    (*r.box)->addTarget(ControlEvent::ValueChanged, [this, action](Control&) { (this->*action)(); });
    panel.addSubview(*r.box);
    *r.text = label(panel, {52, r.y + 4, 170, 20}, ov::localized(r.title));
  }
  m_MinitagsComment = label(panel, {52, 378, 253, 18}, ov::localized("One datum beside each bright star"), 12);
  m_MinitagsButton = View::make<Button>(Rect{215, 350, 90, 28});
  m_MinitagsButton->setTitle(ov::localized("Choose") + " \u203A");
  m_MinitagsButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { showMinitagSelector(); });
  m_HelpButton = View::make<Button>(Rect{15, 446, 100, 30});
  m_HelpButton->setTitle(ov::localized("Details"));
  m_HelpButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { showHelp(); });
  for (auto& b : {m_MinitagsButton, m_HelpButton}) panel.addSubview(b);
  // Added before its label, which covers the same strip, so that the text lies over the image. The
  // image itself is set in initUI.
  m_StarTagsHeader = View::make<ImageView>(nullptr, Rect{0, 482, kPanelWidth, 25});
  panel.addSubview(m_StarTagsHeader);
  m_StarTagsLabel = label(panel, {15, 482, 290, 25}, ov::localized("Star Tags"));

  // A touch can end inside the slider, outside it or by being cancelled. All three must reach
  // touchUp, or the dragging that touchDown forbade would stay forbidden and the new value would
  // not be saved.
  for (auto& s : {m_MagLimiterSliderControl, m_LuminositySliderControl}) {
    s->setPopUpSource([this](Slider& slider, float v) { return popUpText(slider, v); });
    s->addTarget(ControlEvent::TouchDown, [this](Control&) { touchDown(); });
    s->addTarget(ControlEvent::TouchUpInside, [this](Control&) { touchUp(); });
    s->addTarget(ControlEvent::TouchUpOutside, [this](Control&) { touchUp(); });
    s->addTarget(ControlEvent::TouchCancel, [this](Control&) { touchUp(); });
  }
  // Comes last because it uses the controls created above without checking them for null.
  initUI();
}

// Needs the panel and its controls to exist, so loadView calls it at its end. Colours and images
// are read here once per load; setUIValues, which runs more often, touches only values.
void OVStarPrefsViewController::initUI() {
  using OVSettingsStyle::prefsColor;
  OVPrefs& prefs = OVPrefs::getObject();
  m_StarPrefsView->setAlpha(prefs.getAlpha(1));
  for (auto& l : {m_RenderStarsAsLabel, m_MinMagLabel, m_StarsAvailableLabel, m_ActualCountLabel, m_TextureLabel,
                  m_StarNamesLabel, m_MaxMagLabel, m_LuminosityLabel, m_MinitagCheckBoxLabel, m_DeepStarLabel,
                  m_EnhancedColorLabel})
    l->setTextColor(prefsColor(3));
  m_MinitagsComment->setTextColor(prefsColor(14));
  for (auto& b : {m_Checkbox, m_ShowDeepStarsCheckbox, m_MinitagCheckbox, m_EnhancedColors}) {
    b->setBoxColor(OVSettingsStyle::themeColor(38));
    b->setOnTintColor(prefsColor(23));
    b->setCheckColor(prefsColor(22));
    b->setAnimationDuration(0.35);
  }
  m_MinMagLabel->setText(ov::localized("Show all stars brighter than mag:"));
  for (auto& s : {m_MagLimiterSliderControl, m_LuminositySliderControl}) {
    s->setFractionDigits(1);
    s->setPopUpHeightFactor(1.0f);
    s->setThumbColor(prefsColor(22));
    s->setMinimumTrackColor(prefsColor(46));
    s->setMaximumTrackColor(prefsColor(47));
    s->setPopUpColor(prefsColor(24));
    s->setPopUpTextColor(prefsColor(46));
  }
  for (auto& b : {m_MinitagsButton, m_HelpButton}) b->setTitleColor(prefsColor(3));
  m_StarTagsHeader->setImage(Bitmap::named(prefs.getImage(1)));
  m_StarTagsLabel->setTextColor(prefsColor(4));
  setUIValues();
  initSegmentControls();
  m_StarPrefsView->setBackgroundColor(prefsColor(5));
  m_Scroller->setBackgroundColor(prefsColor(5));
}

// Each control is created only if its member is still null, so another call would not stack a
// second one on the panel. setUIValues leaves the segments alone; their stored selection is handed
// over here, at creation.
void OVStarPrefsViewController::initSegmentControls() {
  OVPrefs& prefs = OVPrefs::getObject();
  if (!m_StarSizeCustomControl) {
    // The order of the icons is the stored scale: the first is 0, the last 3. A further icon also
    // needs a higher bound in selectStarSize, which ignores 4 and above.
    std::vector<STSegmentedControl::Item> sizes;
    for (const char* name : {"small_dot_icon", "medium_dot_icon", "large_dot_icon", "really_large_dot_icon"})
      sizes.emplace_back(Bitmap::named(name));
    m_StarSizeCustomControl = STSegmentedControl::newSegmentedControl(
        [this](Control& c) { selectStarSize(static_cast<STSegmentedControl&>(c).selectedSegmentIndex()); },
        Rect{15, 32, 290, STSegmentedControl::kHeight}, prefs.getStarRenderScale(), std::move(sizes));
    m_StarSizeCustomControl->setAlpha(1.0f);
    m_StarPrefsView->addSubview(m_StarSizeCustomControl);
  }
  if (!m_StarTextureCustomControl) {
    // As with the sizes, the position is what gets stored, so reordering these icons would change
    // what a saved setting means. selectStarTexture accepts 0 to 4 to match the five icons.
    std::vector<STSegmentedControl::Item> textures;
    for (const char* name :
         {"medium_dot_icon", "starCenter.orange_icon", "hexaSpike.3.button", "halo_red_icon", "fuzzy_new_yellow_icon"})
      textures.emplace_back(Bitmap::named(name));
    m_StarTextureCustomControl = STSegmentedControl::newSegmentedControl(
        [this](Control& c) { selectStarTexture(static_cast<STSegmentedControl&>(c).selectedSegmentIndex()); },
        Rect{15, 96, 290, STSegmentedControl::kHeight}, prefs.getStarRenderModel(), std::move(textures));
    m_StarPrefsView->addSubview(m_StarTextureCustomControl);
  }
  for (auto& c : {m_StarSizeCustomControl, m_StarTextureCustomControl}) c->setMomentary(false);
}

void OVStarPrefsViewController::setUIValues() {
  OVPrefs& prefs = OVPrefs::getObject();
  // Text and count are taken from the stored value and not from the slider. A stored 100 gives
  // "All stars" and entry 131, while the slider's own maximum of 7 would give entry 90, which is
  // 17304.
  const float magnitude = prefs.getStarLimitingMagnitude();
  m_MagLimiterSliderControl->setValue(magnitude);  // 100 (all stars) rests at the maximum
  m_MaxMagLabel->setText(getLimitingMagnitdeText(magnitude));
  showCount(magnitude);
  m_LuminositySliderControl->setValue(prefs.getStellarLuminosity());
  m_Checkbox->setOn(prefs.isOn(OVPrefFlag::StarNames));
  m_ShowDeepStarsCheckbox->setOn(prefs.isOn(OVPrefFlag::DeepStars));
  m_MinitagCheckbox->setOn(prefs.isOn(OVPrefFlag::StarTags));
  m_EnhancedColors->setOn(prefs.isOn(OVPrefFlag::EnhancedStarColours));
}

void OVStarPrefsViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  // Asked for so that the view is loaded before setUIValues, which uses the controls without
  // checking them.
  view();
  setUIValues();
}

void OVStarPrefsViewController::showCount(double magnitude) {
  // countIndex keeps the result within 0 to 131, which the unchecked array access on the next line
  // relies on.
  const int i = countIndex(magnitude);
  m_ActualCountLabel->setText(std::to_string(starQuantities()[static_cast<size_t>(i)]));
}

// Serves both sliders and does more than supply text: each value asked about is also written to
// the store. It does not save; that waits for touchUp, so a drag does not save at each step.
std::optional<std::string> OVStarPrefsViewController::popUpText(Slider& slider, float value) {
  OVPrefs& prefs = OVPrefs::getObject();
  // The sliders share one callback and are told apart by address. The luminosity slider stores its
  // value as it is and supplies no text of its own.
  if (&slider == m_LuminositySliderControl.get()) {
    prefs.setStellarLuminosity(value);
    return std::nullopt;
  }
  float v = value;
  std::string text;
  if (v <= 1) {
    text = ov::localized("You're kidding, right?");
  } else if (v < 7) {
    text = getLimitingMagnitdeText(v);
  } else {
    text = ov::localized("All stars");
    // The end of the slider stands for no limit, so 7 is replaced by 100 before it is stored and
    // counted. Left at 7, the count would be entry 90 instead of the last one.
    v = 100;
  }
  // The sky follows the slider while it moves.
  prefs.setStarLimitingMagnitude(v);
  // Label and count are refreshed here as well, because setUIValues does not run during a drag.
  m_MaxMagLabel->setText(text);
  showCount(v);
  OV_LOG_DEBUG("star count index %d: %d stars", countIndex(v), starQuantities()[static_cast<size_t>(countIndex(v))]);
  return text;
}

// The index is stored as the scale itself. One outside the four segments changes nothing and saves
// nothing.
void OVStarPrefsViewController::selectStarSize(int64_t index) {
  if (index < 0 || index >= 4) return;
  OVPrefs::getObject().setStarRenderScale(static_cast<int>(index));
  OVSettingsStyle::saveNow();
}

void OVStarPrefsViewController::selectStarTexture(int64_t index) {
  if (index < 0 || index >= 5) return;
  OVPrefs::getObject().setStarRenderModel(static_cast<int>(index));
  OVSettingsStyle::saveNow();
}

namespace {
// Copies the state of the box into the flag instead of flipping the flag, so a repeated call gives
// the same result. The box must already show the new state when this runs, as it does on
// ValueChanged.
void switchFlag(OVPrefFlag flag, const CheckBox& box) {
  OVPrefs& prefs = OVPrefs::getObject();
  if (box.isOn())
    prefs.turnOn(flag);
  else
    prefs.turnOff(flag);
  OVSettingsStyle::saveNow();
}
}  // namespace

void OVStarPrefsViewController::showStarNames() { switchFlag(OVPrefFlag::StarNames, *m_Checkbox); }
void OVStarPrefsViewController::showDeepStars() { switchFlag(OVPrefFlag::DeepStars, *m_ShowDeepStarsCheckbox); }
void OVStarPrefsViewController::showMinitags() { switchFlag(OVPrefFlag::StarTags, *m_MinitagCheckbox); }

void OVStarPrefsViewController::showEnhancedColors() {
  switchFlag(OVPrefFlag::EnhancedStarColours, *m_EnhancedColors);
  // Posted after the flag has been stored, so an observer that reads the preferences finds the new
  // setting.
  center().post(OVNotificationName::starColorUpdated);
}

void OVStarPrefsViewController::showMinitagSelector() {
  // This is the shared instance, so the chooser pushed is the same object each time; it reloads
  // its check marks when it appears.
  m_MinitagViewController = OVStarPrefsMinitagViewController::getObject();
  OVPrefsViewController::pushScreen(*this, m_MinitagViewController);
}

// The page is pushed on the settings' own navigation (without a sender the
// tablet's settings window had nowhere to show it).
void OVStarPrefsViewController::showHelp() {
  // The help slot is used only if this screen sits in a navigation controller and the slot has
  // been filled. Otherwise the same page name and title go to openHelp.
  if (navigationController() && OVScreenSlots::isFilled(OVScreenSlots::Slot::HelpPage)) {
    OVScreenSlots::showHelpPage(this, "starpreferences", ov::localized("Details"));
    return;
  }
  OVSettingsChoosers::openHelp("starpreferences", ov::localized("Details"));
}

// Must be paired with touchUp, which posts the opposite notification. Both sliders use the pair.
void OVStarPrefsViewController::touchDown() { center().post(OVNotificationName::preventDragging); }

// The slider values were already stored during the drag by popUpText; saving them is left to this
// call.
void OVStarPrefsViewController::touchUp() {
  center().post(OVNotificationName::allowDragging);
  OVSettingsStyle::saveNow();
}
