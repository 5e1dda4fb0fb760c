// The developer import of a lunar gazetteer text: the descriptor table, the
// fixed columns against the USGS table they were written from, lines that
// cannot be read, and the rows written into a scratch copy of the catalogue.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/OVDatabaseManager.h"
#include "platform/foundation/Log.h"
#include "solar3d/CGLSurfaceFeatures.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

namespace {

// Checks the import that turns fixed-column lines about lunar features into rows of
// SurfaceFeatures. The plain tests call getFeatureType and readGazetteerLine directly, mostly on
// lines laid out by gazetteerLine. Those on the LunarGazetteer fixture run compileLunarFeatureList
// against a catalogue opened under an isolated user folder and read the result back through count
// and row. Both the parsed lines and the stored rows are compared with the USGS table. The import
// adds to a table that already holds rows, so the tests count before it and compare the difference
// afterwards.
const std::filesystem::path kSourceRoot = std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path();
const std::string kFixture = (kSourceRoot / "tests" / "solar3d" / "data" / "lunar_gazetteer.txt").string();

// A gazetteer line from its fields, each at its columns.
std::string gazetteerLine(const std::string& name, const std::string& lat, const std::string& lon,
                          const std::string& diameter, const std::string& descriptor) {
  // The fields start at columns 0, 32, 38 and 46, and the descriptor follows at 52. Each replace
  // swaps as many characters as it inserts, so a field that fits leaves the length at 52. The name
  // goes in first: whatever it has beyond 32 characters is overwritten by the latitude and the
  // fields after it.
  std::string line(52, ' ');
  line.replace(0, name.size(), name);
  line.replace(32, lat.size(), lat);
  line.replace(38, lon.size(), lon);
  line.replace(46, diameter.size(), diameter);
  line += descriptor;
  // The reader refuses lines under 58 characters. "Crater" reaches 58 by itself, but "Mare" ends
  // at 56 and needs two blanks more.
  if (line.size() < 58) line.resize(58, ' ');
  return line;
}

// Binary mode keeps a "\r\n" in the text as it is on every platform. The stream is a temporary, so
// it is flushed and closed before the path is returned.
std::string writeFile(const std::string& text) {
  const std::string path = ovtest::makeTempDir("gazetteer") + "/moon.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

class LunarGazetteer : public ::testing::Test {
 protected:
  // The user folders are redirected before the manager is reset and the catalogue opened, so that
  // the database the tests write to lies under root. If the catalogue cannot be opened, the fatal
  // assertion keeps the test body from running with a null pointer.
  void SetUp() override {
    root = ovtest::isolateUserFolders();
    OVDatabaseManager::resetForTesting();
    catalogue = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
    ASSERT_TRUE(catalogue);
  }
  void TearDown() override { OVDatabaseManager::resetForTesting(); }

  // The condition is pasted into the statement as SQL, and the default "1" holds for each row. A
  // query that fails or returns nothing gives -1, which cannot be mistaken for an empty table.
  int64_t count(const std::string& where = "1") {
    auto rows = catalogue->loadDataFromDB("SELECT count(*) AS n FROM SurfaceFeatures WHERE " + where);
    return rows && !rows->empty() ? std::stoll(ov::getString(rows->front(), "n").value_or("-1")) : -1;
  }
  // Finds one imported feature. The name is bound as a parameter, so the apostrophe in "Artem'ev"
  // needs no escaping. Two matching rows give nullopt just as none does, so a duplicate also fails
  // the caller's assertion.
  std::optional<ObjectRecord> row(const std::string& name) {
    auto rows = catalogue->loadDataFromDB(
        "SELECT * FROM SurfaceFeatures WHERE name=? AND parentObjectID=101 AND masterScale IS NULL", {name});
    if (!rows || rows->size() != 1) return std::nullopt;
    return rows->front();
  }

  std::string root;
  OVDatabaseManager* catalogue = nullptr;
};

}  // namespace

TEST(LunarGazetteerDescriptors, FirstContainedWordGivesTypeSubtypeAndEnglishPart) {
  struct Case {
    const char* descriptor;
    int type, subtype;
    const char* english;
  };
  const Case cases[] = {
      {"Crater", 1, 0, ""},
      {"Catena", 9, 0, "Catena "},
      {"Dorsa", 6, 0, " Ridges"},  // the plural
      {"Dorsum", 6, 0, " Ridge"},  // the singular
      {"Lacus", 7, 5, "Lake of "},
      {"Mare", 7, 1, "Sea of "},
      {"Palus", 7, 3, "Marsh of "},
      {"Sinus", 7, 6, "Bay of "},
      {"Rimae", 4, 0, " Rilles"},
      {"Rima", 4, 0, " Rille"},
      {"Oceanus", 7, 2, "Ocean of "},
      {"Mons", 10, 0, " Mountain"},
      {"Montes", 3, 0, " Mountains"},
      {"Vallis", 8, 0, " Valley"},
      {"Rupes", 11, 0, " Scarp"},
      // The table's order decides where a text holds two words.
      {"Mare Crater", 1, 0, ""},
      {"Promontorium", 0, 0, "Unknown"},
      {"", 0, 0, "Unknown"},
      {"crater", 0, 0, "Unknown"},  // the words are matched as written
  };
  for (const Case& c : cases) {
    // Both start at -1, a value no case expects, so an output left unwritten shows up even where 0
    // is the right answer.
    int type = -1, subtype = -1;
    EXPECT_EQ(CGLSurfaceFeatures::getFeatureType(c.descriptor, type, subtype), c.english) << c.descriptor;
    EXPECT_EQ(type, c.type) << c.descriptor;
    EXPECT_EQ(subtype, c.subtype) << c.descriptor;
  }
}

TEST(LunarGazetteerLines, ColumnsHemispheresAndUnreadableLines) {
  // One object is reused for all the calls, so its fields are compared only after a call that
  // returned true.
  CGLGazetteerLine g;
  ASSERT_TRUE(
      CGLSurfaceFeatures::readGazetteerLine(gazetteerLine("Artem'ev G", "10.0N", "143.7W", "60.9", "Crater"), g));
  EXPECT_EQ(g.name, "Artem'ev G");
  EXPECT_DOUBLE_EQ(g.latitude, 10.0);
  // West is stored as negative, and so is south further down: 143.7W becomes -143.7 and 20.7S
  // becomes -20.7.
  EXPECT_DOUBLE_EQ(g.longitude, -143.7);
  EXPECT_DOUBLE_EQ(g.diameter, 60.9);
  EXPECT_EQ(g.descriptor, "Crater");
  // The descriptor runs to the line's end ("Oceanus" is longer than six
  // columns); only the first 99 characters of a line are read.
  ASSERT_TRUE(CGLSurfaceFeatures::readGazetteerLine(
      gazetteerLine("Oceanus Procellarum", "20.7S", "56.7E", "2592.2", "Oceanus" + std::string(60, ' ') + "X"), g));
  EXPECT_DOUBLE_EQ(g.latitude, -20.7);
  EXPECT_DOUBLE_EQ(g.longitude, 56.7);
  EXPECT_DOUBLE_EQ(g.diameter, 2592.2);
  // The line has 120 characters and its X stands at index 119, past the 99 that are read. The
  // blanks before it are trimmed, which leaves the bare word.
  EXPECT_EQ(g.descriptor, "Oceanus");

  // Exactly 58 characters long, so cutting one off gives the longest line that must be refused.
  const std::string good = gazetteerLine("Abbe", "57.6S", "174.8E", "64.0", "Crater");
  // Each entry spoils one thing in the good line. "nan" and "inf" are here because the standard
  // number parsers accept them, though neither is a usable diameter; "1 4.8E" has a blank inside
  // the number.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"57 characters", good.substr(0, 57)},
      {"empty", ""},
      {"latitude letters", gazetteerLine("Abbe", "ab.cS", "174.8E", "64.0", "Crater")},
      {"latitude blank", gazetteerLine("Abbe", "", "174.8E", "64.0", "Crater")},
      {"longitude two numbers", gazetteerLine("Abbe", "57.6S", "1 4.8E", "64.0", "Crater")},
      {"diameter nan", gazetteerLine("Abbe", "57.6S", "174.8E", "nan", "Crater")},
      {"diameter inf", gazetteerLine("Abbe", "57.6S", "174.8E", "inf", "Crater")},
      {"diameter with a letter", gazetteerLine("Abbe", "57.6S", "174.8E", "64.0S", "Crater")},
  };
  for (const auto& [what, line] : bad) EXPECT_FALSE(CGLSurfaceFeatures::readGazetteerLine(line, g)) << what;
  EXPECT_TRUE(CGLSurfaceFeatures::readGazetteerLine(good.substr(0, 58), g));  // 58 is enough
}

