/*
 * Runs the app's shell inside a test, either off-screen or in a real window on an X display, and
 * gives it touches, keys and text as a user would. Gestures are built from queue() and frames():
 * the first hands over an event, the second turns the shell so that the event is taken. When
 * m_Input is set, events go through the X server and frames become wall-clock time; otherwise they
 * go straight into the surface's queue and turns are counted. A harness is built, optionally
 * switched to a window, started, and then driven. The free functions below set up the sky, find
 * rows and views, and measure what was drawn.
 */
#include "ShellHarness.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <thread>

#include <SDL2/SDL_keycode.h>

#include "app/OVShellOptions.h"
#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "gfx/MATRIX.h"
#include "online/OVHelpTopicViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/TableView.h"
#include "settings/OVPrefsTopicViewController.h"
#include "settings/OVPrefsViewController.h"
#include "skyview/OVSkyviewES2.h"
#include "support/StartedBefore.h"
#include "support/TestSupport.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"

ShellHarness::ShellHarness(int width, int height, const std::string& commandURL, bool phone, bool firstRun) {
  m_Home = firstRun ? ovtest::isolateUserFolders() : ovtest::startedBeforeFolders();
  m_Options.headless = true;
  m_Options.frames = 0;  // as many as the test turns
  m_Options.width = width;
  m_Options.height = height;
  m_Options.commandURL = commandURL;
  m_Options.phone = phone;
  makeShell();
}

// Replaces any earlier shell with one built from the current m_Options, so options have to be set
// before this runs. The hook captures this, which ties the shell to the harness's address.
void ShellHarness::makeShell() {
  m_Shell = std::make_unique<OVShell>(m_Options);
  // Off-screen, a turn draws what a window would draw then: nothing when
  // nothing on the screen changed, the interface's changed parts over the
  // kept sky when only they did (drawEveryTurn before start draws every turn
  // whole).
  if (m_Options.headless) m_Shell->drawLikeAWindowForTesting();
  // The hook reads m_EmptyAll, m_Kept and m_Layers when it is run, not when it is set, so a test
  // can still fill them after construction. Emptying comes first: a slot that is in both passes
  // ends with the test's layer, not the null one.
  m_Shell->setSkyLayersHook([this] {
    if (m_EmptyAll)
      for (const auto& [slot, entry] : OVSkyLayers::entries())
        if (std::find(m_Kept.begin(), m_Kept.end(), slot) == m_Kept.end())
          OVSkyLayers::registerFactory(slot, [](OVSkyviewES2&) { return nullptr; });
    // The init-capture gives each factory its own copy of the layer handle, since the loop's
    // binding is gone by the time a factory is called. Repeated calls of one factory return that
    // same layer.
    for (const auto& [slot, layer] : m_Layers)
      OVSkyLayers::registerFactory(slot, [layer = layer](OVSkyviewES2&) { return layer; });
  });
}

// Has to come before start(), because it discards the shell the constructor made and builds a new
// one that isn't headless.
bool ShellHarness::inAWindow(const std::string& display) {
  m_Input = std::make_unique<ovtest::XInput>(display);
  if (!m_Input->ready()) return false;
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. If
  // DISPLAY was unset, m_DisplayBefore stays empty and the destructor unsets the variable again.
  if (const char* before = std::getenv("DISPLAY")) m_DisplayBefore = before;
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  m_Options.headless = false;
  makeShell();
  return true;
}

