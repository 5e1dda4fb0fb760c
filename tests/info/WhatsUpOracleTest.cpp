// The charts' places checked against astronomy-engine (tools/whatsup_oracle.js,
// tests/info/data/whatsup_oracle.tsv): the Sun, the Moon, the planets and a
// dozen figure stars of the table (J2000 in, turned to the date) at Paris,
// Sydney, Quito and Tromsø in 1950, 2025 and 2080, on the chart at 1024 × 768
// (within 1 point) and in the mini window (within 0.5 point), away from the
// zenith; on the right side of the horizon line; and the Moon's phase.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "info/OVMiniWhatsUpStarView.h"
#include "info/OVWhatsUpProjection.h"
#include "info/OVWhatsUpView.h"
#include "info/WhatsUpFixture.h"

using namespace wutest;

namespace {

struct Row {
  std::string kind, site, name;
  double jd = 0;
  std::vector<double> v;
};

std::vector<Row> whatsUpOracle() {
  // Rooted at the test data folder: __FILE__ may be relative to the build folder (ccache).
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "info" / "data" / "whatsup_oracle.tsv");
  EXPECT_TRUE(in.good());
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cols(line);
    Row r;
    std::string field;
    std::getline(cols, r.kind, '\t');
    if (r.kind == "site") {
      std::getline(cols, r.site, '\t');
    } else {
      std::getline(cols, r.site, '\t');
      std::getline(cols, field, '\t');
      r.jd = std::stod(field);
      std::getline(cols, r.name, '\t');
    }
    while (std::getline(cols, field, '\t')) r.v.push_back(std::stod(field));
    rows.push_back(r);
  }
  return rows;
}

// Horizontal distance on a chart of width w, across the seam.
double dx(double a, double b, double w) {
  double d = std::fabs(a - b);
  return std::min(d, w - d);
}

}  // namespace

class WhatsUpOracleTest : public WhatsUpTest {};

TEST_F(WhatsUpOracleTest, PlacesOnBothChartsMatchTheOracle) {
  const std::vector<Row> rows = whatsUpOracle();
  std::map<std::string, std::pair<double, double>> sites;
  for (const Row& r : rows) {
    if (r.kind == "site") sites[r.site] = {r.v[0], r.v[1]};
  }
  ASSERT_EQ(sites.size(), 4u);
  // Our table's J2000 stars by name.
  std::map<std::string, const OVWhatsUpStar*> stars;
  OVWhatsUpConstellations* table = OVWhatsUpObjectsBridge::getObject().getConstellations();
  ASSERT_NE(table, nullptr);
  for (const auto& c : table->entries()) {
    for (const auto& s : c.stars) {
      if (!s.name.empty()) stars.emplace(s.name, &s);
    }
  }
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  ASSERT_EQ(chart.width(), 1024);
  OVMiniWhatsUpStarView mini({0, 0, 400, 200});
  int checked = 0, horizonChecks = 0;
  double worstChart = 0, worstMini = 0;
  std::string current;
  for (const Row& r : rows) {
    if (r.kind != "body" && r.kind != "star") continue;
    const auto [lat, lon] = sites[r.site];
    const std::string place = r.site + " " + std::to_string(r.jd);
    if (place != current) {
      setSky(lat, lon, r.jd);
      current = place;
    }
    double ra = 0, dec = 0;
    if (r.kind == "body") {
      ASSERT_TRUE(OVWhatsUpObjectsBridge::bodyRADec(r.name, ra, dec)) << r.name;
    } else {
      ASSERT_TRUE(stars.count(r.name)) << r.name;
      const OVWhatsUpStar* s = stars[r.name];
      ASSERT_NEAR(s->ra, r.v[0], 1e-12) << r.name << ": the oracle's J2000 input is the table's";
      ASSERT_NEAR(s->dec, r.v[1], 1e-12) << r.name;
      table->precessTo(r.jd);
      ra = s->raDate;
      dec = s->decDate;
    }
    const double az = r.v[2] * kRadiansPerDegree, el = r.v[3] * kRadiansPerDegree;
    const std::string what = r.name + " at " + place;
    // The chart (1024 x 768).
    float x = 0, y = 0;
    chart.convertRADecToScreenCoords(ra, dec, x, y);
    double ox = 0, oy = 0;
    whatsup::chartPoint(az, el, lat * kRadiansPerDegree, 1024, 768, ox, oy);
    // The mini window (400 x 200).
    double mx = 0, my = 0, omx = 0, omy = 0;
    mini.convertRADecToScreenCoords(ra, dec, mx, my);
    whatsup::miniPoint(az, el, static_cast<float>(lat * kRadiansPerDegree), 400, 200, omx, omy);
    if (r.v[3] < 80) {
      // Pluto's theory holds to 25': 25' on the chart is 2.4 points up, 0.7 along.
      const double tolerance = r.name == "pluto" ? 2.5 : 1.0;
      const double along = dx(x, ox, 1024) * std::cos(el);  // an azimuth step shrinks towards the zenith
      EXPECT_LE(along, tolerance) << what;
      EXPECT_LE(std::fabs(y - oy), tolerance) << what;
      EXPECT_LE(dx(mx, omx, 400) * std::cos(el), tolerance / 2) << what;
      EXPECT_LE(std::fabs(my - omy), tolerance / 2) << what;
      if (r.name != "pluto") {
        worstChart = std::max({worstChart, along, std::fabs(y - oy)});
        worstMini = std::max({worstMini, dx(mx, omx, 400) * std::cos(el), std::fabs(my - omy)});
      }
      ++checked;
    }
    // Above or below the horizon line as the oracle says.
    const double horizon = 768.0 * 95 / 135;
    if (r.v[3] > 0.5) {
      EXPECT_LT(y, horizon) << what;
      ++horizonChecks;
    } else if (r.v[3] < -0.5) {
      EXPECT_GT(y, horizon) << what;
      ++horizonChecks;
    }
  }
  EXPECT_GT(checked, 250);
  EXPECT_GT(horizonChecks, 250);
  RecordProperty("worstChartPoints", std::to_string(worstChart));
  RecordProperty("worstMiniPoints", std::to_string(worstMini));
}

