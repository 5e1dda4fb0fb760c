/*
 * Draws the horizon line and its compass names from geometry made once in the constructor. Line
 * and names take their strength from the same field-of-view alpha and the same theme colour, so
 * they fade together as the view zooms.
 */
#include "layers/CGLLocalHorizon.h"

#include <cmath>
#include <vector>

#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/CGLReferenceLabels.h"
#include "layers/CGLViewFacts.h"

CGLLocalHorizon::CGLLocalHorizon() { initialize(); }

void CGLLocalHorizon::initialize() {
  std::vector<float> points;
  // Dividing by 91, not 92, makes the last point (k = 91) fall on 360 degrees, on top of the
  // first, which closes the strip.
  for (int k = 0; k < kTotalPoints; ++k) appendSpherePoint(points, 360.0 * k / 91, 0);
  generateCardinalPoints();
  initializeShader(points.data(), kTotalPoints);
}

void CGLLocalHorizon::generateCardinalPoints() {
  m_CardinalPoints = std::make_unique<CGLSkyLabels>();
  m_CardinalPoints->setFont(OVThemeManager::getObject().getFont("ConstellationNames"));
  // The names run from north through west because longitude grows that way here: k = 2 gives 90
  // degrees, West.
  const char* names[8] = {"North", "NW", "West", "SW", "South", "SE", "East", "NE"};
  for (int k = 0; k < 8; ++k)
    m_CardinalPoints->addLabelAt(names[k], 45.0 * k * kRadiansPerDegree, 5 * kRadiansPerDegree);
}

void CGLLocalHorizon::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  const double fov = CGLViewFacts::fieldOfView();
  const bool clear = OVPrefs::getObject().isOn(OVPrefFlag::Clear);
  const float e = static_cast<float>(getLineAlpha(fov) * (clear ? 0.25 : 0.5));
  const OVColor c = CGLReferenceLabels::themeColour(39);
  CGLDebugGroup group("Drawing Horizon");
  bindForLines(modelview, projection);
  setTint(e * c.red, e * c.green, e * c.blue, e);
  if (!clear) drawLineStrip(getLineWidth(fov));
  // The colour is doubled but the alpha is not. With a line alpha of 1, e is 0.5 and the names get
  // the full theme colour; in Clear mode e is 0.25 and they get half of it.
  m_CardinalPoints->setColor(2 * e * c.red, 2 * e * c.green, 2 * e * c.blue, e);
  m_CardinalPoints->draw(modelview, projection);
}
