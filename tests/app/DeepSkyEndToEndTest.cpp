// The deep-sky layer in the running program: the sky view makes it in its
// slot on the first pass, and a deep-sky symbol lands where ERFA's
// precession of the catalogue place puts it; the object flags and the
// legend as a command URL leaves them.

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "platform/foundation/NotificationCenter.h"
#include "gfx/MATRIX.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"
#include "platform/kit/ImageView.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kDeepSkyW = 640, kDeepSkyH = 480;

// Starts the program with every slot but the deep sky's left empty, so only
// deep-sky objects light the picture.
bool startWithTheDeepSkyOnly(ShellHarness& shell) {
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky});
  return shell.start();
}

struct Lit {
  int count = 0;
  double x = 0, y = 0;  // the centre of the lit pixels (origin upper left)
};

// The lit pixels (any channel above `threshold`) within a box.
Lit litIn(const ov::Image& picture, int x0, int y0, int x1, int y1, int threshold = 40) {
  Lit lit;
  for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) {
      const uint8_t* p = picture.pixel(x, y);
      if (p[0] <= threshold && p[1] <= threshold && p[2] <= threshold) continue;
      ++lit.count;
      lit.x += x + 0.5;
      lit.y += y + 0.5;
    }
  if (lit.count) {
    lit.x /= lit.count;
    lit.y /= lit.count;
  }
  return lit;
}

// A J2000 catalogue place precessed to the date `jd` by ERFA (IAU 2006).
struct SkyPlace {
  double ra, dec;
};
SkyPlace erfaOfDate(SkyPlace j2000, double jd) {
  double p[3], date[3], pm[3][3];
  eraS2c(j2000.ra, j2000.dec, p);
  eraPmat06(jd, 0, pm);
  eraRxp(pm, p, date);
  SkyPlace out{};
  eraC2s(date, &out.ra, &out.dec);
  out.ra = eraAnp(out.ra);
  return out;
}

SkyPlace hms(int h, int m, double s, int d, int am, double as) {
  return {(h + m / 60.0 + s / 3600.0) * 15 * kRadiansPerDegree, (d + am / 60.0 + as / 3600.0) * kRadiansPerDegree};
}

// Where a place of date lies in the picture (pixels, origin upper left) by
// the frame's own view of the sky of date.
ShellHarness::Point whereDrawn(const Visual& visual, SkyPlace ofDate) {
  double p[4] = {0, 0, 0, 1}, c[4];
  sphericalToXYZ(p[0], p[1], p[2], ofDate.ra, ofDate.dec, 23936.0);
  MATRIXD mvp;
  matrixMultiplyD(mvp, visual.projection, visual.celestialModelview);
  matrixTransformVectorD(c, p, mvp);
  return {static_cast<float>((c[0] / c[3] * 0.5 + 0.5) * kDeepSkyW),
          static_cast<float>((0.5 - c[1] / c[3] * 0.5) * kDeepSkyH)};
}

}  // namespace

// M31 and M32, their catalogue places (J2000, as the catalogue holds them)
// precessed by ERFA to the frame's date, set to 2050 by a command URL. The
// view is aimed at M31 with a field of one degree; each galaxy symbol is
// found in the picture where the frame's view of the sky of date puts
// ERFA's place. Drawn unprecessed, or with the model-view of date, they
// would lie 0.6 degrees away, out of the picture.
TEST(DeepSkyEndToEnd, M31AndM32LandWhereErfaPutsThem) {
  ShellHarness shell(kDeepSkyW, kDeepSkyH, "orvane://commandURL?year=2050&month=6&day=1&hour=12&GMT=1");
  ASSERT_TRUE(startWithTheDeepSkyOnly(shell));
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Clear, OVPrefFlag::DeepSkyNames,
                          OVPrefFlag::DeepSkyCatalogueNumbers, OVPrefFlag::NGCObjects, OVPrefFlag::DeepSkyLegend})
    prefs.turnOff(flag);
  prefs.turnOn(OVPrefFlag::ChartMode);
  prefs.turnOn(OVPrefFlag::DeepSky);
  shell.frames(2);
  ASSERT_TRUE(OVDSOManager::exists()) << "the sky view's first pass makes the deep-sky layer";

  const SkyPlace m31J2000 = hms(0, 42, 44.3, 41, 16, 9), m32J2000 = hms(0, 42, 41.8, 40, 51, 55);
  const double jd = OVSkyviewES2::getObject().visual().precessionJulianDate;
  ASSERT_EQ(jd, 2469959.0);
  const SkyPlace m31 = erfaOfDate(m31J2000, jd), m32 = erfaOfDate(m32J2000, jd);
  ASSERT_GT(std::hypot((m31.ra - m31J2000.ra) * std::cos(m31J2000.dec), m31.dec - m31J2000.dec),
            0.5 * kRadiansPerDegree);

  OVViewpointManager& view = OVViewpointManager::getObject();
  view.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 1.0 * kRadiansPerDegree);
  view.aimAtRADec(nullptr, 0, OfDateRaDec{m31.ra, m31.dec}, 0, false, false);
  shell.frames(2);
  const ov::Image picture = shell.picture();
  const Visual& visual = OVSkyviewES2::getObject().visual();
  struct Case {
    const char* name;
    SkyPlace place;
  };
  for (const Case& c : {Case{"M31", m31}, Case{"M32", m32}}) {
    const ShellHarness::Point at = whereDrawn(visual, c.place);
    // M32 lies 0.4 degrees (about 190 pixels) south of M31.
    const Lit symbol = litIn(picture, static_cast<int>(at.x) - 60, static_cast<int>(at.y) - 60,
                             static_cast<int>(at.x) + 60, static_cast<int>(at.y) + 60);
    ASSERT_GT(symbol.count, 20) << c.name;
    EXPECT_NEAR(symbol.x, at.x, 1.0) << c.name;
    EXPECT_NEAR(symbol.y, at.y, 1.0) << c.name;
  }
  // The aim put M31 in the middle.
  const ShellHarness::Point centre = whereDrawn(visual, m31);
  EXPECT_NEAR(centre.x, kDeepSkyW / 2.0, 2);
  EXPECT_NEAR(centre.y, kDeepSkyH / 2.0, 2);
}

