#pragma once

#include <cstdint>

#include "solar3d/CGLAtmoPlanetVR.h"

class CGLMoonVR;

// The Earth: creates and draws the Moon; while the observer stands on the
// Earth (draw state 2) only the Moon is drawn. Otherwise the globe at any
// size: the day map, the night lights on the night side, the downloaded
// clouds when there are any, and the air around it.
class CGLEarthVR : public CGLPlanetVR {
 public:
  static constexpr DrawState kObserverOnEarth = 2;
  // The engine's rotation angle of the Earth is the prime-meridian angle W
  // less 81.5 degrees; the day map has Greenwich at its centre, which stands
  // under the Sun at noon with W less 90: the globe turns by the engine's
  // angle less this.
  static constexpr double kMapMeridianDegrees = 8.5;

  CGLEarthVR();
  void draw(const Visual& visual, int eyeFrame, int flags) override;
  CGLMoonVR* getMoon() const { return m_Moon; }
  const ScatteringConstants& constants() const { return m_Constants; }
  uint32_t getCloudTexture() const { return m_CloudTexture; }
  uint32_t getNightTexture() const { return m_NightTexture; }
  // "PlanetIntensity": the description's, halved in night vision.
  static double planetIntensity(double described, bool nightVision) { return nightVision ? described / 2 : described; }
  // "AtmoIntensity" of the sky pass: the description's, halved unless hovering (mode 3).
  static double skyIntensity(double described, int mode) { return mode == 3 ? described : described / 2; }

 private:
  void resetConstants();

  CGLMoonVR* m_Moon = nullptr;
  ScatteringConstants m_Constants;
  _UniformHandles m_SkyUniforms;
};
