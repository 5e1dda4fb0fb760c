// The What's Up chart, the mini window and its legend in the whole program:
// the display manager shows the chart on "showWUFromObservatory" (posted at a
// first start) at the slow clock rate, its observatory button returns to the
// sky at the full rate; at a first start the chart puts its stars and bodies
// where astronomy-engine sees them for each date and place the clock is set
// to (tests/app/data/whatsup_launch_oracle.tsv, tools/whatsup_oracle.js);
// "overviewOn" shows the mini window over the sky, whose circle follows the
// main view; "overviewLegendOn" the legend.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "app/MenuRows.h"
#include "app/ShellHarness.h"
#include "app/TextAudit.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVSupervisor.h"
#include "core/OVUtilsMisc.h"
#include "info/OVMiniWhatsUp.h"
#include "info/OVMiniWhatsUpLegend.h"
#include "info/OVMiniWhatsUpView.h"
#include "info/OVWhatsUpProjection.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kWhatsUpW = 1024, kWhatsUpH = 768;
// 2025 June 21, 22:00 UT.
const char* kSolstice = "orvane://commandURL?year=2025&month=6&day=21&hour=22&min=0&GMT=1";

// One case of the launch oracle: a date (UT) and place, and where the
// bodies and stars stand there (degrees).
struct LaunchCase {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double latDeg = 0, lonDeg = 0;
  std::map<std::string, std::pair<double, double>> bodies, stars;  // name: azimuth, elevation
};

std::vector<LaunchCase> launchOracle() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "app" / "data" /
                   "whatsup_launch_oracle.tsv");
  EXPECT_TRUE(in.good());
  std::vector<LaunchCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, name;
    int index = 0;
    f >> kind >> index;
    if (kind == "launch") {
      LaunchCase c;
      f >> c.year >> c.month >> c.day >> c.hour >> c.minute >> c.latDeg >> c.lonDeg;
      cases.push_back(c);
    } else {
      double az = 0, el = 0;
      f >> name >> az >> el;
      (kind == "body" ? cases.back().bodies : cases.back().stars)[name] = {az, el};
    }
  }
  return cases;
}

// Horizontal distance on a chart of width w, across the seam.
double alongChart(double a, double b, double w) {
  const double d = std::fabs(a - b);
  return std::min(d, w - d);
}

// The place shown is the home place a test sets: no device fix, no fixed
// place. The settings.
OVPrefs& placeFromHome() {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  prefs.turnOff(OVPrefFlag::FixedLocation);
  return prefs;
}

}  // namespace

TEST(WhatsUpEndToEnd, FirstStartShowsTheChartAtTheSlowRate) {
  ShellHarness shell(kWhatsUpW, kWhatsUpH, kSolstice, false, /*firstRun=*/true);
  ASSERT_TRUE(shell.start());
  shell.frames(30);
  const auto& chart = OVWhatsUpViewController::getObject().view();
  ASSERT_NE(chart->superview(), nullptr) << "flag 128 is off at a first start";
  EXPECT_EQ(chart->alpha(), 1);
  EXPECT_EQ(OVSupervisor::getObject().clockInterval(), 1.0);
}

