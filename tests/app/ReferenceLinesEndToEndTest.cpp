// The reference lines, the ground, the airglow, night vision and the Milky
// Way in the running program: the sky view draws them from their slots under
// its own rules, and the lines cross the screen where ERFA puts the points
// they stand for.

#include <erfa.h>
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLStarEngine.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kSize = 240;
// 240 pixels across a field of 30 degrees.
constexpr double kFieldOfView = 30 * kRadiansPerDegree;
constexpr double kPixelsPerDegree = kSize / 30.0;
// 2025-03-20 21:00 UT, at a place west of Greenwich (so the sign of the
// longitude counts) and north of the equator.
constexpr const char* kEquinoxURL = "orvane://sky?year=2025&month=3&day=20&hour=21&min=0&sec=0&GMT=1";
constexpr float kLatitude = static_cast<float>(40 * kRadiansPerDegree),
                kLongitude = static_cast<float>(-75 * kRadiansPerDegree);

// The flags of these layers, and of the sky light and the Sun's lens flare
// of the solar system: every case starts with all of them off.
constexpr OVPrefFlag kLayerFlags[] = {
    OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic,  OVPrefFlag::CelestialEquator,      OVPrefFlag::SkyGrid,
    OVPrefFlag::Meridian,         OVPrefFlag::Horizon,   OVPrefFlag::CelestialGrid,         OVPrefFlag::NightVision,
    OVPrefFlag::Ground,           OVPrefFlag::Crosshair, OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow,
    OVPrefFlag::SkyLight,         OVPrefFlag::LensFlare};

struct OfDatePlace {
  double ra = 0, dec = 0;  // of date, radians
};

// The engine's moment (UT, taken for UT1) and the matching TT.
struct Moment {
  double ut = 0, tt = 0;
};

Moment moment() {
  const double ut = getAstroJulianDate();
  return {ut, ut + 69.184 / 86400.0};
}

// The place of date at an azimuth (from the north through the east) and an
// altitude for the test's observer.
OfDatePlace fromHorizon(double azimuth, double altitude) {
  const Moment m = moment();
  const double last = eraAnp(eraGst06a(m.ut, 0, m.tt, 0) + kLongitude);
  double hourAngle = 0, dec = 0;
  eraAe2hd(azimuth, altitude, kLatitude, &hourAngle, &dec);
  return {eraAnp(last - hourAngle), dec};
}

// The place of date (mean equator and equinox) of ecliptic longitude and
// latitude of date.
OfDatePlace fromEcliptic(double longitude, double latitude) {
  const Moment m = moment();
  double ra = 0, dec = 0, icrs[3], ofDate[3], bias[3][3];
  eraEceq06(m.tt, 0, longitude, latitude, &ra, &dec);
  eraS2c(ra, dec, icrs);
  eraPmat06(m.tt, 0, bias);
  eraRxp(bias, icrs, ofDate);
  eraC2s(ofDate, &ra, &dec);
  return {eraAnp(ra), dec};
}

// The centre of what changed between two pictures within `radius` pixels of
// the screen's centre, as its distance from the centre; nothing when little
// changed there.
std::optional<double> changeFromCentre(const ov::Image& before, const ov::Image& after, double radius) {
  double sx = 0, sy = 0;
  int n = 0;
  const double cx = before.width / 2.0, cy = before.height / 2.0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius) continue;
      const uint8_t* a = before.pixel(x, y);
      const uint8_t* b = after.pixel(x, y);
      if (std::abs(b[0] - a[0]) + std::abs(b[1] - a[1]) + std::abs(b[2] - a[2]) < 30) continue;
      sx += x + 0.5;
      sy += y + 0.5;
      ++n;
    }
  if (n < 5) return std::nullopt;
  return std::hypot(sx / n - cx, sy / n - cy);
}

class ReferenceLinesEndToEnd : public testing::Test {
 protected:
  // Started at the test's date and place, in the local-horizon frame without
  // slews, every flag of these layers off. Every turn is drawn: the flags
  // are switched in code, with no input that would make a window draw.
  bool start() {
    m_Shell.drawEveryTurn();
    if (!m_Shell.start()) return false;
    m_Shell.frames(2);  // the command URL's date
    stillSky(false);
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::UseDevicePosition);  // no device fix: the place chosen away from home
    prefs.setLatLong(OVLocationAway, kLatitude, kLongitude, "Test");
    for (OVPrefFlag flag : kLayerFlags) prefs.turnOff(flag);
    m_Shell.frames(2);
    return true;
  }
  void aim(const OfDatePlace& p) {
    OVViewpointManager::getObject().aimAtRADec(nullptr, 0, OfDateRaDec{p.ra, p.dec}, kFieldOfView, false, false);
    m_Shell.frames(2);
  }
  void aimAzEl(double azimuth, double altitude) { aim(fromHorizon(azimuth, altitude)); }
  ov::Image picture() {
    m_Shell.frames(1);
    return m_Shell.picture();
  }

  ShellHarness m_Shell{kSize, kSize, kEquinoxURL};
};

