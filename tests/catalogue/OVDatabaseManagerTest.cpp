// The catalogue wrapper: rows as records, routing by identifier, the
// attribute upsert and merge, the notifications it handles, the developer
// routines, and writes from another thread.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "CatalogueFixture.h"
#include "catalogue/OVCloudManagerLink.h"
#include "core/OVNotificationName.h"

namespace {

// Reads one attribute by file path instead of asking the manager, so the tests see what was really
// written. A column name cannot be bound as a parameter and is joined into the text, so callers
// must pass plain column names. When there is no value, "<null>" makes the comparison fail
// readably.
std::string attr(const std::string& path, int64_t uuid, const char* column) {
  return cattest::scalar(
             path, std::string("SELECT ") + column + " FROM \"attributed objects\" WHERE uuid=" + std::to_string(uuid))
      .value_or("<null>");
}

}  // namespace

// ---------------------------------------------------------------- rows as records

TEST_F(CatalogueTest, QueryRowsBecomeRecordsWithDegreesAndRadians) {
  // The right ascension is bound as pi, which makes the expected degrees a round 180. The
  // declination and the proper name stay NULL for the checks on missing values.
  db().executeQuery("INSERT INTO Constellations VALUES (7, 9707, 'Pi', NULL, ?1, NULL, 6, 1, NULL, NULL)",
                    {std::numbers::pi});
  auto rows = db().loadDataFromDB("SELECT * FROM Constellations WHERE id = 7");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const ov::Dict& r = rows->front();
  // Degrees under "ra", radians under "raRads"; the column itself as text.
  EXPECT_NEAR(num(r, "ra"), 180.0, 1e-9);
  // This comparison allows only 4 units in the last place. Pi cut to 15 digits on its way through
  // text would already be about 7 off and fail.
  EXPECT_DOUBLE_EQ(num(r, "raRads"), std::numbers::pi);
  ASSERT_TRUE(ov::find(r, "RA_Radians"));
  EXPECT_TRUE(ov::find(r, "RA_Radians")->isString());
  // A NULL column gives 0 in the derived keys and no key of its own.
  EXPECT_EQ(num(r, "decRads"), 0.0);
  EXPECT_EQ(num(r, "dec"), 0.0);
  EXPECT_FALSE(ov::find(r, "DEC_Radians"));
  EXPECT_FALSE(ov::find(r, "propername"));
  EXPECT_EQ(str(r, "bestname"), "Pi");
  EXPECT_EQ(str(r, "id"), "7");
}

TEST_F(CatalogueTest, EmptyRowsAreDroppedAndNoMatchIsAnEmptyList) {
  // The first row has only NULLs, yields no key and is dropped. The second keeps its "a", so one
  // of the two rows is left.
  auto allNull = db().loadDataFromDB("SELECT NULL AS a, NULL AS b UNION ALL SELECT 'x', NULL");
  ASSERT_TRUE(allNull);
  ASSERT_EQ(allNull->size(), 1u);
  EXPECT_EQ(str(allNull->front(), "a"), "x");

  // A query that matches nothing gives a list with no rows, while one that fails, as with the
  // unknown table below, gives no list at all. Callers rely on this to tell "not found" from "went
  // wrong".
  auto none = db().loadDataFromDB("SELECT * FROM DSO WHERE uuid = ?1", {int64_t{1}});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());

  EXPECT_FALSE(db().loadDataFromDB("SELECT * FROM NoSuchTable"));
}

TEST_F(CatalogueTest, OnlyTheFirstStatementOfATextRuns) {
  // SQLite compiles one statement per prepare and leaves the rest of the text alone, so the row
  // with uuid 901 must never appear.
  db().executeQuery(
      "INSERT INTO PlanetsAndMoons (ordering, uuid, searchname) VALUES (90, 900, 'a');"
      "INSERT INTO PlanetsAndMoons (ordering, uuid, searchname) VALUES (91, 901, 'b')");
  EXPECT_EQ(db().affectedRows(), 1);
  // The row ID equals the uuid and not the ordering of 90, so uuid serves as the row key in this
  // table. That is also why inserting the same uuid twice breaks a constraint.
  EXPECT_EQ(db().lastInsertedRowID(), 900);
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM PlanetsAndMoons WHERE uuid >= 900"), "1");
}

