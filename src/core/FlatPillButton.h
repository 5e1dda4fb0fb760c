#pragma once
// The outlined pill button of the themed alerts: outline in the title colour,
// filled while highlighted (the title then turns white).

#include <memory>

#include "platform/kit/Button.h"

class FlatPillButton : public ov::kit::Button {
 public:
  explicit FlatPillButton(ov::kit::Rect frame = {});
  static std::shared_ptr<FlatPillButton> button() { return std::make_shared<FlatPillButton>(); }

  bool bold() const { return m_Bold; }
  void setBold(bool on);

 protected:
  void drawBehindContent(cairo_t* cr) const override;

 private:
  bool m_Bold = false;
};
