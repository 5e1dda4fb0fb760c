#include "settings/OVDisplayPrefsViewController.h"

#include "core/OVError.h"
#include "core/OVNotificationName.h"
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
  m_MenuList.push_back(entry("Chart Mode", "chart_mode", 97, "•Turns on chart mode"));
  if (getAppType() == 5) {
    PrefsMenuEntry news = entry("Latest News from Vexo", "shownews", 120, "•Courtesy of Vexo Observatory");
    news.inactive = 1;
    m_MenuList.push_back(news);
  }
  m_MenuList.push_back(entry("Fastscroll", "fastscroll", 78, "•Turns off some details for faster scrolling"));
  m_MenuList.push_back(
      entry("Favorites Menu", "show_favorites", 130, "•Shows small Favorites menu for quick access"));
  m_MenuList.push_back(entry("Night Vision", "nightvision", 74, "•Uses red interface to aid vision in the dark"));
  m_MenuList.push_back(
      entry("Presentation Mode", "presentation_mode", 131, "•Highlights your touch points on the screen"));
  m_MenuList.push_back(entry("Translucency", "translucency", 132, "•Translucent dialogs and popups"));
  m_MenuList.push_back(entry("Observatory First", "observatory_first", 128, "•Show Observatory at launch"));
  // The headset maker's name is left out of the row.
  m_MenuList.push_back(entry("Augmented Reality", "augmented_reality", 136, "•adds AR with VR headsets", true));
}

std::string OVDisplayPrefsViewController::notificationFor(int flag) {
  switch (flag) {
    case 97: return OVNotificationName::chartMode;
    case 130: return OVNotificationName::showFavoritesMenu;
    case 74: return kNightVisionNotification;
    case 131: return OVNotificationName::presentationMode;
    case 132: return OVNotificationName::uiTranslucencyChanged;
    case 136: return kARModeNotification;
    default: return {};
  }
}

void OVDisplayPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  const int flag = getCommandCode(row.command);
  if (flag == 74) handleNightvision();
  finalizeSelection(flag, notificationFor(flag), row.viewController, false);
}

void OVDisplayPrefsViewController::handleNightvision() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::dismissPopover);
  OVError::alertTwoButtons(this, getAppName(),
                           ov::localized("App must exit and restart for the changes to take full effect. Go ahead?"),
                           [](const std::string& answer) {
                             if (answer == ov::localized("Yes"))
                               ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
                           });
}
