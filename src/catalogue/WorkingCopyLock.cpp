/*
 * Lets a process own or share the working copy through one file lock. lockWorkingCopy first tries
 * to take the lock exclusively; if another instance has it, waitToShare polls until a shared hold
 * succeeds, the holder falls silent, patience runs out or a quit is asked for. Whatever is won
 * stays in a map keyed by working path, guarded by one mutex, which shareWorkingCopy and
 * unlockWorkingCopy later look up.
 */
#include "catalogue/WorkingCopyLock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/foundation/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QuitSignals.h"

namespace fs = std::filesystem;

namespace ov::catalogue {

namespace {

// Members are destroyed in reverse order, so the heartbeat stops before its lock goes.
struct InstanceLock {
  std::unique_ptr<ov::FileLock> lock;
  std::unique_ptr<LockHeartbeat> beat;  // while the lock is held alone
};

// This process's locks, by working copy.
std::mutex& instanceLocksLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, InstanceLock>& instanceLocks() {
  static std::map<std::string, InstanceLock> locks;
  return locks;
}

// Waits to share the lock that another instance holds alone, as long as its
// heartbeat goes on (within kInstallPatience) and no quit is asked for.
// Nothing when it gave up (`quit` says whether for a quit).
std::unique_ptr<ov::FileLock> waitToShare(const std::string& working, bool& quit) {
  using Steady = std::chrono::steady_clock;
  const std::string lockFile = ov::FileLock::lockPathFor(working);
  auto beatOf = [&] {
    std::error_code ec;
    // With an error code a failed read throws nothing and yields a fixed value, so an unreadable
    // file counts as silence.
    return fs::last_write_time(lockFile, ec);
  };
  auto lastBeat = beatOf();
  const auto start = Steady::now();
  auto heard = start;
  OV_LOG_INFO("start: another instance is making or updating %s; waiting for it", working.c_str());
  for (;;) {
    auto shared = std::make_unique<ov::FileLock>(working, ov::FileLock::Mode::Shared, 0.0, true);
    // A lock that failed without being busy is returned too, since waiting would not free it.
    if (shared->held() || !shared->busy()) return shared;
    if ((quit = ov::quitSignalled())) return nullptr;
    const auto now = Steady::now();
    // Change alone counts, timed on the steady clock, so a wall-clock jump cannot fake silence.
    if (const auto beat = beatOf(); beat != lastBeat) {
      lastBeat = beat;
      heard = now;
    }
    if (now - heard > std::chrono::duration<double>(kSilenceSeconds) ||
        now - start > std::chrono::duration<double>(kInstallPatience))
      return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

CopyLock lockWorkingCopy(const std::string& working) {
  auto alone = std::make_unique<ov::FileLock>(working, ov::FileLock::Mode::Exclusive, 0.0, true);
  if (alone->held()) {
    auto beat = std::make_unique<LockHeartbeat>(ov::FileLock::lockPathFor(working));
    std::lock_guard<std::mutex> lock(instanceLocksLock());
    instanceLocks()[working] = InstanceLock{std::move(alone), std::move(beat)};
    return CopyLock::Alone;
  }
  // Nothing is stored here, so later share and unlock calls find no entry and do nothing.
  if (!alone->busy()) return CopyLock::Alone;
  bool quit = false;
  // The wait runs before the mutex is taken, as it can last a minute.
  auto shared = waitToShare(working, quit);
  if (!shared) return quit ? CopyLock::QuitAsked : CopyLock::HeldElsewhere;
  std::lock_guard<std::mutex> lock(instanceLocksLock());
  instanceLocks()[working] = InstanceLock{std::move(shared), nullptr};
  return CopyLock::Shared;
}

void shareWorkingCopy(const std::string& working) {
  std::lock_guard<std::mutex> lock(instanceLocksLock());
  if (auto it = instanceLocks().find(working); it != instanceLocks().end()) {
    // Sharing comes before the heartbeat stops, so waiters don't see an exclusive hold gone
    // silent.
    it->second.lock->share();
    it->second.beat.reset();
  }
}

void unlockWorkingCopy(const std::string& working) {
  std::lock_guard<std::mutex> lock(instanceLocksLock());
  instanceLocks().erase(working);
}

}  // namespace ov::catalogue
