#pragma once
// The asterisms of the catalogue ("Constellations" rows of datatype 7),
// ordered by bestname, each with its formatted position and identifier
// ("uuid" = id + 9700, a number). Loaded once, on first use.

#include <cstdint>
#include <vector>

#include "catalogue/ObjectRecord.h"

class OVAsterismData {
 public:
  static OVAsterismData& getObject();
  static void resetForTesting();

  std::vector<ObjectRecord>& getArray() { return m_Array; }
  // The first record whose "uuid" is the identifier; nothing when none is.
  const ObjectRecord* getDataForObject(int32_t uuid) const;

 private:
  OVAsterismData();
  std::vector<ObjectRecord> m_Array;
};
