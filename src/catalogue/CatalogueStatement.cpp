/*
 * Takes one SQLite statement from compiling through binding to the reading of its rows. The order
 * is fixed: construct it, test it as a bool, bind the values, then step it, since bind and
 * stepRows use the handle without testing it. stepRows turns each row into a record through
 * recordFromRow and hands it on before it steps again, so it holds one row at a time.
 */
#include "catalogue/CatalogueStatement.h"

#include <sqlite3.h>

#include <cstring>

#include "astro/Units.h"
#include "platform/foundation/Log.h"

namespace ov::catalogue {

// Empty text gives SQLITE_OK and no statement, so the object is then false without a log line.
CatalogueStatement::CatalogueStatement(sqlite3* db, const std::string& sql) {
  // Only the first statement of the text is compiled; the rest is ignored.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_Stmt, nullptr) != SQLITE_OK) {
    OV_LOG_ERROR("catalogue: cannot prepare \"%s\": %s", sql.c_str(), sqlite3_errmsg(db));
    sqlite3_finalize(m_Stmt);
    m_Stmt = nullptr;
  }
}

CatalogueStatement::~CatalogueStatement() { sqlite3_finalize(m_Stmt); }

bool CatalogueStatement::bind(const std::vector<ov::Value>& params) {
  // SQLite numbers parameters from 1. Parameters without a value stay NULL; a value too many fails
  // with SQLITE_RANGE.
  int i = 0;
  for (const ov::Value& v : params) {
    ++i;
    int rc = SQLITE_OK;
    switch (v.type()) {
      case ov::Value::Type::Null: rc = sqlite3_bind_null(m_Stmt, i); break;
      case ov::Value::Type::Bool:
      case ov::Value::Type::Integer: rc = sqlite3_bind_int64(m_Stmt, i, v.toInt()); break;
      case ov::Value::Type::Real: rc = sqlite3_bind_double(m_Stmt, i, v.toDouble()); break;
      case ov::Value::Type::String:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so `params` may go before the statement is
        // stepped.
        rc = sqlite3_bind_text(m_Stmt, i, v.string()->c_str(), static_cast<int>(v.string()->size()), SQLITE_TRANSIENT);
        break;
      case ov::Value::Type::Data:
        rc = sqlite3_bind_blob(m_Stmt, i, v.data()->data(), static_cast<int>(v.data()->size()), SQLITE_TRANSIENT);
        break;
      default: rc = SQLITE_MISMATCH; break;
    }
    if (rc != SQLITE_OK) {
      // Worded from `rc` and not from the connection, because the SQLITE_MISMATCH above is set
      // without a call to SQLite.
      OV_LOG_ERROR("catalogue: cannot bind value %d of \"%s\": %s", i, sqlite3_sql(m_Stmt), sqlite3_errstr(rc));
      return false;
    }
  }
  return true;
}

ObjectRecord recordFromRow(sqlite3_stmt* stmt) {
  ObjectRecord record;
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    if (!name) continue;
    // Asked before the value is read: reading may convert it, and its type is undefined after
    // that.
    const bool isNull = sqlite3_column_type(stmt, i) == SQLITE_NULL;
    if (std::strcmp(name, "RA_Radians") == 0 || std::strcmp(name, "DEC_Radians") == 0) {
      const double radians = isNull ? 0.0 : sqlite3_column_double(stmt, i);
      const bool ra = name[0] == 'R';
      // An RA_Radians of 1.5708 gives "raRads" 1.5708 and "ra" about 90, then its text below; NULL
      // gives 0 for both and no text.
      record[ra ? "raRads" : "decRads"] = radians;
      record[ra ? "ra" : "dec"] = radians * kDegreesPerRadian;
    }
    if (isNull) continue;
    const unsigned char* text = sqlite3_column_text(stmt, i);
    if (text) record[name] = std::string(reinterpret_cast<const char*>(text));
  }
  return record;
}

bool stepRows(CatalogueConnection& c, CatalogueStatement& st, const std::string& sql,
              const std::function<void(ObjectRecord&&)>& each) {
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    ObjectRecord record = recordFromRow(st.get());
    // A row of nothing but NULLs, such as max() over an empty table, can give an empty record,
    // which is skipped.
    if (!record.empty()) each(std::move(record));
  }
  if (rc != SQLITE_DONE) {
    OV_LOG_ERROR("catalogue: query \"%s\" failed: %s", sql.c_str(), c.error());
    return false;
  }
  return true;
}

}  // namespace ov::catalogue
