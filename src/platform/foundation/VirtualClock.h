#pragma once

#include <atomic>

#include "platform/foundation/Clock.h"

namespace ov {

// A clock that moves only when told: tests install one and step it.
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
