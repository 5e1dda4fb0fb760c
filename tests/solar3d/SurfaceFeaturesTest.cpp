// The Moon's surface-feature labels: the sizes, fades and switches of the
// three layers, and, drawn over the Moon seen from the Earth's centre, where
// the labels land on the globe, on the sky and on the map.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/OVFontManager.h"
#include "gfx/CGLSkyLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLLunarCraters.h"
#include "solar3d/CGLLunarLandingSites.h"
#include "solar3d/CGLLunarWaterFeatures.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSurfaceFeatures.h"

using namespace scenetest;

namespace {

constexpr double kGibbous = 2460332.0;         // 2024-01-22, waxing, 85 % lit
constexpr double kFirstQuarter = 2460327.667;  // 2024-01-18 04:00
constexpr double kLastQuarter = 2460343.47;    // 2024-02-02 23:18

struct Placed {
  std::string name;
  double x = 0, y = 0;  // points from the top left
  double alpha = 0;
  double longitude = 0, latitude = 0;
};

class SurfaceFeatures : public SceneTest {
 protected:
  void TearDown() override {
    SceneTest::TearDown();
    OVFontManager::resetForTesting();
  }
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);      // no body names
    prefs().turnOff(OVPrefFlag::LargeSunAndMoon);  // the Moon at its true size
    prefs().turnOn(OVPrefFlag::LunarFeatureLabels);
    OVFontManager::getObject(true);  // the labels' fonts
    scene = CGLSolarSystemVR::getObject(true);
    moon = static_cast<CGLEarthVR*>(scene->m_Earth)->getMoon();
  }

  // Every body at the date, the main viewpoint at the Earth's centre looking
  // at the Moon, whose disc is `fraction` of the frame's height.
  Visual viewMoon(double jd, double fraction) {
    earth = placeFromTheEarth(*scene, jd);
    const double fov = moon->getAngularSizeFrom(earth) / fraction;
    Visual v = look(earth, moon->getPositionD(), fov);
    scene->root().measureDistances(earth);
    return v;
  }

  // Draws the Moon with its labels and answers where they went; `globe`
  // gets the same frame drawn without labels (the map under them).
  std::vector<Placed> drawMoon(const Visual& v, Frame* globe = nullptr) {
    clearTo(0, 0, 0, 1);
    scene->m_Earth->draw(v, 0, 2);
    std::vector<Placed> placed;
    auto collect = [&](const CGLSurfaceFeatures* layer) {
      if (!layer) return;
      for (const CGLDrawnFeature& d : layer->lastDrawn())
        placed.push_back({d.feature->label->getText(), d.x, d.y, d.alpha, d.feature->longitude, d.feature->latitude});
    };
    collect(moon->craters());
    collect(moon->waterFeatures());
    collect(moon->landingSites());
    if (globe) {
      prefs().turnOff(OVPrefFlag::LunarFeatureLabels);
      clearTo(0, 0, 0, 1);
      scene->m_Earth->draw(v, 0, 2);
      *globe = readFrame(kSize);
      prefs().turnOn(OVPrefFlag::LunarFeatureLabels);
    }
    return placed;
  }

  static const Placed* find(const std::vector<Placed>& placed, const std::string& name) {
    for (const Placed& p : placed)
      if (p.name == name) return &p;
    return nullptr;
  }

  ScreenLocation project(const Visual& v, const Vec3D& p) const {
    CGLSystem marker("marker", 0);
    marker.setPosition(p);
    return marker.getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
  }

  // The screen directions of the sky's east and north at the Moon.
  void skyDirections(const Visual& v, double& eastX, double& eastY, double& northX, double& northY) const {
    const Vec3D p = moon->getPositionD();
    const Vec3D d = unit(sub(p, earth));
    const Vec3D pole{0, std::cos(kObliquity), -std::sin(kObliquity)};  // the equator's pole in the scene
    const Vec3D east = unit(cross(pole, d));
    const Vec3D north = cross(d, east);
    const double r = moon->getDisplayRadius();
    const ScreenLocation c = project(v, p);
    const ScreenLocation e = project(v, {p.x + east.x * r, p.y + east.y * r, p.z + east.z * r});
    const ScreenLocation n = project(v, {p.x + north.x * r, p.y + north.y * r, p.z + north.z * r});
    eastX = e.x - c.x, eastY = e.y - c.y;
    northX = n.x - c.x, northY = n.y - c.y;
  }

  static double brightest(const Frame& f, double x, double y, int half) {
    double most = 0;
    for (int j = -half; j <= half; ++j)
      for (int i = -half; i <= half; ++i) most = std::max(most, brightness(f, x + i, y + j, 0));
    return most;
  }

  static double brightness(const Frame& f, double x, double y, int half) {
    double sum = 0;
    int n = 0;
    for (int j = -half; j <= half; ++j)
      for (int i = -half; i <= half; ++i) {
        const int px = static_cast<int>(x) + i, py = static_cast<int>(y) + j;
        if (px < 0 || py < 0 || px >= f.size || py >= f.size) continue;
        const uint8_t* p = f.at(px, py);
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++n;
      }
    return n ? sum / n : 0;
  }

  CGLSolarSystemVR* scene = nullptr;
  CGLMoonVR* moon = nullptr;
  Vec3D earth;
};

