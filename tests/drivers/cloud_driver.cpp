// The real program, headless, driven through the controls a user taps:
// once it has launched and fetched what changed elsewhere, it marks one
// object (favorite or viewed) either by posting "userChangedAttributes" with
// the object's portable record as the object lists do, or by tapping the
// pick popup sidebar's favourite button ("sidebar") or a summary strip's
// viewed or favourite button ("strip"); then it waits until the cloud
// synchronisation has nothing left to do, prints what the user database and
// the attribute table hold for the object, what a fresh sidebar shows for it,
// the favourites drop-down's tiles and the favourites list's rows, and quits
// through "quitApp".
//
//   cloud_driver UUID [favorite|viewed [post|sidebar|strip]]
//   cloud_driver UUID await favorite|viewed
//
// UUID may be several, joined by commas: each is marked, and each reported
// after a line "object UUID".
//
// "await" marks nothing: once launched and settled it prints "ready" and
// waits, while running, until the mark made elsewhere shows in the attribute
// table (the live change), then reports and quits; after 60 s it gives up
// with status 4.
//
// The cloud is whatever the user defaults choose ("cloudServer", "cloudUser").
// With the cloud off the driver waits only for the mark to be stored: it stays
// pending in the user database for a later start with a server.
// Exit status: the program's, or 3 when the cloud never settled.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/OVShell.h"
#include "catalogue/DatabaseManager.h"
#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "platform/cloud/CloudDatabase.h"
#include "info/OVObjectDropdown.h"
#include "info/OVInfoPickPopup.h"
#include "info/OVSummmaryStripViewController.h"
#include "info/OVFavoritesList.h"
#include "platform/foundation/RunLoop.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVScreenSlots.h"

namespace {

// No server chosen: nothing is sent and the synchronisation never settles.
bool cloudOff() {
  return std::dynamic_pointer_cast<ov::cloud::CloudOff>(ov::cloud::CloudDatabase::shared()) != nullptr;
}

// The launch fetch is over: the attribute table shows what the cloud had.
bool launched() {
  if (cloudOff()) return DatabaseManager::sharedInstance() != nullptr;
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  return sync && !sync->needsCreateZone() && !sync->needsFetchRecordChangesAfterAppLaunch() &&
         !sync->fetchQueue().isSuspended();
}

// The object's record as a picked object or a list row carries it: the
// catalogue's, with the user's marks.
ObjectRecord recordOf(int64_t uuid) {
  auto record = OVDatabaseManager::getObject().getDataWithUUID(uuid);
  if (!record) {
    std::fprintf(stderr, "cloud_driver: no object %lld\n", static_cast<long long>(uuid));
    std::exit(2);
  }
  OVDatabaseManager::getObject().mergeWithAttributes(*record);
  return *record;
}

// The controls live while the change is stored and synchronised.
std::shared_ptr<OVPickSidebarViewController> g_Sidebar;
std::shared_ptr<OVSummmaryStripViewController> g_Strip;

void postChange(int64_t uuid, const std::string& mark, const std::string& via) {
  ObjectRecord record = recordOf(uuid);
  if (via == "sidebar") {
    if (mark != "favorite") std::exit(2);
    g_Sidebar = std::make_shared<OVPickSidebarViewController>();
    g_Sidebar->show(SkyObject::fromRecord(record));
    g_Sidebar->favoriteButton().sendActions(ov::kit::ControlEvent::TouchUpInside);
  } else if (via == "strip") {
    g_Strip = std::make_shared<OVSummmaryStripViewController>();
    g_Strip->view();
    g_Strip->registerDictionary(record);
    (mark == "viewed" ? g_Strip->viewedButton() : g_Strip->favoriteButton())
        .sendActions(ov::kit::ControlEvent::TouchUpInside);
  } else {
    record[mark] = 1;
    auto portable = OVFavoritesManager::createPortableDictionary(record);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes, *portable);
  }
}

