// The whole program, in-process and headless, hovering over a body in
// spaceflight ("hoverOverTarget"): the target stands in the middle of the
// screen at the hover distance, lit from where an independent ephemeris
// (ERFA) puts the Sun. The Earth with its day side, night lights and air;
// Saturn seen from above its north pole with the globe's shadow on the
// rings; Phobos in front of Mars. With ORVANE_TEST_PICTURES set the pictures
// are written to that folder.

#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "layers/CGLDSOCollection.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/OVViewpointManager.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLSystem.h"
#include "skyview/Visual.h"

namespace {

constexpr int kHoverW = 480, kHoverH = 360;
// ERFA's mean obliquity of J2000 (IAU 2006), radians.
constexpr double kObliquityJ2000 = 84381.406 / 3600.0 * kRadiansPerDegree;

struct Dir {
  double x = 0, y = 0, z = 0;
};

Dir unit(Dir d) {
  const double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return {d.x / l, d.y / l, d.z / l};
}

// An equatorial J2000 vector in the scene frame: ecliptic of J2000, y toward
// the ecliptic's north, z toward minus the ecliptic y.
Dir sceneFromEquatorial(const double v[3]) {
  const double c = std::cos(kObliquityJ2000), s = std::sin(kObliquityJ2000);
  const double xe = v[0], ye = c * v[1] + s * v[2], ze = -s * v[1] + c * v[2];
  return {xe, ze, -ye};
}

Dir sceneFromRADec(double ra, double dec) {
  const double v[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  return sceneFromEquatorial(v);
}

// ERFA: the heliocentric place of a planet (eraPlan94: 1 Mercury ... 8
// Neptune; 3 the Earth-Moon barycentre, so the Earth from eraEpv00).
Dir heliocentric(int planet, double jd) {
  double pv[2][3];
  if (planet == 3) {
    double pvb[2][3];
    eraEpv00(jd, 0, pv, pvb);
  } else {
    eraPlan94(jd, 0, planet, pv);
  }
  return sceneFromEquatorial(pv[0]);
}

double lumaInside(const ov::Image& p, int x, int y) {
  if (x < 0 || y < 0 || x >= kHoverW || y >= kHoverH) return 0;
  const uint8_t* c = p.pixel(x, y);
  return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// A plain sky: no lines, grids, ground, names or lens flare; true sizes.
void startPlainSky(ShellHarness& shell, const std::string& url) {
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  using enum OVPrefFlag;
  // clang-format off
  for (OVPrefFlag flag : {PlanetNames, LargeSunAndMoon, StarNames, ConstellationNames, ConstellationBorders, Asterisms,
                          ConstellationFigures, ConstellationOutlines, EnhancedMilkyWay, Ecliptic, CelestialEquator,
                          SkyGrid, Meridian, Horizon, CelestialGrid, Ground, LensFlare, CompassAiming,
                          UseDevicePosition, FixedLocation, ZenithAndNadirMarkers, Airglow, DeepSky})
    // clang-format on
    prefs.turnOff(flag);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
  shell.frames(80);
}

// Hovers over `name` at `multiplier` displayed radii, the view axis along
// `look` (scene frame) and `fovDegrees` high.
void hover(ShellHarness& shell, const std::string& name, double multiplier, Dir look, double fovDegrees) {
  ov::Dict info;
  info[OVNotificationKey::searchname] = name;
  info[OVNotificationKey::hoverMultiplier] = multiplier;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::hoverOverTarget, info);
  shell.frames(2);
  // The look rotation RotX(el) x RotY(-(az + offset)) takes the direction
  // (sin(az + offset) cos el, sin el, -cos(az + offset) cos el) to the view axis.
  look = unit(look);
  OVViewpointManager& vm = OVViewpointManager::getObject();
  vm.setLookangles(0, std::atan2(look.x, -look.z) - OVViewMatrixBuilder::kAzimuthOffset, std::asin(look.y));
  vm.setFOV(0, 1, fovDegrees * kRadiansPerDegree);
  for (OVPrefFlag flag : {OVPrefFlag::PlanetNames, OVPrefFlag::StarNames}) OVPrefs::getObject().turnOff(flag);
  shell.frames(4);
}

// Pixels per unit of tan(angle) from the view axis, as the view projects.
double focalPixels(double fovDegrees) { return kHoverH / 2.0 / std::tan(fovDegrees * kRadiansPerDegree / 2); }

// Where a scene direction seen from the camera points on the screen: the
// angle (radians, counter-clockwise from the screen's right, y up) of its
// projection, through the look rotation the view was drawn with.
double screenAngle(Dir d) {
  const MATRIXD& r = OVViewpointManager::getObject().getCurrentVisual()->azElRotation;
  const double x = r.f[0] * d.x + r.f[4] * d.y + r.f[8] * d.z;
  const double y = r.f[1] * d.x + r.f[5] * d.y + r.f[9] * d.z;
  return std::atan2(y, x);
}

double luminanceAt(const ov::Image& p, double angle, double t) {
  return lumaInside(p, static_cast<int>(std::lround(kHoverW / 2.0 + t * std::cos(angle))),
                    static_cast<int>(std::lround(kHoverH / 2.0 - t * std::sin(angle))));
}

// Walking out from `from` pixels off the middle of the screen at `angle`
// (y up): where the light falls below `least` for two pixels running.
double edgeAlong(const ov::Image& p, double angle, double least, double from) {
  double t = from;
  while (t < kHoverW && (luminanceAt(p, angle, t) >= least || luminanceAt(p, angle, t + 1) >= least ||
                         luminanceAt(p, angle, t + 2) >= least))
    t += 0.25;
  return t;
}

// A disc's radius and centre offset (x right, y up, pixels) fitted to its
// edges along rays within `spread` of `towards`: r(a) = R + dx cos a + dy sin a.
// Rays whose edge lies more than 3 pixels off the median (a star beside the
// limb) are left out: on an arc the fit is easily pulled.
struct Fit {
  double radius = 0, dx = 0, dy = 0;
};
Fit fitDisc(const ov::Image& p, double towards, double spread, double least, double from) {
  std::vector<std::pair<double, double>> rays;  // angle, edge
  for (int i = -10; i <= 10; ++i) {
    const double a = towards + spread * i / 10.0;
    rays.push_back({a, edgeAlong(p, a, least, from)});
  }
  std::vector<double> edges;
  for (const auto& r : rays) edges.push_back(r.second);
  std::nth_element(edges.begin(), edges.begin() + 10, edges.end());
  const double median = edges[10];
  double m[3][3] = {}, b[3] = {};
  for (const auto& [a, r] : rays) {
    if (std::fabs(r - median) > 3) continue;
    const double f[3] = {1, std::cos(a), std::sin(a)};
    for (int j = 0; j < 3; ++j) {
      b[j] += f[j] * r;
      for (int k = 0; k < 3; ++k) m[j][k] += f[j] * f[k];
    }
  }
  // Cramer's rule on the normal equations.
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  double out[3];
  for (int c = 0; c < 3; ++c) {
    double mc[3][3];
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) mc[j][k] = k == c ? b[j] : m[j][k];
    out[c] = det(mc) / det(m);
  }
  return {out[0], out[1], out[2]};
}

// The smallest difference of two angles.
double angleBetween(double a, double b) { return std::fabs(std::remainder(a - b, 2 * M_PI)); }

}  // namespace

