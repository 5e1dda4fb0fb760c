// The planets-and-moons table: its rows, and the per-date keys the clock's
// refresh writes from the 3-D scene's distances.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CatalogueFixture.h"
#include "support/AllocationCounter.h"
#include "support/ClockMinutes.h"
#include "support/OracleRows.h"
#include "support/TimeZoneFor.h"
#include "astro/OVAstroLib.h"
#include "astro/OVRiseSet.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVTime.h"
#include "core/CoreFixture.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"

namespace {

// A scene whose bodies stand where the test puts them.
class ScriptedScene : public OVSolarSystemQueries {
 public:
  std::map<std::string, std::array<float, 3>> bodies;
  bool hasScene() const override { return true; }
  bool getWorldPosition(const std::string& name, float position[3]) const override {
    auto it = bodies.find(name);
    if (name.empty() || it == bodies.end()) return false;
    for (int i = 0; i < 3; ++i) position[i] = it->second[i];
    return true;
  }
};

const char* kPerDateKeys[] = {
    "ra",         "raRads",        "RA_Radians", "dec", "decRads",   "DEC_Radians", "ra_string",
    "dec_string", "ra_dec_string", "rise",       "set", "risevalue", "setvalue",    "rise_set_formatted",
    "lighttime",  "dist_km",       "dist_mkm"};

class PlanetsAndMoonsTableTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // The engine reads the user's place from the preferences, which want the
    // real bundle's images.
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
    OVPrefs::resetForTesting();
    OVPrefs::getObject();
    setenv("ORVANE_RESOURCES", m_Bundle.c_str(), 1);
    initAppState();
    setJulianDate(2460000.5);
    m_Scene = std::make_shared<ScriptedScene>();
    // Millions of km from the Sun; the Earth stands at the origin here so the
    // single-precision positions keep the Moon's distance exact.
    m_Scene->bodies = {{"earth", {0, 0, 0}}, {"moon", {0.3844f, 0, 0}}, {"mars", {0, 52.4f, 0}}, {"io", {1500, 0, 0}}};
  }
  void TearDown() override {
    OVSolarSystemQueries::registerProvider(nullptr);
    OVViewpointQueries::registerProvider(nullptr);
    resetAppStateForTesting();
    OVPrefs::resetForTesting();
    CatalogueTest::TearDown();
  }
  void showScene() {
    OVSolarSystemQueries::registerProvider(m_Scene);
    OVViewpointQueries::registerProvider(std::make_shared<ScriptedViewpoint>());
  }
  const ObjectRecord& row(int uuid) {
    const ObjectRecord* r = PlanetsAndMoonsTable::instance().getRowWithUUID(uuid);
    EXPECT_TRUE(r) << uuid;
    return *r;
  }
  std::shared_ptr<ScriptedScene> m_Scene;
};

}  // namespace

TEST_F(PlanetsAndMoonsTableTest, RowsInOrderAndByIdentifier) {
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  ASSERT_EQ(table.count(), 5u);
  std::vector<std::string> order;
  for (const ObjectRecord& r : table.getArray()) order.push_back(str(r, "searchname"));
  EXPECT_EQ(order, (std::vector<std::string>{"sun", "earth", "moon", "mars", "io"}));
  ASSERT_TRUE(table.getMoonRow());
  EXPECT_EQ(str(*table.getMoonRow(), "displayname"), "Moon");
  EXPECT_EQ(str(row(499), "displayname"), "Mars");
  EXPECT_FALSE(table.getRowWithUUID(12345));
  EXPECT_EQ(str(row(101), "albedo"), "0.12");  // fact columns travel as they are
}

TEST_F(PlanetsAndMoonsTableTest, WithoutSceneOrViewpointNoRecordGetsPerDateKeys) {
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();  // refreshes once
  table.update();
  OVSolarSystemQueries::registerProvider(m_Scene);  // a scene, but no main viewpoint
  table.update();
  EXPECT_EQ(table.tickCount(), 3u);
  for (const ObjectRecord& r : table.getArray())
    for (const char* key : kPerDateKeys) EXPECT_FALSE(ov::find(r, key)) << str(r, "searchname") << " " << key;
}

