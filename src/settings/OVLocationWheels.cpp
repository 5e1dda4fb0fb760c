/*
 * Converts between an angle and wheel rows with the same cycle lengths both ways, so the two
 * functions undo each other to the whole minute.
 */
#include "settings/OVLocationWheels.h"

#include <algorithm>
#include <cmath>

#include "astro/OVUtilsAngle.h"

namespace OVLocationWheels {

OVLocationWheelRows rowsFor(double degrees, bool longitude) {
  const int values = degreeValues(longitude), end = values - 1;
  if (!std::isfinite(degrees)) degrees = 0;
  const double magnitude = std::min(std::fabs(degrees), static_cast<double>(end));
  const long totalMinutes = OVUtilsAngle::wholeArcMinutes(magnitude);
  int whole = static_cast<int>(totalMinutes / 60), minutes = static_cast<int>(totalMinutes % 60);
  OVLocationWheelRows rows;
  // On latitude, -33.5 gives rows 33 + 182 = 215, 30 + 120 = 150 and 1, which valueOf turns back
  // into -33.5.
  rows.degrees = whole + values * (kCycles / 2);
  rows.minutes = minutes + kMinuteRows / 2;
  rows.hemisphere = degrees < 0 ? 1 : 0;  // as the panel's text: 0 00' W for a hair west
  return rows;
}

double valueOf(const OVLocationWheelRows& rows, bool longitude) {
  const int values = degreeValues(longitude);
  const int whole = ((rows.degrees % values) + values) % values;
  const int minutes = ((rows.minutes % 60) + 60) % 60;
  // At 90 degrees with 30 minutes the sum 90.5 is cut to 90.
  const double magnitude = std::min(whole + minutes / 60.0, static_cast<double>(values - 1));
  // Keeps a south or west zero from becoming -0.0.
  if (magnitude == 0) return 0;
  return rows.hemisphere == 1 ? -magnitude : magnitude;
}

}  // namespace OVLocationWheels
