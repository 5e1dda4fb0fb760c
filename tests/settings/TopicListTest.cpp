// The topic list: which file it reads, which screen each row opens, damaged
// topic files, and the window the preferences manager shows.

#include <fstream>

#include "SettingsFixture.h"
#include "core/OVPrefsManager.h"
#include "platform/foundation/Paths.h"
#include "settings/OVPrefsTopicViewController.h"
#include "settings/OVSettingsWindow.h"
#include "support/TestSupport.h"

using Screen = OVPrefsTopicViewController::Screen;

TEST_F(SettingsTest, TheTopicFileAndTheRowsScreensFollowEditionAndDevice) {
  struct File {
    int edition;
    bool tablet;
    const char* name;
  };
  // The edition outranks the device: edition 1 reads the lite file even on a tablet. Edition 3 is
  // the one checked both ways, with a file for each device.
  for (const File& f :
       {File{3, true, "prefstopics_tablet"}, File{3, false, "prefstopics"}, File{2, true, "prefstopics_tablet"},
        File{1, true, "prefstopics_lite"}, File{4, false, "prefstopics_hl"}, File{5, true, "prefstopics_vx"}})
    EXPECT_EQ(OVPrefsTopicViewController::topicFileName(f.edition, f.tablet), f.name) << f.edition << f.tablet;

  struct Row {
    int row, edition;
    Screen screen;
  };
  // A row's meaning depends on the edition: row 2 is Stars in edition 3 but DeepSky in edition 5.
  // Rows outside the table, such as -1 or 9 in edition 3, give None.
  for (const Row& r :
       {Row{2, 3, Screen::Stars}, Row{7, 3, Screen::Time}, Row{8, 3, Screen::System}, Row{9, 3, Screen::None},
        Row{2, 5, Screen::DeepSky}, Row{6, 1, Screen::System}, Row{7, 5, Screen::None}, Row{-1, 3, Screen::None}})
    EXPECT_EQ(OVPrefsTopicViewController::screenForRow(r.row, r.edition), r.screen) << r.row << "/" << r.edition;

  // Both shipped files list the nine topics in the screens' order.
  for (const char* name : {"prefstopics", "prefstopics_tablet"}) {
    auto topics = OVPrefsTopicViewController::readTopics(ov::Paths::resourcePath(name, "plist"));
    // Screens are picked by row number, not by topic name, so an entry moved in the file would
    // open the wrong screen. The size is asserted first because the lines below index into the
    // list.
    ASSERT_EQ(topics.size(), 9u) << name;
    EXPECT_EQ(topics[2].topic, "Stars") << name;
    EXPECT_EQ(topics[7].topic, "Time") << name;
  }
}

TEST_F(SettingsTest, ADamagedTopicFileGivesTheRowsItCanRead) {
  const std::string dir = ovtest::makeTempDir("topics");
  struct Case {
    const char* what;
    const char* text;
    size_t rows;
  };
  // In the last case the bare string is skipped, but a dictionary whose topic is a number still
  // makes a row, so three entries give 2.
  const Case cases[] = {
      {"not a property list", "garbage <<<", 0},
      {"not an array", "<plist version=\"1.0\"><dict/></plist>", 0},
      {"one entry not a dictionary",
       "<plist version=\"1.0\"><array><string>x</string><dict><key>topic</key><string>A</string></dict>"
       "<dict><key>topic</key><integer>3</integer></dict></array></plist>",
       2},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/t.plist";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read. Each case overwrites the same file.
    std::ofstream(path) << c.text;
    EXPECT_EQ(OVPrefsTopicViewController::readTopics(path).size(), c.rows) << c.what;
  }
  // A missing file gives an empty list, just like an unreadable one.
  EXPECT_TRUE(OVPrefsTopicViewController::readTopics(dir + "/missing.plist").empty());
}

