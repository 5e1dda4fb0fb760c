/*
 * Owns one worker thread that takes items from the front of a deque and runs them without holding
 * m_Lock. Adding work, resuming, stopping and finishing an item all notify m_Cond, on which both
 * the worker and drain() wait.
 */
#include "platform/foundation/SerialQueue.h"

#include <utility>

#include "platform/foundation/Log.h"

namespace ov {

// m_Thread is the last member declared, so the lock, deque and counters exist before run() touches
// them.
SerialQueue::SerialQueue(std::string name) : m_Name(std::move(name)), m_Thread([this] { run(); }) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = true;
  }
  m_Cond.notify_all();
  m_Thread.join();
}

void SerialQueue::async(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Work.push_back(std::move(work));
  }
  m_Cond.notify_all();
}

void SerialQueue::drain() {
  std::unique_lock<std::mutex> lock(m_Lock);
  // Not for use from the queue's own work: m_Busy is 1 there, so the wait would never end.
  m_Cond.wait(lock, [&] { return (m_Work.empty() || m_Suspended > 0) && m_Busy == 0; });
}

void SerialQueue::suspend() {
  std::lock_guard<std::mutex> lock(m_Lock);
  ++m_Suspended;
}

void SerialQueue::resume() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    OV_ASSERT(m_Suspended > 0);
    --m_Suspended;
  }
  m_Cond.notify_all();
}

bool SerialQueue::isSuspended() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Suspended > 0;
}

uint64_t SerialQueue::completedCount() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Completed;
}

void SerialQueue::run() {
  std::unique_lock<std::mutex> lock(m_Lock);
  for (;;) {
    m_Cond.wait(lock, [&] { return m_Stop || (!m_Work.empty() && m_Suspended == 0); });
    if (m_Work.empty() || m_Suspended > 0) return;  // stopping with nothing left that may run
    auto work = std::move(m_Work.front());
    m_Work.pop_front();
    // Tells drain() that an item is still running although the deque may already be empty.
    ++m_Busy;
    lock.unlock();
    work();
    work = nullptr;  // what the work held goes before the lock is taken again
    lock.lock();
    --m_Busy;
    ++m_Completed;
    m_Cond.notify_all();
  }
}

}  // namespace ov
