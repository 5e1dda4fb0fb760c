// The developer's sky-image placement tool and loupe in the whole program,
// in-process and headless, started with ORVANE_DEVELOPER=1: the harness's
// "adjustSkyImageTool" shows the panel over the sky (once, however often it
// is posted); kind 1 "orion" with a step of 1 and RA + moves Orion's figure
// plate one degree east on the screen and logs its corners; the loupe shows
// the sky under it magnified, read once a frame while it is up.
// ORVANE_TEST_PICTURES=<folder> keeps the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/Units.h"
#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "gfx/MATRIX.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "devtools/OVDSOSkyImagePlacementToolViewController.h"
#include "devtools/OVZoomView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextField.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "support/LogCapture.h"
#include "support/PixelProbe.h"
#include "ui/STSegmentedControl.h"
#include "layers/CGLConstArtwork.h"

namespace {

constexpr int kSkyImageW = 1024, kSkyImageH = 768;
using Point = ShellHarness::Point;
using Tool = OVDSOSkyImagePlacementToolViewController;
// Where a J2000 direction (degrees) lands in the main view (pixels from the
// upper left), through the catalogue record the sky view drew the last frame with.
Point j2000OnScreen(double raDeg, double decDeg) {
  const Visual& v = OVSkyviewES2::getObject().visual();
  double p[4];
  sphericalToXYZ(p[0], p[1], p[2], raDeg * kRadiansPerDegree, decDeg * kRadiansPerDegree, 23936.0);
  p[3] = 1;
  MATRIXD mvp;
  matrixMultiplyD(mvp, v.projection, v.catalogueModelview);
  double c[4];
  matrixTransformVectorD(c, p, mvp);
  return {static_cast<float>((c[0] / c[3] * 0.5 + 0.5) * kSkyImageW),
          static_cast<float>((0.5 - c[1] / c[3] * 0.5) * kSkyImageH)};
}

// Sets the developer switch for the test's program and puts it back.
class DeveloperSwitch {
 public:
  DeveloperSwitch() {
    if (const char* old = std::getenv("ORVANE_DEVELOPER")) m_Old = old;
    setenv("ORVANE_DEVELOPER", "1", 1);
  }
  ~DeveloperSwitch() {
    if (m_Old)
      setenv("ORVANE_DEVELOPER", m_Old->c_str(), 1);
    else
      unsetenv("ORVANE_DEVELOPER");
  }

 private:
  std::optional<std::string> m_Old;
};

void press(Tool& tool, const char* control, int segment) {
  auto* c = dynamic_cast<STSegmentedControl*>(tool.viewNamed(control));
  ASSERT_NE(c, nullptr) << control;
  c->segmentTapped(*c->segmentButton(segment));
}

class SkyImageToolEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Shell.drawEveryTurn();  // the loupe reads the sky each frame
    ASSERT_TRUE(m_Shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::UseDevicePosition);
    prefs.turnOff(OVPrefFlag::CompassAiming);
    ov::NotificationCenter::defaultCenter().post(
        OVNotificationName::commandURL,
        OVUtilsMisc::URLArgsToDictionary(
            "orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1&ra=5.5&dec=5&class=3"));
    m_Shell.frames(100);
    // Stars and the figure plates (flag 43) at full strength (no clear
    // mode, 126): no names, figures, borders, deep-sky marks, lines or ground.
    for (OVPrefFlag flag :
         {OVPrefFlag::StarNames, OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationBorders,
          OVPrefFlag::Asterisms, OVPrefFlag::ConstellationOutlines, OVPrefFlag::DeepSky, OVPrefFlag::EnhancedMilkyWay,
          OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid, OVPrefFlag::Meridian,
          OVPrefFlag::Horizon, OVPrefFlag::CelestialGrid, OVPrefFlag::NightVision, OVPrefFlag::Ground,
          OVPrefFlag::LensFlare, OVPrefFlag::Clear, OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow})
      prefs.turnOff(flag);
    prefs.turnOn(OVPrefFlag::ConstellationFigures);
    OVViewpointManager::getObject().setFOV(0, 1, 60 * kRadiansPerDegree);
    // Orion's plate alone: the other plates near it go to RA 0, Dec 0,
    // behind the viewer.
    CGLConstArtwork& art = CGLConstArtwork::getObject();
    for (const auto& [key, entry] : art.getEntries()) {
      if (key == "orion") continue;
      for (const char* corner : {"ul_ra", "ul_dec", "ur_ra", "ur_dec", "lr_ra", "lr_dec", "ll_ra", "ll_dec"})
        art.getEntry(key)->table[corner] = 0.0;
      art.setImageIntensity(key, 0);
    }
    m_Shell.frames(6);
  }

  // The pixels the figure plates add (the picture with them against one
  // without) and their centre.
  Point plateCentre() {
    OVPrefs& prefs = OVPrefs::getObject();
    const ov::Image with = m_Shell.picture();
    prefs.turnOff(OVPrefFlag::ConstellationFigures);
    m_Shell.frames(2);
    const ov::Image without = m_Shell.picture();
    prefs.turnOn(OVPrefFlag::ConstellationFigures);
    m_Shell.frames(6);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < kSkyImageH; ++y)
      for (int x = 0; x < kSkyImageW; ++x)
        if (ovtest::meanLevelOf(with, x, y) > ovtest::meanLevelOf(without, x, y) + 6) {
          sx += x + 0.5, sy += y + 0.5;
          ++n;
        }
    EXPECT_GT(n, 2000) << "the plate shows";
    return n ? Point{static_cast<float>(sx / n), static_cast<float>(sy / n)} : Point{};
  }

  DeveloperSwitch m_Developer;
  ShellHarness m_Shell{kSkyImageW, kSkyImageH};
};

}  // namespace

