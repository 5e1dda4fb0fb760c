#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CloudTestSupport.h"
#include "platform/cloud/CouchDatabase.h"
#include "support/CouchServer.h"
#include "platform/cloud/CloudSyncExtension.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestSupport.h"
#include "support/VirtualTime.h"

using namespace cloudtest;

namespace {

// A synchronised test object: its fields, the ones changed since it was
// stored, and their values before.
struct Item final : StoreObject {
  explicit Item(ov::Dict f = {}, std::set<std::string> c = {}) : fields(std::move(f)), changed(std::move(c)) {}
  ov::Dict fields;
  std::set<std::string> changed;
  ov::Dict originals;
};

KeyValueHooks itemHooks() {
  KeyValueHooks h;
  h.serializer = [](const std::string&, const std::string&, const StoreObject& o) -> std::optional<std::string> {
    if (auto* i = dynamic_cast<const Item*>(&o))
      return ov::PropertyList::serialize(i->fields, ov::PropertyList::Format::Binary);
    return std::nullopt;
  };
  h.deserializer = [](const std::string&, const std::string&, const ov::Data& b) -> ObjectPtr {
    auto v = ov::PropertyList::parse(b.data(), b.size());
    return v && v->isDict() ? std::make_shared<Item>(*v->dict()) : nullptr;
  };
  h.postSanitizer = [](const std::string&, const std::string&, StoreObject& o) {
    static_cast<Item&>(o).changed.clear();
    static_cast<Item&>(o).originals.clear();
  };
  return h;
}

void recordHandler(ReadTransaction&, std::optional<CloudRecord>& record, RecordInfo& info,
                   const std::string& collection, const std::string& key, StoreObject& object) {
  auto& item = static_cast<Item&>(object);
  if (record && item.changed.empty()) return;
  const bool isNew = !record;
  if (isNew) record = CloudRecord{collection, RecordID{key, ZoneID{"orvane"}}, {}, {}};
  for (const auto& [k, v] : item.fields)
    if (isNew || item.changed.count(k)) record->fields[k] = v;
  info.originalValues = item.originals;
}

// The rule of the user database: a field the cloud changed wins; other
// pending local fields go up again.
void mergeHandler(ReadWriteTransaction& tx, const std::string& collection, const std::string& key,
                  const CloudRecord& remote, MergeInfo& info) {
  auto stored = std::dynamic_pointer_cast<Item>(tx.object(key, collection));
  auto merged = std::make_shared<Item>(stored ? stored->fields : ov::Dict{});
  for (const auto& [k, v] : remote.fields) {
    const ov::Value* original = ov::find(info.originalValues, k);
    if (original && *original == v) continue;
    merged->fields[k] = v;
  }
  for (const auto& [k, v] : info.pendingLocalRecord.fields) {
    const ov::Value* original = ov::find(info.originalValues, k);
    const ov::Value* now = remote.field(k);
    if (!now || (original && *original == *now)) {
      merged->fields[k] = v;
      info.updatedPendingLocalRecord.fields[k] = v;
    }
  }
  tx.setObject(merged, key, collection);
}

class CloudSyncExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = ovtest::makeTempDir("ext");
    m_StorePath = dir + "/UserInfo.sqlite";
    ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
    m_CloudUser = ovtest::uniqueUser("extension");
    m_Cloud = std::make_shared<CouchDatabase>(ovtest::CouchServer::shared().url(), m_CloudUser);
    ASSERT_FALSE(makeZone(*m_Cloud, ZoneID{"orvane"}));
    open(m_Cloud);
  }
  void TearDown() override { close(); }

  void open(std::shared_ptr<CloudDatabase> cloud, bool suspended = false) {
    m_Db = std::make_unique<KeyValueDatabase>(m_StorePath, itemHooks());
    m_Ext = std::make_shared<CloudSyncExtension>(
        recordHandler, mergeHandler, [this](const CloudError& e) { m_Errors.push_back(e); }, "1",
        std::set<std::string>{"Items"}, cloud);
    if (suspended) m_Ext->suspend();
    ASSERT_TRUE(m_Db->registerExtension(m_Ext, "cloud"));
    m_Connection = &m_Db->newConnection("bg");
  }
  void close() {
    if (m_Ext) m_Ext->stop();
    m_Db.reset();
    m_Ext.reset();
  }
  // Runs the upload worker and the cloud until neither has anything left.
  void settle() {
    for (uint64_t before = ~0ULL;;) {
      m_Ext->uploadQueue().drain();
      m_Cloud->operationQueue().drain();
      const uint64_t now = m_Ext->uploadQueue().completedCount() + m_Cloud->operationQueue().completedCount();
      if (now == before) return;
      before = now;
    }
  }
  void put(const std::string& key, ov::Dict fields, std::set<std::string> changed, ov::Dict originals = {}) {
    auto item = std::make_shared<Item>(std::move(fields), std::move(changed));
    item->originals = std::move(originals);
    ASSERT_TRUE(m_Connection->readWrite([&](ReadWriteTransaction& tx) { tx.setObject(item, key, "Items"); }));
  }
  CloudRecord inCloud(const std::string& name) {
    for (auto& r : fetchPage(*m_Cloud, ZoneID{"orvane"}, std::nullopt).changed)
      if (r.recordID.recordName == name) return r;
    ADD_FAILURE() << name << " is not in the cloud";
    return {};
  }

  std::string m_StorePath, m_CloudUser;
  std::shared_ptr<CouchDatabase> m_Cloud;
  std::unique_ptr<KeyValueDatabase> m_Db;
  std::shared_ptr<CloudSyncExtension> m_Ext;
  KeyValueConnection* m_Connection = nullptr;
  std::vector<CloudError> m_Errors;
};

}  // namespace

