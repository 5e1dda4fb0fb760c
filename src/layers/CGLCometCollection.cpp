/*
 * Computes where one comet stands from its parabolic orbit and draws its tail, head and name. The
 * elements are read once from a property list; without usable ones the object still exists, but
 * position queries fail and nothing is drawn. For a date, calc_s solves the motion along the
 * orbit, getEarthHCoords gives the Earth, and place combines them into right ascension,
 * declination and the two distances. Drawing takes brightness from the magnitude, or visibility
 * from the Sun distance when the table has none, and keeps the position that the centerComet
 * notification later aims at.
 */
#include "layers/CGLCometCollection.h"

#include <algorithm>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/CGLTexture2D.h"
#include "gfx/MATRIX.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/CGLViewFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewpointNew.h"

namespace {

constexpr double kPi = 3.141592653589793;

double sinDeg(double d) { return std::sin(d / kDegreesPerRadian); }
double cosDeg(double d) { return std::cos(d / kDegreesPerRadian); }

// Into (-pi, pi]: the shorter way round, so an angle does not jump where
// right ascension or azimuth passes 0.
double wrapSigned(double a) {
  // std::remainder gives -pi to pi with both ends possible, so just the lower end has to move. An
  // input of 6.0 becomes about -0.283.
  a = std::remainder(a, 2 * kPi);
  return a <= -kPi ? a + 2 * kPi : a;
}

// The name as the sky's bitmap fonts can show it: they have no dashes
// beyond the hyphen (a JPL name is "C/2023 A3 (Tsuchinshan\u2013ATLAS)").
std::string labelText(const std::string& name) {
  std::string text;
  for (size_t i = 0; i < name.size(); ++i) {
    // U+2013 and U+2014 are E2 80 93 and E2 80 94.
    if (name.compare(i, 2, "\xE2\x80") == 0 && i + 2 < name.size() &&
        (name[i + 2] == '\x93' || name[i + 2] == '\x94')) {
      text += '-';
      // Together with the loop's own step this passes over the three bytes of the dash. Other
      // bytes are copied as they are.
      i += 2;
    } else {
      text += name[i];
    }
  }
  return text;
}

}  // namespace

CGLCometCollection& CGLCometCollection::getObject() { return *getShared(); }

bool CGLCometCollection::drawsIn(const OVSkyPass& pass) { return pass.majorMode == OVViewpointNew::kPlanetarium; }

namespace {
// Registers the layer during static initialisation. The lambda puts off reading the table until
// the layer is first asked for.
const OVSkyLayers::Registrar cometsLayer(OVSkyLayerSlot::Comets,
                                         {"comets", [](OVSkyviewES2&) { return CGLCometCollection::getShared(); },
                                          CGLCometCollection::drawsIn});
}  // namespace

// A table that is not found or cannot be read still yields an object, one without elements, so
// callers need no null check.
std::shared_ptr<CGLCometCollection> CGLCometCollection::getShared() {
  return ov::Singleton<CGLCometCollection>::getShared([] {
    const std::string path = ov::Paths::resourcePath(kTableName);
    std::optional<ov::Value> table;
    if (!path.empty()) table = ov::PropertyList::readFile(path);
    return std::make_shared<CGLCometCollection>(table);
  });
}

// Looks at the singleton without creating it, unlike getObject and getShared.
bool CGLCometCollection::exists() { return ov::Singleton<CGLCometCollection>::existing() != nullptr; }

void CGLCometCollection::resetForTesting() { ov::Singleton<CGLCometCollection>::reset(); }

CGLCometCollection::CGLCometCollection(const std::optional<ov::Value>& table) : m_Elements(readElements(table)) {
  if (!m_Elements) OV_LOG_WARN("Comet: the table \"%s\" has no comet to show", kTableName);
  m_Observer.observe({OVNotificationName::centerComet}, [this](const ov::Notification& n) { handleNotifications(n); });
}

CGLCometCollection::~CGLCometCollection() = default;

