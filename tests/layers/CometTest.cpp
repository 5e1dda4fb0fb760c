// The comet: the parabolic parameter, its place against an independent
// computation (data/comet_oracle.tsv: astronomy-engine's Earth, light time,
// true equator of date), the table and its faults, the tail's turn away from
// the Sun (also across RA 0 h and azimuth 0) and what is drawn.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "LayerFixture.h"
#include "astro/OVAstroTransforms.h"
#include "core/OVNotificationName.h"
#include "layers/CGLCometCollection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace {

// A table whose entry 1 is a comet with these elements (its name empty, so
// only the tail is drawn).
ov::Value tableWith(double T, double q, double w, double node, double i, const std::string& name = "") {
  using C = CGLCometCollection;
  ov::Dict entry{{C::kNameKey, name},         {C::kPerihelionTimeKey, T}, {C::kPerihelionDistanceKey, q},
                 {C::kArgOfPerihelionKey, w}, {C::kNodeKey, node},        {C::kInclinationKey, i}};
  return ov::Value(ov::Array{ov::Dict{}, entry});
}

const ov::Value kAtlas = tableWith(2460581.23798, 0.391450, 308.48893, 21.55904, 139.11387, "C/2023 A3");

// The root of s^3 + 3 s = W in closed form.
double closedFormS(double W) {
  const double Y = std::cbrt(W / 2 + std::sqrt(W * W / 4 + 1));
  return Y - 1 / Y;
}

}  // namespace

TEST(CometOrbit, AtPerihelionTheCometStandsAtPerihelionDistance) {
  EXPECT_EQ(CGLCometCollection::calc_s(2460581.23798, 2460581.23798, 0.39145), 0.0);
  // s = 0 gives a true anomaly of 0 and a distance q (1 + s^2) = q: the
  // heliocentric place is the perihelion direction, which the geocentric
  // place at T must match (checked against the oracle below).
}

TEST(CometOrbit, ParabolicParameterSolvesBarkersEquation) {
  // W from tiny to very large, both signs, with q = 1 (jd - T = W / 0.0364911624).
  for (double W : {1e-6, 0.01, 0.5, 1.0, 3.0, 10.0, 100.0, 1e3, 1e5, 1e7, 1e9}) {
    for (double sign : {1.0, -1.0}) {
      const double w = sign * W;
      const double s = CGLCometCollection::calc_s(1000 + w / 0.0364911624, 1000, 1.0);
      const double want = sign * closedFormS(W);
      EXPECT_NEAR(s, want, std::max(1e-6, std::fabs(want) * 1e-9)) << "W " << w;
    }
  }
}

TEST(CometOrbit, PlacesAgreeWithAnIndependentComputation) {
  // The parabolic method with a mean Earth of 1980.0 and no light time
  // comes within 0.035 degree here (the comets pass 0.47 AU from the Earth).
  // Tolerance 0.1 degree: an Earth that runs 0.0126 degree a year slow (0.55
  // by 2024) puts the comet 1.2 degrees off, and elements left at the J2000
  // equinox 0.4 degree.
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "layers" / "data" / "comet_oracle.tsv");
  ASSERT_TRUE(in.good());
  const std::optional<ov::Value> shipped =
      ov::PropertyList::readFile(ov::Paths::resourcePath(CGLCometCollection::kTableName));
  ASSERT_TRUE(shipped && shipped->array());
  std::string line;
  int rows = 0;
  double worst = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    std::getline(fields, name, '\t');
    double jd = 0, raHours = 0, decDeg = 0, dist = 0;
    fields >> jd >> raHours >> decDeg >> dist;
    // Entry 1 is the shown comet: NEOWISE (entry 0) is shown by swapping.
    ov::Array entries = *shipped->array();
    if (name.find("NEOWISE") != std::string::npos) std::swap(entries[0], entries[1]);
    CGLCometCollection comet{ov::Value(entries)};
    double ra = 0, dec = 0;
    ASSERT_TRUE(comet.calcPosition(jd, ra, dec));
    const double off =
        angularSeparation(ra, dec, raHours * 15 * kRadiansPerDegree, decDeg * kRadiansPerDegree) / kRadiansPerDegree;
    worst = std::max(worst, off);
    EXPECT_LT(off, 0.1) << name << " at JD " << jd;
    ++rows;
  }
  EXPECT_EQ(rows, 8);
  RecordProperty("worstDegrees", std::to_string(worst));
}

