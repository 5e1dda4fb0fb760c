#include "settings/OVChooserStyle.h"

#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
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

}  // namespace OVChooserStyle
