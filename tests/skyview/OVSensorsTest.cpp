#include <atomic>
#include <cmath>
#include <thread>

#include "SensorsFixture.h"
#include "core/FlatPillButton.h"
#include "core/OVState.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Attitude whose first column (the device's x axis in the north-east-up
// frame) is `x`; gravity as given.
ov::DeviceMotion motion(std::array<double, 3> x, std::array<double, 3> gravity = {0, 0, -1}) {
  ov::DeviceMotion m;
  for (int r = 0; r < 3; ++r) m.rotation[r][0] = x[r];
  for (int i = 0; i < 3; ++i) m.gravity[i] = gravity[i];
  return m;
}

}  // namespace

TEST_F(SensorsTest, ElevationComesFromGravityAndTheViewLooksAlongTheDevice) {
  struct Case {
    const char* pose;
    std::array<double, 3> gravity;
    double elevation, lookElevation;
  } cases[] = {
      {"upright in portrait", {0, -1, 0}, kPi / 2, 0},
      {"flat, screen up", {0, 0, -1}, 0, -kPi / 2},
      {"flat, screen down", {0, 0, 1}, kPi, kPi / 2},
      {"tilted back 45 degrees", {0, -0.5, -0.5}, kPi / 4, -kPi / 4},
  };
  OVSensors& sensors = OVSensors::getObject();
  sensors.startCompass();
  for (const Case& c : cases) {
    provider->setDeviceMotion(motion({1, 0, 0}, c.gravity));
    EXPECT_NEAR(sensors.getElevation(), c.elevation, 1e-6) << c.pose;
    ASSERT_TRUE(provider->deliverHeading(90));
    EXPECT_DOUBLE_EQ(sensors.trueHeading(), 90 / 57.29577951308232) << c.pose;
    EXPECT_NEAR(sensors.lastAimElevation(), c.lookElevation, 1e-6) << c.pose;
  }
}

TEST_F(SensorsTest, TheAimingVectorPassesNinetyPercentOfAStepAfterTwentyTwoUpdates) {
  // Landscape right (the 1024 x 768 screen): X = -az, Y = -ay of the device's x axis.
  ASSERT_EQ(getSensorOrientation(), 3);
  OVSensors& sensors = OVSensors::getObject();
  NotificationRecorder updates({OVNotificationName::compassUpdate});
  sensors.startCompass();
  provider->setDeviceMotion(motion({0, 0, -1}));  // aiming along +X: azimuth 0
  for (int i = 0; i < 400; ++i) provider->deliverHeading(0);
  EXPECT_NEAR(sensors.lastAimAzimuth(), 0, 1e-9);
  provider->setDeviceMotion(motion({0, -1, 0}));  // a step to +Y, drawn as azimuth 270 degrees
  // 90 % of the step: X = 0.1, Y = 0.9, i.e. turned by atan2(0.9, 0.1).
  const double ninety = std::atan2(0.9, 0.1);
  for (int n = 1; n <= 22; ++n) {
    provider->deliverHeading(0);
    const double turned = 2 * kPi - sensors.lastAimAzimuth();
    if (n == 21) {
      EXPECT_LT(turned, ninety);
    }
    if (n == 22) {
      EXPECT_GT(turned, ninety);
    }
  }
  EXPECT_EQ(updates.heard.size(), 422u) << "one \"compassUpdate\" per heading";
}

