#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Singleton.h"

using ov::Singleton;
using ov::Singletons;

namespace {

// What the test classes' destructors and resets did, in order.
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

// The live singletons among this file's classes, the oldest first.
std::vector<std::string> liveHere() {
  std::vector<std::string> here;
  for (const std::string& name : Singletons::liveForTesting())
    if (name.find("Registered") != std::string::npos) here.push_back(name.substr(name.rfind(':') + 1));
  return here;
}

struct RegisteredA {
  ~RegisteredA() { events().push_back("~A"); }
};
struct RegisteredB {
  ~RegisteredB() { events().push_back("~B"); }
};
struct RegisteredC {
  ~RegisteredC() { events().push_back("~C"); }
};

// Made from inside another's constructor, so it is made (finished) first.
struct RegisteredInner {
  ~RegisteredInner() { events().push_back("~Inner"); }
};
struct RegisteredOuter {
  RegisteredOuter() { Singleton<RegisteredInner>::get(); }
  ~RegisteredOuter() {
    // The singleton it was made from is still there while it goes.
    events().push_back(Singleton<RegisteredInner>::existing() ? "~Outer (inner alive)" : "~Outer (inner gone)");
  }
};

// A class that keeps state of its own for tests: the registry forgets it
// through the class's reset.
struct RegisteredWithState {
  static int& hook() {
    static int h = 0;
    return h;
  }
  static void resetForTesting() {
    Singleton<RegisteredWithState>::reset();
    hook() = 0;
    events().push_back("reset WithState");
  }
};

// Asks for a singleton already gone while it goes: that one is made again and
// must go too.
struct RegisteredLate {};
struct RegisteredAsksLate {
  ~RegisteredAsksLate() { Singleton<RegisteredLate>::get(); }
};

// Counts how many were made: a second one made by racing threads shows.
struct RegisteredCounted {
  RegisteredCounted() {
    made().fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  static std::atomic<int>& made() {
    static std::atomic<int> n{0};
    return n;
  }
};

// Runs a step once it is stored: the step finds it.
struct RegisteredTwoStep {
  bool started = false;
};

class SingletonRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    Singletons::resetAllForTesting();
    events().clear();
  }
  void TearDown() override { Singletons::resetAllForTesting(); }
};

}  // namespace

TEST_F(SingletonRegistry, ResetsEveryLiveSingletonNewestFirst) {
  Singleton<RegisteredB>::get();
  Singleton<RegisteredC>::get();
  Singleton<RegisteredA>::get();
  EXPECT_EQ(liveHere(), (std::vector<std::string>{"RegisteredB", "RegisteredC", "RegisteredA"}));

  Singletons::resetAllForTesting();
  EXPECT_EQ(events(), (std::vector<std::string>{"~A", "~C", "~B"}));
  EXPECT_TRUE(Singletons::liveForTesting().empty());
  EXPECT_EQ(Singleton<RegisteredA>::existing(), nullptr);
}

TEST_F(SingletonRegistry, OneRemadeAfterAResetCountsFromItsNewCreation) {
  Singleton<RegisteredA>::get();
  Singleton<RegisteredB>::get();
  Singleton<RegisteredA>::reset();
  Singleton<RegisteredA>::get();
  EXPECT_EQ(liveHere(), (std::vector<std::string>{"RegisteredB", "RegisteredA"}));
  events().clear();
  Singletons::resetAllForTesting();
  EXPECT_EQ(events(), (std::vector<std::string>{"~A", "~B"}));
}

TEST_F(SingletonRegistry, OneMadeWhileAnotherIsBeingMadeOutlivesIt) {
  Singleton<RegisteredOuter>::get();
  EXPECT_EQ(liveHere(), (std::vector<std::string>{"RegisteredInner", "RegisteredOuter"}));
  Singletons::resetAllForTesting();
  EXPECT_EQ(events(), (std::vector<std::string>{"~Outer (inner alive)", "~Inner"}));
}

TEST_F(SingletonRegistry, GoesThroughTheClassResetSoItsStateGoesToo) {
  Singleton<RegisteredWithState>::get();
  RegisteredWithState::hook() = 7;
  Singletons::resetAllForTesting();
  EXPECT_EQ(RegisteredWithState::hook(), 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"reset WithState"}));
}

TEST_F(SingletonRegistry, OneMadeAgainByADestructorGoesToo) {
  Singleton<RegisteredLate>::get();
  Singleton<RegisteredAsksLate>::get();
  Singleton<RegisteredLate>::reset();  // so the other's destructor makes it again
  Singletons::resetAllForTesting();
  EXPECT_TRUE(Singletons::liveForTesting().empty());
  EXPECT_EQ(Singleton<RegisteredLate>::existing(), nullptr);
}

TEST_F(SingletonRegistry, ExistingAndTakeMakeNothingAndLeaveTheList) {
  EXPECT_EQ(Singleton<RegisteredA>::existing(), nullptr);
  EXPECT_EQ(Singleton<RegisteredA>::take(), nullptr);
  EXPECT_TRUE(liveHere().empty());

  RegisteredA& a = Singleton<RegisteredA>::get();
  EXPECT_EQ(&Singleton<RegisteredA>::get(), &a);
  std::shared_ptr<RegisteredA> taken = Singleton<RegisteredA>::take();
  EXPECT_EQ(taken.get(), &a);
  EXPECT_TRUE(liveHere().empty());
  EXPECT_TRUE(events().empty());  // the caller still holds it
  taken.reset();
  EXPECT_EQ(events(), (std::vector<std::string>{"~A"}));
}

TEST_F(SingletonRegistry, ThreadsAskingAtOnceGetOneInstance) {
  RegisteredCounted::made() = 0;
  std::vector<std::thread> threads;
  std::vector<RegisteredCounted*> seen(8);
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &Singleton<RegisteredCounted>::get(); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(RegisteredCounted::made().load(), 1);
  for (RegisteredCounted* p : seen) EXPECT_EQ(p, seen.front());
  EXPECT_EQ(liveHere(), (std::vector<std::string>{"RegisteredCounted"}));
}

TEST_F(SingletonRegistry, TheStepAfterMakingRunsOnceAndFindsTheInstance) {
  int steps = 0;
  auto make = [] { return new RegisteredTwoStep; };
  auto step = [&steps](RegisteredTwoStep& made) {
    ++steps;
    made.started = Singleton<RegisteredTwoStep>::existing() == &made;
  };
  RegisteredTwoStep& first = Singleton<RegisteredTwoStep>::get(make, step);
  RegisteredTwoStep& again = Singleton<RegisteredTwoStep>::get(make, step);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(first.started);
}

TEST(SingletonRegistryDeathTest, AClassAskingForItselfWhileBeingMadeStops) {
  struct RegisteredSelf {
    RegisteredSelf() { Singleton<RegisteredSelf>::get(); }
  };
  EXPECT_DEATH(Singleton<RegisteredSelf>::get(), "RegisteredSelf");
}

TEST(SingletonRegistryDeathTest, TwoLiveInstancesOfOneClassStop) {
  // Accessors of one class that disagree on the slot (one keeps it at exit,
  // the other does not) would make two.
  struct RegisteredTwice {};
  auto both = [] {
    Singleton<RegisteredTwice>::get();
    Singleton<RegisteredTwice, ov::AtExit::Keep>::get();
  };
  EXPECT_DEATH(both(), "second live .*RegisteredTwice");
}
