// The object lists, their cells, the Find menu and the monthly guide, on
// small record fixtures and on the shipped catalogue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

#include "InfoFixture.h"
#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "catalogue/OVFindByNameController.h"
#include "catalogue/OVFindManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/RNBlurModalView.h"
#include "info/OVAsterismFindViewController.h"
#include "core/RNCloseButton.h"
#include "info/OVCatalogLists.h"
#include "info/OVConstFindViewController.h"
#include "info/OVDSOFindViewController.h"
#include "info/OVMeteorFindViewController.h"
#include "info/OVOtherStuffViewController.h"
#include "info/OVDataFan.h"
#include "info/OVFavoritesList.h"
#include "info/OVFind.h"
#include "info/OVFindViewController.h"
#include "info/OVInfoStyle.h"
#include "info/OVSummmaryStripViewController.h"
#include "info/OVConstCenterCustomCell.h"
#include "info/OVPlanetFindCell.h"
#include "info/OVTwoLineCell.h"
#include "info/OVMonthlyGuide.h"
#include "info/OVSearchCenterCustomCell.h"
#include "info/OVSimpleListViewController1.h"
#include "info/OVPlanetSelectorViewController.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/IndexedCollation.h"
#include "ui/OVButton.h"
#include "ui/OVDraggableView.h"
#include "ui/OVPopupMenu.h"

namespace N = OVNotificationName;
using ov::kit::IndexPath;

namespace {

// A list over records the test owns.
class FixtureList : public OVObjectListParentFindViewController {
 public:
  // The tray style is set in the constructor body, before the view loads, so that the cells built
  // later find it. The tests here use 1 for the full strip and 2 for the one without favourite and
  // lock.
  explicit FixtureList(std::vector<ObjectRecord> records, int64_t trayStyle = 1) : m_Records(std::move(records)) {
    m_TrayStyle = trayStyle;
  }
  // The base class loads first, then the record pointers go in, and listening starts last, when
  // there are rows for a refresh to merge into. The pointers are taken here and not in the
  // constructor, when the vector has its final place.
  void viewDidLoad() override {
    OVObjectListParentFindViewController::viewDidLoad();
    for (auto& r : m_Records) m_ContentArray.push_back(&r);
    observeListNotifications();
  }
  // Owns the records while m_ContentArray holds plain pointers into this vector. Adding or
  // removing elements after the view has loaded could move them and leave those pointers dangling;
  // changing a record in place is fine, and tests read marks back from here.
  std::vector<ObjectRecord> m_Records;
};

// The Messier list over fixture records (the layer's collections need a GL context).
class FixtureDSOList : public OVDSOFindViewController {
 public:
  // Swaps the pointers without taking ownership or reloading the table. The caller's records must
  // outlive their use by the list, and the caller must call reloadData() itself before it touches
  // a row.
  void use(std::vector<ObjectRecord*> records) { m_ContentArray = std::move(records); }
};

// Fixture for tests that go through shared singletons: the lists, the menus, the attribute manager
// and the database. They outlive a single test, so both ends of each test reset them; a new
// singleton list used here belongs in resetLists() too.
class ObjectLists : public InfoTest {
 protected:
  // The resource folder is set in the environment before the database is reset, so that whatever
  // opens the catalogue afterwards finds it there. The lists are reset last, over an already fresh
  // database and attribute manager.
  void SetUp() override {
    InfoTest::SetUp();
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
    OVDatabaseManager::resetForTesting();  // a fresh working copy: no attribute rows
    OVAttributedObjectsManager::resetForTesting();
    resetLists();
  }
  // Takes things down from the top: first the lists, which hold records and listen for changes,
  // then the attribute manager, then the database under them, and the base fixture last.
  void TearDown() override {
    resetLists();
    OVAttributedObjectsManager::resetForTesting();
    OVDatabaseManager::resetForTesting();
    InfoTest::TearDown();
  }
  // Runs before and after every test, so it must work whether or not a list was created. The
  // favourites maker is cleared as well, since a test may have registered one through
  // registerWithFavoritesManager().
  static void resetLists() {
    OVCatalogListsResetForTesting();
    OVPlanetSelectorViewController::resetForTesting();
    OVFavoritesListViewController::resetForTesting();
    OVFindViewController::resetForTesting();
    OVMonthlySkyLightsData::resetForTesting();
    OVMonthlyGuideViewController::resetForTesting();
    OVMonthListViewController::resetForTesting();
    OVPopupMenu::resetForTesting();
    OVFavoritesManager::setListControllerMaker(nullptr);
  }
  // Puts the controller on screen under a navigation controller.
  std::shared_ptr<ov::kit::NavigationController> host(std::shared_ptr<ov::kit::ViewController> root) {
    // The root view receives only the navigation controller's view, so the caller should hold the
    // returned pointer for as long as it uses the screen. The half second lets the first layout
    // and any opening animation finish before cells are read.
    auto nav = std::make_shared<ov::kit::NavigationController>(std::move(root));
    nav->view()->setFrame({0, 0, 320, 600});
    // The parameter is also called root, so the fixture's own root view has to be reached through
    // this->.
    this->root().addSubview(nav->view());
    advance(0.5);
    return nav;
  }
  // Layout runs first because a reload or a height change may not have produced its cells yet. The
  // result is null both when the table has no cell for the row and when the cell is of another
  // class, so callers that are unsure assert on it.
  OVFindCustomCell* findCell(ov::kit::TableView& table, IndexPath p) {
    table.layoutSubviews();
    return dynamic_cast<OVFindCustomCell*>(table.cellForRow(p));
  }
  // The disclosure (or accessory) button of a list row.
  static ov::kit::Button* disclosureOf(ov::kit::TableViewCell* cell) {
    // The cell classes share no accessor for this button, so each is tried in turn. Two return a
    // reference, whose address is taken; the other two return a pointer that is null when the cell
    // was built without a button. A null cell falls through every cast and gives null.
    if (auto* c = dynamic_cast<OVFindCustomCell*>(cell)) return &c->disclosureButton();
    if (auto* c = dynamic_cast<OVConstCenterCustomCell*>(cell)) return c->disclosureButton();
    if (auto* c = dynamic_cast<OVTwoLineCell*>(cell)) return c->accessory();
    if (auto* c = dynamic_cast<OVSearchCenterCustomCell*>(cell)) return &c->rightMostButton();
    return nullptr;
  }
  // Taps each row's disclosure button of the hosted list in turn, as a user
  // scrolls to it; `onPane` sees the pane each tap pushes (with the row's
  // name), then the pane is popped.
  void openEachRowsPane(ov::kit::TableView& table, ov::kit::NavigationController& nav,
                        const std::function<void(ov::kit::ViewController&, const std::string&)>& onPane) {
    // Counted so that an empty table fails at the end instead of passing because the loops never
    // ran.
    int opened = 0;
    for (int section = 0; section < table.numberOfSections(); ++section) {
      for (int row = 0; row < table.numberOfRows(section); ++row) {
        const IndexPath p{section, row};
        // The cell is fetched after scrolling and layout, since a row outside the visible part may
        // have no cell yet. Scrolling to the middle keeps the button away from the edges of the
        // table, where the tap could miss it.
        table.scrollToRow(p, ov::kit::TableView::ScrollPosition::Middle);
        advance(0.05);
        table.layoutSubviews();
        ov::kit::TableViewCell* cell = table.cellForRow(p);
        ov::kit::Button* button = disclosureOf(cell);
        // An ASSERT in a helper returns from the helper alone; the calling test runs on, so code
        // after a call cannot rely on every row having been visited.
        ASSERT_NE(button, nullptr) << section << "/" << row;
        // Kept to tell a pushed pane from a tap that did nothing: after the tap the top controller
        // must be a different object.
        ov::kit::ViewController* before = nav.topViewController().get();
        EXPECT_TRUE(finger().tap(*button)) << section << "/" << row;
        advance(0.6);
        ASSERT_NE(nav.topViewController().get(), before) << "no pane for " << section << "/" << row;
        onPane(*nav.topViewController(), std::to_string(section) + "/" + std::to_string(row));
        // The pop is not animated, so the list is on top again at once for the next row. Anything
        // onPane wants from the pane in its state for this row must be read before this point.
        nav.popViewController(false);
        advance(0.1);
        ++opened;
      }
    }
    EXPECT_GT(opened, 0);
  }
  // Every row of the pane's section is filled.
  static void expectFilled(const std::vector<std::string>& rows, const std::string& what) {
    for (const std::string& row : rows) {
      // Rows read "title=value", so "Peak Rate=100 an hour" yields "100 an hour". For a row with
      // no "=" find() returns npos, npos + 1 wraps to 0, and the whole row counts as the value.
      const std::string value = row.substr(row.find('=') + 1);
      EXPECT_FALSE(value.empty() || value == "-none-") << what << ": " << row;
    }
  }
  // The alerts on the screen, outermost first.
  std::vector<RNBlurModalView*> alerts() {
    // Walks the view tree depth first and notes a view before its children, which gives the
    // outermost-first order. The pointers are not owned: fetch the list again after an alert has
    // been dismissed.
    std::vector<RNBlurModalView*> found;
    std::function<void(const ov::kit::View&)> walk = [&](const ov::kit::View& v) {
      for (auto& s : v.subviews()) {
        if (auto* alert = dynamic_cast<RNBlurModalView*>(s.get())) found.push_back(alert);
        walk(*s);
      }
    };
    walk(root());
    return found;
  }
  int alertsShown() { return static_cast<int>(alerts().size()); }
};

ObjectRecord rec(int64_t uuid, const char* best, int64_t type = 1) {
  // Every record gets the same position, so fixture rows differ only in uuid, name and type. A
  // test that compares positions has to build its own records.
  return ObjectRecord{{"uuid", uuid}, {"bestname", best}, {"datatype", type}, {"raRads", 1.0}, {"decRads", 0.2}};
}

}  // namespace

// ------------------------------------------------------------ base and find cell

