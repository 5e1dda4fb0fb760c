// The whole program, in-process and headless, with the layers of this build
// in the sky view's slots: a command URL aims it, and the stars and bodies
// stand where an independent ephemeris (data/sky_oracle.tsv, made by
// tools/sky_snapshot_oracle.js with astronomy-engine) puts them in Paris.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "SkyOracle.h"
#include "astro/OVAstroLib.h"
#include "gfx/MATRIX.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "layers/CGLHubbleGSC.h"
#include "platform/foundation/UserDefaults.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "support/LogCapture.h"
#include "support/PixelProbe.h"
#include "support/TestSupport.h"

namespace {

constexpr int kSkyLayersW = 512, kSkyLayersH = 384;

using Place = skyoracle::Place;
Place oracle(const std::string& body) { return skyoracle::place(body); }

using Point = ShellHarness::Point;

// Where a direction of date lands in the main view (pixels from the upper
// left), through the record the sky view drew the last frame with.
std::optional<Point> ofDateOnScreen(double ra, double dec) {
  const Visual& v = OVSkyviewES2::getObject().visual();
  double p[4];
  sphericalToXYZ(p[0], p[1], p[2], ra, dec, 23936.0);
  p[3] = 1;
  MATRIXD mvp;
  matrixMultiplyD(mvp, v.projection, v.celestialModelview);
  double c[4];
  matrixTransformVectorD(c, p, mvp);
  if (c[3] <= 0) return std::nullopt;
  return Point{static_cast<float>((c[0] / c[3] * 0.5 + 0.5) * kSkyLayersW),
               static_cast<float>((0.5 - c[1] / c[3] * 0.5) * kSkyLayersH)};
}

// The centre of the pixels at least `least` bright within `radius` of a point.
std::optional<Point> centreOfLight(const ov::Image& picture, Point around, double radius, double least,
                                   int* count = nullptr) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = std::max(0, int(around.y - radius)); y < std::min(kSkyLayersH, int(around.y + radius) + 1); ++y)
    for (int x = std::max(0, int(around.x - radius)); x < std::min(kSkyLayersW, int(around.x + radius) + 1); ++x)
      if (std::hypot(x + 0.5 - around.x, y + 0.5 - around.y) <= radius && ovtest::meanLevelOf(picture, x, y) >= least) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
  if (count) *count = n;
  if (n == 0) return std::nullopt;
  return Point{static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

// Pixels of a picture brighter than in another of the same sky (what a
// layer adds over the Milky Way's glow).
int brighterPixels(const ov::Image& picture, const ov::Image& than) {
  int n = 0;
  for (int y = 0; y < kSkyLayersH; ++y)
    for (int x = 0; x < kSkyLayersW; ++x) n += ovtest::meanLevelOf(picture, x, y) > ovtest::meanLevelOf(than, x, y) + 4;
  return n;
}

// Starts the program in Paris, sends the command URL the inbox's way, turns
// until the slew has ended and then turns the star names off.
void startInParisAndSend(ShellHarness& shell, const std::string& url) {
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);  // the stored place, not the device's
  prefs.turnOff(OVPrefFlag::FixedLocation);      // home, not away
  prefs.turnOff(OVPrefFlag::CompassAiming);      // no compass
  // A plain night: no reference lines, grids, ground, airglow, enhanced
  // Milky Way or the Sun's lens flare over the stars and bodies.
  for (OVPrefFlag flag :
       {OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid,
        OVPrefFlag::Meridian, OVPrefFlag::Horizon, OVPrefFlag::CelestialGrid, OVPrefFlag::Ground, OVPrefFlag::LensFlare,
        OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow})
    prefs.turnOff(flag);
  const Place paris = oracle("Sun");
  prefs.setLatLong(OVLocationHome, static_cast<float>(paris.latDeg * kRadiansPerDegree),
                   static_cast<float>(paris.lonDeg * kRadiansPerDegree), std::nullopt);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
  shell.frames(100);
  // The stars' class turns their names on; they would cover the places, as
  // would the constellation names, figures, plates and asterisms.
  for (OVPrefFlag flag : {OVPrefFlag::StarNames, OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationBorders,
                          OVPrefFlag::Asterisms, OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines})
    prefs.turnOff(flag);
  shell.frames(2);
}

