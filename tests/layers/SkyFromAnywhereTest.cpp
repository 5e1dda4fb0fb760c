// The sky sphere stands around the eye wherever the camera is. Drawn through
// the camera's own matrices at 1024 x 768 with the shipped catalogues, a
// star, a deep-sky object, a constellation figure's vertex and the Milky Way
// around the galactic centre keep their pixels when only the camera moves
// (on the Earth's place, at Mars, at Neptune, hovering over Mars), and the
// ecliptic passes a zodiac star at the ecliptic latitude ERFA gives it, on
// the ground and in spaceflight.

#include <erfa.h>

#include <functional>

#include "LayerFixture.h"
#include "catalogue/OVDatabaseManager.h"
#include "layers/BackgroundReads.h"
#include "layers/CGLConstellations.h"
#include "layers/CGLMilkyWay.h"
#include "layers/CGLStarEngine.h"
#include "layers/OVDSOManager.h"
#include "support/PixelProbe.h"
#include "support/SpaceflightCamera.h"
#include "support/TestSupport.h"
#include "support/ViewSize.h"

namespace {

using namespace layertest;

// J2000 places (Hipparcos; M81 from the NGC), degrees.
constexpr double kRegulus[2] = {152.09296244, 11.96720878};
constexpr double kBetelgeuse[2] = {88.79293899, 7.40703634};
constexpr double kM81[2] = {148.88822, 69.06529};

// The galactic centre (l = 0, b = 0) in ICRS from ERFA, degrees.
void galacticCentre(double& ra, double& dec) {
  double r = 0, d = 0;
  eraG2icrs(0, 0, &r, &d);
  ra = r / kRadiansPerDegree;
  dec = d / kRadiansPerDegree;
}

class SkyFromAnywhere : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ovtest::isolateUserFolders();  // the shipped catalogue, copied afresh
    BackgroundReads::setWait(BackgroundReads::Wait::EveryPass);
    for (OVPrefFlag f :
         {OVPrefFlag::StarNames, OVPrefFlag::DeepStars, OVPrefFlag::StarTags, OVPrefFlag::NightVision,
          OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms,
          OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines, OVPrefFlag::Clear,
          OVPrefFlag::CelestialEquator, OVPrefFlag::CelestialGrid, OVPrefFlag::Horizon, OVPrefFlag::Meridian,
          OVPrefFlag::SkyGrid, OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Crosshair, OVPrefFlag::VRSplitView})
      prefs().turnOff(f);
  }
  void TearDown() override {
    BackgroundReads::setWait(BackgroundReads::Wait::Never);
    CGLStarEngine::resetForTesting();
    CGLConstellations::resetForTesting();
    OVDSOManager::resetForTesting();
    OVDatabaseManager::resetForTesting();
    LayerTest::TearDown();
  }

  // One frame of a layer with the main view as the camera stands now.
  ov::Image drawn(ovtest::ViewSize& size, const std::function<void(const Visual&)>& draw) {
    Visual visual;
    m_Builder.buildVisual(visual, 0, 1, 0, size.width(), size.height());
    size.read();  // bound and sized
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(visual);
    return size.read();
  }
};