// Craters with hand-made rows.
class HandMadeCraters : public CGLLunarCraters {
 public:
  void use(std::vector<CGLSurfaceFeature> rows) { setFeatures(std::move(rows)); }
};

GLuint whiteTexture() {
  const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  return nearestTexture(2, 2, white);
}

CGLSurfaceFeature feature(const char* name, double size, double masterScale, double longitude, double latitude) {
  CGLSurfaceFeature f;
  f.name = name;
  f.size = size;
  f.masterScale = masterScale;
  f.longitude = longitude;
  f.latitude = latitude;
  f.label = std::make_shared<CGLSkyLabel>(name, OVThemeManager::getObject().getFont("MediumSmallRegular"));
  return f;
}

}  // namespace

TEST_F(SurfaceFeatures, ScaleAndOpacityFollowEachLayersSizesAndFades) {
  CGLLunarCraters craters;
  CGLLunarWaterFeatures water;
  CGLLunarLandingSites sites;
  craters.updateScaleFactor(CGLSurfaceFeatures::kTablet, false);  // 0.42
  water.updateScaleFactor(CGLSurfaceFeatures::kTablet, false);    // 0.25
  sites.updateScaleFactor(CGLSurfaceFeatures::kTablet, false);    // 2.5
  struct ScaleCase {
    const CGLSurfaceFeatures* layer;
    double size, heightFraction, scale;
  };
  const ScaleCase scales[] = {
      {&craters, 100, 1, (100 - 4.828032017384004) / (160.9344005794668 - 4.828032017384004) * 0.42},
      {&craters, 300, 1, (193.12128069536016 - 4.828032017384004) / (160.9344005794668 - 4.828032017384004) * 0.42},
      {&craters, 10, 1, (28.16352010140669 - 4.828032017384004) / (160.9344005794668 - 4.828032017384004) * 0.42},
      {&craters, 10, 0.5, 0},  // 28.2 km at half the height: 0.031, below 0.05
      {&craters, 100, 0.1, 0},
      {&water, 2600, 100, 4.0},  // at most 4
      {&water, 556, 1, (556 - 32.18688011589336) / (337.9622412168803 - 32.18688011589336) * 0.25 * 1},
      {&sites, 0, 1.3, (48.28032017384004 - 16.09344005794668) / (225.30816081125352 - 16.09344005794668) * 2.5 * 1.3},
  };
  for (const ScaleCase& c : scales) {
    SCOPED_TRACE(c.size);
    EXPECT_NEAR(c.layer->getFeatureScale(c.size, c.heightFraction), c.scale, 1e-9);
  }
  struct AlphaCase {
    const CGLSurfaceFeatures* layer;
    double s, alpha;
  };
  const AlphaCase alphas[] = {
      // clang-format off
      {&water, 0.6, 0.35}, {&water, 1.35, 0},   {&water, 0.35, 0.35}, {&water, 0.1, 0},  {&water, 1.3, (1.35 - 1.3) / (1.35 - 0.7)},
      {&craters, 0.425, 0.5}, {&craters, 0.65, 1}, {&craters, 1.5, 0.5}, {&craters, 2.0, 0}, {&craters, 2.1, 0},
      {&sites, 0.35, 0.5}, {&sites, 1.15, 0.5},
      // clang-format on
  };
  for (const AlphaCase& c : alphas) {
    SCOPED_TRACE(c.s);
    EXPECT_NEAR(c.layer->getFeatureAlpha(c.s), c.alpha, 1e-9);
  }
}

