#include "solar3d/CGLSolarSystemVR.h"

#include <algorithm>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVUtilsAngle.h"
#include "astro/OVUtilsMath.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/CGLLensFlare.h"
#include "layers/CGLMeteorShowers.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVViewpointManager.h"
#include "solar3d/CGLAtmoPlanetVR.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLSolarSystemScene.h"
#include "solar3d/CGLSunVR.h"
#include "solar3d/CGLViewState.h"

namespace {

template <class Body>
CGLSystem* add(CGLSystem& root, double x, double y, double z) {
  CGLSystem* body = root.addChild(std::make_unique<Body>());
  body->setPosition(x, y, z);
  return body;
}

class SolarSystemSlot : public OVSkyLayer {
 public:
  explicit SolarSystemSlot(CGLSolarSystemVR& scene) : m_Scene(scene) {}
  void update(const Visual& visual, const OVSkyPass&) override { m_Scene.updateHeliocentricLocations(visual); }
  void draw(const Visual& visual, const OVSkyPass& pass) override {
    m_Scene.draw(visual, pass.vrFrameToUpdate, pass.view, 0);
  }

 private:
  CGLSolarSystemVR& m_Scene;
};

}  // namespace

CGLSolarSystemVR* CGLSolarSystemVR::getObject(bool create) {
  using Instance = ov::Singleton<CGLSolarSystemVR>;
  if (!create) return Instance::existing();
  // The engine, the planets table and the camera find bodies in this scene.
  return &Instance::get(
      [] { return std::make_shared<CGLSolarSystemVR>(); },
      [](CGLSolarSystemVR&) { OVSolarSystemQueries::registerProvider(std::make_shared<CGLSolarSystemScene>()); });
}

std::shared_ptr<OVSkyLayer> CGLSolarSystemVR::makeSkyLayer(OVSkyviewES2&) {
  return std::make_shared<SolarSystemSlot>(*getObject(true));
}

void CGLSolarSystemVR::makeAhead() {
  const CGLSolarSystemVR* scene = getObject(true);
  if (const auto* earth = dynamic_cast<const CGLEarthVR*>(scene->m_Earth))
    if (CGLMoonVR* moon = earth->getMoon()) moon->makeFeatureLayersAhead();
}

namespace {
const OVSkyLayers::Registrar solarSystemLayer(OVSkyLayerSlot::SolarSystem,
                                              {"solar system", CGLSolarSystemVR::makeSkyLayer, nullptr, true,
                                               CGLSolarSystemVR::makeAhead});
}  // namespace

void CGLSolarSystemVR::resetForTesting() {
  OVSolarSystemQueries::registerProvider(nullptr);
  ov::Singleton<CGLSolarSystemVR>::reset();
}

CGLSolarSystemVR::CGLSolarSystemVR() {
  initializeSystem();
  m_PickObserver.observe({OVNotificationName::pickManagerReady},
                         [this](const ov::Notification&) { registerWithPickDataManager(); });
  if (OVPickDataManager::isReady()) registerWithPickDataManager();
  OVPickHighlightCursor::setBodyLocator(
      [this](const std::string& name, const Visual& visual, TopLeftPoint& where, double& clipW) {
        const CGLSystem* body = getObjectByName(name);
        if (!body) return false;
        CGLViewState::refresh();
        const CGLViewState& view = CGLViewState::current();
        const ScreenLocation at = body->getScreenLocation(CGLSceneFrame::projectionView(visual, view.spaceflight),
                                                          view.viewportWidth, view.viewportHeight);
        where = TopLeftPoint(at.x, at.y);
        clipW = at.w;
        return true;
      });
}

CGLSolarSystemVR::~CGLSolarSystemVR() {
  OVPickHighlightCursor::setBodyLocator({});
  if (OVPickDataManager* registry = OVPickDataManager::getObject(false)) registry->unregisterPickDelegate(this);
}