TEST_F(ObjectLists, OneTrayIsOpenAtATimeAndItsRowIs96High) {
  auto list = std::make_shared<FixtureList>(std::vector<ObjectRecord>{rec(11, "A"), rec(12, "B"), rec(13, "C")});
  auto nav = host(list);
  ov::kit::TableView& table = list->tableView();
  table.reloadData();
  // Plays the tap on the row's tray arrow. Opening is keyed by the record's uuid and not by the
  // row index, which is why the checks read openedObjectUUID().
  findCell(table, {0, 0})->selectLeftmostButton();
  EXPECT_EQ(list->openedObjectUUID(), 11);
  findCell(table, {0, 1})->selectLeftmostButton();
  EXPECT_EQ(list->openedObjectUUID(), 12);
  // The heights are read before any time passes: the table's geometry follows the newly opened
  // uuid at once, and the drawn positions catch up through the animation, which is why the next
  // check waits half a second.
  EXPECT_FLOAT_EQ(table.rectForRow({0, 0}).height, 47);
  EXPECT_FLOAT_EQ(table.rectForRow({0, 1}).height, 96);
  advance(0.5);
  // The third row starts below one closed row and one open one, 47 + 96 = 143. The presented frame
  // is the place on screen during or after an animation, not merely the layout's target.
  EXPECT_FLOAT_EQ(findCell(table, {0, 2})->presentedFrame().y, 47 + 96);
  EXPECT_FALSE(findCell(table, {0, 0})->isOpened());
  EXPECT_TRUE(findCell(table, {0, 1})->isOpened());
  EXPECT_EQ(ov::getInt(findCell(table, {0, 1})->summaryStrip().createPortableDictionary(), "uuid"), 12)
      << "the open tray's strip shows its row";
  // Reloads keep it open; its own arrow closes it.
  table.reloadData();
  EXPECT_TRUE(findCell(table, {0, 1})->isOpened());
  findCell(table, {0, 1})->selectLeftmostButton();
  // An opened uuid of 0 stands for no open tray.
  EXPECT_EQ(list->openedObjectUUID(), 0);
  EXPECT_FLOAT_EQ(table.rectForRow({0, 1}).height, 47);
}

// Loading the table asks every row's height: no record is looked at for it
// while no tray is open (a deep-sky list would unpack all its records), only
// the records of the rows that show.
TEST_F(ObjectLists, LoadingALongListLooksOnlyAtTheRowsThatShow) {
  class Counting : public FixtureList {
   public:
    using FixtureList::FixtureList;
    // Every look at a record goes through this virtual method, so counting here catches the
    // table's height queries as well as cell filling. The method is const, hence the mutable
    // counter.
    ObjectRecord* recordAt(IndexPath p) const override {
      ++looks;
      return FixtureList::recordAt(p);
    }
    mutable int looks = 0;
  };
  std::vector<ObjectRecord> many;
  // With 2000 rows, a single look per row for the heights would already exceed the limit of 100
  // checked below by a factor of twenty.
  for (int i = 0; i < 2000; ++i) many.push_back(rec(1000 + i, "NGC"));
  auto list = std::make_shared<Counting>(std::move(many));
  auto nav = host(list);
  list->tableView().layoutSubviews();
  EXPECT_GT(list->looks, 0);
  // 600 / 47 is a little under 13, so about 13 rows show. The limit of 100 leaves room for several
  // looks at each of them but not for a pass over the whole list.
  EXPECT_LT(list->looks, 100) << "600 points of 47-point rows";
}

TEST_F(ObjectLists, TheViewedOnlyTrayHidesFavouriteAndLock) {
  for (int64_t style : {1, 2}) {
    // A fresh list per style, since the style is given at construction. The record is the same for
    // both, so any difference in the strip comes from the style alone.
    auto list = std::make_shared<FixtureList>(std::vector<ObjectRecord>{rec(9910, "Perseids", 8)}, style);
    auto nav = host(list);
    OVFindCustomCell* cell = findCell(list->tableView(), {0, 0});
    ASSERT_NE(cell, nullptr);
    // The comparison checks both directions: style 1 must show the two buttons and style 2 must
    // hide them, while the viewed button stays in both.
    EXPECT_EQ(cell->summaryStrip().favoriteButton().isHidden(), style == 2) << style;
    EXPECT_EQ(cell->summaryStrip().lockButton().isHidden(), style == 2) << style;
    EXPECT_FALSE(cell->summaryStrip().viewedButton().isHidden());
  }
}

TEST_F(ObjectLists, ACellShowsTheFirstNameAndDescriptionItHasAndIndentsMoons) {
  // Picks a class that the shipped configuration really has, so that the first case below can
  // expect a configured colour. Without a "Gxy" entry the first key serves instead, which needs a
  // configuration that is not empty.
  const std::string gxy = [] {
    const ov::Dict& config = OVDSOUtilities::getObject(true)->configuration();
    return config.count("Gxy") ? std::string("Gxy") : config.begin()->first;
  }();
  const ov::Dict* entry = ov::find(OVDSOUtilities::getObject(true)->configuration(), gxy)->dict();
  ASSERT_NE(entry, nullptr);
  struct Case {
    ObjectRecord record;
    std::string name, desc;
    float x;
    bool hamburger, configColour;
  };
  // The name is the first non-empty one of comboname, displayname and bestname, and the
  // description the first non-empty one of displaytype and shortdesc. In the second record
  // comboname and displaytype are empty strings, so "Vega" and "Star in Lyra" show. A moon flag of
  // true moves both labels from 35 to 50; present but false, it leaves them at 35. Types 4, 9, 14
  // and 20 get the menu button here; 1, 3 and 6 do not.
  const std::vector<Case> cases = {
      // clang-format off
      {{{"uuid", 1}, {"comboname", "M31 Andromeda"}, {"displayname", "d"}, {"bestname", "b"}, {"displaytype", "Galaxy"},
        {"shortdesc", "s"}, {"datatype", 1}, {"subClass", gxy}},
       "M31 Andromeda", "Galaxy", 35, false, true},
      {{{"uuid", 2}, {"comboname", ""}, {"bestname", "Vega"}, {"displaytype", ""}, {"shortdesc", "Star in Lyra"},
        {"datatype", 3}, {"subClass", "NoSuchClass"}},
       "Vega", "Star in Lyra", 35, false, false},
      {{{"uuid", 3}, {"displayname", "Io"}, {"bestname", "io"}, {"moon", true}, {"datatype", 20}}, "Io", "", 50, true,
       // clang-format on
       false},
      {{{"uuid", 4}, {"bestname", "Mars"}, {"moon", false}, {"datatype", 4}}, "Mars", "", 35, true, false},
      {{{"uuid", 5}, {"bestname", "Orion"}, {"datatype", 6}}, "Orion", "", 35, false, false},
      {{{"uuid", 6}, {"bestname", "Comet"}, {"datatype", 14}}, "Comet", "", 35, true, false},
      {{{"uuid", 7}, {"bestname", "Doom"}, {"datatype", 9}}, "Doom", "", 35, true, false},
  };
  std::vector<ObjectRecord> records;
  for (const auto& c : cases) records.push_back(c.record);
  auto list = std::make_shared<FixtureList>(records);
  auto nav = host(list);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    list->tableView().scrollToRow({0, static_cast<int>(i)}, ov::kit::TableView::ScrollPosition::Top);
    OVFindCustomCell* cell = findCell(list->tableView(), {0, static_cast<int>(i)});
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(cell->nameLabel().text(), c.name) << i;
    EXPECT_EQ(cell->descLabel().text(), c.desc) << i;
    EXPECT_FLOAT_EQ(cell->nameLabel().frame().x, c.x) << i;
    EXPECT_FLOAT_EQ(cell->descLabel().frame().x, c.x) << i;
    EXPECT_EQ(!cell->getHamburgerButton().isHidden(), c.hamburger) << i;
    const ov::kit::Color desc = cell->descLabel().textColor();
    // A known subClass takes the description colour from its configuration entry, each channel
    // multiplied by kDescColorScale. The tolerance covers the rounding between the stored doubles
    // and the colour's channels. An unknown or absent class falls back to a theme colour, compared
    // exactly.
    if (c.configColour) {
      // clang-format off
      EXPECT_NEAR(desc.red, ov::getDouble(*entry, "pointred").value_or(0) * OVObjectListParentFindViewController::kDescColorScale, 1e-5);
      EXPECT_NEAR(desc.green, ov::getDouble(*entry, "pointgreen").value_or(0) * OVObjectListParentFindViewController::kDescColorScale, 1e-5);
      EXPECT_NEAR(desc.blue, ov::getDouble(*entry, "pointblue").value_or(0) * OVObjectListParentFindViewController::kDescColorScale, 1e-5);
      // clang-format on
    } else {
      EXPECT_EQ(desc, OVInfoStyle::theme(28)) << i;
    }
  }
}

TEST_F(ObjectLists, MergingCopiesTheAttributeRowsMarksIntoTheRecordsInPlace) {
  std::vector<ObjectRecord> rows = {
      {{"uuid", 1}, {"favorite", 1}, {"viewed", 0}},
      {{"uuid", 2}, {"viewed", 1}},  // no favourite: a stale one goes
      {{"uuid", 4}, {"favorite", 0}},
      {{"uuid", 4}, {"favorite", 1}, {"viewed", 1}},  // the last row of a uuid wins
  };
  // The rows are indexed by uuid once and the index is then used for every record. Of the two rows
  // for uuid 4 the later one replaces the earlier, so its favourite ends as 1 and not 0.
  const OVAttributeIndex index = OVObjectListParentFindViewController::indexAttributes(rows);
  struct Case {
    ObjectRecord record;
    std::optional<int64_t> favorite, viewed;
  };
  // When a row exists, it decides: uuid 2 has a row without a favourite, so the record's old mark
  // is removed, not set to 0. When there is no row, as for uuid 3, the record keeps both marks. An
  // empty optional means that the key must be absent afterwards.
  const std::vector<Case> cases = {
      {{{"uuid", 1}}, 1, 0},
      {{{"uuid", 2}, {"favorite", 1}}, std::nullopt, 1},
      {{{"uuid", 3}, {"favorite", 1}, {"viewed", 1}}, 1, 1},  // no row: kept
      {{{"uuid", 4}}, 1, 1},
  };
  for (const auto& c : cases) {
    // A copy, because the merge writes into the record it is given and the cases are const.
    ObjectRecord r = c.record;
    OVObjectListParentFindViewController::mergeWithAttributes(r, index);
    EXPECT_EQ(ov::getInt(r, "favorite"), c.favorite) << ov::getInt(r, "uuid").value_or(0);
    EXPECT_EQ(ov::getInt(r, "viewed"), c.viewed) << ov::getInt(r, "uuid").value_or(0);
  }
}