TEST_F(CatalogueTest, BoundValuesAreNeverReadAsSQL) {
  // Joined into the statement, this text would close the string literal and drop the DSO table.
  // Bound as a parameter it is merely an odd name.
  const std::string hostile = "x'); DROP TABLE DSO; --";
  EXPECT_TRUE(db().insertRow("INSERT INTO PlanetsAndMoons (ordering, uuid, displayname) VALUES (?1, ?2, ?3)",
                             {int64_t{92}, int64_t{902}, hostile}));
  // Searching with the same bound text has to find the row, which shows that the text was stored
  // unchanged, quote and all.
  auto rows = db().loadDataFromDB("SELECT * FROM PlanetsAndMoons WHERE displayname = ?1", {hostile});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(str(rows->front(), "uuid"), "902");
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM DSO"), "3");
}

// The answer is only yes or no: the repeated insert fails while running and the one into an
// unknown table fails while being prepared, yet both come back as false.
TEST_F(CatalogueTest, InsertRowAnswersWhetherTheStatementCompleted) {
  EXPECT_TRUE(db().insertRow("INSERT INTO PlanetsAndMoons (ordering, uuid) VALUES (93, 903)"));
  EXPECT_FALSE(db().insertRow("INSERT INTO PlanetsAndMoons (ordering, uuid) VALUES (93, 903)"));  // constraint
  EXPECT_FALSE(db().insertRow("INSERT INTO Nowhere VALUES (1)"));                                 // prepare
}

// ---------------------------------------------------------------- routing by identifier

