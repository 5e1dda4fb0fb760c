/*
 * Prepares one SQL statement, binds its parameters, steps it and copies text and blobs out of the
 * row. Parameters are bound before step(), and columns are read only after it answers SQLITE_ROW.
 */
#include "platform/cloud/SqliteStmt.h"

#include "platform/foundation/Log.h"

namespace ov::cloud {

SqliteStmt::SqliteStmt(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK) {
    OV_LOG_ERROR("cloud: cannot prepare \"%.60s\": %s", sql, sqlite3_errmsg(db));
    m_Stmt = nullptr;
  }
}

SqliteStmt& SqliteStmt::bind(int index, std::string_view text) {
  sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

SqliteStmt& SqliteStmt::bind(int index, int64_t number) {
  sqlite3_bind_int64(m_Stmt, index, number);
  return *this;
}

SqliteStmt& SqliteStmt::bindReal(int index, double number) {
  sqlite3_bind_double(m_Stmt, index, number);
  return *this;
}

SqliteStmt& SqliteStmt::bindBlob(int index, const void* bytes, size_t size) {
  // A null pointer would bind NULL, so a blob of size 0 passes "" and stays an empty blob.
  sqlite3_bind_blob64(m_Stmt, index, size ? bytes : "", size, SQLITE_TRANSIENT);
  return *this;
}

int SqliteStmt::step() { return m_Stmt ? sqlite3_step(m_Stmt) : SQLITE_MISUSE; }

void SqliteStmt::reset() {
  sqlite3_reset(m_Stmt);
  // Bindings survive sqlite3_reset; once cleared, a parameter not bound again is NULL.
  sqlite3_clear_bindings(m_Stmt);
}

std::string SqliteStmt::text(int column) const {
  const unsigned char* t = sqlite3_column_text(m_Stmt, column);
  // The length is asked for after the text, whose fetch may convert the value and change it. NULL
  // reads as an empty string.
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(m_Stmt, column)) : std::string();
}

Data SqliteStmt::blob(int column) const {
  const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(m_Stmt, column));
  const int n = sqlite3_column_bytes(m_Stmt, column);
  return b && n > 0 ? Data(b, b + n) : Data();
}

}  // namespace ov::cloud
