#include "catalogue/OVCloudSyncManager.h"

#include <atomic>

#include <algorithm>
#include <cctype>
#include <memory>

#include "catalogue/DatabaseManager.h"
#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/SkyObject.h"
#include "catalogue/OVStoreNotice.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/kit/Application.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"

using namespace ov::cloud;

namespace {

std::mutex g_HooksLock;
std::function<bool()> g_Reachability;
std::function<void()> g_AccountAlert;
std::atomic<bool> g_LiveChanges{true};

const ZoneID& zone() {
  static const ZoneID z{DatabaseManager::kZoneName};
  return z;
}

DatabaseManager& userDatabase() {
  DatabaseManager* m = DatabaseManager::sharedInstance();
  OV_ASSERT(m != nullptr);
  return *m;
}

// A stored record as the cloud record it stands for: every field it has.
ov::Value storedRecordValue(const OVDatabaseRootObject& stored, const CloudRecord& fetched) {
  CloudRecord r{fetched.recordType, fetched.recordID, fetched.changeTag, {}};
  for (const auto& key : stored.allCloudProperties()) {
    ov::Value v = stored.cloudValueForCloudKey(key);
    if (!v.isNull()) r.fields[key] = std::move(v);
  }
  return r.toValue();
}

// The name the lists give the object of a record ("ATTR<uuid>"): its best
// name in the catalogue; the record's name when the catalogue has none.
std::string objectNameOf(const std::string& record) {
  const std::string prefix = OVAttributedObject::kKeyPrefix;
  if (record.size() <= prefix.size() || record.compare(0, prefix.size(), prefix) != 0) return record;
  const std::string digits = record.substr(prefix.size());
  if (digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return record;
  OVDatabaseManager* catalogue = OVDatabaseManager::existing();
  if (!catalogue) return record;
  const std::optional<ObjectRecord> row = catalogue->getDataWithUUID(std::stoll(digits));
  if (!row) return record;
  const std::string best = SkyObject::fromRecord(*row).names.best.value_or("");
  return best.empty() ? record : best;
}

// Every `name` in `text` standing alone (not part of a longer word) becomes `by`.
void replaceRecordName(std::string& text, const std::string& name, const std::string& by) {
  if (name.empty() || name == by) return;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
    const size_t end = at + name.size();
    if ((at > 0 && word(text[at - 1])) || (end < text.size() && word(text[end]))) {
      at = end;
      continue;
    }
    text.replace(at, name.size(), by);
    at += by.size();
  }
}

}  // namespace

// ==================================================================== singleton and hooks

void OVCloudSyncManager::initialize() {
  ov::Singleton<OVCloudSyncManager>::get([] {
    auto manager = std::make_unique<OVCloudSyncManager>();
    manager->configureCloud();
    return manager;
  });
}

OVCloudSyncManager* OVCloudSyncManager::sharedInstance() { return ov::Singleton<OVCloudSyncManager>::existing(); }

void OVCloudSyncManager::resetForTesting() {
  if (std::shared_ptr<OVCloudSyncManager> old = ov::Singleton<OVCloudSyncManager>::take()) old->stop();
}

void OVCloudSyncManager::setReachability(std::function<bool()> probe) {
  std::lock_guard<std::mutex> lock(g_HooksLock);
  g_Reachability = std::move(probe);
}

bool OVCloudSyncManager::isNetworkReachable() {
  std::function<bool()> probe;
  {
    std::lock_guard<std::mutex> lock(g_HooksLock);
    probe = g_Reachability;
  }
  return probe ? probe() : true;
}

void OVCloudSyncManager::setLiveChanges(bool on) { g_LiveChanges = on; }  // offered

void OVCloudSyncManager::listenForChanges() {
  if (!g_LiveChanges || m_Stopped) return;
  // Another device changed the zone: fetch now rather than at the next start.
  m_Cloud->subscribe(zone(), [this] {
    if (m_Stopped) return;
    m_NeedsFetchRecordChanges = true;
    continueCloudFlow();
  });
}

