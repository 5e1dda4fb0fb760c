/*
 * Puts one shared list over the records of OVOtherData: the base class gets pointers to them and
 * handles the rows, while this class adds the title, the data pane and a reload when the
 * orientation changes.
 */
#include "info/OVOtherStuffViewController.h"

#include "catalogue/OVOtherData.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "info/OVCatalogLists.h"
#include "info/OVDataPaneManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

using OVCatalogLists::panes;
using OVCatalogLists::pointersTo;

std::shared_ptr<OVOtherStuffViewController> OVOtherStuffViewController::getObject() {
  return ov::Singleton<OVOtherStuffViewController>::getShared();
}

OVOtherStuffViewController::OVOtherStuffViewController()
    : OVSimpleListViewController1(pointersTo(OVOtherData::getObject().getArray()), "othercoolobjects") {}

void OVOtherStuffViewController::loadView() {
  OVSimpleListViewController1::loadView();
  setTitle(ov::localized("Other cool stuff"));
  m_DataViewController = panes().getMiscDataViewController(false);
  ov::kit::TableView& table = tableView();
  table.setSeparatorColor(ov::kit::Color::clear());
  table.setAlpha(1);
  table.reloadData();
  // Observed only from here on, when the base has already made the view, so the handler finds a
  // table to reload.
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification&) { tableView().reloadData(); });
}

void OVOtherStuffViewController::didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  // The base handles the tap first; the display flag is turned on afterwards.
  OVSimpleListViewController1::didSelectRow(table, p);
  OVPrefs::getObject().turnOn(OVPrefFlag::OtherObjects);
}
