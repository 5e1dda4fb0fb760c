// Invariants of the committed built-in sky data (issue 8): the SQLite catalogue
// "OV_CONSOLIDATED_DATA.sql", the star files "ic_stars_11.0.64.v3.bin/.ed", the label
// lists and the property lists. Formats: docs/data-formats.md.

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "catalogue/OVConstellationNames.h"

namespace {

// The directory comes from the build as a macro. kCatalogue is built from this string during
// static initialisation, which runs top to bottom within a file, so this definition must stay
// above it.
const std::string kResources = OV_RESOURCES_DIR;
const std::string kCatalogue = kResources + "/OV_CONSOLIDATED_DATA.sql";

// Shares one read-only connection among all tests of the suite, so the tests cannot alter the data
// or depend on each other's order. The helpers turn query results into texts, one number or a set
// of column names.
class BuiltInCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the create flag, SQLite reports an error for a missing file instead of making an
    // empty database, so a wrong path fails here and not later as missing tables.
    ASSERT_EQ(sqlite3_open_v2(kCatalogue.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << kCatalogue;
  }
  static void TearDownTestSuite() {
    // A connection with unfinalised statements does not close, so each statement prepared in these
    // tests is finalised where it was made.
    sqlite3_close(db_);
    db_ = nullptr;
  }

  // Runs a query and returns every row as texts (NULL as "<null>").
  static std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    // A failed prepare leaves the statement null. The failure is already recorded with its SQL and
    // message, and the caller gets an empty result.
    if (!st) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        // SQLite owns the text and may release it at the next step, so it is copied at once. The
        // "<null>" marker keeps NULL apart from an empty text.
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>");
      }
      out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
  }
  // For queries that give a single whole number. With no row it returns -1, which none of the
  // counts here expects. A NULL result would reach stoll as "<null>" and throw, so aggregates such
  // as max need a table with rows.
  static long long scalar(const std::string& sql) {
    auto r = rows(sql);
    EXPECT_EQ(r.size(), 1u) << sql;
    return r.empty() ? -1 : std::stoll(r[0][0]);
  }
  static std::set<std::string> columns(const std::string& table) {
    std::set<std::string> out;
    // An unknown table gives no rows and so an empty set, which is how callers detect it. The name
    // is passed as a quoted string, so "attributed objects" works despite its space.
    for (auto& r : rows("SELECT name FROM pragma_table_info('" + table + "')")) out.insert(r[0]);
    return out;
  }

  static sqlite3* db_;
};
sqlite3* BuiltInCatalogue::db_ = nullptr;

// One-way check: a column listed here must exist, while extra columns in the database are
// accepted. A column that a query starts to read belongs in this map.
TEST_F(BuiltInCatalogue, TablesAndColumnsThePartsQueryExist) {
  const std::map<std::string, std::vector<std::string>> need = {
      {"Constellations",
       {"id", "uuid", "bestname", "propername", "RA_Radians", "DEC_Radians", "datatype", "fov", "skyImageFile",
        "thumbnail"}},
      {"SimpleStarlikeObjects",
       {"uuid", "bestname", "propername", "displayname", "RA_Radians", "DEC_Radians", "datatype", "hdnum", "visualMag",
        "constellation", "shortdesc", "longdesc"}},
      {"DSO", {"uuid",       "ngcID",       "messierID",      "caldwellID",
               "bestname",   "propername",  "safepropername", "subClass",
               "rating",     "datatype",    "RA_HHMMSS",      "DEC_DDMMSS",
               "RA_Radians", "DEC_Radians", "visualMag",      "longdesc",
               "favorite",   "viewed",      "distanceKLY",    "constellationAbbr",
               "objClass",   "sizeMxM",     "skyImageFile",   "mediumGeneralImage",
               "sizehint",   "icID"}},
      {"ICStars", {"uuid", "sao", "hdnum", "hip", "propername", "RA_Radians", "DEC_Radians"}},
      {"MeteorShowers", {"uuid", "bestname", "propername", "datatype", "RA_Radians", "DEC_Radians"}},
      {"PlanetsAndMoons",
       {"ordering", "uuid", "parent", "searchname", "datatype", "displayname", "bestname", "albedo",
        "gravity_earth_rel", "gravity_ms2", "mass_earth_rel", "rotational_period", "year", "day", "diameter_miles",
        "inclination", "spectral_class", "distance_ave_au", "surface_temp"}},
      {"SurfaceFeatures",
       {"name", "englishName", "type", "subtype", "parentObjectID", "latitude", "longitude", "size", "masterScale"}},
      {"attributed objects",
       {"uuid", "favorite", "viewed", "locked", "bestname", "subClass", "propername", "datatype", "description",
        "comboname", "shortdesc", "RA_Radians", "DEC_Radians"}},
  };
  for (auto& [table, cols] : need) {
    auto have = columns(table);
    // A missing table ends the test with one message; otherwise each of its columns would be
    // reported as missing too.
    ASSERT_FALSE(have.empty()) << "missing table " << table;
    for (auto& c : cols) EXPECT_TRUE(have.count(c)) << table << "." << c;
  }
}

