#pragma once
// Input through an X server, as a user gives it: the pointer moved, its
// buttons pressed and released and keys struck with the XTEST extension, so
// the program's window gets them from the server as it gets a user's (the
// window under the pointer, the server's own grabs). The X libraries are
// opened at run time (libX11.so.6, libXtst.so.6): the test binaries do not
// link them.
//
//   ovtest::XInput input(x.display());
//   ASSERT_TRUE(input.ready()) << input.error();
//   input.click(400, 300);
//
// Points are pixels of the X screen (origin upper left); find the window's
// place on it with windowOrigin.

#include <string>

namespace ovtest {

class XInput {
 public:
  explicit XInput(const std::string& display);
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool ready() const { return m_Display != nullptr; }
  // Why it is not ready.
  const std::string& error() const { return m_Error; }

  // Where the top-level window of the given size lies on the screen (false
  // while there is none, e.g. before the program opened it).
  bool windowOrigin(int width, int height, int& x, int& y);

  // Buttons: 1 left, 3 right, 4 and 5 the wheel a step away from and
  // towards the user. Each call reaches the server before it returns.
  void move(int x, int y);
  void press(unsigned button);
  void release(unsigned button);
  // A press and release where the pointer is moved to.
  void click(int x, int y, unsigned button = 1);
  // A key (an X keysym, e.g. 0xff1b Escape, 0x61 "a") down and up.
  void strike(unsigned long keysym);

 private:
  struct Api;
  void sync();
  void* m_X11 = nullptr;
  void* m_Xtst = nullptr;
  Api* m_Api = nullptr;
  void* m_Display = nullptr;
  std::string m_Error;
};

}  // namespace ovtest