TEST(CometOrbit, TailScaleFollowsTheFieldOfView) {
  const std::pair<double, double> cases[] = {{10, 8}, {40, 8}, {50, 8}, {80, 5}, {100, 4}, {400, 1}, {1000, 1}};
  for (auto [fov, scale] : cases) EXPECT_DOUBLE_EQ(CGLCometCollection::tailScale(fov), scale) << fov;
}

TEST(CometOrbit, ClampTo360) {
  const std::pair<double, double> cases[] = {{0, 0}, {-30, 330}, {725, 5}, {-725, 355}, {359.5, 359.5}};
  for (auto [in, out] : cases) EXPECT_NEAR(CGLCometCollection::clampTo360(in), out, 1e-9) << in;
}

TEST(CometTable, TablesThatCannotShowAComet) {
  using C = CGLCometCollection;
  ov::Dict noQ = *tableWith(2460581, 0.39, 1, 2, 3).array()->at(1).dict();
  noQ.erase(C::kPerihelionDistanceKey);
  const std::pair<const char*, std::optional<ov::Value>> cases[] = {
      {"no table", std::nullopt},
      {"not an array", ov::Value(ov::Dict{})},
      {"empty", ov::Value(ov::Array{})},
      {"one entry", ov::Value(ov::Array{*tableWith(2460581, 0.39, 1, 2, 3).array()->at(1).dict()})},
      {"entry 1 not a dictionary", ov::Value(ov::Array{ov::Dict{}, ov::Value("x")})},
      {"q missing", ov::Value(ov::Array{ov::Dict{}, noQ})},
      {"q zero", tableWith(2460581, 0, 1, 2, 3)},
      {"q negative", tableWith(2460581, -0.5, 1, 2, 3)},
  };
  for (const auto& [what, table] : cases) {
    EXPECT_FALSE(C::readElements(table)) << what;
    CGLCometCollection comet{table};
    double ra = 7, dec = 7;
    EXPECT_FALSE(comet.calcPosition(2460581, ra, dec)) << what;
    EXPECT_EQ(ra, 7) << what;
    // "centerComet" aims at nothing.
    int aims = 0;
    ov::ObserverToken token;
    token.observe({OVNotificationName::aimRADecl}, [&](const ov::Notification&) { ++aims; });
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::centerComet);
    EXPECT_EQ(aims, 0) << what;
  }
  // Other keys missing read as 0.
  ov::Dict onlyQ{{C::kPerihelionDistanceKey, 1.0}};
  const auto e = C::readElements(ov::Value(ov::Array{ov::Dict{}, onlyQ}));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->perihelionJD, 0);
  EXPECT_EQ(e->name, "");
}

TEST(CometTable, XmlAndBinaryTablesWithTheirNonBmpKeys) {
  const std::string xml = ov::Paths::resourcePath(CGLCometCollection::kTableName);
  const std::string binary =
      (std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "layers" / "data" / "NonperiodicComets.binary.plist")
          .string();
  for (const std::string& path : {xml, binary}) {
    const auto e = CGLCometCollection::readElements(ov::PropertyList::readFile(path));
    ASSERT_TRUE(e) << path;
    EXPECT_EQ(e->name, "C/2023 A3 (Tsuchinshan\u2013ATLAS)") << path;
    EXPECT_DOUBLE_EQ(e->perihelionJD, 2460581.23798);
    EXPECT_DOUBLE_EQ(e->q, 0.391450);
    EXPECT_DOUBLE_EQ(e->argOfPerihelion, 308.48893);
    EXPECT_DOUBLE_EQ(e->node, 21.55904);
    EXPECT_DOUBLE_EQ(e->inclination, 139.11387);
  }
}

TEST(CometTable, CentreBeforeAnyDrawAimsAtZeroOfDate) {
  CGLCometCollection comet{kAtlas};
  std::optional<ov::Dict> info;
  ov::ObserverToken token;
  token.observe({OVNotificationName::aimRADecl}, [&](const ov::Notification& n) { info = n.userInfo; });
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::centerComet);
  ASSERT_TRUE(info);
  namespace K = OVNotificationKey;
  for (const char* key : {K::raRads, K::decRads, K::ra, K::dec}) EXPECT_EQ(ov::getDouble(*info, key), 0.0) << key;
  EXPECT_TRUE(ov::find(*info, K::ofDate) && ov::find(*info, K::ofDate)->toBool());
}

