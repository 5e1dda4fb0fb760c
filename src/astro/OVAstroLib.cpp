#include "astro/OVAstroLib.h"

#include <cmath>

#include "astro/MATRIXD.h"
#include "astro/OVAstroTransforms.h"
#include "astro/OVPlanetSeries.h"
#include "astro/OVRotationModels.h"
#include "astro/OVSatellites.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVSunMoon.h"
#include "astro/OVTime.h"
#include "astro/Units.h"
#include "platform/foundation/Log.h"

namespace {

double g_julianDate = 2452841.54;  // held for the callers; no computation here reads it

// Where a series gives no distance: longitude and latitude (degrees) and
// distance (AU, scaled by 148.8 rather than kKmPerAU).
struct FallbackRow {
  const char* name;
  double longitude, latitude, distance;
};
constexpr FallbackRow kFallback[] = {
    {"mercury", 199.0, 3.5, 0.42},  {"venus", 340.5, -3.5, 0.73},   {"earth", 143.9, 0.0, 1.0},
    {"mars", 50.8, 0.0, 1.47},      {"jupiter", 180.0, 0.0, 5.19},  {"saturn", 74.0, -1.5, 8.75},
    {"uranus", 325.6, -0.35, 20.0}, {"neptune", 308.0, 0.0, 30.16}, {"pluto", 255.4, 9.8, 30.6},
    {"moon", 143.75, 0.0, 1.0},     {"sun", 0.0, 0.0, 0.0},
};

bool orbitsTheSun(const std::string& parent) { return parent.empty() || parent == "<none>" || parent == "sun"; }

// Ecliptic longitude and latitude of date of the heliocentric point (l, b, r)
// seen from the Earth at (L, B, R), then right ascension and declination.
void geocentricEquatorial(double l, double b, double r, double L, double B, double R, double T, double& ra,
                          double& dec) {
  const double x = r * std::cos(b) * std::cos(l) - R * std::cos(B) * std::cos(L);
  const double y = r * std::cos(b) * std::sin(l) - R * std::cos(B) * std::sin(L);
  const double beta = std::atan((r * std::sin(b) - R * std::sin(B)) / std::sqrt(x * x + y * y));
  double lambda = std::atan(y / x);
  if (x < 0) lambda += 3.141592654;
  eclipticToEquatorial(ra, dec, T, beta, lambda);
}

// The Earth's heliocentric scene position (millions of km) and its longitude,
// latitude and distance.
struct EarthPlace {
  Vec3D position;
  double L = 0, B = 0, R = 0;
  explicit EarthPlace(double jd) {
    double rotation = 0;
    getPlanetLocation("earth", L, B, R, rotation, jd);
    sphericalToXYZ(position.x, position.y, position.z, L, B, R);
  }
};

// The satellite theories answer their planet-centred vectors in the frame the
// 3-D scene expects, which turns them by the planet's pole before placing
// them. The same turn, with the planets' standard pole directions (degrees of
// right ascension and declination), gives the satellite's offset in the
// ecliptic frame for a direction seen from the Earth.
struct PlanetPole {
  const char* planet;
  double ra, dec;
};
constexpr PlanetPole kPoles[] = {{"mars", 317.681, 52.887},
                                 {"jupiter", 268.057, 64.495},
                                 {"saturn", 40.589, 83.537},
                                 {"uranus", 257.311, -15.175},
                                 {"neptune", 299.36, 43.46}};

bool isSatelliteParent(const std::string& parent) {
  for (const PlanetPole& pole : kPoles) {
    if (parent == pole.planet) return true;
  }
  return false;
}

Vec3D satelliteOffsetInScene(const std::string& parent, const Vec3D& offset) {
  for (const PlanetPole& pole : kPoles) {
    if (parent != pole.planet) continue;
    MATRIXD rx, ry, rz;
    matrixRotateXD(rx, 0.40913805867057845);
    matrixRotateYD(ry, (360 - pole.ra) / kDegreesPerRadian);
    matrixRotateZD(rz, (90 - pole.dec) / kDegreesPerRadian);
    double v[4] = {offset.x, offset.y, offset.z, 1}, w[4];
    matrixTransformVectorD(w, v, rz);
    matrixTransformVectorD(v, w, ry);
    matrixTransformVectorD(w, v, rx);
    return Vec3D{w[0], w[1], w[2]};
  }
  return offset;  // Charon's vector is ecliptic already
}

}  // namespace

void setJulianDate(double jd) {
  g_julianDate = jd;
  if (jd > 300000000.0) OV_LOG_ERROR("setJulianDate: Julian date %.17g is beyond the engine", jd);
  OV_ASSERT(jd <= 300000000.0);
}

double getAstroJulianDate() { return g_julianDate; }

