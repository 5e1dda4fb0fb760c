#include "catalogue/OVFavoritesManager.h"

#include <mutex>

#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

namespace {

std::mutex g_ListMakerLock;
OVFavoritesManager::ListControllerMaker g_ListMaker;

}  // namespace

OVFavoritesManager* OVFavoritesManager::getObject(bool create) {
  using Instance = ov::Singleton<OVFavoritesManager>;
  return create ? &Instance::get([] { return new OVFavoritesManager; }) : Instance::existing();
}

void OVFavoritesManager::resetForTesting() { ov::Singleton<OVFavoritesManager>::reset(); }

void OVFavoritesManager::setListControllerMaker(ListControllerMaker maker) {
  std::lock_guard<std::mutex> lock(g_ListMakerLock);
  g_ListMaker = std::move(maker);
}

std::optional<ov::Dict> OVFavoritesManager::createPortableDictionary(const ObjectRecord& r) {
  const ov::Value* uuidValue = ov::find(r, "uuid");
  const int64_t uuid = uuidValue ? uuidValue->toInt() : 0;
  if (uuid == 0) return std::nullopt;
  auto integer = [&](const char* key) -> int64_t {
    const ov::Value* v = ov::find(r, key);
    return v ? v->toInt() : 0;
  };
  auto real = [&](const char* key) {
    const ov::Value* v = ov::find(r, key);
    return v ? v->toDouble() : 0.0;
  };
  auto text = [&](const char* key) -> ov::Value {
    const ov::Value* v = ov::find(r, key);
    return v ? *v : ov::Value("");
  };
  ov::Dict out{{"m_CloudUUID", OVAttributedObject::cloudUUIDFor(static_cast<uint64_t>(uuid))},
               {"uuid", uuid},
               {"favorite", integer("favorite")},
               {"viewed", integer("viewed")},
               {"datatype", integer("datatype")},
               {"hdnum", integer("hdnum")},
               {"RA_Radians", real("RA_Radians")},
               {"DEC_Radians", real("DEC_Radians")},
               {"subClass", text("subClass")},
               {"propername", ov::find(r, "safepropername") ? *ov::find(r, "safepropername") : text("propername")},
               {"comboname", text("comboname")},
               {"shortdesc", text("shortdesc")},
               {"rating", real("rating")}};
  if (const ov::Value* name = ov::find(r, "bestname")) out["bestname"] = *name;
  return out;
}

std::shared_ptr<ov::kit::ViewController> OVFavoritesManager::getListController() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT count(*) AS n FROM [attributed objects] WHERE uuid > 0 AND favorite <> 0");
  const int64_t favourites = rows && !rows->empty() ? ov::getInt(rows->front(), "n").value_or(0) : 0;
  if (favourites == 0) {
    m_Error = 2;
    return nullptr;
  }
  ListControllerMaker maker;
  {
    std::lock_guard<std::mutex> lock(g_ListMakerLock);
    maker = g_ListMaker;
  }
  return maker ? maker() : nullptr;
}

void OVFavoritesManager::showError(int64_t code) {
  if (code == 0) code = m_Error;
  if (code != 2) return;
  OVError::alert(std::string(), ov::localized("You need to select some favorites first"), ov::localized("OK"));
}
