#pragma once
// Runs statements on the catalogue's working copy (or this run's copy in
// memory): each call opens the file, runs one statement with its values
// bound as parameters and closes it again, so any thread may call; writes
// go one at a time (writerLock). OVDatabaseManager's queries are these.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"

namespace ov::catalogue {

class WorkingCopy;

using Rows = std::vector<ObjectRecord>;
using Params = std::vector<ov::Value>;

class CatalogueQueries {
 public:
  explicit CatalogueQueries(const WorkingCopy& workingCopy) : m_WorkingCopy(workingCopy) {}
  CatalogueQueries(const CatalogueQueries&) = delete;
  CatalogueQueries& operator=(const CatalogueQueries&) = delete;

  const WorkingCopy& workingCopy() const { return m_WorkingCopy; }

  // See OVDatabaseManager.h, where these are documented for the callers.
  std::optional<Rows> runQuery(const std::string& sql, bool isQueryExecutable, const Params& params);
  std::optional<Rows> loadDataFromDB(const std::string& sql, const Params& params = {});
  bool forEachRowFromDB(const std::string& sql, const std::function<void(ObjectRecord&&)>& each,
                        const Params& params = {});
  void executeQuery(const std::string& sql, const Params& params = {});
  bool insertRow(const std::string& sql, const Params& params = {});

  // The outcome of the last statement run in executable mode that completed.
  int32_t affectedRows() const { return m_AffectedRows.load(); }
  int64_t lastInsertedRowID() const { return m_LastInsertedRowID.load(); }
  // A write made on a connection of its own (the attribute table, the
  // developer routines' batch) reports its changed rows here.
  void setAffectedRows(int32_t rows) { m_AffectedRows = rows; }

 private:
  const WorkingCopy& m_WorkingCopy;
  std::atomic<int32_t> m_AffectedRows{0};
  std::atomic<int64_t> m_LastInsertedRowID{0};
};

}  // namespace ov::catalogue