TEST_F(SensorsTest, EachLocationFailureIsToldThenTheStatusClears) {
  struct Case {
    int code;
    bool placeKnown;
    const char* message;  // nullptr: no alert
  } cases[] = {
      {0, true, "\u2757\uFE0F  Unable to discover your current location. Using preferences instead."},
      {0, false, "\u2757\uFE0F Unable to discover your current location. Set your location in preferences instead."},
      {1, true, "\u2757\uFE0FLocation discovery denied. Using preferences instead."},
      {1, false, "\u2757\uFE0FLocation discovery denied. Set your location in preferences instead."},
      {3, true,
       "\u2757\uFE0FUnable to get heading, too much interference. Ensure you're not near a large metallic object "
       "such as a car, and try again."},
      {3, false,
       "\u2757\uFE0FUnable to get heading, too much interference. Ensure you're not near a large metallic object "
       "such as a car, and try again."},
      {2, true, nullptr},
  };
  for (const Case& c : cases) {
    resetInterface();
    ov::kit::Screen::main().setSize({1024, 768});
    OVSensors& sensors = OVSensors::getObject();
    prefs().setLatLong(OVLocationHome, c.placeKnown ? 0.5f : 0.0f, c.placeKnown ? 0.1f : 0.0f, std::nullopt);
    NotificationRecorder recorder({OVNotificationName::dismissPopover, OVNotificationName::statusChanged});
    sensors.startLocation();
    ASSERT_TRUE(provider->deliverError(c.code));
    EXPECT_FALSE(provider->isUpdatingLocation()) << c.code;
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"dismissPopover", "statusChanged"})) << c.code;
    EXPECT_EQ(recorder.heard[1].info(), (ov::Dict{{"statustext", ""}, {"statusTextState", 11}}));
    auto up = alerts();
    if (!c.message) {
      EXPECT_TRUE(up.empty()) << c.code;
      continue;
    }
    ASSERT_EQ(up.size(), 1u) << c.code << c.placeKnown;
    EXPECT_EQ(message(*up[0]), c.message);
    EXPECT_EQ(title(*up[0]), getAppName());
    EXPECT_EQ(up[0]->button1()->title(ov::kit::StateNormal), "Try Again?");
    EXPECT_EQ(up[0]->button2()->title(ov::kit::StateNormal), "Cancel");
  }
}

TEST_F(SensorsTest, TryAgainRestartsTheCompassOnlyWhileCompassAimingIsOn) {
  for (bool aiming : {true, false}) {
    resetInterface();
    ov::kit::Screen::main().setSize({1024, 768});
    OVSensors& sensors = OVSensors::getObject();
    aiming ? prefs().turnOn(OVPrefFlag::CompassAiming) : prefs().turnOff(OVPrefFlag::CompassAiming);
    sensors.stopCompass();
    const int headingStarts = provider->headingStarts, locationStarts = provider->locationStarts;
    sensors.startLocation();
    provider->deliverError(1);
    auto up = alerts();
    ASSERT_EQ(up.size(), 1u);
    tap(*up[0]->button1());
    advance(0.5);
    EXPECT_EQ(provider->headingStarts - headingStarts, aiming ? 1 : 0) << aiming;
    EXPECT_TRUE(provider->isUpdatingLocation());
    EXPECT_EQ(provider->locationStarts - locationStarts, 2);
  }
  // "Cancel" stops the position updates.
  resetInterface();
  ov::kit::Screen::main().setSize({1024, 768});
  OVSensors::getObject().startLocation();
  provider->deliverError(0);
  provider->startUpdatingLocation();
  auto up = alerts();
  ASSERT_EQ(up.size(), 1u);
  tap(*up[0]->button2());
  advance(0.5);
  EXPECT_FALSE(provider->isUpdatingLocation());
}

TEST_F(SensorsTest, AFixIsTheDevicePlaceOnlyWhileTheDevicePositionIsWanted) {
  for (bool wanted : {true, false}) {
    OVSensors::resetForTesting();
    freshStart(ov::Device::Idiom::Tablet, 2.0f);
    OVSensors& sensors = OVSensors::getObject();
    prefs().setLatLong(OVLocationHome, 0.6f, -2.1f, std::string("Home Town"));
    wanted ? prefs().turnOn(OVPrefFlag::UseDevicePosition) : prefs().turnOff(OVPrefFlag::UseDevicePosition);
    NotificationRecorder status({OVNotificationName::statusChanged});
    sensors.startLocation();
    ASSERT_TRUE(provider->deliverFix({48.8566, 2.3522, 35}));
    EXPECT_FALSE(provider->isUpdatingLocation()) << "one fix per start";
    EXPECT_EQ(status.heard.size(), 1u);
    auto& defaults = ov::UserDefaults::standard();
    EXPECT_EQ(defaults.getString("city"), "Home Town") << "the fix leaves the chosen place's name alone";
    float lat = 0, lon = 0;
    prefs().getLatLong(OVLocationDevice, lat, lon, nullptr);
    if (wanted) {
      EXPECT_FLOAT_EQ(lat, static_cast<float>(48.8566 / 57.29577951308232));
      EXPECT_FLOAT_EQ(lon, static_cast<float>(2.3522 / 57.29577951308232));
      EXPECT_FLOAT_EQ(prefs().getAltitude(), 35);
      EXPECT_DOUBLE_EQ(sensors.altitudeMeters(), 35);
    } else {
      EXPECT_FALSE(defaults.get("lastGPSLat")) << "nothing stored";
      EXPECT_FLOAT_EQ(prefs().getAltitude(), 0);
    }
  }
}

