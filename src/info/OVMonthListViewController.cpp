/*
 * Lists the months of the monthly guide and opens the guide for the one chosen. The rows and their
 * contents come straight from OVMonthlySkyLightsData at each request, so the controller keeps no
 * copy of the list. A tap on a row and a tap on its accessory both end in open, which fills the
 * shared guide screen and then pushes it.
 */
#include "info/OVMonthListViewController.h"

#include "catalogue/OVAsterismData.h"
#include "catalogue/OVCatalogLookup.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/OVOtherData.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsMisc.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoStyle.h"
#include "info/OVMonthlyGuide.h"
#include "info/OVMonthlySkyLightsData.h"
#include "layers/CGLMeteorShowers.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

using ov::kit::Color;

std::shared_ptr<OVMonthListViewController> OVMonthListViewController::getObject() {  // offered
  return ov::Singleton<OVMonthListViewController>::getShared();
}

void OVMonthListViewController::resetForTesting() { ov::Singleton<OVMonthListViewController>::reset(); }

void OVMonthListViewController::loadView() {  // offered
  // The base class goes first, since the lines below set up the table it provides.
  TableViewController::loadView();
  setTitle("Monthly Highlights");
  ov::kit::TableView& table = tableView();
  table.setSeparatorColor(Color::clear());
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.05f, 0.07f, 0.12f)));
  table.setRowHeight(30);
  // Reloads the rows after a turn of the screen.
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification&) { tableView().reloadData(); });
  table.reloadData();
}

int OVMonthListViewController::numberOfRows(ov::kit::TableView&, int) {  // offered
  return static_cast<int>(OVMonthlySkyLightsData::getObject().getArray().size());
}

ov::kit::TableViewCell::Ptr OVMonthListViewController::cellForRow(  // offered
    ov::kit::TableView& table, ov::kit::IndexPath p) {
  auto reused = table.dequeueReusableCell("monthcell");
  auto cell = reused
                  ? std::static_pointer_cast<OVSearchCenterCustomCell>(reused)
                  : ov::kit::View::make<OVSearchCenterCustomCell>(ov::kit::Rect{0, 0, 320, 30}, "monthcell", this, 8);
  if (const ov::Dict* month = OVMonthlySkyLightsData::getObject().getListForMonth(static_cast<size_t>(p.row)))
    cell->registerDictionary(*month);
  return cell;
}

// A month without an "objects" array opens an empty guide, and one without "monthname" an empty
// title. The guide screen is shared, so its former month is replaced. Without a navigation
// controller it is filled but not pushed.
void OVMonthListViewController::open(const ov::Dict& month) {  // offered
  auto screen = OVMonthlyGuideViewController::getObject();
  const ov::Value* objects = ov::find(month, "objects");
  screen->registerArray(objects && objects->array() ? *objects->array() : ov::Array{},
                        ov::getString(month, "monthname").value_or(""));
  if (navigationController()) navigationController()->pushViewController(screen, true);
}

void OVMonthListViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {  // offered
  if (const ov::Dict* month = OVMonthlySkyLightsData::getObject().getListForMonth(static_cast<size_t>(p.row)))
    open(*month);
}

void OVMonthListViewController::selectAccessory(const ObjectRecord& month, ov::kit::TableViewCell&) {  // offered
  open(month);
}
