#include "catalogue/OVAsterismData.h"

#include <memory>
#include <mutex>

#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVPositionTexts.h"

namespace {
std::mutex g_lock;
std::unique_ptr<OVAsterismData>& instance() {
  static std::unique_ptr<OVAsterismData> p;
  return p;
}
double number(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toDouble() : 0.0;
}
}  // namespace

OVAsterismData& OVAsterismData::getObject() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!instance()) instance().reset(new OVAsterismData());
  return *instance();
}

void OVAsterismData::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_lock);
  instance().reset();
}

OVAsterismData::OVAsterismData() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * from Constellations WHERE datatype=7 ORDER BY bestname asc");
  if (!rows) return;
  m_Array = std::move(*rows);
  for (ObjectRecord& r : m_Array) {
    OVPositionTexts::add(r, static_cast<float>(number(r, "raRads")), static_cast<float>(number(r, "decRads")));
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
