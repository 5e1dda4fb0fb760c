// The real program and the signals the system sends it: a request to end it
// (SIGTERM from a service manager, SIGINT from a terminal) at any moment of
// its start or run ends it as a quit does, status 0 and the stored state
// whole; a file size limit (ulimit -f) is met as a full disk is, never by
// the signal it would raise.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/OVPrefs.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ProgramEnvironment.h"
#include "support/StartedBefore.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

// A namespace of its own: the test sources are built together.
namespace programsignals {

namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real program (or the cloud driver) in the user folders under `home`,
// headless or in a window on `display`, optionally under a file size limit.
// What it prints comes through a pipe (under a file size limit it could not
// write a file), read by pump().
class Program {
 public:
  struct Launch {
    std::string binary = OV_ORVANE_BINARY;
    std::vector<std::string> args = {"--headless", "--frames", "1000000", "--size", "320x240"};
    std::string display;                  // empty: no X server
    std::optional<rlim_t> fileSizeLimit;  // bytes
  };

  Program(const std::string& home, const Launch& launch) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> envText = ovtest::programEnvironment(home);
    if (!launch.display.empty())
      for (const std::string& e :
           {"DISPLAY=" + launch.display, std::string("SDL_VIDEODRIVER=x11"), std::string("LIBGL_ALWAYS_SOFTWARE=1")})
        envText.push_back(e);
    std::vector<char*> env;
    for (std::string& e : envText) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> argText = {launch.binary};
    argText.insert(argText.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    m_Pid = ::fork();
    if (m_Pid == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      // As a shell leaves them: every signal at its default.
      ::signal(SIGXFSZ, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      ::signal(SIGINT, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (launch.fileSizeLimit) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *launch.fileSizeLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }
      ::execve(argText[0].c_str(), argv.data(), env.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    m_Out = fds[0];
    ::fcntl(m_Out, F_SETFL, O_NONBLOCK);
  }
  ~Program() {
    if (m_Pid > 0 && running()) {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, &m_Status, 0);
    }
    if (m_Out >= 0) ::close(m_Out);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return m_Pid; }
  bool started() const { return m_Pid > 0; }
  bool running() {
    pump();
    if (m_Ended) return false;
    if (::waitpid(m_Pid, &m_Status, WNOHANG) == 0) return true;
    m_Ended = true;
    pump();
    return false;
  }
  // Reads what it printed so far.
  void pump() {
    char buffer[4096];
    for (ssize_t n; m_Out >= 0 && (n = ::read(m_Out, buffer, sizeof buffer)) > 0;) m_Text.append(buffer, n);
  }
  const std::string& output() {
    pump();
    return m_Text;
  }
  // Waits, while it runs, until `ready` holds (checked every millisecond);
  // whether it did within `seconds`.
  bool waitFor(const std::function<bool()>& ready, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (ready()) return true;
      if (!running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Waits up to `seconds` for the end (killed after that); how it ended.
  std::string end(double seconds) {
    if (!waitFor([] { return false; }, seconds) && running()) {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, &m_Status, 0);
      m_Ended = true;
      return "did not end within " + std::to_string(seconds) + " s";
    }
    if (WIFSIGNALED(m_Status)) return "ended by signal " + std::to_string(WTERMSIG(m_Status));
    return "status " + std::to_string(WEXITSTATUS(m_Status));
  }

 private:
  pid_t m_Pid = -1;
  int m_Out = -1;
  int m_Status = 0;
  bool m_Ended = false;
  std::string m_Text;
};

// Whether the process catches `signal` now (its handler installed).
bool catches(pid_t pid, int signal) {
  const std::string status = textOf("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return (mask >> (signal - 1)) & 1;
}

// How many threads the process has.
long threadsOf(pid_t pid) {
  std::error_code ec;
  long n = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && it != end; it.increment(ec))
    ++n;
  return n;
}

// User folders of a program that started before, holding a favourite (M42)
// stored by the cloud driver with the cloud off; with the stored files it is
// checked against.
struct StoredFolders {
  std::string home;
  std::string userDatabase() const { return home + "/data/orvane/UserInfo.sqlite"; }
  std::optional<std::vector<uint8_t>> userDatabaseBytes;
};

StoredFolders foldersWithAFavourite() {
  StoredFolders folders;
  folders.home = ovtest::startedBeforeFolders({OVPrefFlag::TimeStrip});
  Program::Launch driver;
  driver.binary = OV_CLOUD_DRIVER;
  driver.args = {"11976", "favorite"};
  Program run(folders.home, driver);
  EXPECT_TRUE(run.started());
  const std::string how = run.end(120);
  EXPECT_EQ(how, "status 0") << run.output();
  EXPECT_NE(run.output().find("store favorite=1"), std::string::npos) << run.output();
  folders.userDatabaseBytes = ov::AtomicFile::read(folders.userDatabase());
  EXPECT_TRUE(folders.userDatabaseBytes);
  return folders;
}

// What a start keeps of the stored state: the settings as written, the
// favourite's store as it was, and no store left marked in use.
void expectStoredStateWhole(const StoredFolders& folders) {
  const ov::UserDefaults defaults(folders.home + "/config/orvane/defaults.plist");
  EXPECT_TRUE(defaults.getBool("firsttime")) << "the settings file lost what it held";
  const auto prefs = ov::PropertyList::readFile(folders.home + "/data/orvane/defaultPrefs.plist");
  ASSERT_TRUE(prefs && prefs->dict()) << "the flags' file cannot be read";
  const ov::Data* flags = prefs->dict()->at("flag").data();
  ASSERT_TRUE(flags && flags->size() == 240);
  const int n = OVPrefFlags::number(OVPrefFlag::TimeStrip);
  EXPECT_FALSE((*flags)[n / 8] >> (n % 8) & 1) << "a stored flag changed";
  EXPECT_EQ(ov::AtomicFile::read(folders.userDatabase()), folders.userDatabaseBytes) << "the favourite's store changed";
  for (const auto& e : fs::directory_iterator(folders.home + "/data/orvane"))
    EXPECT_FALSE(e.path().string().ends_with(".in-use")) << e.path() << ": a store is left marked in use";
}

// The moments of a start and a run at which a request to end comes.
enum class Moment { FirstCatch, StartUnderWay, SkyShown };

const char* nameOf(Moment m) {
  switch (m) {
    case Moment::FirstCatch: return "as soon as the program catches it";
    case Moment::StartUnderWay: return "while the start reads its catalogue";
    case Moment::SkyShown: return "once the sky shows";
  }
  return "";
}

// Waits for the moment; whether it came.
bool awaitMoment(Program& run, Moment moment, const std::string& home, int signal) {
  switch (moment) {
    case Moment::FirstCatch: return run.waitFor([&] { return catches(run.pid(), signal); }, 30);
    // The start's first step reads the star catalogue on a worker, before
    // the window or the off-screen surface is made.
    case Moment::StartUnderWay: return run.waitFor([&] { return threadsOf(run.pid()) >= 2; }, 30);
    // The first sky frame notes the pictures its start decoded.
    case Moment::SkyShown:
      return run.waitFor([&] { return fs::exists(home + "/data/orvane/start-pictures.list"); }, 120);
  }
  return false;
}

}  // namespace programsignals

using namespace programsignals;

// SIGTERM and SIGINT end the program with status 0 and the stored state
// whole at every moment of its start and run, headless and in a window (a
// request in the first second, before the window existed, ended it by the
// signal: 143).
TEST(ProgramSignalsEndToEnd, AQuitRequestAtAnyMomentOfTheStartEndsTheProgramAsAQuitDoes) {
  ovtest::XServer x("1024x768x24");
  ASSERT_TRUE(x.running()) << x.error();
  StoredFolders folders = foldersWithAFavourite();
  ASSERT_TRUE(folders.userDatabaseBytes);
  struct Case {
    bool window;
    Moment moment;
    int signal;
  };
  const Case cases[] = {
      {false, Moment::FirstCatch, SIGTERM},    {false, Moment::FirstCatch, SIGINT},
      {false, Moment::StartUnderWay, SIGTERM}, {false, Moment::StartUnderWay, SIGINT},
      {false, Moment::SkyShown, SIGINT},       {true, Moment::FirstCatch, SIGINT},
      {true, Moment::StartUnderWay, SIGTERM},  {true, Moment::SkyShown, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window ? "window" : "headless") + ", " + (c.signal == SIGTERM ? "SIGTERM " : "SIGINT ") +
                 nameOf(c.moment));
    fs::remove(folders.home + "/data/orvane/start-pictures.list");
    Program::Launch launch;
    if (c.window) launch = {OV_ORVANE_BINARY, {"--size", "480x360"}, x.display(), std::nullopt};
    Program run(folders.home, launch);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(awaitMoment(run, c.moment, folders.home, c.signal)) << run.output();
    ASSERT_EQ(::kill(run.pid(), c.signal), 0);
    EXPECT_EQ(run.end(60), "status 0") << run.output();
    expectStoredStateWhole(folders);
  }
}

// Under a file size limit (ulimit -f, as a shell, a cron job, a service
// unit or a container may set) the first write past it failed with SIGXFSZ,
// which ended the program (status 153) two seconds into its run. The write
// fails as on a full disk instead: the stores say that this run keeps its
// changes in memory, the run goes on, a SIGTERM ends it with status 0, and
// nothing stored before is lost.
TEST(ProgramSignalsEndToEnd, AFileSizeLimitIsMetAsAFullDiskIs) {
  StoredFolders folders = foldersWithAFavourite();
  ASSERT_TRUE(folders.userDatabaseBytes);
  const auto settingsBefore = ov::AtomicFile::read(folders.home + "/config/orvane/defaults.plist");
  ASSERT_TRUE(settingsBefore);
  Program::Launch launch;
  launch.fileSizeLimit = 0;
  Program run(folders.home, launch);
  ASSERT_TRUE(run.started());
  const auto told = [&] { return run.output().find("kept in memory for this run") != std::string::npos; };
  ASSERT_TRUE(run.waitFor(told, 60)) << run.end(0) << "\n" << run.output();
  // Well past the first writes of a run (the settings, the pictures to decode ahead).
  const auto wrote = [&] { return run.output().find("the list of pictures to decode ahead") != std::string::npos; };
  EXPECT_TRUE(run.waitFor(wrote, 60)) << run.output();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(run.running()) << run.end(0) << "\n" << run.output();
  ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
  EXPECT_EQ(run.end(60), "status 0") << run.output();
  EXPECT_EQ(ov::AtomicFile::read(folders.home + "/config/orvane/defaults.plist"), settingsBefore);
  expectStoredStateWhole(folders);
}