TEST_F(ObjectLists, AListRemergesOnTheMainLoopWhenTheRefreshComesFromAnotherThread) {
  auto list = std::make_shared<FixtureList>(std::vector<ObjectRecord>{rec(9910, "Perseids", 8)}, 2);
  auto nav = host(list);
  // The attribute row is stored before the notification goes out, since the notification carries
  // no data: the list has to find the change in the database when it merges again.
  OVDatabaseManager::getObject().setAttributes(9910, {{"uuid", 9910}, {"viewed", 1}, {"bestname", "Perseids"}});
  std::thread poster([] { ov::NotificationCenter::defaultCenter().post(N::refreshAttributeDisplays); });
  // Joining first means that the post has returned before the record is read, so the check below
  // cannot race with it. The pending merge then waits for advance(), which runs the main loop.
  poster.join();
  EXPECT_FALSE(ov::find(list->m_Records[0], "viewed")) << "nothing changes off the main loop";
  advance(0.1);
  EXPECT_EQ(ov::getInt(list->m_Records[0], "viewed"), 1);
  EXPECT_EQ(findCell(list->tableView(), {0, 0})->viewedIndicator().getButtonState(), 1u);
}

// ------------------------------------------------------------ search-list cell

// The offered row cells: the planet row's buttons by kind and edition, its
// menu and disclosure reported with the row's record and its extra buttons'
// posts; the constellation row's disclosure beside the index bar; the
// two-line row's faint accessory by night vision.
TEST_F(ObjectLists, TheOfferedRowCellsPlaceTheirButtonsAndReportTheirRow) {
  // Stands in for the list that owns the cells and writes down each report in order. It is
  // declared before the cells that keep a pointer to it, so it is destroyed after them.
  struct Owner : OVListDelegate {
    std::vector<std::string> calls;
    void selectAccessory(const ObjectRecord& r, ov::kit::TableViewCell&) override {
      calls.push_back("accessory " + ov::getString(r, "bestname").value_or(""));
    }
    void selectHamburgerOf(const ObjectRecord& r, ov::kit::TableViewCell&) override {
      calls.push_back("menu " + ov::getString(r, "bestname").value_or(""));
    }
  } owner;
  const ObjectRecord mars{{"bestname", "Mars"}, {"displaytype", "Planet"}, {"uuid", 499}, {"datatype", 4}};
  using ov::kit::ControlEvent;

  // The edition is set before the cells are built, because which buttons a cell has depends on it.
  // The last argument is the kind: the two cells differ in nothing else, and only kind 3 has the
  // disclosure.
  setAppType(3);
  OVPlanetFindCell withDisclosure({0, 0, 320, 47}, "planet", &owner, 3), plain({0, 0, 320, 47}, "planet", &owner, 2);
  withDisclosure.registerDictionary(mars);
  EXPECT_EQ(withDisclosure.nameLabel().text(), "Mars");
  EXPECT_EQ(withDisclosure.secondLabel().text(), "Planet");
  EXPECT_EQ(withDisclosure.nameLabel().frame().origin(), (ov::kit::Point{7, 10}));
  EXPECT_EQ(withDisclosure.secondLabel().frame().origin(), (ov::kit::Point{32, 32}));
  ASSERT_NE(withDisclosure.disclosureButton(), nullptr);
  EXPECT_EQ(plain.disclosureButton(), nullptr) << "kind 3 only";
  ASSERT_NE(withDisclosure.hamburgerButton(), nullptr);
  EXPECT_EQ(withDisclosure.hamburgerButton()->frame().size(), (ov::kit::Size{47, 47}));
  EXPECT_FLOAT_EQ(withDisclosure.hamburgerButton()->alpha(), 0.75f);
  withDisclosure.hamburgerButton()->sendActions(ControlEvent::TouchUpInside);
  withDisclosure.disclosureButton()->sendActions(ControlEvent::TouchUpInside);
  // Both reports carry the registered record, and their order follows the taps, so neither button
  // has triggered the other's callback.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"menu Mars", "accessory Mars"}));

  auto go = ov::kit::View::make<ov::kit::Button>(), lock = ov::kit::View::make<ov::kit::Button>(),
       other = ov::kit::View::make<ov::kit::Button>();
  // Makes these two buttons known to the cell. All three then receive the same images from
  // setExtraButton(), so what a tap posts is decided by which button it is, not by how it looks.
  withDisclosure.setGotoButton(go);
  withDisclosure.setLockButton(lock);
  for (auto& b : {go, lock, other}) withDisclosure.setExtraButton(*b, "icon_just_the_check.24x24.png", " .png");
  EXPECT_FLOAT_EQ(go->alpha(), 0.75f);
  record({N::gotoTarget, N::lockTarget});
  go->sendActions(ControlEvent::TouchUpInside);
  lock->sendActions(ControlEvent::TouchUpInside);
  other->sendActions(ControlEvent::TouchUpInside);
  // Three taps must give exactly two posts. Comparing the whole list also catches a third
  // notification from the button that was never registered.
  EXPECT_EQ(postNames(), (std::vector<std::string>{N::gotoTarget, N::lockTarget})) << "an unknown button posts nothing";
  withDisclosure.disable(true);
  EXPECT_EQ(withDisclosure.nameLabel().textColor(), OVInfoStyle::ui(14, ov::kit::Color::white(0.5f)));

  // Editions: the light one has no menu button; it and the observatory one no constellation disclosure.
  struct Edition {
    OVAppType edition;
    bool menu, disclosure;
  };
  // Edition 3 has both buttons, edition 1 neither, and edition 4 the menu button but no
  // constellation disclosure. Two flags per row are needed because the two buttons follow
  // different rules.
  for (const Edition& e : {Edition{3, true, true}, Edition{1, false, false}, Edition{4, true, false}}) {
    setAppType(e.edition);
    OVPlanetFindCell planet({0, 0, 320, 47}, "planet", &owner, 2);
    OVConstCenterCustomCell constellation({0, 0, 320, 47}, "const", &owner, false);
    EXPECT_EQ(planet.hamburgerButton() != nullptr, e.menu) << "edition " << e.edition;
    EXPECT_EQ(constellation.disclosureButton() != nullptr, e.disclosure) << "edition " << e.edition;
  }
  // The loop above ended in edition 4, which has no constellation disclosure. Without going back
  // to 3, both pointers checked below would be null.
  setAppType(3);
  OVConstCenterCustomCell indexed({0, 0, 320, 47}, "const", &owner, true),
      unindexed({0, 0, 320, 47}, "const", &owner, false);
  ASSERT_TRUE(indexed.disclosureButton() && unindexed.disclosureButton());
  // The indexed cell places its button 30 points further left, leaving the right edge to the
  // table's index bar so that neither covers the other.
  EXPECT_FLOAT_EQ(unindexed.disclosureButton()->frame().x - indexed.disclosureButton()->frame().x, 30);

  struct Accessory {
    int kind;
    bool night;
    const char* image;  // none for other kinds
  };
  for (const Accessory& a :
       {Accessory{3, true, "detail_disclosure_red.png"}, Accessory{3, false, " .png"}, Accessory{0, true, nullptr}}) {
    // The flag is set before the cell is built, so that the cell picks its picture for the right
    // mode. Kind 0 is tried with night vision on to show that the kind alone takes the accessory
    // away.
    if (a.night)
      OVPrefs::getObject().turnOn(OVPrefFlag::NightVision);
    else
      OVPrefs::getObject().turnOff(OVPrefFlag::NightVision);
    OVTwoLineCell cell(a.kind);
    EXPECT_EQ(cell.reuseIdentifier(), "OVTwoLineCell");
    cell.setValues("Vega", "Lyra");
    EXPECT_EQ(cell.descLabel().text(), "Lyra");
    if (!a.image) {
      EXPECT_EQ(cell.accessory(), nullptr);
      continue;
    }
    ASSERT_NE(cell.accessory(), nullptr);
    EXPECT_EQ(cell.accessory()->image(ov::kit::StateNormal), ov::kit::Bitmap::named(a.image)) << a.image;
    EXPECT_FLOAT_EQ(cell.accessory()->alpha(), 0.5f);
  }
  // The last case leaves night vision on in the shared preferences object, so it is turned off
  // here before other code draws with it.
  OVPrefs::getObject().turnOff(OVPrefFlag::NightVision);
}

TEST_F(ObjectLists, SearchCellsShowWhatTheirKindShows) {
  // Holds a value under every key that the kinds might read, so the text that appears tells which
  // key won.
  const ObjectRecord full{{"comboname", "Combo"}, {"name", "Name"},       {"topic", "Topic"}, {"displaytype", "Disp"},
                          {"shortdesc", "Short"}, {"monthname", "March"}, {"type", 2},        {"dsotype", "x"}};
  struct Case {
    int kind;
    ObjectRecord record;
    std::string item, desc;
  };
  // Kind 3 indents the item with seven spaces, kind 8 shows the month and kind 9 the topic.
  // Without a comboname, kind 5 takes the name before the topic. Kind 10 composes its text: "HD
  // 1", letter "c", radius "n/a" and "12 ly" give "Planet HD 1 c, 12 ly", the unknown radius being
  // dropped together with its comma.
  const std::vector<Case> cases = {
      {2, full, "Combo", "Disp"},
      {3, full, "       Combo", ""},
      {4, full, "Combo", "Short"},
      {5, full, "Combo", ""},
      {8, full, "March", ""},
      {9, {{"topic", "Topic"}}, "Topic", ""},
      {5, {{"name", "Name"}, {"topic", "Topic"}}, "Name", ""},
      // clang-format off
      {10, {{"name", "Kepler-22"}, {"pl_letter", "b"}, {"planet_radius_formatted", "2.4 Earth radii"},
            {"planet_distance_formatted", "620 ly"}},
       "Planet Kepler-22 b, 2.4 Earth radii, 620 ly", ""},
      {10, {{"name", "HD 1"}, {"pl_letter", "c"}, {"planet_radius_formatted", "n/a"},
            {"planet_distance_formatted", "12 ly"}},
       "Planet HD 1 c, 12 ly", ""},
      // clang-format on
  };
  for (const auto& c : cases) {
    // The delegate may be null here because the test only fills the cell and reads its labels; no
    // button is tapped.
    OVSearchCenterCustomCell cell({0, 0, 320, 40}, "t", nullptr, c.kind);
    cell.registerDictionary(c.record);
    EXPECT_EQ(cell.itemLabel().text(), c.item) << c.kind;
    EXPECT_EQ(cell.descLabel().text(), c.desc) << c.kind;
  }
}