bool settled() {
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  DatabaseManager* db = DatabaseManager::sharedInstance();
  if (!sync || !db) return false;
  if (cloudOff()) return true;
  return !sync->needsCreateZone() && !sync->needsFetchRecordChangesAfterAppLaunch() &&
         !sync->needsFetchRecordChanges() && !sync->needsRefetchMissedRecordIDs() && !sync->needsResume() &&
         !sync->fetchQueue().isSuspended() && db->cloudExtension().pendingChangeSets().empty();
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

  // A sidebar made now, as a pick makes it, shows the favourite mark.
  auto sidebar = std::make_shared<OVPickSidebarViewController>();
  sidebar->show(SkyObject::fromRecord(recordOf(uuid)));
  std::printf("sidebar favorite=%d\n", sidebar->showsFavorite() ? 1 : 0);

  // The favourites drop-down, shown as the favourites button shows it.
  OVPrefs::getObject().turnOn(OVPrefFlag::FavouritesMenu);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFavoritesMenu);
  const auto& slot = OVDisplayManager::getObject().favoritesDropdown();
  auto dropdown = slot ? std::dynamic_pointer_cast<OVObjectDropdown>(slot->view()) : nullptr;
  std::printf("dropdown");
  if (dropdown)
    for (const auto& tile : dropdown->tiles())
      std::printf(" %lld:%s",
                  static_cast<long long>(ov::getInt(tile->getUserInfo().value_or(ov::Dict{}), "uuid").value_or(0)),
                  tile->label() ? tile->label()->text().c_str() : "");
  std::printf("\n");
  // The favourites list as the Find menu would open it.
  auto list = OVFavoritesListViewController::getObject();
  list->view();
  std::string names;
  for (const ObjectRecord* row : list->records()) names += " " + ov::getString(*row, "bestname").value_or("?");
  std::printf("favorites list:%s\n", names.c_str());
  std::fflush(stdout);
}

}  // namespace

// The mark as the attribute table holds it.
bool tableShows(int64_t uuid, const std::string& mark) {
  auto rows =
      OVDatabaseManager::getObject().loadDataFromDB("SELECT " + std::string(mark == "viewed" ? "viewed" : "favorite") +
                                                        " AS mark FROM [attributed objects] WHERE uuid = ?1",
                                                    {uuid});
  return rows && !rows->empty() && ov::getString(rows->front(), "mark").value_or("") == "1";
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cloud_driver UUID [favorite|viewed [post|sidebar|strip]]\n");
    return 2;
  }
  std::vector<int64_t> uuids;
  for (const char* at = argv[1]; *at;) {
    uuids.push_back(std::atoll(at));
    const char* comma = std::strchr(at, ',');
    at = comma ? comma + 1 : at + std::strlen(at);
  }
  const int64_t uuid = uuids.front();
  const std::optional<std::string> mark = argc > 2 ? std::optional<std::string>(argv[2]) : std::nullopt;
  const std::string via = argc > 3 ? argv[3] : "post";
  const bool await = mark == "await";
  const std::string awaited = await && argc > 3 ? argv[3] : "";

  OVShellOptions options;
  options.headless = true;
  options.frames = 200000;  // an upper bound: the driver quits once the cloud has settled
  options.width = 64;
  options.height = 48;
  OVShell shell(options);

  bool reported = false, posted = !mark || await, ready = false, gaveUp = false;
  const auto start = std::chrono::steady_clock::now();
  ov::TimerHandle poll;
  ov::ObserverToken observer;
  observer.observe({OVNotificationName::doneLaunching}, [&](const ov::Notification&) {
    poll = ov::RunLoop::main().scheduleTimer(0.1, true, [&](ov::Timer& timer) {
      if (!posted && launched()) {
        for (int64_t each : uuids) postChange(each, *mark, via);
        posted = true;
      }
      if (!posted || !settled()) return;
      if (await) {
        if (!ready) {
          std::printf("ready\n");
          std::fflush(stdout);
          ready = true;
        }
        gaveUp = std::chrono::steady_clock::now() - start > std::chrono::seconds(60);
        if (!tableShows(uuid, awaited) && !gaveUp) return;
      }
      for (int64_t each : uuids) {
        if (uuids.size() > 1) std::printf("object %lld\n", static_cast<long long>(each));
        report(each);
      }
      reported = true;
      timer.invalidate();
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
    });
  });
  const int status = shell.run();
  g_Sidebar.reset();
  g_Strip.reset();
  if (gaveUp) return 4;
  return reported ? status : 3;
}
