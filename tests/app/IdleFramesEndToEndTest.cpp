// The program in-process, headless, asked before each frame whether a window
// would draw it: an untouched sky rests until the date has turned it by about
// half a pixel (a second at least), and input, a view that moves by itself and the modes
// whose camera moves ask for frames until the view is at rest again.

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "M42Place.h"
#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoPickPopup.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Compositor.h"
#include "platform/kit/Screen.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"

namespace {

// A place on the celestial equator of date.
constexpr double kIdleRA = 1.5, kIdleDec = 0.0;

struct Screen {
  const char* name;
  int width, height;
  bool phone;
};
const Screen kScreens[] = {{"tablet 1024 x 768", 1024, 768, false}, {"phone 390 x 844", 390, 844, true}};

// Starts the program with the point layer alone in the sky, no slews, the
// camera on the point at a 65-degree field.
std::shared_ptr<PointLayer> startOnThePoint(ShellHarness& shell) {
  auto point = std::make_shared<PointLayer>(kIdleRA, kIdleDec);
  shell.emptyLayersBut();
  shell.setLayer(OVSkyLayerSlot::StarEngine, point);
  if (!shell.start()) return nullptr;
  stillSky(std::nullopt);
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, OfDateRaDec{kIdleRA, kIdleDec}, 0, false, false);
  OVViewpointManager::getObject().setFOV(0, 1, 65 * kRadiansPerDegree);
  return point;
}

// Frames drawn until none is wanted; -1 when one still is after `most`.
int framesUntilRest(ShellHarness& shell, int most) {
  for (int n = 0; n <= most; ++n) {
    if (!shell.shell().frameWanted()) return n;
    shell.frames(1);
  }
  return -1;
}

// The window at rest: time passes and the loop runs its timers (the clock's
// tick among them) but draws nothing, until a frame is wanted or `most`
// seconds have passed. Answers the seconds rested.
double restUntilWanted(ShellHarness& shell, double most) {
  auto& clock = static_cast<ov::VirtualClock&>(ov::Clock::current());
  constexpr double kStep = 0.03;
  double rested = 0;
  while (rested < most && !shell.shell().frameWanted()) {
    clock.advance(kStep);
    ov::RunLoop::main().runOnce();
    rested += kStep;
  }
  return rested;
}

double distance(ShellHarness::Point a, ShellHarness::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The window untouched for `seconds`: the window loop turns a display
// period at a time, time passing and its timers running as the shell's turn
// runs them (so the loop knows which work was not a quiet timer's), and a
// frame is drawn whenever one is wanted. Answers the frames drawn.
int framesWhileUntouched(ShellHarness& shell, double seconds) {
  auto& clock = static_cast<ov::VirtualClock&>(ov::Clock::current());
  const double end = clock.monotonic() + seconds;
  const long before = shell.shell().frameCount();
  while (clock.monotonic() < end) shell.frames(1);
  return static_cast<int>(shell.shell().frameCount() - before);
}

// Pixels whose colour differs by more than a rounding step.
int differingPixels(const ov::Image& a, const ov::Image& b) {
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
      differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 6;
    }
  return differ;
}

}  // namespace

// The date turns the sky of the local horizon under a camera that stays: the
// rest ends before the point on screen has moved half a pixel, and not long
// before (the drawn point measures it; the rule reckons with the most pixels
// a radian takes, at the edges of the view). At a narrow field, where the sky
// crosses half a pixel several times a second, the running clock has it
// drawn once a second, a step of a few pixels each.
TEST(IdleFramesEndToEnd, AnUntouchedSkyRestsUntilTheDateTurnsItByHalfAPixelOrForASecond) {
  struct Field {
    const char* name;
    double degrees;
    double leastRest, mostRest;  // seconds
    double leastMove, mostMove;  // pixels, at the view's middle
  };
  const Field fields[] = {{"a 65-degree field", 65, 3, 60, 0.15, 0.5}, {"a 2-degree field", 2, 0.99, 1.1, 0.9, 3.5}};
  for (const Screen& screen : kScreens) {
    for (const Field& field : fields) {
      SCOPED_TRACE(std::string(screen.name) + ", " + field.name);
      ShellHarness shell(screen.width, screen.height, {}, screen.phone);
      auto point = startOnThePoint(shell);
      ASSERT_TRUE(point);
      OVViewpointManager::getObject().setFOV(0, 1, field.degrees * kRadiansPerDegree);
      ASSERT_GE(framesUntilRest(shell, 10), 0) << "the untouched program never rests";
      ASSERT_TRUE(point->lastDrawn());
      const ShellHarness::Point before = *point->lastDrawn();
      const double rested = restUntilWanted(shell, 60);
      EXPECT_GE(rested, field.leastRest);
      EXPECT_LE(rested, field.mostRest) << "the turning sky is drawn too late, or never";
      shell.frames(1);
      ASSERT_TRUE(point->lastDrawn());
      const double moved = distance(*point->lastDrawn(), before);
      EXPECT_LE(moved, field.mostMove) << "rested " << rested << " s";
      EXPECT_GE(moved, field.leastMove) << "rested " << rested << " s";
      EXPECT_GE(framesUntilRest(shell, 3), 0) << "one frame shows the turned sky";
    }
  }
}

