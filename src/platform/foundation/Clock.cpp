#include "platform/foundation/Clock.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/SystemClock.h"

namespace ov {
namespace {
// Readers never lock: they load the pointer. Every clock ever installed is
// kept here to the end of the process, so a reader on another thread that
// took the old one a moment before an install still reads a live object.
std::atomic<Clock*> g_Installed{nullptr};

std::mutex& installLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::vector<std::shared_ptr<Clock>>& everInstalled() {
  static auto* kept = new std::vector<std::shared_ptr<Clock>>;
  return *kept;
}

Clock& systemClock() {
  static auto* clock = new SystemClock;
  return *clock;
}
}  // namespace

Clock& Clock::current() {
  Clock* clock = g_Installed.load(std::memory_order_acquire);
  return clock ? *clock : systemClock();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  std::lock_guard<std::mutex> lock(installLock());
  Clock* raw = clock.get();
  auto& kept = everInstalled();
  if (clock && std::find(kept.begin(), kept.end(), clock) == kept.end()) kept.push_back(std::move(clock));
  g_Installed.store(raw, std::memory_order_release);
}

}  // namespace ov
