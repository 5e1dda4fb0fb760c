/*
 * Turns an object's identifier into its record by testing which range the identifier falls in and
 * asking the holder of that range: an in-memory table, a query of the catalogue, or the registered
 * star source. The batch lookup sends deep-sky identifiers through shared queries and passes the
 * rest to the single lookup one by one. The star source is shared by the whole process and guarded
 * by a mutex, so it must be registered before stars can be found.
 */
#include "catalogue/RecordLookup.h"

#include <algorithm>
#include <mutex>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/OVAsterismData.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "platform/foundation/Log.h"

namespace ov::catalogue {

namespace {

// Built on first use, so a source can be registered even while other statics are still being
// initialised.
std::mutex& starSourceLock() {
  static std::mutex lock;
  return lock;
}
RecordLookup::StarRecordSource& starSource() {
  static RecordLookup::StarRecordSource source;
  return source;
}

}  // namespace

void RecordLookup::setStarRecordSource(StarRecordSource source) {
  std::lock_guard<std::mutex> lock(starSourceLock());
  starSource() = std::move(source);
}

// An identifier outside the ranges, or one its holder lacks, gives nothing. The planet branch
// reads a table meant for the main thread only.
std::optional<ObjectRecord> RecordLookup::getDataWithUUID(int64_t uuid) {
  using namespace OVObjectID;
  if (uuid >= kPlanetsFirst && uuid <= kPlanetsLast) {
    const ObjectRecord* row = PlanetsAndMoonsTable::instance().getRowWithUUID(static_cast<int32_t>(uuid));
    // The caller gets a copy: the table keeps pointers to the values inside its own records.
    return row ? std::optional<ObjectRecord>(*row) : std::nullopt;
  }
  if (uuid >= kConstellationsFirst && uuid <= kConstellationsLast) {
    const ObjectRecord* row = OVConstData::getObject().getDataForObject(static_cast<int32_t>(uuid));
    return row ? std::optional<ObjectRecord>(*row) : std::nullopt;
  }
  if (uuid >= kAsterismsFirst && uuid <= kAsterismsLast) {
    const ObjectRecord* row = OVAsterismData::getObject().getDataForObject(static_cast<int32_t>(uuid));
    return row ? std::optional<ObjectRecord>(*row) : std::nullopt;
  }
  if (uuid >= kMeteorShowersFirst && uuid <= kMeteorShowersLast) {
    // The radiants that the meteor-shower layer picks carry these identifiers.
    auto rows = m_Queries.loadDataFromDB("SELECT * FROM MeteorShowers WHERE uuid = ?1", {uuid});
    if (!rows || rows->empty()) return std::nullopt;
    return std::move(rows->front());
  }
  if (uuid >= kDSOFirst && uuid <= kDSOLast) {
    auto rows = m_Queries.loadDataFromDB("SELECT * FROM DSO WHERE uuid = ?1", {uuid});
    if (!rows || rows->empty()) return std::nullopt;
    ObjectRecord record = std::move(rows->front());
    OVDSOUtilities::getObject(true)->massageData(record);
    return record;
  }
  if (uuid >= kStarsFirst && uuid <= kStarsLast) {
    StarRecordSource source;
    {
      std::lock_guard<std::mutex> lock(starSourceLock());
      // Copied under the lock but called after it is released, so a source that looks up another
      // star does not lock the mutex twice.
      source = starSource();
    }
    if (source) return source(uuid);
  }
  return std::nullopt;
}

std::unordered_map<int64_t, ObjectRecord> RecordLookup::getDataWithUUIDs(const std::vector<int64_t>& uuids) {
  using namespace OVObjectID;
  // Identifiers without a record are simply absent from the map, and a repeated one leaves a
  // single entry.
  std::unordered_map<int64_t, ObjectRecord> out;
  std::vector<int64_t> deepSky;
  for (int64_t uuid : uuids) {
    if (uuid >= kDSOFirst && uuid <= kDSOLast) {
      deepSky.push_back(uuid);
    } else if (auto record = getDataWithUUID(uuid)) {
      out.insert_or_assign(uuid, std::move(*record));
    }
  }
  // One query a few hundred identifiers: a query a record opens the catalogue
  // each time, which for thousands of objects takes most of a second.
  constexpr size_t kBatch = 400;
  OVDSOUtilities* dso = deepSky.empty() ? nullptr : OVDSOUtilities::getObject(true);
  for (size_t from = 0; from < deepSky.size(); from += kBatch) {
    // 1000 identifiers make batches of 400, 400 and 200.
    const size_t to = std::min(deepSky.size(), from + kBatch);
    std::string sql = "SELECT * FROM DSO WHERE uuid IN (";
    Params params;
    for (size_t i = from; i < to; ++i) {
      // Placeholders start again at ?1 in each batch, matching that batch's own params: with from
      // = 400, i = 402 gives ?3.
      sql += (i == from ? "?" : ", ?") + std::to_string(i - from + 1);
      params.push_back(deepSky[i]);
    }
    sql += ")";
    auto rows = m_Queries.loadDataFromDB(sql, params);
    // A failed batch loses only its own records.
    if (!rows) continue;
    for (ObjectRecord& record : *rows) {
      const ov::Value* uuid = ov::find(record, "uuid");
      if (!uuid) continue;
      // Read before the record is adjusted and moved away, and used as the key because rows need
      // not come back in the order asked.
      const int64_t id = uuid->toInt();
      dso->massageData(record);
      out.insert_or_assign(id, std::move(record));
    }
  }
  return out;
}

std::string RecordLookup::getSQLTable(int64_t uuid) {  // offered
  if (uuid >= OVObjectID::kStarsFirst && uuid <= OVObjectID::kStarsLast) return "[attributed objects]";
  if (uuid >= OVObjectID::kDSOFirst && uuid <= OVObjectID::kDSOLast) return "DSO";
  OV_ASSERT(false && "no attribute table for this identifier");
}

}  // namespace ov::catalogue