void OVCloudSyncManager::setAccountAlertPresenter(std::function<void()> presenter) {  // offered
  std::lock_guard<std::mutex> lock(g_HooksLock);
  g_AccountAlert = std::move(presenter);
}

OVCloudSyncManager::OVCloudSyncManager() {
  OV_ASSERT(ov::Singleton<OVCloudSyncManager>::existing() == nullptr);
  DatabaseManager& db = userDatabase();
  m_Cloud = db.cloud();
  m_DatabaseConnection = &db.bgDatabaseConnection();
  // With the cloud off there is no flow: the user's data stays local and its
  // changes stay pending in the file.
  m_Enabled = m_Cloud->isAvailable();
  if (!m_Enabled) {
    // A server address the back end refuses leaves the cloud off; the user
    // hears why, not only the log.
    const std::string server = ov::UserDefaults::standard().getString(CloudDatabase::kServerKey);
    if (!server.empty())
      if (const std::string refusal = CouchDatabase::refusalOf(server); !refusal.empty())
        OVStoreNotice::report(OVStoreNotice::Kind::CloudRefused, {}, refusal);
    return;
  }
  namespace N = OVNotificationName;
  m_Observer.observe(
      {ov::kit::Application::didEnterBackgroundNotification, ov::kit::Application::willEnterForegroundNotification,
       N::kOVReachabilityChangedNotification, N::NetworkReachabilityChangedNotification},
      [this](const ov::Notification& n) {
        if (n.name == ov::kit::Application::didEnterBackgroundNotification)
          applicationDidEnterBackground();
        else if (n.name == ov::kit::Application::willEnterForegroundNotification)
          applicationWillEnterForeground();
        else
          reachabilityChanged();
      });
  db.cloudExtension().setInFlightHandler([this](const ov::Dict& info) { cloudInFlightChangeSetChanged(info); });
}

OVCloudSyncManager::~OVCloudSyncManager() { stop(); }

void OVCloudSyncManager::stop() {
  if (m_Stopped.exchange(true)) return;
  // The live change worker ends at once (its poll is cut).
  if (m_Enabled) m_Cloud->subscribe(zone(), nullptr);
  m_Observer.reset();
  if (DatabaseManager* db = DatabaseManager::sharedInstance()) db->cloudExtension().setInFlightHandler(nullptr);
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_RetryTimer) m_RetryTimer->invalidate();
  m_RetryTimer.reset();
}

std::string OVCloudSyncManager::lastChangeSetUUID() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_LastChangeSetUUID;
}

// ==================================================================== the flow

void OVCloudSyncManager::configureCloud() {
  if (!m_Enabled) return;
  bool hasZone = false, hasSubscription = false;
  m_DatabaseConnection->read([&](ReadTransaction& tx) {
    hasZone = tx.hasObject(DatabaseManager::kHasZoneKey, DatabaseManager::kSyncCollection);
    hasSubscription = tx.hasObject(DatabaseManager::kHasZoneSubscriptionKey, DatabaseManager::kSyncCollection);
  });
  CloudSyncExtension& ext = userDatabase().cloudExtension();
  if (hasZone) {
    m_NeedsCreateZone = false;
    ext.resume();
    listenForChanges();
  }
  if (hasSubscription) {
    m_NeedsCreateZoneSubscription = false;
    ext.resume();
  }
  continueCloudFlow();
}

void OVCloudSyncManager::continueCloudFlow() {
  if (!m_Enabled || m_Stopped) return;
  if (m_NeedsCreateZone) return createZone();
  // No zone subscription is made: nothing sets m_NeedsCreateZoneSubscription.
  if (m_NeedsFetchAfterLaunch) return fetchRecordChangesAfterAppLaunch();
  if (m_NeedsRefetchMissedRecordIDs) return _refetchMissedRecordIDs();
  if (m_NeedsFetchRecordChanges) return _fetchRecordChanges();
  if (m_NeedsResume.exchange(false)) userDatabase().cloudExtension().resume();
}

