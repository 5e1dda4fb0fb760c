// The very first start of the program in a time zone far from Greenwich:
// no place is stored, so the zone's principal city becomes home, and the
// What's Up chart that opens at a first start shows that city's sky from its
// first drawn frame on, in the clock's own time (no date set by hand). The
// bodies stand where astronomy-engine sees them from the city at that moment
// (tests/app/data/first_sky_oracle.tsv, tools/whatsup_oracle.js firststart),
// on a wide window and on an upright phone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/ShellHarness.h"
#include "astro/Units.h"
#include "info/OVWhatsUpProjection.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "support/TimeZoneFor.h"
#include "support/VirtualTime.h"

namespace {

struct FirstStart {
  std::string zone;
  double unixSeconds = 0, latDeg = 0, lonDeg = 0;
  std::map<std::string, std::pair<double, double>> bodies;  // name: azimuth, elevation (degrees)
};

std::vector<FirstStart> firstStarts() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "app" / "data" / "first_sky_oracle.tsv");
  EXPECT_TRUE(in.good());
  std::vector<FirstStart> starts;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind;
    int index = 0;
    f >> kind >> index;
    if (kind == "start") {
      FirstStart s;
      f >> s.zone >> s.unixSeconds >> s.latDeg >> s.lonDeg;
      starts.push_back(s);
    } else if (kind == "body") {
      std::string name;
      double az = 0, el = 0;
      f >> name >> az >> el;
      starts.back().bodies[name] = {az, el};
    }
  }
  return starts;
}

double alongChart(double a, double b, double w) {
  const double d = std::fabs(a - b);
  return std::min(d, w - d);
}

}  // namespace

// Each first start is checked at every drawn frame of its first two seconds
// (the chart's own redraw waits ten): every body the oracle puts on the chart
// stands within 0.4 degree of its place there (Pluto: its theory's 25' more),
// and the Sun, down at these evening moments, is drawn below the horizon.
TEST(FirstSkyEndToEnd, TheFirstFramesShowTheSkyOfTheZonesCity) {
  const std::vector<FirstStart> starts = firstStarts();
  ASSERT_EQ(starts.size(), 3u);
  struct Window {
    const char* what;
    int width, height;
    bool phone;
  };
  const Window windows[] = {{"1024x768", 1024, 768, false}, {"phone 390x844", 390, 844, true}};
  for (const FirstStart& start : starts) {
    for (const Window& window : windows) {
      if (window.phone && start.zone != "Asia/Tokyo") continue;  // one upright phone is enough
      SCOPED_TRACE(start.zone + " in " + window.what);
      TimeZoneFor zone(start.zone);
      ovtest::startVirtualTime(start.unixSeconds);
      ShellHarness shell(window.width, window.height, {}, window.phone, /*firstRun=*/true);
      shell.keepSplash();
      ASSERT_TRUE(shell.start());
      OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
      int checkedFrames = 0;
      for (int frame = 0; frame < 120; ++frame) {
        shell.frames(1);
        const OVWhatsUpView::DrawRecord& drawn = chart.lastDraw();
        if (drawn.bodies.empty() || chart.superview() == nullptr) continue;
        const double w = chart.width(), h = chart.height();
        ++checkedFrames;
        int compared = 0;
        for (const OVWhatsUpView::BodyMark& m : drawn.bodies) {
          const auto it = start.bodies.find(m.searchname);
          if (it == start.bodies.end()) continue;
          const auto [az, el] = it->second;
          if (el > 80 || el < -38) continue;  // off the chart, or at the zenith where an azimuth is no place
          double ox = 0, oy = 0;
          whatsup::chartPoint(az * kRadiansPerDegree, el * kRadiansPerDegree, start.latDeg * kRadiansPerDegree, w, h,
                              ox, oy);
          // Degrees of the sky: the chart spans 360 degrees of azimuth and
          // 135 of elevation; an azimuth step shrinks towards the zenith.
          const double tolerance = m.searchname == "pluto" ? 0.7 : 0.4;
          EXPECT_LE(alongChart(m.x, ox, w) / w * 360 * std::cos(el * kRadiansPerDegree), tolerance)
              << m.searchname << " at frame " << frame << ": drawn at x " << m.x << ", the oracle's x " << ox;
          EXPECT_LE(std::fabs(m.y - oy) / h * 135, tolerance)
              << m.searchname << " at frame " << frame << ": drawn at y " << m.y << ", the oracle's y " << oy;
          ++compared;
        }
        EXPECT_GE(compared, 6) << "frame " << frame;
        double hx = 0, horizon = 0;
        whatsup::chartPoint(0, 0, start.latDeg * kRadiansPerDegree, w, h, hx, horizon);
        for (const OVWhatsUpView::BodyMark& m : drawn.bodies)
          if (m.searchname == "sun") EXPECT_GT(m.y, horizon) << "the Sun is up at frame " << frame;
      }
      EXPECT_GE(checkedFrames, 1) << "the chart was never drawn";
      const std::string caption = chart.dateTimeLocationDisplay()->text();
      if (!window.phone) {
        const std::string city = start.zone.substr(start.zone.find('/') + 1);
        std::string named = city;
        for (char& c : named)
          if (c == '_') c = ' ';
        EXPECT_NE(caption.find(named), std::string::npos) << caption;
      }
      keepPicture(shell.picture(), "first-sky-" + std::string(window.phone ? "phone-" : "") +
                                       start.zone.substr(start.zone.find('/') + 1));
    }
  }
}
