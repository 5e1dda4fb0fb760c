// Where the user's folders are: $XDG_DATA_HOME and $XDG_CONFIG_HOME only when
// absolute (the XDG base directory rule), else below the home folder; with no
// home folder at all, a folder of the run's own, private and removed at its end.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Paths.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets environment variables for one test and puts them back.
class ScopedEnvironment {
 public:
  void set(const char* name, const std::optional<std::string>& value) {
    // Only the first call for a name records the old value. A test that sets HOME twice would
    // otherwise save its own first value and put that back.
    if (!m_Saved.contains(name)) {
      const char* old = std::getenv(name);
      // Copied into a string, since the pointer from getenv may not outlast the setenv below. An
      // empty optional records that the variable was unset, which differs from set but empty.
      m_Saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_Saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> m_Saved;
};

// Runs each test from an empty working folder inside a temporary root, so a relative path taken as
// given would leave something there to find.
class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Root = ovtest::makeTempDir("folders");
    m_Work = m_Root + "/work";
    fs::create_directories(m_Work);
    m_Cwd = fs::current_path();
    fs::current_path(m_Work);
  }
  void TearDown() override {
    fs::current_path(m_Cwd);
    // Drops the home lookup a test may have put in, so it can't reach later tests. gtest runs
    // TearDown even after a failed ASSERT.
    ov::Paths::setPasswdHomeForTesting(nullptr);
  }
  // Restores the variables when the fixture is destroyed, which comes after TearDown.
  ScopedEnvironment env;
  std::string m_Root, m_Work;
  fs::path m_Cwd;
};

TEST_F(UserFoldersTest, RelativeXdgFoldersAreIgnored) {
  env.set("HOME", m_Root + "/home");
  struct Case {
    std::optional<std::string> data, config;
    std::string documents, settings;
  };
  const Case cases[] = {
      {"rel/data", "rel/config", m_Root + "/home/.local/share/orvane", m_Root + "/home/.config/orvane"},
      {"./data", "", m_Root + "/home/.local/share/orvane", m_Root + "/home/.config/orvane"},
      {m_Root + "/abs/data", "config", m_Root + "/abs/data/orvane", m_Root + "/home/.config/orvane"},
      {std::nullopt, m_Root + "/abs/config", m_Root + "/home/.local/share/orvane", m_Root + "/abs/config/orvane"},
  };
  // The variables change on each round within one process, so the folders must follow the current
  // environment and not a value kept from the first call. The two variables are judged apart: an
  // absolute data folder is used even beside a relative config folder.
  for (const Case& c : cases) {
    SCOPED_TRACE((c.data ? *c.data : "(unset)") + " / " + (c.config ? *c.config : "(unset)"));
    env.set("XDG_DATA_HOME", c.data);
    env.set("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(ov::Paths::documentsDir(), c.documents);
    EXPECT_EQ(ov::Paths::configDir(), c.settings);
  }
  EXPECT_TRUE(fs::is_empty(m_Work)) << "nothing is made below the working folder";
  EXPECT_FALSE(ov::Paths::storesLastOnlyThisRun());
}

TEST_F(UserFoldersTest, WithoutAHomeNothingGoesToASharedFolder) {
  env.set("XDG_DATA_HOME", std::nullopt);
  env.set("XDG_CONFIG_HOME", "relative");
  env.set("TMPDIR", m_Root + "/tmp");
  // The temporary folder must exist for the private one to be made in it; the last test leaves it
  // out to get the other outcome.
  fs::create_directories(m_Root + "/tmp");
  // With HOME gone the home could still come from the password database, so the lookup is made to
  // answer with nothing, whatever account runs the test.
  ov::Paths::setPasswdHomeForTesting([] { return std::string(); });
  // HOME unset and HOME set to an empty text must both count as having no home.
  for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>("")}) {
    env.set("HOME", home);
    EXPECT_EQ(ov::Paths::homeDir(), "");
    const std::string documents = ov::Paths::documentsDir(), settings = ov::Paths::configDir();
    SCOPED_TRACE(documents + " " + settings);
    // An empty home joined with "/.local/share" would give "/.local/share", a hidden folder at the
    // root; this catches such paths.
    EXPECT_FALSE(documents.starts_with("/tmp/.") || documents.starts_with("/.")) << "no shared folder";
    ASSERT_TRUE(documents.starts_with(m_Root + "/tmp/orvane-"));
    EXPECT_EQ(fs::path(documents).parent_path(), fs::path(settings).parent_path()) << "one folder of the run's own";
    struct stat st {};
    ASSERT_EQ(::stat(fs::path(documents).parent_path().c_str(), &st), 0);
    // The mask also takes in the setuid, setgid and sticky bits, so the mode must be exactly read,
    // write and search for the owner.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the user's alone";
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(ov::Paths::storesLastOnlyThisRun());
  }
  EXPECT_TRUE(fs::is_empty(m_Work));
}

// When not even a private folder can be made, the stores get a folder that
// nobody can make (they work in memory), never the root folder.
TEST_F(UserFoldersTest, WithoutAHomeOrAPrivateFolderNothingIsMadeAnywhere) {
  env.set("HOME", std::nullopt);
  env.set("XDG_DATA_HOME", std::nullopt);
  env.set("XDG_CONFIG_HOME", std::nullopt);
  env.set("TMPDIR", m_Root + "/no-such-folder");
  ov::Paths::setPasswdHomeForTesting([] { return std::string(); });
  const std::string documents = ov::Paths::documentsDir();
  // The kernel lets nobody create folders in /proc, not even root, so a later attempt to make this
  // one fails too.
  EXPECT_TRUE(documents.starts_with("/proc/")) << documents;
  EXPECT_FALSE(fs::exists(documents));
  // A TMPDIR that names a missing folder is not created on the user's behalf.
  EXPECT_FALSE(fs::exists(m_Root + "/no-such-folder"));
  EXPECT_TRUE(ov::Paths::storesLastOnlyThisRun());
}

}  // namespace
