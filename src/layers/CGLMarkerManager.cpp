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
  return create ? &ov::Singleton<CGLMarkerManager>::get() : ov::Singleton<CGLMarkerManager>::existing();
}

void CGLMarkerManager::resetForTesting() { ov::Singleton<CGLMarkerManager>::reset(); }

CGLMarkerManager::CGLMarkerManager() { initialize(); }

CGLMarkerManager::CGLMarkerManager(Layers layers) : m_Layers(std::move(layers)) {}

CGLMarkerManager::~CGLMarkerManager() = default;

void CGLMarkerManager::initialize() {
  m_Layers.equator = std::make_unique<CGLCelestialEquator>();
  m_Layers.celestialGrid = std::make_unique<CGLCelestialGrid>();
  m_Layers.ecliptic = std::make_unique<CGLEcliptic>();
  m_Layers.horizon = std::make_unique<CGLLocalHorizon>();
  m_Layers.meridian = std::make_unique<CGLMeridian>();
  m_Layers.localGrid = std::make_unique<CGLLocalGrid>();

  m_ZenithNadir = std::make_unique<CGLSkyLabels>();
  m_ZenithNadir->setFont(OVThemeManager::getObject().getFont("ConstellationNames"));
  m_ZenithNadir->addLabelAt("Z", 0, 90 * kRadiansPerDegree);
  m_ZenithNadir->addLabelAt("N", 0, -90 * kRadiansPerDegree);
  OVColor c;
  OVThemeManager::getObject().getColor(51, c);
  m_ZenithNadir->setColor(c.red, c.green, c.blue, 1.0f);
}

void CGLMarkerManager::spaceflightEclipticModelview(const Visual& visual, MATRIXD& out) {
  matrixMultiplyD(out, visual.cumulativeRotation, visual.diurnal);
}

void CGLMarkerManager::draw(const Visual* visual) {
  if (!visual) return;
  const OVPrefs& prefs = OVPrefs::getObject();
  const bool clear = prefs.isOn(OVPrefFlag::Clear, true);
  const MATRIXD& projection = visual->projection;
  const bool horizonFrame = CGLViewFacts::isLocalHorizon();

  if (m_Layers.equator && prefs.isOn(OVPrefFlag::CelestialEquator, false))
    m_Layers.equator->draw(visual->celestialModelview, projection);
  if (m_Layers.celestialGrid && !clear && prefs.isOn(OVPrefFlag::CelestialGrid, false))
    m_Layers.celestialGrid->draw(visual->celestialModelview, projection);
  if (m_Layers.ecliptic && prefs.isOn(OVPrefFlag::Ecliptic, false)) {
    if (CGLViewFacts::isSpaceflight()) {
      MATRIXD modelview;
      spaceflightEclipticModelview(*visual, modelview);
      m_Layers.ecliptic->draw(modelview, projection);
    } else {
      m_Layers.ecliptic->draw(visual->eclipticModelview, projection);
    }
  }
  if (m_Layers.horizon && prefs.isOn(OVPrefFlag::Horizon, true) && horizonFrame)
    m_Layers.horizon->draw(visual->azElRotation, projection);
  if (!clear) {
    if (m_Layers.meridian && prefs.isOn(OVPrefFlag::Meridian, true) && horizonFrame)
      m_Layers.meridian->draw(visual->azElRotation, projection);
    if (m_Layers.localGrid && prefs.isOn(OVPrefFlag::SkyGrid, true) && horizonFrame)
      m_Layers.localGrid->draw(visual->azElRotation, projection);
    if (prefs.isOn(OVPrefFlag::Crosshair, false)) drawCrosshair();
  }
  if (prefs.isOn(OVPrefFlag::ZenithAndNadirMarkers, true)) drawZenithNadir(visual->azElRotation, projection, 1.0);
}

CGLRect CGLMarkerManager::crosshairRect(int width, int height) {
  return {width * 0.5 - 32, height * 0.5 - 32, 64, 64};
}

void CGLMarkerManager::drawCrosshair() {
  int width = 0, height = 0;
  ov::GLSurface::drawableSize(width, height);
  // Made on the first frame that asks for it; tried again while the image is
  // missing. Its geometry fills the rectangle it is drawn into (alignment 3),
  // so the centred rectangle puts it in the middle.
  if (!m_CursorGLImage) {
    m_CursorGLImage = CGLTexture2D::initWithImageFile("crosshair_white.png", 3);
    if (m_CursorGLImage && m_CursorGLImage->getSize().width <= 0) m_CursorGLImage.reset();
    if (!m_CursorGLImage) return;
  }
  CGLDebugGroup group("Drawing Crosshair");
  OVColor c;
  OVThemeManager::getObject().getColor(18, c);
  m_CursorGLImage->setColor(c.red, c.green, c.blue, c.alpha);
  m_CursorGLImage->drawInRect(crosshairRect(width, height));
}

void CGLMarkerManager::drawZenithNadir(const MATRIXD& modelview, const MATRIXD& projection, double) {
  if (!m_ZenithNadir) return;
  CGLDebugGroup group("Drawing Zenith and Nadir");
  m_ZenithNadir->draw(modelview, projection);
}