namespace {

// The positions of the planets for the current date: within one tick the 3-D
// scene asks for a planet once for itself and once more for each of its
// satellites, and every geocentric direction asks for the Earth. Nothing is
// kept from one date to the next.
struct PlanetMemo {
  static constexpr int kCount = 9;
  double jd = -1;
  bool have[kCount] = {};
  double longitude[kCount] = {}, latitude[kCount] = {}, distance[kCount] = {}, rotation[kCount] = {};
};
PlanetMemo g_memo;

// The series run in dynamical time (`jde`); the prime meridians turn with
// the universal time `jd`.
void seriesPosition(int index, double& longitude, double& latitude, double& distance, double& rotation, double jd,
                    double jde) {
  switch (index) {
    case 0:
      getSunLocation(longitude, distance, jde);
      rotation = earthRotation(jd) + 1.4224433403753785;
      break;
    case 1:
      mercuryPosition(longitude, latitude, distance, jde);
      rotation = mercuryRotation(jd);
      break;
    case 2:
      venusPosition(longitude, latitude, distance, jde);
      rotation = venusRotation(jd) + 0.7853981633974483;
      break;
    case 3:
      marsPosition(longitude, latitude, distance, jde);
      rotation = marsRotation(jd) - 1.5707963267948966;
      break;
    case 4: uranusPosition(longitude, latitude, distance, jde); break;
    case 5:
      neptunePosition(longitude, latitude, distance, jde);
      rotation = neptuneRotation(jd);
      break;
    case 6:
      jupiterPosition(longitude, latitude, distance, jde);
      rotation = jupiterRotation(2, jd);
      break;
    case 7:
      saturnPosition(longitude, latitude, distance, jde);
      rotation = saturnRotation(1, jd);
      break;
    case 8:
      plutoPosition(longitude, latitude, distance, jde);
      rotation = -plutoRotation(jd);
      break;
  }
}

}  // namespace

bool getPlanetLocation(const std::string& name, double& longitude, double& latitude, double& distance, double& rotation,
                       double jd) {
  longitude = latitude = distance = rotation = 0;
  // Dispatch in this order: the Earth, then the planets, then the Sun.
  static const char* const kSeriesNames[PlanetMemo::kCount] = {"earth",   "mercury", "venus",  "mars", "uranus",
                                                               "neptune", "jupiter", "saturn", "pluto"};
  int index = -1;
  for (int i = 0; i < PlanetMemo::kCount; ++i) {
    if (name == kSeriesNames[i]) {
      index = i;
      break;
    }
  }
  if (index >= 0) {
    if (g_memo.jd != jd) {
      g_memo = PlanetMemo{};
      g_memo.jd = jd;
    }
    if (!g_memo.have[index]) {
      double l = 0, b = 0, d = 0, r = 0;
      seriesPosition(index, l, b, d, r, jd, dynamicalJulianDate(jd));
      g_memo.longitude[index] = l;
      g_memo.latitude[index] = b;
      g_memo.distance[index] = d;
      g_memo.rotation[index] = r;
      g_memo.have[index] = true;
    }
    longitude = g_memo.longitude[index];
    latitude = g_memo.latitude[index];
    distance = g_memo.distance[index];
    rotation = g_memo.rotation[index];
  } else if (name == "sun") {
    rotation = -sunRotation(jd);
  }
  if (distance != 0) {
    distance *= kKmPerAU;
    return true;
  }
  for (const FallbackRow& row : kFallback) {
    if (name != row.name) continue;
    longitude = row.longitude / kDegreesPerRadian;
    latitude = row.latitude / kDegreesPerRadian;
    distance = row.distance * 148.8;
    return true;
  }
  return false;
}

bool getHelioLocation(const std::string& name, const std::string& parent, Vec3D& position, double& longitude,
                      double& latitude, double& distance, double& rotation, double jd, const OVObserver& observer) {
  position = Vec3D{};
  longitude = latitude = distance = rotation = 0;
  if (orbitsTheSun(parent)) {
    getPlanetLocation(name, longitude, latitude, distance, rotation, jd);
    sphericalToXYZ(position.x, position.y, position.z, longitude, latitude, distance);
  } else if (parent == "pluto") {
    double x = 0, y = 0, z = 0;
    if (name == "charon") {
      charonEclipticVector(x, y, z, jd);
      rotation = charonRotation(jd);
    }
    xyzToRADec(distance, longitude, &latitude, x, y, z);
    position = Vec3D{kKmPerAU * x, kKmPerAU * z, -kKmPerAU * y};
  } else {
    Vec3D p;
    if (parent == "jupiter") {
      getGalileanMoonLocation(name, jd, p.x, p.y, p.z, rotation);
    } else if (parent == "mars") {
      getMarsMoonLocation(name, jd, p.x, p.y, p.z);
    } else if (parent == "saturn") {
      getSaturnMoonLocation(name, jd, p.x, p.y, p.z, rotation);
    } else if (parent == "uranus") {
      getUranusMoonLocation(name, jd, p.x, p.y, p.z, rotation);
    } else if (parent == "neptune") {
      getNeptuneMoonLocation(name, jd, p.x, p.y, p.z, rotation);
    } else if (parent == "earth") {
      double ra = 0, dec = 0;
      getMoonLocation(p.x, p.y, p.z, rotation, ra, dec, jd, observer);
      p.x /= 1000000.0;
      p.y /= 1000000.0;
      p.z /= 1000000.0;
    }
    xyzToRADec(distance, longitude, &latitude, p.x, p.y, p.z);
    position = p;
  }
  rotation *= -kDegreesPerRadian;
  return true;
}