const std::string kOrion = "orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1&ra=5.6&dec=3&class=3";

}  // namespace

TEST(SkyLayersEndToEnd, BetelgeuseShinesWhereTheEphemerisPutsItAndItsRecordComesFromTheEngine) {
  ShellHarness shell(kSkyLayersW, kSkyLayersH);
  shell.drawEveryTurn();
  startInParisAndSend(shell, kOrion);
  const Place betelgeuse = oracle("Betelgeuse");
  auto expected = ofDateOnScreen(betelgeuse.ra, betelgeuse.dec);
  ASSERT_TRUE(expected);
  ASSERT_GT(expected->x, 0);
  ASSERT_LT(expected->x, kSkyLayersW);
  const ov::Image picture = shell.picture();
  // Its core: the brightest pixels within 10 px of the place. At 20 degrees
  // across 512 px a pixel spans 2.3'.
  double peak = 0;
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx)
      peak = std::max(peak, ovtest::meanLevelOf(picture, int(expected->x) + dx, int(expected->y) + dy));
  ASSERT_GT(peak, 150);
  auto core = centreOfLight(picture, *expected, 10, peak - 10);
  ASSERT_TRUE(core);
  EXPECT_NEAR(core->x, expected->x, 1.5);
  EXPECT_NEAR(core->y, expected->y, 1.5);
  // Red: B-V 1.85.
  const uint8_t* p = picture.pixel(int(core->x), int(core->y));
  EXPECT_GT(p[0], p[2]);

  // Made with the sky view, the engine answers the catalogue's star records.
  auto record = OVDatabaseManager::getObject().getDataWithUUID(100000);
  ASSERT_TRUE(record);
  EXPECT_FALSE(ov::getString(*record, "bestname").value_or("").empty());
}

