/*
 * Builds the constellation list once from the database, completing each record in place, and
 * answers lookups by scanning that same list.
 */
#include "catalogue/OVConstData.h"

#include <memory>

#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVPositionTexts.h"
#include "platform/foundation/Singleton.h"

namespace {
// A missing field counts as 0.0.
double number(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toDouble() : 0.0;
}
}  // namespace

OVConstData& OVConstData::getObject() {
  return ov::Singleton<OVConstData>::get([] { return new OVConstData(); });
}

void OVConstData::resetForTesting() { ov::Singleton<OVConstData>::reset(); }

OVConstData::OVConstData() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * from Constellations WHERE datatype=6");
  // When the load gives nothing the list stays empty, and each lookup then answers nullptr.
  if (!rows) return;
  m_Array = std::move(*rows);
  for (ObjectRecord& r : m_Array) {
    // The right ascension is nudged so that a boundary value prints as the
    // minute it belongs to.
    OVPositionTexts::add(r, static_cast<float>(number(r, "raRads") + 0.000001),
                         static_cast<float>(number(r, "decRads")));
    // An id of 5 becomes 9705; a row without an id gets the bare offset, 9700.
    r["uuid"] = ov::find(r, "id") ? ov::find(r, "id")->toInt() + OVObjectID::kConstellationIDOffset
                                  : OVObjectID::kConstellationIDOffset;
  }
}

// The pointer leads into m_Array, so it lasts only until the list is changed or reset.
const ObjectRecord* OVConstData::getDataForObject(int32_t uuid) const {
  for (const ObjectRecord& r : m_Array) {
    const ov::Value* v = ov::find(r, "uuid");
    if (v && static_cast<int32_t>(v->toInt()) == uuid) return &r;
  }
  return nullptr;
}
