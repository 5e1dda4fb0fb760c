#pragma once
// The main loop's timers and the hand-over of work to the main thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Timer.h"

namespace ov {

class RunLoop {
 public:
  // The loop of the main thread (the thread the process started on).
  static RunLoop& main();
  bool isMainThread() const { return std::this_thread::get_id() == m_Thread; }

  // Fires after `interval` seconds of the installed clock, once or repeatedly.
  TimerHandle scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> action);
  // Schedules a timer made here again, with its action: it fires `interval`
  // seconds from now (and every `interval` after, if it repeats), whether it
  // fired, was invalidated or is still pending; from its own action too. A
  // timer used again this way costs no allocation.
  void reschedule(const TimerHandle& timer, double interval);

  // Queues work for the main thread; safe from any thread.
  void dispatch(std::function<void()> work);
  // Called (on the dispatching thread) after work is queued, so a loop that
  // sleeps somewhere else than waitForWork (e.g. in the window system's event
  // wait) wakes up. nullptr: none.
  using WakeHook = void (*)();
  void setWakeHook(WakeHook hook) { m_WakeHook.store(hook); }

  // Runs the queued work and every timer due by now; answers how many ran.
  // A repeating timer that fell behind fires once and keeps its phase.
  // Allocates nothing once its buffers have grown to the load.
  int runOnce();
  // Of the work the last runOnce ran, how much was not a quiet timer's.
  int lastTurnShown() const { return m_LastTurnShown; }
  // Seconds until the next timer is due (negative when one is overdue; a
  // large number when none is scheduled).
  double secondsUntilNextTimer() const;
  // Waits up to `seconds` for dispatched work (used when idle).
  void waitForWork(double seconds);

  // Tests: forget every timer and queued task and adopt the calling thread.
  void reset();

 private:
  RunLoop();
  std::thread::id m_Thread;
  mutable std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::vector<TimerHandle> m_Timers;
  std::vector<std::function<void()>> m_Queue;
  // Buffers runOnce swaps in and out, so their capacity is kept.
  std::vector<std::function<void()>> m_Running;
  std::vector<TimerHandle> m_Due;
  uint64_t m_NextOrder = 0;
  int m_LastTurnShown = 0;
  std::atomic<WakeHook> m_WakeHook{nullptr};
};

// Shortcut for RunLoop::main().dispatch.
void dispatchMain(std::function<void()> work);

// Starts work on a detached thread.
void detachThread(std::function<void()> work);

}  // namespace ov

// The serial queue, for those that take it from here.
#include "platform/foundation/SerialQueue.h"
