#pragma once
// The screens' front of the preferences: changes flags and announces the
// change, answers flag queries, replays the start-up states others must hear
// (syncPrefs), and owns the floating settings window. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/OVPrefFlag.h"
#include "core/OVPrefsWindow.h"
#include "platform/foundation/NotificationCenter.h"

class OVPrefsManager {
 public:
  static OVPrefsManager& getObject();
  static void resetForTesting();

  OVPrefsManager();

  // Makes the topic list and its window once (when the screens have registered).
  void initRootController();
  ov::kit::ViewController* getBestViewController();
  // The window's view, fading in over 0.3 s (nullptr without a window).
  std::shared_ptr<ov::kit::View> getBestView();
  // Phone layout: pushes the topic list; otherwise adds the window to the host and fades it in.
  void showView(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* navController);

  // OVPrefs::isOn: the flag as its row in the table reads it.
  bool isOn(OVPrefFlag f) const;
  double getDoubleValue(OVPrefFlag f) const;
  // The flag's stored bit always changes (Clear or not). A
  // non-empty name is posted: with {"flagState": 1 or 0} for turnOn/turnOff,
  // without user info for toggle.
  void turnOn(OVPrefFlag f, const std::string& notification);
  void turnOff(OVPrefFlag f, const std::string& notification);
  void toggle(OVPrefFlag f, const std::string& notification);
  // Posts at most one of "turnOnCompass", "minimizeMainPopupmenu", "updatedVRMode".
  void syncPrefs();

  // The sky view registers how to make sure its sensor manager exists
  // (before "turnOnCompass" is posted).
  static void registerSensorManagerMaker(std::function<void()> maker);

  bool fadedDueToClearWindows() const { return m_FadedDueToClearWindows; }

 private:
  void handleNotifications(const ov::Notification& n);

  std::unique_ptr<OVPrefsWindow> m_Draggable;
  std::shared_ptr<ov::kit::View> m_DraggableView;
  ov::kit::NavigationController* m_NavigationController = nullptr;
  bool m_FadedDueToClearWindows = false;
  bool m_AllowsClearWindow = true;
  double m_FadeInOutDuration = 0.4;
  ov::ObserverToken m_Observer;
};
