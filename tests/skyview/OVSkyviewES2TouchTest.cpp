// The sky view's gesture handlers without recognisers: drag deltas, flick
// speeds, momentum decay, the elevation guard, pinch limits, two-finger pans
// and the taps and presses that a running flick swallows.

#include "astro/Units.h"
#include "SkyFrameFixture.h"

using namespace skytest;

namespace {}  // namespace

// Calls the handlers on the sky view directly and checks the results in two ways: through the
// view's own state (speeds, mode, pending angles) and through `touches`, the notifications heard
// so far written as text. A test that resets the view has to point `sky` at the new one before
// going on.
class SkyTouchTest : public SkyFrameTest {
 protected:
  void SetUp() override {
    SkyFrameTest::SetUp();
    sky = &makeSkyview();
    prefs().turnOff(OVPrefFlag::ChartMode);
    m_Touches.observe({"longPressStart", "longPressEnd", "doubleTap", "singleTap", "dragMove"},
                      [this](const ov::Notification& n) {
                        std::string text(n.name);
                        // A notification without user info is recorded by its bare name, as
                        // "longPressEnd" is. The casts cut coordinates toward zero.
                        if (n.userInfo)
                          text += " " + std::to_string(static_cast<int>(n.info().at("screenPointX").toDouble())) + "," +
                                  std::to_string(static_cast<int>(n.info().at("screenPointY_Origin_UL").toDouble()));
                        touches.push_back(text);
                      });
  }

  // Hovers the main view over the Moon.
  void hover() { vm().setHoverParameters(0, "moon", 0.01, 1.0, true); }

  // The main view's pending look-angle deltas.
  std::pair<double, double> deltas() {
    double az = 0, el = 0;
    // What getLookangle reports includes a drag still in progress, while the stored angles do not,
    // so the difference is the drag alone.
    main().getLookangle(nullptr, az, el, nullptr);
    return {az - main().getStoredAzimuth(), el - main().getStoredElevation()};
  }

  OVSkyviewES2* sky = nullptr;
  std::vector<std::string> touches;
  ov::ObserverToken m_Touches;
};

TEST_F(SkyTouchTest, ADragTurnsTheViewByThreeTimesTheFieldOfViewOver40PerHundredTwentyPoints) {
  struct Case {
    const char* what;
    bool hover;
    OVSkyviewES2::Point t;
    double az, el;
  };
  // The turn in degrees is points / 120 * 3 * FOV / 40. With a FOV of 40, 120 points give 3
  // degrees, or 0.05236 radians, and -60 points give -1.5 degrees. Hovering reverses the sign and
  // turns 16 times as far: 48 degrees, or 0.83776 radians.
  const Case cases[] = {
      {"across", false, {120, 0}, -0.05235987755982988, 0},
      {"across, hovering", true, {120, 0}, 0.8377580409572781, -0.0},
      {"down", false, {0, 120}, -0.0, 0.05235987755982988},
      {"down, hovering", true, {0, 120}, 0.0, -0.8377580409572781},
      {"half a drag up", false, {0, -60}, -0.0, -0.02617993877991494},
  };
  for (const Case& c : cases) {
    resetManagers();
    OVSkyviewES2::resetForTesting();
    sky = &makeSkyview();
    if (c.hover) hover();
    main().setLookangle(0, 0, 0);
    // The 2 marks the value as degrees here, and a 1 marks radians. getFOV uses the codes the
    // other way round: 2 returns radians and 1 degrees.
    vm().setFOV(-1, 2, 40);
    sky->panHandler(OVSkyviewES2::GestureState::Began, 1, {10, 10}, {0, 0}, {0, 0});
    sky->panHandler(OVSkyviewES2::GestureState::Changed, 1, {10, 10}, c.t, {0, 0});
    auto [az, el] = deltas();
    EXPECT_DOUBLE_EQ(az, c.az) << c.what;
    EXPECT_DOUBLE_EQ(el, c.el) << c.what;
    // While the finger is down the view may not idle. After it lifts into a flick, canIdle is true
    // again even though the mode is kMomentum.
    EXPECT_EQ(sky->animatingMode(), OVSkyviewES2::kFingerDown) << c.what;
    EXPECT_FALSE(sky->canIdle()) << c.what;
  }

  // Dragging an object with a tool moves no sky.
  setPickMode(0);
  sky->onTouchMove({30, 40}, {120, 0});
  // The text holds the finger's location, not its translation of 120,0. An exact match on the
  // whole list also shows that the pans above posted no dragMove.
  EXPECT_EQ(touches, std::vector<std::string>{"dragMove 30,40"});
  setPickMode(3);
}

