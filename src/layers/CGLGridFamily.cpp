#include "layers/CGLGridFamily.h"

#include "layers/CGLReferenceLabels.h"
#include "layers/CGLViewFacts.h"

double drawGridFamily(const CGLOutlineMarker& family, const MATRIXD& modelview, const MATRIXD& projection,
                      int themeColourID, float k) {
  const double fov = CGLViewFacts::fieldOfView();
  const double intensity = CGLOutlineMarker::getLineAlpha(fov);
  const OVColor c = CGLReferenceLabels::themeColour(themeColourID);
  float tint[4];
  CGLReferenceLabels::scaledColour(c, k * static_cast<float>(intensity) * c.alpha, tint);
  family.drawLines(modelview, projection, tint, family.getLineWidth(fov));
  return intensity;
}

void gridLabelColour(double intensity, float f, float out[4]) {
  const OVColor c = CGLReferenceLabels::themeColour(36);
  CGLReferenceLabels::scaledColour(c, f * static_cast<float>(intensity) * c.alpha, out);
}