TEST_F(ObjectLists, TheDisclosureIs92WideAtWMinus16AfterAnyReloadAndHiddenForIDMinusOne) {
  const float w = OVSearchCenterCustomCell::layoutWidth();
  std::vector<ObjectRecord> records = {{{"name", "A"}, {"id", 3}}, {{"name", "B"}, {"id", -1}}};
  // The list gets pointers into the vector above, which therefore must not change its size while
  // the list is in use.
  std::vector<ObjectRecord*> pointers = {&records[0], &records[1]};
  auto list = std::make_shared<OVSimpleListViewController1>(pointers, "simple");
  auto nav = host(list);
  // Repeated because reused cells are filled again at each reload: a button shifted relative to
  // its present place, instead of being set to a fixed one, would wander a little further every
  // time.
  for (int reload = 0; reload < 3; ++reload) {
    list->tableView().reloadData();
    auto* a = dynamic_cast<OVSearchCenterCustomCell*>(list->tableView().cellForRow({0, 0}));
    auto* b = dynamic_cast<OVSearchCenterCustomCell*>(list->tableView().cellForRow({0, 1}));
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->rightMostButton().frame().width, 92) << reload;
    // With its centre at w - 16 and a width of 92, the button runs from w - 62 to w + 30, so its
    // last 30 points lie beyond the layout width.
    EXPECT_FLOAT_EQ(a->rightMostButton().frame().midX(), w - 16) << reload;
    EXPECT_FALSE(a->rightMostButton().isHidden());
    EXPECT_TRUE(b->rightMostButton().isHidden());
  }
  // An id of -1 removes the disclosure but not the row's own action: a tap on B must still aim,
  // with B's record.
  recordInfos({N::aimRADecl});
  ASSERT_TRUE(finger().tapRow(list->tableView(), {0, 1}));
  EXPECT_EQ(ov::getString(lastInfo(N::aimRADecl), "name"), "B");
}

// ------------------------------------------------------------ catalogue lists

TEST_F(ObjectLists, RowTapsTurnTheirKindOnAndAimInTheRightOrder) {
  // Recording starts before anything is tapped, and it also takes in the preference changes, so
  // the order of the posts can be compared across the whole tap.
  recordInfos({N::clearskies, N::aimRADecl, "prefsChanged"});
  OVPrefs& p = prefs();
  p.turnOn(OVPrefFlag::Clear);  // Clear mode

  std::vector<ObjectRecord> messier = {rec(10224, "M31")};
  auto dso = std::make_shared<FixtureDSOList>();
  auto dsoNav = host(dso);
  // The records go in after host() has loaded the view, and the table is reloaded because use()
  // swaps the pointers and nothing more.
  dso->use({&messier[0]});
  dso->tableView().reloadData();
  ASSERT_TRUE(finger().tapRow(dso->tableView(), {0, 0}));
  ASSERT_GE(order.size(), 2u);
  const auto clear = std::find(order.begin(), order.end(), N::clearskies);
  const auto aim = std::find(order.begin(), order.end(), N::aimRADecl);
  ASSERT_NE(clear, order.end());
  ASSERT_NE(aim, order.end());
  // The positions are compared instead of the whole list, because preference changes may be posted
  // before, between or after the two notifications that matter here.
  EXPECT_LT(clear - order.begin(), aim - order.begin()) << "the Clear mode goes before the view slews";
  EXPECT_FALSE(p.isOn(OVPrefFlag::Clear));
  // Read without regard to Clear mode, so that the check sees the layer's own flag and not the
  // mode's effect on it.
  EXPECT_TRUE(p.isOnIgnoringClear(OVPrefFlag::DeepSky)) << "the deep-sky layer is on";
  EXPECT_EQ(ov::getString(lastInfo(N::aimRADecl), "bestname"), "M31");

  // Other objects: aim first, then flag 54, with no notification of its own.
  p.turnOff(OVPrefFlag::OtherObjects);
  // Emptied after the flag was turned off above, so that a notification from that change cannot
  // slip into the exact comparison at the end of the test.
  order.clear();
  auto other = OVOtherStuffViewController::getObject();
  auto otherNav = host(other);
  ASSERT_FALSE(other->records().empty());
  // Sampled inside the observer, at the moment of the aim. After the tap the flag is already on,
  // so a later look could not tell which of the two came first. The variable is declared before
  // the observer that refers to it and thus outlives it.
  bool aimedWithFlagOff = false;
  ov::ObserverToken watch;
  watch.observe({N::aimRADecl},
                [&](const ov::Notification&) { aimedWithFlagOff = !p.isOnIgnoringClear(OVPrefFlag::OtherObjects); });
  ASSERT_TRUE(finger().tapRow(other->tableView(), {0, 0}));
  EXPECT_TRUE(aimedWithFlagOff);
  EXPECT_TRUE(p.isOnIgnoringClear(OVPrefFlag::OtherObjects));
  // The exact list shows that turning the flag on announced nothing: prefsChanged is being
  // recorded too and would appear here.
  EXPECT_EQ(order, std::vector<std::string>{N::aimRADecl});
}

TEST_F(ObjectLists, TheConstellationListHoldsTheCatalogueInCollationSectionsInCatalogueOrder) {
  auto list = OVConstFindViewController::getObject();
  auto nav = host(list);
  const auto& catalogue = OVConstData::getObject().getArray();
  ASSERT_EQ(catalogue.size(), 89u);
  ASSERT_NE(list->indexArray(), nullptr);
  const auto& sections = *list->indexArray();
  ASSERT_EQ(sections.size(), 27u);
  size_t rows = 0;
  const auto& collation = ov::kit::IndexedCollation::current();
  for (size_t s = 0; s < sections.size(); ++s) {
    // Starts again for each section, since the order is promised within a section and not across
    // them.
    const ObjectRecord* previous = nullptr;
    for (const OVDataWrapper& w : sections[s]) {
      EXPECT_EQ(collation.sectionForName(w.name), static_cast<int>(s)) << w.name;
      // The pointer must lie inside the catalogue's own array, which proves that the sections
      // refer to the records and do not copy them. As the array is contiguous, a higher address
      // also means a later place in the catalogue, and the order check below relies on that.
      EXPECT_GE(w.info, catalogue.data()) << "the catalogue's own records";
      EXPECT_LT(w.info, catalogue.data() + catalogue.size());
      if (previous) {
        EXPECT_LT(previous, w.info) << "catalogue order within a section";
      }
      previous = w.info;
      ++rows;
    }
  }
  // Within a section the addresses strictly rise, and a name belongs to one section, so no record
  // can be counted twice. 89 rows therefore mean that every catalogue entry is listed exactly
  // once.
  EXPECT_EQ(rows, 89u);
  EXPECT_EQ(list->tableView().sectionIndexBar() != nullptr, true);
  EXPECT_EQ(list->title(), "Constellations");
}

TEST_F(ObjectLists, AMeteorShowersFavouriteShowsOnItsRowAfterTheRefresh) {
  auto list = OVMeteorFindViewController::getObject();
  auto nav = host(list);
  ASSERT_FALSE(list->records().empty());
  // This points at the record that the list itself shows, not at a copy, so the mark can be
  // checked on it directly after the refresh.
  ObjectRecord* first = list->records().front();
  const int64_t uuid = ov::getInt(*first, "uuid").value_or(0);
  // Created before the post so that the manager is there to receive the change; it is a singleton
  // and is reset again at the end of the test.
  OVAttributedObjectsManager::getObject(true);
  ov::NotificationCenter::defaultCenter().post(N::userChangedAttributes,
                                               ov::Dict{{"uuid", uuid},
                                                        {"favorite", 1},
                                                        {"viewed", 1},
                                                        {"datatype", 8},
                                                        {"bestname", ov::getString(*first, "bestname").value_or("")}});
  // Gives the main loop time to deliver the refresh that makes the list merge the stored marks
  // into its records.
  advance(0.1);
  EXPECT_EQ(ov::getInt(*first, "favorite"), 1) << "the layer's own record carries the mark";
  EXPECT_EQ(findCell(list->tableView(), {0, 0})->viewedIndicator().getButtonState(), 1u);
  OVAttributedObjectsManager::resetForTesting();
}

// The shipped radiant table and catalogue reach the meteor-shower pane and
// fan under the keys they read: a tap on a row's disclosure button opens a
// pane with every row filled, and a shower found by name (its catalogue row)
// fills the same rows.
TEST_F(ObjectLists, EachShippedShowerOpensAFilledPaneAndFan) {
  auto list = OVMeteorFindViewController::getObject();
  auto nav = host(list);
  const size_t showers = list->records().size();
  ASSERT_EQ(showers, 10u);
  // The pane is shared and refilled for each row, so the comparison below can demand this very
  // object, and its texts are valid only until the next record is registered.
  auto pane = OVDataPaneManager::getObject().getMeteorDataViewController(false);
  // Checks the number of rows first, because rows[4] is read afterwards; a failed ASSERT leaves
  // the lambda before that read. The rate must be either a figure ending in " an hour" or the word
  // "variable" alone, which the leading "=" in the test ensures.
  auto filled = [](const std::vector<std::string>& rows, const std::string& what) {
    ASSERT_EQ(rows.size(), 7u) << what;
    expectFilled(rows, what);
    const std::string rate = rows[4];
    EXPECT_TRUE(rate.ends_with(" an hour") || rate.ends_with("=variable")) << what << ": " << rate;
  };
  openEachRowsPane(list->tableView(), *nav, [&](ov::kit::ViewController& shown, const std::string& where) {
    ASSERT_EQ(&shown, pane.get()) << where;
    filled(pane->rowTexts(0), where);
  });
  // The Perseids as the data gives them.
  const ObjectRecord* perseids = nullptr;
  for (const ObjectRecord* r : list->records())
    if (ov::getString(*r, "displayname") == "Perseids") perseids = r;
  ASSERT_NE(perseids, nullptr);
  pane->registerDictionary(*perseids);
  const std::vector<std::string> rows = pane->rowTexts(0);
  EXPECT_EQ(rows[1], "Constellation =Cassiopeia");
  EXPECT_EQ(rows[4], "Peak Rate=100 an hour");
  EXPECT_EQ(rows[5], "Peak Date=Aug 12");
  EXPECT_EQ(rows[6], "Source=109P/Swift-Tuttle");

  // Every catalogue row (as find-by-name gives it) in the pane and the fan.
  OVDataFan fan(root(), {0, 0, 320, 200}, 1, 13, 200);
  // Runs over 26 uuids, 9900 to 9925, more than the ten showers in the list. These records come
  // from the database and not from the radiant table, so both sources have to supply the keys that
  // the pane reads.
  for (int64_t uuid = 9900; uuid < 9926; ++uuid) {
    const auto record = OVDatabaseManager::getObject().getDataWithUUID(uuid);
    ASSERT_TRUE(record) << uuid;
    pane->registerDictionary(*record);
    filled(pane->rowTexts(0), std::to_string(uuid));
    fan.fillWithMeteorShower(SkyObject::fromRecord(*record, OVDataTypeMeteorShower), 0);
    // Looks at the fan's rows 1 to 5, leaving out row 0. The fan is filled from a SkyObject built
    // from the record, so this also covers that conversion.
    for (int r = 1; r < 6; ++r)
      EXPECT_FALSE(fan.value(r).text().empty()) << uuid << " fan row " << r << " " << fan.title(r).text();
  }
}