// What changes the view asks for frames while it changes and one more, then
// the program rests again, in each screen, frame of reference and mode; a
// camera that moves by itself (spaceflight, a hover view) never rests.
TEST(IdleFramesEndToEnd, InputAndAMovingCameraAskForFramesUntilTheViewIsAtRest) {
  struct Mode {
    const char* name;
    std::function<void()> enter;
    bool rests;
  };
  const Mode modes[] = {
      {"local horizon", [] {}, true},
      {"chart (celestial equator)", [] { OVPrefs::getObject().turnOn(OVPrefFlag::ChartMode); }, true},
      {"VR split", [] { OVPrefs::getObject().turnOn(OVPrefFlag::VRSplitView); }, true},
      {"spaceflight",
       [] {
         OVViewpointManager::getObject().setMajorMode(OVViewpointManager::kMainViewpointID,
                                                      OVViewpointNew::kSpaceflight);
       },
       false},
  };
  for (const Screen& screen : kScreens) {
    for (const Mode& mode : modes) {
      SCOPED_TRACE(std::string(screen.name) + ", " + mode.name);
      ShellHarness shell(screen.width, screen.height, {}, screen.phone);
      ASSERT_TRUE(startOnThePoint(shell));
      mode.enter();
      shell.frames(2);
      const int settled = framesUntilRest(shell, 10);
      if (!mode.rests) {
        EXPECT_EQ(settled, -1);
        continue;
      }
      ASSERT_GE(settled, 0);
      const ShellHarness::Point middle{screen.width / 2.0f, screen.height / 2.0f};
      // A wheel step zooms: the frame after it is wanted, and then rest.
      shell.wheel(middle, 1);
      EXPECT_TRUE(shell.shell().frameWanted()) << "after a wheel step";
      EXPECT_GE(framesUntilRest(shell, 60), 1) << "after a wheel step";
      // A flick lifts while moving: the momentum turns the sky frame after frame.
      shell.drag(middle, {middle.x + 120, middle.y}, 4, 0);
      for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(shell.shell().frameWanted()) << "frame " << i << " of a flick's momentum";
        shell.frames(1);
      }
      EXPECT_GE(framesUntilRest(shell, 1200), 0) << "after a flick";
      // A drag held still before it lifts rests once the finger is up.
      shell.drag(middle, {middle.x - 60, middle.y}, 4, 10);
      EXPECT_GE(framesUntilRest(shell, 10), 0) << "after a drag held before it lifts";
    }
  }
}

// The first screen of a program started before, with the shipped sky, the
// time strip, the toolbar and the controls, left untouched: the strip's rings
// go on turning, but in steps, so the window draws a few frames a second, not
// one every display period; with the strip slid in, the glints that fall
// down it where nobody sees them ask for none, and the window draws only
// when the sky has turned.
TEST(IdleFramesEndToEnd, TheFirstScreensDecorationsAskForFewFrames) {
  constexpr double kSpan = 20;
  for (const Screen& screen : kScreens) {
    for (const bool stripOut : {true, false}) {
      SCOPED_TRACE(std::string(screen.name) + (stripOut ? ", the time strip out" : ", the time strip in"));
      ShellHarness shell(screen.width, screen.height, {}, screen.phone);
      if (stripOut) shell.showTimeStrip();
      shell.showToolbar();
      shell.showControls();
      ASSERT_TRUE(shell.start());
      shell.frames(120);  // the strip slid in, the layers' pictures in
      OVTimeWidgetView& strip = OVTimeWidgetView::getObject();
      ASSERT_EQ(strip.isShown(), stripOut);
      const float turnedBefore = strip.ring(1)->presentedRotation();
      const int drawn = framesWhileUntouched(shell, kSpan);
      // At the display's rate it would be 60 a second.
      if (stripOut) {
        EXPECT_NE(strip.ring(1)->presentedRotation(), turnedBefore) << "the rings stand still";
        // Eight steps a second of the rings, the sky's turns, the glints' falls.
        EXPECT_LE(drawn, 20 * kSpan) << "frames asked for in " << kSpan << " s";
      } else {
        // The sky's turns, about one a second, and little else.
        EXPECT_LE(drawn, 4 * kSpan) << "frames asked for in " << kSpan << " s";
      }
    }
  }
}

