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
  m_MenuList.push_back(entry("Chart Mode", "chart_mode", OVPrefFlag::ChartMode, "•Turns on chart mode"));
  if (getAppType() == 5) {
    PrefsMenuEntry news =
        entry("Latest News from Vexo", "shownews", OVPrefFlag::ObservatoryNews, "•Courtesy of Vexo Observatory");
    news.inactive = 1;
    m_MenuList.push_back(news);
  }
  m_MenuList.push_back(entry("Fastscroll", "fastscroll", OVPrefFlag::HideDeepSkyNamesWhileMoving,
                             "•Turns off some details for faster scrolling"));
  m_MenuList.push_back(entry("Favorites Menu", "show_favorites", OVPrefFlag::FavouritesMenu,
                             "•Shows small Favorites menu for quick access"));
  m_MenuList.push_back(
      entry("Night Vision", "nightvision", OVPrefFlag::NightVision, "•Uses red interface to aid vision in the dark"));
  m_MenuList.push_back(entry("Presentation Mode", "presentation_mode", OVPrefFlag::PresentationMode,
                             "•Highlights your touch points on the screen"));
  m_MenuList.push_back(
      entry("Translucency", "translucency", OVPrefFlag::TranslucentMenus, "•Translucent dialogs and popups"));
  m_MenuList.push_back(entry("Observatory First", "observatory_first", OVPrefFlag::ObservatoryDisplayFirst,
                             "•Show Observatory at launch"));
  // The headset maker's name is left out of the row.
  m_MenuList.push_back(
      entry("Augmented Reality", "augmented_reality", OVPrefFlag::AugmentedReality, "•adds AR with VR headsets", true));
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
