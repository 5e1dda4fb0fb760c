/*
 * Opens the SQLite file, or falls back to a fresh file or a database in memory, and then runs the
 * transactions of its connections one at a time over that one SQLite connection. The constructor
 * calls open, which acts on what tryOpen found. runRead and runReadWrite hold m_Lock while a block
 * runs, and that lock also covers the object cache and the set of undecodable keys. A commit
 * updates the cache under the lock; then, with the lock let go, the extensions, the long-lived
 * connections and the modified handler are told, in that order.
 */
#include "platform/cloud/KeyValueDatabase.h"

#include <filesystem>
#include <optional>
#include <span>

#include "platform/cloud/SqliteCopy.h"
#include "platform/cloud/SqliteStmt.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace ov::cloud {
namespace {

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS kv (collection TEXT NOT NULL, key TEXT NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY (collection, key)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS kept_undecodable (collection TEXT NOT NULL, key TEXT NOT NULL, data BLOB,"
    " kept_at REAL NOT NULL);";

using Where = std::pair<std::string, std::string>;  // collection, key

// A column as kSchema makes it: its name, declared type, whether it is NOT
// NULL and its place in the primary key (0: none).
struct Column {
  const char* name;
  const char* type;
  bool notNull;
  int primaryKey;
};
// Has to match kSchema column for column: a change made in only one of the two would have a file
// this program made itself taken for Damaged and set aside.
constexpr Column kKvColumns[] = {{"collection", "TEXT", true, 1}, {"key", "TEXT", true, 2}, {"data", "BLOB", true, 0}};
constexpr Column kKeptColumns[] = {{"collection", "TEXT", true, 0},
                                   {"key", "TEXT", true, 0},
                                   {"data", "BLOB", false, 0},
                                   {"kept_at", "REAL", true, 0}};

// Whether a table has exactly the columns kSchema gives it, or is not there
// yet (kSchema makes it): nothing when it cannot be looked at now. A table of the name but of another shape (made by
// something else, or edited) is kept as it is by "CREATE TABLE IF NOT
// EXISTS", and every write to it would fail or go astray.
std::optional<bool> hasItsShape(sqlite3* db, const char* table, std::span<const Column> columns) {
  SqliteStmt q(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
  q.bind(1, std::string_view(table));
  size_t i = 0;
  bool same = true;
  int rc;
  for (; (rc = q.step()) == SQLITE_ROW; ++i) {
    // A row beyond the expected columns has no counterpart and makes the shape differ: a kv with a
    // fourth column reaches i = 3, where c is null.
    const Column* c = i < columns.size() ? &columns[i] : nullptr;
    same = same && c && q.text(0) == c->name && q.text(1) == c->type && (q.integer(2) != 0) == c->notNull &&
           q.integer(3) == c->primaryKey;
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  // No rows means no such table, which passes; a kv with only collection and key matches on both
  // rows but ends at i = 2, not 3, and does not pass.
  return i == 0 || (same && i == columns.size());
}

}  // namespace

KeyValueDatabase::KeyValueDatabase(std::string path, KeyValueHooks hooks)
    : m_Path(std::move(path)), m_Hooks(std::move(hooks)) {
  open();
}

KeyValueDatabase::~KeyValueDatabase() {
  // Nobody adds connections any more; their queued work may still commit.
  for (auto& c : m_Connections) c->m_Queue.drain();
}

KeyValueDatabase::Found KeyValueDatabase::tryOpen() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(m_Path, ec);
  // fs::status follows links, and a status that fails otherwise than by not found, as with a loop
  // of links, has another type and ends as Unusable below.
  m_RegularFile = status.type() == fs::file_type::regular || status.type() == fs::file_type::not_found;
  if (!m_RegularFile) {
    // Never opened: a FIFO would wait for a writer, a device never ends.
    m_Problem = ec ? ec.message() : "it is not a file";
    return Found::Unusable;
  }
  if (!m_Sqlite.open(m_Path, kBusyTimeoutMilliseconds)) {
    m_Problem = "it cannot be opened";
    return Found::Unusable;
  }
  switch (m_Sqlite.health()) {
    case SqliteDb::Health::Sound: break;
    case SqliteDb::Health::Damaged: m_Problem = "it fails its check"; return Found::Damaged;
    case SqliteDb::Health::Unavailable: m_Problem = m_Sqlite.error(); return Found::Unusable;
  }
  for (auto [table, columns] : {std::pair{"kv", std::span<const Column>(kKvColumns)},
                                std::pair{"kept_undecodable", std::span<const Column>(kKeptColumns)}}) {
    const std::optional<bool> shaped = hasItsShape(m_Sqlite.get(), table, columns);
    if (!shaped) {
      m_Problem = m_Sqlite.error();
      return m_Sqlite.lastErrorIsDamage() ? Found::Damaged : Found::Unusable;
    }
    if (!*shaped) {
      // As a file that fails its check: set aside whole, as it was found,
      // and a new one made.
      m_Problem = std::string("its table \"") + table + "\" is not of the shape this program stores";
      return Found::Damaged;
    }
  }
  // These come after the checks because WAL mode and new tables are written into the file, and one
  // that is to be set aside should not be changed first.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    if (!m_Sqlite.exec(sql)) {
      m_Problem = m_Sqlite.error();
      return m_Sqlite.lastErrorIsDamage() ? Found::Damaged : Found::Unusable;
    }
  }
  m_Problem.clear();
  return Found::Sound;
}

void KeyValueDatabase::open() {
  Found found = tryOpen();
  if (found == Found::Sound) return;
  m_Sqlite.close();
  if (found == Found::Damaged) {
    // Keep it for whoever wants to look, start afresh.
    m_SetAside = AtomicFile::setAside(m_Path);
    for (const char* side : {"-wal", "-shm", "-journal"}) {
      std::error_code ec;
      if (std::filesystem::exists(m_Path + side, ec)) std::filesystem::rename(m_Path + side, m_SetAside + side, ec);
    }
    OV_LOG_ERROR("store: %s is damaged (%s); moved to %s and replaced", m_Path.c_str(), m_Problem.c_str(),
                 m_SetAside.empty() ? "(could not be moved)" : m_SetAside.c_str());
    // The second tryOpen clears m_Problem when it succeeds, so the damage is remembered here for
    // openingProblem.
    const std::string why = m_Problem;
    if (!m_SetAside.empty() && (found = tryOpen()) == Found::Sound) {
      m_Opening = Opening::SetAside;
      m_Problem = why;
      return;
    }
    m_Sqlite.close();
  }
  m_Opening = Opening::InMemory;
  if (found == Found::Unusable && m_RegularFile) m_Problem = unusableBecause(m_Path, m_Problem);
  OV_LOG_ERROR(
      "store: %s cannot be used now (%s); it is left as it is and the user's data is kept in memory "
      "for this run",
      m_Path.c_str(), m_Problem.c_str());
  // By now found may come from the second try. A file found Damaged, or something that is not a
  // regular file, is not copied, so the run starts empty.
  openInMemory(found == Found::Unusable && m_RegularFile);
}

void KeyValueDatabase::openInMemory(bool copyTheFile) {
  m_Sqlite.open(":memory:", kBusyTimeoutMilliseconds);
  if (copyTheFile) {
    // What can be read of the file now, without waiting again for a lock.
    const int rc = copyDatabaseFile(m_Path, m_Sqlite.get());
    if (rc == SQLITE_DONE)
      OV_LOG_INFO("store: this run works on a copy of %s", m_Path.c_str());
    else
      OV_LOG_WARN("store: %s cannot be read either (%s); this run starts empty", m_Path.c_str(), sqlite3_errstr(rc));
  }
  // The copy replaces the whole main database in memory, so the tables are made after it; where it
  // brought them along, nothing changes.
  m_Sqlite.exec(kSchema);
}

KeyValueConnection& KeyValueDatabase::newConnection(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_ConnectionsLock);
  m_Connections.push_back(std::unique_ptr<KeyValueConnection>(new KeyValueConnection(*this, name)));
  return *m_Connections.back();
}

