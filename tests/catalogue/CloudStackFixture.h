#pragma once
// The user database, the cloud synchronisation and the managers over a
// fixture catalogue, talking to the test CouchDB server as a user of the test, in
// virtual time. settle() runs every queue of the stack and the main loop
// until nothing moves; advance() moves the virtual clock.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "catalogue/DatabaseManager.h"
#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVCloudManager.h"
#include "catalogue/OVCloudManagerLink.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "platform/cloud/CouchDatabase.h"
#include "support/CouchServer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VirtualTime.h"

class CloudStackTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    m_Clock = ovtest::startVirtualTime(1.7e9);
    ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
    m_CloudUser = ovtest::uniqueUser("stack");
    OVCloudSyncManager::setAccountAlertPresenter([this] { ++m_AccountAlerts; });
    OVCloudSyncManager::setReachability([this] { return m_Reachable; });
    // Fetches run when a test moves the flow (a test of the live change turns it on).
    OVCloudSyncManager::setLiveChanges(false);
    useServer();
  }

  void TearDown() override {
    stopInstance();
    OVCloudSyncManager::setAccountAlertPresenter(nullptr);
    OVCloudSyncManager::setReachability(nullptr);
    OVCloudSyncManager::setLiveChanges(true);
    ov::RunLoop::main().reset();
    ov::Clock::install(nullptr);
    CatalogueTest::TearDown();
  }

  // A fresh connection to the server (as a program that starts again makes).
  void useServer() {
    m_Cloud = makeCloud();
    ov::cloud::CloudDatabase::setShared(m_Cloud);
  }

  std::shared_ptr<ov::cloud::CouchDatabase> makeCloud() {
    return std::make_shared<ov::cloud::CouchDatabase>(ovtest::CouchServer::shared().url(), m_CloudUser);
  }

  // What the program creates at start: the two managers, then the catalogue
  // (which starts the cloud manager).
  void startInstance() {
    OVFavoritesManager::getObject(true);
    OVAttributedObjectsManager::getObject(true);
    db();
    ASSERT_NE(DatabaseManager::sharedInstance(), nullptr);
  }

  void stopInstance() {
    OVCloudManager::shutdown();
    OVAttributedObjectsManager::resetForTesting();
    OVFavoritesManager::resetForTesting();
    OVCloudManagerLink::setStarter(nullptr);
    cattest::resetCatalogueSingletons();
  }

  // Another device: its own user folders, the same cloud user.
  void switchToAnotherDevice(const std::string& home) {
    stopInstance();
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ov::UserDefaults::resetStandardForTesting();
    useServer();
  }

  DatabaseManager& userDB() { return *DatabaseManager::sharedInstance(); }
  OVCloudSyncManager& sync() { return *OVCloudSyncManager::sharedInstance(); }

  void settle() {
    for (int round = 0; round < 1000; ++round) {
      uint64_t before = counts();
      int ran = 0;
      for (ov::SerialQueue* q : queues()) q->drain();
      ran += ov::RunLoop::main().runOnce();
      if (ran == 0 && counts() == before) return;
    }
    ADD_FAILURE() << "the cloud stack never settles";
  }

  void advance(double seconds) {
    m_Clock->advance(seconds);
    settle();
  }

  // The stored record of an object, nothing when there is none.
  std::shared_ptr<OVAttributedObject> stored(int64_t uuid) {
    std::shared_ptr<OVAttributedObject> out;
    userDB().bgDatabaseConnection().read([&](ov::cloud::ReadTransaction& tx) {
      out = std::dynamic_pointer_cast<OVAttributedObject>(
          tx.object(OVAttributedObject::cloudUUIDFor(uuid), DatabaseManager::kAttributedObjectCollection));
    });
    return out;
  }

  // favourite and viewed of the object's attribute-table row ("-" when none;
  // an unset mark reads 0, as the lists read it).
  std::string attributeRow(int64_t uuid) {
    auto row = cattest::scalar(workingCopy(),
                               "SELECT coalesce(favorite, 0) || '/' || coalesce(viewed, 0) FROM "
                               "[attributed objects] WHERE uuid = " +
                                   std::to_string(uuid));
    return row.value_or("-");
  }

  std::shared_ptr<ov::VirtualClock> m_Clock;
  std::string m_CloudUser;
  std::shared_ptr<ov::cloud::CouchDatabase> m_Cloud;
  int m_AccountAlerts = 0;
  bool m_Reachable = true;

 private:
  std::vector<ov::SerialQueue*> queues() {
    std::vector<ov::SerialQueue*> q{&m_Cloud->operationQueue()};
    if (OVCloudSyncManager* s = OVCloudSyncManager::sharedInstance()) {
      q.push_back(&s->setupQueue());
      q.push_back(&s->fetchQueue());
    }
    if (DatabaseManager* d = DatabaseManager::sharedInstance()) {
      q.push_back(&d->bgDatabaseConnection().queue());
      q.push_back(&d->cloudExtension().uploadQueue());
    }
    return q;
  }
  uint64_t counts() {
    uint64_t n = 0;
    for (ov::SerialQueue* q : queues()) n += q->completedCount();
    return n;
  }
};