// Each commit leaves one change set in the file; it survives a restart and
// goes up once the extension runs; the cloud's tags are kept per record.
TEST_F(CloudSyncExtensionTest, ChangeSetsAreKeptInTheFileUntilTheCloudAcceptsThem) {
  close();
  open(m_Cloud, true);
  put("n1", {{"a", 1}, {"b", 1}}, {});
  put("n2", {{"a", 2}}, {});
  put("n3", {{"a", 3}}, {});
  m_Connection->readWrite([](ReadWriteTransaction& tx) { tx.setObject(std::make_shared<Item>(), "x", "Local"); });
  EXPECT_EQ(m_Ext->pendingChangeSets().size(), 3u) << "the local collection is not synchronised";
  close();

  open(m_Cloud);
  ASSERT_EQ(m_Ext->pendingChangeSets().size(), 3u);
  EXPECT_EQ(m_Ext->pendingChangeSets()[0].recordIDsToSave.at(0).recordName, "n1");
  m_Ext->resume();  // not suspended: does nothing but start the worker
  settle();
  EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
  EXPECT_EQ(inCloud("n1").fields, (ov::Dict{{"a", 1}, {"b", 1}}));
  m_Connection->read([&](ReadTransaction& tx) {
    auto state = m_Ext->recordState(tx, RecordID{"n1", ZoneID{"orvane"}});
    EXPECT_EQ(state.changeTag, inCloud("n1").changeTag);
    EXPECT_FALSE(state.pendingModifications);
  });

  // A later change sends only its changed field, with the known tag.
  put("n1", {{"a", 1}, {"b", 5}}, {"b"}, {{"b", 1}});
  settle();
  EXPECT_EQ(inCloud("n1").fields, (ov::Dict{{"a", 1}, {"b", 5}}));
  EXPECT_TRUE(m_Errors.empty());
}

