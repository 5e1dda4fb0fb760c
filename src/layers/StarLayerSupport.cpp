#include "layers/StarLayerSupport.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "core/OVViewpointQueries.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/TextureLoader.h"

uint32_t loadTexture(const std::string& imageName, int unit) {
  const std::string file = ov::Paths::resourcePath(imageName);
  const bool path = !file.empty();
  OV_ASSERT(path);
  const auto info = ov::TextureLoader::mipmappedTextureWithContentsOfFile(file);
  if (!info) return 0;
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, info->name);
  glActiveTexture(GL_TEXTURE0);
  return info->name;
}

void viewDirectionInCatalogueAxes(const MATRIXD& modelview, double direction[3]) {
  // Eye -z in world coordinates is minus the third row of the rotation.
  const double* f = modelview.f;
  const double dx = -f[2], dy = -f[6], dz = -f[10];
  const double n = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double s = n > 0 ? 1 / n : 0;
  direction[0] = dx * s;
  direction[1] = -dz * s;
  direction[2] = dy * s;
}

MATRIXD lookAtCatalogueDirection(double ra, double dec) {  // offered
  // forward f (drawing axes), right r = f x up, true up u = r x f; rows r, u, -f
  const double f[3] = {std::cos(dec) * std::cos(ra), std::sin(dec), -std::cos(dec) * std::sin(ra)};
  double up[3] = {0, 1, 0};
  if (std::fabs(f[1]) > 0.99) up[0] = 1, up[1] = 0;
  double r[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
  const double n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  for (double& v : r) v /= n;
  const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  MATRIXD m;
  matrixIdentityD(m);
  for (int c = 0; c < 3; ++c) {
    m.f[4 * c + 0] = r[c];
    m.f[4 * c + 1] = u[c];
    m.f[4 * c + 2] = -f[c];
  }
  return m;
}

double viewHalfDiagonal(const MATRIXD& projection) {
  // Clip x and y of an eye point (u, v, -1) are M (u, v) with M the upper
  // left 2 x 2 (column-major); a screen corner (+-1, +-1) comes from M^-1.
  const double a = projection.f[0], b = projection.f[4], c = projection.f[1], d = projection.f[5];
  const double det = a * d - b * c;
  if (!(std::fabs(det) > 0) || projection.f[11] != -1) return M_PI;
  double widest = 0;
  for (double x : {-1.0, 1.0})
    for (double y : {-1.0, 1.0}) {
      const double u = (d * x - b * y) / det, v = (-c * x + a * y) / det;
      widest = std::max(widest, std::hypot(u, v));
    }
  return std::atan(widest);
}

bool currentFieldOfView(double& fov) {
  double az = 0, el = 0;
  return OVViewpointQueries::get().currentLookAngle(az, el, fov);
}
