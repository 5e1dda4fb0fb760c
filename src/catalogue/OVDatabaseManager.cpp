#include "catalogue/OVDatabaseManager.h"

#include <map>
#include <memory>
#include <mutex>

#include "catalogue/OVCloudManagerLink.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"

namespace {

std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}
// Managers live to the end of the process and are never destroyed at exit
// (they stay registered with the notification centre, which may go first).
std::map<std::string, std::unique_ptr<OVDatabaseManager>>& registry() {
  static auto* managers = new std::map<std::string, std::unique_ptr<OVDatabaseManager>>();
  return *managers;
}
// The managers' one entry among the program's singletons (0: none made).
uint64_t& databaseManagersEntry() {
  static uint64_t entry = 0;
  return entry;
}

}  // namespace

// ==================================================================== registry

OVDatabaseManager* OVDatabaseManager::getObjectFactory(const std::string& filename) {
  OVDatabaseManager* manager = nullptr;
  bool created = false;
  {
    std::lock_guard<std::mutex> lock(registryLock());
    auto& slot = registry()[filename];
    if (!slot) {
      slot = std::make_unique<OVDatabaseManager>(filename);
      created = true;
      uint64_t& entry = databaseManagersEntry();
      if (entry == 0)
        entry = ov::Singletons::noteMade(typeid(OVDatabaseManager).name(), &OVDatabaseManager::resetForTesting,
                                         &OVDatabaseManager::resetForTesting);
    }
    manager = slot.get();
  }
  // The cloud manager starts once the catalogue is registered, so that it
  // may use the catalogue while it starts.
  if (created) OVCloudManagerLink::start();
  return manager;
}

OVDatabaseManager& OVDatabaseManager::getObject() { return *getObjectFactory(kCatalogueFilename); }

OVDatabaseManager* OVDatabaseManager::existing(const std::string& filename) {
  std::lock_guard<std::mutex> lock(registryLock());
  auto found = registry().find(filename);
  return found == registry().end() ? nullptr : found->second.get();
}

void OVDatabaseManager::resetForTesting() {
  std::map<std::string, std::unique_ptr<OVDatabaseManager>> old;
  uint64_t entry = 0;
  {
    std::lock_guard<std::mutex> lock(registryLock());
    old.swap(registry());
    entry = std::exchange(databaseManagersEntry(), 0);
  }
  if (entry) ov::Singletons::noteGone(entry);
  OVCloudManagerLink::forgetStart();
}

OVDatabaseManager::OVDatabaseManager(const std::string& filename)
    : m_WorkingCopy(ov::Paths::documentsDir(), filename),
      m_Queries(m_WorkingCopy),
      m_Attributes(m_Queries),
      m_Records(m_Queries),
      m_Developer(m_Queries) {
  m_WorkingCopy.prepare();
  namespace N = OVNotificationName;
  m_Observer.observe(
      {N::userChangedFavorite, N::setSQLFavorite, N::unsetSQLFavorite, N::userChangedViewed, N::setSQLViewed,
       N::unsetSQLViewed, N::UIDatabaseConnectionWillUpdateNotification, N::UIDatabaseConnectionDidUpdateNotification},
      [this](const ov::Notification& n) { handleNotifications(n); });
}

// The parts it owns end in the reverse order of their making: the working
// copy last (a check under way stopped, its connection closed, the lock let go).
OVDatabaseManager::~OVDatabaseManager() = default;

// ==================================================================== working copy

void OVDatabaseManager::copyDatabaseIntoDocumentsDirectory() {  // offered
  m_WorkingCopy.copyDatabaseIntoDocumentsDirectory();
}

std::string OVDatabaseManager::inUseMarkerPath() const { return m_WorkingCopy.inUseMarkerPath(); }  // offered

void OVDatabaseManager::checkThroughInBackground(double delaySeconds) {
  m_WorkingCopy.checkThroughInBackground(delaySeconds);
}

void OVDatabaseManager::waitForCheckForTesting() { m_WorkingCopy.waitForCheckForTesting(); }

