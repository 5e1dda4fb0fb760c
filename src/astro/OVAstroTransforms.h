#pragma once
// Coordinate arithmetic of the engine: horizontal, equatorial and ecliptic
// systems, spherical and Cartesian coordinates, the topocentric correction
// and the unprojection of a screen point into a sky direction.
//
// Angles are radians. The z-up Cartesian frame of a spherical system has x
// toward longitude 0, y toward longitude pi/2 and z toward the pole; the
// scene frame (y up) has scene x = x, scene y = z, scene z = -y.

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"

// Radius of the sky sphere in scene units.
inline constexpr double kSkySphereRadius = 23936.0;

// x reduced into [0, 2 pi) (2 pi = 6.283185307).
double normalizeAngle(double x);
// Great-circle angle between two directions.
double angularSeparation(double ra1, double dec1, double ra2, double dec2);
// The angle of the point (x, y) from +x toward +y, never negative; the
// fourth quadrant is reduced with the single-precision 2 pi. `angle` is the
// arc tangent the caller took of y / x and is not needed.
double fixQuadrant(double angle, double x, double y);

// Elevation and azimuth (north through east) of hour angle `ha`, declination
// `dec` at latitude `lat`; true when the elevation is >= 0.
bool equatorialToHorizontal(double& el, double& az, double ha, double lat, double dec);
// Right ascension and declination of date of azimuth `az`, elevation `el` at
// latitude `lat`, for the local sidereal time `lst` (radians).
void horizontalToEquatorial(double& ra, double& dec, double lat, double az, double el, double lst);
// Ecliptic of date (T Julian centuries from 1900.0) to equatorial, with the
// obliquity of date and the nutation in obliquity.
void eclipticToEquatorial(double& ra, double& dec, double T, double beta, double lambda);
// Equatorial to ecliptic at the fixed J2000 obliquity. The longitude comes
// back measured clockwise (2 pi minus the ecliptic longitude), as the
// spaceflight coordinates of the viewpoints use it.
void equatorialToEcliptic(double& longitude, double& latitude, double ra, double dec);

// (a, b, r) to the z-up frame.
void sphericalToCartesian(double& x, double& y, double& z, double a, double b, double r);
// From the z-up frame: distance, longitude in [0, 2 pi) and, when `dec` is
// given, latitude. A zero vector counts as (0.0001, 0, 0).
void xyzToRADec(double& r, double& ra, double* dec, double x, double y, double z);
// From the scene frame: longitude = the angle of (x, -z), latitude =
// asin(y / r), or asin(-y / r) with `negate`. A zero vector counts as
// (0.0001, 0, 0).
void xyzToSpherical(double& r, double& longitude, double* latitude, bool negate, double x, double y, double z);

// Parallax corrections (degrees, to be added) of right ascension `raDeg` and
// declination `decDeg` for an observer at latitude `latDeg` and `height`
// metres, a body at `distanceAU`, at the observer's local sidereal time `lst`
// (radians). `longDeg` is carried for callers: the sidereal time already
// holds it.
void getTopocentricCorrection(double raDeg, double decDeg, double latDeg, double longDeg, double& dRA, double& dDec,
                              double distanceAU, double height, double lst);

// The sky direction under the screen point (sx, sy) of the stored screen size,
// as a point at distance 23936 in the z-up frame.
void unprojectScreenPoint(const MATRIXD& modelview, const MATRIXD& projection, double& x, double& y, double& z,
                          double sx, double sy);