void OVCloudSyncManager::createZone() {
  m_SetupQueue.async([this] {
    m_SetupQueue.suspend();
    _createZone();
  });
}

void OVCloudSyncManager::_createZone() {
  if (!m_NeedsCreateZone || m_Stopped) return m_SetupQueue.resume();
  m_Cloud->modifyRecordZones({zone()}, {}, [this](std::vector<ZoneID>, std::vector<ZoneID>, CloudError error) {
    if (!error) {
      m_NeedsCreateZone = false;
      retrySucceeded();
      userDatabase().cloudExtension().resume();
      listenForChanges();
      m_DatabaseConnection->asyncReadWrite([](ReadWriteTransaction& tx) {
        tx.setObject(std::make_shared<ValueObject>(true), DatabaseManager::kHasZoneKey,
                     DatabaseManager::kSyncCollection);
      });
      continueCloudFlow();
    } else if (error.hasCode(kNotAuthenticated)) {
      // Tried again later: the user may store the right password meanwhile.
      warnAboutAccount();
      retryLater();
    } else if (!m_Stopped && !error.hasCode(kOperationCancelled)) {
      // The server is not up yet, down, failing or answering nonsense: told
      // once, and tried again after the delay that grows, as every step is.
      OV_LOG_INFO("cloud: the zone could not be made (error %d: %s); tried again later", error.code,
                  error.message.c_str());
      tellOfFailure(error);
      retryLater();
    }
    m_SetupQueue.resume();
  });
}

void OVCloudSyncManager::fetchRecordChangesAfterAppLaunch() {
  if (!m_NeedsFetchAfterLaunch) return;
  fetchRecordChangesWithCompletionHandler([this](FetchResult result, bool more) {
    if (result == FetchResult::Failed) return retryLater();
    if (!more && m_NeedsFetchAfterLaunch.exchange(false)) {
      retrySucceeded();
      userDatabase().cloudExtension().resume();
      // A step a failure marked meanwhile (a conflict's fetch) runs now.
      continueCloudFlow();
    }
  });
}

void OVCloudSyncManager::fetchRecordChangesWithCompletionHandler(FetchCompletion completion) {
  m_FetchQueue.async([this, completion = std::move(completion)] {
    // Held until the last page is applied: a second fetch waits.
    m_FetchQueue.suspend();
    _fetchRecordChangesWithCompletionHandler(completion);
  });
}

void OVCloudSyncManager::_fetchRecordChangesWithCompletionHandler(FetchCompletion completion) {
  auto token = std::make_shared<std::optional<ChangeToken>>();
  m_DatabaseConnection->asyncRead(
      [token](ReadTransaction& tx) {
        auto stored = std::dynamic_pointer_cast<ValueObject>(
            tx.object(DatabaseManager::kServerChangeTokenKey, DatabaseManager::kSyncCollection));
        if (stored && stored->value().data()) *token = *stored->value().data();
      },
      [this, token, completion = std::move(completion)] {
        _fetchRecordChangesWithPrevServerChangeToken(*token, completion);
      });
}

