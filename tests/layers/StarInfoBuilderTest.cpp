// The object record of a catalogue star built from its extended record.

#include <gtest/gtest.h>

#include "StarFilesFixture.h"
#include "catalogue/OVNamedStarData.h"
#include "core/CoreFixture.h"
#include "layers/StarInfoBuilder.h"

namespace X = ExtendedStarRecord;
using startest::Extended;

namespace {

// Each test builds records against a known list of named stars, so a proper name can come just
// from the HD numbers set here or in the test itself.
class StarInfo : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Named stars from a list of our own: HD 48915 is "Sirius".
    OVNamedStarData::getObject().getArray() = {ObjectRecord{{"hdnum", 48915}, {"displayname", "Sirius"}}};
  }
  void TearDown() override {
    // The list belongs to a shared object that SetUp and one of the tests overwrite. It is reset
    // before the base class tears down, so the replacement does not reach later tests.
    OVNamedStarData::resetForTesting();
    CoreTest::TearDown();
  }
  // A fresh builder for each record keeps keys of an earlier star out of the result. The default
  // id matters when a record holds no usable name or number: it then shows up as "Star 123456".
  static ObjectRecord build(const Extended& e, int64_t id = 123456) {
    StarInfoBuilder b;
    b.buildStarInfo(id, e.bytes);
    return b.getDictionary();
  }
  // A missing key reads as "<absent>", which keeps it apart from keys that are present and say
  // "none", "n/a" or "unknown".
  static std::string text(const ObjectRecord& r, const char* key) {
    auto v = ov::getString(r, key);
    return v ? *v : "<absent>";
  }
};

TEST_F(StarInfo, NamesFromProperNameDesignationAndNumbers) {
  // The blank after \x84 also ends the hex escape. Written without it, the C of CMa would be taken
  // as another hex digit.
  const std::string alphaCMa = "\x84 CMa";  // byte 132: alpha
  struct Case {
    const char* name;
    Extended record;
    const char* best;
    const char* nameKey;
    const char* proper;
  } cases[] = {
      {"a named star keeps its designation as the name",
       Extended().set<int32_t>(X::kHD, 48915).text(X::kDesignation, alphaCMa).set<int32_t>(X::kSAO, 151881), "Sirius",
       "\xCE\xB1 CMa", "Sirius"},
      {"designation, Greek letter decoded (byte 155: omega)",
       Extended().text(X::kDesignation, "\x9B Cyg").set<int32_t>(X::kSAO, 5), "\xCF\x89 Cyg", "\xCF\x89 Cyg",
       "<absent>"},
      {"four blanks: no designation, SAO", Extended().text(X::kDesignation, "    x").set<int32_t>(X::kSAO, 77),
       "SAO 77", "none", "<absent>"},
      {"no designation, SMAP", Extended().set<int32_t>(X::kSMAP, 4711), "SMAP 4711", "none", "<absent>"},
      {"nothing but an HD number not in the list: never SMAP 0",
       Extended().set<int32_t>(X::kHD, 99).set<int32_t>(X::kSMAP, 0), "HD 99", "none", "<absent>"},
      {"nothing at all", Extended().set<int32_t>(X::kSMAP, -5), "Star 123456", "none", "<absent>"},
      {"a designation filling all 12 bytes is cut there", Extended().text(X::kDesignation, "ABCDEFGHIJKLMNOP"),
       "ABCDEFGHIJKL", "ABCDEFGHIJKL", "<absent>"},
      {"bytes above 127 that are no Greek letter", Extended().text(X::kDesignation, "\xFF\x80 x"), "?? x", "?? x",
       "<absent>"},
  };
  // The cases fix an order of choice: the listed name beats the designation, and the designation
  // beats the SAO number. SMAP, HD and finally the id serve when nothing else is set, and an SMAP
  // of 0 or -5 counts as not set. The 16-letter designation runs on past its 12-byte field, so
  // reading must stop by length, not at a NUL.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = build(c.record);
    EXPECT_EQ(text(r, "bestname"), c.best);
    // "name" holds the designation alone. It stays "none" even when "bestname" falls back to a
    // catalogue number, and Sirius keeps its Greek-letter designation here.
    EXPECT_EQ(text(r, "name"), c.nameKey);
    EXPECT_EQ(text(r, "propername"), c.proper);
    EXPECT_EQ(ov::getInt(r, "datatype"), 3);
  }
}

