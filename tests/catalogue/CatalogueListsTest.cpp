// The catalogue lists: constellations, asterisms, named stars, other objects
// and the Messier and Caldwell lists, and their lookups.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CatalogueFixture.h"
#include "astro/OVUtilsAngle.h"

// Both lists come from the one Constellations table: the fixture's rows 9700 and 9701 have
// datatype 6, and 9801 and 9805 have datatype 7. Each list must hold its own two and leave out the
// others.
TEST_F(CatalogueTest, ConstellationsAndAsterismsGetIdentifiersAndPositionTexts) {
  auto& constellations = OVConstData::getObject().getArray();
  ASSERT_EQ(constellations.size(), 2u);
  EXPECT_EQ(str(constellations[0], "bestname"), "Andromeda");
  EXPECT_EQ(num(constellations[0], "uuid"), 9700);  // id 0
  // num() also converts numeric text, so the check above would pass for a uuid stored as a string;
  // this one pins the stored type.
  EXPECT_TRUE(ov::find(constellations[0], "uuid")->isNumber());
  // The expected text is built from the right ascension raised by 0.000001 radians; the
  // declination and the asterism texts below are compared without such an offset.
  EXPECT_EQ(str(constellations[0], "ra_hhmmss"),
            OVUtilsAngle::RARADSToString(static_cast<float>(0.2 + 0.000001), false));
  EXPECT_EQ(str(constellations[0], "dec_ddmmss"), OVUtilsAngle::radsToDDMM(0.65f));
  EXPECT_EQ(str(constellations[0], "ra_dec_string"),
            str(constellations[0], "ra_hhmmss") + " / " + str(constellations[0], "dec_ddmmss"));
  // Query records keep degrees under "ra".
  EXPECT_NEAR(num(constellations[0], "ra"), 0.2 * 57.29577951308232, 1e-9);

  auto& asterisms = OVAsterismData::getObject().getArray();
  ASSERT_EQ(asterisms.size(), 2u);
  // Big Dipper has the higher id (105 against 101), so its place at the front shows that id order
  // is not used.
  EXPECT_EQ(str(asterisms[0], "bestname"), "Big Dipper");  // by name
  EXPECT_EQ(num(asterisms[0], "uuid"), 9805);              // id 105
  EXPECT_EQ(str(asterisms[1], "bestname"), "Zeta Chain");
  EXPECT_EQ(str(asterisms[0], "ra_hhmmss"), OVUtilsAngle::RARADSToString(3.0f, false));

  ASSERT_TRUE(OVConstData::getObject().getDataForObject(9701));
  EXPECT_EQ(str(*OVConstData::getObject().getDataForObject(9701), "bestname"), "Antlia");
  // 9801 is a row of the same table but an asterism, so the constellation lookup must not find it.
  EXPECT_FALSE(OVConstData::getObject().getDataForObject(9801));
  ASSERT_TRUE(OVAsterismData::getObject().getDataForObject(9801));
  EXPECT_FALSE(OVAsterismData::getObject().getDataForObject(9700));
}

TEST_F(CatalogueTest, NamedStarsAreFoundByTheirHDNumber) {
  OVNamedStarData& stars = OVNamedStarData::getObject();
  ASSERT_EQ(stars.getArray().size(), 3u);  // the row of datatype 5 is not a named star
  EXPECT_EQ(str(stars.getArray()[0], "displayname"), "Aaa Zero");
  // 0 finds nothing although a record has HD 0; the first of two equal numbers wins.
  EXPECT_FALSE(stars.getDataForStar(0));
  EXPECT_FALSE(stars.getDataForStar(-3));
  // Sirius and Sirius B both carry HD 48915 in the fixture.
  ASSERT_TRUE(stars.getDataForStar(48915));
  EXPECT_EQ(str(*stars.getDataForStar(48915), "displayname"), "Sirius");
  // 12345 belongs to the row of datatype 5, which was left out of the list, so its number finds
  // nothing either.
  EXPECT_FALSE(stars.getDataForStar(12345));
}

