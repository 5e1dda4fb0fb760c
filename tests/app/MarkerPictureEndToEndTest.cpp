// The tracked-object marker as a user brings it up: a tap on its status icon
// (the dotted track) turns it on and centres the view on it, in a wide window
// and on a portrait phone. The marker's picture is a car in a ring on a
// transparent ground; its light is added to the sky, so the corners of its
// rectangle, outside the ring, must leave the sky as it was (they showed a
// pale rectangle around the car).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ShellHarness.h"
#include "gfx/MATRIX.h"
#include "core/OVPrefs.h"
#include "layers/OVDelighterManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/Visual.h"
#include "ui/OVStatusManager.h"
#include "ui/OVStatusStateViewController.h"

namespace {

struct MarkerWindow {
  int w, h;
  bool phone;
};

// The window pixel of a point of the sky sphere as the frame drew it.
bool project(const Visual& visual, const double p[3], double& x, double& y, int w, int h) {
  MATRIXD mvp;
  matrixMultiplyD(mvp, visual.projection, visual.celestialModelview);
  const double* m = mvp.f;
  const double cx = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
  const double cy = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
  const double cw = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
  if (cw <= 0) return false;
  x = (cx / cw + 1) / 2 * w;
  y = (1 - (cy / cw + 1) / 2) * h;
  return true;
}

int brightest(const ov::Image& picture, int x, int y) {
  const uint8_t* p = picture.pixel(x, y);
  return std::max({p[0], p[1], p[2]});
}

}  // namespace

TEST(MarkerPictureEndToEnd, ATapOnItsIconShowsTheCarAndRingWithoutTheirRectangle) {
  for (const MarkerWindow win : {MarkerWindow{1024, 768, false}, MarkerWindow{375, 667, true}}) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    ShellHarness shell(win.w, win.h, "orvane://commandURL?year=2024&month=10&day=15&hour=0&min=0&GMT=1&fov=12",
                       win.phone);
    shell.drawEveryTurn();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    for (OVPrefFlag f :
         {OVPrefFlag::Slew, OVPrefFlag::CompassAiming, OVPrefFlag::AutoZoomDuringSlews, OVPrefFlag::RoadsterMarker})
      prefs.turnOff(f);
    shell.frames(2);

    OVStatusStateViewController& icons = OVStatusManager::getObject().iconPanel();
    ovtest::ScreenFinger finger = shell.finger();
    ASSERT_TRUE(finger.tap(icons.button(OVStatusStateViewController::Tesla))) << "the icon is covered";
    shell.frames(6);
    ASSERT_TRUE(prefs.isOn(OVPrefFlag::RoadsterMarker)) << "the tap turned the marker on";
    OVDelighterManager* marker = OVDelighterManager::getObject(false);
    ASSERT_NE(marker, nullptr);
    const ov::Image with = shell.picture();
    const Visual visual = OVSkyviewES2::getObject().visual();
    prefs.turnOff(OVPrefFlag::RoadsterMarker);
    shell.frames(1);
    const ov::Image without = shell.picture();
    if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) {
      with.savePNG(std::string(dir) + "/marker_" + std::to_string(win.w) + "_on.png");
      without.savePNG(std::string(dir) + "/marker_" + std::to_string(win.w) + "_off.png");
    }

    // The rectangle's corners, and the centre, on the screen.
    const double* c = marker->corners();
    double sx[4], sy[4], mx = 0, my = 0;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(project(visual, c + 3 * i, sx[i], sy[i], with.width, with.height));
      mx += sx[i] / 4;
      my += sy[i] / 4;
    }
    ASSERT_GT(std::hypot(sx[0] - sx[3], sy[0] - sy[3]), 30) << "the marker is too small to look at";
    // The car at the middle is lit; a patch at each corner, a tenth of the
    // way in, is not.
    int lit = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -12; dx <= 12; ++dx)
        lit = std::max(lit, brightest(with, static_cast<int>(mx) + dx, static_cast<int>(my) + dy) -
                                brightest(without, static_cast<int>(mx) + dx, static_cast<int>(my) + dy));
    EXPECT_GT(lit, 60) << "the car at the middle";
    for (int i = 0; i < 4; ++i) {
      const int x = static_cast<int>(sx[i] + 0.1 * (mx - sx[i])), y = static_cast<int>(sy[i] + 0.1 * (my - sy[i]));
      if (x < 2 || y < 2 || x >= with.width - 2 || y >= with.height - 2) continue;
      int most = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          most = std::max(most, brightest(with, x + dx, y + dy) - brightest(without, x + dx, y + dy));
      EXPECT_LE(most, 8) << "corner " << i << " at " << x << ", " << y << " lit by " << most << " levels";
    }
  }
}
