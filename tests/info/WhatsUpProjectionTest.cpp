// The flat horizon charts' projections and the mini window's look-angle
// model: hemispheres (the equator counts as south), the seam, the scales,
// the circle's floor of 10 points.

#include <gtest/gtest.h>

#include "info/LookAngleModel.h"
#include "info/OVWhatsUpProjection.h"
#include "info/UserData.h"
#include "info/WhatsUpFixture.h"

using namespace wutest;

// Runs tables of worked points through three mappings from azimuth and elevation to window points:
// the free chart and mini functions, UserData's window and side points, and LookAngleModel's
// offsets. The free functions take the latitude as an argument, while windowPoint depends on the
// shared southern flag, which has to be set before the call. The model tests place the sky, aim
// the fake view and post a tick, and only then read the model's fields.
TEST(WhatsUpProjection, ChartAndMiniPoints) {
  struct Case {
    const char* what;
    bool mini;
    double azDeg, elDeg, lat, x, y;
  };
  const double horizon = 768.0 * 95 / 135;
  // Chart rows follow y = (95 - elevation) / 135 * 768 and mini rows y = (90 - elevation) / 120 *
  // 200, so 30 degrees up gives 60 / 120 * 200 = 100. Southern rows add 180 degrees and wrap only
  // past 360: 270 becomes 450, then 90, and x = 90 / 360 * 1024 = 256.
  const Case cases[] = {
      {"north: azimuth 0 at the left edge", false, 0, 0, 40, 0, horizon},
      {"north: south in the middle, +95 on the top edge", false, 180, 95, 40, 512, 0},
      {"-40 on the bottom edge", false, 90, -40, 40, 256, 768},
      {"latitude 0 is south: azimuth 0 in the middle", false, 0, 0, 0, 512, horizon},
      {"south: 180 + 180 stays 360, the right edge", false, 180, 0, -30, 1024, horizon},
      {"south: 270 wraps to 90", false, 270, 0, -30, 256, horizon},
      {"mini north: east at (100, 150)", true, 90, 0, 40, 100, 150},
      {"mini south: east at (300, 150)", true, 90, 0, -40, 300, 150},
      {"mini: 30 degrees at y 100", true, 0, 30, 40, 0, 100},
      {"mini: zenith on the top edge, -30 on the bottom", true, 0, 90, 40, 0, 0},
      {"mini: -30 on the bottom edge", true, 0, -30, 40, 0, 200},
      {"mini latitude 0: azimuth 0 in the middle", true, 0, 0, 0, 200, 150},
      {"mini south: azimuth 180 at x = W", true, 180, 0, -10, 400, 150},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    if (c.mini) {
      whatsup::miniPoint(c.azDeg * kRadiansPerDegree, c.elDeg * kRadiansPerDegree,
                         static_cast<float>(c.lat * kRadiansPerDegree), 400, 200, x, y);
    } else {
      whatsup::chartPoint(c.azDeg * kRadiansPerDegree, c.elDeg * kRadiansPerDegree, c.lat * kRadiansPerDegree, 1024,
                          768, x, y);
    }
    EXPECT_NEAR(x, c.x, 1e-3) << c.what;
    EXPECT_NEAR(y, c.y, 1e-3) << c.what;
  }
}

TEST(WhatsUpProjection, WindowAndSidePoints) {
  UserData u(400, 200);
  struct Case {
    const char* what;
    bool south;
    double az, el, dy, x, y;
  };
  // The expected values repeat the rounded constants 3.14159, 57.3 and 57.29, because exact ones
  // would miss the 1e-3 tolerance. In the wrapping row, 7.86059 * 400 / 360 * 57.3 is about
  // 500.46, which leaves 100.46 after taking off one width.
  const Case cases[] = {
      {"north: azimuth 0 at x 0, horizon at 0.75 H", false, 0, 0, 0, 0, 150},
      {"south: azimuth 0 near W/2", true, 0, 0, 0, 3.14159 * 400 / 360 * 57.3, 150},
      {"0.52 rad about 100.3", false, 0, 0.52, 0, 0, 150 - 57.29 * 0.52 * 200 / 120},
      {"1.04 rad about 50.7", false, 0, 1.04, 0, 0, 150 - 57.29 * 1.04 * 200 / 120},
      {"dy moves down", false, 0, 0, 7, 0, 157},
      {"north: due east", false, 1.5708, 0, 0, 1.5708 * 400 / 360 * 57.3, 150},
      {"south: due west wraps to the left half", true, 4.719, 0, 0,
       std::fmod((4.719 + 3.14159) * 400 / 360 * 57.3, 400), 150},
  };
  for (const Case& c : cases) {
    setSouthernView(c.south);
    const ov::kit::Point p = u.windowPoint(c.az, c.el, c.dy);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.what;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.what;
  }
  // This plain TEST has no fixture to restore the flag, so a southern last row would otherwise
  // leak into later tests.
  setSouthernView(false);
  const double y30 = u.windowPoint(0, 0.524, 0).y;
  struct Side {
    WindowSide side;
    double offset, el, x, y;
  };
  // Offsets count from the named edge, positive to the right or down: right -17 gives 400 - 17 =
  // 383, bottom 3 gives 200 + 3 = 203. Elevation sets y only for the left and right sides.
  const Side sides[] = {{WindowSide::right, -17, 0.524, 383, y30},
                        {WindowSide::left, 5, 0.524, 5, y30},
                        {WindowSide::bottom, 3, 0.524, 0, 203},
                        {WindowSide::top, 4, 0.524, 0, 4}};
  for (const Side& s : sides) {
    const ov::kit::Point p = u.sidePoint(s.side, s.offset, s.el);
    EXPECT_NEAR(p.x, s.x, 1e-3) << static_cast<int>(s.side);
    EXPECT_NEAR(p.y, s.y, 1e-3) << static_cast<int>(s.side);
  }
}

