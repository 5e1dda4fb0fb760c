// The whole program, in-process and headless: the sky light over Paris at
// noon and at midnight, and the Earth seen from space near it (hovering,
// then held fixed in space there). With ORVANE_TEST_PICTURES set the pictures are written to that folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"

namespace {

constexpr int kAtmosphereW = 320, kAtmosphereH = 200;
struct Mean {
  double r = 0, g = 0, b = 0;
};

// The mean colour of the picture right of the time strip's edge.
Mean mean(const ov::Image& picture, int top = 0, int bottom = kAtmosphereH) {
  Mean m;
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = kAtmosphereW / 4; x < kAtmosphereW; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      m.r += p[0], m.g += p[1], m.b += p[2];
      ++n;
    }
  m.r /= n, m.g /= n, m.b /= n;
  return m;
}

// Paris, a plain sky: no lines, grids, ground, names or lens flare.
void startInParis(ShellHarness& shell) {
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  prefs.turnOff(OVPrefFlag::FixedLocation);
  prefs.turnOff(OVPrefFlag::CompassAiming);
  for (OVPrefFlag flag : {OVPrefFlag::PlanetNames, OVPrefFlag::StarNames, OVPrefFlag::ConstellationNames,
                          OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms, OVPrefFlag::ConstellationFigures,
                          OVPrefFlag::ConstellationOutlines, OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic,
                          OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid, OVPrefFlag::Meridian, OVPrefFlag::Horizon,
                          OVPrefFlag::CelestialGrid, OVPrefFlag::Ground, OVPrefFlag::LensFlare,
                          OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow})
    prefs.turnOff(flag);
  prefs.setLatLong(OVLocationHome, static_cast<float>(48.8566 * kRadiansPerDegree),
                   static_cast<float>(2.3522 * kRadiansPerDegree), std::nullopt);
}

void send(ShellHarness& shell, const std::string& url) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
  shell.frames(80);
  for (OVPrefFlag flag : {OVPrefFlag::PlanetNames, OVPrefFlag::StarNames, OVPrefFlag::ConstellationNames,
                          OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms, OVPrefFlag::ConstellationFigures,
                          OVPrefFlag::ConstellationOutlines})
    OVPrefs::getObject().turnOff(flag);
  shell.frames(2);
}

}  // namespace

TEST(AtmosphereEndToEnd, TheSkyLightIsBlueAtNoonOverParisAndGoneAtMidnight) {
  ShellHarness shell(kAtmosphereW, kAtmosphereH);
  startInParis(shell);
  OVPrefs::getObject().turnOn(OVPrefFlag::SkyLight);
  // 2025-06-21: the Sun crosses the meridian at about 11:52 UT, 64 degrees up;
  // the view looks 40 degrees up in the south-east.
  send(shell, "orvane://commandURL?year=2025&month=6&day=21&hour=10&min=0&GMT=1&ra=4&dec=10&class=3");
  const ov::Image noon = shell.picture();
  keepPicture(noon, "skylight-noon.png");
  const Mean day = mean(noon);
  EXPECT_GT(day.b, 110);
  EXPECT_GT(day.b, day.r + 30);

  send(shell, "orvane://commandURL?year=2025&month=6&day=21&hour=23&min=50&GMT=1&ra=16&dec=10&class=3");
  const ov::Image midnight = shell.picture();
  keepPicture(midnight, "skylight-midnight.png");
  EXPECT_LT(mean(midnight).b, 40);

  // Without sky light the noon sky is dark.
  OVPrefs::getObject().turnOff(OVPrefFlag::SkyLight);
  send(shell, "orvane://commandURL?year=2025&month=6&day=21&hour=10&min=0&GMT=1&ra=4&dec=10&class=3");
  keepPicture(shell.picture(), "skylight-off.png");
  EXPECT_LT(mean(shell.picture()).b, 60);
}

TEST(AtmosphereEndToEnd, NearTheEarthItsDaySideAndAirShow) {
  ShellHarness shell(kAtmosphereW, kAtmosphereH);
  startInParis(shell);
  send(shell, "orvane://commandURL?year=2025&month=3&day=20&hour=18&min=0&GMT=1&ra=4&dec=10&class=3");
  ov::Dict info;
  info[OVNotificationKey::searchname] = std::string("earth");
  info[OVNotificationKey::hoverMultiplier] = 9.0;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::hoverOverTarget, info);
  shell.frames(60);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::fixedInSpace, info);
  shell.frames(60);
  const ov::Image earth = shell.picture();
  keepPicture(earth, "earth-near.png");
  // Lit ocean and the air's rim: clearly blue pixels, more than the stars make.
  int blue = 0;
  for (int y = 0; y < kAtmosphereH; ++y)
    for (int x = 0; x < kAtmosphereW; ++x) {
      const uint8_t* p = earth.pixel(x, y);
      blue += p[2] > 90 && p[2] > p[0] + 40;
    }
  EXPECT_GT(blue, 1500);
}
