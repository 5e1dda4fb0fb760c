/*
 * Turns the latitude and longitude wheels with a simulated finger and checks what is stored, what
 * the panels and wheels show, and when a change is posted. The place comes either from the device
 * or from a fixed position, and the tests set these preferences before opening the screen, which
 * takes its first state from them. Positions are stored as single-precision radians but shown in
 * whole degrees and minutes, so the tolerances differ between stored and shown values. The fixture
 * counts locationChanged posts, which lets a test tell a silent store from an announced one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/Units.h"
#include "core/InterfaceFixture.h"
#include "core/OVPrefs.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/CheckBox.h"
#include "platform/kit/ViewController.h"
#include "settings/OVLocationViewController.h"
#include "settings/OVLocationWheels.h"
#include "support/ShownScreens.h"
#include "WheelTurns.h"

namespace {

class LocationScreenTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    // The screen is one shared object behind getObject, so it is reset around each test; otherwise
    // wheel positions could carry over.
    OVLocationViewController::resetForTesting();
    ov::NotificationCenter::defaultCenter().addObserver(this, {"locationChanged"},
                                                        [this](const ov::Notification&) { ++changes; });
  }
  void TearDown() override {
    ov::NotificationCenter::defaultCenter().removeObserver(this);
    OVLocationViewController::resetForTesting();
    InterfaceTest::TearDown();
  }
  // Turns one wheel of a picker to a row with the finger.
  void turn(ov::kit::PickerView& picker, int component, int row) {
    // A failed ASSERT returns from this helper alone: the test is marked failed, but the caller
    // goes on to its next step.
    ASSERT_TRUE(settingstest::turnWheel(finger(), picker, component, row));
  }
  // Reads the away place, the one the wheels write to, and converts its radians to degrees.
  void storedFixed(double& lat, double& lon) {
    float la = 0, lo = 0;
    prefs().getLatLong(OVLocationAway, la, lo, nullptr);
    lat = la * kDegreesPerRadian;
    lon = lo * kDegreesPerRadian;
  }
  std::shared_ptr<OVLocationViewController> open() {
    screen = OVLocationViewController::getObject();
    screen->view()->setFrame({0, 0, 400, 700});
    root().addSubview(screen->view());
    return screen;
  }
  // Pushed over a settings list on a navigation on the screen, as the
  // settings open it.
  std::shared_ptr<OVLocationViewController> openPushed() {
    nav = ovtest::showInNavigation(std::make_shared<ov::kit::ViewController>(), {0, 0, 400, 700});
    screen = OVLocationViewController::getObject();
    nav->pushViewController(screen, true);
    // Gives the animated push time to finish before the wheels or the back button are touched.
    advance(0.5);
    return screen;
  }
  int changes = 0;
  std::shared_ptr<OVLocationViewController> screen;
  // Stays null after open(); a test that needs the back button must use openPushed().
  std::shared_ptr<ov::kit::NavigationController> nav;
};

}  // namespace

TEST_F(LocationScreenTest, TheWheelsStoreWhatTheyShow) {
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  open();
  auto& lat = screen->latPicker();
  auto& lon = screen->longPicker();
  // Hemisphere row 0 is north or east and row 1 is south or west, which makes the expected value
  // negative.
  struct Case {
    int latDeg, latMin, latHemi, lonDeg, lonMin, lonHemi;
    double lat, lon;
  } cases[] = {
      {40, 30, 0, 74, 0, 1, 40.5, -74.0},
      {90, 0, 0, 180, 0, 0, 90.0, 180.0},
      {90, 0, 1, 180, 0, 1, -90.0, -180.0},
      {0, 0, 0, 0, 0, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // The wheels repeat: 91 latitude degrees (0 to 90), 181 longitude degrees and 60 minutes. The
    // offsets 182, 362 and 120 are two full cycles, so 40 degrees is row 222 and there is room to
    // turn either way.
    turn(lat, 0, c.latDeg + 182);
    turn(lat, 1, c.latMin + 120);
    turn(lat, 2, c.latHemi);
    turn(lon, 0, c.lonDeg + 362);
    turn(lon, 1, c.lonMin + 120);
    turn(lon, 2, c.lonHemi);
    double la = 0, lo = 0;
    // Read after all six turns, since the states between are mixed: on the way from 40 degrees 30
    // to 90 degrees 0, the degree wheel reaches 90 while the minutes still stand at 30.
    storedFixed(la, lo);
    // Floats near pi lie about 2.4e-7 radians apart, or 1.4e-5 degrees. Rounding costs at most
    // half of that, which fits the tolerance.
    EXPECT_NEAR(la, c.lat, 1e-5) << c.latDeg;
    EXPECT_NEAR(lo, c.lon, 1e-5) << c.lonDeg;
    // And the wheels read back what they showed: 0 east stays east.
    EXPECT_EQ(lat.selectedRow(0) % 91, c.latDeg);
    EXPECT_EQ(lon.selectedRow(0) % 181, c.lonDeg);
    EXPECT_EQ(lon.selectedRow(2), c.lonHemi);
    EXPECT_EQ(lat.selectedRow(2), c.latHemi);
  }
  // Row 181 is in the second cycle: 181 % 91 = 90.
  EXPECT_EQ(screen->titleForRow(lat, 90 + 91, 0), "90\u02DA");
  EXPECT_EQ(screen->titleForRow(lon, 180, 0), "180\u02DA");
  EXPECT_EQ(screen->titleForRow(lon, 1, 2), "west");
  EXPECT_EQ(screen->titleForRow(lat, 7 + 60, 1), "07");
}

TEST_F(LocationScreenTest, WithGPSInUseTheWheelsOnlyStoreTheFixedPosition) {
  // Gives the city key a value first, so that the test can see it survive the opening and vanish
  // after a turn.
  prefs().setLatLong(OVLocationHome, static_cast<float>(51.4769 / kDegreesPerRadian), 0, std::string("Greenwich"));
  prefs().turnOn(OVPrefFlag::UseDevicePosition);
  openPushed();
  EXPECT_EQ(screen->usingText(), "GPS");
  EXPECT_TRUE(screen->gpsDomain().isActive());
  EXPECT_EQ(ov::UserDefaults::standard().getString("city", ""), "Greenwich") << "opening keeps the city name";
  EXPECT_EQ(changes, 0) << "opening changes nothing";
  turn(screen->latPicker(), 0, 10 + 182);
  EXPECT_EQ(changes, 0) << "GPS stays the source: nothing posted";
  // Both flags can be on together; the device position then stays the source.
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::FixedLocation));
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  EXPECT_EQ(screen->usingText(), "GPS");
  EXPECT_EQ(ov::UserDefaults::standard().get("city"), std::nullopt) << "a new fixed place has no city name";
  // The turn was stored silently, so the count goes from 0 to 1 only on leaving the screen.
  EXPECT_TRUE(tap(nav->backButton()));
  advance(0.5);
  EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
  EXPECT_EQ(changes, 1) << "leaving posts";
}

// A first start stores the zone's place as the home place, with neither the
// device nor an away place in use: the screen shows that place as "Fixed",
// and only the user's choices store anything.
TEST_F(LocationScreenTest, TheHomePlaceShowsAsFixedAndOnlyAChoiceStores) {
  prefs().setLatLong(OVLocationHome, static_cast<float>(51.4769 / kDegreesPerRadian),
                     static_cast<float>(-0.0005 / kDegreesPerRadian), std::string("Greenwich"));
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  // Without this start the test would prove nothing, as the later checks expect the flag to be
  // still off.
  ASSERT_FALSE(prefs().userSettings().isOn(OVPrefFlag::FixedLocation));
  open();
  EXPECT_EQ(screen->usingText(), "Fixed");
  EXPECT_TRUE(screen->fixedDomain().isActive());
  EXPECT_FALSE(screen->gpsDomain().isActive());
  // Minutes are cut, not rounded: 0.4769 * 60 = 28.6 shows as 28. The longitude is cut to 0
  // minutes but keeps its west side.
  EXPECT_EQ(screen->fixedDomain().coordinateText(), "51\u02DA28'N, 0\u02DA00'W");
  double lat = 0, lon = 0;
  screen->getCurrentPickerValues(lat, lon);
  EXPECT_NEAR(lat, 51 + 28 / 60.0, 1e-9) << "the whole minutes, as the panel shows them";
  EXPECT_NEAR(lon, 0, 1 / 60.0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::FixedLocation));
  // The home place is shown without being copied into the away place.
  EXPECT_EQ(ov::UserDefaults::standard().get("awayLat"), std::nullopt);
  // A second showing changes nothing either.
  screen->viewWillAppear(false);
  EXPECT_EQ(changes, 0);

  // GPS, then Fixed again: back at the same place, with its name.
  tap(screen->gpsDomain().checkbox());
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  tap(screen->fixedDomain().checkbox());
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  EXPECT_EQ(changes, 2) << "each choice posts";
  float la = 0, lo = 0;
  std::string city;
  prefs().getLatLong(OVLocationCurrent, la, lo, &city);
  // The tolerance tells the stored place from the wheels' version: whole minutes would give
  // 51.4667, about 0.01 off. Choosing Fixed must therefore not write back the rounded wheel
  // values.
  EXPECT_NEAR(la * kDegreesPerRadian, 51.4769, 1e-4);
  EXPECT_EQ(city, "Greenwich");
}

TEST_F(LocationScreenTest, CheckingAPanelMakesItTheSource) {
  prefs().turnOn(OVPrefFlag::UseDevicePosition);
  open();
  EXPECT_TRUE(screen->gpsDomain().isActive());
  // The two panels exclude each other: checking one clears the other, and the preference flag
  // follows.
  tap(screen->fixedDomain().checkbox());
  EXPECT_TRUE(screen->fixedDomain().isActive());
  EXPECT_FALSE(screen->gpsDomain().isActive());
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  EXPECT_EQ(screen->usingText(), "Fixed");
  tap(screen->gpsDomain().checkbox());
  EXPECT_TRUE(screen->gpsDomain().isActive());
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  EXPECT_EQ(screen->usingText(), "GPS");
  // Saved at once.
  crashAndRelaunch();
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
}

TEST_F(LocationScreenTest, ACityChosenElsewhereShowsOnTheWheels) {
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  prefs().setLatLong(OVLocationAway, static_cast<float>(37.77493 / kDegreesPerRadian),
                     static_cast<float>(-122.41942 / kDegreesPerRadian), std::string("San Francisco, US"));
  open();
  double lat = 0, lon = 0;
  screen->getCurrentPickerValues(lat, lon);
  // The cut applies to the size of the angle and the sign is put back afterwards: 0.41942 * 60 =
  // 25.2 gives 25. Rounding the signed value down would give 26.
  EXPECT_NEAR(lon, -(122 + 25 / 60.0), 1e-9) << "122 degrees 25 minutes west";
  // So fine a tolerance would fail on stored floats; it holds because the values are built from
  // whole rows.
  EXPECT_NEAR(lat, 37 + 46 / 60.0, 1e-9);
  EXPECT_EQ(screen->longPicker().selectedRow(2), 1);
}

// The panel's text and the wheels show a place by one rule (whole minutes):
// Greenwich's 51 degrees 28.6 minutes is 51 28 on both, and a place the wheels
// set (stored as single-precision radians, which may land just under the
// minute) shows on the panel as the wheels show it.
TEST_F(LocationScreenTest, ThePanelAndTheWheelsShowAPlaceAlike) {
  // Reads the screen member when called, so it can be defined before open() has set it. The titles
  // bring their own degree sign and hemisphere word, and the minute mark is added here.
  auto wheelsText = [this] {
    auto& lat = screen->latPicker();
    auto& lon = screen->longPicker();
    auto shown = [this](ov::kit::PickerView& p) {
      return screen->titleForRow(p, p.selectedRow(0), 0) + screen->titleForRow(p, p.selectedRow(1), 1) + "'" +
             screen->titleForRow(p, p.selectedRow(2), 2);
    };
    return shown(lat) + ", " + shown(lon);
  };
  prefs().setLatLong(OVLocationAway, static_cast<float>(51.4769 / kDegreesPerRadian),
                     static_cast<float>(-0.0005 / kDegreesPerRadian), std::string("Greenwich"));
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  open();
  EXPECT_EQ(screen->fixedDomain().coordinateText(), "51\u02DA28'N, 0\u02DA00'W");
  EXPECT_EQ(wheelsText(), "51\u02DA28'north, 0\u02DA00'west");

  // A minute stored slightly low would lose one if simply cut, 05 turning into 04, so each case
  // needs an exact match on both sides.
  struct Case {
    int latDeg, latMin, lonDeg, lonMin;
    const char *panel, *wheels;
  } cases[] = {
      {0, 5, 0, 7, "0\u02DA05'N, 0\u02DA07'E", "0\u02DA05'north, 0\u02DA07'east"},
      {12, 13, 179, 59, "12\u02DA13'N, 179\u02DA59'E", "12\u02DA13'north, 179\u02DA59'east"},
      {89, 59, 33, 10, "89\u02DA59'N, 33\u02DA10'E", "89\u02DA59'north, 33\u02DA10'east"},
  };
  for (const Case& c : cases) {
    turn(screen->latPicker(), 0, c.latDeg + 182);
    turn(screen->latPicker(), 1, c.latMin + 120);
    turn(screen->longPicker(), 0, c.lonDeg + 362);
    turn(screen->longPicker(), 1, c.lonMin + 120);
    // Greenwich left this wheel on west, so east has to be chosen; the latitude is already north
    // and needs no such turn.
    turn(screen->longPicker(), 2, 0);
    EXPECT_EQ(screen->fixedDomain().coordinateText(), c.panel);
    EXPECT_EQ(wheelsText(), c.wheels);
  }
}
