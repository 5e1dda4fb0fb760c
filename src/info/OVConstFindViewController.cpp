/*
 * Lists the constellations from the catalogue's own array. Loading the view collects the record
 * addresses and then builds the sections; after that a row tap aims the sky, and the disclosure
 * opens a pane from the shared manager.
 */
#include "info/OVConstFindViewController.h"

#include "catalogue/OVConstData.h"
#include "core/OVUtilsMisc.h"
#include "info/OVCatalogLists.h"
#include "info/OVDataPaneManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

using OVCatalogLists::aim;
using OVCatalogLists::panes;
using OVCatalogLists::pointersTo;

std::shared_ptr<OVConstFindViewController> OVConstFindViewController::getObject() {
  return ov::Singleton<OVConstFindViewController>::getShared();
}

void OVConstFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  // These are addresses inside the catalogue's array, so the array must not be resized while the
  // list holds them.
  m_ContentArray = pointersTo(OVConstData::getObject().getArray());
  getConsolidatedArray();
  configureSections();
  setTitle(ov::localized("Constellations"));
}

void OVConstFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  // No record at the path means that neither the display setting nor the aim changes.
  if (!r) return;
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeConstellation);
  aim(*r);
}

void OVConstFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getConstDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}