std::optional<CGLCometCollection::Elements> CGLCometCollection::readElements(const std::optional<ov::Value>& table) {
  const ov::Array* entries = table ? table->array() : nullptr;
  // The comet is read from the second entry, so a table with fewer than two has none.
  if (!entries || entries->size() < 2) return std::nullopt;
  const ov::Dict* entry = (*entries)[1].dict();
  if (!entry) return std::nullopt;
  Elements e;
  e.name = ov::getString(*entry, kNameKey).value_or("");
  e.perihelionJD = ov::getDouble(*entry, kPerihelionTimeKey).value_or(0);
  e.q = ov::getDouble(*entry, kPerihelionDistanceKey).value_or(0);
  e.argOfPerihelion = ov::getDouble(*entry, kArgOfPerihelionKey).value_or(0);
  e.node = ov::getDouble(*entry, kNodeKey).value_or(0);
  e.inclination = ov::getDouble(*entry, kInclinationKey).value_or(0);
  for (double v : {e.perihelionJD, e.q, e.argOfPerihelion, e.node, e.inclination})
    if (!std::isfinite(v)) return std::nullopt;
  // A missing distance was read as 0 and is rejected here, as is a negative one. calc_s divides by
  // q times its root, so it relies on this. The other elements may be missing and then count as 0.
  if (!(e.q > 0)) return std::nullopt;
  const std::optional<double> M1 = ov::getDouble(*entry, kMagnitudeKey), K1 = ov::getDouble(*entry, kMagnitudeSlopeKey);
  // Both numbers are needed for a magnitude. With either absent, shownAt falls back on the
  // distance from the Sun.
  if (M1 && K1 && std::isfinite(*M1) && std::isfinite(*K1)) {
    e.hasMagnitude = true;
    e.M1 = *M1;
    e.K1 = *K1;
  }
  return e;
}

