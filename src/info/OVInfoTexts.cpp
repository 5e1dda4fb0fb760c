/*
 * Forms display texts from a record's numbers and published texts. The body functions read a
 * number from the start of a text, convert it and round it only for display; a text without a
 * usable number is handed back unchanged. What stands for a missing value differs by function:
 * dots, a localised word or an empty string. No state is kept, so the order of calls does not
 * matter.
 */
#include "info/OVInfoTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/foundation/Localization.h"

namespace OVInfoTexts {

namespace {
template <class... A>
std::string format(const char* f, A... args) {
  // Holds 63 characters and the terminator; snprintf cuts off anything longer. The arguments must
  // match the format's types, int for %d in particular.
  char buf[64];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}
}  // namespace

std::string dsoDistance(const SkyObject& object, double wholeAbove) {
  const float v = static_cast<float>(object.distance ? object.distance->value : 0);
  // Written as a negation so that a NaN also counts as unknown.
  if (!(v > 0)) return "...";
  if (const DeepSkyFacts* dso = object.as<DeepSkyFacts>(); dso && dso->galaxy) {
    // Thousands become millions: 2500 gives "2.5 m-LY", while 23160 gives 23.16 and is shown as
    // "23 m-LY", since the cast drops the fraction.
    const float d = v / 1000;
    return d >= 10 ? format("%d m-LY", static_cast<int>(d)) : format("%.1f m-LY", d);
  }
  const float d = v * 1000;
  return d > wholeAbove ? format("%d LY", static_cast<int>(d)) : format("%.1f LY", d);
}

std::string dsoMagnitude(const SkyObject& object, int decimals) {
  const double m = object.magnitude.value_or(0);
  if (m == 0) return "...";
  return format(decimals == 1 ? "%2.1f" : "%2.2f", m);
}

std::string ngcText(const DeepSkyFacts& facts) {
  if (facts.ngcID && !facts.ngcID->empty()) return *facts.ngcID;
  const int64_t n = facts.ngc;
  return n > 0 ? format("NGC%d", static_cast<int>(n)) : ov::localized("n/a");
}

std::string parallaxText(const SkyObject& object) {
  const float d = static_cast<float>(object.distance ? object.distance->value : 0);
  if (!(d > 0)) return ov::localized("unknown");
  // A parsec is 3.26156 light years and the parallax is one over the distance in parsecs: 8.6
  // light years give about 0.379.
  return format("%f asec", 3.26156f / d);
}

std::string peakRate(const GeneralFacts& facts) {
  // The radiant table holds a number, a catalogue row its text.
  const std::string rate = facts.zenithHourlyRate.value_or("");
  // Digits alone count as a number: "100" gets the unit, "10-20" stays as it is.
  const bool number = !rate.empty() && rate.find_first_not_of("0123456789") == std::string::npos;
  return number ? rate + " " + ov::localized("an hour") : rate;
}

namespace {
constexpr double kKmPerMile = 1.609344, kFeetPerMetre = 1 / 0.3048;
constexpr double kEarthMassKg = 5.9722e24, kPoundsPerKg = 1 / 0.45359237, kKmPerAU = 149597870.7;

// The leading number of a text ("4212", "0.38", "-65 C"), if it starts with one.
std::optional<double> leadingNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // strtod also accepts words such as "inf" and "nan", so a result that is not finite is refused
  // too.
  if (end == begin || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Whole numbers with thousands separators ("864,938").
std::string grouped(double value) {
  std::string digits = std::to_string(static_cast<long long>(std::llround(std::fabs(value))));
  // Going from the right keeps the remaining positions valid: 1234567 becomes "1234,567" at 4,
  // then "1,234,567" at 1.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  // The sign depends on the rounded value, so -0.4 gives "0" and not "-0".
  return (value < 0 && std::llround(value) != 0 ? "-" : "") + digits;
}

// "6.39×10^23".
std::string scientific(double value) {
  // The value must be above 0, as the logarithm is not finite at 0; bodyMass makes sure of that
  // before it calls.
  const int exponent = static_cast<int>(std::floor(std::log10(value)));
  return format("%.2f", value / std::pow(10.0, exponent)) + "×10^" + std::to_string(exponent);
}
}  // namespace

std::string bodyDiameter(const BodyFacts& facts, bool metric) {
  const std::string t = facts.diameter.value_or("");
  const auto miles = leadingNumber(t);
  if (!miles) return t;
  // Small moons to a tenth (Phobos: 14 miles, 22.5 km).
  const double shown = metric ? *miles * kKmPerMile : *miles;
  // The limit applies to the value in the unit shown: 70 miles print as "70.0 miles" but as "113
  // km".
  return (shown < 100 ? format("%.1f", shown) : grouped(shown)) + " " + (metric ? "km" : ov::localized("miles"));
}

std::string bodyGravity(const BodyFacts& facts, bool metric) {
  const std::string t = facts.gravity.value_or("");
  if (!leadingNumber(t)) return t;
  // The other units are worked from the body's own figure in m/s², then
  // rounded to as many significant digits as it has (from the rounded g
  // they were off: the Moon's 0.17 g is 1.67 m/s², its gravity 1.62).
  const std::string published = facts.surfaceGravity.value_or("");
  const auto ms2 = leadingNumber(published);
  if (!ms2 || *ms2 <= 0) return t;
  const double shown = metric ? *ms2 : *ms2 * kFeetPerMetre;
  int digits = 0;
  // Counts significant digits up to the first character that is neither a digit nor a point, so
  // digits in a trailing unit do not count. Zeros before the first other digit are passed over:
  // "0.28" has two.
  for (const char c : published.substr(0, published.find_first_not_of("0123456789.")))
    if ((c >= '1' && c <= '9') || (c == '0' && digits > 0)) ++digits;
  // "3.71" has three digits. In m/s² the whole part has one digit, which leaves 3 - 1 - 0 = 2
  // decimals; as 12.17 ft/s² it has two, which leaves 1 and gives "12.2".
  const int decimals = std::max(0, std::max(digits, 1) - 1 - static_cast<int>(std::floor(std::log10(shown))));
  return t + " g (" + format("%.*f %s)", decimals, shown, metric ? "m/s²" : "ft/s²");
}

std::string bodyMass(const BodyFacts& facts, bool metric) {
  const std::string t = facts.mass.value_or("");
  const auto earths = leadingNumber(t);
  if (!earths || *earths <= 0) return t;
  const double kg = *earths * kEarthMassKg;
  return t + " " + ov::localized("Earth masses") + " (" + scientific(metric ? kg : kg * kPoundsPerKg) +
         (metric ? " kg)" : " lb)");
}

std::string bodyTemperature(const BodyFacts& facts, bool metric) {
  const std::string t = facts.surfaceTemperature.value_or("");
  // "<a> C" or "<a> to <b> C".
  std::string out;
  const char* p = t.c_str();
  bool any = false;
  while (*p) {
    char* end = nullptr;
    const double c = std::strtod(p, &end);
    if (end == p) {
      // Copies the words between the numbers; the trailing "C" becomes the unit.
      if (*p == 'C' && (p[1] == 0)) break;
      out += *p++;
      continue;
    }
    // For "-65 C" in imperial units, -65 * 9 / 5 + 32 = -85; the loop then ends at the final "C"
    // and the result is "-85 °F".
    out += metric ? grouped(c) : grouped(c * 9 / 5 + 32);
    any = true;
    p = end;
  }
  if (!any) return t;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + (metric ? " °C" : " °F");
}

std::string sunDistance(double au, bool metric) {
  const double km = au * kKmPerAU;
  const double shown = (metric ? km : km / kKmPerMile) / 1e6;
  // The two precisions are chosen separately: 30.07 AU gets two decimals, and its 4498 million km
  // none.
  return format(au < 10 ? "%.3f AU" : "%.2f AU", au) + " (" + format(shown < 10 ? "%.1f" : "%.0f", shown) + " " +
         ov::localized(metric ? "million km" : "million miles") + ")";
}

namespace {
std::string trimmed(std::string t) {
  const size_t a = t.find_first_not_of(' ');
  // A text of nothing but spaces has to leave here, because substr throws when it starts at npos.
  if (a == std::string::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}
}  // namespace

std::string starClass(const StarFacts& facts) {
  const std::string spectral = trimmed(facts.spectralClass.value_or(""));
  const std::string luminosity = trimmed(facts.luminosityClass.value_or(""));
  // A plain substring test: "V" is already in "G2V", so that is returned as it stands. An empty
  // luminosity class leaves the spectral class alone.
  if (luminosity.empty() || spectral.find(luminosity) != std::string::npos) return spectral;
  return spectral.empty() ? luminosity : spectral + " " + luminosity;
}

bool hasIdentifier(const SkyText& identifier) {
  const std::string t = trimmed(identifier.value_or(""));
  // The word may come from the record in English or already localised, so both forms are compared.
  return !t.empty() && t != "none" && t != ov::localized("none");
}

}  // namespace OVInfoTexts
