/*
 * Runs the strip that slides in and out at the left edge of the screen, carrying the time dials,
 * two turning rings and falling glints of light. It is one shared object: the constructor builds
 * it hidden, and getShared registers it with the fader once a shared pointer owns it. show
 * switches the dials' clock following and the rings together with the slide, so they stay in step.
 * The two falling glints run apart from that, each on a one-shot timer whose callback starts a
 * fall and sets the timer again. Notifications resize the strip, fade it or restart the glints.
 */
#include "ui/OVTimeWidgetView.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"

using ov::kit::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRingStep = 1.0 / 8;  // seconds between the rings' steps
// The glints fall in steps too: the quick one by less than half its length a
// step, the slow one by a few points; either way the window draws a frame a
// step, not one every display period for the whole fall.
constexpr double kQuickGlintStep = 1.0 / 24;
constexpr double kSlowGlintStep = 1.0 / 15;

// Holds the replacement source for random(); an empty function means the default generator is
// used. It is returned by reference so the setter and the reset can assign to it.
std::function<double()>& randomSource() {
  static std::function<double()> source;
  return source;
}

// The fixed seed makes the glints follow the same sequence in each run until a source is set.
std::mt19937& defaultGenerator() {
  static std::mt19937 generator(29);
  return generator;
}

}  // namespace

OVTimeWidgetView& OVTimeWidgetView::getObject() { return *getShared(); }

std::shared_ptr<OVTimeWidgetView> OVTimeWidgetView::getShared() {
  using Instance = ov::Singleton<OVTimeWidgetView>;
  return Instance::getShared(
      [] {
        float w = 0, h = 0;
        getScreenSize(w, h);
        // Starts one strip width left of the screen edge, at full screen height, so nothing shows
        // before the first show(…, true).
        return std::make_shared<OVTimeWidgetView>(Rect{-kWidth, 0, kWidth, h});
      },
      [](OVTimeWidgetView& strip) {
        strip.m_Fadable->registerFadableView(Instance::existingShared(), 0.0f, 1.0f, 0.5f);
      });
}

OVTimeWidgetView* OVTimeWidgetView::existing() { return ov::Singleton<OVTimeWidgetView>::existing(); }

void OVTimeWidgetView::resetForTesting() {
  if (std::shared_ptr<OVTimeWidgetView> old = ov::Singleton<OVTimeWidgetView>::take()) old->removeFromSuperview();
  // Dropping the source and seeding again puts random() back at the start of its default sequence,
  // so one test's draws do not depend on another's.
  randomSource() = nullptr;
  defaultGenerator().seed(29);
}

void OVTimeWidgetView::setRandomSource(std::function<double()> source) {  // offered
  randomSource() = std::move(source);
}

double OVTimeWidgetView::random() const {
  if (randomSource()) return randomSource()();
  return std::uniform_real_distribution<double>(0.0, 1.0)(defaultGenerator());
}

OVTimeWidgetView::OVTimeWidgetView(Rect frame)
    : View(frame), m_TimeWidgetAlpha(getDeviceClass() == OVDeviceClassTablet ? 1.0 : 0.5) {
  const Rect inside{0, 0, frame.width, frame.height};
  m_Overlay = std::make_shared<OVTimeWidgetOverlay>(inside);
  m_BackgroundStrip = std::make_shared<ov::kit::ImageView>(
      ov::kit::Bitmap::named("timestrip_background_dark_blue_inverted_alpha4_vert_short.png"), inside);
  m_BackgroundStrip->setAlpha(static_cast<float>(m_TimeWidgetAlpha));
  // The order of these calls sets the layers from back to front: glints, rings, background, then
  // the dials on top. The background image must exist already, because initSFX reads its width,
  // but it is added as a subview only after the rings.
  initSFX();
  initAnimations(inside);
  setAlpha(0.8f);
  setBackgroundColor(ov::kit::Color::clear());
  setClipsToBounds(true);
  addSubview(m_BackgroundStrip);
  namespace N = OVNotificationName;
  m_Observer.observe(
      {N::lockedTarget, N::unlockedFromTarget, N::orientationChanged, N::showWUFromObservatory, N::clearWindows},
      [this](const ov::Notification& n) { handleNotifications(n); });
  addSubview(m_Overlay);
  // Needs the overlay and the rings to exist. It also ends the turning that initAnimations has
  // just started and tells the overlay, which begins as on screen, that it is not.
  show(0, false);
  // The fader holds the strip weakly: it registers once the strip is owned (getShared).
  m_Fadable = std::make_unique<OVFadable>();
}

