// A real star picked as drawn: the program in-process with its star engine;
// the view is aimed near Betelgeuse; where ERFA puts it for the sky's date,
// projected with the frame's own matrices, the star is found in the
// read-back pixels, and a long press on it answers
// Betelgeuse's record with the cross-hair on it.

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ShellHarness.h"
#include "StarOnScreen.h"
#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "gfx/MATRIX.h"
#include "skyview/OVSkyviewES2.h"
#include "core/OVPrefs.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kPickStarW = 800, kPickStarH = 600;
// Betelgeuse (HIP 27989), ICRS from Hipparcos.
constexpr double kBetelgeuseRA = 88.79293899 * ERFA_DD2R, kBetelgeuseDec = 7.40706400 * ERFA_DD2R;
constexpr double kFOV = 10 * ERFA_DD2R;

// ERFA's place of date of Betelgeuse.
void placeOfDate(double jd, double& ra, double& dec) {
  staronscreen::placeOfDate(kBetelgeuseRA, kBetelgeuseDec, jd, ra, dec);
}

}  // namespace

TEST(PickStar, ALongPressWhereErfaPutsBetelgeusePicksBetelgeuseAsDrawn) {
  ShellHarness shell(kPickStarW, kPickStarH);
  ASSERT_TRUE(shell.start());
  stillSky();
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::QuickPickOnTap);
  shell.frames(2);
  double ra = 0, dec = 0;
  placeOfDate(getAstroJulianDate(), ra, dec);
  OVViewpointManager& vm = OVViewpointManager::getObject();
  vm.setMainViewpointFOV(kFOV);
  vm.aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
  shell.frames(3);

  // Where ERFA's place falls with the frame's own sky-of-date matrices.
  placeOfDate(getAstroJulianDate(), ra, dec);
  const Visual& visual = OVSkyviewES2::getObject().visual();
  double x = 0, y = 0, z = 0, sx = 0, sy = 0, depth = 0;
  sphericalToCartesian(x, y, z, ra, dec, 23936);
  projectSkyPointToScreenD(visual.celestialModelview, visual.projection, x, y, z, sx, sy, depth);
  const ShellHarness::Point erfa{static_cast<float>(sx), static_cast<float>(kPickStarH - sy)};
  const auto drawn = staronscreen::brightNear(shell.picture(), erfa, 12);
  ASSERT_TRUE(drawn) << "no star drawn where ERFA puts Betelgeuse";
  EXPECT_NEAR(drawn->x, erfa.x, 2.0);
  EXPECT_NEAR(drawn->y, erfa.y, 2.0);

  shell.hold(*drawn, 0.5);
  shell.frames(2);
  OVPickManager* picks = OVPickManager::existing();
  ASSERT_TRUE(picks);
  ASSERT_EQ(picks->getNumberOfPickedObjects(), 1);
  const ObjectRecord& star = picks->pickedObjects()[0]->getDictionary();
  EXPECT_EQ(ov::getInt(star, "datatype"), 3);
  EXPECT_EQ(ov::getString(star, "hd_num"), "39801");
  const ov::kit::Rect cross = picks->pickedObjects()[0]->cursorImageView()->frame();
  EXPECT_NEAR(cross.midX(), drawn->x, 2.0);
  EXPECT_NEAR(cross.midY(), drawn->y, 2.0);
}
