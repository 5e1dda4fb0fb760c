#pragma once
// Messages and questions for the user, shown as themed modal alerts over the
// screen. Each call answers the alert's layer (the caller need not keep it).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/OVPrefFlag.h"
#include "core/RNBlurModalView.h"

namespace ov::kit {
class ViewController;
}

class OVError {
 public:
  using Completion = RNBlurModalView::Completion;

  // A box with the title (the edition's name when none) and the message, and
  // the close button; the cancel title is not shown.
  static std::shared_ptr<RNBlurModalView> alert(const std::optional<std::string>& title, const std::string& message,
                                                const std::string& cancelButtonTitle);
  // A box titled with the edition's name; the button text is not shown.
  static std::shared_ptr<RNBlurModalView> alert(const std::string& message, const std::string& buttonText);
  // The same, shown once no other alert is up or on its way and the launch
  // step has run (which may ask the first-run question): a notice that comes
  // while the user is asked something waits its turn, in the order they came.
  // Main thread.
  static void alertAfterOthers(const std::optional<std::string>& title, const std::string& message);
  static std::shared_ptr<RNBlurModalView> clearAlert();
  // A kept box, shown again on every call with the texts of that call.
  static std::shared_ptr<RNBlurModalView> alertCustom(ov::kit::ViewController* controller, const std::string& title,
                                                      const std::string& message, const std::string& cancelText);
  // A question with two pill buttons; the completion hears "didShow", then
  // the title of the button pressed.
  static std::shared_ptr<RNBlurModalView> alertTwoButtons(ov::kit::ViewController* controller, const std::string& title,
                                                          const std::string& message, const std::string& button1text,
                                                          const std::string& button2text, Completion completion);
  // The same with "Yes" and "No".
  static std::shared_ptr<RNBlurModalView> alertTwoButtons(ov::kit::ViewController* controller, const std::string& title,
                                                          const std::string& message, Completion completion);
  // Asks to restart; on "Yes" toggles the flag and asks the program to quit.
  static std::shared_ptr<RNBlurModalView> alertWithRestart(OVPrefFlag flag);

  static void resetForTesting();
};
