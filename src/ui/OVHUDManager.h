#pragma once
// The head-up display over the sky view:
// - the compass dial, upper left, turned 20 times a second to follow the
//   view's azimuth; shown only in planetarium mode, outside chart mode and VR;
// - in VR, one small status panel in front of each eye (RA/Dec, Az/El, the
//   date and a compass of its own), filled from the status packets.
// Each turns on its own 0.05 s timer; none runs twice. Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "ui/OVVRStatusViewController.h"

class OVHUDManager {
 public:
  static constexpr double kTick = 0.05;
  static constexpr double kFadeSeconds = 0.6;
  static constexpr const char* kCompassImage = "TraditionalCompass.256x256.png";

  static OVHUDManager& getObject();
  static OVHUDManager* existing();
  static void resetForTesting();

  OVHUDManager();
  ~OVHUDManager();

  // Dial side and VR panel size by device class.
  static float dialSide(int deviceClass);
  static ov::kit::Size panelSize(int deviceClass);

  void registerHostView(const std::shared_ptr<ov::kit::View>& view);
  void setHUDCompass(bool on);
  void adjustDisplays();
  void placeVRStatusDisplay();
  void VRStatusStopUpdating();
  void updateHUDCompassTimerProc();
  void handleNotifications(const ov::Notification& notification);

  const std::shared_ptr<ov::kit::ImageView>& dial() const { return m_CompassImageView; }
  bool dialTurning() const { return m_HUDCompassTimer && m_HUDCompassTimer->isValid(); }
  const std::shared_ptr<OVVRStatusViewController>& leftPanel() const { return m_VRStatusViewControllerL; }
  const std::shared_ptr<OVVRStatusViewController>& rightPanel() const { return m_VRStatusViewControllerR; }

 private:
  void placeCompass();
  std::weak_ptr<ov::kit::View> m_HostView;
  std::shared_ptr<ov::kit::ImageView> m_CompassImageView;
  ov::TimerHandle m_HUDCompassTimer;
  std::shared_ptr<OVVRStatusViewController> m_VRStatusViewControllerL, m_VRStatusViewControllerR;
  ov::ObserverToken m_Observer;
};
