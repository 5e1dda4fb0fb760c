/*
 * Owns a data fan together with the view it draws in, and offers the waterfall and direct access
 * to the fan.
 */
#pragma once

#include <memory>

#include "catalogue/SkyObject.h"
#include "info/OVDataFan.h"
#include "platform/kit/ViewController.h"

// The fan's view controller: the view the pick popup embeds.
class OVDataFanViewController : public ov::kit::ViewController {
 public:
  OVDataFanViewController(ov::kit::Rect frame, int colorID, float fontSize, int textWidth);
  // Empty because the constructor has already made the view.
  void loadView() override {}
  void waterfall(int dataType, const SkyObject& object, float delay, float duration, unsigned flags);
  OVDataFan& fan() { return *m_DataFan; }

 private:
  std::unique_ptr<OVDataFan> m_DataFan;
  int m_FontSize;
};
