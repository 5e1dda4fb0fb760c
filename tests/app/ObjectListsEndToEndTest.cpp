// The Find menu and its lists in the running program, driven by taps where
// the controls show: "showFindDialog" shows the menu, the Messier list aims
// the sky where an independent ephemeris puts M31, M42's disclosure opens
// its pane and its tray's favourite puts it in the favourites list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "SkyOracle.h"
#include "catalogue/OVFavoritesManager.h"
#include "catalogue/OVFindByNameController.h"
#include "catalogue/OVFindManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "info/OVDSOFindViewController.h"
#include "info/OVDataPaneManager.h"
#include "info/OVFavoritesList.h"
#include "info/OVFindViewController.h"
#include "info/OVSummmaryStripViewController.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextField.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVEmptyViewController.h"

namespace {

constexpr int kListsW = 640, kListsH = 480;

int rowNamed(const OVObjectListParentFindViewController& list, const std::string& name) {
  for (size_t i = 0; i < list.recordCount(); ++i)
    if (ov::getString(*list.recordAt({0, static_cast<int>(i)}), "bestname") == name) return static_cast<int>(i);
  return -1;
}

int entryTagged(const OVFindViewController& menu, const std::string& tag) {
  for (size_t i = 0; i < menu.entries().size(); ++i)
    if (ov::getString(menu.entries()[i], "idtag") == tag) return static_cast<int>(i);
  return -1;
}

OVFindCustomCell* cellOf(OVObjectListParentFindViewController& list, int row) {
  ov::kit::TableView& table = list.tableView();
  table.scrollToRow({0, row}, ov::kit::TableView::ScrollPosition::Top);
  table.layoutSubviews();
  return dynamic_cast<OVFindCustomCell*>(table.cellForRow({0, row}));
}

}  // namespace

