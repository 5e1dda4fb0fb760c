/*
 * The first getObject() call queries the database manager and completes the rows in place, adding
 * position texts and a shifted identifier. Lookups then scan that array and return pointers into
 * it, so they hold only while the array is unchanged.
 */
#include "catalogue/OVAsterismData.h"

#include <memory>

#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVPositionTexts.h"
#include "platform/foundation/Singleton.h"

namespace {
double number(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toDouble() : 0.0;
}
}  // namespace

OVAsterismData& OVAsterismData::getObject() {
  return ov::Singleton<OVAsterismData>::get([] { return new OVAsterismData(); });
}

void OVAsterismData::resetForTesting() { ov::Singleton<OVAsterismData>::reset(); }

OVAsterismData::OVAsterismData() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT * from Constellations WHERE datatype=7 ORDER BY bestname asc");
  // A failed query leaves the array empty, and it is not tried again until the singleton is reset.
  if (!rows) return;
  m_Array = std::move(*rows);
  for (ObjectRecord& r : m_Array) {
    OVPositionTexts::add(r, static_cast<float>(number(r, "raRads")), static_cast<float>(number(r, "decRads")));
    // A row with id 12 becomes 9712; one without an id gets the bare offset.
    r["uuid"] = ov::find(r, "id") ? ov::find(r, "id")->toInt() + OVObjectID::kConstellationIDOffset
                                  : OVObjectID::kConstellationIDOffset;
  }
}

const ObjectRecord* OVAsterismData::getDataForObject(int32_t uuid) const {
  for (const ObjectRecord& r : m_Array) {
    const ov::Value* v = ov::find(r, "uuid");
    if (v && static_cast<int32_t>(v->toInt()) == uuid) return &r;
  }
  return nullptr;
}