TEST_F(SettingsTest, ATopicOpensItsScreenOnTheSameStackAndKeepsIt) {
  auto topics = show(std::make_shared<OVPrefsTopicViewController>());
  ASSERT_EQ(topics->topics().size(), 9u);
  // Without a layout the table has no cell to hand out for the first row.
  topics->tableView().layoutIfNeeded();
  auto* cell = static_cast<OVPrefsCell2*>(topics->tableView().cellForRow({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->accessory(), OVPrefsCell2::kChevron);

  // Holding the screen keeps it alive between visits, so a newly made screen could not turn up at
  // the same address and pass for the old one.
  std::shared_ptr<ov::kit::ViewController> first;
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(finger().tapRow(topics->tableView(), {0, 4}));
    // Two controllers mean that the screen was pushed on the list's own stack. The pop at the end
    // of the round brings it back to one for the next tap.
    ASSERT_EQ(nav().viewControllers().size(), 2u);
    if (!first) first = nav().topViewController();
    EXPECT_EQ(nav().topViewController(), first) << "the same markers screen";
    EXPECT_EQ(nav().topViewController()->title(), "Markers");
    nav().popViewController(false);
  }
  ASSERT_TRUE(finger().tapRow(topics->tableView(), {0, 2}));
  EXPECT_EQ(nav().topViewController(), OVStarPrefsViewController::getObject());
  nav().popViewController(false);
  // No row 12 shows to be tapped, so the list is asked for it directly.
  topics->didSelectRow(topics->tableView(), {0, 12});
  EXPECT_EQ(nav().viewControllers().size(), 1u) << "a row past the table opens nothing";
}

TEST_F(SettingsTest, ThePreferencesManagerFloatsTheWindowOnATabletAndPushesTheListOnAPhone) {
  OVSettingsWindow::registerMaker();
  // The manager outlives a test, so it is reset before, between the two layouts and at the end;
  // each half then starts with nothing shown.
  OVPrefsManager::resetForTesting();
  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 1024, 768});
  root().addSubview(host);
  OVPrefsManager::getObject().showView(host, nullptr);
  ASSERT_EQ(host->subviews().size(), 1u) << "the floating window";
  EXPECT_NE(dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController()), nullptr);
  OVPrefsManager::resetForTesting();

  usePhone(375);
  prefs().turnOff(OVPrefFlag::LargeScreenInterface);  // the phone layout
  // A plain controller stands in for the sky at the bottom of the stack. Its bar is hidden below,
  // so that a visible bar must be the manager's doing.
  auto main = std::make_shared<ov::kit::NavigationController>(std::make_shared<ov::kit::ViewController>());
  main->view()->setFrame({0, 0, 375, 667});
  root().addSubview(main->view());
  main->setNavigationBarHidden(true, false);
  OVPrefsManager::getObject().showView(host, main.get());
  EXPECT_EQ(main->topViewController()->title(), "Preferences");
  EXPECT_FALSE(main->isNavigationBarHidden());
  // Lets the push finish before the list is tapped.
  advance(0.5);
  // A screen over the list keeps the bar; back at the sky the bar goes and
  // the settings are saved.
  auto* list = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(finger().tapRow(list->tableView(), {0, 4}));
  advance(0.5);
  EXPECT_FALSE(main->isNavigationBarHidden());
  main->popViewController(false);
  // The flag changes after the first pop, with the list on top again, so the second pop, back to
  // the sky, is the one that has to save it.
  prefs().turnOn(OVPrefFlag::CelestialGrid);
  main->popViewController(false);
  EXPECT_TRUE(main->isNavigationBarHidden());
  // The settings are read afresh here, so the flag can be on only if closing the list wrote it
  // out.
  crashAndRelaunch(ov::Device::Idiom::Phone);
  EXPECT_TRUE(prefs().isOnIgnoringClear(OVPrefFlag::CelestialGrid)) << "closing the settings saved them";
  OVPrefsManager::resetForTesting();
  // Takes back the maker registered at the top, so later tests do not inherit it.
  OVPrefsWindow::registerMaker(nullptr);
}
