#include "astro/OVUtilsAngle.h"

#include <cmath>
#include <cstdio>

#include "astro/OVAstroTransforms.h"
#include "astro/OVTime.h"
#include "astro/Units.h"
#include "core/OVViewpointQueries.h"

namespace {

// U+02DA RING ABOVE, the degree mark of these texts.
constexpr const char* kDegreeMark = "\xCB\x9A";

// An angle the texts can show: finite and at most one turn either way (a
// float turn included).
// Anything else (NaN, infinite, 1e300 from a damaged record) shows as a
// placeholder of the same shape.
bool showable(double radians) { return std::isfinite(radians) && std::fabs(radians) <= 2 * M_PI + 1e-6; }

// Degrees, whole degrees and the minutes fraction (x 60) of an angle, in
// single precision.
void degreesAndMinutes(float radians, int& degrees, float& minutes) {
  float deg = std::fabs(static_cast<float>(radians * kDegreesPerRadian));
  degrees = static_cast<int>(deg);
  minutes = (deg - static_cast<float>(degrees)) * 60.0f;
}

std::string raText(int h, int m, int s, bool useSeconds) {
  char buffer[64];
  if (useSeconds)
    std::snprintf(buffer, sizeof buffer, "%dh%02dm%02ds", h, m, s);
  else
    std::snprintf(buffer, sizeof buffer, "%dh%02dm", h, m);
  return buffer;
}

}  // namespace

long OVUtilsAngle::wholeArcMinutes(double degrees) {
  if (!std::isfinite(degrees) || std::fabs(degrees) > 1e6) return 0;
  constexpr double kStorageSlack = 0.01;  // arc minutes
  return static_cast<long>(std::floor(std::fabs(degrees) * 60.0 + kStorageSlack));
}

std::string OVUtilsAngle::radsToDDMM(float radians) {
  if (!showable(radians)) return std::string("--") + kDegreeMark + "--'";
  const long minutes = wholeArcMinutes(static_cast<double>(radians) * kDegreesPerRadian);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%ld%s%02ld'", radians < 0 ? "-" : "", minutes / 60, kDegreeMark,
                minutes % 60);
  return buffer;
}

std::string OVUtilsAngle::radsToDDMMSS(float radians) {
  if (!showable(radians)) return std::string("--") + kDegreeMark + "--'--.-\"";
  int d = 0;
  float minutes = 0;
  degreesAndMinutes(radians, d, minutes);
  float seconds = (minutes - std::trunc(minutes)) * 60.0f;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%d%s%02d'%03.1f\"", radians < 0 ? "-" : "", d, kDegreeMark,
                static_cast<int>(minutes), static_cast<double>(seconds));
  return buffer;
}

std::string OVUtilsAngle::latLongString(float lat, float longt) {
  if (!showable(lat) || !showable(longt)) return radsToDDMM(NAN) + ", " + radsToDDMM(NAN);
  return radsToDDMM(std::fabs(lat)) + (lat < 0 ? "S" : "N") + ", " + radsToDDMM(std::fabs(longt)) +
         (longt < 0 ? "W" : "E");
}

std::string OVUtilsAngle::RARADSToString(float radians, bool useSeconds) {
  if (!showable(radians)) return useSeconds ? "--h--m--s" : "--h--m";
  float hours = static_cast<float>(radians * kDegreesPerRadian / 15.0);
  int h = static_cast<int>(hours);
  float minutes = (hours - static_cast<float>(h)) * 60.0f;
  int m = static_cast<int>(minutes);
  int s = static_cast<int>((minutes - static_cast<float>(m)) * 60.0f);
  return raText(h, m, s, useSeconds);
}

std::string OVUtilsAngle::RARADSToStringTest(double radians, double useSeconds) {  // offered
  if (!showable(radians)) return useSeconds != 0.0 ? "--h--m--s" : "--h--m";
  double hours = radians * kDegreesPerRadian / 15.0;
  int h = static_cast<int>(hours);
  double minutes = (hours - h) * 60.0;
  int m = static_cast<int>(minutes);
  int s = static_cast<int>((minutes - m) * 60.0);
  return raText(h, m, s, useSeconds != 0.0);
}

std::string OVUtilsAngle::getRADecFormatted(double ra, double dec) {
  // Checked before narrowing: a double past the float range has no float.
  return (showable(ra) ? RARADSToString(static_cast<float>(ra), false) : RARADSToString(NAN, false)) + " / " +
         (showable(dec) ? radsToDDMM(static_cast<float>(dec)) : radsToDDMM(NAN));
}

double OVUtilsAngle::adjustQuadrantRads(double angle, double x, double y) {  // offered
  return fixQuadrant(angle, x, y);
}

bool OVUtilsAngle::getAzEl(double ra, double dec, double& az, double& el, double lst, double latitude) {
  double ha = angleDifference(lst, ra);
  return equatorialToHorizontal(el, az, ha, latitude, dec);
}

void OVUtilsAngle::getRADec(double az, double el, double& ra, double& dec, double lst, double latitude) {
  horizontalToEquatorial(ra, dec, latitude, az, el, lst);
}

void OVUtilsAngle::getRADecNew(int /*unused*/, double& ra, double& dec) {  // offered
  OVViewpointQueries::get().mainRADec(ra, dec);
}

void OVUtilsAngle::getLookAngle(double& az, double& el, double& ra, double& dec) {  // offered
  const OVViewpointQueries& view = OVViewpointQueries::get();
  double heading = 0, altitude = 0;
  if (!view.mainHeading(heading, altitude)) return;
  az = heading;
  el = altitude;
  view.mainRADec(ra, dec);
}