TEST_F(SensorsTest, TheBeaconIsRegisteredOnceAProcessOffTheMainThread) {
  struct Beacons : OVOnlineServices {
    std::atomic<int> registered{0};
    std::atomic<bool> onMain{false};
    std::thread::id mainThread = std::this_thread::get_id();
    void registerUsersLocation() override {
      ++registered;
      if (std::this_thread::get_id() == mainThread) onMain = true;
    }
  };
  auto beacons = std::make_shared<Beacons>();
  OVOnlineServices::registerProvider(beacons);
  std::atomic<int>& registered = beacons->registered;
  std::atomic<bool>& onMain = beacons->onMain;
  OVSensors& sensors = OVSensors::getObject();
  prefs().turnOff(OVPrefFlag::ShareLocationAsBeacon);
  sensors.startLocation();
  provider->deliverFix({10, 10, 0});
  sensors.drainBeaconWork();
  EXPECT_EQ(registered, 0) << "sharing the location is off";
  prefs().turnOn(OVPrefFlag::ShareLocationAsBeacon);
  for (int fix = 0; fix < 2; ++fix) {
    sensors.startLocation();
    ASSERT_TRUE(provider->deliverFix({10, 10, 0}));
  }
  sensors.drainBeaconWork();
  EXPECT_EQ(registered, 1) << "a second fix registers no second beacon";
  EXPECT_FALSE(onMain);
}

TEST_F(SensorsTest, CreationTurnsOffWhatTheMachineLacks) {
  struct Case {
    const char* machine;
    bool services, compass;
    bool flag96, flag92;
  } cases[] = {
      {"nothing", false, false, false, false},
      {"location only", true, false, true, false},
      {"everything", true, true, true, true},
  };
  for (const Case& c : cases) {
    OVSensors::resetForTesting();
    freshStart(ov::Device::Idiom::Tablet, 2.0f);
    resetInterface();
    ov::kit::Screen::main().setSize({1024, 768});
    ASSERT_TRUE(prefs().userSettings().isOn(OVPrefFlag::CompassAiming) &&
                prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition))
        << "on at first start";
    provider->setLocationServicesEnabled(c.services);
    provider->setHeadingAvailable(c.compass);
    const int asked = provider->authorizationRequests;
    OVSensors::getObject();
    EXPECT_EQ(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition), c.flag96) << c.machine;
    EXPECT_EQ(prefs().userSettings().isOn(OVPrefFlag::CompassAiming), c.flag92) << c.machine;
    EXPECT_EQ(prefs().isHeadingAvailable(), c.compass) << c.machine;
    EXPECT_EQ(provider->authorizationRequests - asked, c.services ? 1 : 0) << c.machine;
    EXPECT_EQ(provider->motionInterval(), 1.0 / 60) << c.machine;
    EXPECT_TRUE(alerts().empty()) << c.machine << ": no alert at start";
  }
  // Turned on again later without a location service, the device position is
  // refused with an alert at each setLocation.
  prefs().turnOn(OVPrefFlag::UseDevicePosition);
  provider->setLocationServicesEnabled(false);
  OVSensors::getObject().setLocation();
  auto up = alerts();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(message(*up[0]),
            "Location services for this device are turned off. Your last known location will be used instead.");
}