// 2025-03-20 18:00 UT, hovering at four Earth radii above 20 N 30 W: the
// disc in the middle, lit from the west where ERFA puts the Sun (over 88 W),
// the air's blue rim on the lit limb, night lights over Europe and Africa
// east of the terminator.
TEST(HoverEndToEnd, TheEarthWithItsDayNightLightsAndAir) {
  ShellHarness shell(kHoverW, kHoverH);
  startPlainSky(shell, "orvane://commandURL?year=2025&month=3&day=20&hour=18&min=0&GMT=1&ra=4&dec=10&class=3");
  const double jd = 2460755.25;
  const double gast = eraGst06a(jd, 0, jd + 69.2 / 86400, 0);
  const Dir above = sceneFromRADec(gast - 30 * kRadiansPerDegree, 20 * kRadiansPerDegree);
  const double fov = 40;
  hover(shell, "earth", 4, {-above.x, -above.y, -above.z}, fov);
  const ov::Image earth = shell.picture();
  keepPicture(earth, "hover-earth.png");

  const Dir earthPlace = heliocentric(3, jd);
  const double toSun = screenAngle({-earthPlace.x, -earthPlace.y, -earthPlace.z});
  const double ground = std::tan(std::asin(1 / 4.0)) * focalPixels(fov);
  const double air = std::tan(std::asin(1.025 / 4.0)) * focalPixels(fov);
  // The lit limb, the air's shell included, is a circle about the middle.
  const Fit lit = fitDisc(earth, toSun, 70 * kRadiansPerDegree, 30, 0.5 * ground);
  EXPECT_NEAR(lit.radius, air, 2.0);
  EXPECT_NEAR(lit.dx, 0, 1.0) << "pixels right of the middle";
  EXPECT_NEAR(lit.dy, 0, 1.0) << "pixels above the middle";

  // The light's centre lies toward the Sun; the lit half is lit everywhere,
  // the far night side shows city lights (warm, on black) and little else.
  double sx = 0, sy = 0;
  int nightPixels = 0, cityLights = 0, litPixels = 0, darkOnLitSide = 0;
  for (int y = 0; y < kHoverH; ++y)
    for (int x = 0; x < kHoverW; ++x) {
      const double dx = x - kHoverW / 2.0, dy = kHoverH / 2.0 - y;
      if (std::hypot(dx, dy) > 0.92 * ground) continue;
      const uint8_t* c = earth.pixel(x, y);
      const double l = lumaInside(earth, x, y), off = angleBetween(std::atan2(dy, dx), toSun);
      sx += l * dx, sy += l * dy;
      if (off < 60 * kRadiansPerDegree) ++litPixels, darkOnLitSide += l < 10;
      if (off > 120 * kRadiansPerDegree) ++nightPixels, cityLights += l > 15 && c[0] > c[2] + 15;
    }
  EXPECT_LT(angleBetween(std::atan2(sy, sx), toSun), 8 * kRadiansPerDegree)
      << "light toward " << std::atan2(sy, sx) / kRadiansPerDegree << ", the Sun toward " << toSun / kRadiansPerDegree;
  EXPECT_LT(darkOnLitSide, litPixels / 100);
  EXPECT_GT(cityLights, 30) << "of " << nightPixels;
  EXPECT_LT(cityLights, nightPixels / 20);
  // Between the ground's edge and the shell's, toward the Sun: the air, blue.
  int blue = 0;
  for (int i = -10; i <= 10; ++i) {
    const double a = toSun + i * 5 * kRadiansPerDegree;
    bool sky = false;
    for (double t = ground + 0.5; t <= air + 1; t += 0.5) {
      const uint8_t* c = earth.pixel(static_cast<int>(std::lround(kHoverW / 2.0 + t * std::cos(a))),
                                     static_cast<int>(std::lround(kHoverH / 2.0 - t * std::sin(a))));
      sky = sky || c[2] > c[0] + 60;
    }
    blue += sky;
  }
  EXPECT_GE(blue, 17) << "of 21 points of the rim";
}

