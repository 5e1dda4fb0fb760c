#include "settings/OVImageListController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLLensFlare.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "settings/OVChooserStyle.h"

using namespace ov::kit;
using OVChooserStyle::plainTable;
using OVChooserStyle::readList;

void OVImageListController::loadImageList(const std::string& resource, float cellHeight) {
  m_Array = readList(resource);
  m_CellHeight = cellHeight;
  if (m_TableView) m_TableView->reloadData();
}

void OVImageListController::loadView() {
  m_TableView = plainTable();
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  m_View = m_TableView;
}
