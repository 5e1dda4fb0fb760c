#pragma once
// Minutes after midnight of a clock time as the panes write it ("7:05 am",
// "12:30 pm", "19:01"); nothing for another text ("n/a").

#include <cstdio>
#include <optional>
#include <string>

namespace ovtest {

inline std::optional<double> clockMinutes(const std::string& text) {
  int h = 0, m = 0;
  char half[3] = {};
  const int read = std::sscanf(text.c_str(), "%d:%d %2s", &h, &m, half);
  if (read < 2) return std::nullopt;
  if (read == 3) {
    if (h == 12) h = 0;
    if (half[0] == 'p') h += 12;
  }
  return h * 60.0 + m;
}

}  // namespace ovtest
