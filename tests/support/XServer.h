#pragma once
// An X server of the test's own (Xvfb on a free display) for windows: a test
// that opens the program's window, or a window surface, points DISPLAY at it.
// Started by the constructor, stopped by the destructor.
//
// A missing Xvfb fails the test that asks for one (ASSERT_TRUE(x.running())
// << x.error()), with the line that installs it; it never skips.

#include <string>

namespace ovtest {

class XServer {
 public:
  // `screen` is the one screen's size and depth, "WIDTHxHEIGHTxDEPTH": large
  // enough for every window the test opens.
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return !m_Display.empty(); }
  // Why the server is not running.
  const std::string& error() const { return m_Error; }
  // ":N", empty when the server is not running.
  const std::string& display() const { return m_Display; }

 private:
  int m_Pid = -1;
  std::string m_Display;
  std::string m_Error;
};

}  // namespace ovtest
