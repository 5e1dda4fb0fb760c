// The hamburger button and the popup menus in the running program: a click
// opens the main menu where the manager puts it, rows post their names,
// Extras and Demos open from their rows, the title row closes everything,
// an open menu comes back at the next start, phones in landscape get the
// small menu, and a resized window keeps menu and button inside.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <cstdlib>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "support/PixelProbe.h"
#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/RNCloseButton.h"
#include "core/RNBlurModalView.h"
#include "info/OVObjectDropdown.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVToolbarManager.h"

namespace N = OVNotificationName;

namespace {

using menurows::menus;
using menurows::openMainMenu;
using menurows::rowPoint;
using menurows::tapMenuPath;

bool inside(ov::kit::Rect r, float w, float h) { return r.x >= 0 && r.y >= 0 && r.maxX() <= w && r.maxY() <= h; }

void resizeAndSettle(ShellHarness& shell, int w, int h) {
  shell.resize(w, h);
  shell.frames(70);
}

}  // namespace

TEST(MenusEndToEnd, HamburgerOpensTheMenuAndRowsAct) {
  unsetenv("ORVANE_DEVELOPER");
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  auto button = OVToolbarManager::getObject().hamburgerButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), (ov::kit::Rect{930, 94, 47, 47}));
  EXPECT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus));

  std::vector<std::string> posted;
  ov::ObserverToken token;
  token.observe({N::showFindDialog, N::demo, N::mainMenuXButtonSelected},
                [&](const ov::Notification& n) { posted.emplace_back(n.name); });
  auto main = openMainMenu(shell);
  ASSERT_TRUE(main);
  EXPECT_EQ(main, menus().mainMenuLarge());
  EXPECT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus));
  // At its launch place: 0.1 of the width from the right (held 10 points in)
  // and 0.1 of the height down, clear of the top bar.
  const ov::kit::Rect f = main->getFrame();
  EXPECT_NEAR(f.maxX(), 1024 - 10, 0.5);
  EXPECT_NEAR(f.y, 76.8 + 0.5, 0.5);
  EXPECT_FLOAT_EQ(button->presentedAlpha(), 0);

  ASSERT_TRUE(tapMenuPath(shell, {"Find"}, 2));
  EXPECT_EQ(posted, std::vector<std::string>{N::showFindDialog});

  // Extras opens beside its row with an arrow, Demos beside Extras.
  ASSERT_TRUE(tapMenuPath(shell, {"Extras"}, 30));
  auto extras = menus().extrasMenu();
  ASSERT_TRUE(extras && extras->isShown());
  // The developer rows only with ORVANE_DEVELOPER=1 (DeveloperMenuEndToEnd).
  for (const char* row : {N::adjustSkyImageTool, N::testSomethingB, N::testSomethingC})
    EXPECT_EQ(extras->rowNamed(row), nullptr) << row;
  EXPECT_NE(extras->kxMenu().getView()->arrowDirection(), KxMenuView::kArrowNone);
  ASSERT_TRUE(tapMenuPath(shell, {"Extras", "Demos"}, 30));
  auto demos = menus().demoSelectionMenu();
  ASSERT_TRUE(demos && demos->isShown());
  if (const char* dir = std::getenv("ORVANE_MENU_PICTURE")) shell.picture().savePNG(dir);

  // A Demos row plays its demo; its flight closes the Demos, Extras and
  // the main menu as the title row does, and the button returns.
  ASSERT_TRUE(tapMenuPath(shell, {"Extras", "Demos", "Moon Map"}));
  EXPECT_NE(std::find(posted.begin(), posted.end(), N::demo), posted.end());
  EXPECT_FALSE(demos->isShown());
  EXPECT_FALSE(extras->isShown());
  EXPECT_FALSE(main->isShown());
  EXPECT_NE(std::find(posted.begin(), posted.end(), N::mainMenuXButtonSelected), posted.end());
  EXPECT_FLOAT_EQ(button->presentedAlpha(), 0.5f);

  // Opened again, its title row closes the main menu and Extras.
  ASSERT_EQ(openMainMenu(shell), main);
  ASSERT_TRUE(tapMenuPath(shell, {"Extras"}, 30));
  ASSERT_TRUE(extras->isShown());
  shell.click(rowPoint(*main, ""));
  shell.frames(40);
  EXPECT_FALSE(main->isShown());
  EXPECT_FALSE(extras->isShown());
  EXPECT_EQ(posted.back(), N::mainMenuXButtonSelected);
  EXPECT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus));
  EXPECT_FLOAT_EQ(button->presentedAlpha(), 0.5f);
}

