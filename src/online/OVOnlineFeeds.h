#pragma once
// The online feeds, one row each: its name, what the program plugs in for it
// at start, and the parse of its answer. The program runs the start column
// once, in row order (registerAtStart, from the composition root); the fuzz
// harness "online_feeds" runs every row's parse over each input, and a test
// holds that each parse reads one of the fuzz seeds. A new feed is its own
// source and one row here (and a seed).
//
// A feed declares the notification names it posts in its own header (in
// namespace OVNotificationName) and its row lists them, so the names of the
// vocabulary are OVNotificationName::all and postedNames(); the tool
// unobserved_notifications fails on a name a feed declares that no row lists.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

struct OVOnlineFeed {
  const char* name;
  // Plugs the feed (or the screens that show it) into the program at start;
  // nullptr: the feed is made where it is first used.
  void (*atStart)();
  // Whether a document parses into the feed's records (any thread, no state).
  bool (*parses)(const void* data, size_t size);
  // The notification names the feed posts (empty after the last).
  std::array<std::string_view, 2> posts;
};

class OVOnlineFeeds {
 public:
  static std::span<const OVOnlineFeed> rows();
  // Every row's start, in row order.
  static void registerAtStart();
  // Every row's posted names, in row order.
  static std::vector<std::string_view> postedNames();
};
