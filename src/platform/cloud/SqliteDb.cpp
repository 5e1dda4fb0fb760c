#include "platform/cloud/SqliteDb.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "platform/cloud/SqliteStmt.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

namespace ov::cloud {

namespace {

// SQLite makes a missing file readable by everyone (0644), and its -wal and
// -shm files take the file's permissions. The user's stores are private: a
// missing file is made empty with the user's permissions alone first (an
// empty file is an empty database); a file that is there keeps its own.
void makePrivateIfMissing(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.starts_with("file:")) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, AtomicFile::kPrivateFile);
  if (fd >= 0) ::close(fd);
}

}  // namespace

bool SqliteDb::open(const std::string& path, int busyTimeoutMilliseconds, bool readOnly) {
  close();
  if (!readOnly) makePrivateIfMissing(path);
  const int flags =
      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_FULLMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &m_Db, flags, nullptr);
  if (rc != SQLITE_OK) {
    OV_LOG_ERROR("cloud: cannot open %s: %s", path.c_str(), error());
    close();
    return false;
  }
  sqlite3_busy_timeout(m_Db, busyTimeoutMilliseconds);
  return true;
}

void SqliteDb::close() {
  if (m_Db) sqlite3_close_v2(m_Db);
  m_Db = nullptr;
}

bool SqliteDb::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  OV_LOG_ERROR("cloud: \"%.60s\" failed: %s", sql, message ? message : error());
  sqlite3_free(message);
  return false;
}

bool SqliteDb::quickCheck() {
  SqliteStmt check(m_Db, "PRAGMA quick_check");
  return check && check.step() == SQLITE_ROW && check.text(0) == "ok";
}

SqliteDb::Health SqliteDb::health() {
  if (!m_Db) return Health::Unavailable;
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(m_Db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  Health health = Health::Unavailable;
  if (rc == SQLITE_ROW) {
    const unsigned char* answer = sqlite3_column_text(check, 0);
    health =
        answer && std::string_view(reinterpret_cast<const char*>(answer)) == "ok" ? Health::Sound : Health::Damaged;
  } else if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
    health = Health::Damaged;
  }
  if (health != Health::Sound) OV_LOG_WARN("cloud: quick check: %s", health == Health::Damaged ? "damaged" : error());
  sqlite3_finalize(check);
  return health;
}

bool SqliteDb::lastErrorIsDamage() const {
  if (!m_Db) return false;
  const int rc = sqlite3_errcode(m_Db);
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

}  // namespace ov::cloud
