/*
 * Keeps one starter and one waiting request under a single lock, so a start is either run or
 * remembered, whichever of setStarter and start comes first.
 */
#include "catalogue/OVCloudManagerLink.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_lock;
std::function<void()>& starter() {
  static std::function<void()> s;
  return s;
}
// A start was asked for while no starter was plugged in.
bool g_startAskedFor = false;
}  // namespace

void OVCloudManagerLink::setStarter(std::function<void()> s) {
  bool startNow = false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    startNow = s && std::exchange(g_startAskedFor, false);
    if (!s) g_startAskedFor = false;
    starter() = s;
  }
  // Called with the lock released: std::mutex is not recursive, so a starter that calls back into
  // this class would block itself.
  if (startNow) s();
}

void OVCloudManagerLink::start() {
  std::function<void()> s;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    s = starter();
    if (!s) g_startAskedFor = true;
  }
  if (s) s();
}

void OVCloudManagerLink::forgetStart() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_startAskedFor = false;
}