// Each constellation, asterism and other object of the shipped catalogue
// opens, from its row's disclosure button, a pane whose rows and description
// are filled; the texts are the build's (a meaning, the brightest stars, the
// Messier objects) and an other object is placed in its constellation.
TEST_F(ObjectLists, ConstellationAsterismAndOtherObjectPanesAreFilled) {
  std::map<std::string, std::pair<std::vector<std::string>, std::string>> seen;  // name: rows, description
  // Checks one pane and files its texts under the value of its first row. A row count of 0 means
  // that the number may vary, as it does for the other objects; the texts must be filled in any
  // case.
  auto record = [&](OVBaseDataViewController& pane, const std::string& where, size_t rows) {
    const std::vector<std::string> texts = pane.rowTexts(0);
    if (rows) {
      EXPECT_EQ(texts.size(), rows) << where;
    }
    expectFilled(texts, where);
    const std::string description = pane.descriptionView().text();
    EXPECT_FALSE(description.empty() || description == "-none-") << where << " " << texts.at(0);
    // A name that occurs twice overwrites its earlier entry. The size of the map thus counts
    // distinct names, which the count after each list depends on.
    seen[texts.at(0).substr(texts.at(0).find('=') + 1)] = {texts, description};
  };
  struct Case {
    std::shared_ptr<ov::kit::ViewController> list;
    // A function, because the list is held as a plain view controller, a type through which its
    // table is not reached here; the table is then asked for after the list has been hosted.
    std::function<ov::kit::TableView&()> table;
    std::shared_ptr<OVBaseDataViewController> pane;
    size_t rows, count;
  };
  OVDataPaneManager& panes = OVDataPaneManager::getObject();
  auto constellations = OVConstFindViewController::getObject();
  auto asterisms = OVAsterismFindViewController::getObject();
  auto others = OVOtherStuffViewController::getObject();
  const std::vector<Case> cases = {
      {constellations, [&]() -> ov::kit::TableView& { return constellations->tableView(); },
       panes.getConstDataViewController(false), 4, 89},
      {asterisms, [&]() -> ov::kit::TableView& { return asterisms->tableView(); },
       panes.getAsterismDataViewController(false), 4, 14},
      {others, [&]() -> ov::kit::TableView& { return others->tableView(); }, panes.getMiscDataViewController(false), 0,
       10}};
  for (const Case& c : cases) {
    // The map collects across all three lists, so each list is judged by how much the map grew:
    // 89, then 14, then 10.
    const size_t before = seen.size();
    auto nav = host(c.list);
    openEachRowsPane(c.table(), *nav, [&](ov::kit::ViewController& shown, const std::string& where) {
      ASSERT_EQ(&shown, c.pane.get()) << where;
      record(*c.pane, where, c.rows);
    });
    EXPECT_EQ(seen.size() - before, c.count);
    // The finished list is taken off the screen so that the next one is alone under the finger.
    nav->view()->removeFromSuperview();
  }
  // These names must be present before they are looked up: operator[] would quietly insert an
  // empty entry for a missing one, and reading first[1] from that would go out of range.
  ASSERT_TRUE(seen.count("Orion") && seen.count("Big Dipper") && seen.count("Summer Triangle") &&
              seen.count("Sagittarius A*"));
  EXPECT_EQ(seen["Orion"].first[1], "Meaning=the Hunter");
  for (const char* part : {"Betelgeuse", "Rigel", "M42", "January"})
    EXPECT_NE(seen["Orion"].second.find(part), std::string::npos) << part << " in " << seen["Orion"].second;
  EXPECT_EQ(seen["Big Dipper"].first[1], "Location=Ursa Major");
  EXPECT_EQ(seen["Summer Triangle"].first[1], "Location=Lyra, Cygnus and Aquila");
  EXPECT_NE(seen["Summer Triangle"].second.find("Vega"), std::string::npos);
  EXPECT_EQ(seen["Sagittarius A*"].first[1], "Constellation=Sagittarius");
}

// ------------------------------------------------------------ planet list and menu

TEST_F(ObjectLists, ThePlanetMenuPostsEachActionsNotification) {
  // The searchname differs from the name in its capital letter, so the checks can tell which of
  // the two went out. The second body has no searchname and must fall back to its bestname,
  // "Jupiter".
  ObjectRecord mars{{"uuid", 499}, {"bestname", "Mars"}, {"name", "Mars"}, {"searchname", "mars"}, {"datatype", 4}};
  ObjectRecord noSearch{{"uuid", 599}, {"bestname", "Jupiter"}, {"name", "Jupiter"}, {"datatype", 4}};
  struct Case {
    const char* item;
    std::vector<std::string> posts;
    bool wholeRecord;
  };
  // Each item is paired with the exact sequence it posts. The flyby is the one with two: the
  // switch to spaceflight goes first, then the target. Locking is the one action that sends the
  // whole record instead of a search name.
  const std::vector<Case> cases = {
      {"centerObject", {N::centerSolarSystemObject}, false},
      {"hoverOverTarget", {N::hoverOverTarget}, false},
      {"shadowTarget", {N::shadowTarget}, false},
      {"fixedFlight", {N::fixedInSpace}, false},
      {"lockOnTarget", {N::lockTarget}, true},
      {"flybyTarget", {N::switchingToSpaceflight, N::flybyTarget}, false},
  };
  const std::vector<std::string> names = {
      N::centerSolarSystemObject, N::hoverOverTarget, N::shadowTarget, N::fixedInSpace, N::lockTarget,
      N::switchingToSpaceflight,  N::flybyTarget,     N::popToFront};
  // popToFront is recorded although no case expects it, so the comparison also shows that it is
  // not posted while the test does not run as a phone.
  recordInfos(names);
  for (const ObjectRecord* body : {&mars, &noSearch}) {
    for (const auto& c : cases) {
      // A new menu for every item, so that nothing an earlier action did to a menu, such as
      // closing it, can influence the next one.
      auto menu = OVPlanetSelectorActionMenu::initWithFile(OVPlanetSelectorActionMenu::kMenuFile);
      menu->registerDictionary(*body);
      auto row = menu->rowNamed(c.item);
      ASSERT_NE(row, nullptr) << c.item;
      order.clear();
      infos.clear();
      menu->handleMenuItem(*row);
      EXPECT_EQ(order, c.posts) << c.item;
      // Looks at the last post of the sequence, the one that carries the target; for the flyby the
      // first post is checked by name alone.
      const ov::Dict& info = lastInfo(c.posts.back());
      if (c.wholeRecord)
        EXPECT_EQ(info, *body);
      else
        EXPECT_EQ(ov::getString(info, "searchname"), body == &mars ? std::string("mars") : std::string("Jupiter"))
            << "without a searchname the bestname goes";
    }
  }
  // Every item name of the menu file is one the menu acts on.
  auto menu = OVPlanetSelectorActionMenu::initWithFile(OVPlanetSelectorActionMenu::kMenuFile);
  EXPECT_EQ(menu->menuItems().size(), 7u) << "the title and six items";
}

TEST_F(ObjectLists, OnAPhoneEveryActionFirstPostsPopToFront) {
  // The device is switched before the menu is built and used. 375 is the width of the phone's
  // screen in points.
  usePhone(375);
  recordInfos({N::popToFront, N::shadowTarget});
  auto menu = OVPlanetSelectorActionMenu::initWithFile(OVPlanetSelectorActionMenu::kMenuFile);
  menu->registerDictionary({{"bestname", "Mars"}});
  menu->handleMenuItem(*menu->rowNamed("shadowTarget"));
  // The order matters as much as the presence: the front screen has to be asked for before the
  // action that is meant to be seen on it.
  EXPECT_EQ(order, (std::vector<std::string>{N::popToFront, N::shadowTarget}));
}

TEST_F(ObjectLists, ATornOffMenuStaysOpenUntilItsTitleIsTapped) {
  auto list = OVPlanetSelectorViewController::getObject();
  auto nav = host(list);
  // Rows 2 and 3 are used below, so the list must be long enough for both.
  ASSERT_GE(list->records().size(), 5u);
  OVFindCustomCell* first = findCell(list->tableView(), {0, 2});
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->getHamburgerButton().isHidden()) << "bodies show their menu button";
  // Moons stand indented under their planets.
  for (int r = 0; r < static_cast<int>(list->records().size()); ++r) {
    const ObjectRecord& body = *list->records()[r];
    const std::string parent = ov::getString(body, "parent").value_or("");
    // The moon flag must agree with the parent in both directions, so a planet wrongly marked as a
    // moon fails as well. The value is read without a null check, which means every record of this
    // list has to carry the key "moon".
    EXPECT_EQ(ov::find(body, "moon")->toBool(), parent == "earth" || parent == "mars" || parent == "jupiter" ||
                                                    parent == "saturn" || parent == "uranus" || parent == "neptune" ||
                                                    parent == "pluto")
        << ov::getString(body, "bestname").value_or("?") << " of " << parent;
  }
  first->selectHamburger();
  const std::string firstName = ov::getString(*first->getDictionary(), "bestname").value_or("");
  // Menus are kept by the body's bestname, so the same name finds the same menu after its cell has
  // been reused.
  OVPlanetSelectorActionMenu* menu = list->menus().menuFor(firstName);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isShown());
  // Starting to drag is what tears a menu off. From here on it no longer closes by itself, neither
  // when another row opens its menu nor after one of its own actions.
  menu->beginDragging();  // torn off
  findCell(list->tableView(), {0, 3})->selectHamburger();
  EXPECT_TRUE(menu->isShown()) << "another row's menu leaves a torn-off one open";
  menu->handleMenuItem(*menu->rowNamed("centerObject"));
  EXPECT_TRUE(menu->isShown()) << "and its actions too";
  // The first item is the title, and for a torn-off menu a tap on it is the way to close it.
  menu->handleMenuItem(*menu->menuItems().front());
  EXPECT_FALSE(menu->isShown()) << "a tap on its title closes it";
}

