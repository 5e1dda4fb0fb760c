/*
 * Turns the preference flags and the camera's frame into a fixed sequence of layer draws, giving
 * each layer the matrix of its own frame. Layers are made on demand through built, either by draw
 * when one first shows or earlier by buildAhead, and then kept in m_Layers. m_BuildsLayers
 * separates a manager that makes its own layers from one that was handed them and skips the empty
 * ones. The crosshair texture and the zenith and nadir labels are held apart from the layers.
 */
#include "layers/CGLMarkerManager.h"

#include <cmath>

#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/MATRIX.h"
#include "layers/CGLCelestialEquator.h"
#include "layers/CGLCelestialGrid.h"
#include "layers/CGLEcliptic.h"
#include "layers/CGLLocalGrid.h"
#include "layers/CGLLocalHorizon.h"
#include "layers/CGLMeridian.h"
#include "layers/CGLViewFacts.h"
#include "platform/foundation/Singleton.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"

CGLMarkerManager* CGLMarkerManager::getObject(bool create) {
  // Without create, the result is null until some caller has made the instance, so such callers
  // have to test it.
  return create ? &ov::Singleton<CGLMarkerManager>::get() : ov::Singleton<CGLMarkerManager>::existing();
}

void CGLMarkerManager::resetForTesting() { ov::Singleton<CGLMarkerManager>::reset(); }

CGLMarkerManager::CGLMarkerManager() { initialize(); }

// Does not call initialize, so m_BuildsLayers stays false and m_ZenithNadir stays null: a layer
// missing from the argument is skipped, not built.
CGLMarkerManager::CGLMarkerManager(Layers layers) : m_Layers(std::move(layers)) {}

CGLMarkerManager::~CGLMarkerManager() = default;

namespace {

// The layer, built now when it is not yet and the manager builds its own.
template <class Layer>
CGLReferenceLayer* built(std::unique_ptr<CGLReferenceLayer>& layer, bool build) {
  // An existing layer is never replaced, so calling this from both buildAhead and draw builds it
  // once. The result is null only when the layer is missing and build is false.
  if (!layer && build) layer = std::make_unique<Layer>();
  return layer.get();
}

}  // namespace

void CGLMarkerManager::initialize() {
  // Set here and nowhere else, so only the default constructor gives a manager that builds layers.
  m_BuildsLayers = true;
  m_ZenithNadir = std::make_unique<CGLSkyLabels>();
  m_ZenithNadir->setFont(OVThemeManager::getObject().getFont("ConstellationNames"));
  m_ZenithNadir->addLabelAt("Z", 0, 90 * kRadiansPerDegree);
  // "N" stands for the nadir, at latitude -90, not for north.
  m_ZenithNadir->addLabelAt("N", 0, -90 * kRadiansPerDegree);
  OVColor c;
  OVThemeManager::getObject().getColor(51, c);
  m_ZenithNadir->setColor(c.red, c.green, c.blue, 1.0f);
}

void CGLMarkerManager::buildAhead() {
  const OVPrefs& prefs = OVPrefs::getObject();
  const bool clear = prefs.isOn(OVPrefFlag::Clear);
  const bool build = m_BuildsLayers;
  Layers& l = m_Layers;
  // The conditions follow those in draw, except that the frame of reference is not looked at:
  // horizon, meridian and local grid are built even while another frame is in use, and are then
  // ready when the view changes. A flag or Clear condition changed in draw has to be changed here
  // too.
  if (prefs.isOn(OVPrefFlag::CelestialEquator)) built<CGLCelestialEquator>(l.equator, build);
  if (!clear && prefs.isOn(OVPrefFlag::CelestialGrid)) built<CGLCelestialGrid>(l.celestialGrid, build);
  if (prefs.isOn(OVPrefFlag::Ecliptic)) built<CGLEcliptic>(l.ecliptic, build);
  if (prefs.isOn(OVPrefFlag::Horizon)) built<CGLLocalHorizon>(l.horizon, build);
  if (!clear && prefs.isOn(OVPrefFlag::Meridian)) built<CGLMeridian>(l.meridian, build);
  if (!clear && prefs.isOn(OVPrefFlag::SkyGrid)) built<CGLLocalGrid>(l.localGrid, build);
}

void CGLMarkerManager::spaceflightEclipticModelview(const Visual& visual, MATRIXD& out) {
  matrixMultiplyD(out, visual.cumulativeRotation, visual.diurnal);
}

