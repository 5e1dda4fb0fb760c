#pragma once
// The real program (or a driver made of it) run by a test as a process of its
// own, in the user folders under `home` (its output in out.txt and err.txt
// there), in a window on an X server of the test's (`display`, ":N") with
// Mesa's software renderer, or with no X server at all (`display` empty).
// `env` adds variables of the test's (NAME, value). The destructor asks it to
// end (SIGTERM) and waits; one that will not end is killed.
//
//   ovtest::ProgramProcess program(OV_ORVANE_BINARY, home, x.display(), {"--size", "320x240"});
//   EXPECT_EQ(program.stop(), 0);

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ovtest {

class ProgramProcess {
 public:
  ProgramProcess(const std::string& binary, const std::string& home, const std::string& display,
                 const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {}) {
    m_Pid = ::fork();
    if (m_Pid != 0) return;
    if (!std::freopen((home + "/out.txt").c_str(), "a", stdout) ||
        !std::freopen((home + "/err.txt").c_str(), "a", stderr))
      ::_exit(126);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    if (display.empty()) {
      ::unsetenv("DISPLAY");
    } else {
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ~ProgramProcess() { stop(); }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t pid() const { return m_Pid; }
  bool running() {
    if (m_Pid <= 0) return false;
    if (::waitpid(m_Pid, &m_Status, WNOHANG) == 0) return true;
    m_Pid = -1;
    return false;
  }
  // Waits for the end (SIGTERM first when `ask`); the exit status, -1 when it
  // had to be killed.
  int stop(bool ask = true, int seconds = 20) {
    if (m_Pid <= 0) return exitStatus();
    if (ask) ::kill(m_Pid, SIGTERM);
    for (int i = 0; i < seconds * 20 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, &m_Status, 0);
      m_Pid = -1;
      return -1;
    }
    return exitStatus();
  }

 private:
  int exitStatus() const { return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1; }
  pid_t m_Pid = -1;
  int m_Status = 0;
};

}  // namespace ovtest