// ------------------------------------------------------------ favourites and Find menu

TEST_F(ObjectLists, TheFindMenuReadsItsEditionsListAndOpensByTag) {
  // The edition number selects the name of the list: 3 and 5 share the full one, 1 has the light
  // one and 6 its own.
  EXPECT_EQ(OVFindViewController::findListName(3), "combinedFindList");
  EXPECT_EQ(OVFindViewController::findListName(5), "combinedFindList");
  EXPECT_EQ(OVFindViewController::findListName(1), "combinedFindList_lite");
  EXPECT_EQ(OVFindViewController::findListName(6), "combinedFindList_VR");

  auto menu = OVFindViewController::getObject();
  auto nav = host(menu);
  ASSERT_FALSE(menu->entries().empty());
  for (size_t i = 0; i < menu->entries().size(); ++i) {
    // Every entry of the shipped list must lead to a controller, so a tag added to the data
    // without a matching case in controllerForTag() fails here. An entry without a tag counts as
    // "" and would fail in the same way.
    const std::string tag = ov::getString(menu->entries()[i], "idtag").value_or("");
    EXPECT_NE(tag, "monthlyhighlights") << "the guide opens from nowhere";
    if (tag == "favorites" || tag == "messier" || tag == "caldwell") continue;  // below; the layer needs GL
    EXPECT_NE(OVFindViewController::controllerForTag(tag), nullptr) << tag;
  }
  EXPECT_EQ(OVFindViewController::controllerForTag("monthlyhighlights"), nullptr);
  EXPECT_EQ(OVFindViewController::controllerForTag("noSuchTag"), nullptr);

  // A chevron unless the entry suppresses it.
  ov::kit::TableView& table = menu->tableView();
  table.layoutSubviews();
  ASSERT_NE(table.cellForRow({0, 0}), nullptr);
  EXPECT_EQ(table.cellForRow({0, 0})->accessoryType(), ov::kit::TableViewCellAccessory::DisclosureIndicator);

  // The accessory acts as the row: planets are pushed.
  const auto planets = std::find_if(menu->entries().begin(), menu->entries().end(), [](const ov::Dict& e) {
    return ov::getString(e, "idtag") == std::string("planets");
  });
  ASSERT_NE(planets, menu->entries().end());
  menu->accessoryButtonTapped(table, {0, static_cast<int>(planets - menu->entries().begin())});
  EXPECT_EQ(nav->topViewController(), OVPlanetSelectorViewController::getObject());
}

// A touch on the Find menu's window is announced (nothing in the program
// listens); the plain finder object finds nothing, by name or by number.
TEST_F(ObjectLists, ATouchOnTheFindWindowIsAnnouncedAndThePlainFinderFindsNothing) {
  // Registration comes first: getBestView() takes the window from whatever has been registered
  // with the find manager.
  OVFindViewController::registerWithFindManager();
  std::shared_ptr<ov::kit::View> window = OVFindManager::getObject().getBestView();
  ASSERT_NE(window, nullptr);
  root().addSubview(window);
  advance(0.5);
  EXPECT_EQ(std::static_pointer_cast<OVDraggableView>(window)->contentDelegate(),
            OVFindViewController::getObject().get());
  record({N::findWindowStateChange});
  // The point is given in the window view's own coordinates, halfway across and 30 down, and
  // converted because touches are sent in screen coordinates.
  const ov::kit::Point bar = window->convertToWindow({window->width() / 2, 30});
  touch(ov::kit::Screen::PointerKind::Down, bar.x, bar.y);
  // Checked between Down and Up, which shows that the touch is announced when it begins and not
  // when it is released.
  EXPECT_EQ(postNames(), std::vector<std::string>{N::findWindowStateChange});
  touch(ov::kit::Screen::PointerKind::Up, bar.x, bar.y);
  window->removeFromSuperview();
  // resetLists() does not include the find manager, so a test that registers with it has to reset
  // it itself.
  OVFindManager::resetForTesting();

  const OVFind finder;
  EXPECT_FALSE(finder.findByName("M31"));
  EXPECT_FALSE(finder.findByID(31));
}