void OVCloudSyncManager::_fetchRecordChangesWithPrevServerChangeToken(std::optional<ChangeToken> token,
                                                                      FetchCompletion completion) {
  if (m_Stopped) return m_FetchQueue.resume();
  auto changed = std::make_shared<std::vector<CloudRecord>>();
  auto deleted = std::make_shared<std::vector<RecordID>>();
  CloudDatabase::FetchChangesHandlers h;
  h.recordChanged = [changed](CloudRecord r) { changed->push_back(std::move(r)); };
  h.recordDeleted = [deleted](RecordID id) { deleted->push_back(std::move(id)); };
  h.completion = [this, changed, deleted, completion](std::optional<ChangeToken> newToken, bool more,
                                                      CloudError error) {
    if (m_Stopped) return m_FetchQueue.resume();
    auto tokenBox = std::make_shared<std::optional<ChangeToken>>(std::move(newToken));
    auto storeToken = [tokenBox](ReadWriteTransaction& tx) {
      if (*tokenBox)
        tx.setObject(std::make_shared<ValueObject>(**tokenBox), DatabaseManager::kServerChangeTokenKey,
                     DatabaseManager::kSyncCollection);
    };
    if (error) {
      // The database is not the one the token is of (made anew, or another
      // server's), or it went: fetched from the beginning, and every stored
      // record goes up again, since that database may lack any of them.
      if (error.code == kChangeTokenExpired || error.code == kZoneNotFound)
        m_DatabaseConnection->asyncReadWrite([](ReadWriteTransaction& tx) {
          tx.removeObject(DatabaseManager::kServerChangeTokenKey, DatabaseManager::kSyncCollection);
          userDatabase().cloudExtension().resendAll(tx);
        });
      // The user's database on the server was deleted: it is made again on
      // the next try, and what is stored here stays.
      if (error.code == kZoneNotFound) m_NeedsCreateZone = true;
      OV_LOG_INFO("cloud: fetching changes failed (error %d: %s)", error.code, error.message.c_str());
      tellOfFailure(error);
      completion(FetchResult::Failed, false);
      return m_FetchQueue.resume();
    }
    if (changed->empty() && deleted->empty() && !more) {
      m_LastFetchWasNoData = true;
      m_DatabaseConnection->asyncReadWrite(storeToken);
      completion(FetchResult::NoData, false);
      return m_FetchQueue.resume();
    }
    m_LastFetchWasNoData = false;
    // The page and its token commit together; the page is announced after
    // that, with the records as they were stored.
    auto announce = std::make_shared<ov::Array>();
    m_DatabaseConnection->asyncReadWrite(
        [this, changed, deleted, announce, storeToken](ReadWriteTransaction& tx) {
          *announce = applyChanges(tx, *changed, *deleted, false);
          storeToken(tx);
        },
        [this, changed, deleted, announce, more, completion](bool committed) {
          if (!committed) {
            completion(FetchResult::Failed, false);
            return m_FetchQueue.resume();
          }
          ov::Array ids;
          for (const auto& id : *deleted) ids.push_back(toValue(id));
          updateSQL(changed->empty() ? std::nullopt : std::optional<ov::Array>(*announce),
                    deleted->empty() ? std::nullopt : std::optional<ov::Array>(std::move(ids)));
          completion(changed->empty() && deleted->empty() ? FetchResult::NoData : FetchResult::NewData, more);
          if (more && !m_Stopped) return _fetchRecordChangesWithCompletionHandler(completion);
          m_FetchQueue.resume();
        });
  };
  m_Cloud->fetchRecordChanges(zone(), std::move(token), std::move(h));
}

ov::Array OVCloudSyncManager::applyChanges(ReadWriteTransaction& tx, const std::vector<CloudRecord>& changed,
                                           const std::vector<RecordID>& deleted, bool refetched) {
  CloudSyncExtension& ext = userDatabase().cloudExtension();
  for (const auto& id : deleted) {
    for (const auto& [collection, key] : ext.collectionKeys(tx, id)) {
      ext.detachRecord(tx, id);
      tx.removeObject(key, collection);
    }
  }
  ov::Array announce;
  auto stored = [&](const CloudRecord& r) {
    for (const auto& [collection, key] : ext.collectionKeys(tx, r.recordID))
      if (auto o = std::dynamic_pointer_cast<OVDatabaseRootObject>(tx.object(key, collection)))
        return announce.push_back(storedRecordValue(*o, r));
    announce.push_back(r.toValue());
  };
  for (const auto& r : changed) {
    if (r.recordType != OVAttributedObject::kRecordType) {
      announce.push_back(r.toValue());
      continue;
    }
    const CloudRecordState state = ext.recordState(tx, r.recordID);
    if (state.changeTag) {
      // This device's own change, or a version older than the one it has
      // (the fetch read the cloud before an upload of this device landed):
      // nothing to merge; the stored record is announced.
      const bool older =
          std::find(state.earlierTags.begin(), state.earlierTags.end(), r.changeTag) != state.earlierTags.end();
      if ((*state.changeTag == r.changeTag || older) && !(refetched && state.pendingModifications)) {
        stored(r);
        continue;
      }
      ext.mergeRecord(tx, r);
      stored(r);
    } else if (state.pendingModifications) {
      ext.mergeRecord(tx, r);
      stored(r);
    } else if (state.pendingDeletion) {
      announce.push_back(r.toValue());
    } else {
      auto object = OVAttributedObject::initWithRecord(r);
      if (!object) continue;  // logged; the record stays in the cloud as it is
      const std::string key = object->getCloudUUID();
      ext.attachRecord(tx, r, key, DatabaseManager::kAttributedObjectCollection);
      tx.setObject(object, key, DatabaseManager::kAttributedObjectCollection);
      stored(r);
    }
  }
  return announce;
}

