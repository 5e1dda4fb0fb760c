#include "layers/CGLNGCCollection.h"

#include <algorithm>
#include <utility>

#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFont.h"

namespace {
// The names' theme font, asked for on every pass (a key of its length would
// be allocated on each call as a temporary).
const std::string kFontName = "MediumSmallRegular";
}  // namespace

CGLNGCCollection::CGLNGCCollection(  // offered
    const std::string& catalog, const std::string& sqlID, const std::string& prefix, const std::string& shader)
    : CGLNGCCollection(catalog, sqlID, prefix, shader, readRecords(catalog, sqlID)) {}

CGLNGCCollection::CGLNGCCollection(const std::string& catalog, const std::string& sqlID, const std::string& prefix,
                                   const std::string& shader, PackedRecords records)
    : CGLDSOCollection(catalog, sqlID, prefix, shader, std::move(records)) {
  // The names' size, fade and offset never change: set once.
  const auto& labels = m_DSONames.getLabels();
  for (size_t i = 0; i < labels.size() && i < m_VertexList.size(); ++i)
    setLabelParameters(*labels[i], m_VertexList[i].magnitude);
}

void CGLNGCCollection::setLabelParameters(CGLSkyLabel& label, float) {  // offered
  label.setScaleRange(1, 0.35, 0.5, 0.7853981633974483);
  label.setFadeRange(2, 25 * kRadiansPerDegree, 7.5 * kRadiansPerDegree);
  label.setOffset(28, 35);
}

float CGLNGCCollection::labelFactor(float magnitude, bool small) {
  const float cap = small ? 0.7f : 1.2f;
  return std::min(cap, static_cast<float>((8 - (magnitude - 10)) * 0.125));
}

void CGLNGCCollection::draw(const MATRIXD& modelview, const MATRIXD& projection, bool lookAngleIsMoving) {
  if (!beginPass()) return;
  if (flag(OVPrefFlag::DeepSky) && flag(OVPrefFlag::NGCObjects)) {
    drawPoints(modelview, projection);
    if (flag(OVPrefFlag::DeepSkyCatalogueNumbers)) drawNames(modelview, projection, lookAngleIsMoving);
    drawGlyphs(modelview, projection, m_ScaleWidestFOV, m_ScaleNarrowestFOV, m_IntensityWidestFOV,
               m_IntensityNarrowestFOV, m_DotsNarrowestFOV);
  }
  drawSkyImages(modelview, projection);
}

ObjectRecord* CGLNGCCollection::getClosestObjectToScreenLocation(const MATRIXD& modelview, const MATRIXD& projection,
                                                                 double magnitudeBias, double cursorX, double cursorY,
                                                                 double maxDistance) {
  if (!flag(OVPrefFlag::NGCObjects)) return nullptr;
  return CGLDSOCollection::getClosestObjectToScreenLocation(modelview, projection, magnitudeBias, cursorX, cursorY,
                                                            maxDistance);
}

void CGLNGCCollection::drawPoints(const MATRIXD& modelview, const MATRIXD& projection) {
  m_PointSize = kPointSize;
  const double intensity = updateIntensity(m_Pass.fov, 1, 80, 35, 35, 30);
  if (intensity <= 0) return;
  drawPointsWith(modelview, projection, m_PointSize, static_cast<float>(intensity));
}

void CGLNGCCollection::drawNames(const MATRIXD& modelview, const MATRIXD& projection, bool lookAngleIsMoving) {
  const double F = m_Pass.fov;
  if ((lookAngleIsMoving && OVPrefs::getObject().isOn(OVPrefFlag::HideDeepSkyNamesWhileMoving)) || F > 20) return;
  const std::shared_ptr<OVFont> font = OVThemeManager::getObject().getFont(kFontName);
  float W = 0, H = 0;
  getScreenSize(W, H);
  // The size and fade of small objects and of the others: the same for
  // every name of the pass.
  const double scaleSmall = updateScale(F, 1, 30, 2, 0.05, 0.5), scaleLarge = updateScale(F, 1, 30, 2, 0.05, 0.7);
  const double fadeSmall = updateIntensity(F, 1, 10, 2, 1), fadeLarge = updateIntensity(F, 1, 17, 2, 1);
  CGLDebugGroup group("Drawing NGC names");
  const auto& labels = m_DSONames.getLabels();
  const size_t n = std::min(labels.size(), m_VertexList.size());
  for (size_t i = 0; i < n; ++i) {
    const _DSOVertex& v = m_VertexList[i];
    if (v.subclass == 0) continue;
    CGLSkyLabel& label = *labels[i];
    double wx = 0, wy = 0, wz = 0;
    label.getWorldPosition(wx, wy, wz);
    float x = 0, y = 0, depth = 0;
    projectToScreen(modelview, projection, static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz), x, y,
                    depth);
    if (!(depth > 0) || x < -25 || x >= W || !(y > 0) || !(y < H)) continue;
    const bool small = v.sizehint == 1;
    const double A = small ? fadeSmall : fadeLarge;
    if (!(A > 0)) continue;
    const float f = labelFactor(v.magnitude, small);
    // An object too faint for a name (factor 0 or less) gets none, rather
    // than one at the field of view's own size.
    if (!(f > 0)) continue;
    label.setAlignment(0);
    label.drawAtPoint(font.get(), false, 0, x, y, static_cast<float>(std::min(1.0, f * A * 1.25)),
                      (small ? scaleSmall : scaleLarge) * f * 1.25);
    label.setScreenPosition(x, y, depth);
    ++m_Pass.names;
  }
}
