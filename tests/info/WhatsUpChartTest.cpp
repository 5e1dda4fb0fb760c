// The What's Up chart: the constellation table and its broken entries, the
// outline across the seam, star dots, the bodies' gates and labels, the Sun's
// glare where the Sun is, the moon-phase widget, and the chart's showing
// and leaving (the clock's rate, the observatory button).

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <utility>

#include "astro/OVUtilsAngle.h"
#include "core/OVNotificationName.h"
#include "info/OVWhatsUpView.h"
#include "platform/kit/Font.h"
#include "info/WhatsUpFixture.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "ui/OVNewToolbarView.h"

using namespace wutest;
namespace N = OVNotificationName;

namespace {

// A J2000 star record at an azimuth and elevation (degrees) of the sky set
// (the tests run at J2000, where the table needs no precession).
ov::Dict starAt(double azDeg, double elDeg, double mag, const std::string& name = {}) {
  double ra = 0, dec = 0;
  OVUtilsAngle::getRADec(azDeg * kRadiansPerDegree, elDeg * kRadiansPerDegree, ra, dec, getSkyLST(),
                         currentObserver().latitude);
  ov::Dict d{{"ra", ra}, {"dec", dec}, {"mag", mag}};
  if (!name.empty()) d["name"] = name;
  return d;
}

ov::Dict entry(const std::string& name, double nameRA, ov::Array stars, std::optional<ov::Array> outline) {
  ov::Dict d{{"name", name}, {"name_ra", nameRA}, {"name_dec", 0.1}, {"star_coordinates", std::move(stars)}};
  if (outline) d["outline_connectivity"] = std::move(*outline);
  return d;
}

// Renders the chart's own picture into a surface of its size.
struct Picture {
  explicit Picture(const ov::kit::View& v)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(v.width()),
                                           static_cast<int>(v.height()))) {
    cairo_t* cr = cairo_create(surface);
    v.renderContent(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~Picture() { cairo_surface_destroy(surface); }
  // Brightness 0..765 of the pixel (premultiplied over black).
  int brightness(double x, double y) const {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const unsigned char* p =
        cairo_image_surface_get_data(surface) + iy * cairo_image_surface_get_stride(surface) + ix * 4;
    return p[0] + p[1] + p[2];
  }
  void rgb(double x, double y, int out[3]) const {
    const unsigned char* p = cairo_image_surface_get_data(surface) +
                             static_cast<int>(y) * cairo_image_surface_get_stride(surface) + static_cast<int>(x) * 4;
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
  }
  cairo_surface_t* surface;
};

}  // namespace

class WhatsUpChartTest : public WhatsUpTest {
 protected:
  OVWhatsUpView& chart() { return OVWhatsUpViewController::getObject().chart(); }
  void useTable(const ov::Array& entries) {
    OVWhatsUpObjectsBridge::getObject().setConstellationsForTesting(
        OVWhatsUpConstellations::fromValue(ov::Value(entries), "test table"));
  }
};

TEST_F(WhatsUpChartTest, BundledTableIsWholeAndPrecessedToTheDate) {
  OVWhatsUpConstellations* table = OVWhatsUpObjectsBridge::getObject().getConstellations();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->entries().size(), 89u);
  for (const auto& c : table->entries()) {
    EXPECT_TRUE(c.outlineValid) << c.name;
    EXPECT_TRUE(c.hasName && c.nameRA != 0) << c.name;
  }
  // 2025: the equinox has moved about 0.35 degrees since 2000.
  const OVWhatsUpStar& s = table->entries()[0].stars[0];
  const double moved = std::hypot((s.raDate - s.ra) * std::cos(s.dec), s.decDate - s.dec) / kRadiansPerDegree;
  EXPECT_GT(moved, 0.2);
  EXPECT_LT(moved, 0.5);
}

