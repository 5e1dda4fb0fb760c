#pragma once
// The visibility strip: eye, binoculars and telescope, lit by what the
// object needs. Main thread only.

#include <memory>
#include <string>

#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"

class OVVisibilityStrip : public ov::kit::View {
 public:
  // Icon size 16 or 32 (any other: no icons).
  OVVisibilityStrip(ov::kit::Rect frame, int size);
  // Bits: 1 eye, 2 binoculars, 4 telescope.
  void setIcons(int bits);
  // From a code of "e", "b", "t" letters, or from the magnitude when there
  // is none (-10: unknown).
  void setIcons(const std::string* code, float magnitude);
  ov::kit::ImageView* icon(int i) const { return m_Icons[i].get(); }

 private:
  std::shared_ptr<ov::kit::ImageView> m_Icons[3];
};
