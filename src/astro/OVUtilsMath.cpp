#include "astro/OVUtilsMath.h"

#include <cmath>

double OVUtilsMath::distPointToLine(const Vec3D& point, const Vec3D& LP0, const Vec3D& LP1) {
  Vec3D d{LP1.x - LP0.x, LP1.y - LP0.y, LP1.z - LP0.z};
  Vec3D w{point.x - LP0.x, point.y - LP0.y, point.z - LP0.z};
  double dd = d.x * d.x + d.y * d.y + d.z * d.z;
  double t = dd > 0.0 ? (w.x * d.x + w.y * d.y + w.z * d.z) / dd : 0.0;
  Vec3D e{w.x - t * d.x, w.y - t * d.y, w.z - t * d.z};
  return std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
}
