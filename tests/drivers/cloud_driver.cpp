// The real program, headless, driven the way the object lists will drive it
// once they exist: once it has launched and fetched what changed elsewhere
// (what a list shows a user who looks at it), it posts
// "userChangedAttributes" with the portable record of one object whose mark
// (favorite or viewed) the user set, waits until the cloud synchronisation
// has nothing left to do, prints what the user database and the attribute
// table hold for the object, and quits through "quitApp".
//
//   cloud_driver UUID [favorite|viewed]
//
// The cloud is whatever the user defaults choose ("cloudEmulatorFile").
// Exit status: the program's, or 3 when the cloud never settled.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/OVShell.h"
#include "catalogue/DatabaseManager.h"
#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The launch fetch is over: the attribute table shows what the cloud had.
bool launched() {
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  return sync && !sync->needsCreateZone() && !sync->needsFetchRecordChangesAfterAppLaunch() &&
         !sync->fetchQueue().isSuspended();
}

void postChange(int64_t uuid, const std::string& mark) {
  auto record = OVDatabaseManager::getObject().getDataWithUUID(uuid);
  if (!record) {
    std::fprintf(stderr, "cloud_driver: no object %lld\n", static_cast<long long>(uuid));
    std::exit(2);
  }
  OVDatabaseManager::getObject().mergeWithAttributes(*record);
  (*record)[mark] = 1;
  auto portable = OVFavoritesManager::createPortableDictionary(*record);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes, *portable);
}

bool settled() {
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!sync || !db) return false;
  return !sync->needsCreateZone() && !sync->needsFetchRecordChangesAfterAppLaunch() && !sync->needsFetchRecordChanges() &&
         !sync->needsRefetchMissedRecordIDs() && !sync->needsResume() && !sync->fetchQueue().isSuspended() &&
         db->cloudExtension().pendingChangeSets().empty();
}

void report(int64_t uuid) {
  std::shared_ptr<OVAttributedObject> stored;
  DatabaseManager::sharedInstance()->bgDatabaseConnection().read([&](ov::cloud::ReadTransaction& tx) {
    stored = std::dynamic_pointer_cast<OVAttributedObject>(
        tx.object(OVAttributedObject::cloudUUIDFor(uuid), DatabaseManager::kAttributedObjectCollection));
  });
  if (stored)
    std::printf("store favorite=%llu viewed=%llu\n", static_cast<unsigned long long>(stored->favorite()),
                static_cast<unsigned long long>(stored->viewed()));
  else
    std::printf("store none\n");
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT favorite, viewed FROM [attributed objects] WHERE uuid = ?1", {uuid});
  if (rows && !rows->empty())
    std::printf("table favorite=%s viewed=%s\n", ov::getString(rows->front(), "favorite").value_or("null").c_str(),
                ov::getString(rows->front(), "viewed").value_or("null").c_str());
  else
    std::printf("table none\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cloud_driver UUID [favorite|viewed]\n");
    return 2;
  }
  const int64_t uuid = std::atoll(argv[1]);
  const std::optional<std::string> mark = argc > 2 ? std::optional<std::string>(argv[2]) : std::nullopt;

  OVShellOptions options;
  options.headless = true;
  options.frames = 200000;  // an upper bound: the driver quits once the cloud has settled
  options.width = 64;
  options.height = 48;
  OVShell shell(options);

  bool reported = false, posted = !mark;
  ov::TimerHandle poll;
  ov::ObserverToken observer;
  observer.observe({OVNotificationName::doneLaunching}, [&](const ov::Notification&) {
    poll = ov::RunLoop::main().scheduleTimer(0.1, true, [&](ov::Timer& timer) {
      if (!posted && launched()) {
        postChange(uuid, *mark);
        posted = true;
      }
      if (!posted || !settled()) return;
      report(uuid);
      reported = true;
      timer.invalidate();
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
    });
  });
  const int status = shell.run();
  return reported ? status : 3;
}
