#pragma once
// Night vision: a unit sphere around the viewer that keeps only the red of
// everything drawn before it, doubled (tint (1, 0, 0), blended as
// destination times source twice). The sky view draws it last of all while
// flag 74 is on, in every frame of reference. Made on first use; main thread only.

#include <memory>

#include "layers/CGLSphereLayer.h"

struct Visual;

class OVNightVision {
 public:
  static OVNightVision& getObject();
  static void resetForTesting();

  OVNightVision();
  void draw(const Visual* visual);

 private:
  std::unique_ptr<CGLSphereLayer> m_Globe;
};