TEST_F(StarInfo, GreekLettersAlphaToOmega) {
  // alpha..rho are U+03B1..U+03C1; sigma..omega follow the final sigma U+03C2.
  const struct {
    uint8_t byte;
    const char* letter;
  } cases[] = {{132, "\xCE\xB1"}, {148, "\xCF\x81"}, {149, "\xCF\x83"}, {155, "\xCF\x89"}};
  // The four codes are the ends of two runs. 132 to 148 map to U+03B1 to U+03C1, a step of 16 on
  // both sides; from 149 the offset grows by one. With the first offset 149 would give the final
  // sigma, U+03C2, instead of U+03C3.
  for (const auto& c : cases) {
    Extended e;
    e.bytes[X::kDesignation] = c.byte;
    // The byte is cast to int so that a failure prints its number and not a raw character.
    EXPECT_EQ(StarInfoBuilder::designation(e.bytes), c.letter) << int(c.byte);
  }
}

// The record stores scaled integers. Magnitudes, period and radial velocity are in hundredths
// (1250 gives 12.50), proper motion in thousandths (250 gives 0.250000), and a separation of 1000
// gives 2.00 arcsec. The light range is the difference of the two magnitudes: 12.50 - 3.50 = 9.00.
TEST_F(StarInfo, FieldsAndTheirUnknownValues) {
  struct Case {
    const char* name;
    Extended record;
    // Keys with the texts wanted for them; "<absent>" demands that the key is missing. That is how
    // a Mira without a period differs from a star that is not variable, whose period reads "n/a".
    std::vector<std::pair<const char*, const char*>> keys;
  } cases[] = {
      {"proper motion in RA 0, in Dec not 0",
       Extended().set<int32_t>(X::kProperMotionRA, 0).set<int32_t>(X::kProperMotionDec, 250),
       {{"ra_pmotion_ann", "unknown"}, {"dec_pmotion_ann", "0.250000 asec/year"}, {"dec_pmotion", "0.250000"}}},
      {"a Mira without a period",
       Extended().set<int16_t>(X::kVariableCode, 180),
       {{"var_code", "Mira"}, {"period", "<absent>"}, {"period_ann", "n/a"}}},
      {"not a variable",
       Extended(),
       {{"var_code", "not a variable"},
        {"period", "n/a"},
        {"min_mag", "-not supplied-"},
        {"max_mag", "n/a"},
        {"mag_range", "-not supplied-"},
        {"separation", "not a binary"},
        {"delta_mags", "n/a"}}},
      {"a code not listed", Extended().set<int16_t>(X::kVariableCode, 116), {{"var_code", "-unknown-"}}},
      {"light range",
       Extended().set<int16_t>(X::kMinimumMagnitude, 1250).set<int16_t>(X::kMaximumMagnitude, 350),
       {{"mag_range", "9.00"}, {"min_mag", "12.50"}, {"max_mag", "3.50"}}},
      {"period",
       Extended().set<int16_t>(X::kVariableCode, 190).set<int16_t>(X::kPeriod, 12345),
       {{"period", "123.45"}, {"period_ann", "123.45 days"}}},
      {"distance 0", Extended(), {{"distance", "0"}, {"distance_ann", "unknown"}}},
      {"distance", Extended().set<uint16_t>(X::kDistance, 6005), {{"distance", "600"}, {"distance_ann", "600 ly"}}},
      {"B-V unknown below -98", Extended().set<int16_t>(X::kBV, -99), {{"b_minus_v", "unknown"}}},
      {"B-V", Extended().set<int16_t>(X::kBV, -98), {{"b_minus_v", "-0.98"}}},
      {"double star",
       Extended().set<int16_t>(X::kSeparation, 1000).set<int16_t>(X::kDeltaMagnitude, 150),
       {{"separation", "2.00 arcsec"}, {"delta_mags", "1.50 mag"}}},
      {"classes and magnitude",
       Extended().text(X::kSpectralClass, "M1").text(X::kLuminosityClass, "Ia-Iab").set<int16_t>(X::kV, 50),
       {{"spec_class", "M1"},
        {"lum_class", "Ia-Iab"},
        {"mag", "0.50"},
        {"shortdesc", "Star: Star 123456 Mag: 0.50"},
        {"really_shortdesc", "Star 123456, 0.50 mag."}}},
      {"classes fill their fields without a NUL",
       Extended().text(X::kSpectralClass, "ABCDEFGHIJKLMNOPQRS"),
       {{"spec_class", "ABC"}, {"lum_class", "DEFGHIJKLMNOPQRS"}}},
      {"numbers",
       Extended().set<int32_t>(X::kHD, 5).set<int32_t>(X::kSAO, 0).set<int16_t>(X::kRadialVelocity, -1234),
       {{"hd_num", "5"},
        {"sao_num", "none"},
        {"smap_num", "none"},
        {"rad_vel", "-12.34"},
        {"rad_vel_ann", "-12.34 km/sec"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectRecord r = build(c.record);
    // The listed keys alone are compared, so a case says nothing about the other fields of its
    // record.
    for (auto [key, want] : c.keys) EXPECT_EQ(text(r, key), want) << key;
  }
}

// The record holds both angles in thousandths of a degree: 88793 is 88.793 degrees, and times
// pi/180 that is 1.549730.
TEST_F(StarInfo, PositionTextsInRadians) {
  // Betelgeuse: RA 88.793 deg, Dec +7.407 deg
  const ObjectRecord r =
      build(Extended().set<int32_t>(X::kRA, 88793).set<int32_t>(X::kDec, 7407).text(X::kDesignation, "\x84 Ori"));
  // The same angle is stored under three keys, and all three must carry the same six-decimal text.
  for (const char* key : {"ra", "raRads", "RA_Radians"}) EXPECT_EQ(text(r, key), "1.549730") << key;
  for (const char* key : {"dec", "decRads", "DEC_Radians"}) EXPECT_EQ(text(r, key), "0.129277") << key;
  EXPECT_EQ(text(r, "ra_dec_string"), text(r, "ra_hhmmss") + " / " + text(r, "dec_ddmmss"));
  // 88.793 / 15 = 5.9195 hours, which is 5 h and 55.17 minutes.
  EXPECT_EQ(text(r, "ra_hhmmss"), "5h55m");
  EXPECT_FALSE(ov::find(r, "abs_mag"));  // edition 1 only
}

TEST_F(StarInfo, DescriptionsStayWithinTheirBuffers) {
  // A 255-byte short description cut on a character boundary.
  std::string longName = std::string(247, 'a');
  // The name is 247 + 20 = 267 bytes. After the 6 bytes of "Star: " the plain letters end at byte
  // 253, so byte 254 is the first half of an alpha. A cut at exactly 254 bytes would split that
  // letter.
  for (int i = 0; i < 10; ++i) longName += "\xCE\xB1";  // alpha, 2 bytes each
  OVNamedStarData::getObject().getArray() = {ObjectRecord{{"hdnum", 7}, {"displayname", longName}}};
  const ObjectRecord r = build(Extended().set<int32_t>(X::kHD, 7));
  const std::string shortdesc = text(r, "shortdesc");
  // 254 bytes and the closing NUL make up the 255.
  EXPECT_LE(shortdesc.size(), 254u);
  EXPECT_EQ(shortdesc.substr(0, 6), "Star: ");
  EXPECT_NE(static_cast<unsigned char>(shortdesc.back()), 0xCE);  // no half letter at the end
  // The limit applies to the description; the name itself is kept whole.
  EXPECT_EQ(text(r, "bestname"), longName);
}

}  // namespace
