#pragma once
// Sky view tests: the camera fixture, a small off-screen GL surface made once
// per binary (current and bound), every layer slot filled with a recording
// layer, and the sky view made over a 1024 x 768 screen.

#include <GLES3/gl3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SkyviewFixture.h"
#include "core/OVPrefs.h"
#include "platform/gl/GLSurface.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVPIPManager.h"
#include "skyview/OVSkyManager.h"
#include "skyview/OVStereoRenderer.h"
#include "skyview/OVSkyviewES2.h"

namespace skytest {

// What the layers and the stereo renderer were asked, in order.
struct CallLog {
  std::vector<std::string> calls;
  // The draw calls only, as "slot" or "slot d f".
  std::vector<std::string> draws(bool withPass = false) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind("draw ", 0) == 0) {
        std::string rest = c.substr(5);
        out.push_back(withPass ? rest : rest.substr(0, rest.find(' ')));
      }
    return out;
  }
  void clear() { calls.clear(); }
};

// A layer that records its calls: "update slot d f", "prepare slot d f",
// "draw slot d f". Slot names have no blanks (star, deep, markers, ...).
class RecordingLayer : public OVSkyLayer {
 public:
  RecordingLayer(std::string name, CallLog& log) : m_Name(std::move(name)), m_Log(log) {}
  void update(const Visual&, const OVSkyPass& p) override { record("update", p); }
  void prepare(const Visual&, const OVSkyPass& p) override { record("prepare", p); }
  void draw(const Visual& v, const OVSkyPass& p) override {
    record("draw", p);
    lastProjection = v.projection;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    lastViewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
  }
  MATRIXD lastProjection{};
  OVViewportRect lastViewport;

 private:
  void record(const char* what, const OVSkyPass& p) {
    m_Log.calls.push_back(std::string(what) + " " + m_Name + " " + std::to_string(p.displayType) + " " +
                          std::to_string(p.vrFrameToUpdate));
  }
  std::string m_Name;
  CallLog& m_Log;
};

// A stereo renderer recording "eye f" before an eye's layers and
// "show f offset mirrored" when the eye is shown.
class RecordingStereo : public OVStereoRenderer {
 public:
  explicit RecordingStereo(CallLog& log) : m_Log(log) {}
  void getTranslationMatrixD(MATRIXD& out, int32_t, int, double, const MATRIXD&, const Vec3D& w) override {
    matrixIdentityD(out);
    out.f[12] = w.x;
    out.f[13] = w.y;
    out.f[14] = w.z;
  }
  OVViewportRect getProjectionMatrixD(MATRIXD& out, int w, int h) override {
    matrixPerspectiveD(out, false, 1.0, 0.5 * w / h, 0.0005, 25000);
    return {0, 0, w / 2, h};
  }
  void setFrameToUpdate(int f) override { m_Log.calls.push_back("eye " + std::to_string(f)); }
  void draw(const MATRIXD& modelview, int f, const MATRIXD& projection) override {
    char text[64];
    std::snprintf(text, sizeof text, "show %d %g %s", f, modelview.f[12], projection.f[0] < 0 ? "mirrored" : "plain");
    m_Log.calls.push_back(text);
  }

 private:
  CallLog& m_Log;
};

// The recording layers' places: the layers' own rules live with them (the
// app's tests check those); these stand-ins say only what the sky view must
// honour: made at start or on first use, and drawn where a rule lets them.
struct StandIn {
  OVSkyLayerSlot order;
  const char* name;
  bool madeAtStart;
  OVSkyLayers::Rule drawsIn;
};

inline bool flagOn(OVPrefFlag flag) { return OVPrefs::getObject().isOnUnlessCleared(flag); }

inline const std::vector<StandIn>& standIns() {
  using S = OVSkyLayerSlot;
  static const std::vector<StandIn> layers = {
      {S::StarEngine, "star", true, nullptr},
      {S::DeepSky, "deep", false, nullptr},
      {S::Markers, "markers", true, nullptr},
      {S::SolarSystem, "solar", true, nullptr},
      {S::ShadowMap, "shadow", true, nullptr},
      {S::Comets, "comets", false, nullptr},
      {S::TraceMarker, "trace", false, [](const OVSkyPass&) { return flagOn(OVPrefFlag::RoadsterMarker); }},
      {S::PickHighlight, "pick", false, [](const OVSkyPass& p) { return p.displayType != 4; }},
      {S::Ground, "ground", false, [](const OVSkyPass&) { return flagOn(OVPrefFlag::Ground); }},
      {S::Airglow, "airglow", false, [](const OVSkyPass&) { return flagOn(OVPrefFlag::Airglow); }},
      {S::NightVision, "night", false, [](const OVSkyPass&) { return flagOn(OVPrefFlag::NightVision); }}};
  return layers;
}

// The one off-screen surface of the binary.
inline ov::GLSurface* skySurface() {
  static std::unique_ptr<ov::GLSurface> surface = ov::GLSurface::createHeadless(64, 48);
  return surface.get();
}

}  // namespace skytest

class SkyFrameTest : public SkyviewTest {
 protected:
  void SetUp() override {
    SkyviewTest::SetUp();
    // The picture-in-picture and the layers draw with the bundle's shaders and images.
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
    ASSERT_NE(skytest::skySurface(), nullptr);
    skytest::skySurface()->bindDrawable();
    setScreenSize(2, 1024, 768);
    OVSkyLayers::resetForTesting();
    for (const skytest::StandIn& standIn : skytest::standIns()) {
      const OVSkyLayerSlot slot = standIn.order;
      const std::string name = standIn.name;
      OVSkyLayers::registerLayer(slot, {standIn.name,
                                        [this, slot, name](OVSkyviewES2&) -> std::shared_ptr<OVSkyLayer> {
                                          made.push_back(name);
                                          if (std::find(missing.begin(), missing.end(), name) != missing.end())
                                            return nullptr;
                                          auto layer = std::make_shared<skytest::RecordingLayer>(name, log);
                                          layers[slot] = layer;
                                          return layer;
                                        },
                                        standIn.drawsIn, standIn.madeAtStart});
    }
  }

  void TearDown() override {
    OVSkyviewES2::resetForTesting();
    OVSkyManager::resetForTesting();
    OVPIPManager::resetForTesting();
    OVSkyLayers::resetForTesting();
    SkyviewTest::TearDown();
  }

  // Makes the sky view (with a stereo renderer when asked) and starts its frames.
  OVSkyviewES2& makeSkyview(bool withStereo = false) {
    if (withStereo)
      OVSkyLayers::registerStereoRenderer([this](OVSkyviewES2&) {
        stereo = std::make_shared<skytest::RecordingStereo>(log);
        return stereo;
      });
    OVSkyviewES2& sky = OVSkyviewES2::getObject();
    sky.frameDriver().setOncePerFrame(true);
    sky.startAnimation();
    return sky;
  }

  // Draws a frame into the surface.
  void frame() {
    skytest::skySurface()->bindDrawable();
    OVSkyviewES2::getObject().drawRect();
  }

  skytest::CallLog log;
  std::vector<std::string> made;     // factories asked, in order
  std::vector<std::string> missing;  // slots whose factory answers nothing
  std::map<OVSkyLayerSlot, std::shared_ptr<skytest::RecordingLayer>> layers;
  std::shared_ptr<skytest::RecordingStereo> stereo;
};
