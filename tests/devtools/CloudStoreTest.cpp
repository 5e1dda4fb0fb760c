// The harness's data routines write only to the stores they are handed:
// the favourite of testCloudStore 0 goes to the caller's notification centre
// (the user's attribute table and user database stay as they were), the
// key-value check to its own file, the cloud checks to the cloud database
// given (the emulator; "off" logs its error).

#include <gtest/gtest.h>

#include <future>

#include "catalogue/CloudStackFixture.h"
#include "core/OVNotificationName.h"
#include "devtools/OVCloudStoreTests.h"
#include "devtools/OVTest.h"
#include "support/LogCapture.h"

namespace N = OVNotificationName;

namespace {

class CloudStoreTest : public CloudStackTest {
 protected:
  void SetUp() override {
    CloudStackTest::SetUp();
    if (HasFatalFailure()) return;  // no test server: the base said so
    OVTest::resetForTesting();
    startInstance();
    settle();
  }
  void TearDown() override {
    OVTest::resetForTesting();
    CloudStackTest::TearDown();
  }
  size_t userKeys() {
    size_t n = 0;
    userDB().bgDatabaseConnection().read([&](ov::cloud::ReadTransaction& tx) {
      for (const std::string& c : tx.collections()) n += tx.keyCount(c);
    });
    return n;
  }
};

}  // namespace

TEST_F(CloudStoreTest, FavouriteGoesToTheCallersCentreOnly) {
  ov::NotificationCenter mine;
  std::vector<ov::Dict> heard;
  mine.addObserver(this, {N::setFavorite}, [&](const ov::Notification& n) { heard.push_back(n.info()); });
  const size_t keys = userKeys();
  OVTestStores stores;
  stores.center = &mine;
  OVTest::getObject().testCloudStore(0, stores);
  settle();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(ov::getString(heard[0], "name").value_or(""), "M42");
  EXPECT_EQ(ov::getInt(heard[0], "uuid").value_or(0), 171717);
  EXPECT_DOUBLE_EQ(ov::getDouble(heard[0], "rating").value_or(0), 1.234);
  EXPECT_EQ(attributeRow(171717), "-");
  EXPECT_EQ(stored(171717), nullptr);
  EXPECT_EQ(userKeys(), keys);

  // Without a centre nothing is posted anywhere (on the program's centre the
  // favourite would become the user's, as this shows).
  OVTest::getObject().testCloudStore(0, OVTestStores{});
  settle();
  EXPECT_EQ(attributeRow(171717), "-");
  ov::NotificationCenter::defaultCenter().post(N::setFavorite, heard[0]);
  settle();
  EXPECT_NE(attributeRow(171717), "-");
  mine.removeObserver(this);
}

TEST_F(CloudStoreTest, KeyValueChecksWriteTheirOwnFile) {
  const std::string file = ovtest::makeTempDir("kv") + "/folder/made/test.sqlite";
  const size_t keys = userKeys();
  EXPECT_TRUE(OVCloudStoreTests::testKeyValueStore(file, 0));
  EXPECT_TRUE(OVCloudStoreTests::test(file));  // check 1
  EXPECT_TRUE(OVCloudStoreTests::testKeyValueStore(file, 3));
  EXPECT_EQ(userKeys(), keys);

  ov::cloud::KeyValueDatabase db(file, DatabaseManager::hooks());
  db.newConnection("check").read([](ov::cloud::ReadTransaction& tx) {
    auto text = [&](const char* key, const char* collection) -> ov::Value {
      auto object = std::dynamic_pointer_cast<ov::cloud::ValueObject>(tx.object(key, collection));
      return object ? object->value() : ov::Value();
    };
    EXPECT_EQ(text("World", "example1").toString(), "Hello");
    const ov::Value negative = text("negative", "colors");
    ASSERT_TRUE(negative.dict());
    EXPECT_EQ(ov::getString(*negative.dict(), "color2").value_or(""), "magenta");
    EXPECT_EQ(tx.keys("colors").size(), 2u);
  });
  // The save/restore check on a user database commits and writes nothing.
  EXPECT_TRUE(OVCloudStoreTests::testSaveRestoreFavorites(userDB(), 0));
  EXPECT_TRUE(OVCloudStoreTests::testSaveRestoreFavorites(userDB(), 1));
  EXPECT_EQ(userKeys(), keys);
}

TEST_F(CloudStoreTest, CloudChecksOnTheEmulatorAndOff) {
  // The program's zone exists once the synchronisation has started.
  EXPECT_FALSE(OVCloudStoreTests::testAddFavoritesRecord(*m_Cloud));
  const std::vector<ov::Dict> found = OVCloudStoreTests::testFetchRecords(*m_Cloud);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(ov::getString(found[0], "m_ObjectName").value_or(""), "M57");
  EXPECT_EQ(ov::getInt(found[0], "m_Rating").value_or(0), 3);

  ov::cloud::CloudOff off;
  ovtest::LogCapture log(ov::LogLevel::Warning);
  EXPECT_TRUE(OVCloudStoreTests::testAddFavoritesRecord(off).code != ov::cloud::kNoError);
  EXPECT_TRUE(OVCloudStoreTests::testFetchRecords(off).empty());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("failed"), std::string::npos);
}

TEST_F(CloudStoreTest, ModifyRecordRetitlesOnlyAnExistingRecord) {
  using OVCloudStoreTests::kModifiedTitle;
  const ov::cloud::RecordID id{"117", ov::cloud::ZoneID{OVCloudStoreTests::kZoneName}};
  auto fetch = [&] {
    std::promise<std::vector<ov::cloud::CloudRecord>> done;
    auto result = done.get_future();
    m_Cloud->fetchRecords(
        {id}, [&](std::vector<ov::cloud::CloudRecord> r, ov::cloud::CloudError) { done.set_value(std::move(r)); });
    return result.get();
  };

  // Missing: nothing is written.
  EXPECT_FALSE(OVCloudStoreTests::testModifyRecord(*m_Cloud));
  EXPECT_TRUE(fetch().empty());

  ov::cloud::CloudRecord record;
  record.recordType = "person";
  record.recordID = id;
  record.fields = {{"title", "Grace"}, {"age", 7}};
  std::promise<ov::cloud::CloudError> saved;
  auto savedResult = saved.get_future();
  m_Cloud->modifyRecords({record}, {}, [&](auto, auto, ov::cloud::CloudError e) { saved.set_value(std::move(e)); });
  ASSERT_FALSE(savedResult.get());

  EXPECT_TRUE(OVCloudStoreTests::testModifyRecord(*m_Cloud));
  const std::vector<ov::cloud::CloudRecord> after = fetch();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(ov::getString(after[0].fields, "title").value_or(""), kModifiedTitle);
  EXPECT_EQ(ov::getInt(after[0].fields, "age").value_or(0), 7);

  ov::cloud::CloudOff off;
  ovtest::LogCapture log(ov::LogLevel::Warning);
  EXPECT_FALSE(OVCloudStoreTests::testModifyRecord(off));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("failed"), std::string::npos);
}
