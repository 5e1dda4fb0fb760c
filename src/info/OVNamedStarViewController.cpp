/*
 * Lists the named stars and leads from a row either to the sky or to a data pane. Loading the view
 * fills the content array from the star table and then groups it into sections. The disclosure
 * tries the star globe's extended record first and falls back to the list's own record.
 */
#include "info/OVNamedStarViewController.h"

#include "catalogue/OVNamedStarData.h"
#include "catalogue/SkyObject.h"
#include "core/OVUtilsMisc.h"
#include "info/OVCatalogLists.h"
#include "info/OVDataPaneManager.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/StarInfoBuilder.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

using OVCatalogLists::aim;
using OVCatalogLists::panes;
using OVCatalogLists::pointersTo;

std::shared_ptr<OVNamedStarViewController> OVNamedStarViewController::getObject() {
  return ov::Singleton<OVNamedStarViewController>::getShared();
}

void OVNamedStarViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  m_ContentArray = pointersTo(OVNamedStarData::getObject().getArray());
  getConsolidatedArray();
  configureSections();
  setTitle(ov::localized("Stars"));
  observeListNotifications();
}

void OVNamedStarViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  // A path without a record does nothing, so neither the star layer nor the aim changes.
  if (!r) return;
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeStar);
  aim(*r);
}

void OVNamedStarViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  const int64_t identifier = SkyObject::fromRecord(record).uuid;
  ExtendedStarRecordBytes bytes{};
  const CGLStarGlobeTerravue* globe = CGLStarGlobeTerravue::getStarGlobe();
  // The order matters: the globe may be null, and only a positive identifier is looked up. The
  // bytes are used only after a successful read, so the builder never gets the zeroed block.
  if (globe && identifier > 0 && globe->readExtendedRecord(identifier, bytes)) {
    StarInfoBuilder builder;
    builder.buildStarInfo(identifier, bytes);
    auto pane = panes().getStarPIDataViewController(false);
    pane->registerDictionary(builder.getDictionary());
    push(pane);
    return;
  }
  // No extended record: the catalogue's own record, in the general pane.
  auto pane = panes().getMiscDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}