bool getGeocentricLocation(const std::string& name, const std::string& parent, double& ra, double& dec,
                           double& distanceAU, double jd, const OVObserver& observer) {
  if (name == "earth") return false;
  if (name == "moon") {
    double x = 0, y = 0, z = 0, rotation = 0;
    getMoonLocation(x, y, z, rotation, ra, dec, jd, observer);
    distanceAU = std::sqrt(x * x + y * y + z * z) / 149597870.7;
    return true;
  }
  const double T = (jd - 2415020.0) / 36525.0;
  const EarthPlace earth(jd);
  double l = 0, b = 0, r = 0, rotation = 0;
  Vec3D position;
  if (orbitsTheSun(parent) || parent == "earth") {
    getHelioLocation(name, parent, position, l, b, r, rotation, jd, observer);
  } else {
    // A satellite: its planet's heliocentric place plus its own offset, both
    // in the scene frame, rather than the offset alone taken as heliocentric.
    if (parent != "pluto" && !isSatelliteParent(parent)) return false;
    Vec3D planet, offset;
    double pl = 0, pb = 0, pr = 0;
    getHelioLocation(parent, "", planet, pl, pb, pr, rotation, jd, observer);
    getHelioLocation(name, parent, offset, pl, pb, pr, rotation, jd, observer);
    offset = satelliteOffsetInScene(parent, offset);
    const double ex = planet.x + offset.x;     // ecliptic x
    const double ey = -(planet.z + offset.z);  // ecliptic y
    const double ez = planet.y + offset.y;     // ecliptic z
    r = std::sqrt(ex * ex + ey * ey + ez * ez);
    l = std::atan2(ey, ex);
    b = std::asin(ez / r);
  }
  geocentricEquatorial(l, b, r, earth.L, earth.B, earth.R, T, ra, dec);
  OV_ASSERT(!std::isnan(ra));
  const double gx = r * std::cos(b) * std::cos(l) - earth.R * std::cos(earth.B) * std::cos(earth.L);
  const double gy = r * std::cos(b) * std::sin(l) - earth.R * std::cos(earth.B) * std::sin(earth.L);
  const double gz = r * std::sin(b) - earth.R * std::sin(earth.B);
  distanceAU = std::sqrt(gx * gx + gy * gy + gz * gz) / kKmPerAU;
  return true;
}

bool getEquLocation(const std::string& name, const std::string& parent, double& ra, double& dec, double jd,
                    const OVObserver& observer) {
  if (name == "earth") return true;
  double distance = 0;
  return getGeocentricLocation(name, parent, ra, dec, distance, jd, observer);
}

bool getEquLocationOfSceneBody(const std::string& name, double& ra, double& dec, double jd) {
  const OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  float world[3] = {0, 0, 0};
  if (name.empty() || !scene.hasScene() || !scene.getWorldPosition(name, world)) return false;
  const EarthPlace earth(jd);
  double r = 0, l = 0, b = 0;
  xyzToSpherical(r, l, &b, false, world[0], world[1], world[2]);
  const double T = (jd - 2415020.0) / 36525.0;
  double a = 0, d = 0;
  geocentricEquatorial(l, b, r, earth.L, earth.B, earth.R, T, a, d);
  if (std::isnan(a) || std::isnan(d)) return false;
  ra = a;
  dec = d;
  return true;
}

void sphericalToXYZ(double& x, double& y, double& z, double a, double b, double r) {
  x = r * std::cos(b) * std::cos(a);
  y = r * std::sin(b);
  z = -r * std::cos(b) * std::sin(a);
}

void solveKepler(double& trueAnomaly, double& radius, double M, double e, double q) {
  M = std::fmod(M, 6.283185307);
  double E = M;
  // Newton converges in a handful of steps for any e < 1; the bound only stops
  // input that can never converge (NaN, e >= 1).
  for (int step = 0; step < 50; ++step) {
    const double f = E - e * std::sin(E) - M;
    E -= f / (1 - e * std::cos(E));
    if (std::fabs(f) <= 1e-8) break;
  }
  trueAnomaly = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(E / 2));
  radius = q == 0 ? 0 : (1 + e) * q / (1 + e * std::cos(trueAnomaly));
}

void orbitToXYZ(double& x, double& y, double& z, double q, double e, double i, double omega, double node, double M) {
  double v = 0, r = 0;
  solveKepler(v, r, M, e, q);
  const double u = v + omega;
  x = r * (std::cos(u) * std::cos(node) - std::sin(u) * std::cos(i) * std::sin(node));
  y = r * (std::cos(u) * std::sin(node) + std::sin(u) * std::cos(i) * std::cos(node));
  z = r * std::sin(u) * std::sin(i);
}
