#pragma once
// The main loop's timers and the hand-over of work to the main thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

// Work that runs one item at a time, in order, on a thread of its own.
class SerialQueue {
 public:
  explicit SerialQueue(std::string name);
  // Finishes the queued work, then joins; work held back by a suspension is
  // dropped.
  ~SerialQueue();
  void async(std::function<void()> work);
  // Blocks until nothing is running and nothing queued can run (the queue is
  // empty, or suspended).
  void drain();

  // Holds back queued work: the item running goes on, the next starts only
  // when every suspend has been matched by a resume. Safe from any thread,
  // also from the queue's own work.
  void suspend();
  void resume();
  bool isSuspended() const;
  // Items run to the end so far (tests watch it to see work settle).
  uint64_t completedCount() const;

 private:
  void run();
  std::string m_Name;
  mutable std::mutex m_Lock;
  std::condition_variable m_Cond;
  std::deque<std::function<void()>> m_Work;
  bool m_Stop = false;
  int m_Busy = 0;
  int m_Suspended = 0;
  uint64_t m_Completed = 0;
  std::thread m_Thread;
};

// Starts work on a detached thread.
void detachThread(std::function<void()> work);

}  // namespace ov
