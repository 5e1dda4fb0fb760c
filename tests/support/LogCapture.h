#pragma once
// Collects the log lines at or above a level while it lives (one at a time).

#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace ovtest {

class LogCapture {
 public:
  explicit LogCapture(ov::LogLevel least = ov::LogLevel::Debug) {
    state() = {least, {}};
    ov::setLogSink([](ov::LogLevel level, const std::string& line) {
      if (level >= state().least) state().lines.push_back(line);
    });
  }
  ~LogCapture() { ov::setLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string>& lines() { return state().lines; }

 private:
  struct State {
    ov::LogLevel least;
    std::vector<std::string> lines;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace ovtest