TEST_F(WhatsUpOracleTest, PhaseFollowsTheOraclesSunAndMoon) {
  const std::vector<Row> rows = whatsUpOracle();
  std::map<std::string, std::pair<double, double>> sites;
  std::map<std::string, double> sunRA, moonRA;  // hours, by site and date
  for (const Row& r : rows) {
    if (r.kind == "site") sites[r.site] = {r.v[0], r.v[1]};
    const std::string key = r.site + " " + std::to_string(r.jd);
    if (r.kind == "body" && r.name == "sun") sunRA[key] = r.v[0];
    if (r.kind == "body" && r.name == "moon") moonRA[key] = r.v[0];
  }
  int checked = 0;
  for (const Row& r : rows) {
    if (r.kind != "body" || r.name != "moon") continue;
    const std::string key = r.site + " " + std::to_string(r.jd);
    setSky(sites[r.site].first, sites[r.site].second, r.jd);
    double mra = 0, mdec = 0, sra = 0, sdec = 0;
    getEquLocation("moon", "", mra, mdec, getAstroJulianDate(), currentObserver());
    getEquLocation("sun", "", sra, sdec, getAstroJulianDate(), currentObserver());
    const float ours = OVLunarPhaseView::phaseFraction(mra, sra);
    const float theirs =
        OVLunarPhaseView::phaseFraction(moonRA[key] * 15 * kRadiansPerDegree, sunRA[key] * 15 * kRadiansPerDegree);
    const double step = theirs * 59;
    if (std::fabs(step - std::round(step)) < 0.05) continue;  // on a picture's edge
    EXPECT_EQ(OVLunarPhaseView::phaseIndex(ours), OVLunarPhaseView::phaseIndex(theirs)) << key;
    EXPECT_STREQ(OVLunarPhaseView::phaseName(ours), OVLunarPhaseView::phaseName(theirs)) << key;
    ++checked;
  }
  EXPECT_GE(checked, 10);
}
