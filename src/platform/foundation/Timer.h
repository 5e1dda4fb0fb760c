#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ov {

class RunLoop;

// A scheduled timer. Invalidating it stops it for good; a one-shot timer is
// invalid once it has fired.
class Timer {
 public:
  void invalidate();
  bool isValid() const;
  double interval() const { return m_Interval; }
  // A quiet timer's work shows on screen only through what the window loop
  // watches before each frame anyway (views, the sky's date and aim), so its
  // firing alone asks for no frame (the clock's tick, a sensor's poll).
  void setQuiet(bool quiet) { m_Quiet = quiet; }
  bool isQuiet() const { return m_Quiet; }

 private:
  friend class RunLoop;
  double m_Interval = 0;
  bool m_Quiet = false;
  double m_FireAt = 0;
  bool m_Repeats = false;
  bool m_Valid = true;
  bool m_Listed = false;  // in the loop's list (an invalid timer leaves it at the next turn)
  uint64_t m_Order = 0;
  std::function<void(Timer&)> m_Action;
  mutable std::mutex* m_Lock = nullptr;
};

using TimerHandle = std::shared_ptr<Timer>;

}  // namespace ov
