#pragma once
// One constellation border (CGLBorders.h): a closed polyline on the sky
// sphere, J2000, drawn with the catalogue model-view.

#include <cstdint>
#include <string>
#include <vector>

#include "layers/CGLOutlineMarker.h"

class CGLBorder : public CGLOutlineMarker {
 public:
  // Reads "<fileName>.points.txt" from the bundle and looks each point up in
  // the master point map; an identifier not in the map is left out (logged
  // once). A missing points file is a broken installation and stops the
  // program.
  CGLBorder(const std::string& fileName, const float colour[4], float intensity);

  void setColor(float red, float green, float blue, float intensity);
  void setLineWidth(float width) { m_LineWidth = width; }
  float proximityIntensity() const { return m_ProximityIntensity; }
  void setProximityIntensity(float intensity) { m_ProximityIntensity = intensity; }
  const std::vector<int32_t>& getConnArray() const { return m_ConnArray; }

  // One line strip, tint = colour x intensity x proximity x 0.75, alpha 0.75.
  void draw(const MATRIXD& modelview, const MATRIXD& projection) const;
  // The tint the next draw sends.
  void getTint(float rgba[4]) const;

 private:
  std::vector<int32_t> m_ConnArray;
  float m_Red = 1, m_Green = 0, m_Blue = 1, m_Alpha = 1;
  float m_Intensity = 0;
  float m_LineWidth = 1;
  float m_ProximityIntensity = 0;
};
