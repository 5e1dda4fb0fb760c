// Slews (timing, shorter arc, zoom, ending on the target) and the lock
// (its notifications, releases and the re-aim at the locked object).

#include "SkyviewFixture.h"
#include "astro/OVPrecession.h"
#include "platform/foundation/PropertyList.h"

using namespace skytest;

TEST_F(SkyviewTest, ASlewHoldsStillTurnsAndEndsOnItsTargetOnTime) {
  struct Case {
    bool vector;
    int endsAt;
  };
  for (const Case c : {Case{false, 60}, Case{true, 90}}) {
    vm().setLookangles(0, 1.0, 0.2);
    const double az = 2.0, el = 0.5;
    if (c.vector)
      vm().slewToVector({std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)}, -1, 7);
    else
      vm().slew(az, el, -1, 7);
    const std::vector<std::string> start = posted();
    ASSERT_EQ(start, std::vector<std::string>{"slewStart"});
    ASSERT_TRUE(vm().isSlewing());
    int update = 0;
    const int still = c.endsAt / 6;  // the first 10 % of the updates
    for (; update < still; ++update) vm().updateSlew();
    EXPECT_NEAR(main().getStoredAzimuth(), 1.0, 1e-12) << c.endsAt;
    EXPECT_NEAR(main().getStoredElevation(), 0.2, 1e-12) << c.endsAt;
    vm().updateSlew();
    ++update;
    EXPECT_GT(main().getStoredAzimuth(), 1.0) << "turning from update " << update;
    while (update < c.endsAt - 1) {
      vm().updateSlew();
      ++update;
    }
    EXPECT_TRUE(vm().isSlewing());
    EXPECT_TRUE(posted().empty());
    vm().updateSlew();
    EXPECT_FALSE(vm().isSlewing()) << c.endsAt;
    EXPECT_EQ(posted(), std::vector<std::string>{"slewDone"});
    // On the target, not the last interpolated step short of it.
    EXPECT_NEAR(main().getStoredAzimuth(), az, 1e-12) << c.endsAt;
    EXPECT_NEAR(main().getStoredElevation(), el, 1e-12) << c.endsAt;
    EXPECT_EQ(main().getAimProvider(), 3);
  }
}

TEST_F(SkyviewTest, SlewNotificationsCarryTheContextAsTheirObject) {
  vm().slew(1.0, 0.1, -1, 42);
  finishSlew();
  ASSERT_EQ(m_Posted.size(), 2u);
  for (const Posted& p : m_Posted) {
    EXPECT_FALSE(p.userInfo) << p.name;
    ASSERT_TRUE(p.object) << p.name;
    EXPECT_EQ(ov::getInt(*p.object, "centerContext"), 42) << p.name;
  }
}

TEST_F(SkyviewTest, SlewsBetweenEqualAndOppositeDirections) {
  struct Case {
    const char* what;
    double az, el;
  };
  const Case cases[] = {{"the same direction", 0.0, 0.0},
                        {"the opposite direction (the tie of the shorter arc)", M_PI, 0.0},
                        {"the zenith", 0.0, M_PI / 2}};
  for (const Case& c : cases) {
    vm().setLookangles(0, 0.0, 0.0);
    vm().slew(c.az, c.el, -1, 1);
    for (int i = 0; i < 60; ++i) {
      vm().updateSlew();
      EXPECT_TRUE(std::isfinite(main().getStoredAzimuth()) && std::isfinite(main().getStoredElevation())) << c.what;
    }
    EXPECT_FALSE(vm().isSlewing()) << c.what;
    EXPECT_NEAR(main().getStoredElevation(), c.el, 1e-9) << c.what;
    if (c.el < 1.5) {
      EXPECT_NEAR(circleDiff(main().getStoredAzimuth(), c.az), 0.0, 1e-9) << c.what;
    }
  }
}

