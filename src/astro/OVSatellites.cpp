/*
 * Computes where moons of Mars, Jupiter, Saturn, Uranus, Neptune and Pluto stand about their
 * planet at a Julian date. A getter zeroes its outputs, picks the moon by name, evaluates its
 * series and turns the result into scene axes and scale. The Galilean moons go straight from
 * series to Cartesian coordinates, the others through OrbitalElements and elementsToXYZ. Epochs,
 * time units and reference planes differ between the theories, so a set of elements makes sense
 * only with the frame step of its own getter. Nothing is kept between calls except three constant
 * frame matrices built on first use.
 */
#include "astro/OVSatellites.h"

#include <cmath>

#include "astro/MATRIXD.h"
#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "astro/OVRotationModels.h"
#include "astro/OVSunMoon.h"
#include "astro/Units.h"

namespace {

// Ten digits of two pi. fmod2pi drops whole multiples of this value, so each turn dropped leaves
// about 1.8e-10 radian in the result.
constexpr double kTwoPi = 6.283185307;

double N(double x) { return normalizeAngle(x); }
// std::fmod keeps the sign of its argument: -370 gives -10, not 350. That does no harm inside a
// sine or cosine; the mean anomalies go through N instead.
double fmod360(double deg) { return std::fmod(deg, 360.0); }
double fmod2pi(double rad) { return std::fmod(rad, kTwoPi); }
// fmod360 of a value in degrees, then radians.
double angle360(double deg) { return fmod360(deg) * kRadiansPerDegreeTenDigits; }

// The elements' position in the frame of the orbit's reference plane (AU).
Vec3D elementsToXYZ(const OrbitalElements& el) {
  Vec3D v;
  // orbitToXYZ is given the periapsis distance a(1 - e), not a, and the argument of periapsis,
  // which is the longitude pomega less the node. For Mimas the distance is 0.00124171 * (1 -
  // 0.01986) = 0.00121705 AU.
  orbitToXYZ(v.x, v.y, v.z, el.a * (1 - el.e), el.e, el.i, el.pomega - el.node, el.node, el.M);
  return v;
}

// The map of most satellite frames into the scene: (-kY, kZ, -kX).
void standardMap(const Vec3D& v, double& x, double& y, double& z) {
  // The pole of the reference plane (z) becomes the scene's y axis. A vector (1, 2, 3) comes out
  // as (-2, 3, -1) times kKmPerAU; the axes are permuted and two signs changed, so lengths are
  // only scaled.
  x = -kKmPerAU * v.y;
  y = kKmPerAU * v.z;
  z = -kKmPerAU * v.x;
}

// The shared angles of the Galilean theory (radians), d days from 1976-08-10.
struct GalileanAngles {
  // These are reduced with angle360, so they may be negative for dates before the epoch. They
  // serve only as arguments of sines and cosines, where a whole turn makes no difference.
  double l1, l2, l3, l4, pi3, pi4, w1, w2, w3, w4, psi, G, Gp;
  explicit GalileanAngles(double jd) {
    const double d = jd - 2443000.5;
    // The constants of l1, l2 and l3 belong together: l1 - 3 l2 + 2 l3 is 106.07859 - 527.201361 +
    // 241.122771 = -180 degrees at the epoch, and the three rates cancel in the same sum. Changing
    // one of them alone would let the three moons drift out of this resonance.
    l1 = angle360(106.07859 + 203.4889553630643 * d);
    l2 = angle360(175.733787 + 101.3747245566245 * d);
    l3 = angle360(120.5613855 + 50.31760915340462 * d);
    l4 = angle360(84.455823 + 21.57107087517961 * d);
    pi3 = angle360(187.550171 + 0.00712408 * d);
    pi4 = angle360(335.309254 + 0.00183939 * d);
    w1 = angle360(308.365749 - 0.1328061 * d);
    w2 = angle360(100.438938 - 0.03261535 * d);
    w3 = angle360(118.908928 - 0.00717678 * d);
    w4 = angle360(322.746564 - 0.00176018 * d);
    psi = angle360(316.500101 - 0.00000248 * d);
    G = angle360(30.2380210168 + 0.08309256178969453 * d);
    Gp = angle360(184.415351 + 0.17356902 * d);
  }
};

void galileanXY(double& x, double& y, double R, double L, double psi) {
  // The x axis points along psi, so a moon whose longitude L equals psi lies at (R, 0).
  x = R * std::cos(L - psi);
  y = R * std::sin(L - psi);
}

// Elements from the non-singular variables: k, h = e (cos, sin) periapsis
// and q, p = sin(i/2) (cos, sin) node.
void fromNonSingular(OrbitalElements& el, double kk, double hh, double qq, double pp, double lambda) {
  // The pair (kk, hh) is a vector of length e pointing at the periapsis: (0.003, 0.004) gives e =
  // 0.005 and pomega = 0.9273. Series can be summed in these variables without trouble when e is
  // near zero, where the periapsis direction is poorly defined.
  el.e = std::sqrt(kk * kk + hh * hh);
  el.pomega = std::atan2(hh, kk);
  // The length of (qq, pp) is sin(i/2) and must not exceed 1, or asin returns NaN. With both at
  // zero, i and node come out as 0.
  el.i = 2 * std::asin(std::sqrt(qq * qq + pp * pp));
  el.node = std::atan2(pp, qq);
  // The half turn is added here for all the Uranian moons, so their element functions pass lambda
  // without it.
  el.M = N(lambda - el.pomega + 3.141592654);
}

// The inner Saturnian satellites share the reduction of node and periapsis.
void innerSaturnian(OrbitalElements& el, double a, double e, double i, double nodeDeg, double lambdaDeg,
                    double pomegaDeg) {
  // The raw angles are kept apart from the stored ones because the mean anomaly below needs the
  // periapsis before its origin is shifted.
  const double nodeRaw = fmod2pi(nodeDeg * kRadiansPerDegreeTenDigits);
  const double pomegaRaw = fmod2pi(pomegaDeg * kRadiansPerDegreeTenDigits);
  const double lambda = fmod2pi(lambdaDeg * kRadiansPerDegreeTenDigits);
  el.a = a;
  el.e = e;
  el.i = i;
  // Node and periapsis get the same shift of about -2.2218 radians, which turns the whole orbit
  // about the pole of its reference plane. Their difference, the argument of periapsis, keeps its
  // value.
  el.node = N(nodeRaw - 2.9466393761516003 + 0.7248352383556);
  el.pomega = N(pomegaRaw - 2.9466393761516003 + 0.7248352383556);
  // lambda is counted from the same origin as pomegaRaw. Subtracting el.pomega instead would put
  // the moon about 2.2218 radians off along its orbit.
  el.M = N(lambda - pomegaRaw);
}

struct SaturnTime {
  // t counts days and y counts years of 365.25 days from the same epoch. The series below take
  // longitudes per day and node and periapsis per year, so the two must not be swapped.
  double t, y, theta;
  explicit SaturnTime(double jd) {
    t = jd - 2411093.0;
    y = t / 365.25;
    // A slow angle of 5.0616 degrees a year, about 71 years a turn, used by Mimas and Tethys. At
    // JD 2433282.423 it is 84 * 5.0616 = 425.1744 degrees, reduced to 65.1744.
    theta = fmod2pi((((jd - 2433282.423) / 365.25) + 84) * 5.0616 * kRadiansPerDegreeTenDigits);
  }
};

}  // namespace

