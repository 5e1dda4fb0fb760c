/*
 * Gives tests names and folders that don't collide. Folders are numbered under one scratch folder
 * per process, made on first use, and isolating the user folders points the environment at a new
 * one of them.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <sstream>

#include "platform/foundation/UserDefaults.h"

namespace ovtest {

namespace {
// The test process's own scratch folder, removed when the process exits (not by a forked
// child, which shares it), unless ORVANE_KEEP_TEST_FILES is set to look at what a test left.
struct ScratchRoot {
  std::string dir;
  pid_t owner = getpid();
  bool made = false;
  ScratchRoot() {
    std::string templ = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    made = mkdtemp(templ.data()) != nullptr;
    // On failure the shared /tmp stands in, and `made` stays false so the destructor never deletes
    // it.
    dir = made ? templ : std::string("/tmp");
  }
  ~ScratchRoot() {
    if (!made || getpid() != owner || getenv("ORVANE_KEEP_TEST_FILES")) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

std::string root() {
  static const ScratchRoot scratch;
  return scratch.dir;
}
std::atomic<int> g_counter{0};
}  // namespace

std::string makeTempDir(const std::string& hint) {
  // One counter serves every hint: "home", "log", "home" give home-0, log-1, home-2.
  std::string dir = root() + "/" + hint + "-" + std::to_string(g_counter++);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string isolateUserFolders() {
  std::string dir = makeTempDir("home");
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  // Comes after the variables are set, so defaults created during the reset or later see the new
  // folders.
  ov::UserDefaults::resetStandardForTesting();
  return dir;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // Splits on runs of whitespace; blank text gives an empty list.
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string uniqueUser(const std::string& hint) {
  static std::atomic<int> next{0};
  std::string name = hint;
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("-") + info->name();
  // The pid separates processes running side by side, the count separates calls within one:
  // "bob-Syncs-4100-0", then "bob-Syncs-4100-1".
  return name + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

}  // namespace ovtest
