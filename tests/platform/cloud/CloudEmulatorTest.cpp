#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CloudTestSupport.h"
#include "platform/cloud/CloudEmulator.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

using namespace cloudtest;

namespace {

const ZoneID kZone{"orvane"};

class CloudEmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_File = ovtest::makeTempDir("cloud") + "/cloud.sqlite";
    m_Cloud = std::make_unique<CloudEmulator>(m_File);
    ASSERT_FALSE(makeZone(*m_Cloud, kZone));
  }
  void sql(const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_File.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << text;
    sqlite3_close(db);
  }
  std::string m_File;
  std::unique_ptr<CloudEmulator> m_Cloud;
};

std::vector<std::string> names(const std::vector<CloudRecord>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.recordID.recordName);
  return out;
}

}  // namespace

// Changes come back in the order they were made, a page at a time, each
// page's token leading to the next; deletions come as identifiers.
TEST_F(CloudEmulatorTest, PagesChangesInOrderWithTokensAndDeletions) {
  for (const char* n : {"ATTR1", "ATTR2", "ATTR3", "ATTR4"})
    ASSERT_FALSE(save(*m_Cloud, {record(n, {{"m_Favorite", 1}})}).error);
  ASSERT_FALSE(save(*m_Cloud, {}, {RecordID{"ATTR2", kZone}}).error);
  m_Cloud->setPageSize(2);

  Page p1 = fetchPage(*m_Cloud, kZone, std::nullopt);
  ASSERT_FALSE(p1.error);
  EXPECT_EQ(names(p1.changed), (std::vector<std::string>{"ATTR1", "ATTR3"})) << "ATTR2's deletion moved it to the end";
  EXPECT_TRUE(p1.more);
  Page p2 = fetchPage(*m_Cloud, kZone, p1.token);
  EXPECT_EQ(names(p2.changed), std::vector<std::string>{"ATTR4"});
  ASSERT_EQ(p2.deleted.size(), 1u);
  EXPECT_EQ(p2.deleted[0].recordName, "ATTR2");
  EXPECT_FALSE(p2.more);
  Page p3 = fetchPage(*m_Cloud, kZone, p2.token);
  EXPECT_TRUE(p3.changed.empty() && p3.deleted.empty() && !p3.more);
  EXPECT_EQ(p3.token, p2.token);
}

// A save carries only the fields that changed; the server keeps the others
// and answers the whole record with a new tag. A stale tag (or none, for a
// record that exists) fails the whole save: nothing is written.
TEST_F(CloudEmulatorTest, ChangeTagsGuardSavesAtomically) {
  Saved first = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}, {"m_Viewed", 0}})});
  ASSERT_FALSE(first.error);
  const std::string t1 = first.saved.at(0).changeTag;
  EXPECT_FALSE(t1.empty());

  Saved second = save(*m_Cloud, {record("ATTR1", {{"m_Viewed", 1}}, t1)});
  ASSERT_FALSE(second.error);
  const CloudRecord& now = second.saved.at(0);
  EXPECT_NE(now.changeTag, t1);
  EXPECT_EQ(now.fields, (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}}));

  // ATTR1 with the old tag and a new ATTR2 in one save.
  Saved stale = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 0}}, t1), record("ATTR2", {{"m_Favorite", 1}})});
  ASSERT_EQ(stale.error.code, kPartialFailure);
  ASSERT_EQ(stale.error.items.size(), 2u);
  EXPECT_EQ(stale.error.items[0].item, "ATTR1");
  EXPECT_EQ(stale.error.items[0].code, kServerRecordChanged);
  ASSERT_TRUE(stale.error.items[0].serverRecord);
  EXPECT_EQ(stale.error.items[0].serverRecord->changeTag, now.changeTag);
  EXPECT_EQ(stale.error.items[1].code, kBatchRequestFailed);
  Saved untagged = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 0}})});
  EXPECT_TRUE(untagged.error.hasCode(kServerRecordChanged)) << "a new record under a taken name";

  Page all = fetchPage(*m_Cloud, kZone, std::nullopt);
  EXPECT_EQ(names(all.changed), std::vector<std::string>{"ATTR1"});
  EXPECT_EQ(all.changed[0].fields, (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}}));
}

