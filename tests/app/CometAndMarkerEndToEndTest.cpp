// The program in-process, headless, on 2024 October 15: the comet is drawn
// in its slot where its orbit puts it, and the tracked-object marker in its
// slot only with flag 141.

#include <gtest/gtest.h>

#include <cmath>

#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLCometCollection.h"
#include "layers/OVDelighterManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kCometW = 160, kCometH = 120;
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
  stillSky();
  shell.frames(2);
  return true;
}

// Looks at (ra, dec) of date.
void lookAt(ShellHarness& shell, double ra, double dec) {
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
  shell.frames(2);
}

}  // namespace

TEST(CometAndMarkerEndToEnd, TheCometStandsWhereItsOrbitPutsIt) {
  ShellHarness shell(kCometW, kCometH, kOctober15);
  ASSERT_TRUE(startOnTheDate(shell));
  OVPrefs::getObject().turnOn(OVPrefFlag::Comets);  // the comets' settings row
  double ra = 0, dec = 0;
  ASSERT_TRUE(CGLCometCollection::getObject().calcPosition(getAstroJulianDate(), ra, dec));
  EXPECT_NEAR(ra / M_PI * 12, 15.0, 0.1);  // the sky of 2024 October 15
  lookAt(shell, ra, dec);
  ASSERT_TRUE(CGLCometCollection::getObject().lastDraw().drawn);
  EXPECT_NEAR(CGLCometCollection::getObject().lastDraw().x, kCometW / 2.0, 1.5);
  EXPECT_NEAR(CGLCometCollection::getObject().lastDraw().y, kCometH / 2.0, 1.5);
  EXPECT_GT(centreAndAll(shell.picture(), 4).first, 255 * 3 * 4);
}

TEST(CometAndMarkerEndToEnd, TheMarkerShowsWithFlag141OnATracedDate) {
  ShellHarness shell(kCometW, kCometH, kOctober15);
  shell.drawEveryTurn();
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

// The shipped comet (C/2023 A3) shows only while its magnitude by the list's
// M1 and K1 is brighter than the faintest star of the view (7 at wide fields,
// 11.5 at the narrowest): on 2024 October 13 (magnitude 6.1) at 60 degrees;
// on August 9 (10.8) at 5 degrees but not at 60; on 2025 January 1 (12.6)
// not even at 5. Drawn, it lights its place; not drawn, the picture is the
// same as with the comets' settings row off. A landscape tablet and a phone,
// the ground off.
TEST(CometAndMarkerEndToEnd, TheCometShowsOnlyWhenBrighterThanTheFaintestStarOfTheView) {
  struct Case {
    const char* date;
    double fov;
    bool drawn;
  };
  const Case cases[] = {
      {"orvane://commandURL?year=2024&month=10&day=13&hour=0&min=0&GMT=1", 60, true},
      {"orvane://commandURL?year=2024&month=8&day=9&hour=12&min=0&GMT=1", 60, false},
      {"orvane://commandURL?year=2024&month=8&day=9&hour=12&min=0&GMT=1", 5, true},
      {"orvane://commandURL?year=2025&month=1&day=1&hour=0&min=0&GMT=1", 5, false},
  };
  for (const WindowKind& win : kWideAndPhone) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.date) + " at " + std::to_string(c.fov) + " degrees, " + std::to_string(win.width) +
                   "x" + std::to_string(win.height));
      ShellHarness shell(win.width, win.height, c.date, win.phone);
      shell.drawEveryTurn();
      ASSERT_TRUE(startOnTheDate(shell));
      OVPrefs& prefs = OVPrefs::getObject();
      // Wherever the comet stands for the place, nothing of the ground covers it.
      for (const OVPrefFlag flag : {OVPrefFlag::Ground, OVPrefFlag::Horizon, OVPrefFlag::Airglow}) prefs.turnOff(flag);
      CGLCometCollection& comet = CGLCometCollection::getObject();
      double ra = 0, dec = 0;
      ASSERT_TRUE(comet.calcPosition(getAstroJulianDate(), ra, dec));
      OVViewpointManager::getObject().setFOV(0, 2, c.fov);
      prefs.turnOff(OVPrefFlag::Comets);
      lookAt(shell, ra, dec);
      const ov::Image without = shell.picture();
      prefs.turnOn(OVPrefFlag::Comets);
      shell.frames(2);
      const ov::Image with = shell.picture();
      EXPECT_EQ(comet.lastDraw().drawn, c.drawn);
      ASSERT_EQ(with.pixels.size(), without.pixels.size());
      if (!c.drawn) {
        EXPECT_TRUE(with.pixels == without.pixels);
        continue;
      }
      // The head at the middle of the view (the place the view is aimed at)
      // changes the picture there. At a wide field it is a faint point (about
      // magnitude 6), so the change is small; without the comet nothing there
      // changes at all (the cases not drawn compare whole pictures).
      double changed = 0;
      for (int y = win.height / 2 - 3; y <= win.height / 2 + 3; ++y)
        for (int x = win.width / 2 - 3; x <= win.width / 2 + 3; ++x)
          for (int k = 0; k < 3; ++k) changed += std::abs(with.pixel(x, y)[k] - without.pixel(x, y)[k]);
      EXPECT_GT(changed, 255) << "the head";
      EXPECT_NEAR(comet.lastDraw().x, win.width / 2.0, 1.5);
      EXPECT_NEAR(comet.lastDraw().y, win.height / 2.0, 1.5);
    }
  }
}