// The fixture was written by tools/make_lunar_gazetteer.py: each of its rows
// gives the USGS table's values to the columns' one decimal.
TEST(LunarGazetteerLines, FixtureMatchesTheUsgsTable) {
  // The columns stay text until a fixture name is looked up. A heading row may therefore sit in
  // the map without its words ever reaching std::stod.
  std::map<std::string, std::vector<std::string>> usgs;
  std::ifstream tsv(kSourceRoot / "tools" / "inputs" / "moon_features.tsv");
  ASSERT_TRUE(tsv);
  for (std::string text; std::getline(tsv, text);) {
    std::vector<std::string> cols;
    std::stringstream s(text);
    for (std::string c; std::getline(s, c, '\t');) cols.push_back(c);
    if (cols.size() >= 4) usgs[cols[0]] = cols;
  }
  std::ifstream in(kFixture);
  int lines = 0;
  for (std::string text; std::getline(in, text); ++lines) {
    CGLGazetteerLine g;
    ASSERT_TRUE(CGLSurfaceFeatures::readGazetteerLine(text, g)) << text;
    auto it = usgs.find(g.name);
    // Fatal, because the iterator is dereferenced just below.
    ASSERT_NE(it, usgs.end()) << g.name;
    // Rounding to one decimal moves a value by at most 0.05: 12.34 written as 12.3 is off by 0.04.
    // The extra 1e-9 allows for floating-point error when a value lies exactly halfway.
    const double halfStep = 0.05 + 1e-9;
    EXPECT_NEAR(g.diameter, std::stod(it->second[1]), halfStep) << g.name;
    EXPECT_NEAR(g.latitude, std::stod(it->second[2]), halfStep) << g.name;
    EXPECT_NEAR(g.longitude, std::stod(it->second[3]), halfStep) << g.name;
  }
  // Also catches a fixture that could not be opened, since the loop would then run zero times and
  // check nothing.
  EXPECT_EQ(lines, 30);
}

