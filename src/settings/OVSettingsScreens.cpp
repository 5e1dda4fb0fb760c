#include "settings/OVSettingsScreens.h"

#include "settings/OVCityViewController.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVLensFlareSelectorViewController.h"
#include "settings/OVLocationViewController.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVSettingsChoosers.h"
#include "settings/OVSettingsWindow.h"
#include "ui/OVPrefsCellSlot.h"

namespace OVSettingsScreens {

namespace {

// The Find menu's rows are settings rows: title over description, chevron or no mark.
void offerTheRowCell() {
  OVPrefsCellSlot::setFactory(
      [](const std::string& reuseIdentifier) -> ov::kit::TableViewCell::Ptr {
        return OVPrefsCell2::makeCell(reuseIdentifier);
      },
      [](ov::kit::TableViewCell& cell, const OVPrefsCellSlot::Row& row) {
        auto* prefsCell = dynamic_cast<OVPrefsCell2*>(&cell);
        if (!prefsCell) return;
        prefsCell->itemLabel().setText(row.title);
        prefsCell->itemLabel().setTextColor(row.titleColor);
        prefsCell->descLabel().setText(row.detail);
        prefsCell->descLabel().setTextColor(row.detailColor);
        prefsCell->setAccessory(row.accessoryKind);
        // Clear behind the content, as in the settings' own tables (a white
        // strip showed at the right of rows wider than the content).
        cell.setBackgroundColor(ov::kit::Color::clear());
      });
}

}  // namespace

void registerAtStart() {
  OVSettingsWindow::registerMaker();
  using Chooser = OVSettingsChoosers::Chooser;
  OVSettingsChoosers::setMaker(Chooser::City, [] { return std::make_shared<OVCityViewController>(); });
  OVSettingsChoosers::setMaker(Chooser::Location, [] { return OVLocationViewController::getObject(); });
  OVSettingsChoosers::setMaker(Chooser::DateTime, [] { return OVDateTimeViewController::getObject(); });
  OVSettingsChoosers::setMaker(Chooser::LensFlare,
                               [] { return std::make_shared<OVLensFlareSelectorViewController>(); });
  offerTheRowCell();
}

}  // namespace OVSettingsScreens