// A started shell is finished, and its context made current, before the app's shared state is
// reset, so GL calls made during the reset have a context. The shell is destroyed before DISPLAY
// is put back.
ShellHarness::~ShellHarness() {
  if (m_Started) {
    m_Shell->finish();
    m_Shell->surface().makeCurrent();
    OVShell::resetForTesting();
  }
  m_Shell.reset();
  if (m_Input) {
    if (m_DisplayBefore)
      setenv("DISPLAY", m_DisplayBefore->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
}

// Replaces the folders the constructor picked, including those of a first run.
void ShellHarness::chartAtLaunch() { m_Home = ovtest::startedBeforeFolders({OVPrefFlag::ObservatoryDisplayFirst}); }

// The m_Show..., m_KeepSplash and m_DrawSettleFrames switches are read here, so they must be set
// beforehand. m_Started stays true when a window check below fails, so the destructor still
// finishes the shell.
bool ShellHarness::start() {
  m_Started = m_Shell->start();
  if (!m_Started) return false;
  if (m_Input) {
    if (m_Shell->surface().isHeadless()) {
      ADD_FAILURE() << "no window opened on " << std::getenv("DISPLAY");
      return false;
    }
    // The window's place on the screen, once the server shows it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The shell keeps turning while the wait lasts, so the window's own events are handled. The
    // origin found here is what giveThroughTheServer() adds to each position.
    while (!m_Input->windowOrigin(m_Options.width, m_Options.height, m_WindowX, m_WindowY)) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the window never showed on the X screen";
        return false;
      }
      m_Shell->turn();
    }
  }
  if (!m_ShowTimeStrip)
    if (OVTimeWidgetView* strip = OVTimeWidgetView::existing()) strip->show(0, false);
  if (!m_ShowToolbar)
    if (OVToolbarManager* toolbar = OVToolbarManager::existing()) toolbar->hamburgerButton()->setHidden(true);
  if (!m_ShowControls) hideControls();
  // Settling comes last so that its frames already show the strip, toolbar and controls as the
  // test wants them.
  if (!m_KeepSplash) settle();
  return true;
}

void ShellHarness::deepSkyChart() {
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Clear, OVPrefFlag::NGCObjects,
                          OVPrefFlag::DeepSkyLegend})
    prefs.turnOff(flag);
  for (OVPrefFlag flag : {OVPrefFlag::ChartMode, OVPrefFlag::QuickPickOnTap, OVPrefFlag::DeepSky}) prefs.turnOn(flag);
  frames(2);
}

void ShellHarness::settle() {
  // The first turn runs the work the launch dispatched, which starts its
  // animations (an alert's entrance) on the clock.
  frames(1);
  // Only a virtual clock can be stepped without drawing. With another clock, or before the sky
  // view exists, all the settling frames are turned in full.
  auto* clock = dynamic_cast<ov::VirtualClock*>(&ov::Clock::current());
  if (m_DrawSettleFrames || !clock || !OVSkyviewES2::exists()) {
    frames(kSettleFrames - 1);
    return;
  }
  // A frame not drawn still has its step of the clock, its turn of the loop
  // (the timers, the clock's tick among them, and the work dispatched to the
  // main thread) and its camera update, as a drawn frame would.
  OVSkyviewES2& sky = OVSkyviewES2::getObject();
  // The total stays kSettleFrames, counting the first turn above and the drawn ones below. With 90
  // and 5, for example, it is 1 + 85 + 4 = 90.
  for (int i = 0; i < kSettleFrames - kDrawnSettleFrames; ++i) {
    clock->advance(1.0 / 60.0);
    ov::RunLoop::main().runOnce();
    sky.handlePositionUpdates();
  }
  frames(kDrawnSettleFrames - 1);
}

void ShellHarness::hideControls() {
  if (OVDisplayManager* display = OVDisplayManager::existing()) display->removeControlsForTesting();
}

// In a window, n is a duration and not a count: frames(30) turns the shell for half a second,
// however many turns that takes. There, frames(0) still turns once, while off-screen it does
// nothing.
void ShellHarness::frames(int n) {
  if (m_Input) {
    turnFor(n / 60.0);
    return;
  }
  for (int i = 0; i < n; ++i) m_Shell->turn();
}

void ShellHarness::turnFor(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    m_Shell->turn();
  } while (std::chrono::steady_clock::now() < end);
}

// Off-screen the event only waits in the queue, so the caller must turn frames before looking for
// its effect. Through the X server, touch only selects the mouse button and fingers is not used.
void ShellHarness::queue(ov::SurfaceEvent::Kind kind, Point p, int64_t touch, float delta, int fingers) {
  ov::SurfaceEvent e;
  e.kind = kind;
  e.x = p.x;
  e.y = p.y;
  e.touchId = touch;
  e.delta = delta;
  e.fingers = fingers;
  if (m_Input) {
    giveThroughTheServer(e);
    return;
  }
  m_Shell->surface().queueEvent(e);
}

