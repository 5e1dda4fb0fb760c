#include "catalogue/CatalogueConnection.h"

#include <sqlite3.h>

#include "platform/foundation/Log.h"

namespace ov::catalogue {

CatalogueConnection::CatalogueConnection(const std::string& path, int flags) {
  // A "file:" name is a URI (this run's copy in memory); others are paths.
  const int rc = sqlite3_open_v2(path.c_str(), &m_DB, flags | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    OV_LOG_ERROR("catalogue: cannot open %s: %s", path.c_str(), m_DB ? sqlite3_errmsg(m_DB) : sqlite3_errstr(rc));
    sqlite3_close(m_DB);
    m_DB = nullptr;
    return;
  }
  sqlite3_busy_timeout(m_DB, kBusyTimeoutMilliseconds);
  // The working copy keeps a write-ahead log: a commit is not flushed to
  // disk at once (a power cut may lose the last writes, never the file).
  sqlite3_exec(m_DB, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

CatalogueConnection::~CatalogueConnection() {
  if (m_DB) sqlite3_close_v2(m_DB);
}

const char* CatalogueConnection::error() const { return m_DB ? sqlite3_errmsg(m_DB) : "not open"; }

bool CatalogueConnection::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_DB, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  OV_LOG_ERROR("catalogue: \"%s\" failed: %s", sql, message ? message : error());
  sqlite3_free(message);
  return false;
}

std::mutex& writerLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace ov::catalogue
