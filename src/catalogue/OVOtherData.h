#pragma once
// The other notable objects (black holes, monoliths, ...): the bundle's
// "othercoolobjects.plist", an array of records in file order. Loaded once,
// on first use.

#include <cstdint>
#include <vector>

#include "catalogue/ObjectRecord.h"

class OVOtherData {
 public:
  static OVOtherData& getObject();
  static void resetForTesting();

  std::vector<ObjectRecord>& getArray() { return m_Array; }
  // The first record whose "id" is the id; nothing when none is.
  const ObjectRecord* getDataForObject(int32_t id) const;

 private:
  OVOtherData();
  std::vector<ObjectRecord> m_Array;
};