// 2017-09-15 20:00 UT, hovering at eight radii over Saturn's north pole (the
// IAU pole): the globe in the middle ringed by the rings out to the A ring's
// edge, and on the rings the globe's shadow, cast away from where ERFA puts
// the Sun (27 degrees over the rings: the shadow reaches past the B ring).
namespace {

struct SaturnFromItsPole {
  static constexpr double fov = 45, d = 8;  // degrees; Saturn radii from its centre
  ov::Image picture;
  double toSun;  // the Sun's direction on the screen, radians from +x
};

SaturnFromItsPole hoverOverSaturnsPole(ShellHarness& shell, const char* keptAs) {
  startPlainSky(shell,
                "orvane://commandURL?year=2017&month=9&day=15&hour=20&min=0&GMT=1&ra=17.37441&dec=-22.0414&class=4");
  const double jd = 2458012.5 - 4.0 / 24;
  const Dir pole = unit(sceneFromRADec(40.589 * kRadiansPerDegree, 83.537 * kRadiansPerDegree));
  hover(shell, "saturn", SaturnFromItsPole::d, {-pole.x, -pole.y, -pole.z}, SaturnFromItsPole::fov);
  ov::Image picture = shell.picture();
  keepPicture(picture, keptAs);
  const Dir place = heliocentric(6, jd);
  return {std::move(picture), screenAngle({-place.x, -place.y, -place.z})};
}

}  // namespace

