#include "support/TestSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "platform/foundation/UserDefaults.h"

namespace ovtest {

namespace {
std::string root() {
  static const std::string dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}
std::atomic<int> g_counter{0};
}  // namespace

std::string makeTempDir(const std::string& hint) {
  std::string dir = root() + "/" + hint + "-" + std::to_string(g_counter++);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string isolateUserFolders() {
  std::string dir = makeTempDir("home");
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  ov::UserDefaults::resetStandardForTesting();
  return dir;
}

}  // namespace ovtest
