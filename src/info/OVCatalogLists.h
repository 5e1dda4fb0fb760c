#pragma once
// What the lists of the fixed catalogues share: OVConstFindViewController,
// OVAsterismFindViewController, OVNamedStarViewController,
// OVMeteorFindViewController, OVDSOFindViewController and
// OVOtherStuffViewController, each in a header of its own. Main thread only.

#include <vector>

#include "catalogue/ObjectRecord.h"

class OVDataPaneManager;

namespace OVCatalogLists {
// Aims the sky at the record ("aimRADecl").
void aim(const ObjectRecord& record);
// The records of a catalogue's array, by address, in its order.
template <class Vector>
std::vector<ObjectRecord*> pointersTo(Vector& records) {
  std::vector<ObjectRecord*> out;
  out.reserve(records.size());
  for (auto& r : records) out.push_back(&r);
  return out;
}
// The panes a disclosure pushes.
OVDataPaneManager& panes();
}  // namespace OVCatalogLists

// Forgets every catalogue list (tests).
void OVCatalogListsResetForTesting();
