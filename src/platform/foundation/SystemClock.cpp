/*
 * Reads steady_clock and system_clock and answers each as seconds in a double, counted from that
 * clock's own epoch.
 */
#include "platform/foundation/SystemClock.h"

#include <chrono>

namespace ov {

double SystemClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wallTime() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace ov