TEST_F(WhatsUpChartTest, ConstellationSteps) {
  setSky(40, 0, kJ2000);
  ovtest::LogCapture log;
  // The names stand on the meridian, high in the south (the sky's sidereal time, radians).
  const double high = getSkyLST();
  struct Case {
    const char* what;
    ov::Array stars;
    std::optional<ov::Array> outline;
    double nameRA;
    int segments, lifts, dots, names;
  };
  const Case cases[] = {
      {"across the seam the pen lifts and the figure goes on",
       // clang-format off
       {starAt(350, 20, 2), starAt(10, 20, 2), starAt(20, 25, 2)}, ov::Array{0, 1, 2, -1000}, high, 1, 1, 3, 1},
      {"a star at x 0 is a previous point", {starAt(0, 20, 2), starAt(10, 20, 2)}, ov::Array{0, 1, -1000}, high, 1, 0,
       2, 1},
      {"two polylines", {starAt(100, 20, 2), starAt(110, 20, 2), starAt(120, 30, 2)}, ov::Array{0, 1, -1000, 1, 2, -1000},
       high, 2, 0, 3, 1},
      {"an index beyond the stars leaves the outline out", {starAt(100, 20, 2), starAt(110, 20, 2)},
       ov::Array{0, 5, -1000}, high, 0, 0, 2, 1},
      // clang-format on
      {"no outline: the label only", {starAt(100, 20, 2)}, std::nullopt, high, 0, 0, 0, 1},
      {"name_ra 0: no label", {starAt(100, 20, 2)}, ov::Array{0, -1000}, 0.0, 0, 0, 1, 0},
      {"tablet: magnitude 6 and fainter get no dot",
       {starAt(100, 20, 5.9), starAt(110, 20, 6), starAt(120, 20, 7)},
       ov::Array{0, 1, 2, -1000},
       high,
       2,
       0,
       1,
       1},
  };
  for (const Case& c : cases) {
    OVWhatsUpViewController::resetForTesting();
    useTable({ov::Value(entry("Test", c.nameRA, c.stars, c.outline))});
    Picture picture(chart());
    const OVWhatsUpView::DrawRecord& r = chart().lastDraw();
    EXPECT_EQ(r.outlineSegments, c.segments) << c.what;
    EXPECT_EQ(r.seamLifts, c.lifts) << c.what;
    EXPECT_EQ(r.starDots, c.dots) << c.what;
    EXPECT_EQ(r.constellationNames, c.names) << c.what;
  }
  const long named = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& l) {
    return l.find("outlines name stars") != std::string::npos;
  });
  EXPECT_EQ(named, 1) << "the broken table is named once";
}

TEST_F(WhatsUpChartTest, StarNamesInLandscapeOrOnTablets) {
  setSky(40, 0, kJ2000);
  auto table = ov::Array{
      ov::Value(entry("Test", 1.0, {starAt(100, 20, 1, "Named"), starAt(110, 20, 1)}, ov::Array{0, 1, -1000}))};
  useTable(table);
  Picture tablet(chart());
  EXPECT_EQ(chart().lastDraw().starNames, 1);
  chart().setWhatsUpFlags(OVWhatsUpView::kInitialFlags & ~uint64_t{4});
  Picture off(chart());
  EXPECT_EQ(chart().lastDraw().starNames, 0);
}

// The chart's labels at every size, through a day at a place north and one
// south of the equator, by day and in night vision: every name (a body's, a
// star's, a constellation's) lies whole inside the chart above the bar and
// clear of the Moon's phase, and no label lies over another, scale included
// (the constellations' names give way); the bodies keep their names wherever
// the stars' and constellations' names would have gone. (In a small window
// the names covered one another nearly all and ran over the bar.)
TEST_F(WhatsUpChartTest, NoLabelCoversAnotherTheBarOrTheMoonsPhase) {
  struct Window {
    const char* what;
    float width, height;
    bool phone;
  };
  const Window windows[] = {{"1024x768", 1024, 768, false}, {"480x360", 480, 360, false}, {"phone", 390, 844, true}};
  auto meet = [](const ov::kit::Rect& a, const ov::kit::Rect& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
  };
  for (const Window& w : windows) {
    resetWhatsUp();
    if (w.phone)
      usePhone(w.width, w.height);
    else
      startKit(w.width, w.height);
    int names = 0, bodyNames = 0;
    for (const bool night : {false, true}) {
      night ? prefs().turnOn(OVPrefFlag::NightVision) : prefs().turnOff(OVPrefFlag::NightVision);
      for (const double latitude : {51.5, -33.9}) {
        for (int hour = 0; hour < 24; hour += 4) {
          setSky(latitude, 18.4, 2461110.5 + hour / 24.0);  // 2026-03-10
          const std::string where = std::string(w.what) + (night ? ", night vision" : ", by day") + ", latitude " +
                                    std::to_string(latitude) + ", " + std::to_string(hour) + " h UT";
          Picture picture(chart());
          const OVWhatsUpView::DrawRecord& r = chart().lastDraw();
          const ov::kit::Rect bar = chart().bottomToolbar()->frame(), phase = chart().lunarPhaseArea();
          ASSERT_GT(phase.width, 0) << where;
          std::vector<std::pair<std::string, ov::kit::Rect>> labels;
          for (const OVWhatsUpView::DrawnName& n : r.names) labels.emplace_back(*n.text, n.box);
          for (const ov::kit::Rect& box : r.scaleBoxes) labels.emplace_back("a scale label", box);
          for (size_t i = 0; i < labels.size(); ++i) {
            const auto& [text, box] = labels[i];
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.maxX() <= w.width && box.maxY() <= bar.y)
                << where << ": " << text << " at (" << box.x << ", " << box.y << ") is not whole above the bar";
            EXPECT_FALSE(meet(box, phase)) << where << ": " << text << " under the Moon's phase";
            for (size_t j = i + 1; j < labels.size(); ++j)
              EXPECT_FALSE(meet(box, labels[j].second)) << where << ": " << text << " and " << labels[j].first;
          }
          names += static_cast<int>(r.names.size());
          for (const OVWhatsUpView::BodyMark& b : r.bodies) bodyNames += b.labelled;
        }
      }
    }
    EXPECT_GT(names, 24 * 4) << w.what << ": names are drawn";
    EXPECT_GT(bodyNames, 24 * 2) << w.what << ": the bodies are named";
  }
}

