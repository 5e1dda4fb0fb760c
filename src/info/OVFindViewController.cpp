/*
 * Shows the find menu as a table of entries read from a property list and opens the screen that a
 * tapped entry names. One shared menu serves both ways of showing it: the window factory wraps it
 * in a navigation window, and pushOnSmallScreen puts it on a navigation passed in. A tap runs
 * through didSelectRow, which gets a controller from controllerForTag or the favourites manager
 * and pushes it on whichever navigation holds the menu. A night vision change refills the table if
 * it has been loaded.
 */
#include "info/OVFindViewController.h"

#include <algorithm>

#include "catalogue/OVFavoritesManager.h"
#include "catalogue/OVFindByNameController.h"
#include "catalogue/OVFindManager.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "info/OVAsterismFindViewController.h"
#include "info/OVCatalogLists.h"
#include "info/OVConstFindViewController.h"
#include "info/OVMeteorFindViewController.h"
#include "info/OVNamedStarViewController.h"
#include "info/OVOtherStuffViewController.h"
#include "info/OVFavoritesList.h"
#include "info/OVInfoStyle.h"
#include "info/OVMonthlyGuide.h"
#include "info/OVPlanetSelectorViewController.h"
#include "layers/OVDSOManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "ui/OVDraggable.h"
#include "ui/OVPrefsCellSlot.h"

using ov::kit::Color;

namespace {

constexpr float kWindowMargin = 20;

// Holds the one floating window, made at the factory's first call that needs it and kept until
// resetForTesting.
std::unique_ptr<OVDraggable>& window() {
  static std::unique_ptr<OVDraggable> w;
  return w;
}

// A missing or unreadable file, or one whose root is not an array, is logged and gives an empty
// menu. Entries that are not dictionaries are dropped, so row numbers count the kept entries and
// not the file's positions.
std::vector<ov::Dict> readFindList(const std::string& name) {
  std::vector<ov::Dict> out;
  const std::string path = ov::Paths::resourcePath(name, "plist");
  const std::optional<ov::Value> list = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  const ov::Array* entries = list ? list->array() : nullptr;
  if (!entries) {
    OV_LOG_ERROR("info: the find list \"%s.plist\" is missing or not a list", name.c_str());
    return out;
  }
  for (const ov::Value& e : *entries)
    if (const ov::Dict* d = e.dict()) out.push_back(*d);
  return out;
}

// The menu's table. Pushed on the shell's navigation (the small layout),
// the menu hides the bar again when it leaves the stack for the sky.
class MenuTable : public ov::kit::TableView {
 public:
  using TableView::TableView;
  // Set by pushOnSmallScreen; it stays empty while the menu has been shown in the floating window
  // alone.
  std::function<void()> left;
  void didMoveToSuperview() override {
    if (!superview() && left) left();
  }
};

}  // namespace

std::shared_ptr<OVFindViewController> OVFindViewController::getObject() {
  return ov::Singleton<OVFindViewController>::getShared();
}

void OVFindViewController::resetForTesting() {
  // The window goes before the menu, because its view holds the menu as a bare delegate pointer.
  window().reset();
  ov::Singleton<OVFindViewController>::reset();
  OVCatalogListsResetForTesting();
  OVPlanetSelectorViewController::resetForTesting();
  OVFavoritesListViewController::resetForTesting();
  OVMonthlySkyLightsData::resetForTesting();
  OVMonthlyGuideViewController::resetForTesting();
  OVMonthListViewController::resetForTesting();
}

