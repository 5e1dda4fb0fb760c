/*
 * Turns an object's stored place into rise and set values and an RA/Dec text. recordPlace picks
 * the stored place and placeOfDate brings it to a date; the rise and set functions work from the
 * latter, while raDecText prints the former without precession. Without a position the calculation
 * still runs with 0, 0, so callers have to look at hasPosition before they trust the result.
 */
#include "info/OVInfoPosition.h"

#include "astro/OVPrecession.h"
#include "astro/OVRiseSet.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"

std::optional<OVInfoPosition::Place> OVInfoPosition::recordPlace(const SkyObject& object) {
  // A J2000 place wins when the record holds both.
  if (object.j2000) return Place{object.j2000->ra, object.j2000->dec, false};
  if (object.ofDate) return Place{object.ofDate->ra, object.ofDate->dec, true};
  return std::nullopt;
}

std::optional<OVInfoPosition::Place> OVInfoPosition::placeOfDate(const SkyObject& object, double jd) {
  auto p = recordPlace(object);
  // The flag keeps a place that is already of date from being precessed a second time.
  if (p && !p->ofDate) {
    precessJ2000ToDate(p->ra, p->dec, jd);
    p->ofDate = true;
  }
  return p;
}

OVInfoPosition::RiseSet OVInfoPosition::riseSet(const SkyObject& object, double jd) {
  RiseSet rs;
  const auto p = placeOfDate(object, jd);
  rs.hasPosition = p.has_value();
  OVUtilsAngle::getRiseSetFormatted(localDayStart(jd), currentObserver(), p ? p->ra : 0.0, p ? p->dec : 0.0, rs.rise,
                                    rs.set, nullptr, nullptr);
  return rs;
}

OVInfoPosition::RiseSetHours OVInfoPosition::riseSetHours(const SkyObject& object, double dayStart,  // offered
                                                          double lat, double lon) {
  RiseSetHours h;
  const auto p = placeOfDate(object, dayStart);
  h.hasPosition = p.has_value();
  double riseAz = 0, setAz = 0;
  getRiseSet(dayStart, h.rise, h.set, riseAz, setAz, lat, lon, p ? p->ra : 0.0, p ? p->dec : 0.0);
  // The rise value doubles as a marker. In states 1 and 2 it still holds that marker and not an
  // hour, so check state first.
  if (h.rise == kRiseAlwaysVisible) h.state = 1;
  if (h.rise == kRiseNeverVisible) h.state = 2;
  return h;
}

OVInfoPosition::RiseSet OVInfoPosition::riseSet(const SkyObject& object) {
  Date_str date;
  getSkyDateStr(date);
  return riseSet(object, getJulianDate(date));
}

std::string OVInfoPosition::riseSetText(const RiseSet& rs) { return OVUtilsAngle::riseSetText(rs.rise, rs.set); }

std::string OVInfoPosition::raDecText(const SkyObject& object, bool withFrame) {
  const auto p = recordPlace(object);
  if (!p) return {};
  const std::string text = OVUtilsAngle::getRADecFormatted(p->ra, p->dec);
  return withFrame ? text + " (" + ov::localized(frameName(p->ofDate)) + ")" : text;
}