// Two instances share one file: what one saves, the other fetches.
TEST_F(CloudEmulatorTest, TwoInstancesShareTheFile) {
  CloudEmulator other(m_File);
  ASSERT_FALSE(save(other, {record("ATTR7", {{"m_Viewed", 1}})}).error);
  Page p = fetchPage(*m_Cloud, kZone, std::nullopt);
  EXPECT_EQ(names(p.changed), std::vector<std::string>{"ATTR7"});
  // Another user has zones and records of their own.
  CloudEmulator stranger(m_File, "someone else");
  EXPECT_EQ(fetchPage(stranger, kZone, std::nullopt).error.code, kZoneNotFound);
  ASSERT_FALSE(makeZone(stranger, kZone));
  EXPECT_TRUE(fetchPage(stranger, kZone, std::nullopt).changed.empty());
}

// Tokens and stored fields come from a file: what does not parse is not
// trusted.
TEST_F(CloudEmulatorTest, BadTokensExpireAndUndecodableRecordsAreSkipped) {
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}}), record("ATTR2", {{"m_Favorite", 1}})}).error);
  sql("UPDATE records SET fields = x'62706C6973743030FF' WHERE name = 'ATTR1'");
  Page p = fetchPage(*m_Cloud, kZone, std::nullopt);
  ASSERT_FALSE(p.error);
  EXPECT_EQ(names(p.changed), std::vector<std::string>{"ATTR2"});

  for (const ChangeToken& bad : {ChangeToken{1, 2, 3}, makeEmulatorToken(999)})
    EXPECT_EQ(fetchPage(*m_Cloud, kZone, bad).error.code, kChangeTokenExpired);
  // The undecodable bytes stay in the file.
  sqlite3* db = nullptr;
  sqlite3_open(m_File.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT length(fields) FROM records WHERE name = 'ATTR1'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 9);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A record another device filled with containers nested 100,000 deep (or
// 200,000 in XML) once stopped every device that fetched it, and the change
// token never moved past it. Now it is skipped like any undecodable record:
// the records around it arrive, and the token leads past it.
TEST_F(CloudEmulatorTest, ADeeplyNestedRecordIsSkippedAndTheTokenMovesPastIt) {
  const std::string crashes =
      (std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "crashes" / "cloud_record" / "")
          .string();
  for (const char* deep : {"deep-arrays-100000.bplist", "deep-arrays-200000.xml"}) {
    SCOPED_TRACE(deep);
    SetUp();
    ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}}), record("ATTR2", {{"m_Favorite", 1}}),
                                 record("ATTR3", {{"m_Favorite", 1}})})
                     .error);
    const std::optional<ov::Data> bytes = ov::AtomicFile::read(crashes + deep);
    ASSERT_TRUE(bytes);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_File.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE records SET fields = ?1 WHERE name = 'ATTR2'", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, bytes->data(), static_cast<int>(bytes->size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);

    const Page first = fetchPage(*m_Cloud, kZone, std::nullopt);
    ASSERT_FALSE(first.error);
    EXPECT_EQ(names(first.changed), (std::vector<std::string>{"ATTR1", "ATTR3"}));
    ASSERT_TRUE(first.token);
    const Page again = fetchPage(*m_Cloud, kZone, first.token);
    EXPECT_FALSE(again.error);
    EXPECT_TRUE(again.changed.empty());
    EXPECT_EQ(again.token, first.token);
  }
}

