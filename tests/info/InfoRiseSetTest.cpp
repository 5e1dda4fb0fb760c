// Rise and set as the panes compute them, against astronomy-engine
// (tests/info/data/riseset_j2000.tsv, made by tools/astro_oracle.js
// --riseset2000): catalogue objects go in with their J2000 places and are
// precessed to the date by the oracle itself.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <array>
#include <map>
#include <sstream>

#include "astro/Units.h"
#include "InfoFixture.h"
#include "astro/OVAstroLib.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "catalogue/OVCatalogLookup.h"
#include "core/OVPrefs.h"
#include "info/OVInfoPosition.h"
#include "platform/foundation/Localization.h"

namespace {

struct OracleRow {
  std::string name;
  double jd0 = 0, lat = 0, lon = 0, ra2000h = 0, dec2000 = 0;
  std::vector<std::string> result;
};

std::vector<OracleRow> riseSetOracle() {
  const auto path = std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "info" / "data" / "riseset_j2000.tsv";
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::vector<OracleRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cols(line);
    std::vector<std::string> f;
    for (std::string s; std::getline(cols, s, '\t');) f.push_back(s);
    OracleRow r{f[1],
                std::stod(f[2]),
                std::stod(f[3]),
                std::stod(f[4]),
                std::stod(f[5]),
                std::stod(f[6]),
                {f.begin() + 7, f.end()}};
    rows.push_back(r);
  }
  return rows;
}

double hoursApart(double a, double b) { return std::fabs(std::remainder(a - b, 24.0)); }

// Our times are for the centre of a disc (the oracle's for its upper limb):
// the Sun's and the Moon's come out up to two and a half minutes apart.
constexpr double kBodyTolerance = 3.0 / 60;

class InfoRiseSet : public InfoTest {};

}  // namespace

TEST_F(InfoRiseSet, CatalogueObjectsAndBodiesRiseAndSetWhereTheOracleSays) {
  // The records as the panes get them: M42 and M31 from the Messier list,
  // the stars as the star layer writes them (texts of J2000 radians), and
  // a favourite's record that carries catalogue degrees in "ra"/"dec".
  std::map<std::string, ObjectRecord> records;
  for (int m : {42, 31}) {
    const ObjectRecord* r = OVCatalogLookup::instance().getDataForCatalogNumber(m, OVCatalogLookup::kMessier);
    ASSERT_NE(r, nullptr);
    records["M" + std::to_string(m)] = *r;
  }
  auto star = [](double raH, double decDeg) {
    char ra[32], dec[32];
    std::snprintf(ra, sizeof ra, "%f", raH * 15 / kDegreesPerRadian);
    std::snprintf(dec, sizeof dec, "%f", decDeg / kDegreesPerRadian);
    // "ra"/"dec" in degrees as a catalogue query answers them: never read as radians.
    return ObjectRecord{{"datatype", 3}, {"RA_Radians", ra}, {"DEC_Radians", dec}, {"ra", raH * 15}, {"dec", decDeg}};
  };
  int crossings = 0, always = 0, never = 0, bodies = 0;
  for (const OracleRow& row : riseSetOracle()) {
    SCOPED_TRACE(row.name + " " + std::to_string(row.jd0) + " lat " + std::to_string(row.lat));
    ObjectRecord record;
    double tolerance = 3.0 / 60;  // hours
    if (row.name == "Sun" || row.name == "Mars" || row.name == "Moon") {
      // A body as the planets table places it: where the engine puts it at
      // its rise and at its set (the Moon moves 13 degrees a day), seen from
      // the site (the Moon's parallax is nearly a degree).
      OVPrefs::getObject().setLatLong(3, static_cast<float>(row.lat / kDegreesPerRadian),
                                      static_cast<float>(row.lon / kDegreesPerRadian), std::nullopt);
      const std::string name = row.name == "Sun" ? "sun" : row.name == "Mars" ? "mars" : "moon";
      const std::string parent = name == "moon" ? "earth" : "sun";
      setJulianDate(row.jd0 + 0.5);
      double ra = 0, dec = 0;
      ASSERT_TRUE(getEquLocation(name, parent, ra, dec, getAstroJulianDate(), currentObserver()));
      double hours[2] = {0, 0};
      for (int event = 0; event < 2; ++event) {
        double r = ra, d = dec;
        PlanetsAndMoonsTable::placeAtEvent(row.jd0, row.lat / kDegreesPerRadian, row.lon / kDegreesPerRadian, name,
                                           parent, event == 0, r, d);
        ObjectRecord body{{"datatype", 4}, {"uuid", name == "sun" ? 100 : name == "moon" ? 101 : 499}};
        setPositionRadians(body, r, d);
        const auto h = OVInfoPosition::riseSetHours(SkyObject::fromRecord(body), row.jd0, row.lat / kDegreesPerRadian,
                                                    row.lon / kDegreesPerRadian);
        ASSERT_EQ(h.state, 0);
        hours[event] = event == 0 ? h.rise : h.set;
      }
      EXPECT_LE(hoursApart(hours[0], std::stod(row.result[0])), kBodyTolerance) << hours[0];
      EXPECT_LE(hoursApart(hours[1], std::stod(row.result[1])), kBodyTolerance) << hours[1];
      ++bodies;
      continue;
    } else if (records.count(row.name)) {
      record = records[row.name];
      // The catalogue holds the place the oracle was given.
      EXPECT_NEAR(ov::getDouble(record, "raRads").value_or(ov::getDouble(record, "RA_Radians").value_or(0)) *
                      kDegreesPerRadian / 15,
                  row.ra2000h, 1e-6);
    } else {
      record = star(row.ra2000h, row.dec2000);
    }
    const auto h = OVInfoPosition::riseSetHours(SkyObject::fromRecord(record), row.jd0, row.lat / kDegreesPerRadian,
                                                row.lon / kDegreesPerRadian);
    ASSERT_TRUE(h.hasPosition);
    if (row.result[0] == "always" || row.result[0] == "never") {
      EXPECT_EQ(h.state, row.result[0] == "always" ? 1 : 2);
      (row.result[0] == "always" ? always : never)++;
      continue;
    }
    ASSERT_EQ(h.state, 0);
    EXPECT_LE(hoursApart(h.rise, std::stod(row.result[0])), tolerance);
    EXPECT_LE(hoursApart(h.set, std::stod(row.result[1])), tolerance);
    ++crossings;
  }
  EXPECT_GE(always, 4) << "Polaris at Paris, M31 at Paris";
  EXPECT_GE(never, 3) << "Polaris at Sydney";
  EXPECT_GE(crossings, 20);
  EXPECT_EQ(bodies, 18);
}