TEST(MenusEndToEnd, AnOpenMenuComesBackAtTheNextStart) {
  ShellHarness shell(1024, 768);
  // The settings of a run that quit with the menu open.
  initAppState();
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  OVPrefs::getObject().savePrefs();
  OVPrefs::resetForTesting();
  resetAppStateForTesting();
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(40);
  ASSERT_TRUE(menus().mainMenuCurrent());
  EXPECT_TRUE(menus().mainMenuCurrent()->isShown());
  EXPECT_FLOAT_EQ(OVToolbarManager::getObject().hamburgerButton()->alpha(), 0);
}

TEST(MenusEndToEnd, PhoneInLandscapeShowsTheSmallMenu) {
  ShellHarness shell(667, 375, {}, true);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  EXPECT_NEAR(OVToolbarManager::getObject().hamburgerButton()->frame().x, 667 - 188.0 / 3, 1e-3);
  openMainMenu(shell);
  ASSERT_TRUE(menus().mainMenuCurrent());
  EXPECT_EQ(menus().mainMenuCurrent(), menus().mainMenuSmall());
  EXPECT_EQ(menus().mainMenuCurrent()->menuItems().size(), 5u);
  EXPECT_TRUE(inside(menus().mainMenuCurrent()->getFrame(), 667, 375));
}

TEST(MenusEndToEnd, ResizeKeepsMenuAndButtonInside) {
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  openMainMenu(shell);
  auto button = OVToolbarManager::getObject().hamburgerButton();
  for (auto [w, h] : {std::pair{800, 600}, std::pair{1280, 720}, std::pair{600, 800}}) {
    resizeAndSettle(shell, w, h);
    auto main = menus().mainMenuCurrent();
    ASSERT_TRUE(main->isShown()) << w;
    EXPECT_TRUE(inside(main->getFrame(), w, h)) << w << " " << main->getFrame().x << "," << main->getFrame().y;
    EXPECT_TRUE(inside(button->frame(), w, h)) << w;
    // The button keeps its distances to the top and right edges.
    EXPECT_FLOAT_EQ(button->frame().x, w - 94.0f) << w;
    EXPECT_FLOAT_EQ(button->frame().y, 94) << w;
  }
}

namespace {

RNBlurModalView* shownAlert(ov::kit::View& v) {
  if (v.isHidden() || v.alpha() <= 0) return nullptr;
  if (auto* a = dynamic_cast<RNBlurModalView*>(&v)) return a;
  for (const auto& sub : v.subviews())
    if (auto* a = shownAlert(*sub)) return a;
  return nullptr;
}

void textsIn(const ov::kit::View& v, std::string& out) {
  if (const auto* label = dynamic_cast<const ov::kit::Label*>(&v)) out += label->text() + "\n";
  for (const auto& sub : v.subviews()) textsIn(*sub, out);
}

// Marks a shipped catalogue object a favourite as its star in a pick popup does.
void markFavourite(int64_t uuid) {
  OVDatabaseManager* catalogue = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
  ASSERT_NE(catalogue, nullptr);
  std::optional<ObjectRecord> record = catalogue->getDataWithUUID(uuid);
  ASSERT_TRUE(record) << uuid;
  ov::Dict attributes = OVAttributedObjectsManager::mapFullDataComplementToAttributes(*record);
  attributes["favorite"] = int64_t{1};
  ov::NotificationCenter::defaultCenter().post(N::userChangedFavorite, std::move(attributes));
}

}  // namespace

