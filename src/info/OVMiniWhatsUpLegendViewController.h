#pragma once
// Makes the legend's hosted controller around a new legend view.

#include <memory>

#include "platform/kit/ViewController.h"

class OVMiniWhatsUpLegendViewController {
 public:
  std::shared_ptr<ov::kit::ViewController> loadHostedViewWithWindowWidth(double width, double height);
};
