// The bodies of the solar system drawn where they are seen: the program
// in-process with its shipped scene at 1024 x 768, the place and date set as a
// user sets them, the view aimed at astronomy-engine's topocentric apparent
// place (tools/body_place_oracle.js) at narrowing fields. The drawn disc is
// found in the read-back pixels and must stand at the middle of the view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kDeg = M_PI / 180;
constexpr double kArcsec = kDeg / 3600;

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
    if (f >> kind >> p.body >> p.year >> p.month >> p.day >> p.hour >> p.minute >> p.latDeg >> p.lonDeg >>
            p.raHours >> p.decDeg &&
        kind == "body")
      places.push_back(p);
  }
  return places;
}

// The largest patch of bright pixels (any channel above the threshold,
// joined through their edges): its centre and the radius of a disc of its
// size. A planet's disc or glow outgrows the stars and moons around it.
struct Blob {
  double x = 0, y = 0, radius = 0;
};
std::optional<Blob> largestBrightPatch(const ov::Image& picture, int threshold = 80) {
  const int w = picture.width, h = picture.height;
  auto bright = [&](int x, int y) {
    const uint8_t* px = picture.pixel(x, y);
    return std::max({px[0], px[1], px[2]}) > threshold;
  };
  std::vector<char> seen(static_cast<size_t>(w) * h, 0);
  std::optional<Blob> best;
  double bestCount = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[static_cast<size_t>(y0) * w + x0] || !bright(x0, y0)) continue;
      double sx = 0, sy = 0, n = 0;
      stack.assign(1, {x0, y0});
      seen[static_cast<size_t>(y0) * w + x0] = 1;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        sx += x + 0.5;
        sy += y + 0.5;
        n += 1;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx] || !bright(nx, ny))
            continue;
          seen[static_cast<size_t>(ny) * w + nx] = 1;
          stack.push_back({nx, ny});
        }
      }
      if (n > bestCount) {
        bestCount = n;
        best = Blob{sx / n, sy / n, std::sqrt(n / M_PI)};
      }
    }
  return best;
}

}  // namespace

TEST(BodyPlaces, ABodyIsDrawnWhereTheViewIsAimedAtItsApparentPlaceDownToNarrowFields) {
  const std::vector<OraclePlace> places = oraclePlaces();
  ASSERT_EQ(places.size(), 4u);
  ShellHarness shell(kW, kH);
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag f : {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Ground, OVPrefFlag::SkyLight,
                       OVPrefFlag::LensFlare, OVPrefFlag::Airglow, OVPrefFlag::PlanetNames, OVPrefFlag::LargeSunAndMoon,
                       OVPrefFlag::AutoZoomDuringSlews, OVPrefFlag::UseDevicePosition, OVPrefFlag::FixedLocation,
                       OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines, OVPrefFlag::Asterisms})
    prefs.turnOff(f);
  OVViewpointManager& vm = OVViewpointManager::getObject();
  for (const OraclePlace& p : places) {
    prefs.setLatLong(OVLocationHome, static_cast<float>(p.latDeg * kDeg), static_cast<float>(p.lonDeg * kDeg),
                     std::nullopt);
    char url[160];
    std::snprintf(url, sizeof url, "orvane://commandURL?year=%d&month=%d&day=%d&hour=%d&min=%d&GMT=1", p.year, p.month,
                  p.day, p.hour, p.minute);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
    shell.frames(5);
    for (const double fovDeg : {1.0, 0.2, 0.05}) {
      SCOPED_TRACE(p.body + " at " + std::to_string(fovDeg) + " degrees, " + url);
      vm.setMainViewpointFOV(fovDeg * kDeg);
      vm.aimAtRADec(nullptr, 0, p.raHours * 15 * kDeg, p.decDeg * kDeg, 0, false, false);
      shell.frames(4);
      const ov::Image picture = shell.picture();
      if (const char* dir = std::getenv("ORVANE_TEST_PICTURES"))
        picture.savePNG(std::string(dir) + "/body_" + p.body + "_" + std::to_string(p.year) + "_" +
                        std::to_string(fovDeg) + ".png");
      const double pixelsPerRadian = kH / 2.0 / std::tan(vm.getFOV(OVViewpointManager::kMainViewpointID, 2) / 2);
      const std::optional<Blob> drawn = largestBrightPatch(picture);
      ASSERT_TRUE(drawn) << "nothing drawn";
      const double offPixels = std::hypot(drawn->x - kW / 2.0, drawn->y - kH / 2.0);
      const double offArcsec = offPixels / pixelsPerRadian / kArcsec;
      // What is left is the planet theory's own error (up to 40" for Mars on
      // these dates); a view turned away from its aim was 100" to 130" off.
      EXPECT_LT(offArcsec, 60) << "drawn " << offPixels << " px from the middle, disc radius " << drawn->radius;
    }
  }
}
