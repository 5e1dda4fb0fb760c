// The settings choosers in the whole program: a city found by search in the
// city chooser moves the observer, so the sky changes, and the saved files
// hold the place after the program quits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "astro/Units.h"
#include "app/ShellHarness.h"
#include "core/FlatPillButton.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Screen.h"
#include "platform/sensors/TownList.h"
#include "settings/OVCityViewController.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVLocationViewController.h"
#include "support/ShownScreens.h"

namespace {

// Runs the whole program at a fixed date and checks settings screens against both stored values
// and rendered pixels. The first test photographs the sky over London, picks Sydney through the
// city chooser and its alert, photographs again, then ends the program and reads the place back
// from the saved settings. The second puts the location and date screens side by side over the sky
// and reads the location wheels. Both store their starting place with device positioning off, and
// both compare a picture taken before the change with one taken after it.
constexpr int kSettingsW = 480, kSettingsH = 320;
// 2025 June 21, 22:00 UT.
const char* kSettingsSolstice = "orvane://commandURL?year=2025&month=6&day=21&hour=22&min=0&GMT=1";

// Pixels whose brightness differs by more than a little between two pictures.
int changedPixels(const ov::Image& a, const ov::Image& b) {
  int n = 0;
  for (int y = 0; y < kSettingsH; ++y)
    for (int x = 0; x < kSettingsW; ++x) {
      const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
      // Compares the sums of the three channels, so 100,100,100 against 120,120,120 differs by
      // exactly 60 and is not counted. A change of hue that keeps the sum goes unnoticed.
      n += std::abs((p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2])) > 60;
    }
  return n;
}

// Searches only the root's direct subviews, last added first, so the frontmost alert wins; null
// when there is none.
RNBlurModalView* topAlert() {
  auto& root = *ov::kit::Screen::main().rootView();
  for (auto it = root.subviews().rbegin(); it != root.subviews().rend(); ++it)
    if (auto* alert = dynamic_cast<RNBlurModalView*>(it->get())) return alert;
  return nullptr;
}

}  // namespace

TEST(SettingsEndToEnd, ACityFoundBySearchMovesTheSkyAndIsSaved) {
  std::string saved;
  {
    ShellHarness shell(kSettingsW, kSettingsH, kSettingsSolstice);
    ASSERT_TRUE(shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::UseDevicePosition);
    // Places are stored in radians: 51.5 degrees becomes about 0.899.
    prefs.setLatLong(OVLocationAway, static_cast<float>(51.5 / kDegreesPerRadian), 0, std::string("London, GB"));
    shell.frames(4);
    const ov::Image london = shell.picture();

    auto chooser = std::make_shared<OVCityViewController>();
    ovtest::showOnScreen(*chooser, {0, 0, 320, kSettingsH});
    chooser->searchField().setText("sydney au");
    chooser->setFilterText("sydney au");
    // Stays -1 when no name matches, which the assertion below catches. Row numbers refer to the
    // filtered list, so the filter must be set before this search.
    int row = -1;  // in the Pacific section
    for (int r = 0; r < chooser->numberOfRows(chooser->tableView(), 4); ++r)
      if (ov::TownList::builtIn().displayName(chooser->placeAt({4, r})) == "Sydney, AU") row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(shell.tapRow(chooser->tableView(), {4, row}, 30));
    RNBlurModalView* alert = topAlert();
    ASSERT_NE(alert, nullptr) << "the chooser asks first";
    const ov::kit::Rect yes = alert->button1()->frame();
    // The frame is in the superview's coordinates, so the superview converts its centre;
    // converting from the button itself would add its offset twice.
    const ov::kit::Point at = alert->button1()->superview()->convertToWindow({yes.midX(), yes.midY()});
    shell.click({at.x, at.y});
    shell.frames(30);
    // The popover that held the chooser closes.
    chooser->view()->removeFromSuperview();
    shell.frames(4);
    float lat = 0, lon = 0;
    prefs.getLatLong(OVLocationCurrent, lat, lon, nullptr);
    EXPECT_NEAR(lat * kDegreesPerRadian, -33.87, 0.01);
    EXPECT_NEAR(lon * kDegreesPerRadian, 151.21, 0.01);
    // Taken once the chooser is gone, since its panel would otherwise count as changed sky.
    const ov::Image sydney = shell.picture();
    if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR")) {
      london.savePNG(std::string(dir) + "/settings_city_london.png");
      sydney.savePNG(std::string(dir) + "/settings_city_sydney.png");
    }
    EXPECT_GT(changedPixels(london, sydney), 200) << "the southern sky at the same look angle";
  }
  // After the quit: the saved settings hold the place.
  OVPrefs::resetForTesting();
  resetAppStateForTesting();
  // The objects in memory are dropped before the state is set up again, so the values read below
  // must come from what was saved.
  ov::UserDefaults::resetStandardForTesting();
  initAppState();
  setAppType(3);
  float lat = 0, lon = 0;
  std::string city;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, &city);
  EXPECT_NEAR(lat * kDegreesPerRadian, -33.87, 0.01);
  EXPECT_NEAR(lon * kDegreesPerRadian, 151.21, 0.01);
  EXPECT_EQ(city, "Sydney, AU");
  OVPrefs::resetForTesting();
  resetAppStateForTesting();
}

// The location screen and the date and time chooser over the sky of a
// phone-sized window: their wheels show the stored place and the sky's time.
TEST(SettingsEndToEnd, LocationAndDateTimeScreensShowTheirWheels) {
  ShellHarness shell(kSettingsW, kSettingsH, kSettingsSolstice);
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  prefs.setLatLong(OVLocationAway, static_cast<float>(40.5 / kDegreesPerRadian),
                   static_cast<float>(-74.0 / kDegreesPerRadian), std::nullopt);
  // The baseline has to be taken before either screen is added.
  const ov::Image sky = shell.picture();
  auto& root = *ov::kit::Screen::main().rootView();
  auto location = OVLocationViewController::getObject();
  location->view()->setFrame({0, 0, kSettingsW / 2.0f, kSettingsH});
  root.addSubview(location->view());
  auto when = OVDateTimeViewController::getObject();
  // Each screen is 240 points wide, so the two together fill the 480 by 320 window.
  when->view()->setFrame({kSettingsW / 2.0f, 0, kSettingsW / 2.0f, kSettingsH});
  root.addSubview(when->view());
  shell.frames(30);
  double lat = 0, lon = 0;
  location->getCurrentPickerValues(lat, lon);
  // Exact equality, although the place was stored as float radians: the wheels must give 40.5
  // itself, without conversion error.
  EXPECT_DOUBLE_EQ(lat, 40.5);
  EXPECT_DOUBLE_EQ(lon, -74.0);
  const ov::Image screens = shell.picture();
  if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR")) screens.savePNG(std::string(dir) + "/settings_screens.png");
  // The threshold is 76800 pixels, half of the window.
  EXPECT_GT(changedPixels(sky, screens), kSettingsW * kSettingsH / 2) << "the screens cover the sky";
  location->view()->removeFromSuperview();
  when->view()->removeFromSuperview();
  // These controllers are shared objects, so they are detached from the root and then reset to
  // keep this test's state out of later ones.
  OVLocationViewController::resetForTesting();
  OVDateTimeViewController::resetForTesting();
}
