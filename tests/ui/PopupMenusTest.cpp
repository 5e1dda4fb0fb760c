// The main menu, its Extras and Demos submenus and their manager, over the
// shipped menu files and "menuMapper.plist".

#include <gtest/gtest.h>

#include <algorithm>

#include "MenusFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "ui/KxMenu.h"
#include "ui/KxMenuView.h"
#include "ui/OVPopupMainMenuManager.h"

namespace N = OVNotificationName;

namespace {

class PopupMenusTest : public MenusTest {
 protected:
  OVPopupMainMenuManager& manager() {
    if (!m_Manager) m_Manager = std::make_unique<OVPopupMainMenuManager>(ov::kit::Point{0.1f, 0.1f});
    return *m_Manager;
  }
  // Opens the main menu and lets its opening end.
  OVPopupMainToolbarMenu& openMain() {
    manager().show();
    advance(0.3);
    return *manager().mainMenuCurrent();
  }
  // A tap where the row shows, through the screen (the menu's opening or
  // a submenu's has ended first).
  void tapRow(OVPopupMenu& menu, const KxMenuItem& row) {
    ASSERT_TRUE(menu.kxMenu().getView() && menu.isShown()) << "a menu not shown takes no tap";
    const KxMenuView& view = *menu.kxMenu().getView();
    ASSERT_TRUE(view.contentView());
    // A minimised panel shows only the rows' icon column.
    const float x = std::min(row.frame.midX(), view.contentView()->width() / 2);
    const ov::kit::Point at = view.contentView()->convertToWindow({x, row.frame.midY()});
    const ov::kit::View* hit = ovtest::ScreenFinger::viewAt(at);
    EXPECT_TRUE(hit && hit->isDescendantOf(view.contentView().get())) << row.title << ": another view is over the row";
    finger().tapAt(at);
  }
  void choose(OVPopupMenu& menu, const std::string& name) {
    auto row = menu.rowNamed(name);
    ASSERT_TRUE(row) << name;
    tapRow(menu, *row);
  }
  void chooseTitle(OVPopupMenu& menu) { tapRow(menu, *menu.menuItems().front()); }
  // Opens Extras from the main menu, then Demos from Extras.
  void openSubmenus() {
    OVPopupMainToolbarMenu& main = openMain();
    choose(main, "extras");
    advance(0.3);
    choose(*manager().extrasMenu(), "demos");
    advance(0.3);
  }
  void TearDown() override {
    m_Manager.reset();
    MenusTest::TearDown();
  }
  std::unique_ptr<OVPopupMainMenuManager> m_Manager;
};

}  // namespace

TEST_F(PopupMenusTest, MainMenuRowsPostTheirMappedNames) {
  OVPopupMainToolbarMenu& main = openMain();
  // The title row shows the edition's name; rows follow the file.
  EXPECT_TRUE(main.menuItems().front()->isTitleItem);
  EXPECT_EQ(main.menuItems().size(), 10u);
  watch({N::showFindDialog, N::showWUFromObservatory, N::showPlanetariumClock, N::showFavoritesMenu, N::showPrefs,
         N::showHelp, N::showNSNList, N::overviewOn});
  struct Case {
    const char* row;
    const char* posted;
  } cases[] = {{"find", N::showFindDialog},
               {"whatsup", N::showWUFromObservatory},
               {"clock", N::showPlanetariumClock},
               {"favorites", N::showFavoritesMenu},
               {"settings", N::showPrefs},
               {"help", N::showHelp},
               {"news", N::showNSNList}};
  for (const Case& c : cases) {
    notes.clear();
    choose(main, c.row);
    ASSERT_EQ(noteNames(), std::vector<std::string>{c.posted}) << c.row;
    EXPECT_EQ(notes[0].object, main.rowNamed(c.row).get());
    EXPECT_TRUE(notes[0].hasInfo && notes[0].info.empty());
  }
  // Rows keep the menu open.
  EXPECT_TRUE(main.isShown());
}

