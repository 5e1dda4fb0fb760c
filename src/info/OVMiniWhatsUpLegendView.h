#pragma once
// The legend picture on a blue gradient, with a close button that posts
// "overviewLegendOff".

#include <memory>

#include "platform/kit/Button.h"
#include "platform/kit/View.h"

class OVMiniWhatsUpLegendView : public ov::kit::View {
 public:
  OVMiniWhatsUpLegendView();
  void draw(cairo_t* cr) const override;
  bool drawsContent() const override { return true; }
  const std::shared_ptr<ov::kit::Button>& closeButton() const { return m_CloseButton; }

 private:
  std::shared_ptr<ov::kit::Button> m_CloseButton;
};