void OVCloudSyncManager::_fetchRecordChanges() {
  fetchRecordChangesWithCompletionHandler([this](FetchResult result, bool more) {
    if (result == FetchResult::Failed) return retryLater();
    if (!more) {
      retrySucceeded();
      m_NeedsFetchRecordChanges = false;
      continueCloudFlow();
    }
  });
}

void OVCloudSyncManager::_refetchMissedRecordIDs() {
  auto current = userDatabase().cloudExtension().currentChangeSet();
  std::vector<RecordID> ids = current ? current->recordIDsToSave : std::vector<RecordID>{};
  refetchMissedRecordIDs(std::move(ids), [this](const CloudError& error) {
    if (error) return retryLater();
    retrySucceeded();
    m_NeedsRefetchMissedRecordIDs = false;
    m_NeedsFetchRecordChanges = false;
    continueCloudFlow();
  });
}

void OVCloudSyncManager::refetchMissedRecordIDs(std::vector<RecordID> ids,
                                                std::function<void(const CloudError&)> completion) {
  if (ids.empty()) return completion({});
  m_Cloud->fetchRecords(std::move(ids), [this, completion](std::vector<CloudRecord> found, CloudError error) {
    if (error || m_Stopped) return completion(error ? error : CloudError::make(kOperationCancelled, "stopped"));
    auto records = std::make_shared<std::vector<CloudRecord>>(std::move(found));
    auto announce = std::make_shared<ov::Array>();
    m_DatabaseConnection->asyncReadWrite(
        [this, records, announce](ReadWriteTransaction& tx) { *announce = applyChanges(tx, *records, {}, true); },
        [this, records, announce, completion](bool committed) {
          if (!committed) return completion(CloudError::make(kServiceUnavailable, "the user database did not commit"));
          if (!records->empty()) updateSQL(*announce, std::nullopt);
          completion({});
        });
  });
}

void OVCloudSyncManager::retryLater() {
  if (m_Stopped || !isNetworkReachable()) return;  // a regained network continues the flow
  std::lock_guard<std::mutex> lock(m_Lock);
  // The waiting retry runs every step still marked as needed, this one too:
  // a second failure neither cancels it nor puts it off.
  if (m_RetryTimer && m_RetryTimer->isValid()) return;
  const double delay = std::min(m_RetryDelay.load(), kLongestRetryDelay);
  m_RetryDelay = std::min(delay * 2, kLongestRetryDelay);
  m_RetryTimer = ov::RunLoop::main().scheduleTimer(delay, false, [this](ov::Timer&) {
    if (!m_Stopped) continueCloudFlow();
  });
}

// ==================================================================== upload errors

void OVCloudSyncManager::handleNetworkError() {
  m_NeedsResume = true;
  // Reachable now: try again after a while (at once would spin while the
  // failure lasts); otherwise a regained network continues the flow.
  retryLater();
}