TEST_F(SurfaceFeatures, TheScaleFactorFollowsTheDeviceAndItsOrientation) {
  CGLLunarCraters craters;
  CGLLunarWaterFeatures water;
  CGLLunarLandingSites sites;
  struct Case {
    CGLSurfaceFeatures* layer;
    double tabletPortrait, tabletLandscape, phonePortrait, phoneLandscape;
  };
  for (const Case& c : {Case{&craters, 0.42, 0.27, 0.35, 0.15}, Case{&water, 0.25, 0.1795, 0.2, 0.07},
                        Case{&sites, 2.5, 1.25, 2.5, 0.75}}) {
    c.layer->updateScaleFactor(5, false);
    EXPECT_EQ(c.layer->getScaleFactor(), c.tabletPortrait);
    c.layer->updateScaleFactor(5, true);
    EXPECT_EQ(c.layer->getScaleFactor(), c.tabletLandscape);
    c.layer->updateScaleFactor(3, false);
    EXPECT_EQ(c.layer->getScaleFactor(), c.phonePortrait);
    c.layer->updateScaleFactor(4, true);  // a phone with a screen scale of 3
    EXPECT_EQ(c.layer->getScaleFactor(), c.phoneLandscape);
  }
  // Turning the screen: the layer reads the device again.
  const bool tablet = getDeviceClass() == CGLSurfaceFeatures::kTablet;
  setScreenSize(2, 800, 600);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
  EXPECT_EQ(craters.getScaleFactor(), tablet ? 0.27 : 0.15);
  setScreenSize(1, 600, 800);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
  EXPECT_EQ(craters.getScaleFactor(), tablet ? 0.42 : 0.35);
}

TEST_F(SurfaceFeatures, OnlyPointsFacingBothTheEyeAndTheSunAreShown) {
  // The Moon 1 AU from the Sun, the eye 384,400 km away; scene units are
  // millions of km, so the Moon's radius is under 1 % of its distance.
  const Vec3D p{149.6, 0, 0};
  const double r = 0.0017374;
  auto at = [&](double x, double z) { return Vec3D{p.x + r * x, p.y, p.z + r * z}; };
  struct Case {
    const char* what;
    Vec3D eye, point;
    bool shown;
  };
  const Case cases[] = {
      {"full Moon, the centre of the disc", {149.2156, 0, 0}, at(-1, 0), true},
      {"full Moon, the far side", {149.2156, 0, 0}, at(1, 0), false},
      {"new Moon, the centre of the disc", {149.9844, 0, 0}, at(1, 0), false},
      {"quarter, the lit half toward the eye", {149.6, 0, 0.3844}, at(-0.7, 0.7), true},
      {"quarter, the night half toward the eye", {149.6, 0, 0.3844}, at(0.7, 0.7), false},
      {"quarter, lit but on the far side", {149.6, 0, 0.3844}, at(-0.7, -0.7), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CGLSurfaceFeatures::isOnVisibleDayside(c.point, p, c.eye), c.shown);
  }
  // The fade toward the edge: whole at the centre, gone from half the
  // globe's diameter on (never negative).
  EXPECT_EQ(CGLSurfaceFeatures::centreFade(0, 300), 1);
  EXPECT_NEAR(CGLSurfaceFeatures::centreFade(75, 300), 0.5, 1e-12);
  EXPECT_EQ(CGLSurfaceFeatures::centreFade(150, 300), 0);
  EXPECT_EQ(CGLSurfaceFeatures::centreFade(400, 300), 0);
}