TEST_F(LunarGazetteer, ImportWritesTheFixtureIntoTheCatalogueNamed) {
  // rfind with position 0 tests for a prefix. It is fatal so that nothing is written to a database
  // outside the isolated folder.
  ASSERT_EQ(catalogue->databasePath().rfind(root, 0), 0u);  // a scratch copy
  const int64_t before = count();
  ASSERT_GT(before, 0);
  EXPECT_EQ(CGLSurfaceFeatures::compileLunarFeatureList(kFixture, *catalogue), 30);
  EXPECT_EQ(count(), before + 30);

  struct Expect {
    const char* name;
    const char* english;
    int type, subtype;
    double latitude, longitude, size;
  };
  // These are the fixture's own one-decimal figures, so they are compared to within 1e-9 and not
  // to half a step. Promontorium has no entry among the descriptors, yet its feature is still
  // imported, with type 0.
  const Expect expected[] = {
      {"Artem'ev", "", 1, 0, 10.4, -145.2, 66.4},  // an apostrophe stays as it is
      {"Abul Wáfa", "", 1, 0, 1.0, 116.6, 54.2},
      {"Rimae Hippalus", " Rilles", 4, 0, -25.6, -29.4, 266.0},
      {"Lacus Mortis", "Lake of ", 7, 5, 45.1, 27.3, 158.8},
      {"Dorsa Aldrovandi", " Ridges", 6, 0, 23.6, 28.6, 126.8},
      {"Oceanus Procellarum", "Ocean of ", 7, 2, 20.7, -56.7, 2592.2},
      {"Promontorium Agarum", "Unknown", 0, 0, 13.9, 65.7, 62.5},
  };
  for (const Expect& e : expected) {
    auto r = row(e.name);
    ASSERT_TRUE(r) << e.name;
    // A value that is absent reads as "<null>" here, which keeps it apart from the empty text a
    // crater has. The fallbacks -1 and 1e9 below do the same for numbers, where 0 is a legal
    // value.
    EXPECT_EQ(ov::getString(*r, "englishName").value_or("<null>"), e.english) << e.name;
    EXPECT_EQ(ov::getDouble(*r, "type").value_or(-1), e.type) << e.name;
    EXPECT_EQ(ov::getDouble(*r, "subtype").value_or(-1), e.subtype) << e.name;
    EXPECT_NEAR(ov::getDouble(*r, "latitude").value_or(1e9), e.latitude, 1e-9) << e.name;
    EXPECT_NEAR(ov::getDouble(*r, "longitude").value_or(1e9), e.longitude, 1e-9) << e.name;
    EXPECT_NEAR(ov::getDouble(*r, "size").value_or(1e9), e.size, 1e-9) << e.name;
  }
}