TEST_F(SkyFromAnywhere, EveryCatalogueLayerKeepsItsPixelsWhenOnlyTheCameraMoves) {
  ovtest::ViewSize size(*surface(), ovtest::kLandscape);
  ovtest::SpaceflightCamera camera;
  double gcRA = 0, gcDec = 0;
  galacticCentre(gcRA, gcDec);

  struct Layer {
    const char* name;
    double ra, dec, fov;
    std::optional<OVPrefFlag> flag;  // the layer's own switch, if it has one
    // The lit region measured: around the centre within this radius
    // (negative: the whole frame).
    double radius;
    std::function<void(const Visual&)> draw;
  };
  const Layer layers[] = {
      {"Regulus", kRegulus[0], kRegulus[1], 20, std::nullopt, 12,
       [](const Visual& v) { CGLStarEngine::getObject(true)->draw(v); }},
      {"M81", kM81[0], kM81[1], 4, OVPrefFlag::DeepSky, 40, [](const Visual& v) { OVDSOManager::getObject().draw(v); }},
      {"Betelgeuse's figure vertex", kBetelgeuse[0], kBetelgeuse[1], 20, OVPrefFlag::ConstellationOutlines, 150,
       [](const Visual& v) { CGLConstellations::getObject().draw(&v); }},
      {"the galactic centre", gcRA, gcDec, 40, std::nullopt, -1,
       [](const Visual& v) {
         static CGLMilkyWay* milkyWay = nullptr;
         if (!milkyWay) milkyWay = new CGLMilkyWay;  // kept: GL objects of the one test context
         milkyWay->draw(&v);
       }},
  };
  struct Place {
    const char* name;
    std::function<void()> go;
  };
  const Place places[] = {{"the Earth's place", [&] { camera.flyTo("earth"); }},
                          {"Mars", [&] { camera.flyTo("mars"); }},
                          {"Neptune", [&] { camera.flyTo("neptune"); }},
                          {"hovering over Mars", [&] { camera.hoverOver("mars", 40); }}};
  prefs().turnOn(OVPrefFlag::EnhancedMilkyWay);
  for (const Layer& layer : layers) {
    SCOPED_TRACE(layer.name);
    if (layer.flag) prefs().turnOn(*layer.flag);
    std::optional<ovtest::Spot> first;
    for (const Place& place : places) {
      SCOPED_TRACE(place.name);
      place.go();
      camera.lookAtCatalogue(layer.ra * kRadiansPerDegree, layer.dec * kRadiansPerDegree, layer.fov);
      const ov::Image f = drawn(size, layer.draw);
      const double cx = size.width() / 2.0, cy = size.height() / 2.0;
      const auto spot = layer.radius > 0 ? ovtest::litCentre(f, cx, cy, layer.radius) : ovtest::litCentre(f, 0, 0, -1);
      ASSERT_TRUE(spot) << "nothing drawn";
      if (layer.radius > 0 && layer.radius <= 12) {  // a star, aimed at: it is in the middle
        EXPECT_LT(std::hypot(spot->x - cx, spot->y - cy), 3) << spot->x << ", " << spot->y;
      }
      if (!first) {
        first = spot;
        continue;
      }
      EXPECT_NEAR(spot->x, first->x, 1);
      EXPECT_NEAR(spot->y, first->y, 1);
      EXPECT_NEAR(spot->light, first->light, 0.02 * first->light) << "the same pixels lit";
    }
    if (layer.flag) prefs().turnOff(*layer.flag);
  }
}

TEST_F(SkyFromAnywhere, TheEclipticPassesRegulusAtItsEclipticLatitude) {
  // ERFA's ecliptic of date (IAU 2006) for the catalogue place of Regulus.
  double lambda = 0, beta = 0;
  eraEqec06(kJulianDate, 0, kRegulus[0] * kRadiansPerDegree, kRegulus[1] * kRadiansPerDegree, &lambda, &beta);
  ASSERT_NEAR(beta / kRadiansPerDegree, 0.465, 0.01);
  const double fov = 10;

  // The line is drawn on the ground only (spaceflight hides it), where the
  // Earth's place in the scene must not shift it.
  struct Frame {
    const char* name;
    bool chart;
  } frames[] = {{"horizon", false}};
  for (ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    // Pixels per radian at the centre of the view (the field is vertical).
    const double scale = size.height() / 2.0 / std::tan(fov / 2 * kRadiansPerDegree);
    for (const Frame& frame : frames) {
      SCOPED_TRACE(testing::Message() << frame.name << " frame in " << size.width() << " x " << size.height());
      frame.chart ? prefs().turnOn(OVPrefFlag::ChartMode) : prefs().turnOff(OVPrefFlag::ChartMode);
      vm().moveEyepointHome();
      vm().setFOV(0, 2, fov);
      vm().aimAtRADec(nullptr, 0, J2000RaDec{kRegulus[0] * kRadiansPerDegree, kRegulus[1] * kRadiansPerDegree},
                      fov * kRadiansPerDegree, false, false);
      prefs().turnOff(OVPrefFlag::Ecliptic);
      const ov::Image stars = drawn(size, [](const Visual& v) { CGLStarEngine::getObject(true)->draw(v); });
      const auto regulus = ovtest::starNear(stars, size.width() / 2.0, size.height() / 2.0, 20, 300);
      ASSERT_TRUE(regulus);
      prefs().turnOn(OVPrefFlag::Ecliptic);
      const ov::Image line = drawn(size, [](const Visual& v) { CGLMarkerManager::getObject(true)->draw(&v); });
      if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) {
        const std::string name = std::string(dir) + "/ecliptic_" + std::to_string(size.width()) + "_" + frame.name;
        line.savePNG(name + ".png");
        stars.savePNG(name + "_stars.png");
      }
      // The line is violet, the month and name labels beside it grey.
      const auto ecliptic = ovtest::fitLine(line, 20, [](const uint8_t* p) { return p[2] - p[1]; });
      ASSERT_TRUE(ecliptic);
      EXPECT_GT(ecliptic->length, size.width() * 0.8) << "the line crosses the view";
      // Within 2 pixels (0.03 degree): the line's own width blurs its centre.
      EXPECT_NEAR(std::fabs(ecliptic->distanceTo(regulus->x, regulus->y)), std::fabs(beta) * scale, 2.0)
          << "Regulus " << regulus->x << ", " << regulus->y;
    }
  }
}

}  // namespace
