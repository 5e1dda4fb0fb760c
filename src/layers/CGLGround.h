#pragma once
// The ground: the lower half of a unit sphere in the local-horizon frame (a
// band of 30-degree facets from the nadir to the horizon) that tints
// everything below the horizon, blended as destination times source twice.
// The sky view draws it while flag 81 is on and the main view's frame of
// reference is the local horizon. Made on first use; main thread only.

#include <memory>

#include "layers/CGLSphereLayer.h"

struct Visual;

class CGLGround {
 public:
  static constexpr float kTint[4] = {0.3f, 0.4f, 0.66f, 0.7f};

  static CGLGround& getObject();
  static void resetForTesting();

  CGLGround();
  void draw(const Visual* visual);
  const CGLSphereLayer& bowl() const { return *m_Bowl; }

 private:
  std::unique_ptr<CGLSphereLayer> m_Bowl;
};