TEST_F(PopupMenusTest, TitleRowClosesTheMenuAndTheSubmenusNotTornOff) {
  openSubmenus();
  auto extras = manager().extrasMenu();
  auto demos = manager().demoSelectionMenu();
  ASSERT_TRUE(extras->isShown());
  ASSERT_TRUE(demos->isShown());
  // Extras shows to the left of the main menu with its arrow on the right.
  EXPECT_EQ(extras->kxMenu().getView()->arrowDirection(), KxMenuView::kArrowRight);
  EXPECT_LE(extras->getFrame().x, manager().mainMenuCurrent()->getFrame().x);

  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  watch({N::popupMenuDismissed, N::mainMenuXButtonSelected});
  chooseTitle(*manager().mainMenuCurrent());
  EXPECT_FALSE(manager().mainMenuCurrent()->isShown());
  EXPECT_FALSE(extras->isShown());
  EXPECT_FALSE(demos->isShown());
  EXPECT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus));
  // One cascade: main, then Extras (Demos posts no dismissal), then the title row's news.
  EXPECT_EQ(noteNames(),
            (std::vector<std::string>{N::popupMenuDismissed, N::popupMenuDismissed, N::mainMenuXButtonSelected}));

  // Torn off by a drag, Demos stays when its parents close and when a demo is chosen.
  openSubmenus();
  demos->beginDragging();
  EXPECT_TRUE(demos->isTornOff());
  EXPECT_EQ(demos->kxMenu().getView()->arrowDirection(), KxMenuView::kArrowNone);
  chooseTitle(*manager().mainMenuCurrent());
  EXPECT_FALSE(extras->isShown());
  EXPECT_TRUE(demos->isShown());
  choose(*demos, "demo");
  EXPECT_TRUE(demos->isShown());
  // Its own title row ends the tear-off and closes it.
  chooseTitle(*demos);
  EXPECT_FALSE(demos->isTornOff());
  EXPECT_FALSE(demos->isShown());
}

TEST_F(PopupMenusTest, SubmenuShownAgainClosesOnce) {
  openSubmenus();
  auto extras = manager().extrasMenu();
  extras->showAtPoint({600, 200}, nullptr, nullptr, false);
  extras->showAtPoint({600, 200}, nullptr, nullptr, false);
  advance(0.3);
  watch({N::popupMenuDismissed});
  manager().mainMenuCurrent()->dismissMenu();
  EXPECT_EQ(notes.size(), 2u);  // the main menu's and the Extras' own
}

TEST_F(PopupMenusTest, ExtrasRows) {
  openSubmenus();
  auto extras = manager().extrasMenu();
  watch({N::prefsChanged, N::demo, N::overviewOn, N::showWUFromObservatory, N::presentationMode, N::updatedVRMode,
         N::overviewLegendOn, N::showOnboarding});
  // The Moon map: lunar features on (posting nothing), then "prefsChanged", then the demo.
  OVPrefs::getObject().turnOff(OVPrefFlag::LunarFeatureLabels);
  choose(*extras, "moonmap");
  EXPECT_TRUE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::LunarFeatureLabels));
  ASSERT_EQ(noteNames(), (std::vector<std::string>{N::prefsChanged, N::demo}));
  EXPECT_EQ(notes[0].object, nullptr);
  EXPECT_EQ(notes[1].info.at("demoFileName").toString(), "moonMapDemo");
  // The Moon map's flight starts at once: the main menu and its submenus close.
  advance(0.5);
  EXPECT_FALSE(manager().mainMenuCurrent()->isShown());
  EXPECT_FALSE(extras->isShown());
  openSubmenus();
  notes.clear();

  struct Case {
    const char* row;
    const char* posted;
  } cases[] = {{"overview", N::overviewOn},
               {"presentationMode", N::presentationMode},
               {"updatedVRMode", N::updatedVRMode},
               {"overviewLegendOn", N::overviewLegendOn},
               {"showOnboarding", N::showOnboarding}};
  for (const Case& c : cases) {
    notes.clear();
    choose(*extras, c.row);
    EXPECT_EQ(noteNames(), std::vector<std::string>{c.posted}) << c.row;
    EXPECT_TRUE(extras->isShown()) << c.row;
  }
  // What's Up closes the menu first.
  notes.clear();
  choose(*extras, "whatsup");
  EXPECT_EQ(noteNames(), std::vector<std::string>{N::showWUFromObservatory});
  EXPECT_FALSE(extras->isShown());
}

// Extras > Presentation Mode, tapped where it shows: each tap flips flag 131
// and tells the display manager, which follows the flag.
TEST_F(PopupMenusTest, PresentationModeRowTogglesItsFlag) {
  OVPopupMainToolbarMenu& main = openMain();
  auto f = finger();
  auto tapRow = [&](OVPopupMenu& menu, const std::string& name) {
    const KxMenuView& view = *menu.kxMenu().getView();
    const auto& items = view.menuItems();
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i->name == name; });
    ASSERT_NE(it, items.end()) << name;
    const auto& rowView = view.contentView()->subviews()[static_cast<size_t>(it - items.begin())];
    EXPECT_TRUE(f.tap(*rowView)) << name;
    advance(0.3);
  };
  tapRow(main, "extras");
  auto extras = manager().extrasMenu();
  ASSERT_TRUE(extras && extras->isShown());
  OVPrefs::getObject().turnOff(OVPrefFlag::PresentationMode);
  watch({N::presentationMode});
  for (bool expect : {true, false, true}) {
    notes.clear();
    tapRow(*extras, "presentationMode");
    EXPECT_EQ(OVPrefs::getObject().isOn(OVPrefFlag::PresentationMode), expect);
    EXPECT_EQ(noteNames(), std::vector<std::string>{N::presentationMode});
  }
}

