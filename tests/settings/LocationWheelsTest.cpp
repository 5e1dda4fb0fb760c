#include <gtest/gtest.h>

#include "settings/OVLocationWheels.h"

namespace LocWheels = OVLocationWheels;

TEST(LocationWheels, WhatTheWheelsShowIsWhatTheyRead) {
  struct Case {
    double degrees;
    bool longitude;
    int whole, minutes, hemisphere;  // what the wheels show
    double reads;
  } cases[] = {
      {40.5, false, 40, 30, 0, 40.5},
      {-74.0, true, 74, 0, 1, -74.0},
      {90.0, false, 90, 0, 0, 90.0},
      {-90.0, false, 90, 0, 1, -90.0},
      {180.0, true, 180, 0, 0, 180.0},
      {-180.0, true, 180, 0, 1, -180.0},
      {0.0, true, 0, 0, 0, 0.0},  // 0 reads east, not 0.01 degree west
      {-0.0, false, 0, 0, 0, 0.0},
      {-122.41942, true, 122, 25, 1, -(122 + 25 / 60.0)},  // whole minutes
      {51.4769, false, 51, 28, 0, 51 + 28 / 60.0},         // 28.6 minutes: 28, as the panel's text shows it
      {40.49999, false, 40, 30, 0, 40.5},                  // a float's radians back in degrees
      {95.0, false, 90, 0, 0, 90.0},                       // beyond the wheel: its end
  };
  for (const Case& c : cases) {
    const OVLocationWheelRows rows = LocWheels::rowsFor(c.degrees, c.longitude);
    const int values = LocWheels::degreeValues(c.longitude);
    EXPECT_EQ(rows.degrees % values, c.whole) << c.degrees;
    EXPECT_EQ(rows.minutes % 60, c.minutes) << c.degrees;
    EXPECT_EQ(rows.hemisphere, c.hemisphere) << c.degrees;
    EXPECT_GE(rows.degrees, values) << "a middle cycle, so the wheel turns both ways";
    EXPECT_LT(rows.degrees, LocWheels::kCycles * values - values);
    EXPECT_DOUBLE_EQ(LocWheels::valueOf(rows, c.longitude), c.reads) << c.degrees;
  }
}

TEST(LocationWheels, RowsReduceByTheirWheelsAndStopAtTheEnds) {
  struct Case {
    OVLocationWheelRows rows;
    bool longitude;
    double reads;
  } cases[] = {
      {{90 + 91 * 3, 30 + 180, 0}, false, 90.0},  // 90 degrees 30 minutes: the pole
      {{180 + 181, 59, 1}, true, -180.0},
      {{40 + 91 * 2, 30 + 60, 1}, false, -40.5},
      {{0, 0, 1}, false, 0.0},  // 0 south is 0
      {{181, 15, 0}, true, 0.25},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LocWheels::valueOf(c.rows, c.longitude), c.reads);
}
