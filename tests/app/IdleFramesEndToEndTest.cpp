// The program in-process, headless, asked before each frame whether a window
// would draw it: an untouched sky rests until the date has turned it by about
// a tenth of a pixel, and input, a view that moves by itself and the modes
// whose camera moves ask for frames until the view is at rest again.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
// A place on the celestial equator of date.
constexpr double kRA = 1.5, kDec = 0.0;

struct Screen {
  const char* name;
  int width, height;
  bool phone;
};
const Screen kScreens[] = {{"tablet 1024 x 768", 1024, 768, false}, {"phone 390 x 844", 390, 844, true}};

// Starts the program with the point layer alone in the sky, no slews, the
// camera on the point at a 65-degree field.
std::shared_ptr<PointLayer> startOnThePoint(ShellHarness& shell) {
  auto point = std::make_shared<PointLayer>(kRA, kDec);
  for (int i = 0; i < static_cast<int>(OVSkyLayerSlot::Count); ++i) shell.setLayer(static_cast<OVSkyLayerSlot>(i), nullptr);
  shell.setLayer(OVSkyLayerSlot::StarEngine, point);
  if (!shell.start()) return nullptr;
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::CompassAiming);
  prefs.turnOff(OVPrefFlag::Slew);
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, kRA, kDec, 0, false, false);
  OVViewpointManager::getObject().setFOV(0, 1, 65 * kDegree);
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

}  // namespace

// The date turns the sky of the local horizon under a camera that stays: the
// rest ends before the point on screen has moved a tenth of a pixel, and not
// long before (the drawn point measures it).
TEST(IdleFramesEndToEnd, AnUntouchedSkyRestsUntilTheDateTurnsItByATenthOfAPixel) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    ShellHarness shell(screen.width, screen.height, {}, screen.phone);
    auto point = startOnThePoint(shell);
    ASSERT_TRUE(point);
    ASSERT_GE(framesUntilRest(shell, 10), 0) << "the untouched program never rests";
    ASSERT_TRUE(point->lastDrawn());
    const ShellHarness::Point before = *point->lastDrawn();
    const double rested = restUntilWanted(shell, 60);
    EXPECT_GT(rested, 0.3);
    EXPECT_LT(rested, 60) << "the turning sky is never drawn";
    shell.frames(1);
    ASSERT_TRUE(point->lastDrawn());
    const double moved = distance(*point->lastDrawn(), before);
    EXPECT_LE(moved, 0.105) << "rested " << rested << " s";
    EXPECT_GE(moved, 0.03) << "rested " << rested << " s";
    EXPECT_GE(framesUntilRest(shell, 3), 0) << "one frame shows the turned sky";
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
       [] { OVViewpointManager::getObject().setMajorMode(OVViewpointManager::kMainViewpointID, OVViewpointNew::kSpaceflight); },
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