// The evening of C/2023 A3's closest approach to the Earth, magnitude 6.2 by
// JPL's parameters (brighter than the faintest star of a wide view), so the
// comet is among the bodies the gates keep.
constexpr double kCometBright = 2460597.416667;  // 2024-10-13 22:00 UT

TEST_F(WhatsUpChartTest, BodyGatesAndLabels) {
  setSky(48.8566, 2.3522, kCometBright);
  prefs().turnOn(OVPrefFlag::Comets);
  struct Case {
    bool nakedEye, pluto, names;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {true, true, true, {"uranus", "neptune", "pluto"}},
      {false, false, true, {"pluto"}},
      {false, true, false, {}},
  };
  for (const Case& c : cases) {
    c.nakedEye ? prefs().turnOn(OVPrefFlag::NakedEyePlanetsOnly) : prefs().turnOff(OVPrefFlag::NakedEyePlanetsOnly);
    c.pluto ? prefs().turnOn(OVPrefFlag::Pluto) : prefs().turnOff(OVPrefFlag::Pluto);
    c.names ? prefs().turnOn(OVPrefFlag::WhatsUpPlanetNames) : prefs().turnOff(OVPrefFlag::WhatsUpPlanetNames);
    Picture picture(chart());
    std::vector<std::string> drawn;
    int labelled = 0;
    for (const auto& b : chart().lastDraw().bodies) {
      drawn.push_back(b.searchname);
      const bool sunOrMoon = b.searchname == "sun" || b.searchname == "moon";
      // Names stay out of the bar: a body under it (or under the chart) may
      // have none; one well above it has its name.
      if (!c.names || sunOrMoon) {
        EXPECT_FALSE(b.labelled) << b.searchname;
      } else if (b.y + b.side / 2 + 30 < chart().bottomToolbar()->frame().y) {
        EXPECT_TRUE(b.labelled) << b.searchname;
      }
      labelled += b.labelled;
    }
    for (const char* key : {"sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "comet"}) {
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), key), drawn.end()) << key;
    }
    for (const std::string& key : c.absent) {
      EXPECT_EQ(std::find(drawn.begin(), drawn.end(), key), drawn.end()) << key;
    }
    EXPECT_EQ(drawn.size(), 11 - c.absent.size());
    if (c.names) {
      EXPECT_GE(labelled, 4);
    }
  }
}

