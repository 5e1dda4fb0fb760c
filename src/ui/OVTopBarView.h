#pragma once
// The top bar of the sky, 55 points high and as wide as the screen: the
// product and the viewing mode on its title line, the status line under it
// in the colour the status packet asks for, a coloured glint running along
// its lower edge at random intervals over a resting glint line. It slides
// partly off the top and dims for a clearer sky (Clear on a phone,
// translucent windows on a tablet) and vanishes in VR. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/OVNewToolbarView.h"

class OVTopBarView : public OVNewToolbarView {
 public:
  static constexpr float kHeight = 55;
  static constexpr double kLayoutSeconds = 0.6;
  static constexpr const char* kDefaultBackground = "toolbar_background_dark_blue_inverted_alpha3_horiz_short.png";

  // An empty name takes the top bar's own strip. Made by make(), which also
  // gives it its shy-mode fader.
  OVTopBarView(ov::kit::Rect frame, const std::string& background = {});
  static std::shared_ptr<OVTopBarView> make(ov::kit::Rect frame, const std::string& background = {});
  ~OVTopBarView() override;

  // Where the bar lies and how strongly it shows: y offset and alpha.
  static void placement(bool tablet, bool translucentWindows, bool clear, bool vr, float& y, float& alpha);
  // The title: "Orvane (<mode>)" and its colour number (4, or 46 in chart mode on the ground).
  struct TitleFacts {
    bool spaceflight = false, hover = false, shadow = false, fixed = false, freeflight = false;
    std::string target;  // the spaceflight target's name
    bool chartMode = false, locked = false;
    std::string lockedName;
  };
  static std::string titleText(const TitleFacts& facts, int& colour);

  void setTitle();
  void refreshTitle() { setTitle(); }
  void updateToolbars();
  void handleNotifications(const ov::Notification& notification);
  void showRandomGlint();

  const std::shared_ptr<ov::kit::Label>& titleLabel() const { return m_TitleLabel; }
  const std::shared_ptr<ov::kit::Label>& statusLabel() const { return m_StatusLabel; }
  const std::shared_ptr<ov::kit::ImageView>& movingGlint() const { return m_Glint1; }
  const std::shared_ptr<ov::kit::ImageView>& restingGlint() const { return m_Glint2; }

 private:
  void initGlints();
  // Lays the status line out to fit the bar's width (shrunk to half its size
  // at most, else on two lines), again only when its length or the width changed.
  void fitStatus();
  std::shared_ptr<ov::kit::Label> m_TitleLabel, m_StatusLabel;
  size_t m_StatusFitLength = 0;
  float m_StatusFitWidth = -1;
  std::shared_ptr<ov::kit::ImageView> m_Glint1, m_Glint2;
  ov::TimerHandle m_PLTGlintTimer;
  ov::ObserverToken m_Observer;
};
