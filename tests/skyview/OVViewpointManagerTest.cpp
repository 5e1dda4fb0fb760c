// The viewpoint manager: viewpoints and fields of view, aims in every frame
// of reference (checked through the frame's matrices), the aiming
// notifications, the body and telescope-array aims, and what it answers the
// core through OVViewpointQueries.

#include <type_traits>

#include "SkyviewFixture.h"
#include "astro/OVPrecession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gl/GLSurface.h"
#include "skyview/OVViewMatrixBuilder.h"

using namespace skytest;

namespace {

// The right ascension and declination of date of a J2000 position.
void ofDate(double& ra, double& dec) { precessJ2000ToDate(ra, dec, SkyviewTest::kJulianDate); }

// The frame of a place is its type: a catalogue place is not a place of date
// (nor the other way), and the core, which hands over catalogue places only,
// cannot aim at a place of date.
static_assert(!std::is_convertible_v<J2000RaDec, OfDateRaDec> && !std::is_convertible_v<OfDateRaDec, J2000RaDec>);
static_assert(!std::is_invocable_v<decltype(&OVViewpointActions::aimAtRADec), OVViewpointActions&, int, OfDateRaDec,
                                   double, bool, bool>);
static_assert(std::is_invocable_v<decltype(&OVViewpointActions::aimAtRADec), OVViewpointActions&, int, J2000RaDec,
                                  double, bool, bool>);

}  // namespace

TEST_F(SkyviewTest, ViewpointsAndTheFieldOfViewTypeQuirk) {
  EXPECT_EQ(vm().getViewpoint(-1), vm().getViewpoint(0));
  ASSERT_TRUE(vm().getViewpoint(1));
  EXPECT_TRUE(vm().getViewpoint(2));
  EXPECT_EQ(vm().getViewpoint(5), nullptr);
  EXPECT_EQ(vm().getFOV(5, 2), -1);
  vm().setFOV(5, 2, 30);  // nothing to set
  vm().setCurrentViewpointID(2);
  EXPECT_EQ(vm().getViewpoint(-1), vm().getViewpoint(2));
  vm().setCurrentViewpointID(0);

  // Type 2 reads radians and writes degrees.
  vm().setFOV(0, 2, 30);
  EXPECT_EQ(vm().getFOV(0, 2), 0.5235987755982988);
  EXPECT_EQ(vm().getFOV(0, 1), 29.999999999999996);
  vm().setFOV(0, 1, 0.25);
  EXPECT_EQ(vm().getFOV(0, 2), 0.25);
}

TEST_F(SkyviewTest, AimsPutTheObjectInTheMiddleInEveryFrameOfReference) {
  prefs().turnOff(OVPrefFlag::Slew);
  OVViewMatrixBuilder builder;
  Visual visual;
  struct Frame {
    const char* what;
    bool chart;
    bool spaceflight;
  };
  const Frame frames[] = {{"local horizon", false, false}, {"chart", true, false}, {"spaceflight", false, true}};
  for (const Frame& f : frames) {
    if (f.chart) prefs().turnOn(OVPrefFlag::ChartMode);
    if (f.spaceflight) vm().setFreeflightParameters(0, 0, 0, 0, true);  // at the Sun: no parallax on the sky
    for (double ra : {0.3, 2.0, 4.5, 6.2})
      for (double dec : {-0.9, -0.2, 0.1, 1.1}) {
        vm().aimAtRADec(nullptr, 2, OfDateRaDec{ra, dec}, 0, false, false);
        builder.buildVisual(visual, 0, 1, 0, 800, 600);
        // The aimed direction is the middle of the view (within 1": the look
        // angles and the sidereal time are single precision).
        EXPECT_LT(offAxis(visual.celestialModelview, skyPoint(ra, dec)), 5e-6) << f.what << " " << ra << " " << dec;
        double lookRa = 0, lookDec = 0;
        vm().getRADecNew(0, lookRa, lookDec);
        EXPECT_NEAR(circleDiff(lookRa, ra), 0.0, 2e-5 / std::cos(dec)) << f.what << " " << ra << " " << dec;
        EXPECT_NEAR(lookDec, dec, 2e-6) << f.what << " " << ra << " " << dec;
      }
  }
  // In the celestial-equator frame the look azimuth is 2 pi - alpha.
  prefs().turnOn(OVPrefFlag::ChartMode);
  vm().moveEyepointHome();
  vm().aimAtRADec(nullptr, 2, OfDateRaDec{1.25, 0.5}, 0, false, false);
  EXPECT_EQ(main().getStoredAzimuth(), static_cast<float>(OVViewpointNew::kTwoPi - 1.25));
  EXPECT_EQ(main().getStoredElevation(), 0.5f);
}