TEST_F(SensorsTest, StartingTheCompassWithoutOneTurnsCompassAimingOff) {
  OVSensors& sensors = OVSensors::getObject();
  prefs().turnOn(OVPrefFlag::CompassAiming);
  provider->setHeadingAvailable(false);
  sensors.startCompass();
  provider->startUpdatingHeading();
  EXPECT_FALSE(sensors.activateCompass(true));
  EXPECT_FALSE(provider->isUpdatingHeading()) << "stopped";
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::CompassAiming));
  EXPECT_TRUE(sensors.activateCompass(false));
}

TEST_F(SensorsTest, TheDisplayLinkAimsFromTheSmoothedHeading) {
  OVSensors& sensors = OVSensors::getObject();
  sensors.startCompass();
  provider->setDeviceMotion(motion({1, 0, 0}, {0, -1, 0}));
  provider->deliverHeading(180);
  sensors.startDisplayLink();
  NotificationRecorder updates({OVNotificationName::compassUpdate});
  advance(0.25, 1.0 / 120);
  const size_t ticks = updates.heard.size();
  EXPECT_NEAR(static_cast<double>(ticks), 30, 1) << "120 a second";
  EXPECT_NEAR(sensors.lastAimAzimuth(), kPi * (1 - std::pow(0.9, static_cast<double>(ticks))), 1e-9);
  EXPECT_NEAR(sensors.lastAimElevation(), 0, 1e-6);
  sensors.stopCompass();
  advance(0.5, 1.0 / 120);
  EXPECT_EQ(updates.heard.size(), ticks) << "stopping the compass stops the display link";
}

// A first start stores the time zone's principal city as home, once; it is
// the place of the sky until a fix comes or the user chooses another.
class SensorsLocal : public SensorsTest {};

TEST_F(SensorsLocal, DefaultPlaceIsTheTimeZonesCity) {
  struct Zone {
    const char* tz;
    const char* city;
    double lat, lon;
  } zones[] = {
      {"UTC", "Greenwich", 51.4778, -0.0014},
      {"America/New_York", "New York", 40.7142, -74.0064},
      {"Asia/Kolkata", "Kolkata", 22.5333, 88.3667},
      {"Australia/Lord_Howe", "Lord Howe", -31.55, 159.0833},
  };
  const char* tz = std::getenv("TZ");
  const Zone* zone = nullptr;
  for (const Zone& z : zones)
    if (tz && std::string(tz) == z.tz) zone = &z;
  ASSERT_TRUE(zone) << "run under one of the zones above";
  provider->setLocationServicesEnabled(false);
  OVSensors::getObject();
  float lat = 0, lon = 0;
  std::string city;
  prefs().getLatLong(OVLocationCurrent, lat, lon, &city);
  EXPECT_EQ(city, zone->city);
  EXPECT_NEAR(lat * 57.29577951308232, zone->lat, 1e-3);
  EXPECT_NEAR(lon * 57.29577951308232, zone->lon, 1e-3);
  // The user's own choice stays.
  prefs().setLatLong(OVLocationHome, 0.2f, 0.3f, std::string("Chosen"));
  OVSensors::resetForTesting();
  relaunch();
  OVSensors::getObject();
  prefs().getLatLong(OVLocationCurrent, lat, lon, &city);
  EXPECT_EQ(city, "Chosen");
  EXPECT_FLOAT_EQ(lat, 0.2f);
}

// With compass aiming the device's heading turns the main view itself, not
// only the sensors' note of it.
TEST_F(SensorsTest, AHeadingWithMotionTurnsTheMainView) {
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  OVSensors& sensors = OVSensors::getObject();
  sensors.startCompass();
  provider->setDeviceMotion(motion({1, 0, 0}, {0, -0.5, -0.5}));  // tilted back 45 degrees
  ASSERT_TRUE(provider->deliverHeading(90));
  OVViewpointNew* main = viewpoints.getViewpoint(OVViewpointManager::kMainViewpointID);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->getAimProvider(), 1);
  double az = 0, el = 0;
  main->getLookangle(nullptr, az, el, nullptr);
  EXPECT_NEAR(az, sensors.lastAimAzimuth(), 1e-9);
  EXPECT_NEAR(el, -kPi / 4, 1e-6);
}