// A test layer in the first slot: the whole view mid-grey, for the overlays
// to change.
class GreyBackdrop : public OVSkyLayer {
 public:
  void draw(const Visual&, const OVSkyPass&) override {
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
  }
};

// The star engine in its slot, forgotten with the test's GL context.
class StarsInTheirSlot : public OVSkyLayer {
 public:
  ~StarsInTheirSlot() override { CGLStarEngine::resetForTesting(); }
  void draw(const Visual& visual, const OVSkyPass&) override { CGLStarEngine::getObject(true)->draw(visual); }
};

TEST_F(ReferenceLinesEndToEnd, EachLineCrossesTheCentreWhenAimedWhereErfaPutsAPointOfIt) {
  ASSERT_TRUE(start());
  const double offLine = 1.5;  // degrees off the line, across it
  const struct {
    const char* name;
    OVPrefFlag flag;
    OfDatePlace (*place)(double across);  // a place `across` degrees off the line
  } cases[] = {
      // Azimuth 112.5 lies between the compass labels.
      {"horizon", OVPrefFlag::Horizon,
       [](double across) { return fromHorizon(112.5 * kRadiansPerDegree, across * kRadiansPerDegree); }},
      // The south meridian 35 degrees up, across it along the altitude circle.
      {"meridian", OVPrefFlag::Meridian,
       [](double across) {
         return fromHorizon((180 + across / std::cos(35 * kRadiansPerDegree)) * kRadiansPerDegree,
                            35 * kRadiansPerDegree);
       }},
      // Longitude 30 lies between the month marks and away from the name
      // labels; across to the north, away from the month labels.
      {"ecliptic", OVPrefFlag::Ecliptic,
       [](double across) { return fromEcliptic(30 * kRadiansPerDegree, across * kRadiansPerDegree); }},
  };
  // Within 8 pixels (1 degree) of the centre: the line's middle on the
  // centre, or nothing of a line 1.5 degrees away (12 pixels, 3 wide).
  OVPrefs& prefs = OVPrefs::getObject();
  for (const auto& c : cases) {
    for (double across : {0.0, offLine}) {
      aim(c.place(across));
      const ov::Image without = picture();
      prefs.turnOn(c.flag);
      const ov::Image with = picture();
      prefs.turnOff(c.flag);
      const std::optional<double> d = changeFromCentre(without, with, 8);
      if (across == 0) {
        ASSERT_TRUE(d) << c.name << " not drawn at the centre";
        EXPECT_LT(*d, 1.0) << c.name;
      } else {
        EXPECT_FALSE(d) << c.name << " drawn within a degree of the centre, " << across << " degrees off the line";
      }
    }
  }
}

TEST_F(ReferenceLinesEndToEnd, TheSkyViewGatesTheGroundAirglowAndNightVision) {
  m_Shell.setLayer(OVSkyLayerSlot::StarEngine, std::make_shared<GreyBackdrop>());
  ASSERT_TRUE(start());
  OVPrefs& prefs = OVPrefs::getObject();
  // Below the horizon 20 degrees, and just above it, at the centre.
  const struct {
    const char* name;
    std::initializer_list<OVPrefFlag> flags;
    bool chart;
    double altitude;
    int r, g, b;
  } cases[] = {
      {"ground", {OVPrefFlag::Ground}, false, -20, 54, 71, 118},  // 2 x grey x tint x 0.7
      {"ground in chart mode", {OVPrefFlag::Ground}, true, -20, 128, 128, 128},
      {"airglow without the ground", {OVPrefFlag::Airglow}, false, 3, 128, 128, 128},
      {"night vision", {OVPrefFlag::NightVision}, false, 20, 255, 0, 0},  // the grey's red, doubled
      {"night vision in chart mode", {OVPrefFlag::NightVision}, true, 20, 255, 0, 0},
  };
  for (const auto& c : cases) {
    aimAzEl(200 * kRadiansPerDegree, c.altitude * kRadiansPerDegree);
    if (c.chart) prefs.turnOn(OVPrefFlag::ChartMode);
    for (OVPrefFlag flag : c.flags) prefs.turnOn(flag);
    const ov::Image shown = picture();
    for (OVPrefFlag flag : c.flags) prefs.turnOff(flag);
    prefs.turnOff(OVPrefFlag::ChartMode);
    const uint8_t* p = shown.pixel(kSize / 2, kSize / 2);
    EXPECT_NEAR(p[0], c.r, 3) << c.name;
    EXPECT_NEAR(p[1], c.g, 3) << c.name;
    EXPECT_NEAR(p[2], c.b, 3) << c.name;
  }
  // The airglow goes with the ground and adds blue just above the horizon.
  aimAzEl(200 * kRadiansPerDegree, 3 * kRadiansPerDegree);
  prefs.turnOn(OVPrefFlag::Ground);
  const ov::Image ground = picture();
  prefs.turnOn(OVPrefFlag::Airglow);
  const ov::Image glow = picture();
  EXPECT_GT(glow.pixel(kSize / 2, kSize / 2)[2], ground.pixel(kSize / 2, kSize / 2)[2] + 20);
}

