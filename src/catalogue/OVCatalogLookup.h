#pragma once
// The Messier (catalogue type 1) and Caldwell (type 3) lists: the bundle's
// "messier.plist" and "caldwell.plist", arrays of records with "catnum" and
// "ra"/"dec" in radians, each loaded on its first lookup and given its
// formatted position.

#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/ObjectRecord.h"

class OVCatalogLookup {
 public:
  enum CatalogType : int { kMessier = 1, kCaldwell = 3 };

  static OVCatalogLookup& instance();
  static void resetForTesting();

  // The first entry of the catalogue whose "catnum" is the number; nothing
  // for another catalogue type, a number not in the list, or a list that
  // cannot be loaded.
  const ObjectRecord* getDataForCatalogNumber(int32_t number, int catalogType);
  // The catalogue's list, loaded on first use; nothing for another type or a
  // list that cannot be loaded.
  const std::vector<ObjectRecord>* getCatalog(int catalogType);

 private:
  OVCatalogLookup() = default;
  std::optional<std::vector<ObjectRecord>> m_Messier;
  std::optional<std::vector<ObjectRecord>> m_Caldwell;
};
