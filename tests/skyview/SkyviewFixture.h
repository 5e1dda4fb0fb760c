#pragma once
// Camera tests: a fixture catalogue, fresh preferences (compass aiming off,
// as on a machine without a compass), a scripted 3-D scene with the Earth,
// the Moon and Mars, the engine at a fixed date and place, a notification
// recorder, and fresh viewpoint and spaceflight managers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "astro/OVAstroLib.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVUtilsAngle.h"
#include "catalogue/CatalogueFixture.h"
#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVSounds.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "core/OVViewpointQueries.h"
#include "core/RNBlurModalView.h"
#include "gfx/MATRIX.h"
#include "platform/device/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/media/SoundPlayer.h"
#include "skyview/OVDemoManager.h"
#include "skyview/OVSpaceflightManager.h"
#include "skyview/OVTelescopeArrayStatus.h"
#include "skyview/OVViewpointManager.h"
#include "support/VirtualTime.h"

namespace skytest {

// One body of the scripted scene.
struct Body {
  std::string name;
  Vec3D position;
  double radius = 0;  // scene units, as displayed
  int drawState = 1;
  bool hoverMark = false;
  bool shadowMark = false;
};

// A scene whose bodies stand where the test puts them; it records the marks
// and draw states the camera sets.
class ScriptedScene : public OVSolarSystemQueries {
 public:
  std::vector<Body> bodies;  // in depth-first order

  ScriptedScene() {
    // Millions of km from the Sun, scene frame (y up).
    bodies = {{"earth", {147.1, 0, -10.0}, 0.006371},
              {"moon", {147.4, 0.02, -10.1}, 0.001737},
              {"mars", {-120.0, 3.0, 200.0}, 0.003390}};
  }
  Body* find(const std::string& name) {
    for (Body& b : bodies)
      if (b.name == name) return &b;
    return nullptr;
  }
  bool hasScene() const override { return true; }
  bool getWorldPosition(const std::string& name, float p[3]) const override {
    const OVSceneBody b = getObjectByName(name);
    if (!b) return false;
    const Vec3D d = getPositionD(b);
    p[0] = static_cast<float>(d.x);
    p[1] = static_cast<float>(d.y);
    p[2] = static_cast<float>(d.z);
    return true;
  }
  OVSceneBody getObjectByName(const std::string& name) const override {
    if (name.empty()) return {};
    for (const Body& b : bodies)
      if (b.name.compare(0, name.size(), name) == 0) return {&b};
    return {};
  }
  Vec3D getPositionD(OVSceneBody body) const override { return at(body).position; }
  double getRadiusInUnits(OVSceneBody body, int unit, bool scaled) const override {
    return unit == kUnitScene && scaled ? at(body).radius : -1;
  }
  std::string getNodeName(OVSceneBody body) const override { return at(body).name; }
  void setDrawState(OVSceneBody body, int state) override { at(body).drawState = state; }
  void setHoverTarget(OVSceneBody body, bool on) override { at(body).hoverMark = on; }
  void setShadowTarget(OVSceneBody body, bool on) override { at(body).shadowMark = on; }

 private:
  static Body& at(OVSceneBody body) { return *const_cast<Body*>(static_cast<const Body*>(body.node)); }
};

// A telescope array reporting a state and a beam.
class ScriptedArray : public OVTelescopeArrayStatus {
 public:
  int state = kObserving;
  double ra = 1.0, dec = 0.5;
  bool beam = true, configured = true;
  int getATAState() const override { return state; }
  bool getBeamClusterRA(double& r, double& d) const override {
    if (!beam) return false;
    r = ra;
    d = dec;
    return true;
  }
  bool isConfigured() const override { return configured; }
};

// What was posted, in order.
struct Posted {
  std::string name;
  std::optional<ov::Dict> userInfo;
  std::optional<ov::Dict> object;  // a slew notification's dictionary
};

// Angles on the circle.
inline double circleDiff(double a, double b) { return std::remainder(a - b, 2 * M_PI); }

// The angle (radians) between the view axis and a point seen through a
// model-view: 0 when the point is at the centre of the view.
inline double offAxis(const MATRIXD& modelview, const Vec3D& p) {
  double v[4] = {p.x, p.y, p.z, 1};
  matrixTransformVectorD(v, v, modelview);
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return std::acos(std::fmax(-1.0, std::fmin(1.0, -v[2] / len)));
}

// A sky direction (right ascension, declination) on the sky sphere, scene frame.
inline Vec3D skyPoint(double ra, double dec) {
  Vec3D p;
  sphericalToXYZ(p.x, p.y, p.z, ra, dec, 23936.0);
  return p;
}

}  // namespace skytest