// Brings an angle into one turn: 725 becomes 5 and -30 becomes 330, since fmod keeps the sign of
// its input. Values that are not finite pass through for the caller to find.
double CGLCometCollection::clampTo360(double degrees) {
  if (!std::isfinite(degrees)) return degrees;
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// Solves s^3 + 3s = W, the equation of motion on a parabola, where s is the tangent of half the
// true anomaly. With q = 1 and 100 days after perihelion W is 3.649, and s goes from 1.216 through
// 0.974 and 0.940 to about 0.9397. Dates before perihelion give a negative s.
double CGLCometCollection::calc_s(double jd, double perihelionJD, double q) {
  const double W = (jd - perihelionJD) * 0.0364911624 / (q * std::sqrt(q));
  double s = W / 3;
  // The limit ends the loop when the tolerance is never met, as with a NaN date.
  for (int i = 0; i < 100; ++i) {
    if (std::fabs(s * s * s + 3 * s - W) < 1e-6) break;
    // Newton's step with the terms gathered. The divisor is at least 3, so it cannot vanish.
    s = (2 * s * s * s + W) / (3 * (s * s + 1));
  }
  return s;
}

void CGLCometCollection::getEarthHCoords(double jd, double& L, double& R) {
  // The mean motion is 360 degrees a tropical year (365.242191 days).
  const double N = clampTo360((jd - 2444238.5) * 0.9856473320990837);
  const double M = N + 98.83354 - 102.596403;
  // The factor 1.91574 is 360 / pi x 0.016718, and the numerator on the next line is 1 - 0.016718
  // squared. A change to 0.016718 has to be carried into both.
  L = clampTo360(N + 1.9157416835492767 * sinDeg(M) + 98.83354);
  R = 0.999720508476 / (1 + 0.016718 * cosDeg(L - 102.596403));
}

bool CGLCometCollection::calcPosition(double jd, double& ra, double& dec) const {
  double r = 0, delta = 0;
  return place(jd, ra, dec, r, delta);
}

bool CGLCometCollection::calcDistances(double jd, double& sunDistance, double& earthDistance) const {
  double ra = 0, dec = 0, r = 0, delta = 0;
  // The outputs are written after place succeeds, so a failed call leaves the caller's values
  // alone.
  if (!place(jd, ra, dec, r, delta)) return false;
  sunDistance = r;
  earthDistance = delta;
  return true;
}

std::optional<double> CGLCometCollection::magnitude(double jd) const {
  double r = 0, delta = 0;
  if (!m_Elements || !m_Elements->hasMagnitude || !calcDistances(jd, r, delta) || !(r > 0) || !(delta > 0))
    return std::nullopt;
  // With M1 = 5 and K1 = 10, a comet at distance 1 from both Sun and Earth has magnitude 5; at 0.5
  // from the Earth it brightens to about 3.5. The tests above keep zero distances out of the
  // logarithms.
  return m_Elements->M1 + 5 * std::log10(delta) + m_Elements->K1 * std::log10(r);
}

// Goes from the orbit to the sky in steps: true anomaly, heliocentric latitude and longitude, then
// the view from the Earth. Distances are in the unit of q and R. The result is of date, in
// radians.
bool CGLCometCollection::place(double jd, double& ra, double& dec, double& sunDistance, double& earthDistance) const {
  if (!m_Elements) return false;
  const Elements& e = *m_Elements;
  const double s = calc_s(jd, e.perihelionJD, e.q);
  const double nu = 2 * std::atan(s) * kDegreesPerRadian;
  // The angle along the orbit from the ascending node; the inclination then splits it into a
  // latitude and a longitude.
  const double u = e.argOfPerihelion + nu;
  const double psi = std::asin(sinDeg(e.inclination) * sinDeg(u)) * kDegreesPerRadian;
  const double y = cosDeg(e.inclination) * sinDeg(u), x = cosDeg(u);
  // The elements hold the J2000 equinox; the Earth's longitude below is of
  // date, so the comet's is carried to the equinox of date first.
  const double T = (jd - 2451545.0) / 36525.0;
  // The polynomial is in arcseconds, hence the 3600. At T = 0.25 it comes to about 0.349 degrees.
  const double precession = (5028.796195 * T + 1.1054348 * T * T) / 3600.0;
  const double lp = e.node + fixQuadrant(std::atan(y / x), x, y) * kDegreesPerRadian + precession;
  double L = 0, R = 0;
  getEarthHCoords(jd, L, R);
  // The comet's distance from the Sun projected onto the ecliptic, so that it can be compared with
  // R in one plane.
  const double rp = e.q * (1 + s * s) * cosDeg(psi);
  double A = 0, B = 0, lambda = 0;
  // The nearer body to the Sun is subtracted from the farther one, which keeps A from going
  // negative and the arctangent within a quarter turn. With R = 1, rp = 0.5 and L - lp = 90
  // degrees, A is 1, B is 0.5 and lambda is L + 206.57. Both branches give the same hypot(A, B),
  // which the latitude and the distance below depend on.
  if (rp < R) {
    A = R - rp * cosDeg(L - lp);
    B = rp * sinDeg(L - lp);
    lambda = fixQuadrant(std::atan(B / A), A, B) * kDegreesPerRadian + L + 180;
  } else {
    A = rp - R * cosDeg(lp - L);
    B = R * sinDeg(lp - L);
    lambda = lp + fixQuadrant(std::atan(B / A), A, B) * kDegreesPerRadian;
  }
  lambda = clampTo360(lambda);
  // The latitude over the projected distance from the Earth (the same angle
  // as r' tan psi sin(lambda - l') / (R sin(l' - L)), without that
  // formula's division by zero at conjunction and opposition).
  const double beta = std::atan2(e.q * (1 + s * s) * sinDeg(psi), std::hypot(A, B));
  // The centuries here count from JD 2415020.0, not from the J2000 epoch that T uses above.
  eclipticToEquatorial(ra, dec, (jd - 2415020.0) / 36525.0, beta, lambda / kDegreesPerRadian);
  // (A, B) is the Earth's offset from the comet's foot on the ecliptic; the
  // comet stands r sin(psi) above that plane.
  sunDistance = e.q * (1 + s * s);
  earthDistance = std::hypot(A, B, sunDistance * sinDeg(psi));
  // A date or element that breaks the arithmetic shows up here as false, so callers must test the
  // result before using the angles.
  return std::isfinite(ra) && std::isfinite(dec);
}

// The name is ignored, as there is one comet; the position is for the current astronomical date.
bool CGLCometCollection::getObjectLocationWithName(const std::string&, double& ra, double& dec) const {
  return calcPosition(getAstroJulianDate(), ra, dec);
}

// Gives the direction away from the Sun, clockwise from north, with right ascension growing to the
// left. A Sun at equal declination and greater right ascension lies to the left, and the result is
// pi / 2: the tail points right.
double CGLCometCollection::getAngleToSunRadsCEQ(double ra, double dec, double sunRA, double sunDec) {
  const double dy = dec - sunDec;
  double dx = wrapSigned(sunRA - ra);
  // Avoids dividing by zero when both share a right ascension. With the comet north of the Sun the
  // angle then comes out close to 0, straight up.
  if (dx == 0) dx = 0.001;
  const double a = std::atan(dy / dx);
  return dx > 0 ? kPi / 2 - a : 4.71238898038469 - a;
}

// The same direction in horizon coordinates, clockwise from the zenith side. Azimuth grows to the
// right, so the differences are taken the other way round from the equatorial version. Results may
// be negative, which a rotation accepts.
double CGLCometCollection::getAngleToSunRadsAzEl(double az, double el, double sunAz, double sunEl) {
  const double dy = sunEl - el;
  double dx = wrapSigned(az - sunAz);
  if (dx == 0) dx = 0.001;
  const double a = std::atan(dy / dx);
  return dx > 0 ? a + kPi / 2 : a - kPi / 2;
}

double CGLCometCollection::getAngleToSunRads(double ra, double dec) const {
  double sunRA = 0, sunDec = 0;
  getSunRADec(sunRA, sunDec);  // the pair the solar system cached this frame
  // Chart mode takes the equatorial angle; otherwise Sun and comet are both turned into azimuth
  // and elevation for the same sidereal time and latitude.
  if (OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ChartMode))
    return getAngleToSunRadsCEQ(ra, dec, sunRA, sunDec);
  double az = 0, el = 0, sunAz = 0, sunEl = 0;
  const double lst = getSkyLST(), latitude = currentObserver().latitude;
  OVUtilsAngle::getAzEl(ra, dec, az, el, lst, latitude);
  OVUtilsAngle::getAzEl(sunRA, sunDec, sunAz, sunEl, lst, latitude);
  return getAngleToSunRadsAzEl(az, el, sunAz, sunEl);
}

