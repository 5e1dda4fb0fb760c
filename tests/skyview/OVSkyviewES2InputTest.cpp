// The sky's recognisers fed raw pointer events through the screen, in
// virtual time: the long press after the fast-pick delay, the double click,
// the wheel, the flick's velocity, a pan beside a pinch, the right button as
// two fingers, which gesture wins a touch, and kit views laid on the sky
// keeping their touches to themselves.

#include <cmath>

#include "SkyFrameFixture.h"
#include "platform/kit/Button.h"
#include "skyview/OVGestureManager.h"

using namespace skytest;
using K = ov::SurfaceEvent::Kind;

class SkyInputTest : public SkyFrameTest {
 protected:
  void SetUp() override {
    SkyFrameTest::SetUp();
    prefs().turnOff(OVPrefFlag::ChartMode);
    m_Touches.observe({"longPressStart", "longPressEnd", "doubleTap"}, [this](const ov::Notification& n) {
      std::string text(n.name);
      if (n.userInfo)
        text += " " + std::to_string(std::lround(n.info().at("screenPointX").toDouble())) + "," +
                std::to_string(std::lround(n.info().at("screenPointY_Origin_UL").toDouble()));
      touches.push_back(text);
    });
  }

  void TearDown() override {
    OVGestureManager::resetForTesting();
    SkyFrameTest::TearDown();
  }

  // Makes the sky view and lays it on the screen, as the shell does.
  OVSkyviewES2& showSky(bool withStereo = false) {
    OVSkyviewES2& sky = makeSkyview(withStereo);
    ov::kit::Screen::main().rootView()->insertSubview(OVSkyviewES2::getShared(), 0);
    return sky;
  }

  // A pointer event now.
  void send(K kind, float x, float y, int64_t touch = 0, int fingers = 1, float delta = 0) {
    ov::SurfaceEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.touchId = touch;
    e.fingers = fingers;
    e.delta = delta;
    e.timestamp = m_Clock->monotonic();
    ov::kit::Screen::main().handleSurfaceEvent(e);
  }

  // Lets time pass a frame at a time, timers firing.
  void wait(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
      m_Clock->advance(1.0 / 60);
      ov::RunLoop::main().runOnce();
    }
  }

  // A press of one frame.
  void click(float x, float y) {
    send(K::PointerDown, x, y);
    wait(1.0 / 60);
    send(K::PointerUp, x, y);
    wait(1.0 / 60);
  }

  // A drag by (dx, dy) in `steps` frames, resting `rest` seconds before it lifts.
  void drag(float x, float y, float dx, float dy, int steps, double rest = 0, int64_t touch = 0, int fingers = 1) {
    send(K::PointerDown, x, y, touch, fingers);
    for (int i = 1; i <= steps; ++i) {
      wait(1.0 / 60);
      send(K::PointerMove, x + dx * i / steps, y + dy * i / steps, touch, fingers);
    }
    wait(rest);
    send(K::PointerUp, x + dx, y + dy, touch, fingers);
  }

  double fovDegrees() { return vm().getFOV(0, 1); }

  std::vector<std::string> touches;
  ov::ObserverToken m_Touches;
};

TEST_F(SkyInputTest, AHoldIsALongPressAfterTheFastPickDelay) {
  struct Case {
    bool sensitivePick;
    double delay;
  };
  for (const Case c : {Case{false, 0.35}, Case{true, 0.1}}) {
    touches.clear();
    OVSkyviewES2::resetForTesting();
    if (c.sensitivePick)
      prefs().turnOn(OVPrefFlag::SensitivePick);
    else
      prefs().turnOff(OVPrefFlag::SensitivePick);
    OVSkyviewES2& sky = showSky();
    EXPECT_DOUBLE_EQ(sky.fastPickDelay(), c.delay);
    send(K::PointerDown, 300, 200);
    wait(c.delay - 1.0 / 60);
    EXPECT_TRUE(touches.empty()) << c.delay;
    wait(2.0 / 60);
    send(K::PointerMove, 304, 203);  // within the slop it stays a press
    send(K::PointerUp, 304, 203);
    EXPECT_EQ(touches, (std::vector<std::string>{"longPressStart 300,200", "longPressEnd"})) << c.delay;
  }

  // A finger that moves on before the delay drags instead; a second finger
  // makes no press either.
  touches.clear();
  drag(300, 200, 60, 0, 3, 0.5);
  send(K::PointerDown, 300, 200, 1);
  send(K::PointerDown, 400, 200, 2);
  wait(0.5);
  send(K::PointerUp, 300, 200, 1);
  send(K::PointerUp, 400, 200, 2);
  EXPECT_TRUE(touches.empty());
}