void ShellHarness::giveThroughTheServer(const ov::SurfaceEvent& e) {
  using K = ov::SurfaceEvent::Kind;
  // The window's points are the screen's pixels (no scaling on the test's server).
  const int x = m_WindowX + static_cast<int>(std::lround(e.x)), y = m_WindowY + static_cast<int>(std::lround(e.y));
  const unsigned button = e.touchId == ov::kRightButtonTouch ? 3 : 1;
  switch (e.kind) {
    case K::PointerDown:
      m_Input->move(x, y);
      m_Input->press(button);
      break;
    case K::PointerMove: m_Input->move(x, y); break;
    case K::PointerUp:
      m_Input->move(x, y);
      m_Input->release(button);
      break;
    case K::Wheel:
      m_Input->move(x, y);
      // X reports a wheel as buttons, 4 for up and 5 for down, with one press and release per
      // notch. A delta of -2.6 gives three strokes of button 5, and 0.4 rounds to none.
      for (int i = 0; i < static_cast<int>(std::lround(std::fabs(e.delta))); ++i) {
        const unsigned wheel = e.delta > 0 ? 4 : 5;
        m_Input->press(wheel);
        m_Input->release(wheel);
      }
      break;
    default: ADD_FAILURE() << "this event cannot be given through the X server"; break;
  }
}

// The last move lands on the end point itself: from x = 100 to 200 in 4 steps the moves are at
// 125, 150, 175 and 200. With steps at 0 there are no moves and no division. The rest frames hold
// the pointer still, so the release comes that much after the last move.
void ShellHarness::drag(Point from, Point to, int steps, int rest, int64_t touch) {
  using K = ov::SurfaceEvent::Kind;
  queue(K::PointerDown, from, touch);
  frames();
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    queue(K::PointerMove, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, touch);
    frames();
  }
  frames(rest);
  queue(K::PointerUp, to, touch);
  frames();
}

void ShellHarness::hold(Point at, double seconds) {
  queue(ov::SurfaceEvent::Kind::PointerDown, at);
  // Rounding up and adding a frame carries the press past the asked time: 0.5 seconds becomes 31
  // frames at 60 a second.
  frames(static_cast<int>(std::ceil(seconds * 60)) + 1);
  queue(ov::SurfaceEvent::Kind::PointerUp, at);
  frames();
}

void ShellHarness::click(Point at) {
  queue(ov::SurfaceEvent::Kind::PointerDown, at);
  frames();
  queue(ov::SurfaceEvent::Kind::PointerUp, at);
  frames();
}

void ShellHarness::doubleClick(Point at) {
  click(at);
  click(at);
}

void ShellHarness::wheel(Point at, float steps) {
  queue(ov::SurfaceEvent::Kind::Wheel, at, 0, steps);
  frames();
}

void ShellHarness::pressKey(int key) {
  if (m_Input) {
    // X keysyms of the keys a test strikes: the printable ASCII ones are their characters.
    unsigned long keysym = 0;
    // These three keys have codes below 0x20, outside the printable range tested last, so they
    // need their own keysyms. A letter such as 'a' (0x61) passes through as it is.
    if (key == SDLK_ESCAPE)
      keysym = 0xff1b;
    else if (key == SDLK_RETURN)
      keysym = 0xff0d;
    else if (key == SDLK_BACKSPACE)
      keysym = 0xff08;
    else if (key >= 0x20 && key < 0x7f)
      keysym = static_cast<unsigned long>(key);
    if (keysym == 0) {
      ADD_FAILURE() << "the key " << key << " cannot be struck through the X server";
      return;
    }
    m_Input->strike(keysym);
    frames(2);
    return;
  }
  // The press and the release are separate events with frames turned after each, so the shell sees
  // the key down before it comes up.
  for (auto kind : {ov::SurfaceEvent::Kind::Key, ov::SurfaceEvent::Kind::KeyUp}) {
    ov::SurfaceEvent e;
    e.kind = kind;
    e.key = key;
    m_Shell->surface().queueEvent(e);
    frames();
  }
}