TEST_F(CatalogueTest, IdentifiersRouteToTheirTables) {
  // "key" picks the field that identifies the record; it is not read where no record is expected.
  struct Case {
    int64_t uuid;
    const char* key;
    const char* expected;  // nullptr: no record
  };
  // Many of the identifiers lie at the edge of a range, such as 99 below the Sun's 100 and 9699
  // below the first constellation at 9700. Others fall inside a range but have no row, such as
  // 10001.
  const Case cases[] = {
      {99, nullptr, nullptr},
      {100, "displayname", "Sun"},
      {101, "displayname", "Moon"},
      {9699, nullptr, nullptr},
      {9700, "bestname", "Andromeda"},
      {9701, "bestname", "Antlia"},
      {9799, nullptr, nullptr},
      {9801, "bestname", "Zeta Chain"},  // an asterism, found through the asterism list
      {9805, "bestname", "Big Dipper"},
      {9950, nullptr, nullptr},
      {9999, nullptr, nullptr},
      {10224, "comboname", "M31 - Andromeda Galaxy"},  // prepared
      {10001, nullptr, nullptr},
      {99999, nullptr, nullptr},
      {100000, nullptr, nullptr},  // no star engine
      {20000000, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto r = db().getDataWithUUID(c.uuid);
    if (!c.expected) {
      EXPECT_FALSE(r) << c.uuid;
    } else {
      // An assertion that stops the test, because the next line reads through the optional.
      ASSERT_TRUE(r) << c.uuid;
      EXPECT_EQ(str(*r, c.key), c.expected) << c.uuid;
    }
  }
  // A constellation record is not found in the asterism range and back.
  EXPECT_FALSE(db().getDataWithUUID(9800));
}

// Many at once: the same records as one at a time, for identifiers of every
// range, deep-sky ones more than one query takes, and the unknown left out.
TEST_F(CatalogueTest, ManyRecordsAtOnceAreTheRecordsOneAtATime) {
  // Adds 900 deep-sky rows, 50001 to 50900, that have position texts but no radians. Their
  // coordinates can only come from preparation: 01h is 15 degrees, or about 0.2618 radians.
  db().executeQuery(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
      "INSERT INTO DSO (uuid, bestname, datatype, RA_HHMMSS, DEC_DDMMSS) "
      "SELECT 50000 + i, 'X' || i, 1, '01h 00m 00.0s', '+10d 00m 00s' FROM n");
  auto some = db().loadDataFromDB("SELECT uuid FROM DSO ORDER BY uuid");
  ASSERT_TRUE(some);
  // Makes sure that the bulk insert took effect; with only the few rows of the fixture, the test
  // would not reach a second query.
  ASSERT_GT(some->size(), 800u);
  // Four of these nine have a record: 100, 101, 9700 and 9805. They are the 4 added to the row
  // count at the end.
  std::vector<int64_t> uuids = {100, 101, 9700, 9805, 99, 9999, 10001, 99999, 20000000};
  for (const ObjectRecord& row : *some) uuids.push_back(static_cast<int64_t>(num(row, "uuid")));
  const auto many = db().getDataWithUUIDs(uuids);
  size_t found = 0;
  for (int64_t uuid : uuids) {
    const std::optional<ObjectRecord> one = db().getDataWithUUID(uuid);
    const auto it = many.find(uuid);
    // Presence has to agree in both directions: a record missing from the map is as wrong as one
    // that the single lookup does not know.
    ASSERT_EQ(it != many.end(), one.has_value()) << uuid;
    if (!one) continue;
    ++found;
    // Compares whole records, so the derived keys and the prepared names must match too, not just
    // the identifier.
    EXPECT_EQ(it->second, *one) << uuid;
  }
  // The identifiers are distinct, so equal counts mean that the map has no entry beyond those
  // asked for. With three deep-sky rows from the fixture, that is 3 + 900 + 4 = 907.
  EXPECT_EQ(many.size(), found);
  EXPECT_EQ(found, some->size() + 4);
}

TEST_F(CatalogueTest, StarIdentifiersAskTheStarEngineWhileItExists) {
  // Stands in for the star engine and knows a single star, so 100008 shows the case where the
  // engine is there but has no answer.
  OVDatabaseManager::setStarRecordSource([](int64_t uuid) -> std::optional<ObjectRecord> {
    if (uuid == 100007) return ObjectRecord{{"uuid", uuid}, {"datatype", 3}};
    return std::nullopt;
  });
  auto star = db().getDataWithUUID(100007);
  ASSERT_TRUE(star);
  EXPECT_EQ(num(*star, "datatype"), 3);
  EXPECT_FALSE(db().getDataWithUUID(100008));
  EXPECT_FALSE(db().getDataWithUUID(20000000));
  // Taking the source away shows that a star found earlier is not remembered, and it leaves no
  // function behind for later tests.
  OVDatabaseManager::setStarRecordSource(nullptr);
  EXPECT_FALSE(db().getDataWithUUID(100007));
}

// The key "ra" changes its unit between the two ways of loading. A plain query turns the stored
// 0.5 radians into about 28.65 degrees, while the prepared record holds radians worked out from
// the position text. Code that takes a record must know which way it came.
TEST_F(CatalogueTest, DeepSkyRecordFromAQueryIsInDegreesUntilPrepared) {
  auto raw = db().loadDataFromDB("SELECT * FROM DSO WHERE uuid = 10224");
  ASSERT_TRUE(raw && raw->size() == 1);
  EXPECT_NEAR(num(raw->front(), "ra"), 0.5 * 57.29577951308232, 1e-9);
  auto prepared = db().getDataWithUUID(10224);
  ASSERT_TRUE(prepared);
  EXPECT_NEAR(num(*prepared, "ra"), 0.186481158, 1e-9);
  EXPECT_NEAR(num(*prepared, "RA_Radians"), 0.186481158, 1e-9);
}

TEST_F(CatalogueTest, SQLTableOfAnIdentifier) {
  EXPECT_EQ(OVDatabaseManager::getSQLTable(100000), "[attributed objects]");
  EXPECT_EQ(OVDatabaseManager::getSQLTable(19999999), "[attributed objects]");
  EXPECT_EQ(OVDatabaseManager::getSQLTable(10000), "DSO");
  // An identifier outside both ranges ends the process. The death test runs the call in a child
  // process and looks for the method's name in its error output.
  EXPECT_DEATH(OVDatabaseManager::getSQLTable(101), "getSQLTable");
}

// ---------------------------------------------------------------- attributes

TEST_F(CatalogueTest, AttributesAreNotStoredForReservedIdentifiers) {
  // The records carry real attributes, so the empty table afterwards is due to the identifiers
  // alone.
  for (int64_t uuid : {int64_t{0}, int64_t{-4}, int64_t{2147483647}})
    db().setAttributes(uuid, ObjectRecord{{"favorite", 1}, {"bestname", "x"}});
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM \"attributed objects\""), "0");
}