// The two rules meet at 50 degrees, where 400 / 50 is 8. A field of 100 degrees gives 4, and from
// 400 up the scale stays at 1.
double CGLCometCollection::tailScale(double fovDegrees) {
  if (fovDegrees <= 50) return 8;
  return std::max(1.0, 400 / fovDegrees);
}

double CGLCometCollection::sunDistance(double jd, double perihelionJD, double q) {
  const double s = calc_s(jd, perihelionJD, q);  // tan(v / 2): r = q sec^2(v / 2)
  return q * (1 + s * s);
}

// Falls in a straight line from 1 at a Sun distance of 2 to 0 at kActiveWithin, the limit shownAt
// uses for a comet without magnitude.
double CGLCometCollection::tailLength(double r) {
  return std::clamp((kActiveWithin - r) / (kActiveWithin - 2.0), 0.0, 1.0);
}

void CGLCometCollection::draw(const Visual& visual) {
  m_LastDraw.drawn = false;
  double ra = 0, dec = 0;
  if (!calcPosition(getAstroJulianDate(), ra, dec)) return;
  // Stored before the visibility test in the other draw, so centerComet can aim at a comet that is
  // not being shown.
  m_CometRARads = ra;
  m_CometDecRads = dec;
  draw(visual, ra, dec);
}

bool CGLCometCollection::shownAt(double jd) const {
  if (!m_Elements || !OVPrefs::getObject().isOn(OVPrefFlag::Comets)) return false;
  // A known magnitude decides alone: the comet shows while a star that bright would still give
  // light. The distance is consulted just when there is none.
  if (const std::optional<double> m = magnitude(jd))
    return CGLStarGlobeTerravue::lightForMagnitude(static_cast<float>(*m)) > 0;
  return sunDistance(jd, m_Elements->perihelionJD, m_Elements->q) < kActiveWithin;
}

