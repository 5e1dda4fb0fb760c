#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ov {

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

}  // namespace ov