// A failed upload suspends the extension and hands the error on; the change
// set stays until a later upload is accepted.
TEST_F(CloudSyncExtensionTest, AFailedUploadSuspendsAndKeepsItsChangeSet) {
  std::vector<std::string> inFlight;
  m_Ext->setInFlightHandler(
      [&](const ov::Dict& info) { inFlight.push_back(ov::getString(info, "uuid").value_or("")); });
  m_Cloud->injectError(CouchDatabase::Operation::ModifyRecords, kNetworkFailure, 1);
  put("n1", {{"a", 1}}, {});
  settle();
  ASSERT_EQ(m_Errors.size(), 1u);
  EXPECT_EQ(m_Errors[0].code, kNetworkFailure);
  EXPECT_EQ(m_Ext->suspensionCount(), 1);
  auto pending = m_Ext->pendingChangeSets();
  ASSERT_EQ(pending.size(), 1u);
  ASSERT_EQ(inFlight.size(), 1u);
  EXPECT_EQ(inFlight[0], pending[0].uuid);
  EXPECT_EQ(m_Ext->currentChangeSet()->uuid, pending[0].uuid);

  put("n2", {{"a", 2}}, {});
  settle();
  EXPECT_EQ(m_Ext->pendingChangeSets().size(), 2u) << "nothing goes up while suspended";
  m_Ext->resume();
  settle();
  EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
  EXPECT_EQ(inFlight.size(), 3u);
  EXPECT_EQ(inFlight[1], pending[0].uuid) << "the failed set goes first";
}

// Another device saved the record first: the upload conflicts; merging the
// cloud's version keeps the local field the cloud did not change, and it goes
// up again with the new tag.
TEST_F(CloudSyncExtensionTest, AConflictMergedWithTheCloudsVersionGoesUpAgain) {
  CouchDatabase other(ovtest::CouchServer::shared().url(), m_CloudUser);
  ASSERT_FALSE(
      save(other, {CloudRecord{"Items", RecordID{"n1", ZoneID{"orvane"}}, {}, {{"fav", 1}, {"seen", 0}}}}).error);
  put("n1", {{"fav", 0}, {"seen", 1}}, {}, {{"fav", 0}, {"seen", 0}});
  settle();
  ASSERT_EQ(m_Errors.size(), 1u);
  ASSERT_TRUE(m_Errors[0].hasCode(kServerRecordChanged));
  const CloudRecord server = *m_Errors[0].items.at(0).serverRecord;

  m_Connection->readWrite([&](ReadWriteTransaction& tx) {
    auto state = m_Ext->recordState(tx, server.recordID);
    EXPECT_FALSE(state.changeTag);
    EXPECT_TRUE(state.pendingModifications);
    m_Ext->mergeRecord(tx, server);
  });
  auto pending = m_Ext->pendingChangeSets();
  ASSERT_EQ(pending.size(), 1u);
  m_Ext->resume();
  settle();
  EXPECT_EQ(inCloud("n1").fields, (ov::Dict{{"fav", 1}, {"seen", 1}}));
  m_Connection->read([&](ReadTransaction& tx) {
    EXPECT_EQ(std::dynamic_pointer_cast<Item>(tx.object("n1", "Items"))->fields, (ov::Dict{{"fav", 1}, {"seen", 1}}));
  });
  EXPECT_EQ(m_Errors.size(), 1u);
}

// A record that came from the cloud is tied to its key without going back
// up; a remote deletion unties it and drops what was pending, and removing
// the object then deletes nothing in the cloud.
TEST_F(CloudSyncExtensionTest, AttachSendsNothingDetachDropsPendingChanges) {
  CouchDatabase other(ovtest::CouchServer::shared().url(), m_CloudUser);
  Saved s = save(other, {CloudRecord{"Items", RecordID{"n1", ZoneID{"orvane"}}, {}, {{"fav", 1}}}});
  const CloudRecord remote = s.saved.at(0);
  m_Connection->readWrite([&](ReadWriteTransaction& tx) {
    m_Ext->attachRecord(tx, remote, "n1", "Items");
    tx.setObject(std::make_shared<Item>(remote.fields), "n1", "Items");
  });
  EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
  m_Connection->read([&](ReadTransaction& tx) {
    EXPECT_EQ(m_Ext->recordState(tx, remote.recordID).changeTag, remote.changeTag);
    EXPECT_EQ(m_Ext->collectionKeys(tx, remote.recordID),
              (std::vector<std::pair<std::string, std::string>>{{"Items", "n1"}}));
  });

  m_Ext->suspend();
  put("n1", {{"fav", 0}}, {"fav"});
  ASSERT_EQ(m_Ext->pendingChangeSets().size(), 1u);
  m_Connection->readWrite([&](ReadWriteTransaction& tx) {
    m_Ext->detachRecord(tx, remote.recordID);
    tx.removeObject("n1", "Items");
  });
  EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
  m_Ext->resume();
  settle();
  EXPECT_EQ(inCloud("n1").fields, (ov::Dict{{"fav", 1}})) << "no deletion and no save went up";
}

