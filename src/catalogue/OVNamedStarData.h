#pragma once
// The named stars of the catalogue ("SimpleStarlikeObjects" rows of
// datatype 3) ordered by displayname, as the query answers them. Loaded once,
// on first use.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"

class OVNamedStarData {
 public:
  static OVNamedStarData& getObject();
  static void resetForTesting();

  std::vector<ObjectRecord>& getArray() { return m_Array; }
  // The first record whose "hdnum" is the number; nothing below 1.
  const ObjectRecord* getDataForStar(int32_t hdnum) const;

  // Developer routine: writes the named stars as the label-list file
  // "starnamesTemp.dat" into `folder` (the working folder by default); false
  // when the file cannot be written.
  bool convertPlistToDat(const std::string& folder = ".") const;

 private:
  OVNamedStarData();
  std::vector<ObjectRecord> m_Array;
};