TEST_F(SkyviewTest, AimRADeclChoosesItsKeysPrecessesCatalogueRecordsAndTurnsTheCompassOff) {
  vm();
  prefs().turnOn(OVPrefFlag::ChartMode);  // chart mode: azimuth 2 pi - alpha, elevation delta
  prefs().turnOff(OVPrefFlag::Slew);
  prefs().turnOn(OVPrefFlag::CompassAiming);  // the compass would hold the view
  struct Case {
    const char* what;
    ov::Dict info;
    double ra, dec;  // where the view looks, of date
    bool precessed;
  };
  const Case cases[] = {
      {"radians first", {{"raRads", 1.0}, {"decRads", 0.2}, {"ra", 3.0}, {"dec", -0.4}}, 1.0, 0.2, true},
      {"both radians 0: ra and dec", {{"raRads", 0}, {"decRads", 0}, {"ra", 3.0}, {"dec", -0.4}}, 3.0, -0.4, true},
      {"one radian key set", {{"raRads", 0}, {"decRads", 0.3}, {"ra", 3.0}, {"dec", -0.4}}, 0.0, 0.3, true},
      {"a body of date", {{"raRads", 2.0}, {"decRads", 0.1}, {"uuid", 499}, {"datatype", 4}}, 2.0, 0.1, false},
      {"a position of date", {{"raRads", 2.5}, {"decRads", -0.1}, {"ofDate", true}}, 2.5, -0.1, false},
  };
  for (const Case& c : cases) {
    posted();
    post("aimRADecl", c.info);
    EXPECT_FALSE(prefs().isOn(OVPrefFlag::CompassAiming)) << c.what;
    double ra = static_cast<float>(c.ra), dec = static_cast<float>(c.dec);
    if (c.precessed) ofDate(ra, dec);
    EXPECT_NEAR(circleDiff(OVViewpointNew::kTwoPi - main().getStoredAzimuth(), ra), 0.0, 1e-6) << c.what;
    EXPECT_NEAR(main().getStoredElevation(), dec, 1e-6) << c.what;
    const std::vector<std::string> names = posted();
    EXPECT_EQ(names.front(), "turnOffCompass") << c.what;
    EXPECT_EQ(names.back(), "dismissPopover") << c.what;
  }
  // "fov" is degrees; 0 keeps the field.
  post("aimRADecl", {{"raRads", 1.0}, {"decRads", 0.2}, {"fov", 20}});
  EXPECT_NEAR(main().getFOV(2), 20 / 57.29577951308232, 1e-7);
  post("aimRADecl", {{"raRads", 1.0}, {"decRads", 0.2}, {"fov", 0}});
  EXPECT_NEAR(main().getFOV(2), 20 / 57.29577951308232, 1e-7);
}

