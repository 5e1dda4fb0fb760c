/*
 * Composes the rotation matrices that orient a body and applies them to vectors. Longer chains are
 * built in place from right to left, so the factor multiplied in last acts last on a point.
 */
#include "solar3d/CGLBodyMatrices.h"

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVPrecession.h"
#include "astro/Units.h"
#include "gfx/MATRIX.h"

namespace CGLBodyMatrices {

void product(MATRIXD& out, const MATRIXD& a, const MATRIXD& b) { matrixMultiplyD(out, a, b); }

void storageProduct(MATRIXD& out, const MATRIXD& a, const MATRIXD& b) { matrixMultiplyD(out, b, a); }  // offered

void axisRotation(MATRIXD& out, double ra, double dec) {
  MATRIXD y, z;
  // 360 - ra is a turn by minus ra. A pole at ra 0, dec 90 gives a full turn and no tilt, leaving
  // the y axis where it was.
  matrixRotateYD(y, (360 - ra) * kRadiansPerDegree);
  matrixRotateZD(z, (90 - dec) * kRadiansPerDegree);
  product(out, y, z);
}

void axisRotationOfDate(MATRIXD& out, double ra, double dec, double jd) {
  axisRotation(out, ra, dec);
  MATRIXD precession;
  precessionMatrixJ2000ToDateD(precession, jd);
  product(out, precession, out);
}

void tiltAxisDiurnal(MATRIXD& out, const MATRIXD& tilt, const MATRIXD& axis, double rotationDegrees) {
  MATRIXD d;
  matrixRotateYD(d, rotationDegrees * kRadiansPerDegree);
  // out holds axis x d before tilt is read, so out must not be the same matrix as tilt.
  product(out, axis, d);
  product(out, tilt, out);
}

void tiltAxisDiurnal(MATRIXD& out, const MATRIXD& tilt, double ra, double dec, double rotationDegrees) {  // offered
  MATRIXD axis;
  axisRotationOfDate(axis, ra, dec, getAstroJulianDate());
  tiltAxisDiurnal(out, tilt, axis, rotationDegrees);
}

Vec3D rotate(const MATRIXD& m, const Vec3D& v) {
  return {m.f[0] * v.x + m.f[4] * v.y + m.f[8] * v.z, m.f[1] * v.x + m.f[5] * v.y + m.f[9] * v.z,
          m.f[2] * v.x + m.f[6] * v.y + m.f[10] * v.z};
}

Vec3D transform(const MATRIXD& m, const Vec3D& v) {  // offered
  const Vec3D r = rotate(m, v);
  return {r.x + m.f[12], r.y + m.f[13], r.z + m.f[14]};
}

Vec3D normalised(const Vec3D& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged, since dividing by its length would give NaN.
  if (length == 0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace CGLBodyMatrices