// The tail's turn, clockwise from up: the tail must point away from the
// Sun. In the chart (RA growing to the left) the Sun's offset on the screen
// is (ra - sunRA, sunDec - dec); in the horizon view (azimuth growing to the
// right) it is (sunAz - az, sunEl - el). Places around the Sun, and across
// RA 0 h and azimuth 0.
TEST(CometTail, TurnsAwayFromTheSunInBothVariants) {
  const double d = 2 * kRadiansPerDegree;
  const std::pair<double, double> offsets[] = {{d, 0},   {d, d},  {0, d},  {-d, d},      {-d, 0},
                                               {-d, -d}, {0, -d}, {d, -d}, {d, 0.1 * d}, {-d, -0.1 * d}};
  for (double base : {180 * kRadiansPerDegree, 0.5 * kRadiansPerDegree, 359.5 * kRadiansPerDegree}) {
    for (auto [dx, dy] : offsets) {
      // The comet at base + dx in RA/azimuth; the Sun at base (wrapped).
      const double sun = base, comet = std::fmod(base + dx + 2 * M_PI, 2 * M_PI);
      {
        const double t = CGLCometCollection::getAngleToSunRadsCEQ(comet, 0.3 + dy, sun, 0.3);
        // Away from the Sun on the screen: left for a larger RA.
        const double ax = -dx, ay = dy, n = std::hypot(ax, ay);
        EXPECT_GT(std::sin(t) * ax / n + std::cos(t) * ay / n, 0.99)
            << "chart " << base / kRadiansPerDegree << " " << dx << " " << dy;
      }
      {
        const double t = CGLCometCollection::getAngleToSunRadsAzEl(comet, 0.3 + dy, sun, 0.3);
        const double ax = dx, ay = dy, n = std::hypot(ax, ay);
        EXPECT_GT(std::sin(t) * ax / n + std::cos(t) * ay / n, 0.99)
            << "horizon " << base / kRadiansPerDegree << " " << dx << " " << dy;
      }
    }
  }
}

namespace {

class CometDrawTest : public layertest::LayerTest {
 protected:
  void TearDown() override {
    CGLCometCollection::resetForTesting();
    LayerTest::TearDown();
  }

  // The view straight at (ra, dec) of date with a field of view.
  Visual lookingAt(double raDeg, double decDeg, double fovDeg) {
    vm().setFOV(0, 2, fovDeg);
    Visual v;
    v.celestialModelview = layertest::lookAt(raDeg, decDeg);
    v.projection = layertest::perspective(fovDeg);
    return v;
  }

  // Light left and right of the centre column band, and above and below the
  // centre row band (rows from the top).
  struct Halves {
    double left = 0, right = 0, up = 0, down = 0;
  };
  Halves halves() {
    Halves h;
    const std::vector<uint8_t> f = frame();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double v = f[(static_cast<size_t>(y) * kSize + x) * 4];
        if (x < 26) h.left += v;
        if (x > 38) h.right += v;
        if (y < 26) h.up += v;
        if (y > 38) h.down += v;
      }
    return h;
  }
};

}  // namespace

TEST_F(CometDrawTest, TheTailPointsAwayFromTheSunOnTheScreen) {
  prefs().turnOn(OVPrefFlag::ChartMode);
  prefs().turnOn(OVPrefFlag::Comets);  // the settings row
  CGLCometCollection comet{tableWith(2460581.23798, 0.39145, 308.48893, 21.55904, 139.11387)};
  struct Case {
    const char* where;
    double sunRA, sunDec;  // degrees; the comet at (90, 0)
    int side;              // 0 left, 1 right, 2 up, 3 down
  };
  const Case cases[] = {{"Sun to the right", 80, 0, 0},
                        {"Sun to the left", 100, 0, 1},
                        {"Sun below", 90, -10, 2},
                        {"Sun above", 90, 10, 3}};
  for (const Case& c : cases) {
    clearTo(0, 0, 0, 1);
    setSunRADec(c.sunRA * kRadiansPerDegree, c.sunDec * kRadiansPerDegree);
    const Visual v = lookingAt(90, 0, 40);
    comet.draw(v, 90 * kRadiansPerDegree, 0);
    ASSERT_TRUE(comet.lastDraw().drawn);
    EXPECT_NEAR(comet.lastDraw().x, 32, 0.5);
    EXPECT_NEAR(comet.lastDraw().y, 32, 0.5);
    EXPECT_EQ(comet.lastDraw().scale, 8);
    const Halves h = halves();
    const double sides[4] = {h.left, h.right, h.up, h.down};
    const double opposite[4] = {h.right, h.left, h.down, h.up};
    EXPECT_GT(sides[c.side], 20 * (opposite[c.side] + 1)) << c.where;
    EXPECT_GT(sides[c.side], 1000) << c.where;
  }
}

