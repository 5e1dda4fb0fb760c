#pragma once
// A direction on the sky as right ascension and declination (radians), with
// its equator and equinox in the type, so that a place of one frame handed
// where the other is wanted fails to compile:
// - J2000RaDec: the mean equator and equinox of J2000.0, as the catalogues
//   (stars, deep sky, constellations) and command URLs give places;
// - OfDateRaDec: the mean equator and equinox of the sky's date, in which the
//   sky is drawn and aimed at, the bodies are placed and sidereal time holds.
// The one becomes the other only through precession (precessToDate in
// astro/OVPrecession.h). Both live here, below astro, because the core
// names them in what it asks of the sky view.

struct J2000RaDec {
  double ra = 0;
  double dec = 0;
};

struct OfDateRaDec {
  double ra = 0;
  double dec = 0;
};
