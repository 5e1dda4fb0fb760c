// The settings row table: what a row shows, how a tap switches its flag
// (the stored bit, also where the store's rules read it as off), what is
// announced, and the rows that open a chooser.

#include "SettingsFixture.h"

namespace {

// A screen with rows of the test's choosing, ending every tap in the base.
class RowsScreen : public OVPrefsViewController {
 public:
  std::vector<PrefsMenuEntry> rows;
  std::shared_ptr<ov::kit::ViewController> target;
  void viewDidLoad() override {
    OVPrefsViewController::viewDidLoad();
    m_MenuList = rows;
  }
  void selectRow(const PrefsMenuEntry& row) override { finalizeSelection(getCommandCode(row.command), target, false); }
};

PrefsMenuEntry row(const char* command, OVPrefFlag flag, bool earthOnly = false, bool inactive = false) {
  PrefsMenuEntry e = OVPrefsViewController::entry(command, command, flag, std::string("•about ") + command, earthOnly);
  if (inactive) e.inactive = 1;
  return e;
}

}  // namespace

TEST_F(SettingsTest, ARowShowsItsTextCheckAndStateForTheModeOfTheView) {
  auto viewpoint = std::make_shared<ScriptedViewpoint>();
  OVViewpointQueries::registerProvider(viewpoint);
  auto screen = std::make_shared<RowsScreen>();
  screen->rows = {row("plain", OVPrefFlag::ConstellationBorders), row("meridian", OVPrefFlag::Meridian, true),
                  row("news", OVPrefFlag::ObservatoryNews, false, true), row("both", OVPrefFlag::Horizon, true, true)};
  prefs().turnOn(OVPrefFlag::ConstellationBorders);
  for (OVPrefFlag off : {OVPrefFlag::Meridian, OVPrefFlag::Horizon, OVPrefFlag::ObservatoryNews}) prefs().turnOff(off);
  show(screen);

  struct Case {
    int majorMode;
    const char* command;
    const char* description;
    bool enabled, checked;
  };
  const Case cases[] = {
      {2, "plain", "•about plain", true, true},
      {2, "meridian", "•about meridian", true, false},
      {3, "meridian", "Feature not available in spaceflight mode", true, false},
      {2, "news", "Turn Clear off to be visible", false, false},
      {3, "both", "Turn Clear off to be visible", false, false},
  };
  for (const Case& c : cases) {
    viewpoint->majorMode = c.majorMode;
    screen->tableView().reloadData();
    OVPrefsCell2& cell = cellOf(*screen, c.command);
    EXPECT_EQ(cell.descLabel().text(), c.description) << c.command << " in mode " << c.majorMode;
    EXPECT_EQ(cell.isEnabled(), c.enabled) << c.command;
    EXPECT_EQ(cell.accessory(), c.checked ? OVPrefsCell2::kCheck : OVPrefsCell2::kNone) << c.command;
    cell.setHighlighted(true, false);
    EXPECT_FLOAT_EQ(cell.itemLabel().alpha(), c.enabled ? 1.0f : 0.35f) << c.command;
  }
}

TEST_F(SettingsTest, ATapSwitchesTheStoredBitAndAnnouncesWhatIsStored) {
  auto viewpoint = std::make_shared<ScriptedViewpoint>();
  OVViewpointQueries::registerProvider(viewpoint);
  auto screen = std::make_shared<RowsScreen>();
  screen->rows = {row("grid", OVPrefFlag::CelestialGrid),
                  row("meridian", OVPrefFlag::Meridian, true),
                  row("slew", OVPrefFlag::Slew),
                  row("flare", OVPrefFlag::LensFlare),
                  row("first", OVPrefFlag::ConstellationBorders),
                  row("first", OVPrefFlag::Asterisms)};
  show(screen);
  const bool barred = prefs().notAllowedInSpaceflight().isOn(OVPrefFlag::Meridian);
  ASSERT_TRUE(barred) << "the fixture needs a flag barred in spaceflight";

  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* command;
    OVPrefFlag flag;
    bool storedBefore;
    bool storedAfter;
  };
  const Case cases[] = {
      {"off to on", [] {}, "grid", OVPrefFlag::CelestialGrid, false, true},
      {"on to off", [] {}, "grid", OVPrefFlag::CelestialGrid, true, false},
      {"hidden by Clear: the stored bit turns off", [&] { prefs().turnOn(OVPrefFlag::Clear); }, "grid",
       OVPrefFlag::CelestialGrid, true, false},
      {"barred in spaceflight, stored on: turns off", [&] { viewpoint->majorMode = 3; }, "meridian",
       OVPrefFlag::Meridian, true, false},
      {"barred in spaceflight, stored off: turns on", [&] { viewpoint->majorMode = 3; }, "meridian",
       OVPrefFlag::Meridian, false, true},
      {"slewing while locked on an object: turns off", [&] { viewpoint->locked = true; }, "slew", OVPrefFlag::Slew,
       true, false},
      {"lens flare under AR and VR: turns off",
       [&] {
         prefs().turnOn(OVPrefFlag::AugmentedReality);
         prefs().turnOn(OVPrefFlag::VRSplitView);
       },
       "flare", OVPrefFlag::LensFlare, true, false},
      {"two rows of one command: the first one's flag", [] {}, "first", OVPrefFlag::ConstellationBorders, false, true},
  };
  for (const Case& c : cases) {
    viewpoint->majorMode = 2;
    viewpoint->locked = false;
    for (OVPrefFlag f : {OVPrefFlag::Clear, OVPrefFlag::AugmentedReality, OVPrefFlag::VRSplitView}) prefs().turnOff(f);
    c.storedBefore ? prefs().turnOn(c.flag) : prefs().turnOff(c.flag);
    c.setUp();
    changes.clear();
    tapRow(*screen, c.command);
    EXPECT_EQ(stored(c.flag), c.storedAfter) << c.what;
    ASSERT_EQ(changes.size(), 1u) << c.what;
    EXPECT_EQ(changes[0], (Change{"prefsChanged", OVPrefFlags::number(c.flag), c.storedAfter ? 1 : 0})) << c.what;
  }
  EXPECT_EQ(OVPrefFlags::number(screen->getCommandCode("nothing")), 0);
  EXPECT_FALSE(screen->isChecked("nothing", screen->menuList()));
}

