#pragma once
// The base of the table screens, whose navigation bar stays 44 points high
// on a notched phone. Main thread only.

#include <functional>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ViewController.h"

class OVParentTableViewController : public ov::kit::ViewController {
 public:
  // Whether the screen is a notched phone's (none of this program's devices
  // is; tests answer yes to run the adjustment).
  static void setNotchedPhoneTest(std::function<bool()> test);
  static bool isNotchedPhone();

  // Listens to "orientationChanged" (once, for the life of the screen) and
  // on a notched phone sets the navigation bar 44 points high.
  void viewWillAppear(bool animated) override;
  void handleNotifications(const ov::Notification& notification);
  void adjustForIPhoneXQuirks();

 private:
  ov::ObserverToken m_Observer;
  bool m_Observing = false;
};
