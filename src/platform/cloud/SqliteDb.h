#pragma once
// A RAII holder of an SQLite connection for the cloud layer's two files.

#include <sqlite3.h>

#include <string>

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

}  // namespace ov::cloud