TEST_F(PlanetsAndMoonsTableTest, DistanceAndLightTimeTexts) {
  showScene();
  PlanetsAndMoonsTable::instance();  // refresh number 0
  const ObjectRecord& moon = row(101);
  EXPECT_EQ(str(moon, "lighttime"), "1.28s");
  EXPECT_EQ(str(moon, "dist_km"), "384400.0 km");
  EXPECT_EQ(str(moon, "dist_miles"), "238855.1 miles");
  EXPECT_FALSE(ov::find(moon, "dist_mkm"));

  EXPECT_EQ(str(row(499), "lighttime"), "2m54s");
  EXPECT_EQ(str(row(499), "dist_mkm"), "52.4 m-km");
  EXPECT_FALSE(ov::find(row(499), "dist_mmiles"));
  EXPECT_EQ(str(row(501), "lighttime"), "1h23m");

  // The Earth carries no per-date keys; nor does a body the scene lacks.
  for (int uuid : {399, 100})
    for (const char* key : kPerDateKeys) EXPECT_FALSE(ov::find(row(uuid), key)) << uuid << " " << key;
}

TEST_F(PlanetsAndMoonsTableTest, DistanceTextsFollowTheirPhaseOfFortyTicks) {
  showScene();
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();  // tick 0
  m_Scene->bodies["mars"] = {0, 100.0f, 0};
  m_Scene->bodies["moon"] = {0.4f, 0, 0};
  for (int tick = 1; tick <= 4; ++tick) table.update();
  EXPECT_EQ(str(row(499), "dist_mkm"), "52.4 m-km");  // kept
  EXPECT_FALSE(ov::find(row(499), "dist_mmiles"));
  EXPECT_EQ(str(row(499), "lighttime"), "5m33s");      // every tick
  EXPECT_EQ(str(row(101), "dist_km"), "400000.0 km");  // the Moon's every tick
  table.update();                                      // tick 5
  EXPECT_EQ(str(row(499), "dist_mmiles"), "62.1 m-miles");
  for (int tick = 6; tick <= 39; ++tick) table.update();
  EXPECT_EQ(str(row(499), "dist_mkm"), "52.4 m-km");
  table.update();  // tick 40
  EXPECT_EQ(str(row(499), "dist_mkm"), "100.0 m-km");
  EXPECT_EQ(table.tickCount(), 41u);
}

TEST_F(PlanetsAndMoonsTableTest, PositionKeysAreRadianTexts) {
  showScene();
  PlanetsAndMoonsTable::instance();
  for (int uuid : {101, 499, 501}) {
    const ObjectRecord& r = row(uuid);
    const double ra = num(r, "ra"), dec = num(r, "dec");
    EXPECT_TRUE(ra >= 0 && ra < 6.2832) << uuid;
    EXPECT_TRUE(dec > -1.5708 && dec < 1.5708) << uuid;
    EXPECT_TRUE(ov::find(r, "ra")->isString());
    EXPECT_EQ(str(r, "raRads"), str(r, "ra"));
    EXPECT_EQ(str(r, "DEC_Radians"), str(r, "dec"));
    EXPECT_EQ(str(r, "ra_dec_string"), str(r, "ra_string") + " / " + str(r, "dec_string"));
    EXPECT_EQ(str(r, "rise_set_formatted"), str(r, "rise") + " / " + str(r, "set"));
    EXPECT_TRUE(ov::find(r, "risevalue")->isNumber());
  }
  // Io (data type 20) is placed from its scene position, the Moon and the
  // planets by the engine.
  double ra = 0, dec = 0;
  ASSERT_TRUE(getEquLocationOfSceneBody("io", ra, dec, getAstroJulianDate()));
  EXPECT_NEAR(num(row(501), "ra"), ra, 1e-6);
  EXPECT_NEAR(num(row(501), "dec"), dec, 1e-6);
  getEquLocation("mars", "sun", ra, dec, getAstroJulianDate(), currentObserver());
  EXPECT_NEAR(num(row(499), "ra"), ra, 1e-6);
  EXPECT_NEAR(num(row(499), "dec"), dec, 1e-6);
}