// The first store creates the row, names and position included. The second finds it and may change
// only favorite, locked and viewed.
TEST_F(CatalogueTest, SecondStoreChangesAttributesButKeepsNamesAndPosition) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1},
                                         {"locked", 0},
                                         {"viewed", 0},
                                         {"bestname", "M31"},
                                         {"propername", "Andromeda Galaxy"},
                                         {"comboname", "M31 - Andromeda Galaxy"},
                                         {"datatype", 1},
                                         {"RA_Radians", 0.1865},
                                         {"DEC_Radians", 0.7203}});
  db().setAttributes(10224, ObjectRecord{{"favorite", 0},
                                         {"locked", 1},
                                         {"viewed", 1},
                                         {"bestname", "Other"},
                                         {"RA_Radians", 3.0},
                                         {"DEC_Radians", -1.0}});
  const std::string path = workingCopy();
  // One row after two stores: the second updated the first and did not add another.
  EXPECT_EQ(cattest::scalar(path, "SELECT count(*) FROM \"attributed objects\""), "1");
  EXPECT_EQ(attr(path, 10224, "favorite"), "0");
  EXPECT_EQ(attr(path, 10224, "locked"), "1");
  EXPECT_EQ(attr(path, 10224, "viewed"), "1");
  EXPECT_EQ(attr(path, 10224, "bestname"), "M31");
  EXPECT_EQ(attr(path, 10224, "propername"), "Andromeda Galaxy");
  EXPECT_EQ(attr(path, 10224, "RA_Radians"), "0.1865");
}

TEST_F(CatalogueTest, AStoreChangesOnlyTheAttributesTheRecordCarries) {
  const std::string path = workingCopy();
  // All three start at 1, so that each 0 seen later can be traced to the one store that carried
  // it.
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"locked", 1}, {"viewed", 1}});
  // A favourite change without "locked" or "viewed" keeps both.
  db().setAttributes(10224, ObjectRecord{{"favorite", 0}});
  EXPECT_EQ(attr(path, 10224, "favorite"), "0");
  EXPECT_EQ(attr(path, 10224, "locked"), "1");
  EXPECT_EQ(attr(path, 10224, "viewed"), "1");
  // A viewed change keeps favourite and lock.
  db().setAttributes(10224, ObjectRecord{{"viewed", 0}});
  EXPECT_EQ(attr(path, 10224, "favorite"), "0");
  EXPECT_EQ(attr(path, 10224, "locked"), "1");
  EXPECT_EQ(attr(path, 10224, "viewed"), "0");
  // A new row without "viewed" holds 0 for it, not NULL.
  db().setAttributes(10300, ObjectRecord{{"favorite", 5}});
  // The record said 5, but the column holds 1: the attribute is stored as a yes or no.
  EXPECT_EQ(attr(path, 10300, "favorite"), "1");
  EXPECT_EQ(attr(path, 10300, "locked"), "0");
  EXPECT_EQ(attr(path, 10300, "viewed"), "0");
}

TEST_F(CatalogueTest, SafeNamesAreStoredWhenTheRecordHasThem) {
  const std::string path = workingCopy();
  db().setAttributes(10224, ObjectRecord{{"propername", "Plain"},
                                         {"comboname", "M31 - Plain"},
                                         {"safepropername", "Safe"},
                                         {"safecomboname", "M31 - Safe"}});
  EXPECT_EQ(attr(path, 10224, "propername"), "Safe");
  EXPECT_EQ(attr(path, 10224, "comboname"), "M31 - Safe");
  // "safepropername" comes without "safecomboname" here, and both plain names are kept. The
  // replacements are used only as a pair, so a row never mixes the two kinds.
  db().setAttributes(10300, ObjectRecord{{"propername", "Plain"}, {"comboname", "C"}, {"safepropername", "S"}});
  EXPECT_EQ(attr(path, 10300, "propername"), "Plain");
  EXPECT_EQ(attr(path, 10300, "comboname"), "C");
}