TEST_F(SettingsTest, ARowThatOpensAScreenPushesItAndLeavesItsFlag) {
  auto screen = std::make_shared<RowsScreen>();
  const auto noFlag = static_cast<OVPrefFlag>(-1);  // a row that carries no flag
  screen->rows = {row("chooser", OVPrefFlag::LensFlareStyleChooser), row("nothing", noFlag)};
  screen->target = std::make_shared<OVParentTableViewController>();
  show(screen);
  prefs().turnOn(OVPrefFlag::LensFlareStyleChooser);
  tapRow(*screen, "chooser");
  EXPECT_TRUE(stored(OVPrefFlag::LensFlareStyleChooser));
  EXPECT_EQ(nav().topViewController(), screen->target);
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 87, 0}}));

  changes.clear();
  screen->target = nullptr;
  nav().popViewController(false);  // back to the rows: the chooser covered them
  tapRow(*screen, "nothing");
  EXPECT_TRUE(changes.empty()) << "a negative flag neither switches nor announces";

  // Without a navigation controller nothing shows, and the flag is still announced.
  auto alone = std::make_shared<RowsScreen>();
  alone->rows = {row("chooser", OVPrefFlag::LensFlareStyleChooser)};
  alone->target = std::make_shared<OVParentTableViewController>();
  alone->view()->setFrame({0, 0, 320, 600});
  root().addSubview(alone->view());
  changes.clear();
  tapRow(*alone, "chooser");
  EXPECT_EQ(alone->target->navigationController(), nullptr);
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 87, 0}}));
}

// A row below the table's foot is dragged into view before it is tapped, as
// a user would do it; the drag switches none of the rows it passes over.
TEST_F(SettingsTest, ARowOutOfViewIsDraggedInAndTapped) {
  const OVPrefFlag flags[] = {OVPrefFlag::ConstellationBorders,
                              OVPrefFlag::Meridian,
                              OVPrefFlag::CelestialGrid,
                              OVPrefFlag::StarNames,
                              OVPrefFlag::StarTags,
                              OVPrefFlag::DeepStars,
                              OVPrefFlag::Slew,
                              OVPrefFlag::SoundEffects,
                              OVPrefFlag::LensFlare,
                              OVPrefFlag::Asterisms};
  auto screen = std::make_shared<RowsScreen>();
  std::vector<std::string> commands;
  for (OVPrefFlag flag : flags) {
    commands.push_back("row " + std::to_string(commands.size()));
    screen->rows.push_back(row(commands.back().c_str(), flag));
    prefs().turnOff(flag);
  }
  show(screen);
  nav().view()->setFrame({0, 0, 320, 200});
  ov::kit::TableView& table = screen->tableView();
  table.layoutIfNeeded();
  ASSERT_GT(table.rectForRow({0, 9}).y, table.bounds().maxY()) << "the last row is out of view";
  tapRow(*screen, commands.back());
  EXPECT_GT(table.contentOffset().y, 0) << "the table was dragged";
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(stored(flags[i]), i + 1 == commands.size()) << commands[i];
}

TEST_F(SettingsTest, AChangeIsInTheSavedSettingsAtOnceSoACrashKeepsIt) {
  auto screen = std::make_shared<RowsScreen>();
  screen->rows = {row("grid", OVPrefFlag::CelestialGrid)};
  show(screen);
  tapRow(*screen, "grid");
  crashAndRelaunch();
  EXPECT_TRUE(prefs().isOnIgnoringClear(OVPrefFlag::CelestialGrid));
}

TEST_F(SettingsTest, TheCellsMarkFollowsItsKindWhenTheTableReusesIt) {
  auto cell = OVPrefsCell2::makeCell();
  cell->setAccessory(OVPrefsCell2::kChevron);
  auto chevron = cell->accessoryImageView()->image();
  cell->setAccessory(OVPrefsCell2::kNone);
  EXPECT_EQ(cell->accessoryView(), nullptr);
  cell->setAccessory(OVPrefsCell2::kCheck);
  ASSERT_NE(cell->accessoryView(), nullptr);
  EXPECT_NE(cell->accessoryImageView()->image(), chevron) << "a reused cell shows the check, not its old chevron";
  cell->setAccessory(9);
  EXPECT_EQ(cell->accessory(), OVPrefsCell2::kCheck) << "an unknown kind changes nothing";
  EXPECT_NE(cell->accessoryImageView()->image(), nullptr) << "the check mark is a built-in image";
}
