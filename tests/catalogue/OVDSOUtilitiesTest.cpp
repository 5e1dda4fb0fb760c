// Preparation of deep-sky records: position from the texts, names and label,
// numbers, type text and constellation name.

#include <cmath>

#include "CatalogueFixture.h"
#include "astro/OVUtilsAngle.h"
#include "catalogue/OVConstellationNames.h"
#include "platform/foundation/Log.h"

namespace {

struct PositionCase {
  const char* ra;
  const char* dec;
  double expectedRA;  // NaN: the stored value stays
  double expectedDec;
};

}  // namespace

TEST_F(CatalogueTest, PositionTextsBecomeRadians) {
  const double nan = std::nan("");
  const PositionCase cases[] = {
      {"00h 42m 44.3s", "+41d 16m 09s", 0.186481158, 0.720282838},
      {"00h 42m 44.3s", "-00d 30m 00s", 0.186481158, -0.008726646},  // south although the degrees are 0
      {"23h 59m 59.9s", "-89d 59m 59s", 6.283178, -1.570791},
      {"12h 00m 00.0s", "+00d 00m 00s", 3.141592654, 0.0},
      {"12h 00m  5.0s", "+05d 00m  1s", 3.141956, 0.087271},  // blanks inside a field
      // Malformed texts keep the stored position (1.5 and -0.25 below).
      {"", "", nan, nan},
      {"0h 42m 44.3s", "+41d 16m", nan, nan},       // shifted, short
      {"00h 42m 44.", "+41d 16m 0", nan, nan},      // too short for the seconds field
      {"00h 75m 00.0s", "+41d 61m 09s", nan, nan},  // minutes out of range
      {"24h 00m 00.0s", "+91d 00m 00s", nan, nan},  // hours, degrees out of range
      {"ab:cd:ef.gh", "+4x:16:09", nan, nan},       // not numbers
      {"00h 42m 4-.3s", "++1d 16m 09s", nan, nan},
  };
  OVDSOUtilities* u = OVDSOUtilities::getObject(true);
  for (const PositionCase& c : cases) {
    ObjectRecord r{{"RA_HHMMSS", c.ra}, {"DEC_DDMMSS", c.dec}, {"RA_Radians", "1.5"}, {"decRads", -0.25}};
    u->massageData(r);
    const double ra = std::isnan(c.expectedRA) ? 1.5 : c.expectedRA;
    const double dec = std::isnan(c.expectedDec) ? -0.25 : c.expectedDec;
    for (const char* key : {"RA_Radians", "ra", "raRads"}) EXPECT_NEAR(num(r, key), ra, 1e-6) << c.ra << " " << key;
    for (const char* key : {"DEC_Radians", "dec", "decRads"})
      EXPECT_NEAR(num(r, key), dec, 1e-6) << c.dec << " " << key;
    EXPECT_TRUE(ov::find(r, "ra")->isNumber());
    EXPECT_EQ(str(r, "ra_dec_string"), OVUtilsAngle::getRADecFormatted(ra, dec));
  }
}

// Malformed texts over stored radians no text can show (NaN, 1e300): the
// position text is a placeholder and the warning names the object.
TEST_F(CatalogueTest, UnshowableStoredPositionsGiveAPlaceholderText) {
  static int warnings;
  warnings = 0;
  ov::setLogSink([](ov::LogLevel level, const std::string& line) {
    warnings += level == ov::LogLevel::Warning && line.find("M99") != std::string::npos;
  });
  for (const char* stored : {"1e300", "nan", "-inf"}) {
    ObjectRecord r{{"uuid", "M99"},        {"RA_HHMMSS", "x"},   {"DEC_DDMMSS", "y"},
                   {"RA_Radians", stored}, {"DEC_Radians", 0.5}, {"visualMag", 1e300}};
    OVDSOUtilities::getObject(true)->massageData(r);
    EXPECT_EQ(str(r, "ra_dec_string"), "--h--m / 28˚38'") << stored;
    EXPECT_EQ(num(r, "mag"), 0.0) << stored;
  }
  ov::setLogSink(nullptr);
  EXPECT_EQ(warnings, 6);  // the right ascension and the declination of each
}