void OVCloudSyncManager::tellOfFailure(const CloudError& error) {
  if (error.code == kNotAuthenticated) {
    if (OVCloudSyncManager* sync = sharedInstance()) sync->warnAboutAccount();
    return;
  }
  if (error.code == kServerRejectedRequest) {
    // The records the server names are told by the names the lists give
    // their objects; the catalogue is read on the main thread.
    std::vector<std::string> records;
    for (const auto& item : error.items)
      if (item.code == kServerRejectedRequest) records.push_back(item.item);
    return ov::dispatchMain([message = error.message, records] {
      std::string told = message;
      for (const std::string& record : records) replaceRecordName(told, record, objectNameOf(record));
      OVStoreNotice::report(OVStoreNotice::Kind::CloudRejected, {}, told);
    });
  }
  // A database gone from the server is no failure to tell: it is made
  // again at once (a failure to make it is told).
  switch (error.code) {
    case kNetworkFailure:
    case kServiceUnavailable: break;
    default: return;
  }
  OVStoreNotice::report(OVStoreNotice::Kind::CloudFailed, {}, error.message);
}

void OVCloudSyncManager::handleZoneNotFound() {
  // The user's database went from the server (deleted, or a server that lost
  // it): made again on the next try, and the uploads resume after it, with
  // every stored record, which the new database lacks; the next fetch starts
  // from the beginning.
  m_NeedsCreateZone = true;
  m_NeedsResume = true;
  m_DatabaseConnection->asyncReadWrite([](ReadWriteTransaction& tx) {
    tx.removeObject(DatabaseManager::kServerChangeTokenKey, DatabaseManager::kSyncCollection);
    userDatabase().cloudExtension().resendAll(tx);
  });
  retryLater();
}

void OVCloudSyncManager::handlePartialFailure() {
  m_NeedsResume = true;
  m_NeedsFetchRecordChanges = true;
  auto first = userDatabase().cloudExtension().pendingChangeSets();
  if (!first.empty() && first.front().uuid == lastChangeSetUUID() && m_LastFetchWasNoData) {
    m_NeedsRefetchMissedRecordIDs = true;
    _refetchMissedRecordIDs();
  } else {
    _fetchRecordChanges();
  }
}

void OVCloudSyncManager::handleNotAuthenticated() {
  m_NeedsResume = true;
  warnAboutAccount();
  // The back end reads the password again before the next try.
  retryLater();
}

void OVCloudSyncManager::warnAboutAccount() {
  if (m_AccountTold.exchange(true)) return;
  ov::dispatchMain([] {
    std::function<void()> presenter;
    {
      std::lock_guard<std::mutex> lock(g_HooksLock);
      presenter = g_AccountAlert;
    }
    if (presenter) return presenter();
    OVError::alertAfterOthers(
        ov::localized("Cloud sign-in refused"),
        ov::localized("The cloud server refused your user name or password, so your favourites and marks "
                      "are not synchronised. Your changes wait; once the right password is in your keyring "
                      "they are sent by themselves."));
  });
}

void OVCloudSyncManager::updateSQL(const std::optional<ov::Array>& changed, const std::optional<ov::Array>& deleted) {
  ov::Dict info;
  if (changed) info[OVNotificationKey::cloudRecordsChangedOrAdded] = *changed;
  if (deleted) info[OVNotificationKey::cloudRecordsDeleted] = *deleted;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::cloudRecordsChanged, std::move(info));
}

// ==================================================================== application events

void OVCloudSyncManager::applicationDidEnterBackground() {
  if (m_NeedsCreateZone || m_NeedsCreateZoneSubscription || m_NeedsFetchAfterLaunch) return;
  if (!m_NeedsResume.exchange(true)) userDatabase().cloudExtension().suspend();
  m_NeedsFetchRecordChanges = true;
}

void OVCloudSyncManager::applicationWillEnterForeground() { continueCloudFlow(); }

void OVCloudSyncManager::cloudInFlightChangeSetChanged(const ov::Dict& userInfo) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_LastChangeSetUUID = ov::getString(userInfo, "uuid").value_or("");
}

void OVCloudSyncManager::reachabilityChanged() {
  if (isNetworkReachable()) continueCloudFlow();
}
