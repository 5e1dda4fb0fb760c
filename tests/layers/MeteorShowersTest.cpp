// The meteor-shower radiants: the records (ten at most, the peak's date
// text in UTC), which radiants are drawn and picked (the 20-point range,
// ties, flag 20, the top and bottom edges) and what a draw puts on the
// screen.

#include <cmath>

#include "LayerFixture.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVState.h"
#include "gfx/MATRIX.h"
#include "layers/CGLMeteorShowers.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVPickDataManager.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace {

// 2025-08-12 12:00 UTC, and 2025-12-13 00:30 UTC.
constexpr double kAug12Noon = 1755000000;
constexpr double kDec13Early = 1765585800;

ov::Value shower(const std::string& name, double raDeg, double decDeg, double bestdate = kAug12Noon) {
  return ov::Dict{{"name", name},
                  {"displayname", name},
                  {"raRads", raDeg * kRadiansPerDegree},
                  {"decRads", decDeg * kRadiansPerDegree},
                  {"bestdate", ov::Date{bestdate}},
                  {"uuid", 9900}};
}

ov::Value table(std::initializer_list<ov::Value> showers) { return ov::Value(ov::Array(showers)); }

// A view in which a radiant at right ascension 270 degrees lands at screen
// x = 32 and y = 32 (1 + sin dec): identity model-view, the sky sphere
// scaled onto the clip cube (depth = z / r, in front for z > 0).
Visual flatView() {
  Visual v;
  matrixIdentityD(v.celestialModelview);
  matrixScaleD(v.projection, 1 / 23936.0, 1 / 23936.0, 1 / 23936.0);
  return v;
}

class MeteorShowersTest : public layertest::LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    prefs().turnOn(OVPrefFlag::MeteorShowers);
  }
  void TearDown() override {
    CGLMeteorShowers::resetForTesting();
    LayerTest::TearDown();
  }
};

}  // namespace

TEST(MeteorShowerDates, PeakDateTextTakesTheDayInUTC) {
  EXPECT_EQ(CGLMeteorShowers::peakDateString(kAug12Noon), "~Aug 12");
  EXPECT_EQ(CGLMeteorShowers::peakDateString(kDec13Early), "~Dec 13");
}

TEST(MeteorShowerDatesLocal, PeakDayIsTheSameInEveryZone) {
  // The month's name follows the locale; the day is the UTC day everywhere
  // (00:30 UTC on 13 December is still the 12th in New York).
  for (double t : {kAug12Noon, kDec13Early}) {
    const std::string text = CGLMeteorShowers::peakDateString(t);
    const std::string want =
        "~" + ov::DateTime::format(t, "%b", true) + " " + std::to_string(ov::DateTime::gmtFields(t).day);
    EXPECT_EQ(text, want);
  }
  EXPECT_TRUE(CGLMeteorShowers::peakDateString(kDec13Early).ends_with(" 13"));
}

TEST_F(MeteorShowersTest, LoadsAtMostTenRecordsAndAddsThePeakText) {
  ov::Array eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(shower("S" + std::to_string(i), 10.0 * i, 0));
  CGLMeteorShowers showers{ov::Value(eleven)};
  ASSERT_EQ(showers.getArray().size(), 10u);
  EXPECT_EQ(ov::getString(showers.getArray().back(), "name"), "S9");
  EXPECT_EQ(ov::getString(showers.getArray().front(), "peakdatestring"), "~Aug 12");
  EXPECT_EQ(showers.getDictForIndex(10), nullptr);
  EXPECT_EQ(showers.getDictForIndex(-1), nullptr);
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(showers.getObject(9, x, y, z));
  EXPECT_NEAR(x, 23936 * std::cos(90 * kRadiansPerDegree), 1e-6);
  EXPECT_NEAR(z, -23936 * std::sin(90 * kRadiansPerDegree), 1e-6);
  EXPECT_FALSE(showers.getObject(10, x, y, z));
}

TEST_F(MeteorShowersTest, TheShippedTableLoads) {
  CGLMeteorShowers& showers = CGLMeteorShowers::getObject();
  ASSERT_EQ(showers.getArray().size(), 10u);
  const ObjectRecord& perseids = showers.getArray()[4];
  EXPECT_EQ(ov::getString(perseids, "displayname"), "Perseids");
  EXPECT_EQ(ov::getString(perseids, "peakdatestring"), "~Aug 12");
  EXPECT_EQ(ov::getInt(perseids, "datatype"), 8);
}

// The radiants answer picks: made after the pick manager is ready they join
// the registry at once, made before they join on "pickManagerReady", and
// they leave it when they go.
TEST_F(MeteorShowersTest, JoinsThePickRegistryAndLeavesIt) {
  auto registered = [](const CGLMeteorShowers* showers) {
    const OVPickDataManager* registry = OVPickDataManager::getObject(false);
    if (!registry) return false;
    for (OVPickDelegate* source : registry->getPickableDataSources())
      if (source == showers) return true;
    return false;
  };
  OVPickDataManager::resetForTesting();
  {
    CGLMeteorShowers early{std::nullopt};
    EXPECT_FALSE(registered(&early));
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::pickManagerReady);
    EXPECT_TRUE(registered(&early));
  }
  OVPickDataManager::setReady();
  const CGLMeteorShowers* gone = nullptr;
  {
    CGLMeteorShowers late{std::nullopt};
    EXPECT_TRUE(registered(&late));
    gone = &late;
  }
  EXPECT_FALSE(registered(gone));
  OVPickDataManager::resetForTesting();
}

