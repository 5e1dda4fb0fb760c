// The real program in a window on an X server of the test's own, its input
// given through the server as a user gives it and its buffer swaps logged as
// the window benchmark logs them (bench/window/swapcount.c): after each kind
// of input has ended, the window draws no more whole frames in the seconds
// that follow than it draws untouched: on a wide window and on a portrait
// phone, by day and in night vision (whose filter turns red only what a
// frame drew, so that parts are shown alone as by day).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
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

// A window the program opens: its size, the device it plays, whether night
// vision is stored before the start, and where a fresh start at that size
// puts the main menu's button (window points).
struct Window {
  const char* name;
  int width, height;
  bool phone, night;
  float menuX, menuY;
};
void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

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

// Seconds of processor time the process has taken (every thread), from
// /proc; negative when it cannot be read.
double processorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which is in brackets and may hold spaces.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i < 14; ++i) fields >> field;  // state ... cmajflt
  if (!(fields >> user >> system)) return -1;
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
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

class IdleWindowEndToEnd : public testing::TestWithParam<idlewindow::Window> {};

// One window, the kinds of input in turn, each followed by a short quiet
// watch; between two kinds a pan held still before it lifts, which leaves the
// sky at rest whatever came before, so each watch shows the input before it.
TEST_P(IdleWindowEndToEnd, AfterEachKindOfInputTheWindowDrawsAsUntouched) {
  using namespace idlewindow;
  const Window& w = GetParam();
  const int width = w.width, height = w.height;
  // A screen larger than the window: the pointer can leave it.
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  ovtest::XInput input(x.display());
  ASSERT_TRUE(input.ready()) << input.error();
  ASSERT_TRUE(std::filesystem::exists(ovtest::swapCounterLibrary())) << ovtest::swapCounterLibrary();
  const std::string home =
      w.night ? ovtest::startedBeforeFolders({}, {OVPrefFlag::NightVision}) : ovtest::startedBeforeFolders();
  std::vector<std::string> arguments = {"--size", std::to_string(width) + "x" + std::to_string(height)};
  if (w.phone) arguments.insert(arguments.end(), {"--device", "phone"});
  const std::string log = home + "/swaps.txt";
  ovtest::ProgramProcess program(OV_ORVANE_BINARY, home, x.display(), arguments,
                                 {{"LD_PRELOAD", ovtest::swapCounterPreload()}, {"SWAPCOUNT_FILE", log}});
  // The window open and the sky drawn (a frame of a hundred draws and more:
  // the splash makes a handful), then the start's fade gone.
  int ox = 0, oy = 0;
  bool sky = false;
  for (int i = 0; i < 1200 && program.running() && !sky; ++i) {
    sleepFor(0.05);
    if (!input.windowOrigin(width, height, ox, oy)) continue;
    for (const Swap& s : readSwaps(log)) sky = sky || s.draws >= 100;
  }
  ASSERT_TRUE(sky) << "no sky frame in a minute; the program's errors:\n" << errorsOf(home);
  sleepFor(3);
  User user(input, ox, oy);
  // Away from the controls: left of the middle, above it.
  const float kX = width * 0.4f, kY = height * 0.45f;
  auto restingPan = [&] {
    user.drag(kX, kY, -40, 0, 6, 0.3);
    sleepFor(0.7);
  };

  // Whole frames and the program's processor time (% of a core) over a watch.
  constexpr double kWatch = 2;
  struct Watched {
    int whole = 0;
    double cpu = 0;
  };
  auto watch = [&] {
    const double from = now(), cpu = processorSeconds(program.pid());
    sleepFor(kWatch);
    const double to = now();
    return Watched{wholeFrames(log, from, from + kWatch), (processorSeconds(program.pid()) - cpu) / (to - from) * 100};
  };
  restingPan();
  // Untouched, once the start's own work has ended (a loaded or sanitized
  // program takes longer over it): watched again while it draws more than
  // the sky's turn and a glint, or works hard, for up to 10 s.
  Watched rest = watch();
  for (int i = 0; i < 4 && (rest.whole > 2 * kWatch + 1 || rest.cpu > 25); ++i) rest = watch();
  const int untouched = rest.whole;
  std::printf("untouched: %d whole frames in %g s, %.1f%% of a core\n", untouched, kWatch, rest.cpu);
  EXPECT_LE(untouched, 2 * kWatch + 1) << "whole frames in " << kWatch << " s untouched";
  // The running clock turns the sky in a frame a second at most (in night
  // vision too: the filter goes over the parts drawn); a watch may begin
  // with the last frames of what came before it, and the strip's glints,
  // falling, are now and then shown in whole frames. Drawing every period
  // would be 30 to 120 frames (50 to 75 here without the mend, on a loaded
  // machine), and 20 even at 10 frames a second.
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
      {"a pan that leaves the window and lifts outside it", [&] { user.drag(kX, kY, width * 0.6f + 100, 0, 12, 0); },
       8},
      // Escape closes the menu.
      {"a press on the menu button, then Escape",
       [&] {
         user.click(w.menuX, w.menuY);
         sleepFor(1);
         user.strike(0xff1b);
       }},
      // A double click brings the fine-pick cursor out, which a drag then
      // moves in place of the sky; another takes it in.
      {"a double click", [&] { user.doubleClick(kX, kY); }},
      // Settled as a flick: a double click that a loaded machine takes for
      // two clicks leaves no cursor out, and the flick turns the sky.
      {"a flick with the fine-pick cursor out", [&] { user.drag(kX, kY, 80, 0, 4, 0); }, 6},
      {"a double click again", [&] { user.doubleClick(kX, kY); }},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    in.give();
    sleepFor(in.settle);
    const Watched after = watch();
    std::printf("%s: %d whole frames in %g s, %.1f%% of a core\n", in.name, after.whole, kWatch, after.cpu);
    EXPECT_LE(after.whole, most) << "whole frames in " << kWatch << " s; untouched " << untouched;
    // Nor does anything keep working without drawing (a timer, a spinning
    // loop): a whole frame the watch allows may cost a tenth of a second of
    // the processor on a slow machine (5% of a core over the watch).
    EXPECT_LE(after.cpu, 2 * rest.cpu + 10 + 5 * after.whole)
        << "% of a core; untouched " << rest.cpu << ", " << after.whole << " whole frames";
    restingPan();
  }
  ASSERT_TRUE(program.running()) << errorsOf(home);
  EXPECT_EQ(program.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, IdleWindowEndToEnd,
                         testing::Values(idlewindow::Window{"Wide1024x768", 1024, 768, false, false, 953, 117},
                                         idlewindow::Window{"Wide1024x768NightVision", 1024, 768, false, true, 953,
                                                            117},
                                         idlewindow::Window{"Phone390x844", 390, 844, true, false, 350, 71},
                                         idlewindow::Window{"Phone390x844NightVision", 390, 844, true, true, 350, 71}),
                         [](const testing::TestParamInfo<idlewindow::Window>& info) { return info.param.name; });
