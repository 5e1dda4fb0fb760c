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

// What the lists and the favourites column read beside the shown facts, each
// as stored: the catalogue numbers (M31's row stores a Caldwell number of 0,
// which numbers nothing though the column is there), the place a prepared row
// or a pick wrote under "raRads"/"decRads" alone (not "RA_Radians"), the
// user's marks, whether a row marks itself a moon, and the identifier.
TEST_F(InfoTest, TheListsReadCatalogueNumbersPreparedPlaceAndMarksAsStored) {
  auto& db = OVDatabaseManager::getObject();
  const auto m31 = db.getDataWithUUID(10224);
  ASSERT_TRUE(m31);
  const SkyObject galaxy = SkyObject::fromRecord(*m31);
  EXPECT_TRUE(galaxy.inCaldwell) << "the row has the column";
  EXPECT_EQ(galaxy.numbers.messier, 31);
  EXPECT_EQ(galaxy.numbers.caldwell, 0);
  EXPECT_EQ(galaxy.numbers.ngc, 224);

  const auto stars = db.loadDataFromDB("SELECT * FROM ICStars WHERE uuid=100675");  // Alpheratz
  ASSERT_TRUE(stars && stars->size() == 1);
  // The row as the cloud's attribute records carry a place: its
  // "RA_Radians"/"DEC_Radians" alone, without the keys the query adds.
  ObjectRecord alpheratz = stars->front();
  for (const char* key : {"raRads", "decRads", "ra", "dec"}) alpheratz.erase(key);
  const SkyObject star = SkyObject::fromRecord(alpheratz);
  ASSERT_TRUE(star.j2000);
  EXPECT_NE(star.j2000->ra, 0);
  EXPECT_EQ(star.preparedPlace.ra, 0) << "no fallback to the catalogue's place";
  EXPECT_EQ(star.preparedPlace.dec, 0);
  const SkyObject picked = SkyObject::picked(alpheratz, *star.j2000, 10, 20);
  EXPECT_EQ(picked.preparedPlace.ra, star.j2000->ra);
  EXPECT_EQ(picked.preparedPlace.dec, star.j2000->dec);

  struct MoonCase {
    ObjectRecord record;
    std::optional<bool> moonRow;
  };
  const MoonCase moons[] = {
      {{{"uuid", 401}, {"parent", "mars"}}, std::nullopt},
      {{{"uuid", 401}, {"moon", true}}, true},
      {{{"uuid", 499}, {"moon", false}}, false},
  };
  for (const MoonCase& c : moons) EXPECT_EQ(SkyObject::fromRecord(c.record).moonRow, c.moonRow);

  // The user's marks as the attribute table's rows hold them: text.
  const SkyObject marked = SkyObject::fromRecord({{"favorite", "1"}, {"viewed", "0"}, {"locked", "1"}});
  EXPECT_TRUE(marked.favorite);
  EXPECT_FALSE(marked.viewed);
  EXPECT_TRUE(marked.locked);

  EXPECT_EQ(SkyObject::uuidIn(*m31), 10224);
  EXPECT_EQ(SkyObject::uuidIn({{"uuid", 0}}), 0);
  EXPECT_EQ(SkyObject::uuidIn({{"bestname", "M31"}}), std::nullopt);
}
