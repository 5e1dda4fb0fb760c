#pragma once
// The formatted position the lists add to their records: "ra_hhmmss"
// (hours and minutes), "dec_ddmmss" (degrees and minutes) and
// "ra_dec_string" ("<ra> / <dec>").

#include "astro/OVUtilsAngle.h"
#include "catalogue/ObjectRecord.h"

class OVPositionTexts {
 public:
  static void add(ObjectRecord& record, float raRadians, float decRadians) {
    std::string ra = OVUtilsAngle::RARADSToString(raRadians, false);
    std::string dec = OVUtilsAngle::radsToDDMM(decRadians);
    record["ra_dec_string"] = ra + " / " + dec;
    record["ra_hhmmss"] = std::move(ra);
    record["dec_ddmmss"] = std::move(dec);
  }
};