TEST_F(CatalogueTest, NamedStarsAsALabelList) {
  // The reference matters: the edits below must reach the manager's own records, because
  // convertPlistToDat is called on the manager and takes only a folder.
  auto& stars = OVNamedStarData::getObject().getArray();
  stars[1]["rastring"] = "6:45.15";
  stars[1]["dec"] = -16.72;
  const std::string folder = ovtest::makeTempDir("labels");
  ASSERT_TRUE(OVNamedStarData::getObject().convertPlistToDat(folder));
  std::ifstream in(folder + "/starnamesTemp.dat");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("5   1\n"), std::string::npos);
  // The right ascension "6:45.15" is written without its colon as 645.15000, hours times 100 plus
  // minutes.
  EXPECT_NE(text.str().find("48915 645.15000 -16.72 0 1.00 39100 Sirius\n"), std::string::npos) << text.str();
  // A folder that does not exist makes the export return false.
  EXPECT_FALSE(OVNamedStarData::getObject().convertPlistToDat(folder + "/no/such/folder"));
}

TEST_F(CatalogueTest, OtherObjectsAreFoundByTheirId) {
  OVOtherData& other = OVOtherData::getObject();
  ASSERT_EQ(other.getArray().size(), 3u);
  ASSERT_TRUE(other.getDataForObject(2));
  // Two entries share id 2, and the first in the property list is returned.
  EXPECT_EQ(str(*other.getDataForObject(2), "bestname"), "Monolith");
  EXPECT_FALSE(other.getDataForObject(3));
}

TEST_F(CatalogueTest, MessierAndCaldwellNumbersByCatalogueType) {
  OVCatalogLookup& lookup = OVCatalogLookup::instance();
  struct Case {
    int number, type;
    const char* expected;
  };
  // Type 1 searches the Messier list and type 3 the Caldwell list. 31 with type 3 and 14 with type
  // 1 exist only in the other list, so they must yield null.
  const Case cases[] = {
      {31, 1, "M31"},  // the first of two entries with one number
      {1, 1, "M1"},   {14, 3, "C14"}, {31, 2, nullptr}, {31, 3, nullptr}, {14, 1, nullptr}, {2, 1, nullptr},
  };
  for (const Case& c : cases) {
    const ObjectRecord* r = lookup.getDataForCatalogNumber(c.number, c.type);
    if (!c.expected) {
      EXPECT_FALSE(r) << c.number << "/" << c.type;
    } else {
      // The assertion ends the test on a null record, before the next line dereferences it.
      ASSERT_TRUE(r) << c.number << "/" << c.type;
      EXPECT_EQ(str(*r, "bestname"), c.expected);
    }
  }
  const ObjectRecord* m31 = lookup.getDataForCatalogNumber(31, 1);
  // The property list has no such key, so the text is derived on loading; it also shows that the
  // position is the first M31's, not the duplicate's 0, 0.
  EXPECT_EQ(str(*m31, "ra_dec_string"), OVUtilsAngle::getRADecFormatted(0.1865, 0.7203));
}

TEST_F(CatalogueTest, MissingListsAreEmpty) {
  // The files must go before the first lookup, since SetUp has already written them and the lists
  // are read on use.
  for (const char* name : {"messier", "caldwell", "othercoolobjects"})
    std::filesystem::remove(m_Bundle + "/" + name + ".plist");
  EXPECT_FALSE(OVCatalogLookup::instance().getDataForCatalogNumber(31, 1));
  EXPECT_FALSE(OVCatalogLookup::instance().getCatalog(3));
  EXPECT_TRUE(OVOtherData::getObject().getArray().empty());
  // A list that appears later is read on the next lookup.
  writeBundlePlists();
  // The singletons are not reset in between, so an earlier failed read must not be kept as an
  // empty list.
  EXPECT_TRUE(OVCatalogLookup::instance().getDataForCatalogNumber(31, 1));
}
