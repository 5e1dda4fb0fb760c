#pragma once
// A two-state indicator of two tinted image views. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kit/ImageView.h"

class OVToggleButton {
 public:
  OVToggleButton(ov::kit::Rect frame, ov::kit::View* host, uint64_t initialState, const std::string& offImageName,
                 const std::string& onImageName);
  // The on image shows exactly in state 1.
  void setButtonToState(uint64_t state);
  // Tints that state's image (theme colour) and stores the state; which image shows stays.
  void setButtonTint(uint64_t state, int themeColor);
  uint64_t getButtonState() const { return m_State; }
  const std::shared_ptr<ov::kit::ImageView>& onImage() const { return m_OnImage; }
  const std::shared_ptr<ov::kit::ImageView>& offImage() const { return m_OffImage; }

 private:
  std::shared_ptr<ov::kit::ImageView> m_OnImage, m_OffImage;
  uint64_t m_State = 0;
};
