#pragma once
// Angle operations the screens call: text forms of angles and coordinates,
// and horizontal/equatorial conversions for the local sidereal time and the
// latitude the caller passes. An angle that is not finite or beyond one turn
// either way shows as a placeholder of the text's shape ("--h--m", "--˚--'").

#include <string>

#include "astro/OVRiseSet.h"
#include "core/Date_str.h"
#include "core/OVObserver.h"
#include "platform/foundation/Value.h"

class OVUtilsAngle {
 public:
  // The whole minutes of arc in |degrees| (degrees of any frame): truncated,
  // as sexagesimal texts show an angle, except that an angle within 0.01'
  // (0.6") below a minute counts as that minute, because places and angles
  // are stored as single-precision radians, which may land just under the
  // minute they were set to. Not finite: 0. Every text of degrees and minutes
  // (the texts below, the location wheels) shows an angle by this rule.
  static long wholeArcMinutes(double degrees);
  // "28˚38'" / "-28˚38'" (the mark is U+02DA).
  static std::string radsToDDMM(float radians);
  // "28˚38'52.4\"" / "-28˚38'52.4\""
  static std::string radsToDDMMSS(float radians);
  // "28˚38'S, 114˚35'E"
  static std::string latLongString(float lat, float longt);
  // "12h00m00s" with seconds, "12h00m" without.
  static std::string RARADSToString(float radians, bool useSeconds);
  // The same in double precision; seconds when `useSeconds` is not 0.
  static std::string RARADSToStringTest(double radians, double useSeconds);
  // "12h00m / 28˚38'"
  static std::string getRADecFormatted(double ra, double dec);
  // The same as fixQuadrant.
  static double adjustQuadrantRads(double angle, double x, double y);

  // Azimuth (north through east) and elevation of (ra, dec) of date for the
  // local sidereal time `lst` and geodetic latitude `latitude` (all radians);
  // true when above the horizon.
  static bool getAzEl(double ra, double dec, double& az, double& el, double lst, double latitude);
  // Right ascension and declination of date of (az, el) for the local
  // sidereal time `lst` and latitude `latitude` (radians).
  static void getRADec(double az, double el, double& ra, double& dec, double lst, double latitude);
  // The right ascension and declination of date the main view looks at,
  // whatever its frame of reference; the integer is not used. Nothing is
  // written without a viewpoint.
  static void getRADecNew(int unused, double& ra, double& dec);
  // The main view's heading and altitude (the azimuth and elevation on the
  // Earth) and the right ascension and declination of date there. Nothing
  // is written without a viewpoint.
  static void getLookAngle(double& az, double& el, double& ra, double& dec);

  // Rise and set texts (local clock times) of the day starting at `dayStart`
  // (a Julian date of universal time; the user's day is localDayStart's of the
  // sky date) for `observer` (its latitude and longitude) of the direction
  // (ra, dec) of date in radians; defined with the rise and set computation
  // ("n/a" for an event after the day's end, localDayEnd). `altitude`: the
  // standard altitude (radians) at the rise and set, a star's (-34') unless
  // given (the Sun's: kSunRiseAltitude).
  static void getRiseSetFormatted(double dayStart, const OVObserver& observer, double ra, double dec,
                                  std::string& riseString, std::string& setString, float* riseTime, float* setTime,
                                  double altitude = kStarRiseAltitude);
  // The texts of a day's rise and set (hours after `dayStart`, as
  // getRiseSetInDay gives them): "n/a" for an event the day does not have
  // (its time left as it was), the always or never visible text with a set of
  // "n/a" for a body that does not cross the horizon that day.
  static void getRiseSetFormatted(double dayStart, const DayRiseSet& events, std::string& riseString,
                                  std::string& setString, float* riseTime, float* setTime);
  // The same for the record's "ra" and "dec" (radians of date), written to its
  // "rise_set_formatted".
  static void getRiseSetFormatted(ov::Dict& record, double dayStart, const OVObserver& observer);
  // The one rise-and-set text of the screens: "rise / set", or the rise text
  // alone when it says always or never visible (the set then "n/a").
  static std::string riseSetText(const std::string& rise, const std::string& set);
};