TEST_F(InfoRiseSet, ACircumpolarObjectSaysSoInThePanes) {
  OVPrefs::getObject().setLatLong(3, static_cast<float>(48.8566 / kDegreesPerRadian),
                                  static_cast<float>(2.3522 / kDegreesPerRadian), std::nullopt);
  const ObjectRecord polaris{{"datatype", 3}, {"raRads", 0.662403}, {"decRads", 1.557953}};
  const auto rs = OVInfoPosition::riseSet(SkyObject::fromRecord(polaris));
  EXPECT_EQ(rs.rise, ov::localized("Object always visible"));
  EXPECT_EQ(OVInfoPosition::riseSetText(rs), ov::localized("Object always visible"));
  auto pane = OVDataPaneManager::getObject().getStarPIDataViewController(true);
  pane->registerDictionary(polaris);
  EXPECT_EQ(pane->rowTexts(1)[2], "Rise=" + ov::localized("Object always visible"));
  EXPECT_EQ(pane->rowTexts(1)[3], "Set=" + ov::localized("n/a"));
}

TEST_F(InfoRiseSet, PlacesSayTheirFrame) {
  struct Case {
    ObjectRecord record;
    bool ofDate;
    double ra;  // radians, as read
  };
  const std::vector<Case> cases = {
      {{{"datatype", 1}, {"raRads", 1.5}, {"decRads", 0.1}, {"ra", 85.9}, {"dec", 5.7}}, false, 1.5},
      {{{"datatype", 4}, {"uuid", 499}, {"raRads", "2.5"}, {"decRads", "0.2"}}, true, 2.5},
      {{{"datatype", 8}, {"uuid", 9901}, {"RA_Radians", 0.8}, {"DEC_Radians", 1.0}}, true, 0.8},
      {{{"datatype", 1}, {"ofDate", true}, {"raRads", 1.0}, {"decRads", 0.0}}, true, 1.0},
      // A named star: "hours:minutes" and degrees.
      {{{"datatype", 13}, {"rastring", "6:00"}, {"dec", 0.0}}, false, M_PI / 2},
      // Prepared records without the radians pairs carry radians in "ra"/"dec".
      {{{"datatype", 1}, {"ra", 0.5}, {"dec", 0.2}}, false, 0.5},
  };
  for (const auto& c : cases) {
    const auto p = OVInfoPosition::recordPlace(SkyObject::fromRecord(c.record));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ofDate, c.ofDate);
    EXPECT_NEAR(p->ra, c.ra, 1e-9);
    const std::string text = OVInfoPosition::raDecText(SkyObject::fromRecord(c.record));
    EXPECT_NE(text.find(c.ofDate ? "(of date)" : "(J2000)"), std::string::npos) << text;
  }
  EXPECT_FALSE(OVInfoPosition::recordPlace(SkyObject::fromRecord(ObjectRecord{{"name", "x"}})));
  EXPECT_FALSE(OVInfoPosition::recordPlace(SkyObject::fromRecord(ObjectRecord{{"raRads", "abc"}, {"decRads", 1}})));
  // Precessed from J2000 to 2025: the place of date moves by about 0.35 degree.
  const ObjectRecord m42{{"datatype", 1}, {"raRads", 1.4629}, {"decRads", -0.0941}};
  const auto p2025 = OVInfoPosition::placeOfDate(SkyObject::fromRecord(m42), 2460675.5);
  const double moved = std::hypot((p2025->ra - 1.4629) * std::cos(-0.0941), p2025->dec + 0.0941) * kDegreesPerRadian;
  EXPECT_NEAR(moved, 0.35, 0.05);
}