void ShellHarness::type(const std::string& text) {
  if (m_Input) {
    for (char c : text) {
      // An upper-case letter would need Shift held as well, and a strike gives one key. A byte of
      // a multi-byte UTF-8 character is refused whether char is signed (negative, so below 0x20)
      // or unsigned (above 0x7f). Characters before the refused one have already been typed.
      if (c < 0x20 || c >= 0x7f || std::isupper(static_cast<unsigned char>(c))) {
        ADD_FAILURE() << "only lower-case ASCII is typed through the X server";
        return;
      }
      m_Input->strike(static_cast<unsigned long>(c));
      frames();
    }
    return;
  }
  for (size_t i = 0; i < text.size();) {
    // Continuation bytes have 10 as their top two bits, so n grows until the next lead byte or the
    // end of the text. "aé" is three bytes and gives two events, one of 1 byte and one of 2.
    size_t n = 1;  // one UTF-8 character
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    ov::SurfaceEvent e;
    e.kind = ov::SurfaceEvent::Kind::TextInput;
    text.copy(e.text, n, i);
    m_Shell->surface().queueEvent(e);
    frames();
    i += n;
  }
}

// Turns no frames itself; off-screen, the queued event waits for the caller's next turn.
void ShellHarness::resize(int width, int height) {
  m_Shell->surface().resize(width, height);
  if (m_Input) return;  // the window's system tells the program
  ov::SurfaceEvent e;
  e.kind = ov::SurfaceEvent::Kind::Resized;
  e.width = width;
  e.height = height;
  m_Shell->surface().queueEvent(e);
}

// When the finger can't tap the row, returns false at once without turning the settling frames.
bool ShellHarness::tapRow(ov::kit::TableView& table, ov::kit::IndexPath row, int settle) {
  if (!finger().tapRow(table, row)) return false;
  frames(settle);
  return true;
}

// Both callbacks hold this, so the finger must not outlive the harness. Waits are turned into
// frames at 60 a second: 0.25 seconds is 15.
ovtest::ScreenFinger ShellHarness::finger() {
  return ovtest::ScreenFinger(
      [this](const ov::SurfaceEvent& e) {
        if (m_Input)
          giveThroughTheServer(e);
        else
          m_Shell->surface().queueEvent(e);
      },
      [this](double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); });
}

ov::Image ShellHarness::picture() { return m_Shell->surface().shownPixels(); }

