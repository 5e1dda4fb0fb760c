// offered file: the viewpoint manager's lock object keeps the locked object; nothing makes this holder.
#include "skyview/OVLockManager.h"

#include <memory>

#include "platform/foundation/Singleton.h"

OVLockManager* OVLockManager::getObject(bool create) {
  return create ? &ov::Singleton<OVLockManager>::get() : ov::Singleton<OVLockManager>::existing();
}

void OVLockManager::resetForTesting() { ov::Singleton<OVLockManager>::reset(); }

void OVLockManager::setLockObject(int32_t uuid, const std::string& objectName) {
  m_LockUUID = uuid;
  m_ObjectName = objectName;
}