// A program started before with its first start's settings opens on the
// What's Up chart, while the clock ticks every second: the chart's sky turns
// by a tenth of a pixel in about ten seconds, so it is drawn again every ten
// seconds or so, not at every tick (a whole picture of the window each), and
// the window draws little more than the caption's seconds and the strip.
TEST(IdleFramesEndToEnd, TheWhatsUpChartAtLaunchIsDrawnAgainOnlyOnceItsSkyHasTurned) {
  constexpr double kSpan = 12;
  for (const Screen& screen : kScreens) {
    for (const bool stripOut : {true, false}) {
      SCOPED_TRACE(std::string(screen.name) + (stripOut ? ", the time strip out" : ", the time strip in"));
      ShellHarness shell(screen.width, screen.height, {}, screen.phone);
      shell.chartAtLaunch();
      if (stripOut) shell.showTimeStrip();
      shell.showToolbar();
      shell.showControls();
      ASSERT_TRUE(shell.start());
      shell.frames(120);
      OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
      ASSERT_NE(chart.superview(), nullptr) << "no chart at launch";
      const uint64_t before = chart.contentVersion();
      const int drawn = framesWhileUntouched(shell, kSpan);
      const uint64_t redraws = chart.contentVersion() - before;
      EXPECT_GE(redraws, 1u) << "the chart no longer follows the date";
      EXPECT_LE(redraws, kSpan / 10 + 1) << "redraws of the chart in " << kSpan << " s";
      EXPECT_LE(drawn, (stripOut ? 20 : 4) * kSpan) << "frames asked for in " << kSpan << " s";
    }
  }
}

// The first screens of a program started before, as a window draws them.
struct FirstScreen {
  enum class Mode { LocalHorizon, ChartMode, VRSplit };
  const Screen* screen;
  bool chart, stripOut;
  bool nightVision = false;  // the picture turned red, parts alone as the whole
  Mode mode = Mode::LocalHorizon;
  std::string name() const {
    return std::string(screen->name) + (chart ? ", the chart at launch" : ", the sky") +
           (stripOut ? ", the time strip out" : ", the time strip in") + (nightVision ? ", night vision" : "") +
           (mode == Mode::ChartMode ? ", chart mode"
            : mode == Mode::VRSplit ? ", VR split"
                                    : "");
  }
};
std::vector<FirstScreen> firstScreens() {
  std::vector<FirstScreen> all;
  for (const Screen& screen : kScreens)
    for (const bool chart : {false, true})
      for (const bool stripOut : {true, false}) all.push_back({&screen, chart, stripOut});
  return all;
}
// Starts it drawing as a window does (the interface's changed part alone,
// shown alone) and lets it settle.
bool startLikeAWindow(ShellHarness& shell, const FirstScreen& first) {
  shell.shell().drawLikeAWindowForTesting();
  if (first.chart) shell.chartAtLaunch();
  if (first.stripOut) shell.showTimeStrip();
  shell.showToolbar();
  shell.showControls();
  if (!shell.start()) return false;
  if (first.nightVision) OVPrefs::getObject().turnOn(OVPrefFlag::NightVision);
  if (first.mode == FirstScreen::Mode::ChartMode) OVPrefs::getObject().turnOn(OVPrefFlag::ChartMode);
  if (first.mode == FirstScreen::Mode::VRSplit) OVPrefs::getObject().turnOn(OVPrefFlag::VRSplitView);
  shell.frames(120);
  return true;
}

// The window untouched until it draws a frame, which it draws (at most
// `most` seconds).
bool untouchedUntilAFrame(ShellHarness& shell, double most) {
  auto& clock = static_cast<ov::VirtualClock&>(ov::Clock::current());
  const double end = clock.monotonic() + most;
  while (clock.monotonic() < end) {
    clock.advance(1.0 / 60);
    ov::RunLoop::main().runOnce();
    if (!shell.shell().frameWanted()) continue;
    shell.frames(1);
    return true;
  }
  return false;
}

