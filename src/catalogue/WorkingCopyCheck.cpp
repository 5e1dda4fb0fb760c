/*
 * Runs SQLite's quick check over a database file on a background thread and keeps a flag when it
 * finds damage. The thread waits out the delay, opens a read-only connection of its own and shows
 * it in m_CheckDB, through which stop can interrupt it. m_CheckLock guards that pointer and the
 * stop flag, and is not held during the check itself.
 */
#include "catalogue/WorkingCopyCheck.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueInspection.h"
#include "platform/foundation/Log.h"

namespace ov::catalogue {

void WorkingCopyCheck::start(const std::string& path, double delaySeconds) {
  std::lock_guard<std::mutex> lock(m_CheckLock);
  if (m_CheckStarted) return;
  m_CheckStarted = true;
  m_Check = std::thread([this, path, delaySeconds] {
    {
      // Out of the way of the first frames; a run that ends before never checks.
      std::unique_lock<std::mutex> lock(m_CheckLock);
      m_CheckWake.wait_for(lock, std::chrono::duration<double>(delaySeconds), [this] { return m_CheckStopping; });
      if (m_CheckStopping) return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    {
      std::lock_guard<std::mutex> lock(m_CheckLock);
      // A stop during the open found m_CheckDB still null and interrupted nothing, so the flag is
      // looked at again before the check begins.
      if (m_CheckStopping) {
        sqlite3_close_v2(db);
        return;
      }
      m_CheckDB = db;
    }
    std::string problem;
    bool damaged = false;
    {
      sqlite3_stmt* check = nullptr;
      // The 1 ends the check at the first problem; a sound file answers with the single row "ok".
      int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        const unsigned char* answer = sqlite3_column_text(check, 0);
        if (!answer || std::strcmp(reinterpret_cast<const char*>(answer), "ok") != 0) {
          damaged = true;
          problem = std::string("fails its check: ") + (answer ? reinterpret_cast<const char*>(answer) : "?");
        }
      } else if (isDamage(db)) {
        damaged = true;
        problem = std::string("is not a database: ") + sqlite3_errmsg(db);
      }
      // Anything else (interrupted at the end of the run, busy, I/O) tells nothing.
      sqlite3_finalize(check);
    }
    {
      std::lock_guard<std::mutex> lock(m_CheckLock);
      // Cleared before the close, so that stop never interrupts a closed connection.
      m_CheckDB = nullptr;
    }
    sqlite3_close_v2(db);
    if (damaged) {
      // Set aside at the next start, which finds the marker and checks it through.
      m_FoundDamaged = true;
      OV_LOG_ERROR("catalogue: the working copy %s %s; it is set aside and replaced at the next start", path.c_str(),
                   problem.c_str());
    }
  });
}

void WorkingCopyCheck::stop() {
  {
    std::lock_guard<std::mutex> lock(m_CheckLock);
    m_CheckStopping = true;
    if (m_CheckDB) sqlite3_interrupt(m_CheckDB);
  }
  m_CheckWake.notify_all();
  // Joined without the lock, which the thread still needs to clear m_CheckDB. A second stop finds
  // nothing to join.
  if (m_Check.joinable()) m_Check.join();
}

void WorkingCopyCheck::waitForTesting() {
  if (m_Check.joinable()) m_Check.join();
}

}  // namespace ov::catalogue
