#include "catalogue/OVDatabaseManager.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "astro/Units.h"
#include "catalogue/OVAsterismData.h"
#include "catalogue/OVCloudManagerLink.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/OVStoreNotice.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVNotificationName.h"
#include "platform/cloud/SqliteCopy.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- connections

// One open catalogue file, closed when it goes out of scope.
class Connection {
 public:
  Connection(const std::string& path, int flags) {
    // A "file:" name is a URI (this run's copy in memory); others are paths.
    const int rc = sqlite3_open_v2(path.c_str(), &m_DB, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      OV_LOG_ERROR("catalogue: cannot open %s: %s", path.c_str(), m_DB ? sqlite3_errmsg(m_DB) : sqlite3_errstr(rc));
      sqlite3_close(m_DB);
      m_DB = nullptr;
      return;
    }
    sqlite3_busy_timeout(m_DB, OVDatabaseManager::kBusyTimeoutMilliseconds);
    // The working copy keeps a write-ahead log: a commit is not flushed to
    // disk at once (a power cut may lose the last writes, never the file).
    sqlite3_exec(m_DB, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  ~Connection() {
    if (m_DB) sqlite3_close_v2(m_DB);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return m_DB; }
  explicit operator bool() const { return m_DB != nullptr; }
  const char* error() const { return m_DB ? sqlite3_errmsg(m_DB) : "not open"; }

  // Runs a statement of the code that takes no values; false (logged) on failure.
  bool exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_DB, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    OV_LOG_ERROR("catalogue: \"%s\" failed: %s", sql, message ? message : error());
    sqlite3_free(message);
    return false;
  }

 private:
  sqlite3* m_DB = nullptr;
};

// A prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    // Only the first statement of the text is compiled; the rest is ignored.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_Stmt, nullptr) != SQLITE_OK) {
      OV_LOG_ERROR("catalogue: cannot prepare \"%s\": %s", sql.c_str(), sqlite3_errmsg(db));
      sqlite3_finalize(m_Stmt);
      m_Stmt = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(m_Stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return m_Stmt; }
  explicit operator bool() const { return m_Stmt != nullptr; }

  // Binds the values to ?1, ?2, ... in order.
  bool bind(const OVDatabaseManager::Params& params) {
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
          rc =
              sqlite3_bind_text(m_Stmt, i, v.string()->c_str(), static_cast<int>(v.string()->size()), SQLITE_TRANSIENT);
          break;
        case ov::Value::Type::Data:
          rc = sqlite3_bind_blob(m_Stmt, i, v.data()->data(), static_cast<int>(v.data()->size()), SQLITE_TRANSIENT);
          break;
        default: rc = SQLITE_MISMATCH; break;
      }
      if (rc != SQLITE_OK) {
        OV_LOG_ERROR("catalogue: cannot bind value %d of \"%s\": %s", i, sqlite3_sql(m_Stmt), sqlite3_errstr(rc));
        return false;
      }
    }
    return true;
  }

 private:
  sqlite3_stmt* m_Stmt = nullptr;
};

// Writes of this process run one at a time.
std::mutex& writerLock() {
  static std::mutex lock;
  return lock;
}

// The row of a query as a record.
ObjectRecord recordFromRow(sqlite3_stmt* stmt) {
  ObjectRecord record;
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    if (!name) continue;
    const bool isNull = sqlite3_column_type(stmt, i) == SQLITE_NULL;
    if (std::strcmp(name, "RA_Radians") == 0 || std::strcmp(name, "DEC_Radians") == 0) {
      const double radians = isNull ? 0.0 : sqlite3_column_double(stmt, i);
      const bool ra = name[0] == 'R';
      record[ra ? "raRads" : "decRads"] = radians;
      record[ra ? "ra" : "dec"] = radians * kDegreesPerRadian;
    }
    if (isNull) continue;
    const unsigned char* text = sqlite3_column_text(stmt, i);
    if (text) record[name] = std::string(reinterpret_cast<const char*>(text));
  }
  return record;
}

// Steps a prepared query, handing each row with a key to `each`; false
// (logged) when stepping fails.
bool stepRows(Connection& c, Statement& st, const std::string& sql, const std::function<void(ObjectRecord&&)>& each) {
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    ObjectRecord record = recordFromRow(st.get());
    if (!record.empty()) each(std::move(record));
  }
  if (rc != SQLITE_DONE) {
    OV_LOG_ERROR("catalogue: query \"%s\" failed: %s", sql.c_str(), c.error());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- registry

std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}
// Managers live to the end of the process and are never destroyed at exit
// (they stay registered with the notification centre, which may go first).
std::map<std::string, std::unique_ptr<OVDatabaseManager>>& registry() {
  static auto* managers = new std::map<std::string, std::unique_ptr<OVDatabaseManager>>();
  return *managers;
}
// The managers' one entry among the program's singletons (0: none made).
uint64_t& databaseManagersEntry() {
  static uint64_t entry = 0;
  return entry;
}

std::mutex& starSourceLock() {
  static std::mutex lock;
  return lock;
}
OVDatabaseManager::StarRecordSource& starSource() {
  static OVDatabaseManager::StarRecordSource source;
  return source;
}

