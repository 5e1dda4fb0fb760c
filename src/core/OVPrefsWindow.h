#pragma once
// The settings window as the preferences manager sees it: the settings topic
// list hosted in a draggable window. The settings screens and the screen
// shell, which live above the core, register the maker; until then the
// preferences manager has no window and shows nothing.

#include <functional>
#include <memory>

namespace ov::kit {
class NavigationController;
class View;
class ViewController;
}  // namespace ov::kit

class OVPrefsWindow {
 public:
  virtual ~OVPrefsWindow() = default;
  // The settings topic list (plain table style), made once with the window.
  virtual ov::kit::ViewController* topicList() = 0;
  // The draggable window's view, to be added to a host view.
  virtual std::shared_ptr<ov::kit::View> getDraggableView() = 0;
  virtual void allowDragging() = 0;
  // The window is about to be shown: the screen on top in it hears that it
  // appears (again after the window was closed).
  virtual void windowWillShow() {}
  virtual void preventDragging() = 0;
  // The phone layout: shows the navigation bar and pushes the topic list on
  // the navigation controller, animated.
  virtual void pushTopicList(ov::kit::NavigationController* navigationController) = 0;

  using Maker = std::function<std::unique_ptr<OVPrefsWindow>()>;
  static void registerMaker(Maker maker);
  // A new window from the registered maker, or nullptr.
  static std::unique_ptr<OVPrefsWindow> make();
};
