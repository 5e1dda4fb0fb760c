// The real program in a window on an X server of the test's own, its input
// given through the server as a user gives it and its buffer swaps logged as
// the window benchmark logs them (bench/window/swapcount.c): after each kind
// of input has ended, the window draws no more whole frames in the seconds
// that follow than it draws untouched.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramProcess.h"
#include "support/StartedBefore.h"
#include "support/SwapCounter.h"
#include "support/XInput.h"
#include "support/XServer.h"

// Helpers named apart from the other sources of the unity batch.
namespace idlewindow {
namespace {

constexpr int kWidth = 1024, kHeight = 768;

// Seconds since the epoch, as the swap log stamps its lines.
double now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The swaps of a log: the time and the draw calls of each, and whether it
// showed a part of the window alone.
struct Swap {
  double time = 0;
  long draws = 0;
  bool part = false;
};
std::vector<Swap> readSwaps(const std::string& path) {
  std::vector<Swap> swaps;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("renderer ", 0) == 0) continue;
    std::istringstream fields(line);
    Swap s;
    std::string part;
    if (!(fields >> s.time >> s.draws)) continue;
    s.part = static_cast<bool>(fields >> part) && part == "part";
    swaps.push_back(s);
  }
  return swaps;
}

// Whole frames (swaps of the whole window) from `from` to `to`.
int wholeFrames(const std::string& log, double from, double to) {
  int n = 0;
  for (const Swap& s : readSwaps(log)) n += !s.part && s.time >= from && s.time < to;
  return n;
}

// The user's pointer and keyboard on the program's window (window points).
class User {
 public:
  User(ovtest::XInput& input, int x, int y) : m_Input(input), m_X(x), m_Y(y) {}
  void move(float x, float y) { m_Input.move(m_X + static_cast<int>(x), m_Y + static_cast<int>(y)); }
  void click(float x, float y, unsigned button = 1) {
    move(x, y);
    m_Input.press(button);
    sleepFor(0.05);
    m_Input.release(button);
  }
  void doubleClick(float x, float y) {
    click(x, y);
    sleepFor(0.1);
    click(x, y);
  }
  // Down, `steps` moves 1/60 s apart by (dx, dy) in all, held still for
  // `rest` seconds, up.
  void drag(float x, float y, float dx, float dy, int steps, double rest, unsigned button = 1) {
    move(x, y);
    m_Input.press(button);
    for (int i = 1; i <= steps; ++i) {
      sleepFor(1.0 / 60);
      move(x + dx * i / steps, y + dy * i / steps);
    }
    sleepFor(rest);
    m_Input.release(button);
  }
  void hold(float x, float y, double seconds) {
    move(x, y);
    m_Input.press(1);
    sleepFor(seconds);
    m_Input.release(1);
  }
  void wheel(float x, float y) {
    move(x, y);
    m_Input.press(4);
    m_Input.release(4);
  }
  void strike(unsigned long keysym) { m_Input.strike(keysym); }

 private:
  ovtest::XInput& m_Input;
  int m_X, m_Y;
};

// What the program wrote to its standard error.
std::string errorsOf(const std::string& home) {
  std::ifstream in(home + "/err.txt");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace
}  // namespace idlewindow