TEST_F(CometDrawTest, BehindTheViewerNothingIsDrawn) {
  CGLCometCollection comet{kAtlas};
  clearTo(0, 0, 0, 1);
  const Visual v = lookingAt(270, 0, 60);
  comet.draw(v, 90 * kRadiansPerDegree, 0);
  EXPECT_FALSE(comet.lastDraw().drawn);
  EXPECT_EQ(brightness(), 0);
}

TEST_F(CometDrawTest, DrawsItsNameAndRemembersItsPlace) {
  // At the sky date (LayerTest's 2025-01-01) the comet stands where
  // calcPosition puts it; the view looks there, the head and name are drawn.
  CGLCometCollection comet{kAtlas};
  double ra = 0, dec = 0;
  ASSERT_TRUE(comet.calcPosition(getAstroJulianDate(), ra, dec));
  prefs().turnOn(OVPrefFlag::ChartMode);
  prefs().turnOn(OVPrefFlag::Comets);             // the settings row
  setSunRADec(ra + 20 * kRadiansPerDegree, dec);  // tail to the right, under the name
  clearTo(0, 0, 0, 1);
  comet.draw(lookingAt(ra / kRadiansPerDegree, dec / kRadiansPerDegree, 120));
  ASSERT_TRUE(comet.lastDraw().drawn);
  EXPECT_DOUBLE_EQ(comet.getCometRARads(), ra);
  EXPECT_DOUBLE_EQ(comet.getCometDecRads(), dec);
  EXPECT_NEAR(comet.lastDraw().scale, 400.0 / 120, 1e-9);
  EXPECT_GT(brightness(), 0);
  // "centerComet" now aims there.
  std::optional<ov::Dict> info;
  ov::ObserverToken token;
  token.observe({OVNotificationName::aimRADecl}, [&](const ov::Notification& n) { info = n.userInfo; });
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::centerComet);
  ASSERT_TRUE(info);
  EXPECT_NEAR(ov::getDouble(*info, OVNotificationKey::raRads).value_or(0), ra, 1e-6);
  EXPECT_NEAR(ov::getDouble(*info, OVNotificationKey::decRads).value_or(0), dec, 1e-6);
}

// The distance from the Sun on C/2023 A3's parabola against the closed-form
// solution of Barker's equation (tools/comet_oracle.js), and how much tail
// shows there.
TEST(CometOrbit, SunDistanceAndTailLengthAlongTheOrbit) {
  struct Case {
    double jd, r, tail;
  };
  const Case cases[] = {{2460581.23798, 0.3915, 1},   // perihelion, 2024-09-27
                        {2460676.5, 1.9774, 1},       // 2025-01-01
                        {2460800.5, 3.6497, 0.1752},  // 2025-05-05
                        {2460900.5, 4.7790, 0},       // 2025-08-13: inactive
                        {2461192.5, 7.5525, 0}};      // 2026-06-01
  for (const Case& c : cases) {
    const double r = CGLCometCollection::sunDistance(c.jd, 2460581.23798, 0.391450);
    EXPECT_NEAR(r, c.r, 2e-4) << c.jd;
    EXPECT_NEAR(CGLCometCollection::tailLength(r), c.tail, 1e-3) << c.jd;
  }
}

// Far from the Sun (2026: 7.6 AU) the comet is inactive and not drawn; near
// it the comet draws until its settings row is turned off.
TEST_F(CometDrawTest, OnlyAnActiveCometIsDrawnAndItsSettingsRowHidesIt) {
  CGLCometCollection comet{kAtlas};
  struct Case {
    double jd;
    bool flag22, drawn;
  };
  for (const Case c : {Case{2460676.5, true, true}, Case{2461192.5, true, false}, Case{2460676.5, false, false}}) {
    setJulianDate(c.jd);
    if (c.flag22)
      prefs().turnOn(OVPrefFlag::Comets);
    else
      prefs().turnOff(OVPrefFlag::Comets);
    double ra = 0, dec = 0;
    ASSERT_TRUE(comet.calcPosition(c.jd, ra, dec));
    setSunRADec(ra + 20 * kRadiansPerDegree, dec);
    clearTo(0, 0, 0, 1);
    comet.draw(lookingAt(ra / kRadiansPerDegree, dec / kRadiansPerDegree, 60), ra, dec);
    EXPECT_EQ(comet.lastDraw().drawn, c.drawn) << c.jd << (c.flag22 ? "" : ", row off");
    EXPECT_EQ(brightness() > 0, c.drawn) << c.jd << (c.flag22 ? "" : ", row off");
  }
}

