#include "catalogue/OVNamedStarData.h"

#include <cstdio>
#include <memory>

#include "catalogue/OVDatabaseManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

OVNamedStarData& OVNamedStarData::getObject() {
  return ov::Singleton<OVNamedStarData>::get([] { return new OVNamedStarData(); });
}

void OVNamedStarData::resetForTesting() { ov::Singleton<OVNamedStarData>::reset(); }

OVNamedStarData::OVNamedStarData() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT * FROM SimpleStarlikeObjects WHERE datatype=3 ORDER BY displayname asc");
  if (rows) m_Array = std::move(*rows);
}

const ObjectRecord* OVNamedStarData::getDataForStar(int32_t hdnum) const {
  if (hdnum < 1) return nullptr;
  for (const ObjectRecord& r : m_Array) {
    const ov::Value* v = ov::find(r, "hdnum");
    if (v && static_cast<int32_t>(v->toInt()) == hdnum) return &r;
  }
  return nullptr;
}

bool OVNamedStarData::convertPlistToDat(const std::string& folder) const {  // offered
  const std::string path = folder + "/starnamesTemp.dat";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    OV_LOG_ERROR("catalogue: cannot write %s", path.c_str());
    return false;
  }
  std::fprintf(f, "5   1\n");
  for (const ObjectRecord& r : m_Array) {
    auto text = [&](const char* key) {
      const ov::Value* v = ov::find(r, key);
      return v ? v->toString() : std::string();
    };
    // "rastring" is "hours:minutes"; the label list wants HHMM.MMMMM. Fields:
    // id, RA, Dec, size 0, scale 1, colour, name.
    const std::string rastring = text("rastring");
    const size_t colon = rastring.find(':');
    const int hours = std::atoi(rastring.substr(0, colon).c_str());
    const double minutes = colon == std::string::npos ? 0.0 : std::atof(rastring.substr(colon + 1).c_str());
    const ov::Value* hd = ov::find(r, "hdnum");
    const ov::Value* dec = ov::find(r, "dec");
    std::fprintf(f, "%d %d%08.5f %.2f 0 1.00 39100 %s\n", hd ? static_cast<int>(hd->toInt()) : 0, hours, minutes,
                 dec ? dec->toDouble() : 0.0, text("displayname").c_str());
  }
  return std::fclose(f) == 0;
}