// Preparing compiles the SQL and resolves table and column names without running it, so a renamed
// column fails here whatever the rows hold. The union also needs the same number of columns in
// each part: the star table fills its six with sao in the place of bestname and hdnum in the place
// of datatype.
TEST_F(BuiltInCatalogue, TheLiteralQueriesOfThePartsPrepare) {
  // The NGC collection, the Messier/Caldwell form and the lists, and find-by-name's union.
  const char* queries[] = {
      "SELECT ngcID, messierID, caldwellID, bestname, propername, safepropername, subClass, uuid, "
      "rating, datatype, RA_HHMMSS, DEC_DDMMSS, visualMag, longdesc, favorite, viewed, distanceKLY, "
      "constellationAbbr, objClass, sizeMxM, skyImageFile, mediumGeneralImage, sizehint from DSO "
      "where messierID IS NULL AND caldwellID = 0 ORDER BY ngcID asc",
      "SELECT messierID, ngcID, bestname, propername, safepropername, subClass, uuid, rating, datatype, "
      "RA_HHMMSS, DEC_DDMMSS, visualMag, longdesc, favorite, viewed, distanceKLY, constellationAbbr, "
      "objClass, sizeMxM, skyImageFile, mediumGeneralImage, messierID from DSO where messierID>0 "
      "ORDER BY messierID asc",
      "SELECT * from Constellations WHERE datatype=6",
      "SELECT * from Constellations WHERE datatype=7 ORDER BY bestname asc",
      "SELECT * FROM SimpleStarlikeObjects WHERE datatype=3 ORDER BY displayname asc",
      "SELECT * FROM PlanetsAndMoons ORDER BY ordering asc",
      "SELECT * FROM SurfaceFeatures WHERE parentObjectID=101 AND type=1 AND size>=8",
      "SELECT RA_Radians, DEC_Radians, bestname, propername, uuid, datatype FROM Constellations "
      "UNION ALL SELECT RA_Radians, DEC_Radians, bestname, propername, uuid, datatype FROM DSO "
      "UNION ALL SELECT RA_Radians, DEC_Radians, bestname, propername, uuid, datatype FROM SimpleStarlikeObjects "
      "UNION ALL SELECT RA_Radians, DEC_Radians, bestname, propername, uuid, datatype FROM MeteorShowers "
      "UNION ALL SELECT RA_Radians, DEC_Radians, sao, propername, uuid, hdnum FROM ICStars",
  };
  for (const char* q : queries) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, q, -1, &st, nullptr), SQLITE_OK) << q << ": " << sqlite3_errmsg(db_);
    sqlite3_finalize(st);
  }
}

TEST_F(BuiltInCatalogue, CarriesAVersionNumber) {
  long long v = scalar("PRAGMA user_version");
  EXPECT_GE(v, 1);
  auto r = rows("SELECT value FROM catalogue_info WHERE key='version'");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(std::stoll(r[0][0]), v);
}