OVTimeWidgetView::~OVTimeWidgetView() {
  // The timer callbacks hold a plain `this`, so both timers must be stopped before the strip goes
  // away.
  if (m_RandomGlint1Timer) m_RandomGlint1Timer->invalidate();
  if (m_RandomGlint2Timer) m_RandomGlint2Timer->invalidate();
}

void OVTimeWidgetView::initAnimations(Rect r) {
  const ov::kit::Color tint = OVThemeManager::getObject().getColorForTheme(28);
  if (!m_SpinningThingImageTintable) m_SpinningThingImageTintable = ov::kit::Bitmap::named("pick_circle_blue.png");
  // Without the image the rings are still laid out, as if it were 48 points square.
  const ov::kit::Size s = m_SpinningThingImageTintable ? m_SpinningThingImageTintable->size() : ov::kit::Size{48, 48};
  if (!m_SpinningThing1View) {
    m_SpinningThing1View = std::make_shared<ov::kit::ImageView>(m_SpinningThingImageTintable);
    m_SpinningThing1View->setTemplate(true);
    m_SpinningThing1View->setTintColor(tint);
    m_SpinningThing1View->setFrame({(r.width - s.width) / 2 - 4, 20, s.width, s.height});
    m_SpinningThing1View->setAlpha(1);
    addSubview(m_SpinningThing1View);
  }
  if (!m_SpinningThing2View) {
    m_SpinningThing2View = std::make_shared<ov::kit::ImageView>(m_SpinningThingImageTintable);
    m_SpinningThing2View->setTemplate(true);
    // The lower ring is 1.3 times the size and partly cut off by the strip's bottom edge: at 48
    // points it is 62.4 high but starts 40 above the bottom, so 22.4 points are clipped.
    m_SpinningThing2View->setFrame(
        {(r.width - 1.3f * s.width) / 2 - 4, r.height - 40, 1.3f * s.width, 1.3f * s.height});
    m_SpinningThing2View->setAlpha(1);
    m_SpinningThing2View->setTintColor(tint);
    addSubview(m_SpinningThing2View);
  }
  spin(true);
}

void OVTimeWidgetView::spin(bool on) {
  // Only while the strip is out: turning where nobody sees it would keep a
  // window drawing that otherwise rests.
  if (!m_SpinningThing1View || !m_SpinningThing2View) return;
  if (!on) {
    // Setting the value ends the running turn.
    m_SpinningThing1View->setRotation(0);
    m_SpinningThing2View->setRotation(0);
    return;
  }
  // A second show(…, true) must not throw the rings back to their starting angle. Checking one
  // ring is enough, as both are started and stopped together.
  if (ov::kit::Animator::shared().isAnimating(*m_SpinningThing1View, ov::kit::Animator::Property::Rotation)) return;
  // They turn slowly (their rims move a few points a second), so steps of an
  // eighth of a second look the same as the display's rate and cost an
  // eighth of the frames of an untouched window.
  ov::kit::animateKeyframes(*m_SpinningThing1View, ov::kit::KeyframeProperty::Rotation,
                            {0, static_cast<float>(kPi - 0.0001)}, 8, 0, {}, kRingStep);
  // The other way round: a half turn taken backwards.
  ov::kit::animateKeyframes(*m_SpinningThing2View, ov::kit::KeyframeProperty::Rotation,
                            {0, static_cast<float>(-(kPi - 0.0001))}, 4, 0, {}, kRingStep);
}