void CGLSolarSystemVR::initializeSystem() {
  m_ObjectNames.clear();
  m_SolarSystem = std::make_unique<CGLSystem>("solar_system", 100);
  m_SolarSystem->setBodyType(kBodyTypeRoot);
  m_SolarSystem->setPosition(0, 0, 0);
  m_SolarSystem->setAxis(0, static_cast<float>(23.4418831));
  initializePlanetsNStuff();
}

void CGLSolarSystemVR::initializePlanetsNStuff() {
  CGLSystem& root = *m_SolarSystem;
  m_Sun = add<CGLSunVR>(root, 0, 0, 0);
  m_LocalAtmosphere = root.addChild(std::make_unique<CGLLocalAtmosphere>());
  m_Mercury = add<CGLMercuryVR>(root, -34.98, 0, 0);
  m_ObjectNames.push_back("mercury");
  m_Venus = add<CGLVenusVR>(root, -111.6, 0, 0);
  m_ObjectNames.push_back("venus");
  m_Earth = add<CGLEarthVR>(root, 148, 0, 0);
  m_ObjectNames.insert(m_ObjectNames.end(), {"earth", "moon"});
  Vec3D mars;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation("mars", "", mars, l, b, d, r, getAstroJulianDate(), currentObserver());
  m_Mars = add<CGLMarsVR>(root, mars.x, mars.y, mars.z);
  m_ObjectNames.insert(m_ObjectNames.end(), {"mars", "phobos", "deimos"});
  m_Jupiter = root.addChild(std::make_unique<CGLJupiterVR>());
  m_ObjectNames.insert(m_ObjectNames.end(), {"jupiter", "io", "callisto", "ganymede", "europa"});
  m_Saturn = root.addChild(std::make_unique<CGLSaturnVR>());
  m_ObjectNames.insert(m_ObjectNames.end(), {"saturn", "rhea", "titan", "enceladus", "dione", "mimas", "iapetus",
                                             "phoebe", "hyperion", "tethys"});
  m_Uranus = root.addChild(std::make_unique<CGLUranusVR>());
  m_ObjectNames.insert(m_ObjectNames.end(), {"uranus", "ariel", "miranda", "oberon", "titania", "umbriel"});
  m_Neptune = root.addChild(std::make_unique<CGLNeptuneVR>());
  m_ObjectNames.insert(m_ObjectNames.end(), {"neptune", "triton", "nereid"});
  m_Pluto = root.addChild(std::make_unique<CGLPlutoVR>());
  m_ObjectNames.insert(m_ObjectNames.end(), {"pluto", "charon"});
  // The tree never changes: the occluders are found once.
  m_Occluders.clear();
  for (const std::string& name : m_ObjectNames) m_Occluders.push_back(root.findByName(name.c_str()));

  // The Sun's lens flare, placed and faded on every draw.
  float width = 0, height = 0;
  getScreenSize(width, height);
  CGLLensFlare& flare = CGLLensFlare::getObject();
  flare.setFrame({0, 0, width, height}, {750, 1000}, 1);
  flare.setAlpha(1);
}

CGLSystem* CGLSolarSystemVR::getObjectByName(const std::string& name) const {
  return m_SolarSystem->findByName(name.c_str());
}

Vec3D CGLSolarSystemVR::getWorldLocationD(const std::string& name) const {  // offered
  const CGLSystem* body = getObjectByName(name);
  return body ? body->getPositionD() : Vec3D{};
}

void CGLSolarSystemVR::getWorldLocation(const std::string& name, float out[3]) const {  // offered
  const CGLSystem* body = getObjectByName(name);
  for (int i = 0; i < 3; ++i) out[i] = body ? body->getPosition()[i] : 0.0f;
}

void CGLSolarSystemVR::updateHeliocentricLocations(const Visual& visual) {
  double ra = 0, dec = 0;
  if (getEquLocation("sun", "", ra, dec, getAstroJulianDate(), currentObserver())) setSunRADec(ra, dec);
  m_SolarSystem->updatePositions(visual);
  CGLViewState::refresh();
  m_SolarSystem->measureDistances(CGLViewState::current().viewer);
}

