/*
 * Builds one closed circle through zenith and nadir at construction, then draws it with a tint and
 * width taken from the current field of view.
 */
#include "layers/CGLMeridian.h"

#include <vector>

#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/CGLReferenceLabels.h"
#include "layers/CGLViewFacts.h"

CGLMeridian::CGLMeridian() {
  std::vector<float> points;
  // The angle runs on past 90 degrees instead of turning back: k = 45 gives 180, the south point,
  // and k = 90 gives 360, which closes the circle on its first point.
  for (int k = 0; k < kTotalPoints; ++k) appendSpherePoint(points, 0, 4.0 * k);
  initializeShader(points.data(), kTotalPoints);
}

void CGLMeridian::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  const double fov = CGLViewFacts::fieldOfView();
  const OVColor c = CGLReferenceLabels::themeColour(35);
  float d = static_cast<float>(getLineAlpha(fov)) * c.alpha;
  if (OVPrefs::getObject().isOn(OVPrefFlag::Clear)) d *= 0.5f;
  const float tint[4] = {d * c.red, d * c.green, d * c.blue, d * c.alpha};
  CGLDebugGroup group("Drawing Meridian");
  drawLines(modelview, projection, tint, getLineWidth(fov));
}