TEST_F(BuiltInCatalogue, TheMoonsSurfaceFeaturesComeFromTheGazetteer) {
  // Type 1 named craters, 7 maria, lakes, bays and marshes with English
  // names, 2 landing sites; all on the Moon (101), longitude east positive.
  struct Row {
    const char* name;
    int type;
    const char* englishName;
    double latitude, longitude, size;
  };
  // A null English name means the column itself must be NULL, as for the two craters. The landing
  // site repeats its own name there and has size 0.
  const Row expected[] = {
      {"Tycho", 1, nullptr, -43.3, -11.22, 85.29},
      {"Copernicus", 1, nullptr, 9.62, -20.08, 96.07},
      {"Mare Crisium", 7, "Sea of Crises", 16.18, 59.1, 555.92},
      {"Oceanus Procellarum", 7, "Ocean of Storms", 20.67, -56.68, 2592.24},
      {"Sinus Iridum", 7, "Bay of Rainbows", 45.01, -31.67, 249.29},
      {"Apollo 11", 2, "Apollo 11", 0.6741, 23.473, 0},
  };
  for (const Row& e : expected) {
    auto r = rows(std::string("SELECT type, englishName, latitude, longitude, size, masterScale, parentObjectID "
                              "FROM SurfaceFeatures WHERE name='") +
                  e.name + "'");
    // Exactly one row also shows that the name is not used twice; the checks after it read row 0
    // without looking further.
    ASSERT_EQ(r.size(), 1u) << e.name;
    EXPECT_EQ(std::stoi(r[0][0]), e.type) << e.name;
    EXPECT_EQ(r[0][1], e.englishName ? e.englishName : "<null>") << e.name;
    EXPECT_NEAR(std::stod(r[0][2]), e.latitude, 1e-9) << e.name;
    EXPECT_NEAR(std::stod(r[0][3]), e.longitude, 1e-9) << e.name;
    EXPECT_NEAR(std::stod(r[0][4]), e.size, 1e-9) << e.name;
    EXPECT_EQ(std::stod(r[0][5]), 1.0) << e.name;
    EXPECT_EQ(std::stoi(r[0][6]), 101) << e.name;
  }
  // Lettered satellite craters and other landforms are left out; every
  // water feature has its English name.
  EXPECT_EQ(scalar("SELECT count(*) FROM SurfaceFeatures WHERE name IN ('Abbe H', 'Mons Hadley', 'Rima Hadley')"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM SurfaceFeatures WHERE type=7 AND (englishName IS NULL OR englishName='')"), 0);
  // Uses the same size limit of 8 as the crater query prepared above, so that query has a large
  // result and not just a valid form.
  EXPECT_GT(scalar("SELECT count(*) FROM SurfaceFeatures WHERE type=1 AND size>=8"), 1000);
  EXPECT_GE(scalar("SELECT count(*) FROM SurfaceFeatures WHERE type=7 AND size>=160"), 30);
  EXPECT_GE(scalar("SELECT count(*) FROM SurfaceFeatures WHERE type=2"), 6);
}

TEST_F(BuiltInCatalogue, ConstellationsAndAsterisms) {
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE datatype=6"), 89);  // Serpens in two
  // The two Serpens rows share one abbreviation in this table, hence 89 rows but 88 distinct
  // values.
  EXPECT_EQ(scalar("SELECT count(DISTINCT abbreviation) FROM Constellations WHERE datatype=6"), 88);
  // The id tells the two kinds apart: 0 to 99 for constellations, 100 to 199 for asterisms.
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE datatype=6 AND (id<0 OR id>99)"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE datatype=7 AND (id<100 OR id>199)"), 0);
  EXPECT_GE(scalar("SELECT count(*) FROM Constellations WHERE datatype=7"), 10);
  // With ids from 0 to 199 this places the identifiers at 9700 to 9899, just below the meteor
  // showers, which start at 9900, and the deep-sky objects, which start at 10000.
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE uuid != id + 9700"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE fov IS NULL OR fov <= 0 OR fov > 180"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE bestname='Orion' AND datatype=6"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM Constellations WHERE bestname='Big Dipper' AND datatype=7"), 1);
}

