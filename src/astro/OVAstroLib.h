#pragma once
// The engine's face for solar-system bodies: where each body is seen from the
// Earth, where it stands in the 3-D scene and how far it has turned, at the
// moment and for the observer the caller passes (as ERFA's routines take every
// input as an argument); and the sky's current Julian date, which the
// callers hold here and pass in. Bodies are named in lower case: "sun",
// "mercury" to "pluto", "earth", "moon" and the satellites (with their planet
// as parent).
// A parent of "" (none), "<none>" or "sun" means a body orbiting the Sun.
//
// Moments are Julian dates of universal time (`jd`): the theories run at
// jd + Delta T (dynamicalJulianDate), the prime meridians and sidereal time
// at jd. An observer (core/OVObserver.h) is geodetic latitude and longitude in
// radians, east positive, and height in metres; only the Moon's direction
// depends on it (topocentric), every other body's is geocentric.
// Angles are radians; scene distances millions of km (one astronomical unit
// is kKmPerAU million km); rotation angles of getHelioLocation degrees. The
// scene frame is y up: x = ecliptic x, y = ecliptic z, z = -ecliptic y.
// Main thread only.

#include <string>

#include "astro/Vec3D.h"
#include "core/OVObserver.h"

// Millions of km per astronomical unit (the single-precision 149.597870).
inline constexpr double kKmPerAU = 149.59786987304688;

// The sky's current Julian date (UT), the one date of the sky: the clock's
// tick sets it, and the sky view, the layers and the panes read it here and
// pass it to the functions below; none of the engine's functions reads it.
// 2452841.54 before the first tick. A date above 300,000,000 is a broken
// invariant.
void setJulianDate(double jd);
double getAstroJulianDate();

// Heliocentric ecliptic longitude and latitude, distance (millions of km) and
// prime-meridian angle (radians) of "sun", "mercury" to "pluto" and "earth" at
// `jd` (UT). Ecliptic and equinox of date. False for a name neither the
// theories nor the fallback table know; the outputs start at 0.
bool getPlanetLocation(const std::string& name, double& longitude, double& latitude, double& distance, double& rotation,
                       double jd);

// The position in the scene frame (heliocentric for a body orbiting the Sun,
// planetocentric for a satellite), the spherical coordinates of that vector
// and the rotation angle in degrees, at `jd` (UT); the Moon's (parent "earth")
// is its direction seen by `observer` times its geocentric distance. Always
// true; unknown bodies give zeros (an unknown satellite or parent a distance of
// 0.0001).
bool getHelioLocation(const std::string& name, const std::string& parent, Vec3D& position, double& longitude,
                      double& latitude, double& distance, double& rotation, double jd, const OVObserver& observer);

// The geocentric right ascension and declination of date of a planet, the
// Sun, a satellite (with its parent), or the Moon seen by `observer`, at `jd`
// (UT). Nothing is written for "earth", nor for a satellite of an unknown
// parent (false).
bool getEquLocation(const std::string& name, const std::string& parent, double& ra, double& dec, double jd,
                    const OVObserver& observer);

// The same with the distance from the Earth's centre in astronomical units
// (the Moon's direction is still the one seen by `observer`). False, with
// nothing written, for "earth" and for a satellite of an unknown parent.
bool getGeocentricLocation(const std::string& name, const std::string& parent, double& ra, double& dec,
                           double& distanceAU, double jd, const OVObserver& observer);

// The geocentric direction (right ascension and declination of date) of a
// body of the 3-D scene, from its scene position and the Earth's at `jd` (UT).
// False, with the outputs untouched, when there is no scene or no body of that
// name.
bool getEquLocationOfSceneBody(const std::string& name, double& ra, double& dec, double jd);

// A point of the scene frame: x = r cos b cos a, y = r sin b, z = -r cos b sin a.
void sphericalToXYZ(double& x, double& y, double& z, double a, double b, double r);

// Kepler orbits (e < 1). The iteration is bounded, so a NaN or an eccentricity
// out of range ends with a NaN rather than a hang.
void solveKepler(double& trueAnomaly, double& radius, double meanAnomaly, double eccentricity, double q);
// Position on the orbit in the frame of its reference plane; omega is the
// argument of periapsis, node the longitude of the ascending node.
void orbitToXYZ(double& x, double& y, double& z, double q, double e, double i, double omega, double node,
                double meanAnomaly);
