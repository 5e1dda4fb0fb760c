/*
 * Fills a list from the meteor shower layer when its view loads, then sends a row tap to the sky
 * and a disclosure tap to a data pane.
 */
#include "info/OVMeteorFindViewController.h"

#include "core/OVUtilsMisc.h"
#include "info/OVCatalogLists.h"
#include "info/OVDataPaneManager.h"
#include "layers/CGLMeteorShowers.h"
#include "platform/foundation/Singleton.h"

using OVCatalogLists::aim;
using OVCatalogLists::panes;
using OVCatalogLists::pointersTo;

std::shared_ptr<OVMeteorFindViewController> OVMeteorFindViewController::getObject() {
  return ov::Singleton<OVMeteorFindViewController>::getShared();
}

OVMeteorFindViewController::OVMeteorFindViewController() { m_TrayStyle = 2; }  // offered

void OVMeteorFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  m_ContentArray = pointersTo(CGLMeteorShowers::getObject().getArray());
  getConsolidatedArray();
}

void OVMeteorFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  // Runs before the record is looked up, so the showers come on even if the path has no record.
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeMeteorShower);
  if (const ObjectRecord* r = recordAt(p)) aim(*r);
}

void OVMeteorFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getMeteorDataViewController(false);
  // The pane gets its record before it is pushed, so it does not appear with an earlier one.
  pane->registerDictionary(record);
  push(pane);
}
