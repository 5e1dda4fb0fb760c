#include "catalogue/OVConstData.h"

#include <memory>
#include <mutex>

#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVPositionTexts.h"

namespace {
std::mutex g_lock;
std::unique_ptr<OVConstData>& instance() {
  static std::unique_ptr<OVConstData> p;
  return p;
}
double number(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toDouble() : 0.0;
}
}  // namespace

OVConstData& OVConstData::getObject() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!instance()) instance().reset(new OVConstData());
  return *instance();
}

void OVConstData::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_lock);
  instance().reset();
}

OVConstData::OVConstData() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * from Constellations WHERE datatype=6");
  if (!rows) return;
  m_Array = std::move(*rows);
  for (ObjectRecord& r : m_Array) {
    // The right ascension is nudged so that a boundary value prints as the
    // minute it belongs to.
    OVPositionTexts::add(r, static_cast<float>(number(r, "raRads") + 0.000001), static_cast<float>(number(r, "decRads")));
    r["uuid"] = ov::find(r, "id") ? ov::find(r, "id")->toInt() + OVObjectID::kConstellationIDOffset
                                  : OVObjectID::kConstellationIDOffset;
  }
}

const ObjectRecord* OVConstData::getDataForObject(int32_t uuid) const {
  for (const ObjectRecord& r : m_Array) {
    const ov::Value* v = ov::find(r, "uuid");
    if (v && static_cast<int32_t>(v->toInt()) == uuid) return &r;
  }
  return nullptr;
}