TEST_F(BuiltInCatalogue, DeepSkyCatalogues) {
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE messierID>0"), 110);
  EXPECT_EQ(scalar("SELECT count(DISTINCT messierID) FROM DSO WHERE messierID>0"), 110);
  // The || operator joins texts, so a minimum of 1 and a maximum of 110 give "1110", read back as
  // the number 1110. Together with 110 distinct values this means that each Messier number from 1
  // to 110 occurs once.
  EXPECT_EQ(scalar("SELECT min(messierID) || max(messierID) FROM DSO WHERE messierID>0"), 1110);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE caldwellID>0"), 109);
  EXPECT_EQ(scalar("SELECT count(DISTINCT caldwellID) FROM DSO WHERE caldwellID>0"), 109);
  // NULL versus 0 as the queries expect: messierID NULL when none, caldwellID 0 when none.
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE messierID = 0"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE caldwellID IS NULL"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE messierID>0 AND caldwellID>0"), 0);
  EXPECT_GT(scalar("SELECT count(*) FROM DSO WHERE messierID IS NULL AND caldwellID = 0"), 10000);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE datatype != 1"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE uuid < 10000 OR uuid > 99999"), 0);
  auto m31 = rows("SELECT bestname, ngcID, propername, constellationAbbr FROM DSO WHERE messierID=31");
  ASSERT_EQ(m31.size(), 1u);
  EXPECT_EQ(m31[0][0], "M31");
  EXPECT_EQ(m31[0][1], "224");
  EXPECT_EQ(m31[0][2], "Andromeda Galaxy");
  EXPECT_EQ(m31[0][3], "And");
  // Both conditions describe the North America Nebula. Two separate entries for it would give 2,
  // and a missing one 0.
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE bestname='NGC 7000' OR caldwellID=20"), 1);
}

// Every deep-sky object's constellation has a name in the name table, Serpens
// included: its halves are "SerCp" and "SerCd", never the bare "Ser".
TEST_F(BuiltInCatalogue, DeepSkyConstellationsAreInTheNameTable) {
  const ov::Dict& names = OVConstellationNames::getLocalizedNames();
  for (const auto& row : rows("SELECT DISTINCT constellationAbbr FROM DSO"))
    EXPECT_TRUE(ov::find(names, row[0])) << "constellationAbbr " << row[0];
  // The ordering puts M5 at index 0 and M16 at index 1, which the checks below rely on.
  auto serpens = rows("SELECT bestname, constellationAbbr FROM DSO WHERE messierID IN (5, 16) ORDER BY messierID");
  ASSERT_EQ(serpens.size(), 2u);
  EXPECT_EQ(serpens[0][1], "SerCp") << "M5 lies in the head";
  EXPECT_EQ(serpens[1][1], "SerCd") << "M16 lies in the tail";
}

// Reading the position texts as the catalogue wrapper does must give the stored radians.
TEST_F(BuiltInCatalogue, PositionTextsMatchTheRadians) {
  auto r = rows("SELECT RA_HHMMSS, DEC_DDMMSS, RA_Radians, DEC_Radians, uuid FROM DSO");
  ASSERT_GT(r.size(), 10000u);
  for (auto& row : r) {
    const std::string& ra = row[0];
    const std::string& de = row[1];
    // The fixed positions read below need these lengths: the seconds of right ascension end at
    // character 12, those of declination at character 11. A shorter text would lose digits or make
    // substr throw.
    ASSERT_GE(ra.size(), 12u) << row[4];
    ASSERT_GE(de.size(), 11u) << row[4];
    double h = std::stoi(ra.substr(0, 2)), m = std::stoi(ra.substr(4, 2)), s = std::stod(ra.substr(8, 4));
    // One hour is 15 degrees and one minute a quarter of a degree. For 5 h 35 m 30 s that is 75 +
    // 35.5 * 0.25 = 83.875 degrees, about 1.4639 radians.
    double raRad = (15 * h + (m + s / 60) * 0.25) / 57.29577951308232;
    double d = std::stod(de.substr(0, 3)), dm = std::stoi(de.substr(5, 2)), ds = std::stod(de.substr(8, 3));
    // The size is built first and the sign taken from the text, because degrees of "-00" have no
    // usable sign as a number: -00 degrees 30 minutes must give -0.5 degrees, and a test for d < 0
    // would miss it.
    double decRad = (std::fabs(d) + (dm + ds / 60) / 60) / 57.29577951308232;
    if (de[0] == '-') decRad = -decRad;
    // A tenth of a second of right ascension is about 7e-6 radians, so this tolerance holds only
    // if the stored radians were worked out from the same rounded texts. Changing one column means
    // changing the other.
    EXPECT_NEAR(raRad, std::stod(row[2]), 1e-12) << row[4];
    EXPECT_NEAR(decRad, std::stod(row[3]), 1e-12) << row[4];
    EXPECT_LE(h, 23);
    EXPECT_LE(m, 59);
    EXPECT_LT(s, 60.0);
    EXPECT_LE(dm, 59);
    EXPECT_LT(ds, 60.0);
  }
}

