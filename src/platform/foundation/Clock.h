#pragma once
// The clock everything that waits or animates reads. The program uses the
// system clock; tests install a virtual one and step it.

#include <memory>

namespace ov {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a steady clock (only differences mean anything).
  virtual double monotonic() const = 0;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual double wallTime() const = 0;

  // The installed clock. Safe from any thread, takes no lock; the reference
  // stays valid for the rest of the process.
  static Clock& current();
  // Installs a clock for the whole process; nullptr restores the system clock.
  // An installed clock is never freed: another thread may still be reading it.
  static void install(std::shared_ptr<Clock> clock);
};

}  // namespace ov

// The system clock and the virtual one, for those that take them from here.
#include "platform/foundation/SystemClock.h"
#include "platform/foundation/VirtualClock.h"
