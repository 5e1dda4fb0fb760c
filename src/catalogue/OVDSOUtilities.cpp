#include "catalogue/OVDSOUtilities.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "catalogue/OVConstellationNames.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

namespace {

// The number in text[pos, pos + len): blanks around it, an optional sign
// when `sign`, digits and (when `fraction`) one decimal point. Nothing when
// the field holds anything else or lies beyond the text.
std::optional<double> field(const std::string& text, size_t pos, size_t len, bool sign, bool fraction) {
  if (text.size() < pos + len) return std::nullopt;
  const std::string f = text.substr(pos, len);
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  const size_t start = i;
  if (sign && i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  int digits = 0, points = 0;
  for (; i < f.size() && f[i] != ' '; ++i) {
    if (std::isdigit(static_cast<unsigned char>(f[i])))
      ++digits;
    else if (fraction && f[i] == '.' && points == 0)
      ++points;
    else
      return std::nullopt;
  }
  while (i < f.size() && f[i] == ' ') ++i;
  if (digits == 0 || i != f.size()) return std::nullopt;
  return std::strtod(f.c_str() + start, nullptr);
}

// The record's stored radians under `key` (a number or a numeric text), else
// under `fallbackKey`, else 0.
double storedRadians(const ObjectRecord& r, const char* key, const char* fallbackKey) {
  if (const ov::Value* v = ov::find(r, key)) return v->toDouble();
  if (const ov::Value* v = ov::find(r, fallbackKey)) return v->toDouble();
  return 0.0;
}

std::string text(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toString() : std::string();
}

}  // namespace

OVDSOUtilities* OVDSOUtilities::getObject(bool create) {
  return create ? &ov::Singleton<OVDSOUtilities>::get([] { return new OVDSOUtilities(); })
                : ov::Singleton<OVDSOUtilities>::existing();
}

void OVDSOUtilities::resetForTesting() { ov::Singleton<OVDSOUtilities>::reset(); }

OVDSOUtilities::OVDSOUtilities() {
  const std::string path = ov::Paths::resourcePath("dso_config", "plist");
  std::optional<ov::Value> config = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (config && config->isDict())
    m_DSOConfigDict = *config->dict();
  else
    OV_LOG_ERROR("catalogue: the deep-sky configuration \"dso_config.plist\" is missing or unreadable");
}

std::optional<double> OVDSOUtilities::parseRA(const std::string& t) {
  // "HHh MMm SS.Ss": hours at 0-1, minutes at 4-5, seconds at 8-11.
  const auto h = field(t, 0, 2, false, false);
  const auto m = field(t, 4, 2, false, false);
  const auto s = field(t, 8, 4, false, true);
  if (!h || !m || !s || *h >= 24 || *m >= 60 || *s >= 60) return std::nullopt;
  return (15.0 * *h + (*m + *s / 60.0) * 0.25) / kDegreesPerRadian;
}

std::optional<double> OVDSOUtilities::parseDec(const std::string& t) {
  // "+DDd MMm SSs": signed degrees at 0-2, minutes at 5-6, seconds at 8-10.
  const auto d = field(t, 0, 3, true, false);
  const auto m = field(t, 5, 2, false, false);
  const auto s = field(t, 8, 3, false, true);
  if (!d || !m || !s || std::fabs(*d) > 90 || *m >= 60 || *s >= 60) return std::nullopt;
  const double magnitude = std::fabs(*d) + (*m + *s / 60.0) / 60.0;
  if (magnitude > 90) return std::nullopt;
  // The sign is the text's, so "-00d 30m" is south of the equator.
  const double dec = magnitude / kDegreesPerRadian;
  return t[0] == '-' ? -dec : dec;
}

void OVDSOUtilities::massageData(ObjectRecord& r) const {
  // 1-3. Position.
  double ra, dec;
  if (auto parsed = parseRA(text(r, "RA_HHMMSS"))) {
    ra = *parsed;
  } else {
    ra = storedRadians(r, "RA_Radians", "raRads");
    OV_LOG_WARN("catalogue: object %s has a malformed RA_HHMMSS \"%s\"; keeping its stored position",
                text(r, "uuid").c_str(), text(r, "RA_HHMMSS").c_str());
  }
  if (auto parsed = parseDec(text(r, "DEC_DDMMSS"))) {
    dec = *parsed;
  } else {
    dec = storedRadians(r, "DEC_Radians", "decRads");
    OV_LOG_WARN("catalogue: object %s has a malformed DEC_DDMMSS \"%s\"; keeping its stored position",
                text(r, "uuid").c_str(), text(r, "DEC_DDMMSS").c_str());
  }
  setPositionRadians(r, ra, dec);
  r["ra_dec_string"] = OVUtilsAngle::getRADecFormatted(ra, dec);

  // 4. Names and the one-line label.
  const std::string bestname = text(r, "bestname");
  r["name"] = bestname;
  r["really_shortdesc"] = bestname;
  if (ov::find(r, "safepropername")) {
    std::string safe = bestname + " - " + text(r, "safepropername");
    r["really_shortdesc"] = safe;
    r["safecomboname"] = std::move(safe);
  }
  if (ov::find(r, "propername")) {
    std::string combo = bestname + " - " + text(r, "propername");
    r["really_shortdesc"] = combo;
    r["comboname"] = std::move(combo);
  }

  // 5. Magnitude and distance as numbers (single precision).
  const ov::Value* mag = ov::find(r, "visualMag");
  r["mag"] = mag ? mag->toFloat() : 0.0f;
  const ov::Value* distance = ov::find(r, "distanceKLY");
  r["distance"] = distance ? distance->toFloat() : 0.0f;

  // 6. Type text of the class.
  if (const ov::Value* subClass = ov::find(r, "subClass")) {
    if (const ov::Value* entry = ov::find(m_DSOConfigDict, subClass->toString()); entry && entry->isDict()) {
      if (const ov::Value* type = ov::find(*entry->dict(), "displaytype")) {
        r["displaytype"] = *type;
        r["shortdesc"] = *type;
      }
    }
  }

  // 7. Constellation name.
  if (const ov::Value* abbr = ov::find(r, "constellationAbbr")) {
    if (const ov::Value* name = ov::find(OVConstellationNames::getLocalizedNames(), abbr->toString()))
      r["constellation"] = *name;
  }

  // 8.
  loadImage(text(r, "skyImageFile"));
}

bool OVDSOUtilities::loadImage(const std::string&) const { return true; }