TEST_F(LunarGazetteer, UnreadableLinesAndFailedInsertsAreLoggedWithTheirNumbers) {
  const std::string good = gazetteerLine("Abbe", "57.6S", "174.8E", "64.0", "Crater");
  const std::string path =
      writeFile(good + "\n" +                                                // 0
                good.substr(0, 40) + "\n" +                                  // 1 short
                gazetteerLine("X", "5x.6S", "1.0E", "1.0", "Mare") + "\n" +  // 2
                "\n" +                                                       // 3 empty
                gazetteerLine("Bad'; DROP TABLE SurfaceFeatures; --", "1.0N", "1.0E", "1.0", "Mare") + "\r\n");  // 4
  const int64_t before = count();
  {
    ovtest::LogCapture log(ov::LogLevel::Warning);
    EXPECT_EQ(CGLSurfaceFeatures::compileLunarFeatureList(path, *catalogue), 2);
    std::string all;
    for (const std::string& l : log.lines()) all += l + "\n";
    for (const char* n : {"line 1 ", "line 2 ", "line 3 "}) EXPECT_NE(all.find(n), std::string::npos) << n << all;
    for (const char* n : {"line 0 ", "line 4 "}) EXPECT_EQ(all.find(n), std::string::npos) << n << all;
  }
  EXPECT_EQ(count(), before + 2);
  // The name is a value, not statement text: cut to its 32 columns and stored.
  EXPECT_EQ(count("name='Bad''; DROP TABLE SurfaceFeatures'"), 1);

  // A catalogue that cannot take the rows: each failure logged, none counted.
  catalogue->executeQuery("DROP TABLE SurfaceFeatures");
  ovtest::LogCapture log(ov::LogLevel::Error);
  EXPECT_EQ(CGLSurfaceFeatures::compileLunarFeatureList(kFixture, *catalogue), 0);
  // Only the importer's own message is collected, so other errors logged for the same failure do
  // not disturb the count.
  std::vector<std::string> failed;
  for (const std::string& l : log.lines())
    if (l.find("cannot be written") != std::string::npos) failed.push_back(l);
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_EQ(failed.size(), 30u);
  // Numbering starts at zero, so the last of the 30 lines is 29.
  EXPECT_NE(failed.back().find("line 29 (Rimae Sirsalis)"), std::string::npos) << failed.back();

  EXPECT_EQ(CGLSurfaceFeatures::compileLunarFeatureList("/nonexistent/moon.txt", *catalogue), 0);
}

