#include "catalogue/DeveloperRoutines.h"

#include <sqlite3.h>

#include <mutex>

#include "catalogue/CatalogueStatement.h"
#include "catalogue/OVAsterismData.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/WorkingCopy.h"
#include "platform/foundation/Log.h"

namespace ov::catalogue {

std::string DeveloperRoutines::openPath() const { return m_Queries.workingCopy().openPath(); }  // offered

std::string DeveloperRoutines::databasePath() const { return m_Queries.workingCopy().databasePath(); }  // offered

void DeveloperRoutines::updateRow(int mode, const std::string& sql, const Params& params) {  // offered
  // The batch's connection lives from the begin call to the end call.
  static std::mutex batchLock;
  static sqlite3* batch = nullptr;
  static bool openFailed = false;
  std::lock_guard<std::mutex> guard(batchLock);

  if (mode == kBatchBegin || mode == kBatchWhole) {
    OV_ASSERT(batch == nullptr);
    openFailed =
        sqlite3_open_v2(openPath().c_str(), &batch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK;
    if (openFailed) {
      OV_LOG_ERROR("catalogue: batch cannot open %s: %s", databasePath().c_str(),
                   batch ? sqlite3_errmsg(batch) : "out of memory");
      sqlite3_close(batch);
      batch = nullptr;
    } else {
      sqlite3_busy_timeout(batch, kBusyTimeoutMilliseconds);
      if (sqlite3_exec(batch, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK)
        OV_LOG_ERROR("catalogue: batch cannot begin: %s", sqlite3_errmsg(batch));
    }
  }
  if (!openFailed) {
    OV_ASSERT(batch != nullptr);
    std::lock_guard<std::mutex> writing(writerLock());
    CatalogueStatement st(batch, sql);
    // The routines' statements are the code's own: one that does not
    // compile is a programming error.
    OV_ASSERT(st && "updateRow: statement does not prepare");
    if (st.bind(params)) {
      if (sqlite3_step(st.get()) == SQLITE_DONE)
        m_Queries.setAffectedRows(sqlite3_changes(batch));
      else
        OV_LOG_ERROR("catalogue: batch statement \"%s\" failed: %s", sql.c_str(), sqlite3_errmsg(batch));
    }
  }
  if (mode == kBatchEnd || mode == kBatchWhole) {
    if (batch) {
      if (sqlite3_exec(batch, "COMMIT TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        OV_LOG_ERROR("catalogue: batch cannot commit: %s", sqlite3_errmsg(batch));
        sqlite3_exec(batch, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
      }
      sqlite3_close_v2(batch);
    }
    batch = nullptr;
    openFailed = false;
  }
}

namespace {

// The value under the first of the keys the record has; NULL when none.
ov::Value firstOf(const ObjectRecord& r, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (const ov::Value* v = ov::find(r, key)) return *v;
  return ov::Value();
}

}  // namespace

// The list records come from catalogue queries, so their "ra" and "dec" are
// degrees: the radians columns take "raRads" and "decRads". Names and facts
// are taken from the list's own keys when the older ones are absent.
void DeveloperRoutines::generateConstellationDatabase() {  // offered
  for (const ObjectRecord& r : OVAsterismData::getObject().getArray()) {
    // A row that is there already (same uuid or id) is left alone.
    m_Queries.insertRow(
        "INSERT INTO Constellations (bestname, RA_Radians, DEC_Radians, datatype, uuid, id, fov, skyImageFile, "
        "thumbnail) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9 "
        "WHERE NOT EXISTS (SELECT 1 FROM Constellations WHERE uuid = ?5 OR id = ?6)",
        {firstOf(r, {"name", "bestname"}), firstOf(r, {"raRads"}), firstOf(r, {"decRads"}), firstOf(r, {"datatype"}),
         firstOf(r, {"uuid"}), firstOf(r, {"id"}), firstOf(r, {"fov"}), firstOf(r, {"image", "skyImageFile"}),
         firstOf(r, {"thumbnail"})});
  }
}

void DeveloperRoutines::generateNamedStarDatabase() {  // offered
  for (const ObjectRecord& r : OVNamedStarData::getObject().getArray()) {
    // A named star is there already when a row of datatype 3 has its HD number.
    m_Queries.executeQuery(
        "INSERT INTO SimpleStarlikeObjects (bestname, RA_Radians, DEC_Radians, datatype, displayname, hdnum, "
        "visualMag, constellation, shortdesc, longdesc) SELECT ?1, ?2, ?3, 3, ?4, ?5, ?6, ?7, ?8, ?9 "
        "WHERE NOT EXISTS (SELECT 1 FROM SimpleStarlikeObjects WHERE datatype = 3 AND hdnum = ?5)",
        {firstOf(r, {"displayname"}), firstOf(r, {"raRads"}), firstOf(r, {"decRads"}), firstOf(r, {"displayname"}),
         firstOf(r, {"hdnum"}), firstOf(r, {"magnitude", "visualMag"}), firstOf(r, {"location", "constellation"}),
         firstOf(r, {"shortdesc"}), firstOf(r, {"longdesc"})});
  }
}

void DeveloperRoutines::updateDSODatabase() {  // offered
  auto rows = m_Queries.loadDataFromDB("SELECT * FROM DSO ORDER BY ngcID ASC");
  if (!rows || rows->empty()) return;
  OVDSOUtilities* utilities = OVDSOUtilities::getObject(true);
  const size_t n = rows->size();
  for (size_t i = 0; i < n; ++i) {
    ObjectRecord& r = (*rows)[i];
    utilities->massageData(r);
    const int mode = n == 1 ? kBatchWhole : i == 0 ? kBatchBegin : i + 1 == n ? kBatchEnd : kBatchContinue;
    const ov::Value* uuid = ov::find(r, "uuid");
    updateRow(
        mode, "UPDATE DSO SET RA_Radians = ?1, DEC_Radians = ?2 WHERE uuid = ?3",
        {ov::find(r, "RA_Radians")->toDouble(), ov::find(r, "DEC_Radians")->toDouble(), uuid ? uuid->toInt() : 0});
  }
}

std::optional<Rows> DeveloperRoutines::testResults(int64_t uuid) {  // offered
  return m_Queries.loadDataFromDB(
      "SELECT ngcID AS NGC_ID, messierID AS MESSIER_ID, propername AS PROPER_NAME, favorite, uuid, RA_HHMMSS, "
      "DEC_DDMMSS, subClass AS TYPE FROM DSO WHERE uuid = ?1",
      {uuid});
}

}  // namespace ov::catalogue