// Main menu > Favorites with no favourites says so; with two it shows the
// favourites menu unfolded, a tile and name for each, and again hides it.
TEST(MenusEndToEnd, TheFavoritesRowSaysThereAreNoneOrShowsThem) {
  unsetenv("ORVANE_DEVELOPER");
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  ovtest::ScreenFinger finger = shell.finger();
  auto main = openMainMenu(shell);
  ASSERT_TRUE(main);
  ov::kit::View& root = *ov::kit::Screen::main().rootView();
  auto tapFavorites = [&] { EXPECT_TRUE(tapMenuPath(shell, {"Favorites"}, 60)); };

  // None: the alert, closed by its close button.
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    ASSERT_EQ(shownAlert(root), nullptr);
    tapFavorites();
    RNBlurModalView* alert = shownAlert(root);
    ASSERT_NE(alert, nullptr) << "no favourites: the user is told";
    std::string texts;
    textsIn(*alert, texts);
    EXPECT_NE(texts.find("You need to select some favorites first"), std::string::npos) << texts;
    ASSERT_TRUE(alert->dismissButton());
    EXPECT_TRUE(finger.tap(*alert->dismissButton()));
    shell.frames(60);
  }
  EXPECT_EQ(shownAlert(root), nullptr);

  // Two: the favourites menu shows them, unfolded, within the window.
  markFavourite(10224);  // M31
  markFavourite(11976);  // M42
  shell.frames(10);
  ASSERT_TRUE(main->isShown());
  tapFavorites();
  EXPECT_EQ(shownAlert(root), nullptr);
  const auto& slot = OVDisplayManager::getObject().favoritesDropdown();
  ASSERT_TRUE(slot);
  auto dropdown = std::dynamic_pointer_cast<OVObjectDropdown>(slot->view());
  ASSERT_TRUE(dropdown);
  EXPECT_TRUE(dropdown->isDescendantOf(&root));
  EXPECT_FALSE(dropdown->isHidden());
  EXPECT_FLOAT_EQ(dropdown->presentedAlpha(), 1.0f);
  EXPECT_TRUE(dropdown->isDeployed());
  ASSERT_EQ(dropdown->tiles().size(), 2u);
  std::string names;
  for (const auto& tile : dropdown->tiles()) {
    EXPECT_TRUE(ovtest::ScreenFinger::reaches(*tile)) << "a tile shows where a tap reaches it";
    EXPECT_GT(tile->presentedAlpha(), 0.9f);
    const ov::kit::Point c = ovtest::ScreenFinger::centreOf(*tile);
    EXPECT_TRUE(c.x > 0 && c.y > 0 && c.x < 1024 && c.y < 768);
    ASSERT_TRUE(tile->label());
    names += tile->label()->text() + ";";
  }
  EXPECT_NE(names.find("M31"), std::string::npos) << names;
  EXPECT_NE(names.find("M42"), std::string::npos) << names;

  // Again: it goes.
  tapFavorites();
  EXPECT_TRUE(dropdown->isHidden() || dropdown->presentedAlpha() == 0);
  EXPECT_EQ(shownAlert(root), nullptr);
}

namespace {

// The view and every view above it drawn: none hidden, none faded out.
bool drawn(const ov::kit::View& v) {
  for (const ov::kit::View* p = &v; p; p = p->superview())
    if (p->isHidden() || p->presentedAlpha() <= 0.01f) return false;
  return true;
}

// Pixels of a window rectangle brighter than a dark sky.
int namePixelsLit(const ov::Image& picture, ov::kit::Rect r) {
  int n = 0;
  ovtest::forEachPixelIn(picture, r.x, r.y, r.width, r.height, [&](int x, int y) {
    const uint8_t* p = picture.pixel(x, y);
    if (std::max({p[0], p[1], p[2]}) > 80) ++n;
  });
  return n;
}

}  // namespace

// The favourites menu unfolded from the main menu folds with a tap on its
// launch button: its tiles and their names leave the screen, nothing is
// left stacked under the button, and a second tap brings them back. On a
// black sky, in a wide window and on a portrait phone.
TEST(MenusEndToEnd, FoldingTheFavouritesLeavesNoTileOnTheScreen) {
  unsetenv("ORVANE_DEVELOPER");
  for (const WindowKind& c : kWideAndPhone) {
    SCOPED_TRACE(c.what);
    ShellHarness shell(c.width, c.height, {}, c.phone);
    shell.emptyLayersBut();
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    markFavourite(10224);  // M31
    markFavourite(11976);  // M42
    shell.frames(10);
    ovtest::ScreenFinger finger = shell.finger();
    auto main = openMainMenu(shell);
    ASSERT_TRUE(main);
    ASSERT_TRUE(tapMenuPath(shell, {"Favorites"}, 60));
    // The main menu closes by its title's cross, so nothing covers the favourites.
    const ShellHarness::Point cross = rowPoint(*main, "");
    finger.tapAt({cross.x, cross.y});
    shell.frames(40);
    ASSERT_FALSE(main->isShown());
    const auto& slot = OVDisplayManager::getObject().favoritesDropdown();
    ASSERT_TRUE(slot);
    auto dropdown = std::dynamic_pointer_cast<OVObjectDropdown>(slot->view());
    ASSERT_TRUE(dropdown && dropdown->isDeployed());
    ASSERT_EQ(dropdown->tiles().size(), 2u);
    for (const auto& tile : dropdown->tiles()) ASSERT_TRUE(drawn(*tile)) << "unfolded";

    for (int time = 0; time < 2; ++time) {
      SCOPED_TRACE(time);
      OVButton& launch = dropdown->launchButton(1).alpha() > dropdown->launchButton(2).alpha()
                             ? dropdown->launchButton(1)
                             : dropdown->launchButton(2);
      ASSERT_TRUE(finger.tap(launch)) << "the launch button shows where a tap reaches it";
      shell.frames(60);
      ASSERT_FALSE(dropdown->isDeployed());
      for (const auto& tile : dropdown->tiles()) {
        EXPECT_FALSE(drawn(*tile)) << "a folded tile leaves the screen";
        EXPECT_FALSE(ovtest::ScreenFinger::reaches(*tile)) << "and takes no tap";
      }
      // Where the folded tiles' names would stand, right of the button's own
      // caption: the black sky.
      const ov::kit::Rect tile = frameInWindow(*dropdown->tiles()[0]);
      const ov::kit::Rect names{tile.x + 100, tile.y, 4 * tile.width, tile.height};
      const ov::Image picture = shell.picture();
      keepPicture(picture, std::string("favourites-folded-") + (c.phone ? "phone" : "wide"));
      EXPECT_EQ(namePixelsLit(picture, names), 0) << "no name left under the button";

      ASSERT_TRUE(finger.tap(launch));
      shell.frames(60);
      ASSERT_TRUE(dropdown->isDeployed());
      for (const auto& tile : dropdown->tiles()) EXPECT_TRUE(drawn(*tile)) << "unfolded again";
    }
  }
}