// ---- Jupiter

void ioPosition(double& x, double& y, double& z, double jd) {
  const GalileanAngles g(jd);
  // s is the periodic correction to the longitude in radians. It enters the height z as well as x
  // and y, so that both describe the same point of the orbit.
  const double s = 0.0082363 * std::sin(2 * (g.l1 - g.l2)) - 0.0005596 * std::sin(g.pi3 - g.pi4);
  const double R = 0.002819347 * (1 - 0.0041279 * std::cos(2 * (g.l1 - g.l2)));
  // The height uses the mean distance, not R; the amplitude 0.0007038 is the small tilt of the
  // orbit, and w1 is where the moon crosses the plane going north.
  z = 0.002819347 * 0.0007038 * std::sin(g.l1 - g.w1 + s);
  galileanXY(x, y, R, g.l1 + s, g.psi);
}

void europaPosition(double& x, double& y, double& z, double jd) {
  const GalileanAngles g(jd);
  // The first term is by far the largest: 0.018564 radian swings the moon about 1.06 degrees
  // either side of its mean longitude.
  const double s = -0.018564 * std::sin(g.l1 - g.l2) + 0.0007571 * std::sin(g.pi3 + g.l1 - 2 * g.l2) +
                   0.0006394 * std::sin(g.l2 - g.pi3) + 0.0004159 * std::sin(g.pi4 + g.l1 - 2 * g.l2) +
                   0.0003451 * std::sin(g.l2 - g.pi4) + 0.0003172 * std::sin(g.Gp);
  const double R = 0.004485872 * (1 + 0.0093748 * std::cos(g.l1 - g.l2) - 0.0003187 * std::cos(g.l2 - g.pi3));
  // Three sines with different origins, w2, w3 and psi, add up to the tilt, so the crossing points
  // of the orbit move as these angles drift apart.
  z = 0.004485872 * (0.0081575 * std::sin(g.l2 - g.w2 + s) + 0.0004512 * std::sin(g.l2 - g.w3 + s) -
                     0.0003286 * std::sin(g.l2 - g.psi + s));
  galileanXY(x, y, R, g.l2 + s, g.psi);
}

void ganymedePosition(double& x, double& y, double& z, double jd) {
  const GalileanAngles g(jd);
  const double s = 0.0029387 * std::sin(g.l3 - g.pi3) + 0.00158 * std::sin(g.l3 - g.pi4) -
                   0.0012038 * std::sin(g.l2 - g.l3) + 0.0006558 * std::sin(g.pi3 - g.pi4) +
                   0.0003218 * std::sin(2 * (g.l3 - g.l4));
  // The cosine of l3 - pi3 makes the distance smallest when the moon is at pi3, which is the
  // effect of a slightly eccentric orbit; the l2 - l3 term adds the pull of the neighbouring moon.
  const double R = 0.007155352 * (1 - 0.0014691 * std::cos(g.l3 - g.pi3) + 0.0006333 * std::cos(g.l2 - g.l3));
  z = 0.007155352 * (0.0032387 * std::sin(g.l3 - g.w3 + s) + 0.0006871 * std::sin(g.l3 - g.w4 + s) -
                     0.0016876 * std::sin(g.l3 - g.psi + s));
  galileanXY(x, y, R, g.l3 + s, g.psi);
}

void callistoPosition(double& x, double& y, double& z, double jd) {
  const GalileanAngles g(jd);
  // The leading term depends on l4 - pi4, as does the cosine in R below, so the moon runs ahead in
  // longitude after its closest point and lags before it.
  const double s = 0.0145573 * std::sin(g.l4 - g.pi4) - 0.0006112 * std::sin(g.pi3 - g.pi4) -
                   0.0005605 * std::sin(g.G) - 0.000484 * std::sin(2 * (g.psi - 0.2351027442949454)) -
                   0.0003318 * std::sin(g.l4 - g.pi3);
  const double R = 0.012585436 * (1 - 0.0073328 * std::cos(g.l4 - g.pi4));
  z = 0.012585436 * (0.00443 * std::sin(g.l4 - g.w4 + s) - 0.0076439 * std::sin(g.l4 - g.psi + s) -
                     0.0005075 * std::sin(g.l4 - g.w3 + s));
  galileanXY(x, y, R, g.l4 + s, g.psi);
}

void getGalileanMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation) {
  // Cleared before the name is tested, so the early return for an unknown name leaves zeros. The
  // match is exact and in lower case: "Io" is not found.
  x = y = z = rotation = 0;
  Vec3D v;
  if (name == "io") {
    ioPosition(v.x, v.y, v.z, jd);
    rotation = ioRotation(jd);
  } else if (name == "europa") {
    europaPosition(v.x, v.y, v.z, jd);
    rotation = europaRotation(jd);
  } else if (name == "ganymede") {
    ganymedePosition(v.x, v.y, v.z, jd);
    rotation = ganymedeRotation(jd);
  } else if (name == "callisto") {
    callistoPosition(v.x, v.y, v.z, jd);
    rotation = callistoRotation(jd);
  } else {
    return;
  }
  // Jupiter's equator to the 1950 equator, then to the 1950 ecliptic.
  static const MATRIX3D f1 = [] {
    MATRIX3D r{};
    // The turns do not commute, so the order of this list is part of the frame. The angles do not
    // depend on jd, so the matrix is built once, on the first call.
    rotationFromAxes(r, {{0, 0.0541751945150052},
                         {2, 3.7786825284621433},
                         {0, 0.0228098825273132},
                         {2, 1.745286316900401},
                         {0, 0.4092062118593361}});
    return r;
  }();
  static const MATRIX3D f2 = [] {
    MATRIX3D r{};
    rotationAboutX(r, 1, eclipticObliquity(2433282.4235));
    return r;
  }();
  // Each call changes v in place, so f1 must come before f2: f2 expects a vector already in the
  // 1950 equator.
  matrix3TransformVector(f1, v);
  matrix3TransformVector(f2, v);
  standardMap(v, x, y, z);
}

// ---- Mars

void phobosElements(OrbitalElements& el, double jd) {
  const double d = jd - 2441266.5;
  const double y = d / 365.25;
  el.a = 0.0000626974;
  el.e = 0.015;
  el.i = 0.019198621772;
  el.node = N((327.9 - 0.43533 * d) * kRadiansPerDegreeTenDigits);
  const double P = (47.39 - 0.0014 * y) * kRadiansPerDegreeTenDigits;
  // P is taken off the periapsis here and again in the mean anomaly below, where it cancels. At d
  // = 0, M is 232.41 - 278.96 = -46.55 degrees, which is 313.45 after N.
  el.pomega = N((278.96 + 0.43526 * d) * kRadiansPerDegreeTenDigits - P);
  // Reads el.pomega, so it must follow the line that sets it. The main rate is per day, while the
  // small quadratic term runs in years.
  el.M = N((232.41 + 1128.844556 * d + 0.00124 * y * y) * kRadiansPerDegreeTenDigits - el.pomega - P);
}

void deimosElements(OrbitalElements& el, double jd) {
  const double d = jd - 2441266.5;
  const double y = d / 365.25;
  el.a = 0.000156828;
  el.e = 0.0004;
  el.i = 0.0312413936108;
  el.node = N((240.38 - 0.01801 * d) * kRadiansPerDegreeTenDigits);
  const double P = (46.37 - 0.0014 * y) * kRadiansPerDegreeTenDigits;
  // s is a pure number between -1 and 1; it shifts the longitude by at most 0.27 degrees.
  const double s = std::sin(N((196.55 - 0.01801 * d) * kRadiansPerDegreeTenDigits));
  el.pomega = N((111.7 + 0.01798 * d) * kRadiansPerDegreeTenDigits - P);
  el.M = N((28.96 + 285.161888 * d - 0.27 * s) * kRadiansPerDegreeTenDigits - el.pomega - P);
}

void getMarsMoonLocation(const std::string& name, double jd, double& x, double& y, double& z) {
  x = y = z = 0;
  OrbitalElements el;
  if (name == "phobos") {
    phobosElements(el, jd);
  } else if (name == "deimos") {
    deimosElements(el, jd);
  } else {
    return;
  }
  standardMap(elementsToXYZ(el), x, y, z);
}

// ---- Saturn

void mimasElements(OrbitalElements& el, double jd) {
  const SaturnTime s(jd);
  // The terms in theta move the longitude by up to about 43 degrees over decades. They are in
  // degrees like the rest of the sum, but theta itself is in radians.
  innerSaturnian(el, 0.00124171, 0.01986, 0.027401669256400002, 49.4 - 365.025 * s.y,
                 128.839 + 381.994516 * s.t - 43.415 * std::sin(s.theta) - 0.714 * std::sin(3 * s.theta),
                 107.0 + 365.56 * s.y);
}

void enceladusElements(OrbitalElements& el, double jd) {
  const SaturnTime s(jd);
  // No periodic terms: node, longitude and periapsis all run uniformly, the longitude by the day
  // and the other two by the year.
  innerSaturnian(el, 0.00158935, 0.00532, 0.00062831853072, 145.0 - 152.7 * s.y, 200.155 + 262.7319052 * s.t,
                 312.7 + 123.42 * s.y);
}

void tethysElements(OrbitalElements& el, double jd) {
  const SaturnTime s(jd);
  innerSaturnian(el, 0.00197069, 0.000212, 0.019409806611492, 111.41 - 72.24754 * s.y,
                 284.9982 + 190.697920278 * s.t + 2.0751 * std::sin(s.theta), 107.0 + 72.29 * s.y);
}

