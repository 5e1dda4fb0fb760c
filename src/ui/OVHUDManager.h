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
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"
#include "ui/OVStatusManager.h"

class OVVRStatusViewController : public ov::kit::ViewController {
 public:
  static constexpr double kTick = 0.05;

  OVVRStatusViewController();
  ~OVVRStatusViewController() override;
  void loadView() override;
  // The view takes the frame; added to the view only when it has no superview.
  void show(ov::kit::View& view, ov::kit::Rect frame);
  void start();
  void stop();
  void remove();
  bool isRunning() const { return m_CompassTimer && m_CompassTimer->isValid(); }
  void update(const OVStatusManager::Packet& packet);
  void setCompassVisibility();
  void handleNotifications(const ov::Notification& notification);

  const std::shared_ptr<ov::kit::Label>& raDecValue() const { return m_RADecValueLabel; }
  const std::shared_ptr<ov::kit::Label>& azElValue() const { return m_AzElValueLabel; }
  const std::shared_ptr<ov::kit::Label>& azElTitle() const { return m_AzElTitleLabel; }
  const std::shared_ptr<ov::kit::Label>& dateValue() const { return m_DateTimeValueLabel; }
  const std::shared_ptr<ov::kit::ImageView>& compass() const { return m_CompassImageView; }

 private:
  std::shared_ptr<ov::kit::Label> m_RADecTitleLabel, m_RADecValueLabel, m_AzElTitleLabel, m_AzElValueLabel,
      m_DateTimeValueLabel;
  std::shared_ptr<ov::kit::ImageView> m_CompassImageView;
  ov::TimerHandle m_CompassTimer;
  ov::ObserverToken m_Observer;
  std::string m_Scratch;  // the "a/b" texts, made here without allocating once grown
};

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