// Runs at construction and again on showWUFromObservatory. The views are made once; a later call
// puts them back in place and starts both waits of 10 seconds afresh.
void OVTimeWidgetView::initSFX() {
  const bool night = OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::NightVision);
  const float bgWidth = m_BackgroundStrip ? m_BackgroundStrip->width() : kWidth;
  if (!m_BlueGlint) {
    m_BlueGlint = std::make_shared<ov::kit::ImageView>(
        ov::kit::Bitmap::named(night ? "glint_horizontal_red.png" : "glint_vertical_green.png"));
    insertSubview(m_BlueGlint, 0);
  }
  // The falls change only y and alpha, so the x and size set here hold for the glint's whole life.
  m_BlueGlint->setFrame({bgWidth - 3, 150, 3, 150});
  m_BlueGlint->setAlpha(1);
  // The old timer has to go first, or it would keep setting itself again beside the new one and
  // falls would come twice as often.
  if (m_RandomGlint1Timer) m_RandomGlint1Timer->invalidate();
  m_RandomGlint1Timer = ov::RunLoop::main().scheduleTimer(10, false, [this](ov::Timer&) { showRandomGlint1(); });
  m_RandomGlint1Timer->setQuiet(true);  // a fall shows as view changes

  if (!m_PurpleGlint) {
    m_PurpleGlint = std::make_shared<ov::kit::ImageView>(
        ov::kit::Bitmap::named(night ? "glint_horizontal_red.png" : "glint_vertical_purpler.png"));
    insertSubviewAbove(m_PurpleGlint, m_BlueGlint.get());
  }
  m_PurpleGlint->setAlpha(1);
  m_PurpleGlint->setFrame({bgWidth - 6, 700, 3, 150});
  if (m_RandomGlint2Timer) m_RandomGlint2Timer->invalidate();
  m_RandomGlint2Timer = ov::RunLoop::main().scheduleTimer(10, false, [this](ov::Timer&) { showRandomGlint2(); });
  m_RandomGlint2Timer->setQuiet(true);
}

// A fall, every few seconds for the life of the program, takes no memory:
// its timer is the one that fired, started again, and the block of changes
// holds one reference (a std::function keeps that without allocating).
namespace {
struct Fall {
  ov::kit::ImageView* glint;
  Rect to;
  float alpha;
};
void fall(double seconds, double step, const Fall& fall) {
  // The block refers to `fall`, which the callers pass as a temporary, so this relies on
  // animateInSteps running the block before it returns.
  ov::kit::animateInSteps(seconds, step, ov::kit::Curve::EaseInOut, [&fall] {
    fall.glint->setFrame(fall.to);
    fall.glint->setAlpha(fall.alpha);
  });
}
}  // namespace

void OVTimeWidgetView::showRandomGlint1() {
  glint1(m_BlueGlint);
  // The timer does not repeat, so without this there would be a single fall. The wait of 10
  // seconds is far longer than the fall of 0.6.
  ov::RunLoop::main().reschedule(m_RandomGlint1Timer, 10);
}

// Places the glint just above the top edge at alpha u1, then lets it fall past the bottom while
// its alpha moves to u2. With u1 = 0.2 and u2 = 0.9 it brightens on the way down.
void OVTimeWidgetView::glint1(const std::shared_ptr<ov::kit::ImageView>& glint) {
  const double u1 = random(), u2 = random();
  // The value is dropped, but the draw still moves the sequence on; removing it would shift all
  // later values from a seeded or replaced source.
  random();
  Rect f = glint->frame();
  f.y = -f.height;
  glint->setFrame(f);
  glint->setAlpha(static_cast<float>(u1));
  f.y = height();
  fall(0.6, kQuickGlintStep, {glint.get(), f, static_cast<float>(u2)});
}

void OVTimeWidgetView::showRandomGlint2() {
  glint2(7.5f, m_PurpleGlint);
  // Gives a wait of 20 to 79 seconds. A draw of 0.5 becomes 1073741823, whose remainder by 60 is
  // 3, so the next fall comes after 23 seconds. Even the shortest wait outlasts the 7.5 second
  // fall.
  const int whole = static_cast<int>(random() * 2147483647.0);
  ov::RunLoop::main().reschedule(m_RandomGlint2Timer, 20 + whole % 60);
}

void OVTimeWidgetView::glint2(float seconds, const std::shared_ptr<ov::kit::ImageView>& glint) {
  const double u1 = random(), u2 = random(), u3 = random();
  random();
  Rect f = glint->frame();
  f.y = -f.height;
  glint->setFrame(f);
  glint->setAlpha(static_cast<float>(0.8 * u1));
  // The end point varies over 1500 points upwards from the bottom edge. In a strip 800 high, u3 =
  // 0.5 ends the fall at 50, while u3 = 0.8 gives -400, above the strip, and nothing is seen that
  // time.
  f.y = static_cast<float>(height() - 1500 * u3);
  fall(seconds, kSlowGlintStep, {glint.get(), f, static_cast<float>(0.8 * u2)});
}

