// The constellation figure plates over the sky as the program draws them:
// the shipped plates and Milky Way, Monoceros and Orion in the middle of the
// view, in a wide window and on a portrait phone, with night vision off and
// on. A plate is light added to the sky: with the plates shown no pixel may
// be darker than without them (drawn over the sky, the soft lines of a dim
// plate covered the Milky Way with dark bands and showed as black lines).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"

namespace {

struct Darker {
  int pixels = 0, most = 0;
};

// Pixels of `with` darker than the same pixel of `without` by more than a
// few levels in their brightest channel.
Darker darkerPixels(const ov::Image& with, const ov::Image& without) {
  Darker d;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      const uint8_t* a = with.pixel(x, y);
      const uint8_t* b = without.pixel(x, y);
      const int drop = std::max({b[0], b[1], b[2]}) - std::max({a[0], a[1], a[2]});
      if (drop > 6) ++d.pixels;
      d.most = std::max(d.most, drop);
    }
  return d;
}

struct PlateWindow {
  int w, h;
  bool phone;
};

}  // namespace

TEST(ConstellationPlatesEndToEnd, APlateNeverDarkensTheSkyBehindIt) {
  for (const PlateWindow win : {PlateWindow{1024, 768, false}, PlateWindow{375, 667, true}}) {
    ShellHarness shell(win.w, win.h, "orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1", win.phone);
    shell.drawEveryTurn();
    ASSERT_TRUE(shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    for (OVPrefFlag f : {OVPrefFlag::Slew, OVPrefFlag::CompassAiming, OVPrefFlag::AutoZoomDuringSlews})
      prefs.turnOff(f);
    prefs.turnOn(OVPrefFlag::EnhancedMilkyWay);
    // Names fade in and out from frame to frame: without them the two
    // pictures differ by the plates alone.
    for (OVPrefFlag f :
         {OVPrefFlag::ConstellationNames, OVPrefFlag::StarNames, OVPrefFlag::DeepSkyNames, OVPrefFlag::PlanetNames})
      prefs.turnOff(f);
    for (const bool night : {false, true}) {
      night ? prefs.turnOn(OVPrefFlag::NightVision) : prefs.turnOff(OVPrefFlag::NightVision);
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::nightvision);
      // Monoceros, where the Milky Way runs through it, then Orion beside it;
      // a field where the plates are strong, and a narrower one where they fade.
      struct Aim {
        double raHours, decDeg, fovDeg;
      };
      for (const Aim a : {Aim{6.9, 0, 40}, Aim{6.6, -2, 16}, Aim{5.6, 3, 30}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h) + (night ? " night vision" : "") + ", RA " +
                     std::to_string(a.raHours) + " h, field " + std::to_string(a.fovDeg));
        OVViewpointManager& vm = OVViewpointManager::getObject();
        vm.setMainViewpointFOV(a.fovDeg * kRadiansPerDegree);
        vm.aimAtRADec(nullptr, 0, J2000RaDec{a.raHours * 15 * kRadiansPerDegree, a.decDeg * kRadiansPerDegree}, 0,
                      false, false);
        prefs.turnOn(OVPrefFlag::ConstellationFigures);
        shell.frames(8);  // the plates near the middle are made on a later frame
        const ov::Image with = shell.picture();
        prefs.turnOff(OVPrefFlag::ConstellationFigures);
        shell.frames(1);
        const ov::Image without = shell.picture();
        if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) {
          const std::string name = std::string(dir) + "/plates_" + std::to_string(win.w) + (night ? "_night" : "") +
                                   "_" + std::to_string(static_cast<int>(a.fovDeg));
          with.savePNG(name + "_on.png");
          without.savePNG(name + "_off.png");
        }
        // The plates are there: some pixels are lighter with them.
        EXPECT_GT(darkerPixels(without, with).pixels, 20) << "no plate drawn";
        const Darker d = darkerPixels(with, without);
        EXPECT_EQ(d.pixels, 0) << "darkened by up to " << d.most << " levels";
      }
    }
  }
}
