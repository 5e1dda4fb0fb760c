/*
 * Fills the shared list screen with the asterism records when its view loads, then routes a row
 * tap to the sky and a disclosure tap to the details pane.
 */
#include "info/OVAsterismFindViewController.h"

#include "catalogue/OVAsterismData.h"
#include "core/OVUtilsMisc.h"
#include "info/OVCatalogLists.h"
#include "info/OVDataPaneManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

using OVCatalogLists::aim;
using OVCatalogLists::panes;
using OVCatalogLists::pointersTo;

std::shared_ptr<OVAsterismFindViewController> OVAsterismFindViewController::getObject() {
  return ov::Singleton<OVAsterismFindViewController>::getShared();
}

void OVAsterismFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  // The content must be in place before getConsolidatedArray runs on the next line.
  m_ContentArray = pointersTo(OVAsterismData::getObject().getArray());
  getConsolidatedArray();
  setTitle(ov::localized("Asterisms"));
}

void OVAsterismFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  // A path with no record behind it leaves both the display settings and the aim unchanged.
  if (!r) return;
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeAsterism);
  aim(*r);
}

void OVAsterismFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getAsterismDataViewController(false);
  // The pane gets its record before the push, so it appears already filled.
  pane->registerDictionary(record);
  push(pane);
}
