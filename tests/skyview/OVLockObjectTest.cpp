// Where a locked object is: catalogue coordinates, the planets-and-moons
// table, and the camera's view in spaceflight.

#include "SkyviewFixture.h"
#include "catalogue/PlanetsAndMoonsTable.h"

using namespace skytest;

TEST_F(SkyviewTest, LockedObjectsWithoutCoordinatesAreLookedUpByIdentifier) {
  struct Case {
    const char* what;
    ObjectRecord record;
    bool found;
    double ra, dec;
  };
  const Case cases[] = {
      {"a deep-sky object at 0/0 takes its row", {{"uuid", 10224}, {"datatype", 1}}, true, 0.5, 0.5},
      {"0/0.2 is a position: no look-up",
       {{"uuid", 10224}, {"datatype", 1}, {"raRads", 0}, {"decRads", 0.2}},
       true,
       0.0,
       0.2},
      {"a star of the star file", {{"uuid", 1000001}, {"datatype", 3}}, true, 1.7674, -0.2917},
      {"a constellation", {{"uuid", 9701}, {"datatype", 6}}, true, 2.7, -0.6},
      {"a named star, position as text", {{"uuid", 1000001}, {"raRads", "1.5"}, {"decRads", "0.25"}}, true, 1.5, 0.25},
      {"unknown", {{"uuid", 55555}, {"datatype", 1}}, false, 0, 0},
      {"no identifier", {{"datatype", 1}}, false, 0, 0},
  };
  for (const Case& c : cases) {
    OVLockObject lock;
    EXPECT_EQ(lock.setLockObject(c.record), c.found) << c.what;
    double ra = -1, dec = -1;
    const OVLockObject::Source source = lock.getObjectPosition(ra, dec);
    EXPECT_NEAR(ra, c.ra, 1e-12) << c.what;
    EXPECT_NEAR(dec, c.dec, 1e-12) << c.what;
    EXPECT_EQ(source, c.found ? OVLockObject::Source::Catalogue : OVLockObject::Source::None) << c.what;
  }
}

TEST_F(SkyviewTest, BodiesComeFromThePlanetsTableAndInSpaceflightFromTheCamera) {
  vm();  // a main viewpoint: the table gets its per-date positions from the scene
  PlanetsAndMoonsTable::instance().update();
  const ObjectRecord& moonRow = *PlanetsAndMoonsTable::instance().getRowWithUUID(101);
  const double moonRa = num(moonRow, "raRads"), moonDec = num(moonRow, "decRads");

  // The manager's own lock object starts on the Moon.
  double ra = 0, dec = 0;
  EXPECT_EQ(vm().getLockObject().getObjectPosition(ra, dec), OVLockObject::Source::OfDate);
  EXPECT_EQ(ra, moonRa);
  EXPECT_EQ(dec, moonDec);
  EXPECT_EQ(str(vm().getLockObject().getObjectDictionary(), "bestname"), "Moon");

  // Locked on the Moon's row the view goes to its place of date, unprecessed.
  prefs().turnOff(OVPrefFlag::Slew);
  EXPECT_TRUE(vm().lockOnObject(moonRow, 0));
  vm().aimAtLockedObject();
  double lookRa = 0, lookDec = 0;
  vm().getRADecNew(0, lookRa, lookDec);
  EXPECT_NEAR(circleDiff(lookRa, moonRa), 0.0, 1e-5);
  EXPECT_NEAR(lookDec, moonDec, 1e-5);

  // In spaceflight a body the scene knows is seen from the camera, with the
  // declination's sign turned; a star keeps its catalogue place.
  vm().setFreeflightParameters(0, 100, 5, 40, true);
  OVLockObject mars;
  mars.setLockObject({{"uuid", 499}, {"datatype", 4}, {"searchname", "mars"}, {"raRads", 1.0}, {"decRads", 0.1}});
  double a = 0, d = 0;
  vm().getCoordsOfSolarSystemObjectsInSpaceflightMode("mars", a, d);
  EXPECT_EQ(mars.getObjectPosition(ra, dec), OVLockObject::Source::Spaceflight);
  EXPECT_EQ(ra, a);
  EXPECT_EQ(dec, -d);

  OVLockObject star;
  star.setLockObject(
      {{"uuid", 1000001}, {"datatype", 3}, {"searchname", "m"}, {"raRads", 1.7674}, {"decRads", -0.2917}});
  EXPECT_EQ(star.getObjectPosition(ra, dec), OVLockObject::Source::Catalogue);
  EXPECT_EQ(ra, 1.7674);
  EXPECT_EQ(dec, -0.2917);

  // A body the table has no row for has no position (and is not aimed at).
  OVLockObject vulcan;
  vulcan.setLockObject({{"uuid", 1299}, {"datatype", 4}, {"searchname", "vulcan"}});
  vm().moveEyepointHome();
  EXPECT_EQ(vulcan.getObjectPosition(ra, dec), OVLockObject::Source::None);
}
