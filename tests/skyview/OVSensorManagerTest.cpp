#include "SensorsFixture.h"

namespace N = OVNotificationName;

TEST_F(SensorsTest, AimingAtACoordinateStopsTheCompassAndSaysSoTwice) {
  OVSensorManager::getObject();
  ov::NotificationCenter::defaultCenter().post(N::turnOnCompass);
  ASSERT_TRUE(provider->isUpdatingHeading());
  NotificationRecorder recorder({N::compassStateChanged});
  ov::NotificationCenter::defaultCenter().post(N::aimRADecl, ov::Dict{{"ra", 1.0}, {"dec", 0.5}});
  EXPECT_FALSE(provider->isUpdatingHeading());
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"compassStateChanged", "compassStateChanged"}));
  // A lock and "turnOffCompass" stop it with one announcement each.
  for (const char* name : {N::lockTarget, N::turnOffCompass}) {
    provider->startUpdatingHeading();
    recorder.heard.clear();
    ov::NotificationCenter::defaultCenter().post(name);
    EXPECT_FALSE(provider->isUpdatingHeading()) << name;
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"compassStateChanged"})) << name;
  }
}

TEST_F(SensorsTest, TurningOnTheCompassUnlocksTheViewFirst) {
  OVSensorManager::getObject();
  // Whether the compass ran when each notification was heard.
  std::vector<std::pair<std::string, bool>> order;
  NotificationRecorder recorder({N::unlockFromTarget, N::compassStateChanged}, [&](const ov::Notification& n) {
    order.emplace_back(n.name, provider->isUpdatingHeading());
  });
  ov::NotificationCenter::defaultCenter().post(N::turnOnCompass, ov::Dict{{"flagState", false}});
  EXPECT_EQ(order, (std::vector<std::pair<std::string, bool>>{
                       {"unlockFromTarget", false}, {"unlockFromTarget", false}, {"compassStateChanged", true}}));
}

TEST_F(SensorsTest, StartingLocationServicesStartsPositionUpdatesOnly) {
  OVSensorManager::getObject();
  prefs().turnOn(OVPrefFlag::CompassAiming);
  NotificationRecorder recorder({N::compassStateChanged, N::statusChanged, N::unlockFromTarget});
  ov::NotificationCenter::defaultCenter().post(N::startLocationServices);
  EXPECT_TRUE(provider->isUpdatingLocation());
  EXPECT_EQ(provider->locationStarts, 1);
  EXPECT_EQ(provider->headingStarts, 0);
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::CompassAiming));
}

TEST_F(SensorsTest, WithoutACompassOnlyTheDirectRequestSaysSo) {
  provider->setHeadingAvailable(false);
  OVSensorManager& manager = OVSensorManager::getObject();
  ov::NotificationCenter::defaultCenter().post(N::turnOnCompass);
  EXPECT_TRUE(alerts().empty()) << "the notification path shows nothing";
  EXPECT_FALSE(provider->isUpdatingHeading());
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::CompassAiming));
  manager.turnOnCompass();
  auto up = alerts();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(message(*up[0]), "No compass is available on this device. Feature is not supported.");
  EXPECT_EQ(provider->headingStarts, 0);

  // With a compass the direct request starts it without a word.
  resetInterface();
  ov::kit::Screen::main().setSize({1024, 768});
  provider->setHeadingAvailable(true);
  manager.turnOnCompass();
  EXPECT_TRUE(provider->isUpdatingHeading());
  EXPECT_TRUE(alerts().empty());
}

TEST_F(SensorsTest, TheNearestTownOfTheStoredPlaceIsFoundOnTheMainLoop) {
  struct Case {
    float latDeg, lonDeg;
    std::optional<std::string> town;
  } cases[] = {
      {48.86f, 2.35f, "Paris"},
      {-33.87f, 151.21f, "Sydney"},
      {0, 0, std::nullopt},  // asked for 0/0 too: open sea
      {30.0f, -40.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    OVSensorManager::resetForTesting();
    prefs().turnOff(OVPrefFlag::UseDevicePosition);
    prefs().setLatLong(OVLocationHome, c.latDeg / 57.29577951308232f, c.lonDeg / 57.29577951308232f, std::nullopt);
    OVSensorManager& manager = OVSensorManager::getObject();
    EXPECT_FALSE(manager.getClosestMunicipality()) << "not before the answer";
    ov::RunLoop::main().runOnce();
    EXPECT_EQ(manager.getClosestMunicipality(), c.town) << c.latDeg << " " << c.lonDeg;
  }
  // An answer that arrives after the manager is gone goes nowhere.
  OVSensorManager::resetForTesting();
  OVSensorManager::getObject();
  OVSensorManager::resetForTesting();
  ov::RunLoop::main().runOnce();
}
