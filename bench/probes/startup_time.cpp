// Start-up time of the whole program: wall time from starting `orvane
// --headless --frames 1 --size 1024x768` to its exit after the first frame
// (which, headless, is drawn after "doneLaunching"), so an upper bound of
// "start to first frame". Cold runs start from empty user folders (the
// catalogue's working copy is made); warm runs reuse one folder, which the
// cold runs left as that of a program started before.
//
//   startup_time [PATH-TO-ORVANE] [RUNS]   (default src/app/orvane, 7 runs)
//
// Prints one line each: "cold|warm median <ms> ms min <ms> max <ms> (<runs> runs)",
// then "load median <ms> ms ..." for `orvane --help` (starting the process,
// loading its libraries, its static constructors and the exit: what every
// start pays before main), and then what the first frame waits for, measured
// in this probe's own copy of the program (linked in, so the same code as the
// probe's build, not necessarily PATH's) in a user folder started before, one
// fresh process a run:
//   stage <name> median <ms> ms (min, max), read <MB> (the bytes the process read through
//   read calls in that stage), resident <MB> at its end, <n> threads at its end
// for the stages
//   start        making the shell and starting it: the window or off-screen surface, the
//                interface, the fonts, the launch (the managers, the catalogue, the place,
//                "doneLaunching") and the sky view with the layers made at its start
//   first frame  the first frame with the sky, to glFinish
//   second frame the next one: headless it waits for what the layers read in the background
//   frame        the median of the next 30 frames (each to glFinish)

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/OVShell.h"
#include "app/OVShellOptions.h"

extern char** environ;

namespace {

std::string makeHome() {
  std::string home = (std::filesystem::temp_directory_path() / "orvane-startup-XXXXXX").string();
  return mkdtemp(home.data()) ? home : std::string();
}

// Milliseconds from spawning the program to its exit; negative on failure.
double runOnce(const std::string& binary, const std::string& home, std::vector<std::string> args) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("XDG_DATA_HOME=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0) env.push_back(v);
  }
  env.push_back("XDG_DATA_HOME=" + home + "/data");
  env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), binary);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double runFirstFrame(const std::string& binary, const std::string& home) {
  return runOnce(binary, home, {"--headless", "--frames", "1", "--size", "1024x768"});
}

void report(const char* name, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  std::printf("%s median %.0f ms min %.0f max %.0f (%zu runs)\n", name, ms[ms.size() / 2], ms.front(), ms.back(),
              ms.size());
}

// ------------------------------------------------------------------ stages

// Bytes this process read (read calls, cached or not) so far.
double bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// Resident memory (MB) and threads of this process now.
std::pair<double, int> residentAndThreads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  double rss = 0;
  int threads = 0;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "VmRSS:") fields >> rss;
    if (key == "Threads:") fields >> threads;
  }
  return {rss / 1024.0, threads};
}

constexpr const char* kStages[] = {"start", "first frame", "second frame", "frame"};
constexpr int kStageCount = 4;

struct StageFigures {
  double ms = 0, readMB = 0, residentMB = 0;
  int threads = 0;
};

// One run of the stages in a fresh process; false when it failed.
bool stagesOnce(const std::string& home, std::array<StageFigures, kStageCount>& figures) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(channel[0]);
    freopen("/dev/null", "w", stderr);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    std::array<StageFigures, kStageCount> mine{};
    double read = bytesRead();
    auto clock = std::chrono::steady_clock::now();
    auto mark = [&](StageFigures& stage) {
      const auto now = std::chrono::steady_clock::now();
      const double nowRead = bytesRead();
      stage.ms = std::chrono::duration<double, std::milli>(now - clock).count();
      stage.readMB = (nowRead - read) / 1e6;
      std::tie(stage.residentMB, stage.threads) = residentAndThreads();
      read = nowRead;
      clock = std::chrono::steady_clock::now();
    };
    OVShellOptions options;
    options.headless = true;
    options.frames = 0;
    options.width = 1024;
    options.height = 768;
    bool ok = false;
    {
      OVShell shell(options);
      if (shell.start()) {
        mark(mine[0]);
        shell.turn();
        glFinish();
        mark(mine[1]);
        shell.turn();
        glFinish();
        mark(mine[2]);
        std::vector<double> frames;
        for (int i = 0; i < 30; ++i) {
          const auto t0 = std::chrono::steady_clock::now();
          shell.turn();
          glFinish();
          frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        mark(mine[3]);
        std::sort(frames.begin(), frames.end());
        mine[3].ms = frames[frames.size() / 2];
        mine[3].readMB /= 30;
        ok = true;
        shell.finish();
      }
    }
    if (ok) (void)!write(channel[1], mine.data(), sizeof mine);
    close(channel[1]);
    _exit(ok ? 0 : 1);
  }
  close(channel[1]);
  const ssize_t got = read(channel[0], figures.data(), sizeof figures);
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got == static_cast<ssize_t>(sizeof figures) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reportStages(const std::vector<std::array<StageFigures, kStageCount>>& runs) {
  if (runs.empty()) return;
  for (int s = 0; s < kStageCount; ++s) {
    std::vector<StageFigures> values;
    for (const auto& run : runs) values.push_back(run[s]);
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
    const StageFigures& median = values[values.size() / 2];
    std::printf("stage %s median %.0f ms (%.0f, %.0f), read %.1f MB, resident %.0f MB, %d threads\n", kStages[s],
                median.ms, values.front().ms, values.back().ms, median.readMB, median.residentMB, median.threads);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : "src/app/orvane";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  std::vector<double> cold, warm, load;
  std::vector<std::string> homes;
  for (int i = 0; i < runs; ++i) {
    homes.push_back(makeHome());
    const double ms = runFirstFrame(binary, homes.back());
    if (ms < 0) {
      std::fprintf(stderr, "startup_time: %s did not run\n", binary.c_str());
      return 1;
    }
    cold.push_back(ms);
  }
  for (int i = 0; i < runs; ++i) warm.push_back(runFirstFrame(binary, homes.front()));
  for (int i = 0; i < runs; ++i) load.push_back(runOnce(binary, homes.front(), {"--help"}));
  std::fflush(stdout);
  std::vector<std::array<StageFigures, kStageCount>> stages;
  for (int i = 0; i < runs; ++i) {
    std::array<StageFigures, kStageCount> figures{};
    if (stagesOnce(homes.front(), figures)) stages.push_back(figures);
  }
  for (const auto& h : homes) std::filesystem::remove_all(h);
  report("cold", cold);
  report("warm", warm);
  report("load", load);
  reportStages(stages);
  if (stages.size() != static_cast<size_t>(runs)) {
    std::fprintf(stderr, "startup_time: %zu of %d in-process runs failed\n", runs - stages.size(), runs);
    return 1;
  }
  return 0;
}
