/*
 * Configures the landing-site labels with a minimum size of 0, where craters and seas pass one in
 * km, and loads their rows.
 */
#include "solar3d/CGLLunarLandingSites.h"

CGLLunarLandingSites::CGLLunarLandingSites(int parentObjectID) : CGLSurfaceFeatures(parentObjectID, kLandingSites, 0) {
  m_StyleForObjectTitleColor = 55;
  m_FloorSize = 16.09344005794668;
  finishInit(load(parentObjectID, kLandingSites, m_MinSize));
}

double CGLLunarLandingSites::scaleFactorFor(bool tablet, bool landscape) const {
  if (tablet) return landscape ? 1.25 : 2.5;
  return landscape ? 0.75 : 2.5;
}
