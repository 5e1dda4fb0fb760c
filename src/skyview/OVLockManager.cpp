#include "skyview/OVLockManager.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_lock;
std::unique_ptr<OVLockManager>& instance() {
  static std::unique_ptr<OVLockManager> p;
  return p;
}

}  // namespace

OVLockManager* OVLockManager::getObject(bool create) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!instance() && create) instance() = std::make_unique<OVLockManager>();
  return instance().get();
}

void OVLockManager::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_lock);
  instance().reset();
}

void OVLockManager::setLockObject(int32_t uuid, const std::string& objectName) {
  m_LockUUID = uuid;
  m_ObjectName = objectName;
}