TEST_F(CloudSyncExtensionTest, WithTheCloudOffChangesStayPending) {
  close();
  open(std::make_shared<CloudOff>());
  put("n1", {{"a", 1}}, {});
  m_Ext->uploadQueue().drain();
  EXPECT_EQ(m_Ext->pendingChangeSets().size(), 1u);
  EXPECT_TRUE(m_Errors.empty());
}

// A fetch of a page of 10,000 records from the server, stored in one
// transaction as the sync manager stores it (each record tied to its key
// and stored, nothing sent), again and again while the user marks objects on
// other threads: every mark goes up. What the extension keeps for a
// transaction is that transaction's alone: dropping it after the store's
// lock was let go emptied the next transaction's under way (a mark stored
// and never sent) or freed it under its hands (a crash).
TEST_F(CloudSyncExtensionTest, EveryMarkMadeDuringALargeFetchGoesUp) {
  constexpr int kPage = 10000, kChunk = 1000, kFetches = 4, kMarkers = 3, kMostMarks = 300;
  for (int first = 0; first < kPage; first += kChunk) {
    std::vector<CloudRecord> chunk;
    for (int i = first; i < first + kChunk; ++i) chunk.push_back(record("page" + std::to_string(i), {{"fav", i % 2}}));
    ASSERT_FALSE(save(*m_Cloud, std::move(chunk)).error);
  }
  m_Cloud->setPageSize(kPage + kMarkers * kMostMarks);
  const Page page = fetchPage(*m_Cloud, ZoneID{"orvane"}, std::nullopt);
  ASSERT_FALSE(page.error);
  ASSERT_EQ(page.changed.size(), size_t{kPage});

  std::atomic<bool> fetching{true};
  std::vector<std::vector<std::string>> marks(kMarkers);
  std::vector<std::thread> markers;
  for (int t = 0; t < kMarkers; ++t)
    markers.emplace_back([&, t] {
      KeyValueConnection& mine = m_Db->newConnection("marker" + std::to_string(t));
      for (int i = 0; i < kMostMarks && (fetching || i < 20); ++i) {
        const std::string key = "mark" + std::to_string(t) + "-" + std::to_string(i);
        auto item = std::make_shared<Item>(ov::Dict{{"fav", 1}});
        if (mine.readWrite([&](ReadWriteTransaction& tx) { tx.setObject(item, key, "Items"); }))
          marks[t].push_back(key);
      }
    });
  KeyValueConnection& fetch = m_Db->newConnection("fetch");
  for (int f = 0; f < kFetches; ++f)
    EXPECT_TRUE(fetch.readWrite([&](ReadWriteTransaction& tx) {
      for (const CloudRecord& r : page.changed) {
        m_Ext->attachRecord(tx, r, r.recordID.recordName, "Items");
        tx.setObject(std::make_shared<Item>(r.fields), r.recordID.recordName, "Items");
      }
    }));
  fetching = false;
  for (auto& t : markers) t.join();
  settle();

  EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
  std::set<std::string> inTheCloud;
  for (const CloudRecord& r : fetchPage(*m_Cloud, ZoneID{"orvane"}, std::nullopt).changed)
    inTheCloud.insert(r.recordID.recordName);
  size_t made = 0, missing = 0;
  for (const auto& mine : marks)
    for (const std::string& key : mine) {
      ++made;
      missing += !inTheCloud.count(key);
    }
  EXPECT_EQ(missing, 0u) << "of " << made << " marks";
  EXPECT_EQ(inTheCloud.size(), kPage + made) << "the page went nowhere: it came from the cloud";
  EXPECT_TRUE(m_Errors.empty());
}

