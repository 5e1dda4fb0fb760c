#pragma once
// Each catalogue test runs against a small bundle of its own: a fixture
// catalogue "OV_CONSOLIDATED_DATA.sql" with the tables and columns the
// catalogue code reads, and small "messier", "caldwell", "othercoolobjects"
// and "dso_config" property lists. The user folders are fresh and every
// catalogue singleton starts afresh.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/OVAsterismData.h"
#include "catalogue/OVCatalogLookup.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/OVOtherData.h"
#include "catalogue/OVStoreNotice.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestSupport.h"

namespace cattest {

// The schema of the fixture catalogue: the columns the catalogue code reads.
inline const char* kSchema = R"SQL(
CREATE TABLE Constellations (id INTEGER PRIMARY KEY, uuid INTEGER UNIQUE NOT NULL, bestname TEXT,
  propername TEXT, RA_Radians REAL, DEC_Radians REAL, datatype INTEGER, fov REAL, skyImageFile TEXT,
  thumbnail TEXT);
CREATE TABLE SimpleStarlikeObjects (uuid INTEGER PRIMARY KEY, bestname TEXT, propername TEXT,
  displayname TEXT, RA_Radians REAL, DEC_Radians REAL, datatype INTEGER, hdnum INTEGER,
  visualMag REAL, constellation TEXT, shortdesc TEXT, longdesc TEXT);
CREATE TABLE DSO (uuid INTEGER PRIMARY KEY, ngcID INTEGER, messierID INTEGER, caldwellID INTEGER,
  bestname TEXT, propername TEXT, safepropername TEXT, subClass TEXT, rating INTEGER,
  datatype INTEGER, RA_HHMMSS TEXT, DEC_DDMMSS TEXT, RA_Radians REAL, DEC_Radians REAL,
  visualMag REAL, longdesc TEXT, favorite INTEGER, viewed INTEGER, distanceKLY REAL,
  constellationAbbr TEXT, objClass TEXT, sizeMxM TEXT, skyImageFile TEXT,
  mediumGeneralImage TEXT, sizehint INTEGER);
CREATE TABLE PlanetsAndMoons (ordering INTEGER, uuid INTEGER PRIMARY KEY, parent TEXT,
  searchname TEXT, datatype INTEGER, displayname TEXT, albedo TEXT);
CREATE TABLE "attributed objects" (uuid INTEGER UNIQUE, favorite INTEGER, viewed INTEGER,
  locked INTEGER, bestname TEXT, subClass TEXT, propername TEXT, datatype INTEGER,
  description TEXT, comboname TEXT, shortdesc TEXT, RA_Radians REAL, DEC_Radians REAL);
)SQL";

inline const char* kRows = R"SQL(
INSERT INTO Constellations VALUES (0, 9700, 'Andromeda', NULL, 0.2, 0.65, 6, 60, NULL, NULL);
INSERT INTO Constellations VALUES (1, 9701, 'Antlia', NULL, 2.7, -0.6, 6, 40, NULL, NULL);
INSERT INTO Constellations VALUES (101, 9801, 'Zeta Chain', NULL, 1.0, 0.1, 7, 10, NULL, NULL);
INSERT INTO Constellations VALUES (105, 9805, 'Big Dipper', NULL, 3.0, 0.9, 7, 30, NULL, NULL);
INSERT INTO SimpleStarlikeObjects VALUES (1, 'Zero', NULL, 'Aaa Zero', 0.1, 0.1, 3, 0, 5.0, NULL, NULL, NULL);
INSERT INTO SimpleStarlikeObjects VALUES (2, 'Sirius', NULL, 'Sirius', 1.767, -0.2917, 3, 48915, -1.46, 'Canis Major', NULL, NULL);
INSERT INTO SimpleStarlikeObjects VALUES (3, 'Sirius B', NULL, 'Sirius B', 1.767, -0.2917, 3, 48915, 8.4, NULL, NULL, NULL);
INSERT INTO SimpleStarlikeObjects VALUES (4, 'Not named', NULL, 'Bbb', 0.5, 0.5, 5, 12345, 3.0, NULL, NULL, NULL);
INSERT INTO DSO (uuid, ngcID, messierID, caldwellID, bestname, propername, subClass, datatype, RA_HHMMSS,
  DEC_DDMMSS, RA_Radians, DEC_Radians, visualMag, distanceKLY, constellationAbbr)
  VALUES (10224, 224, 31, 0, 'M31', 'Andromeda Galaxy', 'Gxy', 1, '00h 42m 44.3s', '+41d 16m 09s', 0.5, 0.5, 3.4, 2500, 'And');
INSERT INTO DSO (uuid, ngcID, bestname, datatype, RA_HHMMSS, DEC_DDMMSS, RA_Radians, DEC_Radians)
  VALUES (10300, 300, 'NGC 300', 1, 'broken', '-37d 41m 03s', 0.2412, NULL);
INSERT INTO DSO (uuid, ngcID, bestname, datatype) VALUES (10400, 400, 'NGC 400', 1);
INSERT INTO PlanetsAndMoons VALUES (0, 100, '<none>', 'sun', 4, 'Sun', '0.3');
INSERT INTO PlanetsAndMoons VALUES (4, 101, 'earth', 'moon', 4, 'Moon', '0.12');
INSERT INTO PlanetsAndMoons VALUES (3, 399, 'sun', 'earth', 4, 'Earth', '0.3');
INSERT INTO PlanetsAndMoons VALUES (5, 499, 'sun', 'mars', 4, 'Mars', '0.25');
INSERT INTO PlanetsAndMoons VALUES (20, 501, 'jupiter', 'io', 20, 'Io', '0.63');
)SQL";

