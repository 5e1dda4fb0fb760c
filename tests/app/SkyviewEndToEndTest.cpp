// The program in-process, headless: the sky view draws the layers of its
// slots, and input on the screen turns and zooms the sky.

#include <gtest/gtest.h>

#include <cmath>

#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kW = 320, kH = 240;
// A place on the celestial equator of date.
constexpr double kRA = 1.5, kDec = 0.0;

// Starts the program with the point layer in the star engine's slot and the
// other slots empty, in chart mode without slews, looking at the point.
std::shared_ptr<PointLayer> startLookingAtThePoint(ShellHarness& shell) {
  auto point = std::make_shared<PointLayer>(kRA, kDec);
  for (int i = 0; i < static_cast<int>(OVSkyLayerSlot::Count); ++i) shell.setLayer(static_cast<OVSkyLayerSlot>(i), nullptr);
  shell.setLayer(OVSkyLayerSlot::StarEngine, point);
  if (!shell.start()) return nullptr;
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(92);
  prefs.turnOff(70);
  prefs.turnOn(97);
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, kRA, kDec, 0, false, false);
  shell.frames(2);
  return point;
}

}  // namespace

TEST(SkyviewEndToEnd, TheSkyViewDrawsTheLayerInItsSlotWhereTheCameraLooks) {
  ShellHarness shell(kW, kH);
  auto point = startLookingAtThePoint(shell);
  ASSERT_TRUE(point);
  auto spot = brightSpot(shell.picture());
  ASSERT_TRUE(spot);
  EXPECT_NEAR(spot->x, kW / 2.0, 1.5);
  EXPECT_NEAR(spot->y, kH / 2.0, 1.5);
}

TEST(SkyviewEndToEnd, AStoppedSkyDrawsNothingUntilItStartsAgain) {
  ShellHarness shell(kW, kH);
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