void OVFindViewController::registerWithFindManager() {
  // The find manager makes the window at start: a window of the menu's own
  // size, so it takes no place of the dialogs' cascade before it is shown.
  OVFindManager::setSmallScreenPresenter(&OVFindViewController::pushOnSmallScreen);
  // The phone test runs at every call, before a window is made. Otherwise the first call builds
  // the window and later calls return the same view.
  OVFindManager::setFindWindowFactory([]() -> std::shared_ptr<ov::kit::View> {
    if (getLayoutClass(false) == OVDeviceClassPhone) return nullptr;  // pushed on the shell's navigation instead
    if (!window()) {
      // These sizes stand unless getPopoverSize changes them; a result of zero or less falls back
      // to them below as well. The navigation bar's height is added on top, so the menu keeps its
      // full height under the bar.
      float w = 320, h = 480;
      int kind = 0;
      getPopoverSize(w, h, kind);
      auto navigation = std::make_shared<ov::kit::NavigationController>(getObject());
      window() = std::make_unique<OVDraggable>(navigation, OVDraggableView::kSized, w > 0 ? w : 320,
                                               (h > 0 ? h : 480) + ov::kit::NavigationController::kBarHeight);
      const auto& view = window()->getDraggableView();
      view->setContentDelegate(getObject().get());
      // The window's close cross sits at its top left, where the bar keeps
      // its Back button: Back moves right of the cross, so each takes its own taps.
      const ov::kit::Rect cross = view->closeButton()->frame();
      ov::kit::Button& back = navigation->backButton();
      const ov::kit::Rect b = back.frame();
      // Back moves only if it starts left of the cross's right edge plus 4: with a cross ending at
      // 30, a button at 8 goes to 34, while one at 50 stays.
      back.setFrame({std::max(b.x, cross.maxX() + 4), b.y, b.width, b.height});
      view->setOrigin({kWindowMargin, static_cast<float>(OVThemeManager::getObject().getMetricD(4)) + kWindowMargin});
    }
    return window()->getDraggableView();
  });
}

// The bar is shown first in either case. If the menu is on this navigation already, the lists
// above it are popped without animation, and the size test keeps the last controller from being
// popped.
void OVFindViewController::pushOnSmallScreen(ov::kit::NavigationController& nav) {
  const auto menu = getObject();
  nav.setNavigationBarHidden(false, true);
  if (menu->navigationController() == &nav) {  // already on it: back to the menu
    while (nav.topViewController() != menu && nav.viewControllers().size() > 1) nav.popViewController(false);
    return;
  }
  // The cast holds because loadView makes the view a MenuTable. The hook is set before the push
  // and replaces that of an earlier push, so it acts on the navigation used now.
  auto& table = static_cast<MenuTable&>(menu->tableView());
  // Both captures are weak: the menu owns the table and the table owns this hook, so a strong
  // pointer to the menu would keep all three alive for good.
  table.left = [owner = nav.weak_from_this(), weakMenu = std::weak_ptr<OVFindViewController>(menu)] {
    const auto navigation = std::static_pointer_cast<ov::kit::NavigationController>(owner.lock());
    const auto shown = weakMenu.lock();
    if (!navigation || !shown) return;
    const auto& stack = navigation->viewControllers();
    // The table can also lose its superview when a pushed list covers it. The menu is then still
    // on the stack, and the bar has to stay for the list's Back button.
    if (std::find(stack.begin(), stack.end(), shown) != stack.end()) return;  // a list over it
    navigation->setNavigationBarHidden(true, true);
  };
  nav.pushViewController(menu, true);
}

void OVFindViewController::startDragging() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::findWindowStateChange);
}

// Gives the name without its extension, which readFindList adds. Editions other than 1 and 6 share
// the default list.
std::string OVFindViewController::findListName(int edition) {
  switch (edition) {
    case 1: return "combinedFindList_lite";
    case 6: return "combinedFindList_VR";
    default: return "combinedFindList";
  }
}

OVFindViewController::OVFindViewController() : m_Array(readFindList(findListName(getAppType()))) {
  setTitle(ov::localized("Find"));
  OVConstFindViewController::getObject();
  OVAsterismFindViewController::getObject();
  // A change that comes before the table exists needs no work, since loadView fills the table with
  // the colours of that moment. The test also keeps tableView() from loading the view early.
  m_Observer.observe({OVNotificationName::nightvision}, [this](const ov::Notification&) {
    if (m_View) fill(tableView());
  });
}