TEST_F(PopupMenusTest, DemosRowsPlay) {
  openSubmenus();
  auto demos = manager().demoSelectionMenu();
  watch({N::demo, N::updatedVRMode});
  choose(*demos, "demo");
  ASSERT_EQ(noteNames(), std::vector<std::string>{N::demo});
  EXPECT_EQ(notes[0].info.at("demoFileName").toString(), "moonMapDemo");
  EXPECT_FALSE(demos->isShown());

  // A row without a file name asks for a demo without one (the player plays nothing).
  openSubmenus();
  notes.clear();
  demos->rowNamed("demo")->userInfo.reset();
  choose(*demos, "demo");
  ASSERT_EQ(noteNames(), std::vector<std::string>{N::demo});
  EXPECT_TRUE(notes[0].hasInfo);
  EXPECT_EQ(notes[0].info.count("demoFileName"), 0u);

  openSubmenus();
  notes.clear();
  choose(*demos, "vr");
  EXPECT_EQ(noteNames(), std::vector<std::string>{N::updatedVRMode});
}

TEST_F(PopupMenusTest, MinimizeFlipsFlag125) {
  OVPopupMainToolbarMenu& main = openMain();
  const float wide = main.getFrame().width;
  OVPrefs::getObject().turnOff(OVPrefFlag::MainMenuMinimised);
  watch({N::minimizeMainPopupmenu, N::prefsChanged});
  choose(main, "minimize");
  EXPECT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::MainMenuMinimised));
  // The shipped map asks the menu to shrink at once.
  EXPECT_EQ(noteNames(), std::vector<std::string>{N::minimizeMainPopupmenu});
  advance(0.6);
  EXPECT_FLOAT_EQ(main.getFrame().width, 50);
  choose(main, "minimize");
  advance(0.6);
  EXPECT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::MainMenuMinimised));
  EXPECT_FLOAT_EQ(main.getFrame().width, wide);

  // Without a map entry the row only flips the flag.
  auto bare = OVPopupMainToolbarMenu::initWithFile("mainSmallPopupMenu");
  const_cast<ov::Dict&>(bare->menuMapper()).erase("minimize");
  bare->showAtPoint({500, 300}, nullptr, nullptr, false);
  advance(0.3);
  notes.clear();
  choose(*bare, "minimize");
  EXPECT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::MainMenuMinimised));
  EXPECT_TRUE(notes.empty());
}

TEST_F(PopupMenusTest, DraggedMainMenuSettlesAndKeepsItsPlace) {
  OVPopupMainToolbarMenu& main = openMain();
  // The first showing lies inside the screen, below the top bar.
  const ov::kit::Rect first = main.getFrame();
  EXPECT_LE(first.maxX(), 1024 - 10 + 0.01f);
  EXPECT_GE(first.y, 60);

  main.moveToPoint({40, 30});
  advance(0.6);
  main.doneDragging(main.getFrame());
  advance(0.6);
  EXPECT_EQ(main.getFrame().origin(), (ov::kit::Point{75, 60}));
  EXPECT_NEAR(manager().menuLaunchPointPct().x, 1 - 75.0 / 1024, 1e-5);
  EXPECT_NEAR(manager().menuLaunchPointPct().y, 60.0 / 768, 1e-5);

  // A rotation with the menu open re-places it by its fractions (and clear
  // of the left edge again).
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  resizeTo(768, 1024);
  advance(0.6);
  EXPECT_NEAR(main.getFrame().x, 75, 0.5);
  EXPECT_NEAR(main.getFrame().y, 60.0 / 768 * 1024, 0.5);
}

TEST_F(PopupMenusTest, ReopensAtLaunchWhenItWasOpen) {
  manager();
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  ov::NotificationCenter::defaultCenter().post(N::doneLaunching);
  advance(0.3);
  ASSERT_TRUE(manager().mainMenuCurrent());
  EXPECT_TRUE(manager().mainMenuCurrent()->isShown());
}