void dioneElements(OrbitalElements& el, double jd) {
  const SaturnTime s(jd);
  innerSaturnian(el, 0.00252413, 0.001715, 0.0005044001538279999, 228.0 - 30.6197 * s.y, 255.1183 + 131.534920026 * s.t,
                 173.6 + 30.8381 * s.y);
}

void rheaElements(OrbitalElements& el, double jd) {
  const SaturnTime s(jd);
  const double A1 = fmod2pi((305.0 + 10.2077 * s.y) * kRadiansPerDegreeTenDigits);
  // This angle counts from JD 2411368.0, not from the epoch in SaturnTime, so s.y cannot take the
  // place of the expression.
  const double A2 = fmod2pi((276.49 + 0.5219 * (jd - 2411368.0) / 365.25) * kRadiansPerDegreeTenDigits);
  const double A3 = fmod2pi((356.87 - 10.2077 * s.y) * kRadiansPerDegreeTenDigits);
  const double lambda = fmod2pi((359.4727 + 79.69004007 * s.t) * kRadiansPerDegreeTenDigits);
  el.a = 0.003524;
  // Two vectors of fixed length are added, one at A1 and one at A2. The eccentricity therefore
  // moves between 0.00079 and 0.00121 as they oppose or support each other.
  const double kk = 0.00021 * std::cos(A1) + 0.001 * std::cos(A2);
  const double hh = 0.00021 * std::sin(A1) + 0.001 * std::sin(A2);
  el.e = std::sqrt(kk * kk + hh * hh);
  el.pomega = std::atan2(hh, kk);
  // Inclination and node take the cosine and sine of the same angle A3, so the orbit's pole goes
  // round a small circle about a fixed direction.
  el.i = 0.48894526330154 + 0.005768281189312444 * std::cos(A3);
  const double r = 0.005768281189312444 * std::sin(A3);
  // The division turns the sideways shift r into an angle along the reference plane, so the node
  // swings about 0.01226 radian either side of its centre.
  el.node = r / 0.4703959257588129 + 2.9465032404699443;
  // Part of the same r goes into the longitude, because moving the node also changes where
  // longitudes along the orbit are counted from.
  el.M = N(lambda + 0.2498842235153376 * r - el.pomega);
}

void titanElements(OrbitalElements& el, double jd) {
  // Two clocks run here: T in centuries from JD 2415020.0 and u in days from JD 2411368.0. Terms
  // in u / 365.25 are rates per year.
  const double T = (jd - 2415020.0) / 36525.0;
  const double u = jd - 2411368.0;
  const double is = (2.4891 + 0.002435 * T) * kRadiansPerDegreeTenDigits;
  const double nodeS = N((113.35 - 0.2597 * T) * kRadiansPerDegreeTenDigits);
  const double A = N((175.4762 + 1221.5515 * T) * kRadiansPerDegreeTenDigits);
  const double Ls = N((267.2635 + 1222.1136 * T) * kRadiansPerDegreeTenDigits);
  const double B = N((41.28 - 0.5219 * u / 365.25) * kRadiansPerDegreeTenDigits);
  const double g = N((275.837 + 0.5219 * u / 365.25) * kRadiansPerDegreeTenDigits);
  // As for Rhea, i0 and node0 follow a small circle, driven here by B. They must be known before
  // the spherical triangle below is solved.
  const double i0 = 0.47891136543179197 + 0.005218510777365409 * std::cos(B);
  const double node0 = 0.005218510777365409 * std::sin(B) / 0.4703959257588129 + 2.944164499272264;
  // psi and phi locate the line where the plane (i0, node0) cuts the plane (is, nodeS): psi is the
  // arc along the first from its node, phi the arc along the second from its own. With is = 0 they
  // reduce to 0 and node0 - nodeS. atan2 keeps the quadrant, which a plain arctangent would lose.
  const double psi = std::atan2(std::sin(is) * std::sin(node0 - nodeS),
                                std::cos(is) * std::sin(i0) - std::sin(is) * std::cos(i0) * std::cos(node0 - nodeS));
  const double phi = std::atan2(std::sin(i0) * std::sin(node0 - nodeS),
                                std::cos(is) * std::sin(i0) * std::cos(node0 - nodeS) - std::sin(is) * std::cos(i0));
  // l and g1 are both counted from that line of intersection, so their difference is meaningful in
  // the series for e and pomega.
  const double l = Ls - nodeS - phi;
  const double g1 = g - node0 - psi;
  const double lambda =
      N((261.3121 + 22.57697385 * u) * kRadiansPerDegreeTenDigits + 0.001304023513508376 * std::sin(B) -
        0.000176 * std::sin(A) - 0.000215 * std::sin(2 * l) + 0.000057 * std::sin(2 * l + psi));
  el.a = 0.00816765;
  el.e = 0.028815 - 0.000184 * std::cos(2 * g1) + 0.000073 * std::cos(2 * (l - g1));
  // Not reduced to one turn. Only M goes through N, and it is taken from the corrected periapsis,
  // so both stay consistent.
  el.pomega = g + 0.0063 * std::sin(2 * g1) + 0.0025 * std::sin(2 * (l - g1));
  el.i = i0 + 0.000232 * std::cos(2 * l + psi);
  el.node = node0 + 0.000503 * std::sin(2 * l + psi);
  el.M = N(lambda - el.pomega);
}