TEST_F(CatalogueTest, MergeCopiesStoredAttributesAndNormalisesCoordinates) {
  // Nothing is stored for 10300, so the merge must leave the record exactly as it was and not even
  // spread "ra" to the other coordinate keys.
  ObjectRecord untouched{{"uuid", 10300}, {"ra", 12.5}};
  db().mergeWithAttributes(untouched);
  EXPECT_EQ(untouched, (ObjectRecord{{"uuid", 10300}, {"ra", 12.5}}));

  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"viewed", 1}});
  // The identifier and "ra" come as text, as they would from a query, and both must be understood.
  // "ra" wins over the differing RA_Radians of 9.0. It is copied without conversion, so a record
  // has to hold radians under "ra" when it gets here.
  ObjectRecord r{{"uuid", "10224"}, {"ra", "0.25"}, {"dec", -0.5}, {"RA_Radians", 9.0}};
  db().mergeWithAttributes(r);
  EXPECT_EQ(str(r, "favorite"), "1");
  EXPECT_EQ(str(r, "viewed"), "1");
  for (const char* key : {"ra", "raRads", "RA_Radians"}) EXPECT_DOUBLE_EQ(num(r, key), 0.25) << key;
  for (const char* key : {"dec", "decRads", "DEC_Radians"}) EXPECT_DOUBLE_EQ(num(r, key), -0.5) << key;
}

// ---------------------------------------------------------------- notifications

TEST_F(CatalogueTest, AttributeNotificationsReachTheTable) {
  auto& center = ov::NotificationCenter::defaultCenter();
  db();  // listening from now on
  const std::string path = workingCopy();

  // The record has no "favorite" key; the name of the notification alone decides between 1 and 0.
  center.post(OVNotificationName::setSQLFavorite, ov::Dict{{"uuid", 10224}, {"bestname", "M31"}});
  EXPECT_EQ(attr(path, 10224, "favorite"), "1");
  EXPECT_EQ(attr(path, 10224, "bestname"), "M31");
  center.post(OVNotificationName::unsetSQLFavorite, ov::Dict{{"uuid", 10224}});
  EXPECT_EQ(attr(path, 10224, "favorite"), "0");

  center.post(OVNotificationName::setSQLViewed, ov::Dict{{"uuid", 10224}, {"viewed", 1}});
  EXPECT_EQ(attr(path, 10224, "viewed"), "1");
  center.post(OVNotificationName::unsetSQLViewed, ov::Dict{{"uuid", 10224}, {"viewed", 0}});
  EXPECT_EQ(attr(path, 10224, "viewed"), "0");
  // The two viewed posts above carried no favourite, so the 0 stored before them must still be
  // there.
  EXPECT_EQ(attr(path, 10224, "favorite"), "0");

  // Neither of these writes anything.
  center.post(OVNotificationName::userChangedViewed, ov::Dict{{"uuid", 10300}, {"viewed", 1}});
  center.post(OVNotificationName::UIDatabaseConnectionDidUpdateNotification, ov::Dict{{"uuid", 10300}});
  // Still only the row for 10224: neither post created one for 10300.
  EXPECT_EQ(cattest::scalar(path, "SELECT count(*) FROM \"attributed objects\""), "1");
}

TEST_F(CatalogueTest, UserFavouriteChangeIsPassedOnAsSetOrUnset) {
  auto& center = ov::NotificationCenter::defaultCenter();
  db();
  std::vector<std::pair<std::string, ov::Dict>> seen;
  int observer = 0;
  // The address of the local serves only as a key for removing the observer again. The handler
  // holds a reference to "seen", so it has to be removed before the test returns.
  center.addObserver(&observer, {OVNotificationName::setFavorite, OVNotificationName::unsetFavorite},
                     [&](const ov::Notification& n) { seen.emplace_back(n.name, n.info()); });
  center.post(OVNotificationName::userChangedFavorite, ov::Dict{{"uuid", 10224}, {"favorite", 1}});
  center.post(OVNotificationName::userChangedFavorite, ov::Dict{{"uuid", 10224}, {"favorite", 0}});
  center.removeObserver(&observer);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, OVNotificationName::setFavorite);
  EXPECT_EQ(num(seen[0].second, "uuid"), 10224);
  EXPECT_EQ(seen[1].first, OVNotificationName::unsetFavorite);
  // The table itself is written later, by the attribute manager.
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM \"attributed objects\""), "0");
}