TEST_F(BuiltInCatalogue, IdentifiersAreUniqueAndInTheirRanges) {
  EXPECT_EQ(scalar("SELECT count(*) FROM PlanetsAndMoons WHERE uuid < 100 OR uuid > 1499"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM PlanetsAndMoons WHERE uuid = 101 AND searchname='moon'"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM PlanetsAndMoons"), 34);  // Sun, Moon, 9 planets, 23 moons
  // The named stars use the same range as the star table because they share its identifiers.
  EXPECT_EQ(scalar("SELECT count(*) FROM SimpleStarlikeObjects WHERE uuid < 100000 OR uuid > 19999999"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM ICStars WHERE uuid < 100000 OR uuid > 19999999"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM MeteorShowers WHERE uuid < 9900 OR uuid > 9999 OR datatype != 8"), 0);
  // one identifier, one object, across every table
  EXPECT_EQ(scalar("SELECT count(*) - count(DISTINCT uuid) FROM ("
                   "SELECT uuid FROM Constellations UNION ALL SELECT uuid FROM DSO UNION ALL "
                   "SELECT uuid FROM ICStars UNION ALL SELECT uuid FROM MeteorShowers UNION ALL "
                   "SELECT uuid FROM PlanetsAndMoons)"),
            0);
  EXPECT_EQ(scalar("SELECT count(*) FROM \"attributed objects\""), 0);
}

TEST_F(BuiltInCatalogue, PositionsAndMagnitudesAreInRange) {
  // Right ascension runs from 0 up to but not including a full turn, since a full turn is the same
  // direction as 0. Declination includes both poles.
  for (const char* t : {"Constellations", "SimpleStarlikeObjects", "DSO", "ICStars", "MeteorShowers"}) {
    std::string q = std::string("SELECT count(*) FROM ") + t +
                    " WHERE RA_Radians IS NULL OR RA_Radians < 0 OR RA_Radians >= 6.283185307179586"
                    " OR DEC_Radians < -1.5707963267948966 OR DEC_Radians > 1.5707963267948966";
    EXPECT_EQ(scalar(q), 0) << t;
  }
  EXPECT_EQ(scalar("SELECT count(*) FROM SimpleStarlikeObjects WHERE visualMag < -1.6 OR visualMag > 15"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE visualMag IS NOT NULL AND (visualMag < -1 OR visualMag > 25)"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM DSO WHERE visualMag = 0"), 0);  // unknown is NULL, not 0
}

TEST_F(BuiltInCatalogue, NamedStarsAreInTheStarTables) {
  EXPECT_GE(scalar("SELECT count(*) FROM SimpleStarlikeObjects WHERE datatype=3"), 400);
  // The left join keeps named stars without a partner, whose i.uuid is then NULL, so one count
  // covers both missing stars and stars whose right ascension differs between the tables.
  EXPECT_EQ(scalar("SELECT count(*) FROM SimpleStarlikeObjects s LEFT JOIN ICStars i ON s.uuid=i.uuid "
                   "WHERE i.uuid IS NULL OR abs(i.RA_Radians - s.RA_Radians) > 1e-9"),
            0);
  // IS NOT compares NULL as a value: two stars without an HD number agree, while a number against
  // NULL counts as a difference. With != the latter would be skipped.
  EXPECT_EQ(scalar("SELECT count(*) FROM SimpleStarlikeObjects s JOIN ICStars i ON s.uuid=i.uuid "
                   "WHERE s.hdnum IS NOT i.hdnum"),
            0);
  auto sirius = rows("SELECT hdnum, visualMag FROM SimpleStarlikeObjects WHERE displayname='Sirius'");
  ASSERT_EQ(sirius.size(), 1u);
  EXPECT_EQ(sirius[0][0], "48915");
  EXPECT_LT(std::stod(sirius[0][1]), -1.3);
}