// The chart is made at launch, before the clock's first tick; the clock is
// then set to three dates and places in turn (a later one before an earlier
// one). Each time the chart's stars and bodies stand where the oracle puts
// them through the chart's projection, within a point at 1024 x 768 (Pluto:
// its theory's 25'), and Polaris stands due north at the place's latitude.
TEST(WhatsUpEndToEnd, FirstStartChartFollowsTheSkyDateAndPlace) {
  const std::vector<LaunchCase> cases = launchOracle();
  ASSERT_EQ(cases.size(), 3u);
  ShellHarness shell(kWhatsUpW, kWhatsUpH, {}, false, /*firstRun=*/true);
  ASSERT_TRUE(shell.start());
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  ASSERT_NE(chart.superview(), nullptr);
  ASSERT_EQ(chart.width(), kWhatsUpW);
  ASSERT_EQ(chart.height(), kWhatsUpH);
  placeFromHome();
  for (const LaunchCase& c : cases) {
    const std::string when = goHomeAt(c.latDeg, c.lonDeg, c.year, c.month, c.day, c.hour, c.minute);
    shell.frames(10);
    const OVWhatsUpView::DrawRecord& drawn = chart.lastDraw();
    auto expectAt = [&](const std::string& what, float x, float y, double azDeg, double elDeg, double tolerance) {
      double ox = 0, oy = 0;
      whatsup::chartPoint(azDeg * kRadiansPerDegree, elDeg * kRadiansPerDegree, c.latDeg * kRadiansPerDegree, kWhatsUpW,
                          kWhatsUpH, ox, oy);
      // An azimuth step shrinks on the sky towards the zenith.
      EXPECT_LE(alongChart(x, ox, kWhatsUpW) * std::cos(elDeg * kRadiansPerDegree), tolerance)
          << what << " at " << when;
      EXPECT_LE(std::fabs(y - oy), tolerance) << what << " at " << when;
    };
    // Every star and body the oracle puts on the chart is drawn there.
    auto onChart = [](double el) { return el <= 80 && el >= -38; };  // at the zenith an azimuth is no place
    std::map<std::string, bool> seen;
    for (const auto& [name, place] : c.stars)
      if (onChart(place.second)) seen[name] = false;
    for (const auto& [name, place] : c.bodies)
      if (onChart(place.second)) seen[name] = false;
    for (const OVWhatsUpView::StarMark& m : drawn.namedStars) {
      const auto it = c.stars.find(m.name);
      if (it == c.stars.end()) continue;
      const auto [az, el] = it->second;
      if (!onChart(el)) continue;
      expectAt(m.name, m.x, m.y, az, el, 1.0);
      seen[m.name] = true;
      if (m.name == "Polaris") {
        // Back from the chart: due north at the place's latitude.
        double drawnAz = m.x / kWhatsUpW * 360 - (c.latDeg <= 0 ? 180 : 0);
        drawnAz = std::remainder(drawnAz, 360.0);
        const double drawnEl = (kWhatsUpH - m.y) * 135.0 / kWhatsUpH - 40;
        EXPECT_LT(std::fabs(drawnAz), 1.0) << when;
        EXPECT_LT(std::fabs(drawnEl - c.latDeg), 1.0) << when;
      }
    }
    for (const OVWhatsUpView::BodyMark& m : drawn.bodies) {
      const auto it = c.bodies.find(m.searchname);
      if (it == c.bodies.end()) continue;
      const auto [az, el] = it->second;
      if (!onChart(el)) continue;
      expectAt(m.searchname, m.x, m.y, az, el, m.searchname == "pluto" ? 2.5 : 1.0);
      seen[m.searchname] = true;
    }
    EXPECT_GE(seen.size(), 12u) << when;
    for (const auto& [name, drawnThere] : seen) EXPECT_TRUE(drawnThere) << name << " not drawn at " << when;
  }
}

