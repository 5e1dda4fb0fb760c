#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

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
  center.addObserver(&a, {"timeChanged", "quitApp"}, [&](const Notification& n) { log.push_back("a:" + n.name); });
  center.addObserver(&b, {"timeChanged"}, [&](const Notification& n) { log.push_back("b:" + n.name); });
  center.addObserver(&c, {"quitApp"}, [&](const Notification& n) { log.push_back("c:" + n.name); });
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
    l.token.observe({"singleTap"}, [&](const Notification&) { ++heard; }, center);
    center.post("singleTap");
  }
  center.post("singleTap");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(center.observerCount("singleTap"), 0u);
}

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
    int other = 0;
    center.addObserver(&other, {"pickManagerReady"}, [](const Notification&) {});
    center.removeObserver(&other);
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(count.load(), 1000);
  EXPECT_FALSE(onMain.load());
}