TEST_F(SurfaceFeatures, AFeatureIsSkippedWhenItsWeightedSizeIsBelowTheMinimum) {
  const Visual v = viewMoon(kGibbous, 0.85);
  HandMadeCraters craters;
  craters.updateScaleFactor(CGLSurfaceFeatures::kTablet, false);
  // 8.5 km passes the catalogue query (size >= 8); weighted by 0.9 it is
  // 7.65 km, under the 8.05 km minimum. Both at the middle of the near side.
  craters.use({feature("Kept", 8.5, 1.0, 0, 0), feature("Weighted", 8.5, 0.9, 0, 0)});
  const int drawn =
      craters.draw(v, -moon->getRotationAngle(), moon->getPositionD(), moon->getDisplayRadius(), 3.0, 1000);
  ASSERT_EQ(drawn, 1);
  EXPECT_EQ(craters.lastDrawn()[0].feature->name, "Kept");
}

TEST_F(SurfaceFeatures, CraterLabelsNeedTheMoonToFillMoreThanHalfTheHeight) {
  struct Case {
    double fraction;
    bool craters;
  };
  for (const Case& c : {Case{0.53, false}, Case{0.58, true}}) {
    SCOPED_TRACE(c.fraction);
    const std::vector<Placed> placed = drawMoon(viewMoon(kGibbous, c.fraction));
    ASSERT_NE(moon->craters(), nullptr);
    EXPECT_EQ(!moon->craters()->lastDrawn().empty(), c.craters);
    EXPECT_FALSE(moon->waterFeatures()->lastDrawn().empty());  // the maria at any size
  }
}

TEST_F(SurfaceFeatures, TheMariaAreNamedInLatinOnlyWhileLatinNamesAreOn) {
  const Visual v = viewMoon(kGibbous, 0.85);
  prefs().turnOn(OVPrefFlag::LatinLunarSeaNames);
  std::vector<Placed> placed = drawMoon(v);
  EXPECT_NE(find(placed, "Mare Crisium"), nullptr);
  EXPECT_EQ(find(placed, "Sea of Crises"), nullptr);
  prefs().turnOff(OVPrefFlag::LatinLunarSeaNames);
  placed = drawMoon(v);
  EXPECT_EQ(find(placed, "Mare Crisium"), nullptr);
  EXPECT_NE(find(placed, "Sea of Crises"), nullptr);
  prefs().turnOff(OVPrefFlag::LunarFeatureLabels);
  placed = drawMoon(v);
  EXPECT_TRUE(placed.empty());
}

TEST_F(SurfaceFeatures, MareCrisiumSitsOnTheSkyWestHalfOverDarkMapAndTychoInTheSouth) {
  prefs().turnOn(OVPrefFlag::LatinLunarSeaNames);
  const Visual v = viewMoon(kGibbous, 0.85);
  Frame globe;
  const std::vector<Placed> placed = drawMoon(v, &globe);
  const ScreenLocation c = project(v, moon->getPositionD());
  double eastX = 0, eastY = 0, northX = 0, northY = 0;
  skyDirections(v, eastX, eastY, northX, northY);
  const Placed* crisium = find(placed, "Mare Crisium");
  const Placed* tycho = find(placed, "Tycho");
  ASSERT_NE(crisium, nullptr);
  ASSERT_NE(tycho, nullptr);
  // Lunar east is the sky's west.
  EXPECT_LT((crisium->x - c.x) * eastX + (crisium->y - c.y) * eastY, 0);
  EXPECT_LT((tycho->x - c.x) * northX + (tycho->y - c.y) * northY, 0);
  // The mare is darker than the rest of the map: the frame over the same
  // frame drawn with a white map gives the map's brightness where each
  // pixel is lit, whatever the light.
  moon->replaceSurfaceTexture(whiteTexture());
  Frame white;
  drawMoon(v, &white);
  std::vector<double> albedo;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (brightness(white, x, y, 0) > 40) albedo.push_back(brightness(globe, x, y, 0) / brightness(white, x, y, 0));
  ASSERT_GT(albedo.size(), 1000u);
  std::sort(albedo.begin(), albedo.end());
  const double median = albedo[albedo.size() / 2];
  EXPECT_LT(brightness(globe, crisium->x, crisium->y, 1) / brightness(white, crisium->x, crisium->y, 1), 0.8 * median);
}

