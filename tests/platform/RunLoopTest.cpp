#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "support/AllocationCounter.h"
#include "support/VirtualTime.h"

using namespace ov;

class RunLoopVirtualTime : public ::testing::Test {
 protected:
  void SetUp() override { clock = ovtest::startVirtualTime(); }
  void TearDown() override {
    RunLoop::main().reset();
    Clock::install(nullptr);
  }
  void step(double seconds, double by) {
    for (double t = 0; t < seconds - 1e-9; t += by) {
      clock->advance(by);
      RunLoop::main().runOnce();
    }
  }
  std::shared_ptr<VirtualClock> clock;
};

TEST_F(RunLoopVirtualTime, RepeatingTimerFiresOnItsIntervalUntilInvalidated) {
  int ticks = 0;
  auto timer = RunLoop::main().scheduleTimer(0.03, true, [&](Timer&) { ++ticks; });
  step(0.3, 0.01);
  EXPECT_EQ(ticks, 10);
  timer->invalidate();
  step(0.3, 0.01);
  EXPECT_EQ(ticks, 10);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopVirtualTime, OneShotFiresOnceAndALateLoopDoesNotReplayMissedTicks) {
  int once = 0, repeating = 0;
  auto shot = RunLoop::main().scheduleTimer(0.5, false, [&](Timer&) { ++once; });
  RunLoop::main().scheduleTimer(1.0, true, [&](Timer&) { ++repeating; });
  clock->advance(5.2);  // the loop was busy for a long time
  RunLoop::main().runOnce();
  RunLoop::main().runOnce();
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(shot->isValid());
  EXPECT_EQ(repeating, 1);
  clock->advance(0.7);  // phase kept: the next tick is due at 6.0, not at 6.2
  RunLoop::main().runOnce();
  EXPECT_EQ(repeating, 1);
  clock->advance(0.15);
  RunLoop::main().runOnce();
  EXPECT_EQ(repeating, 2);
}

