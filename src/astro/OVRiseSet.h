#pragma once
// When a fixed direction of the sky (right ascension and declination of date)
// crosses the horizon on a date at a place: when its centre stands at a
// standard altitude below the geometric horizon. The text forms live in
// OVUtilsAngle (getRiseSetFormatted).

#include <cmath>
#include <functional>
#include <string_view>

#include "astro/Units.h"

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

// The start of the calendar day that holds the moment `jd` (a Julian date of
// universal time) on the clocks of the program's time zone: that day's local
// midnight as a Julian date of universal time, with the offset in force then
// (a midnight that a clock change skips starts the day at the time after the
// jump). Rise and set are given for this day: the events a user reads as
// today's.
double localDayStart(double jd);

// The end of the user's day that starts at `dayStart` (localDayStart's): the
// next local midnight, 23, 24 or 25 hours on as the zone's clocks change.
double localDayEnd(double dayStart);

// The rise and set of a day: hours after its start, each NAN when the day
// has none (the body crosses the horizon on other days). A body that stays
// above or below the horizon the whole day gives rise = kRiseAlwaysVisible
// or kRiseNeverVisible and set NAN.
struct DayRiseSet {
  double rise = NAN, set = NAN;
};

// The first rise and the first set in [dayStart, dayEnd) (Julian dates of
// universal time) of a body whose place of date moves: `placeAt` gives its
// right ascension and declination (radians) at a Julian date of universal
// time, false when it has none. The times are those at which it stands at
// `altitude` (its standard altitude, radians) for latitude `lat` and
// longitude `longitude` (radians, east positive), to a second. The sky is
// looked at every half hour, and where the body turns near the horizon
// between looks (it grazes it: above or below for minutes, around the
// first and last days of the midnight sun and the polar night) the turn
// itself is looked at, so such a rise and set are found too.
DayRiseSet getRiseSetInDay(double dayStart, double dayEnd, double lat, double longitude, double altitude,
                           const std::function<bool(double jd, double& ra, double& dec)>& placeAt);

// Rise and set in hours after `dayStart` (a Julian date of universal time: the
// day's start, such as localDayStart's, or 0h UT for a day of universal time)
// in [0, 24): the first times after it that the direction stands at
// `altitude`, and their azimuths (radians, north through east), for latitude
// `lat` and longitude `longitude` (radians, east positive). A direction that
// does not cross the horizon gives rise = kRiseAlwaysVisible or
// kRiseNeverVisible with set and azimuths 0. `altitude` is the standard
// altitude (radians) of the direction at its rise and set. True when the rise
// is not 0.
bool getRiseSet(double dayStart, double& rise, double& set, double& riseAzimuth, double& setAzimuth, double lat,
                double longitude, double ra, double dec, double altitude = kStarRiseAltitude);