// Where only a part of the interface changed, a window draws that part alone
// over the sky it kept and shows that part alone: the picture the window
// shows then is the one a whole frame would show (nothing of the turning
// rings or the old seconds left behind, the sky under them whole, nothing
// of the drawable's other pixels, which a swap left undefined). The time
// strip, faded, is drawn over the sky it kept with no picture of its own,
// in its parts (a ring at each end) as in whole frames. In night vision the
// parts are turned red and shown alone as by day, and the window shows the
// picture a whole frame through the filter shows. The sky in chart mode and
// split for VR is the same.
TEST(IdleFramesEndToEnd, APartDrawnAloneShowsWhatAWholeFrameShows) {
  std::vector<FirstScreen> screens = firstScreens();
  for (const Screen& screen : kScreens) {
    screens.push_back({&screen, false, true, true});
    // The sky in the other modes that rest: the strip over it all the same.
    for (const auto mode : {FirstScreen::Mode::ChartMode, FirstScreen::Mode::VRSplit})
      screens.push_back({&screen, false, true, false, mode});
  }
  for (const FirstScreen& first : screens) {
    SCOPED_TRACE(first.name());
    ShellHarness shell(first.screen->width, first.screen->height, {}, first.screen->phone);
    ASSERT_TRUE(startLikeAWindow(shell, first));
    OVTimeWidgetView& strip = OVTimeWidgetView::getObject();
    ASSERT_EQ(strip.isShown(), first.stripOut);
    // Parts shown alone are drawn in the drawable: no copy of the screen is kept, by day or by night.
    EXPECT_FALSE(shell.shell().keepsAScreen());
    const ov::kit::Compositor& compositor = ov::kit::Screen::main().compositor();
    const long partialBefore = shell.shell().partialFrameCount();
    int compared = 0, manyParts = 0;
    for (int attempt = 0; attempt < 200 && compared < 3; ++attempt) {
      // Untouched until a part alone is drawn.
      const long partial = shell.shell().partialFrameCount();
      const uint64_t groups = compositor.groupRenderCount();
      if (!untouchedUntilAFrame(shell, 0.5)) continue;
      if (shell.shell().partialFrameCount() == partial) continue;
      const auto& parts = shell.shell().surface().lastPresented();
      if (parts.size() > 1) ++manyParts;
      EXPECT_LE(compositor.groupRenderCount() - groups, 1u) << "pictures of the strip for " << parts.size() << " parts";
      // Over the sky alone the strip is drawn straight over the kept sky: no
      // picture of its own, whose target would make the renderer finish
      // what it has queued.
      if (!first.chart) EXPECT_EQ(compositor.groupRenderCount(), groups) << "a picture of the strip over the sky";
      if (shell.shell().skyWanted()) continue;  // the sky turns in the next frame
      const ov::Image part = shell.picture();
      ov::kit::View::noteChange(nullptr);  // the whole screen again
      const uint64_t changes = ov::kit::View::changeCount();
      const uint64_t mended = compositor.groupRenderCount();
      // The whole frame's own turn steps the clock: the sky may turn by its
      // half pixel there and be drawn anew, which no part shows.
      const uint64_t skyFrames = OVSkyviewES2::getObject().frameNumber();
      shell.frames(1);
      if (ov::kit::View::changeCount() != changes) continue;  // something stepped in between
      if (OVSkyviewES2::getObject().frameNumber() != skyFrames) continue;
      const auto& shown = shell.shell().surface().lastPresented();
      ASSERT_EQ(shown.size(), 1u);
      ASSERT_EQ(shown[0].width, first.screen->width) << "the whole redraw showed a part";
      EXPECT_EQ(differingPixels(part, shell.picture()), 0) << "comparison " << compared;
      // The strip's picture, mended where the parts were, serves the whole
      // frame as it is; one made afresh shows the same. (The chart's own
      // pictures, made afresh, are not compared.)
      EXPECT_EQ(compositor.groupRenderCount(), mended) << "pictures made again by the whole frame";
      if (first.chart) {
        ++compared;
        continue;
      }
      shell.shell().surface().makeCurrent();
      ov::kit::Screen::main().releaseGraphics();
      ov::kit::View::noteChange(nullptr);
      const uint64_t afresh = ov::kit::View::changeCount();
      shell.frames(1);
      if (ov::kit::View::changeCount() != afresh) continue;
      if (OVSkyviewES2::getObject().frameNumber() != skyFrames) continue;
      EXPECT_EQ(differingPixels(part, shell.picture()), 0) << "against pictures made afresh, comparison " << compared;
      ++compared;
    }
    // The strip's rings turn; the chart's caption shows the seconds.
    if (first.stripOut) {
      EXPECT_EQ(compared, 3);
      // (Under the chart the strip does not show.)
      if (!first.chart) {
        EXPECT_GT(manyParts, 0) << "never a ring at each end of the strip";
      }
    } else if (first.chart) {
      EXPECT_GE(compared, 1);
    }
    if (first.stripOut || first.chart) {
      EXPECT_GT(shell.shell().partialFrameCount(), partialBefore) << "no part was drawn alone";
    }
  }
}

