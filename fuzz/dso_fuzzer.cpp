// A deep-sky row as the catalogue hands it over, one field a line: right
// ascension text, declination text, stored right ascension and declination
// in radians, visual magnitude, distance, class code, constellation.
// The record is prepared for showing, and the stored radians go through the
// lists' position texts too.

#include <sstream>

#include "FuzzSupport.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVPositionTexts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  OVDSOUtilities::getObject(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  static const char* const keys[] = {"RA_HHMMSS", "DEC_DDMMSS",  "RA_Radians", "DEC_Radians",
                                     "visualMag", "distanceKLY", "subClass",   "constellationAbbr"};
  ObjectRecord record{{"uuid", "fuzz"}, {"bestname", "fuzz"}};
  std::string line;
  for (const char* key : keys) {
    if (!std::getline(in, line)) break;
    record[key] = line;
  }
  (void)OVDSOUtilities::parseRA(ov::find(record, "RA_HHMMSS") ? ov::find(record, "RA_HHMMSS")->toString() : "");
  (void)OVDSOUtilities::parseDec(ov::find(record, "DEC_DDMMSS") ? ov::find(record, "DEC_DDMMSS")->toString() : "");
  ObjectRecord listed = record;
  OVDSOUtilities::getObject(false)->massageData(record);
  const ov::Value* ra = ov::find(listed, "RA_Radians");
  const ov::Value* dec = ov::find(listed, "DEC_Radians");
  OVPositionTexts::add(listed, ra ? ra->toFloat() : 0.0f, dec ? dec->toFloat() : 0.0f);
  return 0;
}
