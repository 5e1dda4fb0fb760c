#pragma once
// A RAII holder of a prepared SQLite statement for the cloud layer's two files.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ov::cloud {

class SqliteStmt {
 public:
  SqliteStmt(sqlite3* db, const char* sql);
  SqliteStmt(const SqliteStmt&) = delete;
  SqliteStmt& operator=(const SqliteStmt&) = delete;
  ~SqliteStmt() { sqlite3_finalize(m_Stmt); }
  explicit operator bool() const { return m_Stmt != nullptr; }

  SqliteStmt& bind(int index, std::string_view text);
  SqliteStmt& bind(int index, int64_t number);
  SqliteStmt& bindReal(int index, double number);
  SqliteStmt& bindBlob(int index, const void* bytes, size_t size);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Steps once and answers whether the statement completed.
  bool run() { return step() == SQLITE_DONE; }
  void reset();

  std::string text(int column) const;
  int64_t integer(int column) const { return sqlite3_column_int64(m_Stmt, column); }
  bool isNull(int column) const { return sqlite3_column_type(m_Stmt, column) == SQLITE_NULL; }
  Data blob(int column) const;

 private:
  sqlite3_stmt* m_Stmt = nullptr;
};

}  // namespace ov::cloud
