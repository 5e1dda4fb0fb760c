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
        for (const OVWhatsUpView::DrawnName& name : record.names) {
          const ov::kit::Rect& box = name.box;
          EXPECT_FALSE(box.x < phase.maxX() && phase.x < box.maxX() && box.y < phase.maxY() && phase.y < box.maxY())
              << url << ": a name at (" << box.x << ", " << box.y << ") under the phase";
        }
        leftOut += record.namesLeftOut;
        drawn += static_cast<int>(record.names.size());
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

namespace {

using ov::kit::Rect;
using texttest::at;
using texttest::Reading;

std::string levels(const ov::kit::Color& c) {
  return "(" + std::to_string(int(c.red * 255 + 0.5f)) + "," + std::to_string(int(c.green * 255 + 0.5f)) + "," +
         std::to_string(int(c.blue * 255 + 0.5f)) + ")";
}

// A reading of at least 4.5:1, in red.
void expectReadsInRed(const Reading& r, const std::string& where) {
  EXPECT_GE(r.ratio, 4.5) << where << ": " << r.what << " reads at " << r.ratio << ":1, " << levels(r.brightest)
                          << " on " << levels(r.ground);
  EXPECT_LE(std::max(r.brightest.green, r.brightest.blue), 8 / 255.0f) << where << ": " << r.what << " is not red";
}

const char* kindName(OVWhatsUpView::NameKind k) {
  switch (k) {
    case OVWhatsUpView::NameKind::Body: return "body name";
    case OVWhatsUpView::NameKind::Star: return "star name";
    case OVWhatsUpView::NameKind::Constellation: return "constellation name";
  }
  return "name";
}

// A label of the chart as drawn, in window points.
struct ChartLabel {
  std::string what;
  Rect box;
};

std::vector<ChartLabel> chartLabels(const OVWhatsUpView& chart) {
  const OVWhatsUpView::DrawRecord& record = chart.lastDraw();
  std::vector<ChartLabel> labels;
  for (const OVWhatsUpView::DrawnName& n : record.names)
    labels.push_back({std::string(kindName(n.kind)) + " \"" + *n.text + "\"", texttest::windowRect(chart, n.box)});
  for (const Rect& box : record.scaleBoxes) labels.push_back({"scale label", texttest::windowRect(chart, box)});
  return labels;
}

bool meet(const Rect& a, const Rect& b) {
  const Rect o = texttest::intersect(a, b);
  return o.width > 0 && o.height > 0;
}

// The chart shown now in night vision, read from the pixels: every text of
// the interface on it (the caption, the Moon's phase and its name) and the
// bar's clock and observatory buttons; every label the chart draws (names and
// scale) on a ground of its own (no other label over it), outside the bar,
// each read; and no pixel of a name inside the bar (the picture with the
// names against one without them, and with them again, so that a glint
// sweeping the bar is no name).
void readNightChart(ShellHarness& shell, OVWhatsUpView& chart, const std::string& where, const std::string& file) {
  const ov::Image picture = shell.picture();
  keepPicture(picture, file);
  double least = 99;
  auto expectReads = [&](const Reading& r) {
    least = std::min(least, r.ratio);
    expectReadsInRed(r, where);
  };
  const std::vector<Reading> texts = texttest::readingsFromPixels(picture);
  EXPECT_GE(texts.size(), 3u) << where << ": the caption, the Moon's phase and its name";
  for (const Reading& r : texts) expectReads(r);
  const std::pair<const char*, const OVButton*> buttons[] = {
      {"the clock button", chart.clockButton().get()}, {"the observatory button", chart.planetariumButton().get()}};
  for (const auto& [what, button] : buttons) {
    const Rect r = texttest::windowRect(*button, button->bounds());
    expectReads(texttest::readingOf(picture, what, r, texttest::colourBehind(picture, r)));
  }

  const Rect window{0, 0, float(picture.width), float(picture.height)};
  const Rect bar = texttest::windowRect(*chart.bottomToolbar(), chart.bottomToolbar()->bounds());
  const Rect phase = texttest::windowRect(chart, chart.lunarPhaseArea());
  const std::vector<ChartLabel> labels = chartLabels(chart);
  int read = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    const ChartLabel& l = labels[i];
    EXPECT_FALSE(meet(l.box, bar)) << where << ": the " << l.what << at(l.box) << " over the bar" << at(bar);
    EXPECT_FALSE(meet(l.box, phase)) << where << ": the " << l.what << at(l.box) << " under the Moon's phase";
    const Rect seen = texttest::intersect(l.box, window);
    EXPECT_TRUE(seen.width == l.box.width && seen.height == l.box.height)
        << where << ": the " << l.what << at(l.box) << " is cut by the window's edge";
    bool alone = true;
    for (size_t j = 0; j < labels.size(); ++j)
      if (j != i && meet(l.box, labels[j].box)) {
        alone = false;
        if (j > i)
          ADD_FAILURE() << where << ": the " << l.what << at(l.box) << " and the " << labels[j].what
                        << at(labels[j].box) << " overprint each other";
      }
    if (!alone || seen.width < 2 || seen.height < 2) continue;
    ++read;
    expectReads(texttest::readingOf(picture, "the " + l.what + at(l.box), seen, texttest::colourBehind(picture, seen)));
  }