// ---------------------------------------------------------------- star files

std::vector<char> readFile(const std::string& path) {
  // A file that cannot be opened gives an empty vector, not an error, so callers must check the
  // size or the parsed result.
  std::ifstream f(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}
// Copies the bytes because the records put numbers at unaligned offsets; 113-byte records make
// that unavoidable. The value is taken in the machine's own byte order, and nothing checks the
// offset, so callers must have checked the file size first.
template <typename T>
T at(const std::vector<char>& d, size_t off) {
  T v;
  std::memcpy(&v, d.data() + off, sizeof v);
  return v;
}
// The cast cuts towards zero, so with stars on a sphere of radius 23936 the quotient stays within
// -4 to 4 and the index within 0 to 8. For example -23936 / 5120 = -4.675 becomes -4, index 0;
// rounding down would give -1. The middle index 4 spans both sides of zero.
int axisIndex(float c) { return static_cast<int>(c / 5120.0f) + 4; }

TEST_F(BuiltInCatalogue, StarFilesKeepTheCellInvariantAndMatchTheTables) {
  auto bin = readFile(kResources + "/ic_stars_11.0.64.v3.bin");
  auto ed = readFile(kResources + "/ic_stars_11.0.64.v3.ed");
  // The file is 6 bytes of header, 1000 cell records of 32 bytes, then 32 bytes for each star.
  // This check must come first, as the unsigned subtractions below would wrap around for a shorter
  // file.
  ASSERT_GT(bin.size(), 6u + 32000u);
  ASSERT_EQ((bin.size() - 6 - 32000) % 32, 0u);
  size_t n = (bin.size() - 6 - 32000) / 32;
  ASSERT_EQ(ed.size(), 6 + 113 * n);
  EXPECT_EQ(static_cast<long long>(n), scalar("SELECT count(*) FROM ICStars"));
  // Identifiers count up from 100000 in record order, so the last of n stars has 100000 + n - 1.
  // The lookups below use this to turn an identifier into a record index.
  EXPECT_EQ(scalar("SELECT max(uuid) FROM ICStars"), 100000 + static_cast<long long>(n) - 1);
  std::vector<int> counts(1000, 0);
  for (size_t i = 0; i < n; ++i) {
    size_t off = 6 + 32000 + 32 * i;
    float x = at<float>(bin, off), y = at<float>(bin, off + 4), z = at<float>(bin, off + 8);
    // The three indices become the decimal digits of the cell number: a star at x = 23936, y = 0,
    // z = 0 has indices 8, 4 and 4 and lies in cell 844.
    int cell = 100 * axisIndex(x) + 10 * axisIndex(y) + axisIndex(z);
    // Fatal on purpose, since the cell is used as an index into counts right after.
    ASSERT_GE(cell, 0);
    ASSERT_LT(cell, 1000);
    counts[cell]++;
    EXPECT_GT(static_cast<unsigned char>(bin[off + 15]), 0) << i;
    // the extended record holds the same star; the magnitude code is the star's own, also
    // fainter than V 11.0 (code 130)
    size_t e = 6 + 113 * i;
    // The code counts tenths of a magnitude from -2.0, so 130 means 11.0; the extended record has
    // hundredths. Half a step is 0.05, and the extra 0.001 absorbs rounding. The unsigned cast
    // matters because codes above 127 would turn negative in a signed char.
    EXPECT_NEAR(static_cast<unsigned char>(bin[off + 14]) / 10.0 - 2.0, at<int16_t>(ed, e + 72) / 100.0, 0.051) << i;
    EXPECT_EQ(at<int32_t>(bin, off + 28), at<int32_t>(ed, e)) << i;  // HD
    // The extended record stores angles in thousandths of a degree. At radius 23936 one such step
    // is about 0.42 units, so the tolerance of 1.0 below allows for the rounding but not for a
    // different star.
    double ra = at<int32_t>(ed, e + 52) / 1000.0 * std::numbers::pi / 180.0;
    double dec = at<int32_t>(ed, e + 56) / 1000.0 * std::numbers::pi / 180.0;
    EXPECT_NEAR(x, 23936.0 * std::cos(dec) * std::cos(ra), 1.0) << i;
    EXPECT_NEAR(z, 23936.0 * std::sin(dec), 1.0) << i;
    int32_t n16 = at<int32_t>(ed, e + 48);
    EXPECT_GE(n16, 1);
    EXPECT_LE(n16, 12);
  }
  // Each cell record starts with its number of stars. Empty cells are compared too and must hold
  // 0.
  for (int c = 0; c < 1000; ++c) EXPECT_EQ(at<int16_t>(bin, 6 + 32 * c), counts[c]) << "cell " << c;

  // Sirius: the named star's identifier leads to its extended record.
  auto s = rows("SELECT uuid FROM SimpleStarlikeObjects WHERE displayname='Sirius'");
  ASSERT_EQ(s.size(), 1u);
  size_t e = 6 + 113 * (std::stoul(s[0][0]) - 100000);
  EXPECT_EQ(at<int32_t>(ed, e), 48915);
  EXPECT_EQ(static_cast<unsigned char>(ed[e + 12]), 132);  // alpha
  // Building a string from a pointer reads up to a zero byte, so the text fields in the record
  // must be terminated.
  EXPECT_EQ(std::string(&ed[e + 13]), " CMa");
  EXPECT_NEAR(at<int16_t>(ed, e + 72) / 100.0, -1.44, 0.05);
  EXPECT_EQ(std::string(&ed[e + 76]), "A1");

  // Spectral types with subclass ranges, uncertainty marks and a "+" keep their luminosity class.
  struct TypeCase {
    int hd;
    const char* spectral;
    const char* luminosity;
  };
  // The spectral field starts 3 bytes before the luminosity field, leaving room for two characters
  // and the terminator. "M1-2Ia-Iab" is therefore stored as "M1" and "Ia-Iab", with the end of the
  // range dropped.
  const TypeCase types[] = {
      {39801, "M1", "Ia-Iab"},  // Betelgeuse, M1-2Ia-Iab
      {8890, "F7", "Ib-II"},    // Polaris, F7:Ib-II
      {48915, "A1", "V"},       // Sirius, A1V
  };
  for (const TypeCase& t : types) {
    auto r = rows("SELECT uuid FROM ICStars WHERE hdnum=" + std::to_string(t.hd));
    ASSERT_EQ(r.size(), 1u) << "HD " << t.hd;
    size_t rec = 6 + 113 * (std::stoul(r[0][0]) - 100000);
    EXPECT_EQ(std::string(&ed[rec + 76]), t.spectral) << "HD " << t.hd;
    EXPECT_EQ(std::string(&ed[rec + 79]), t.luminosity) << "HD " << t.hd;
  }
}

// ---------------------------------------------------------------- label lists and plists

TEST_F(BuiltInCatalogue, LabelListsHaveTheirHeaderAndShortNames) {
  // The number is a lower limit for the star names and an exact count for the two constellation
  // lists.
  const std::map<std::string, size_t> files = {
      {"starnames.dat", 400}, {"constellation_names.dat", 77}, {"constellation_names.zodiacal.dat", 12}};
  for (auto& [name, minimum] : files) {
    std::ifstream f(kResources + "/" + name);
    ASSERT_TRUE(f) << name;
    std::string line;
    std::getline(f, line);
    int a = 0, b = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &a, &b), 2);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
    size_t count = 0;
    while (std::getline(f, line)) {
      long id = 0, colour = 0;
      double ra = 0, dec = 0, size = 0, scale = 0;
      int used = 0;
      // The %n stores how many characters were read and does not add to the result, hence 6 and
      // not 7. The space before it skips the blanks, so the label starts exactly at that offset.
      ASSERT_EQ(std::sscanf(line.c_str(), " %ld %lf %lf %lf %lf %ld %n", &id, &ra, &dec, &size, &scale, &colour, &used),
                6)
          << line;
      std::string label = line.substr(static_cast<size_t>(used));
      EXPECT_FALSE(label.empty()) << line;
      EXPECT_LE(label.size(), 23u) << line;
      EXPECT_GE(ra, 0.0);
      EXPECT_LT(ra, 2400.0);
      // Right ascension is packed as hours times 100 plus minutes: 645.15 is 6 h 45.15 m. A value
      // such as 675 lies below 2400 but leaves 75 minutes, and is refused here.
      EXPECT_LT(ra - 100 * std::trunc(ra / 100), 60.0);
      EXPECT_LE(std::fabs(dec), 90.0);
      ++count;
    }
    if (name == "starnames.dat") {
      EXPECT_GE(count, minimum) << name;
    } else {
      EXPECT_EQ(count, minimum) << name;
    }
  }
}