// Marks the height of the sun or moon at the strip's right edge, larger and brighter the further
// left `rect` lies. Both markers are made on the first call, whichever body is asked for.
void OVTimeWidgetView::showObjectGlint(Rect rect, int which) {
  if (!m_SunGlint) {
    m_SunGlint = std::make_shared<ov::kit::ImageView>(ov::kit::Bitmap::named("glint_vertical_yellow.png"));
    m_MoonGlint = std::make_shared<ov::kit::ImageView>(ov::kit::Bitmap::named("glint_vertical_white.png"));
    addSubview(m_SunGlint);
    addSubview(m_MoonGlint);
  }
  if (which != kSun && which != kMoon) return;
  const float s = std::min(width(), height());
  float sw = 0, sh = 0;
  getScreenSize(sw, sh);
  // Avoids dividing by zero when the strip's shorter side equals the screen width.
  const double divisor = sw == s ? 1.0 : sw - s;
  // Is 1 when rect.x equals s and 0 at the screen's right edge. With sw = 400, s = 100 and a rect
  // at x 250, y 200, height 60, f is 0.5 and m is 30; the sun's marker is then 45 high, starts at
  // y 207.5 to stay centred on the rect, and has alpha 0.5.
  const double f = (sw - rect.x) / divisor;
  const double m = std::clamp(rect.height * f, 20.0, 100.0);
  const double alpha = std::clamp(f, 0.1, 0.75);
  const double h = which == kSun ? 1.5 * m : m;
  auto& marker = which == kSun ? m_SunGlint : m_MoonGlint;
  marker->setFrame({s - 3, static_cast<float>(rect.y + rect.height / 2 - h / 2), 2, static_cast<float>(h)});
  marker->setAlpha(static_cast<float>(alpha));
}

// `which` is true to bring the strip out and false to put it away. The overlay and the rings
// switch at once, before the slide has finished.
void OVTimeWidgetView::show(float duration, bool which) {
  float sw = 0, sh = 0;
  getScreenSize(sw, sh);
  const Rect f = frame();
  std::weak_ptr<View> weak = weak_from_this();
  if (which)
    m_Overlay->startRealTime();
  else
    m_Overlay->stopRealTime();
  m_Overlay->setOnScreen(which);
  spin(which);
  // Coming out takes the current screen height; going in keeps the height and moves the strip left
  // by its own width.
  const Rect to = which ? Rect{0, f.y, f.width, sh} : Rect{-f.width, f.y, f.width, f.height};
  ov::kit::animate(
      duration, [&] { setFrame(to); },
      [overlay = std::weak_ptr<View>(m_Overlay)](bool) {
        // The overlay is held weakly because the strip may be gone by the time the slide ends.
        if (auto o = overlay.lock()) o->setNeedsDisplay();
      });
}

void OVTimeWidgetView::handleNotifications(const ov::Notification& note) {
  namespace N = OVNotificationName;
  if (note.name == N::orientationChanged) {
    float sw = 0, sh = 0;
    getScreenSize(sw, sh);
    const Rect inside{0, 0, width(), sh};
    m_BackgroundStrip->setFrame(inside);
    m_Overlay->setFrame(inside);
    // Keeps x, so a hidden strip stays hidden and one that is out stays out when the screen turns.
    setFrame({frame().x, frame().y, width(), sh});
    m_BackgroundStrip->setNeedsDisplay();
  } else if (note.name == N::clearWindows) {
    const bool cleared = OVPrefs::getObject().isOn(OVPrefFlag::FloatingWindowsCleared);
    const float to = cleared ? 0.0f : static_cast<float>(m_TimeWidgetAlpha);
    ov::kit::animate(0.5, [&] { setAlpha(to); });
  } else if (note.name == N::showWUFromObservatory) {
    initSFX();
  } else if (note.name == N::lockedTarget) {
    syncTimeWidgetAnimation(true);
  } else if (note.name == N::unlockedFromTarget) {
    syncTimeWidgetAnimation(false);
  }
}