bool KeyValueDatabase::registerExtension(std::shared_ptr<KeyValueExtension> extension, const std::string& name) {
  bool ok = false;
  // The extension sees every transaction that commits after it is set up.
  runReadWrite([&](ReadWriteTransaction& tx) {
    ok = extension->setUp(tx);
    if (!ok) tx.fail();
  });
  if (!ok) {
    OV_LOG_ERROR("store: the extension \"%s\" cannot be set up", name.c_str());
    return false;
  }
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Extensions.emplace_back(name, std::move(extension));
  return true;
}

KeyValueExtension* KeyValueDatabase::extension(const std::string& name) {
  for (auto& [n, e] : m_Extensions)
    if (n == name) return e.get();
  return nullptr;
}

void KeyValueDatabase::setModifiedHandler(std::function<void(const Value&)> handler) {
  std::lock_guard<std::mutex> lock(m_HandlerLock);
  m_Modified = std::move(handler);
}

ObjectPtr KeyValueDatabase::load(const std::string& key, const std::string& collection) {
  const Where where{collection, key};
  auto cached = m_Cache.find(where);
  if (cached != m_Cache.end()) return cached->second;
  SqliteStmt q(m_Sqlite.get(), "SELECT data FROM kv WHERE collection = ?1 AND key = ?2");
  q.bind(1, collection).bind(2, key);
  if (q.step() != SQLITE_ROW) return nullptr;
  ObjectPtr object = m_Hooks.deserializer(collection, key, q.blob(0));
  if (!object) {
    // insert answers true only when the key is not in the set yet, which keeps repeated loads from
    // logging again. The entry also tells keepUndecodable to save the bytes before the key is
    // written or removed.
    if (m_Undecodable.insert(where).second)
      OV_LOG_WARN("store: %s in %s does not decode; skipped (its bytes stay)", key.c_str(), collection.c_str());
    return nullptr;
  }
  cache(where, object);
  return object;
}

