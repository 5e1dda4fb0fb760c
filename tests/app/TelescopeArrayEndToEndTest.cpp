// The program in-process, headless, with the telescope array's status and
// the exoplanet archive on a loopback server: "centerSETI" aims at the
// observing beam, whose crosshair and name then stand at the centre; aimed
// at the Kepler field's published centre, the field's modules lie around it;
// the archive is asked for the beam's target and answers its records.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "online/OVAllenTelescopeArray.h"
#include "online/OVExoplanets.h"
#include "online/OVTelescopeArrayOverlay.h"
#include "skyview/OVViewpointManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackServer.h"

namespace {

constexpr int kArrayW = 320, kArrayH = 240;
// The Kepler field's published centre (J2000): RA 19h 22m 40s, Dec +44 30'.
const char* kFieldCentre = "orvane://commandURL?year=2026&month=3&day=7&hour=6&min=0&GMT=1&ra=19.377778&dec=44.5";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Green pixels (the observing beam's crosshair and name) within a box around a point.
int greenNear(const ov::Image& picture, int cx, int cy, int half) {
  int n = 0;
  for (int y = std::max(0, cy - half); y < std::min(picture.height, cy + half); ++y)
    for (int x = std::max(0, cx - half); x < std::min(picture.width, cx + half); ++x) {
      const uint8_t* p = picture.pixel(x, y);
      if (p[1] > 60 && p[1] > p[0] + 30 && p[1] > p[2] + 30) ++n;
    }
  return n;
}

class TelescopeArrayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string demo = readFile(std::string(OV_RESOURCES_DIR) + "/online/ATAOneHitDemo.xml");
    ASSERT_FALSE(demo.empty());
    web.serve("/ata/feeds/sonatastatus.xml", demo, "text/xml");
    web.get("/archive/cgi-bin/nstedAPI/nph-nstedAPI", [this](const ovtest::WebRequest& req) {
      where = req.param("where");
      return ovtest::WebAnswer::content(
          "<VOTABLE><TABLE><FIELD name='kepoi_name'/><FIELD name='koi_period'/><FIELD name='ra'/><FIELD name='dec'/>"
          "<TR><TD>K00087.01</TD><TD>289.86</TD><TD>289.2175</TD><TD>47.884</TD></TR></TABLE></VOTABLE>",
          "text/xml");
    });
  }
  // Starts the program with the services' addresses set.
  bool startWithServices(ShellHarness& shell) {
    if (!shell.start()) return false;
    ov::UserDefaults::standard().set(OVAllenTelescopeArray::kServerKey, web.url("/ata"));
    ov::UserDefaults::standard().set(OVExoplanets::kServerKey, web.url("/archive"));
    stillSky();
    shell.frames(2);
    return true;
  }

  ovtest::LoopbackServer web;
  std::string where;
};

}  // namespace

TEST_F(TelescopeArrayEndToEnd, CenterSETIAimsAtTheBeamAndItsMarkerStandsThere) {
  ShellHarness shell(kArrayW, kArrayH, "orvane://commandURL?year=2026&month=3&day=7&hour=6&min=0&GMT=1");
  ASSERT_TRUE(startWithServices(shell));
  auto& center = ov::NotificationCenter::defaultCenter();
  // Made as the camera's first question makes it (without that question's
  // "not active" alert over the picture); it fetches at once.
  OVAllenTelescopeArray::getObject();
  ASSERT_TRUE(framesUntil(shell, [] { return OVAllenTelescopeArray::getObject().getATAState() == 3; }));
  center.post(OVNotificationName::centerSETI);
  shell.frames(30);
  const ov::Image picture = shell.picture();
  picture.savePNG(::testing::TempDir() + "orvane-centerSETI.png");
  EXPECT_GT(greenNear(picture, kArrayW / 2, kArrayH / 2, 20), 10) << "the crosshair at the centre";
  EXPECT_GT(greenNear(picture, kArrayW / 2 + 40, kArrayH / 2 + 20, 30), 5) << "the name beside it";

  // The archive was asked for the beam's target and answers for it.
  ASSERT_TRUE(
      framesUntil(shell, [] { return !OVExoplanets::getObject().getExoplanetRecordsForName("K00087.01").empty(); }));
  EXPECT_EQ(where, "kepoi_name='K00087.01'");
}

