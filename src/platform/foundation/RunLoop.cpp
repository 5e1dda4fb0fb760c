/*
 * Collects work for the main thread and runs it in turns. dispatch() can add a task from another
 * thread, while scheduleTimer() and reschedule() place timers in a list. Each runOnce() first runs
 * the tasks queued so far, then the timers due by a single clock reading. m_Lock guards the lists
 * and the timers' state, but is released around every task and action, so these may call back into
 * the loop.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"

namespace ov {

namespace {
// Static initialisation runs on the thread that starts the process, before
// any worker exists: that thread is the main one, whoever asks first.
const std::thread::id g_ProcessThread = std::this_thread::get_id();
}  // namespace

RunLoop::RunLoop() : m_Thread(g_ProcessThread) {}

RunLoop& RunLoop::main() {
  // Never destroyed, like the notification centre: objects that invalidate
  // their timers in destructors may run at the very end of the process.
  static RunLoop* loop = new RunLoop;
  return *loop;
}

TimerHandle RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> action) {
  auto timer = std::make_shared<Timer>();
  timer->m_Interval = std::max(interval, 0.0);
  // A zero interval makes the timer one-shot, since runOnce() divides by the interval of a
  // repeating one.
  timer->m_Repeats = repeats && interval > 0;
  timer->m_Action = std::move(action);
  timer->m_Lock = &m_Lock;
  std::lock_guard<std::mutex> lock(m_Lock);
  timer->m_FireAt = Clock::current().monotonic() + timer->m_Interval;
  timer->m_Order = m_NextOrder++;
  timer->m_Listed = true;
  m_Timers.push_back(timer);
  return timer;
}

void RunLoop::reschedule(const TimerHandle& timer, double interval) {
  std::lock_guard<std::mutex> lock(m_Lock);
  timer->m_Interval = std::max(interval, 0.0);
  timer->m_Repeats = timer->m_Repeats && interval > 0;
  timer->m_FireAt = Clock::current().monotonic() + timer->m_Interval;
  timer->m_Order = m_NextOrder++;
  timer->m_Valid = true;
  timer->m_Lock = &m_Lock;
  // A timer may still be in the list although it has fired or been invalidated, because only
  // runOnce() removes it. Adding it unconditionally would list it twice and fire it twice in a
  // turn.
  if (!timer->m_Listed) {
    timer->m_Listed = true;
    m_Timers.push_back(timer);
  }
}

void RunLoop::dispatch(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Queue.push_back(std::move(work));
  }
  m_Wake.notify_one();
  if (WakeHook hook = m_WakeHook.load()) hook();
}

int RunLoop::runOnce() {
  int ran = 0, shown = 0;
  // The queue and the spare buffer trade places each turn and keep their
  // capacity; a turn started from inside a timer finds no spare and makes one.
  std::vector<std::function<void()>> queued;
  queued.swap(m_Running);
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Work dispatched from here on lands in the other buffer and waits for the next turn, so a
    // task that dispatches itself again cannot keep this loop going for ever.
    queued.swap(m_Queue);
  }
  for (auto& work : queued) {
    work();
    ++ran;
  }
  shown = ran;
  queued.clear();
  m_Running.swap(queued);

  const double now = Clock::current().monotonic();
  std::vector<TimerHandle> due;
  due.swap(m_Due);
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(),
                                  [](const auto& t) {
                                    if (t->m_Valid) return false;
                                    t->m_Listed = false;
                                    return true;
                                  }),
                   m_Timers.end());
    for (const auto& t : m_Timers)
      if (t->m_FireAt <= now) due.push_back(t);
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    // Timers due at the same moment run in the order they were scheduled or last rescheduled;
    // std::sort alone would not keep it.
    return a->m_FireAt != b->m_FireAt ? a->m_FireAt < b->m_FireAt : a->m_Order < b->m_Order;
  });
  for (const auto& t : due) {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      // An action run earlier in this turn may have invalidated this timer.
      if (!t->m_Valid) continue;
      if (t->m_Repeats) {
        // Skips the missed periods and keeps the phase: due at 10 with interval 2 and now 15,
        // missed is 2 and the next firing is at 10 + 3 * 2 = 16.
        double missed = std::floor((now - t->m_FireAt) / t->m_Interval);
        t->m_FireAt += (missed + 1) * t->m_Interval;
      } else {
        // Cleared before the action runs, so that a reschedule() from within the action is not
        // undone afterwards.
        t->m_Valid = false;
      }
    }
    t->m_Action(*t);
    ++ran;
    if (!t->m_Quiet) ++shown;
  }
  due.clear();
  m_Due.swap(due);
  m_LastTurnShown = shown;
  return ran;
}

double RunLoop::secondsUntilNextTimer() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  double next = 1e9;
  const double now = Clock::current().monotonic();
  for (const auto& t : m_Timers)
    if (t->m_Valid) next = std::min(next, t->m_FireAt - now);
  return next;
}

void RunLoop::waitForWork(double seconds) {
  std::unique_lock<std::mutex> lock(m_Lock);
  if (!m_Queue.empty() || seconds <= 0) return;
  m_Wake.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !m_Queue.empty(); });
}

void RunLoop::reset() {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (auto& t : m_Timers) t->m_Valid = t->m_Listed = false;
  m_Timers.clear();
  m_Queue.clear();
  m_Thread = std::this_thread::get_id();
}

void dispatchMain(std::function<void()> work) { RunLoop::main().dispatch(std::move(work)); }

void detachThread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

}  // namespace ov