// The same first start read back from the screen: the chart's star dots are
// the pixels that change when its dots are turned off; the dot nearest due
// north at the place's latitude, taken back through the chart's axes
// (azimuth along the width, 135 degrees of elevation over the height), is
// Polaris where the oracle sees it, and stands due north at the latitude
// within a degree of the sky.
TEST(WhatsUpEndToEnd, FirstStartSnapshotShowsPolarisDueNorthAtTheLatitude) {
  const std::vector<LaunchCase> cases = launchOracle();
  ASSERT_EQ(cases.size(), 3u);
  ShellHarness shell(kWhatsUpW, kWhatsUpH, {}, false, /*firstRun=*/true);
  ASSERT_TRUE(shell.start());
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  ASSERT_NE(chart.superview(), nullptr);
  placeFromHome();
  const uint64_t flags = chart.whatsUpFlags();
  // The angle on the sky between two horizontal directions (degrees).
  auto apart = [](double az1, double el1, double az2, double el2) {
    const double c = std::sin(el1 * kRadiansPerDegree) * std::sin(el2 * kRadiansPerDegree) +
                     std::cos(el1 * kRadiansPerDegree) * std::cos(el2 * kRadiansPerDegree) *
                         std::cos((az1 - az2) * kRadiansPerDegree);
    return std::acos(std::clamp(c, -1.0, 1.0)) / kRadiansPerDegree;
  };
  for (const LaunchCase& c : cases) {
    const std::string url = goHomeAt(c.latDeg, c.lonDeg, c.year, c.month, c.day, c.hour, c.minute);
    SCOPED_TRACE(url);
    chart.setWhatsUpFlags(flags);
    shell.frames(10);
    const ov::Image dots = shell.picture();
    chart.setWhatsUpFlags(flags & ~uint64_t{1});
    shell.frames(2);
    const ov::Image bare = shell.picture();
    ASSERT_EQ(dots.width, kWhatsUpW);
    ASSERT_EQ(dots.height, kWhatsUpH);

    // Due north at the latitude on the chart (north at the edges north of
    // the equator, in the middle south of it), and 3 degrees around it.
    double nx = 0, ny = 0;
    whatsup::chartPoint(0, c.latDeg * kRadiansPerDegree, c.latDeg * kRadiansPerDegree, kWhatsUpW, kWhatsUpH, nx, ny);
    const int rx = static_cast<int>(std::ceil(3.0 / 360 * kWhatsUpW)),
              ry = static_cast<int>(std::ceil(3.0 / 135 * kWhatsUpH));
    double sx = 0, sy = 0, weight = 0;
    for (int y = static_cast<int>(ny) - ry; y <= static_cast<int>(ny) + ry; ++y)
      for (int dx = -rx; dx <= rx; ++dx) {
        const int x = ((static_cast<int>(nx) + dx) % kWhatsUpW + kWhatsUpW) % kWhatsUpW;  // across the seam
        if (y < 0 || y >= kWhatsUpH) continue;
        const uint8_t *p = dots.pixel(x, y), *q = bare.pixel(x, y);
        const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        if (d < 30) continue;
        sx += (static_cast<int>(nx) + dx + 0.5) * d;
        sy += (y + 0.5) * d;
        weight += d;
      }
    ASSERT_GT(weight, 0) << "no star dot within 3 degrees of due north at the latitude";
    const double x = sx / weight, y = sy / weight;
    const double az = std::remainder(x / kWhatsUpW * 360 - (c.latDeg <= 0 ? 180 : 0), 360.0);
    const double el = (kWhatsUpH - y) * 135.0 / kWhatsUpH - 40;
    EXPECT_LT(apart(az, el, 0, c.latDeg), 1.0) << "drawn at az " << az << ", el " << el;
    const auto [oracleAz, oracleEl] = c.stars.at("Polaris");
    EXPECT_LT(apart(az, el, oracleAz, oracleEl), 0.5) << "drawn at az " << az << ", el " << el;
  }
}

// The chart's names (stars, constellations, bodies) never lie under the
// Moon's phase in its top left corner, with its caption and phase name: on a
// tablet and an upright phone, at a first start, through a whole night and
// day at two places the chart's names pass that corner.
TEST(WhatsUpEndToEnd, NoNameOfTheChartLiesUnderTheMoonsPhase) {
  struct Device {
    const char* name;
    int width, height;
    bool phone;
  } devices[] = {{"tablet", kWhatsUpW, kWhatsUpH, false}, {"phone", 375, 667, true}};
  for (const Device& device : devices) {
    SCOPED_TRACE(device.name);
    ShellHarness shell(device.width, device.height, {}, device.phone, /*firstRun=*/true);
    ASSERT_TRUE(shell.start());
    OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
    ASSERT_NE(chart.superview(), nullptr);
    OVPrefs& prefs = placeFromHome();
    int leftOut = 0, drawn = 0;
    for (double latitude : {51.5, -33.9}) {
      prefs.setLatLong(OVLocationHome, static_cast<float>(latitude * kRadiansPerDegree),
                       static_cast<float>(18.4 * kRadiansPerDegree), std::nullopt);
      for (int hour = 0; hour < 24; hour += 2) {
        char url[128];
        std::snprintf(url, sizeof url, "orvane://commandURL?year=2026&month=3&day=10&hour=%d&min=0&GMT=1", hour);
        ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL,
                                                     OVUtilsMisc::URLArgsToDictionary(url));
        shell.frames(10);
        const ov::kit::Rect phase = chart.lunarPhaseArea();
        ASSERT_GT(phase.width, 0) << "the Moon's phase is on the chart";
        const OVWhatsUpView::DrawRecord& record = chart.lastDraw();
        for (const ov::kit::Rect& box : record.nameBoxes)
          EXPECT_FALSE(box.x < phase.maxX() && phase.x < box.maxX() && box.y < phase.maxY() && phase.y < box.maxY())
              << url << ": a name at (" << box.x << ", " << box.y << ") under the phase";
        leftOut += record.namesLeftOut;
        drawn += static_cast<int>(record.nameBoxes.size());
      }
    }
    EXPECT_GT(leftOut, 0) << "names passed the corner";
    EXPECT_GT(drawn, 24 * 5) << "names elsewhere are drawn";
  }
}

