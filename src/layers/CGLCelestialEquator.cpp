/*
 * Builds the equator circle with its hour and name labels once, then draws them from the stored
 * quads. Texture coordinates depend on whether south is up, so m_LaidOutSouthUp records the
 * orientation of the last layout. A draw compares it with the current one and lays the labels out
 * again on a change, before anything is drawn.
 */
#include "layers/CGLCelestialEquator.h"

#include <GLES3/gl3.h>

#include <vector>

#include "gfx/CGLDebugGroup.h"
#include "layers/CGLViewFacts.h"

namespace R = CGLReferenceLabels;

CGLCelestialEquator::CGLCelestialEquator() { initialize(); }

void CGLCelestialEquator::initialize() {
  std::vector<float> points;
  // The last point, k = 24, lies at 360 degrees, on top of the first, and closes the strip.
  for (int k = 0; k < kTotalPoints; ++k) appendSpherePoint(points, 15.0 * k, 0);
  // Must come before the two label steps, since both read this flag for their texture coordinates.
  m_LaidOutSouthUp = R::isSouthUp();
  initNameLabels();
  initHours();
  initializeShader(points.data(), kTotalPoints);
}

void CGLCelestialEquator::initNameLabels() {
  // The image is made first because each quad below takes its texture name.
  m_NameImage = std::make_unique<CGLNameImage>("CelestialEquator.png");
  for (int k = 0; k < 4; ++k) {
    // Gives 45, 135, 225 and 315 degrees, midway between the 6-hour points.
    m_CEquLabels[k].eLongCenter = 45 + 90 * k;
    m_CEquLabels[k].eLatCenter = 1;
    m_CEquLabels[k].texture = R::makeQuad(m_NameImage->name());
  }
  initUVandXYZforNames();
}

void CGLCelestialEquator::initUVandXYZforNames() {
  double uv[8];
  R::wholeUV(uv, m_LaidOutSouthUp);
  for (CGLLabelRecord& label : m_CEquLabels) R::layOut(label, m_NameTextWidthInDegrees, m_NameTextHeightInDegrees, uv);
}

void CGLCelestialEquator::initHours() {
  m_HoursTextureSheetInfo = std::make_unique<CGLLabelSheet>("Hours.png", "CGLCelestialEquator::initHours");
  for (int k = 0; k < 24; ++k) {
    m_HourLabels[k].eLongCenter = 15.0 * k;
    m_HourLabels[k].eLatCenter = -1.5;
    m_HourLabels[k].texture = R::makeQuad(static_cast<int32_t>(m_HoursTextureSheetInfo->name()));
  }
  initUVandXYZforHours();
}

void CGLCelestialEquator::initUVandXYZforHours() {
  for (int k = 0; k < 24; ++k) {
    double uv[8];
    R::stripUV(uv, k, R::kHourStrip, m_LaidOutSouthUp);
    R::layOut(m_HourLabels[k], m_HoursTextWidthInDegrees, m_HoursTextHeightInDegrees, uv);
  }
}

void CGLCelestialEquator::layOutLabels() {
  // The flag is updated first: both layouts below read it, and layOutIfTurned compares against it.
  m_LaidOutSouthUp = R::isSouthUp();
  initUVandXYZforHours();
  initUVandXYZforNames();
}

void CGLCelestialEquator::layOutIfTurned() {
  if (R::isSouthUp() != m_LaidOutSouthUp) layOutLabels();
}

void CGLCelestialEquator::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  // Held for the whole draw. The mutex is not recursive, so nothing called from here may lock it
  // again.
  std::lock_guard<std::mutex> hold(m_Lock);
  layOutIfTurned();
  const double fov = CGLViewFacts::fieldOfView();
  const double width = getLineWidth(fov);
  const float intensity = static_cast<float>(getLineAlpha(fov));
  CGLDebugGroup group("Drawing Celestial Equator");
  bindForLines(modelview, projection);
  float tint[4];
  R::scaledColour(R::themeColour(11), intensity, tint);
  // The strip and the dots share this tint and the binding made just above, so both are drawn
  // before the labels.
  setTint(tint[0], tint[1], tint[2], tint[3]);
  drawLineStrip(width);
  drawPoints(12);
  drawHourLabels(modelview, projection, intensity);
  drawNameLabels(modelview, projection, intensity);
}

void CGLCelestialEquator::drawHourLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  float colour[4];
  R::scaledColour(R::themeColour(11), static_cast<float>(intensity), colour);
  for (CGLLabelRecord& label : m_HourLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}

void CGLCelestialEquator::drawNameLabels(const MATRIXD& modelview, const MATRIXD& projection, double intensity) {
  float colour[4];
  R::scaledColour(R::themeColour(11), static_cast<float>(intensity), colour);
  for (CGLLabelRecord& label : m_CEquLabels) R::drawLabel(label, modelview, projection, colour, intensity);
}