TEST(CloudChangeSet, RoundTripsAndRefusesWhatIsNotOne) {
  CloudSyncExtension::ChangeSet set;
  set.saves.push_back(
      {"AttributedObject", RecordID{"ATTR1", ZoneID{"orvane"}}, {{"m_Favorite", 1}}, {{"m_Favorite", 0}}});
  set.deletes.push_back(RecordID{"ATTR2", ZoneID{"orvane"}});
  const std::string bytes = CloudSyncExtension::encodeChangeSet(set);
  auto back = CloudSyncExtension::decodeChangeSet(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->saves.at(0).fields, set.saves[0].fields);
  EXPECT_EQ(back->saves.at(0).originals, set.saves[0].originals);
  EXPECT_EQ(back->deletes, set.deletes);
  for (const ov::Value& bad :
       {ov::Value(ov::Array{}), ov::Value(ov::Dict{{"save", 1}, {"delete", ov::Array{}}}),
        ov::Value(ov::Dict{{"save", ov::Array{ov::Dict{{"recordName", "x"}}}}, {"delete", ov::Array{}}})}) {
    const std::string b = ov::PropertyList::serialize(bad, ov::PropertyList::Format::Binary);
    EXPECT_FALSE(CloudSyncExtension::decodeChangeSet(b.data(), b.size()));
  }
}

// One change set of three records, one of which the server's rules reject:
// the other two go up at once, the rejected one stays in the change set,
// held back without suspending anything, and goes up at a later try once
// the server takes it; the handler hears the rejection once a try.
TEST_F(CloudSyncExtensionTest, ARejectedRecordIsHeldBackAndTheRestOfItsChangeSetGoesUp) {
  auto clock = ovtest::startVirtualTime();
  const std::string db = CouchDatabase::databaseName(m_CloudUser, "orvane");
  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "n2", "n2 is closed"));
  ASSERT_TRUE(m_Connection->readWrite([&](ReadWriteTransaction& tx) {
    for (const char* key : {"n1", "n2", "n3"}) tx.setObject(std::make_shared<Item>(ov::Dict{{"a", 1}}), key, "Items");
  }));
  settle();
  ASSERT_EQ(m_Errors.size(), 1u);
  EXPECT_EQ(m_Errors[0].code, kServerRejectedRequest);
  EXPECT_NE(m_Errors[0].message.find("n2 is closed"), std::string::npos) << m_Errors[0].message;
  EXPECT_EQ(m_Ext->suspensionCount(), 0);
  EXPECT_EQ(inCloud("n1").fields, (ov::Dict{{"a", 1}}));
  EXPECT_EQ(inCloud("n3").fields, (ov::Dict{{"a", 1}}));
  auto pending = m_Ext->pendingChangeSets();
  ASSERT_EQ(pending.size(), 1u);
  ASSERT_EQ(pending[0].recordIDsToSave.size(), 1u);
  EXPECT_EQ(pending[0].recordIDsToSave[0].recordName, "n2");
  EXPECT_EQ(m_Ext->heldCount(), 1u);

  // Held: nothing is sent before the pause ends.
  const int requests = m_Cloud->requestCount();
  ovtest::advanceVirtualTime(*clock, CloudSyncExtension::kFirstHoldSeconds - 1, 0.5);
  settle();
  EXPECT_EQ(m_Cloud->requestCount(), requests);
  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "n2", ""));
  ovtest::advanceVirtualTime(*clock, 2, 0.5);
  settle();
  EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
  EXPECT_EQ(m_Ext->heldCount(), 0u);
  EXPECT_EQ(inCloud("n2").fields, (ov::Dict{{"a", 1}}));
  EXPECT_EQ(m_Errors.size(), 1u);
  ov::Clock::install(nullptr);
}

