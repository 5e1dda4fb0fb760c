#pragma once

#include "solar3d/CGLAtmoPlanetVR.h"

// The sky light: the glow of the Earth's air around an observer on the
// Earth, drawn after the bodies in planetarium mode while sky light (flag 12)
// is on. A node placed at the Earth each time it draws; only its shell is
// drawn, with the sky-light program.
class CGLLocalAtmosphere : public CGLPlanetVR {
 public:
  static constexpr double kIntensity = 0.8;

  CGLLocalAtmosphere();
  void draw(const Visual& visual, int eyeFrame, int flags) override;
  void updatePosition(const Visual& visual) override;
  const ScatteringConstants& constants() const { return m_Constants; }

 private:
  void resetConstants();

  ScatteringConstants m_Constants;
  _UniformHandles m_SkyUniforms;
};