void CGLSolarSystemVR::draw(const Visual& visual, int vrFrameToUpdate, void*, int flags) {
  if (flags & 1) {
    CGLPlanetVR* saturn = static_cast<CGLPlanetVR*>(m_Saturn);
    if (saturn && saturn->isShadowCaster()) {
      CGLDebugGroup group("Drawing Saturns Shadowmap");
      saturn->draw(visual, vrFrameToUpdate, flags);
    }
    return;
  }
  CGLViewState::refresh();
  if (OVPrefs::getObject().isOn(OVPrefFlag::MeteorShowers) && !CGLViewState::current().spaceflight)
    CGLMeteorShowers::getObject().draw(visual);
  drawSortedSolarsystem(visual, vrFrameToUpdate, 2);
  {
    CGLDebugGroup group("Drawing Local Atmosphere");
    if (OVPrefs::getObject().isOn(OVPrefFlag::SkyLight) && m_LocalAtmosphere)
      m_LocalAtmosphere->draw(visual, vrFrameToUpdate, flags);
  }
  // Without a Sun nothing is covered: the flare keeps its full light.
  double covered = 0;
  const CGLViewState& view = CGLViewState::current();
  isSunOccluded(view.viewer, CGLSceneFrame::projectionView(visual, view.spaceflight), covered);
  m_SunCovered = covered;
  if (OVPrefs::getObject().isOn(OVPrefFlag::LensFlare) && covered < 1) drawLensFlare(visual, covered);
}

void CGLSolarSystemVR::drawLensFlare(const Visual& visual, double covered) {
  CGLDebugGroup group("Drawing lensflare");
  const CGLViewState& view = CGLViewState::current();
  // The ground hides a Sun below the horizon, and its light with it.
  if (!view.spaceflight && OVPrefs::getObject().isOn(OVPrefFlag::Ground) &&
      OVViewpointManager::getObject().isVisRefLocalHorizon(OVViewpointManager::kMainViewpointID) && isSunBelowHorizon())
    return;
  const double width = view.viewportWidth, height = view.viewportHeight;
  // The sprites are sized by the view's height; in a tall view by its
  // width, so that the flare takes as much of a portrait view as of a wide one.
  const float scale =
      lensFlareScale(view.fovRadians, OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::LargeSunAndMoon)) *
      static_cast<float>(height > 0 ? std::min(1.0, width / height) : 1.0);
  const auto source = lensFlareSource(CGLSceneFrame::projectionView(visual, view.spaceflight), width, height);
  if (!source) return;  // the Sun behind the viewer
  // A Sun well outside the view casts no flare into it.
  const double reach = lensFlareReachFade(source->first, source->second, width, height);
  if (!(reach > 0)) return;
  CGLLensFlare& flare = CGLLensFlare::getObject();
  flare.setFrame({0, 0, width, height}, {source->first, source->second}, scale);
  flare.setAlpha(static_cast<float>((1 - covered) * reach));
  flare.draw();
}

void CGLSolarSystemVR::drawSortedSolarsystem(const Visual& visual, int vrFrameToUpdate, int flags) {
  m_SolarSystem->sortByDistance();
  // The sky light is a child for its place, but is drawn once, after the
  // bodies (draw).
  m_SolarSystem->drawChildren(visual, vrFrameToUpdate, flags, m_LocalAtmosphere);
}

double CGLSolarSystemVR::coverage(double u, double r, double d, double a) {
  if (!(r > 0) || !(a > 0)) return 0;
  const double c = 1 - ((u / 2 / r * d - u / 2) / a + 0.5);
  return std::clamp(c, 0.0, 1.0);
}

