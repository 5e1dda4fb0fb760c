#pragma once
// The sign that an instance holding the working copy's lock alone is at
// work: the lock file's time, touched every kBeatSeconds.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ov::catalogue {

constexpr double kBeatSeconds = 0.25;

// Touches a lock file every kBeatSeconds while it lives.
class LockHeartbeat {
 public:
  explicit LockHeartbeat(std::string lockFile);
  ~LockHeartbeat();
  LockHeartbeat(const LockHeartbeat&) = delete;
  LockHeartbeat& operator=(const LockHeartbeat&) = delete;

 private:
  void run();
  std::string m_LockFile;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  bool m_Stop = false;
  std::thread m_Thread;  // last: it starts once the rest is made
};

}  // namespace ov::catalogue
