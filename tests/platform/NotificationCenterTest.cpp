/*
 * Tests how a NotificationCenter registers observers, delivers posts and drops observers, on one
 * thread and on several. Observers are keyed by an address and a list of names, and a post runs
 * the matching handlers on the posting thread before it returns. Handlers on different threads
 * must be free to post into each other, yet removal has to wait for a handler still running on
 * another thread; the last two tests hold these two rules against each other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "support/AllocationCounter.h"

using namespace ov;

namespace {

struct Listener {
  std::vector<std::string> heard;
  ObserverToken token;
};

}  // namespace

TEST(NotificationCenter, DeliversInRegistrationOrderOnlyToNamedObservers) {
  NotificationCenter center;
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0;
  center.addObserver(&a, {"timeChanged", "quitApp"},
                     [&](const Notification& n) { log.push_back("a:" + std::string(n.name)); });
  center.addObserver(&b, {"timeChanged"}, [&](const Notification& n) { log.push_back("b:" + std::string(n.name)); });
  center.addObserver(&c, {"quitApp"}, [&](const Notification& n) { log.push_back("c:" + std::string(n.name)); });
  center.post("timeChanged");
  center.post("quitApp");
  center.post("compassUpdate");  // nobody listens
  EXPECT_EQ(log, (std::vector<std::string>{"a:timeChanged", "b:timeChanged", "a:quitApp", "c:quitApp"}));
}

TEST(NotificationCenter, IgnoresDuplicateRegistrationsAndCarriesUserInfo) {
  NotificationCenter center;
  int calls = 0;
  double flag = 0;
  int observer = 0;
  center.addObserver(&observer, {"prefsChanged"}, [&](const Notification& n) {
    ++calls;
    flag = getDouble(n.info(), "flag").value_or(-1);
  });
  // The same address and name are already registered, so this handler is dropped and the first one
  // stays. Were it to replace or join the first, calls would be 100 or 101.
  center.addObserver(&observer, {"prefsChanged"}, [&](const Notification&) { calls += 100; });
  center.post("prefsChanged", Dict{{"flag", 126}, {"flagState", 1}});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(flag, 126);
  EXPECT_EQ(center.observerCount("prefsChanged"), 1u);
}

TEST(NotificationCenter, ObserverTokenDropsTheObserverWithItsOwner) {
  NotificationCenter center;
  int heard = 0;
  {
    Listener l;
    // The token is a member of the listener, so leaving the block destroys it and takes the
    // registration with it; the second post then finds nobody.
    l.token.observe(
        {"singleTap"}, [&](const Notification&) { ++heard; }, center);
    center.post("singleTap");
  }
  center.post("singleTap");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(center.observerCount("singleTap"), 0u);
}

// The observer b is next in line when a's handler removes it, so delivery must notice removals
// made after it began. The handler also removes its own observer, and that call must return rather
// than wait for the handler to end.
TEST(NotificationCenter, AHandlerMayRemoveObserversWhileADeliveryRuns) {
  NotificationCenter center;
  int first = 0, second = 0;
  int a = 0, b = 0;
  center.addObserver(&a, {"x"}, [&](const Notification&) {
    ++first;
    center.removeObserver(&b);
    center.removeObserver(&a);
  });
  center.addObserver(&b, {"x"}, [&](const Notification&) { ++second; });
  center.post("x");
  center.post("x");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, PostsFromWorkerThreadsRunOnThoseThreads) {
  NotificationCenter center;
  std::atomic<int> count{0};
  std::atomic<bool> onMain{false};
  const auto mainId = std::this_thread::get_id();
  int observer = 0;
  center.addObserver(&observer, {"pickManagerReady"}, [&](const Notification&) {
    ++count;
    if (std::this_thread::get_id() == mainId) onMain = true;
  });
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int j = 0; j < 250; ++j) center.post("pickManagerReady");
    });
  // Registration from the main thread at the same time must be safe.
  for (int i = 0; i < 100; ++i) {
    // The key is the address of a local, so it is removed before the local goes out of scope.
    int other = 0;
    center.addObserver(&other, {"pickManagerReady"}, [](const Notification&) {});
    center.removeObserver(&other);
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(count.load(), 1000);
  EXPECT_FALSE(onMain.load());
}

TEST(NotificationCenter, APostWithoutUserInfoAllocatesNothingAndAKeptNotificationKeepsItsName) {
  NotificationCenter center;
  int observer = 0, other = 0, heard = 0;
  std::vector<Notification> kept;
  // Room for the three counted posts and the one after them, so keeping a copy does not grow the
  // vector while allocations are counted.
  kept.reserve(4);
  // Names longer than a short string's inline room, among other names.
  center.addObserver(&other, {"refreshAttributeDisplays"}, [](const Notification&) {});
  center.addObserver(&observer, {"statusChangedForTheWholeFrame"}, [&](const Notification& n) {
    ++heard;
    if (kept.size() < kept.capacity()) kept.push_back(n);
  });
  {
    ovtest::AllocationCounter allocations;
    for (int i = 0; i < 3; ++i) center.post("statusChangedForTheWholeFrame");
    center.post("nobodyListensToThisOneAtAll");
    EXPECT_EQ(allocations.count(), 0);
  }
  EXPECT_EQ(heard, 3);
  {
    std::string name = "statusChangedForTheWholeFrame";
    center.post(name);
  }  // the poster's string is gone
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept.back().name, "statusChangedForTheWholeFrame");
}

TEST(NotificationCenter, ThreadsPostingIntoEachOthersHandlersDoNotWaitForEachOther) {
  // Each thread is inside its own handler when it posts the name the other
  // thread is handling: a centre that holds a lock while a handler runs
  // deadlocks here.
  auto* center = new NotificationCenter;  // left alive should the threads hang
  auto* meet = new std::barrier<>(2);
  std::atomic<int> inner{0};
  int a = 0, b = 0;
  center->addObserver(&a, {"ping"}, [=, &inner](const Notification& n) {
    // Only the two outer posts carry user info. A post with none is the inner one, so it is
    // counted and returns; without this check the handlers would post to each other again and wait
    // at the barrier.
    if (n.info().empty()) return void(++inner);
    // Neither thread goes on until both are inside their handlers, so each inner post meets a
    // handler that is still running.
    meet->arrive_and_wait();
    center->post("pong");
  });
  center->addObserver(&b, {"pong"}, [=, &inner](const Notification& n) {
    if (n.info().empty()) return void(++inner);
    meet->arrive_and_wait();
    center->post("ping");
  });
  auto one = std::async(std::launch::async, [=] { center->post("ping", Dict{{"outer", 1}}); });
  auto two = std::async(std::launch::async, [=] { center->post("pong", Dict{{"outer", 1}}); });
  const bool done = one.wait_for(std::chrono::seconds(20)) == std::future_status::ready &&
                    two.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!done) {
    ADD_FAILURE() << "the two posts wait for each other";
    std::quick_exit(1);  // the futures would block the test binary for ever
  }
  EXPECT_EQ(inner.load(), 2);
  delete meet;
  delete center;
}

TEST(NotificationCenter, RemovalWaitsForAHandlerRunningOnAnotherThread) {
  NotificationCenter center;
  int observer = 0;
  std::atomic<bool> entered{false}, removing{false}, finished{false};
  center.addObserver(&observer, {"cloudRecordsChanged"}, [&](const Notification&) {
    entered = true;
    while (!removing) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) std::this_thread::yield();  // still busy when the removal starts
    finished = true;
  });
  std::thread worker([&] { center.post("cloudRecordsChanged"); });
  while (!entered) std::this_thread::yield();
  // Set before the removal because the handler spins until it sees it; the other way round,
  // removeObserver would wait for a handler that is itself waiting for this flag.
  removing = true;
  center.removeObserver(&observer);
  EXPECT_TRUE(finished.load()) << "removeObserver returned while the handler still ran";
  worker.join();
  EXPECT_EQ(center.observerCount("cloudRecordsChanged"), 0u);
}
