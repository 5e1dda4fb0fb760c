#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace ov {
namespace {
std::mutex g_clockLock;
// Never destroyed: destructors that read the clock may run at the very end.
std::shared_ptr<Clock>& installed() {
  static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return *clock;
}
}  // namespace

Clock& Clock::current() {
  std::lock_guard<std::mutex> lock(g_clockLock);
  return *installed();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  std::lock_guard<std::mutex> lock(g_clockLock);
  installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wallTime() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace ov