TEST_F(SkyviewTest, WithoutSlewsTheFieldOfViewChangesOnlyWhenAPositiveOneIsGiven) {
  prefs().turnOff(OVPrefFlag::Slew);
  struct Case {
    double fov;
    double expected;
  };
  for (const Case c : {Case{0, 0.7}, Case{-1, 0.7}, Case{0.5, 0.5}}) {
    vm().setFOV(0, 1, 0.7);
    vm().aimAt(1, 2.0, 0.25, c.fov, false);
    EXPECT_EQ(main().getFOV(2), c.expected) << c.fov;
    EXPECT_EQ(main().getStoredAzimuth(), 2.0f) << c.fov;
    EXPECT_EQ(main().getStoredElevation(), 0.25f) << c.fov;
    EXPECT_FALSE(vm().isSlewing());
  }
  // Compass aiming holds the view (but the momentum still stops).
  int stops = 0;
  vm().setMomentumStop([&stops] { ++stops; });
  prefs().turnOn(OVPrefFlag::CompassAiming);
  vm().aimAt(1, 3.0, 0.1, 0.5, false);
  EXPECT_EQ(main().getStoredAzimuth(), 2.0f);
  EXPECT_EQ(stops, 1);
  // With flag 70 the aim is a slew.
  prefs().turnOff(OVPrefFlag::CompassAiming);
  prefs().turnOn(OVPrefFlag::Slew);
  vm().aimAt(1, 3.0, 0.1, 0.5, false);
  EXPECT_TRUE(vm().isSlewing());
}

TEST_F(SkyviewTest, CentringBodies) {
  prefs().turnOff(OVPrefFlag::Slew);
  vm();
  // Not the Earth from the Earth.
  post("centerSolarSystemObject", {{"searchname", "earth"}});
  EXPECT_EQ(alerts(), std::vector<std::string>{"Hey! You can't center the Earth when on the Earth."});
  EXPECT_EQ(main().getStoredAzimuth(), 0);
  EXPECT_TRUE(posted().empty());

  // Mars by its best name, on the Earth: the engine's place of date.
  post("centerSolarSystemObject", {{"bestname", "Mars"}});
  double ra = 0, dec = 0, lookRa = 0, lookDec = 0;
  getEquLocation("mars", "sun", ra, dec, getAstroJulianDate(), currentObserver());
  vm().getRADecNew(0, lookRa, lookDec);
  EXPECT_NEAR(circleDiff(lookRa, ra), 0.0, 1e-5);
  EXPECT_NEAR(lookDec, dec, 1e-5);
  EXPECT_NEAR(main().getFOV(1), 40.0, 1e-9);
  EXPECT_EQ(posted(), std::vector<std::string>{"dismissPopover"});

  // In spaceflight the Earth can be centred, seen from the camera.
  OVViewMatrixBuilder builder;
  Visual visual;
  vm().setFreeflightParameters(0, 100, 5, 40, true);
  for (const char* name : {"earth", "mars", "moon"}) {
    vm().aimAtSolarSystemObjectWithName(std::string(name), 0.5);
    builder.buildVisual(visual, 0, 1, 0, 800, 600);
    EXPECT_LT(offAxis(visual.modelview, m_Scene->find(name)->position), 0.00080) << name;
  }
}

