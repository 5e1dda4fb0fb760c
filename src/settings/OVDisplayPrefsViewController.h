#pragma once
// Settings: chart mode, news, fast scrolling, the favourites menu, night
// vision (with a restart question), presentation mode, translucency, the
// observatory at launch and augmented reality. Most rows announce their
// change under a name of their own.

#include "platform/foundation/NotificationCenter.h"
#include "settings/OVPrefsViewController.h"

class OVDisplayPrefsViewController : public OVPrefsViewController {
 public:
  OVDisplayPrefsViewController();
  void viewDidLoad() override;
  void selectRow(const PrefsMenuEntry& row) override;
  // The name a flag's change is announced under (empty: "prefsChanged").
  static std::string notificationFor(OVPrefFlag flag);
  // Asks whether to restart now; "Yes" quits (the settings are saved on the way out).
  void handleNightvision();

 private:
  ov::ObserverToken m_Observer;
};