// The first screens untouched for 20 s, as a window draws them: what turns
// or ticks (the strip's rings and glints, the chart's caption) is shown a
// part alone, each where it changed, so the pixels the window shows anew are
// a small share of what as many whole frames would be; under the chart,
// which hides the sky and the strip, neither is drawn.
TEST(IdleFramesEndToEnd, AnUntouchedWindowShowsTheChangedPartsAlone) {
  constexpr double kSpan = 20;
  for (const FirstScreen& first : firstScreens()) {
    SCOPED_TRACE(first.name());
    ShellHarness shell(first.screen->width, first.screen->height, {}, first.screen->phone);
    ASSERT_TRUE(startLikeAWindow(shell, first));
    auto& clock = static_cast<ov::VirtualClock&>(ov::Clock::current());
    const double end = clock.monotonic() + kSpan;
    const double window = double(first.screen->width) * first.screen->height;
    int wholes = 0, parts = 0;
    double shownPixels = 0;
    while (clock.monotonic() < end) {
      clock.advance(1.0 / 60);
      ov::RunLoop::main().runOnce();
      if (!shell.shell().frameWanted()) continue;
      shell.frames(1);
      double area = 0;
      for (const ov::GLSurface::PixelRect& shown : shell.shell().surface().lastPresented()) {
        area += double(shown.width) * shown.height;
        if (double(shown.width) * shown.height < window) {
          EXPECT_LE(double(shown.width) * shown.height, window / 4)
              << "a part of " << shown.width << " x " << shown.height;
        }
      }
      shownPixels += area;
      if (area >= window) {
        ++wholes;
      } else {
        ++parts;
      }
    }
    std::printf("%s: %d whole frames, %d parts, %.2f windows shown\n", first.name().c_str(), wholes, parts,
                shownPixels / window);
    const int frames = wholes + parts;
    EXPECT_LE(frames, 20 * kSpan) << "frames in " << kSpan << " s";
    if (first.stripOut || first.chart) {
      EXPECT_GT(parts, 0) << "no part shown alone";
    }
    // The sky turns by half a pixel every few seconds; parts apart
    // (a ring at each end of the strip, a glint, the top bar's glint) are
    // shown apart, not as one rectangle around them all.
    EXPECT_LE(wholes, 1.5 * kSpan) << "whole frames in " << kSpan << " s";
    if (first.chart) {
      // The chart hides the sky and the strip: its caption's seconds, a
      // part each, and the chart drawn again as the date turns it (a second
      // whose whole frame shows its caption has no part of its own).
      EXPECT_LE(wholes, kSpan / 10 + 1) << "whole frames in " << kSpan << " s";
      EXPECT_GE(parts + wholes, kSpan - 1) << "frames in " << kSpan << " s";
    } else if (first.stripOut) {
      // The rings' steps: eight a second, each of the ring's own square.
      EXPECT_GT(parts, 4 * kSpan) << "parts in " << kSpan << " s";
      EXPECT_LE(shownPixels - wholes * window, 0.04 * parts * window) << "pixels of parts in " << kSpan << " s";
    }
  }
}

