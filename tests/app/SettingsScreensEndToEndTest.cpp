// The settings in the running program, on a tablet (a floating window) and a
// phone (pushed over the sky): "showPrefs", then taps on Markers > Celestial
// Grid and Constellations > Names, a drag of the magnitude slider and Night
// Vision (answered "No"), and System > Select Nearest City with a city found
// by typing in its search field (answered "Yes"). The grid, the names, fewer
// stars, the red sky and the sky of the new place show, the saved files hold
// the changes after the quit, and a second start draws them.

#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "support/Contrast.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/RNBlurModalView.h"
#include "core/FlatPillButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ViewController.h"
#include "settings/OVMarkerPrefsViewController.h"
#include "settings/OVCityViewController.h"
#include "settings/OVLocationViewController.h"
#include "online/OVInfoViewController.h"
#include "online/OVHelpManager.h"
#include "online/OVHelpTopicViewController.h"
#include "ui/OVDraggable.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "settings/OVConstPrefsViewController.h"
#include "settings/OVDisplayPrefsViewController.h"
#include "settings/OVPrefsTopicViewController.h"
#include "settings/OVStarPrefsViewController.h"
#include "platform/kit/HtmlView.h"
#include "online/OVHelpViewController.h"
#include "settings/OVSystemPrefsViewController.h"
#include "platform/sensors/TownList.h"
#include "skyview/OVViewpointManager.h"

namespace {

// A winter night over Orion, from 40 degrees north.
constexpr const char* kScreensDateURL = "orvane://sky?year=2025&month=1&day=15&hour=3&min=0&sec=0&GMT=1";

struct Counts {
  long stars = 0;  // small bright points
  long lit = 0;    // pixels clearly above the black sky
  double red = 0, green = 0, blue = 0;
};

// What a region of the picture holds (outside `hole`, the window).
Counts countLight(const ov::Image& p, ov::kit::Rect hole = {}) {
  Counts c;
  long n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (hole.contains({x + 0.5f, y + 0.5f})) continue;
      const uint8_t* px = p.pixel(x, y);
      c.red += px[0];
      c.green += px[1];
      c.blue += px[2];
      const int v = std::max({px[0], px[1], px[2]});
      if (v > 60) ++c.lit;
      if (v > 150) ++c.stars;
      ++n;
    }
  if (n) c.red /= n, c.green /= n, c.blue /= n;
  return c;
}

// Pixels that differ clearly between two pictures (outside the window).
long changed(const ov::Image& a, const ov::Image& b, ov::kit::Rect hole = {}) {
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (hole.contains({x + 0.5f, y + 0.5f})) continue;
      const uint8_t* p = a.pixel(x, y);
      const uint8_t* q = b.pixel(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
    }
  return n;
}

class SettingsScreensEndToEnd : public testing::TestWithParam<bool> {
 protected:
  bool phone() const { return GetParam(); }
  int width() const { return phone() ? 375 : 1024; }
  int height() const { return phone() ? 667 : 768; }

  // The program at the test's date, aimed at Orion's region with the flags
  // the test changes off; the stars to magnitude 6.5.
  void begin(ShellHarness& shell, bool reset) {
    ASSERT_TRUE(shell.start());
    shell.frames(2);
    OVPrefs& prefs = OVPrefs::getObject();
    if (reset) {
      // The grid, names and night vision to be turned on, and the overlays
      // that would hide them.
      // clang-format off
      for (OVPrefFlag flag : {OVPrefFlag::CelestialGrid, OVPrefFlag::ConstellationNames, OVPrefFlag::NightVision,
                              OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::UseDevicePosition,
                              OVPrefFlag::ChartMode, OVPrefFlag::SkyLight, OVPrefFlag::LensFlare, OVPrefFlag::Ground,
                              OVPrefFlag::Airglow, OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator,
                              OVPrefFlag::SkyGrid, OVPrefFlag::Meridian, OVPrefFlag::Horizon,
                              OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms, OVPrefFlag::ConstellationFigures,
                              OVPrefFlag::ConstellationOutlines, OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames,
                              OVPrefFlag::DeepSkyCatalogueNumbers, OVPrefFlag::NGCObjects, OVPrefFlag::DeepSkyLegend,
                              OVPrefFlag::PlanetNames, OVPrefFlag::MeteorShowers, OVPrefFlag::Comets,
                              OVPrefFlag::StarNames, OVPrefFlag::Crosshair, OVPrefFlag::ZenithAndNadirMarkers,
            // clang-format on
            OVPrefFlag::StarTags})
        prefs.turnOff(flag);
      prefs.setLatLong(OVLocationAway, static_cast<float>(40 * kRadiansPerDegree),
                       static_cast<float>(-75 * kRadiansPerDegree), "Test");
      prefs.setStarLimitingMagnitude(6.5f);
      prefs.turnOn(OVPrefFlag::LargeScreenInterface);
      if (phone()) prefs.turnOff(OVPrefFlag::LargeScreenInterface);
    }
    OVViewpointManager::getObject().aimAt(0, 200 * kRadiansPerDegree, 35 * kRadiansPerDegree, 70 * kRadiansPerDegree,
                                          false);
    shell.frames(30);
  }