TEST(ObjectListsEndToEnd, FindMessierAimsAtM31AndM42OpensItsPaneAndBecomesAFavourite) {
  ShellHarness shell(kListsW, kListsH);
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::UseDevicePosition, OVPrefFlag::FixedLocation, OVPrefFlag::CompassAiming})
    prefs.turnOff(flag);
  const skyoracle::Place m31 = skyoracle::place("M31");
  prefs.setLatLong(OVLocationHome, static_cast<float>(m31.latDeg * kRadiansPerDegree),
                   static_cast<float>(m31.lonDeg * kRadiansPerDegree), std::nullopt);
  ov::NotificationCenter::defaultCenter().post(
      OVNotificationName::commandURL,
      OVUtilsMisc::URLArgsToDictionary("orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1"));
  shell.frames(30);

  // The menu item's notification shows the Find menu in its window.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFindDialog);
  shell.frames(30);
  auto menu = OVFindViewController::getObject();
  ASSERT_NE(menu->navigationController(), nullptr);
  EXPECT_TRUE(menu->view()->isDescendantOf(ov::kit::Screen::main().rootView().get()));

  // Every list of the edition opens; the catalogues hold their objects.
  for (const ov::Dict& e : menu->entries()) {
    const std::string tag = ov::getString(e, "idtag").value_or("");
    if (tag != "favorites") {
      EXPECT_NE(OVFindViewController::controllerForTag(tag), nullptr) << tag;
    }
  }
  auto caldwell =
      std::dynamic_pointer_cast<OVDSOFindViewController>(OVFindViewController::controllerForTag("caldwell"));
  ASSERT_NE(caldwell, nullptr);
  caldwell->view();
  EXPECT_EQ(caldwell->recordCount(), 109u);

  ovtest::ScreenFinger finger = shell.finger();
  {
    ov::kit::TableView& rows = menu->tableView();
    rows.scrollToRow({0, entryTagged(*menu, "messier")}, ov::kit::TableView::ScrollPosition::Top);
    rows.layoutSubviews();
    ov::kit::TableViewCell* row = rows.cellForRow({0, entryTagged(*menu, "messier")});
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(finger.tap(*row)) << "the Messier row";
  }
  shell.frames(30);
  auto messier = std::dynamic_pointer_cast<OVDSOFindViewController>(menu->navigationController()->topViewController());
  ASSERT_NE(messier, nullptr);
  EXPECT_EQ(messier->title(), "Messier");
  ASSERT_EQ(messier->recordCount(), 110u);

  // M31: the main view ends on it as the ephemeris places it.
  const int m31Row = rowNamed(*messier, "M31");
  ASSERT_GE(m31Row, 0);
  OVFindCustomCell* m31Cell = cellOf(*messier, m31Row);
  ASSERT_NE(m31Cell, nullptr);
  EXPECT_TRUE(finger.tap(*m31Cell)) << "the M31 row";
  shell.frames(240);
  double ra = 0, dec = 0;
  OVViewpointManager::getObject().getRADecNew(0, ra, dec);
  const double separation = std::acos(std::clamp(
      std::sin(dec) * std::sin(m31.dec) + std::cos(dec) * std::cos(m31.dec) * std::cos(ra - m31.ra), -1.0, 1.0));
  EXPECT_LT(separation / kRadiansPerDegree, 0.1)
      << "view RA " << ra / kRadiansPerDegree / 15 << " h, Dec " << dec / kRadiansPerDegree << " deg";
  EXPECT_FALSE(prefs.isOn(OVPrefFlag::Clear)) << "the Clear mode is off";

  // M42: its disclosure pushes its pane.
  const int m42Row = rowNamed(*messier, "M42");
  ASSERT_GE(m42Row, 0);
  OVFindCustomCell* cell = cellOf(*messier, m42Row);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(finger.tap(cell->disclosureButton()));
  shell.frames(30);
  auto pane = std::dynamic_pointer_cast<OVDSODataViewController>(menu->navigationController()->topViewController());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->rowTexts(0)[0].substr(0, 6), "ID=M42");
  EXPECT_TRUE(finger.tap(menu->navigationController()->backButton()));
  shell.frames(30);
  ASSERT_EQ(menu->navigationController()->topViewController(), messier);

  // Its tray's favourite lists it under the favourites.
  cell = cellOf(*messier, m42Row);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(finger.tap(cell->trayButton()));
  shell.frames(30);
  cell = cellOf(*messier, m42Row);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->isOpened());
  EXPECT_TRUE(finger.tap(cell->summaryStrip().favoriteButton()));
  shell.frames(30);
  EXPECT_EQ(ov::getInt(*messier->recordAt({0, m42Row}), "favorite"), 1) << "the collection's record is merged";
  auto favorites = OVFavoritesManager::getObject(true)->getListController();
  ASSERT_NE(favorites, nullptr);
  auto list = std::dynamic_pointer_cast<OVFavoritesListViewController>(favorites);
  ASSERT_NE(list, nullptr);
  list->view();
  shell.frames(5);
  ASSERT_EQ(list->records().size(), 1u);
  EXPECT_EQ(ov::getString(*list->records()[0], "bestname"), "M42");
}

