#pragma once
// The status icon panel: a row of ten small image buttons, each showing one
// state by its opacity (on bright, off dim) and toggling or triggering it
// when tapped: spaceflight, compass aiming, Clear, translucent windows, the
// lock on an object, the telescope array's target, picked objects, VR, the
// tracked-object marker and the comet. The row is laid out by the name of
// its arrangement (tablet or phone). Main thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ViewController.h"
#include "ui/OVButton.h"

class OVStatusStateViewController : public ov::kit::ViewController, public OVButtonDelegate {
 public:
  enum Icon : int { Spaceflight, Compass, Clear, ClearWindows, Lock, ATA, Pick, VR, Tesla, Comet, kIconCount };
  static constexpr double kFadeSeconds = 0.5;
  static constexpr int64_t kFadeMode = 8;

  explicit OVStatusStateViewController(std::string layout);
  ~OVStatusStateViewController() override;
  void loadView() override;

  void setButtonStates();
  void handleNotifications(const ov::Notification& notification);
  void clickedOnAnimatedButton(OVButton& sender) override;

  OVButton& button(Icon icon) { return *m_Buttons[icon]; }
  double maxAlpha() const { return m_MaxAlpha; }
  double minAlpha() const { return m_MinAlpha; }
  const std::string& lastHoverObject() const { return m_LastHoverObject; }
  static const char* imageName(Icon icon);

 private:
  void viewDidLoad();
  void initButtons();
  void on(Icon icon);
  void off(Icon icon);
  void show(Icon icon, bool state) { state ? on(icon) : off(icon); }

  std::string m_Layout;
  std::array<std::shared_ptr<OVButton>, kIconCount> m_Buttons;
  double m_MaxAlpha = 1, m_MinAlpha = 0.35;
  double m_MaxIntensityScale = 1, m_MinIntensityScale = 1;
  bool m_ClearWindowButtonON = false;
  std::string m_LastHoverObject = "earth";
  ov::ObserverToken m_Observer;
};
