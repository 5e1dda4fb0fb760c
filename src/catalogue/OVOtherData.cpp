#include "catalogue/OVOtherData.h"

#include <memory>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace {
std::mutex g_lock;
std::unique_ptr<OVOtherData>& instance() {
  static std::unique_ptr<OVOtherData> p;
  return p;
}
}  // namespace

OVOtherData& OVOtherData::getObject() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!instance()) instance().reset(new OVOtherData());
  return *instance();
}

void OVOtherData::resetForTesting() {
  std::lock_guard<std::mutex> lock(g_lock);
  instance().reset();
}

OVOtherData::OVOtherData() {
  const std::string path = ov::Paths::resourcePath("othercoolobjects", "plist");
  auto list = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (!list || !list->isArray()) {
    OV_LOG_ERROR("catalogue: \"othercoolobjects.plist\" is missing or not a list");
    return;
  }
  for (const ov::Value& v : *list->array())
    if (v.isDict()) m_Array.push_back(*v.dict());
}

const ObjectRecord* OVOtherData::getDataForObject(int32_t id) const {
  for (const ObjectRecord& r : m_Array) {
    const ov::Value* v = ov::find(r, "id");
    if (v && static_cast<int32_t>(v->toInt()) == id) return &r;
  }
  return nullptr;
}