TEST_F(SkyviewTest, AutoZoomWidensNarrowViewsThenNarrowsTowardsTheFinalField) {
  const double ten = 10 / 57.29577951308232;
  struct Case {
    bool flag83;
    double startDegrees;
    double widestDegrees;  // the widest field during the slew
  };
  // 65 degrees is above 60 and does not widen; 12 widens by 3.5 % an update
  // while the eased turn is below 0.2 (24 updates).
  const Case cases[] = {{true, 65, 65}, {true, 12, 12 * std::pow(1.035, 24)}, {false, 65, 65}};
  for (const Case& c : cases) {
    if (c.flag83)
      prefs().turnOn(OVPrefFlag::AutoZoomDuringSlews);
    else
      prefs().turnOff(OVPrefFlag::AutoZoomDuringSlews);
    vm().setFOV(0, 2, c.startDegrees);
    vm().setLookangles(0, 0.0, 0.0);
    vm().aimAt(2, 2.5, 0.3, ten, false);
    double widest = 0, previous = main().getFOV(1);
    int narrowing = 0;
    while (vm().isSlewing()) {
      vm().updateSlew();
      const double now = main().getFOV(1);
      widest = std::max(widest, now);
      if (now < previous && vm().isSlewing()) {
        EXPECT_NEAR(now / previous, 0.93, 1e-12) << c.startDegrees;
        ++narrowing;
      }
      previous = now;
    }
    EXPECT_NEAR(widest, c.widestDegrees, 1e-9) << c.startDegrees;
    if (!c.flag83) {
      EXPECT_DOUBLE_EQ(main().getFOV(1), c.startDegrees);
      continue;
    }
    EXPECT_GT(narrowing, 10) << c.startDegrees;
    // The slew ends on the final field (or a step below it), also when
    // the steps could not narrow that far in time.
    EXPECT_LE(main().getFOV(2), ten) << c.startDegrees;
    EXPECT_GE(main().getFOV(2), ten * 0.93) << c.startDegrees;
  }
}

TEST_F(SkyviewTest, LockingUnlocksFirstAndKeepsALockWithoutCoordinates) {
  const ObjectRecord star = {
      {"uuid", 1000123}, {"datatype", 3}, {"bestname", "Zeta"}, {"raRads", 1.5}, {"decRads", 0.4}};
  EXPECT_TRUE(vm().lockOnObject(star, 0));
  ASSERT_EQ(m_Posted.size(), 2u);
  EXPECT_EQ(m_Posted[1].userInfo, star) << "the record travels with the lock";
  EXPECT_EQ(posted(), (std::vector<std::string>{"unlockedFromTarget", "lockedTarget"}));
  EXPECT_TRUE(vm().isLockedOnObject(0));
  EXPECT_EQ(vm().getLockedObject(), "Zeta");

  // An object nobody can place: the lock holds, nothing is announced, and
  // the view is not pinned to RA 0, Dec 0.
  const ObjectRecord nowhere = {{"uuid", 77777}, {"datatype", 1}, {"bestname", "Nowhere"}};
  vm().setLookangles(0, 1.0, 0.3);
  EXPECT_FALSE(vm().lockOnObject(nowhere, 0));
  EXPECT_EQ(posted(), std::vector<std::string>{"unlockedFromTarget"});
  EXPECT_TRUE(vm().isLockedOnObject(0));
  vm().aimAtLockedObject();
  EXPECT_EQ(main().getStoredAzimuth(), 1.0);
  EXPECT_EQ(main().getStoredElevation(), 0.3);

  vm().unlockFromObject(0);
  vm().unlockFromObject(0);
  EXPECT_EQ(posted(), (std::vector<std::string>{"unlockedFromTarget", "unlockedFromTarget"}));
}

TEST_F(SkyviewTest, AnyObservedNotificationReleasesTheLockFirst) {
  const ObjectRecord star = {{"uuid", 1000123}, {"datatype", 3}, {"raRads", 1.5}, {"decRads", 0.4}};
  for (const char* name : {"testSomethingA", "aimLookangle", "unlockFromTarget", "slewDone", "centerSETI"}) {
    vm().lockOnObject(star, 0);
    posted();
    post(name);
    EXPECT_FALSE(vm().isLockedOnObject(0)) << name;
    std::vector<std::string> names = posted();
    std::erase(names, std::string(name));  // the recorder hears the name itself too
    ASSERT_FALSE(names.empty()) << name;
    EXPECT_EQ(names.front(), "unlockedFromTarget") << name;
  }
  // "turnOnCompass" asks for the release through "unlockFromTarget".
  vm().lockOnObject(star, 0);
  posted();
  post("turnOnCompass");
  EXPECT_EQ(posted(), (std::vector<std::string>{"unlockedFromTarget", "unlockFromTarget"}));
}

