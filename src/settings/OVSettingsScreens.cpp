#include "settings/OVSettingsScreens.h"

#include "settings/OVSettingsChoosers.h"
#include "settings/OVSettingsWindow.h"

namespace OVSettingsScreens {

void registerAtStart() {
  OVSettingsWindow::registerMaker();
  // Each chooser adds its maker here:
  //   OVSettingsChoosers::setMaker(OVSettingsChoosers::Chooser::City, [] { ... });
}

}  // namespace OVSettingsScreens
