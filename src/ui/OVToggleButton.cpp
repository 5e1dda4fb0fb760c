/*
 * Keeps two tinted image views in one frame and shows one of them by hiding the other; the
 * constructor makes both, then sets the starting state.
 */
#include "ui/OVToggleButton.h"

#include "core/OVThemeManager.h"

using ov::kit::Rect;

OVToggleButton::OVToggleButton(Rect frame, ov::kit::View* host, uint64_t initialState, const std::string& offImageName,
                               const std::string& onImageName) {
  OVThemeManager& theme = OVThemeManager::getObject();
  auto make = [&](const std::string& name, int colour) {
    auto v = std::make_shared<ov::kit::ImageView>(ov::kit::Bitmap::named(name), frame);
    v->setTemplate(true);
    v->setTintColor(theme.getColorForTheme(colour, -1));
    v->setHidden(false);
    if (host) host->addSubview(v);
    return v;
  };
  m_OnImage = make(onImageName, 13);
  m_OffImage = make(offImageName, 12);
  m_State = initialState;
  setButtonToState(initialState);
}

// State 1 shows the on image; 0, 2 or another number shows the off image, and the number itself is
// kept as given.
void OVToggleButton::setButtonToState(uint64_t state) {
  m_OnImage->setHidden(state != 1);
  m_OffImage->setHidden(state == 1);
  m_State = state;
}

void OVToggleButton::setButtonTint(uint64_t state, int themeColor) {
  (state == 1 ? m_OnImage : m_OffImage)->setTintColor(OVThemeManager::getObject().getColorForTheme(themeColor));
  m_State = state;
}
