/*
 * Loads each list once into its own slot and answers pointers into that slot, not copies. A number
 * lookup goes through getCatalog, which picks the slot, takes the lock and loads. A filled slot is
 * not written again, so the pointers stay good while the instance lives.
 */
#include "catalogue/OVCatalogLookup.h"

#include <memory>
#include <mutex>

#include "catalogue/OVPositionTexts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

namespace {
// Loads are rare and short; one lock covers them.
std::mutex g_loadLock;

std::optional<std::vector<ObjectRecord>> loadList(const char* name) {
  const std::string path = ov::Paths::resourcePath(name, "plist");
  auto list = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (!list || !list->isArray()) {
    OV_LOG_ERROR("catalogue: \"%s.plist\" is missing or not a list", name);
    return std::nullopt;
  }
  std::vector<ObjectRecord> records;
  for (const ov::Value& v : *list->array()) {
    // An entry that is no dictionary is left out, so an index here can differ from the one in the
    // file.
    if (!v.isDict()) continue;
    ObjectRecord r = *v.dict();
    const ov::Value* ra = ov::find(r, "ra");
    const ov::Value* dec = ov::find(r, "dec");
    // A missing coordinate counts as 0 radians; the entry is kept.
    OVPositionTexts::add(r, ra ? ra->toFloat() : 0.0f, dec ? dec->toFloat() : 0.0f);
    records.push_back(std::move(r));
  }
  return records;
}
}  // namespace

OVCatalogLookup& OVCatalogLookup::instance() {  // offered
  return ov::Singleton<OVCatalogLookup>::get([] { return new OVCatalogLookup(); });
}

void OVCatalogLookup::resetForTesting() { ov::Singleton<OVCatalogLookup>::reset(); }

const std::vector<ObjectRecord>* OVCatalogLookup::getCatalog(int catalogType) {  // offered
  std::optional<std::vector<ObjectRecord>>* slot = catalogType == kMessier    ? &m_Messier
                                                   : catalogType == kCaldwell ? &m_Caldwell
                                                                              : nullptr;
  if (!slot) return nullptr;
  // Held over both the check and the load, so two first callers cannot fill one slot at once.
  std::lock_guard<std::mutex> lock(g_loadLock);
  // A list that failed to load is tried again on the next lookup.
  if (!*slot) *slot = loadList(catalogType == kMessier ? "messier" : "caldwell");
  return *slot ? &**slot : nullptr;
}

const ObjectRecord* OVCatalogLookup::getDataForCatalogNumber(int32_t number, int catalogType) {  // offered
  const std::vector<ObjectRecord>* list = getCatalog(catalogType);
  if (!list) return nullptr;
  for (const ObjectRecord& r : *list) {
    const ov::Value* v = ov::find(r, "catnum");
    // An entry without a catnum is passed over, not read as 0, so asking for 0 cannot match it.
    if (v && static_cast<int32_t>(v->toInt()) == number) return &r;
  }
  return nullptr;
}