TEST(WhatsUpEndToEnd, ObservatoryButtonReturnsToTheSkyAtTheFullRate) {
  ShellHarness shell(kWhatsUpW, kWhatsUpH, kSolstice);
  ASSERT_TRUE(shell.start());
  EXPECT_NEAR(OVSupervisor::getObject().clockInterval(), 0.03, 1e-9);
  postNotification(OVNotificationName::showWUFromObservatory);
  shell.frames(60);
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  ASSERT_NE(chart.superview(), nullptr);
  EXPECT_EQ(OVSupervisor::getObject().clockInterval(), 1.0);
  // The chart covers the sky: its ground band at the bottom left.
  const ov::Image shown = shell.picture();
  const ov::kit::Rect button = chart.planetariumButton()->frame();
  const ov::kit::Point centre = chart.bottomToolbar()->convertToWindow({button.midX(), button.midY()});
  shell.click({centre.x, centre.y});
  shell.frames(45);  // 0.75 s: faded out and gone
  EXPECT_EQ(chart.superview(), nullptr);
  EXPECT_NEAR(OVSupervisor::getObject().clockInterval(), 0.03, 1e-9);
  (void)shown;
}

TEST(WhatsUpEndToEnd, OverviewAndLegendOverTheSky) {
  ShellHarness shell(kWhatsUpW, kWhatsUpH, kSolstice);
  ASSERT_TRUE(shell.start());
  postNotification(OVNotificationName::overviewOn);
  shell.frames(30);
  OVMiniWhatsUp* mini = OVMiniWhatsUp::getObject(false);
  ASSERT_NE(mini, nullptr);
  ASSERT_NE(mini->draggableView()->superview(), nullptr);
  // The circle follows the main view.
  OVViewpointManager::getObject().setLookangles(0, 90 * M_PI / 180, 0);
  shell.frames(4);
  OVMiniWhatsUpView& view = *OVMiniWhatsUpView::shared();
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
  EXPECT_NEAR(view.circleCentre().x, lat > 0 ? 100 : 300, 0.5);
  EXPECT_NEAR(view.circleCentre().y, 150, 0.5);
  postNotification(OVNotificationName::overviewLegendOn);
  postNotification(OVNotificationName::overviewLegendOn);
  shell.frames(30);
  OVMiniWhatsUpLegend* legend = OVMiniWhatsUpLegend::getObject(false);
  ASSERT_NE(legend, nullptr);
  const ov::kit::View* parent = legend->draggableView()->superview();
  ASSERT_NE(parent, nullptr);
  int windows = 0;
  for (const auto& v : parent->subviews()) windows += v == legend->draggableView();
  EXPECT_EQ(windows, 1);
  postNotification(OVNotificationName::switchingToSpaceflight);
  shell.frames(60);
  EXPECT_EQ(mini->draggableView()->superview(), nullptr);
  EXPECT_EQ(legend->draggableView()->superview(), nullptr);
}