// The first screen untouched for 20 s, on the sky and on the What's Up chart
// at launch: the glints falling down the strip's edge (the quick one every
// 10 s, the slow one's 7.5 s fall) move in steps as the rings turn in steps,
// so no second of the untouched window draws at the display's rate; with the
// strip slid in they ask for nothing.
TEST(IdleFramesEndToEnd, TheStripsGlintsFallInStepsSoNoSecondDrawsEveryPeriod) {
  constexpr int kSeconds = 20;
  for (const Screen& screen : kScreens) {
    for (const bool chart : {false, true}) {
      for (const bool stripOut : {true, false}) {
        SCOPED_TRACE(std::string(screen.name) + (chart ? ", the chart at launch" : ", the sky") +
                     (stripOut ? ", the time strip out" : ", the time strip in"));
        ShellHarness shell(screen.width, screen.height, {}, screen.phone);
        if (chart) shell.chartAtLaunch();
        if (stripOut) shell.showTimeStrip();
        shell.showToolbar();
        shell.showControls();
        ASSERT_TRUE(shell.start());
        shell.frames(120);
        OVTimeWidgetView& strip = OVTimeWidgetView::getObject();
        ASSERT_EQ(strip.isShown(), stripOut);
        // Frames drawn in each second, and the places the glints were shown at.
        int most = 0, total = 0;
        std::set<float> quick, slow;
        for (int second = 0; second < kSeconds; ++second) {
          int drawn = 0;
          for (int tick = 0; tick < 60; ++tick) {
            drawn += framesWhileUntouched(shell, 1.0 / 60);
            quick.insert(strip.glint(1)->presentedFrame().y);
            slow.insert(strip.glint(2)->presentedFrame().y);
          }
          most = std::max(most, drawn);
          total += drawn;
        }
        EXPECT_GT(quick.size(), 3u) << "the quick glint never fell";
        EXPECT_GT(slow.size(), 3u) << "the slow glint never fell";
        if (stripOut) {
          // The rings' eight steps, the quick glint's 24 for 0.6 s, the slow one's 15, a caption: not
          // the display's 60.
          EXPECT_LE(most, 40) << "frames in the busiest second";
        } else {
          EXPECT_LE(total, 4 * kSeconds) << "frames asked for in " << kSeconds << " s";
        }
      }
    }
  }
}

// A program started before opens on the What's Up chart, which hides the
// whole sky: left untouched, the window draws what changes on the chart (its
// caption's seconds, the chart again as the date turns it) but never the sky
// under it. Once the chart has gone (its planetarium button, tapped), the sky
// shown is the one a whole frame drawing the sky now shows.
TEST(IdleFramesEndToEnd, TheSkyUnderTheChartIsDrawnOnlyOnceTheChartHasGone) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    ShellHarness shell(screen.width, screen.height, {}, screen.phone);
    ASSERT_TRUE(startLikeAWindow(shell, {&screen, true, false}));
    OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
    ASSERT_NE(chart.superview(), nullptr) << "no chart at launch";
    const std::shared_ptr<OVSkyviewES2> sky = OVSkyviewES2::getShared();
    const uint64_t skyFrames = sky->frameNumber(), chartDraws = chart.contentVersion();
    EXPECT_GT(framesWhileUntouched(shell, 20), 0) << "the caption's seconds";
    EXPECT_GT(chart.contentVersion(), chartDraws) << "the chart no longer follows the date";
    EXPECT_EQ(sky->frameNumber(), skyFrames) << "sky frames drawn under the chart";

    EXPECT_TRUE(shell.finger().tap(*chart.planetariumButton()));
    const uint64_t tapped = sky->frameNumber();
    shell.frames(45);  // faded out and gone
    ASSERT_EQ(chart.superview(), nullptr);
    EXPECT_GT(sky->frameNumber(), tapped) << "the sky was not drawn again as the chart went";
    // At rest again: the sky shown is within half a pixel of now.
    EXPECT_GE(framesUntilRest(shell, 10), 0);
    EXPECT_FALSE(shell.shell().skyWanted());
  }
}

