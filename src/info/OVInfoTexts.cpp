#include "info/OVInfoTexts.h"

#include <cstdio>

#include "info/OVInfoStyle.h"
#include "platform/foundation/Localization.h"

namespace OVInfoTexts {

namespace {
template <class... A>
std::string format(const char* f, A... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, args...);
  return buf;
}
}  // namespace

bool isGalaxy(const ObjectRecord& record) {
  if (auto t = ov::getString(record, "dsotype")) return *t == "gala";
  auto c = ov::getString(record, "subClass");
  return c && *c == "Gxy";
}

std::string dsoDistance(const ObjectRecord& record, double wholeAbove) {
  const float v = static_cast<float>(ov::getDouble(record, "distance").value_or(0));
  if (!(v > 0)) return "...";
  if (isGalaxy(record)) {
    const float d = v / 1000;
    return d >= 10 ? format("%d m-LY", static_cast<int>(d)) : format("%.1f m-LY", d);
  }
  const float d = v * 1000;
  return d > wholeAbove ? format("%d LY", static_cast<int>(d)) : format("%.1f LY", d);
}

std::string dsoMagnitude(const ObjectRecord& record, int decimals) {
  // Catalogue lists carry the magnitude as "visualMag".
  const double m = ov::getDouble(record, "mag").value_or(ov::getDouble(record, "visualMag").value_or(0));
  if (m == 0) return "...";
  return format(decimals == 1 ? "%2.1f" : "%2.2f", m);
}

std::string ngcText(const ObjectRecord& record) {
  if (auto id = OVInfoStyle::text(record, "ngcID"); id && !id->empty()) return *id;
  const int64_t n = ov::getInt(record, "ngc").value_or(0);
  return n > 0 ? format("NGC%d", static_cast<int>(n)) : ov::localized("n/a");
}

std::string parallaxText(const ObjectRecord& record) {
  const float d = static_cast<float>(ov::getDouble(record, "distance").value_or(0));
  if (!(d > 0)) return ov::localized("unknown");
  return format("%f asec", 3.26156f / d);
}

std::string peakRate(const ObjectRecord& record) {
  // The radiant table holds a number, a catalogue row its text.
  const std::string rate = OVInfoStyle::text(record, "zenithHourlyRates").value_or("");
  const bool number = !rate.empty() && rate.find_first_not_of("0123456789") == std::string::npos;
  return number ? rate + " " + ov::localized("an hour") : rate;
}

}  // namespace OVInfoTexts
