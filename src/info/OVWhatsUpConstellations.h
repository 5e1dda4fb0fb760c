#pragma once
// The constellation table of the What's Up charts (whatsup_constellations.plist,
// docs/data-formats.md): per constellation its name, the label's anchor, the
// stars of its figure and the figure as indexes into those stars, -1000
// lifting the pen. Read once into plain records.
//
// The file holds J2000 right ascensions and declinations (radians); the
// charts draw with the sky of date, so precessTo() fills the positions of
// date beside them (again only when the date moved by more than a day, which
// turns a star by 0.14 arcseconds). Until then the positions of date are the
// J2000 ones.
//
// Missing values read as 0, as the charts expect. An index outside its
// entry's stars is a broken file: that entry's outline is left out (its stars
// and label still show) and the file is named in the log once.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

struct OVWhatsUpStar {
  std::string name;                // proper name, may be empty
  double ra = 0, dec = 0;          // J2000, radians
  float mag = 0;                   // visual magnitude
  double raDate = 0, decDate = 0;  // of the date of the last precessTo (J2000 before any), radians
};

struct OVWhatsUpConstellation {
  std::string name;
  bool hasName = false;
  double nameRA = 0, nameDec = 0;  // J2000, radians; nameRA 0: no label on the full chart
  double nameRADate = 0, nameDecDate = 0;
  std::vector<OVWhatsUpStar> stars;
  bool hasOutline = false;    // the entry has outline_connectivity (else: label only on the full chart)
  bool outlineValid = false;  // every index within the stars or the pen-up mark
  std::vector<int> outline;
};

class OVWhatsUpConstellations {
 public:
  static constexpr int kPenUp = -1000;

  // The entries of a property-list array; anything else gives none.
  static std::shared_ptr<OVWhatsUpConstellations> fromValue(const ov::Value& value, const std::string& source);
  // The bundle's whatsup_constellations.plist; nullptr when missing or unreadable.
  static std::shared_ptr<OVWhatsUpConstellations> loadBundled();

  const std::vector<OVWhatsUpConstellation>& entries() const { return m_Entries; }
  static constexpr double kJ2000 = 2451545.0;

  // Fills the positions of date for the Julian date.
  void precessTo(double jd);
  // The Julian date the positions of date are for.
  double precessedJD() const { return m_JD; }

 private:
  std::vector<OVWhatsUpConstellation> m_Entries;
  double m_JD = kJ2000;
};
