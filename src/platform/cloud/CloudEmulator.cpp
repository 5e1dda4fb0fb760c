/*
 * Runs each cloud operation as a job on one serial queue against a SQLite file. A job first passes
 * preflight(), which answers an error or opens the file on first use; it then works inside a
 * Transaction and calls its completion on the queue. Saves and deletions stamp rows with the next
 * sequence number, and fetches read the rows above the number in the caller's token, so the two
 * meet only in the records table. Settings that other threads change are atomics or sit behind
 * m_InjectLock; m_Handle has its own lock for cancelAll().
 */
#include "platform/cloud/CloudEmulator.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace ov::cloud {
namespace {

// A deleted record stays as a row with deleted = 1 and no fields, because a fetch can only report
// a deletion it can still read. The index serves that fetch, which walks one zone in sequence
// order.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS zones (owner TEXT NOT NULL, name TEXT NOT NULL, PRIMARY KEY (owner, name));"
    "CREATE TABLE IF NOT EXISTS records (owner TEXT NOT NULL, zone TEXT NOT NULL, name TEXT NOT NULL,"
    " type TEXT NOT NULL, tag TEXT NOT NULL, seq INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0,"
    " fields BLOB, PRIMARY KEY (owner, zone, name));"
    "CREATE INDEX IF NOT EXISTS records_by_seq ON records (owner, zone, seq);";

constexpr uint8_t kTokenMagic[4] = {'O', 'V', 'C', 'T'};

CloudError fileError(sqlite3* db) {
  return CloudError::make(kNetworkFailure, std::string("emulator: ") + sqlite3_errmsg(db));
}

// A transaction that rolls back unless committed.
class Transaction {
 public:
  // BEGIN IMMEDIATE takes the write lock before the first read, so the change tags and the highest
  // sequence read inside stay true until the commit. A plain BEGIN is enough for readers: their
  // queries see one snapshot of the file.
  Transaction(SqliteDb& db, bool write) : m_Db(db) {
    m_Open = sqlite3_exec(db.get(), write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (m_Open) sqlite3_exec(m_Db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool ok() const { return m_Open; }
  bool commit() {
    // Cleared first, so the destructor does not roll back a second time. A COMMIT that fails on a
    // busy file leaves the transaction open, hence the ROLLBACK below.
    m_Open = false;
    if (sqlite3_exec(m_Db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(m_Db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

 private:
  SqliteDb& m_Db;
  bool m_Open = false;
};

}  // namespace

// Writes the four magic bytes, then the number as eight bytes, highest first. Sequence 258 ends in
// 00 00 00 00 00 00 01 02.
ChangeToken makeEmulatorToken(int64_t sequence) {
  ChangeToken t(kTokenMagic, kTokenMagic + 4);
  for (int i = 7; i >= 0; --i) t.push_back(static_cast<uint8_t>(static_cast<uint64_t>(sequence) >> (8 * i)));
  return t;
}

std::optional<int64_t> readEmulatorToken(const ChangeToken& token) {
  if (token.size() != 12 || !std::equal(kTokenMagic, kTokenMagic + 4, token.begin())) return std::nullopt;
  uint64_t s = 0;
  for (int i = 4; i < 12; ++i) s = (s << 8) | token[i];
  // A value with its top bit set would turn negative in int64_t and, as a starting point, match
  // every row.
  if (s > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(s);
}

CloudEmulator::CloudEmulator(std::string path, std::string userName)
    : m_Path(std::move(path)), m_User(std::move(userName)), m_Queue("cloud.emulator") {}

CloudEmulator::~CloudEmulator() {
  m_Queue.drain();
  std::lock_guard<std::mutex> lock(m_HandleLock);
  m_Handle = nullptr;
}

// Tries the file once: m_Opened is set before the attempt, so a failure is final for this
// instance. It runs on the queue, through preflight(), which is why m_Opened has no lock.
bool CloudEmulator::ready() {
  if (m_Opened) return static_cast<bool>(m_Db);
  m_Opened = true;
  if (!m_Db.open(m_Path, kBusyTimeoutMilliseconds)) return false;
  // A database of other tables (the user's or the catalogue, named here by
  // mistake) is not the emulator's: nothing is written into it.
  if (SqliteStmt others(m_Db.get(),
                        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('zones', 'records') "
                        "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
      others && others.step() == SQLITE_ROW) {
    OV_LOG_ERROR("cloud: the emulator file %s holds another database (table \"%s\"); the cloud is off", m_Path.c_str(),
                 others.text(0).c_str());
    m_Db.close();
    return false;
  }
  if (!m_Db.exec("PRAGMA journal_mode=WAL") || !m_Db.exec("PRAGMA synchronous=NORMAL") || !m_Db.exec(kSchema)) {
    OV_LOG_ERROR("cloud: the emulator file %s cannot be used", m_Path.c_str());
    m_Db.close();
    return false;
  }
  std::lock_guard<std::mutex> lock(m_HandleLock);
  m_Handle = m_Db.get();
  return true;
}

std::string CloudEmulator::owner(const ZoneID& zone) const {
  // Rows hold the real user name, so instances with different users can share a file and each see
  // its own zones under kCurrentUserName. For the user "ann", her zone Notes is stored as (ann,
  // Notes).
  return zone.ownerName == kCurrentUserName ? m_User : zone.ownerName;
}

void CloudEmulator::setPageSize(int records) { m_PageSize = std::max(1, records); }

void CloudEmulator::injectError(Operation operation, int code, int times) {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  m_Injected[operation] = {code, times};
}

void CloudEmulator::failFetchAfterRecords(int records, int code) {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  m_FailAfterRecords = records;
  m_FailAfterCode = code;
}

void CloudEmulator::setSignedIn(bool signedIn) { m_SignedIn = signedIn; }

void CloudEmulator::cancelAll() {
  // Raised first, so jobs still waiting in the queue end in preflight() instead of starting work
  // after the interrupt. Nothing lowers it again: the instance stays cancelled.
  m_Cancelled = true;
  {
    // A statement waiting on another instance's lock stops now.
    std::lock_guard<std::mutex> lock(m_HandleLock);
    if (m_Handle) sqlite3_interrupt(m_Handle);
  }
  m_Queue.drain();
}

int CloudEmulator::operationCount(Operation operation) const {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  auto it = m_Asked.find(operation);
  return it == m_Asked.end() ? 0 : it->second;
}

// The order matters to tests. A cancelled operation is not counted, an injected failure is, and an
// injection is used up before the sign-in check and before ready() opens the file. An error with
// kNoError means go ahead.
CloudError CloudEmulator::preflight(Operation operation) {
  if (m_Cancelled) return CloudError::make(kOperationCancelled, "cancelled");
  {
    std::lock_guard<std::mutex> lock(m_InjectLock);
    ++m_Asked[operation];
    auto it = m_Injected.find(operation);
    if (it != m_Injected.end() && it->second.second > 0) {
      const int code = it->second.first;
      if (--it->second.second == 0) m_Injected.erase(it);
      return CloudError::make(code, "injected");
    }
  }
  if (!m_SignedIn) return CloudError::make(kNotAuthenticated, "no account is signed in");
  if (!ready()) return CloudError::make(kServiceUnavailable, "the emulator file cannot be used");
  return {};
}

bool CloudEmulator::zoneExists(const ZoneID& zone) {
  SqliteStmt q(m_Db.get(), "SELECT 1 FROM zones WHERE owner = ?1 AND name = ?2");
  q.bind(1, owner(zone)).bind(2, zone.zoneName);
  return q.step() == SQLITE_ROW;
}

int64_t CloudEmulator::maxSequence() {
  SqliteStmt q(m_Db.get(), "SELECT coalesce(max(seq), 0) FROM records");
  return q.step() == SQLITE_ROW ? q.integer(0) : 0;
}

// Answers nothing for a missing row and also for one that does not decode. *deleted is written
// only when a row was found, so callers set it to false beforehand. A deleted record comes back
// with its tag but no fields.
std::optional<CloudRecord> CloudEmulator::readRecord(const RecordID& id, bool* deleted) {
  SqliteStmt q(m_Db.get(),
               "SELECT type, tag, deleted, fields FROM records WHERE owner = ?1 AND zone = ?2 AND name = ?3");
  q.bind(1, owner(id.zone)).bind(2, id.zone.zoneName).bind(3, id.recordName);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  *deleted = q.integer(2) != 0;
  CloudRecord r{q.text(0), id, q.text(1), {}};
  if (!isText(r.recordType) || !isText(r.changeTag)) {
    OV_LOG_WARN("cloud: record %s in the emulator has a type or tag that is not text; skipped", id.recordName.c_str());
    return std::nullopt;
  }
  if (!*deleted) {
    const Data bytes = q.blob(3);
    auto fields = decodeFields(bytes.data(), bytes.size());
    if (!fields) {
      OV_LOG_WARN("cloud: record %s in the emulator does not decode; skipped", id.recordName.c_str());
      return std::nullopt;
    }
    r.fields = std::move(*fields);
  }
  return r;
}

// Applies all saves and deletions or none: after one statement fails, ok keeps the others from
// running and the transaction rolls back. Saving a zone that exists and deleting one that does not
// both count as success.
void CloudEmulator::modifyRecordZones(std::vector<ZoneID> toSave, std::vector<ZoneID> toDelete, ZonesCompletion done) {
  m_Queue.async([this, toSave = std::move(toSave), toDelete = std::move(toDelete), done = std::move(done)] {
    if (CloudError e = preflight(Operation::ModifyZones)) return done({}, {}, e);
    Transaction tx(m_Db, true);
    bool ok = tx.ok();
    for (const auto& z : toSave) {
      SqliteStmt s(m_Db.get(), "INSERT OR IGNORE INTO zones (owner, name) VALUES (?1, ?2)");
      ok = ok && s.bind(1, owner(z)).bind(2, z.zoneName).run();
    }
    for (const auto& z : toDelete) {
      SqliteStmt s(m_Db.get(), "DELETE FROM zones WHERE owner = ?1 AND name = ?2");
      SqliteStmt r(m_Db.get(), "DELETE FROM records WHERE owner = ?1 AND zone = ?2");
      ok = ok && s.bind(1, owner(z)).bind(2, z.zoneName).run() && r.bind(1, owner(z)).bind(2, z.zoneName).run();
    }
    if (!ok || !tx.commit()) return done({}, {}, fileError(m_Db.get()));
    done(toSave, toDelete, {});
  });
}

// Hands the changes after the token's number to the handlers one at a time, then calls the
// completion once. Handlers may already have run when it reports an error; it then carries no
// token, so the caller has only its previous one to start from again.
void CloudEmulator::fetchRecordChanges(const ZoneID& zone, std::optional<ChangeToken> previous,
                                       FetchChangesHandlers handlers) {
  m_Queue.async([this, zone, previous = std::move(previous), h = std::move(handlers)] {
    if (CloudError e = preflight(Operation::FetchChanges)) return h.completion(std::nullopt, false, e);
    int failAfter = -1, failCode = 0;
    {
      std::lock_guard<std::mutex> lock(m_InjectLock);
      // Takes the armed count and leaves -1 in its place, so one fetch uses it up. delivered
      // starts at 0 and never equals -1.
      std::swap(failAfter, m_FailAfterRecords);
      failCode = m_FailAfterCode;
    }
    Transaction tx(m_Db, false);
    if (!tx.ok()) return h.completion(std::nullopt, false, fileError(m_Db.get()));
    if (!zoneExists(zone)) return h.completion(std::nullopt, false, CloudError::make(kZoneNotFound, zone.zoneName));
    int64_t after = 0;
    if (previous) {
      auto seq = readEmulatorToken(*previous);
      if (!seq || *seq > maxSequence())
        return h.completion(std::nullopt, false, CloudError::make(kChangeTokenExpired, "change token expired"));
      after = *seq;
    }
    const int page = m_PageSize.load();
    SqliteStmt q(
        m_Db.get(),
        "SELECT name, type, tag, seq, deleted, fields FROM records WHERE owner = ?1 AND zone = ?2 AND seq > ?3 "
        "ORDER BY seq LIMIT ?4");
    // Asks for one row more than a page. With a page of 200, a 201st row sets more but is not
    // delivered, and last stays at the 200th, after which the next fetch begins.
    q.bind(1, owner(zone)).bind(2, zone.zoneName).bind(3, after).bind(4, int64_t{page} + 1);
    int delivered = 0;
    bool more = false;
    int64_t last = after;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      if (delivered == page) {
        more = true;
        break;
      }
      if (delivered == failAfter)
        return h.completion(std::nullopt, false, CloudError::make(failCode, "injected after records"));
      RecordID id{q.text(0), zone};
      // Both advance before the row is checked, so a row skipped below still counts and the new
      // token lies beyond it. Otherwise a page of unreadable rows would be fetched again and
      // again.
      last = q.integer(3);
      ++delivered;
      if (!isText(id.recordName) || !isText(q.text(1)) || !isText(q.text(2))) {
        OV_LOG_WARN("cloud: a record in the emulator has a name, type or tag that is not text; skipped");
        continue;
      }
      if (q.integer(4) != 0) {
        if (h.recordDeleted) h.recordDeleted(std::move(id));
        continue;
      }
      const Data bytes = q.blob(5);
      auto fields = decodeFields(bytes.data(), bytes.size());
      if (!fields) {
        OV_LOG_WARN("cloud: record %s in the emulator does not decode; skipped", id.recordName.c_str());
        continue;
      }
      if (h.recordChanged) h.recordChanged(CloudRecord{q.text(1), std::move(id), q.text(2), std::move(*fields)});
    }
    // SQLITE_ROW here means the loop left by break with a full page, SQLITE_DONE that the rows ran
    // out. Anything else, such as an interrupt from cancelAll(), fails the fetch.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return h.completion(std::nullopt, false, fileError(m_Db.get()));
    // The loop tests the count only when a further row arrives. With failAfter = 2 and just two
    // changes there is no third row, so the failure is raised here.
    if (delivered == failAfter && failAfter >= 0)
      return h.completion(std::nullopt, false, CloudError::make(failCode, "injected after records"));
    h.completion(makeEmulatorToken(last), more, {});
  });
}

// Works in two passes within one write transaction: the first compares each record with the stored
// copy, the second merges and writes. An early return leaves the rollback to the destructor, so
// saved and deleted count only when error is empty.
void CloudEmulator::runModifyRecords(std::vector<CloudRecord>& toSave, std::vector<RecordID>& toDelete,
                                     std::vector<CloudRecord>& saved, std::vector<RecordID>& deleted,
                                     CloudError& error) {
  Transaction tx(m_Db, true);
  if (!tx.ok()) {
    error = fileError(m_Db.get());
    return;
  }
  // Check every record before anything is written: the save is atomic.
  std::vector<CloudItemError> items;
  std::vector<CloudRecord> current(toSave.size());
  for (size_t i = 0; i < toSave.size(); ++i) {
    const CloudRecord& r = toSave[i];
    if (!zoneExists(r.recordID.zone)) {
      error = CloudError::make(kZoneNotFound, r.recordID.zone.zoneName);
      return;
    }
    bool wasDeleted = false;
    auto server = readRecord(r.recordID, &wasDeleted);
    const bool exists = server && !wasDeleted;
    // Suppose the stored tag is t7. A save carrying t5, or no tag, is a conflict and gets the
    // stored record back; one carrying t7 passes. For a record that is missing or deleted, a tag
    // gives kUnknownItem and no tag creates it.
    if (exists && server->changeTag != r.changeTag) {
      items.push_back({r.recordID.recordName, kServerRecordChanged, server});
    } else if (!exists && !r.changeTag.empty()) {
      items.push_back({r.recordID.recordName, kUnknownItem, std::nullopt});
    } else if (exists) {
      current[i] = std::move(*server);
    }
  }
  if (!items.empty()) {
    for (const auto& r : toSave) {
      const bool failed =
          std::any_of(items.begin(), items.end(), [&](const auto& e) { return e.item == r.recordID.recordName; });
      if (!failed) items.push_back({r.recordID.recordName, kBatchRequestFailed, std::nullopt});
    }
    error = CloudError{kPartialFailure, "some records could not be saved", std::move(items)};
    return;
  }
  int64_t seq = maxSequence();
  for (size_t i = 0; i < toSave.size(); ++i) {
    CloudRecord r = std::move(toSave[i]);
    Dict fields = std::move(current[i].fields);
    // The sent fields are laid over the stored ones. Stored {a: 1, b: 2} and sent {b: null, c: 3}
    // give {a: 1, c: 3}, and saved returns this full record.
    for (auto& [key, value] : r.fields) {
      if (value.isNull())
        fields.erase(key);
      else
        fields[key] = std::move(value);
    }
    r.fields = std::move(fields);
    r.changeTag = "t" + std::to_string(++seq);
    const std::string bytes = encodeFields(r.fields);
    SqliteStmt s(m_Db.get(),
                 "INSERT OR REPLACE INTO records (owner, zone, name, type, tag, seq, deleted, fields) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7)");
    s.bind(1, owner(r.recordID.zone)).bind(2, r.recordID.zone.zoneName).bind(3, r.recordID.recordName);
    s.bind(4, r.recordType).bind(5, r.changeTag).bind(6, seq).bindBlob(7, bytes.data(), bytes.size());
    if (!s.run()) {
      error = fileError(m_Db.get());
      return;
    }
    saved.push_back(std::move(r));
  }
  // Deletions compare no change tag. The row is kept, marked and moved to a new sequence number,
  // so fetches that start from older tokens report it.
  for (auto& id : toDelete) {
    SqliteStmt s(m_Db.get(),
                 "UPDATE records SET deleted = 1, fields = NULL, seq = ?4, tag = 't' || ?4 "
                 "WHERE owner = ?1 AND zone = ?2 AND name = ?3 AND deleted = 0");
    s.bind(1, owner(id.zone)).bind(2, id.zone.zoneName).bind(3, id.recordName).bind(4, seq + 1);
    if (!s.run()) {
      error = fileError(m_Db.get());
      return;
    }
    // An id that is missing or already deleted changes no row and uses up no number, yet is still
    // reported as deleted.
    if (sqlite3_changes(m_Db.get()) > 0) ++seq;
    deleted.push_back(std::move(id));
  }
  if (!tx.commit()) {
    error = fileError(m_Db.get());
    saved.clear();
    deleted.clear();
  }
}

void CloudEmulator::modifyRecords(std::vector<CloudRecord> toSave, std::vector<RecordID> toDelete,
                                  RecordsCompletion done) {
  m_Queue.async([this, toSave = std::move(toSave), toDelete = std::move(toDelete), done = std::move(done)]() mutable {
    if (CloudError e = preflight(Operation::ModifyRecords)) return done({}, {}, e);
    std::vector<CloudRecord> saved;
    std::vector<RecordID> deleted;
    CloudError error;
    runModifyRecords(toSave, toDelete, saved, deleted, error);
    if (error) return done({}, {}, error);
    done(std::move(saved), std::move(deleted), {});
  });
}

// Ids that are missing, deleted or unreadable are left out without an error, so found can be
// shorter than ids and a caller must match by recordID.
void CloudEmulator::fetchRecords(std::vector<RecordID> ids, FetchCompletion done) {
  m_Queue.async([this, ids = std::move(ids), done = std::move(done)] {
    if (CloudError e = preflight(Operation::FetchRecords)) return done({}, e);
    Transaction tx(m_Db, false);
    if (!tx.ok()) return done({}, fileError(m_Db.get()));
    std::vector<CloudRecord> found;
    for (const auto& id : ids) {
      bool deleted = false;
      auto r = readRecord(id, &deleted);
      if (r && !deleted) found.push_back(std::move(*r));
    }
    done(std::move(found), {});
  });
}

}  // namespace ov::cloud
