#pragma once
// The clock everything that waits or animates reads. The program uses the
// system clock; tests install a virtual one and step it.

#include <atomic>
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

class SystemClock final : public Clock {
 public:
  double monotonic() const override;
  double wallTime() const override;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double wallStart = 1.7e9) : m_Wall(wallStart) {}
  double monotonic() const override { return m_Mono.load(); }
  double wallTime() const override { return m_Wall.load() + m_Mono.load(); }
  void advance(double seconds) { m_Mono = m_Mono.load() + seconds; }
  void setWallTime(double seconds) { m_Wall = seconds - m_Mono.load(); }

 private:
  std::atomic<double> m_Mono{0};
  std::atomic<double> m_Wall;
};

}  // namespace ov
