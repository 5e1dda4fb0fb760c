#include "info/OVInfoPosition.h"

#include <cstdlib>

#include "astro/OVPrecession.h"
#include "astro/OVRiseSet.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr double kHoursToRad = 15.0 * kRadiansPerDegree;

std::optional<double> number(const ObjectRecord& r, const char* key) { return ov::getDouble(r, key); }

}  // namespace

bool OVInfoPosition::isOfDate(const ObjectRecord& record) {
  // The rule the aims follow, so a pane and the aim agree.
  return OVViewpointManager::isOfDate(record);
}

std::optional<OVInfoPosition::Place> OVInfoPosition::recordPlace(const ObjectRecord& record) {
  Place p;
  p.ofDate = isOfDate(record);
  for (auto [raKey, decKey] : {std::pair{"raRads", "decRads"}, std::pair{"RA_Radians", "DEC_Radians"}}) {
    const auto ra = number(record, raKey), dec = number(record, decKey);
    if (ra && dec) {
      p.ra = *ra;
      p.dec = *dec;
      return p;
    }
  }
  // A named star: "hours:minutes" and degrees.
  if (const auto text = ov::getString(record, "rastring")) {
    const auto dec = number(record, "dec");
    if (!dec) return std::nullopt;
    const size_t colon = text->find(':');
    const double hours = std::atof(text->substr(0, colon).c_str());
    const double minutes = colon == std::string::npos ? 0.0 : std::atof(text->substr(colon + 1).c_str());
    p.ra = (hours + minutes / 60.0) * kHoursToRad;
    p.dec = *dec * kRadiansPerDegree;
    return p;
  }
  const auto ra = number(record, "ra"), dec = number(record, "dec");
  if (!ra || !dec) return std::nullopt;
  p.ra = *ra;
  p.dec = *dec;
  return p;
}

std::optional<OVInfoPosition::Place> OVInfoPosition::placeOfDate(const ObjectRecord& record, double jd) {
  auto p = recordPlace(record);
  if (p && !p->ofDate) {
    precessJ2000ToDate(p->ra, p->dec, jd);
    p->ofDate = true;
  }
  return p;
}

OVInfoPosition::RiseSet OVInfoPosition::riseSet(const ObjectRecord& record, const Date_str& date) {
  RiseSet rs;
  const auto p = placeOfDate(record, getJulianDate(date));
  rs.hasPosition = p.has_value();
  OVUtilsAngle::getRiseSetFormatted(date, p ? p->ra : 0.0, p ? p->dec : 0.0, rs.rise, rs.set, nullptr, nullptr);
  return rs;
}

OVInfoPosition::RiseSetHours OVInfoPosition::riseSetHours(const ObjectRecord& record, const Date_str& date,  // offered
                                                          double lat, double lon) {
  RiseSetHours h;
  const auto p = placeOfDate(record, getJulianDate(date));
  h.hasPosition = p.has_value();
  double riseAz = 0, setAz = 0;
  getRiseSet(date, h.rise, h.set, riseAz, setAz, lat, lon, p ? p->ra : 0.0, p ? p->dec : 0.0);
  if (h.rise == kRiseAlwaysVisible) h.state = 1;
  if (h.rise == kRiseNeverVisible) h.state = 2;
  return h;
}

OVInfoPosition::RiseSet OVInfoPosition::riseSet(const ObjectRecord& record) {
  Date_str date;
  getSkyDateStr(date);
  return riseSet(record, date);
}

std::string OVInfoPosition::riseSetText(const RiseSet& rs) {
  return rs.set == ov::localized("n/a") ? rs.rise : rs.rise + " / " + rs.set;
}

void OVInfoPosition::addRiseSetFormatted(ObjectRecord& record) {  // offered
  const RiseSet rs = riseSet(record);
  if (rs.hasPosition) record["rise_set_formatted"] = riseSetText(rs);
}

std::string OVInfoPosition::raDecText(const ObjectRecord& record, bool withFrame) {
  const auto p = recordPlace(record);
  if (!p) return {};
  const std::string text = OVUtilsAngle::getRADecFormatted(p->ra, p->dec);
  return withFrame ? text + " (" + ov::localized(frameName(p->ofDate)) + ")" : text;
}