// Below 12 degrees with flag 36 the deep guide stars fill in the field; with
// their folder missing there are none, one log line, and the program goes on.
TEST(SkyLayersEndToEnd, DeepStarsAppearBelowTwelveDegreesAndTheirAbsenceStopsNothing) {
  auto deepStarPicture = [](bool deepStars, const std::string& folder) {
    CGLHubbleGSC::useFolder(folder);
    ShellHarness shell(kSkyLayersW, kSkyLayersH);
    startInParisAndSend(shell, kOrion);
    OVViewpointManager::getObject().setFOV(0, 1, 8 * kRadiansPerDegree);
    deepStars ? OVPrefs::getObject().turnOn(OVPrefFlag::DeepStars)
              : OVPrefs::getObject().turnOff(OVPrefFlag::DeepStars);
    shell.frames(3);
    ov::Image picture = shell.picture();
    CGLHubbleGSC::useFolder({});
    return picture;
  };
  const ov::Image without = deepStarPicture(false, {});
  const int added = brighterPixels(deepStarPicture(true, {}), without);
  EXPECT_GT(added, 5000) << added;

  ovtest::LogCapture errors(ov::LogLevel::Error);
  const std::string empty = ovtest::makeTempDir("nogsc");
  const ov::Image missing = deepStarPicture(true, empty);
  EXPECT_EQ(brighterPixels(missing, without), 0);
  EXPECT_EQ(brighterPixels(without, missing), 0);
  int said = 0;
  for (const std::string& line : errors.lines()) said += line.find("deep stars") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// The crescent Moon of 2025 January 3 beside Venus: the disc where the
// ephemeris puts it, lit on the Sun's side; Venus's sprite at its place.
TEST(SkyLayersEndToEnd, TheMoonStandsAtItsPlaceLitFromTheSunBesideVenus) {
  ShellHarness shell(kSkyLayersW, kSkyLayersH);
  shell.drawEveryTurn();
  const Place moon = oracle("Moon"), sun = oracle("Sun"), venus = oracle("Venus");
  startInParisAndSend(shell,
                      "orvane://commandURL?year=2025&month=1&day=3&hour=18&min=0&GMT=1&ra=22.2441&dec=-14.163&class=4");
  const ov::Image picture = shell.picture();
  auto centre = ofDateOnScreen(moon.ra, moon.dec), sunPlace = ofDateOnScreen(sun.ra, sun.dec);
  ASSERT_TRUE(centre);
  ASSERT_TRUE(sunPlace);

  // The disc (earthshine lights its dark side faintly): its edges along the
  // row and the column through the ephemeris's place, where the night
  // begins.
  auto edge = [&](int dx, int dy) {
    int x = int(centre->x), y = int(centre->y), steps = 0;
    while (x >= 0 && y >= 0 && x < kSkyLayersW && y < kSkyLayersH && ovtest::meanLevelOf(picture, x, y) >= 4)
      x += dx, y += dy, ++steps;
    return steps;
  };
  const int left = edge(-1, 0), right = edge(1, 0), up = edge(0, -1), down = edge(0, 1);
  const double radius = (left + right + up + down) / 4.0;
  ASSERT_GT(radius, 5);
  EXPECT_NEAR((right - left) / 2.0, 0, 1.5) << left << " " << right;
  EXPECT_NEAR((down - up) / 2.0, 0, 1.5) << up << " " << down;
  int disc = 0, lit = 0;
  centreOfLight(picture, *centre, radius, 4, &disc);
  auto litCentre = centreOfLight(picture, *centre, radius, 60, &lit);
  ASSERT_TRUE(litCentre);
  // A crescent: a sixth of the disc is lit (astronomy-engine: 0.166), on
  // the side toward the Sun.
  EXPECT_LT(lit, disc / 2);
  const double toSun = std::atan2(sunPlace->y - centre->y, sunPlace->x - centre->x);
  const double toLight = std::atan2(litCentre->y - centre->y, litCentre->x - centre->x);
  EXPECT_LT(std::abs(std::remainder(toLight - toSun, 2 * M_PI)), 15 * kRadiansPerDegree)
      << "sun " << toSun / kRadiansPerDegree << " light " << toLight / kRadiansPerDegree;

  auto venusPlace = ofDateOnScreen(venus.ra, venus.dec);
  ASSERT_TRUE(venusPlace);
  auto sprite = centreOfLight(picture, *venusPlace, 6, 200);
  ASSERT_TRUE(sprite);
  EXPECT_NEAR(sprite->x, venusPlace->x, 1.5);
  EXPECT_NEAR(sprite->y, venusPlace->y, 1.5);

  // Its name beside it (flag 11, which the planets' class turned on) goes
  // with the flag; the sprite stays.
  auto nameBox = [&](const ov::Image& p) {
    int n = 0;
    for (int y = int(venusPlace->y) - 12; y < int(venusPlace->y) + 24; ++y)
      for (int x = int(venusPlace->x) + 6; x < int(venusPlace->x) + 70; ++x) n += ovtest::meanLevelOf(p, x, y) > 40;
    return n;
  };
  OVPrefs::getObject().turnOff(OVPrefFlag::PlanetNames);
  shell.frames(2);
  const ov::Image unnamed = shell.picture();
  EXPECT_GT(nameBox(picture), nameBox(unnamed) + 20);
  EXPECT_TRUE(centreOfLight(unnamed, *venusPlace, 6, 200));
}

// Saturn of 2017 September 15 at a tenth of a degree: the globe with its
// rings wide open (27 degrees to the Earth) is the widest thing on the
// screen; with flag 89 the screen splits into two eye images of the same
// field, 250 km apart: alike at this distance.
TEST(SkyLayersEndToEnd, SaturnWithItsRingsAndTheStereoPairOfIt) {
  ShellHarness shell(kSkyLayersW, kSkyLayersH);
  startInParisAndSend(
      shell, "orvane://commandURL?year=2017&month=9&day=15&hour=20&min=0&GMT=1&ra=17.37441&dec=-22.0414&class=4");
  OVPrefs::getObject().turnOff(OVPrefFlag::PlanetNames);  // no names
  OVViewpointManager::getObject().setFOV(0, 1, 0.1 * kRadiansPerDegree);
  shell.frames(3);
  const ov::Image single = shell.picture();
  if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) single.savePNG(std::string(dir) + "/saturn_e2e.png");
  // The widest run of lit pixels in any row within [x0, x1): its length and middle.
  struct Run {
    int length = 0;
    double x = -1, y = -1;
  };
  auto widest = [&](const ov::Image& picture, int x0, int x1, double least) {
    Run best;
    for (int y = 0; y < kSkyLayersH; ++y)
      for (int x = x0, first = -1; x <= x1; ++x) {
        const bool lit = x < x1 && ovtest::meanLevelOf(picture, x, y) >= least;
        if (lit && first < 0) first = x;
        if (!lit && first >= 0) {
          if (x - first > best.length) best = Run{x - first, (first + x - 1) / 2.0 - x0, double(y)};
          first = -1;
        }
      }
    return best;
  };
  // Saturn is 17.3" across, the rings 39.7": the widest run of what is not
  // black spans more than 1.8 globes (0.1 degree across 512 pixels: 0.7" a
  // pixel); the faint A ring blends in by its own colour.
  const Run saturn = widest(single, 0, kSkyLayersW, 8);
  EXPECT_GT(saturn.length, 1.8 * 17.3 / (360.0 / kSkyLayersW));

  // At a quarter of a degree Saturn stays within the middle half of the
  // field that each eye shows, and its glow is the widest thing in each eye
  // (about 40 px; a star under 10).
  OVViewpointManager::getObject().setFOV(0, 1, 0.25 * kRadiansPerDegree);
  OVPrefs::getObject().turnOn(OVPrefFlag::VRSplitView);
  shell.frames(3);
  const ov::Image pair = shell.picture();
  if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) pair.savePNG(std::string(dir) + "/saturn_stereo.png");
  const Run left = widest(pair, 0, kSkyLayersW / 2, 40), right = widest(pair, kSkyLayersW / 2, kSkyLayersW, 40);
  ASSERT_GT(left.length, 20) << "the left eye shows Saturn";
  ASSERT_GT(right.length, 20) << "the right eye shows Saturn";
  EXPECT_NEAR(left.x, right.x, 2);
  EXPECT_NEAR(left.y, right.y, 2);
}