void OVDatabaseManager::endRun() { m_WorkingCopy.endRun(); }

void OVDatabaseManager::endRunCleanly() {
  if (OVDatabaseManager* manager = existing()) manager->endRun();
}

void OVDatabaseManager::checkWorkingCopyThrough() {
  if (OVDatabaseManager* manager = existing()) manager->checkThroughInBackground();
}

// ==================================================================== statements

std::optional<OVDatabaseManager::Rows> OVDatabaseManager::runQuery(const std::string& sql,  // offered
                                                                   bool isQueryExecutable, const Params& params) {
  return m_Queries.runQuery(sql, isQueryExecutable, params);
}

bool OVDatabaseManager::forEachRowFromDB(const std::string& sql, const std::function<void(ObjectRecord&&)>& each,
                                         const Params& params) {
  return m_Queries.forEachRowFromDB(sql, each, params);
}

std::optional<OVDatabaseManager::Rows> OVDatabaseManager::loadDataFromDB(const std::string& sql, const Params& params) {
  return m_Queries.loadDataFromDB(sql, params);
}

void OVDatabaseManager::executeQuery(const std::string& sql, const Params& params) {  // offered
  m_Queries.executeQuery(sql, params);
}

bool OVDatabaseManager::insertRow(const std::string& sql, const Params& params) {  // offered
  return m_Queries.insertRow(sql, params);
}

// ==================================================================== records by identifier

std::optional<ObjectRecord> OVDatabaseManager::getDataWithUUID(int64_t uuid) { return m_Records.getDataWithUUID(uuid); }

std::unordered_map<int64_t, ObjectRecord> OVDatabaseManager::getDataWithUUIDs(const std::vector<int64_t>& uuids) {
  return m_Records.getDataWithUUIDs(uuids);
}

std::string OVDatabaseManager::getSQLTable(int64_t uuid) {  // offered
  return ov::catalogue::RecordLookup::getSQLTable(uuid);
}

void OVDatabaseManager::setStarRecordSource(StarRecordSource source) {
  ov::catalogue::RecordLookup::setStarRecordSource(std::move(source));
}

// ==================================================================== attributes

void OVDatabaseManager::mergeWithAttributes(ObjectRecord& record) { m_Attributes.mergeWithAttributes(record); }

void OVDatabaseManager::setAttributes(int64_t uuid, const ObjectRecord& record) {
  m_Attributes.setAttributes(uuid, record);
}

void OVDatabaseManager::setAttributeFavorite(int64_t uuid, ObjectRecord& record, bool favorite) {  // offered
  m_Attributes.setAttributeFavorite(uuid, record, favorite);
}

void OVDatabaseManager::setAttributeViewed(int64_t uuid, ObjectRecord& record, bool viewed) {  // offered
  m_Attributes.setAttributeViewed(uuid, record, viewed);
}

void OVDatabaseManager::handleNotifications(const ov::Notification& n) { m_Attributes.handleNotifications(n); }

bool OVDatabaseManager::handleFavoriteNotifications(const ov::Notification& n) {  // offered
  return m_Attributes.handleFavoriteNotifications(n);
}

bool OVDatabaseManager::handleViewedNotifications(const ov::Notification& n) {  // offered
  return m_Attributes.handleViewedNotifications(n);
}

// ==================================================================== developer routines

void OVDatabaseManager::generateConstellationDatabase() { m_Developer.generateConstellationDatabase(); }  // offered

void OVDatabaseManager::generateNamedStarDatabase() { m_Developer.generateNamedStarDatabase(); }  // offered

void OVDatabaseManager::updateDSODatabase() { m_Developer.updateDSODatabase(); }  // offered

void OVDatabaseManager::updateRow(int mode, const std::string& sql, const Params& params) {  // offered
  m_Developer.updateRow(mode, sql, params);
}

std::optional<OVDatabaseManager::Rows> OVDatabaseManager::testResults(int64_t uuid) {  // offered
  return m_Developer.testResults(uuid);
}