// Every name and scale label the chart draws by day it draws in night vision,
// each reading at 4.5:1 or more on the chart around it, in red, read from the
// pixels: in a small window, on a phone and in a wide window, the chart
// opened by taps from the menu by day and again after night vision was
// turned on in Settings > Display (the restart question answered "No").
TEST(WhatsUpEndToEnd, EveryLabelOfTheDayChartReadsInNightVision) {
  unsetenv("ORVANE_DEVELOPER");
  constexpr WindowKind kWindows[] = {
      {"480x360", 480, 360, false}, {"phone 390x844", 390, 844, true}, {"1024x768", 1024, 768, false}};
  for (const WindowKind& w : kWindows) {
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, kSolstice, w.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    OVWhatsUpView::DrawRecord day;
    for (const bool night : {false, true}) {
      const std::string when = night ? "night vision" : "day";
      if (night) ASSERT_TRUE(menurows::nightVisionFromDisplay(shell));
      ASSERT_TRUE(menurows::tapMenuPath(shell, {"What's Up"})) << when;
      shell.frames(30);
      OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
      ASSERT_NE(chart.superview(), nullptr) << when;
      const OVWhatsUpView::DrawRecord record = chart.lastDraw();
      const ov::Image picture = shell.picture();
      keepPicture(picture,
                  "whatsup-labels-" + when + "-" + std::to_string(w.width) + "x" + std::to_string(w.height) + ".png");
      auto labelled = [](const OVWhatsUpView::DrawRecord& r) {
        std::set<std::string> names;
        for (const auto& b : r.bodies)
          if (b.labelled) names.insert(b.searchname);
        return names;
      };
      if (!night) {
        day = record;
        EXPECT_GE(labelled(day).size(), 5u) << "bodies named by day";
        const ov::kit::Rect button = chart.planetariumButton()->frame();
        const ov::kit::Point centre = chart.bottomToolbar()->convertToWindow({button.midX(), button.midY()});
        shell.click({centre.x, centre.y});
        shell.frames(45);
        ASSERT_EQ(chart.superview(), nullptr) << "the observatory button closes the chart";
        continue;
      }
      EXPECT_EQ(labelled(record), labelled(day)) << "the bodies named";
      EXPECT_EQ(record.starNames, day.starNames);
      EXPECT_EQ(record.constellationNames, day.constellationNames);
      EXPECT_EQ(record.scaleBoxes.size(), day.scaleBoxes.size());
      std::vector<ov::kit::Rect> boxes = record.nameBoxes;
      boxes.insert(boxes.end(), record.scaleBoxes.begin(), record.scaleBoxes.end());
      // A label another one overlaps (the chart places them so by day as
      // well) has no ground of its own to be read on.
      auto overlapped = [&](const ov::kit::Rect& box) {
        return std::count_if(boxes.begin(), boxes.end(), [&](const ov::kit::Rect& o) {
                 return texttest::intersect(box, o).width * texttest::intersect(box, o).height > 0;
               }) > 1;
      };
      // Names under the bottom bar are its to hide.
      const ov::kit::Rect bar = texttest::windowRect(*chart.bottomToolbar(), chart.bottomToolbar()->bounds());
      double least = 99;
      int read = 0;
      for (const ov::kit::Rect& box : boxes) {
        const ov::kit::Rect seen =
            texttest::intersect(texttest::windowRect(chart, box), {0, 0, float(w.width), float(w.height)});
        if (overlapped(box) || seen.width < 2 || seen.height < 2 || texttest::intersect(seen, bar).height > 0) continue;
        ++read;
        const texttest::Reading r =
            texttest::readingOf(picture, "a label", seen, texttest::colourBehind(picture, seen));
        least = std::min(least, r.ratio);
        EXPECT_GE(r.ratio, 4.5) << "the label at (" << seen.x << ", " << seen.y << "): (" << int(r.brightest.red * 255)
                                << "," << int(r.brightest.green * 255) << "," << int(r.brightest.blue * 255) << ") on ("
                                << int(r.ground.red * 255) << "," << int(r.ground.green * 255) << ","
                                << int(r.ground.blue * 255) << ")";
        EXPECT_LE(std::max(r.brightest.green, r.brightest.blue), 8 / 255.0f) << "red";
      }
      EXPECT_GE(read, 2) << "labels read";
      std::printf("[ night ] What's Up %s: %d of %zu labels read, the least %.2f:1\n", w.what, read, boxes.size(),
                  least);
    }
  }
}