// Runs SQL text on a file directly (not through the catalogue code).
inline void execSQL(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

// The first column of the first row as text; nothing for no row or NULL.
inline std::optional<std::string> scalar(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) != SQLITE_NULL)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

inline void resetCatalogueSingletons() {
  OVDatabaseManager::resetForTesting();
  OVDatabaseManager::setStarRecordSource(nullptr);
  OVConstData::resetForTesting();
  OVAsterismData::resetForTesting();
  OVNamedStarData::resetForTesting();
  OVOtherData::resetForTesting();
  OVCatalogLookup::resetForTesting();
  OVDSOUtilities::resetForTesting();
  PlanetsAndMoonsTable::resetForTesting();
}

inline ov::Dict messierEntry(int catnum, double ra, double dec, const char* name) {
  return ov::Dict{{"catnum", catnum}, {"ra", ra}, {"dec", dec}, {"bestname", name}, {"datatype", 1}};
}

}  // namespace cattest

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cattest::resetCatalogueSingletons();
    ov::NotificationCenter::defaultCenter().removeAllObservers();
    ovtest::isolateUserFolders();
    if (const char* old = std::getenv("ORVANE_RESOURCES")) m_OldResources = old;
    m_Bundle = ovtest::makeTempDir("bundle");
    setenv("ORVANE_RESOURCES", m_Bundle.c_str(), 1);
    writeBundleCatalogue(1);
    writeBundlePlists();
    // What the stores tell the user is heard here (the fixture bundle has no
    // interface images for the alert).
    OVStoreNotice::resetForTesting();
    OVStoreNotice::setPresenter([this](const std::string& message) { m_StoreNotices.push_back(message); });
  }

  // A tablet's first start (1024 x 768 points at twice the pixels, the full
  // edition) whose preferences and theme are made with the real bundle's
  // images; the resources stay pointed at the real bundle.
  static void startTabletCoreWithRealImages() {
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
    ov::Device::setIdiom(ov::Device::Idiom::Tablet);
    ov::Device::setScreen(1024, 768, 2.0f);
    initAppState();
    setAppType(3);
    OVPrefs::getObject();
    OVThemeManager::getObject();
  }

  void TearDown() override {
    OVStoreNotice::setPresenter(nullptr);
    OVStoreNotice::resetForTesting();
    cattest::resetCatalogueSingletons();
    ov::NotificationCenter::defaultCenter().removeAllObservers();
    if (m_OldResources)
      setenv("ORVANE_RESOURCES", m_OldResources->c_str(), 1);
    else
      unsetenv("ORVANE_RESOURCES");
  }

  // (Re)writes the bundle's catalogue at a version, with `extra` SQL run after the rows.
  void writeBundleCatalogue(int version, const std::string& extra = {}) {
    std::remove(bundleCatalogue().c_str());
    // One transaction: a commit per row would wait for the disk each time.
    cattest::execSQL(bundleCatalogue(), "BEGIN;" + std::string(cattest::kSchema) + cattest::kRows + extra +
                                            "PRAGMA user_version=" + std::to_string(version) + "; COMMIT;");
  }

  void writeBundlePlists() {
    using ov::PropertyList;
    ov::Array messier = {cattest::messierEntry(1, 1.4597, 0.3842, "M1"),
                         cattest::messierEntry(31, 0.1865, 0.7203, "M31"),
                         cattest::messierEntry(31, 0.0, 0.0, "M31 duplicate")};
    ov::Array caldwell = {cattest::messierEntry(14, 0.6, 1.0, "C14")};
    ov::Array other = {ov::Dict{{"id", 1}, {"bestname", "Sagittarius A*"}, {"datatype", 17}},
                       ov::Dict{{"id", 2}, {"bestname", "Monolith"}, {"datatype", 18}},
                       ov::Dict{{"id", 2}, {"bestname", "Second monolith"}, {"datatype", 18}}};
    ov::Dict config = {{"Gxy", ov::Dict{{"displaytype", "Galaxy"}, {"filename", "glyph_galaxy.png"}}},
                       {"OC", ov::Dict{{"filename", "glyph_cluster.png"}}}};
    ASSERT_TRUE(PropertyList::writeFile(m_Bundle + "/messier.plist", messier, PropertyList::Format::Xml));
    ASSERT_TRUE(PropertyList::writeFile(m_Bundle + "/caldwell.plist", caldwell, PropertyList::Format::Xml));
    ASSERT_TRUE(PropertyList::writeFile(m_Bundle + "/othercoolobjects.plist", other, PropertyList::Format::Xml));
    ASSERT_TRUE(PropertyList::writeFile(m_Bundle + "/dso_config.plist", config, PropertyList::Format::Xml));
  }

  std::string bundleCatalogue() const { return m_Bundle + "/" + OVDatabaseManager::kCatalogueFilename; }
  std::string workingCopy() const { return ov::Paths::documentsDir() + "/" + OVDatabaseManager::kCatalogueFilename; }
  OVDatabaseManager& db() { return OVDatabaseManager::getObject(); }

  std::string m_Bundle;
  std::optional<std::string> m_OldResources;
  std::vector<std::string> m_StoreNotices;  // what the user was told about the stores
};

// Reads a record's key as a double (numbers and numeric texts), NaN when absent.
inline double num(const ov::Dict& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toDouble() : std::numeric_limits<double>::quiet_NaN();
}
inline std::string str(const ov::Dict& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toString() : std::string("<absent>");
}