TEST_F(SkyInputTest, ADoubleClickTogglesTheMagnifierPointAndTwoLeaveItAsItWas) {
  showSky();
  OVGestureManager::getObject();
  prefs().turnOff(OVPrefFlag::Magnifier);
  m_Heard.clear();

  click(200, 100);
  EXPECT_TRUE(touches.empty());  // one click is no double tap
  click(203, 102);
  EXPECT_EQ(touches, std::vector<std::string>{"doubleTap 203,102"});
  EXPECT_TRUE(prefs().isOn(OVPrefFlag::Magnifier));
  // The magnifier sits at the middle of the screen, 60 points up (GL, origin lower left).
  float x = 0, y = 0;
  getTapPoint(x, y);
  EXPECT_FLOAT_EQ(x, 512);
  EXPECT_FLOAT_EQ(y, 768 - (384 - 60));

  click(500, 400);
  click(500, 400);
  EXPECT_FALSE(prefs().isOn(OVPrefFlag::Magnifier));
  EXPECT_EQ(m_Heard.size(), 2u);

  // Clicks too far apart in time or place are two single clicks.
  touches.clear();
  click(200, 100);
  wait(0.5);
  click(200, 100);
  click(300, 100);
  EXPECT_TRUE(touches.empty());
}

TEST_F(SkyInputTest, TheWheelPinchesATenthAStepAndTheFieldOfViewStaysInItsLimits) {
  showSky();
  vm().setFOV(-1, 2, 40);
  send(K::Wheel, 300, 300, 0, 1, 1);
  EXPECT_NEAR(fovDegrees(), 40 / 1.1, 1e-4);
  send(K::Wheel, 300, 300, 0, 1, -2);
  EXPECT_NEAR(fovDegrees(), 40 / 1.1 * 1.21, 1e-4);
  send(K::Wheel, 300, 300, 0, 1, 100);
  EXPECT_NEAR(fovDegrees(), 0.2, 1e-5);
}

TEST_F(SkyInputTest, AFlickKeepsTheVelocityOfItsLastTenthOfASecond) {
  OVSkyviewES2& sky = showSky();
  vm().setFOV(-1, 2, 60);
  // 300 points right in a quarter of a second, the last moves at 1200 points a second.
  drag(300, 300, 300, 0, 15);
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kMomentum);
  const double a = vm().getFOV(0, 2) / 57.29577951308232;
  EXPECT_NEAR(sky.xRotateSpeed(), a * 1200 / 1200, 1e-6);  // tablet, on the sky
  EXPECT_EQ(sky.yRotateSpeed(), 0);

  // A drag that rests before it lifts leaves no momentum.
  drag(300, 300, 300, 0, 15, 0.2);
  EXPECT_EQ(sky.xRotateSpeed(), 0);
  EXPECT_TRUE(sky.canIdle());
}

TEST_F(SkyInputTest, TwoFingersPinchWhileThePanRunsAndTheRightButtonDragsAsTwo) {
  OVSkyviewES2& sky = showSky();
  vm().setFOV(-1, 2, 40);
  vm().setHoverParameters(0, "moon", 0.01, 1.0, true);
  const double scale = vm().getHoverScale();
  // Two fingers move apart to twice their distance and down together.
  // Each move of a two-finger pan adds its translation since the start.
  send(K::PointerDown, 400, 300, 1);
  send(K::PointerDown, 600, 300, 2);
  for (int i = 1; i <= 10; ++i) {
    wait(1.0 / 60);
    send(K::PointerMove, 400 - 10.0f * i, 300 + 15.0f * i, 1);
    send(K::PointerMove, 600 + 10.0f * i, 300 + 15.0f * i, 2);
  }
  send(K::PointerUp, 300, 450, 1);
  send(K::PointerUp, 700, 450, 2);
  EXPECT_NEAR(fovDegrees(), 20, 1e-4);
  EXPECT_NEAR(vm().getHoverScale(), scale + 15 * 55 / 7500.0, 1e-9);
  EXPECT_EQ(sky.xRotateSpeed(), 0);  // a pinch ends without a flick
  EXPECT_EQ(sky.yRotateSpeed(), 0);
  EXPECT_TRUE(sky.canIdle());

  // The right button drags as two fingers: the hover scale, no turn, no press.
  drag(300, 300, 0, 300, 10, 0, ov::kRightButtonTouch, 2);
  EXPECT_NEAR(vm().getHoverScale(), scale + 15 * 55 / 7500.0 + 30 * 55 / 7500.0, 1e-9);
  EXPECT_EQ(sky.yRotateSpeed(), 0);
  EXPECT_TRUE(touches.empty());
}

