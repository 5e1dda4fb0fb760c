#pragma once
// Shows the quick-start tutorial (OVTutorialViewController) with the
// edition's and device's page script, and turns its closing
// ("tutorialClosed") into "startLocationServices". Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"

class OVTutorialViewController;

class OVTutorialManager {
 public:
  static OVTutorialManager& getObject();
  static void resetForTesting();
  // Fills the display manager's tutorial slot; the manager is made at start
  // so that it hears "tutorialClosed".
  static void registerSlots();

  OVTutorialManager();
  // "overview" shows the tutorial; any other topic is ignored.
  void showTutorial(const std::string& topic);
  void showTutorial();
  // The script and picture folder of an edition on a device (empty script: none).
  static void scriptFor(int edition, bool tablet, std::string& script, std::string& folder);

 private:
  std::shared_ptr<OVTutorialViewController> m_QuickStart;
  ov::ObserverToken m_Observer;
};
