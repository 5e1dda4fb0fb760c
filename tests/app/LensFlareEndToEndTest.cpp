// The Sun's lens flare and the sky light in the running program, on the
// ground at Greenwich an evening in March, the Sun found through the Find
// menu's centring: a Sun 10 degrees below the horizon casts no flare while
// the ground is shown (it does without the ground), a Sun far outside the
// view casts none into it, a Sun in the middle of the view leaves most of
// the sky readable, and the sky light is drawn once a frame. The Sun's
// altitude comes from ERFA. With ORVANE_TEST_PICTURES set the pictures are
// written to that folder.

#include <gtest/gtest.h>

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/CGLLensFlare.h"

namespace {

constexpr double kLat = 51.4769, kLon = 0;  // Greenwich
// ERFA: the Sun's geometric altitude at Greenwich at a UT Julian date.
double sunAltitudeDeg(double jdUT) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(jdUT, 0, pvh, pvb);
  double ra = 0, dec = 0;
  double s[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
  eraC2s(s, &ra, &dec);
  const double h = eraGmst06(jdUT, 0, jdUT, 0) + kLon * kRadiansPerDegree - ra;
  return std::asin(std::sin(kLat * kRadiansPerDegree) * std::sin(dec) +
                   std::cos(kLat * kRadiansPerDegree) * std::cos(dec) * std::cos(h)) /
         kRadiansPerDegree;
}

struct Evening {
  int hour = 0, minute = 0;
  double sunAltitude = 0;
};
// The first minute after sunset on 2025 March 20 when the Sun is 10 degrees down.
Evening tenDegreesDown() {
  double jd0 = 0, jd1 = 0;
  eraCal2jd(2025, 3, 20, &jd0, &jd1);
  for (int m = 17 * 60; m < 22 * 60; ++m) {
    const double alt = sunAltitudeDeg(jd0 + jd1 + m / 1440.0);
    if (alt <= -10) return {m / 60, m % 60, alt};
  }
  ADD_FAILURE() << "the Sun never went 10 degrees down";
  return {};
}

void postWithInfo(const std::string& name, const ov::Dict& info = {}) {
  ov::NotificationCenter::defaultCenter().post(name, info);
}

void startAt(ShellHarness& shell, int hour, int minute) {
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::UseDevicePosition, OVPrefFlag::FixedLocation, OVPrefFlag::CompassAiming})
    prefs.turnOff(flag);
  prefs.setLatLong(OVLocationHome, static_cast<float>(kLat * kRadiansPerDegree),
                   static_cast<float>(kLon * kRadiansPerDegree), std::nullopt);
  postWithInfo(OVNotificationName::commandURL,
               OVUtilsMisc::URLArgsToDictionary("orvane://commandURL?year=2025&month=3&day=20&hour=" +
                                                std::to_string(hour) + "&min=" + std::to_string(minute) + "&GMT=1"));
  shell.frames(10);
}

// Centres a body as the Find menu's planet list does, and lets the slew end.
void centreOnBody(ShellHarness& shell, const std::string& body) {
  postWithInfo(OVNotificationName::centerSolarSystemObject, ov::Dict{{"searchname", body}});
  shell.frames(240);
}

// The flare's sprites of the next frames (counted in place of drawn; two
// more frames draw them again).
int flareSprites(ShellHarness& shell, int frames = 5) {
  int count = 0;
  CGLLensFlare::setSpriteSink([&count](const CGLFlareSprite&) { ++count; });
  shell.frames(frames);
  CGLLensFlare::setSpriteSink(nullptr);
  shell.frames(2);
  return count;
}

const WindowKind kWindowKinds[] = {{"1024x768", 1024, 768, false}, {"phone", 390, 844, true}};

}  // namespace

