// J2000 to date precession against ERFA's IAU 1976 matrix.

#include "astro/OVPrecession.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "astro/OVAstroLib.h"

namespace {

// From the year 1600 to 2400, J2000 itself included.
const double kDates[] = {2305447.5, 2415020.5, 2451545.0, 2460676.5, 2488069.5, 2597641.5};

}  // namespace

TEST(Precession, MatrixMatchesErfaPmat76) {
  for (double jd : kDates) {
    double oracle[3][3];
    eraPmat76(jd, 0.0, oracle);
    MATRIX3D r;
    precessionMatrixJ2000ToDate(r, jd);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) EXPECT_NEAR(r[3 * row + col], oracle[row][col], 1e-13) << jd;
  }
}

TEST(Precession, SkyPointsAndCoordinatesAgreeWithErfa) {
  struct Star {
    double ra, dec;
  };
  // Near the pole, on the equinox, south, and just below 2 pi.
  const Star stars[] = {{0.6624, 1.5580}, {0.0, 0.0}, {4.0, -1.0}, {6.2830, 0.3}, {1.7674, -0.2917}};
  for (double jd : kDates) {
    double p[3][3];
    eraPmat76(jd, 0.0, p);
    MATRIXD scene;
    precessionMatrixJ2000ToDateD(scene, jd);
    for (const Star& s : stars) {
      double v[3], w[3], ra = 0, dec = 0;
      eraS2c(s.ra, s.dec, v);
      eraRxp(p, v, w);
      eraC2s(w, &ra, &dec);
      ra = eraAnp(ra);

      double ourRa = s.ra, ourDec = s.dec;
      precessJ2000ToDate(ourRa, ourDec, jd);
      EXPECT_NEAR(std::remainder(ourRa - ra, 2 * M_PI), 0.0, 1e-11) << jd << " " << s.ra;
      EXPECT_GE(ourRa, 0.0);
      EXPECT_LT(ourRa, 2 * M_PI);
      EXPECT_NEAR(ourDec, dec, 1e-11) << jd << " " << s.ra;

      // A J2000 point of the sky sphere lands on the point of date.
      double in[4] = {0, 0, 0, 1}, expected[3];
      sphericalToXYZ(in[0], in[1], in[2], s.ra, s.dec, 23936.0);
      sphericalToXYZ(expected[0], expected[1], expected[2], ra, dec, 23936.0);
      matrixTransformVectorD(in, in, scene);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(in[i], expected[i], 1e-7) << jd << " " << s.ra << " axis " << i;
      EXPECT_EQ(in[3], 1.0);
    }
  }
}
