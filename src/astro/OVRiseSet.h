#pragma once
// When a fixed direction of the sky (right ascension and declination of date)
// crosses the horizon on a date at a place, with 34' of refraction. The text
// forms for the current place live in OVUtilsAngle (getRiseSetFormatted).

#include "core/Date_str.h"

// The rise returned when the direction never sets, and when it never rises.
inline constexpr double kRiseAlwaysVisible = 1000.0;
inline constexpr double kRiseNeverVisible = -1000.0;

// Rise and set in hours of universal time in [0, 24) on the record's date and
// their azimuths (radians, north through east), for latitude `lat` and
// longitude `longitude` (radians, east positive). A direction that does not
// cross the horizon gives rise = kRiseAlwaysVisible or kRiseNeverVisible with
// set and azimuths 0. True when the rise is not 0.
bool getRiseSet(const Date_str& date, double& rise, double& set, double& riseAzimuth, double& setAzimuth, double lat,
                double longitude, double ra, double dec);
