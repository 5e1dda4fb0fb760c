#pragma once
// The per-view record of matrices through which the frame loop hands the
// camera of the view being drawn to every layer. OVViewMatrixBuilder fills
// it for the main view, each stereo eye and the picture-in-picture; layers
// only read it.
//
// Matrices are MATRIXD, column-major (element (r, c) at f[4c + r]); in A x B
// the matrix B acts first on a point. Symbols:
//   R   the az/el rotation of the look angle
//   L   the observer's latitude and sidereal-time rotation (local horizon)
//   Rc  R x L in the local-horizon frame, R in the other frames
//   T   the translation (the negated camera position, the hover push-back,
//       or a stereo eye's translation)
//   C   the translation that brings a hover target to the origin
//   V   Rc x T (T x R x C in hover mode)
//   P   the projection
//   E   rotation about x by the obliquity, equatorial to ecliptic; E2 its inverse
//   D   the diurnal matrix (the identity)
//   Pr  the precession J2000 -> date of the frame's Julian date, scene frame
//
// Which layer reads what: sky-sphere layers of date (grids, the celestial
// equator, comets, meteor radiants) use `projection` with
// `celestialModelview`; layers of J2000 catalogue data (stars,
// constellations, asterisms, deep sky, the Milky Way, sky images and their
// pick sources) use `projection` with `catalogueModelview`, or
// `catalogueMVP`; horizon-fixed layers use `azElRotation`; the ecliptic line
// uses `eclipticModelview`; the 3-D bodies use `modelviewProjection` in
// spaceflight and `eclipticToEquatorMVP` outside it.

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"

struct Visual {
  // Distance along the view axis to the hover target of the last hover view
  // (minus the target distance); -0.2 until a hover view has been drawn.
  double hoverDistance = 0;
  // Camera position the 3-D bodies light with; the frame loop leaves it at
  // zero, a shadow pass sets it in its own record.
  Vec3D cameraPosition;

  MATRIXD modelview{};             // V
  MATRIXD modelviewProjection{};   // P x V
  MATRIXD equatorToEclipticMVP{};  // P x Rc x E x T
  MATRIXD eclipticToEquatorMVP{};  // P x Rc x E2 x T: scene (ecliptic) coordinates on a planetarium screen
  MATRIXD latLongDiurnal{};        // L; written in the local-horizon frame only
  MATRIXD diurnal{};               // D
  MATRIXD translation{};           // T
  MATRIXD eclipticDiurnalMVP{};    // P x R x D x E2 x T; written in the ecliptic frame only
  MATRIXD projection{};            // P
  MATRIXD eclipticModelview{};     // celestialModelview x E2: ecliptic coordinates (ecliptic grid and line)
  // Equatorial sky coordinates of date: Rc in the local-horizon and
  // celestial-equator frames, Rc x E in the ecliptic frame. Never a
  // translation: the sky stays centred on the eye wherever the camera is
  // (on the Earth, in spaceflight, hovering, in a stereo eye).
  MATRIXD celestialModelview{};
  MATRIXD equatorToEclipticCopy{};  // E
  MATRIXD eclipticToEquatorCopy{};  // E2
  MATRIXD frameObliquity{};         // E2 in the local-horizon and celestial-equator frames, E in the ecliptic frame
  MATRIXD cumulativeRotation{};     // Rc
  MATRIXD azElRotation{};           // R: things fixed to the observer's horizon
  MATRIXD equatorToEcliptic{};      // E
  MATRIXD eclipticToEquator{};      // E2

  // J2000 sky coordinates (the catalogues): celestialModelview x Pr, and
  // P x that.
  MATRIXD catalogueModelview{};
  MATRIXD catalogueMVP{};
  // The Julian date Pr was made for.
  double precessionJulianDate = 0;
};