// The shipped C/2023 A3 against the times of total magnitudes reported to the
// IAU Central Bureau (data/comet_magnitude_oracle.tsv, tools/comet_oracle.js
// --magnitudes: the comet's distances from the Sun and from astronomy-engine's
// Earth, its phase angle, and the reported magnitude).
//
// The distances are the layer's own (parabola, Earth of 1980.0) and must
// match the oracle's. The magnitude is JPL's law of the list's M1 and K1.
// Against the reports: visual observers scatter by about +-1 magnitude, and
// JPL fits M1 and K1 to the magnitudes sent in with astrometry (mostly CCD
// photometry of the inner coma), which run fainter than visual totals; here
// by 1.1 to 2.6 magnitudes, 1.9 on average, from 4.2 to 1.2 AU before
// perihelion. So before perihelion (phase below 30 degrees) the law must
// follow the reported curve's shape, each report within 1 magnitude of the
// mean offset, and that offset lie between 0 (never brighter than seen) and
// 2.5. After perihelion (phase 115-155 degrees) light scattered forward by
// the dust brightened the comet by several magnitudes (CBET 5445 models -3.0
// on October 13), which no M1/K1 law holds: there the law only has to keep
// the comet within the faintest stars of a wide view (7).
TEST(CometMagnitude, TheShippedCometFollowsTheReportedLightCurve) {
  CGLCometCollection comet{ov::PropertyList::readFile(ov::Paths::resourcePath(CGLCometCollection::kTableName))};
  ASSERT_TRUE(comet.getElements());
  const CGLCometCollection::Elements& e = *comet.getElements();
  ASSERT_TRUE(e.hasMagnitude);
  EXPECT_EQ(e.M1, 8.9);  // JPL's solution JPL#90, the one of the orbit
  EXPECT_EQ(e.K1, 5.0);
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "layers" / "data" /
                   "comet_magnitude_oracle.tsv");
  ASSERT_TRUE(in.good());
  struct Row {
    double jd, r, delta, phase, observed, m;
  };
  std::vector<Row> before;
  int after = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Row row{};
    fields >> row.jd >> row.r >> row.delta >> row.phase >> row.observed;
    ASSERT_FALSE(fields.fail()) << line;
    double r = 0, delta = 0;
    ASSERT_TRUE(comet.calcDistances(row.jd, r, delta));
    EXPECT_NEAR(r, row.r, 2e-4) << row.jd;
    EXPECT_NEAR(delta, row.delta, 2e-3) << row.jd;  // the Earth of 1980.0: 0.0004 AU here
    const std::optional<double> m = comet.magnitude(row.jd);
    ASSERT_TRUE(m) << row.jd;
    row.m = *m;
    EXPECT_NEAR(row.m, e.M1 + 5 * std::log10(row.delta) + e.K1 * std::log10(row.r), 0.01) << row.jd;
    if (row.phase < 30) {
      before.push_back(row);
    } else {
      ++after;
      EXPECT_LT(row.m, 7.0) << row.jd;
      EXPECT_GT(row.m, row.observed) << row.jd;
    }
  }
  ASSERT_EQ(before.size(), 21u);
  EXPECT_EQ(after, 9);
  double mean = 0;
  for (const Row& row : before) mean += (row.m - row.observed) / static_cast<double>(before.size());
  EXPECT_GE(mean, 0.0);
  EXPECT_LE(mean, 2.5);
  for (const Row& row : before)
    EXPECT_LE(std::fabs(row.m - row.observed - mean), 1.0)
        << "JD " << row.jd << ": law " << row.m << ", reported " << row.observed << ", mean offset " << mean;
  RecordProperty("meanOffsetBeforePerihelion", std::to_string(mean));
}

// The magnitude needs both parameters; a table without them keeps the
// distance rule.
TEST(CometMagnitude, AnEntryWithoutBothParametersHasNoMagnitude) {
  using C = CGLCometCollection;
  for (const bool withM1 : {false, true}) {
    ov::Dict entry{{C::kPerihelionTimeKey, 2460581.23798},
                   {C::kPerihelionDistanceKey, 0.39145},
                   {C::kArgOfPerihelionKey, 308.48893},
                   {C::kNodeKey, 21.55904},
                   {C::kInclinationKey, 139.11387}};
    if (withM1) entry[C::kMagnitudeKey] = 8.9;
    C comet{ov::Value(ov::Array{ov::Dict{}, entry})};
    ASSERT_TRUE(comet.getElements());
    EXPECT_FALSE(comet.getElements()->hasMagnitude);
    EXPECT_FALSE(comet.magnitude(2460596.5)) << (withM1 ? "M1 only" : "neither");
  }
}