TEST(PlanetsAndMoonsTexts, LightTimeAcrossTheHour) {
  struct Case {
    double distance;
    const char* expected;
  };
  const Case cases[] = {{52.4, "2m54s"}, {1500, "1h23m"}, {1079.2, "59m59s"}, {1079.3512, "1h00m"}, {0.5, "0m01s"}};
  for (const Case& c : cases) {
    ObjectRecord r;
    PlanetsAndMoonsTable::writeDistanceKeys(r, false, c.distance, 1);
    EXPECT_EQ(str(r, "lighttime"), c.expected) << c.distance;
    EXPECT_FALSE(ov::find(r, "dist_mkm"));
  }
}

// The clock refreshes the table every tick: once its texts have grown, steady
// ticks (the bodies moving, the texts rewritten) allocate nothing.
TEST_F(PlanetsAndMoonsTableTest, SteadyTicksAllocateNothing) {
  showScene();
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  for (int tick = 1; tick <= 41; ++tick) table.update();  // every phase of the distance texts once
  long allocations = 0;
  for (int tick = 0; tick < 40; ++tick) {
    m_Scene->bodies["mars"][1] += 0.01f;
    m_Scene->bodies["moon"][0] += 0.0001f;
    setJulianDate(2460000.5 + tick * 0.03 / 86400.0);
    ovtest::AllocationCounter counter;
    table.update();
    allocations += counter.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_NE(str(row(101), "dist_km"), "384400.0 km");  // the texts still follow the bodies
}

// Rise and set of the bodies the engine places are kept for their day and
// place: another place or another day gives new times, a tick of the same
// day the same ones.
TEST_F(PlanetsAndMoonsTableTest, RiseAndSetFollowTheDayAndThePlace) {
  showScene();
  auto day = [](int d) {
    Date_str date{};
    date.year = 2025;
    date.month = 6;
    date.day = static_cast<int16_t>(d);
    return date;
  };
  OVPrefs::getObject().setLatLong(3, 0.8527f, 0.0411f, std::nullopt);  // Paris
  setSkyDateStr(day(16));
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  table.update();
  const std::string paris = str(row(101), "rise_set_formatted");
  table.update();
  EXPECT_EQ(str(row(101), "rise_set_formatted"), paris);
  OVPrefs::getObject().setLatLong(3, -0.5911f, 2.6391f, std::nullopt);  // Sydney
  table.update();
  const std::string sydney = str(row(101), "rise_set_formatted");
  EXPECT_NE(sydney, paris);
  setSkyDateStr(day(17));
  table.update();
  EXPECT_NE(str(row(101), "rise_set_formatted"), sydney) << "the Moon rises some 50 minutes later each day";
}

// The refresh keeps what it read of each row and where it wrote each key,
// and rewrites a body's hour and degree texts only when its place moved. A
// table refreshed tick after tick must hold what a table made afresh at the
// same moment holds: here with the shipped catalogue's bodies moving in the
// scene, over ticks, midnight, a new place, a body leaving the scene and
// coming back, and a reader adding a key of its own to the rows (as the
// planet list marks the moons). The rise and set of the bodies the engine
// places are worked out at the first refresh of a day and place, so they are
// compared where the day or the place has just changed.
TEST_F(PlanetsAndMoonsTableTest, ALongRunHoldsWhatAFreshTableHolds) {
  cattest::resetCatalogueSingletons();
  setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
  showScene();
  struct Moment {
    double julianDate;
    float latitude, longitude;
    bool ioShown;
    bool newDayOrPlace;
  };
  // Scene bodies circle the Earth, each at its own distance and pace.
  auto placeBodies = [this](double julianDate, bool ioShown) {
    const std::vector<ObjectRecord>& rows = PlanetsAndMoonsTable::instance().getArray();
    m_Scene->bodies.clear();
    m_Scene->bodies["earth"] = {0, 0, 0};
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string name = str(rows[i], "searchname");
      if (name == "earth" || (name == "io" && !ioShown)) continue;
      const double angle = (julianDate - 2460000) * (0.3 + 0.01 * double(i)) + double(i);
      const float radius = 50.0f + 40.0f * float(i);
      m_Scene->bodies[name] = {radius * float(std::cos(angle)), radius * 0.1f, radius * float(std::sin(angle))};
    }
  };
  auto setMoment = [&](const Moment& m) {
    setJulianDate(m.julianDate);
    Date_str date{};
    getGMTDateStr(date, ov::Date{(m.julianDate - 2440587.5) * 86400.0});
    setSkyDateStr(date);
    OVPrefs::getObject().setLatLong(3, m.latitude, m.longitude, std::nullopt);
    placeBodies(m.julianDate, m.ioShown);
  };
  using Keys = std::map<std::string, std::string>;
  auto perDateKeys = [](const std::vector<ObjectRecord>& rows, bool engineRiseSet) {
    std::vector<Keys> out;
    for (const ObjectRecord& r : rows) {
      Keys& keys = out.emplace_back();
      const bool fromEngine = str(r, "datatype") != "20" || str(r, "searchname") == "charon";
      for (std::string_view key : kPerDateKeys) {
        // The distance texts follow their phase of forty ticks (above).
        if (key == "dist_mkm") continue;
        if (fromEngine && !engineRiseSet && (key.starts_with("rise") || key.starts_with("set"))) continue;
        if (const ov::Value* v = ov::find(r, key)) keys[std::string(key)] = v->toString();
      }
    }
    return out;
  };

  const double start = 2461042.25;  // 2026-01-13, 18:00 UT
  const float paris[2] = {0.8527f, 0.0411f}, sydney[2] = {-0.5911f, 2.6391f};
  std::vector<Moment> moments;
  for (int tick = 0; tick < 60; ++tick)
    moments.push_back({start + tick * 0.03 / 86400, paris[0], paris[1], true, tick == 0});
  const size_t midnight = moments.size(), newPlace = midnight + 1, ioGone = midnight + 2;
  moments.push_back({start + 0.3, paris[0], paris[1], true, true});  // past midnight
  moments.push_back({start + 0.31, sydney[0], sydney[1], true, true});
  moments.push_back({start + 0.32, sydney[0], sydney[1], false, false});
  for (int tick = 0; tick < 40; ++tick)
    moments.push_back({start + 0.33 + tick * 0.03 / 86400, sydney[0], sydney[1], true, false});

  std::vector<std::vector<ObjectRecord>> longRun;
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  ASSERT_GT(table.count(), 30u) << "the shipped catalogue's bodies";
  for (size_t i = 0; i < moments.size(); ++i) {
    if (i == 30)
      for (ObjectRecord& r : table.getArray()) r["moon"] = str(r, "parent") != "sun";
    setMoment(moments[i]);
    table.update();
    longRun.push_back(table.getArray());
  }
  const size_t io = [&] {
    const std::vector<ObjectRecord>& rows = table.getArray();
    for (size_t row = 0; row < rows.size(); ++row)
      if (str(rows[row], "searchname") == "io") return row;
    return rows.size();
  }();
  ASSERT_LT(io, table.count());
  for (size_t i : {size_t(0), size_t(1), size_t(59), midnight, newPlace, ioGone, ioGone + 1, moments.size() - 1}) {
    setMoment(moments[i]);
    PlanetsAndMoonsTable::resetForTesting();
    const bool riseSet = moments[i].newDayOrPlace;
    const std::vector<Keys> fresh = perDateKeys(PlanetsAndMoonsTable::instance().getArray(), riseSet);
    const std::vector<Keys> kept = perDateKeys(longRun[i], riseSet);
    ASSERT_EQ(fresh.size(), kept.size());
    for (size_t row = 0; row < fresh.size(); ++row) {
      if (i == ioGone && row == io) {
        EXPECT_TRUE(fresh[row].empty());
        EXPECT_EQ(longRun[i][row], longRun[newPlace][row]) << "a body out of the scene keeps its texts";
        continue;
      }
      EXPECT_EQ(fresh[row], kept[row]) << "moment " << i << ", row " << row;
    }
  }
}

