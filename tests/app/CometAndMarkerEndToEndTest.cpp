// The program in-process, headless, on 2024 October 15: the comet is drawn
// in its slot where its orbit puts it, and the tracked-object marker in its
// slot only with flag 141.

#include <gtest/gtest.h>

#include <cmath>

#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLCometCollection.h"
#include "layers/OVDelighterManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kW = 160, kH = 120;
const char* kOctober15 = "orvane://commandURL?year=2024&month=10&day=15&hour=0&min=0&GMT=1";

// Light within a box around the centre of the picture, and in all of it.
std::pair<double, double> centreAndAll(const ov::Image& picture, int half) {
  double centre = 0, all = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      const double v = p[0] + p[1] + p[2];
      all += v;
      if (std::abs(x - picture.width / 2) <= half && std::abs(y - picture.height / 2) <= half) centre += v;
    }
  return {centre, all};
}

// Starts on the date in chart mode without slews.
bool startOnTheDate(ShellHarness& shell) {
  if (!shell.start()) return false;
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::CompassAiming);
  prefs.turnOff(OVPrefFlag::Slew);
  prefs.turnOn(OVPrefFlag::ChartMode);
  shell.frames(2);
  return true;
}

// Looks at (ra, dec) of date.
void lookAt(ShellHarness& shell, double ra, double dec) {
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, ra, dec, 0, false, false);
  shell.frames(2);
}

}  // namespace

TEST(CometAndMarkerEndToEnd, TheCometStandsWhereItsOrbitPutsIt) {
  ShellHarness shell(kW, kH, kOctober15);
  ASSERT_TRUE(startOnTheDate(shell));
  OVPrefs::getObject().turnOn(OVPrefFlag::Comets);  // the comets' settings row
  double ra = 0, dec = 0;
  ASSERT_TRUE(CGLCometCollection::getObject().calcPosition(getSkyJD(), ra, dec));
  EXPECT_NEAR(ra / M_PI * 12, 15.0, 0.1);  // the sky of 2024 October 15
  lookAt(shell, ra, dec);
  ASSERT_TRUE(CGLCometCollection::getObject().lastDraw().drawn);
  EXPECT_NEAR(CGLCometCollection::getObject().lastDraw().x, kW / 2.0, 1.5);
  EXPECT_NEAR(CGLCometCollection::getObject().lastDraw().y, kH / 2.0, 1.5);
  EXPECT_GT(centreAndAll(shell.picture(), 4).first, 255 * 3 * 4);
}

TEST(CometAndMarkerEndToEnd, TheMarkerShowsWithFlag141OnATracedDate) {
  ShellHarness shell(kW, kH, kOctober15);
  // The trace's point of 2024 October 14 (the last before the 15th, 0h).
  const double ra = (17 + 6 / 60.0 + 52.373 / 3600) * 15 * M_PI / 180;
  const double dec = -(23 + 18 / 60.0 + 34.02 / 3600) * M_PI / 180;
  ASSERT_TRUE(startOnTheDate(shell));
  lookAt(shell, ra, dec);
  OVPrefs::getObject().turnOff(OVPrefFlag::RoadsterMarker);
  shell.frames(2);
  EXPECT_EQ(OVDelighterManager::getObject(false), nullptr) << "not made without the flag";
  const double without = centreAndAll(shell.picture(), 10).first;
  OVPrefs::getObject().turnOn(OVPrefFlag::RoadsterMarker);
  shell.frames(2);
  OVDelighterManager* marker = OVDelighterManager::getObject(false);
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->getRARads(), ra, 1e-5);
  EXPECT_NEAR(marker->getDecRads(), dec, 1e-5);
  EXPECT_GT(centreAndAll(shell.picture(), 10).first, without + 255 * 20);
}