TEST_F(SkyTouchTest, AFlickSetsSpeedsByDeviceAndHoverAndTheyDecayToAStop) {
  struct Case {
    ov::Device::Idiom idiom;
    bool hover;
    float xDivisor, yDivisor;
  };
  // Both the device and hovering choose the divisors, and x and y have their own. Smaller divisors
  // make a faster flick: hovering on a phone divides x by 225, on a tablet by 400.
  const Case cases[] = {
      {ov::Device::Idiom::Tablet, true, 400, 600},
      {ov::Device::Idiom::Tablet, false, 1200, 1200},
      {ov::Device::Idiom::Phone, true, 225, 300},
      {ov::Device::Idiom::Phone, false, 1200, 600},
  };
  for (const Case& c : cases) {
    resetManagers();
    OVSkyviewES2::resetForTesting();
    ov::Device::setIdiom(c.idiom);
    initAppState();
    sky = &makeSkyview();
    if (c.hover) hover();
    vm().setFOV(-1, 1, 1.0);  // radians
    sky->onTouchDown({0, 0}, {0, 0});
    sky->onTouchUp({0, 0}, {0, 0}, {1500, -900});
    // The speed is the FOV in radians / 57.2958 * velocity / divisor. For a hovering tablet, x is
    // 0.0174533 * 1500 / 400 = 0.06545. EXPECT_EQ allows no rounding difference, so the expected
    // value is worked out in float and in this order.
    const float a = static_cast<float>(1.0 / 57.29577951308232);
    EXPECT_EQ(sky->xRotateSpeed(), a * (1500.0f / c.xDivisor)) << c.xDivisor;
    EXPECT_EQ(sky->yRotateSpeed(), a * (-900.0f / c.yDivisor)) << c.yDivisor;
    EXPECT_EQ(sky->animatingMode(), OVSkyviewES2::kMomentum);
    EXPECT_TRUE(sky->canIdle());
  }
  // The idiom is set through a static call and outlives the view, so it is put back before the
  // decay check below.
  ov::Device::setIdiom(ov::Device::Idiom::Tablet);
  initAppState();

  // On the sky (not hovering) the azimuth goes against the flick, each step
  // 0.981 of the last, until both speeds are below 5e-5.
  resetManagers();
  OVSkyviewES2::resetForTesting();
  sky = &makeSkyview();
  prefs().turnOn(OVPrefFlag::SwipeMomentumDecays);
  main().setLookangle(0, 1.0, 0.2);
  sky->onTouchDown({0, 0}, {0, 0});
  sky->onTouchUp({0, 0}, {0, 0}, {1200, 0});
  const double x0 = sky->xRotateSpeed();
  sky->momentumSwipe();
  // The speed decays before it is applied, so the first step already moves by 0.981 * x0 rather
  // than x0.
  EXPECT_DOUBLE_EQ(main().getStoredAzimuth(), 1.0 - 0.981 * x0);
  EXPECT_TRUE(sky->justUsedMomentumSwipe());
  int steps = 1;
  // The cap of 10000 keeps a flick that fails to decay from hanging the test.
  while (sky->animatingMode() == OVSkyviewES2::kMomentum && steps < 10000) {
    sky->momentumSwipe();
    ++steps;
  }
  // The smallest n with x0 * 0.981^n below 5e-5. A starting speed of 0.02, for example, gives
  // ln(0.0025) / ln(0.981) = 312.3, so 313 steps.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(std::log(5e-5 / x0) / std::log(0.981))));
  EXPECT_FALSE(sky->justUsedMomentumSwipe());
  EXPECT_EQ(sky->animatingMode(), OVSkyviewES2::kIdle);
}

