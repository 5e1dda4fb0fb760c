#pragma once
// The record of any object by identifier, from whichever part of the
// catalogue holds its kind (see OVDatabaseManager::getDataWithUUID).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/ObjectRecord.h"

namespace ov::catalogue {

class CatalogueQueries;

class RecordLookup {
 public:
  explicit RecordLookup(CatalogueQueries& queries) : m_Queries(queries) {}
  RecordLookup(const RecordLookup&) = delete;
  RecordLookup& operator=(const RecordLookup&) = delete;

  std::optional<ObjectRecord> getDataWithUUID(int64_t uuid);
  // The records of many objects at once, by identifier: those the catalogue
  // holds (the deep-sky ones read a few hundred a query).
  std::unordered_map<int64_t, ObjectRecord> getDataWithUUIDs(const std::vector<int64_t>& uuids);
  static std::string getSQLTable(int64_t uuid);

  // Star records are built by the star engine from the star catalogue; it
  // registers this while it exists (an empty function when it goes). One for
  // the process.
  using StarRecordSource = std::function<std::optional<ObjectRecord>(int64_t uuid)>;
  static void setStarRecordSource(StarRecordSource source);

 private:
  CatalogueQueries& m_Queries;
};

}  // namespace ov::catalogue