// In the Find window, the bar's Back button and the window's close cross
// are apart (each takes its own taps); "Cancel" on the name search goes back
// to the menu, Back too, and the cross closes the window.
TEST_F(ObjectLists, TheFindWindowsBackAndCloseAreApartAndCancelGoesBackToTheMenu) {
  OVFindViewController::registerWithFindManager();
  auto window = std::static_pointer_cast<OVDraggableView>(OVFindManager::getObject().getBestView());
  ASSERT_NE(window, nullptr);
  root().addSubview(window);
  advance(0.5);
  auto menu = OVFindViewController::getObject();
  ov::kit::NavigationController* nav = menu->navigationController();
  ASSERT_NE(nav, nullptr);
  const auto byName = std::find_if(menu->entries().begin(), menu->entries().end(), [](const ov::Dict& e) {
    return ov::getString(e, "idtag") == std::string("byName");
  });
  ASSERT_NE(byName, menu->entries().end());
  const IndexPath row{0, static_cast<int>(byName - menu->entries().begin())};
  auto f = finger();
  // The cell is looked up anew each time, because the menu may have laid out its rows again after
  // the earlier visit. Opening the search a second time also shows that Cancel left the menu in
  // working order.
  auto openByName = [&] {
    menu->tableView().layoutSubviews();
    ov::kit::TableViewCell* cell = menu->tableView().cellForRow(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(f.tap(*cell));
    advance(0.5);
    ASSERT_EQ(nav->topViewController(), OVFindByNameController::getShared());
  };
  // The two buttons sit in different parent views, so their frames cannot be compared directly;
  // both are brought into the screen's coordinates first.
  auto windowRect = [](const ov::kit::View& v) {
    const ov::kit::Point o = v.convertToWindow({v.bounds().x, v.bounds().y});
    return ov::kit::Rect{o.x, o.y, v.width(), v.height()};
  };

  openByName();
  const ov::kit::Rect back = windowRect(nav->backButton()), cross = windowRect(*window->closeButton());
  EXPECT_TRUE(back.intersection(cross).isEmpty())
      << "Back " << back.x << "+" << back.width << ", the cross " << cross.x << "+" << cross.width;
  // Rectangles that are apart do not yet prove that a tap arrives, as another view could lie on
  // top. These checks ask whether the finger really gets to each button.
  EXPECT_TRUE(f.reaches(nav->backButton()));
  EXPECT_TRUE(f.reaches(*window->closeButton()));

  EXPECT_TRUE(f.tap(*OVFindByNameController::getShared()->cancelButtonView()));
  advance(0.5);
  EXPECT_EQ(nav->topViewController(), menu) << "Cancel goes back to the menu";
  EXPECT_TRUE(menu->view()->isDescendantOf(window.get()));

  openByName();
  EXPECT_TRUE(f.tap(nav->backButton()));
  advance(0.5);
  EXPECT_EQ(nav->topViewController(), menu) << "Back goes back to the menu";
  EXPECT_EQ(window->superview(), &root()) << "and the window stays";

  EXPECT_TRUE(f.tap(*window->closeButton()));
  // Waits longer than after the other taps, so that the window has finished closing before its
  // superview is read.
  advance(1);
  EXPECT_EQ(window->superview(), nullptr) << "the cross closes the window";
  OVFindManager::resetForTesting();
}

TEST_F(ObjectLists, WithoutFavouritesTheFindMenuAlertsAndPushesNothing) {
  OVFavoritesListViewController::registerWithFavoritesManager();
  auto menu = OVFindViewController::getObject();
  auto nav = host(menu);
  const auto favorites = std::find_if(menu->entries().begin(), menu->entries().end(), [](const ov::Dict& e) {
    return ov::getString(e, "idtag") == std::string("favorites");
  });
  ASSERT_NE(favorites, menu->entries().end());
  const int row = static_cast<int>(favorites - menu->entries().begin());
  ASSERT_TRUE(finger().tapRow(menu->tableView(), {0, row}));
  advance(0.5);
  EXPECT_EQ(alertsShown(), 1);
  // One controller on the stack is the menu itself, so the tap raised the alert and pushed
  // nothing.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // The user closes the alert with its cross.
  ASSERT_TRUE(finger().tap(*alerts().front()->dismissButton()));
  advance(0.5);

  // With one, the list is pushed; a tap on a deep-sky row turns the layer on before centring.
  OVDatabaseManager::getObject().setAttributes(
      10224, {{"uuid", 10224}, {"favorite", 1}, {"datatype", 1}, {"bestname", "M31"}});
  // Recording begins after the alert part, so that lastInfo() reads the post caused by the row tap
  // below.
  recordInfos({N::centerWithUUID, "prefsChanged"});
  ASSERT_TRUE(finger().tapRow(menu->tableView(), {0, row}));
  auto list = OVFavoritesListViewController::getObject();
  ASSERT_EQ(nav->topViewController(), list);
  ASSERT_EQ(list->records().size(), 1u);
  // Turned off after the list was opened, so that the check after the tap can credit the row and
  // not something earlier with turning the layer on.
  prefs().turnOff(OVPrefFlag::DeepSky);
  ASSERT_TRUE(finger().tapRow(list->tableView(), {0, 0}));
  EXPECT_TRUE(prefs().isOnIgnoringClear(OVPrefFlag::DeepSky));
  EXPECT_EQ(ov::getInt(lastInfo(N::centerWithUUID), "uuid"), 10224);

  // Cleared elsewhere: the row goes at the refresh.
  OVDatabaseManager::getObject().setAttributes(10224, {{"uuid", 10224}, {"favorite", 0}});
  ov::NotificationCenter::defaultCenter().post(N::refreshAttributeDisplays);
  // The list rebuilds on the main loop, so the rows are counted after it has run.
  advance(0.1);
  EXPECT_EQ(list->records().size(), 0u);
  EXPECT_EQ(list->tableView().numberOfRows(0), 0);
}

// The favourites change under the list while a tray is open (the cloud, the
// sky's popup or another list mark and clear them): every refresh keeps each
// cell on a live record of its own row, and the taps that follow act on the
// rows they show. (Under AddressSanitizer a cell left on a freed record fails.)
TEST_F(ObjectLists, RefreshingTheFavouritesWithATrayOpenKeepsCellsOnLiveRecords) {
  struct Fav {
    int64_t uuid;
    const char* name;
  };
  const std::vector<Fav> favs = {{10224, "M31"}, {16205, "M13"}, {11976, "M42"}, {16720, "M57"}};
  // Writes the mark straight to the database, as a change from outside the list would. The list
  // learns nothing of it until refresh() posts the notification.
  auto mark = [](const Fav& f, int on) {
    OVDatabaseManager::getObject().setAttributes(
        f.uuid, {{"uuid", f.uuid}, {"favorite", on}, {"datatype", 1}, {"bestname", f.name}});
  };
  // Two at first: M31's tray opened by its arrow.
  mark(favs[0], 1);
  mark(favs[1], 1);
  auto list = OVFavoritesListViewController::getObject();
  auto nav = host(list);
  ov::kit::TableView& table = list->tableView();
  ASSERT_EQ(list->records().size(), 2u);
  auto f = finger();
  auto refresh = [&] {
    ov::NotificationCenter::defaultCenter().post(N::refreshAttributeDisplays);
    advance(0.5);
  };
  // Rows are found by uuid each time, because a refresh rebuilds the list and a favourite's row
  // number may change. Returns -1 for an object that is not in the list.
  auto rowOf = [&](int64_t uuid) {
    for (size_t i = 0; i < list->records().size(); ++i)
      if (ov::getInt(*list->records()[i], "uuid") == uuid) return static_cast<int>(i);
    return -1;
  };
  // Every row's cell shows a record of the list, its own.
  auto cellsOnLiveRecords = [&](const char* when) {
    SCOPED_TRACE(when);
    table.layoutSubviews();
    // Compares addresses and not contents: a cell that still held an old record with equal values
    // would look right and yet point at memory the refresh has given up.
    for (int r = 0; r < static_cast<int>(list->records().size()); ++r) {
      OVFindCustomCell* cell = findCell(table, {0, r});
      ASSERT_NE(cell, nullptr) << r;
      EXPECT_EQ(cell->getDictionary(), list->records()[r]) << r;
      EXPECT_EQ(cell->getRegisteredObjectUUID(), ov::getInt(*list->records()[r], "uuid")) << r;
    }
  };
  OVFindCustomCell* m31 = findCell(table, {0, rowOf(10224)});
  ASSERT_NE(m31, nullptr);
  EXPECT_TRUE(f.tap(m31->trayButton()));
  advance(0.5);
  ASSERT_EQ(list->openedObjectUUID(), 10224);

  // Two more come (the list's rows outgrow their room), one goes, and back.
  mark(favs[2], 1);
  mark(favs[3], 1);
  refresh();
  // The list has grown from two to four records, so storage that was large enough before may have
  // been moved; pointers kept from before the refresh must all have been replaced.
  ASSERT_EQ(list->records().size(), 4u);
  cellsOnLiveRecords("two more");
  // One goes and comes back while M31's tray stays open, so rows shift in both directions around
  // an open row, and every cell has to follow.
  mark(favs[1], 0);
  refresh();
  cellsOnLiveRecords("one cleared");
  mark(favs[1], 1);
  refresh();
  cellsOnLiveRecords("back again");
  OVFindCustomCell* open = findCell(table, {0, rowOf(10224)});
  ASSERT_NE(open, nullptr);
  // The open tray follows the uuid through three refreshes, even if the row now has another
  // number.
  EXPECT_TRUE(open->isOpened());
  EXPECT_EQ(ov::getInt(open->summaryStrip().createPortableDictionary(), "uuid"), 10224)
      << "the open tray's strip shows its row";

  // Counted again (no reload) and a row's disclosure tapped: the pane of that row.
  EXPECT_EQ(list->getFavoriteItemCount(), 4);
  const int m42 = rowOf(11976);
  ASSERT_GE(m42, 0);
  EXPECT_TRUE(f.tap(findCell(table, {0, m42})->disclosureButton()));
  advance(0.5);
  auto pane = std::dynamic_pointer_cast<OVBaseDataViewController>(nav->topViewController());
  ASSERT_NE(pane, nullptr) << "the disclosure pushes the pane";
  // Only the first six characters are compared, since more names may follow M42 in the same row.
  EXPECT_EQ(pane->rowTexts(0)[0].substr(0, 6), "ID=M42");
  nav->popViewController(false);
  advance(0.5);

  // The open row's own star clears it: the list refreshes under the open tray.
  open = findCell(table, {0, rowOf(10224)});
  ASSERT_NE(open, nullptr);
  // The tap removes the very row whose strip is handling it, so that cell loses its record while
  // its own button is still at work. Do not use the pointer open after this tap.
  EXPECT_TRUE(f.tap(open->summaryStrip().favoriteButton()));
  advance(0.5);
  EXPECT_EQ(rowOf(10224), -1) << "M31 left the favourites";
  cellsOnLiveRecords("the open row cleared");
}

// A favourite from the cloud without a name is named from the catalogue (a
// planet's row gets its menu); one of an object the catalogue does not hold
// is left out of the list, its stored row untouched.
TEST_F(ObjectLists, AFavouriteFromTheCloudWithoutANameIsNamedFromTheCatalogueAndAnUnknownOneIsLeftOut) {
  OVDatabaseManager::getObject().setAttributes(499, {{"uuid", 499}, {"favorite", 1}, {"datatype", 4}});
  OVDatabaseManager::getObject().setAttributes(
      77777777, {{"uuid", 77777777}, {"favorite", 1}, {"datatype", 42}, {"bestname", "Mystery"}});
  auto list = OVFavoritesListViewController::getObject();
  auto nav = host(list);
  // Two marks are stored but one row appears: 77777777 has no catalogue record to show.
  ASSERT_EQ(list->records().size(), 1u);
  OVFindCustomCell* cell = findCell(list->tableView(), {0, 0});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->getRegisteredObjectUUID(), 499);
  EXPECT_EQ(cell->nameLabel().text(), "Mars");
  EXPECT_FALSE(cell->getHamburgerButton().isHidden()) << "a planet named from the catalogue has its menu";
  const size_t before = nav->viewControllers().size();
  EXPECT_TRUE(finger().tap(cell->disclosureButton()));
  advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), before + 1) << "the disclosure opens Mars's pane";
  // Reads the stored row directly, past the list, to show that leaving an object out of the
  // display does not delete the user's mark.
  auto kept = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT favorite, bestname FROM [attributed objects] WHERE uuid = 77777777");
  ASSERT_TRUE(kept && kept->size() == 1);
  EXPECT_EQ(ov::getString(kept->front(), "bestname"), "Mystery");
  EXPECT_EQ(ov::getString(kept->front(), "favorite"), "1");
}

// ------------------------------------------------------------ monthly guide

// Rows read straight from the catalogue are prepared by kind; the
// catalogue's own favourite marks are read by name (none ship); a
// solar-system row gets its menu and the menu button.
TEST_F(ObjectLists, TheFavouritesListPreparesCatalogueRowsByKind) {
  using List = OVFavoritesListViewController;
  ObjectRecord nebula{
      {"bestname", "M42"}, {"objClass", "Nebula"}, {"RA_HHMMSS", "05h 35m 18.0s"}, {"DEC_DDMMSS", "-05d 23m 00s"}};
  ObjectRecord star{{"bestname", "Vega"}}, constellation{{"bestname", "Lyra"}}, unnamed{{"uuid", 5}};
  // Each preparer writes displayname and displaytype into the record it is given. For the nebula
  // the type comes from objClass and the position text is turned into radians; a record without a
  // bestname gets an empty display name.
  List::setDSOCell(nebula);
  List::setStarCell(star);
  List::setConstCell(constellation);
  List::setStarCell(unnamed);
  struct Case {
    const ObjectRecord& row;
    const char *name, *type;
  };
  for (const Case& c : {Case{nebula, "M42", "Nebula"}, Case{star, "Vega", "Star"},
                        Case{constellation, "Lyra", "Constellation"}, Case{unnamed, "", "Star"}}) {
    EXPECT_EQ(ov::getString(c.row, "displayname"), std::string(c.name));
    EXPECT_EQ(ov::getString(c.row, "displaytype"), std::string(c.type));
  }
  // 5h 35m 18s is 5.58833 hours, times pi / 12 about 1.4630 radians. In the declination the sign
  // covers the minutes too: -05d 23m is -5.38333 degrees, about -0.0940 radians, and not -5
  // degrees plus 23 minutes.
  EXPECT_NEAR(ov::getDouble(nebula, "raRads").value_or(0), (5 + 35 / 60.0 + 18 / 3600.0) * M_PI / 12, 1e-9);
  EXPECT_NEAR(ov::getDouble(nebula, "decRads").value_or(0), -(5 + 23 / 60.0) * M_PI / 180, 1e-9);

  EXPECT_TRUE(List::getFavoritesFromSQL().empty()) << "the catalogue ships with no marks";
  // Writes into the working copy of the catalogue, which TearDown() resets, so the marks do not
  // reach other tests.
  OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename)
      ->executeQuery("UPDATE DSO SET favorite = 1 WHERE bestname IN ('M42', 'M31')");
  const std::vector<ObjectRecord> marked = List::getFavoritesFromSQL();
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(ov::getString(marked[0], "bestname"), std::string("M31")) << "by name";
  EXPECT_EQ(ov::getString(marked[1], "bestname"), std::string("M42"));
  // 41 degrees are about 0.716 radians, just over the limit, so a value left out or left as text
  // would fail.
  EXPECT_GT(ov::getDouble(marked[0], "decRads").value_or(0), 0.7) << "prepared: M31 at +41 degrees";

  auto list = List::getObject();
  auto nav = host(list);
  OVFindCustomCell cell;
  // Starts from a hidden button, so the first check shows that a nameless record leaves it hidden
  // and the second that a named one brings it out.
  cell.showHamburger(false);
  list->setPlanetCell(cell, unnamed);
  EXPECT_TRUE(cell.getHamburgerButton().isHidden()) << "no name to key a menu with";
  list->setPlanetCell(cell, ObjectRecord{{"bestname", "Mars"}, {"uuid", 499}, {"datatype", 4}});
  EXPECT_FALSE(cell.getHamburgerButton().isHidden());
  ASSERT_NE(list->menus().menuFor("Mars"), nullptr);
}

