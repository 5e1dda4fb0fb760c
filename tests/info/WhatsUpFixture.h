#pragma once
// What's Up tests: the screen-shell fixture (tablet, 1024 x 768, virtual
// time, posts recorded), the engine at a date and place of the test's
// choosing, fresh What's Up singletons, and a main view the test aims.

#include <cmath>
#include <memory>

#include "astro/Units.h"
#include "astro/OVAstroLib.h"
#include "astro/OVTime.h"
#include "core/Date_str.h"
#include "core/OVViewpointQueries.h"
#include "info/OVLunarPhaseView.h"
#include "info/OVMiniWhatsUp.h"
#include "info/OVMiniWhatsUpLegend.h"
#include "info/OVMiniWhatsUpModels.h"
#include "info/OVWhatsUpObjectsBridge.h"
#include "info/OVWhatsUpPlanetIcons.h"
#include "info/OVWhatsUpViewController.h"
#include "layers/CGLCometCollection.h"
#include "ui/UiFixture.h"

namespace wutest {

constexpr double kJ2000 = 2451545.0;

// The main view as a test sets it: heading, altitude and field of view in
// radians; none until aimed.
class FakeView : public OVViewpointQueries {
 public:
  bool hasCurrentViewpoint() const override { return aimed; }
  int currentMajorMode() const override { return 2; }
  bool isLockedOnObject() const override { return false; }
  bool currentLookAngle(double& a, double& e, double& f) const override {
    a = az;
    e = el;
    f = fov;
    return aimed;
  }
  bool mainRADec(double& r, double& d) const override {
    r = 1.5;
    d = 0.5;
    return aimed;
  }
  bool mainHeading(double& h, double& a) const override {
    h = az;
    a = el;
    return aimed;
  }
  bool mainFieldOfView(double& f) const override {
    f = fov;
    return aimed;
  }
  bool aimed = false;
  double az = 0, el = 0, fov = 1;
};

class WhatsUpTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    resetWhatsUp();
    m_View = std::make_shared<FakeView>();
    OVViewpointQueries::registerProvider(m_View);
    setSky(48.8566, 2.3522, 2460848.416667);
  }
  void TearDown() override {
    resetWhatsUp();
    UiTest::TearDown();
  }
  static void resetWhatsUp() {
    OVMiniWhatsUpLegend::resetForTesting();
    OVMiniWhatsUp::resetForTesting();
    OVWhatsUpViewController::resetForTesting();
    setSouthernView(false);
  }
  // The sky at a place (degrees) and Julian date (UT), as a clock tick sets it.
  void setSky(double latDeg, double lonDeg, double jd) {
    prefs().turnOff(OVPrefFlag::UseDevicePosition);
    prefs().turnOn(OVPrefFlag::FixedLocation);
    prefs().setLatLong(OVLocationAway, static_cast<float>(latDeg * kRadiansPerDegree),
                       static_cast<float>(lonDeg * kRadiansPerDegree), std::nullopt);
    setJulianDate(jd);
    Date_str record{};
    fillDateStrGMT(record, (jd - 2440587.5) * 86400.0);
    float lat = 0, lon = 0;
    prefs().getLatLong(OVLocationCurrent, lat, lon, nullptr);
    setSkyLST(static_cast<float>(getLocalSiderealTime(record, lon)));
  }
  void aim(double azDeg, double elDeg, double fov = 1) {
    m_View->aimed = true;
    m_View->az = azDeg * kRadiansPerDegree;
    m_View->el = elDeg * kRadiansPerDegree;
    m_View->fov = fov;
  }
  void tick() { ov::NotificationCenter::defaultCenter().post("timeChanged"); }

  std::shared_ptr<FakeView> m_View;
};

}  // namespace wutest
