#pragma once
// The host of the mini What's Up window (one per process): a floating window
// of 400 × 200 points (OVDraggable, type 3) holding the star layer under the
// mini view, first at (200, 200) and afterwards where the user left it.
// show: adds it to the front of the parent (the sky view) and fades it in,
// in the large-screen layout only (layout class 5); "overviewOff" fades it
// out and takes it off; "switchingToSpaceflight" posts "overviewOff".
// Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/View.h"
#include "ui/OVDraggable.h"

class OVMiniWhatsUpViewController;
class OVMiniWhatsUpStarViewController;

class OVMiniWhatsUp final : public OVDraggableViewDelegate {
 public:
  static constexpr double kFadeInDuration = 0.25;

  // With create: the host, made on first use; without: the host or nullptr.
  static OVMiniWhatsUp* getObject(bool create);
  static void resetForTesting();

  OVMiniWhatsUp();
  ~OVMiniWhatsUp();

  void initRootController();
  void show(ov::kit::View& parent);
  void hide();
  void handleNotifications(const ov::Notification& note);
  // The window's close cross: the mini view's close (posts "overviewOff", stops the look angle).
  void closedDraggable() override;

  bool isRequested() const { return m_Requested; }
  bool isShown() const { return m_Shown; }
  const std::shared_ptr<OVDraggableView>& draggableView() const { return m_DraggableView; }
  const std::shared_ptr<ov::kit::ViewController>& hostingController() const { return m_HostingController; }
  OVMiniWhatsUpStarViewController& starLayerController() const { return *m_StarController; }

 private:
  std::unique_ptr<OVMiniWhatsUpViewController> m_Controller;
  std::shared_ptr<ov::kit::ViewController> m_HostingController;
  std::shared_ptr<OVMiniWhatsUpStarViewController> m_StarController;
  std::unique_ptr<OVDraggable> m_Draggable;
  std::shared_ptr<OVDraggableView> m_DraggableView;
  bool m_Requested = false;
  bool m_Shown = false;
  ov::ObserverToken m_Observer;
};
