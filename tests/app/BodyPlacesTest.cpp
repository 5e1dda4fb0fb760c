// The bodies of the solar system drawn where they are seen: the program
// in-process with its shipped scene at 1024 x 768, the place and date set as a
// user sets them, the view aimed at astronomy-engine's topocentric apparent
// place (tools/body_place_oracle.js) at narrowing fields. The drawn disc (for
// the Moon, the circle of its limb) is found in the read-back pixels and must
// stand at the middle of the view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kBodyPlacesW = 1024, kBodyPlacesH = 768;
constexpr double kArcsec = kRadiansPerDegree / 3600;

struct OraclePlace {
  std::string body;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double latDeg = 0, lonDeg = 0, raHours = 0, decDeg = 0;
};

std::vector<OraclePlace> oraclePlaces() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "app" / "data" / "body_places.tsv");
  std::vector<OraclePlace> places;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind;
    OraclePlace p;
    if (f >> kind >> p.body >> p.year >> p.month >> p.day >> p.hour >> p.minute >> p.latDeg >> p.lonDeg >> p.raHours >>
            p.decDeg &&
        kind == "body")
      places.push_back(p);
  }
  return places;
}

// The largest patch of bright pixels (any channel above the threshold,
// joined through their edges), as its pixels. A planet's disc or glow
// outgrows the stars and moons around it.
// With `grey`, only pixels whose every channel is above it count (the
// Moon's grey, not a blue sky).
std::vector<std::pair<int, int>> largestBrightPatchPixels(const ov::Image& picture, int threshold = 80,
                                                          bool grey = false) {
  const int w = picture.width, h = picture.height;
  auto bright = [&](int x, int y) {
    const uint8_t* px = picture.pixel(x, y);
    return (grey ? std::min({px[0], px[1], px[2]}) : std::max({px[0], px[1], px[2]})) > threshold;
  };
  std::vector<char> seen(static_cast<size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> best, patch, stack;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[static_cast<size_t>(y0) * w + x0] || !bright(x0, y0)) continue;
      patch.clear();
      stack.assign(1, {x0, y0});
      seen[static_cast<size_t>(y0) * w + x0] = 1;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        patch.push_back({x, y});
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx] || !bright(nx, ny))
            continue;
          seen[static_cast<size_t>(ny) * w + nx] = 1;
          stack.push_back({nx, ny});
        }
      }
      if (patch.size() > best.size()) best.swap(patch);
    }
  return best;
}

// Its centre and the radius of a disc of its size.
struct Patch {
  double x = 0, y = 0, radius = 0;
};
std::optional<Patch> largestBrightPatch(const ov::Image& picture) {
  const std::vector<std::pair<int, int>> patch = largestBrightPatchPixels(picture);
  if (patch.empty()) return std::nullopt;
  double sx = 0, sy = 0;
  for (const auto& [x, y] : patch) {
    sx += x + 0.5;
    sy += y + 0.5;
  }
  const double n = static_cast<double>(patch.size());
  return Patch{sx / n, sy / n, std::sqrt(n / M_PI)};
}