// Each operation answers an injected error (once per injection), a signed-out
// user, and a fetch that breaks after some records.
TEST_F(CloudEmulatorTest, InjectedErrorsSignedOutUserAndBrokenFetches) {
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", {}), record("ATTR2", {}), record("ATTR3", {})}).error);
  struct Case {
    CloudEmulator::Operation op;
    int code;
  };
  for (Case c : {Case{CloudEmulator::Operation::FetchChanges, kNetworkFailure},
                 Case{CloudEmulator::Operation::ModifyRecords, kNetworkUnavailable},
                 Case{CloudEmulator::Operation::ModifyZones, kServiceUnavailable},
                 Case{CloudEmulator::Operation::FetchChanges, kChangeTokenExpired}}) {
    m_Cloud->injectError(c.op, c.code, 1);
    CloudError e = c.op == CloudEmulator::Operation::FetchChanges  ? fetchPage(*m_Cloud, kZone, std::nullopt).error
                   : c.op == CloudEmulator::Operation::ModifyZones ? makeZone(*m_Cloud, kZone)
                                                                   : save(*m_Cloud, {record("ATTR9", {})}).error;
    EXPECT_EQ(e.code, c.code);
  }
  EXPECT_FALSE(save(*m_Cloud, {record("ATTR9", {})}).error) << "an injection is used up";

  m_Cloud->setSignedIn(false);
  EXPECT_EQ(fetchPage(*m_Cloud, kZone, std::nullopt).error.code, kNotAuthenticated);
  EXPECT_EQ(makeZone(*m_Cloud, kZone).code, kNotAuthenticated);
  m_Cloud->setSignedIn(true);

  m_Cloud->failFetchAfterRecords(2, kNetworkFailure);
  Page broken = fetchPage(*m_Cloud, kZone, std::nullopt);
  EXPECT_EQ(broken.changed.size(), 2u);
  EXPECT_EQ(broken.error.code, kNetworkFailure);
  EXPECT_FALSE(broken.token);
  EXPECT_EQ(fetchPage(*m_Cloud, kZone, std::nullopt).changed.size(), 4u);
}

TEST_F(CloudEmulatorTest, SavesIntoAMissingZoneFailAndCancelledOperationsAnswerAtOnce) {
  EXPECT_EQ(save(*m_Cloud, {record("ATTR1", {}, "", "elsewhere")}).error.code, kZoneNotFound);
  m_Cloud->operationQueue().suspend();
  std::promise<CloudError> done;
  auto result = done.get_future();
  m_Cloud->modifyRecords({record("ATTR1", {})}, {},
                         [&](std::vector<CloudRecord>, std::vector<RecordID>, CloudError e) { done.set_value(e); });
  m_Cloud->cancelAll();
  m_Cloud->operationQueue().resume();
  EXPECT_EQ(await(result).code, kOperationCancelled);
  EXPECT_EQ(save(*m_Cloud, {record("ATTR2", {})}).error.code, kOperationCancelled) << "and so does a later one";
}

// The settings may name a file the emulator must not use: a path relative to
// wherever the program started leaves the cloud off, and a database of other
// tables (the user's database named by mistake) is not written into: every
// operation fails and the file keeps its tables alone.
TEST(CloudEmulatorFile, ARelativePathOrAnotherDatabaseIsRefused) {
  ovtest::isolateUserFolders();
  const std::string dir = ovtest::makeTempDir("cloud-file");
  for (const std::string relative : {"cloud.sqlite", "./cloud.sqlite", "../cloud.sqlite"}) {
    ov::UserDefaults::standard().set(CloudDatabase::kEmulatorFileKey, relative);
    CloudDatabase::setShared(nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<CloudOff>(CloudDatabase::shared())) << relative;
  }
  ov::UserDefaults::standard().set(CloudDatabase::kEmulatorFileKey, dir + "/cloud.sqlite");
  CloudDatabase::setShared(nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<CloudEmulator>(CloudDatabase::shared()));
  CloudDatabase::setShared(nullptr);
  ov::UserDefaults::resetStandardForTesting();

  const std::string other = dir + "/UserInfo.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE favorites (uuid INTEGER); INSERT INTO favorites VALUES (11976)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    CloudEmulator cloud(other);
    EXPECT_TRUE(makeZone(cloud, kZone));
    EXPECT_TRUE(save(cloud, {record("ATTR1", {{"m_Favorite", 1}})}).error);
    EXPECT_TRUE(fetchPage(cloud, kZone, std::nullopt).error);
  }
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_master", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), "favorites");
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), "delete");
  sqlite3_finalize(st);
  sqlite3_close(db);
}