TEST_F(SkyviewTest, TelescopeArrayTargets) {
  prefs().turnOff(OVPrefFlag::Slew);
  vm().centerSETITargets();
  EXPECT_EQ(alerts(), std::vector<std::string>{"Allen Telescope Array is not currently active"});

  auto array = std::make_shared<ScriptedArray>();
  OVTelescopeArrayStatus::registerProvider(array);
  array->state = OVTelescopeArrayStatus::kIdle;
  vm().centerSETITargets();
  EXPECT_EQ(alerts().size(), 2u);
  // Observing, but no beam with a known place: the same alert, no aim.
  const double azimuthBefore = main().getStoredAzimuth();
  array->state = OVTelescopeArrayStatus::kObserving;
  array->beam = false;
  vm().centerSETITargets();
  EXPECT_EQ(alerts().size(), 3u);
  EXPECT_EQ(alerts().back(), "Allen Telescope Array is not currently active");
  EXPECT_EQ(main().getStoredAzimuth(), azimuthBefore);
  // A service without an address says so.
  array->configured = false;
  vm().centerSETITargets();
  EXPECT_EQ(alerts().back(), "The Allen Telescope Array status service is not configured");
  array->configured = true;
  array->beam = true;

  array->state = OVTelescopeArrayStatus::kObserving;
  prefs().turnOn(OVPrefFlag::ChartMode);
  vm().centerSETITargets();
  double ra = array->ra, dec = array->dec;
  ofDate(ra, dec);
  EXPECT_NEAR(circleDiff(OVViewpointNew::kTwoPi - main().getStoredAzimuth(), ra), 0.0, 1e-6);
  EXPECT_NEAR(main().getStoredElevation(), dec, 1e-6);
  EXPECT_NEAR(main().getFOV(1), 4.0, 1e-6);
  // Flag 122 keeps the field.
  prefs().turnOn(OVPrefFlag::CentreOnTelescopeArrayTargets);
  vm().setFOV(0, 1, 0.9);
  vm().centerSETITargets();
  EXPECT_EQ(main().getFOV(2), 0.9);
}

TEST_F(SkyviewTest, MainFieldOfViewScalesThePictureInPicture) {
  OVViewpointNew& pip = *vm().getViewpoint(2);
  pip.setFOV(0.3);
  vm().setMainViewpointFOV(0.8);  // no drawable: the picture-in-picture stays
  EXPECT_EQ(main().getFOV(2), 0.8);
  EXPECT_EQ(pip.getFOV(2), 0.3);

  auto surface = ov::GLSurface::createHeadless(700, 500);
  ASSERT_TRUE(surface);
  vm().setMainViewpointFOV(0.6);
  EXPECT_DOUBLE_EQ(pip.getFOV(2), 350.0 / 500 * 0.6 * 0.5);
  vm().setPIPFrameBufferSize([](int& w, int& h) { w = h = 250; });
  vm().setMainViewpointFOV(0.6);
  EXPECT_DOUBLE_EQ(pip.getFOV(2), 250.0 / 500 * 0.6 * 0.5);
  vm().setPIPFrameBufferSize([](int& w, int& h) { w = h = -1; });
  vm().setMainViewpointFOV(0.2);
  EXPECT_EQ(main().getFOV(2), 0.6) << "a negative picture-in-picture height changes nothing";
  vm().setPIPFrameBufferSize([](int& w, int& h) { w = h = 0; });
  EXPECT_DEATH(vm().setMainViewpointFOV(0.2), "heightPIP");
}

TEST_F(SkyviewTest, IdiomsModesAndTheWayHome) {
  vm().setViewpointIdiom(0, OVViewpointNew::kFreeflight);
  ASSERT_EQ(m_Posted.size(), 2u);
  EXPECT_EQ(m_Posted[0].name, "majorModeChanged");
  EXPECT_EQ(ov::getInt(*m_Posted[0].userInfo, "majorMode"), 3);
  EXPECT_EQ(m_Posted[1].name, "changeViewpointIdiom");
  EXPECT_TRUE(vm().isSpaceflight(-1));
  EXPECT_TRUE(vm().isVisRefEcliptic(0));
  EXPECT_TRUE(vm().isFreeflightMode(0));
  EXPECT_FALSE(vm().isFreeflightMode(5));

  vm().moveEyepointHome();
  EXPECT_EQ(main().getMajorMode(), 2);
  EXPECT_TRUE(vm().isBoundMode(0));
  EXPECT_TRUE(vm().isVisRefLocalHorizon(0));
  double x = 0, y = 0, z = 0;
  vm().getWorldLocation(0, x, y, z);
  EXPECT_EQ(x, 147.1) << "on the Earth";
  EXPECT_EQ(m_Scene->find("earth")->drawState, 2);
}

