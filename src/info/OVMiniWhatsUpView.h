#pragma once
// The upper layer of the mini What's Up window, over the star layer: the
// elevation lines at 0, 30 and 60 degrees, the compass letters on the
// horizon, the elevation labels at the right edge, the Sun, the Moon, the
// planets and the comet as icons (their scale from the body table), the
// field-of-view circle where the main view looks, a close button at the top
// left and a "Legend" button at the top right. Its background is clear.
//
// One instance, the shared mini view, lives for the rest of the process with
// its LookAngleModel. It draws from the models: on every change of the look
// angle (each "timeChanged" while started) it refreshes the bodies in place
// and draws again only when the circle, a body or a letter moved by a
// quarter of a point or more, or the hemisphere or size changed. The close
// button posts "overviewOff" and stops the look angle; "Legend" posts
// "overviewLegendOn". Main thread only.

#include <memory>
#include <vector>

#include "info/LookAngleModel.h"
#include "info/SolarSystem.h"
#include "info/UserData.h"
#include "platform/kit/Button.h"
#include "platform/kit/View.h"

class OVMiniWhatsUpView : public ov::kit::View {
 public:
  static constexpr float kMoveThreshold = 0.25f;
  // The named colour "AccentBlue".
  static ov::kit::Color accentBlue() { return ov::kit::Color::rgba(0.2f, 0.55f, 1.0f, 1); }

  static std::shared_ptr<OVMiniWhatsUpView> shared();
  static void resetForTesting();

  OVMiniWhatsUpView();

  // Takes the window's size; the view draws with it from now on.
  void setUserData(std::shared_ptr<UserData> userData);
  const std::shared_ptr<UserData>& userData() const { return m_UserData; }
  LookAngleModel& lookangleData() { return *m_LookAngle; }
  SolarSystem& solarSystem() { return *m_SolarSystem; }

  // The close button's action.
  void closeWindow();
  void showLegend();

  void draw(cairo_t* cr) const override;
  bool drawsContent() const override { return true; }
  void layoutSubviews() override;

  // Where the circle is drawn (centre, diameter), in window points.
  ov::kit::Point circleCentre() const;
  double circleDiameter() const { return m_LookAngle->FOVScaledDiameterToWindow; }
  bool lastChangeRedrew() const { return m_LastChangeRedrew; }
  const std::shared_ptr<ov::kit::Button>& closeButton() const { return m_CloseButton; }
  const std::shared_ptr<ov::kit::Button>& legendButton() const { return m_LegendButton; }

 private:
  void lookAngleChanged();
  // The points this layer draws now (circle, bodies, hemisphere), into `out`.
  void snapshot(std::vector<float>& out) const;

  std::shared_ptr<LookAngleModel> m_LookAngle;
  std::unique_ptr<SolarSystem> m_SolarSystem;
  std::shared_ptr<UserData> m_UserData;
  bool solidBackground = false;
  std::shared_ptr<ov::kit::Button> m_CloseButton, m_LegendButton;
  ov::kit::Observable::Subscription m_LookAngleSubscription;
  std::vector<float> m_Drawn, m_Now;
  bool m_LastChangeRedrew = false;
};

// The close symbol: a drawn cross in a colour and opacity.
ov::kit::Bitmap::Ptr makeCloseCross(float side, ov::kit::Color colour, float opacity);