void hyperionElements(OrbitalElements& el, double jd) {
  // c counts days and x years of 365.2422 days, offset by 50. eta takes c and turns in about 640
  // days; the other angles take x and are far slower.
  const double c = jd - 2415020.0;
  const double x = (jd - 2433282.42345905) / 365.2422 + 50;
  const double eta = angle360(93.13 + 0.562039 * c);
  const double zeta = angle360(148.72 - 19.184 * x);
  const double th1 = angle360(105.31 - 2.392 * x);
  const double th2 = angle360(38.73 - 0.5353 * x);
  const double th3 = angle360(13.0 + 24.44 * x);
  const double th4 = angle360(31.9 + 61.7524 * x);
  const double th5 = angle360(8.0 + 24.44 * x);
  const double th6 = angle360(176.0 + 12.22 * x);
  el.a = 0.009904 - 0.00003422 * std::cos(eta);
  // zeta carries the largest change of the eccentricity, 0.02321 either side of 0.10441, and eta
  // ties it to the change in a.
  el.e = 0.10441 + 0.02321 * std::cos(zeta) - 0.00401 * std::cos(eta) - 0.0011 * std::cos(2 * zeta) +
         0.00013 * std::cos(th4) + 0.00009 * std::cos(zeta - eta);
  // The constant is in radians and the bracket in degrees, so the conversion covers the bracket
  // alone.
  el.i = 0.4897393881112 +
         (-0.747 + 0.62 * std::cos(th1) + 0.315 * std::cos(th2) - 0.018 * std::cos(th3)) * kRadiansPerDegreeTenDigits;
  // th1, th2 and th3 enter here as sines with the amplitudes used as cosines in the inclination,
  // so the pole moves on circles. The divisor turns the sideways shift into a node angle.
  el.node = (-0.061 + 0.62 * std::sin(th1) + 0.315 * std::sin(th2) - 0.018 * std::sin(th3)) *
                kRadiansPerDegreeTenDigits / 0.45885116353274 +
            2.9466393761516003;
  el.pomega = N((69.993 - 18.6702 * x - 13.36 * std::sin(zeta) + 2.16 * std::sin(2 * zeta) - 0.47 * std::sin(eta) +
                 0.1507 * std::sin(th1) + 0.07 * std::sin(th4)) *
                kRadiansPerDegreeTenDigits);
  const double lambda =
      (176.7481 + 16.9199514 * c + 9.089 * std::sin(eta) + 0.211 * std::sin(eta + zeta) + 0.192 * std::sin(zeta - eta) +
       0.1507 * std::sin(th1) - 0.091 * std::sin(zeta) + 0.017 * std::sin(th5) - 0.014 * std::sin(3 * eta) -
       0.013 * std::sin(th6) + 0.007 * std::sin(2 * eta)) *
      kRadiansPerDegreeTenDigits;
  el.M = N(lambda - el.pomega);
}

void iapetusElements(OrbitalElements& el, double jd) {
  // The secular polynomials run in Julian centuries from 1909; in years the
  // cubic terms would turn the inclination through thousands of degrees.
  const double y = (jd - 2409786.0) / 36525.0;
  const double T = (jd - 2415020.0) / 36525.0;
  const double u = jd - 2411368.0;
  const double a0 = 0.02380984;
  // The values ending in 0 are the slowly changing mean elements; the periodic corrections are
  // added to them further down. e0 and i0 also serve as divisors there, so they must stay away
  // from zero.
  const double e0 = 0.0288184 + 0.000575 * y;
  const double i0 = (18.45959 - 0.9555 * y - 0.072 * y * y + 0.0054 * y * y * y) * kRadiansPerDegreeTenDigits;
  const double node0 = fmod360(143.1294 - 3.797 * y + 0.116 * y * y + 0.008 * y * y * y) * kRadiansPerDegreeTenDigits;
  const double pomega0 = fmod360(352.905 + 11.65 * y) * kRadiansPerDegreeTenDigits;
  const double lambda0 = fmod360(76.19854 + 4.53795711 * (jd - 2409786.0)) * kRadiansPerDegreeTenDigits;

  // Arguments of the periodic terms, in radians. They mix centuries (T) with days (u), matching
  // the rates beside them.
  const double E1 = angle360(4.367 - 0.195 * T);
  const double Ls = angle360(267.263 + 1222.114 * T);
  const double nodeS = angle360(91.796 + 0.562 * T);
  const double lambdaT = angle360(261.319 + 22.576974 * u);
  const double pomegaT = angle360(277.102 + 0.001389 * u);
  const double P1 = angle360(60.47 + 1.521 * T);
  const double P2 = angle360(146.819 - 3.918 * T);
  const double P3 = angle360(205.055 - 2.091 * T);

  // Combinations the series use again and again. They are built from the mean elements, not the
  // corrected ones, so the corrections do not feed back into their own arguments.
  const double u1 = pomega0 - node0 - P1;
  const double t1 = pomegaT - P3;
  const double g1 = lambdaT - pomegaT;
  const double l = Ls - nodeS;
  const double w = nodeS - P2;
  const double m = pomega0 - node0 - E1;
  const double B = lambda0 - pomega0;
  const double J = B + u1 - g1 - t1;
  const double F = 3 * l + 2 * w;

  // The amplitudes are in degrees and are divided by e0, so they grow as the orbit nears a circle:
  // 0.08077 / 0.0288184 is about 2.8 degrees of periapsis.
  el.pomega =
      N(pomega0 + (0.08077 * std::sin(u1 - t1) + 0.03547 * std::sin(g1 + t1 - u1) +
                   0.02139 * std::sin(2 * (l + w - m)) + 0.01632 * std::sin(2 * B + u1 - g1 - t1) +
                   0.0138 * std::sin(B) - 0.00676 * std::sin(2 * (u1 - l - w) + B) + 0.00028 * std::sin(F - m)) *
                      kRadiansPerDegreeTenDigits / e0);
  // The node correction is divided by sin(i0) for a like reason: near 18.46 degrees, an amplitude
  // of 0.04204 becomes about 0.133 degrees along the reference plane.
  el.node = N(node0 + (-0.0142 * std::sin(l) + 0.04204 * std::sin(2 * (l + w) + E1) + 0.00358 * std::sin(P1 + J) +
                       0.0028 * std::sin(F) - 0.0012 * std::sin(2 * w + l) - 0.0006 * std::sin(2 * l) +
                       0.0003 * std::sin(4 * l + 2 * w)) *
                          kRadiansPerDegreeTenDigits / std::sin(i0));
  el.a = a0 * (1 + 0.0009879 * std::cos(J) + 0.0000787 * std::cos(2 * (B + m - l - w)));
  el.e = e0 + 0.000619 * std::cos(g1 + t1 - u1) - 0.0014097 * std::cos(u1 - t1) +
         0.0003733 * std::cos(2 * (l + w - m)) + 0.0002849 * std::cos(2 * B + u1 - g1 - t1) + 0.0002408 * std::cos(B) +
         0.000118 * std::cos(2 * (m - l - w) + B);
  el.i = i0 + (0.0036 * std::cos(P1 + J) + 0.04204 * std::cos(2 * (l + w) + E1) +
               0.00235 * std::cos(P1 + t1 + g1 + B + u1) + 0.0058 * std::cos(F) - 0.0024 * std::cos(2 * w + l)) *
                  kRadiansPerDegreeTenDigits;
  const double lambda = lambda0 + (-0.04299 * std::sin(J) - 0.06312 * std::sin(l) - 0.02231 * std::sin(2 * (l + w)) -
                                   0.00789 * std::sin(2 * (B + m - l - w)) + 0.0065 * std::sin(2 * (l + w) + E1)) *
                                      kRadiansPerDegreeTenDigits;
  // Uses the corrected longitude and the corrected periapsis. Leaving el.pomega at its mean value
  // here would misplace the moon by degrees.
  el.M = N(lambda - el.pomega);
}