// The chart shows the comet the sky shows: in October 2024, not at magnitude
// 15 in June 2025 or at 19 in December 2026, and never with its settings row
// (flag 22) off.
TEST_F(WhatsUpChartTest, TheCometShowsOnlyWhileTheSkyShowsIt) {
  struct Case {
    double jd;
    bool rowOn, shown;
  };
  const Case cases[] = {
      {kCometBright, true, true},
      {kCometBright, false, false},
      {2460848.416667, true, false},  // 2025-06-21
      {2461390.5, true, false},       // 2026-12-15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jd);
    setSky(48.8566, 2.3522, c.jd);
    c.rowOn ? prefs().turnOn(OVPrefFlag::Comets) : prefs().turnOff(OVPrefFlag::Comets);
    Picture picture(chart());
    const auto& bodies = chart().lastDraw().bodies;
    const bool drawn = std::any_of(bodies.begin(), bodies.end(), [](const auto& b) { return b.searchname == "comet"; });
    EXPECT_EQ(drawn, c.shown);
  }
}

TEST_F(WhatsUpChartTest, SunGlareOnTheSunsPoint) {
  setSky(48.8566, 2.3522, 2460848.0);  // 2025-06-21 12:00 UT, the Sun high over Paris
  Picture picture(chart());
  const auto& bodies = chart().lastDraw().bodies;
  auto sun = std::find_if(bodies.begin(), bodies.end(), [](const auto& b) { return b.searchname == "sun"; });
  ASSERT_NE(sun, bodies.end());
  ASSERT_GT(sun->x, 150);
  ASSERT_LT(sun->x, 1024 - 150);
  // Bright on the point, the plain sky gradient 150 points to either side.
  EXPECT_GT(picture.brightness(sun->x, sun->y), 450);
  EXPECT_LT(picture.brightness(sun->x - 150, sun->y), 350);
  EXPECT_LT(picture.brightness(sun->x + 150, sun->y), 350);
}

TEST(LunarPhase, FractionIndexAndName) {
  struct Case {
    double moonRA, sunRA;
    float f;
    int index;
    const char* name;
  };
  const double turn = 6.2831854820251465;
  // Each name is centred on its phase: the quarters at 0.25 and 0.75.
  const Case cases[] = {
      {0.25 * turn, 0, 0.25f, 14, "first quarter"},
      {0.3 * turn, 0, 0.3f, 17, "waxing gibbous"},
      {0.22 * turn, 0, 0.22f, 12, "waxing crescent"},
      {1.0, 1.0 + 0.5 * turn, 0.5f, 29, "full-ish"},
      {0.05 * turn, 0, 0.05f, 2, "new-ish"},
      {1.0 - 0.015 * turn, 1.0, 0.985f, 58, "new-sorta"},
      // Just short of a whole turn rounds to 1 in single precision: the new Moon, 0.
      {1.0 - 1e-9, 1.0, 0.0f, 0, "new-ish"},
      {0.75 * turn, 0, 0.75f, 44, "last quarter"},
      {0.72 * turn, 0, 0.72f, 42, "waning gibbous"},
      {0.8 * turn, 0, 0.8f, 47, "waning crescent"},
  };
  for (const Case& c : cases) {
    const float f = OVLunarPhaseView::phaseFraction(c.moonRA, c.sunRA);
    EXPECT_NEAR(f, c.f, 1e-5) << c.name;
    EXPECT_EQ(OVLunarPhaseView::phaseIndex(f), c.index) << c.name;
    EXPECT_STREQ(OVLunarPhaseView::phaseName(f), c.name) << c.f;
  }
}