TEST_F(ObjectLists, ABodyIsInTheEveningSkyByTheDuskRule) {
  struct Case {
    double rise, set, sunSet;
    bool nearSun, visible;
  };
  // Dusk is the sunset plus 0.75 hours, or plus a third of an hour for a body near the sun. A
  // setting time below the rising time belongs to the next morning: 17.5 to 8.0 is up at 17.75,
  // while 17.5 to 17.6 is already gone. Setting at 17.5 fails against 17.75 but passes near the
  // sun against 17.333. A rising time over 24, as 24.5, means no rising that day.
  const Case cases[] = {
      {20.0, 8.0, 17.0, false, true},                                    // rises after dusk (17.75)
      {17.5, 8.0, 17.0, false, true},                                    // up at dusk (17.75), sets after midnight
      {17.5, 17.6, 17.0, false, false},                                  // rises and sets before dusk
      {10.0, 21.0, 17.0, false, true},                                   // sets after dusk, before midnight
      {10.0, 17.5, 17.0, false, false},                                  // sets before dusk
      {6.0, 17.5, 17.0, true, true},                                     // Mercury: dusk at 17.333
      {6.0, 17.2, 17.0, true, false},   {16.0, 2.0, 17.0, false, true},  // up at dusk, sets after midnight
      {24.5, 3.0, 17.0, false, false},                                   // never rises that day
  };
  for (const auto& c : cases)
    EXPECT_EQ(OVMonthlySkyLightsData::isVisibleInEvening(c.rise, c.set, c.sunSet, c.nearSun), c.visible)
        << c.rise << " " << c.set << " near " << c.nearSun;
}

TEST_F(ObjectLists, EveryMonthlyItemOpensItsRecordAndAStarItemIsServed) {
  const auto& months = OVMonthlySkyLightsData::getObject().getArray();
  ASSERT_EQ(months.size(), 12u);
  int items = 0, stars = 0;
  for (const ov::Dict& month : months) {
    const ov::Value* objects = ov::find(month, "objects");
    ASSERT_TRUE(objects && objects->array());
    for (const ov::Value& v : *objects->array()) {
      const ov::Dict& item = *v.dict();
      const int type = static_cast<int>(ov::getInt(item, "type").value_or(0));
      // Items name their catalogue in words, while the lookup takes a number: 3 for Caldwell and 1
      // for anything else, including items that name none.
      const int catalog = ov::getString(item, "catalog") == std::string("caldwell") ? 3 : 1;
      auto full = OVMonthlySkyLightsData::getFullDataForItem(type, ov::getInt(item, "id").value_or(0), catalog);
      EXPECT_TRUE(full) << ov::getString(item, "name").value_or("?") << " type " << type;
      ++items;
      // Adds 1 when the comparison holds. Together with the item count it guards against data that
      // would let the loop pass without a single star in it.
      stars += type == OVDataTypeNamedStar;
    }
  }
  EXPECT_GT(items, 100);
  EXPECT_GT(stars, 0);

  // A star row aims, with no "Hey! Stop that!".
  auto guide = OVMonthlyGuideViewController::getObject();
  auto nav = host(guide);
  guide->registerArray(*ov::find(months[0], "objects")->array(), "January");
  recordInfos({N::aimRADecl});
  for (int s = 0; s < guide->numberOfSections(guide->tableView()); ++s)
    for (int r = 0; r < guide->numberOfRows(guide->tableView(), s); ++r)
      ASSERT_TRUE(finger().tapRow(guide->tableView(), {s, r})) << s << "/" << r;
  advance(0.5);
  EXPECT_EQ(alertsShown(), 0);
  // One aim per item: every row in every section responded, and none of them aimed twice.
  EXPECT_EQ(order.size(), static_cast<size_t>(ov::find(months[0], "objects")->array()->size()));
}

// The guide's item stepper walks a month's items forwards and backwards,
// wrapping at both ends, and the summary takes at most so many of a type.
TEST_F(ObjectLists, TheGuideStepsThroughAMonthAndSummarisesItByType) {
  OVMonthlySkyLightsData& data = OVMonthlySkyLightsData::getObject();
  const ov::Array& january = *ov::find(*data.getListForMonth(0), "objects")->array();
  // The steps below go as far as index 4, so the month needs at least five items.
  const size_t n = january.size();
  ASSERT_GT(n, 4u);
  struct Step {
    int itemID;
    size_t expected;
  };
  // Forward from before the first item, back over the start, item n + 1, past the end.
  const Step steps[] = {{-1, 0}, {-1, 1}, {-2, 0}, {-2, n - 1}, {-1, 0}, {2, 3}, {-1, 4}, {static_cast<int>(n) - 1, 0}};
  // The steps build on each other, since the stepper remembers its place: -1 goes forward, -2
  // back, and an id k of 0 or more gives item k + 1. After -1, -1 it stands at 1; -2, -2 leads
  // over 0 to n - 1; -1 wraps to 0. Then 2 gives 3, the next -1 gives 4, and n - 1 wraps to 0
  // again.
  for (const Step& s : steps) {
    const ov::Dict* item = data.getDataForItem(0, s.itemID);
    ASSERT_NE(item, nullptr) << s.itemID;
    // Compares addresses: the stepper hands out the month's own entry, not a copy, and
    // getCurrentObject() must return the same one.
    EXPECT_EQ(item, january[s.expected].dict()) << "item id " << s.itemID;
    EXPECT_EQ(data.getCurrentObject(), item);
  }
  EXPECT_EQ(data.getDataForItem(12, -1), nullptr) << "no thirteenth month";

  // The calls add to the array and do not clear it, which is how a summary is put together from
  // several types, in the order of the calls.
  ov::Array summary;
  data.getSummaryListForMonth(0, summary, OVDataTypeDSO, 2);
  data.getSummaryListForMonth(0, summary, OVDataTypeConstellation, 100);
  size_t constellations = 0;
  // Counted from the data, because the limit of 100 is meant to be higher than the number there
  // is; the limit of 2 for deep-sky objects, on the other hand, has to cut in or be met exactly.
  for (const ov::Value& v : january) constellations += ov::getInt(*v.dict(), "type") == OVDataTypeConstellation;
  ASSERT_EQ(summary.size(), 2 + constellations);
  EXPECT_EQ(ov::getInt(*summary[0].dict(), "type"), OVDataTypeDSO);
  EXPECT_EQ(ov::getInt(*summary[1].dict(), "type"), OVDataTypeDSO);
  EXPECT_EQ(ov::getInt(*summary[2].dict(), "type"), OVDataTypeConstellation);
  // Month 12 is one past December. The array has to keep what it held, neither growing nor being
  // emptied.
  data.getSummaryListForMonth(12, summary, OVDataTypeDSO, 2);
  EXPECT_EQ(summary.size(), 2 + constellations) << "nothing from a month past the end";
}

// ------------------------------------------------------------ drawn

// The Find menu, the constellations with a tray open and the planets with a
// body's menu, side by side as the screen composites them. With
// OV_INFO_SNAPSHOTS set to a folder the frame is written there as
// object_lists.png to look at.
TEST_F(ObjectLists, TheMenuAListAndThePlanetMenuDraw) {
  // Made before any view is placed, so that without a surface the test is skipped with nothing on
  // the screen.
  auto surface = ov::GLSurface::createHeadless(1024, 768);
  if (!surface) GTEST_SKIP() << "no EGL surface";
  // Each list is 320 wide, so starting at 10, 350 and 690 they end at 330, 670 and 1010: three
  // columns with gaps of 20 that fit into the 1024 of the frame.
  auto place = [&](std::shared_ptr<ov::kit::ViewController> c, float x) {
    auto nav = std::make_shared<ov::kit::NavigationController>(std::move(c));
    nav->view()->setFrame({x, 20, 320, 720});
    root().addSubview(nav->view());
    return nav;
  };
  auto menu = place(OVFindViewController::getObject(), 10);
  auto constellations = OVConstFindViewController::getObject();
  auto lists = place(constellations, 350);
  auto planets = OVPlanetSelectorViewController::getObject();
  auto planetNav = place(planets, 690);
  advance(0.5);
  findCell(constellations->tableView(), {0, 1})->selectLeftmostButton();
  // Tells the popup menus which view to open in; it is set before the planet's menu is opened and
  // gives the root view that the frame is drawn from.
  OVPopupMenu::setHostViewProvider([this] { return screen().rootView(); });
  findCell(planets->tableView(), {0, 4})->selectHamburger();
  advance(1);

  const ov::Image image = compositeFrame(*surface, "object_lists.png");
  // Counts the pixels whose red or green is above 150, so light text counts and a dark or purely
  // blue background does not. The end coordinates are not included.
  auto litPixels = [&](int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) lit += image.pixel(x, y)[0] > 150 || image.pixel(x, y)[1] > 150;
    return lit;
  };
  // The three regions lie inside their columns and begin at y = 70, 50 points below the tops of
  // the views. The limit of 300 asks for a fair amount of text and not for an exact picture, so
  // changes of font or data do not break it.
  EXPECT_GT(litPixels(20, 70, 320, 400), 300) << "the menu's rows";
  EXPECT_GT(litPixels(360, 70, 660, 400), 300) << "the constellations";
  EXPECT_GT(litPixels(700, 70, 1000, 400), 300) << "the planets";
  // Graphics objects are released while the surface still exists; it is a local of this test and
  // goes away at its end.
  screen().releaseGraphics();
  OVPopupMenu::resetForTesting();
}
