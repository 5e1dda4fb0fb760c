/*
 * Keeps the lunar sea rows twice, once loaded by Latin name and once by English name, so that
 * switching the preference changes the labels without another catalogue read. The constructor
 * loads both lists and rowsToDraw() picks one at each call.
 */
#include "solar3d/CGLLunarWaterFeatures.h"

#include <algorithm>

#include "core/OVPrefs.h"

CGLLunarWaterFeatures::CGLLunarWaterFeatures(int parentObjectID)
    : CGLSurfaceFeatures(parentObjectID, kWaterFeatures, 160.9344005794668) {
  m_StyleForObjectTitleColor = 53;
  m_MinimumFeatureSizeClamp = 48.28032017384004;
  m_MaximumFeatureSizeClamp = 965.6064034768008;
  m_FloorSize = 32.18688011589336;
  m_CeilingSize = 337.9622412168803;
  m_MinimumAllowableScale = 0.2;
  m_MaximumAllowableScale = 4.0;
  m_MinSizeFadeIn = 0.2, m_MaxSizeFadeIn = 0.5;
  m_MinSizeFadeOut = 0.7, m_MaxSizeFadeOut = 1.35;
  m_MaxAllowedAlpha = 0.35;
  m_LatinFeatureArray = load(parentObjectID, kWaterFeatures, m_MinSize, "name");
  m_EnglishFeatureArray = load(parentObjectID, kWaterFeatures, m_MinSize, "englishName");
  // The lists may differ in length, so room is reserved for the longer one.
  reserveDrawn(std::max(m_LatinFeatureArray.size(), m_EnglishFeatureArray.size()));
  finishInit(m_LatinFeatureArray);
}

double CGLLunarWaterFeatures::scaleFactorFor(bool tablet, bool landscape) const {
  if (tablet) return landscape ? 0.1795 : 0.25;
  return landscape ? 0.07 : 0.2;
}

// The reference is to a member list and is valid only while this layer lives.
const std::vector<CGLSurfaceFeature>& CGLLunarWaterFeatures::rowsToDraw() const {
  return OVPrefs::getObject().isOn(OVPrefFlag::LatinLunarSeaNames) ? m_LatinFeatureArray : m_EnglishFeatureArray;
}