// ---------------------------------------------------------------- working copy

// The attribute table's columns, carried from an old working copy to a new one.
constexpr char kCarryAttributes[] =
    "INSERT OR REPLACE INTO main.\"attributed objects\" (uuid, favorite, viewed, locked, bestname, "
    "subClass, propername, datatype, description, comboname, shortdesc, RA_Radians, DEC_Radians) "
    "SELECT uuid, favorite, viewed, locked, bestname, subClass, propername, datatype, description, "
    "comboname, shortdesc, RA_Radians, DEC_Radians FROM previous.\"attributed objects\"";

struct CatalogueFacts {
  bool usable = false;
  // Not usable because it is damaged (SQLite calls it corrupt or not a
  // database, its check ran and failed, or it lacks the attribute table), not
  // because it cannot be read now (busy, permissions, I/O).
  bool damaged = false;
  int64_t version = 0;
  std::string problem;  // what is wrong when not usable
};

bool isDamage(sqlite3* db) {
  const int rc = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// How far a catalogue is checked before it is used.
enum class Check {
  // Its header, schema, attribute table and version: a few pages. That finds
  // a file that is no database, is cut short (SQLite compares the size its
  // header records with the file's) or lacks the attribute table.
  Outline,
  // Every page as well (SQLite's quick check): the whole file is read.
  Through
};

// Answers the quick check of an open catalogue: empty when sound, else the
// problem; `damaged` tells whether it is damage rather than a read failing now.
std::string quickCheck(Connection& c, bool& damaged) {
  Statement check(c.db(), "PRAGMA quick_check(1)");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) {
    damaged = isDamage(c.db());
    return std::string(damaged ? "is not a database: " : "cannot be read now: ") + c.error();
  }
  const unsigned char* answer = sqlite3_column_text(check.get(), 0);
  if (!answer || std::strcmp(reinterpret_cast<const char*>(answer), "ok") != 0) {
    damaged = true;
    return std::string("fails its check: ") + (answer ? reinterpret_cast<const char*>(answer) : "?");
  }
  return {};
}

// Whether a file is a sound catalogue (it passes the check asked for and has
// the attribute table and a version), and its version. The working copy is
// opened for writing, so that SQLite first rolls back a transaction that a
// crash left in its journal; the built-in one only for reading.
CatalogueFacts inspectCatalogue(const std::string& path, bool writable, Check depth = Check::Through) {
  CatalogueFacts facts;
  Connection c(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
  if (!c) {
    facts.problem = "cannot be opened";
    return facts;
  }
  if (depth == Check::Through) {
    facts.problem = quickCheck(c, facts.damaged);
    if (!facts.problem.empty()) return facts;
  } else {
    Statement schema(c.db(), "SELECT count(*) FROM sqlite_master");
    if (!schema || sqlite3_step(schema.get()) != SQLITE_ROW) {
      facts.damaged = isDamage(c.db());
      facts.problem = std::string(facts.damaged ? "is not a database: " : "cannot be read now: ") + c.error();
      return facts;
    }
  }
  Statement table(c.db(), "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='attributed objects'");
  const int tableStep = table ? sqlite3_step(table.get()) : SQLITE_ERROR;
  if (tableStep != SQLITE_ROW || sqlite3_column_int(table.get(), 0) != 1) {
    facts.damaged = tableStep == SQLITE_ROW || isDamage(c.db());
    facts.problem = facts.damaged ? "has no attribute table" : std::string("cannot be read now: ") + c.error();
    return facts;
  }
  Statement version(c.db(), "PRAGMA user_version");
  if (!version || sqlite3_step(version.get()) != SQLITE_ROW) {
    facts.damaged = isDamage(c.db());
    facts.problem = std::string("has no version: ") + c.error();
    return facts;
  }
  facts.version = sqlite3_column_int64(version.get(), 0);
  facts.usable = true;
  return facts;
}

// Instances of the program share the working copy. Each holds the copy's
// lock (FileLock) shared for as long as it uses the copy; one that finds the
// lock free takes it alone to make, replace or update the copy, and shares
// it once done. While it holds the lock alone it touches the lock file every
// kBeatSeconds (Heartbeat): an instance waiting to share the copy waits as
// long as the holder is at work, and no longer than kSilenceSeconds for one
// that is stopped or hung.
constexpr double kBeatSeconds = 0.25;
constexpr double kSilenceSeconds = 3.0;
// Even a holder at work is waited for no longer than this.
constexpr double kInstallPatience = 60.0;

class Heartbeat {
 public:
  explicit Heartbeat(std::string lockFile) : m_LockFile(std::move(lockFile)), m_Thread([this] { run(); }) {}
  ~Heartbeat() {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
  }
  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_Stop) {
      ::utimensat(AT_FDCWD, m_LockFile.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
      m_Wake.wait_for(lock, std::chrono::duration<double>(kBeatSeconds), [this] { return m_Stop; });
    }
  }
  std::string m_LockFile;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  bool m_Stop = false;
  std::thread m_Thread;  // last: it starts once the rest is made
};

