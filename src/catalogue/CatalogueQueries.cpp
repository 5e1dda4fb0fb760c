/*
 * Runs SQL text with bound values on a connection opened for that one call. Reads go through
 * stepRows and take no lock. Writes hold writerLock from before the connection opens until after
 * it has closed, because the lock is declared first and so is released last. A write that
 * completes leaves its counts in two atomics that the object's callers share.
 */
#include "catalogue/CatalogueQueries.h"

#include <sqlite3.h>

#include <mutex>

#include "catalogue/CatalogueStatement.h"
#include "catalogue/WorkingCopy.h"
#include "platform/foundation/Log.h"

namespace ov::catalogue {

std::optional<Rows> CatalogueQueries::runQuery(const std::string& sql, bool isQueryExecutable, const Params& params) {
  std::unique_lock<std::mutex> writing(writerLock(), std::defer_lock);
  if (isQueryExecutable) writing.lock();
  CatalogueConnection c(m_WorkingCopy.openPath(), SQLITE_OPEN_READWRITE);
  if (!c) return std::nullopt;
  CatalogueStatement st(c.db(), sql);
  if (!st || !st.bind(params)) return std::nullopt;

  // This mode answers nullopt on success and failure alike; only a statement that completes
  // changes the two counters. It is for statements that return no rows, since SQLITE_DONE must
  // come at the first step.
  if (isQueryExecutable) {
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) {
      m_AffectedRows = sqlite3_changes(c.db());
      m_LastInsertedRowID = sqlite3_last_insert_rowid(c.db());
    } else {
      OV_LOG_ERROR("catalogue: \"%s\" failed: %s", sql.c_str(), c.error());
    }
    return std::nullopt;
  }

  Rows rows;
  // A failure part way drops the rows already read, unlike in forEachRowFromDB, whose callback has
  // had them by then.
  if (!stepRows(c, st, sql, [&rows](ObjectRecord&& record) { rows.push_back(std::move(record)); })) return std::nullopt;
  return rows;
}

bool CatalogueQueries::forEachRowFromDB(const std::string& sql, const std::function<void(ObjectRecord&&)>& each,
                                        const Params& params) {
  CatalogueConnection c(m_WorkingCopy.openPath(), SQLITE_OPEN_READWRITE);
  if (!c) return false;
  CatalogueStatement st(c.db(), sql);
  if (!st || !st.bind(params)) return false;
  return stepRows(c, st, sql, each);
}

std::optional<Rows> CatalogueQueries::loadDataFromDB(const std::string& sql, const Params& params) {
  return runQuery(sql, false, params);
}

void CatalogueQueries::executeQuery(const std::string& sql, const Params& params) {  // offered
  runQuery(sql, true, params);
}

bool CatalogueQueries::insertRow(const std::string& sql, const Params& params) {  // offered
  // The mutex is not recursive, so a caller must not already hold it.
  std::lock_guard<std::mutex> writing(writerLock());
  CatalogueConnection c(m_WorkingCopy.openPath(), SQLITE_OPEN_READWRITE);
  if (!c) return false;
  CatalogueStatement st(c.db(), sql);
  if (!st || !st.bind(params)) return false;
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) {
    m_AffectedRows = sqlite3_changes(c.db());
    m_LastInsertedRowID = sqlite3_last_insert_rowid(c.db());
    return true;
  }
  // A duplicate key, for one, ends here: it goes to the debug log only, and the caller still gets
  // false.
  if (rc == SQLITE_CONSTRAINT)
    OV_LOG_DEBUG("catalogue: \"%s\" stopped on a constraint: %s", sql.c_str(), c.error());
  else
    OV_LOG_ERROR("catalogue: \"%s\" failed: %s", sql.c_str(), c.error());
  return false;
}

}  // namespace ov::catalogue
