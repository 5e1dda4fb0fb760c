#pragma once
// Settings: the solar system's names, images, the Moon, meteor showers, the
// comet, sky light, lens flare and the lens-flare style chooser. Follows
// "prefsChanged" from anywhere, so its checks stay true.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "settings/OVPrefsViewController.h"

class OVSolSysPrefsViewController : public OVPrefsViewController {
 public:
  OVSolSysPrefsViewController();
  void viewDidLoad() override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void selectRow(const PrefsMenuEntry& row) override;
  // Sharing the location as a beacon (flag 10): turning it on asks first,
  // and only "Yes" sets the flag and announces it.
  void askBeaconConsent();
  void answerBeaconConsent(const std::string& answer);

  // The name of the comet the sky shows (empty when there is none).
  static std::string cometName();
  const std::shared_ptr<ov::kit::ViewController>& lensFlareSelector() const {
    return m_LensFlareSelectorViewController;
  }

 private:
  std::shared_ptr<ov::kit::ViewController> m_LensFlareSelectorViewController;
  ov::ObserverToken m_Observer;
};
