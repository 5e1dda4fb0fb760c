#pragma once
// The whole program in the test's own process: the shell started headless
// in user folders of its own, turned frame by frame on its virtual clock
// (1/60 s a frame), with input queued on its off-screen surface and layers
// of the test in the sky view's slots. At the end it quits as the program
// does and forgets every singleton, so the next test starts afresh.
//
//   ShellHarness shell(320, 240);
//   shell.setLayer(OVSkyLayerSlot::StarEngine, std::make_shared<PointLayer>(ra, dec));
//   ASSERT_TRUE(shell.start());
//   shell.drag({160, 120}, {280, 120});
//   ov::Image picture = shell.picture();
//
// Points are window points with the origin at the upper left; off-screen a
// point is a pixel.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/OVShell.h"
#include "app/OVShellOptions.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Geometry.h"
#include "platform/media/Image.h"
#include "skyview/OVSkyLayer.h"
#include "support/ScreenFinger.h"
#include "support/XInput.h"

class OVPrefsTopicViewController;
class OVPrefsViewController;
namespace ov::kit {
class TableView;
class View;
struct IndexPath;
}  // namespace ov::kit

class ShellHarness {
 public:
  struct Point {
    float x = 0, y = 0;
  };

  // The user folders are those of a program that started before (no
  // first-run question, no What's Up chart at launch; support/StartedBefore.h)
  // unless `firstRun` asks for fresh ones.
  ShellHarness(int width, int height, const std::string& commandURL = {}, bool phone = false, bool firstRun = false);
  ~ShellHarness();
  ShellHarness(const ShellHarness&) = delete;
  ShellHarness& operator=(const ShellHarness&) = delete;

  // Puts a layer in a slot (before start); it draws under the rule the
  // program registers for the slot.
  void setLayer(OVSkyLayerSlot slot, std::shared_ptr<OVSkyLayer> layer) { m_Layers[slot] = std::move(layer); }
  // Leaves every slot the program registers empty but these, and those
  // given a layer with setLayer (before start).
  void emptyLayersBut(std::vector<OVSkyLayerSlot> kept = {}) {
    m_EmptyAll = true;
    m_Kept = std::move(kept);
  }
  // The folders of a program started before with its first start's settings
  // (flag 128 off): the What's Up chart opens at launch (before start).
  void chartAtLaunch();
  // Deep sky alone in chart mode, a tap's quick pick on (after start): compass
  // aiming, slews, Clear, the NGC objects and the deep-sky legend off; two
  // frames turned so the view takes it.
  void deepSkyChart();
  // Keeps the time strip on the screen (before start). Without it the strip
  // is slid out at once, so pictures of the sky hold no interface.
  void showTimeStrip() { m_ShowTimeStrip = true; }
  // Keeps the hamburger button on the screen (before start). Without it the
  // button is hidden, so pictures of the sky hold no interface.
  void showToolbar() { m_ShowToolbar = true; }
  // Starts the program; the first frame is drawn by the first turn. Unless
  // the test keeps the splash (keepSplash, before start), start lets the
  // second in which the sky fades in over the splash go by (kSettleFrames
  // frames), so the test's own frames show the sky. Only the first frame and
  // the last kDrawnSettleFrames - 1 are drawn; each frame between has what
  // a drawn frame has but the picture: its step of the clock, its turn of
  // the loop (timers and dispatched work) and its camera update. A test whose
  // picture at start must be the one a second of drawn frames leaves (a
  // layer's first pass finished) has every frame drawn (drawSettleFrames,
  // before start).
  static constexpr int kSettleFrames = 60;
  static constexpr int kDrawnSettleFrames = 3;
  bool start();
  void keepSplash() { m_KeepSplash = true; }
  // Every turn draws a whole frame off-screen, as `--headless` does, rather
  // than what a window would draw (before start).
  void drawEveryTurn() { m_Shell->drawEveryTurnForTesting(); }
  // Draws in a real window on the X server at `display` (":N", the test's
  // own) rather than off-screen (before start; DISPLAY points there until the
  // harness goes). The loop is the window's own: it sleeps while nothing on
  // the screen changes, on the real clock; frames(n) turns it for n display
  // periods (n/60 s) of real time, whatever it draws meanwhile; and input
  // (queue, the finger, keys) goes through the X server (XTEST) at the
  // window's place on the screen, as a user's does. False when the X server
  // takes no input.
  bool inAWindow(const std::string& display);
  bool drawsInAWindow() const { return m_Input != nullptr; }
  void drawSettleFrames() { m_DrawSettleFrames = true; }
  // Keeps the display manager's controls (top bar, status icons, compass
  // dial) on the screen; without it they are taken away at start, so
  // pictures of the sky hold no interface.
  void showControls() { m_ShowControls = true; }
  // Turns the loop n times (a frame each while the sky animates); in a
  // window, for n/60 s.
  void frames(int n = 1);
  // In a window: turns the loop for this many seconds of real time.
  void turnFor(double seconds);
  OVShell& shell() { return *m_Shell; }
  // The user folders the program runs in (made by the constructor).
  const std::string& home() const { return m_Home; }

