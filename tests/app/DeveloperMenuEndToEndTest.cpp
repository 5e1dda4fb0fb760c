// The developer rows of the Extras menu in the running program: shown only
// when the program starts with ORVANE_DEVELOPER=1, and a row's click reaches
// the test harness.

#include <gtest/gtest.h>

#include <cstdlib>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "devtools/OVTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SoundPlayer.h"
#include "ui/OVToolbarManager.h"

namespace N = OVNotificationName;

namespace {

const std::vector<std::string> kDeveloperRows = {N::adjustSkyImageTool, N::testSomethingB, N::testSomethingC};

// The environment variable for one start.
class DeveloperEnvironment {
 public:
  explicit DeveloperEnvironment(const char* value) {
    if (value)
      setenv("ORVANE_DEVELOPER", value, 1);
    else
      unsetenv("ORVANE_DEVELOPER");
  }
  ~DeveloperEnvironment() { unsetenv("ORVANE_DEVELOPER"); }
};

using menurows::menus;

// Opens the main menu and its Extras; answers the Extras menu.
std::shared_ptr<OVPopupMenu> openExtras(ShellHarness& shell) {
  if (!menurows::tapMenuPath(shell, {"Extras"}, 30)) return nullptr;
  return menus().extrasMenu();
}

std::vector<std::string> developerRowsOf(const OVPopupMenu& menu) {
  std::vector<std::string> out;
  for (const auto& row : menu.menuItems())
    for (const std::string& name : kDeveloperRows)
      if (row->name == name) out.push_back(name);
  return out;
}

}  // namespace

TEST(DeveloperMenuEndToEnd, TheRowsShowAndReachTheHarness) {
  // Without the variable the rows are left out (MenusEndToEnd opens Extras so).
  DeveloperEnvironment environment("1");
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  // Made at start by the supervisor.
  ASSERT_NE(OVTest::existing(), nullptr);
  int taps = 0;
  ov::SoundPlayer::shared().setRecorder([&](const ov::SoundPlayer::Event& e) {
    if (e.kind == ov::SoundPlayer::Event::Kind::Impact) ++taps;
  });
  std::vector<std::string> posted;
  ov::ObserverToken token;
  token.observe(kDeveloperRows, [&](const ov::Notification& n) { posted.emplace_back(n.name); });
  auto extras = openExtras(shell);
  ASSERT_TRUE(extras && extras->isShown());
  EXPECT_EQ(developerRowsOf(*extras), kDeveloperRows);
  if (const char* path = std::getenv("ORVANE_DEVELOPER_MENU_PICTURE")) shell.picture().savePNG(path);

  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Test B"}, 5));
  EXPECT_EQ(posted, std::vector<std::string>{N::testSomethingB});
  EXPECT_EQ(taps, 1);
  ov::SoundPlayer::shared().setRecorder(nullptr);
}
