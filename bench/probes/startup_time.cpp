// Start-up time of the whole program: wall time from starting `orvane
// --headless --frames 1 --size 1024x768` to its exit after the first frame
// (which, headless, is drawn after "doneLaunching"), so an upper bound of
// "start to first frame". Cold runs start from empty user folders (the
// catalogue's working copy is made); warm runs reuse one folder.
//
//   startup_time [PATH-TO-ORVANE] [RUNS]   (default src/app/orvane, 7 runs)
//
// Prints one line each: "cold|warm median <ms> ms min <ms> max <ms> (<runs> runs)".

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string makeHome() {
  std::string home = (std::filesystem::temp_directory_path() / "orvane-startup-XXXXXX").string();
  return mkdtemp(home.data()) ? home : std::string();
}

// Milliseconds from spawning the program to its exit; negative on failure.
double runOnce(const std::string& binary, const std::string& home) {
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
  std::vector<std::string> args = {binary, "--headless", "--frames", "1", "--size", "1024x768"};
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

void report(const char* name, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  std::printf("%s median %.0f ms min %.0f max %.0f (%zu runs)\n", name, ms[ms.size() / 2], ms.front(), ms.back(),
              ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : "src/app/orvane";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  std::vector<double> cold, warm;
  std::vector<std::string> homes;
  for (int i = 0; i < runs; ++i) {
    homes.push_back(makeHome());
    const double ms = runOnce(binary, homes.back());
    if (ms < 0) {
      std::fprintf(stderr, "startup_time: %s did not run\n", binary.c_str());
      return 1;
    }
    cold.push_back(ms);
  }
  for (int i = 0; i < runs; ++i) warm.push_back(runOnce(binary, homes.front()));
  for (const auto& h : homes) std::filesystem::remove_all(h);
  report("cold", cold);
  report("warm", warm);
  return 0;
}