// Every fraction of a turn has a name, a whole turn and the values just
// around 0 and 1 included: each name from its lower edge up to just below its
// upper edge. (At the new Moon of 2027 December 27, 20:12 UT the widget read
// "phase: 1.00" with no name.)
TEST(LunarPhase, EveryFractionOfATurnHasAName) {
  struct Edge {
    float at;
    const char* below;
    const char* from;
  };
  const Edge edges[] = {{0.06f, "new-ish", "waxing crescent"},       {0.23f, "waxing crescent", "first quarter"},
                        {0.27f, "first quarter", "waxing gibbous"},  {0.47f, "waxing gibbous", "full-ish"},
                        {0.53f, "full-ish", "waning gibbous"},       {0.725f, "waning gibbous", "last quarter"},
                        {0.775f, "last quarter", "waning crescent"}, {0.94f, "waning crescent", "new-sorta"}};
  for (const Edge& e : edges) {
    EXPECT_STREQ(OVLunarPhaseView::phaseName(std::nextafter(e.at, 0.0f)), e.below) << e.at;
    EXPECT_STREQ(OVLunarPhaseView::phaseName(e.at), e.from) << e.at;
  }
  const std::pair<float, const char*> ends[] = {{0.0f, "new-ish"},
                                                {std::nextafter(0.0f, 1.0f), "new-ish"},
                                                {0.999999f, "new-sorta"},
                                                {std::nextafter(1.0f, 0.0f), "new-sorta"},
                                                {1.0f, "new-sorta"}};
  for (const auto& [f, name] : ends) EXPECT_STREQ(OVLunarPhaseView::phaseName(f), name) << f;
  // Elongations a hair either side of a whole turn (and of none) give a
  // fraction in [0, 1) whose picture exists and whose name is the new Moon's.
  const double turn = 6.2831854820251465;
  for (double moon : {0.0, 1e-12, -1e-12, 1e-7, -1e-7, 1e-5, -1e-5, turn, turn - 1e-9, turn + 1e-9}) {
    const float f = OVLunarPhaseView::phaseFraction(moon, 0.0);
    EXPECT_GE(f, 0.0f) << moon;
    EXPECT_LT(f, 1.0f) << moon;
    const int index = OVLunarPhaseView::phaseIndex(f);
    EXPECT_TRUE(index == 0 || index == 58) << moon << ": picture " << index;
    const std::string name = OVLunarPhaseView::phaseName(f);
    EXPECT_TRUE(name == "new-ish" || name == "new-sorta") << moon << ": \"" << name << "\"";
  }
}

TEST(LunarPhase, NoMoonOrSunShowsNoPicture) {
  EXPECT_EQ(OVLunarPhaseView::phaseIndex(NAN), -1);
  EXPECT_EQ(OVLunarPhaseView::phaseIndex(INFINITY), -1);
  EXPECT_STREQ(OVLunarPhaseView::phaseName(NAN), "");
}

namespace {

struct Quarter {
  int n;  // 0 new, 1 first quarter, 2 full, 3 last quarter
  double jd;
};

// The moments of the Moon's quarters by astronomy-engine (tools/whatsup_oracle.js quarters).
std::vector<Quarter> moonQuarters() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "info" / "data" / "moon_quarters.tsv");
  EXPECT_TRUE(in.good());
  std::vector<Quarter> quarters;
  std::string kind;
  Quarter q{};
  while (in >> kind >> q.n >> q.jd) quarters.push_back(q);
  return quarters;
}

}  // namespace

// The widget's name at the oracle's quarters, at a northern and a southern
// place: the quarter's own name, and 2.2 days before and after (past the
// new Moon's 1.8 days either side), the phases on either side of it.
TEST_F(WhatsUpChartTest, PhaseNamesFallOnTheOraclesQuarters) {
  auto widget = chart().lunarPhaseView();
  const std::vector<Quarter> quarters = moonQuarters();
  ASSERT_EQ(quarters.size(), 24u);
  static const char* const kBefore[4] = {"waning crescent", "waxing crescent", "waxing gibbous", "waning gibbous"};
  static const char* const kAt[4] = {"new", "first quarter", "full-ish", "last quarter"};
  static const char* const kAfter[4] = {"waxing crescent", "waxing gibbous", "waning gibbous", "waning crescent"};
  for (const Quarter& q : quarters) {
    for (double lat : {48.8566, -33.8688}) {
      const std::string where = std::to_string(q.jd) + (lat < 0 ? " south" : " north");
      auto nameAt = [&](double jd) {
        setSky(lat, 2.35, jd);
        tick();
        return widget->phaseLabel()->text();
      };
      const std::string at = nameAt(q.jd);
      if (q.n == 0)
        EXPECT_TRUE(at == "new-ish" || at == "new-sorta") << where << ": " << at;
      else
        EXPECT_EQ(at, kAt[q.n]) << where;
      EXPECT_EQ(nameAt(q.jd - 2.2), kBefore[q.n]) << where;
      EXPECT_EQ(nameAt(q.jd + 2.2), kAfter[q.n]) << where;
    }
  }
}