TEST_F(SkyviewTest, ALockedViewFollowsItsObjectEvenWhenCompassAimingWasOn) {
  vm();
  prefs().turnOn(OVPrefFlag::CompassAiming);
  ASSERT_FALSE(OVUtilsUI::canWeMove());
  // A catalogue star, J2000: the view turns to its place of date.
  const double ra = 1.5, dec = 0.4;
  post("lockTarget", {{"uuid", 1000123}, {"datatype", 3}, {"bestname", "Zeta"}, {"raRads", ra}, {"decRads", dec}});
  EXPECT_FALSE(prefs().isOn(OVPrefFlag::CompassAiming));
  const std::vector<std::string> names = posted();
  EXPECT_EQ(names, (std::vector<std::string>{"turnOffCompass", "unlockedFromTarget", "lockedTarget"}));
  ASSERT_TRUE(vm().isLockedOnObject(0));
  // Flag 70 reads off while locked: the re-aim is instant, no slew.
  vm().aimAtLockedObject();
  EXPECT_FALSE(vm().isSlewing());
  double lookRa = 0, lookDec = 0;
  vm().getRADecNew(0, lookRa, lookDec);
  double dateRa = ra, dateDec = dec;
  precessJ2000ToDate(dateRa, dateDec, kJulianDate);
  EXPECT_NEAR(circleDiff(lookRa, dateRa), 0.0, 2e-6);
  EXPECT_NEAR(lookDec, dateDec, 2e-6);
  EXPECT_GT(std::fabs(circleDiff(lookRa, ra)), 1e-3) << "precession since 2000 is visible";
}

// A lock aims at its record in the frame every aim takes the record in
// (OVViewpointManager::isOfDate), so it holds the view where the record's
// "Center" put it: a catalogue star is J2000 and goes to its place of date;
// the shipped Quadrantids' radiant is of date, as the radiant layer draws it.
// The lock once took every record with a place of its own for a J2000 one
// and turned the view a third of a degree off the radiant.
TEST_F(SkyviewTest, ALockAimsAtItsRecordInTheFrameTheOtherAimsTakeItIn) {
  vm();
  prefs().turnOff(OVPrefFlag::Slew);
  const std::optional<ov::Value> showers =
      ov::PropertyList::readFile(std::string(OV_RESOURCES_DIR) + "/sky/meteorshowers.plist");
  ASSERT_TRUE(showers && showers->array() && !showers->array()->empty());
  const ov::Dict* quadrantids = showers->array()->front().dict();
  ASSERT_NE(quadrantids, nullptr);
  ASSERT_EQ(ov::getString(*quadrantids, "bestname"), "Quadrantids");
  struct Case {
    const char* what;
    ObjectRecord record;
    bool ofDate;
  };
  const Case cases[] = {
      {"a catalogue star",
       {{"uuid", 1000123}, {"datatype", 3}, {"bestname", "Zeta"}, {"raRads", 1.5}, {"decRads", 0.4}},
       false},
      {"the shipped Quadrantids' radiant", *quadrantids, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the record's "Center" puts the view.
    vm().setLookangles(0, 0.0, 0.0);
    post("aimRADecl", c.record);
    double centredRA = 0, centredDec = 0;
    vm().getRADecNew(0, centredRA, centredDec);
    // The lock, taken from elsewhere.
    vm().setLookangles(0, 3.0, -0.5);
    post("lockTarget", c.record);
    ASSERT_TRUE(vm().isLockedOnObject(0));
    vm().aimAtLockedObject();
    double lockedRA = 0, lockedDec = 0;
    vm().getRADecNew(0, lockedRA, lockedDec);
    EXPECT_NEAR(circleDiff(lockedRA, centredRA), 0.0, 1e-6);
    EXPECT_NEAR(lockedDec, centredDec, 1e-6);
    // The frame itself: a place of date as it stands, a J2000 one carried to the date.
    double ra = ov::getDouble(c.record, "raRads").value_or(0), dec = ov::getDouble(c.record, "decRads").value_or(0);
    if (!c.ofDate) precessJ2000ToDate(ra, dec, kJulianDate);
    EXPECT_NEAR(circleDiff(lockedRA, ra), 0.0, 2e-6);
    EXPECT_NEAR(lockedDec, dec, 2e-6);
    vm().unlockFromObject(0);
  }
}