TEST_F(TelescopeArrayEndToEnd, TheFieldsModulesLieAroundItsCentre) {
  ShellHarness shell(kArrayW, kArrayH, kFieldCentre);
  ASSERT_TRUE(startWithServices(shell));
  OVAllenTelescopeArray& array = OVAllenTelescopeArray::getObject();
  ASSERT_TRUE(framesUntil(shell, [&] { return array.getATAState() == 3; }));
  // Aimed at the field's published centre (J2000) with a 20 degree field.
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, J2000RaDec{19.377778 * M_PI / 12, 44.5 * M_PI / 180},
                                             20 * M_PI / 180, false, false);
  shell.frames(30);
  const ov::Image with = shell.picture();
  with.savePNG(::testing::TempDir() + "orvane-kepler-field.png");
  // The same sky with the array idle: no overlay. What differs is the overlay.
  const std::string idle = "<status><obs><state>Idle</state></obs></status>";
  ov::UrlResult r;
  r.ok = true;
  r.body.assign(idle.begin(), idle.end());
  array.connectionDidFinishLoading(r);
  shell.frames(2);
  const ov::Image without = shell.picture();
  int quarters[4] = {0, 0, 0, 0};
  int minX = kArrayW, maxX = 0, minY = kArrayH, maxY = 0;
  for (int y = 0; y < kArrayH; ++y)
    for (int x = 0; x < kArrayW; ++x) {
      const uint8_t* a = with.pixel(x, y);
      const uint8_t* b = without.pixel(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 30) continue;
      quarters[(x < kArrayW / 2 ? 0 : 1) + (y < kArrayH / 2 ? 0 : 2)]++;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  for (int q = 0; q < 4; ++q) EXPECT_GT(quarters[q], 20) << "module outlines in quarter " << q;
  // The centre lies well inside the outlines drawn.
  EXPECT_LT(minX, kArrayW / 2 - 40);
  EXPECT_GT(maxX, kArrayW / 2 + 40);
  EXPECT_LT(minY, kArrayH / 2 - 40);
  EXPECT_GT(maxY, kArrayH / 2 + 40);
}

TEST(TelescopeArrayField, TwentyOneModulesAroundThePublishedCentre) {
  const ov::Dict g{{"center_ra_hours", 19.377778},   {"center_dec_degrees", 44.5},   {"grid", int64_t{5}},
                   {"module_spacing_radians", 0.05}, {"module_side_degrees", 2.236}, {"roll_degrees", 30.0}};
  const auto modules = OVTelescopeArrayOverlay::keplerModules(g);
  ASSERT_EQ(modules.size(), 21u);
  // The mean of all corners is the centre; the middle module holds it.
  double sx = 0, sy = 0, sz = 0;
  for (const auto& m : modules)
    for (size_t i = 0; i < 4; ++i) {
      sx += std::cos(m[i].second) * std::cos(m[i].first);
      sy += std::cos(m[i].second) * std::sin(m[i].first);
      sz += std::sin(m[i].second);
    }
  const double ra = std::atan2(sy, sx) + 2 * M_PI, dec = std::atan2(sz, std::hypot(sx, sy));
  EXPECT_NEAR(ra * 12 / M_PI, 19.377778, 1e-3);
  EXPECT_NEAR(dec * 180 / M_PI, 44.5, 1e-2);
  EXPECT_TRUE(OVTelescopeArrayOverlay::keplerModules(ov::Dict{}).empty());
}