void KeyValueDatabase::cache(const std::pair<std::string, std::string>& where, ObjectPtr object) {
  // At 400 objects the whole cache goes, and the new object is then the only one in it; dropped
  // objects are read from the file again.
  if (m_Cache.size() >= kObjectCacheLimit) m_Cache.clear();
  m_Cache[where] = std::move(object);
}

// The block must not start another transaction on this database, through whichever connection:
// m_Lock is held and is not recursive.
bool KeyValueDatabase::runRead(const std::function<void(ReadTransaction&)>& block) {
  std::lock_guard<std::mutex> lock(m_Lock);
  ReadTransaction tx(*this);
  if (!m_Sqlite.exec("BEGIN")) return false;
  try {
    block(tx);
  } catch (...) {
    m_Sqlite.exec("ROLLBACK");
    throw;
  }
  m_Sqlite.exec("COMMIT");
  return true;
}

bool KeyValueDatabase::runReadWrite(const std::function<void(ReadWriteTransaction&)>& block) {
  Value notification;
  std::vector<std::shared_ptr<KeyValueExtension>> extensions;
  bool committed = false;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto& [n, e] : m_Extensions) extensions.push_back(e);
    ReadWriteTransaction tx(*this);
    // IMMEDIATE takes SQLite's write lock now, so another process holding it is met before the
    // block or an extension has done anything.
    if (!m_Sqlite.exec("BEGIN IMMEDIATE")) return false;
    try {
      block(tx);
      if (!tx.failed())
        for (auto& e : extensions) e->willCommit(tx);
    } catch (...) {
      m_Sqlite.exec("ROLLBACK");
      for (auto& e : extensions) e->didRollback();
      throw;
    }
    // Tested again because willCommit gets the transaction and may fail it.
    committed = !tx.failed() && m_Sqlite.exec("COMMIT");
    if (!committed) {
      // A COMMIT that fails can leave the transaction open, which would make the next BEGIN fail.
      // What tx wrote is dropped with it and never reaches the cache.
      m_Sqlite.exec("ROLLBACK");
      for (auto& e : extensions) e->didRollback();
      return false;
    }
    for (auto& [where, object] : tx.m_Written) {
      if (object)
        cache(where, object);
      else
        m_Cache.erase(where);
    }
    // A commit without changes takes no number: after one with changes numbered 1 and one without,
    // the next with changes is 2, and the middle one sends no notification.
    if (!tx.m_Changes.empty()) notification = Dict{{"commit", ++m_Commit}, {"changes", std::move(tx.m_Changes)}};
  }
  for (auto& e : extensions) e->didCommit();
  if (notification.isNull()) return true;
  {
    std::lock_guard<std::mutex> connections(m_ConnectionsLock);
    for (auto& c : m_Connections) {
      std::lock_guard<std::mutex> lock(c->m_SnapshotLock);
      if (c->m_LongLived) c->m_Unseen.push_back(notification);
    }
  }
  std::function<void(const Value&)> handler;
  {
    std::lock_guard<std::mutex> lock(m_HandlerLock);
    // Copied so that it is called with no lock held: the handler may start a transaction or set
    // another handler.
    handler = m_Modified;
  }
  if (handler) handler(notification);
  return true;
}

}  // namespace ov::cloud
