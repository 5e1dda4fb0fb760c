#pragma once
// An address as a log line or a message may show it: without the user name
// and password it may carry ("https://anna:pw@host/" -> "https://host/"),
// control characters shown as "?", and cut after kLongestLoggedAddress bytes
// (at a character's start) with an ellipsis. Works on any text, an address
// or not: what a user typed into a setting is logged through it too.

#include <cstddef>
#include <string>

namespace ov {

inline constexpr size_t kLongestLoggedAddress = 200;

std::string loggedAddress(const std::string& address);

}  // namespace ov
