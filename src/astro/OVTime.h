#pragma once
// The time base of the astronomy engine: calendar dates, Julian dates,
// Greenwich and local sidereal time, times of day as text, and stepping the
// sky date. Free functions of the moment they are given, with no state of
// their own and no reading of the clock (what asks for now or today is in
// OVTimeManager.h, the clock's owner); main thread.
//
// A Julian date counts days of universal time. Angles are radians; an
// observer's longitude is east positive.

#include <string>

#include "core/Date_str.h"
#include "platform/foundation/Value.h"

// 2 pi as the engine's reductions use it: the single-precision value widened.
inline constexpr double kTwoPiSingle = 6.2831854820251465;
// 2 pi as the theories reduce their own angles.
inline constexpr double kTwoPiTheory = 6.283185307;
inline constexpr double kHalfPi = 1.570796326794897;
// Radians per hour of time (pi / 12).
inline constexpr double kRadiansPerHour = 0.261799387799149;
// Julian dates of the epochs 1900.0 and J2000.
inline constexpr double kJD1900 = 2415020.0;
inline constexpr double kJD2000 = 2451545.0;

// ---- Conversions

// The Julian date of the record's calendar date and time of day (hour and
// minute; `sec` is not used). Gregorian calendar from 1582 October 15,
// Julian calendar before; astronomical year numbering.
double getJulianDate(const Date_str& record);
// Delta T = TT - UT in seconds at a Julian date of universal time: the
// polynomials of Espenak and Meeus (Five Millennium Canon of Solar Eclipses,
// 2006), fitted to the observed rotation of the Earth from -500 to 2005 and
// extrapolated beyond; a parabola in the year outside -500 to 2150. The
// theories of the Sun, the Moon and the planets run in dynamical time, the
// Earth's rotation (sidereal time) in universal time.
double deltaTSeconds(double jd);
// The Julian date of dynamical time (TT) of a Julian date of universal time.
double dynamicalJulianDate(double jd);
// The Julian date (UT) of a moment, seconds included.
double getJulianDateFromNSDate(ov::Date date);
// year..min, sec and gmt of the moment in GMT; the other fields stay as they
// are. (Of now: getGMTDateStr(record) in OVTimeManager.h.)
void getGMTDateStr(Date_str& record, ov::Date date);
// Days since January 0, 0h of the record's year (1 January 0h gives 1.0).
double getDaysFromStartOfYear(const Date_str& record);
// makeNSDate of the record's fields, seconds truncated.
ov::Date dateStrToNSDate(const Date_str& record);
// The moment of the given local calendar fields; out-of-range values carry
// (hour 24 is the next midnight, day 0 the last day of the month before).
ov::Date makeNSDate(int year, int month, int day, int hour, int minute, int second);
bool isLeapYear(int year);

// ---- Sidereal time

// Greenwich sidereal time, radians, for the record's date at `ut` hours UT.
double getGreenwichSiderealTime(const Date_str& record, double ut);
// Local sidereal time in [0, 2 pi) for the record's date and time (its gmt).
double getLocalSiderealTime(const Date_str& record, double longitude);
// The universal time in hours at which the Greenwich sidereal time `gst`
// (radians) falls on the record's date.
double siderealToUniversalTime(const Date_str& record, double gst);
// The same from a local sidereal time and minus the longitude.
double localSiderealToUniversalTime(const Date_str& record, double lst, double minusLongitude);

// ---- Angles and numbers

// Reduces into [0, 2 pi) (a negative multiple of 2 pi gives 2 pi).
void wrapAngle(double& angle);
// a - trunc(a / b) * b: the sign follows a.
double truncatedRemainder(double a, double b);
// a - b, plus 2 pi when negative (hour angles: sidereal time minus RA).
double angleDifference(double a, double b);

// ---- Text

// "13:59" with the 24-hour clock, else "1:59 pm" / "12:30 am".
std::string formatTimeOfDay(double hours);
void hoursToHMS(int& hours, int& minutes, int& seconds, double x);
// "1h30m"
std::string formatHoursMinutes(double hours);
// "15m00s"
std::string formatMinutesSeconds(double hours);
