#include "catalogue/WorkingCopy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueInspection.h"
#include "catalogue/CatalogueInstall.h"
#include "catalogue/OVStoreNotice.h"
#include "catalogue/WorkingCopyLock.h"
#include "platform/cloud/SqliteCopy.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace fs = std::filesystem;

namespace ov::catalogue {

WorkingCopy::WorkingCopy(std::string documentsDirectory, std::string filename)
    : m_DocumentsDirectory(std::move(documentsDirectory)), m_DatabaseFilename(std::move(filename)) {}

WorkingCopy::~WorkingCopy() {
  m_Check.stop();
  if (m_Keeper) sqlite3_close_v2(m_Keeper);
  if (m_ChangesKeeper) sqlite3_close_v2(m_ChangesKeeper);
  unlockWorkingCopy(databasePath());
}

void WorkingCopy::prepare() {
  copyDatabaseIntoDocumentsDirectory();
  keepWorkingCopyOpen();
  markInUse();
}

void WorkingCopy::keepWorkingCopyOpen() {
  // In write-ahead-log mode (kept in the file) with one connection open for
  // the manager's life, the connection each call opens and closes is never
  // the last one, so closing it does not fold the log back into the file:
  // an attribute write costs no wait for the disk.
  if (m_Keeper) return;  // this run's copy in memory, held open since it was made
  const int opened = sqlite3_open_v2(databasePath().c_str(), &m_Keeper, SQLITE_OPEN_READWRITE, nullptr);
  if (m_Keeper) sqlite3_busy_timeout(m_Keeper, kBusyTimeoutMilliseconds);
  if (opened != SQLITE_OK || sqlite3_exec(m_Keeper, "PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_master",
                                          nullptr, nullptr, nullptr) != SQLITE_OK) {
    OV_LOG_WARN("catalogue: %s is used without a write-ahead log", databasePath().c_str());
    sqlite3_close_v2(m_Keeper);
    m_Keeper = nullptr;
  }
}

std::string WorkingCopy::databasePath() const { return m_DocumentsDirectory + "/" + m_DatabaseFilename; }

std::string WorkingCopy::openPath() const {
  if (!m_SessionUri.empty()) return m_SessionUri;
  std::lock_guard<std::mutex> lock(m_PathLock);
  return m_ChangesUri.empty() ? databasePath() : m_ChangesUri;
}

bool WorkingCopy::keepChangesInMemory() {
  if (!m_SessionUri.empty()) return true;
  // No write of this process reaches the working copy after the copy is read.
  std::lock_guard<std::mutex> writing(writerLock());
  {
    std::lock_guard<std::mutex> lock(m_PathLock);
    if (!m_ChangesUri.empty()) return true;
  }
  const std::string uri = "file:orvane-catalogue-changes-" + std::to_string(reinterpret_cast<uintptr_t>(this)) +
                          "?mode=memory&cache=shared";
  sqlite3* copy = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(copy, kBusyTimeoutMilliseconds);
    if (m_Keeper) {
      // Through the connection held open: its log's pages with the file's.
      sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_Keeper, "main");
      rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
      if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_DONE) rc = sqlite3_errcode(copy);
    } else {
      rc = ov::cloud::copyDatabaseFile(databasePath(), copy);
    }
  }
  if (rc != SQLITE_DONE) {
    OV_LOG_ERROR("catalogue: no copy in memory of %s (%s); this run's changes are written to it",
                 databasePath().c_str(), sqlite3_errstr(rc));
    sqlite3_close_v2(copy);
    return false;
  }
  OV_LOG_INFO("catalogue: this run's changes are kept in memory; %s is left as it is", databasePath().c_str());
  std::lock_guard<std::mutex> lock(m_PathLock);
  m_ChangesKeeper = copy;
  m_ChangesUri = uri;
  return true;
}

