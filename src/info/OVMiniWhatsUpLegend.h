#pragma once
// The legend of the mini What's Up window (one per process): a floating
// window of 120 × 290 points (OVDraggable, type 3) first at (80, 80) that
// shows the legend picture on a blue gradient with a close button, which
// posts "overviewLegendOff". "overviewLegendOff" and "overviewOff" fade it
// out and take it off. show: sets the tint of the views made afterwards and
// of the parent from night vision (red while flag 74 is on, the theme's
// otherwise) and, in the large-screen layout, adds the window to the front
// and fades it in. Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "ui/OVDraggable.h"

class OVMiniWhatsUpLegend final : public OVDraggableViewDelegate {
 public:
  static constexpr double kFadeInDuration = 0.25;

  static OVMiniWhatsUpLegend* getObject(bool create);
  static void resetForTesting();

  OVMiniWhatsUpLegend();
  ~OVMiniWhatsUpLegend();

  void initRootController();
  void show(ov::kit::View& parent);
  void handleNotifications(const ov::Notification& note);
  // The window's close cross: posts "overviewLegendOff", as the legend's own cross does.
  void closedDraggable() override;

  const std::shared_ptr<OVDraggableView>& draggableView() const { return m_DraggableView; }
  const std::shared_ptr<ov::kit::ViewController>& hostingController() const { return m_HostingController; }

 private:
  std::shared_ptr<ov::kit::ViewController> m_HostingController;
  std::unique_ptr<OVDraggable> m_Draggable;
  std::shared_ptr<OVDraggableView> m_DraggableView;
  ov::ObserverToken m_Observer;
};
