#pragma once
// The solar and lunar theories of the engine (low-precision series of the
// 1900.0 epoch), the nutation and the mean obliquity of the ecliptic.
// Angles are radians; the Sun's distance is in astronomical units and the
// Moon's in kilometres. T is Julian centuries from 1900.0,
// (JD - 2415020) / 36525.

#include "core/OVObserver.h"

// The Earth's heliocentric ecliptic longitude in [0, 2pi) (the Sun's geometric
// longitude plus pi) and the Earth-Sun distance in astronomical units.
void getSunLocation(double& longitude, double& radius, double jd);

// Newton's iteration on Kepler's equation E - e sin E = M, at most 20 steps.
// The eccentric anomaly comes back reduced by whole turns toward zero, the
// true anomaly in (-pi, pi].
void solveKeplerEquation(double& trueAnomaly, double& eccentricAnomaly, double meanAnomaly, double eccentricity);

// The Moon seen by `observer` (geodetic latitude and longitude in radians,
// east positive; height in metres) at `jd` (Julian date of universal time,
// which gives the observer's sidereal time; the theory itself is evaluated in
// dynamical time): topocentric right ascension and declination (radians) of
// the true equator and equinox of date, the position as that direction times
// the geocentric distance in kilometres in the equatorial scene frame
// (x = r cos dec cos ra, y = r sin dec, z = -r cos dec sin ra), and the
// rotation angle pi - W of the Moon's rotation model (radians).
void getMoonLocation(double& x, double& y, double& z, double& rotation, double& ra, double& dec, double jd,
                     const OVObserver& observer);

// Nutation in obliquity and in longitude (radians) for T centuries from 1900.0.
void getNutation(double& nutationInObliquity, double& nutationInLongitude, double T);

// Mean obliquity of the ecliptic (radians), the J2000 polynomial.
double eclipticObliquity(double jd);

// The Moon's phase at `jd` (UT) as an angle in [0, 2pi): its geocentric
// apparent ecliptic longitude less the Sun's, so 0 at new Moon, pi/2 at the
// first quarter, pi at full Moon and 3pi/2 at the last quarter, the moments
// the quarters are defined by.
double moonPhaseAngle(double jd);