struct InstanceLock {
  std::unique_ptr<ov::FileLock> lock;
  std::unique_ptr<Heartbeat> beat;  // while the lock is held alone
};

// This process's locks, by working copy.
std::mutex& instanceLocksLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, InstanceLock>& instanceLocks() {
  static std::map<std::string, InstanceLock> locks;
  return locks;
}

enum class CopyLock {
  Alone,          // no other instance has the copy (or no lock can be had at all)
  Shared,         // other instances use it too
  HeldElsewhere,  // another instance holds it alone and shows no sign of work
};

// Waits to share the lock that another instance holds alone, as long as its
// heartbeat goes on (within kInstallPatience). Nothing when it gave up.
std::unique_ptr<ov::FileLock> waitToShare(const std::string& working) {
  using Steady = std::chrono::steady_clock;
  const std::string lockFile = ov::FileLock::lockPathFor(working);
  auto beatOf = [&] {
    std::error_code ec;
    return fs::last_write_time(lockFile, ec);
  };
  auto lastBeat = beatOf();
  const auto start = Steady::now();
  auto heard = start;
  for (;;) {
    auto shared = std::make_unique<ov::FileLock>(working, ov::FileLock::Mode::Shared, 0.0, true);
    if (shared->held() || !shared->busy()) return shared;
    const auto now = Steady::now();
    if (const auto beat = beatOf(); beat != lastBeat) {
      lastBeat = beat;
      heard = now;
    }
    if (now - heard > std::chrono::duration<double>(kSilenceSeconds) ||
        now - start > std::chrono::duration<double>(kInstallPatience))
      return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Takes the working copy's lock: alone when no other instance holds it,
// shared otherwise, once another instance that holds it alone (making,
// checking or updating the copy) is done. With no lock to be had at all (a
// folder that takes no lock file) this instance goes on as the only one.
CopyLock lockWorkingCopy(const std::string& working) {
  auto alone = std::make_unique<ov::FileLock>(working, ov::FileLock::Mode::Exclusive, 0.0, true);
  if (alone->held()) {
    auto beat = std::make_unique<Heartbeat>(ov::FileLock::lockPathFor(working));
    std::lock_guard<std::mutex> lock(instanceLocksLock());
    instanceLocks()[working] = InstanceLock{std::move(alone), std::move(beat)};
    return CopyLock::Alone;
  }
  if (!alone->busy()) return CopyLock::Alone;
  auto shared = waitToShare(working);
  if (!shared) return CopyLock::HeldElsewhere;
  std::lock_guard<std::mutex> lock(instanceLocksLock());
  instanceLocks()[working] = InstanceLock{std::move(shared), nullptr};
  return CopyLock::Shared;
}

void shareWorkingCopy(const std::string& working) {
  std::lock_guard<std::mutex> lock(instanceLocksLock());
  if (auto it = instanceLocks().find(working); it != instanceLocks().end()) {
    it->second.lock->share();
    it->second.beat.reset();
  }
}

void unlockWorkingCopy(const std::string& working) {
  std::lock_guard<std::mutex> lock(instanceLocksLock());
  instanceLocks().erase(working);
}

// Copies the bundle's catalogue beside the working copy under a name of its
// own (an install another instance left half done is never reused), carries
// the attribute rows of `carryFrom` into it and moves it into place. Only an
// instance that has the copy to itself comes here to replace one, so no
// other has the old copy or its log open.
bool installCatalogue(const std::string& bundle, const std::string& working, const std::string& carryFrom) {
  std::error_code ec;
  // What an install cut short (a kill, a power cut) left behind.
  const fs::path folder = fs::path(working).parent_path();
  const std::string stem = fs::path(working).filename().string() + ".incoming";
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(stem, 0) == 0) fs::remove(entry.path(), ec);
  std::string incoming = working + ".incoming-XXXXXX";
  const int fd = ::mkstemp(incoming.data());
  if (fd < 0) {
    OV_LOG_ERROR("catalogue: cannot make a file beside %s: %s", working.c_str(), std::strerror(errno));
    return false;
  }
  ::close(fd);
  auto bytes = ov::AtomicFile::read(bundle);
  if (!bytes || !ov::AtomicFile::write(incoming, bytes->data(), bytes->size())) {
    OV_LOG_ERROR("catalogue: cannot copy %s to %s", bundle.c_str(), incoming.c_str());
    fs::remove(incoming, ec);
    return false;
  }
  if (!carryFrom.empty()) {
    bool carried = false;
    {
      Connection c(incoming, SQLITE_OPEN_READWRITE);
      Statement attach(c.db(), "ATTACH DATABASE ?1 AS previous");
      if (c && attach && attach.bind({carryFrom}) && sqlite3_step(attach.get()) == SQLITE_DONE) {
        carried = c.exec("BEGIN IMMEDIATE TRANSACTION") && c.exec(kCarryAttributes) && c.exec("COMMIT TRANSACTION");
        if (!carried) sqlite3_exec(c.db(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
      } else if (c) {
        OV_LOG_ERROR("catalogue: cannot attach %s: %s", carryFrom.c_str(), c.error());
      }
    }
    if (!carried) {
      OV_LOG_ERROR("catalogue: the attributes of %s could not be carried over; keeping it", carryFrom.c_str());
      fs::remove(incoming, ec);
      return false;
    }
  }
  fs::rename(incoming, working, ec);
  if (ec) {
    OV_LOG_ERROR("catalogue: cannot move %s into place: %s", incoming.c_str(), ec.message().c_str());
    fs::remove(incoming, ec);
    return false;
  }
  // A log the old copy left (its rows were carried above) must never be
  // applied to the new one; no other instance has it open.
  for (const char* companion : {"-wal", "-shm", "-journal"}) fs::remove(working + companion, ec);
  return true;
}

int64_t payloadUUID(const ov::Notification& n) {
  const ov::Value* v = ov::find(n.info(), "uuid");
  return v ? v->toInt() : 0;
}

}  // namespace

// ==================================================================== registry

OVDatabaseManager* OVDatabaseManager::getObjectFactory(const std::string& filename) {
  OVDatabaseManager* manager = nullptr;
  bool created = false;
  {
    std::lock_guard<std::mutex> lock(registryLock());
    auto& slot = registry()[filename];
    if (!slot) {
      slot = std::make_unique<OVDatabaseManager>(filename);
      created = true;
      uint64_t& entry = databaseManagersEntry();
      if (entry == 0)
        entry = ov::Singletons::noteMade(typeid(OVDatabaseManager).name(), &OVDatabaseManager::resetForTesting,
                                         &OVDatabaseManager::resetForTesting);
    }
    manager = slot.get();
  }
  // The cloud manager starts once the catalogue is registered, so that it
  // may use the catalogue while it starts.
  if (created) OVCloudManagerLink::start();
  return manager;
}

OVDatabaseManager& OVDatabaseManager::getObject() { return *getObjectFactory(kCatalogueFilename); }

OVDatabaseManager* OVDatabaseManager::existing(const std::string& filename) {
  std::lock_guard<std::mutex> lock(registryLock());
  auto found = registry().find(filename);
  return found == registry().end() ? nullptr : found->second.get();
}

void OVDatabaseManager::resetForTesting() {
  std::map<std::string, std::unique_ptr<OVDatabaseManager>> old;
  uint64_t entry = 0;
  {
    std::lock_guard<std::mutex> lock(registryLock());
    old.swap(registry());
    entry = std::exchange(databaseManagersEntry(), 0);
  }
  if (entry) ov::Singletons::noteGone(entry);
}

void OVDatabaseManager::setStarRecordSource(StarRecordSource source) {
  std::lock_guard<std::mutex> lock(starSourceLock());
  starSource() = std::move(source);
}

OVDatabaseManager::OVDatabaseManager(const std::string& filename)
    : m_DocumentsDirectory(ov::Paths::documentsDir()), m_DatabaseFilename(filename) {
  copyDatabaseIntoDocumentsDirectory();
  keepWorkingCopyOpen();
  markInUse();
  namespace N = OVNotificationName;
  m_Observer.observe(
      {N::userChangedFavorite, N::setSQLFavorite, N::unsetSQLFavorite, N::userChangedViewed, N::setSQLViewed,
       N::unsetSQLViewed, N::UIDatabaseConnectionWillUpdateNotification, N::UIDatabaseConnectionDidUpdateNotification},
      [this](const ov::Notification& n) { handleNotifications(n); });
}

OVDatabaseManager::~OVDatabaseManager() {
  stopCheck();
  if (m_Keeper) sqlite3_close_v2(m_Keeper);
  unlockWorkingCopy(databasePath());
}

void OVDatabaseManager::keepWorkingCopyOpen() {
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

std::string OVDatabaseManager::databasePath() const { return m_DocumentsDirectory + "/" + m_DatabaseFilename; }

std::string OVDatabaseManager::openPath() const { return m_SessionUri.empty() ? databasePath() : m_SessionUri; }

void OVDatabaseManager::useCopyInMemory(const std::string& bundle, const std::string& problem) {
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
  const bool fromWorkingCopy = fs::is_regular_file(databasePath(), ec) && copyFrom(databasePath());
  if (!fromWorkingCopy && !copyFrom(bundle)) ov::builtInResourceFailed(bundle, "the built-in catalogue cannot be read");
  if (!fromWorkingCopy) m_NewAttributeTable = true;
  OV_LOG_ERROR("catalogue: the working copy %s %s; it is left as it is, and this run works on a copy in memory of %s",
               databasePath().c_str(), problem.c_str(), fromWorkingCopy ? "it" : "the built-in catalogue");
  OVStoreNotice::report(OVStoreNotice::Kind::InMemory, databasePath(), problem);
}

// ==================================================================== working copy

void OVDatabaseManager::copyDatabaseIntoDocumentsDirectory() {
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
  const CatalogueFacts here = inspectCatalogue(working, true, endedCleanly ? Check::Outline : Check::Through);
  if (!here.usable && !here.damaged) return useCopyInMemory(bundle, here.problem);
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

std::string OVDatabaseManager::inUseMarkerPath() const { return databasePath() + ".in-use"; }

void OVDatabaseManager::markInUse() {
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

void OVDatabaseManager::checkThroughInBackground(double delaySeconds) {
  std::lock_guard<std::mutex> lock(m_CheckLock);
  if (m_CheckStarted || !m_SessionUri.empty() || !m_MarkedInUse) return;
  m_CheckStarted = true;
  m_Check = std::thread([this, delaySeconds] {
    {
      // Out of the way of the first frames; a run that ends before never checks.
      std::unique_lock<std::mutex> lock(m_CheckLock);
      m_CheckWake.wait_for(lock, std::chrono::duration<double>(delaySeconds), [this] { return m_CheckStopping; });
      if (m_CheckStopping) return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    {
      std::lock_guard<std::mutex> lock(m_CheckLock);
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
      m_CheckDB = nullptr;
    }
    sqlite3_close_v2(db);
    if (damaged) {
      // Set aside at the next start, which finds the marker and checks it through.
      m_FoundDamaged = true;
      OV_LOG_ERROR("catalogue: the working copy %s %s; it is set aside and replaced at the next start",
                   databasePath().c_str(), problem.c_str());
    }
  });
}

void OVDatabaseManager::stopCheck() {
  {
    std::lock_guard<std::mutex> lock(m_CheckLock);
    m_CheckStopping = true;
    if (m_CheckDB) sqlite3_interrupt(m_CheckDB);
  }
  m_CheckWake.notify_all();
  if (m_Check.joinable()) m_Check.join();
}

void OVDatabaseManager::waitForCheckForTesting() {
  if (m_Check.joinable()) m_Check.join();
}

void OVDatabaseManager::endRun() {
  stopCheck();
  if (!m_SessionUri.empty()) return;  // the copy in memory ends with the process
  // Only the last instance to use the copy ends it: this run lets its share
  // of the lock go and takes the lock alone, if it can. Another instance
  // keeps (or is opening) its own connection and log, which closing here
  // would disturb.
  const std::string working = databasePath();
  unlockWorkingCopy(working);
  ov::FileLock last(working, ov::FileLock::Mode::Exclusive, 0.0, true);
  if (!last.held()) return;
  const Heartbeat beat(ov::FileLock::lockPathFor(working));  // a start meanwhile waits for this
  // The last connection to close folds the write-ahead log back into the file.
  if (m_Keeper) sqlite3_close_v2(m_Keeper);
  m_Keeper = nullptr;
  std::error_code ec;
  if (m_MarkedInUse && !m_FoundDamaged) fs::remove(inUseMarkerPath(), ec);
  m_MarkedInUse = false;
}

void OVDatabaseManager::endRunCleanly() {
  if (OVDatabaseManager* manager = existing()) manager->endRun();
}

void OVDatabaseManager::checkWorkingCopyThrough() {
  if (OVDatabaseManager* manager = existing()) manager->checkThroughInBackground();
}

// ==================================================================== statements

std::optional<OVDatabaseManager::Rows> OVDatabaseManager::runQuery(const std::string& sql, bool isQueryExecutable,
                                                                   const Params& params) {
  std::unique_lock<std::mutex> writing(writerLock(), std::defer_lock);
  if (isQueryExecutable) writing.lock();
  Connection c(openPath(), SQLITE_OPEN_READWRITE);
  if (!c) return std::nullopt;
  Statement st(c.db(), sql);
  if (!st || !st.bind(params)) return std::nullopt;

  if (isQueryExecutable) {
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) {
      m_AffectedRows = sqlite3_changes(c.db());
      m_LastInsertedRowID = sqlite3_last_insert_rowid(c.db());
    } else {
      OV_LOG_ERROR("catalogue: \"%s\" failed: %s", sql.c_str(), c.error());
    }
    return std::nullopt;
  }

  Rows rows;
  if (!stepRows(c, st, sql, [&rows](ObjectRecord&& record) { rows.push_back(std::move(record)); })) return std::nullopt;
  return rows;
}

bool OVDatabaseManager::forEachRowFromDB(const std::string& sql, const std::function<void(ObjectRecord&&)>& each,
                                         const Params& params) {
  Connection c(openPath(), SQLITE_OPEN_READWRITE);
  if (!c) return false;
  Statement st(c.db(), sql);
  if (!st || !st.bind(params)) return false;
  return stepRows(c, st, sql, each);
}

std::optional<OVDatabaseManager::Rows> OVDatabaseManager::loadDataFromDB(const std::string& sql, const Params& params) {
  return runQuery(sql, false, params);
}

void OVDatabaseManager::executeQuery(const std::string& sql, const Params& params) {  // offered
  runQuery(sql, true, params);
}

bool OVDatabaseManager::insertRow(const std::string& sql, const Params& params) {  // offered
  std::lock_guard<std::mutex> writing(writerLock());
  Connection c(openPath(), SQLITE_OPEN_READWRITE);
  if (!c) return false;
  Statement st(c.db(), sql);
  if (!st || !st.bind(params)) return false;
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) {
    m_AffectedRows = sqlite3_changes(c.db());
    m_LastInsertedRowID = sqlite3_last_insert_rowid(c.db());
    return true;
  }
  if (rc == SQLITE_CONSTRAINT)
    OV_LOG_DEBUG("catalogue: \"%s\" stopped on a constraint: %s", sql.c_str(), c.error());
  else
    OV_LOG_ERROR("catalogue: \"%s\" failed: %s", sql.c_str(), c.error());
  return false;
}

// ==================================================================== records by identifier

std::optional<ObjectRecord> OVDatabaseManager::getDataWithUUID(int64_t uuid) {
  using namespace OVObjectID;
  if (uuid >= kPlanetsFirst && uuid <= kPlanetsLast) {
    const ObjectRecord* row = PlanetsAndMoonsTable::instance().getRowWithUUID(static_cast<int32_t>(uuid));
    return row ? std::optional<ObjectRecord>(*row) : std::nullopt;
  }
  if (uuid >= kConstellationsFirst && uuid <= kConstellationsLast) {
    const ObjectRecord* row = OVConstData::getObject().getDataForObject(static_cast<int32_t>(uuid));
    return row ? std::optional<ObjectRecord>(*row) : std::nullopt;
  }
  if (uuid >= kAsterismsFirst && uuid <= kAsterismsLast) {
    const ObjectRecord* row = OVAsterismData::getObject().getDataForObject(static_cast<int32_t>(uuid));
    return row ? std::optional<ObjectRecord>(*row) : std::nullopt;
  }
  if (uuid >= kMeteorShowersFirst && uuid <= kMeteorShowersLast) {
    // The radiants that the meteor-shower layer picks carry these identifiers.
    auto rows = loadDataFromDB("SELECT * FROM MeteorShowers WHERE uuid = ?1", {uuid});
    if (!rows || rows->empty()) return std::nullopt;
    return std::move(rows->front());
  }
  if (uuid >= kDSOFirst && uuid <= kDSOLast) {
    auto rows = loadDataFromDB("SELECT * FROM DSO WHERE uuid = ?1", {uuid});
    if (!rows || rows->empty()) return std::nullopt;
    ObjectRecord record = std::move(rows->front());
    OVDSOUtilities::getObject(true)->massageData(record);
    return record;
  }
  if (uuid >= kStarsFirst && uuid <= kStarsLast) {
    StarRecordSource source;
    {
      std::lock_guard<std::mutex> lock(starSourceLock());
      source = starSource();
    }
    if (source) return source(uuid);
  }
  return std::nullopt;
}

std::string OVDatabaseManager::getSQLTable(int64_t uuid) {  // offered
  if (uuid >= OVObjectID::kStarsFirst && uuid <= OVObjectID::kStarsLast) return "[attributed objects]";
  if (uuid >= OVObjectID::kDSOFirst && uuid <= OVObjectID::kDSOLast) return "DSO";
  OV_ASSERT(false && "no attribute table for this identifier");
}

// ==================================================================== attributes

void OVDatabaseManager::mergeWithAttributes(ObjectRecord& record) {
  const ov::Value* uuid = ov::find(record, "uuid");
  auto rows = loadDataFromDB("SELECT * FROM [attributed objects] WHERE uuid = ?1", {uuid ? uuid->toInt() : 0});
  if (!rows || rows->empty()) return;
  const ObjectRecord& stored = rows->front();
  for (const char* key : {"favorite", "viewed"})
    if (const ov::Value* v = ov::find(stored, key)) record[key] = *v;
  const ov::Value* raValue = ov::find(record, "ra");
  const ov::Value* decValue = ov::find(record, "dec");
  const double ra = raValue ? raValue->toDouble() : 0.0;
  const double dec = decValue ? decValue->toDouble() : 0.0;
  setPositionRadians(record, ra, dec);
}

void OVDatabaseManager::setAttributes(int64_t uuid, const ObjectRecord& record) {
  auto integer = [&](const char* key) -> std::optional<int64_t> {
    const ov::Value* v = ov::find(record, key);
    return v ? std::optional<int64_t>(v->toInt()) : std::nullopt;
  };
  auto text = [&](const char* key) -> std::string {
    const ov::Value* v = ov::find(record, key);
    return v && !v->isNull() ? v->toString() : std::string();
  };
  auto number = [&](const char* key) {
    const ov::Value* v = ov::find(record, key);
    return v ? v->toDouble() : 0.0;
  };
  const std::optional<int64_t> favorite = integer("favorite");
  const std::optional<int64_t> locked = integer("locked");
  const std::optional<int64_t> viewed = integer("viewed");
  const int64_t datatype = integer("datatype").value_or(0);
  if (uuid <= 0 || uuid == 2147483647) return;

  // A record that carries a safe form of its name stores that form.
  const bool useSafe = !text("safecomboname").empty();
  const std::string propername = useSafe ? text("safepropername") : text("propername");
  const std::string comboname = useSafe ? text("safecomboname") : text("comboname");
  auto flag = [](const std::optional<int64_t>& v) -> ov::Value {
    return v ? ov::Value(int64_t{*v != 0}) : ov::Value();
  };

  std::lock_guard<std::mutex> writing(writerLock());
  Connection c(openPath(), SQLITE_OPEN_READWRITE);
  // Not written (a full disk, another process holding the file): the user
  // hears it, once a run.
  auto notStored = [&] {
    OVStoreNotice::report(OVStoreNotice::Kind::NotStored, databasePath(), c ? c.error() : "it cannot be opened");
  };
  if (!c || !c.exec("BEGIN IMMEDIATE TRANSACTION")) return notStored();
  bool ok = false;
  {
    // A new row: the record's names and position, and its marks as given
    // (0 for a mark the record does not carry: a list counts NULL as no mark,
    // but a NULL would travel as "unknown").
    Statement insert(c.db(),
                     "INSERT INTO [attributed objects] (uuid, favorite, viewed, bestname, subClass, propername, "
                     "datatype, description, comboname, shortdesc, locked, RA_Radians, DEC_Radians) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    // clang-format off
    const Params values = {uuid,           int64_t{favorite.value_or(0) != 0}, int64_t{viewed.value_or(0) != 0},
                           text("bestname"), text("subClass"),                  propername,
                           datatype,        text("description"),                comboname,
                           text("shortdesc"), int64_t{locked.value_or(0) != 0}, number("RA_Radians"),
                           // clang-format on
                           number("DEC_Radians")};
    const int rc = insert && insert.bind(values) ? sqlite3_step(insert.get()) : SQLITE_ERROR;
    if (rc == SQLITE_DONE) {
      ok = true;
    } else if (rc == SQLITE_CONSTRAINT) {
      // The row exists: change only the attributes the record carries.
      Statement update(c.db(),
                       "UPDATE [attributed objects] SET favorite = coalesce(?1, favorite), "
                       "locked = coalesce(?2, locked), viewed = coalesce(?3, viewed) WHERE uuid = ?4");
      ok = update && update.bind({flag(favorite), flag(locked), flag(viewed), uuid}) &&
           sqlite3_step(update.get()) == SQLITE_DONE;
      if (ok) m_AffectedRows = sqlite3_changes(c.db());
    }
    if (!ok)
      OV_LOG_ERROR("catalogue: cannot store the attributes of %lld: %s", static_cast<long long>(uuid), c.error());
  }
  if (ok && c.exec("COMMIT TRANSACTION")) return;
  notStored();
  c.exec("ROLLBACK TRANSACTION");
}

void OVDatabaseManager::setAttributeFavorite(int64_t uuid, ObjectRecord& record, bool favorite) {
  record["favorite"] = favorite;
  setAttributes(uuid, record);
}

void OVDatabaseManager::setAttributeViewed(int64_t uuid, ObjectRecord& record, bool viewed) {  // offered
  record["viewed"] = viewed;
  setAttributes(uuid, record);
}

// ==================================================================== notifications

void OVDatabaseManager::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::UIDatabaseConnectionWillUpdateNotification ||
      n.name == OVNotificationName::UIDatabaseConnectionDidUpdateNotification)
    return;
  if (handleFavoriteNotifications(n)) return;
  handleViewedNotifications(n);
}

bool OVDatabaseManager::handleFavoriteNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::userChangedFavorite) {
    const ov::Value* favorite = ov::find(n.info(), "favorite");
    ov::NotificationCenter::defaultCenter().post(favorite && favorite->toInt() != 0 ? N::setFavorite : N::unsetFavorite,
                                                 n.info());
    return true;
  }
  if (n.name == N::setSQLFavorite || n.name == N::unsetSQLFavorite) {
    ObjectRecord record = n.info();
    setAttributeFavorite(payloadUUID(n), record, n.name == N::setSQLFavorite);
    return true;
  }
  return false;
}

bool OVDatabaseManager::handleViewedNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::setSQLViewed || n.name == N::unsetSQLViewed) {
    // The poster puts "viewed" into the payload.
    setAttributes(payloadUUID(n), n.info());
    return true;
  }
  return n.name == N::userChangedViewed;
}