// Each kind of input, in turn on one program with the shipped sky and its
// controls, as a window draws it: once the input has ended (and a flick's
// momentum has run out) the window draws no more sky frames in two seconds
// than it draws untouched, and nothing animates on: a finger that went down
// on the sky and came up again, whatever gesture it made or failed to make,
// leaves no frame a period behind it.
TEST(IdleFramesEndToEnd, AfterEveryKindOfInputTheWindowRestsAsUntouched) {
  using K = ov::SurfaceEvent::Kind;
  using P = ShellHarness::Point;
  struct Input {
    const char* name;
    std::function<void(ShellHarness&, P)> give;
    double settle = 2.5;  // seconds after it before the watch (what it set going ends)
  };
  // A pointer event of a frame of its own.
  auto press = [](ShellHarness& shell, K kind, P at, int64_t touch, int fingers = 1) {
    shell.queue(kind, at, touch, 0, fingers);
    shell.frames(1);
  };
  const Input inputs[] = {
      {"a tap on the sky", [](ShellHarness& shell, P at) { shell.click(at); }},
      {"a right click",
       [&](ShellHarness& shell, P at) {
         press(shell, K::PointerDown, at, ov::kRightButtonTouch, 2);
         press(shell, K::PointerUp, at, ov::kRightButtonTouch, 2);
       }},
      {"a wheel turn", [](ShellHarness& shell, P at) { shell.wheel(at, 1); }},
      {"a key", [](ShellHarness& shell, P) { shell.pressKey(SDLK_a); }},
      {"a pinch",
       [&](ShellHarness& shell, P at) {
         press(shell, K::PointerDown, {at.x - 20, at.y}, 1);
         press(shell, K::PointerDown, {at.x + 20, at.y}, 2);
         for (int i = 1; i <= 6; ++i) {
           press(shell, K::PointerMove, {at.x - 20 - 10.0f * i, at.y}, 1);
           press(shell, K::PointerMove, {at.x + 20 + 10.0f * i, at.y}, 2);
         }
         press(shell, K::PointerUp, {at.x - 80, at.y}, 1);
         press(shell, K::PointerUp, {at.x + 80, at.y}, 2);
       }},
      {"a right-button drag",
       [&](ShellHarness& shell, P at) {
         press(shell, K::PointerDown, at, ov::kRightButtonTouch, 2);
         for (int i = 1; i <= 6; ++i) press(shell, K::PointerMove, {at.x, at.y + 10.0f * i}, ov::kRightButtonTouch, 2);
         press(shell, K::PointerUp, {at.x, at.y + 60}, ov::kRightButtonTouch, 2);
       }},
      {"a pan held still before it lifts",
       [](ShellHarness& shell, P at) {
         shell.drag(at, {at.x - 60, at.y}, 4, 10);
       }},
      {"a flick",
       [](ShellHarness& shell, P at) {
         shell.drag(at, {at.x + 60, at.y}, 4, 0);
       },
       12},
      {"a pan whose touch is taken back",
       [&](ShellHarness& shell, P at) {
         press(shell, K::PointerDown, at, 0);
         for (int i = 1; i <= 4; ++i) press(shell, K::PointerMove, {at.x + 15.0f * i, at.y}, 0);
         // The same pointer pressed again: the kit cancels the touch it had.
         press(shell, K::PointerDown, {at.x + 60, at.y}, 0);
         press(shell, K::PointerUp, {at.x + 60, at.y}, 0);
       }},
      {"a long press", [](ShellHarness& shell, P at) { shell.hold(at, 1.0); }},
      {"a press on a control, then Escape",
       [](ShellHarness& shell, P) {
         EXPECT_TRUE(shell.finger().tap(*OVToolbarManager::getObject().hamburgerButton()));
         shell.frames(40);
         shell.pressKey(SDLK_ESCAPE);
       }},
      // A double tap brings the fine-pick cursor out, which a drag then moves
      // in place of the sky; another takes it in.
      {"a double tap", [](ShellHarness& shell, P at) { shell.doubleClick(at); }},
      {"a flick with the fine-pick cursor out",
       [](ShellHarness& shell, P at) {
         shell.drag(at, {at.x + 60, at.y}, 4, 0);
       }},
      {"a double tap again", [](ShellHarness& shell, P at) { shell.doubleClick(at); }},
  };
  constexpr double kWatch = 2;
  const Screen& screen = kScreens[0];
  ShellHarness shell(screen.width, screen.height, {}, screen.phone);
  shell.shell().drawLikeAWindowForTesting();
  shell.showToolbar();
  shell.showControls();
  ASSERT_TRUE(shell.start());
  stillSky(false);
  shell.frames(120);
  const OVSkyviewES2& sky = OVSkyviewES2::getObject();
  // Sky frames in the watch's span (the interface's own decorations, a glint
  // along the top bar, draw parts of their own whether touched or not).
  auto watch = [&] {
    const uint64_t before = sky.frameNumber();
    framesWhileUntouched(shell, kWatch);
    return static_cast<int>(sky.frameNumber() - before);
  };
  const double field = OVViewpointManager::getObject().getFOV(OVViewpointManager::kMainViewpointID, 2);
  framesWhileUntouched(shell, 1.5);
  const int untouchedSky = watch();
  EXPECT_LE(untouchedSky, 2 * kWatch + 1) << "the untouched sky";
  // Away from the controls: left of the middle, above it.
  const P at{screen.width * 0.4f, screen.height * 0.45f};
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    input.give(shell, at);
    framesWhileUntouched(shell, input.settle);
    // The sky is drawn again once it has turned by half a pixel: the
    // field of view a zoom left would set another untouched rate.
    OVViewpointManager::getObject().setMainViewpointFOV(field);
    framesWhileUntouched(shell, 0.5);
    const int skyFrames = watch();
    EXPECT_LE(skyFrames, untouchedSky + 3) << "sky frames in " << kWatch << " s; untouched " << untouchedSky;
    EXPECT_FALSE(ov::kit::Animator::shared().wantsFrames()) << "an animation runs on";
  }
}