void phoebeElements(OrbitalElements& el, double jd) {
  const double y = (jd - 2433282.5) / 365.25;
  el.a = 0.0865752;
  el.e = 0.16326;
  el.i = fmod2pi((173.949 - 0.02 * y) * kRadiansPerDegreeTenDigits);
  el.pomega = fmod2pi((280.165 - 0.19586 * y) * kRadiansPerDegreeTenDigits);
  el.node = fmod2pi((245.998 - 0.41353 * y) * kRadiansPerDegreeTenDigits);
  // Phoebe's mean motion is 0.6541068 degrees a day (a period of 550 days),
  // retrograde as the inclination says.
  const double lambda = fmod2pi((277.872 - 0.6541068 * (jd - 2433282.5) - 90) * kRadiansPerDegreeTenDigits);
  // At JD 2433282.5 lambda is 187.872 degrees and the periapsis 280.165, so M is -92.293, which is
  // 267.707 after N.
  el.M = N(lambda - el.pomega);
}

void getSaturnMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation) {
  x = y = z = rotation = 0;
  OrbitalElements el;
  bool laplaceFrame = true;  // the outer satellites' frame, else the standard map
  if (name == "titan") {
    titanElements(el, jd);
    rotation = titanRotation(jd);
  } else if (name == "rhea") {
    rheaElements(el, jd);
    rotation = rheaRotation(jd);
  } else if (name == "hyperion") {
    // Hyperion has no rotation model, so rotation keeps its zero.
    hyperionElements(el, jd);
  } else if (name == "iapetus") {
    iapetusElements(el, jd);
    rotation = iapetusRotation(jd);
  } else if (name == "phoebe") {
    phoebeElements(el, jd);
    rotation = phoebeRotation(jd);
  } else if (name == "dione") {
    dioneElements(el, jd);
    rotation = dioneRotation(jd);
    laplaceFrame = false;
  } else if (name == "mimas") {
    mimasElements(el, jd);
    rotation = mimasRotation(jd);
    laplaceFrame = false;
  } else if (name == "enceladus") {
    enceladusElements(el, jd);
    rotation = enceladusRotation(jd);
    laplaceFrame = false;
  } else if (name == "tethys") {
    tethysElements(el, jd);
    rotation = tethysRotation(jd);
    laplaceFrame = false;
  } else {
    return;
  }
  const Vec3D v = elementsToXYZ(el);
  // Mimas, Enceladus, Tethys and Dione had node and periapsis shifted by innerSaturnian, which
  // suits standardMap. The other moons' elements need the fixed turns below.
  if (!laplaceFrame) {
    standardMap(v, x, y, z);
    return;
  }
  // Three steps, each mixing two coordinates: y with z, then x with A, then D with U. The two
  // factors in each have squares that add up to 1, so the distance from Saturn is kept and only
  // kKmPerAU scales it.
  const double A = -0.9177546256839811 * v.y + 0.39714789063478056 * v.z;
  const double U = 0.39714789063478056 * v.y + 0.9177546256839811 * v.z;
  const double C = 0.7594984241283823 * A + 0.6505091419392227 * v.x;
  const double D = 0.7594984241283823 * v.x - 0.6505091419392227 * A;
  x = kKmPerAU * (0.9936506442949051 * D - 0.11250954222784837 * U);
  y = kKmPerAU * (0.11250954222784837 * D + 0.9936506442949051 * U);
  z = kKmPerAU * C;
}

// ---- Uranus