TEST_F(CatalogueTest, NamesAndLabelOfADeepSkyRecord) {
  struct Case {
    ObjectRecord in;
    const char* label;
    const char* combo;      // nullptr: no key
    const char* safeCombo;  // nullptr: no key
  };
  const Case cases[] = {
      {{{"bestname", "M31"}}, "M31", nullptr, nullptr},
      {{{"bestname", "M31"}, {"propername", ""}}, "M31 - ", "M31 - ", nullptr},
      {{{"bestname", "M31"}, {"safepropername", "Andromeda"}}, "M31 - Andromeda", nullptr, "M31 - Andromeda"},
      {{{"bestname", "M31"}, {"propername", "Great Nebula"}, {"safepropername", "Andromeda"}},
       "M31 - Great Nebula",
       "M31 - Great Nebula",
       "M31 - Andromeda"},
  };
  for (const Case& c : cases) {
    ObjectRecord r = c.in;
    OVDSOUtilities::getObject(true)->massageData(r);
    EXPECT_EQ(str(r, "name"), "M31");
    EXPECT_EQ(str(r, "really_shortdesc"), c.label);
    EXPECT_EQ(str(r, "comboname"), c.combo ? c.combo : "<absent>");
    EXPECT_EQ(str(r, "safecomboname"), c.safeCombo ? c.safeCombo : "<absent>");
  }
}

TEST_F(CatalogueTest, NumbersTypeTextAndConstellationOfADeepSkyRecord) {
  ObjectRecord r{{"visualMag", "3.44"},
                 {"distanceKLY", "2500"},
                 {"subClass", "Gxy"},
                 {"constellationAbbr", "And"},
                 {"shortdesc", "old"}};
  OVDSOUtilities::getObject(true)->massageData(r);
  EXPECT_FLOAT_EQ(static_cast<float>(num(r, "mag")), 3.44f);
  EXPECT_TRUE(ov::find(r, "mag")->isNumber());
  EXPECT_FLOAT_EQ(static_cast<float>(num(r, "distance")), 2500.0f);
  EXPECT_EQ(str(r, "displaytype"), "Galaxy");
  EXPECT_EQ(str(r, "shortdesc"), "Galaxy");
  EXPECT_EQ(str(r, "constellation"), "Andromeda");

  // Unknown class, class without a type text, unknown abbreviation, no numbers.
  for (const char* subClass : {"Zzz", "OC"}) {
    ObjectRecord s{{"subClass", subClass}, {"shortdesc", "old"}, {"constellationAbbr", "Ser"}};
    OVDSOUtilities::getObject(true)->massageData(s);
    EXPECT_EQ(str(s, "shortdesc"), "old");
    EXPECT_FALSE(ov::find(s, "displaytype"));
    EXPECT_FALSE(ov::find(s, "constellation"));
    EXPECT_EQ(num(s, "mag"), 0.0);
    EXPECT_EQ(num(s, "distance"), 0.0);
  }
}

TEST_F(CatalogueTest, DeepSkyUtilitiesExistOnlyOnceCreated) {
  EXPECT_EQ(OVDSOUtilities::getObject(false), nullptr);
  OVDSOUtilities* made = OVDSOUtilities::getObject(true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(OVDSOUtilities::getObject(false), made);
  EXPECT_EQ(OVDSOUtilities::getObject(true), made);
  EXPECT_TRUE(made->loadImage("anything.png"));
}

TEST(ConstellationNames, TheTableHoldsEveryConstellationByItsAbbreviation) {
  const ov::Dict& names = OVConstellationNames::getLocalizedNames();
  EXPECT_EQ(names.size(), 89u);
  EXPECT_EQ(OVConstellationNames::englishNames().size(), 89u);
  EXPECT_EQ(str(names, "SerCp"), "Serpens Caput");
  EXPECT_EQ(str(names, "SerCd"), "Serpens Cauda");
  EXPECT_FALSE(ov::find(names, "Ser"));
  EXPECT_FALSE(ov::find(names, "CVN"));  // keys are case-sensitive
  EXPECT_EQ(str(names, "CVn"), "Canes Venatici");
  EXPECT_EQ(str(names, "Leo"), "Leo");
  EXPECT_EQ(str(names, "Ara"), "Ara");
  // Three keys read otherwise in English; the keys themselves stay.
  EXPECT_EQ(str(names, "Cap"), "Capricornus");
  EXPECT_EQ(str(names, "CrA"), "Corona Australis");
  EXPECT_EQ(str(names, "PsA"), "Piscis Austrinus");
  EXPECT_EQ(std::string(OVConstellationNames::englishNames()[15].second), "Capricorn");
  EXPECT_EQ(std::string(OVConstellationNames::englishNames().front().first), "And");
  EXPECT_EQ(std::string(OVConstellationNames::englishNames().back().first), "Vul");
}