void WorkingCopy::useCopyInMemory(const std::string& bundle, const std::string& problem, bool quitting) {
  m_SessionUri =
      "file:orvane-catalogue-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "?mode=memory&cache=shared";
  // The copy lives while a connection holds it: the keeper holds it for the run.
  if (sqlite3_open_v2(m_SessionUri.c_str(), &m_Keeper, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                      nullptr) != SQLITE_OK) {
    ov::builtInResourceFailed(m_DatabaseFilename, "no memory for the catalogue");
  }
  sqlite3_busy_timeout(m_Keeper, kBusyTimeoutMilliseconds);
  // What can be read of the working copy now (its attribute rows with it),
  // without waiting again for a lock; else the built-in catalogue.
  auto copyFrom = [&](const std::string& path) {
    return ov::cloud::copyDatabaseFile(path, m_Keeper) == SQLITE_DONE && inspectCatalogue(m_SessionUri, false).usable;
  };
  std::error_code ec;
  const bool fromWorkingCopy = !quitting && fs::is_regular_file(databasePath(), ec) && copyFrom(databasePath());
  if (!fromWorkingCopy && !copyFrom(bundle)) ov::builtInResourceFailed(bundle, "the built-in catalogue cannot be read");
  if (!fromWorkingCopy) m_NewAttributeTable = true;
  if (quitting) {
    OV_LOG_INFO("catalogue: asked to end while waiting for %s; it is left as it is", databasePath().c_str());
    return;
  }
  OV_LOG_ERROR("catalogue: the working copy %s %s; it is left as it is, and this run works on a copy in memory of %s",
               databasePath().c_str(), problem.c_str(), fromWorkingCopy ? "it" : "the built-in catalogue");
  OVStoreNotice::report(OVStoreNotice::Kind::InMemory, databasePath(), problem);
}

void WorkingCopy::copyDatabaseIntoDocumentsDirectory() {
  const std::string bundle = ov::Paths::resourcePath(m_DatabaseFilename);
  if (bundle.empty()) ov::builtInResourceFailed(m_DatabaseFilename, "the built-in catalogue is missing");
  // Its version stamp is all a start needs of it; it is checked through
  // before it replaces anything, so a damaged built-in catalogue stops the
  // program there and the working copy stays as it is.
  const CatalogueFacts bundled = inspectCatalogue(bundle, false, Check::Outline);
  if (!bundled.usable) ov::builtInResourceFailed(bundle, "the built-in catalogue " + bundled.problem);
  auto install = [&](const std::string& working, const std::string& carryFrom) {
    const CatalogueFacts sound = inspectCatalogue(bundle, false, Check::Through);
    if (!sound.usable) ov::builtInResourceFailed(bundle, "the built-in catalogue " + sound.problem);
    return installCatalogue(bundle, working, carryFrom);
  };
  const std::string working = databasePath();
  // Another instance may have the copy open, or be making it right now.
  const CopyLock copyLock = lockWorkingCopy(working);
  if (copyLock == CopyLock::QuitAsked) return useCopyInMemory(bundle, {}, true);
  if (copyLock == CopyLock::HeldElsewhere) {
    // Stopped or hung while it held the copy alone: this run neither waits
    // longer nor touches the copy under it.
    return useCopyInMemory(bundle, "is held by another instance of the program, which does not answer");
  }
  const bool alone = copyLock == CopyLock::Alone;
  struct ShareWhenDone {
    const std::string& working;
    ~ShareWhenDone() { shareWorkingCopy(working); }
  } shareWhenDone{working};
  std::error_code ec;
  const fs::file_status status = fs::status(working, ec);
  if (status.type() == fs::file_type::not_found) {
    m_NewAttributeTable = true;
    if (!install(working, {})) {
      OV_LOG_ERROR("catalogue: no working copy at %s", working.c_str());
      useCopyInMemory(bundle, "cannot be made");
    }
    return;
  }
  // Something that is not a file (a folder, FIFO, device, loop of links) is
  // never opened, and kept.
  if (status.type() != fs::file_type::regular)
    return useCopyInMemory(bundle, ec ? "cannot be reached: " + ec.message() : std::string("is not a file"));
  // The copy is checked through only when the run that used it last did not
  // end cleanly (a crash, a kill, a power cut: its marker is still there) or
  // may still be running; otherwise its outline is checked here and every
  // page once the first frame is on screen (checkThroughInBackground).
  const bool endedCleanly = !fs::exists(inUseMarkerPath(), ec) && !ec;
  m_LastRunEndedCleanly = endedCleanly;
  const CatalogueFacts here = inspectCatalogue(working, true, endedCleanly ? Check::Outline : Check::Through);
  if (!here.usable && !here.damaged) return useCopyInMemory(bundle, ov::cloud::unusableBecause(working, here.problem));
  if (!here.usable && !alone) {
    // Damaged, but another instance has it open: it is set aside at a start
    // that has it alone; this run works on a copy in memory.
    return useCopyInMemory(bundle, here.problem + ", and another instance has it open");
  }
  if (!here.usable) {
    const std::string aside = ov::AtomicFile::setAside(working);
    if (aside.empty()) {
      OV_LOG_ERROR("catalogue: the working copy %s %s and cannot be moved aside; left as it is", working.c_str(),
                   here.problem.c_str());
      return useCopyInMemory(bundle, here.problem);
    }
    // Its journal goes with it: it must never be applied to the new copy.
    for (const char* companion : {"-journal", "-wal", "-shm"})
      if (fs::exists(working + companion, ec)) fs::rename(working + companion, aside + companion, ec);
    OV_LOG_ERROR("catalogue: the working copy %s %s; moved to %s and replaced", working.c_str(), here.problem.c_str(),
                 aside.c_str());
    OVStoreNotice::report(OVStoreNotice::Kind::SetAside, working, aside);
    m_NewAttributeTable = true;
    if (!install(working, {})) {
      OV_LOG_ERROR("catalogue: no working copy at %s", working.c_str());
      useCopyInMemory(bundle, "cannot be made");
    }
    return;
  }
  if (bundled.version > here.version && !alone) {
    OV_LOG_INFO("catalogue: another instance has the working copy open; it is updated at a later start");
    return;
  }
  if (bundled.version > here.version) {
    OV_LOG_INFO("catalogue: updating the working copy from version %lld to %lld", static_cast<long long>(here.version),
                static_cast<long long>(bundled.version));
    install(working, working);
  }
}