// The whole gazetteer as tools/make_lunar_gazetteer.py writes it from the
// USGS table (made by the build): every line is read and written into the
// scratch catalogue, and each row holds its feature's place and size as the
// table gives them, to the columns' one decimal.
TEST_F(LunarGazetteer, TheWholeGeneratedGazetteerFillsTheScratchCatalogue) {
  std::map<std::string, std::array<double, 3>> usgs;  // diameter, latitude, longitude
  std::ifstream tsv(kSourceRoot / "tools" / "inputs" / "moon_features.tsv");
  ASSERT_TRUE(tsv);
  std::string header;
  // The heading is taken off first because each later row goes through std::stod, which throws on
  // text that does not start with a number.
  std::getline(tsv, header);
  for (std::string text; std::getline(tsv, text);) {
    std::vector<std::string> cols;
    std::stringstream s(text);
    for (std::string c; std::getline(s, c, '\t');) cols.push_back(c);
    ASSERT_GE(cols.size(), 4u) << text;
    usgs[cols[0]] = {std::stod(cols[1]), std::stod(cols[2]), std::stod(cols[3])};
  }
  std::ifstream generated(OV_FULL_GAZETTEER);
  ASSERT_TRUE(generated) << OV_FULL_GAZETTEER;
  int lines = 0;
  for (std::string text; std::getline(generated, text);) ++lines;
  // The map holds each name once, so equal sizes mean one gazetteer line for each distinct name in
  // the table.
  EXPECT_EQ(static_cast<size_t>(lines), usgs.size()) << "no name is left out";

  // The same filter that row uses, so rows of other parents or with a master scale are not
  // counted.
  const std::string imported = "parentObjectID=101 AND masterScale IS NULL";
  const int64_t before = count(imported);
  ov::setLogLevel(ov::LogLevel::Warning);  // a line of the log for each feature otherwise
  {
    ovtest::LogCapture warnings(ov::LogLevel::Warning);
    EXPECT_EQ(CGLSurfaceFeatures::compileLunarFeatureList(OV_FULL_GAZETTEER, *catalogue), lines);
    // front() is evaluated only when the expectation fails, and then there is a line to show.
    EXPECT_TRUE(warnings.lines().empty()) << warnings.lines().front();
  }
  ov::setLogLevel(ov::LogLevel::Info);
  ASSERT_EQ(count(imported), before + lines);

  auto rows = catalogue->loadDataFromDB(
      "SELECT name, englishName, type, subtype, latitude, longitude, size "
      "FROM SurfaceFeatures WHERE " +
      imported);
  ASSERT_TRUE(rows);
  const double halfStep = 0.05 + 1e-9;
  std::map<int, int> types;
  int matched = 0;
  for (const ObjectRecord& r : *rows) {
    const std::string name = ov::getString(r, "name").value_or("");
    auto it = usgs.find(name);
    if (it == usgs.end()) continue;  // a row the catalogue held before
    ++matched;
    EXPECT_NEAR(ov::getDouble(r, "size").value_or(1e9), it->second[0], halfStep) << name;
    EXPECT_NEAR(ov::getDouble(r, "latitude").value_or(1e9), it->second[1], halfStep) << name;
    EXPECT_NEAR(ov::getDouble(r, "longitude").value_or(1e9), it->second[2], halfStep) << name;
    ++types[static_cast<int>(ov::getDouble(r, "type").value_or(-1))];
  }
  // A row already in the catalogue under one of the table's names would be counted too, so
  // equality also shows that the import met no such name.
  EXPECT_EQ(matched, lines);
  // Craters, seas and bays, rilles, ridges, mountains, valleys, scarps and
  // chains all arrive with their types.
  for (int type : {1, 3, 4, 6, 7, 8, 9, 10, 11}) EXPECT_GT(types[type], 0) << "type " << type;
  // Integer division rounds down, so with an odd total the bound is just under half.
  EXPECT_GT(types[1], lines / 2) << "most features are craters";
  auto mare = row("Mare Imbrium");
  ASSERT_TRUE(mare);
  EXPECT_EQ(ov::getString(*mare, "englishName").value_or(""), "Sea of ");
  EXPECT_EQ(ov::getDouble(*mare, "subtype").value_or(-1), 1);
}