TEST(HoverEndToEnd, SaturnFromAboveItsPoleWithTheGlobesShadowOnTheRings) {
  ShellHarness shell(kHoverW, kHoverH);
  const SaturnFromItsPole view = hoverOverSaturnsPole(shell, "hover-saturn.png");
  const ov::Image& saturn = view.picture;
  const double toSun = view.toSun, d = view.d;
  const double focal = focalPixels(view.fov);
  const double globe = std::tan(std::asin(1 / d)) * focal;
  auto inRingPlane = [&](double radii) { return radii / d * focal; };
  // The globe, lit toward the Sun, inside the dark gap before the C ring.
  const Fit lit = fitDisc(saturn, toSun, 60 * kRadiansPerDegree, 30, 0.5 * globe);
  EXPECT_NEAR(lit.radius, globe, 1.5);
  EXPECT_NEAR(lit.dx, 0, 1.0);
  EXPECT_NEAR(lit.dy, 0, 1.0);
  // The A ring's outer edge (136,775 km) across the Sun's line, the median
  // of fourteen rays (a star beside the edge moves one).
  std::vector<double> edges;
  for (double side : {-1.0, 1.0})
    for (int i = -3; i <= 3; ++i)
      edges.push_back(edgeAlong(saturn, toSun + side * M_PI / 2 + i * 8 * kRadiansPerDegree, 15, inRingPlane(2.1)));
  std::nth_element(edges.begin(), edges.begin() + 7, edges.end());
  EXPECT_NEAR(edges[7], inRingPlane(136775.0 / 60268.0), 5);
  // The B ring (1.75 radii): lit across the Sun's line and toward the Sun,
  // dark in the globe's shadow away from it.
  const double b = inRingPlane(1.75);
  const double across = std::min(luminanceAt(saturn, toSun + M_PI / 2, b), luminanceAt(saturn, toSun - M_PI / 2, b));
  EXPECT_GT(across, 80);
  EXPECT_GT(luminanceAt(saturn, toSun, b), 0.8 * across);
  EXPECT_LT(luminanceAt(saturn, toSun + M_PI, b), across / 5) << "the globe's shadow on the B ring";
  // The shadow is as wide as the globe: half a radius off its axis the ring
  // is dark, 1.3 radii off it lit.
  const double inside = std::asin(0.5 / 1.75), outside = std::asin(1.3 / 1.75);
  for (double side : {-1.0, 1.0}) {
    EXPECT_LT(luminanceAt(saturn, toSun + M_PI + side * inside, b), across / 5) << side;
    EXPECT_GT(luminanceAt(saturn, toSun + M_PI + side * outside, b), 0.6 * across) << side;
  }
}