class LookAngleTest : public WhatsUpTest {};

TEST_F(LookAngleTest, OffsetsFloorAndHemispheres) {
  struct Case {
    const char* what;
    double lat, azDeg, elDeg, fov;
    double dx, dy, diameter;
    bool south;
  };
  const double el0 = 100 - 50;  // 0.5 H - 30 (H / 120) at elevation 0
  // dx and dy are offsets from the window's centre (200, 100), not positions. At 200 degrees in
  // the south, x would be 200 + 222.24 = 422.24, so one width comes off and dx is about -177.76.
  const Case cases[] = {
      {"north, due south: the centre", 40, 180, 0, 1, 180 * kRadiansPerDegree * 57.3 / 360 * 400 - 200, el0,
       57.29 / 360 * 400, false},
      {"north, due east: (100, 150)", 40, 90, 0, 1, 90 * kRadiansPerDegree * 57.3 / 360 * 400 - 200, el0,
       57.29 / 360 * 400, false},
      {"south, due north: the centre", -33, 0, 0, 1, 0, el0, 57.29 / 360 * 400, true},
      {"equator is south", 0, 0, 0, 1, 0, el0, 57.29 / 360 * 400, true},
      {"south, 200 degrees wraps to the left", -33, 200, 0, 1, 3.4906585 * 57.3 / 360 * 400 - 400, el0,
       57.29 / 360 * 400, true},
      {"30 degrees up", 40, 180, 30, 1, 180 * kRadiansPerDegree * 57.3 / 360 * 400 - 200,
       el0 - 57.29 * 30 * kRadiansPerDegree * 200 / 120, 57.29 / 360 * 400, false},
      {"a tiny field of view is drawn 10 wide", 40, 180, 0, 0.001, 180 * kRadiansPerDegree * 57.3 / 360 * 400 - 200,
       el0, 10, false},
  };
  for (const Case& c : cases) {
    setSky(c.lat, 0, kJ2000);
    aim(c.azDeg, c.elDeg, c.fov);
    // Built anew for each row and never started by hand: construction alone makes it respond to
    // the tick.
    LookAngleModel model;
    tick();
    EXPECT_NEAR(model.AZScaledToWindow, c.dx, 1e-6) << c.what;
    EXPECT_NEAR(model.ElScaledToWindow, c.dy, 1e-6) << c.what;
    EXPECT_NEAR(model.FOVScaledDiameterToWindow, c.diameter, 1e-6) << c.what;
    EXPECT_EQ(isSouthernView(), c.south) << c.what;
  }
  // (100, 150) for a view due east from the north, within a hundredth of a point.
  setSky(40, 0, kJ2000);
  aim(90, 0);
  LookAngleModel model;
  tick();
  // The looser x tolerance absorbs the rounded 57.3: a quarter turn lands at about 100.007, while
  // y at elevation 0 has no such error.
  EXPECT_NEAR(200 + model.AZScaledToWindow, 100, 0.02);
  EXPECT_NEAR(100 + model.ElScaledToWindow, 150, 1e-9);
}

TEST_F(LookAngleTest, NoViewpointFallsBackToTheFloor) {
  LookAngleModel model;
  tick();
  // The fake view still writes its field of view of 1 while returning false, so -1 shows that the
  // model doesn't take that number as valid.
  EXPECT_EQ(model.FOVRadians, -1);
  EXPECT_EQ(model.FOVScaledDiameterToWindow, 10);
}

TEST_F(LookAngleTest, CounterStartStopAndOneObservation) {
  aim(10, 10);
  LookAngleModel model;
  int changes = 0;
  auto subscription = model.subscribe([&] { ++changes; });
  model.start();  // already observing: still one update a tick
  tick();
  tick();
  EXPECT_EQ(model.counter, 2);
  EXPECT_EQ(changes, 2);
  model.stop();
  // Stopping clears the count as well as ending the updates, so the count after a restart begins
  // again from 1.
  EXPECT_EQ(model.counter, 0);
  tick();
  EXPECT_EQ(model.counter, 0);
  model.start();
  tick();
  EXPECT_EQ(model.counter, 1);
}
