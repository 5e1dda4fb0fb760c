// The catalogue code against the committed built-in catalogue and lists.

#include <cmath>
#include <filesystem>

#include "CatalogueFixture.h"

// Runs the catalogue classes against the real resources folder. SetUp points ORVANE_RESOURCES at
// it after clearing the singletons, so the test's first getObject call comes after the switch. The
// test then checks stored values against each other: position texts against radians, and records
// held by the list classes against the same uuid looked up in the database.
class CommittedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(OV_RESOURCES_DIR) + "/" + OVDatabaseManager::kCatalogueFilename))
      GTEST_SKIP() << "the built-in catalogue is not there yet";
    cattest::resetCatalogueSingletons();
    ovtest::isolateUserFolders();
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("ORVANE_RESOURCES")) m_Old = old;
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
  }
  // Also runs after a skipped SetUp; m_Old is then still empty, so the environment is left alone.
  void TearDown() override {
    cattest::resetCatalogueSingletons();
    if (m_Old) setenv("ORVANE_RESOURCES", m_Old->c_str(), 1);
  }
  std::optional<std::string> m_Old;
};

TEST_F(CommittedCatalogue, OpensAndAnswersEveryKindOfObject) {
  OVDatabaseManager& db = OVDatabaseManager::getObject();
  // Every deep-sky row's position texts are well formed and agree with its radians.
  auto rows = db.loadDataFromDB("SELECT uuid, RA_HHMMSS, DEC_DDMMSS, RA_Radians, DEC_Radians FROM DSO");
  ASSERT_TRUE(rows);
  // Keeps the loop below from passing on an empty or truncated table.
  ASSERT_GT(rows->size(), 1000u);
  int bad = 0;
  for (const ObjectRecord& r : *rows) {
    auto ra = OVDSOUtilities::parseRA(str(r, "RA_HHMMSS"));
    auto dec = OVDSOUtilities::parseDec(str(r, "DEC_DDMMSS"));
    // A text that fails to parse counts as bad before it is dereferenced; 1e-4 radians is about 20
    // arcseconds.
    if (!ra || !dec || std::fabs(*ra - num(r, "raRads")) > 1e-4 || std::fabs(*dec - num(r, "decRads")) > 1e-4) {
      // Only the first four bad rows are printed, but bad goes on counting all of them.
      if (++bad < 5) ADD_FAILURE() << str(r, "uuid") << " " << str(r, "RA_HHMMSS") << " " << str(r, "DEC_DDMMSS");
    }
  }
  EXPECT_EQ(bad, 0);

  auto moon = db.getDataWithUUID(101);
  ASSERT_TRUE(moon);
  EXPECT_EQ(str(*moon, "searchname"), "moon");
  EXPECT_EQ(OVConstData::getObject().getArray().size(), 88u + 1u) << "88 constellations, Serpens in two parts";
  // Without this, an empty list would skip the loop and pass.
  ASSERT_FALSE(OVAsterismData::getObject().getArray().empty());
  for (const ObjectRecord& a : OVAsterismData::getObject().getArray()) {
    auto again = db.getDataWithUUID(ov::find(a, "uuid")->toInt());
    ASSERT_TRUE(again) << str(a, "bestname");
    EXPECT_EQ(str(*again, "bestname"), str(a, "bestname"));
  }
  EXPECT_FALSE(OVNamedStarData::getObject().getArray().empty());
  EXPECT_FALSE(OVOtherData::getObject().getArray().empty());
  const ObjectRecord* m31 = OVCatalogLookup::instance().getDataForCatalogNumber(31, 1);
  ASSERT_TRUE(m31);
  auto dso = db.getDataWithUUID(ov::find(*m31, "uuid")->toInt());
  ASSERT_TRUE(dso);
  EXPECT_EQ(str(*dso, "constellation"), "Andromeda");
  EXPECT_EQ(str(*dso, "displaytype"), "Galaxy");
  EXPECT_NEAR(num(*dso, "ra"), num(*m31, "ra"), 1e-4);
}