// A program started with the constellation names already on (saved by an
// earlier program that ran in this process and quit) draws them, and turning
// them off takes them away: the constellation layers of the first program
// must not outlive it with its fonts and GL objects.
TEST(SkyLayersEndToEnd, ConstellationNamesShowInAProgramStartedWithThemOn) {
  const std::string wide = "orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1&ra=5.6&dec=3&fov=60";
  std::string home;
  {
    ShellHarness first(kSkyLayersW, kSkyLayersH);
    first.drawEveryTurn();
    startInParisAndSend(first, kOrion);
    OVPrefs::getObject().turnOn(OVPrefFlag::ConstellationNames);
    first.frames(2);
    home = std::getenv("HOME");
  }  // quits as the program does, saving the settings
  ShellHarness second(kSkyLayersW, kSkyLayersH);
  second.drawEveryTurn();
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  ov::UserDefaults::resetStandardForTesting();
  ASSERT_TRUE(second.start());
  OVPrefs& prefs = OVPrefs::getObject();
  ASSERT_TRUE(prefs.isOnIgnoringClear(OVPrefFlag::ConstellationNames)) << "saved by the first program";
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(wide));
  second.frames(100);
  for (OVPrefFlag flag : {OVPrefFlag::StarNames, OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms,
                          OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines})
    prefs.turnOff(flag);
  second.frames(2);
  const ov::Image named = second.picture();
  prefs.turnOff(OVPrefFlag::ConstellationNames);
  second.frames(2);
  const ov::Image plain = second.picture();
  if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR"))
    named.savePNG(std::string(dir) + "/constellation_names.png");
  EXPECT_GT(brighterPixels(named, plain), 200) << "the names are drawn";
}