// What stays on the sky once picked, untouched, in real time: pick popups
// with their marks and the line to them (several, the earlier ones dimmed),
// a pane, the favourites' drop-down that a favourite brings, with its
// slideshow. Each whole frame is one of the sky's own turn (the marks and
// the line follow the sky in that frame; a frame of the interface alone
// after it would show nothing new), and those come no more often than the
// untouched sky's; the slideshow, the rings and the glints are parts.
TEST(IdleFramesEndToEnd, PicksPanesAndFavouritesLeftOnTheSkyDrawOnlyWhatChanges) {
  // Circumpolar at the start's place (51.5 degrees north): Polaris, Yildun,
  // epsilon and beta Ursae Minoris (J2000, hours and degrees).
  struct Star {
    double raHours, decDegrees;
  };
  const Star stars[] = {{2.5303, 89.2641}, {17.5369, 86.5864}, {16.7661, 82.0372}, {14.8451, 74.1555}};
  constexpr double kSpan = 40;
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    ShellHarness shell(screen.width, screen.height, "orvane://commandURL?ra=2.5303&dec=89.2641&class=4", screen.phone);
    shell.showTimeStrip();
    shell.showToolbar();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    OVViewpointManager::getObject().setFOV(0, 1, 40 * kRadiansPerDegree);
    // The small Favorites menu (Settings > Display) puts the favourites' drop-down on the sky.
    OVPrefs::getObject().turnOn(OVPrefFlag::FavouritesMenu);
    shell.frames(30);
    const std::shared_ptr<OVSkyviewES2> sky = OVSkyviewES2::getShared();
    ovtest::ScreenFinger finger = shell.finger();
    // What an untouched window draws over the span: whole frames, those of
    // them that drew the sky, and parts.
    struct Drawn {
      long whole = 0, sky = 0, parts = 0;
    };
    auto untouched = [&] {
      const long frames = shell.shell().frameCount(), parts = shell.shell().partsShownCount();
      const uint64_t skyFrames = sky->frameNumber();
      framesWhileUntouched(shell, kSpan);
      Drawn d;
      d.parts = shell.shell().partsShownCount() - parts;
      d.whole = shell.shell().frameCount() - frames - d.parts;
      d.sky = static_cast<long>(sky->frameNumber() - skyFrames);
      return d;
    };
    const Drawn bare = untouched();
    std::printf("%s, the sky: %ld whole frames (%ld of the sky), %ld parts in %g s\n", screen.name, bare.whole,
                bare.sky, bare.parts, kSpan);

    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks);
    int picked = 0;
    for (const Star& star : stars) {
      float w = 0, h = 0;
      getScreenSize(w, h);
      const auto at =
          m42::whereTheFramePuts(star.raHours * 15 * kRadiansPerDegree, star.decDegrees * kRadiansPerDegree, h);
      if (!at || at->x < 20 || at->x > w - 20 || at->y < 60 || at->y > h - 60) continue;
      finger.longPressAt({at->x, at->y}, 0.5);
      shell.frames(60);
      if (picks->getNumberOfPickedObjects() > picked) ++picked;
    }
    ASSERT_GE(picked, 2) << "the long presses picked too little";
    // The last pick's star makes it a favourite; its Info opens its pane
    // (over the sky on a tablet, in its place on a phone).
    auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(finger.tap(popup->sidebar().favoriteButton()));
    shell.frames(30);
    EXPECT_TRUE(finger.tap(popup->sidebar().infoButton()));
    shell.frames(120);
    const auto& dropdown = OVDisplayManager::getObject().favoritesDropdown();
    ASSERT_TRUE(dropdown && dropdown->objectCount() == 1 && !dropdown->view()->isHidden())
        << "no favourites' drop-down";
    const Drawn left = untouched();
    std::printf("%s, %d picks and a favourite: %ld whole frames (%ld of the sky), %ld parts in %g s\n", screen.name,
                picked, left.whole, left.sky, left.parts, kSpan);
    EXPECT_LE(left.whole - left.sky, 1) << "whole frames of the interface alone in " << kSpan << " s";
    EXPECT_LE(left.sky, bare.sky + 2) << "sky frames in " << kSpan << " s";
  }
}
