/*
 * Configures the crater label layer and loads its rows; drawing is the base class's work.
 */
#include "solar3d/CGLLunarCraters.h"

CGLLunarCraters::CGLLunarCraters(int parentObjectID) : CGLSurfaceFeatures(parentObjectID, kCraters, 8.04672002897334) {
  m_StyleForObjectTitleColor = 52;
  // Sizes are miles written in km: the clamps are 17.5 and 120 miles, since 17.5 x 1.609344 is
  // 28.16352.
  m_MinimumFeatureSizeClamp = 28.16352010140669;
  m_MaximumFeatureSizeClamp = 193.12128069536016;
  m_FloorSize = 4.828032017384004;
  m_CeilingSize = 160.9344005794668;
  m_MinimumAllowableScale = 0.05;
  m_MaximumAllowableScale = 3.5;
  m_MinSizeFadeIn = 0.2, m_MaxSizeFadeIn = 0.65;
  m_MinSizeFadeOut = 1.0, m_MaxSizeFadeOut = 2.0;
  m_MaxAllowedAlpha = 1.0;
  finishInit(load(parentObjectID, kCraters, m_MinSize));
}

double CGLLunarCraters::scaleFactorFor(bool tablet, bool landscape) const {
  if (tablet) return landscape ? 0.27 : 0.42;
  return landscape ? 0.15 : 0.35;
}
