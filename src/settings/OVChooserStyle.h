#pragma once
// What the choosers share of their looks: the preference store's interface
// colours as kit colours, and their wheels.

#include <memory>

#include "platform/kit/PickerView.h"

namespace ov::kit {
class StackView;
}

namespace OVChooserStyle {

// Colour `id` of the preference store's table; the fallback where it has none.
ov::kit::Color prefsColor(int id, ov::kit::Color fallback);

// A wheel picker of five rows of `rowHeight` in the choosers' colours
// (background 34, text 3), appended to the stack. The delegate is set by the
// caller once it can tell its wheels apart.
std::shared_ptr<ov::kit::PickerView> addWheels(ov::kit::StackView& stack, float rowHeight);

}  // namespace OVChooserStyle