TEST_F(PopupMenusTest, MenusByDeviceClassAndOrientation) {
  struct Case {
    const char* what;
    ov::Device::Idiom idiom;
    float scale, w, h;
    const char* main;  // "large", "medium", "small"
    size_t extrasRows;
  } cases[] = {
      {"tablet", ov::Device::Idiom::Tablet, 2, 1024, 768, "large", 9},
      {"phone at scale 3", ov::Device::Idiom::Phone, 3, 414, 896, "medium", 7},
      {"phone in portrait", ov::Device::Idiom::Phone, 2, 375, 667, "medium", 7},
      {"phone in landscape", ov::Device::Idiom::Phone, 2, 667, 375, "small", 7},
  };
  for (const Case& c : cases) {
    useDevice(c.idiom, c.scale, c.w, c.h);
    m_Manager.reset();
    manager().show();
    const auto& current = manager().mainMenuCurrent();
    const auto& expected = std::string(c.main) == "large"    ? manager().mainMenuLarge()
                           : std::string(c.main) == "medium" ? manager().mainMenuMedium()
                                                             : manager().mainMenuSmall();
    EXPECT_EQ(current, expected) << c.what;
    EXPECT_EQ(manager().extrasMenu()->menuItems().size(), c.extrasRows) << c.what;
    // Every main menu built hangs the Extras on its "extras" row.
    for (const auto& m : {manager().mainMenuLarge(), manager().mainMenuMedium(), manager().mainMenuSmall()})
      if (m) {
        EXPECT_EQ(m->rowNamed("extras")->subMenu, manager().extrasMenu()) << c.what;
      }
  }
  // A small phone swaps menus as it turns; Extras stays with the menu it was built under.
  useDevice(ov::Device::Idiom::Phone, 2, 375, 667);
  m_Manager.reset();
  manager().show();
  const OVPopupMenu* parent = manager().extrasMenu()->parentMenu();
  EXPECT_EQ(parent, manager().mainMenuMedium().get());
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  resizeTo(667, 375);
  EXPECT_EQ(manager().mainMenuCurrent(), manager().mainMenuSmall());
  EXPECT_EQ(manager().extrasMenu()->parentMenu(), parent);
}

TEST_F(PopupMenusTest, TornOffDemosKeepsItsDistancesToTheEdges) {
  openSubmenus();
  auto demos = manager().demoSelectionMenu();
  demos->beginDragging();
  demos->moveToPoint({700, 400});
  advance(0.6);
  demos->doneDragging(demos->getFrame());
  const ov::kit::Size size = demos->getFrame().size();
  // A true rotation: the orientation's origin.
  const ov::kit::Point portrait = demos->portraitLocation();
  resizeTo(768, 1024);
  advance(0.6);
  EXPECT_EQ(demos->getFrame().origin(), portrait);
  EXPECT_EQ(portrait, (ov::kit::Point{768 - 324, 1024 - 368}));
  // Any other size: as far from the right and bottom edges, inside the window.
  resizeTo(1200, 900);
  advance(0.6);
  EXPECT_EQ(demos->getFrame().origin(), (ov::kit::Point{1200 - 324, 900 - 368}));
  resizeTo(400, 300);
  advance(0.6);
  const ov::kit::Point inside{std::clamp(400.0f - 324, 0.0f, 400 - size.width),
                              std::max(0.0f, std::min(300.0f - 368, 300 - size.height))};
  EXPECT_EQ(demos->getFrame().origin(), inside);
}

TEST_F(PopupMenusTest, TranslucencyClearWindowsAndShyMode) {
  OVPopupMainToolbarMenu& main = openMain();
  const auto panel = main.kxMenu().getView();
  OVPrefs& prefs = OVPrefs::getObject();
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  struct Case {
    const char* what;
    bool translucent, clear;
    const char* note;
    float alpha;
  } cases[] = {
      {"translucency on", true, false, N::uiTranslucencyChanged, 0.75f},
      {"translucency off", false, false, N::uiTranslucencyChanged, 1.0f},
      {"clear windows", false, true, N::clearWindows, 0.0f},
      {"clear windows off", true, false, N::clearWindows, 0.75f},
  };
  for (const Case& c : cases) {
    c.translucent ? prefs.turnOn(OVPrefFlag::TranslucentMenus) : prefs.turnOff(OVPrefFlag::TranslucentMenus);
    c.clear ? prefs.turnOn(OVPrefFlag::FloatingWindowsCleared) : prefs.turnOff(OVPrefFlag::FloatingWindowsCleared);
    center.post(c.note);
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->presentedAlpha(), c.alpha) << c.what;
  }
  // Shy mode fades the panel out and back; a faded menu is not refitted on rotation.
  prefs.turnOff(OVPrefFlag::TranslucentMenus);
  center.post(N::enterShyMode);
  advance(0.6);
  EXPECT_FLOAT_EQ(panel->presentedAlpha(), 0);
  EXPECT_TRUE(main.fadable().isFaded(0));
  center.post(N::exitShyMode);
  advance(0.6);
  EXPECT_FLOAT_EQ(panel->presentedAlpha(), 1);
}