void CGLMarkerManager::draw(const Visual* visual) {
  if (!visual) return;
  const OVPrefs& prefs = OVPrefs::getObject();
  const bool clear = prefs.isOn(OVPrefFlag::Clear);
  const MATRIXD& projection = visual->projection;
  // Read once, so the three layers that depend on it agree within a pass.
  const bool horizonFrame = CGLViewFacts::isLocalHorizon();

  const bool build = m_BuildsLayers;
  Layers& l = m_Layers;
  if (prefs.isOn(OVPrefFlag::CelestialEquator))
    if (auto* layer = built<CGLCelestialEquator>(l.equator, build)) layer->draw(visual->celestialModelview, projection);
  if (!clear && prefs.isOn(OVPrefFlag::CelestialGrid))
    if (auto* layer = built<CGLCelestialGrid>(l.celestialGrid, build))
      layer->draw(visual->celestialModelview, projection);
  if (prefs.isOn(OVPrefFlag::Ecliptic)) {
    if (auto* layer = built<CGLEcliptic>(l.ecliptic, build)) {
      // In spaceflight the matrix is composed here for this one draw; otherwise the Visual already
      // carries the finished one.
      if (CGLViewFacts::isSpaceflight()) {
        MATRIXD modelview;
        spaceflightEclipticModelview(*visual, modelview);
        layer->draw(modelview, projection);
      } else {
        layer->draw(visual->eclipticModelview, projection);
      }
    }
  }
  if (prefs.isOn(OVPrefFlag::Horizon) && horizonFrame)
    if (auto* layer = built<CGLLocalHorizon>(l.horizon, build)) layer->draw(visual->azElRotation, projection);
  if (!clear) {
    if (prefs.isOn(OVPrefFlag::Meridian) && horizonFrame)
      if (auto* layer = built<CGLMeridian>(l.meridian, build)) layer->draw(visual->azElRotation, projection);
    if (prefs.isOn(OVPrefFlag::SkyGrid) && horizonFrame)
      if (auto* layer = built<CGLLocalGrid>(l.localGrid, build)) layer->draw(visual->azElRotation, projection);
    if (prefs.isOn(OVPrefFlag::Crosshair)) drawCrosshair();
  }
  // Stands outside both the Clear test and the frame test, so the two labels show in any frame of
  // reference, always placed by the horizon matrix.
  if (prefs.isOn(OVPrefFlag::ZenithAndNadirMarkers)) drawZenithNadir(visual->azElRotation, projection, 1.0);
}

// A 1000 x 600 buffer gives the corner (468, 268). The size is in pixels and does not grow with
// the buffer.
CGLRect CGLMarkerManager::crosshairRect(int width, int height) { return {width * 0.5 - 32, height * 0.5 - 32, 64, 64}; }

void CGLMarkerManager::drawCrosshair() {
  int width = 0, height = 0;
  ov::GLSurface::drawableSize(width, height);
  // Made on the first frame that asks for it; tried again while the image is
  // missing. Its geometry fills the rectangle it is drawn into (alignment 3),
  // so the centred rectangle puts it in the middle.
  if (!m_CursorGLImage) {
    m_CursorGLImage = CGLTexture2D::initWithImageFile("crosshair_white.png", 3);
    // An image without width counts as missing. Dropping it leaves the pointer null, so the next
    // frame loads it again.
    if (m_CursorGLImage && m_CursorGLImage->getSize().width <= 0) m_CursorGLImage.reset();
    if (!m_CursorGLImage) return;
  }
  CGLDebugGroup group("Drawing Crosshair");
  OVColor c;
  // Looked up on each draw, so a change of theme shows on the next frame although the texture is
  // kept.
  OVThemeManager::getObject().getColor(18, c);
  m_CursorGLImage->setColor(c.red, c.green, c.blue, c.alpha);
  m_CursorGLImage->drawInRect(crosshairRect(width, height));
}

void CGLMarkerManager::drawZenithNadir(const MATRIXD& modelview, const MATRIXD& projection, double) {
  // Null in a manager that was given its layers; the flag may still be on there.
  if (!m_ZenithNadir) return;
  CGLDebugGroup group("Drawing Zenith and Nadir");
  m_ZenithNadir->draw(modelview, projection);
}