void mirandaElements(OrbitalElements& el, double jd) {
  const double t = jd - 2444239.5;
  // Rates in the Uranian theory are radians per day from JD 2444239.5, so no degree conversion
  // appears here.
  const double s1 = std::sin(N(1.32 - 0.000218167 * t));
  const double s2 = std::sin(N(2.64 - 0.000436336 * t));
  const double s3 = std::sin(N(3.97 - 0.000654502 * t));
  const double c1 = N(0.61 + 0.00015273 * t), c2 = N(0.15 + 0.08606 * t), c3 = N(6.04 + 0.709 * t);
  el.a = 0.00086492;
  const double kk = 0.00131238 * std::cos(c1) - 0.00012331 * std::cos(c2) - 0.0001941 * std::cos(c3);
  const double hh = 0.00131238 * std::sin(c1) - 0.00012331 * std::sin(c2) - 0.0001941 * std::sin(c3);
  const double lambda = -0.23805158 + 4.44519055 * t + 0.02547217 * s1 - 0.00308831 * s2 - 0.0003181 * s3;
  // The zeros make fromNonSingular set i and node to 0. The two assignments after it must stay
  // after it, or they would be overwritten; M does not depend on them.
  fromNonSingular(el, kk, hh, 0, 0, lambda);
  el.i = 0.07576153773660432;
  el.node = N(5.7 - 0.000154449 * t);
}

void arielElements(OrbitalElements& el, double jd) {
  const double t = jd - 2444239.5;
  const double s1 = std::sin(N(1.32 - 0.000218167 * t));
  const double s2 = std::sin(N(2.64 - 0.000436336 * t));
  const double c1 = N(2.41 + 0.00004727824 * t), c2 = N(2.07 + 0.00002179316 * t);
  const double c3 = N(0.4 - 0.00004782474 * t), c4 = N(0.59 - 0.00002156628 * t);
  el.a = 0.00127689;
  // A sum of two vectors turning at different speeds, so e lies between 0.00031604 and 0.00204922.
  // The same holds for the inclination through qq and pp.
  const double kk = 0.00118763 * std::cos(c1) + 0.00086159 * std::cos(c2);
  const double hh = 0.00118763 * std::sin(c1) + 0.00086159 * std::sin(c2);
  const double qq = 0.00035825 * std::cos(c3) + 0.00029008 * std::cos(c4);
  const double pp = 0.00035825 * std::sin(c3) + 0.00029008 * std::sin(c4);
  fromNonSingular(el, kk, hh, qq, pp, 3.09804641 + 2.49295252 * t - 0.0018605 * s1 + 0.00021999 * s2);
}

void umbrielElements(OrbitalElements& el, double jd) {
  const double t = jd - 2444239.5;
  const double s1 = std::sin(1.32 - 0.000218167 * t);
  // c1, c2 and c6 repeat angles of Ariel; c3, c4 and c7 repeat angles in OuterUranianAngles. A
  // constant changed in one place must be changed in the others as well.
  const double c1 = N(2.41 + 0.00004727824 * t), c2 = N(2.07 + 0.00002179316 * t);
  const double c3 = N(0.74 + 0.00001580524 * t), c4 = N(0.43 + 0.0000029363068 * t);
  const double c5 = N(5.71 - 0.01157 * t), c6 = N(0.59 - 0.00002156628 * t), c7 = N(1.75 - 0.00001401373 * t);
  el.a = 0.00170811;
  const double kk = -0.00022795 * std::cos(c1) + 0.00390469 * std::cos(c2) + 0.00030917 * std::cos(c3) +
                    0.00022192 * std::cos(c4) + 0.00054923 * std::cos(c5);
  const double hh = -0.00022795 * std::sin(c1) + 0.00390469 * std::sin(c2) + 0.00030917 * std::sin(c3) +
                    0.00022192 * std::sin(c4) + 0.00054923 * std::sin(c5);
  const double qq = 0.0011136 * std::cos(c6) + 0.00035014 * std::cos(c7);
  const double pp = 0.0011136 * std::sin(c6) + 0.00035014 * std::sin(c7);
  fromNonSingular(el, kk, hh, qq, pp, 2.28540169 + 1.51614811 * t + 0.00066057 * s1);
}

namespace {
// Angles common to Titania and Oberon, in radians, with t in days from JD 2444239.5. c1 to c3 feed
// the eccentricity vector, c4 and c5 the inclination vector.
struct OuterUranianAngles {
  double c1, c2, c3, c4, c5;
  explicit OuterUranianAngles(double t) {
    c1 = N(0.74 + 0.00001580524 * t);
    c2 = N(0.43 + 0.0000029363068 * t);
    c3 = N(1.82 - 0.0069008 * t);
    c4 = N(1.75 - 0.00001401373 * t);
    c5 = N(4.21 - 0.0000019713918 * t);
  }
};
}  // namespace

void titaniaElements(OrbitalElements& el, double jd) {
  const double t = jd - 2444239.5;
  const OuterUranianAngles c(t);
  el.a = 0.00291388;
  const double kk = 0.00093281 * std::cos(c.c1) + 0.00112089 * std::cos(c.c2) + 0.00079343 * std::cos(c.c3);
  const double hh = 0.00093281 * std::sin(c.c1) + 0.00112089 * std::sin(c.c2) + 0.00079343 * std::sin(c.c3);
  const double qq = 0.00068572 * std::cos(c.c4) + 0.00037832 * std::cos(c.c5);
  const double pp = 0.00068572 * std::sin(c.c4) + 0.00037832 * std::sin(c.c5);
  // The mean motion of 0.72171851 radian a day gives a period of about 8.706 days.
  fromNonSingular(el, kk, hh, qq, pp, 0.85635879 + 0.72171851 * t);
}

