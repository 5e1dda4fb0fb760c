/*
 * Draws the title line, the status line and two glints, and keeps them current from notifications.
 * A change of viewpoint or chart mode rebuilds the title and lays the bar out again; a status
 * packet changes the status text and its colour. The layout takes offset and alpha from placement,
 * animates to them, then refits the status text. The moving glint runs on a one-shot timer that
 * showRandomGlint sets again after each run, so initGlints must come first.
 */
#include "ui/OVTopBarView.h"

#include <cctype>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Animator.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVFadable.h"
#include "ui/OVLabelFit.h"
#include "ui/OVStatusManager.h"

namespace {

namespace N = OVNotificationName;

// An id for which the preferences hold no colour gives white.
ov::kit::Color uiColour(int id) {
  if (auto c = OVPrefs::getObject().getColor(id)) return OVThemeManager::toKit(*c);
  return ov::kit::Color::white(1);
}

// "Mars" from "mars", "Big Dipper" from "big dipper".
std::string capitalised(std::string s) {
  bool start = true;
  for (char& c : s) {
    // The casts matter for bytes above 127, as in UTF-8 text: isalpha and toupper are undefined
    // for a negative char other than EOF.
    if (start && std::isalpha(static_cast<unsigned char>(c)))
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = c == ' ';
  }
  return s;
}

}  // namespace

std::shared_ptr<OVTopBarView> OVTopBarView::make(ov::kit::Rect frame, const std::string& background) {
  auto bar = ov::kit::View::make<OVTopBarView>(frame, background);
  // Shy mode fades the bar.
  bar->m_Fadable = std::make_unique<OVFadable>();
  // The fader takes a shared pointer to the bar, which cannot be had while the constructor runs,
  // so it is attached here.
  bar->m_Fadable->registerFadableView(bar);
  return bar;
}

