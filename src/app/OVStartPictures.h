#pragma once
// The list of pictures a start decoded up to its first sky frame, kept in the
// user's folder as text, one absolute path a line, so the next start can
// decode them ahead on a worker. Only a hint: a missing, damaged or stale list
// costs time, never a picture.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct OVStartPictures {
  static constexpr size_t kMostPaths = 256;
  static constexpr size_t kMostBytes = 64 * 1024;  // a longer file is not read

  // The paths a list's text names, in order: absolute ones without a NUL byte,
  // at most kMostPaths; any other line is skipped.
  static std::vector<std::string> parse(std::string_view text);
  // The text that lists the paths parse would keep from these, in order.
  static std::string text(const std::vector<std::string>& paths);
  // Whether parse keeps this line as a path.
  static bool isListable(std::string_view path);
};
