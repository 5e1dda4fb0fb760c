#pragma once
// What the application core asks of the screen shell's display manager, which
// lives above it: the anchor view controller the window starts with, and the
// last step of the display's start-up. Until the screen shell plugs them in,
// the window has a plain root controller and finalising does nothing.

#include <functional>
#include <memory>

class OVBaseViewController;

class OVDisplayManagerLink {
 public:
  // Makes the anchor view controller; an empty function removes it.
  static void setAnchorControllerMaker(std::function<std::shared_ptr<OVBaseViewController>()> maker);
  // The anchor controller, or nullptr when no maker is plugged in.
  static std::shared_ptr<OVBaseViewController> makeAnchorController();

  // `finalizeDisplay:` of the display manager; an empty function removes it.
  static void setFinalizer(std::function<void(bool)> finalizer);
  static void finalizeDisplay(bool flag);
};