// On a phone the Find menu goes on the shell's navigation under its bar,
// titled "Find" (no floating window); a list pushes over it, the menu item
// again brings the menu back, and Back returns to the sky with the bar hidden.
TEST(ObjectListsEndToEnd, OnAPhoneTheFindMenuIsPushedOnTheMainNavigation) {
  constexpr int kPhoneW = 375, kPhoneH = 667;
  ShellHarness shell(kPhoneW, kPhoneH, {}, true);
  ASSERT_TRUE(shell.start());
  shell.frames(10);
  const ov::Image sky = shell.picture();

  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFindDialog);
  shell.frames(40);
  auto menu = OVFindViewController::getObject();
  ov::kit::NavigationController* nav = menu->navigationController();
  ASSERT_NE(nav, nullptr) << "the menu is pushed";
  EXPECT_EQ(nav->topViewController(), menu);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(OVFindManager::getObject().draggableView(), nullptr) << "no floating window on a phone";
  const ov::Image shown = shell.picture();
  if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR")) shown.savePNG(std::string(dir) + "/find_menu_phone.png");
  // The title in the middle of the bar: light text on the dark bar.
  const ov::kit::Point bar = nav->navigationBar().convertToWindow({0, 0});
  int light = 0;
  for (int y = static_cast<int>(bar.y) + 4; y < static_cast<int>(bar.y + ov::kit::NavigationController::kBarHeight) - 4;
       ++y)
    for (int x = kPhoneW / 2 - 40; x < kPhoneW / 2 + 40; ++x) light += shown.pixel(x, y)[0] > 180;
  EXPECT_GT(light, 20) << "the bar shows the menu's title";
  const ov::kit::TableView& rows = menu->tableView();
  const ov::kit::Point right = rows.convertToWindow({rows.width() - 4, rows.rectForRow({0, 0}).midY()});
  EXPECT_LT(shown.pixel(static_cast<int>(right.x), static_cast<int>(right.y))[0], 100) << "dark up to the right edge";

  // A tap on the Messier row pushes its list over the menu.
  ov::kit::TableView& table = menu->tableView();
  table.layoutIfNeeded();
  const ov::kit::Rect row = table.rectForRow({0, entryTagged(*menu, "messier")});
  const ov::kit::Point at = table.convertToWindow({row.midX(), row.midY()});
  shell.click({at.x, at.y});
  shell.frames(30);
  auto messier = std::dynamic_pointer_cast<OVDSOFindViewController>(nav->topViewController());
  ASSERT_NE(messier, nullptr);
  EXPECT_EQ(messier->title(), "Messier");

  // The menu item again: back to the menu, not a second one.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFindDialog);
  shell.frames(30);
  EXPECT_EQ(nav->topViewController(), menu);
  EXPECT_EQ(std::count(nav->viewControllers().begin(), nav->viewControllers().end(), menu), 1);

  // Back: the sky again, without the bar.
  shell.click({bar.x + 30, bar.y + ov::kit::NavigationController::kBarHeight / 2});
  shell.frames(30);
  EXPECT_EQ(menu->navigationController(), nullptr);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_NE(nav->topViewController(), menu);
}

// The Find menu shown over a host controller (the display manager's root
// screen): on a tablet its window goes into the host's view and its rows
// answer clicks; on a phone it is pushed on the main navigation.
TEST(ObjectListsEndToEnd, TheFindMenuShowsOverAHostControllerInBothLayouts) {
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "tablet");
    ShellHarness shell(phone ? 375 : 1024, phone ? 667 : 768, {}, phone);
    ASSERT_TRUE(shell.start());
    OVDisplayManager& display = OVDisplayManager::getObject();
    const auto& host = display.getRootViewController();
    ASSERT_NE(host, nullptr);
    OVFindManager::getObject().showView(*host, display.navController());
    shell.frames(40);
    auto menu = OVFindViewController::getObject();
    ov::kit::NavigationController* nav = menu->navigationController();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->topViewController(), menu);
    if (phone) {
      EXPECT_EQ(nav, display.navController()) << "pushed on the main navigation";
      EXPECT_EQ(OVFindManager::getObject().draggableView(), nullptr);
    } else {
      const auto& window = OVFindManager::getObject().draggableView();
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->isDescendantOf(host->view().get())) << "in the host's view";
      EXPECT_FLOAT_EQ(window->presentedAlpha(), 1);
    }
    // A click on the Messier row pushes its list.
    ov::kit::TableView& table = menu->tableView();
    table.layoutIfNeeded();
    const ov::kit::Rect row = table.rectForRow({0, entryTagged(*menu, "messier")});
    const ov::kit::Point at = table.convertToWindow({row.midX(), row.midY() - table.bounds().y});
    shell.click({at.x, at.y});
    shell.frames(30);
    auto messier = std::dynamic_pointer_cast<OVDSOFindViewController>(nav->topViewController());
    ASSERT_NE(messier, nullptr);
    EXPECT_EQ(messier->title(), "Messier");
  }
}