// ==================================================================== developer routines

void OVDatabaseManager::updateRow(int mode, const std::string& sql, const Params& params) {  // offered
  // The batch's connection lives from the begin call to the end call.
  static std::mutex batchLock;
  static sqlite3* batch = nullptr;
  static bool openFailed = false;
  std::lock_guard<std::mutex> guard(batchLock);

  if (mode == kBatchBegin || mode == kBatchWhole) {
    OV_ASSERT(batch == nullptr);
    openFailed =
        sqlite3_open_v2(openPath().c_str(), &batch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK;
    if (openFailed) {
      OV_LOG_ERROR("catalogue: batch cannot open %s: %s", databasePath().c_str(),
                   batch ? sqlite3_errmsg(batch) : "out of memory");
      sqlite3_close(batch);
      batch = nullptr;
    } else {
      sqlite3_busy_timeout(batch, kBusyTimeoutMilliseconds);
      if (sqlite3_exec(batch, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK)
        OV_LOG_ERROR("catalogue: batch cannot begin: %s", sqlite3_errmsg(batch));
    }
  }
  if (!openFailed) {
    OV_ASSERT(batch != nullptr);
    std::lock_guard<std::mutex> writing(writerLock());
    Statement st(batch, sql);
    // The routines' statements are the code's own: one that does not
    // compile is a programming error.
    OV_ASSERT(st && "updateRow: statement does not prepare");
    if (st.bind(params)) {
      if (sqlite3_step(st.get()) == SQLITE_DONE)
        m_AffectedRows = sqlite3_changes(batch);
      else
        OV_LOG_ERROR("catalogue: batch statement \"%s\" failed: %s", sql.c_str(), sqlite3_errmsg(batch));
    }
  }
  if (mode == kBatchEnd || mode == kBatchWhole) {
    if (batch) {
      if (sqlite3_exec(batch, "COMMIT TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        OV_LOG_ERROR("catalogue: batch cannot commit: %s", sqlite3_errmsg(batch));
        sqlite3_exec(batch, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
      }
      sqlite3_close_v2(batch);
    }
    batch = nullptr;
    openFailed = false;
  }
}

namespace {

// The value under the first of the keys the record has; NULL when none.
ov::Value firstOf(const ObjectRecord& r, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (const ov::Value* v = ov::find(r, key)) return *v;
  return ov::Value();
}

}  // namespace

// The list records come from catalogue queries, so their "ra" and "dec" are
// degrees: the radians columns take "raRads" and "decRads". Names and facts
// are taken from the list's own keys when the older ones are absent.
void OVDatabaseManager::generateConstellationDatabase() {  // offered
  for (const ObjectRecord& r : OVAsterismData::getObject().getArray()) {
    // A row that is there already (same uuid or id) is left alone.
    insertRow(
        "INSERT INTO Constellations (bestname, RA_Radians, DEC_Radians, datatype, uuid, id, fov, skyImageFile, "
        "thumbnail) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9 "
        "WHERE NOT EXISTS (SELECT 1 FROM Constellations WHERE uuid = ?5 OR id = ?6)",
        {firstOf(r, {"name", "bestname"}), firstOf(r, {"raRads"}), firstOf(r, {"decRads"}), firstOf(r, {"datatype"}),
         firstOf(r, {"uuid"}), firstOf(r, {"id"}), firstOf(r, {"fov"}), firstOf(r, {"image", "skyImageFile"}),
         firstOf(r, {"thumbnail"})});
  }
}

void OVDatabaseManager::generateNamedStarDatabase() {  // offered
  for (const ObjectRecord& r : OVNamedStarData::getObject().getArray()) {
    // A named star is there already when a row of datatype 3 has its HD number.
    executeQuery(
        "INSERT INTO SimpleStarlikeObjects (bestname, RA_Radians, DEC_Radians, datatype, displayname, hdnum, "
        "visualMag, constellation, shortdesc, longdesc) SELECT ?1, ?2, ?3, 3, ?4, ?5, ?6, ?7, ?8, ?9 "
        "WHERE NOT EXISTS (SELECT 1 FROM SimpleStarlikeObjects WHERE datatype = 3 AND hdnum = ?5)",
        {firstOf(r, {"displayname"}), firstOf(r, {"raRads"}), firstOf(r, {"decRads"}), firstOf(r, {"displayname"}),
         firstOf(r, {"hdnum"}), firstOf(r, {"magnitude", "visualMag"}), firstOf(r, {"location", "constellation"}),
         firstOf(r, {"shortdesc"}), firstOf(r, {"longdesc"})});
  }
}

void OVDatabaseManager::updateDSODatabase() {  // offered
  auto rows = loadDataFromDB("SELECT * FROM DSO ORDER BY ngcID ASC");
  if (!rows || rows->empty()) return;
  OVDSOUtilities* utilities = OVDSOUtilities::getObject(true);
  const size_t n = rows->size();
  for (size_t i = 0; i < n; ++i) {
    ObjectRecord& r = (*rows)[i];
    utilities->massageData(r);
    const int mode = n == 1 ? kBatchWhole : i == 0 ? kBatchBegin : i + 1 == n ? kBatchEnd : kBatchContinue;
    const ov::Value* uuid = ov::find(r, "uuid");
    updateRow(
        mode, "UPDATE DSO SET RA_Radians = ?1, DEC_Radians = ?2 WHERE uuid = ?3",
        {ov::find(r, "RA_Radians")->toDouble(), ov::find(r, "DEC_Radians")->toDouble(), uuid ? uuid->toInt() : 0});
  }
}

std::optional<OVDatabaseManager::Rows> OVDatabaseManager::testResults(int64_t uuid) {  // offered
  return loadDataFromDB(
      "SELECT ngcID AS NGC_ID, messierID AS MESSIER_ID, propername AS PROPER_NAME, favorite, uuid, RA_HHMMSS, "
      "DEC_DDMMSS, subClass AS TYPE FROM DSO WHERE uuid = ?1",
      {uuid});
}
