// One favourite change as the user makes it, on the main thread: the list's
// portable record posted as "userChangedAttributes", stored in the user
// database (one transaction) and in the catalogue's attribute table (one
// row), then announced. With the cloud off, and with a CouchDB server on
// loopback (the tests' pouchdb-server), whose upload of the change runs on
// its own threads (waited for outside the
// timing, so each change meets an idle queue). Goal: under 8 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "catalogue/DatabaseManager.h"
#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVCloudManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "core/OVNotificationName.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/CouchServer.h"

namespace {

constexpr int64_t kM42 = 11976;

void start(std::shared_ptr<ov::cloud::CloudDatabase> cloud) {
  OVCloudManager::shutdown();
  OVDatabaseManager::resetForTesting();
  ov::cloud::CloudDatabase::setShared(std::move(cloud));
  OVAttributedObjectsManager::getObject(true);
  OVDatabaseManager::getObject();
}

std::string ownFolder() {
  static const bool started = (ovbench::startWithOwnUserFolders(), true);
  (void)started;
  return std::getenv("XDG_DATA_HOME");
}

// Runs the uploads until nothing is left to send.
void waitForTheCloud(ov::cloud::CouchDatabase& cloud) {
  auto& ext = DatabaseManager::sharedInstance()->cloudExtension();
  for (uint64_t before = ~0ULL;;) {
    ext.uploadQueue().drain();
    cloud.operationQueue().drain();
    const uint64_t now = ext.uploadQueue().completedCount() + cloud.operationQueue().completedCount();
    if (now == before && ext.pendingChangeSets().empty()) return;
    before = now;
  }
}

void toggleFavourites(benchmark::State& state, ov::cloud::CouchDatabase* cloud) {
  auto record = OVDatabaseManager::getObject().getDataWithUUID(kM42);
  int64_t favourite = 0;
  for (auto _ : state) {
    favourite = 1 - favourite;
    (*record)["favorite"] = favourite;
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes,
                                                 *OVFavoritesManager::createPortableDictionary(*record));
    if (cloud) {
      state.PauseTiming();
      waitForTheCloud(*cloud);
      state.ResumeTiming();
    }
  }
}

void BM_FavouriteChangeCloudOff(benchmark::State& state) {
  ownFolder();
  start(std::make_shared<ov::cloud::CloudOff>());
  toggleFavourites(state, nullptr);
}
BENCHMARK(BM_FavouriteChangeCloudOff)->Unit(benchmark::kMillisecond);

void BM_FavouriteChangeWithServer(benchmark::State& state) {
  ownFolder();
  auto& server = ovtest::CouchServer::shared();
  if (!server.running()) return state.SkipWithError(server.error().c_str());
  auto cloud = std::make_shared<ov::cloud::CouchDatabase>(server.url(), "favourite-bench");
  start(cloud);
  toggleFavourites(state, cloud.get());
  OVCloudManager::shutdown();
}
BENCHMARK(BM_FavouriteChangeWithServer)->Unit(benchmark::kMillisecond);

// A start of the user's stores (the catalogue's working copy, the user
// database, the cloud off) in a folder whose user database holds 500 marked
// objects, the attribute table in step with it. After a run that did not end
// cleanly the start compares every record's marks with the table's rows and
// writes none; after a clean end it reads neither.
void BM_StartWithMarks(benchmark::State& state) {
  ownFolder();
  start(std::make_shared<ov::cloud::CloudOff>());
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT uuid FROM DSO LIMIT 500");
  if (!rows || rows->size() < 500) return state.SkipWithError("the catalogue has too few objects");
  for (const auto& row : *rows) {
    auto record = OVDatabaseManager::getObject().getDataWithUUID(ov::getInt(row, "uuid").value_or(0));
    if (!record) continue;
    (*record)["favorite"] = 1;
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes,
                                                 *OVFavoritesManager::createPortableDictionary(*record));
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 1) OVDatabaseManager::endRunCleanly();
    state.ResumeTiming();
    start(std::make_shared<ov::cloud::CloudOff>());
  }
  OVCloudManager::shutdown();
}
// 1: after a clean end; 0: after a run that did not end cleanly.
BENCHMARK(BM_StartWithMarks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