// The deep-sky layer answers picks: a long press on M31's symbol, where the
// frame puts ERFA's place of it, picks M31's record.
TEST(DeepSkyEndToEnd, ALongPressOnM31sSymbolPicksM31) {
  ShellHarness shell(kDeepSkyW, kDeepSkyH, "orvane://commandURL?year=2050&month=6&day=1&hour=12&GMT=1");
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
  ASSERT_TRUE(shell.start());
  shell.deepSkyChart();
  const SkyPlace m31 = erfaOfDate(hms(0, 42, 44.3, 41, 16, 9), OVSkyviewES2::getObject().visual().precessionJulianDate);
  OVViewpointManager& view = OVViewpointManager::getObject();
  view.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kRadiansPerDegree);
  view.aimAtRADec(nullptr, 0, OfDateRaDec{m31.ra, m31.dec}, 0, false, false);
  shell.frames(3);

  shell.hold(whereDrawn(OVSkyviewES2::getObject().visual(), m31), 0.5);
  shell.frames(2);
  OVPickManager* picks = OVPickManager::existing();
  ASSERT_TRUE(picks);
  ASSERT_EQ(picks->getNumberOfPickedObjects(), 1);
  const ObjectRecord& picked = picks->pickedObjects()[0]->getDictionary();
  EXPECT_EQ(ov::getInt(picked, "datatype"), OVDataTypeDSO);
  EXPECT_EQ(ov::getInt(picked, "messierID"), 31);
}

// Aimed at M31 by a command URL of class 1 (deep-sky objects on, Clear mode
// off): the symbols and names show, more of them with the NGC objects (flag
// 56); with flag 58 the legend sits bottom left; with flag 50 off no
// deep-sky object is left, while the legend stays.
TEST(DeepSkyEndToEnd, ACommandURLShowsTheDeepSkyAndFlagsTakeItAway) {
  // A fixed night, so the picture does not depend on when the test runs.
  ShellHarness shell(kDeepSkyW, kDeepSkyH,
                     "orvane://commandURL?year=2025&month=10&day=15&hour=22&min=0&GMT=1"
                     "&class=1&ra=0.7123&dec=41.269");
  shell.drawEveryTurn();
  ASSERT_TRUE(startWithTheDeepSkyOnly(shell));
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::NGCObjects);
  prefs.turnOn(OVPrefFlag::DeepSkyLegend);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::prefsChanged);  // as the settings do
  shell.frames(60);                                                                // the legend's 0.6 s fade
  ASSERT_TRUE(prefs.isOnIgnoringClear(OVPrefFlag::DeepSky));
  const auto& legend = OVDSOManager::getObject().getLegendView();
  ASSERT_TRUE(legend);
  EXPECT_FALSE(legend->isHidden());

  // The legend: 150 x 275 points, 20 points above the bottom, at the left.
  const int legendTop = kDeepSkyH - 275 - 20, legendRight = 150;
  auto outsideTheLegend = [&](const ov::Image& picture) {
    return litIn(picture, 0, 0, kDeepSkyW, legendTop - 1).count +
           litIn(picture, legendRight + 1, legendTop - 1, kDeepSkyW, kDeepSkyH).count;
  };
  auto legendPixels = [&](const ov::Image& picture) {
    return litIn(picture, 0, legendTop, legendRight, kDeepSkyH - 20).count;
  };
  const ov::Image withNGC = shell.picture();
  EXPECT_GT(litIn(withNGC, kDeepSkyW / 2 - 40, kDeepSkyH / 2 - 40, kDeepSkyW / 2 + 40, kDeepSkyH / 2 + 40).count, 50)
      << "M31, M32, M110";
  EXPECT_GT(legendPixels(withNGC), 200);

  prefs.turnOff(OVPrefFlag::NGCObjects);
  shell.frames(2);
  const ov::Image withoutNGC = shell.picture();
  EXPECT_GT(outsideTheLegend(withoutNGC), 200);
  EXPECT_GT(outsideTheLegend(withNGC), outsideTheLegend(withoutNGC) + 50);

  prefs.turnOff(OVPrefFlag::DeepSky);
  shell.frames(2);
  const ov::Image off = shell.picture();
  EXPECT_EQ(outsideTheLegend(off), 0);
  EXPECT_GT(legendPixels(off), 200);
}