std::string WorkingCopy::inUseMarkerPath() const { return databasePath() + ".in-use"; }

void WorkingCopy::markInUse() {
  if (!m_SessionUri.empty()) return;  // the file is not in use
  const int fd = ::open(inUseMarkerPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // Then every start checks the copy through, as after a crash.
    OV_LOG_WARN("catalogue: %s cannot be made: %s", inUseMarkerPath().c_str(), std::strerror(errno));
    return;
  }
  ::close(fd);
  m_MarkedInUse = true;
}

void WorkingCopy::endRun() {
  m_Check.stop();
  if (!m_SessionUri.empty()) return;  // the copy in memory ends with the process
  // Only the last instance to use the copy ends it: this run lets its share
  // of the lock go and takes the lock alone, if it can. Another instance
  // keeps (or is opening) its own connection and log, which closing here
  // would disturb.
  const std::string working = databasePath();
  unlockWorkingCopy(working);
  ov::FileLock last(working, ov::FileLock::Mode::Exclusive, 0.0, true);
  if (!last.held()) return;
  const LockHeartbeat beat(ov::FileLock::lockPathFor(working));  // a start meanwhile waits for this
  // The last connection to close folds the write-ahead log back into the file.
  if (m_Keeper) sqlite3_close_v2(m_Keeper);
  m_Keeper = nullptr;
  std::error_code ec;
  if (m_MarkedInUse && !m_Check.foundDamaged()) fs::remove(inUseMarkerPath(), ec);
  m_MarkedInUse = false;
}

void WorkingCopy::checkThroughInBackground(double delaySeconds) {
  if (!m_SessionUri.empty() || !m_MarkedInUse) return;
  m_Check.start(databasePath(), delaySeconds);
}

void WorkingCopy::waitForCheckForTesting() { m_Check.waitForTesting(); }

bool WorkingCopy::takeNewAttributeTable() { return std::exchange(m_NewAttributeTable, false); }

}  // namespace ov::catalogue