TEST_F(RunLoopVirtualTime, ATimerCanStopItselfAndDispatchRunsOnTheLoopThread) {
  int ticks = 0;
  RunLoop::main().scheduleTimer(0.1, true, [&](Timer& t) {
    if (++ticks == 3) t.invalidate();
  });
  step(1.0, 0.1);
  EXPECT_EQ(ticks, 3);

  std::atomic<int> ran{0};
  std::thread::id ranOn;
  std::thread worker([&] {
    dispatchMain([&] {
      ranOn = std::this_thread::get_id();
      ++ran;
    });
  });
  worker.join();
  EXPECT_EQ(ran.load(), 0);  // nothing runs until the loop turns
  RunLoop::main().runOnce();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The window loop draws after a turn whose work may show; a quiet timer's
// (the clock's tick) shows only through what the loop watches anyway.
TEST_F(RunLoopVirtualTime, ATurnCountsTheWorkThatMayShowApartFromQuietTimers) {
  auto quiet = RunLoop::main().scheduleTimer(0.03, true, [](Timer&) {});
  quiet->setQuiet(true);
  struct Case {
    const char* what;
    std::function<void()> add;
    int ran, shown;
  };
  const Case cases[] = {
      {"the quiet tick alone", [] {}, 1, 0},
      {"and dispatched work", [] { dispatchMain([] {}); }, 2, 1},
      {"and a timer that is not quiet", [] { RunLoop::main().scheduleTimer(0.01, false, [](Timer&) {}); }, 2, 1},
      {"and both",
       [] {
         dispatchMain([] {});
         RunLoop::main().scheduleTimer(0.01, false, [](Timer&) {});
       },
       3, 2},
  };
  for (const Case& c : cases) {
    c.add();
    clock->advance(0.03);
    EXPECT_EQ(RunLoop::main().runOnce(), c.ran) << c.what;
    EXPECT_EQ(RunLoop::main().lastTurnShown(), c.shown) << c.what;
  }
}

TEST(SerialQueue, RunsWorkInOrderOneAtATime) {
  std::vector<int> order;
  std::atomic<int> running{0}, maxRunning{0};
  {
    SerialQueue queue("test");
    for (int i = 0; i < 50; ++i)
      queue.async([&, i] {
        int now = ++running;
        maxRunning = std::max(maxRunning.load(), now);
        order.push_back(i);
        --running;
      });
    queue.drain();
    EXPECT_EQ(order.size(), 50u);
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(maxRunning.load(), 1);
}

TEST_F(RunLoopVirtualTime, ATurnWithDueTimersAndQueuedWorkAllocatesNothingOnceWarm) {
  int ticks = 0, worked = 0;
  for (int i = 0; i < 3; ++i) RunLoop::main().scheduleTimer(0.01, true, [&](Timer&) { ++ticks; });
  auto turn = [&] {
    dispatchMain([&] { ++worked; });  // queued outside the count
    clock->advance(0.01);
    ovtest::AllocationCounter allocations;
    RunLoop::main().runOnce();
    return allocations.count();
  };
  turn();
  turn();
  long total = 0;
  for (int i = 0; i < 50; ++i) total += turn();
  EXPECT_EQ(total, 0);
  EXPECT_EQ(ticks, 3 * 52);
  EXPECT_EQ(worked, 52);
}

// A timer scheduled again fires after the new interval, whatever became of
// it: it fired (and was scheduled again from its own action or later), it
// was invalidated, or it was still pending; and scheduling it again takes
// no memory, though it left the loop's list in between.
TEST_F(RunLoopVirtualTime, ATimerScheduledAgainFiresAfterItsNewIntervalWithoutAllocating) {
  std::vector<double> fired;
  TimerHandle timer;
  bool again = true;
  timer = RunLoop::main().scheduleTimer(0.1, false, [&](Timer&) {
    fired.push_back(clock->monotonic());
    if (again) RunLoop::main().reschedule(timer, 0.25);  // from its own action
  });
  const double start = clock->monotonic();
  step(0.4, 0.01);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_NEAR(fired[0] - start, 0.1, 0.011);
  EXPECT_NEAR(fired[1] - fired[0], 0.25, 0.011);
  again = false;
  step(0.5, 0.01);  // fires a third time, then no more
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_FALSE(timer->isValid());

  struct Case {
    const char* name;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"after it fired and left the list", [] {}},
      {"after it was invalidated while pending",
       [&] {
         RunLoop::main().reschedule(timer, 5);
         timer->invalidate();
       }},
      {"while still pending", [&] { RunLoop::main().reschedule(timer, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    step(0.05, 0.01);  // the loop's list lets invalid timers go
    const size_t before = fired.size();
    long allocated = 0;
    {
      ovtest::AllocationCounter allocations;
      RunLoop::main().reschedule(timer, 0.2);
      allocated = allocations.count();
    }
    EXPECT_EQ(allocated, 0);
    step(0.15, 0.01);
    EXPECT_EQ(fired.size(), before) << "too early";
    step(0.1, 0.01);
    EXPECT_EQ(fired.size(), before + 1);
  }
}

// A suspension holds back queued work (not the item running) until every
// suspend is matched; work may suspend its own queue and a completion on
// another thread resume it, as the cloud flow does.
TEST(SerialQueue, SuspendHoldsQueuedWorkUntilEveryResume) {
  std::vector<int> order;
  SerialQueue queue("suspend");
  queue.async([&] {
    order.push_back(1);
    queue.suspend();  // from its own work
  });
  queue.async([&] { order.push_back(2); });
  queue.drain();  // returns although item 2 waits
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_TRUE(queue.isSuspended());

  queue.suspend();
  queue.resume();
  queue.drain();
  EXPECT_EQ(order, std::vector<int>{1}) << "one resume of two suspends runs nothing";

  std::thread other([&] { queue.resume(); });
  other.join();
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(queue.isSuspended());
  EXPECT_EQ(queue.completedCount(), 2u);
}

TEST(SerialQueue, WorkHeldBackAtDestructionIsDropped) {
  bool ran = false;
  {
    SerialQueue queue("dropped");
    queue.suspend();
    queue.async([&] { ran = true; });
  }
  EXPECT_FALSE(ran);
}