TEST_F(CatalogueTest, OpeningTheCatalogueStartsTheCloudManagerOnce) {
  int starts = 0;
  // The starter calls getObject() while the first db() is still opening the catalogue. That inner
  // call must get the same manager and must not trigger a second start.
  OVCloudManagerLink::setStarter([&] {
    ++starts;
    // The cloud manager may use the catalogue while it starts.
    OVDatabaseManager::getObject().setAttributes(10224, ObjectRecord{{"favorite", 1}});
  });
  db();
  db();
  EXPECT_EQ(OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename), &db());
  // The starter refers to the local counter, so it is unplugged before the counter goes out of
  // scope.
  OVCloudManagerLink::setStarter(nullptr);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(attr(workingCopy(), 10224, "favorite"), "1");
}

// A window's splash makes sky layers ahead, and they open the catalogue
// before the launch step plugs the cloud manager in: the start they asked
// for runs when the starter comes, once; a catalogue gone forgets it.
TEST_F(CatalogueTest, ACatalogueOpenedBeforeTheStarterStartsTheCloudManagerWhenItComes) {
  int starts = 0;
  auto counting = [&] { ++starts; };
  // Opens the catalogue with no starter plugged in, so the request for a start can only be kept
  // for later.
  db();
  EXPECT_EQ(starts, 0);
  OVCloudManagerLink::setStarter(counting);
  EXPECT_EQ(starts, 1);
  // The request was used up by the first plugging in, so neither a second one nor another db() on
  // the open catalogue may raise the count.
  OVCloudManagerLink::setStarter(counting);
  db();
  EXPECT_EQ(starts, 1);

  // Second half: without a starter, a fresh catalogue asks for a start and is then reset. When the
  // starter comes back there is no request left to serve, and the count stays at 1.
  OVCloudManagerLink::setStarter(nullptr);
  OVDatabaseManager::resetForTesting();
  db();
  OVDatabaseManager::resetForTesting();
  OVCloudManagerLink::setStarter(counting);
  OVCloudManagerLink::setStarter(nullptr);
  EXPECT_EQ(starts, 1) << "a start asked for by a catalogue that is gone";
}

// ---------------------------------------------------------------- threads

// A write that arrives while another connection reads waits for the reader
// instead of being lost to "database busy".
TEST_F(CatalogueTest, WriteFromAnotherThreadWaitsForAReader) {
  // Opens the catalogue first, so that the working copy exists for the reader and the writer
  // thread finds a manager ready.
  db();
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(workingCopy().c_str(), &reader), SQLITE_OK);
  // A read transaction holds the shared lock until it ends.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM DSO;", nullptr, nullptr, nullptr), SQLITE_OK);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    OVDatabaseManager::getObject().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"bestname", "M31"}});
    done = true;
  });
  // Gives the writer time to run into the lock while the read transaction is still open.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // The reader has to finish before the join. Joining first would leave this thread waiting for a
  // writer that itself waits for the lock held here.
  EXPECT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(reader);
  writer.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(attr(workingCopy(), 10224, "favorite"), "1");
}

TEST_F(CatalogueTest, WritesFromAnotherThreadWhileTheMainThreadReads) {
  OVDatabaseManager& manager = db();
  constexpr int kWrites = 60;
  // True before the thread starts, so that the loop below cannot take a writer that has not begun
  // for one that is done.
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    // Each write uses its own identifier, 200000 to 200059, so 60 rows at the end mean that no
    // write was lost.
    for (int i = 0; i < kWrites; ++i)
      manager.setAttributes(200000 + i, ObjectRecord{{"favorite", i % 2}, {"bestname", "star"}});
    writing = false;
  });
  int reads = 0, failed = 0;
  // Reads as long as the writer is busy, and at least ten times if it finishes early.
  while (writing || reads < 10) {
    auto rows = manager.loadDataFromDB("SELECT * FROM \"attributed objects\"");
    ++reads;
    // Failures are counted and checked after the join. An assertion that left the test here would
    // destroy a running thread object, which ends the whole program.
    if (!rows) ++failed;
  }
  writer.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM \"attributed objects\""), std::to_string(kWrites));
}

// ---------------------------------------------------------------- developer routines