TEST_F(SkyTouchTest, TheElevationMomentumKeepsOffThePoles) {
  struct Case {
    const char* what;
    bool chart, hover;
    double elevation, delta;
    double result, elevationAfter;
  };
  // Past a pole (pi/2, about 1.5708) the delta is turned back. On the plain sky it is also
  // quartered, 0.01 becoming -0.0025, and the stored elevation is pulled in to 89.9 degrees,
  // 1.56905 radians. Chart mode and hovering reverse the delta at full size and leave the
  // elevation where it was. Inside the poles nothing changes.
  const Case cases[] = {
      {"below the horizon's pole", false, false, -1.6, 0.01, -0.0025, -1.5690509975429023},
      {"above the zenith", false, false, 1.6, -0.01, 0.0025, 1.5690509975429023},
      {"inside", false, false, 0.3, 0.01, 0.01, 0.3},
      {"chart mode past the pole", true, false, 1.6, 0.01, -0.01, 1.6},
      {"chart mode inside", true, false, -0.4, 0.01, 0.01, -0.4},
      {"hovering", false, true, 1.6, 0.01, -0.01, 1.6},
  };
  for (const Case& c : cases) {
    resetManagers();
    OVSkyviewES2::resetForTesting();
    sky = &makeSkyview();
    if (c.chart) prefs().turnOn(OVPrefFlag::ChartMode);
    if (c.hover) hover();
    main().setLookangle(0, 2.0, c.elevation);
    // With the flag off, the guard also rewrites the y speed, which the check on yRotateSpeed
    // below relies on.
    prefs().turnOff(OVPrefFlag::SwipeMomentumDecays);
    EXPECT_DOUBLE_EQ(sky->getValidElevationDelta(c.delta), c.result) << c.what;
    EXPECT_DOUBLE_EQ(main().getStoredElevation(), c.elevationAfter) << c.what;
    if (!c.hover) {
      // The speed left behind is the returned delta times 0.975: 0.01 inside the poles leaves
      // 0.00975, and a turned-back -0.0025 leaves -0.0024375.
      EXPECT_DOUBLE_EQ(sky->yRotateSpeed(), c.result * 0.975) << c.what;
    }
    prefs().turnOff(OVPrefFlag::ChartMode);
  }
  // With flag 140 the guard leaves the speed alone.
  prefs().turnOn(OVPrefFlag::SwipeMomentumDecays);
  sky->onTouchDown({0, 0}, {0, 0});
  sky->onTouchUp({0, 0}, {0, 0}, {0, 900});
  const double y = sky->yRotateSpeed();
  sky->getValidElevationDelta(0.001);
  EXPECT_EQ(sky->yRotateSpeed(), y);
}

TEST_F(SkyTouchTest, APinchKeepsTheFieldOfViewBetweenAFifthAndHundredTwentyDegrees) {
  struct Case {
    float scale;
    float fov;  // radians
  };
  // The start is 65 degrees and the scale divides it: 2 gives 32.5 degrees, 0.75 gives 86.7. The
  // last two rows run into the limits, 0.0034906585 radians being 0.2 degrees and 2.1031218 being
  // 120.5.
  const Case cases[] = {
      {2.0f, static_cast<float>(1.1344640137963142) / 2.0f},
      {0.75f, static_cast<float>(1.1344640137963142) / 0.75f},
      {1000.0f, 0.0034906585f},
      {0.01f, 2.1031218f},
  };
  for (const Case& c : cases) {
    vm().setFOV(0, 1, 1.1344640137963142);
    sky->pinchHandler(OVSkyviewES2::GestureState::Began, 1);
    sky->pinchHandler(OVSkyviewES2::GestureState::Changed, c.scale);
    EXPECT_FLOAT_EQ(static_cast<float>(vm().getFOV(0, 2)), c.fov) << c.scale;
    sky->pinchHandler(OVSkyviewES2::GestureState::Ended, c.scale);
  }
}

