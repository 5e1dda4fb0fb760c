#include "settings/OVSettingsScreens.h"

#include "settings/OVCityViewController.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVImageListController.h"
#include "settings/OVLocationViewController.h"
#include "settings/OVSettingsChoosers.h"
#include "settings/OVSettingsWindow.h"

namespace OVSettingsScreens {

void registerAtStart() {
  OVSettingsWindow::registerMaker();
  using Chooser = OVSettingsChoosers::Chooser;
  OVSettingsChoosers::setMaker(Chooser::City, [] { return std::make_shared<OVCityViewController>(); });
  OVSettingsChoosers::setMaker(Chooser::Location, [] { return OVLocationViewController::getObject(); });
  OVSettingsChoosers::setMaker(Chooser::DateTime, [] { return OVDateTimeViewController::getObject(); });
  OVSettingsChoosers::setMaker(Chooser::LensFlare,
                               [] { return std::make_shared<OVLensFlareSelectorViewController>(); });
}

}  // namespace OVSettingsScreens