// The circle of a lit disc's limb. A phase's centroid is not the disc's
// centre, but its outline is the limb (a circle) and the terminator (a
// fading curve inside it): of the outline's points (the ends of each row and
// column of the patch), those on the limb are the ones one circle fits.
std::optional<Patch> limbCircle(const ov::Image& picture) {
  constexpr int kGrey = 25;
  const std::vector<std::pair<int, int>> patch = largestBrightPatchPixels(picture, kGrey, true);
  if (patch.size() < 100) return std::nullopt;
  const int w = picture.width, h = picture.height;
  std::vector<int> rowMin(h, w), rowMax(h, -1), colMin(w, h), colMax(w, -1);
  for (const auto& [x, y] : patch) {
    rowMin[y] = std::min(rowMin[y], x);
    rowMax[y] = std::max(rowMax[y], x);
    colMin[x] = std::min(colMin[x], y);
    colMax[x] = std::max(colMax[x], y);
  }
  // Outline points where the edge crosses the threshold between the last
  // pixel in and the first out (so to a fraction of a pixel), none on the
  // window's border (where the disc is cut, not lit).
  auto level = [&](int x, int y) {
    const uint8_t* px = picture.pixel(x, y);
    return static_cast<double>(std::min({px[0], px[1], px[2]}));
  };
  auto crossing = [&](double in, double out) { return std::clamp((in - kGrey) / std::max(in - out, 1.0), 0.0, 1.0); };
  std::vector<std::pair<double, double>> points;
  for (int y = 0; y < h; ++y) {
    if (rowMax[y] < 0) continue;
    const int a = rowMin[y], b = rowMax[y];
    if (a > 0) points.push_back({a + 0.5 - crossing(level(a, y), level(a - 1, y)), y + 0.5});
    if (b < w - 1) points.push_back({b + 0.5 + crossing(level(b, y), level(b + 1, y)), y + 0.5});
  }
  for (int x = 0; x < w; ++x) {
    if (colMax[x] < 0) continue;
    const int a = colMin[x], b = colMax[x];
    if (a > 0) points.push_back({x + 0.5, a + 0.5 - crossing(level(x, a), level(x, a - 1))});
    if (b < h - 1) points.push_back({x + 0.5, b + 0.5 + crossing(level(x, b), level(x, b + 1))});
  }
  using Point = std::pair<double, double>;
  // The least-squares circle of x^2 + y^2 + D x + E y + F = 0, about the
  // points' mean.
  auto fit = [](const std::vector<Point>& pts) -> std::optional<Patch> {
    if (pts.size() < 3) return std::nullopt;
    double mx = 0, my = 0;
    for (const auto& [x, y] : pts) {
      mx += x;
      my += y;
    }
    mx /= pts.size();
    my /= pts.size();
    double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (const auto& [x, y] : pts) {
      const double u = x - mx, v = y - my;
      suu += u * u;
      svv += v * v;
      suv += u * v;
      suuu += u * u * u;
      svvv += v * v * v;
      suvv += u * v * v;
      svuu += v * u * u;
    }
    const double a = (suuu + suvv) / 2, b = (svvv + svuu) / 2, det = suu * svv - suv * suv;
    if (std::fabs(det) < 1e-9) return std::nullopt;
    const double uc = (a * svv - b * suv) / det, vc = (b * suu - a * suv) / det;
    return Patch{mx + uc, my + vc, std::sqrt(uc * uc + vc * vc + (suu + svv) / pts.size())};
  };
  auto near = [&](const Patch& c, double tolerance) {
    std::vector<Point> on;
    for (const Point& p : points)
      if (std::fabs(std::hypot(p.first - c.x, p.second - c.y) - c.radius) <= tolerance) on.push_back(p);
    return on;
  };
  // The terminator fades, so its outline is no circle: of circles through
  // three outline points, the one most points lie on is the limb's; then the
  // least-squares circle of those points.
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick(0, points.size() - 1);
  std::optional<Patch> best;
  size_t bestCount = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const std::optional<Patch> c = fit({points[pick(rng)], points[pick(rng)], points[pick(rng)]});
    if (!c || c->radius > std::max(w, h)) continue;
    const size_t count = near(*c, 1.0).size();
    if (count > bestCount) {
      bestCount = count;
      best = c;
    }
  }
  if (!best) return std::nullopt;
  std::optional<Patch> circle = fit(near(*best, 1.5));
  return circle;
}

// The prefs that would hide or move a body at a narrow field, all off.
void quietSky() {
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag f : {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Ground, OVPrefFlag::SkyLight,
                       OVPrefFlag::LensFlare, OVPrefFlag::Airglow, OVPrefFlag::PlanetNames, OVPrefFlag::LargeSunAndMoon,
                       OVPrefFlag::AutoZoomDuringSlews, OVPrefFlag::UseDevicePosition, OVPrefFlag::FixedLocation,
                       OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines, OVPrefFlag::Asterisms})
    prefs.turnOff(f);
}

// The place and the date (UT) of a row, set as a user sets them: the home
// place and a command URL.
std::string goTo(ShellHarness& shell, const OraclePlace& p) {
  const std::string url = goHomeAt(p.latDeg, p.lonDeg, p.year, p.month, p.day, p.hour, p.minute);
  shell.frames(5);
  return url;
}

}  // namespace

TEST(BodyPlaces, ABodyIsDrawnWhereTheViewIsAimedAtItsApparentPlaceDownToNarrowFields) {
  std::vector<OraclePlace> places = oraclePlaces();
  std::erase_if(places, [](const OraclePlace& p) { return p.body == "moon"; });
  ASSERT_EQ(places.size(), 4u);
  ShellHarness shell(kBodyPlacesW, kBodyPlacesH);
  ASSERT_TRUE(shell.start());
  quietSky();
  OVViewpointManager& vm = OVViewpointManager::getObject();
  for (const OraclePlace& p : places) {
    const std::string url = goTo(shell, p);
    for (const double fovDeg : {1.0, 0.2, 0.05}) {
      SCOPED_TRACE(p.body + " at " + std::to_string(fovDeg) + " degrees, " + url);
      vm.setMainViewpointFOV(fovDeg * kRadiansPerDegree);
      vm.aimAtRADec(nullptr, 0, OfDateRaDec{p.raHours * 15 * kRadiansPerDegree, p.decDeg * kRadiansPerDegree}, 0, false,
                    false);
      shell.frames(4);
      const ov::Image picture = shell.picture();
      if (const char* dir = std::getenv("ORVANE_TEST_PICTURES"))
        picture.savePNG(std::string(dir) + "/body_" + p.body + "_" + std::to_string(p.year) + "_" +
                        std::to_string(fovDeg) + ".png");
      const double pixelsPerRadian =
          kBodyPlacesH / 2.0 / std::tan(vm.getFOV(OVViewpointManager::kMainViewpointID, 2) / 2);
      const std::optional<Patch> drawn = largestBrightPatch(picture);
      ASSERT_TRUE(drawn) << "nothing drawn";
      const double offPixels = std::hypot(drawn->x - kBodyPlacesW / 2.0, drawn->y - kBodyPlacesH / 2.0);
      const double offArcsec = offPixels / pixelsPerRadian / kArcsec;
      // What is left is the planet theory's own error (up to 40" for Mars on
      // these dates); a view turned away from its aim was 100" to 130" off.
      EXPECT_LT(offArcsec, 60) << "drawn " << offPixels << " px from the middle, disc radius " << drawn->radius;
    }
  }
}

