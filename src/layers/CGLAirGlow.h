#pragma once
// The airglow: a unit sphere in the local-horizon frame (45-degree cells)
// textured with "airglowBig.blue.png" (brightest just above the horizon) and
// added to the sky. The picture's lower half, the sphere below the horizon,
// is black: only the upper half is drawn, with the sliver below the horizon
// that linear filtering still lights, so the sky shows the same and the
// ground costs no pass. The star engine makes it when it is set up; the sky view draws it
// after the ground while flags 81 and 142 are on in the local-horizon frame.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layers/CGLSphereLayer.h"

struct Visual;

class CGLAirGlow {
 public:
  static constexpr const char* kImage = "airglowBig.blue.png";
  static constexpr int kTextureUnit = 6;

  static CGLAirGlow& getObject();
  static void resetForTesting();

  CGLAirGlow();
  ~CGLAirGlow();
  void draw(const Visual* visual);

  // Loads a bundle image on a texture unit and answers its GL name, or -1
  // when the bundle has no such image.
  static int64_t loadTexture(const std::string& imageName, int textureUnit);
  int64_t textureName() const { return m_AirGlowTextureName; }
  // The bowl's vertices as drawn: one triangle strip.
  static std::vector<PointDesc> bowlPoints();

 private:
  std::unique_ptr<CGLSphereLayer> m_Bowl;
  int64_t m_AirGlowTextureName = -1;
};
