#pragma once
// A camera for drawing tests that leave the Earth: a small solar-system
// scene with the Earth, Mars and Neptune where astronomy-engine put them at
// 2025-01-01 00:00 UT (heliocentric, true ecliptic of date, millions of km,
// scene axes: x toward ecliptic longitude 0, y toward the ecliptic's north
// pole, z toward longitude 270), and the main view stood on the ground,
// flown to a body's place (freeflight) or hovering over one. The look
// direction is set apart from the place, so a test can move the camera and
// keep where it looks.
//
//   ovtest::SpaceflightCamera camera;          // registers the scene
//   camera.flyTo("neptune");                   // spaceflight, ecliptic frame
//   camera.lookAtCatalogue(ra, dec, fovDeg);   // J2000, radians
//   builder.buildVisual(visual, 0, 1, 0, w, h);
//
// The header uses the camera classes, so only binaries that link the sky
// view include it. The viewpoint manager must be fresh (the fixture's reset).

#include <memory>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "astro/OVSolarSystemQueries.h"
#include "skyview/OVSpaceflightManager.h"
#include "skyview/OVViewpointManager.h"

namespace ovtest {

class PlanetScene : public OVSolarSystemQueries {
 public:
  struct Body {
    std::string name;
    Vec3D position;
    double radius;  // scene units, as displayed
  };
  // 2025-01-01 00:00 UT (JD 2460676.5), from astronomy-engine's HelioVector.
  std::vector<Body> bodies = {{"earth", {-27.615, -0.000, -144.493}, 0.006371},
                              {"mars", {-79.433, 6.708, -227.690}, 0.003390},
                              {"neptune", {4470.573, -100.829, 67.366}, 0.024622}};

  bool hasScene() const override { return true; }
  bool getWorldPosition(const std::string& name, float p[3]) const override {
    const Body* b = find(name);
    if (!b) return false;
    p[0] = static_cast<float>(b->position.x);
    p[1] = static_cast<float>(b->position.y);
    p[2] = static_cast<float>(b->position.z);
    return true;
  }
  OVSceneBody getObjectByName(const std::string& name) const override { return {find(name)}; }
  Vec3D getPositionD(OVSceneBody body) const override { return at(body).position; }
  double getRadiusInUnits(OVSceneBody body, int unit, bool scaled) const override {
    return unit == kUnitScene && scaled ? at(body).radius : -1;
  }
  std::string getNodeName(OVSceneBody body) const override { return at(body).name; }

  const Body* find(const std::string& name) const {
    for (const Body& b : bodies)
      if (b.name == name) return &b;
    return nullptr;
  }

 private:
  static const Body& at(OVSceneBody body) { return *static_cast<const Body*>(body.node); }
};

class SpaceflightCamera {
 public:
  SpaceflightCamera() : m_Scene(std::make_shared<PlanetScene>()) { OVSolarSystemQueries::registerProvider(m_Scene); }
  ~SpaceflightCamera() { OVSolarSystemQueries::registerProvider(nullptr); }
  SpaceflightCamera(const SpaceflightCamera&) = delete;
  SpaceflightCamera& operator=(const SpaceflightCamera&) = delete;

  PlanetScene& scene() { return *m_Scene; }
  OVViewpointManager& viewpoints() { return OVViewpointManager::getObject(); }

  // Back on the ground (the local-horizon or chart frame).
  void standOnEarth() { viewpoints().moveEyepointHome(); }
  // Spaceflight at a body's centre (freeflight, ecliptic frame).
  void flyTo(const std::string& body) {
    const Vec3D p = m_Scene->find(body)->position;
    viewpoints().setFreeflightParameters(0, p.x, p.y, p.z, true);
  }
  // Hovering `multiplier` displayed radii from a body, looking at it.
  void hoverOver(const std::string& body, double multiplier) {
    OVSpaceflightManager::getObject().hoverOverTarget(body, multiplier);
  }
  // The main view aimed at a J2000 direction (radians) with a field of view
  // in degrees, at once (the caller turns the slews off).
  void lookAtCatalogue(double ra, double dec, double fovDegrees) {
    viewpoints().setFOV(0, 2, fovDegrees);
    viewpoints().aimAtRADec(nullptr, 0, J2000RaDec{ra, dec}, fovDegrees * kRadiansPerDegree, false, false);
  }

 private:
  std::shared_ptr<PlanetScene> m_Scene;
};

}  // namespace ovtest
