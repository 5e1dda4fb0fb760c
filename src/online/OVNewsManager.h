#pragma once
// The astronomy-club event screens' manager: presents the event list
// (OVNSNEventListViewController) for "showNSNList", pushed on the phone's
// navigation controller, in a floating window otherwise. Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"

class OVDraggable;
class OVNSNEventListViewController;
namespace ov::kit {
class NavigationController;
class View;
}  // namespace ov::kit

class OVNewsManager {
 public:
  static OVNewsManager& getObject();
  // Fills the display manager's news slot.
  static void registerSlots();
  static void resetForTesting();

  OVNewsManager();
  ~OVNewsManager();
  void showNSNNews(const std::shared_ptr<ov::kit::View>& parent, ov::kit::NavigationController* nav);
  const std::shared_ptr<OVNSNEventListViewController>& list() const { return m_NSNViewController; }
  // The floating window of the tablet layout (nothing before its first showing).
  OVDraggable* draggable() const { return m_Draggable.get(); }
  std::shared_ptr<ov::kit::View> getBestView();

 private:
  void initRootController();
  void handleNotifications(const ov::Notification& n);

  std::shared_ptr<OVNSNEventListViewController> m_NSNViewController;
  std::unique_ptr<OVDraggable> m_Draggable;
  bool m_FadedDueToClearWindows = false;
  ov::ObserverToken m_Observer;
};