void oberonElements(OrbitalElements& el, double jd) {
  const double t = jd - 2444239.5;
  const OuterUranianAngles c(t);
  el.a = 0.00390059;
  // The terms in c1 and c3 have the opposite sign to Titania's, which is the same as half a turn
  // of phase. Sine and cosine sums must keep matching signs.
  const double kk = -0.00075868 * std::cos(c.c1) + 0.00139734 * std::cos(c.c2) - 0.00098726 * std::cos(c.c3);
  const double hh = -0.00075868 * std::sin(c.c1) + 0.00139734 * std::sin(c.c2) - 0.00098726 * std::sin(c.c3);
  const double qq = -0.00059633 * std::cos(c.c4) + 0.00045196 * std::cos(c.c5);
  const double pp = -0.00059633 * std::sin(c.c4) + 0.00045196 * std::sin(c.c5);
  fromNonSingular(el, kk, hh, qq, pp, -0.9155918 + 0.46669212 * t);
}

void getUranusMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation) {
  x = y = z = rotation = 0;
  OrbitalElements el;
  if (name == "miranda") {
    mirandaElements(el, jd);
    rotation = mirandaRotation(jd);
  } else if (name == "ariel") {
    arielElements(el, jd);
    rotation = arielRotation(jd);
  } else if (name == "umbriel") {
    umbrielElements(el, jd);
    rotation = umbrielRotation(jd);
  } else if (name == "titania") {
    titaniaElements(el, jd);
  } else if (name == "oberon") {
    oberonElements(el, jd);
    rotation = oberonRotation(jd);
  } else {
    return;
  }
  const Vec3D v = elementsToXYZ(el);
  // Differs from standardMap in the sign of z, so that helper cannot replace these lines.
  x = -kKmPerAU * v.y;
  y = kKmPerAU * v.z;
  z = kKmPerAU * v.x;
}

// ---- Neptune

void tritonOrbit(OrbitalElements& el, double jd) {
  el.a = 0.002368266;
  el.e = 0;
  el.i = 2.7750036975099204;
  // A circular orbit has no periapsis. Setting it equal to the node makes the argument of
  // periapsis zero, so M is counted from the node.
  el.pomega = el.node = N((151.401 + 0.57806 * (jd - 2433282.5) / 365.25) * kRadiansPerDegreeTenDigits);
  el.M = N((200.913 + 61.2588532 * (jd - 2433282.5)) * kRadiansPerDegreeTenDigits);
}

void nereidOrbit(OrbitalElements& el, double jd) {
  const double T = (jd - 2433680.5) / 36525.0;
  const double D = angle360(289.2 + 2.68 * T);
  el.a = 0.036868;
  el.e = 0.74515;
  el.i = 0.17524851019332;
  // Inside the bracket everything is in degrees, but D, the argument of the sines, is in radians.
  el.node = N((329.3 - 2.4 * T + 19.7 * std::sin(2 * D) - 3.3 * std::sin(4 * D)) * kRadiansPerDegreeTenDigits);
  // D is already in radians, so only the periodic terms are converted, unlike in the node above.
  // With e = 0.74515 the distance runs from about 0.0094 to 0.0643 AU, so the periapsis direction
  // matters greatly.
  el.pomega = N(D - (19.25 * std::sin(2 * D) + 3.23 * std::sin(4 * D)) * kRadiansPerDegreeTenDigits);
  el.M = N((358.91 + 0.999552 * (jd - 2433680.5)) * kRadiansPerDegreeTenDigits);
}

void getNeptuneMoonLocation(const std::string& name, double jd, double& x, double& y, double& z, double& rotation) {
  x = y = z = rotation = 0;
  OrbitalElements el;
  if (name == "triton") {
    tritonOrbit(el, jd);
    rotation = tritonRotation(jd);
    standardMap(elementsToXYZ(el), x, y, z);
  } else if (name == "nereid") {
    nereidOrbit(el, jd);
    const Vec3D p = elementsToXYZ(el);
    // A turn in the x-z plane, with y set aside as P3 under a changed sign; the next turn mixes P1
    // with P3 and leaves P2 as the y component.
    const double P1 = 0.6514365585967603 * p.x - 0.7587031106589781 * p.z;
    const double P2 = 0.7587031106589781 * p.x + 0.6514365585967603 * p.z;
    const double P3 = -p.y;
    Vec3D v{0.4278311813003136 * P1 - 0.9038586616873117 * P3, P2, 0.9038586616873117 * P1 + 0.4278311813003136 * P3};
    static const MATRIX3D nereidFrame = [] {
      MATRIX3D r{};
      rotationFromAxes(r, {{0, 0.38943531599875997}, {2, 0.061470496255439995}});
      return r;
    }();
    // The turns above already put the axes in scene order, so only the scale remains and
    // standardMap must not follow.
    matrix3TransformVector(nereidFrame, v);
    x = kKmPerAU * v.x;
    y = kKmPerAU * v.y;
    z = kKmPerAU * v.z;
  }
}

// ---- Pluto

void charonOrbit(OrbitalElements& el, double jd) {
  el.a = 0.00012788;
  el.e = 0;
  el.i = 1.645845484636;
  // As for Triton, equal values give a zero argument of periapsis on a circular orbit. Here the
  // node is fixed, so only M depends on the date.
  el.pomega = el.node = 3.9043015367239997;
  el.M = N((78.6 + 56.3625 * (jd - 2445000.5)) * kRadiansPerDegreeTenDigits);
}

void charonEclipticVector(double& x, double& y, double& z, double jd) {
  OrbitalElements el;
  charonOrbit(el, jd);
  const Vec3D p = elementsToXYZ(el);
  // First a turn in the x-y plane, then one mixing y1 with p.z, after which x1 becomes the
  // vertical component. Unlike the getters, this applies neither kKmPerAU nor standardMap.
  const double x1 = 0.74745035705584 * p.x - 0.6643176677893622 * p.y;
  const double y1 = 0.6643176677893622 * p.x + 0.74745035705584 * p.y;
  x = 0.07289006424666807 * y1 - 0.997339981417629 * p.z;
  y = 0.997339981417629 * y1 + 0.07289006424666807 * p.z;
  z = x1;
}