  ov::kit::NavigationController& settingsNav() {
    auto* list = OVPrefsManager::getObject().getBestViewController();
    EXPECT_NE(list, nullptr);
    EXPECT_NE(list->navigationController(), nullptr);
    return *list->navigationController();
  }
  // The settings window (with its border) in window points; none on a phone.
  ov::kit::Rect windowHole() {
    if (phone()) return {};
    const auto& v = settingsNav().view();
    const ov::kit::Point o = v->convertToWindow({0, 0});
    return ov::kit::Rect{o.x, o.y, v->width(), v->height()}.insetBy(-24, -24);
  }
  void tapRow(ShellHarness& shell, ov::kit::TableView& table, int row, int section = 0) {
    ASSERT_TRUE(shell.tapRow(table, {section, row}, 30));  // the next screen slides in
  }
  void back(ShellHarness& shell) {
    auto& bar = settingsNav().navigationBar();
    shell.click(centreInWindow(bar, {4, 0, 56, ov::kit::NavigationController::kBarHeight}));
    shell.frames(30);
  }
  // The sky with the settings out of the way (phone: back to the sky, then
  // the settings again).
  ov::Image sky(ShellHarness& shell) {
    shell.frames(2);
    return shell.picture();
  }
};

}  // namespace

TEST_P(SettingsScreensEndToEnd, ChangesMadeInTheSettingsShowInTheSkyAndSurviveARestart) {
  std::string home, pics;
  ov::Image final, before;
  ov::kit::Rect hole;  // the settings window on a tablet
  {
    ShellHarness shell(width(), height(), kScreensDateURL, phone());
    begin(shell, true);
    home = std::getenv("HOME");
    // The pictures go to ORVANE_SNAPSHOT_DIR when it is set, else the run's home.
    const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR");
    pics = dir ? std::string(dir) + (phone() ? "/settings-phone-" : "/settings-tablet-") : home + "/";
    before = shell.picture();
    before.savePNG(pics + "0-before.png");

    ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
    shell.frames(40);
    auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
    ASSERT_NE(topics, nullptr);
    ASSERT_EQ(settingsNav().topViewController().get(), topics) << "the topic list shows";
    hole = windowHole();
    shell.picture().savePNG(pics + "1-topics.png");

    // Markers > Celestial Grid.
    tapRow(shell, topics->tableView(), 4);
    auto markers = std::dynamic_pointer_cast<OVMarkerPrefsViewController>(settingsNav().topViewController());
    ASSERT_NE(markers, nullptr);
    tapRow(shell, markers->tableView(), rowOf(*markers, "celestial_grid"));
    EXPECT_TRUE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::CelestialGrid)) << "the grid's row was tapped";
    const ov::Image grid = sky(shell);
    grid.savePNG(pics + "2-grid.png");
    if (!phone()) {
      EXPECT_GT(changed(before, grid, hole), 300) << "the grid shows beside the window";
    }
    back(shell);

    // Constellations > Names.
    tapRow(shell, topics->tableView(), 0);
    auto constellations = std::dynamic_pointer_cast<OVConstPrefsViewController>(settingsNav().topViewController());
    ASSERT_NE(constellations, nullptr);
    tapRow(shell, constellations->tableView(), rowOf(*constellations, "cnames"));
    EXPECT_TRUE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ConstellationNames));
    const ov::Image names = sky(shell);
    names.savePNG(pics + "3-names.png");
    if (!phone()) {
      EXPECT_GT(changed(grid, names, hole), 200) << "the constellation names show beside the window";
    }
    back(shell);

    // Stars: the magnitude slider dragged down to about 3.
    tapRow(shell, topics->tableView(), 2);
    auto star = OVStarPrefsViewController::getObject();
    ASSERT_EQ(settingsNav().topViewController(), star);
    ov::kit::Slider& slider = star->magLimiterSlider();
    const ov::kit::Point thumb = slider.convertToWindow(slider.thumbCenter());
    const float perMagnitude =
        (slider.width() - 2 * ov::kit::Slider::kThumbRadius) / (slider.maximumValue() - slider.minimumValue());
    shell.drag({thumb.x, thumb.y}, {thumb.x - 3.5f * perMagnitude, thumb.y}, 10, 2);
    EXPECT_NEAR(OVPrefs::getObject().getStarLimitingMagnitude(), 3.0f, 0.3f);
    const ov::Image fewer = sky(shell);
    fewer.savePNG(pics + "4-fewer-stars.png");
    if (!phone()) {
      EXPECT_LT(countLight(fewer, hole).stars, countLight(names, hole).stars) << "fewer stars";
    }
    back(shell);

    // Display > Night Vision, answered "No".
    tapRow(shell, topics->tableView(), 6);
    auto display = std::dynamic_pointer_cast<OVDisplayPrefsViewController>(settingsNav().topViewController());
    ASSERT_NE(display, nullptr);
    tapRow(shell, display->tableView(), rowOf(*display, "nightvision"));
    EXPECT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::NightVision));
    std::function<RNBlurModalView*(ov::kit::View&)> find = [&](ov::kit::View& v) -> RNBlurModalView* {
      if (auto* m = dynamic_cast<RNBlurModalView*>(&v)) return m;
      for (auto& s : v.subviews())
        if (auto* m = find(*s)) return m;
      return nullptr;
    };
    RNBlurModalView* question = find(*ov::kit::Screen::main().rootView());
    ASSERT_NE(question, nullptr) << "the restart question";
    const ov::Image question_picture = shell.picture();
    question_picture.savePNG(pics + "5-question.png");
    // Its Yes and No read at 4.5:1 or more on the box, in night vision's red.
    for (const auto* pill : {question->button1().get(), question->button2().get()}) {
      ASSERT_NE(pill, nullptr);
      const ov::kit::Point origin = pill->convertToWindow({0, 0});
      ov::kit::Color brightest{0, 0, 0, 1};
      for (int y = static_cast<int>(origin.y); y < static_cast<int>(origin.y + pill->height()); ++y)
        for (int x = static_cast<int>(origin.x); x < static_cast<int>(origin.x + pill->width()); ++x) {
          const uint8_t* p = question_picture.pixel(x, y);
          const ov::kit::Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
          if (ovtest::relativeLuminance(c) > ovtest::relativeLuminance(brightest)) brightest = c;
        }
      // The box between the pill's border and its title.
      const uint8_t* b =
          question_picture.pixel(static_cast<int>(origin.x + 12), static_cast<int>(origin.y + pill->height() / 2));
      const ov::kit::Color box{b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, 1};
      EXPECT_GE(ovtest::contrastRatio(brightest, box), 4.5)
          << pill->currentTitle() << ": " << brightest.red << " " << brightest.green << " " << brightest.blue << " on "
          << box.red << " " << box.green << " " << box.blue;
      EXPECT_LE(std::max(brightest.green, brightest.blue), 8 / 255.0f) << pill->currentTitle() << " is red";
    }
    shell.click(centreInWindow(*question->button2(), question->button2()->bounds()));
    shell.frames(30);
    EXPECT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::NightVision)) << "\"No\" keeps night vision on";
    back(shell);

    // System > Select Nearest City: "sydney au" typed into the search field,
    // the Sydney row tapped and the question answered "Yes".
    const ov::Image home40 = sky(shell);
    tapRow(shell, topics->tableView(), 8);
    auto system = std::dynamic_pointer_cast<OVSystemPrefsViewController>(settingsNav().topViewController());
    ASSERT_NE(system, nullptr);
    tapRow(shell, system->tableView(), rowOf(*system, "select_city"));
    auto city = std::dynamic_pointer_cast<OVCityViewController>(settingsNav().topViewController());
    ASSERT_NE(city, nullptr) << "the city chooser is pushed";
    city->tableView().layoutIfNeeded();
    EXPECT_GE(city->tableView().visibleCells().size(), 5u) << "places show before anything is typed";
    shell.click(centreInWindow(city->searchField(), city->searchField().bounds()));
    shell.type("sydney au");
    shell.frames(2);
    EXPECT_EQ(city->filterText(), "sydney au");
    constexpr int kPacific = 4;
    int sydney = -1;
    for (int r = 0; r < city->numberOfRows(city->tableView(), kPacific); ++r)
      if (ov::TownList::builtIn().displayName(city->placeAt({kPacific, r})) == "Sydney, AU") sydney = r;
    ASSERT_GE(sydney, 0) << "the search keeps Sydney";
    shell.picture().savePNG(pics + "6-city-search.png");
    tapRow(shell, city->tableView(), sydney, kPacific);
    RNBlurModalView* ask = find(*ov::kit::Screen::main().rootView());
    ASSERT_NE(ask, nullptr) << "the chooser asks first";
    shell.click(centreInWindow(*ask->button1(), ask->button1()->bounds()));
    shell.frames(30);
    float lat = 0, lon = 0;
    OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
    EXPECT_NEAR(lat / kRadiansPerDegree, -33.87, 0.01);
    EXPECT_NEAR(lon / kRadiansPerDegree, 151.21, 0.01);
    EXPECT_EQ(city->title(), "Sydney, AU") << "the chooser's title names the place";
    const ov::Image moved = sky(shell);
    moved.savePNG(pics + "7-sydney.png");
    if (!phone()) {
      EXPECT_GT(changed(home40, moved, hole), 300) << "the southern sky at the same look angle";
    }
    back(shell);
    back(shell);

    if (phone()) back(shell);  // back to the sky
    final = sky(shell);
    final.savePNG(pics + "8-after.png");
    const Counts b = countLight(final, hole);
    EXPECT_GT(changed(before, final, hole), 500) << "grid and names";
    EXPECT_GT(b.red, 2 * (b.green + 1)) << "night vision draws in red";
  }
  // After the quit the files hold the changes.
  {
    ShellHarness shell(width(), height(), kScreensDateURL, phone());
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    ov::UserDefaults::resetStandardForTesting();
    begin(shell, false);
    OVPrefs& prefs = OVPrefs::getObject();
    EXPECT_TRUE(prefs.isOnIgnoringClear(OVPrefFlag::CelestialGrid));
    EXPECT_TRUE(prefs.isOnIgnoringClear(OVPrefFlag::ConstellationNames));
    EXPECT_TRUE(prefs.isOn(OVPrefFlag::NightVision));
    EXPECT_NEAR(prefs.getStarLimitingMagnitude(), 3.0f, 0.3f);
    float lat = 0, lon = 0;
    std::string place;
    prefs.getLatLong(OVLocationCurrent, lat, lon, &place);
    EXPECT_NEAR(lat / kRadiansPerDegree, -33.87, 0.01);
    EXPECT_NEAR(lon / kRadiansPerDegree, 151.21, 0.01);
    EXPECT_EQ(place, "Sydney, AU");
    const ov::Image again = sky(shell);
    again.savePNG(pics + "9-second-start.png");
    // The grid, the names, the fainter sky and night vision again: the
    // picture of the first program's end.
    const Counts c = countLight(again, hole), f = countLight(final, hole);
    EXPECT_GT(c.red, 2 * (c.green + 1)) << "night vision";
    EXPECT_NEAR(static_cast<double>(c.lit), static_cast<double>(f.lit), 0.3 * static_cast<double>(f.lit) + 100)
        << "the grid and the stars";
    EXPECT_LT(changed(final, again, hole), changed(before, final, hole) / 10) << "the same sky as at the quit";
  }
}