// One window, the kinds of input in turn, each followed by a short quiet
// watch; between two kinds a pan held still before it lifts, which leaves the
// sky at rest whatever came before, so each watch shows the input before it.
TEST(IdleWindowEndToEnd, AfterEachKindOfInputTheWindowDrawsAsUntouched) {
  using namespace idlewindow;
  // A screen larger than the window: the pointer can leave it.
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  ovtest::XInput input(x.display());
  ASSERT_TRUE(input.ready()) << input.error();
  ASSERT_TRUE(std::filesystem::exists(ovtest::swapCounterLibrary())) << ovtest::swapCounterLibrary();
  const std::string home = ovtest::startedBeforeFolders();
  const std::string log = home + "/swaps.txt";
  ovtest::ProgramProcess program(OV_ORVANE_BINARY, home, x.display(),
                                 {"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                                 {{"LD_PRELOAD", ovtest::swapCounterPreload()}, {"SWAPCOUNT_FILE", log}});
  // The window open and the sky drawn (a frame of a hundred draws and more:
  // the splash makes a handful), then the start's fade gone.
  int ox = 0, oy = 0;
  bool sky = false;
  for (int i = 0; i < 1200 && program.running() && !sky; ++i) {
    sleepFor(0.05);
    if (!input.windowOrigin(kWidth, kHeight, ox, oy)) continue;
    for (const Swap& s : readSwaps(log)) sky = sky || s.draws >= 100;
  }
  ASSERT_TRUE(sky) << "no sky frame in a minute; the program's errors:\n" << errorsOf(home);
  sleepFor(3);
  User user(input, ox, oy);
  // Away from the controls: left of the middle, above it.
  constexpr float kX = kWidth * 0.4f, kY = kHeight * 0.45f;
  auto restingPan = [&] {
    user.drag(kX, kY, -40, 0, 6, 0.3);
    sleepFor(0.7);
  };

  constexpr double kWatch = 2;
  auto watch = [&] {
    const double from = now();
    sleepFor(kWatch);
    return wholeFrames(log, from, from + kWatch);
  };
  restingPan();
  const int untouched = watch();
  EXPECT_LE(untouched, 2 * kWatch + 1) << "whole frames in " << kWatch << " s untouched";
  // The sky turns by a tenth of a pixel about once a second, a frame a turn;
  // a watch may begin with the last frames of what came before it, and the
  // strip's glints, falling, are now and then shown in whole frames. Drawing
  // every period would be 30 to 120 frames (50 to 75 here without the mend,
  // on a loaded machine), and 20 even at 10 frames a second.
  const int most = untouched + 10;

  struct Input {
    const char* name;
    std::function<void()> give;
    double settle = 1.5;  // seconds before the watch: what the input set going ends
  };
  const Input inputs[] = {
      {"a click on the sky", [&] { user.click(kX, kY); }},
      {"a long press", [&] { user.hold(kX, kY, 1.2); }},
      {"a right click", [&] { user.click(kX, kY, 3); }},
      {"a wheel turn", [&] { user.wheel(kX, kY); }},
      {"a key", [&] { user.strike(0x61); }},  // "a"
      {"a right-button drag", [&] { user.drag(kX, kY, 0, 60, 6, 0, 3); }},
      {"a pan held still before it lifts", [&] { user.drag(kX, kY, 80, 0, 8, 0.3); }},
      {"a flick", [&] { user.drag(kX, kY, 80, 0, 4, 0); }, 6},
      {"a pan that leaves the window and lifts outside it", [&] { user.drag(kX, kY, kWidth * 0.6f + 100, 0, 12, 0); },
       8},
      // Where a fresh start at this size puts the menu button; Escape closes the menu.
      {"a press on the menu button, then Escape",
       [&] {
         user.click(953, 117);
         sleepFor(1);
         user.strike(0xff1b);
       }},
      // A double click brings the fine-pick cursor out, which a drag then
      // moves in place of the sky; another takes it in.
      {"a double click", [&] { user.doubleClick(kX, kY); }},
      {"a flick with the fine-pick cursor out", [&] { user.drag(kX, kY, 80, 0, 4, 0); }},
      {"a double click again", [&] { user.doubleClick(kX, kY); }},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    in.give();
    sleepFor(in.settle);
    const int frames = watch();
    std::printf("%s: %d whole frames in %g s, untouched %d\n", in.name, frames, kWatch, untouched);
    EXPECT_LE(frames, most) << "whole frames in " << kWatch << " s; untouched " << untouched;
    restingPan();
  }
  ASSERT_TRUE(program.running()) << errorsOf(home);
  EXPECT_EQ(program.stop(), 0);
}
