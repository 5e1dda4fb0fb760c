/*
 * Opens a catalogue file and works out whether it can be used. inspectCatalogue goes from the most
 * basic check to the most specific and returns at the first that fails, so a later query can count
 * on a readable schema. A failed step is sorted by the connection's last error into damage or a
 * read that does not work at present.
 */
#include "catalogue/CatalogueInspection.h"

#include <sqlite3.h>

#include <cstring>

#include "catalogue/CatalogueStatement.h"

namespace ov::catalogue {

bool isDamage(sqlite3* db) {
  // The code is that of the latest call on the connection, so ask right after the failure, before
  // another statement runs.
  const int rc = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string quickCheck(CatalogueConnection& c, bool& damaged) {
  CatalogueStatement check(c.db(), "PRAGMA quick_check(1)");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) {
    damaged = isDamage(c.db());
    return std::string(damaged ? "is not a database: " : "cannot be read now: ") + c.error();
  }
  const unsigned char* answer = sqlite3_column_text(check.get(), 0);
  // A damaged file can still answer with a row, whose text is then the first problem found. On
  // success `damaged` keeps the value the caller gave it.
  if (!answer || std::strcmp(reinterpret_cast<const char*>(answer), "ok") != 0) {
    damaged = true;
    return std::string("fails its check: ") + (answer ? reinterpret_cast<const char*>(answer) : "?");
  }
  return {};
}

CatalogueFacts inspectCatalogue(const std::string& path, bool writable, Check depth) {
  CatalogueFacts facts;
  CatalogueConnection c(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
  if (!c) {
    facts.problem = "cannot be opened";
    return facts;
  }
  if (depth == Check::Through) {
    facts.problem = quickCheck(c, facts.damaged);
    if (!facts.problem.empty()) return facts;
  } else {
    // Opening alone does not read the file; this first query makes SQLite read the header and
    // schema.
    CatalogueStatement schema(c.db(), "SELECT count(*) FROM sqlite_master");
    if (!schema || sqlite3_step(schema.get()) != SQLITE_ROW) {
      facts.damaged = isDamage(c.db());
      facts.problem = std::string(facts.damaged ? "is not a database: " : "cannot be read now: ") + c.error();
      return facts;
    }
  }
  CatalogueStatement table(c.db(),
                           "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='attributed objects'");
  const int tableStep = table ? sqlite3_step(table.get()) : SQLITE_ERROR;
  if (tableStep != SQLITE_ROW || sqlite3_column_int(table.get(), 0) != 1) {
    // A row here means the query worked and the count was not 1: the table is missing. Without a
    // row the error code decides, so a busy file is not called damaged.
    facts.damaged = tableStep == SQLITE_ROW || isDamage(c.db());
    facts.problem = facts.damaged ? "has no attribute table" : std::string("cannot be read now: ") + c.error();
    return facts;
  }
  CatalogueStatement version(c.db(), "PRAGMA user_version");
  if (!version || sqlite3_step(version.get()) != SQLITE_ROW) {
    facts.damaged = isDamage(c.db());
    facts.problem = std::string("has no version: ") + c.error();
    return facts;
  }
  // A file whose version was never set answers 0 and is still usable.
  facts.version = sqlite3_column_int64(version.get(), 0);
  facts.usable = true;
  return facts;
}

}  // namespace ov::catalogue
