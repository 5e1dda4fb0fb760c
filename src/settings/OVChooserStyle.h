#pragma once
// What the choosers share of their looks: the preference store's interface
// colours as kit colours, and their wheels.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/TableView.h"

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

// A screen's view that runs `beforeLayout` at every change of its size (a
// turn of the device, a window resized), before its subviews are laid out.
std::shared_ptr<ov::kit::View> layoutView(ov::kit::Rect frame, std::function<void()> beforeLayout);

// A chooser's two columns, one above the other in a tall view (and always on
// a tablet) and side by side, half the width each, in a wide one.
void arrangeColumns(ov::kit::StackView& outer, const std::vector<ov::kit::StackView*>& columns, bool vertical);

// The array of a bundle property list; empty when missing or not an array.
ov::Array readList(const std::string& resource);
// A list chooser's table: no separators, background colour 5, sized with its view.
std::shared_ptr<ov::kit::TableView> plainTable();
// Row `row` of a list as a dictionary; nullptr out of range or not a dictionary.
const ov::Dict* rowDict(const ov::Array& rows, int row);

}  // namespace OVChooserStyle