// A first start (no place stored, no location service) stands at the place
// of the machine's zone, here Greenwich. Opening System > Set Lat/Long and
// going back shows that place and stores nothing: About reads the same
// place and name before and after, and no other source is switched on.
// The star settings' "Details" opens its page over the settings, on a tablet
// (the settings window) as on a phone, and the page is readable: its text
// stands out from its background.
TEST_P(SettingsScreensEndToEnd, TheStarSettingsDetailsOpensAReadablePage) {
  ShellHarness shell(width(), height(), kScreensDateURL, phone());
  begin(shell, false);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
  shell.frames(40);
  auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
  ASSERT_NE(topics, nullptr);
  tapRow(shell, topics->tableView(), 2);
  auto star = OVStarPrefsViewController::getObject();
  ASSERT_EQ(settingsNav().topViewController(), star);
  // The tablet's settings window (436 points high) is shorter than the
  // 510-point star panel: a drag upward on the panel's free space between
  // its rows brings "Details" into sight.
  if (!phone()) {
    shell.finger().dragAt(star->view()->convertToWindow({160, 212}), {0, -150});
    shell.frames(20);
  }
  EXPECT_TRUE(shell.finger().tap(star->helpButton())) << "the control is covered or out of sight";
  shell.frames(40);
  const auto& page = OVHelpViewController::getObject();
  EXPECT_NE(page->url().find("starpreferences.htm"), std::string::npos) << page->url();
  ASSERT_EQ(settingsNav().topViewController(), page) << "the page shows over the settings";
  ov::kit::HtmlView* view = page->pageView();
  ASSERT_NE(view, nullptr);
  const ov::kit::Point o = view->convertToWindow({0, 0});
  const ov::kit::Rect r{o.x, o.y, view->bounds().width, std::min(view->bounds().height, 200.0f)};
  // Pixels clearly apart (by more than 96 in the sum of the colours) from the commonest one.
  const ov::Image picture = shell.picture();
  std::map<uint32_t, int> counts;
  for (int y = std::max(0, int(r.y)); y < std::min(picture.height, int(r.maxY())); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(picture.width, int(r.maxX())); ++x) {
      const uint8_t* p = picture.pixel(x, y);
      ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
    }
  ASSERT_FALSE(counts.empty());
  const auto background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                          })->first;
  int text = 0;
  for (const auto& [colour, n] : counts) {
    const int d = std::abs(int(colour >> 16) - int(background >> 16)) +
                  std::abs(int((colour >> 8) & 255) - int((background >> 8) & 255)) +
                  std::abs(int(colour & 255) - int(background & 255));
    if (d > 96) text += n;
  }
  EXPECT_GT(text, 150) << "the text stands out from the page";
}