TEST_F(SkyInputTest, TheFirstGestureToBeRecognisedWinsTheTouch) {
  showSky();
  vm().setFOV(-1, 2, 40);
  main().setLookangle(0, 1.0, 0.2);

  // Held past the delay, a moving finger goes on pressing: the sky stays put.
  send(K::PointerDown, 300, 300);
  wait(0.4);
  send(K::PointerMove, 400, 300);
  send(K::PointerUp, 400, 300);
  EXPECT_EQ(touches, (std::vector<std::string>{"longPressStart 300,300", "longPressEnd"}));
  double az = 0, el = 0;
  main().getLookangle(nullptr, az, el, nullptr);
  EXPECT_DOUBLE_EQ(az, 1.0);

  // A drag wins before the delay: no press follows however long it rests.
  touches.clear();
  send(K::PointerDown, 300, 300);
  send(K::PointerMove, 320, 300);
  send(K::PointerMove, 360, 300);
  wait(1.0);
  send(K::PointerUp, 360, 300);
  EXPECT_TRUE(touches.empty());
  main().getLookangle(nullptr, az, el, nullptr);
  EXPECT_NEAR(az, 1.0 - 60 / 120.0 * 3 * 40 / 40 / 57.29577951308232, 1e-12);
}

TEST_F(SkyInputTest, KitViewsOnTheSkyKeepTheirTouches) {
  OVSkyviewES2& sky = showSky();
  vm().setFOV(-1, 2, 40);
  main().setLookangle(0, 1.0, 0.2);
  auto button = std::make_shared<ov::kit::Button>(ov::kit::Rect{100, 100, 80, 40});
  int pressed = 0;
  button->addTarget(ov::kit::ControlEvent::TouchUpInside, [&](ov::kit::Control&) { ++pressed; });
  sky.addSubview(button);

  click(120, 110);
  click(120, 110);
  send(K::PointerDown, 120, 110);
  wait(0.5);
  send(K::PointerUp, 120, 110);
  drag(120, 110, 200, 0, 5, 0.3);
  EXPECT_EQ(pressed, 3);
  EXPECT_TRUE(touches.empty());
  double az = 0, el = 0;
  main().getLookangle(nullptr, az, el, nullptr);
  EXPECT_DOUBLE_EQ(az, 1.0);
  EXPECT_EQ(sky.animatingMode(), OVSkyviewES2::kIdle);
}

TEST_F(SkyInputTest, AMirroredViewTurnsTouchesLeftForRight) {
  OVSkyviewES2& sky = showSky(true);
  prefs().turnOn(OVPrefFlag::VRSplitView);
  prefs().turnOn(OVPrefFlag::AugmentedReality);
  frame();
  ASSERT_TRUE(sky.isMirrored());
  click(100, 50);
  click(100, 50);
  EXPECT_EQ(touches, std::vector<std::string>{"doubleTap 924,50"});

  // A drag to the right turns the sky as one to the left does unmirrored.
  vm().setFOV(-1, 2, 40);
  main().setLookangle(0, 1.0, 0.0);
  send(K::PointerDown, 300, 300);
  send(K::PointerMove, 320, 300);
  send(K::PointerMove, 420, 300);
  double az = 0, el = 0;
  main().getLookangle(nullptr, az, el, nullptr);
  EXPECT_NEAR(az - M_PI, 1.0 + 0.05235987755982988, 1e-12);  // the mirrored camera looks back
  send(K::PointerUp, 420, 300);
}
