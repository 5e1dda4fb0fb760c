#pragma once
// One row of a settings screen: a switch for a numbered preference flag, with
// its title and one-line description, and the user info of the notification
// that announces a flag change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/OVPrefFlag.h"
#include "platform/foundation/Value.h"

namespace ov::kit {
class ViewController;
}

struct PrefsMenuEntry {
  std::string title;         // localised
  std::string command;       // the row's name inside its screen ("cborders")
  OVPrefFlag commandCode{};  // the flag the row switches
  std::string type = "item";
  std::optional<int> inactive;                              // 1: disabled ("Turn Clear off to be visible")
  std::optional<std::string> description;                   // localised; none shows an empty line
  std::optional<std::string> earthOnly;                     // present on rows that only exist on the Earth
  std::shared_ptr<ov::kit::ViewController> viewController;  // a screen the row opens (none here)
};

// The user info of a flag change: {"flag": its number, "flagState": 1 when now on, else 0}.
inline ov::Dict OVFlagChangeInfo(OVPrefFlag flag, int64_t flagState) {
  return ov::Dict{{"flag", int64_t{OVPrefFlags::number(flag)}}, {"flagState", flagState}};
}
