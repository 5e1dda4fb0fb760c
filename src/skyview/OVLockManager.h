#pragma once
// A holder of a locked object's identifier and name, kept with the lock
// object; nothing in the program creates it (the viewpoint manager's
// OVLockObject does the work). Main thread only.

#include <cstdint>
#include <string>

class OVLockManager {
 public:
  // The instance; created on the first call with `create`, else nullptr
  // until then.
  static OVLockManager* getObject(bool create);
  static void resetForTesting();

  void setLockObject(int32_t uuid, const std::string& objectName);
  int32_t getLockUUID() const { return m_LockUUID; }
  const std::string& getObjectName() const { return m_ObjectName; }

 private:
  int32_t m_LockUUID = 0;
  std::string m_ObjectName;
};