TEST_F(SkyTouchTest, ATwoFingerDragScalesTheHoverOnlyWhileHovering) {
  vm().setHoverScale(1.0);
  sky->panHandler(OVSkyviewES2::GestureState::Changed, 2, {0, 0}, {0, 750}, {0, 0});
  EXPECT_EQ(vm().getHoverScale(), 1.0);
  hover();
  sky->onTouchDown({0, 0}, {0, 0});
  // Leaves a flick running, so that the two-finger pan has a speed to stop.
  sky->onTouchUp({0, 0}, {0, 0}, {900, 0});
  sky->panHandler(OVSkyviewES2::GestureState::Changed, 2, {0, 0}, {0, 750}, {0, 0});
  // The pan adds its vertical translation / 7500 to the scale: 1 + 750 / 7500 = 1.1.
  EXPECT_DOUBLE_EQ(vm().getHoverScale(), 1.1);
  EXPECT_EQ(sky->xRotateSpeed(), 0);  // the flick stopped
  sky->panHandler(OVSkyviewES2::GestureState::Changed, 2, {0, 0}, {0, -75000}, {0, 0});
  // -75000 points would take 10 off the scale, which stops at its lower limit of 0.5.
  EXPECT_EQ(vm().getHoverScale(), 0.5);
}

TEST_F(SkyTouchTest, ARunningFlickSwallowsOneTapOrPressAndAStopEndsIt) {
  sky->onTouchDown({0, 0}, {0, 0});
  sky->onTouchUp({0, 0}, {0, 0}, {3000, 0});
  sky->momentumSwipe();
  ASSERT_TRUE(sky->justUsedMomentumSwipe());
  sky->longPress(OVSkyviewES2::GestureState::Began, {50, 60});
  EXPECT_TRUE(touches.empty());
  // The swallowed press used up the mark left by the momentum step, so this second one gets
  // through. Its Changed event posts nothing.
  sky->longPress(OVSkyviewES2::GestureState::Began, {50, 60});
  sky->longPress(OVSkyviewES2::GestureState::Changed, {55, 60});
  sky->longPress(OVSkyviewES2::GestureState::Ended, {55, 60});
  EXPECT_EQ(touches, (std::vector<std::string>{"longPressStart 50,60", "longPressEnd"}));

  touches.clear();
  // Another step of the same flick sets the mark again, and the first of the two taps is lost to
  // it.
  sky->momentumSwipe();
  sky->singleTap({7, 8});
  sky->singleTap({7, 8});
  EXPECT_EQ(touches, std::vector<std::string>{"singleTap 7,8"});

  // A stop (an aim, a double tap, the toolbar) ends the flick at once, but
  // leaves a finger pan running.
  sky->stopMomentumSwipeMotion();
  EXPECT_EQ(sky->xRotateSpeed(), 0);
  EXPECT_EQ(sky->animatingMode(), OVSkyviewES2::kIdle);
  EXPECT_FALSE(sky->justUsedMomentumSwipe());
  sky->onTouchDown({0, 0}, {0, 0});
  sky->stopMomentumSwipeMotion();
  EXPECT_EQ(sky->animatingMode(), OVSkyviewES2::kFingerDown);
  // An aim stops the momentum through the viewpoint manager's hook.
  sky->onTouchUp({0, 0}, {0, 0}, {3000, 0});
  vm().aimAt(0, 1.0, 0.5, 0, false);
  EXPECT_EQ(sky->xRotateSpeed(), 0);

  // A pan taken over by another gesture ends without a flick.
  sky->panHandler(OVSkyviewES2::GestureState::Began, 1, {0, 0}, {0, 0}, {0, 0});
  // The velocity of 5000 would make a fast flick had the pan ended normally; Cancelled discards
  // it.
  sky->panHandler(OVSkyviewES2::GestureState::Cancelled, 1, {0, 0}, {300, 0}, {5000, 0});
  EXPECT_EQ(sky->xRotateSpeed(), 0);
  EXPECT_TRUE(sky->canIdle());
}

TEST_F(SkyTouchTest, ADoubleTapOnTheSlidingTimeStripIsTheStrips) {
  sky->doubleTap({100, 200});
  // The flag is toggled, not set, so the two calls must stay paired or the strip would be left
  // sliding.
  OVPrefs::getObject().toggleSessionFlags(OVSessionTimeStripSliding);
  sky->doubleTap({100, 200});
  sky->doubleTap({-5, 200});  // outside the strip's rectangle
  OVPrefs::getObject().toggleSessionFlags(OVSessionTimeStripSliding);
  // The middle tap, at 100,200 while the strip slides, is the one missing from the list.
  EXPECT_EQ(touches, (std::vector<std::string>{"doubleTap 100,200", "doubleTap -5,200"}));
}