TEST(LensFlareEndToEnd, ASunBelowTheGroundOrFarOutOfViewCastsNoFlare) {
  const Evening evening = tenDegreesDown();
  ASSERT_NEAR(evening.sunAltitude, -10, 0.5);
  for (const WindowKind& w : kWindowKinds) {
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.drawEveryTurn();
    startAt(shell, evening.hour, evening.minute);
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOn(OVPrefFlag::LensFlare);
    prefs.turnOn(OVPrefFlag::Ground);
    centreOnBody(shell, "sun");
    // The ground hides the Sun: no flare, and the picture is the one
    // without the flare.
    EXPECT_EQ(flareSprites(shell), 0) << w.what;
    const ov::Image withFlare = shell.picture();
    keepPicture(withFlare, std::string("flare-sun-down-ground-") + w.what + ".png");
    prefs.turnOff(OVPrefFlag::LensFlare);
    shell.frames(2);
    const ov::Image without = shell.picture();
    int differ = 0;
    for (int y = 0; y < without.height; ++y)
      for (int x = 0; x < without.width; ++x)
        if (std::memcmp(withFlare.pixel(x, y), without.pixel(x, y), 3) != 0) ++differ;
    EXPECT_LT(differ, without.width * without.height / 200) << w.what;
    prefs.turnOn(OVPrefFlag::LensFlare);
    // Without the ground the Sun shows, and its flare with it.
    prefs.turnOff(OVPrefFlag::Ground);
    EXPECT_GT(flareSprites(shell), 0) << w.what;
    keepPicture(shell.picture(), std::string("flare-sun-down-no-ground-") + w.what + ".png");
    // Jupiter, 80 degrees from the Sun that evening: the Sun is far out of
    // the view and casts nothing into it.
    centreOnBody(shell, "jupiter");
    EXPECT_EQ(flareSprites(shell), 0) << w.what;
    keepPicture(shell.picture(), std::string("flare-jupiter-") + w.what + ".png");
  }
}

TEST(LensFlareEndToEnd, ASunInTheMiddleOfTheViewLeavesTheSkyReadable) {
  for (const WindowKind& w : kWindowKinds) {
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.drawEveryTurn();
    // Noon: the Sun high; large Sun and Moon, as at a first start.
    startAt(shell, 12, 0);
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOn(OVPrefFlag::LensFlare);
    prefs.turnOn(OVPrefFlag::LargeSunAndMoon);
    centreOnBody(shell, "sun");
    ASSERT_GT(flareSprites(shell), 0) << w.what;
    const ov::Image p = shell.picture();
    keepPicture(p, std::string("flare-noon-") + w.what + ".png");
    // Readable: away from the Sun's glare (beyond 40% of the half-diagonal
    // from it, in the middle) most of the sky stays darker than mid-grey.
    std::vector<double> outer;
    const double reach = 0.4 * std::hypot(p.width / 2.0, p.height / 2.0);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (std::hypot(x + 0.5 - p.width / 2.0, y + 0.5 - p.height / 2.0) < reach) continue;
        const uint8_t* c = p.pixel(x, y);
        outer.push_back(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
      }
    ASSERT_FALSE(outer.empty());
    std::nth_element(outer.begin(), outer.begin() + outer.size() / 2, outer.end());
    EXPECT_LT(outer[outer.size() / 2], 128) << w.what << ": the median light away from the Sun";
  }
}

TEST(LensFlareEndToEnd, TheSkyLightIsDrawnOnceAFrame) {
  ShellHarness shell(1024, 768);
  shell.drawEveryTurn();
  startAt(shell, 12, 0);
  OVPrefs::getObject().turnOn(OVPrefFlag::SkyLight);
  struct Count {
    int frames = 0, skyLight = 0;
  } count;
  CGLDebugGroup::setObserver(
      [](const char* text, void* context) {
        auto& c = *static_cast<Count*>(context);
        if (std::strcmp(text, "Drawing Local Atmosphere") == 0) ++c.frames;
        if (std::strcmp(text, "Drawing skylight") == 0) ++c.skyLight;
      },
      &count);
  shell.frames(20);
  CGLDebugGroup::setObserver(nullptr, nullptr);
  EXPECT_GT(count.frames, 0);
  EXPECT_EQ(count.skyLight, count.frames);
}