// The widget as the user reads it through the new Moon of 2027 December 27
// (astronomy-engine: 20:12:56.3 UT), every quarter second for two minutes
// either side: a picture, a caption and a name at every instant. (The
// widget's own refresh of a new sky date; the chart's is not needed here.)
TEST_F(WhatsUpChartTest, TheNewMoonHasANameAtEveryInstant) {
  auto widget = chart().lunarPhaseView();
  constexpr double kNewMoon = 2461767.342317927, kSecond = 1.0 / 86400;
  setSky(22.57, 88.36, kNewMoon);
  tick();
  int instants = 0;
  for (double s = -120; s <= 120; s += 0.25) {
    setJulianDate(kNewMoon + s * kSecond);
    widget->setCurrentPhase();
    const std::string name = widget->phaseLabel()->text(), caption = widget->captionLabel()->text();
    const int index = widget->shownIndex();
    if (!(name == "new-ish" || name == "new-sorta") || !(index == 0 || index == 58) ||
        !(caption == "phase: 0.00" || caption == "phase: 1.00"))
      ADD_FAILURE() << s << " s from the new Moon: picture " << index << ", \"" << caption << "\", \"" << name << "\"";
    ++instants;
  }
  EXPECT_EQ(instants, 961);
}

// Every quarter of 2041 by astronomy-engine (tests/info/data/moon_quarters_2041.tsv,
// tools/whatsup_oracle.js quarteryear), read from the widget's text at four
// places north, south, east and west of Greenwich: a few minutes either side
// of the quarter the caption is the quarter's fraction (0.25 first quarter,
// 0.50 full, 0.75 last quarter, 0.00 or 1.00 new) and the name the quarter's;
// two days before and after, the crescent and gibbous names on either side.
// (The first quarter of 2041 May 8, 03:55 UT read 0.27 "waxing gibbous" at
// Sydney and Tokyo while the fraction was a difference of right ascensions.)
TEST_F(WhatsUpChartTest, PhaseTextsAtEveryQuarterOfAYearAtFourPlaces) {
  auto widget = chart().lunarPhaseView();
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "info" / "data" / "moon_quarters_2041.tsv");
  ASSERT_TRUE(in.good());
  struct Row {
    int n;
    double jd, phaseBefore, phaseAfter;
  };
  std::vector<Row> rows;
  std::string kind;
  Row r{};
  while (in >> kind >> r.n >> r.jd >> r.phaseBefore >> r.phaseAfter) rows.push_back(r);
  ASSERT_GE(rows.size(), 48u);
  struct Place {
    const char* name;
    double lat, lon;
  };
  const Place places[] = {
      {"Tokyo", 35.65, 139.74}, {"Sydney", -33.87, 151.21}, {"New York", 40.71, -74.01}, {"Santiago", -33.45, -70.67}};
  static const char* const kBefore[4] = {"waning crescent", "waxing crescent", "waxing gibbous", "waning gibbous"};
  static const char* const kAt[4] = {"new", "first quarter", "full-ish", "last quarter"};
  static const char* const kAfter[4] = {"waxing crescent", "waxing gibbous", "waning gibbous", "waning crescent"};
  static const char* const kFraction[4] = {"phase: 0.00", "phase: 0.25", "phase: 0.50", "phase: 0.75"};
  constexpr double kMinute = 1.0 / 1440;
  int checked = 0;
  for (const Row& q : rows) {
    for (const Place& place : places) {
      const std::string where = std::to_string(q.jd) + " at " + place.name;
      auto textsAt = [&](double jd) {
        setSky(place.lat, place.lon, jd);
        tick();
        return std::make_pair(widget->captionLabel()->text(), widget->phaseLabel()->text());
      };
      for (double minutes : {-4.0, 4.0}) {
        const auto [caption, name] = textsAt(q.jd + minutes * kMinute);
        if (q.n == 0) {
          EXPECT_TRUE(name == "new-ish" || name == "new-sorta") << where << ": " << name;
          EXPECT_TRUE(caption == "phase: 0.00" || caption == "phase: 1.00") << where << ": " << caption;
        } else {
          EXPECT_EQ(name, kAt[q.n]) << where << " " << minutes << " min: " << caption;
          EXPECT_EQ(caption, kFraction[q.n]) << where << " " << minutes << " min";
        }
      }
      EXPECT_EQ(textsAt(q.jd - 2).second, kBefore[q.n]) << where << " (oracle " << q.phaseBefore << " deg)";
      EXPECT_EQ(textsAt(q.jd + 2).second, kAfter[q.n]) << where << " (oracle " << q.phaseAfter << " deg)";
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(rows.size()) * 4);
}