OVTopBarView::OVTopBarView(ov::kit::Rect frame, const std::string& background)
    : OVNewToolbarView(frame, background.empty() ? kDefaultBackground : background) {
  setFrame(frame);
  const float w = frame.width;
  m_TitleLabel = ov::kit::View::make<ov::kit::Label>(ov::kit::Rect{0, 5, w, 25});
  m_TitleLabel->setFont(ov::kit::Font::boldSystem(18));
  m_TitleLabel->setAlignment(ov::kit::TextAlignment::Center);
  m_TitleLabel->setText(getAppName());
  m_TitleLabel->setTextColor(uiColour(4));
  m_TitleLabel->setBackgroundColor(ov::kit::Color::clear());
  // Dimmed, yet at 4.5:1 or more on the night sky (0.65 made it 4.47:1).
  m_TitleLabel->setAlpha(0.8f);
  m_StatusLabel = ov::kit::View::make<ov::kit::Label>(ov::kit::Rect{0, 21, w, 35});
  m_StatusLabel->setFont(ov::kit::Font::system(getDeviceClass() == OVDeviceClassTablet ? 18 : 14));
  m_StatusLabel->setAlignment(ov::kit::TextAlignment::Center);
  m_StatusLabel->setAdjustsFontSizeToFitWidth(true, 0.5f);
  // The status line as the manager last made it (nothing before the first frame).
  if (const OVStatusManager* status = OVStatusManager::existing()) {
    m_StatusLabel->setText(status->statusText());
    // A state of 0 takes colour 22, the one a packet without a state gets in handleNotifications.
    m_StatusLabel->setTextColor(uiColour(status->statusTextState() ? status->statusTextState() : 22));
    fitStatus();
  }
  m_StatusLabel->setBackgroundColor(ov::kit::Color::clear());
  addSubview(m_TitleLabel);
  addSubview(m_StatusLabel);
  if (m_BackgroundStrip) m_BackgroundStrip->setAlpha(0.6f);
  setAlpha(1);
  initGlints();
  m_Observer.observe({N::orientationChanged, N::statusPacketUpdated, N::changeViewpointIdiom, N::returnToEarth,
                      N::chartMode, N::clearWindows, N::clearskies, N::unlockedFromTarget, N::lockedTarget},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

OVTopBarView::~OVTopBarView() {
  // The timer's block holds a bare this, so it must not fire after the bar is gone.
  if (m_PLTGlintTimer) m_PLTGlintTimer->invalidate();
}

// A tablet looks at translucentWindows alone and a phone at clear alone. A phone with clear on
// gets y -28 and alpha 0.5, which leaves 27 of the 55 points on screen; VR then sets alpha to 0
// and leaves y as it was.
void OVTopBarView::placement(bool tablet, bool translucentWindows, bool clear, bool vr, float& y, float& alpha) {
  const bool away = tablet ? translucentWindows : clear;
  y = away ? (tablet ? -25.0f : -28.0f) : 0.0f;
  alpha = away ? 0.5f : 1.0f;
  if (vr) alpha = 0;
}

// The order of the tests is the ranking: in spaceflight hover wins over shadow, then fixed, then
// freeflight; on the ground a lock wins over the chart. Locked on Mars in chart mode thus gives
// "Orvane (Locked on Mars)" in colour 4, and colour 46 needs the chart without a lock.
std::string OVTopBarView::titleText(const TitleFacts& f, int& colour) {
  std::string mode;
  colour = 4;
  if (f.spaceflight) {
    // Matches the capitalised form, so the caller must capitalise the name first, as setTitle
    // does.
    const std::string target = f.target == "Moon" ? ov::localized("the moon") : f.target;
    if (f.hover)
      mode = ov::localized("Hovering over") + " " + target;
    else if (f.shadow)
      mode = ov::localized("Shadowing") + " " + target;
    else if (f.fixed)
      mode = ov::localized("Fixed");
    else if (f.freeflight)
      mode = ov::localized("Freeflight");
  } else if (f.locked) {
    mode = ov::localized("Locked on") + " " + f.lockedName;
  } else {
    mode = f.chartMode ? ov::localized("Chart") : ov::localized("Local");
    if (f.chartMode) colour = 46;
  }
  return "Orvane (" + mode + ")";
}

void OVTopBarView::setTitle() {
  OVViewpointManager& vm = OVViewpointManager::getObject();
  TitleFacts f;
  f.spaceflight = vm.isSpaceflight(-1);
  if (f.spaceflight) {
    f.hover = vm.isHoverMode(0);
    f.shadow = vm.isShadowMode(0);
    f.fixed = vm.isSpaceflightFixedMode(0);
    f.freeflight = vm.isFreeflightMode(0);
    f.target = capitalised(vm.getCurrentTargetName());
  } else {
    f.chartMode = OVPrefs::getObject().isOn(OVPrefFlag::ChartMode);
    f.locked = vm.isLockedOnObject(0);
    f.lockedName = vm.getLockedObject();
  }
  int colour = 4;
  m_TitleLabel->setText(titleText(f, colour));
  m_TitleLabel->setTextColor(uiColour(colour));
}

void OVTopBarView::updateToolbars() {
  OVPrefs& prefs = OVPrefs::getObject();
  float y = 0, a = 1;
  placement(isIPad(), prefs.isOn(OVPrefFlag::FloatingWindowsCleared), prefs.isOn(OVPrefFlag::Clear),
            prefs.isOn(OVPrefFlag::VRSplitView), y, a);
  float w = 0, h = 0;
  getScreenSize(w, h);
  ov::kit::animate(kLayoutSeconds, [&] {
    for (const auto& label : {m_TitleLabel, m_StatusLabel}) {
      ov::kit::Rect f = label->frame();
      f.width = w;
      label->setFrame(f);
    }
    setFrame({0, y, w, height()});
    setAlpha(a);
  });
  // Comes after the frames are set, since the fit depends on the label's new width.
  fitStatus();
}

void OVTopBarView::fitStatus() {
  const std::string& text = m_StatusLabel->text();
  // Compares the length, not the letters, so a clock that ticks from 10:15:01 to 10:15:02 costs no
  // new fit. The stored width starts at -1, which no laid-out label has, so the first call goes
  // through.
  if (text.size() == m_StatusFitLength && m_StatusLabel->width() == m_StatusFitWidth) return;
  m_StatusFitLength = text.size();
  m_StatusFitWidth = m_StatusLabel->width();
  const float size = getDeviceClass() == OVDeviceClassTablet ? 18 : 14;
  OVLabelFit::fitText(*m_StatusLabel, size, size / 2);
}

void OVTopBarView::handleNotifications(const ov::Notification& n) {
  if (n.name == N::statusPacketUpdated) {
    const OVStatusManager::Packet packet = OVStatusManager::packetOf(n);
    // A packet without text, or with an empty one, leaves the last status line standing; the
    // colour is still set.
    if (packet.text && !packet.text->empty()) {
      m_StatusLabel->setText(*packet.text);
      fitStatus();
    }
    m_StatusLabel->setTextColor(uiColour(packet.state.value_or(22)));
  } else if (n.name == N::changeViewpointIdiom || n.name == N::returnToEarth || n.name == N::chartMode) {
    setTitle();
    updateToolbars();
  } else if (n.name == N::orientationChanged || n.name == N::clearWindows) {
    updateToolbars();
  } else if (n.name == N::clearskies) {
    if (!isIPad()) updateToolbars();
  } else if (n.name == N::lockedTarget || n.name == N::unlockedFromTarget) {
    refreshTitle();
  }
}

void OVTopBarView::initGlints() {
  const float W = width(), H = height();
  const float s = std::max(1.0f, getScreenScale());
  // Each glint is made once, so a second call just restarts the timer. The resting one is added
  // first and so lies under the moving one.
  if (!m_Glint2) {
    auto image = ov::kit::Bitmap::named("glintReddishRURizad-Horizontal.png");
    const float g = image ? image->size().height : 2;
    m_Glint2 = ov::kit::View::make<ov::kit::ImageView>(image, ov::kit::Rect{0.4f * W, H - 1, 600, g / s});
    m_Glint2->setAlpha(0.8f);
    addSubview(m_Glint2);
  }
  if (!m_Glint1) {
    const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
    auto image =
        ov::kit::Bitmap::named(night ? "glintReddishRURizad-Horizontal.png" : "glintGreenRURizad-Horizontal.png");
    const float g = image ? image->size().height : 2;
    m_Glint1 = ov::kit::View::make<ov::kit::ImageView>(image, ov::kit::Rect{-200, H - g + 1, 400 * s, g / s});
    m_Glint1->setAlpha(0.6f);
    addSubview(m_Glint1);
  }
  if (m_PLTGlintTimer) m_PLTGlintTimer->invalidate();
  m_PLTGlintTimer = ov::RunLoop::main().scheduleTimer(10, false, [this](ov::Timer&) { showRandomGlint(); });
  m_PLTGlintTimer->setQuiet(true);
}

// Picks a direction, puts the moving glint at that end of the bar, runs it to the other, then sets
// the timer 10 to 39 seconds ahead.
void OVTopBarView::showRandomGlint() {
  const float W = width(), H = height();
  const float y = H - m_Glint2->height();
  const float w1 = m_Glint1->width(), h1 = m_Glint1->height();
  const bool leftToRight = random() % 2 == 0;
  const uint32_t k = random() % 3;
  // A k of 0 makes both ends 400 wide; 1 narrows the left end to 200 and 2 the right end, so the
  // glint can grow or shrink on its way.
  const float leftWidth = k == 1 ? 200 : 400, rightWidth = k == 2 ? 200 : 400;
  // The mask keeps 31 bits and the division by 2 to the 31st brings them into [0, 1), so each
  // alpha is at least 0 and below 0.6.
  const float a1 = static_cast<float>((random() & 0x7fffffff) / 2147483648.0 * 0.6);
  const float a2 = static_cast<float>((random() & 0x7fffffff) / 2147483648.0 * 0.6);
  const ov::kit::Rect left{-w1, y, leftWidth, h1}, right{W, y + 2, rightWidth, h1};
  m_Glint1->setAlpha(a1);
  m_Glint1->setFrame(leftToRight ? left : right);
  // The block holds one reference, which a std::function keeps without allocating.
  const struct {
    ov::kit::View *glint1, *glint2;
    ov::kit::Rect to;
    float alpha1, alpha2;
  } run{m_Glint1.get(), m_Glint2.get(), leftToRight ? right : left, a1, a2};
  // The block holds run by reference, so it must not be kept beyond this call. The alphas cross
  // over: the moving glint goes from a1 to a2 while the resting one goes to a1.
  ov::kit::animateInSteps(0.6, kGlintStep, ov::kit::Curve::EaseInOut, [&run] {
    run.glint1->setAlpha(run.alpha2);
    run.glint1->setFrame(run.to);
    run.glint2->setAlpha(run.alpha1);
  });
  // The timer that fired, again: a run for the life of the program takes no memory.
  ov::RunLoop::main().reschedule(m_PLTGlintTimer, 10 + random() % 30);
}
