// The whole program, in-process and headless: a close Moon with its surface
// features' labels (preference flag 24), and without them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "astro/OVPrecession.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "skyview/OVViewpointManager.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLLunarCraters.h"
#include "solar3d/CGLLunarWaterFeatures.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLSurfaceFeatures.h"

namespace {

constexpr int kMoonFeaturesW = 512, kMoonFeaturesH = 384;

void aim(const std::string& date, double raRadians, double decRadians) {
  const std::string url = "orvane://commandURL?" + date +
                          "&GMT=1&ra=" + std::to_string(raRadians / kRadiansPerDegree / 15) +
                          "&dec=" + std::to_string(decRadians / kRadiansPerDegree) + "&class=4";
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
}

size_t drawnLabels(const CGLSurfaceFeatures* layer) { return layer ? layer->lastDrawn().size() : 0; }

}  // namespace

// 2024 January 22, 20:00 UT: a waxing gibbous Moon. At 0.8 degrees across
// the screen the Moon fills most of its height: the crater and mare labels
// show over it, and go with the flag (the landing sites need a closer Moon).
TEST(MoonFeaturesEndToEnd, ACloseMoonCarriesCraterAndMareLabelsWhileFlag24IsOn) {
  ShellHarness shell(kMoonFeaturesW, kMoonFeaturesH);
  shell.drawEveryTurn();
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag :
       {OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid,
        OVPrefFlag::Meridian, OVPrefFlag::Horizon, OVPrefFlag::CelestialGrid, OVPrefFlag::Ground, OVPrefFlag::LensFlare,
        OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow, OVPrefFlag::StarNames, OVPrefFlag::ConstellationNames,
        OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms, OVPrefFlag::ConstellationFigures,
        OVPrefFlag::ConstellationOutlines})
    prefs.turnOff(flag);
  prefs.turnOn(OVPrefFlag::LunarFeatureLabels);
  prefs.turnOff(OVPrefFlag::LargeSunAndMoon);  // the Moon at its true size
  const std::string date = "year=2024&month=1&day=22&hour=20&min=0";
  aim(date, 5.9265 * 15 * kRadiansPerDegree, 28.141 * kRadiansPerDegree);  // near the Moon
  shell.frames(100);
  // The Moon from the place, as the scene draws it (of the date); a command
  // URL aims at J2000 coordinates.
  double ra = 0, dec = 0;
  ASSERT_TRUE(getEquLocation("moon", "earth", ra, dec, getAstroJulianDate(), currentObserver()));
  MATRIX3D p;
  precessionMatrixJ2000ToDate(p, getAstroJulianDate());
  const double d[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double j[3];
  for (int i = 0; i < 3; ++i) j[i] = p[i] * d[0] + p[3 + i] * d[1] + p[6 + i] * d[2];  // the transpose
  aim(date, std::atan2(j[1], j[0]) + (j[1] < 0 ? 2 * M_PI : 0), std::asin(j[2]));
  shell.frames(100);
  OVViewpointManager::getObject().setFOV(0, 1, 0.8 * kRadiansPerDegree);
  shell.frames(3);
  CGLSolarSystemVR* scene = CGLSolarSystemVR::getObject(false);
  ASSERT_NE(scene, nullptr);
  CGLMoonVR* moon = static_cast<CGLEarthVR*>(scene->m_Earth)->getMoon();
  ASSERT_NE(moon, nullptr);
  const ov::Image labelled = shell.picture();
  EXPECT_GT(drawnLabels(moon->craters()), 20u);
  EXPECT_GT(drawnLabels(moon->waterFeatures()), 3u);

  prefs.turnOff(OVPrefFlag::LunarFeatureLabels);
  shell.frames(2);
  const ov::Image plain = shell.picture();
  EXPECT_EQ(drawnLabels(moon->craters()), 0u);
  if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) {
    labelled.savePNG(std::string(dir) + "/moon_features.png");
    plain.savePNG(std::string(dir) + "/moon_plain.png");
  }
  // The labels are on the screen: many pixels differ between the two.
  ASSERT_EQ(labelled.width, plain.width);
  int changed = 0;
  for (int y = 0; y < kMoonFeaturesH; ++y)
    for (int x = 0; x < kMoonFeaturesW; ++x) {
      const uint8_t* a = labelled.pixel(x, y);
      const uint8_t* b = plain.pixel(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
    }
  EXPECT_GT(changed, 500);
}
