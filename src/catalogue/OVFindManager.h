#pragma once
// Centres the sky on an object that a list, the favourites drop-down or the
// find-by-name screen chose ("centerWithUUID"): turns the object's kind on,
// takes the position from the catalogue when the record has none, and posts
// "aimRADecl" for the viewpoint manager. It also holds the root Find menu's
// window and shows it over a host view.
//
// The Find menu and its draggable window belong to the object-information
// screens, which hand them in with setFindWindowFactory; until then there is
// no window and the window operations do nothing. Main thread only.

#include <functional>
#include <memory>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"

namespace ov::kit {
class NavigationController;
class View;
class ViewController;
}  // namespace ov::kit

class OVFindManager {
 public:
  // Solar-system identifiers handed to the 3-D solar system instead.
  static constexpr int64_t kSolarSystemFirst = 100, kSolarSystemLast = 1499;
  // Seconds: the window's fade on "clearWindows" is the theme's duration 4.
  static constexpr int kFadeDurationID = 4;
  static constexpr double kShowFadeSeconds = 0.25, kBestViewFadeSeconds = 0.2, kRecentreSeconds = 0.5;

  // The one manager; made at start-up by the supervisor's find slot.
  static OVFindManager& getObject();
  static void resetForTesting();

  // What makes the Find menu's window (its view, shown over the host view).
  using FindWindowFactory = std::function<std::shared_ptr<ov::kit::View>()>;
  static void setFindWindowFactory(FindWindowFactory factory);
  // What shows the Find menu on the shell's navigation in the small layout.
  using SmallScreenPresenter = std::function<void(ov::kit::NavigationController&)>;
  static void setSmallScreenPresenter(SmallScreenPresenter presenter);

  OVFindManager(const OVFindManager&) = delete;
  OVFindManager& operator=(const OVFindManager&) = delete;

  // Makes the window once, when a factory is registered.
  void initRootController();
  // The window faded in over 0.2 s; nothing without a window.
  std::shared_ptr<ov::kit::View> getBestView();
  // In the small layout (class 3) the menu goes on the shell's navigation
  // (the presenter shows the bar and pushes it); otherwise the window is
  // added to the host view and fades in over 0.25 s.
  void showFindView(ov::kit::View& hostView, ov::kit::NavigationController* smallScreenNav = nullptr);
  // The same over a host controller: the window goes into its view.
  void showView(ov::kit::ViewController& host, ov::kit::NavigationController* smallScreenNav = nullptr);

  // Centres the sky on the record (see the implementation for the rules).
  void centerObject(const ObjectRecord& record);
  void centerObjectUsingName(const std::string&) {}

  bool fadedDueToClearWindows() const { return m_FadedDueToClearWindows; }
  const std::shared_ptr<ov::kit::View>& draggableView() const { return m_DraggableView; }

  void handleNotifications(const ov::Notification& notification);

 private:
  OVFindManager();

  std::shared_ptr<ov::kit::View> m_DraggableView;
  bool m_FadedDueToClearWindows = false;
  double m_FadeInOutDuration = 0.4;
  ov::ObserverToken m_Observer;
};
