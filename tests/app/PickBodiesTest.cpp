// Picking the bodies of the solar system as drawn: the program in-process
// with its shipped scene, aimed at the Moon, Mars and Jupiter at wide and
// narrow fields on two dates. Each body is found in the read-back pixels; a
// long press at its drawn centre, and on a large disc one well inside it
// away from the centre, picks that body: not a star behind it, nor one of
// its moons whose dot lies within the planet's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kPickBodiesW = 1024, kPickBodiesH = 768;

// The bright pixels (any channel above the threshold) within `radius` pixels
// of a point: their centre and how far the farthest lies from it.
struct Blob {
  ShellHarness::Point centre;
  double radius = 0;
};
std::optional<Blob> brightAround(const ov::Image& picture, ShellHarness::Point at, int radius, int threshold = 60) {
  double sx = 0, sy = 0, n = 0;
  for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
    for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      if (std::hypot(x + 0.5 - at.x, y + 0.5 - at.y) > radius) continue;
      const uint8_t* px = picture.pixel(x, y);
      if (std::max({px[0], px[1], px[2]}) <= threshold) continue;
      sx += x + 0.5;
      sy += y + 0.5;
      n += 1;
    }
  if (n == 0) return std::nullopt;
  Blob b;
  b.centre = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
  b.radius = std::sqrt(n / M_PI);  // the radius of a disc of that many pixels
  return b;
}

struct BodyCase {
  const char* body;  // lower-case scene name
  double fovDeg;
  const char* date;
};

}  // namespace

TEST(PickBodies, ALongPressOnABodysDrawnDiscPicksThatBody) {
  ShellHarness shell(kPickBodiesW, kPickBodiesH);
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag f :
       {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Ground, OVPrefFlag::SkyLight, OVPrefFlag::LensFlare,
        OVPrefFlag::Airglow, OVPrefFlag::PlanetNames, OVPrefFlag::LargeSunAndMoon, OVPrefFlag::AutoZoomDuringSlews})
    prefs.turnOff(f);
  prefs.turnOn(OVPrefFlag::QuickPickOnTap);
  const char* kAutumn = "year=2026&month=10&day=22&hour=3&min=0";
  const char* kSpring = "year=2025&month=3&day=5&hour=20&min=0";
  for (const BodyCase c :
       {BodyCase{"moon", 33, kAutumn}, BodyCase{"moon", 4.9, kAutumn}, BodyCase{"moon", 1.5, kSpring},
        BodyCase{"mars", 39, kAutumn}, BodyCase{"mars", 39, kSpring}, BodyCase{"mars", 1, kSpring},
        BodyCase{"jupiter", 19, kAutumn}, BodyCase{"jupiter", 4, kAutumn}, BodyCase{"jupiter", 1, kAutumn},
        BodyCase{"jupiter", 1, kSpring}}) {
    SCOPED_TRACE(std::string(c.body) + " at " + std::to_string(c.fovDeg) + " degrees, " + c.date);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::clearSelectedObjects);
    ov::NotificationCenter::defaultCenter().post(
        OVNotificationName::commandURL,
        OVUtilsMisc::URLArgsToDictionary(std::string("orvane://commandURL?") + c.date + "&GMT=1"));
    shell.frames(5);
    double ra = 0, dec = 0;
    ASSERT_TRUE(getEquLocation(c.body, "", ra, dec, getAstroJulianDate(), currentObserver()));
    OVViewpointManager& vm = OVViewpointManager::getObject();
    vm.setMainViewpointFOV(c.fovDeg * kRadiansPerDegree);
    vm.aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
    shell.frames(5);

    const ov::Image picture = shell.picture();
    // The body near the middle: the bright pixels around the middle, then
    // around their centre again, so that a moon or star at the edge of the
    // search falls out.
    ShellHarness::Point at{kPickBodiesW / 2.0f, kPickBodiesH / 2.0f};
    std::optional<Blob> drawn;
    int search = 40;
    for (int pass = 0; pass < 3; ++pass) {
      drawn = brightAround(picture, at, search);
      ASSERT_TRUE(drawn) << "nothing drawn at the middle";
      at = drawn->centre;
      search = static_cast<int>(std::max(6.0, 1.3 * drawn->radius + 2));
    }
    ASSERT_LT(std::hypot(at.x - kPickBodiesW / 2.0, at.y - kPickBodiesH / 2.0), 40)
        << "the body is not where the view was aimed";

    std::vector<ShellHarness::Point> presses{at};
    // A large disc (not a point's glow) is pressed off its centre too.
    if (c.fovDeg <= 5 && drawn->radius > 15)
      presses.push_back({at.x + static_cast<float>(0.6 * drawn->radius), at.y - 3});
    for (const ShellHarness::Point p : presses) {
      SCOPED_TRACE("pressed at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", disc radius " +
                   std::to_string(drawn->radius));
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::clearSelectedObjects);
      shell.frames(2);
      shell.hold(p, 0.5);
      shell.frames(2);
      OVPickManager* picks = OVPickManager::existing();
      ASSERT_TRUE(picks);
      ASSERT_GE(picks->getNumberOfPickedObjects(), 1);
      const ObjectRecord& picked = picks->pickedObjects()[0]->getDictionary();
      std::string name = ov::getString(picked, "searchname").value_or("?");
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
      EXPECT_EQ(name, c.body) << "picked " << ov::getString(picked, "bestname").value_or("?") << " (datatype "
                              << ov::getInt(picked, "datatype").value_or(-1) << ")";
    }
  }
}