TEST_F(SkyImageToolEndToEnd, ThePanelMovesOrionsPlateOneDegreeEastAndLogsItsCorners) {
  const Point before = plateCentre();

  auto& center = ov::NotificationCenter::defaultCenter();
  center.post("adjustSkyImageTool");
  center.post("adjustSkyImageTool");
  m_Shell.frames(2);
  Tool* tool = Tool::existing();
  ASSERT_NE(tool, nullptr);
  const auto& root = ov::kit::Screen::main().rootView()->subviews();
  EXPECT_EQ(std::count(root.begin(), root.end(), tool->view()), 1) << "one panel";
  EXPECT_EQ(tool->view()->frame().origin(), (ov::kit::Point{Tool::kOriginX, Tool::kOriginY}));

  // Orion: typed in, read with Refresh; a step of 1; RA +.
  static_cast<ov::kit::TextField*>(tool->viewNamed("m_CollectionObjectLabel"))->setText("Orion");
  tool->refresh();
  static_cast<ov::kit::TextField*>(tool->viewNamed("m_IncrementTextField"))->setText("1");
  m_Shell.frames(2);
  const ov::Image panel = m_Shell.picture();
  keepPicture(panel, "placement_tool.png");
  // The panel's dark face over the sky, its fields light.
  const uint8_t* face = panel.pixel(static_cast<int>(Tool::kOriginX) + 150, static_cast<int>(Tool::kOriginY) + 40);
  EXPECT_LT(face[0] + face[1] + face[2], 3 * 60);
  EXPECT_GT(ovtest::meanLevelOf(panel, static_cast<int>(Tool::kOriginX) + 102, static_cast<int>(Tool::kOriginY) + 101),
            200);

  ovtest::LogCapture log(ov::LogLevel::Info);
  press(*tool, "m_LeftRightSegmentItem", 0);
  std::string all;
  for (const std::string& line : log.lines()) all += line + "\n";
  // 95.136 + 1 and 70.186 + 1 (constellationartwork.plist), each corner's RA.
  EXPECT_NE(all.find("Corner data for: orion\n<key>ul_ra</key>\n<real>96.136</real>\n"), std::string::npos) << all;
  EXPECT_NE(all.find("<key>ur_ra</key>\n<real>71.186</real>\n"), std::string::npos);
  EXPECT_NE(all.find("Set ll_ra: 95.467"), std::string::npos);

  tool->exit();
  m_Shell.frames(6);
  const Point after = plateCentre();
  keepPicture(m_Shell.picture(), "placement_tool_moved.png");
  // One degree of RA east, as the sky view projects it there.
  const Point from = j2000OnScreen(82.66, 5.2), to = j2000OnScreen(83.66, 5.2);
  EXPECT_GT(std::hypot(to.x - from.x, to.y - from.y), 8);
  EXPECT_NEAR(after.x - before.x, to.x - from.x, 2);
  EXPECT_NEAR(after.y - before.y, to.y - from.y, 2);
}

TEST_F(SkyImageToolEndToEnd, TheLoupeShowsTheSkyUnderItTwiceAsLargeReadOnceAFrame) {
  const ov::Image sky = m_Shell.picture();
  // Over Betelgeuse and Orion's plate, with a white edge.
  const int x0 = 360, y0 = 300, side = 150, cx = x0 + side / 2, cy = y0 + side / 2;
  auto loupe = std::make_shared<OVZoomView>(ov::kit::Rect{x0, y0, side, side});
  loupe->setBorderWidth(1);
  loupe->setBorderColor(ov::kit::Color::white(1));
  OVSkyviewES2::getObject().addSubview(loupe);
  m_Shell.frames(5);
  EXPECT_EQ(loupe->readbackCount(), 5u);
  const ov::Image picture = m_Shell.picture();
  keepPicture(picture, "loupe.png");
  // Each pixel inside the edge is the sky's pixel under it, half as far
  // from the centre; the stars turn a little in the 5 frames between.
  double difference = 0, light = 0;
  int n = 0;
  for (int y = y0 + 2; y < y0 + side - 2; ++y)
    for (int x = x0 + 2; x < x0 + side - 2; ++x) {
      const int sx = static_cast<int>(std::floor(cx + (x + 0.5 - cx) / 2));
      const int sy = static_cast<int>(std::floor(cy + (y + 0.5 - cy) / 2));
      difference += std::abs(ovtest::meanLevelOf(picture, x, y) - ovtest::meanLevelOf(sky, sx, sy));
      light += ovtest::meanLevelOf(sky, sx, sy);
      ++n;
    }
  EXPECT_GT(light / n, 3) << "the plate and Betelgeuse lie under the loupe";
  EXPECT_LT(difference / n, 0.1 * light / n) << difference / n;
  loupe->removeFromSuperview();
  m_Shell.frames(3);
  EXPECT_EQ(loupe->readbackCount(), 5u) << "nothing read once it is down";
}
