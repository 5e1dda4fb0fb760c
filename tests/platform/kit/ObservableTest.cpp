// The kit's change signal: handlers in order, subscriptions that end with
// their token (whichever of model and token goes first), changes to the
// subscriber list while a change is announced, and no allocation per change.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kit/Observable.h"
#include "support/AllocationCounter.h"

using ov::kit::Observable;

TEST(Observable, HandlersRunInOrderUntilTheirTokenEnds) {
  Observable model;
  std::string heard;
  auto a = model.subscribe([&] { heard += "a"; });
  auto b = model.subscribe([&] { heard += "b"; });
  model.announceChange();
  EXPECT_EQ(heard, "ab");
  {
    auto moved = std::move(a);  // the moved token owns the subscription now
    EXPECT_FALSE(a.isActive());
    EXPECT_TRUE(moved.isActive());
  }
  model.announceChange();
  EXPECT_EQ(heard, "abb");
  b.reset();
  model.announceChange();
  EXPECT_EQ(heard, "abb");
  EXPECT_EQ(model.subscriberCount(), 0u);
}

TEST(Observable, TokenOutlivesTheModel) {
  Observable::Subscription token;
  {
    Observable model;
    token = model.subscribe([] {});
    EXPECT_TRUE(token.isActive());
  }
  EXPECT_FALSE(token.isActive());
  token.reset();  // nothing left to end
}

TEST(Observable, ChangesToTheListDuringAnAnnouncement) {
  Observable model;
  int first = 0, second = 0, late = 0;
  Observable::Subscription own, other, added;
  own = model.subscribe([&] {
    ++first;
    own.reset();    // ends itself while running
    other.reset();  // and the next one, which then does not run
    added = model.subscribe([&] { ++late; });
  });
  other = model.subscribe([&] { ++second; });
  model.announceChange();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 0);  // added during the run: hears the next change
  model.announceChange();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(model.subscriberCount(), 1u);
}

TEST(Observable, AnnouncingAllocatesNothing) {
  Observable model;
  int n = 0;
  auto a = model.subscribe([&] { ++n; });
  auto b = model.subscribe([&] { ++n; });
  ovtest::AllocationCounter allocations;
  for (int i = 0; i < 10; ++i) model.announceChange();
  EXPECT_EQ(allocations.count(), 0);
  EXPECT_EQ(n, 20);
}