TEST_F(SurfaceFeatures, NoLabelStandsOnTheNightSide) {
  prefs().turnOn(OVPrefFlag::LatinLunarSeaNames);
  struct Case {
    const char* phase;
    double jd;
    const char* lit;
    const char* dark;
  };
  for (const Case& c : {Case{"first quarter", kFirstQuarter, "Mare Crisium", "Oceanus Procellarum"},
                        Case{"last quarter", kLastQuarter, "Oceanus Procellarum", "Mare Crisium"}}) {
    SCOPED_TRACE(c.phase);
    Frame globe;
    const std::vector<Placed> placed = drawMoon(viewMoon(c.jd, 0.85), &globe);
    EXPECT_NE(find(placed, c.lit), nullptr);
    EXPECT_EQ(find(placed, c.dark), nullptr);
    ASSERT_GT(placed.size(), 5u);
    // Every label has sunlit ground within 3 pixels (a feature just inside
    // the terminator is lit at a grazing angle, nearly black itself).
    for (const Placed& p : placed) EXPECT_GT(brightest(globe, p.x, p.y, 3), 15) << p.name << " in the dark";
  }
}

TEST_F(SurfaceFeatures, LabelsSitWhereTheMapShowsTheirLongitudeAndLatitude) {
  // A map whose colour tells the place whatever the lighting:
  // u = red / (red + green), v = blue / (red + green).
  constexpr int kWidth = 256, kHeight = 128;
  std::vector<uint8_t> pixels(kWidth * kHeight * 4);
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) {
      const double u = (x + 0.5) / kWidth, t = (row + 0.5) / kHeight;
      uint8_t* p = &pixels[(row * kWidth + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(u * 160));
      p[1] = static_cast<uint8_t>(std::lround((1 - u) * 160));
      p[2] = static_cast<uint8_t>(std::lround(t * 160));
      p[3] = 255;
    }
  moon->replaceSurfaceTexture(nearestTexture(kWidth, kHeight, pixels.data()));
  const Visual v = viewMoon(kGibbous, 0.9);
  Frame globe;
  const std::vector<Placed> placed = drawMoon(v, &globe);
  const ScreenLocation c = project(v, moon->getPositionD());
  const double discRadius = 0.9 * kSize / 2;
  int checked = 0;
  for (const Placed& p : placed) {
    if (std::hypot(p.x - c.x, p.y - c.y) > 0.6 * discRadius) continue;  // foreshortened near the limb
    const uint8_t* px = globe.at(static_cast<int>(p.x), static_cast<int>(p.y));
    const double rg = px[0] + px[1];
    if (rg < 40) continue;  // too dim to read
    const double longitude = (px[0] / rg - 0.5) * 360;
    const double latitude = 90 - px[2] / rg * 180;
    const double cosD = std::sin(latitude * kRadiansPerDegree) * std::sin(p.latitude * kRadiansPerDegree) +
                        std::cos(latitude * kRadiansPerDegree) * std::cos(p.latitude * kRadiansPerDegree) *
                            std::cos((longitude - p.longitude) * kRadiansPerDegree);
    EXPECT_LT(std::acos(std::min(1.0, cosD)) / kRadiansPerDegree, 8)
        << p.name << " at " << p.longitude << ", " << p.latitude << " drawn over " << longitude << ", " << latitude;
    ++checked;
  }
  EXPECT_GE(checked, 5);
}