// The Moon moves half an arcsecond a second, so its theory must run in
// dynamical time (a minute and more ahead of universal time) and be referred
// to the true equinox of date. Its gibbous disc is drawn whole in the window,
// and the centre of its limb must stand at the middle of a view aimed at
// astronomy-engine's topocentric apparent place, 1905 to 2099, over Paris and
// Sydney, in a landscape window and a portrait phone.
TEST(BodyPlaces, TheMoonIsDrawnWhereTheViewIsAimedAtItsApparentPlace) {
  std::vector<OraclePlace> places = oraclePlaces();
  std::erase_if(places, [](const OraclePlace& p) { return p.body != "moon"; });
  ASSERT_EQ(places.size(), 12u);
  struct Window {
    int w, h;
    bool phone;
    double fovDeg;  // vertical field that holds the whole disc
  };
  for (const Window win : {Window{kBodyPlacesW, kBodyPlacesH, false, 0.8}, Window{375, 667, true, 1.2}}) {
    ShellHarness shell(win.w, win.h, {}, win.phone);
    ASSERT_TRUE(shell.start());
    quietSky();
    for (OVPrefFlag f : {OVPrefFlag::LunarFeatureLabels, OVPrefFlag::StarNames, OVPrefFlag::DeepSky})
      OVPrefs::getObject().turnOff(f);
    OVViewpointManager& vm = OVViewpointManager::getObject();
    double worst = 0;
    for (const OraclePlace& p : places) {
      const std::string url = goTo(shell, p);
      SCOPED_TRACE(std::to_string(win.w) + " x " + std::to_string(win.h) + ", " + std::to_string(p.latDeg) + " " + url);
      vm.setMainViewpointFOV(win.fovDeg * kRadiansPerDegree);
      vm.aimAtRADec(nullptr, 0, OfDateRaDec{p.raHours * 15 * kRadiansPerDegree, p.decDeg * kRadiansPerDegree}, 0, false,
                    false);
      shell.frames(4);
      const ov::Image picture = shell.picture();
      if (const char* dir = std::getenv("ORVANE_TEST_PICTURES"))
        picture.savePNG(std::string(dir) + "/moon_" + std::to_string(p.year) + "_" + std::to_string(win.w) + "_" +
                        std::to_string(static_cast<int>(p.latDeg)) + ".png");
      const double pixelsPerRadian = win.h / 2.0 / std::tan(vm.getFOV(OVViewpointManager::kMainViewpointID, 2) / 2);
      const std::optional<Patch> limb = limbCircle(picture);
      ASSERT_TRUE(limb) << "no Moon drawn";
      // The Moon's disc is 29' to 34' across.
      const double diameterArcmin = 2 * limb->radius / pixelsPerRadian / kRadiansPerDegree * 60;
      EXPECT_GT(diameterArcmin, 28);
      EXPECT_LT(diameterArcmin, 35);
      const double offArcsec = std::hypot(limb->x - win.w / 2.0, limb->y - win.h / 2.0) / pixelsPerRadian / kArcsec;
      worst = std::max(worst, offArcsec);
      // The theory is good to about 10" (found 1" to 8" off on these dates),
      // the limb's circle to a pixel and a half; run in universal time and
      // without the nutation in longitude the Moon stood up to 2' off.
      const double arcsecPerPixel = 1 / pixelsPerRadian / kArcsec;
      EXPECT_LT(offArcsec, 10 + 1.5 * arcsecPerPixel)
          << "limb centre at " << limb->x << ", " << limb->y << ", radius " << limb->radius;
    }
    std::printf("%d x %d: the Moon's limb centre at most %.1f\" from its place\n", win.w, win.h, worst);
  }
}
