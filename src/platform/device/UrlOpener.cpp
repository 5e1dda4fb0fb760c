/*
 * Checks an address and starts xdg-open with it, or calls the launcher a test has set. open()
 * first asks isExternal(), then copies the launcher under the lock and runs it. A child process is
 * waited for on a detached thread, so the caller is not held up.
 */
#include "platform/device/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "platform/foundation/Log.h"

extern char** environ;

namespace ov {

namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}
UrlOpener::Launcher& testLauncher() {
  static UrlOpener::Launcher l;
  return l;
}

bool spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers lead into the strings of argv, which must stay unchanged until posix_spawnp
  // returns. The null added below ends the list.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The opener returns at once; its exit is collected so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

std::string lowerScheme(const std::string& url) {
  const auto colon = url.find(':');
  // Without a colon the scheme is empty, which isExternal() refuses.
  if (colon == std::string::npos) return {};
  std::string s = url.substr(0, colon);
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool UrlOpener::isExternal(const std::string& url) {
  if (url.empty() || url.size() > 8192) return false;
  // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return false;
  const std::string scheme = lowerScheme(url);
  // "mailto:" is 7 characters long, so something must follow it.
  if (scheme == "mailto") return url.size() > 7;
  if (scheme != "http" && scheme != "https") return false;
  // A host must follow.
  const auto rest = url.substr(scheme.size() + 1);
  return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
}

UrlOpener::Result UrlOpener::open(const std::string& url) {
  if (!isExternal(url)) {
    OV_LOG_WARN("address refused: %s", url.substr(0, 200).c_str());
    return Result::Refused;
  }
  Launcher launcher;
  {
    std::lock_guard<std::mutex> guard(lock());
    // Calling a copy after the lock is released lets a launcher call setLauncherForTesting()
    // without a deadlock.
    launcher = testLauncher();
  }
  const std::vector<std::string> argv{"xdg-open", url};
  const bool started = launcher ? launcher(argv) : spawn(argv);
  if (!started) {
    OV_LOG_WARN("xdg-open cannot be started for %s", url.substr(0, 200).c_str());
    return Result::Missing;
  }
  return Result::Opened;
}

void UrlOpener::setLauncherForTesting(Launcher launcher) {
  std::lock_guard<std::mutex> guard(lock());
  testLauncher() = std::move(launcher);
}

}  // namespace ov