// The widget as drawn at the first and last quarters: the lit half on the
// right of a waxing Moon seen from the north, on the left seen from the
// south (the Moon stands the other way up there), and the other way round
// when waning; a move across the equator turns it at once.
TEST_F(WhatsUpChartTest, PhasePictureIsTheObserversView) {
  auto widget = chart().lunarPhaseView();
  const std::vector<Quarter> quarters = moonQuarters();
  int checked = 0;
  for (const Quarter& q : quarters) {
    if (q.n != 1 && q.n != 3) continue;
    for (double lat : {48.8566, -33.8688}) {
      setSky(lat, 2.35, q.jd);
      tick();
      Picture picture(*widget);
      long left = 0, right = 0;
      for (int y = 8; y < 56; ++y)
        for (int x = 4; x < 28; ++x) {
          left += picture.brightness(x, y);
          right += picture.brightness(63 - x, y);
        }
      const bool litRight = (q.n == 1) == (lat > 0);
      const std::string where = std::to_string(q.jd) + (lat < 0 ? " south" : " north");
      EXPECT_GT(litRight ? right : left, 3 * (litRight ? left : right)) << where << " " << left << " " << right;
      ++checked;
    }
    // Moving south with the date unchanged turns the picture.
    setSky(48.8566, 2.35, q.jd);
    tick();
    Picture north(*widget);
    prefs().setLatLong(OVLocationAway, static_cast<float>(-33.8688 * kRadiansPerDegree),
                       static_cast<float>(2.35 * kRadiansPerDegree), std::nullopt);
    ov::NotificationCenter::defaultCenter().post(N::locationChanged);
    Picture south(*widget);
    EXPECT_NEAR(north.brightness(50, 32), south.brightness(13, 31), 60) << q.jd;
  }
  EXPECT_EQ(checked, 24);
}

TEST_F(WhatsUpChartTest, PhaseWidgetShowsTheLoadedPicture) {
  auto widget = chart().lunarPhaseView();
  ASSERT_EQ(widget->imageCount(), 59u);
  const int shown = widget->shownIndex();
  ASSERT_GE(shown, 0);
  EXPECT_NE(widget->image(), nullptr);
  EXPECT_EQ(widget->captionLabel()->text().rfind("phase: ", 0), 0u);
  EXPECT_FALSE(widget->phaseLabel()->text().empty());
  widget->setCurrentPhase();
  EXPECT_EQ(widget->shownIndex(), shown);
}

TEST_F(WhatsUpChartTest, ShowingAndLeavingSetTheClockRate) {
  auto& posts = record({N::disableRotation, N::slowGLAnimation, N::startOpenGLAnimation, N::closeWU});
  OVWhatsUpView& view = chart();
  root().addSubview(view.shared_from_this());
  ASSERT_EQ(postNames(), (std::vector<std::string>{N::disableRotation, N::slowGLAnimation}));
  EXPECT_EQ(posts[0].object, &view);
  posts.clear();
  view.clickedOnAnimatedButton(*view.planetariumButton());
  advance(0.55);
  EXPECT_EQ(view.superview(), &root()) << "still fading";
  EXPECT_TRUE(posts.empty());
  advance(0.1);
  EXPECT_EQ(view.superview(), nullptr);
  EXPECT_EQ(postNames(), (std::vector<std::string>{N::startOpenGLAnimation, N::closeWU}));
}

// The clock ticks every second while the chart shows; its sky turns by a
// tenth of a pixel in about ten seconds, so a tick redraws it only once the
// date has moved that far from the one last drawn (or back); a date set by
// hand redraws it at once.
TEST_F(WhatsUpChartTest, TimeChangesRedrawOnlyWhileShownAndOnceTheDateMovedEnoughToShow) {
  OVWhatsUpView& view = chart();
  Picture first(view);
  const uint64_t version = view.contentVersion();
  const double second = 1.0 / 86400;
  setJulianDate(getAstroJulianDate() + 60 * second);
  tick();
  EXPECT_EQ(view.contentVersion(), version) << "not on screen: no redraw on the clock";
  root().addSubview(view.shared_from_this());
  Picture shownPicture(view);  // drawn at the date of now
  const uint64_t shown = view.contentVersion();
  for (int s = 1; s <= 9; ++s) {
    setJulianDate(getAstroJulianDate() + second);
    tick();
  }
  EXPECT_EQ(view.contentVersion(), shown) << "nine ticks a second apart";
  setJulianDate(getAstroJulianDate() + second);
  tick();
  EXPECT_GT(view.contentVersion(), shown) << "ten seconds on";
  Picture again(view);
  const uint64_t drawn = view.contentVersion();
  setJulianDate(getAstroJulianDate() - 10 * second);
  tick();
  EXPECT_GT(view.contentVersion(), drawn) << "ten seconds back";
  Picture back(view);
  const uint64_t manual = view.contentVersion();
  ov::NotificationCenter::defaultCenter().post(N::timeChangedManually);
  EXPECT_GT(view.contentVersion(), manual) << "a date set by hand";
}