TEST_F(SkyviewTest, CompassUpdatesNoteTheMainLookPoint) {
  struct Case {
    double az, el;
    double notedAz, notedEl;
  };
  // The look point's azimuth comes back mirrored (2 pi - az); an elevation
  // just below the horizon (within a degree) is noted as 0.
  const double twoPi = OVViewpointNew::kTwoPi;
  const Case cases[] = {{1.0, 0.3, twoPi - 1.0, 0.3}, {1.0, -0.01, twoPi - 1.0, 0.0}, {4.0, -0.5, twoPi - 4.0, -0.5}};
  for (const Case& c : cases) {
    vm().setLookangles(0, c.az, c.el);
    post("lookangleChangedByCompass");
    double az = 0, el = 0;
    vm().getAzimuthElevation(az, el);
    EXPECT_NEAR(az, c.notedAz, 2e-7) << c.az << " " << c.el;  // single-precision turns in the quadrant fix
    EXPECT_NEAR(el, c.notedEl, 1e-12) << c.az << " " << c.el;
  }
}

TEST_F(SkyviewTest, TheManagerAnswersTheCoreAndAQuitSavesItsLookAngle) {
  EXPECT_FALSE(OVViewpointQueries::get().hasCurrentViewpoint());
  vm().setLookangles(0, 1.5, 0.4);
  vm().setLookangleDeltasAzEl(0, 0.25, -0.1);
  vm().setFOV(0, 1, 0.9);
  const OVViewpointQueries& q = OVViewpointQueries::get();
  ASSERT_TRUE(q.hasCurrentViewpoint());
  EXPECT_EQ(q.currentMajorMode(), 2);
  double ra = 0, dec = 0, lookRa = 0, lookDec = 0;
  ASSERT_TRUE(q.mainRADec(ra, dec));
  OVUtilsAngle::getRADec(1.75, 0.3, lookRa, lookDec, getSkyLST(), currentObserver().latitude);
  EXPECT_NEAR(ra, lookRa, 1e-12);
  EXPECT_NEAR(dec, lookDec, 1e-12);
  // The main view's field, also while the picture-in-picture is current.
  vm().setFOV(2, 1, 0.2);
  vm().setCurrentViewpointID(2);
  double fov = 0, az = 0, el = 0, current = 0;
  ASSERT_TRUE(q.mainFieldOfView(fov));
  ASSERT_TRUE(q.currentLookAngle(az, el, current));
  EXPECT_DOUBLE_EQ(fov, 0.9);
  EXPECT_DOUBLE_EQ(current, 0.2);
  vm().setCurrentViewpointID(0);

  prefs().saveOnExit();
  const ov::UserDefaults& defaults = ov::UserDefaults::standard();
  EXPECT_DOUBLE_EQ(defaults.getDouble("azimuth"), 1.75);
  EXPECT_DOUBLE_EQ(defaults.getDouble("elevation"), 0.3);
  EXPECT_DOUBLE_EQ(defaults.getDouble("fov"), 0.9);

  // Through the core's face a command URL aims at J2000 coordinates.
  prefs().turnOff(OVPrefFlag::Slew);
  prefs().turnOn(OVPrefFlag::ChartMode);
  OVViewpointActions::get().aimAtRADec(1, J2000RaDec{2.0, -0.3}, 0.35, false, true);
  double r = 2.0, d = -0.3;
  ofDate(r, d);
  EXPECT_NEAR(circleDiff(OVViewpointNew::kTwoPi - main().getStoredAzimuth(), r), 0.0, 1e-6);
  EXPECT_NEAR(main().getFOV(2), 0.35, 1e-12);

  // The start-up aim takes a look angle of the main view's frame.
  OVViewpointActions::get().aimAtLookAngle(1, 0.5, 0.25, 0.6, false);
  EXPECT_EQ(main().getStoredAzimuth(), 0.5f);
  EXPECT_EQ(main().getFOV(2), 0.6);

  OVViewpointManager::resetForTesting();
  EXPECT_FALSE(OVViewpointQueries::get().hasCurrentViewpoint());
}