// The Moon's place at its rise and set, worked out for the site it is given
// and not the stored place, matches astronomy-engine's rise and set
// (tests/info/data/riseset_j2000.tsv); Paris and Sydney alternate in one run
// and the sky's date is neither read nor moved.
TEST_F(PlanetsAndMoonsTableTest, PlaceAtEventIsForTheSiteGivenAndLeavesTheSkyDate) {
  OVPrefs::getObject().setLatLong(3, static_cast<float>(10 / kDegreesPerRadian),
                                  static_cast<float>(-170 / kDegreesPerRadian), std::nullopt);
  const double skyDate = 2450000.5;  // far from every row's date
  setJulianDate(skyDate);
  const auto path = std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "info" / "data" / "riseset_j2000.tsv";
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << path;
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream cols(line);
    std::vector<std::string> f;
    for (std::string s; std::getline(cols, s, '\t');) f.push_back(s);
    if (f.size() < 9 || f[1] != "Moon") continue;
    const double jd0 = std::stod(f[2]), lat = std::stod(f[3]) / kDegreesPerRadian,
                 lon = std::stod(f[4]) / kDegreesPerRadian;
    SCOPED_TRACE(f[2] + " at " + f[3] + ", " + f[4]);
    double ra = 0, dec = 0;
    ASSERT_TRUE(getEquLocation("moon", "earth", ra, dec, jd0 + 0.5, OVObserver{lat, lon, 0.0}));
    for (int event = 0; event < 2; ++event) {
      double r = ra, d = dec;
      PlanetsAndMoonsTable::placeAtEvent(jd0, lat, lon, "moon", "earth", event == 0, r, d);
      double rise = 0, set = 0, riseAz = 0, setAz = 0;
      getRiseSet(jd0, rise, set, riseAz, setAz, lat, lon, r, d);
      const double hours = event == 0 ? rise : set;
      // Our times are for the disc's centre, the oracle's for its upper limb.
      EXPECT_LE(std::fabs(std::remainder(hours - std::stod(f[7 + event]), 24.0)), 3.0 / 60) << hours;
      EXPECT_EQ(getAstroJulianDate(), skyDate);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

namespace {

// One local day of tests/astro/data/local_month_riseset.tsv and the oracle's
// events of each body: clock minutes after its midnight, or nothing.
struct OracleDay {
  std::string zone;
  double lat = 0, lon = 0, midnight = 0, next = 0;  // degrees, Unix seconds
  std::map<std::string, std::pair<std::optional<double>, std::optional<double>>> events;
};

std::vector<OracleDay> oracleMonths() {
  std::vector<OracleDay> days;
  for (const std::vector<std::string>& row : ovtest::oracleRows(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() /
                                                                "astro" / "data" / "local_month_riseset.tsv")) {
    if (row.size() == 6 && row[0] == "day") {
      days.push_back({row[1], std::stod(row[2]), std::stod(row[3]), std::stod(row[4]), std::stod(row[5]), {}});
    } else if (row.size() == 6 && row[0] == "event" && !days.empty()) {
      auto minutes = [](const std::string& t) { return t == "none" ? std::nullopt : std::optional(std::stod(t)); };
      days.back().events[row[1]] = {minutes(row[3]), minutes(row[5])};
    }
  }
  return days;
}

}  // namespace

// The rise and set the table writes (the Sun's, the Moon's and Mars's panes and
// pick popups show them) are those of the user's own local day, on every day
// of a month at places east and west of Greenwich, north and south, across a
// change of daylight saving (New York's day of 23 hours, Chatham's of 25,
// Hobart's of 23): the first time the body's centre stands at its standard
// altitude going up and going down between that day's local midnight and the
// next, by astronomy-engine, or "n/a" when that day has none; the same
// whether the day is first reached just after its midnight or just before
// its end. (Kolkata 2026-12-17 showed the 16th's moonset 23:03 for 23:58, the
// 18th a moonset of 23:54 the day does not have, and Anchorage 2027-08-27
// the evening before's moonrise at 06:00 and the next day's at 23:00.)
TEST_F(PlanetsAndMoonsTableTest, RiseAndSetAreThoseOfTheLocalDayOnEveryDayOfAMonth) {
  m_Scene->bodies["sun"] = {100, 20, 0};
  showScene();
  const std::vector<OracleDay> days = oracleMonths();
  ASSERT_EQ(days.size(), 31u + 31 + 31 + 30 + 31 + 30);
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  auto rowNamed = [&table](const std::string& name) -> const ObjectRecord* {
    for (const ObjectRecord& r : table.getArray())
      if (ov::getString(r, "searchname") == name) return &r;
    return nullptr;
  };
  std::optional<TimeZoneFor> zone;
  std::string zoneName;
  int times = 0, none = 0;
  // Each month twice: each day reached first 20 minutes after its midnight,
  // then each reached first 20 minutes before its end.
  for (bool late : {false, true}) {
    for (const OracleDay& day : days) {
      if (day.zone != zoneName) {
        zone.reset();
        zone.emplace(day.zone);
        zoneName = day.zone;
      }
      OVPrefs::getObject().setLatLong(3, static_cast<float>(day.lat / kDegreesPerRadian),
                                      static_cast<float>(day.lon / kDegreesPerRadian), std::nullopt);
      const double unix = late ? day.next - 1200 : day.midnight + 1200;
      setJulianDate(unix / 86400.0 + 2440587.5);
      Date_str date{};
      getGMTDateStr(date, ov::Date{unix});
      setSkyDateStr(date);
      table.update();
      for (const auto& [body, events] : day.events) {
        const ObjectRecord* row = rowNamed(body);
        ASSERT_NE(row, nullptr) << body;
        const std::string rise = ov::getString(*row, "rise").value_or(""),
                          set = ov::getString(*row, "set").value_or("");
        EXPECT_EQ(ov::getString(*row, "rise_set_formatted"), rise + " / " + set);
        for (const auto& [shown, oracle, what] :
             {std::tuple{rise, events.first, "rise"}, std::tuple{set, events.second, "set"}}) {
          char trace[160];
          std::snprintf(trace, sizeof trace, "%s on the day from %.0f (%s), %s %s: %s", day.zone.c_str(), day.midnight,
                        late ? "late" : "early", body.c_str(), what, shown.c_str());
          if (!oracle) {
            EXPECT_EQ(shown, "n/a") << trace;
            ++none;
            continue;
          }
          const std::optional<double> minutes = ovtest::clockMinutes(shown);
          ASSERT_TRUE(minutes) << trace;
          // The text's minute is cut, not rounded.
          EXPECT_NEAR(*minutes + 0.5, *oracle, 1.0)
              << trace << ", oracle " << int(*oracle) / 60 << ":" << int(*oracle) % 60;
          ++times;
        }
      }
    }
  }
  EXPECT_EQ(none, 2 * 14);
  EXPECT_EQ(times, 2 * (184 * 3 * 2 - 14));
}