TEST_F(MeteorShowersTest, AMissingTableGivesNoShowers) {
  CGLMeteorShowers showers{std::nullopt};
  EXPECT_TRUE(showers.getArray().empty());
  showers.draw(flatView());
  EXPECT_EQ(showers.lastDrawCount(), 0);
  EXPECT_FALSE(showers.getClosestObjectToScreenLocation(flatView(), 0, BottomLeftPoint(32, 32), 0));
}

TEST_F(MeteorShowersTest, PicksWithinTwentyPointsTheFirstOnATie) {
  // Radiants at y = 32 (dec 0) and y = 48 (dec 30).
  CGLMeteorShowers showers{table({shower("A", 270, 0), shower("B", 270, 30), shower("C", 270, 30)})};
  const Visual v = flatView();
  struct Case {
    double x, y;
    int want;  // index, -1 none
  };
  const Case cases[] = {
      {32 + 19.9, 32, 0}, {32 + 20, 32, -1}, {32, 32 - 19.9, 0},
      {32, 32 - 20, -1},  {32, 48, 1},  // B and C coincide: the first wins
      {32 + 5, 47, 1},
  };
  for (const Case& c : cases) {
    const auto picked = showers.getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(c.x, c.y), 0);
    EXPECT_EQ(showers.lastPickIndex(), c.want) << c.x << "," << c.y;
    EXPECT_EQ(picked.has_value(), c.want >= 0);
    if (picked) {
      EXPECT_EQ(ov::getString(picked->row, "name"), ov::getString(showers.getArray()[c.want], "name"));
    }
  }
  prefs().turnOff(OVPrefFlag::MeteorShowers);
  EXPECT_FALSE(showers.getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(32, 32), 0)) << "flag 20 off";
}

TEST_F(MeteorShowersTest, RadiantsOnTheTopOrBottomEdgeOrBehindAreNeitherDrawnNorPicked) {
  // One radiant at declination 0 (scene y = 0); the view's projection shifts
  // it exactly onto the bottom edge (y = 0), the top edge (y = 64) or the
  // middle. A second radiant stands behind the viewer.
  CGLMeteorShowers showers{table({shower("radiant", 270, 0), shower("behind", 90, 0)})};
  struct Case {
    const char* where;
    double shift;  // clip-space y of the radiant
    double y;      // its screen y
    int drawn;
  };
  const Case cases[] = {{"bottom edge", -1, 0, 0}, {"top edge", 1, 64, 0}, {"middle", 0, 32, 1}};
  for (const Case& c : cases) {
    Visual v = flatView();
    matrixScaleD(v.projection, 1 / 16384.0, 1 / 16384.0, 1 / 32768.0);
    v.projection.f[13] = c.shift;
    showers.draw(v);
    EXPECT_EQ(showers.lastDrawCount(), c.drawn) << c.where;
    const auto picked = showers.getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(32, c.y), 0);
    EXPECT_EQ(picked.has_value(), c.drawn == 1) << c.where;
    if (picked) {
      EXPECT_EQ(ov::getString(picked->row, "name"), "radiant");
    }
  }
}

TEST_F(MeteorShowersTest, DrawsTheIconAndNameAtTheRadiant) {
  // The Perseids' radiant straight ahead in a 60-degree view: the icon and
  // name light the screen right of the centre, nothing on the left half.
  CGLMeteorShowers showers{table({shower("Perseids", 48, 58)})};
  Visual v;
  v.celestialModelview = layertest::lookAt(48, 58);
  v.projection = layertest::perspective(60);
  vm().setFOV(0, 2, 60);
  clearTo(0, 0, 0, 1);
  showers.draw(v);
  EXPECT_EQ(showers.lastDrawCount(), 1);
  const std::vector<uint8_t> f = frame();
  double left = 0, right = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) (x < 26 ? left : right) += f[(static_cast<size_t>(y) * kSize + x) * 4 + 1];
  EXPECT_GT(right, 500);
  EXPECT_LT(left, right / 10);
}

TEST_F(MeteorShowersTest, EveryRecordIsTheCatalogueRowOfItsIdentifier) {
  // Picks and favourites agree: a picked radiant's uuid answers the same
  // shower from the catalogue.
  OVDatabaseManager& db = OVDatabaseManager::getObject();
  for (const ObjectRecord& record : CGLMeteorShowers::getObject().getArray()) {
    const int64_t uuid = ov::getInt(record, "uuid").value_or(0);
    const auto row = db.getDataWithUUID(uuid);
    ASSERT_TRUE(row) << uuid;
    EXPECT_EQ(ov::getString(*row, "bestname"), ov::getString(record, "bestname")) << uuid;
    EXPECT_EQ(ov::find(*row, "datatype")->toInt(), 8) << uuid;
    EXPECT_NEAR(ov::find(*row, "RA_Radians")->toDouble(), ov::getDouble(record, "raRads").value_or(-1), 1e-12);
  }
  EXPECT_FALSE(db.getDataWithUUID(9999)) << "no shower there";
  OVDatabaseManager::resetForTesting();
}
