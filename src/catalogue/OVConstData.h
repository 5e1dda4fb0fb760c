#pragma once
// The constellations of the catalogue ("Constellations" rows of datatype 6),
// in table order, each with its formatted position and identifier
// ("uuid" = id + 9700, a number). Loaded once, on first use.

#include <cstdint>
#include <vector>

#include "catalogue/ObjectRecord.h"

class OVConstData {
 public:
  static OVConstData& getObject();
  static void resetForTesting();

  // The list itself (shared, not copied).
  std::vector<ObjectRecord>& getArray() { return m_Array; }
  // The first record whose "uuid" is the identifier; nothing when none is.
  const ObjectRecord* getDataForObject(int32_t uuid) const;

 private:
  OVConstData();
  std::vector<ObjectRecord> m_Array;
};
