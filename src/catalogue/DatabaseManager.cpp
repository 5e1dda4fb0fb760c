/*
 * Opens the user's key-value store, ties a cloud extension to it and moves the interface's view of
 * it on after commits. Objects pass through the hooks, which turn them into bytes and back;
 * recordHandler turns a record's changes into cloud fields, and mergeHandler folds a cloud record
 * into the stored one. If the extension cannot be registered at opening, a timer on the main
 * thread and tries on the background connection's queue go on until it is. Work queued across
 * threads carries m_Alive, which the destructor clears before it takes anything down.
 */
#include "catalogue/DatabaseManager.h"

#include <algorithm>

#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVStoreNotice.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"

namespace {

// The first retry of a cloud extension kept out comes after this; each
// failed one doubles it, up to the longest.
constexpr double kFirstAttachRetrySeconds = 2;
constexpr double kLongestAttachRetrySeconds = 60;

// Gives nullptr for an object that is no record, such as a ValueObject; the callers below then
// leave it alone.
OVDatabaseRootObject* asRecord(ov::cloud::StoreObject& object) { return dynamic_cast<OVDatabaseRootObject*>(&object); }

}  // namespace

void DatabaseManager::initialize(const std::set<std::string>& collections) {
  ov::Singleton<DatabaseManager>::get([&] { return std::make_unique<DatabaseManager>(collections); });
}

DatabaseManager* DatabaseManager::sharedInstance() { return ov::Singleton<DatabaseManager>::existing(); }

void DatabaseManager::resetForTesting() { ov::Singleton<DatabaseManager>::reset(); }

std::string DatabaseManager::databasePath() { return ov::Paths::documentsDir() + "/" + kFilename; }

DatabaseManager::DatabaseManager(const std::set<std::string>& collections) {
  OV_ASSERT(ov::Singleton<DatabaseManager>::existing() == nullptr);
  setupDatabase(collections);
}

DatabaseManager::~DatabaseManager() {
  // Cleared first, so that a queued block starting from now on returns before it touches `this`.
  // The blocks share ownership of the flag, so it outlives the manager.
  m_Alive->store(false);
  if (m_AttachRetry) m_AttachRetry->invalidate();
  // A retry queued on the connection ends before the extension goes.
  if (m_BGConnection) m_BGConnection->queue().drain();
  m_CloudExtension->stop();
  // databaseModified uses `this` and the UI connection, so it must not be called from here on.
  m_Database->setModifiedHandler(nullptr);
}

void DatabaseManager::setupDatabase(const std::set<std::string>& collections) {
  // Set before setupCloudExtension, which hands it to the extension.
  m_Cloud = ov::cloud::CloudDatabase::shared();
  m_Database = std::make_unique<ov::cloud::KeyValueDatabase>(databasePath(), hooks());
  using Opening = ov::cloud::KeyValueDatabase::Opening;
  // Neither outcome stops the setup: it is reported, and the store that did open is used.
  if (m_Database->opening() == Opening::SetAside)
    OVStoreNotice::report(OVStoreNotice::Kind::SetAside, databasePath(), m_Database->setAsidePath());
  else if (m_Database->opening() == Opening::InMemory)
    OVStoreNotice::report(OVStoreNotice::Kind::InMemory, databasePath(), m_Database->openingProblem());
  setupCloudExtension(collections);
  m_UIConnection = &m_Database->newConnection("userdb.ui");
  m_BGConnection = &m_Database->newConnection("userdb.bg");
  // Keeps the UI connection on one snapshot until databaseModified moves it on, so a commit
  // elsewhere does not change what the interface is reading.
  m_UIConnection->beginLongLivedReadTransaction();
  // Comes after the UI connection is made, because the handler uses it.
  m_Database->setModifiedHandler([this](const ov::Value& n) { databaseModified(n); });
  if (!m_Attached) {
    OV_LOG_ERROR("store: the cloud extension of %s is kept out (another program may hold the file); tried again",
                 databasePath().c_str());
    // m_AttachRetry belongs to the main thread, so a manager made on another thread sends the
    // scheduling there. The manager may be gone when that runs, hence the flag.
    if (ov::RunLoop::main().isMainThread()) {
      retryAttachingAfter(kFirstAttachRetrySeconds);
    } else {
      ov::dispatchMain([this, alive = m_Alive] {
        if (alive->load()) retryAttachingAfter(kFirstAttachRetrySeconds);
      });
    }
  }
}

void DatabaseManager::setupCloudExtension(const std::set<std::string>& collections) {
  m_CloudExtension = std::make_shared<ov::cloud::CloudSyncExtension>(recordHandler, mergeHandler, operationErrorHandler,
                                                                     "1", collections, m_Cloud);
  // On false the extension object is kept, and attachCloudExtension registers the same one later.
  // No lock is needed while the manager is still being built.
  m_Attached = m_Database->registerExtension(m_CloudExtension, kExtensionName);
}