// Projects the point with the frame's own matrices, so m_Last tells where the sky's drawing puts
// it. A point off to the side of the view still sets m_Last, to a position outside the picture.
void PointLayer::draw(const Visual& visual, const OVSkyPass&) {
  double p[4];
  sphericalToXYZ(p[0], p[1], p[2], m_RA, m_Dec, 23936.0);
  p[3] = 1;
  MATRIXD mvp;
  matrixMultiplyD(mvp, visual.projection, m_J2000 ? visual.catalogueModelview : visual.celestialModelview);
  double c[4];
  matrixTransformVectorD(c, p, mvp);
  // Cleared first so that a point behind the eye leaves no position from an earlier frame. There w
  // is not positive, and dividing by it would mirror the point into view or fail at zero.
  m_Last.reset();
  if (c[3] <= 0) return;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Maps -1..1 to the viewport's pixels. In an 800 by 600 viewport at the origin, 0.5 on both axes
  // gives x = 600 and y = 450. GL counts y from the bottom, so m_Last holds h - y, which is 150
  // for a height of 600.
  const double x = viewport[0] + (c[0] / c[3] * 0.5 + 0.5) * viewport[2];
  const double y = viewport[1] + (c[1] / c[3] * 0.5 + 0.5) * viewport[3];
  int w = 0, h = 0;
  ov::GLSurface::drawableSize(w, h);
  m_Last = ShellHarness::Point{static_cast<float>(x), static_cast<float>(h - y)};
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // A scissored clear paints a 3 by 3 square around the pixel holding the point without a shader
  // or buffers: x = 600.4 covers columns 599 to 601. The clear colour is shared GL state, so it is
  // put back for whatever clears next.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(std::floor(x)) - 1, static_cast<GLint>(std::floor(y)) - 1, 3, 3);
  glClearColor(1, 0.2f, 0.2f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

// Returns the mean position of the pixels whose first channel is strictly above the threshold. Two
// separate spots therefore give a point between them, not the brighter one.
std::optional<ShellHarness::Point> brightSpot(const ov::Image& picture, int threshold) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.pixel(x, y)[0] > threshold) {
        // The half moves from a pixel's corner to its centre, so columns 599 to 601 average 600.5.
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
  if (n == 0) return std::nullopt;
  return ShellHarness::Point{static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

// Posts the command at once and also returns the URL, so a caller can hand the same one to a
// harness at launch. Angles come in degrees and are stored in radians.
std::string goHomeAt(double latDeg, double lonDeg, int year, int month, int day, int hour, int minute) {
  OVPrefs::getObject().setLatLong(OVLocationHome, static_cast<float>(latDeg * kRadiansPerDegree),
                                  static_cast<float>(lonDeg * kRadiansPerDegree), std::nullopt);
  char url[160];
  // Five ints of the widest kind still fit in the 160 bytes along with the fixed text.
  std::snprintf(url, sizeof url, "orvane://commandURL?year=%d&month=%d&day=%d&hour=%d&min=%d&GMT=1", year, month, day,
                hour, minute);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
  return url;
}

void stillSky(std::optional<bool> chartMode) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::CompassAiming);
  prefs.turnOff(OVPrefFlag::Slew);
  // An empty optional equals neither true nor false, so by default ChartMode stays as it was.
  if (chartMode == true) prefs.turnOn(OVPrefFlag::ChartMode);
  if (chartMode == false) prefs.turnOff(OVPrefFlag::ChartMode);
}

// Turns at least one frame before asking done, and gives up after ten seconds of real time.
// Returning false records no test failure; that is left to the caller.
bool framesUntil(ShellHarness& shell, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    shell.frames(1);
    if (done()) return true;
    // Off-screen frames don't wait for real time, so the pause gives work on other threads a
    // chance to finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Does nothing unless the environment variable names a folder.
void keepPicture(const ov::Image& picture, const std::string& name) {
  if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) picture.savePNG(std::string(dir) + "/" + name);
}

void postNotification(std::string_view name) { ov::NotificationCenter::defaultCenter().post(name); }

// Searches depth first and counts v itself, so the first table in subview order wins. The pointer
// belongs to the view tree and is not to be kept beyond it.
ov::kit::TableView* findTable(ov::kit::View& v) {
  if (auto* t = dynamic_cast<ov::kit::TableView*>(&v)) return t;
  for (const auto& sub : v.subviews())
    if (auto* t = findTable(*sub)) return t;
  return nullptr;
}

int helpTopicRow(const std::string& type) {
  const auto& topics = OVHelpTopicViewController::getObject()->topics();
  // Entries without a dictionary never match but still count, so the result is an index into the
  // whole topic list.
  for (size_t i = 0; i < topics.size(); ++i)
    if (topics[i].dict() && ov::getString(*topics[i].dict(), "type") == type) return static_cast<int>(i);
  ADD_FAILURE() << "no help topic of type " << type;
  return -1;
}

// A missing command records a failure, which doesn't stop the test, and returns 0 where the topic
// lookups return -1.
int rowOf(const OVPrefsViewController& screen, const std::string& command) {
  const auto& list = screen.menuList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].command == command) return static_cast<int>(i);
  ADD_FAILURE() << "no row " << command;
  return 0;
}

int topicRow(const OVPrefsTopicViewController& list, const std::string& topic) {
  for (size_t i = 0; i < list.topics().size(); ++i)
    if (list.topics()[i].topic == topic) return static_cast<int>(i);
  ADD_FAILURE() << "no settings topic " << topic;
  return -1;
}

// The rectangle is in v's own coordinates, not its parent's.
ShellHarness::Point centreInWindow(const ov::kit::View& v, ov::kit::Rect r) {
  const ov::kit::Point p = v.convertToWindow({r.midX(), r.midY()});
  return {p.x, p.y};
}

// Starts from the bounds' origin, which need not be zero, as in a scrolled view. Only the corner
// is converted; the size is the view's own.
ov::kit::Rect frameInWindow(const ov::kit::View& v) {
  const ov::kit::Point o = v.convertToWindow({v.bounds().x, v.bounds().y});
  return {o.x, o.y, v.width(), v.height()};
}
