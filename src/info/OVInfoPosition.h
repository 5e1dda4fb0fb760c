#pragma once
// The one writer of the position texts the information screens show of an
// object: rise and set, and the RA/Dec with its frame. The place is the typed
// record's (SkyObject: which of a record's keys hold it is read there, once).
// Catalogue kinds (deep sky, stars, constellations, asterisms, named stars,
// other objects) hold J2000 places: rise and set are computed at the sky
// date's place, precessed to the date; bodies, meteor radiants and records
// marked "ofDate" are already of date.

#include <optional>
#include <string>

#include "catalogue/SkyObject.h"
#include "core/Date_str.h"

class OVInfoPosition {
 public:
  struct Place {
    double ra = 0, dec = 0;  // radians
    bool ofDate = false;     // false: J2000
  };

  // The position as the record holds it, or nothing when it has none.
  static std::optional<Place> recordPlace(const SkyObject& object);
  // The position of date for the Julian date (J2000 places precessed).
  static std::optional<Place> placeOfDate(const SkyObject& object, double jd);

  struct RiseSet {
    std::string rise, set;  // set is "n/a" (localised) when the object never rises or sets
    bool hasPosition = false;
  };
  // Rise and set at the user's place on the user's calendar day that holds
  // the moment `jd` (UT; the day of the program's time zone, localDayStart),
  // of the object's place at that moment, as local clock times. A record
  // without a position gives the formatter's texts for RA 0, Dec 0.
  static RiseSet riseSet(const SkyObject& object, double jd);
  // The same as hours after `dayStart` (a Julian date of universal time, the
  // day's start) at a place (radians, east positive), of the object's place
  // then; state 0 rises and sets, 1 always up, 2 never up.
  struct RiseSetHours {
    bool hasPosition = false;
    int state = 0;
    double rise = 0, set = 0;
  };
  static RiseSetHours riseSetHours(const SkyObject& object, double dayStart, double lat, double lon);
  // The same for the shared sky date.
  static RiseSet riseSet(const SkyObject& object);
  // "rise / set", or the rise text alone when it stands for always or never visible.
  static std::string riseSetText(const RiseSet& rs);

  // "12h00m / 28˚38' (J2000)" or "... (of date)": the position as held,
  // with the frame it is in; empty without a position.
  static std::string raDecText(const SkyObject& object, bool withFrame = true);
  // The frame word: "J2000" or "of date".
  static const char* frameName(bool ofDate) { return ofDate ? "of date" : "J2000"; }
};
