// "centerWithUUID", as the find screens post it, turns the object's layer on
// and turns the main view to the object's place of the sky's date.

#include "SkyviewFixture.h"
#include "astro/OVPrecession.h"
#include "catalogue/OVFindManager.h"

using namespace skytest;

TEST_F(SkyviewTest, CentringOnAFoundObjectAimsTheViewAtItsPlaceOfDate) {
  vm();
  OVFindManager::getObject();
  prefs().turnOn(OVPrefFlag::ChartMode);  // chart mode: azimuth 2 pi - alpha, elevation delta
  prefs().turnOff(OVPrefFlag::Slew);
  prefs().turnOff(OVPrefFlag::DeepSky);
  prefs().turnOn(OVPrefFlag::Clear);
  // The fixture's M31 (J2000 0.5, 0.5), chosen without a position.
  post("centerWithUUID", {{"uuid", 10224}, {"datatype", 1}, {"bestname", "M31"}});
  double ra = 0.5, dec = 0.5;
  precessJ2000ToDate(ra, dec, kJulianDate);
  EXPECT_NEAR(circleDiff(OVViewpointNew::kTwoPi - main().getStoredAzimuth(), ra), 0.0, 1e-6);
  EXPECT_NEAR(main().getStoredElevation(), dec, 1e-6);
  EXPECT_TRUE(prefs().isOn(OVPrefFlag::DeepSky)) << "the deep-sky layer is on and Clear is off";
  OVFindManager::resetForTesting();
}