TEST_P(SettingsScreensEndToEnd, TheLocationScreenOpenedAndClosedLeavesTheFirstStartsPlace) {
  const char* tz = std::getenv("TZ");
  const std::optional<std::string> savedZone = tz ? std::optional<std::string>(tz) : std::nullopt;
  setenv("TZ", "UTC", 1);
  tzset();
  {
    ShellHarness shell(width(), height(), kScreensDateURL, phone());
    ASSERT_TRUE(shell.start());
    shell.frames(2);
    OVPrefs& prefs = OVPrefs::getObject();
    ov::UserDefaults& defaults = ov::UserDefaults::standard();
    ASSERT_FALSE(prefs.isOn(OVPrefFlag::UseDevicePosition)) << "no location service here";
    ASSERT_FALSE(prefs.isOn(OVPrefFlag::FixedLocation));
    const char* greenwich = "51\u02DA28'N, 0\u02DA00'W (Greenwich)";

    // Help > About, tapped: the place in use.
    int shown = 0;
    auto about = [&] {
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::showHelp);
      shell.frames(40);
      // The topic list shown: in the floating help window on a tablet, pushed on a phone.
      std::shared_ptr<OVHelpTopicViewController> topics = OVHelpTopicViewController::getObject();
      if (!phone()) {
        auto window = OVHelpManager::getObject().draggable()->hostedController();
        topics = std::dynamic_pointer_cast<OVHelpTopicViewController>(window);
        if (!topics) return std::string("no topic list in the help window");
      }
      int row = -1;
      for (size_t i = 0; i < topics->topics().size(); ++i)
        if (ov::getString(*topics->topics()[i].dict(), "type") == "about") row = static_cast<int>(i);
      EXPECT_GE(row, 0);
      ov::kit::TableView& table = topics->tableView();
      table.layoutIfNeeded();
      if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR"))
        shell.picture().savePNG(std::string(dir) + (phone() ? "/help-phone-" : "/help-tablet-") +
                                std::to_string(++shown) + ".png");
      const ov::kit::Rect cell = table.rectForRow({0, row});
      shell.click(centreInWindow(table, {cell.x, cell.y - table.bounds().y, cell.width, cell.height}));
      shell.frames(30);
      const std::string text = OVInfoViewController::getObject()->value("Location");
      ov::kit::NavigationController* nav = OVInfoViewController::getObject()->navigationController();
      EXPECT_NE(nav, nullptr) << "About is pushed";
      if (nav) {
        shell.click(centreInWindow(nav->navigationBar(), {4, 0, 56, ov::kit::NavigationController::kBarHeight}));
        shell.frames(30);
        if (phone()) {  // back from the topic list to the sky
          shell.click(centreInWindow(nav->navigationBar(), {4, 0, 56, ov::kit::NavigationController::kBarHeight}));
          shell.frames(30);
        }
      }
      if (!phone()) {  // the help window's close button
        const auto& close = OVHelpManager::getObject().draggable()->getDraggableView()->closeButton();
        shell.click(centreInWindow(*close, close->bounds()));
        shell.frames(40);
      }
      return text;
    };
    EXPECT_EQ(about(), greenwich);

    ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
    shell.frames(40);
    auto* list = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
    ASSERT_NE(list, nullptr);
    tapRow(shell, list->tableView(), 8);
    auto system = std::dynamic_pointer_cast<OVSystemPrefsViewController>(settingsNav().topViewController());
    ASSERT_NE(system, nullptr);
    tapRow(shell, system->tableView(), rowOf(*system, "set_lat_long"));
    auto location = std::dynamic_pointer_cast<OVLocationViewController>(settingsNav().topViewController());
    ASSERT_NE(location, nullptr) << "the location screen is pushed";
    // It shows the place in use.
    EXPECT_EQ(location->usingText(), "Fixed");
    EXPECT_TRUE(location->fixedDomain().isActive());
    EXPECT_FALSE(location->gpsDomain().isActive());
    EXPECT_EQ(location->fixedDomain().coordinateText(), "51\u02DA28'N, 0\u02DA00'W");
    double lat = 0, lon = 0;
    location->getCurrentPickerValues(lat, lon);
    EXPECT_NEAR(lat, 51.4769, 1 / 60.0) << "the wheels show Greenwich to the nearest minute";
    EXPECT_NEAR(lon, 0, 1 / 60.0);
    const std::string pics = std::getenv("ORVANE_SNAPSHOT_DIR") ? std::getenv("ORVANE_SNAPSHOT_DIR") : "";
    if (!pics.empty()) shell.picture().savePNG(pics + (phone() ? "/location-phone.png" : "/location-tablet.png"));
    back(shell);
    back(shell);
    if (phone()) {
      back(shell);  // the topic list: back to the sky
    } else {        // the settings window's close button
      auto* window = OVPrefsManager::getObject().getBestViewController();
      ov::kit::View* v = window ? window->view().get() : nullptr;
      while (v && !dynamic_cast<OVDraggableView*>(v)) v = v->superview();
      ASSERT_NE(v, nullptr) << "the settings window";
      const auto& close = static_cast<OVDraggableView*>(v)->closeButton();
      shell.click(centreInWindow(*close, close->bounds()));
      shell.frames(40);
    }

    // Nothing was stored: the same flags, place and name.
    EXPECT_FALSE(prefs.isOn(OVPrefFlag::UseDevicePosition));
    EXPECT_FALSE(prefs.isOn(OVPrefFlag::FixedLocation));
    EXPECT_EQ(defaults.get("awayLat"), std::nullopt);
    std::string city;
    float la = 0, lo = 0;
    prefs.getLatLong(OVLocationCurrent, la, lo, &city);
    EXPECT_EQ(city, "Greenwich");
    EXPECT_NEAR(la / kRadiansPerDegree, 51.4769, 1e-3);
    EXPECT_EQ(about(), greenwich);
  }
  if (savedZone)
    setenv("TZ", savedZone->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// What's Up names the place the sky is seen from: after another city was
// chosen (System > Select Nearest City, "sydney au", Yes) it names that one,
// without a restart. A landscape caption: on the tablet.
TEST_P(SettingsScreensEndToEnd, WhatsUpNamesTheCityChosenSince) {
  if (phone()) GTEST_SKIP() << "the caption names the place in a landscape window";
  ShellHarness shell(width(), height(), kScreensDateURL, phone());
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  prefs.setLatLong(OVLocationAway, static_cast<float>(51.4769 * kRadiansPerDegree),
                   static_cast<float>(-0.0005 * kRadiansPerDegree), std::string("Greenwich"));
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::locationChanged);
  shell.frames(5);
  auto caption = [&] {
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::showWUFromObservatory);
    shell.frames(60);
    OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
    EXPECT_NE(chart.superview(), nullptr);
    const std::string text = chart.dateTimeLocationDisplay()->text();
    // Its observatory button returns to the sky.
    const ov::kit::Rect button = chart.planetariumButton()->frame();
    shell.click(centreInWindow(*chart.bottomToolbar(), button));
    shell.frames(45);
    return text;
  };
  const std::string before = caption();
  EXPECT_EQ(before.rfind("Your sky from Blackheath", 0), 0u) << before;

  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
  shell.frames(40);
  auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
  ASSERT_NE(topics, nullptr);
  tapRow(shell, topics->tableView(), 8);
  auto system = std::dynamic_pointer_cast<OVSystemPrefsViewController>(settingsNav().topViewController());
  ASSERT_NE(system, nullptr);
  tapRow(shell, system->tableView(), rowOf(*system, "select_city"));
  auto city = std::dynamic_pointer_cast<OVCityViewController>(settingsNav().topViewController());
  ASSERT_NE(city, nullptr);
  shell.click(centreInWindow(city->searchField(), city->searchField().bounds()));
  shell.type("sydney au");
  shell.frames(2);
  constexpr int kPacific = 4;
  int sydney = -1;
  for (int r = 0; r < city->numberOfRows(city->tableView(), kPacific); ++r)
    if (ov::TownList::builtIn().displayName(city->placeAt({kPacific, r})) == "Sydney, AU") sydney = r;
  ASSERT_GE(sydney, 0);
  tapRow(shell, city->tableView(), sydney, kPacific);
  std::function<RNBlurModalView*(ov::kit::View&)> find = [&](ov::kit::View& v) -> RNBlurModalView* {
    if (auto* m = dynamic_cast<RNBlurModalView*>(&v)) return m;
    for (auto& s : v.subviews())
      if (auto* m = find(*s)) return m;
    return nullptr;
  };
  RNBlurModalView* ask = find(*ov::kit::Screen::main().rootView());
  ASSERT_NE(ask, nullptr);
  shell.click(centreInWindow(*ask->button1(), ask->button1()->bounds()));
  shell.frames(30);
  // The settings window's close button.
  ov::kit::View* v = settingsNav().view().get();
  while (v && !dynamic_cast<OVDraggableView*>(v)) v = v->superview();
  ASSERT_NE(v, nullptr);
  const auto& close = static_cast<OVDraggableView*>(v)->closeButton();
  shell.click(centreInWindow(*close, close->bounds()));
  shell.frames(40);

  const std::string after = caption();
  EXPECT_EQ(after.rfind("Your sky from Sydney", 0), 0u) << after;
}

