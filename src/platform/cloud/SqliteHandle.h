#pragma once
// Small RAII holders over SQLite for the cloud layer's two files.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ov::cloud {

class SqliteDb {
 public:
  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  ~SqliteDb() { close(); }

  // Opens (creating) the file with a busy timeout; false when it cannot.
  bool open(const std::string& path, int busyTimeoutMilliseconds, bool readOnly = false);
  void close();
  sqlite3* get() const { return m_Db; }
  explicit operator bool() const { return m_Db != nullptr; }

  // Runs statements that answer no rows; false (and logged) on failure.
  bool exec(const char* sql);
  // Whether the file is a sound database ("PRAGMA quick_check" answers ok).
  bool quickCheck();
  // What "PRAGMA quick_check" finds: Damaged only when the check ran and
  // failed or SQLite calls the file corrupt or not a database; Unavailable
  // when it could not look (busy beyond the timeout, I/O, permissions).
  enum class Health { Sound, Damaged, Unavailable };
  Health health();
  // Whether the connection's last error is damage (SQLITE_CORRUPT, SQLITE_NOTADB).
  bool lastErrorIsDamage() const;
  const char* error() const { return m_Db ? sqlite3_errmsg(m_Db) : "not open"; }

 private:
  sqlite3* m_Db = nullptr;
};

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
