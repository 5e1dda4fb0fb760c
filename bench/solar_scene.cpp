// Cost of the 3-D solar system: building the scene (every body, its meshes,
// programs and colour textures; the maps are decoded later), one update of
// every body's position, and one draw of the planetarium view from the
// Earth, the Earth close up with its air, the sky light filling the view and
// Saturn close up with the shadow-map pass, and the same Saturn as a stereo
// frame (both eyes drawn into their targets and put side by side on the
// drawable), with the heap allocations a frame makes. The resident memory the
// scene adds is reported once it is built ("sceneMB") and again once every
// body has been drawn filling the view, which decodes all the maps
// ("allMapsMB").

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "SolarStage.h"
#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/OVFontManager.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"
#include "platform/foundation/Paths.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLShadowManager.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLStereoView.h"
#include "solar3d/CGLViewState.h"
#include "solar3d/Mesh3DS.h"
#include "solar3d/Mesh3DSReader.h"

namespace {

using ovbench::lookFrom;
using ovbench::residentMB;
constexpr int kWidth = ovbench::kStageWidth, kHeight = ovbench::kStageHeight;

ov::GLSurface* surface() { return ovbench::solarStage(2460676.5); }

CGLSolarSystemVR& scene() {
  surface();
  return *CGLSolarSystemVR::getObject(true);
}

void BM_SceneConstruction(benchmark::State& state) {
  // The first scene of the process (the benchmark runs this more than once).
  static const double sceneMB = [] {
    surface();
    CGLSolarSystemVR::resetForTesting();
    const double before = residentMB();
    CGLSolarSystemVR::getObject(true);
    return residentMB() - before;
  }();
  state.counters["sceneMB"] = sceneMB;
  for (auto _ : state) {
    CGLSolarSystemVR::resetForTesting();
    CGLSolarSystemVR::getObject(true);
    glFinish();
  }
}
BENCHMARK(BM_SceneConstruction)->Unit(benchmark::kMillisecond);

// One small moon's mesh from its file: the read, smoothing, normalising
// (no GL), as each of the three mesh bodies does once when the scene is built.
void BM_MoonMeshFromFile(benchmark::State& state) {
  const std::string path = ov::Paths::resourcePath("hyperion.3ds");
  for (auto _ : state) {
    auto scene = Mesh3DSReader::read(path);
    Mesh3DS mesh(*scene);
    mesh.normalize();
    benchmark::DoNotOptimize(mesh.array(0)->data());
  }
}
BENCHMARK(BM_MoonMeshFromFile)->Unit(benchmark::kMillisecond);

void BM_UpdateHeliocentricLocations(benchmark::State& state) {
  CGLSolarSystemVR& s = scene();
  const Visual none;
  double jd = 2460676.5;
  s.updateHeliocentricLocations(none);
  long allocations = 0;
  for (auto _ : state) {
    jd += 1.0 / 86400;  // a new date every frame, as the clock runs
    setJulianDate(jd);
    const long before = ovbench::allocations();
    s.updateHeliocentricLocations(none);
    allocations += ovbench::allocations() - before;
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_UpdateHeliocentricLocations)->Unit(benchmark::kMicrosecond);

void BM_PlanetariumDraw(benchmark::State& state) {
  CGLSolarSystemVR& s = scene();
  const Visual none;
  s.updateHeliocentricLocations(none);
  const Vec3D earth = s.m_Earth->getPositionD();
  s.m_Earth->setDrawState(CGLEarthVR::kObserverOnEarth);
  CGLViewState::current().viewer = earth;
  CGLViewState::current().fovRadians = 60 * kRadiansPerDegree;
  s.root().measureDistances(earth);
  OVPrefs::getObject().turnOn(OVPrefFlag::PlanetNames);  // with the names
  const Visual v = lookFrom(earth, s.m_Jupiter->getPositionD(), 60 * kRadiansPerDegree);
  glViewport(0, 0, kWidth, kHeight);
  s.draw(v, 0, nullptr, 0);  // warm up
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    s.draw(v, 0, nullptr, 0);
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());

  // Every body drawn filling the view once: all the maps decoded.
  static const double allMapsMB = [&] {
    const double before = residentMB();
    for (const auto& planet : s.root().getChildren()) {
      for (CGLSystem* body : {planet.get()}) {
        if (body == s.m_Earth || body == s.m_LocalAtmosphere) continue;
        const double fov = body->getAngularSizeFrom(earth) * 1.2;
        CGLViewState::current().fovRadians = fov;
        body->draw(lookFrom(earth, body->getPositionD(), fov), 0, 2);
      }
      for (const auto& moon : planet->getChildren()) {
        const double fov = moon->getAngularSizeFrom(earth) * 1.2;
        CGLViewState::current().fovRadians = fov;
        moon->draw(lookFrom(earth, moon->getPositionD(), fov), 0, 2);
      }
    }
    glFinish();
    return residentMB() - before;
  }();
  state.counters["allMapsMB"] = allMapsMB;
}
BENCHMARK(BM_PlanetariumDraw)->Unit(benchmark::kMicrosecond);

// The Earth close up from four radii in spaceflight: the ground pass (day,
// night lights) and the air's shell, no allocation.
void BM_EarthCloseUp(benchmark::State& state) {
  CGLSolarSystemVR& s = scene();
  const Visual none;
  s.updateHeliocentricLocations(none);
  CGLSystem& earthNode = *s.m_Earth;
  earthNode.setDrawState(kDrawStateShown);
  const Vec3D p = earthNode.getPositionD();
  const double r = earthNode.getDisplayRadius();
  const Vec3D eye{p.x - 4 * r, p.y + r, p.z + r};
  CGLViewState& view = CGLViewState::current();
  view.viewer = eye;
  view.spaceflight = true;
  view.fovRadians = 40 * kRadiansPerDegree;
  s.root().measureDistances(eye);
  const Visual v = lookFrom(eye, p, 40 * kRadiansPerDegree);
  glViewport(0, 0, kWidth, kHeight);
  earthNode.draw(v, 0, 2);  // warm up: the day map decoded
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    earthNode.draw(v, 0, 2);
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  view.spaceflight = false;
}
BENCHMARK(BM_EarthCloseUp)->Unit(benchmark::kMicrosecond);

// The sky light filling the planetarium view from the Earth (flag 12), the
// scattering summed per fragment.
void BM_SkyLight(benchmark::State& state) {
  CGLSolarSystemVR& s = scene();
  const Visual none;
  s.updateHeliocentricLocations(none);
  const Vec3D earth = s.m_Earth->getPositionD();
  s.m_Earth->setDrawState(CGLEarthVR::kObserverOnEarth);
  CGLViewState& view = CGLViewState::current();
  view.viewer = earth;
  view.spaceflight = false;
  view.fovRadians = 60 * kRadiansPerDegree;
  s.root().measureDistances(earth);
  OVPrefs::getObject().turnOn(OVPrefFlag::SkyLight);
  Visual v = lookFrom(earth, s.m_Jupiter->getPositionD(), 60 * kRadiansPerDegree);
  matrixIdentityD(v.latLongDiurnal);
  matrixRotateXD(v.eclipticToEquator, -0.40913805867057845);
  glViewport(0, 0, kWidth, kHeight);
  s.m_LocalAtmosphere->draw(v, 0, 0);
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    s.m_LocalAtmosphere->draw(v, 0, 0);
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  OVPrefs::getObject().turnOff(OVPrefFlag::SkyLight);
}
BENCHMARK(BM_SkyLight)->Unit(benchmark::kMicrosecond);

// Saturn filling half the view from the Earth, without names: the view.
Visual saturnFromTheEarth() {
  CGLSolarSystemVR& s = scene();
  const Visual none;
  s.updateHeliocentricLocations(none);
  const Vec3D earth = s.m_Earth->getPositionD();
  s.m_Earth->setDrawState(CGLEarthVR::kObserverOnEarth);
  const double fov = s.m_Saturn->getAngularSizeFrom(earth) * 4;
  CGLViewState::current().viewer = earth;
  CGLViewState::current().fovRadians = fov;
  s.root().measureDistances(earth);
  OVPrefs::getObject().turnOff(OVPrefFlag::PlanetNames);
  return lookFrom(earth, s.m_Saturn->getPositionD(), fov);
}

// Saturn filling half the view from the Earth: the shadow-map pass (globe
// and rings from the Sun's side) and the draw of the globe, the rings
// reading the map, and the moons.
void BM_SaturnCloseUp(benchmark::State& state) {
  const Visual v = saturnFromTheEarth();
  CGLSolarSystemVR& s = scene();
  glViewport(0, 0, kWidth, kHeight);
  CGLShadowManager* shadows = CGLShadowManager::getObject(true);
  shadows->createShadowMapIfNeeded(&s);  // warm up (the map's target is made)
  s.draw(v, 0, nullptr, 0);
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    shadows->createShadowMapIfNeeded(&s);
    s.draw(v, 0, nullptr, 0);
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  // The shadow map's target: RGBA and 24-bit depth at the drawable's size.
  state.counters["shadowMapMB"] = kWidth * kHeight * 8.0 / (1 << 20);
}
BENCHMARK(BM_SaturnCloseUp)->Unit(benchmark::kMicrosecond);

// A stereo frame of the Saturn close-up: for each eye (right, then left,
// 250 km apart) the shadow-map pass and the scene drawn into the eye's
// target with its own half-width projection, then both targets drawn side
// by side on the drawable, as the sky view does with flag 89.
void BM_StereoSaturnFrame(benchmark::State& state) {
  const Visual single = saturnFromTheEarth();
  CGLSolarSystemVR& s = scene();
  const Vec3D earth = s.m_Earth->getPositionD();
  CGLStereoView* stereo = CGLStereoView::getObject(true);
  if (!stereo->getRightEyeFBO() || !stereo->getLeftEyeFBO()) {
    state.SkipWithError("no eye targets");
    return;
  }
  GLint drawable = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawable);
  CGLShadowManager* shadows = CGLShadowManager::getObject(true);
  Visual eyes[3];
  for (int frame : {1, 2}) {
    Visual& v = eyes[frame];
    v = single;
    MATRIXD t;
    CGLStereoView::eyeTranslation(t, false, frame, 0, v.cumulativeRotation, {-earth.x, -earth.y, -earth.z});
    matrixMultiplyD(v.modelview, v.cumulativeRotation, t);
    stereo->getProjectionMatrixD(v.projection, kWidth, kHeight);
    matrixMultiplyD(v.modelviewProjection, v.projection, v.modelview);
    v.eclipticToEquatorMVP = v.modelviewProjection;
  }
  MATRIXD ortho;
  matrixOrthoD(ortho, -1, 1, 0, 1, -100, 100);
  auto frame = [&] {
    for (int eye : {1, 2}) {
      shadows->createShadowMapIfNeeded(&s);
      stereo->setFrameToUpdate(eye);
      glViewport(0, 0, kWidth / 2, kHeight);
      s.draw(eyes[eye], eye, nullptr, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawable));
      glViewport(0, 0, kWidth, kHeight);
      MATRIXD place;
      matrixIdentityD(place);
      place.f[12] = eye == 2 ? -1.0 : 0;
      place.f[14] = 1;
      stereo->draw(place, eye, ortho);
    }
  };
  frame();  // warm up
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    frame();
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  // The two eye targets: RGBA and 24-bit depth, each half the landscape
  // screen wide and as high as it.
  state.counters["eyeTargetsMB"] = 2 * (kWidth / 2) * kHeight * 8.0 / (1 << 20);
}
BENCHMARK(BM_StereoSaturnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
