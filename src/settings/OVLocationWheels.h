#pragma once
// The latitude and longitude wheels of the location screen: degrees, minutes
// and hemisphere, long repeating wheels whose row values are the row reduced
// by a modulus. The degree wheels reach 90 (latitude) and 180 (longitude);
// 0 reads north and east; what the wheels show is what is stored.

struct OVLocationWheelRows {
  int degrees = 0, minutes = 0, hemisphere = 0;  // hemisphere 0 north/east, 1 south/west
  bool operator==(const OVLocationWheelRows&) const = default;
};

namespace OVLocationWheels {

constexpr int kLatitudeDegreeValues = 91;    // 0..90
constexpr int kLongitudeDegreeValues = 181;  // 0..180
constexpr int kCycles = 4;
constexpr int kLatitudeDegreeRows = kLatitudeDegreeValues * kCycles;
constexpr int kLongitudeDegreeRows = kLongitudeDegreeValues * kCycles;
constexpr int kMinuteRows = 240;

inline int degreeValues(bool longitude) { return longitude ? kLongitudeDegreeValues : kLatitudeDegreeValues; }

// The rows showing an angle in degrees (its whole minutes, as every text of
// degrees and minutes shows it: OVUtilsAngle::wholeArcMinutes; in the middle
// cycles of the wheels); beyond the wheel's end, its end.
OVLocationWheelRows rowsFor(double degrees, bool longitude);
// The angle the rows show, in degrees; past 90 (or 180) degrees, that end.
double valueOf(const OVLocationWheelRows& rows, bool longitude);

}  // namespace OVLocationWheels