void CGLCometCollection::draw(const Visual& visual, double ra, double dec) {
  m_LastDraw = {};
  if (!shownAt(getAstroJulianDate())) return;
  const double r = sunDistance(getAstroJulianDate(), m_Elements->perihelionJD, m_Elements->q);
  const std::optional<double> m = magnitude(getAstroJulianDate());
  // These values stand for a comet without magnitude: a tail at full light and no head.
  double light = 1, headSize = 0;
  if (m) {
    light = CGLStarGlobeTerravue::lightForMagnitude(static_cast<float>(*m));
    headSize = CGLStarGlobeTerravue::pointSizeForMagnitude(static_cast<float>(*m));
  }
  double px = 0, py = 0, pz = 0;
  sphericalToXYZ(px, py, pz, ra, dec, kSkySphereRadius);
  float x = 0, y = 0, depth = 0;
  projectToScreen(visual.celestialModelview, visual.projection, static_cast<float>(px), static_cast<float>(py),
                  static_cast<float>(pz), x, y, depth);
  if (depth < 0) return;
  // Made at the first draw, with the GL context current.
  if (!m_CometName) {
    m_Font = OVThemeManager::getObject().getFont("MediumSmallRegular");
    // The label is made even without a font, because it is what marks this block as done. A tail
    // picture that failed to load is therefore not tried again on each frame.
    m_CometName = std::make_unique<CGLSkyLabel>(labelText(m_Elements->name), m_Font);
    if (m_Font) m_CometName->setColor(1, 1, 1, 0.8f);
    m_CometIcon2D = CGLTexture2D::initWithImageFile(kTailImage, 0);
    if (!m_CometIcon2D) OV_LOG_WARN("Comet: no tail picture \"%s\"", kTailImage);
  }
  CGLDebugGroup group("Drawing comet");
  // Combines the zoom with the distance from the Sun; at kActiveWithin or beyond the product is 0
  // and the tail is skipped.
  const double scale = tailScale(CGLViewFacts::fieldOfView() * kDegreesPerRadian) * tailLength(r);
  const double angle = getAngleToSunRads(ra, dec);
  // The picture holds its tail to the right, and a sprite turns clockwise:
  // an angle measured clockwise from up turns it by a quarter less.
  const double rotation = angle * kDegreesPerRadian - 90;
  if (m_CometIcon2D && scale > 0)
    m_CometIcon2D->draw(CGLPoint{x, y}, static_cast<float>(scale), 1, 1, 1, static_cast<float>(light),
                        static_cast<float>(rotation));
  // The head: the star field's sprite at the size and light of a star of
  // the comet's magnitude (the picture is square: 0.1 size x the height).
  if (m) {
    const char* sprite = CGLStarGlobeTerravue::spriteName();
    // The head picture is loaded again when the star field changes its sprite. The name is stored
    // before loading, so a failed load is not repeated each frame.
    if (sprite != m_HeadSprite) {
      m_HeadSprite = sprite;
      m_Head = CGLTexture2D::initWithImageFile(sprite, 0);
    }
    float W = 0, H = 0;
    getViewportSize(W, H);
    // The height is a divisor below. A head size of 20 in a viewport 1000 high gives a scale of
    // 0.2, which draws the square picture 20 high.
    if (m_Head && H > 0)
      m_Head->draw(CGLPoint{x, y}, static_cast<float>(headSize * 10 / H), 1, 1, 1, static_cast<float>(light), 0);
  }
  // The name starts 10 to the right of the projected point and goes over the tail and head.
  if (m_Font) m_CometName->drawAtPoint(m_Font.get(), true, 0, x + 10, y, 1, 1);
  m_LastDraw = {true, x, y, scale, rotation, headSize, light, m};
}

void CGLCometCollection::handleNotifications(const ov::Notification& n) {
  if (n.name != OVNotificationName::centerComet || !m_Elements) return;
  namespace K = OVNotificationKey;
  // Uses the position the last draw(visual) stored and does not compute a new one. It is marked
  // ofDate because place has already applied precession.
  const float ra = static_cast<float>(m_CometRARads), dec = static_cast<float>(m_CometDecRads);
  ov::NotificationCenter::defaultCenter().post(
      OVNotificationName::aimRADecl,
      ov::Dict{{K::raRads, ra}, {K::decRads, dec}, {K::ra, ra}, {K::dec, dec}, {K::ofDate, true}});
}