void OVFindViewController::loadView() {
  float w = 320, h = 480;
  int kind = 0;
  getPopoverSize(w, h, kind);
  auto table = ov::kit::View::make<MenuTable>(ov::kit::Rect{0, 0, w > 0 ? w : 320, h > 0 ? h : 480});
  table->setAutoresizingMask(ov::kit::FlexibleSize);
  table->setDataSource(this);
  table->setDelegate(this);
  table->setRowHeight(kRowHeight);
  m_View = table;
  fill(*table);
}

// The reload makes the table ask cellForRow again, and that is where the rows take their new text
// colours.
void OVFindViewController::fill(ov::kit::TableView& table) {
  table.setSeparatorColor(OVInfoStyle::ui(2, Color::white(0.3f)));
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.05f, 0.07f, 0.12f)));
  table.reloadData();
}

ov::kit::TableView& OVFindViewController::tableView() { return static_cast<ov::kit::TableView&>(*view()); }

ov::kit::TableViewCell::Ptr OVFindViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) cell = OVPrefsCellSlot::makeCell(kCellIdentifier);
  // A row outside the list gets a cell that has not been filled, not a null one.
  if (p.row < 0 || p.row >= static_cast<int>(m_Array.size())) return cell;
  const ov::Dict& e = m_Array[p.row];
  OVPrefsCellSlot::Row row;
  row.title = ov::getString(e, "displayname").value_or("");
  row.detail = ov::getString(e, "shortdesc").value_or("");
  row.titleColor = OVInfoStyle::ui(18, Color::white(0.95f));
  row.detailColor = OVInfoStyle::ui(14, Color::white(0.7f));
  // An entry without this key shows the chevron; a true value removes it. The row can still be
  // tapped either way.
  const ov::Value* suppress = ov::find(e, "suppressCaret");
  row.accessoryKind =
      suppress && suppress->toBool() ? OVPrefsCellSlot::kAccessoryNone : OVPrefsCellSlot::kAccessoryChevron;
  cell->setSelectionShown(false);
  OVPrefsCellSlot::fill(*cell, row);
  return cell;
}

// A new tag in a find list needs a branch here, or its row does nothing: the null returned for an
// unknown tag ends didSelectRow before the push.
std::shared_ptr<ov::kit::ViewController> OVFindViewController::controllerForTag(const std::string& tag) {
  if (tag == "byName") return OVFindByNameController::getShared();
  if (tag == "planets") return OVPlanetSelectorViewController::getObject();
  if (tag == "constellations") return OVConstFindViewController::getObject();
  if (tag == "asterisms") return OVAsterismFindViewController::getObject();
  if (tag == "messier") return OVDSOManager::getObject().getControllerForCatalog("Messier");
  if (tag == "caldwell") return OVDSOManager::getObject().getControllerForCatalog("Caldwell");
  if (tag == "meteorshowers") return OVMeteorFindViewController::getObject();
  if (tag == "stars") return OVNamedStarViewController::getObject();
  if (tag == "othercoolstuff") return OVOtherStuffViewController::getObject();
  return nullptr;
}

// Accessory taps come here too. An entry without an "idtag" counts as an empty tag, which matches
// no controller.
void OVFindViewController::didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  table.deselectRow(p, false);
  if (p.row < 0 || p.row >= static_cast<int>(m_Array.size())) return;
  const std::string tag = ov::getString(m_Array[p.row], "idtag").value_or("");
  std::shared_ptr<ov::kit::ViewController> controller;
  if (tag == "favorites") {
    OVFavoritesManager* manager = OVFavoritesManager::getObject(true);
    // A null list controller stands for no list to open, so the manager shows its alert and
    // nothing is pushed.
    controller = manager->getListController();
    if (!controller) {
      manager->showError(0);
      return;
    }
  } else {
    controller = controllerForTag(tag);
  }
  // The menu has no navigation until it is put in the window or pushed, and a selection before
  // that is ignored.
  if (!controller || !navigationController()) return;
  navigationController()->pushViewController(controller, true);
  // Called by hand after the push, so the alert for an empty list comes when the list is already
  // on the stack.
  if (auto favorites = std::dynamic_pointer_cast<OVFavoritesListViewController>(controller)) favorites->viewDidAppear();
}