// The common names of famous deep-sky objects, typed into Find by name and
// centred with its Center button, find their objects (M1, the Crab Nebula,
// and M101, the Pinwheel Galaxy, had no name and found nothing), and the
// Messier list names M1 instead of giving only its class; in a wide window
// and on a portrait phone. An object with several common names is found by
// each ("Orion Nebula" found nothing, only "Great Orion Nebula" found M42),
// and the name it was found by before still finds it; so is one typed
// without its kind word ("Praesepe" found nothing). The objects' NGC
// numbers are the published cross-identifications, not read from our
// catalogue.
TEST(ObjectListsEndToEnd, CommonNamesTypedIntoFindByNameFindTheirObjectsAndNameTheirRows) {
  struct NameCase {
    const char* typed;
    const char* bestname;
    int ngc;
  };
  static constexpr NameCase kNames[] = {
      {"Crab Nebula", "M1", 1952},
      {"pinwheel galaxy", "M101", 5457},
      {"Phantom Galaxy", "M74", 628},
      {"Cetus A", "M77", 1068},
      {"Sagittarius Cluster", "M22", 6656},
      {"Lagoon Nebula", "M8", 6523},
      {"Dumbbell Nebula", "M27", 6853},
      {"Ring Nebula", "M57", 6720},
      {"Whirlpool Galaxy", "M51", 5194},
      {"Hercules Globular Cluster", "M13", 6205},
      // Further common names of objects named otherwise, and the names
      // that found those objects before.
      {"Orion Nebula", "M42", 1976},
      {"Great Orion Nebula", "M42", 1976},
      {"M42", "M42", 1976},
      {"Praesepe Cluster", "M44", 2632},
      {"Beehive", "M44", 2632},
      {"Omega Nebula", "M17", 6618},
      {"Swan Nebula", "M17", 6618},
      {"Lobster Nebula", "M17", 6618},
      {"Checkmark Nebula", "M17", 6618},
      {"Triangulum Pinwheel", "M33", 598},
      {"Triangulum Galaxy", "M33", 598},
      {"Evil Eye Galaxy", "M64", 4826},
      {"Black Eye Galaxy", "M64", 4826},
      {"Little Dumbbell Nebula", "M76", 650},
      {"Cork Nebula", "M76", 650},
      {"Barbell Nebula", "M76", 650},
      {"Virgo Cluster Pinwheel", "M99", 4254},
      {"Coma Pinwheel", "M99", 4254},
      {"Amas de l'Ecu de Sobieski", "M11", 6705},
      {"Wild Duck Cluster", "M11", 6705},
      // Common names typed without their kind word, as atlases name them.
      {"Praesepe", "M44", 2632},
      {"whirlpool", "M51", 5194},
  };
  for (const WindowKind& w : {WindowKind{"1024x768", 1024, 768, false}, WindowKind{"portrait phone", 390, 844, true}}) {
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    ASSERT_TRUE(shell.start());
    std::vector<ObjectRecord> centred;
    ov::ObserverToken token;
    token.observe({OVNotificationName::centerWithUUID},
                  [&](const ov::Notification& n) { centred.push_back(n.userInfo.value_or(ObjectRecord{})); });
    ovtest::ScreenFinger finger = shell.finger();
    std::shared_ptr<OVFindViewController> menu;
    // The Find menu from its menu item, then its "by name" row, by taps.
    auto openByName = [&]() -> std::shared_ptr<OVFindByNameController> {
      // Each step waits out its slide (0.3 s) and no more: the table opens
      // the screen once per name on a phone.
      constexpr int kSettle = 24;
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFindDialog);
      shell.frames(kSettle);
      menu = OVFindViewController::getObject();
      if (!menu->navigationController()) return nullptr;
      if (!shell.tapRow(menu->tableView(), {0, entryTagged(*menu, "byName")}, kSettle)) return nullptr;
      auto byName = OVFindByNameController::getShared();
      return menu->navigationController() && menu->navigationController()->topViewController() == byName ? byName
                                                                                                         : nullptr;
    };
    for (const NameCase& c : kNames) {
      SCOPED_TRACE(c.typed);
      // The screen stays after a search in the Find window; on a phone it
      // gives the sky back and is opened again.
      auto byName = OVFindByNameController::getShared();
      ov::kit::NavigationController* nav = byName->navigationController();
      if (!nav || nav->topViewController() != byName ||
          !byName->view()->isDescendantOf(ov::kit::Screen::main().rootView().get()))
        byName = openByName();
      ASSERT_NE(byName, nullptr) << "Find by name opens";
      ov::kit::TextField& field = *byName->textField();
      EXPECT_TRUE(finger.tap(field)) << "the text field";
      for (int i = 0; i < 5 && !field.isEditing(); ++i) shell.frames(1);
      if (!field.text().empty()) {  // what the last search left: its clear button
        const ov::kit::Rect clear = field.clearButtonRect();
        const ov::kit::Point at = field.convertToWindow({clear.midX(), clear.midY()});
        shell.click({at.x, at.y});
      }
      ASSERT_EQ(field.text(), "");
      shell.type(c.typed);
      EXPECT_EQ(field.text(), c.typed);
      centred.clear();
      EXPECT_TRUE(finger.tap(*byName->centerButtonView())) << "Center";
      for (int i = 0; i < 30 && centred.empty(); ++i) shell.frames(1);
      shell.frames(2);
      ASSERT_EQ(centred.size(), 1u) << "found nothing";
      EXPECT_EQ(ov::getString(centred[0], "bestname").value_or(""), c.bestname);
      EXPECT_EQ(ov::getInt(centred[0], "uuid").value_or(-1), 10000 + c.ngc) << "NGC " << c.ngc;
      if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR"); dir && std::string(c.typed) == "Orion Nebula") {
        shell.frames(90);  // the sky turned to it
        shell.picture().savePNG(std::string(dir) + "/find_orion_nebula_" + (w.phone ? "phone" : "1024x768") + ".png");
      }
    }

    // The Messier list: M1's row carries its name.
    auto byName = OVFindByNameController::getShared();
    if (byName->navigationController() && byName->navigationController()->topViewController() == byName) {
      ASSERT_TRUE(finger.tap(byName->navigationController()->backButton()));
    } else {
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::showFindDialog);
    }
    shell.frames(40);
    menu = OVFindViewController::getObject();
    ASSERT_NE(menu->navigationController(), nullptr);
    ASSERT_EQ(menu->navigationController()->topViewController(), menu);
    ASSERT_TRUE(shell.tapRow(menu->tableView(), {0, entryTagged(*menu, "messier")}));
    auto messier =
        std::dynamic_pointer_cast<OVDSOFindViewController>(menu->navigationController()->topViewController());
    ASSERT_NE(messier, nullptr);
    const int m1 = rowNamed(*messier, "M1");
    ASSERT_GE(m1, 0);
    OVFindCustomCell* cell = cellOf(*messier, m1);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->nameLabel().text().find("Crab Nebula"), std::string::npos)
        << cell->nameLabel().text() << " / " << cell->descLabel().text();
    if (const char* dir = std::getenv("ORVANE_SNAPSHOT_DIR"))
      shell.picture().savePNG(std::string(dir) + "/messier_m1_" + (w.phone ? "phone" : "1024x768") + ".png");
  }
}
