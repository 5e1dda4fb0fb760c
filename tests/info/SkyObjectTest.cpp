// The typed record the information screens read: a shipped catalogue row,
// raw from a query ("ra"/"dec" in degrees beside the radians) or prepared
// (radians everywhere), gives one J2000 place in radians; bodies and meteor
// radiants give a place of date; each kind carries its own facts.

#include <gtest/gtest.h>

#include <cmath>

#include "InfoFixture.h"
#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/SkyObject.h"

namespace {

// M31 in J2000 as SIMBAD gives it: 00h42m44.3s, +41°16'09".
constexpr double kM31RaDeg = (42 + 44.3 / 60) / 60 * 15, kM31DecDeg = 41 + 16 / 60.0 + 9 / 3600.0;

}  // namespace

TEST_F(InfoTest, ACatalogueRowBecomesOneJ2000PlaceWhicheverWayItCame) {
  auto& db = OVDatabaseManager::getObject();
  const auto raw = db.loadDataFromDB("SELECT * FROM DSO WHERE uuid=10224");
  ASSERT_TRUE(raw && raw->size() == 1);
  const auto prepared = db.getDataWithUUID(10224);
  ASSERT_TRUE(prepared);
  struct Case {
    const char* what;
    ObjectRecord record;
  };
  const Case cases[] = {{"raw query row", raw->front()}, {"prepared record", *prepared}};
  for (const Case& c : cases) {
    const SkyObject o = SkyObject::fromRecord(c.record);
    EXPECT_EQ(o.kind, OVDataTypeDSO) << c.what;
    ASSERT_TRUE(o.j2000) << c.what;
    EXPECT_FALSE(o.ofDate) << c.what;
    EXPECT_NEAR(o.j2000->ra * kDegreesPerRadian, kM31RaDeg, 0.01) << c.what;
    EXPECT_NEAR(o.j2000->dec * kDegreesPerRadian, kM31DecDeg, 0.01) << c.what;
    ASSERT_TRUE(o.magnitude) << c.what;
    EXPECT_NEAR(*o.magnitude, 4.36, 0.01) << c.what;
    const DeepSkyFacts* dso = o.as<DeepSkyFacts>();
    ASSERT_NE(dso, nullptr) << c.what;
    EXPECT_TRUE(dso->galaxy) << c.what;
    EXPECT_TRUE(o.inMessier) << c.what;
  }
}

TEST_F(InfoTest, EachKindOfShippedRecordCarriesItsFrameAndFacts) {
  struct Case {
    int64_t uuid;
    bool ofDate;
    size_t facts;  // the SkyFacts alternative
  };
  // clang-format off
  const Case cases[] = {
      {9700, false, 4},   // Andromeda: a constellation
      {9805, false, 4},   // an asterism
      {9910, true, 0},    // a meteor radiant
      {10224, false, 1},  // M31
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto record = OVDatabaseManager::getObject().getDataWithUUID(c.uuid);
    ASSERT_TRUE(record) << c.uuid;
    const SkyObject o = SkyObject::fromRecord(*record);
    EXPECT_EQ(o.uuid, c.uuid);
    EXPECT_EQ(o.facts.index(), c.facts) << c.uuid;
    EXPECT_EQ(o.placeIsOfDate, c.ofDate) << c.uuid;
    EXPECT_EQ(o.ofDate.has_value(), c.ofDate) << c.uuid;
    EXPECT_EQ(o.j2000.has_value(), !c.ofDate) << c.uuid;
  }
  // A pane of one kind reads any record as its own kind.
  EXPECT_NE(SkyObject::fromRecord({{"datatype", 5}}, OVDataTypeStar).as<StarFacts>(), nullptr);
  // A distance carries its unit: thousands of light years for deep sky, light years for stars.
  EXPECT_EQ(SkyObject::fromRecord({{"datatype", 1}, {"distance", 2.5}}).distance->unit,
            SkyDistance::Unit::KiloLightYears);
  EXPECT_EQ(SkyObject::fromRecord({{"datatype", 3}, {"distance", 2.5}}).distance->unit, SkyDistance::Unit::LightYears);
}

// The exoplanet archive gives degrees under "ra"/"dec": the typed place and
// the record an aim is posted with hold radians (Kepler-22 at 289.2175°, +47.884°).
TEST_F(InfoTest, AnArchiveRecordsDegreesBecomeRadians) {
  const ObjectRecord archive{{"datatype", 10}, {"name", "Kepler-22 b"}, {"ra", 289.2175}, {"dec", 47.884}};
  const SkyObject o = SkyObject::fromRecord(archive);
  ASSERT_TRUE(o.j2000);
  EXPECT_NEAR(o.j2000->ra, 289.2175 / kDegreesPerRadian, 1e-9);
  EXPECT_NEAR(o.j2000->dec, 47.884 / kDegreesPerRadian, 1e-9);
  const ObjectRecord aim = o.aimRecord(OVDataTypeExoplanet);
  for (const char* key : {"ra", "raRads", "RA_Radians"})
    EXPECT_NEAR(ov::getDouble(aim, key).value_or(0), 289.2175 / kDegreesPerRadian, 1e-9) << key;
  EXPECT_EQ(ov::getInt(aim, "datatype"), OVDataTypeExoplanet);
  // Text that is no number gives no place.
  EXPECT_FALSE(SkyObject::fromRecord({{"datatype", 10}, {"ra", "289.2"}, {"dec", 47.9}}).j2000);
}
