#pragma once
// The quick check of the whole working copy on a thread of its own, after a
// delay, once a run: a copy it finds damaged is set aside at the next start.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace ov::catalogue {

class WorkingCopyCheck {
 public:
  WorkingCopyCheck() = default;
  ~WorkingCopyCheck() { stop(); }
  WorkingCopyCheck(const WorkingCopyCheck&) = delete;
  WorkingCopyCheck& operator=(const WorkingCopyCheck&) = delete;

  // Starts the check of the file at `path` after `delaySeconds`, once (a
  // check started after stop ends at once).
  void start(const std::string& path, double delaySeconds);
  // Stops a check still waiting or under way (interrupting SQLite), and any
  // to come; answers once the thread has ended.
  void stop();
  // Tests: waits for the check to end by itself.
  void waitForTesting();
  // Whether the check ran and found the file damaged.
  bool foundDamaged() const { return m_FoundDamaged.load(); }

 private:
  std::mutex m_CheckLock;
  std::thread m_Check;
  std::condition_variable m_CheckWake;
  bool m_CheckStarted = false;
  bool m_CheckStopping = false;
  sqlite3* m_CheckDB = nullptr;  // its connection while it runs
  std::atomic<bool> m_FoundDamaged{false};
};

}  // namespace ov::catalogue
