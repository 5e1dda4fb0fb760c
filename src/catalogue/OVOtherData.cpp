#include "catalogue/OVOtherData.h"

#include <memory>

#include "catalogue/OVConstellationNames.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

OVOtherData& OVOtherData::getObject() {
  return ov::Singleton<OVOtherData>::get([] { return new OVOtherData(); });
}

void OVOtherData::resetForTesting() { ov::Singleton<OVOtherData>::reset(); }

OVOtherData::OVOtherData() {
  const std::string path = ov::Paths::resourcePath("othercoolobjects", "plist");
  auto list = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (!list || !list->isArray()) {
    OV_LOG_ERROR("catalogue: \"othercoolobjects.plist\" is missing or not a list");
    return;
  }
  const ov::Dict& names = OVConstellationNames::getLocalizedNames();
  for (const ov::Value& v : *list->array()) {
    if (!v.isDict()) continue;
    m_Array.push_back(*v.dict());
    // The constellation the object lies in, by name, from the abbreviation of its place.
    ObjectRecord& r = m_Array.back();
    if (const ov::Value* abbr = ov::find(r, "constellationAbbr"); abbr && !ov::find(r, "constellation"))
      if (const ov::Value* name = ov::find(names, abbr->toString())) r["constellation"] = *name;
  }
}

const ObjectRecord* OVOtherData::getDataForObject(int32_t id) const {  // offered
  for (const ObjectRecord& r : m_Array) {
    const ov::Value* v = ov::find(r, "id");
    if (v && static_cast<int32_t>(v->toInt()) == id) return &r;
  }
  return nullptr;
}