// The phone's bar titles the topic list, also when the screen was first made
// at another size than the window's (here: a tablet program ran before in
// this process): the bar follows its navigation view.
TEST(SettingsScreensOnAPhone, TheBarTitlesTheTopicListWhenTheScreenFirstHadAnotherSize) {
  {
    ShellHarness tablet(1024, 768);
    ASSERT_TRUE(tablet.start());
  }
  ShellHarness shell(375, 667, {}, true);
  ASSERT_TRUE(shell.start());
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
  shell.frames(40);
  ov::kit::ViewController* topics = OVPrefsManager::getObject().getBestViewController();
  ASSERT_NE(topics, nullptr);
  ov::kit::NavigationController* nav = topics->navigationController();
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->navigationBar().width(), nav->view()->width());
  const ov::Image shown = shell.picture();
  if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR"))
    shown.savePNG(std::string(dir) + "/settings_phone_topics.png");
  const ov::kit::Point bar = nav->navigationBar().convertToWindow({0, 0});
  int light = 0;  // the title's letters in the middle of the dark bar
  for (int y = static_cast<int>(bar.y) + 4; y < static_cast<int>(bar.y + ov::kit::NavigationController::kBarHeight) - 4;
       ++y)
    for (int x = 375 / 2 - 50; x < 375 / 2 + 50; ++x) light += shown.pixel(x, y)[0] > 180;
  EXPECT_GT(light, 30) << "\"Preferences\" over the list";
}

INSTANTIATE_TEST_SUITE_P(Devices, SettingsScreensEndToEnd, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Phone" : "Tablet"; });