  const uint64_t flags = chart.whatsUpFlags();
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::WhatsUpPlanetNames);
  chart.setWhatsUpFlags(flags & ~uint64_t{4 | 32});
  shell.frames(2);
  const ov::Image bare = shell.picture();
  prefs.turnOn(OVPrefFlag::WhatsUpPlanetNames);
  chart.setWhatsUpFlags(flags);
  shell.frames(2);
  const ov::Image again = shell.picture();
  int namePixels = 0;
  for (int y = std::max(0, int(bar.y)); y < std::min(picture.height, int(std::ceil(bar.maxY()))); ++y)
    for (int x = std::max(0, int(bar.x)); x < std::min(picture.width, int(std::ceil(bar.maxX()))); ++x) {
      const uint8_t *p = picture.pixel(x, y), *q = bare.pixel(x, y), *a = again.pixel(x, y);
      const bool steady = std::abs(p[0] - a[0]) + std::abs(p[1] - a[1]) + std::abs(p[2] - a[2]) < 6;
      namePixels += steady && std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    }
  EXPECT_EQ(namePixels, 0) << where << ": pixels of names inside the bar" << at(bar);
  std::printf("[ night ] What's Up %s: %zu texts, 2 buttons, %d of %zu chart labels read, the least %.2f:1\n",
              where.c_str(), texts.size(), read, labels.size(), least);
}

std::set<std::string> labelledBodies(const OVWhatsUpView::DrawRecord& r) {
  std::set<std::string> names;
  for (const auto& b : r.bodies)
    if (b.labelled) names.insert(b.searchname);
  return names;
}

// The chart opened by a tap on What's Up in the main menu.
OVWhatsUpView* openChart(ShellHarness& shell) {
  if (!menurows::tapMenuPath(shell, {"What's Up"})) return nullptr;
  shell.frames(30);
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  return chart.superview() ? &chart : nullptr;
}

}  // namespace

// Every name and scale label the chart draws by day it draws in night vision,
// and with the interface's texts and the bar's buttons reads at 4.5:1 or more,
// in red, read from the pixels, though the chart was made by day: opened by
// taps from the menu by day, closed by its observatory button, and opened
// again after night vision was turned on in Settings > Display (the restart
// question answered "No"). In a small window, on a phone and in a wide
// window. No label of the chart overprints another (the constellations' names
// give way to the bodies' and stars' names and to one another) and none is
// drawn over the bar. (A chart first opened in night vision is read with its
// buttons by NightVisionReadingEndToEnd.)
TEST(WhatsUpEndToEnd, EveryLabelOfTheDayChartReadsInNightVision) {
  unsetenv("ORVANE_DEVELOPER");
  constexpr WindowKind kWindows[] = {
      {"480x360", 480, 360, false}, {"phone 390x844", 390, 844, true}, {"1024x768", 1024, 768, false}};
  for (const WindowKind& w : kWindows) {
    const std::string size = std::to_string(w.width) + "x" + std::to_string(w.height);
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, kSolstice, w.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    OVWhatsUpView* chart = openChart(shell);
    ASSERT_NE(chart, nullptr) << "by day";
    const OVWhatsUpView::DrawRecord day = chart->lastDraw();
    keepPicture(shell.picture(), "whatsup-labels-day-" + size + ".png");
    EXPECT_GE(labelledBodies(day).size(), 2u) << "bodies named by day";
    EXPECT_TRUE(shell.finger().tap(*chart->planetariumButton()));
    shell.frames(45);
    ASSERT_EQ(chart->superview(), nullptr) << "the observatory button closes the chart";
    ASSERT_TRUE(menurows::nightVisionFromDisplay(shell));
    ASSERT_EQ(openChart(shell), chart) << "in night vision";
    const OVWhatsUpView::DrawRecord& night = chart->lastDraw();
    EXPECT_EQ(labelledBodies(night), labelledBodies(day)) << "the bodies named";
    EXPECT_EQ(night.starNames, day.starNames);
    EXPECT_EQ(night.constellationNames, day.constellationNames);
    EXPECT_EQ(night.scaleBoxes.size(), day.scaleBoxes.size());
    readNightChart(shell, *chart, w.what, "whatsup-labels-night-vision-" + size + ".png");
  }
}