class SkyviewTest : public CatalogueTest {
 public:
  // 2025-01-01 00:00 UT.
  static constexpr double kJulianDate = 2460676.5;

 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Stars of the star file, which the lock looks identifiers up in too.
    writeBundleCatalogue(1,
                         "CREATE TABLE ICStars (uuid INTEGER PRIMARY KEY, sao INTEGER, hdnum INTEGER, hip INTEGER, "
                         "propername TEXT, RA_Radians REAL, DEC_Radians REAL);"
                         "INSERT INTO ICStars VALUES (1000001, 128513, 48915, 32349, 'Sirius', 1.7674, -0.2917);");
    resetManagers();
    // The preferences want the real bundle's images; the catalogue is the fixture's.
    startTabletCoreWithRealImages();
    prefs().turnOn(OVPrefFlag::SoundEffects);  // sounds, heard through the player's recorder
    ov::SoundPlayer::resetForTesting();
    ov::SoundPlayer::shared().setOutputEnabled(false);
    ov::SoundPlayer::shared().setRecorder(
        [this](const ov::SoundPlayer::Event& e) { m_Heard.push_back(std::filesystem::path(e.path).stem().string()); });
    OVSounds::getObject();
    setenv("ORVANE_RESOURCES", m_Bundle.c_str(), 1);
    m_Clock = ovtest::startVirtualTime();
    ov::kit::Screen::resetForTesting();
    ov::kit::Screen::main().setSize({1024, 768});

    prefs().turnOff(OVPrefFlag::CompassAiming);  // no compass here
    setJulianDate(kJulianDate);
    placeAt(0.7f, -1.2f, 2.5f);

    m_Scene = std::make_shared<skytest::ScriptedScene>();
    OVSolarSystemQueries::registerProvider(m_Scene);
    m_Recorder.observe(kRecorded, [this](const ov::Notification& n) {
      std::optional<ov::Dict> object;
      if (n.object && (n.name == "slewStart" || n.name == "slewDone")) object = *static_cast<const ov::Dict*>(n.object);
      m_Posted.push_back({std::string(n.name), n.userInfo, object});
    });
  }

  void TearDown() override {
    m_Recorder.reset();
    resetManagers();
    OVSolarSystemQueries::registerProvider(nullptr);
    OVTelescopeArrayStatus::registerProvider(nullptr);
    OVViewpointQueries::registerProvider(nullptr);
    ov::kit::Screen::resetForTesting();
    ov::RunLoop::main().reset();
    ov::Clock::install(std::make_shared<ov::SystemClock>());
    OVThemeManager::resetForTesting();
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
    CatalogueTest::TearDown();
  }

  static void resetManagers() {
    OVViewpointManager::resetForTesting();
    OVSpaceflightManager::resetForTesting();
    OVDemoManager::resetForTesting();
    OVPrefsManager::resetForTesting();
    OVError::resetForTesting();
    OVSounds::resetForTesting();
    ov::SoundPlayer::resetForTesting();
  }

  void placeAt(float lat, float longt, float lst) {
    prefs().turnOff(OVPrefFlag::UseDevicePosition);
    prefs().setLatLong(OVLocationAway, lat, longt, std::nullopt);
    setSkyLST(lst);
  }

  OVPrefs& prefs() { return OVPrefs::getObject(); }
  OVViewpointManager& vm() { return OVViewpointManager::getObject(); }
  OVViewpointNew& main() { return *vm().getViewpoint(0); }

  void post(const std::string& name, ov::Dict info = {}) {
    ov::NotificationCenter::defaultCenter().post(name, std::move(info));
  }

  // The names posted since the last call.
  std::vector<std::string> posted() {
    std::vector<std::string> names;
    for (const skytest::Posted& p : m_Posted) names.push_back(p.name);
    m_Posted.clear();
    return names;
  }

  // The messages of the alerts shown so far, in order (each shows a moment
  // after its call). One alert shows at a time: each is read, then closed,
  // so that the next in line shows.
  std::vector<std::string> alerts() {
    auto half = [this] {
      for (int i = 0; i < 30; ++i) {
        m_Clock->advance(1.0 / 60);
        ov::RunLoop::main().runOnce();
      }
    };
    for (bool shown = true; shown;) {
      half();
      shown = false;
      for (auto& v : ov::kit::Screen::main().rootView()->subviews()) {
        auto* layer = dynamic_cast<RNBlurModalView*>(v.get());
        if (!layer || std::find(m_AlertsRead.begin(), m_AlertsRead.end(), v) != m_AlertsRead.end()) continue;
        m_AlertsRead.push_back(v);
        m_Alerts.push_back(static_cast<const ov::kit::Label&>(*layer->contentView()->subviews()[1]).text());
        layer->hide();
        shown = true;
      }
    }
    return m_Alerts;
  }

  // Steps the current viewpoint's slew to its end; answers the updates taken.
  int finishSlew() {
    int n = 0;
    while (vm().isSlewing() && n < 1000) {
      vm().updateSlew();
      ++n;
    }
    return n;
  }

  inline static const std::vector<std::string> kRecorded = {
      "slewStart",      "slewDone",         "lockedTarget",         "unlockedFromTarget", "unlockFromTarget",
      "turnOffCompass", "majorModeChanged", "changeViewpointIdiom", "dismissPopover",     "popToFront"};

  std::shared_ptr<ov::VirtualClock> m_Clock;
  std::shared_ptr<skytest::ScriptedScene> m_Scene;
  std::vector<skytest::Posted> m_Posted;
  std::vector<std::string> m_Heard;                          // sound files played
  std::vector<std::string> m_Alerts;                         // alerts() so far
  std::vector<std::shared_ptr<ov::kit::View>> m_AlertsRead;  // and their views
  ov::ObserverToken m_Recorder;
};