bool CGLSolarSystemVR::isSunOccluded(const Vec3D& viewer, const MATRIXD& pv, double& percentCovered) const {
  if (!m_Sun) return false;
  const CGLViewState& view = CGLViewState::current();
  const double a = m_Sun->getAngularSizeFrom(viewer);
  if (m_Occluders.empty()) return false;
  const double sunDistance = m_Sun->getDistanceFrom(viewer.x, viewer.y, viewer.z);
  double covered = 0;
  bool any = false;
  for (const CGLSystem* body : m_Occluders) {
    if (!body || body->getDrawState() != kDrawStateShown) continue;
    if (!(body->getScreenLocation(pv, view.viewportWidth, view.viewportHeight).depth >= 0)) continue;
    const Vec3D& p = body->getPositionD();
    if (body->getDistanceFrom(viewer.x, viewer.y, viewer.z) >= sunDistance) continue;  // beyond the Sun
    const double r = body->getRadiusInUnits(kRadiusSceneUnits, true);
    const double d = OVUtilsMath::distPointToLine(p, m_Sun->getPositionD(), viewer);
    const double c = coverage(body->getAngularSizeFrom(viewer), r, d, a);
    if (c > 0) any = true;
    covered = std::max(covered, c);
  }
  percentCovered = covered;
  return any;
}

bool CGLSolarSystemVR::isSunOccluded(int, const Visual& visual, int, double& percentCovered) const {
  const CGLViewState& view = CGLViewState::current();
  return isSunOccluded(view.viewer, CGLSceneFrame::projectionView(visual, view.spaceflight), percentCovered);
}

float CGLSolarSystemVR::lensFlareScale(double fov, bool large) {
  const float scale = kLensFlareReferenceFOV / static_cast<float>(fov);
  return std::min(large ? scale * 5 : scale, kLensFlareMostScale);
}

double CGLSolarSystemVR::lensFlareReachFade(double x, double y, double width, double height) {
  const double outside = std::max({0.0, -x, x - width, -y, y - height});
  return std::clamp(1 - outside / kLensFlareReach, 0.0, 1.0);
}

bool CGLSolarSystemVR::isSunBelowHorizon() {
  double ra = 0, dec = 0, az = 0, el = 0;
  if (!getEquLocation("sun", "", ra, dec, getAstroJulianDate(), currentObserver())) return false;
  OVUtilsAngle::getAzEl(ra, dec, az, el, getSkyLST(), currentObserver().latitude);
  return el < -kSunSemiDiameter;
}

std::optional<std::pair<double, double>> CGLSolarSystemVR::lensFlareSource(const MATRIXD& pv, double w, double h) {
  MATRIX f;
  matrixFromD(f, pv);
  const float origin[4] = {0, 0, 0, 1};
  float clip[4];
  matrixMultiplyVector4(clip, origin, f);
  if (!(clip[2] > 0)) return std::nullopt;
  return std::pair<double, double>{w * (clip[0] / clip[3] + 1) / 2, (1 - (clip[1] / clip[3] + 1) / 2) * h};
}

CGLSystem* CGLSolarSystemVR::getClosestBodyToScreenLocation(const Visual& visual, double x, double y) {
  CGLViewState::refresh();
  const CGLViewState& view = CGLViewState::current();
  CGLSystem::DrawnDiscs discs;
  discs.viewer = view.viewer;
  discs.focal = view.viewportHeight / 2 * CGLSceneFrame::projection(visual).f[5];
  discs.smallestRadius = kSmallestPickRadius;
  return m_SolarSystem->getClosestObjectToScreenLocation(CGLSceneFrame::projectionView(visual, view.spaceflight),
                                                         view.viewportWidth, view.viewportHeight, view.screenHeight, x,
                                                         y, kPickDistance, &discs);
}

std::optional<SkyObject> CGLSolarSystemVR::getClosestObjectToScreenLocation(const Visual& visual, double,
                                                                            BottomLeftPoint cursor, double) {
  const CGLSystem* body = getClosestBodyToScreenLocation(visual, cursor.x, cursor.y);
  if (!body || !body->getUUID()) return std::nullopt;
  // The bodies' table row: its place is of date.
  const std::optional<ObjectRecord> row = OVDatabaseManager::getObject().getDataWithUUID(body->getUUID());
  if (!row) return std::nullopt;
  return SkyObject::fromRecord(*row);
}