// Returns null when the text cannot be parsed, so callers check before use. The caller owns the
// result and frees it with plist_free.
plist_t readPlist(const std::string& name) {
  auto data = readFile(kResources + "/" + name + ".plist");
  plist_t p = nullptr;
  plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &p);
  return p;
}

TEST_F(BuiltInCatalogue, PropertyListsParseAndHoldTheirEntries) {
  for (auto [name, count] : {std::pair<const char*, uint32_t>{"messier", 110}, {"caldwell", 109}}) {
    plist_t p = readPlist(name);
    ASSERT_NE(p, nullptr) << name;
    ASSERT_EQ(plist_get_node_type(p), PLIST_ARRAY);
    EXPECT_EQ(plist_array_get_size(p), count) << name;
    for (uint32_t i = 0; i < plist_array_get_size(p); ++i) {
      plist_t item = plist_array_get_item(p, i);
      uint64_t catnum = 0;
      // The entries must be in catalogue order without gaps, so index 0 holds number 1. The start
      // value 0 can never equal i + 1, so a number that is not read fails.
      plist_get_uint_val(plist_dict_get_item(item, "catnum"), &catnum);
      EXPECT_EQ(catnum, i + 1) << name;
      // The start values lie outside the accepted ranges, so an angle that is not read fails the
      // checks below.
      double ra = -1, dec = -9;
      plist_get_real_val(plist_dict_get_item(item, "ra"), &ra);
      plist_get_real_val(plist_dict_get_item(item, "dec"), &dec);
      EXPECT_GE(ra, 0.0);
      EXPECT_LT(ra, 2 * std::numbers::pi);
      EXPECT_LE(std::fabs(dec), std::numbers::pi / 2);
    }
    // Frees the whole tree; the items fetched from the array belong to it and must not be freed on
    // their own.
    plist_free(p);
  }
  plist_t other = readPlist("othercoolobjects");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(plist_get_node_type(other), PLIST_ARRAY);
  EXPECT_GE(plist_array_get_size(other), 5u);
  plist_free(other);

  plist_t cfg = readPlist("dso_config");
  ASSERT_NE(cfg, nullptr);
  ASSERT_EQ(plist_get_node_type(cfg), PLIST_DICT);
  // The configuration is keyed by the subclass in the catalogue, so a new subclass there needs an
  // entry here with a display type.
  for (auto& r : rows("SELECT DISTINCT subClass FROM DSO")) {
    plist_t entry = plist_dict_get_item(cfg, r[0].c_str());
    ASSERT_NE(entry, nullptr) << r[0];
    EXPECT_NE(plist_dict_get_item(entry, "displaytype"), nullptr) << r[0];
  }
  plist_free(cfg);

  plist_t search = readPlist("searchByName");
  ASSERT_NE(search, nullptr);
  ASSERT_EQ(plist_get_node_type(search), PLIST_DICT);
  // Each search prefix leads to a table and a column in the catalogue. Renaming either in the
  // database breaks the search by number unless this list follows.
  for (const char* prefix : {"M", "C", "NGC", "IC", "HD", "SAO", "HIP"}) {
    plist_t entry = plist_dict_get_item(search, prefix);
    ASSERT_NE(entry, nullptr) << prefix;
    // The library hands out copies that the caller must release with free. Starting from null lets
    // the check below catch a missing entry before the names are used.
    char* table = nullptr;
    char* column = nullptr;
    plist_get_string_val(plist_dict_get_item(entry, "table"), &table);
    plist_get_string_val(plist_dict_get_item(entry, "column"), &column);
    ASSERT_TRUE(table && column) << prefix;
    EXPECT_TRUE(columns(table).count(column)) << prefix << " -> " << table << "." << column;
    std::free(table);
    std::free(column);
  }
  plist_free(search);
}

}  // namespace
