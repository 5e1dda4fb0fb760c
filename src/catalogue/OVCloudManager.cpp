#include "catalogue/OVCloudManager.h"

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "catalogue/DatabaseManager.h"
#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVCloudManagerLink.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVStoreNotice.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

// Held while the manager is made and while it shuts down, so that neither
// runs into the other.
std::mutex g_CloudManagerLock;

// The attribute table agrees with the user database at start, the user
// database holding: a working copy made new this run has no rows of the
// user's at all, and a run that ended between the two writes of one mark (the
// user database's comes first) left the row as it was, for good when no
// cloud change brings the record again. Such a run did not end cleanly: after
// a clean end nothing is read here. Only rows whose marks differ from the
// user's records are written; rows of objects the user database holds no
// record of are kept. The table is read before the user database: another
// instance writing a mark meanwhile writes the user database first, so a
// newer mark is never written over with an older one.
void reconcileAttributeTable() {
  OVDatabaseManager* catalogue = OVDatabaseManager::existing();
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!catalogue || !db) return;
  const bool madeNew = catalogue->takeNewAttributeTable();
  if (!madeNew && catalogue->lastRunEndedCleanly()) return;
  using Marks = std::array<bool, 3>;  // favourite, viewed, locked
  std::unordered_map<int64_t, Marks> shown;
  if (!madeNew) {
    auto rows =
        catalogue->loadDataFromDB("SELECT uuid, favorite, viewed, locked FROM [attributed objects] WHERE uuid > 0");
    if (!rows) return;  // logged; the table is not written blind
    for (const auto& row : *rows) {
      auto mark = [&](const char* key) { return ov::getInt(row, key).value_or(0) != 0; };
      shown[ov::getInt(row, "uuid").value_or(0)] = Marks{mark("favorite"), mark("viewed"), mark("locked")};
    }
  }
  std::vector<std::shared_ptr<OVAttributedObject>> records;
  db->bgDatabaseConnection().read([&](ov::cloud::ReadTransaction& tx) {
    for (const std::string& key : tx.keys(DatabaseManager::kAttributedObjectCollection))
      if (auto o = std::dynamic_pointer_cast<OVAttributedObject>(
              tx.object(key, DatabaseManager::kAttributedObjectCollection)))
        records.push_back(std::move(o));
  });
  size_t written = 0;
  for (const auto& o : records) {
    const auto uuid = static_cast<int64_t>(o->getObjectUUID());
    const Marks marks{o->favorite() != 0, o->viewed() != 0, o->locked() != 0};
    if (auto row = shown.find(uuid); row != shown.end() && row->second == marks) continue;
    ObjectRecord row{{"favorite", static_cast<int64_t>(o->favorite())},
                     {"viewed", static_cast<int64_t>(o->viewed())},
                     {"locked", static_cast<int64_t>(o->locked())},
                     {"datatype", static_cast<int64_t>(o->getDataType())},
                     {"RA_Radians", o->raRadians()},
                     {"DEC_Radians", o->decRadians()}};
    if (o->getName()) row["bestname"] = *o->getName();
    if (o->subclass()) row["subClass"] = *o->subclass();
    if (o->getShortDesc()) row["shortdesc"] = *o->getShortDesc();
    if (o->comboName()) row["comboname"] = *o->comboName();
    catalogue->setAttributes(uuid, row);
    ++written;
  }
  if (written > 0)
    OV_LOG_INFO("catalogue: %zu attribute rows %s from the user database", written,
                madeNew ? "made again" : "brought in step");
}

// A user database that cannot be used now keeps the run's marks in memory
// alone: so does the attribute table, or a mark made now would outlive the
// run there only (shown as made, in no user database, never sent).
void keepTheRunsMarksInMemoryWhenTheUserDatabaseDoes() {
  OVDatabaseManager* catalogue = OVDatabaseManager::existing();
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (catalogue && db && db->database().opening() == ov::cloud::KeyValueDatabase::Opening::InMemory)
    catalogue->keepChangesInMemory();
}

// The user database's cloud extension came in after the start: the
// synchronisation starts now, unless the program has ended its cloud work.
void startSynchronisingLate() {
  std::lock_guard<std::mutex> lock(g_CloudManagerLock);
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!ov::Singleton<OVCloudManager>::existing() || !db || !db->cloudExtensionAttached()) return;
  OV_LOG_INFO("cloud: the synchronisation starts now that the user database can be synchronised");
  OVCloudSyncManager::initialize();
}

}  // namespace

OVCloudManager* OVCloudManager::getObject(bool create) {
  using Instance = ov::Singleton<OVCloudManager>;
  std::lock_guard<std::mutex> lock(g_CloudManagerLock);
  if (!create) return Instance::existing();
  return &Instance::get([] {
    auto manager = std::unique_ptr<OVCloudManager>(new OVCloudManager);
    // The synchronisation takes the user database's connection: this order.
    DatabaseManager::initialize({DatabaseManager::kFavoriteCollection, DatabaseManager::kAttributedObjectCollection});
    reconcileAttributeTable();
    keepTheRunsMarksInMemoryWhenTheUserDatabaseDoes();
    // A user database whose cloud extension is kept out (another program
    // holds the file) synchronises nothing until the extension is in: what
    // the cloud brings could not be tied to its records.
    if (DatabaseManager::sharedInstance()->cloudExtensionAttachedOr(startSynchronisingLate))
      OVCloudSyncManager::initialize();
    return manager;
  });
}