bool DatabaseManager::attachCloudExtension() {
  std::function<void()> later;
  {
    // Held through the registration, so of several threads that come here at once one registers
    // and the others then find m_Attached set.
    std::lock_guard<std::mutex> lock(m_AttachLock);
    if (m_Attached) return true;
    if (!m_Database->registerExtension(m_CloudExtension, kExtensionName)) return false;
    m_Attached = true;
    // Taken out under the lock and dispatched after it is released, so the callback runs once and
    // never under the lock.
    later = std::move(m_WhenAttached);
  }
  OV_LOG_INFO("store: the cloud extension of %s is set up now", databasePath().c_str());
  // A commit starts the uploads of the change sets queued in the file.
  m_BGConnection->readWrite([](ov::cloud::ReadWriteTransaction&) {});
  if (later) ov::dispatchMain(std::move(later));
  return true;
}

bool DatabaseManager::cloudExtensionAttachedOr(std::function<void()> later) {
  // The test and the storing share one lock: otherwise the extension could attach between them and
  // `later` would never run. There is a single slot, so a further call replaces the callback
  // waiting there. When the answer is true, `later` is not run and the caller goes on by itself.
  std::lock_guard<std::mutex> lock(m_AttachLock);
  if (m_Attached) return true;
  m_WhenAttached = std::move(later);
  return false;
}

// One round has three hops: the timer fires on the main thread, the try runs on the background
// connection's queue, and a failure returns to the main thread to set the next timer. The chain
// ends once the extension is attached or the manager is gone.
void DatabaseManager::retryAttachingAfter(double seconds) {
  if (m_AttachRetry) m_AttachRetry->invalidate();
  m_AttachRetry = ov::RunLoop::main().scheduleTimer(seconds, false, [this, seconds, alive = m_Alive](ov::Timer&) {
    // A call from elsewhere may have attached it while the timer ran.
    if (!alive->load() || m_Attached) return;
    // The try waits up to the busy time: on the connection's queue, not here.
    m_BGConnection->queue().async([this, seconds, alive] {
      if (!alive->load() || attachCloudExtension()) return;
      // The notice depends on the cloud being available; the next try is scheduled either way.
      if (m_Cloud->isAvailable())
        OVStoreNotice::report(OVStoreNotice::Kind::NotSynchronised, databasePath(),
                              ov::localized("another program holds it"));
      ov::dispatchMain([this, seconds, alive] {
        // From 2 seconds the waits grow to 4, 8, 16 and 32, then min(64, 60) = 60, and stay at 60.
        if (alive->load()) retryAttachingAfter(std::min(seconds * 2, kLongestAttachRetrySeconds));
      });
    });
  });
}

// ==================================================================== hooks

ov::cloud::KeyValueHooks DatabaseManager::hooks() {
  ov::cloud::KeyValueHooks h;
  h.serializer = [](const std::string&, const std::string&,
                    const ov::cloud::StoreObject& object) -> std::optional<std::string> {
    // A record writes its own archive form, which isArchive recognises when it is read back; a
    // ValueObject is stored as a plain property list.
    if (auto* record = dynamic_cast<const OVAttributedObject*>(&object)) return record->archive();
    if (auto* value = dynamic_cast<const ov::cloud::ValueObject*>(&object))
      return ov::PropertyList::serialize(value->value(), ov::PropertyList::Format::Binary);
    return std::nullopt;
  };
  h.deserializer = [](const std::string& collection, const std::string&,
                      const ov::Data& bytes) -> ov::cloud::ObjectPtr {
    auto value = ov::PropertyList::parse(bytes.data(), bytes.size());
    if (!value) return nullptr;
    // The content decides here, not the collection: an archive becomes a record wherever it is
    // stored.
    if (OVAttributedObject::isArchive(*value)) {
      auto record = OVAttributedObject::fromArchive(*value);
      if (record) record->makeImmutable();
      return record;
    }
    // A plain value in the record collection counts as unreadable, just like bytes that do not
    // parse.
    if (collection == kAttributedObjectCollection) return nullptr;
    return std::make_shared<ov::cloud::ValueObject>(std::move(*value));
  };
  h.preSanitizer = [](const std::string&, const std::string&, ov::cloud::StoreObject& object) {
    if (auto* record = asRecord(object)) record->makeImmutable();
  };
  h.postSanitizer = [](const std::string&, const std::string&, ov::cloud::StoreObject& object) {
    // Done in the post step because recordHandler takes its keys from the changed properties;
    // clearing them too early would leave it nothing to send.
    if (auto* record = asRecord(object)) record->clearChangedProperties();
  };
  return h;
}

// ==================================================================== handlers

