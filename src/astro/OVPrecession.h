#pragma once
// Precession from the mean equator and equinox of J2000 to the mean equator
// and equinox of a date, in the IAU 1976 model (Lieske et al. 1977, A&A 58,
// 1: the angles zeta, z and theta from the fixed epoch J2000).
//
// The built-in catalogues (stars, deep sky, constellations, asterisms, the
// Milky Way) hold J2000 positions; sidereal time and the bodies are of date.
// A J2000 direction is turned by this rotation before it is drawn or aimed at
// with the sky of date.
//
// Dates are Julian dates. The model is defined in TT; the engine keeps UT,
// which differs from TT by about a minute, a difference that moves the
// result by far less than a milliarcsecond. Angles are radians.

#include "astro/MATRIXD.h"
#include "core/RaDec.h"

// The rotation r (row-major) with v_date = r * v_J2000 for directions in the
// z-up equatorial frame (x toward the equinox, z toward the pole).
void precessionMatrixJ2000ToDate(MATRIX3D& r, double jd);

// The same rotation acting on the scene frame (y up: scene x = x, scene
// y = z, scene z = -y), as a MATRIXD without translation: a J2000 point of
// the sky sphere placed with sphericalToXYZ becomes the point of date.
void precessionMatrixJ2000ToDateD(MATRIXD& m, double jd);

// Right ascension and declination of J2000 turned to the mean equator and
// equinox of the date; the right ascension comes back in [0, 2 pi).
void precessJ2000ToDate(double& ra, double& dec, double jd);

// The same for a typed place: the J2000 place as seen in the sky of the date.
OfDateRaDec precessToDate(J2000RaDec place, double jd);
