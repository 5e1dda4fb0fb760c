// The program in-process, headless: the sky view draws the layers of its
// slots, and input on the screen turns and zooms the sky.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Clock.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kSkyviewW = 320, kSkyviewH = 240;
// A place on the celestial equator of date.
constexpr double kSkyviewRA = 1.5, kSkyviewDec = 0.0;

// Starts the program with the point layer in the star engine's slot and the
// other slots empty, in chart mode without slews, looking at the point.
std::shared_ptr<PointLayer> startLookingAtThePoint(ShellHarness& shell) {
  auto point = std::make_shared<PointLayer>(kSkyviewRA, kSkyviewDec);
  shell.emptyLayersBut();
  shell.setLayer(OVSkyLayerSlot::StarEngine, point);
  if (!shell.start()) return nullptr;
  stillSky();
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, OfDateRaDec{kSkyviewRA, kSkyviewDec}, 0, false, false);
  // The view as it starts, whatever the start's slew has done meanwhile.
  OVViewpointManager::getObject().setFOV(0, 1, 65 * 0.017453292519943295);
  shell.frames(2);
  return point;
}

}  // namespace

TEST(SkyviewEndToEnd, TheSkyViewDrawsTheLayerInItsSlotWhereTheCameraLooks) {
  ShellHarness shell(kSkyviewW, kSkyviewH);
  auto point = startLookingAtThePoint(shell);
  ASSERT_TRUE(point);
  auto spot = brightSpot(shell.picture());
  ASSERT_TRUE(spot);
  EXPECT_NEAR(spot->x, kSkyviewW / 2.0, 1.5);
  EXPECT_NEAR(spot->y, kSkyviewH / 2.0, 1.5);
}

TEST(SkyviewEndToEnd, AStoppedSkyDrawsNothingUntilItStartsAgain) {
  ShellHarness shell(kSkyviewW, kSkyviewH);
  shell.drawEveryTurn();
  ASSERT_TRUE(startLookingAtThePoint(shell));
  OVSkyviewES2& sky = OVSkyviewES2::getObject();
  const uint64_t drawn = sky.frameNumber();
  ov::NotificationCenter::defaultCenter().post("stopOpenGLAnimation");
  shell.frames(5);
  EXPECT_EQ(sky.frameNumber(), drawn);
  ov::NotificationCenter::defaultCenter().post("startOpenGLAnimation");
  shell.frames(5);
  EXPECT_EQ(sky.frameNumber(), drawn + 5);
}

TEST(SkyviewEndToEnd, ADragTurnsTheSkyByItsFieldOfViewAndAWheelStepZoomsIn) {
  // The point's distance from the middle, in pixels, when it lies `angle`
  // from where the camera looks along the screen's horizontal, with a
  // vertical field of view `fov` (a plain perspective).
  constexpr int kWide = 640, kHigh = 480;
  auto offset = [](double angle, double fov) { return kHigh / 2.0 * std::tan(angle) / std::tan(fov / 2); };
  const double fov = 65 * kRadiansPerDegree;
  // 120 points turn the sky by 3 / 40 of the field of view.
  const double turned = 3 * 65.0 / 40 * kRadiansPerDegree;

  ShellHarness shell(kWide, kHigh);
  ASSERT_TRUE(startLookingAtThePoint(shell));
  // Right by 120 points, resting before it lifts: the sky follows the pointer
  // and does not drift on.
  shell.drag({200, 240}, {320, 240}, 8, 10);
  shell.frames(10);
  auto spot = brightSpot(shell.picture());
  ASSERT_TRUE(spot);
  EXPECT_NEAR(spot->x - kWide / 2.0, offset(turned, fov), 0.75);
  EXPECT_NEAR(spot->y, kHigh / 2.0, 0.75);

  // A wheel step away from the user narrows the field of view by a tenth:
  // the point moves outward.
  shell.wheel({320, 240}, 1);
  shell.frames(2);
  spot = brightSpot(shell.picture());
  ASSERT_TRUE(spot);
  EXPECT_NEAR(spot->x - kWide / 2.0, offset(turned, fov / 1.1), 0.75);
  EXPECT_NEAR(OVViewpointManager::getObject().getFOV(0, 1), 65 / 1.1, 1e-4);
}

// A drag of 120 points whose moves the window hands over together after a
// one-second stall (stamped a millisecond apart, as the window stamps what
// it reads at once) turns the sky by the drag and throws it no further.
TEST(SkyviewEndToEnd, ADragAfterAStallTurnsTheSkyByTheDragAlone) {
  constexpr int kWide = 640, kHigh = 480;
  const double fov = 65 * kRadiansPerDegree, turned = 3 * 65.0 / 40 * kRadiansPerDegree;
  ShellHarness shell(kWide, kHigh);
  ASSERT_TRUE(startLookingAtThePoint(shell));
  auto event = [&](ov::SurfaceEvent::Kind kind, float x, double at) {
    ov::SurfaceEvent e;
    e.kind = kind;
    e.x = x;
    e.y = 240;
    e.timestamp = at;
    shell.shell().surface().queueEvent(e);
  };
  const double now = ov::Clock::current().monotonic();
  event(ov::SurfaceEvent::Kind::PointerDown, 200, now - 1.0);
  for (int i = 1; i <= 8; ++i) event(ov::SurfaceEvent::Kind::PointerMove, 200 + 15.0f * i, now + 0.001 * i);
  event(ov::SurfaceEvent::Kind::PointerUp, 320, now + 0.009);
  shell.frames(60);
  auto spot = brightSpot(shell.picture());
  ASSERT_TRUE(spot) << "the point is still in view";
  EXPECT_NEAR(spot->x - kWide / 2.0, kHigh / 2.0 * std::tan(turned) / std::tan(fov / 2), 1.0);
  EXPECT_NEAR(spot->y, kHigh / 2.0, 0.75);
}

TEST(SkyviewEndToEnd, ADoubleClickShowsTheMagnifierAndAHoldPicks) {
  ShellHarness shell(kSkyviewW, kSkyviewH);
  ASSERT_TRUE(startLookingAtThePoint(shell));
  std::vector<std::string> heard;
  ov::ObserverToken token;
  token.observe({"doubleTap", "longPressStart", "longPressEnd"},
                [&](const ov::Notification& n) { heard.emplace_back(n.name); });
  OVPrefs& prefs = OVPrefs::getObject();
  const bool magnifier = prefs.isOn(OVPrefFlag::Magnifier);
  shell.doubleClick({100, 100});
  EXPECT_NE(prefs.isOn(OVPrefFlag::Magnifier), magnifier);
  shell.doubleClick({100, 100});
  EXPECT_EQ(prefs.isOn(OVPrefFlag::Magnifier), magnifier);
  shell.hold({100, 100}, 0.5);
  EXPECT_EQ(heard, (std::vector<std::string>{"doubleTap", "doubleTap", "longPressStart", "longPressEnd"}));
}