// One change set of four records that the server takes in part: its rules
// refuse one (forbidden, unauthorized), it is too large for the server, or
// another device wrote it meanwhile (a conflict). The other three leave the
// change set with the server's tags as this device's and are not sent
// again; the refused one stays, alone, in the change set.
TEST_F(CloudSyncExtensionTest, AChangeSetTakenInPartKeepsWhatWentUpAndKeepsOnlyTheRest) {
  auto clock = ovtest::startVirtualTime();
  enum class Kind { Forbidden, Unauthorized, TooLarge, Conflict };
  struct Case {
    const char* name;
    Kind kind;
  };
  const std::vector<Case> cases = {{"forbidden", Kind::Forbidden},
                                   {"unauthorized", Kind::Unauthorized},
                                   {"too large", Kind::TooLarge},
                                   {"conflict", Kind::Conflict}};
  const std::vector<std::string> keys{"k1", "k2", "k3", "k4"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    close();
    m_StorePath = ovtest::makeTempDir("extpart") + "/UserInfo.sqlite";
    m_CloudUser = ovtest::uniqueUser("extpart");
    m_Cloud = std::make_shared<CouchDatabase>(ovtest::CouchServer::shared().url(), m_CloudUser);
    m_Errors.clear();
    ASSERT_FALSE(makeZone(*m_Cloud, ZoneID{"orvane"}));
    open(m_Cloud);
    const std::string db = CouchDatabase::databaseName(m_CloudUser, "orvane");
    for (const std::string& key : keys) put(key, {{"a", 1}}, {});
    settle();
    ASSERT_TRUE(m_Ext->pendingChangeSets().empty());
    CouchDatabase other(ovtest::CouchServer::shared().url(), m_CloudUser);
    switch (c.kind) {
      case Kind::Forbidden: ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "k2", "closed")); break;
      case Kind::Unauthorized:
        ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "k2", "not yours", "unauthorized"));
        break;
      case Kind::TooLarge: ASSERT_TRUE(ovtest::CouchServer::shared().setMaxDocumentSize(8000)); break;
      case Kind::Conflict:
        m_Cloud->setBeforeWriteHook([&] {
          m_Cloud->setBeforeWriteHook(nullptr);
          // From the other device's own queue: this one's waits on the hook.
          for (CloudRecord& r : fetchPage(other, ZoneID{"orvane"}, std::nullopt).changed)
            if (r.recordID.recordName == "k2") {
              r.fields = {{"b", 1}};
              EXPECT_FALSE(save(other, {r}).error);
            }
        });
        break;
    }
    // One transaction: one change set.
    ASSERT_TRUE(m_Connection->readWrite([&](ReadWriteTransaction& tx) {
      for (const std::string& key : keys) {
        ov::Dict fields{{"a", 2}};
        if (key == "k2" && c.kind == Kind::TooLarge) fields["big"] = std::string(20000, 'x');
        auto item = std::make_shared<Item>(fields, std::set<std::string>{"a", "big"});
        item->originals = {{"a", 1}};
        tx.setObject(item, key, "Items");
      }
    }));
    settle();
    ovtest::CouchServer::shared().setMaxDocumentSize(0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_EQ(m_Errors[0].code, c.kind == Kind::Conflict ? kPartialFailure : kServerRejectedRequest)
        << m_Errors[0].message;
    auto pending = m_Ext->pendingChangeSets();
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_EQ(pending[0].recordIDsToSave.size(), 1u) << "what went up is offered again";
    EXPECT_EQ(pending[0].recordIDsToSave[0].recordName, "k2");
    for (const char* key : {"k1", "k3", "k4"}) {
      const CloudRecord server = inCloud(key);
      EXPECT_EQ(server.fields, (ov::Dict{{"a", 2}})) << key;
      EXPECT_EQ(server.changeTag.substr(0, 2), "2-") << key << " was written more than once";
      m_Connection->read([&](ReadTransaction& tx) {
        EXPECT_EQ(m_Ext->recordState(tx, RecordID{key, ZoneID{"orvane"}}).changeTag, server.changeTag)
            << key << ": the server's tag is not known as this device's";
      });
    }
    if (c.kind == Kind::Forbidden || c.kind == Kind::Unauthorized) {
      // Offered again after its pause, alone.
      ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "k2", ""));
      ovtest::advanceVirtualTime(*clock, CloudSyncExtension::kFirstHoldSeconds + 1, 0.5);
      settle();
      EXPECT_TRUE(m_Ext->pendingChangeSets().empty());
      EXPECT_EQ(inCloud("k2").fields, (ov::Dict{{"a", 2}}));
      EXPECT_EQ(inCloud("k1").changeTag.substr(0, 2), "2-") << "sent again";
    }
  }
  ov::Clock::install(nullptr);
}
