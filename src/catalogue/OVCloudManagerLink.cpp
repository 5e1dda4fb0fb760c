#include "catalogue/OVCloudManagerLink.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::function<void()>& starter() {
  static std::function<void()> s;
  return s;
}
}  // namespace

void OVCloudManagerLink::setStarter(std::function<void()> s) {
  std::lock_guard<std::mutex> lock(g_lock);
  starter() = std::move(s);
}

void OVCloudManagerLink::start() {
  std::function<void()> s;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    s = starter();
  }
  if (s) s();
}