TEST_F(CatalogueTest, GeneratingTheNamedStarTableTwiceInsertsNothingTwice) {
  // The stars already in the table are found by their HD numbers.
  db().generateNamedStarDatabase();
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM SimpleStarlikeObjects"), "4");
  // A star that is missing is added once, however often the routine runs.
  OVNamedStarData::getObject().getArray()[1]["hdnum"] = 48916;
  db().generateNamedStarDatabase();
  db().generateNamedStarDatabase();
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM SimpleStarlikeObjects WHERE hdnum = 48916"), "1");
  // The four stars from before plus the one added; the second run found it by its HD number.
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM SimpleStarlikeObjects"), "5");
  // In radians, with the list's names and facts.
  EXPECT_EQ(cattest::scalar(workingCopy(),
                            "SELECT RA_Radians || ' ' || visualMag || ' ' || constellation "
                            "FROM SimpleStarlikeObjects WHERE hdnum = 48916"),
            "1.767 -1.46 Canis Major");
}

TEST_F(CatalogueTest, GeneratingTheConstellationTableKeepsExistingRows) {
  db().generateConstellationDatabase();
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM Constellations"), "4");
  // An asterism missing from the table comes back once, in radians.
  OVAsterismData::getObject();
  // The row is removed after the asterism list has been asked for, and the routine has to bring it
  // back. The uuid follows from the id: 9700 + 105 = 9805.
  db().executeQuery("DELETE FROM Constellations WHERE id = 105");
  db().generateConstellationDatabase();
  db().generateConstellationDatabase();
  // One row deleted and one restored makes four again; a second insert by the repeated run would
  // make five.
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM Constellations"), "4");
  EXPECT_EQ(cattest::scalar(workingCopy(),
                            "SELECT bestname || ' ' || uuid || ' ' || RA_Radians || ' ' || datatype "
                            "FROM Constellations WHERE id = 105"),
            "Big Dipper 9805 3.0 7");
}

TEST_F(CatalogueTest, UpdatingTheDeepSkyTableWritesPositionsFromTheTexts) {
  db().updateDSODatabase();
  const std::string path = workingCopy();
  // The stored 0.5 has been replaced by the value of the position text. The scalar comes back as
  // text, hence the conversion before comparing.
  EXPECT_NEAR(std::stod(*cattest::scalar(path, "SELECT RA_Radians FROM DSO WHERE uuid = 10224")), 0.186481158, 1e-9);
  EXPECT_NEAR(std::stod(*cattest::scalar(path, "SELECT DEC_Radians FROM DSO WHERE uuid = 10224")), 0.720282838, 1e-9);
  // A malformed text keeps the stored value.
  EXPECT_NEAR(std::stod(*cattest::scalar(path, "SELECT RA_Radians FROM DSO WHERE uuid = 10300")), 0.2412, 1e-12);
  EXPECT_LT(std::stod(*cattest::scalar(path, "SELECT DEC_Radians FROM DSO WHERE uuid = 10300")), -0.6);

  // A table of one row runs as one complete batch.
  db().executeQuery("DELETE FROM DSO WHERE uuid <> 10224");
  // Clears the result of the first run, so that the right value afterwards can only come from the
  // second.
  db().executeQuery("UPDATE DSO SET RA_Radians = 0 WHERE uuid = 10224");
  db().updateDSODatabase();
  EXPECT_NEAR(std::stod(*cattest::scalar(path, "SELECT RA_Radians FROM DSO WHERE uuid = 10224")), 0.186481158, 1e-9);
}

TEST_F(CatalogueTest, DiagnosticRowCarriesItsColumns) {
  // The columns come back under names of their own, in capitals and as text. TYPE is the stored
  // class "Gxy", not the "Galaxy" that a prepared record shows.
  auto rows = db().testResults(10224);
  ASSERT_TRUE(rows && rows->size() == 1);
  EXPECT_EQ(str(rows->front(), "NGC_ID"), "224");
  EXPECT_EQ(str(rows->front(), "MESSIER_ID"), "31");
  EXPECT_EQ(str(rows->front(), "PROPER_NAME"), "Andromeda Galaxy");
  EXPECT_EQ(str(rows->front(), "TYPE"), "Gxy");
}
