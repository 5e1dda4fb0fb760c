#pragma once
// In VR, the small status panel in front of each eye (RA/Dec, Az/El, the date
// and a compass of its own), filled from the status packets; its compass
// turns on its own 0.05 s timer, which never runs twice. OVHUDManager places
// the two panels. Main thread only.

#include <memory>
#include <string>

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