void DatabaseManager::recordHandler(ov::cloud::ReadTransaction&, std::optional<ov::cloud::CloudRecord>& record,
                                    ov::cloud::RecordInfo& info, const std::string& collection, const std::string&,
                                    ov::cloud::StoreObject& object) {
  OVDatabaseRootObject* root = asRecord(object);
  if (!root) return;
  // A record that exists is left alone when nothing changed, nothing is to be restored and the
  // whole is not asked for.
  if (record && !root->hasChangedCloudProperties() && info.keysToRestore.empty() && !info.wholeRecord) return;
  // Remembered now, because `record` is filled in below and the choice of keys still depends on
  // it.
  const bool isNew = !record;
  if (isNew) {
    const std::string name = root->getCloudUUID();
    // Without a name no cloud record can be made, so `record` stays empty.
    if (name.empty()) return;
    record = ov::cloud::CloudRecord{collection, ov::cloud::RecordID{name, ov::cloud::ZoneID{kZoneName}}, {}, {}};
  }
  // The keys come from the first source that applies: those to restore, alone; all properties for
  // a new or whole record; else the changed ones. An existing record with one changed property and
  // nothing to restore thus sends at most one field.
  std::set<std::string> keys;
  if (!info.keysToRestore.empty())
    keys.insert(info.keysToRestore.begin(), info.keysToRestore.end());
  else if (isNew || info.wholeRecord)
    keys = root->allCloudProperties();
  else
    keys = root->changedCloudProperties().value_or(std::set<std::string>{});
  // An unset field is absent from the record (nothing is ever cleared).
  for (const auto& key : keys) {
    ov::Value v = root->cloudValueForCloudKey(key);
    if (!v.isNull()) record->fields[key] = std::move(v);
  }
  // Only for the keys chosen above. Original values are what lets a merge tell whether the cloud
  // has moved on since the local change.
  if (auto originals = root->originalCloudValues())
    for (auto& [key, v] : *originals)
      if (keys.count(key)) info.originalValues[key] = v;
}

void DatabaseManager::mergeHandler(ov::cloud::ReadWriteTransaction& tx, const std::string& collection,
                                   const std::string& key, const ov::cloud::CloudRecord& remote,
                                   ov::cloud::MergeInfo& info) {
  auto stored = std::dynamic_pointer_cast<OVDatabaseRootObject>(tx.object(key, collection));
  if (!stored) {
    // Nothing readable here: the cloud's version becomes the local one.
    if (auto fresh = OVAttributedObject::initWithRecord(remote)) tx.setObject(fresh, key, collection);
    return;
  }
  // Records read from the store are immutable, so the merge works on a copy and stores that.
  auto copy = stored->copy();
  std::set<std::string> local;
  // Starts with every pending field. A field that takes the cloud's value drops out, and those
  // left at the end are sent again.
  for (const auto& [k, v] : info.pendingLocalRecord.fields) local.insert(k);
  for (const auto& [k, v] : remote.fields) {
    // Nothing to take over; a pending change of this field stays in `local`.
    if (copy->cloudValueForCloudKey(k) == v) continue;
    // Say a field began as "A" and is now "B" here. A cloud value of "A" means nobody else changed
    // it, so "B" stays; a cloud value of "C" got there first and replaces "B". With no original
    // known, the cloud's value is taken.
    const ov::Value* original = ov::find(info.originalValues, k);
    if (original && *original == v) continue;  // the cloud still has what this device started from
    // When the value is refused the field also stays in `local`, so a pending change of it is
    // still sent.
    if (!copy->setLocalValueFromCloudValue(v, k)) {
      OV_LOG_WARN("cloud: field %s of %s is of the wrong kind; kept the local value", k.c_str(), key.c_str());
      continue;
    }
    local.erase(k);
  }
  for (const auto& k : local) info.updatedPendingLocalRecord.fields[k] = info.pendingLocalRecord.fields[k];
  tx.setObject(copy, key, collection);
}

void DatabaseManager::operationErrorHandler(const ov::cloud::CloudError& error) {
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  // With no sync manager there is nothing to react with, and the error is not reported either.
  if (!sync) return;
  // Comes before the switch, so errors without a case of their own are passed on too.
  OVCloudSyncManager::tellOfFailure(error);
  switch (error.code) {
    case ov::cloud::kNetworkUnavailable:
    case ov::cloud::kNetworkFailure:
    // The server failed or answered nonsense: tried again after a delay, like the network.
    case ov::cloud::kServiceUnavailable: sync->handleNetworkError(); break;
    case ov::cloud::kZoneNotFound: sync->handleZoneNotFound(); break;
    case ov::cloud::kNotAuthenticated: sync->handleNotAuthenticated(); break;
    case ov::cloud::kPartialFailure: sync->handlePartialFailure(); break;
    default: break;
  }
}

void DatabaseManager::databaseModified(const ov::Value&) {
  auto& center = ov::NotificationCenter::defaultCenter();
  center.post(OVNotificationName::UIDatabaseConnectionWillUpdateNotification);
  // Must stand between the two posts: observers of the first still read the old snapshot, then
  // this call moves the connection to the new one, and the second post carries the changes it
  // returned.
  ov::Array notifications = m_UIConnection->beginLongLivedReadTransaction();
  center.post(OVNotificationName::UIDatabaseConnectionDidUpdateNotification,
              ov::Dict{{OVNotificationKey::notifications, std::move(notifications)}});
}