  // Input, delivered in the next turn. Touch 0 is the mouse (ov::kRightButtonTouch its
  // right button, which stands for two fingers).
  void queue(ov::SurfaceEvent::Kind kind, Point p, int64_t touch = 0, float delta = 0, int fingers = 1);
  // A one-finger drag in `steps` moves a frame apart, held still for `rest`
  // frames before it lifts (0: a flick that lifts while moving).
  void drag(Point from, Point to, int steps = 8, int rest = 0, int64_t touch = 0);
  // A press held for the given seconds (whole frames) and released.
  void hold(Point at, double seconds);
  void click(Point at);
  void doubleClick(Point at);
  // Wheel steps over a point (positive away from the user).
  void wheel(Point at, float steps);
  // A key (an SDL key code) down and up on the window, a frame apart, as the
  // window's events give it (in a window: Escape, Return, Backspace and the
  // printable ASCII keys without Shift).
  void pressKey(int key);
  // Text typed into the control that takes the keyboard, a character a frame.
  void type(const std::string& text);
  // Resizes the window as its system does: the surface takes the new size
  // and the resize event is delivered by the next turn.
  void resize(int width, int height);
  // A tap at the middle of a table's row, the table dragged first when the
  // row is out of view (ScreenFinger::tapRow), then `settle` frames. False
  // when the row never came into view.
  bool tapRow(ov::kit::TableView& table, ov::kit::IndexPath row, int settle = 40);
  // Taps, long presses and drags at a view's on-screen centre, queued on the
  // surface and delivered by the next turn, a frame an event.
  ovtest::ScreenFinger finger();

  // What the screen shows now.
  ov::Image picture();

 private:
  void hideControls();
  void settle();
  void makeShell();
  // In a window: the event given through the X server.
  void giveThroughTheServer(const ov::SurfaceEvent& e);
  std::string m_Home;
  OVShellOptions m_Options;
  std::unique_ptr<OVShell> m_Shell;
  std::unique_ptr<ovtest::XInput> m_Input;
  std::optional<std::string> m_DisplayBefore;  // DISPLAY before a window's harness set it
  int m_WindowX = -1, m_WindowY = -1;          // the window's place on the X screen
  std::map<OVSkyLayerSlot, std::shared_ptr<OVSkyLayer>> m_Layers;
  bool m_EmptyAll = false;
  std::vector<OVSkyLayerSlot> m_Kept;
  bool m_Started = false;
  bool m_ShowTimeStrip = false;
  bool m_ShowToolbar = false;
  bool m_KeepSplash = false;
  bool m_DrawSettleFrames = false;
  bool m_ShowControls = false;
};

// The two windows a whole-program test of the interface draws in: a wide
// tablet window and a portrait phone.
struct WindowKind {
  const char* what;
  int width, height;
  bool phone;
};
inline constexpr WindowKind kWideAndPhone[] = {{"1024x768", 1024, 768, false}, {"portrait phone", 375, 667, true}};

// A test layer: a bright square of 3 x 3 pixels at a place of the sky of
// date (right ascension and declination in radians), drawn with the view's
// celestial model-view and projection, in every view; with `j2000`, a
// catalogue place drawn with the catalogue model-view, as the stars are.
class PointLayer : public OVSkyLayer {
 public:
  PointLayer(double ra, double dec, bool j2000 = false) : m_RA(ra), m_Dec(dec), m_J2000(j2000) {}
  void draw(const Visual& visual, const OVSkyPass& pass) override;
  // Where it was drawn last (drawable pixels, origin upper left); nothing
  // when it was behind the viewer.
  std::optional<ShellHarness::Point> lastDrawn() const { return m_Last; }

 private:
  double m_RA, m_Dec;
  bool m_J2000;
  std::optional<ShellHarness::Point> m_Last;
};

// Keeps the view where a test aims it: compass aiming and slews off, and
// chart mode turned on or off when `chartMode` says (after start, or in
// settings about to be saved).
void stillSky(std::optional<bool> chartMode = true);

// Makes a place the home place (latitude and longitude in degrees, east
// positive) and posts the command URL that shows the sky at a moment (UT);
// the URL. The sky follows in the next frames.
std::string goHomeAt(double latDeg, double lonDeg, int year, int month, int day, int hour, int minute);

// Turns frames until `done` holds, for work off the main thread (a loopback
// server's answer); false after 10 s of real time.
bool framesUntil(ShellHarness& shell, const std::function<bool()>& done);

// The centre of the pixels brighter than `threshold` in red (nothing when none).
std::optional<ShellHarness::Point> brightSpot(const ov::Image& picture, int threshold = 200);

// With ORVANE_TEST_PICTURES set, writes the picture into that folder as a PNG
// of the given name, to look at.
void keepPicture(const ov::Image& picture, const std::string& name);

// Posts a notification without user information, as the program's controls do.
void postNotification(std::string_view name);

// The first table in a view's tree (depth first), or nothing.
ov::kit::TableView* findTable(ov::kit::View& v);

// The row of Help's topic list whose type is `type` ("about", "supportdesk",
// "onboardingTest"...): a failure and -1 when none is.
int helpTopicRow(const std::string& type);

// The row of a settings screen's menu that runs `command` (a failure and
// row 0 when none does).
int rowOf(const OVPrefsViewController& screen, const std::string& command);

// The row of the settings' topic list titled `topic` ("Display", "System"...):
// a failure and -1 when none is.
int topicRow(const OVPrefsTopicViewController& list, const std::string& topic);

// The window point of the middle of a rectangle in a view's bounds.
ShellHarness::Point centreInWindow(const ov::kit::View& v, ov::kit::Rect r);

// A view's frame in window points.
ov::kit::Rect frameInWindow(const ov::kit::View& v);
