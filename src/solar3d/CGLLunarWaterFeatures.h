#pragma once

#include "solar3d/CGLSurfaceFeatures.h"

// Maria, oceanus, lakes, bays and marshes (type 7), from 100 miles across,
// named in Latin while preference flag 25 is on and in English otherwise.
class CGLLunarWaterFeatures : public CGLSurfaceFeatures {
 public:
  explicit CGLLunarWaterFeatures(int parentObjectID = 101);
  const std::vector<CGLSurfaceFeature>& latinFeatures() const { return m_LatinFeatureArray; }
  const std::vector<CGLSurfaceFeature>& englishFeatures() const { return m_EnglishFeatureArray; }

 protected:
  double scaleFactorFor(bool tablet, bool landscape) const override;
  const std::vector<CGLSurfaceFeature>& rowsToDraw() const override;

 private:
  std::vector<CGLSurfaceFeature> m_LatinFeatureArray, m_EnglishFeatureArray;
};
