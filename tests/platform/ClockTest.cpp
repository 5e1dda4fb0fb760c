#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/foundation/Clock.h"

using namespace ov;

TEST(Clock, AnInstalledClockOutlivesItsReplacementForReadersOnOtherThreads) {
  std::weak_ptr<VirtualClock> first;
  {
    auto clock = std::make_shared<VirtualClock>(100);
    first = clock;
    Clock::install(clock);
  }
  Clock& held = Clock::current();  // a reader took it just before the next install
  Clock::install(std::make_shared<VirtualClock>(200));
  EXPECT_FALSE(first.expired()) << "a clock a reader may hold was freed";
  EXPECT_EQ(held.wallTime(), 100);
  EXPECT_EQ(Clock::current().wallTime(), 200);

  // Readers on a worker while the main thread keeps installing clocks (run
  // under the sanitizers, this is where a freed clock would show).
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    double sum = 0;
    while (!stop) sum += Clock::current().monotonic();
    EXPECT_GE(sum, 0);
  });
  for (int i = 0; i < 500; ++i) Clock::install(std::make_shared<VirtualClock>(i));
  stop = true;
  reader.join();
  Clock::install(nullptr);
  EXPECT_GT(Clock::current().wallTime(), 1.6e9) << "nullptr restores the system clock";
}