TEST_F(ReferenceLinesEndToEnd, TheStarEngineMadeBeforeTheMarkersDrawsTheMilkyWayFirst) {
  m_Shell.setLayer(OVSkyLayerSlot::StarEngine, std::make_shared<StarsInTheirSlot>());
  ASSERT_TRUE(start());
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::EnhancedMilkyWay);
  prefs.setStarLimitingMagnitude(-2);  // next to no stars
  auto meanAt = [&](double ra, double dec) {
    OVViewpointManager::getObject().aimAtRADec(nullptr, 0, J2000RaDec{ra * kRadiansPerDegree, dec * kRadiansPerDegree},
                                               kFieldOfView, false, false);
    const ov::Image shown = picture();
    double sum = 0;
    for (int y = kSize / 4; y < 3 * kSize / 4; ++y)
      for (int x = kSize / 4; x < 3 * kSize / 4; ++x) sum += shown.pixel(x, y)[0] + shown.pixel(x, y)[1];
    return sum / (kSize * kSize / 4);
  };
  // The galactic centre against the north galactic pole (J2000).
  const double centre = meanAt(266.405, -28.936), pole = meanAt(192.859, 27.128);
  EXPECT_GT(centre, 60);
  EXPECT_GT(centre, 5 * pole);
}

}  // namespace

// Night vision turns every line red; the celestial equator, whose colour has
// no red, must not vanish with it. Aimed at a point of the equator of date in
// a landscape window and on a phone, turning the line on changes the pixels
// at the centre, in red.
TEST(ReferenceLinesNightVision, TheCelestialEquatorStaysDrawnInRed) {
  for (const WindowKind& win : kWideAndPhone) {
    SCOPED_TRACE(std::to_string(win.width) + " x " + std::to_string(win.height));
    ShellHarness shell(win.width, win.height, kEquinoxURL, win.phone);
    shell.drawEveryTurn();
    ASSERT_TRUE(shell.start());
    shell.frames(2);
    OVPrefs& prefs = OVPrefs::getObject();
    for (OVPrefFlag f :
         {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::ChartMode, OVPrefFlag::UseDevicePosition})
      prefs.turnOff(f);
    prefs.setLatLong(OVLocationAway, kLatitude, kLongitude, "Test");
    for (OVPrefFlag flag : kLayerFlags) prefs.turnOff(flag);
    prefs.turnOn(OVPrefFlag::NightVision);
    // Right ascension 1h 30m of date lies between the hour labels, far from the names.
    OVViewpointManager::getObject().aimAtRADec(nullptr, 0, OfDateRaDec{22.5 * kRadiansPerDegree, 0}, kFieldOfView,
                                               false, false);
    shell.frames(3);
    const ov::Image without = shell.picture();
    prefs.turnOn(OVPrefFlag::CelestialEquator);
    shell.frames(3);
    const ov::Image with = shell.picture();
    const std::optional<double> d = changeFromCentre(without, with, 8);
    ASSERT_TRUE(d) << "the equator not drawn at the centre";
    EXPECT_LT(*d, 2.0);
    // What it drew there is red.
    int red = 0, other = 0;
    for (int y = win.height / 2 - 8; y < win.height / 2 + 8; ++y)
      for (int x = win.width / 2 - 8; x < win.width / 2 + 8; ++x) {
        const uint8_t* a = without.pixel(x, y);
        const uint8_t* b = with.pixel(x, y);
        if (b[0] - a[0] > 20) ++red;
        if (b[1] - a[1] > 20 || b[2] - a[2] > 20) ++other;
      }
    EXPECT_GT(red, 5);
    EXPECT_EQ(other, 0);
  }
}