// A new place (a fix arriving, a place chosen, the first start's city) is
// drawn at the first tick after it, not once the date has moved ten seconds:
// the tick placed the new place's sidereal time.
TEST_F(WhatsUpChartTest, ANewPlaceRedrawsAtTheNextTick) {
  OVWhatsUpView& view = chart();
  root().addSubview(view.shared_from_this());
  Picture paris(view);
  const uint64_t drawn = view.contentVersion();
  tick();
  EXPECT_EQ(view.contentVersion(), drawn) << "the same place and date";
  setSky(35.65, 139.74, getAstroJulianDate());  // Tokyo at the same moment
  tick();
  EXPECT_GT(view.contentVersion(), drawn) << "another place";
}

// Shown at launch (before the clock starts at its full rate), the chart asks
// for the slow rate again when launching is done; not shown, it asks nothing.
TEST_F(WhatsUpChartTest, SlowRateAgainAfterLaunching) {
  OVWhatsUpView& view = chart();
  auto& posts = record({N::slowGLAnimation});
  ov::NotificationCenter::defaultCenter().post(N::doneLaunching);
  EXPECT_TRUE(posts.empty());
  root().addSubview(view.shared_from_this());
  posts.clear();
  ov::NotificationCenter::defaultCenter().post(N::doneLaunching);
  EXPECT_EQ(posts.size(), 1u);
}

// The caption is never cut and never runs under the clock: a text too wide
// for the space before the clock shrinks (to half its size at most) and,
// still too wide, takes two lines.
TEST_F(WhatsUpChartTest, CaptionShowsItsWholeTextBeforeTheClock) {
  OVWhatsUpView& view = chart();
  const auto& caption = view.dateTimeLocationDisplay();
  ASSERT_TRUE(caption);
  for (const std::string& text :
       {std::string("Sat Jun 21, 2025  10:00 PM"),
        std::string("Your sky from Llanfairpwllgwyngyll, Sat Jun 21, 2025  10:00 PM  (UT+1:00)"),
        std::string("Your sky from Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch, Saturday June 21, "
                    "2025  10:00:00 PM  (UT+1:00)")}) {
    SCOPED_TRACE(text);
    caption->setText(text);
    EXPECT_TRUE(view.placeDateTimeLocationDisplay());
    ov::kit::Font drawn = caption->font();
    if (caption->numberOfLines() == 1) {
      drawn.size = caption->drawnFontSize();
      EXPECT_LE(ov::kit::measureText(text, drawn, 0, 1, false).width, caption->width() + 0.5f);
    } else {
      EXPECT_EQ(caption->numberOfLines(), 2);
      EXPECT_LE(ov::kit::measureText(text, drawn, caption->width(), 0, true).height, caption->height() + 0.5f);
    }
    EXPECT_LE(caption->frame().maxX(), view.clockButton()->frame().x);
    EXPECT_GE(drawn.size, 0.5f * 36 - 1e-3f);
  }
}

// The bottom toolbar is a toolbar strip with its glint started: the glint
// waits beyond the strip's left edge, and 30 s on it sweeps across the
// strip to beyond its right edge; the strip clips it.
TEST_F(WhatsUpChartTest, TheBottomToolbarsGlintSweepsAcrossItAfterThirtySeconds) {
  auto strip = std::dynamic_pointer_cast<OVNewToolbarView>(chart().bottomToolbar());
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip->reflection(), nullptr);
  EXPECT_TRUE(strip->clipsToBounds());
  EXPECT_EQ(strip->reflection()->superview(), strip.get());
  EXPECT_EQ(strip->reflection()->frame(), (ov::kit::Rect{-100, 0, 100, strip->height()}));
  advance(29);
  EXPECT_EQ(strip->reflection()->frame().x, -100) << "not before 30 s";
  advance(1.5);
  EXPECT_EQ(strip->reflection()->frame().x, strip->width()) << "swept across";
}
