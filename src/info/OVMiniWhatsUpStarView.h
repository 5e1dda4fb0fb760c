#pragma once
// The lower layer of the mini What's Up window: the sky gradient down to the
// horizon (three quarters of the height), every constellation's name and
// every star of the constellation table, projected with whatsup::miniPoint.
// No outlines. The layer follows "timeChanged", "timeChangedManually" and
// "timeToNow", and draws again only when a name or a star moved by a quarter
// of a point or more since it was last drawn (a star takes about a minute of
// sky time to move that far), or when its size changed. Main thread only.

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"

class OVMiniWhatsUpStarView : public ov::kit::View {
 public:
  static constexpr float kMoveThreshold = 0.25f;

  explicit OVMiniWhatsUpStarView(ov::kit::Rect frame);

  // Radians in, points of this view out.
  void convertAzElToScreenCoords(double az, double el, double& x, double& y) const;
  void convertRADecToScreenCoords(double ra, double dec, double& x, double& y) const;

  void handleNotifications(const ov::Notification& note);
  void drawBackground(cairo_t* cr) const;
  void draw(cairo_t* cr) const override;
  bool drawsContent() const override { return true; }
  void setFrame(ov::kit::Rect frame) override;

  // Whether the last time check asked for a new picture (tests, benchmark).
  bool lastCheckMoved() const { return m_LastCheckMoved; }

 private:
  // Projects every name anchor and star into `out` (names first); false
  // when there is no table.
  bool project(std::vector<float>& out) const;
  void checkForMovement();

  bool m_NightVisionGradient = false;
  std::vector<float> m_Drawn;    // the points of the last picture
  std::vector<float> m_Scratch;  // the points now
  bool m_LastCheckMoved = false;
  ov::ObserverToken m_Observer;
};
