#include <gtest/gtest.h>

#include "CloudStackFixture.h"
#include "core/OVNotificationName.h"

using namespace ov::cloud;

namespace {

const ZoneID kUserZone{"orvane"};

std::shared_ptr<OVAttributedObject> m31(uint64_t favourite, uint64_t viewed) {
  auto o = OVAttributedObject::initWithDictionary("M31", 10224,
                                                  ov::Dict{{"favorite", static_cast<int64_t>(favourite)},
                                                           {"viewed", static_cast<int64_t>(viewed)},
                                                           {"datatype", 1},
                                                           {"shortdesc", "Galaxy"},
                                                           {"usernotes", "big"},
                                                           {"subClass", "Gxy"},
                                                           {"RA_Radians", 0.5}});
  o->setComboName("M31 / NGC 224");
  return o;
}

std::set<std::string> keysOf(const ov::Dict& d) {
  std::set<std::string> out;
  for (const auto& [k, v] : d) out.insert(k);
  return out;
}

class UserDatabaseTest : public CloudStackTest {
 protected:
  void SetUp() override {
    CloudStackTest::SetUp();
    if (HasFatalFailure()) return;  // no test server: the base said so
    ov::cloud::CloudDatabase::setShared(std::make_shared<ov::cloud::CloudOff>());
    DatabaseManager::initialize({DatabaseManager::kAttributedObjectCollection, DatabaseManager::kFavoriteCollection});
  }
  void TearDown() override {
    DatabaseManager::resetForTesting();
    CloudStackTest::TearDown();
  }
  void store(std::shared_ptr<OVDatabaseRootObject> o) {
    userDB().bgDatabaseConnection().readWrite([&](ReadWriteTransaction& tx) {
      tx.setObject(o, o->getCloudUUID(), DatabaseManager::kAttributedObjectCollection);
    });
  }
  // What the record handler fills for an object, with or without a known record.
  std::pair<std::optional<CloudRecord>, RecordInfo> handle(OVDatabaseRootObject& o, bool known) {
    std::optional<CloudRecord> record;
    if (known) record = CloudRecord{"AttributedObject", RecordID{o.getCloudUUID(), kUserZone}, "t9", {}};
    RecordInfo info;
    userDB().bgDatabaseConnection().read([&](ReadTransaction& tx) {
      DatabaseManager::recordHandler(tx, record, info, "AttributedObject", o.getCloudUUID(), o);
    });
    return {record, info};
  }
};

}  // namespace

// A new record goes up whole, under its name in the zone; a copy goes up with
// only what was assigned on it (and what those fields were); an unchanged copy
// leaves the record alone.
TEST_F(UserDatabaseTest, TheRecordHandlerSendsNewRecordsWholeAndCopiesByField) {
  auto fresh = m31(1, 0);
  auto [record, info] = handle(*fresh, false);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->recordType, "AttributedObject");
  EXPECT_EQ(record->recordID, (RecordID{"ATTR10224", kUserZone}));
  std::set<std::string> expected = fresh->allCloudProperties();
  expected.erase("m_Reserved1");
  expected.erase("m_Reserved2");  // unset texts are absent
  EXPECT_EQ(keysOf(record->fields), expected);
  EXPECT_EQ(record->fields["m_Favorite"], ov::Value(1));

  store(fresh);
  auto copy = stored(10224)->attributedCopy();
  copy->setFavorite(0);
  auto [changed, changedInfo] = handle(*copy, true);
  EXPECT_EQ(changed->fields, (ov::Dict{{"m_Favorite", 0}}));
  EXPECT_EQ(changedInfo.originalValues, (ov::Dict{{"m_Favorite", 1}}));
  EXPECT_EQ(changed->changeTag, "t9");

  auto untouched = stored(10224)->attributedCopy();
  EXPECT_TRUE(handle(*untouched, true).first->fields.empty());
}

// Per field, what the cloud changed wins over a pending local change of the
// same field; other local changes survive and are queued again; a cloud
// value that is still what this device started from is not a change.
TEST_F(UserDatabaseTest, TheMergeHandlerKeepsBothSidesFieldByField) {
  struct Case {
    const char* what;
    ov::Dict remote;              // the cloud's fields
    ov::Dict pending;             // local changes waiting
    ov::Dict originals;           // their values before
    uint64_t favourite, viewed;   // stored after the merge
    std::set<std::string> again;  // queued again
  };
  const Case cases[] = {
      {"remote favourite, local viewed",
       {{"m_Favorite", 1}, {"m_Viewed", 0}},
       {{"m_Viewed", 1}},
       {{"m_Viewed", 0}},
       1,
       1,
       {"m_Viewed"}},
      {"both changed favourite", {{"m_Favorite", 0}}, {{"m_Favorite", 1}}, {{"m_Favorite", 2}}, 0, 1, {}},
      {"nothing pending", {{"m_Favorite", 1}, {"m_Viewed", 0}}, {}, {}, 1, 0, {}},
      {"a new record on both sides",
       {{"m_Favorite", 1}, {"m_Viewed", 0}, {"m_ObjectName", "M31"}},
       {{"m_Favorite", 0}, {"m_Viewed", 1}, {"m_ObjectName", "M31"}},
       {{"m_Favorite", 0}, {"m_Viewed", 0}},
       1,
       1,
       {"m_Viewed", "m_ObjectName"}},
  };
  for (const Case& c : cases) {
    // The stored record already holds the local changes.
    auto local = m31(0, 1);
    for (const auto& [key, value] : c.pending) local->setLocalValueFromCloudValue(value, key);
    store(local);
    MergeInfo info;
    info.pendingLocalRecord = CloudRecord{"AttributedObject", RecordID{"ATTR10224", kUserZone}, "", c.pending};
    info.originalValues = c.originals;
    CloudRecord remote{"AttributedObject", RecordID{"ATTR10224", kUserZone}, "t2", c.remote};
    userDB().bgDatabaseConnection().readWrite([&](ReadWriteTransaction& tx) {
      DatabaseManager::mergeHandler(tx, "AttributedObject", "ATTR10224", remote, info);
    });
    auto merged = stored(10224);
    EXPECT_EQ(merged->favorite(), c.favourite) << c.what;
    EXPECT_EQ(merged->viewed(), c.viewed) << c.what;
    EXPECT_EQ(merged->userNotes(), "big") << c.what;
    EXPECT_EQ(keysOf(info.updatedPendingLocalRecord.fields), c.again) << c.what;
  }
}

// What the database hands out is frozen; commits are relayed to the screens.
TEST_F(UserDatabaseTest, StoredRecordsAreFrozenAndCommitsAreRelayed) {
  std::vector<std::string> heard;
  size_t relayed = 0;
  ov::ObserverToken observer;
  observer.observe({OVNotificationName::UIDatabaseConnectionWillUpdateNotification,
                    OVNotificationName::UIDatabaseConnectionDidUpdateNotification},
                   [&](const ov::Notification& n) {
                     heard.push_back(std::string(n.name));
                     if (const ov::Value* list = ov::find(n.info(), "notifications")) relayed = list->array()->size();
                   });
  store(m31(1, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"UIDatabaseConnectionWillUpdateNotification",
                                             "UIDatabaseConnectionDidUpdateNotification"}));
  EXPECT_EQ(relayed, 1u);
  auto back = stored(10224);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isImmutable());
  EXPECT_THROW(back->setFavorite(0), OVDatabaseObjectException);
  EXPECT_FALSE(back->hasChangedProperties());
  EXPECT_EQ(DatabaseManager::databasePath(), ov::Paths::documentsDir() + "/UserInfo.sqlite");
}
