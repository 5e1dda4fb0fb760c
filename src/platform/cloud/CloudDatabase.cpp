/*
 * Chooses the process-wide cloud back end on first use and keeps it: a CouchDatabase for the
 * server in the user defaults, or CloudOff when none is named or refusalOf objects to it. Later
 * changes of the defaults take effect after setShared(nullptr).
 */
#include "platform/cloud/CloudDatabase.h"

#include <mutex>

#include "platform/cloud/CloudOff.h"
#include "platform/cloud/CloudPassword.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/net/LoggedAddress.h"
#include "platform/foundation/UserDefaults.h"

namespace ov::cloud {
namespace {

std::mutex g_SharedLock;
std::shared_ptr<CloudDatabase> g_Shared;

}  // namespace

std::shared_ptr<CloudDatabase> CloudDatabase::shared() {
  std::lock_guard<std::mutex> lock(g_SharedLock);
  if (!g_Shared) {
    const std::string server = UserDefaults::standard().getString(kServerKey);
    if (!server.empty()) {
      if (std::string refusal = CouchDatabase::refusalOf(server); !refusal.empty()) {
        OV_LOG_ERROR("cloud: %s; the cloud is off", refusal.c_str());
        g_Shared = std::make_shared<CloudOff>();
      } else {
        const std::string user = UserDefaults::standard().getString(kUserKey);
        OV_LOG_INFO("cloud: the server %s as \"%s\"", loggedAddress(server).c_str(), user.c_str());
        g_Shared = std::make_shared<CouchDatabase>(server, user.empty() ? "user" : user, lookUpCloudPassword);
      }
    } else {
      g_Shared = std::make_shared<CloudOff>();
    }
  }
  return g_Shared;
}

void CloudDatabase::setShared(std::shared_ptr<CloudDatabase> database) {
  // Declared outside the locked block, so a replaced back end whose last reference goes here is
  // destroyed with g_SharedLock free; the mutex is not recursive, and a destructor reaching
  // shared() would otherwise deadlock.
  std::shared_ptr<CloudDatabase> old;
  {
    std::lock_guard<std::mutex> lock(g_SharedLock);
    old.swap(g_Shared);
    g_Shared = std::move(database);
  }
}

}  // namespace ov::cloud
