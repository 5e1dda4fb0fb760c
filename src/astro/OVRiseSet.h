#pragma once
// When a fixed direction of the sky (right ascension and declination of date)
// crosses the horizon on a date at a place: when its centre stands at a
// standard altitude below the geometric horizon. The text forms live in
// OVUtilsAngle (getRiseSetFormatted).

#include <string_view>

#include "astro/Units.h"
#include "core/Date_str.h"

// A point of light rises and sets with 34' of refraction at the horizon; the
// Sun's centre is 0.833 degree down when its upper limb touches the horizon
// (those 34' and the Sun's mean radius of 16').
inline constexpr double kStarRiseAltitude = -34.0 / 60 * kRadiansPerDegree;
inline constexpr double kSunRiseAltitude = -0.833 * kRadiansPerDegree;
// The standard altitude for a body by its search name ("sun"); a star's for
// any other.
double riseAltitudeOf(std::string_view body);

// The rise returned when the direction never sets, and when it never rises.
inline constexpr double kRiseAlwaysVisible = 1000.0;
inline constexpr double kRiseNeverVisible = -1000.0;

// Rise and set in hours of universal time in [0, 24) on the record's date and
// their azimuths (radians, north through east), for latitude `lat` and
// longitude `longitude` (radians, east positive). A direction that does not
// cross the horizon gives rise = kRiseAlwaysVisible or kRiseNeverVisible with
// set and azimuths 0. `altitude` is the standard altitude (radians) of the
// direction at its rise and set. True when the rise is not 0.
bool getRiseSet(const Date_str& date, double& rise, double& set, double& riseAzimuth, double& setAzimuth, double lat,
                double longitude, double ra, double dec, double altitude = kStarRiseAltitude);
