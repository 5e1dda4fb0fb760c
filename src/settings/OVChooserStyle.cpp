/*
 * Gives the chooser screens their common looks and list access: colours are looked up in the
 * preference store by number, with the caller's fallback, and the wheels and the plain table are
 * built already wearing them. A view with a layout hook lets a screen restack its columns just
 * before its subviews are laid out, which arrangeColumns then does. The list helpers answer an
 * empty array or a null row when a resource or an entry is not as expected, so callers need no
 * error path.
 */
#include "settings/OVChooserStyle.h"

#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/StackView.h"

namespace OVChooserStyle {

ov::kit::Color prefsColor(int id, ov::kit::Color fallback) {
  if (auto c = OVPrefs::getObject().getColor(id)) return OVThemeManager::toKit(*c);
  return fallback;
}

std::shared_ptr<ov::kit::PickerView> addWheels(ov::kit::StackView& stack, float rowHeight) {
  auto p = std::make_shared<ov::kit::PickerView>(ov::kit::Rect{0, 0, 320, 5 * rowHeight});
  p->setRowHeight(rowHeight);
  p->setBackgroundColor(prefsColor(34, ov::kit::Color::black()));
  p->setTextColor(prefsColor(3, ov::kit::Color::white(1)));
  stack.addArrangedSubview(p);
  return p;
}

namespace {

class LayoutHookView : public ov::kit::View {
 public:
  LayoutHookView(ov::kit::Rect frame, std::function<void()> hook) : View(frame), m_Hook(std::move(hook)) {}
  void layoutSubviews() override {
    if (m_Hook) m_Hook();
  }

 private:
  std::function<void()> m_Hook;
};

}  // namespace

std::shared_ptr<ov::kit::View> layoutView(ov::kit::Rect frame, std::function<void()> beforeLayout) {
  return std::make_shared<LayoutHookView>(frame, std::move(beforeLayout));
}

void arrangeColumns(ov::kit::StackView& outer, const std::vector<ov::kit::StackView*>& columns, bool vertical) {
  using ov::kit::StackView;
  if (vertical) {
    // Stacked columns need a height of their own, set before the outer stack changes; side by side
    // they share the width equally and their heights are left alone.
    for (StackView* column : columns) column->setHeight(column->fittingLength());
  }
  outer.setDistribution(vertical ? StackView::Distribution::Natural : StackView::Distribution::FillEqually);
  outer.setAxis(vertical ? StackView::Axis::Vertical : StackView::Axis::Horizontal);
  for (StackView* column : columns) column->arrange();
}

ov::Array readList(const std::string& resource) {
  const std::string path = ov::Paths::resourcePath(resource);
  if (path.empty()) return {};
  auto value = ov::PropertyList::readFile(path);
  if (!value || !value->isArray()) return {};
  return *value->array();
}

std::shared_ptr<ov::kit::TableView> plainTable() {
  auto table = std::make_shared<ov::kit::TableView>(ov::kit::Rect{0, 0, 320, 480});
  table->setSeparatorColor(ov::kit::Color::clear());
  table->setBackgroundColor(prefsColor(5, ov::kit::Color::black()));
  table->setAutoresizingMask(ov::kit::FlexibleSize);
  return table;
}

const ov::Dict* rowDict(const ov::Array& rows, int row) {
  // The range is tested before the index is used, so row -1, or row 3 of a three-entry list, gives
  // nullptr.
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].dict() : nullptr;
}

}  // namespace OVChooserStyle