// A sky of even mid-grey in place of the stars: whatever is see-through
// in front of it shows grey.
class HoverGreySky : public OVSkyLayer {
 public:
  void draw(const Visual&, const OVSkyPass&) override {
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

// The same view over a grey sky: the B ring in the globe's shadow is dark
// and still hides the sky behind it (nine tenths opaque), as the lit B ring
// does, instead of letting the grey through.
TEST(HoverEndToEnd, SaturnsRingKeepsItsOpacityInTheGlobesShadow) {
  ShellHarness shell(kHoverW, kHoverH);
  shell.setLayer(OVSkyLayerSlot::StarEngine, std::make_shared<HoverGreySky>());
  const SaturnFromItsPole view = hoverOverSaturnsPole(shell, "hover-saturn-grey-sky.png");
  const ov::Image& saturn = view.picture;
  const double toSun = view.toSun, d = view.d, fov = view.fov;
  const double b = 1.75 / d * focalPixels(fov);
  const double grey = luminanceAt(saturn, toSun, 3.2 / d * focalPixels(fov));
  EXPECT_NEAR(grey, 128, 8) << "the sky beyond the rings";
  const double shadowed = luminanceAt(saturn, toSun + M_PI, b);
  EXPECT_LT(shadowed, 0.35 * grey) << "the shadowed B ring lets the sky through";
  EXPECT_GT(luminanceAt(saturn, toSun + M_PI / 2, b), shadowed + 40) << "the lit B ring";
}

// 2025-03-20 18:00 UT, hovering 60 radii (780 km) from Phobos and looking
// past it at Mars: Phobos, an ellipsoid of 13.0 x 11.4 x 9.1 km, stands in
// the middle of the screen in front of Mars, which fills the view behind it.
TEST(HoverEndToEnd, PhobosInFrontOfMars) {
  ShellHarness shell(kHoverW, kHoverH);
  startPlainSky(shell, "orvane://commandURL?year=2025&month=3&day=20&hour=18&min=0&GMT=1&ra=4&dec=10&class=3");
  CGLSolarSystemVR* scene = CGLSolarSystemVR::getObject(false);
  ASSERT_TRUE(scene);
  const Vec3D phobos = scene->getObjectByName("phobos")->getPositionD();
  const Vec3D mars = scene->getObjectByName("mars")->getPositionD();
  const double fov = 10;
  hover(shell, "phobos", 60, {mars.x - phobos.x, mars.y - phobos.y, mars.z - phobos.z}, fov);
  const ov::Image picture = shell.picture();
  keepPicture(picture, "hover-phobos.png");
  EXPECT_NEAR(OVViewpointManager::getObject().getCurrentVisual()->hoverDistance, -60 * 13.0e-6, 1e-9);

  // Mars's ground is red; Phobos grey where lit, black where not.
  auto isMars = [&](int x, int y) {
    const uint8_t* c = picture.pixel(x, y);
    return lumaInside(picture, x, y) >= 4 && c[0] >= 1.3 * c[1];
  };
  int marsAround = 0;
  for (int i = 0; i < 36; ++i)
    marsAround += isMars(static_cast<int>(kHoverW / 2 + 80 * std::cos(i * 10 * kRadiansPerDegree)),
                         static_cast<int>(kHoverH / 2 - 80 * std::sin(i * 10 * kRadiansPerDegree)));
  EXPECT_GE(marsAround, 30) << "Mars fills the view behind";
  // From the middle out to Mars along the screen's axes: Phobos's outline,
  // between its smallest and largest semi-axis seen from 780 km.
  const double smallest = 9.1 / 780 * focalPixels(fov), largest = 13.0 / 780 * focalPixels(fov);
  int reach[4];
  const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    int t = 0;
    while (t < kHoverH / 2 && !(isMars(kHoverW / 2 + steps[k][0] * t, kHoverH / 2 + steps[k][1] * t) &&
                                isMars(kHoverW / 2 + steps[k][0] * (t + 1), kHoverH / 2 + steps[k][1] * (t + 1))))
      ++t;
    reach[k] = t;
    EXPECT_GT(t, 0.95 * smallest) << "Phobos in front of Mars, direction " << k;
    EXPECT_LT(t, 1.05 * largest + 1) << k;
  }
  EXPECT_NEAR(reach[0], reach[1], 3) << "centred across";
  EXPECT_NEAR(reach[2], reach[3], 3) << "centred up and down";
}
