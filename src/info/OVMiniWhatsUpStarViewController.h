/*
 * Declares the controller that supplies the star layer as its view.
 */
#pragma once

#include "platform/kit/ViewController.h"

class OVMiniWhatsUpStarViewController : public ov::kit::ViewController {
 public:
  void loadView() override;
};
