#pragma once
// One open connection to a catalogue file (the working copy, or this run's
// copy in memory named by a "file:" URI), closed when it goes out of scope,
// and the lock that makes this process's writes to the catalogue run one at
// a time. Used by the catalogue manager's parts only.

#include <mutex>
#include <string>

struct sqlite3;

namespace ov::catalogue {

// How long a connection waits for another one's lock.
constexpr int kBusyTimeoutMilliseconds = 5000;

class CatalogueConnection {
 public:
  // `flags`: SQLITE_OPEN_READWRITE or SQLITE_OPEN_READONLY (a URI is always
  // allowed). A file that cannot be opened is logged; the connection is false.
  CatalogueConnection(const std::string& path, int flags);
  ~CatalogueConnection();
  CatalogueConnection(const CatalogueConnection&) = delete;
  CatalogueConnection& operator=(const CatalogueConnection&) = delete;

  sqlite3* db() const { return m_DB; }
  explicit operator bool() const { return m_DB != nullptr; }
  const char* error() const;

  // Runs a statement of the code that takes no values; false (logged) on failure.
  bool exec(const char* sql);

 private:
  sqlite3* m_DB = nullptr;
};

// Writes of this process run one at a time.
std::mutex& writerLock();

}  // namespace ov::catalogue
