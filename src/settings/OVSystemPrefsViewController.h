#pragma once
// Settings: the nearest city and the latitude and longitude (each opens its
// chooser); handles the commands a longer list may add (compass, metric,
// location services).

#include "platform/foundation/NotificationCenter.h"
#include "settings/OVPrefsViewController.h"

class OVSystemPrefsViewController : public OVPrefsViewController {
 public:
  OVSystemPrefsViewController();
  void viewDidLoad() override;
  void selectRow(const PrefsMenuEntry& row) override;
  const std::shared_ptr<ov::kit::ViewController>& cityViewController() const { return m_CityViewController; }
  const std::shared_ptr<ov::kit::ViewController>& locationViewController() const { return m_LocationViewController; }

 private:
  std::shared_ptr<ov::kit::ViewController> m_CityViewController, m_LocationViewController;
  ov::ObserverToken m_Observer;
};