void OVCloudManager::plugIntoCatalogue() {
  OVCloudManagerLink::setStarter([] { OVCloudManager::getObject(true); });
}

void OVCloudManager::shutdown() {
  std::lock_guard<std::mutex> lock(g_CloudManagerLock);
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (sync) sync->stop();
  if (db) {
    db->cloudExtension().stop();
    // Work already queued still runs to its end (stopped, it starts nothing
    // new, and every cloud operation answers at once) before its owners go.
    for (uint64_t before = ~0ULL;;) {
      db->cloud()->cancelAll();
      uint64_t now = 0;
      for (ov::SerialQueue* q : {&db->bgDatabaseConnection().queue(), &db->cloudExtension().uploadQueue()}) {
        q->drain();
        now += q->completedCount();
      }
      if (sync)
        for (ov::SerialQueue* q : {&sync->setupQueue(), &sync->fetchQueue()}) {
          q->drain();
          now += q->completedCount();
        }
      if (now == before) break;
      before = now;
    }
  }
  OVCloudSyncManager::resetForTesting();
  DatabaseManager::resetForTesting();
  ov::cloud::CloudDatabase::setShared(nullptr);
  ov::Singleton<OVCloudManager>::reset();
}

OVCloudManager::OVCloudManager() = default;  // offered

std::string OVCloudManager::getKeyString(const std::string& prefix, int64_t value) {  // offered
  return prefix + std::to_string(value);
}

void OVCloudManager::setAttributedObjectWith(const ov::Dict& record, const ov::Dict& shown) {
  const ov::Value* uuidValue = ov::find(record, "uuid");
  const int64_t uuid = uuidValue ? uuidValue->toInt() : 0;
  if (uuid <= 0) {
    OV_LOG_ERROR("cloud: an attribute change without an object identifier stores nothing");
    return;
  }
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!db) return;
  const std::string key = OVAttributedObject::cloudUUIDFor(static_cast<uint64_t>(uuid));
  // A user change retries uploads held back by an earlier error. That comes
  // before the change is stored: the commit starts the change's own upload,
  // and an error of that upload holds the uploads until the error is dealt
  // with; a resume after the commit could release that hold and send the
  // same change set again before the conflict is merged.
  db->cloudExtension().resume();
  // Kept out at start, the extension must watch this change, or it is
  // stored and never sent.
  const bool watched = db->attachCloudExtension();
  const bool stored = db->bgDatabaseConnection().readWrite([&](ov::cloud::ReadWriteTransaction& tx) {
    std::shared_ptr<OVAttributedObject> next;
    if (auto stored = std::dynamic_pointer_cast<OVAttributedObject>(
            tx.object(key, DatabaseManager::kAttributedObjectCollection))) {
      next = stored->attributedCopy();
      next->assignAttributes(record);
    } else {
      ov::Dict whole = shown;
      for (const auto& [key, value] : record) whole[key] = value;
      const ov::Value* name = ov::find(whole, "bestname");
      next = OVAttributedObject::initWithDictionary(name ? std::optional<std::string>(name->toString()) : std::nullopt,
                                                    static_cast<uint64_t>(uuid), whole);
      if (const ov::Value* combo = ov::find(whole, "comboname");
          combo && combo->isString() && !combo->string()->empty())
        next->setComboName(*combo->string());
    }
    tx.setObject(next, key, DatabaseManager::kAttributedObjectCollection);
  });
  if (!stored)
    OVStoreNotice::report(OVStoreNotice::Kind::NotStored, DatabaseManager::databasePath(),
                          ov::localized("it could not be written"));
  else if (!watched && db->cloud()->isAvailable())
    OVStoreNotice::report(OVStoreNotice::Kind::NotSynchronised, DatabaseManager::databasePath(),
                          ov::localized("another program holds it"));
}

void OVCloudManager::removeAttributedObjectWith(const ov::Dict& record) {  // offered
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!db) return;
  const std::string key = getKeyString(OVAttributedObject::kKeyPrefix, ov::getInt(record, "uuid").value_or(0));
  db->bgDatabaseConnection().asyncReadWrite([key](ov::cloud::ReadWriteTransaction& tx) {
    tx.removeObject(key, DatabaseManager::kAttributedObjectCollection);
  });
}

void OVCloudManager::removeFavoriteWith(const ov::Dict& record) {  // offered
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!db) return;
  const std::string key = getKeyString("FAVE", ov::getInt(record, "uuid").value_or(0));
  db->bgDatabaseConnection().asyncReadWrite(
      [key](ov::cloud::ReadWriteTransaction& tx) { tx.removeObject(key, DatabaseManager::kFavoriteCollection); });
}

ov::cloud::ObjectPtr OVCloudManager::fetchAttributedObjects(const std::string& collection,  // offered
                                                            const std::optional<std::string>& key) {
  DatabaseManager* db = DatabaseManager::sharedInstance();
  ov::cloud::ObjectPtr last;
  if (!db) return last;
  db->bgDatabaseConnection().read([&](ov::cloud::ReadTransaction& tx) {
    auto keys = tx.keys(collection);
    if (key) last = tx.object(*key, collection);
    for (const auto& k : keys) last = tx.object(k, collection);
  });
  return last;
}

ov::cloud::ObjectPtr OVCloudManager::fetchCloudData(const std::string& collection) {  // offered
  if (collection != DatabaseManager::kAttributedObjectCollection) return nullptr;
  fetchAttributedObjects(collection, std::nullopt);
  return nullptr;
}
