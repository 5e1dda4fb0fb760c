/*
 * A background thread sets the lock file's times to the present at each beat, until the destructor
 * raises the stop flag under the mutex, wakes the thread and joins it.
 */
#include "catalogue/LockHeartbeat.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

namespace ov::catalogue {

LockHeartbeat::LockHeartbeat(std::string lockFile) : m_LockFile(std::move(lockFile)), m_Thread([this] { run(); }) {}

LockHeartbeat::~LockHeartbeat() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = true;
  }
  m_Wake.notify_all();
  m_Thread.join();
}

void LockHeartbeat::run() {
  std::unique_lock<std::mutex> lock(m_Lock);
  while (!m_Stop) {
    ::utimensat(AT_FDCWD, m_LockFile.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    // The wait releases the mutex, so the destructor can set the flag and cut the pause short.
    m_Wake.wait_for(lock, std::chrono::duration<double>(kBeatSeconds), [this] { return m_Stop; });
  }
}

}  // namespace ov::catalogue