namespace {

// Where the main menu and its button are after the window took each size
// in turn through the shell's resize path, the menu opened at the first
// size and kept open.
struct MenuPlaces {
  ov::kit::Rect menu, button, reopened;
};

MenuPlaces placesAfter(const std::vector<std::pair<int, int>>& sizes) {
  MenuPlaces places;
  ShellHarness shell(sizes.front().first, sizes.front().second);
  shell.showToolbar();
  EXPECT_TRUE(shell.start());
  shell.frames(5);
  auto main = openMainMenu(shell);
  EXPECT_TRUE(main);
  if (!main) return places;
  for (size_t i = 1; i < sizes.size(); ++i) resizeAndSettle(shell, sizes[i].first, sizes[i].second);
  main = menus().mainMenuCurrent();
  places.menu = main->getFrame();
  shell.click(rowPoint(*main, ""));
  shell.frames(40);
  EXPECT_FALSE(main->isShown());
  places.button = OVToolbarManager::getObject().hamburgerButton()->frame();
  if (auto again = openMainMenu(shell)) places.reopened = again->getFrame();
  return places;
}

}  // namespace

// After any series of window sizes the main menu (kept open, and opened
// again) and its button are where a fresh start at the last size puts them.
// The menu used to keep the place the smaller window had held it in, as a
// fraction of the width: 1280 wide, then 600, then 1280 again, it opened
// some 200 points in from the right edge, and further in at each resize.
TEST(MenusEndToEnd, AfterAnySeriesOfSizesTheMenuAndButtonAreWhereAFreshStartPutsThem) {
  const std::vector<std::vector<std::pair<int, int>>> series = {
      {{1280, 800}, {600, 800}, {1280, 800}},
      {{1280, 800}, {800, 600}, {1024, 768}, {600, 900}, {1400, 900}, {700, 500}, {1280, 800}},
      {{1024, 768}, {1280, 800}, {480, 360}, {1024, 768}},
  };
  std::map<std::pair<int, int>, MenuPlaces> fresh;
  for (const auto& sizes : series) {
    std::string name;
    for (const auto& [w, h] : sizes) name += std::to_string(w) + "x" + std::to_string(h) + " ";
    SCOPED_TRACE(name);
    const std::pair<int, int> last = sizes.back();
    if (!fresh.count(last)) fresh[last] = placesAfter({last});
    const MenuPlaces& start = fresh[last];
    const MenuPlaces after = placesAfter(sizes);
    EXPECT_EQ(after.menu, start.menu) << "at " << after.menu.x << "," << after.menu.y << ", a fresh start's at "
                                      << start.menu.x << "," << start.menu.y;
    EXPECT_EQ(after.reopened, start.reopened) << "opened again at " << after.reopened.x << "," << after.reopened.y;
    EXPECT_EQ(after.button, start.button);
    EXPECT_TRUE(inside(after.menu, static_cast<float>(last.first), static_cast<float>(last.second)));
  }
}
