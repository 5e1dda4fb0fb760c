/*
 * Places a moon of Mars afresh before each draw, so the mesh class that then draws it finds the
 * position of the current date.
 */
#include "solar3d/CGLMarsMoon3DSVR.h"

#include "astro/OVAstroLib.h"

void CGLMarsMoon3DSVR::placeAtTrueDistance() {
  Vec3D mars, offset;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation(m_ParentName, "", mars, l, b, d, r, getAstroJulianDate(), currentObserver());
  getHelioLocation(m_Name, m_ParentName, offset, l, b, d, r, getAstroJulianDate(), currentObserver());
  // Only the offset is turned, and it must be turned before the sum.
  offset = turnedByParentPole(offset);
  setPosition(mars.x + offset.x, mars.y + offset.y, mars.z + offset.z);
}

void CGLMarsMoon3DSVR::draw(const Visual& visual, int eyeFrame, int flags) {
  placeAtTrueDistance();
  CGLPlanet3DSVR::draw(visual, eyeFrame, flags);
}
