// Damaged files set aside ("<name>.damaged-<time>") are kept for whoever
// wants to look, but not for ever: setting a new one aside keeps the newest
// few of that name, with their companions, and touches nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

void touchAsideFile(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

std::set<std::string> asideNamesIn(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Earlier runs left four damaged copies of the settings (one of a database,
// with its companions) and files that only look alike.
TEST(SetAside, OnlyTheNewestFewOfANameAreKept) {
  static_assert(ov::AtomicFile::kKeptAside == 3);
  const std::string dir = ovtest::makeTempDir("aside");
  const std::string path = dir + "/defaults.plist";
  for (const char* old :
       {"defaults.plist.damaged-1000", "defaults.plist.damaged-1000-wal", "defaults.plist.damaged-1000-shm",
        "defaults.plist.damaged-900000000", "defaults.plist.damaged-1600000000", "defaults.plist.damaged-1700000000",
        "defaults.plist.damaged-notes", "other.plist.damaged-5", "defaults.plist.damaged-"})
    touchAsideFile(dir + "/" + old);
  touchAsideFile(path, "this is no property list");
  std::string aside;
  {
    ov::UserDefaults read(path);  // sets the damaged file aside
    aside = fs::path(read.fileRead().setAside).filename().string();
  }
  ASSERT_FALSE(aside.empty());
  const std::set<std::string> expected = {aside,
                                          "defaults.plist.damaged-1600000000",
                                          "defaults.plist.damaged-1700000000",
                                          "defaults.plist.damaged-notes",
                                          "other.plist.damaged-5",
                                          "defaults.plist.damaged-"};
  std::set<std::string> left = asideNamesIn(dir);
  left.erase("defaults.plist.lock");
  EXPECT_EQ(left, expected);
}

// A file set aside within the few newest is never the one removed.
TEST(SetAside, TheFileJustSetAsideStays) {
  const std::string dir = ovtest::makeTempDir("aside");
  const std::string path = dir + "/UserInfo.sqlite";
  for (int i = 0; i < 5; ++i) touchAsideFile(dir + "/UserInfo.sqlite.damaged-" + std::to_string(4000000000LL + i));
  touchAsideFile(path);
  const std::string aside = ov::AtomicFile::setAside(path);
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(fs::exists(aside)) << "a time older than the files left by a clock set ahead";
  EXPECT_EQ(asideNamesIn(dir).size(), ov::AtomicFile::kKeptAside);
}

}  // namespace
