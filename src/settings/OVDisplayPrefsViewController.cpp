#include "settings/OVDisplayPrefsViewController.h"

#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVRestart.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"

OVDisplayPrefsViewController::OVDisplayPrefsViewController() : OVPrefsViewController("Display") {
  m_Observer.observe({OVNotificationName::updatedVRMode, OVNotificationName::enterShyMode},
                     [this](const ov::Notification& n) {
                       if (n.name == OVNotificationName::updatedVRMode && isViewLoaded()) tableView().reloadData();
                     });
}

void OVDisplayPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry(OVPrefFlag::ChartMode));
  if (getAppType() == 5) {
    PrefsMenuEntry news = entry(OVPrefFlag::ObservatoryNews);
    news.inactive = 1;
    m_MenuList.push_back(news);
  }
  m_MenuList.push_back(entry(OVPrefFlag::HideDeepSkyNamesWhileMoving));
  m_MenuList.push_back(entry(OVPrefFlag::FavouritesMenu));
  m_MenuList.push_back(entry(OVPrefFlag::NightVision));
  m_MenuList.push_back(entry(OVPrefFlag::PresentationMode));
  m_MenuList.push_back(entry(OVPrefFlag::TranslucentMenus));
  m_MenuList.push_back(entry(OVPrefFlag::ObservatoryDisplayFirst));
  // The headset maker's name is left out of the row.
  m_MenuList.push_back(entry(OVPrefFlag::AugmentedReality));
}

std::string OVDisplayPrefsViewController::notificationFor(OVPrefFlag flag) {
  switch (flag) {
    case OVPrefFlag::ChartMode: return OVNotificationName::chartMode;
    case OVPrefFlag::FavouritesMenu: return OVNotificationName::showFavoritesMenu;
    case OVPrefFlag::NightVision: return OVNotificationName::nightvision;
    case OVPrefFlag::PresentationMode: return OVNotificationName::presentationMode;
    case OVPrefFlag::TranslucentMenus: return OVNotificationName::uiTranslucencyChanged;
    case OVPrefFlag::AugmentedReality: return OVNotificationName::updatedARMode;
    default: return {};
  }
}

void OVDisplayPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  const OVPrefFlag flag = getCommandCode(row.command);
  if (flag == OVPrefFlag::NightVision) handleNightvision();
  finalizeSelection(flag, notificationFor(flag), row.viewController, false);
}

void OVDisplayPrefsViewController::handleNightvision() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::dismissPopover);
  OVError::alertTwoButtons(this, getAppName(),
                           ov::localized("App must exit and restart for the changes to take full effect. Go ahead?"),
                           [](const std::string& answer) {
                             if (answer != ov::localized("Yes")) return;
                             // The program comes back by itself after its normal exit.
                             OVRestart::request();
                             ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
                           });
}
