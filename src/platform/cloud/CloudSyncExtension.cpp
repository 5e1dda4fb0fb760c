/*
 * Turns changes of local objects into queued record changes and uploads them one change set at a
 * time. Within a write transaction, didSetObject and didRemoveObject gather changes in the m_Tx
 * fields; willCommit stores them as a row of cloud_queue, and didCommit kicks the upload queue.
 * uploadNext sends the oldest set it can, and uploadFinished stores the new change tags, shrinks
 * or deletes the row and kicks again. cloud_records ties each record to its object and last known
 * tag. mergeRecord and detachRecord rewrite queued sets and raise their revision, by which a
 * finishing upload notices.
 */
#include "platform/cloud/CloudSyncExtension.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

#include "platform/cloud/SqliteStmt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/PropertyList.h"

namespace ov::cloud {
namespace {

// The unique index allows a collection and key just one record, so the INSERT OR REPLACE
// statements below drop an older tie of the same object. In cloud_queue, seq gives the sending
// order, uuid names a set to the outside, and revision counts rewrites of data.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS cloud_records (record_name TEXT NOT NULL, zone_name TEXT NOT NULL,"
    " zone_owner TEXT NOT NULL, collection TEXT NOT NULL, key TEXT NOT NULL, record_type TEXT NOT NULL,"
    " change_tag TEXT NOT NULL, earlier_tags TEXT NOT NULL DEFAULT '', PRIMARY KEY (record_name, zone_name, "
    "zone_owner));"
    "CREATE UNIQUE INDEX IF NOT EXISTS cloud_records_by_key ON cloud_records (collection, key);"
    "CREATE TABLE IF NOT EXISTS cloud_queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL UNIQUE,"
    " revision INTEGER NOT NULL DEFAULT 0, data BLOB NOT NULL);";

// The generator is shared, so drawing from it is locked. The masks make the third group start with
// 4 and the fourth with 8, 9, A or B; 32 digits, four hyphens and the final zero fill the 37
// bytes.
std::string makeUUID() {
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  uint64_t a, b;
  {
    std::lock_guard<std::mutex> guard(lock);
    a = random();
    b = random();
  }
  a = (a & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
  b = (b & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // variant
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return text;
}

// The original values are stored with the changed ones because a merge may come much later, even
// in another run, and needs to know what each field was before the local change.
Value entryToValue(const CloudSyncExtension::SaveEntry& e) {
  Value v = toValue(e.id);
  Dict& d = *v.dict();
  d["recordType"] = e.recordType;
  d["fields"] = e.fields;
  d["originals"] = e.originals;
  return v;
}

std::optional<CloudSyncExtension::SaveEntry> entryFromValue(const Value& v) {
  auto id = recordIDFromValue(v);
  if (!id) return std::nullopt;
  const Dict& d = *v.dict();
  const Value* type = find(d, "recordType");
  const Value* fields = find(d, "fields");
  const Value* originals = find(d, "originals");
  if (!type || !isText(*type) || !fields || !fields->isDict() || !originals || !originals->isDict())
    return std::nullopt;
  if (!isFieldDict(*fields->dict()) || !isFieldDict(*originals->dict())) return std::nullopt;
  return CloudSyncExtension::SaveEntry{*type->string(), std::move(*id), *fields->dict(), *originals->dict()};
}

ChangeSetInfo infoOf(const CloudSyncExtension::ChangeSet& set) {
  ChangeSetInfo info{set.uuid, {}, set.deletes};
  for (const auto& e : set.saves) info.recordIDsToSave.push_back(e.id);
  return info;
}

}  // namespace

CloudSyncExtension::CloudSyncExtension(RecordHandler recordHandler, MergeHandler mergeHandler,
                                       OperationErrorHandler errorHandler, std::string versionTag,
                                       std::set<std::string> allowedCollections, std::shared_ptr<CloudDatabase> cloud)
    : m_RecordHandler(std::move(recordHandler)),
      m_MergeHandler(std::move(mergeHandler)),
      m_ErrorHandler(std::move(errorHandler)),
      m_VersionTag(std::move(versionTag)),
      m_Allowed(std::move(allowedCollections)),
      m_Cloud(std::move(cloud)),
      m_Upload("cloud.upload") {}

CloudSyncExtension::~CloudSyncExtension() { stop(); }

// The flag goes up first so that kick() and scheduleHeldTry() add nothing more. The timer is
// cancelled last, as a job still on the queue may have set one.
void CloudSyncExtension::stop() {
  m_Stopped = true;
  m_Upload.drain();
  std::lock_guard<std::mutex> lock(m_StateLock);
  if (m_HeldTimer) m_HeldTimer->invalidate();
  m_HeldTimer.reset();
}

// ==================================================================== change sets

std::string CloudSyncExtension::encodeChangeSet(const ChangeSet& set) {
  Array saves, deletes;
  for (const auto& e : set.saves) saves.push_back(entryToValue(e));
  for (const auto& id : set.deletes) deletes.push_back(toValue(id));
  return PropertyList::serialize(Dict{{"save", std::move(saves)}, {"delete", std::move(deletes)}},
                                 PropertyList::Format::Binary);
}

// One entry that does not decode refuses the whole set, so a damaged set is not sent in part.
std::optional<CloudSyncExtension::ChangeSet> CloudSyncExtension::decodeChangeSet(const void* bytes, size_t size) {
  auto value = PropertyList::parse(bytes, size);
  if (!value || !value->isDict()) return std::nullopt;
  const Value* saves = find(*value->dict(), "save");
  const Value* deletes = find(*value->dict(), "delete");
  if (!saves || !saves->isArray() || !deletes || !deletes->isArray()) return std::nullopt;
  ChangeSet set;
  for (const auto& s : *saves->array()) {
    auto entry = entryFromValue(s);
    if (!entry) return std::nullopt;
    set.saves.push_back(std::move(*entry));
  }
  for (const auto& d : *deletes->array()) {
    auto id = recordIDFromValue(d);
    if (!id) return std::nullopt;
    set.deletes.push_back(std::move(*id));
  }
  return set;
}

// Decodes the table once and keeps the result until something changes cloud_queue; each such place
// here resets m_QueueCache. The reference dies with that reset, so code that writes while going
// through the sets works on a copy.
const std::vector<CloudSyncExtension::ChangeSet>& CloudSyncExtension::queue(sqlite3* db) {
  if (!m_QueueCache) m_QueueCache = decodeQueue(db);
  return *m_QueueCache;
}

std::vector<CloudSyncExtension::ChangeSet> CloudSyncExtension::decodeQueue(sqlite3* db) {
  std::vector<ChangeSet> out;
  SqliteStmt q(db, "SELECT seq, uuid, revision, data FROM cloud_queue ORDER BY seq");
  while (q.step() == SQLITE_ROW) {
    const Data bytes = q.blob(3);
    auto set = decodeChangeSet(bytes.data(), bytes.size());
    if (!set) {
      OV_LOG_WARN("cloud: change set %s does not decode; left in the queue, not sent", q.text(1).c_str());
      continue;
    }
    set->seq = q.integer(0);
    set->uuid = q.text(1);
    set->revision = q.integer(2);
    out.push_back(std::move(*set));
  }
  return out;
}

// Stores a set that was edited. An empty one loses its row; any other gets revision + 1, so an
// upload under way with the old revision finds no match in uploadFinished() and leaves the
// rewritten set in place.
bool CloudSyncExtension::writeChangeSet(sqlite3* db, const ChangeSet& set) {
  m_QueueCache.reset();
  if (set.saves.empty() && set.deletes.empty()) {
    SqliteStmt d(db, "DELETE FROM cloud_queue WHERE seq = ?1");
    return d.bind(1, set.seq).run();
  }
  const std::string bytes = encodeChangeSet(set);
  SqliteStmt u(db, "UPDATE cloud_queue SET data = ?2, revision = revision + 1 WHERE seq = ?1");
  return u.bind(1, set.seq).bindBlob(2, bytes.data(), bytes.size()).run();
}

std::vector<ChangeSetInfo> CloudSyncExtension::pendingChangeSets() {
  std::vector<ChangeSetInfo> out;
  if (!m_Connection) return out;
  m_Connection->read([&](ReadTransaction& tx) {
    for (const auto& set : queue(tx.sqlite())) out.push_back(infoOf(set));
  });
  return out;
}

// Answers the set being uploaded, or the oldest one waiting when none is in flight or its row is
// gone. m_StateLock is let go before the database is read, so the two are not held together.
std::optional<ChangeSetInfo> CloudSyncExtension::currentChangeSet() {
  std::string inFlight;
  {
    std::lock_guard<std::mutex> lock(m_StateLock);
    inFlight = m_InFlight;
  }
  auto pending = pendingChangeSets();
  for (const auto& set : pending)
    if (set.uuid == inFlight) return set;
  if (pending.empty()) return std::nullopt;
  return pending.front();
}

void CloudSyncExtension::setInFlightHandler(std::function<void(const Dict&)> handler) {
  std::lock_guard<std::mutex> lock(m_StateLock);
  m_InFlightHandler = std::move(handler);
}

// ==================================================================== ties

std::optional<CloudSyncExtension::Tie> CloudSyncExtension::tieForKey(sqlite3* db, const std::string& collection,
                                                                     const std::string& key) {
  SqliteStmt q(db,
               "SELECT record_name, zone_name, zone_owner, record_type, change_tag FROM cloud_records "
               "WHERE collection = ?1 AND key = ?2");
  q.bind(1, collection).bind(2, key);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  return Tie{RecordID{q.text(0), ZoneID{q.text(1), q.text(2)}}, collection, key, q.text(3), q.text(4), {}};
}

std::optional<CloudSyncExtension::Tie> CloudSyncExtension::tieForRecord(sqlite3* db, const RecordID& id) {
  SqliteStmt q(db,
               "SELECT collection, key, record_type, change_tag, earlier_tags FROM cloud_records "
               "WHERE record_name = ?1 AND zone_name = ?2 AND zone_owner = ?3");
  q.bind(1, id.recordName).bind(2, id.zone.zoneName).bind(3, id.zone.ownerName);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  Tie tie{id, q.text(0), q.text(1), q.text(2), q.text(3), {}};
  std::istringstream earlier(q.text(4));
  for (std::string tag; earlier >> tag;) tie.earlierTags.push_back(tag);
  return tie;
}

// Makes tag the current one and puts the former in front of earlier_tags, a list joined by spaces.
// From current t5 and earlier "t4 t3", a new t6 leaves "t5 t4 t3", cut to kEarlierTagsKept
// entries. A tag that comes back is taken out of the earlier ones. A record without a tie is no
// error: its object may have been removed while the upload ran.
bool CloudSyncExtension::setChangeTag(sqlite3* db, const RecordID& id, const std::string& tag) {
  auto tie = tieForRecord(db, id);
  if (!tie) return true;
  // The tags this device knew before are kept (a few): a fetch that read the
  // cloud before the latest upload may still bring one of those versions.
  std::string earlier;
  if (!tie->changeTag.empty() && tie->changeTag != tag) earlier = tie->changeTag;
  for (size_t i = 0; i < tie->earlierTags.size() && i < kEarlierTagsKept - 1; ++i) {
    if (tie->earlierTags[i] == tag) continue;
    earlier += (earlier.empty() ? "" : " ") + tie->earlierTags[i];
  }
  SqliteStmt t(db,
               "UPDATE cloud_records SET change_tag = ?4, earlier_tags = ?5 "
               "WHERE record_name = ?1 AND zone_name = ?2 AND zone_owner = ?3");
  t.bind(1, id.recordName).bind(2, id.zone.zoneName).bind(3, id.zone.ownerName).bind(4, tag).bind(5, earlier);
  return t.run();
}

std::vector<std::pair<std::string, std::string>> CloudSyncExtension::collectionKeys(ReadTransaction& tx,
                                                                                    const RecordID& id) {
  std::vector<std::pair<std::string, std::string>> out;
  if (auto tie = tieForRecord(tx.sqlite(), id)) out.emplace_back(tie->collection, tie->key);
  return out;
}

// Pending covers both what earlier commits queued and what this transaction has gathered so far,
// so a caller sees its own uncommitted changes.
CloudRecordState CloudSyncExtension::recordState(ReadTransaction& tx, const RecordID& id) {
  CloudRecordState state;
  if (auto tie = tieForRecord(tx.sqlite(), id)) {
    if (!tie->changeTag.empty()) state.changeTag = tie->changeTag;
    state.earlierTags = tie->earlierTags;
  }
  for (const auto& set : queue(tx.sqlite())) {
    for (const auto& e : set.saves) state.pendingModifications |= e.id == id;
    for (const auto& d : set.deletes) state.pendingDeletion |= d == id;
  }
  for (const auto& e : m_TxSaves) state.pendingModifications |= e.id == id;
  for (const auto& d : m_TxDeletes) state.pendingDeletion |= d == id;
  return state;
}

void CloudSyncExtension::dropPendingSaves(ReadWriteTransaction& tx, const RecordID& id) {
  std::erase_if(m_TxSaves, [&](const SaveEntry& e) { return e.id == id; });
  // A copy, because writeChangeSet() resets the cache that queue() refers to.
  std::vector<ChangeSet> sets = queue(tx.sqlite());
  for (auto& set : sets) {
    const size_t before = set.saves.size();
    std::erase_if(set.saves, [&](const SaveEntry& e) { return e.id == id; });
    if (set.saves.size() != before && !writeChangeSet(tx.sqlite(), set)) tx.fail();
  }
}

// Forgets a record without deleting it in the cloud: no deletion is queued, and the local object
// is left alone.
void CloudSyncExtension::detachRecord(ReadWriteTransaction& tx, const RecordID& id) {
  SqliteStmt d(tx.sqlite(), "DELETE FROM cloud_records WHERE record_name = ?1 AND zone_name = ?2 AND zone_owner = ?3");
  if (!d.bind(1, id.recordName).bind(2, id.zone.zoneName).bind(3, id.zone.ownerName).run()) tx.fail();
  dropPendingSaves(tx, id);
}

// Ties an object to a record that the cloud already has, starting with no earlier tags. The id in
// m_TxAttached keeps didSetObject() from queuing that object's later writes in this transaction,
// or the fetched data would be sent straight back.
void CloudSyncExtension::attachRecord(ReadWriteTransaction& tx, const CloudRecord& record, const std::string& key,
                                      const std::string& collection) {
  SqliteStmt s(tx.sqlite(),
               "INSERT OR REPLACE INTO cloud_records (record_name, zone_name, zone_owner, collection, key, record_type,"
               " change_tag) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  s.bind(1, record.recordID.recordName).bind(2, record.recordID.zone.zoneName).bind(3, record.recordID.zone.ownerName);
  s.bind(4, collection).bind(5, key).bind(6, record.recordType).bind(7, record.changeTag);
  if (!s.run()) tx.fail();
  m_TxAttached.insert(record.recordID);
}

// Brings a remote version together with queued local changes. The merge handler gets the remote
// record, the pending fields and their originals; what it leaves in updatedPendingLocalRecord is
// what still has to go up, and replaces the record's entries in the queued sets.
void CloudSyncExtension::mergeRecord(ReadWriteTransaction& tx, const CloudRecord& remote) {
  auto tie = tieForRecord(tx.sqlite(), remote.recordID);
  if (!tie) return;
  MergeInfo info;
  info.pendingLocalRecord = CloudRecord{tie->recordType, remote.recordID, tie->changeTag, {}};
  info.updatedPendingLocalRecord = CloudRecord{tie->recordType, remote.recordID, remote.changeTag, {}};
  std::vector<ChangeSet> sets = queue(tx.sqlite());
  for (const auto& set : sets)
    for (const auto& e : set.saves) {
      if (e.id != remote.recordID) continue;
      for (const auto& [key, value] : e.fields) info.pendingLocalRecord.fields[key] = value;
      // Sets are read oldest first: a later field value overwrites, while emplace keeps the first
      // original. If one set changed a title from A to B and the next from B to C, the handler
      // sees C pending and A as the original.
      for (const auto& [key, value] : e.originals) info.originalValues.emplace(key, value);
    }

  // While this is set, didSetObject() still runs the record handler for the object but queues
  // nothing; otherwise the merge's own writes would go up as new changes.
  m_TxMerging = remote.recordID;
  m_MergeHandler(tx, tie->collection, tie->key, remote, info);
  m_TxMerging.reset();

  if (!setChangeTag(tx.sqlite(), remote.recordID, remote.changeTag)) return tx.fail();

  // The fields still changed locally go up again, once, in the first change
  // set that held the record; what the cloud has now is their original.
  SaveEntry again{tie->recordType, remote.recordID, info.updatedPendingLocalRecord.fields, {}};
  for (const auto& [key, value] : again.fields)
    if (const Value* now = remote.field(key)) again.originals[key] = *now;
  // Nothing left to send counts as placed: the old entries are just removed, and a set emptied by
  // that loses its row in writeChangeSet().
  bool placed = again.fields.empty();
  for (auto& set : sets) {
    const size_t before = set.saves.size();
    std::erase_if(set.saves, [&](const SaveEntry& e) { return e.id == remote.recordID; });
    if (set.saves.size() == before) continue;
    if (!placed) {
      set.saves.push_back(again);
      placed = true;
    }
    if (!writeChangeSet(tx.sqlite(), set)) return tx.fail();
  }
  // No queued set held the record, so the fields join this transaction's own set, which
  // willCommit() stores.
  if (!placed) m_TxSaves.push_back(std::move(again));
}

// Asks the record handler for each tied object in full and gathers the results in the current
// transaction. The ties are read into a vector first, so the statement is finished before objects
// are loaded and the handler runs. Ties of collections not allowed, or without a stored object,
// are passed over.
void CloudSyncExtension::resendAll(ReadWriteTransaction& tx) {
  std::vector<Tie> ties;
  {
    SqliteStmt q(tx.sqlite(),
                 "SELECT record_name, zone_name, zone_owner, collection, key, record_type, change_tag FROM "
                 "cloud_records");
    while (q.step() == SQLITE_ROW)
      ties.push_back(
          Tie{RecordID{q.text(0), ZoneID{q.text(1), q.text(2)}}, q.text(3), q.text(4), q.text(5), q.text(6), {}});
  }
  for (const Tie& tie : ties) {
    if (!m_Allowed.count(tie.collection)) continue;
    ObjectPtr object = tx.object(tie.key, tie.collection);
    if (!object) continue;
    std::optional<CloudRecord> record = CloudRecord{tie.recordType, tie.id, tie.changeTag, {}};
    RecordInfo info;
    info.wholeRecord = true;
    m_RecordHandler(tx, record, info, tie.collection, tie.key, *object);
    if (!record || record->fields.empty()) continue;
    // A full save replaces a deletion gathered for the same record in this transaction; both in
    // one set would contradict each other.
    std::erase(m_TxDeletes, tie.id);
    auto same = std::find_if(m_TxSaves.begin(), m_TxSaves.end(), [&](const SaveEntry& e) { return e.id == tie.id; });
    if (same == m_TxSaves.end()) {
      m_TxSaves.push_back(SaveEntry{record->recordType, tie.id, std::move(record->fields), {}});
      continue;
    }
    for (auto& [k, v] : record->fields) same->fields[k] = std::move(v);
  }
  OV_LOG_INFO("cloud: every stored record goes up again (%zu)", ties.size());
}

// ==================================================================== the database's transactions

bool CloudSyncExtension::setUp(ReadWriteTransaction& tx) {
  m_Db = &tx.database();
  if (!m_Connection) m_Connection = &m_Db->newConnection("cloud.extension");
  char* message = nullptr;
  if (sqlite3_exec(tx.sqlite(), kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    OV_LOG_ERROR("cloud: the extension's tables cannot be made: %s", message ? message : "?");
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Lets the record handler describe the changed object and gathers its fields for willCommit().
// With a tie, the handler starts from the known record; without one it may create a record, and if
// it leaves none, nothing is sent. A new tie gets an empty change tag, which uploadNext() passes
// on to mark a record the cloud has not seen.
void CloudSyncExtension::didSetObject(ReadWriteTransaction& tx, const std::string& collection, const std::string& key,
                                      StoreObject& object) {
  if (!m_Allowed.count(collection)) return;
  auto tie = tieForKey(tx.sqlite(), collection, key);
  std::optional<CloudRecord> record;
  if (tie) record = CloudRecord{tie->recordType, tie->id, tie->changeTag, {}};
  RecordInfo info;
  m_RecordHandler(tx, record, info, collection, key, object);
  if (!record) return;
  if (!tie) {
    SqliteStmt s(tx.sqlite(),
                 "INSERT OR REPLACE INTO cloud_records (record_name, zone_name, zone_owner, collection, key,"
                 " record_type, change_tag) VALUES (?1, ?2, ?3, ?4, ?5, ?6, '')");
    s.bind(1, record->recordID.recordName).bind(2, record->recordID.zone.zoneName);
    s.bind(3, record->recordID.zone.ownerName).bind(4, collection).bind(5, key).bind(6, record->recordType);
    if (!s.run()) return tx.fail();
  }
  const RecordID& id = record->recordID;
  if ((m_TxMerging && *m_TxMerging == id) || m_TxAttached.count(id)) return;
  // A tied record with no fields has nothing new to send; a new one is queued even without fields,
  // so that it comes to exist in the cloud.
  if (record->fields.empty() && tie) return;
  std::erase(m_TxDeletes, id);
  auto same = std::find_if(m_TxSaves.begin(), m_TxSaves.end(), [&](const SaveEntry& e) { return e.id == id; });
  if (same == m_TxSaves.end()) {
    m_TxSaves.push_back(SaveEntry{record->recordType, id, std::move(record->fields), std::move(info.originalValues)});
    return;
  }
  // A second write in the same transaction joins the first: the newest field value wins, while
  // emplace keeps the value from before the first write. A count going 1, 2, 3 is queued as 3 with
  // original 1.
  for (auto& [k, v] : record->fields) same->fields[k] = std::move(v);
  for (auto& [k, v] : info.originalValues) same->originals.emplace(k, std::move(v));
}

// The tie says which record to delete, so it is read before its row goes. Saves still queued for
// the record are dropped, and the deletion joins this transaction's set, once.
void CloudSyncExtension::didRemoveObject(ReadWriteTransaction& tx, const std::string& collection,
                                         const std::string& key) {
  if (!m_Allowed.count(collection)) return;
  auto tie = tieForKey(tx.sqlite(), collection, key);
  if (!tie) return;
  SqliteStmt d(tx.sqlite(), "DELETE FROM cloud_records WHERE collection = ?1 AND key = ?2");
  if (!d.bind(1, collection).bind(2, key).run()) return tx.fail();
  dropPendingSaves(tx, tie->id);
  if (std::find(m_TxDeletes.begin(), m_TxDeletes.end(), tie->id) == m_TxDeletes.end()) m_TxDeletes.push_back(tie->id);
}

void CloudSyncExtension::willCommit(ReadWriteTransaction& tx) {
  // What this transaction kept ends here, under the database's lock: once
  // the lock is let go another transaction fills it from its first write.
  ChangeSet set;
  set.saves = std::move(m_TxSaves);
  set.deletes = std::move(m_TxDeletes);
  // Moving leaves the vectors in an unspecified state, so they are cleared before the next
  // transaction adds to them.
  clearTransactionState();
  if (set.saves.empty() && set.deletes.empty()) return;
  set.uuid = makeUUID();
  const std::string bytes = encodeChangeSet(set);
  m_QueueCache.reset();
  SqliteStmt s(tx.sqlite(), "INSERT INTO cloud_queue (uuid, revision, data) VALUES (?1, 0, ?2)");
  if (!s.bind(1, set.uuid).bindBlob(2, bytes.data(), bytes.size()).run()) tx.fail();
}

void CloudSyncExtension::clearTransactionState() {
  m_TxSaves.clear();
  m_TxDeletes.clear();
  m_TxAttached.clear();
  m_TxMerging.reset();
}

void CloudSyncExtension::didCommit() {
  // After the lock: the next transaction may be under way, and the state
  // is its own (willCommit ended this one's).
  kick();
}

// The cache may hold rows read inside the transaction that was undone, so it is dropped too.
void CloudSyncExtension::didRollback() {
  clearTransactionState();
  m_QueueCache.reset();
}

// ==================================================================== uploads

void CloudSyncExtension::suspend() {
  // The count in force rises first: an upload that read the count begun
  // before this rise and then found none in force finds the count begun
  // changed when it looks again after reading the queue.
  ++m_Suspensions;
  ++m_SuspensionsBegun;
}

// Lowers the count but not below zero. compare_exchange_weak reloads n when it fails, so
// afterwards n is the count before the drop: from 2 nothing is kicked, from 1 uploads start again,
// and a resume at 0 only kicks.
void CloudSyncExtension::resume() {
  int n = m_Suspensions.load();
  while (n > 0 && !m_Suspensions.compare_exchange_weak(n, n - 1)) {
  }
  if (n <= 1) kick();
}

// Puts a look at the queue on the upload queue; the weak pointer lets it end quietly once the
// extension is gone. Surplus kicks send nothing twice, because uploadNext() returns while a set is
// in flight.
void CloudSyncExtension::kick() {
  if (m_Stopped) return;
  std::weak_ptr<CloudSyncExtension> self = weak_from_this();
  m_Upload.async([self] {
    if (auto me = self.lock()) me->uploadNext();
  });
}

size_t CloudSyncExtension::heldCount() {
  std::lock_guard<std::mutex> lock(m_StateLock);
  return m_Held.size();
}

// One timer serves all held records: it is set for the earliest end of a hold and replaces the one
// before. The delay is at least 0.01 s, as that hold may have ended by now. The timer only kicks;
// uploadNext() works out again which records are held.
void CloudSyncExtension::scheduleHeldTry() {
  std::lock_guard<std::mutex> lock(m_StateLock);
  if (m_Held.empty() || m_Stopped) return;
  double first = m_Held.begin()->second.until;
  for (const auto& [id, hold] : m_Held) first = std::min(first, hold.until);
  if (m_HeldTimer) m_HeldTimer->invalidate();
  const double delay = std::max(0.01, first - Clock::current().monotonic());
  std::weak_ptr<CloudSyncExtension> self = weak_from_this();
  m_HeldTimer = RunLoop::main().scheduleTimer(delay, false, [self](Timer&) {
    if (auto me = self.lock()) me->kick();
  });
}

// Holds back each record the server refused, doubling its pause at every further refusal up to
// kLongestHoldSeconds: a first pause of 10 s would go 10, 20, 40. True means uploads can go on
// without these records; false sends the error down the suspending path in uploadFinished().
bool CloudSyncExtension::holdRejected(const std::vector<RecordID>& sent, const CloudError& error) {
  if (error.code != kPartialFailure || !error.hasCode(kServerRejectedRequest)) return false;
  const double now = Clock::current().monotonic();
  {
    std::lock_guard<std::mutex> lock(m_StateLock);
    for (const auto& item : error.items) {
      if (item.code != kServerRejectedRequest) continue;
      for (const RecordID& id : sent) {
        // Items carry a name but no zone, so every sent record of that name is held.
        if (id.recordName != item.item) continue;
        auto [it, fresh] = m_Held.try_emplace(id, Hold{now, kFirstHoldSeconds});
        if (!fresh) it->second.pause = std::min(it->second.pause * 2, kLongestHoldSeconds);
        it->second.until = now + it->second.pause;
        OV_LOG_INFO("cloud: %s is held back %.0f s", id.recordName.c_str(), it->second.pause);
      }
    }
  }
  // A conflict among them is answered as ever: the held records stay out of
  // the next try.
  for (const auto& item : error.items)
    if (item.code != kServerRejectedRequest && item.code != kBatchRequestFailed) return false;
  return true;
}

// Sends at most one change set; the kick after its completion brings the next. Suppose A is held,
// the first set has A and B, and the second A and C. B goes up alone; the next look finds just A
// in the first set and sends C from the second; after that only held changes are left and the
// timer is set.
void CloudSyncExtension::uploadNext() {
  const uint64_t begun = m_SuspensionsBegun.load();
  if (m_Stopped || m_Suspensions.load() > 0 || !m_Connection || !m_Cloud->isAvailable()) return;
  std::function<void(const Dict&)> announce;
  std::set<RecordID> held;  // held back now
  {
    std::lock_guard<std::mutex> lock(m_StateLock);
    // One upload at a time: a later set may change the same record and needs the tag that the
    // running one brings back.
    if (!m_InFlight.empty()) return;
    const double now = Clock::current().monotonic();
    for (const auto& [id, hold] : m_Held)
      if (hold.until > now) held.insert(id);
  }
  std::optional<ChangeSet> next;
  std::vector<CloudRecord> saves;
  std::vector<RecordID> deletes, sent;
  bool partial = false;
  m_Connection->read([&](ReadTransaction& tx) {
    // The first change set with a record not held back; a held record waits
    // in every change set, so its changes keep their order.
    for (const auto& set : queue(tx.sqlite())) {
      saves.clear();
      deletes.clear();
      partial = false;
      for (const auto& e : set.saves) {
        if (held.count(e.id)) {
          partial = true;
          continue;
        }
        // The tag is looked up now and not stored with the entry. If two sets change one record at
        // t5, the first upload brings t6, and the second must carry t6 or be refused as stale.
        auto tie = tieForRecord(tx.sqlite(), e.id);
        saves.push_back(CloudRecord{e.recordType, e.id, tie ? tie->changeTag : std::string(), e.fields});
      }
      for (const auto& id : set.deletes) {
        if (held.count(id))
          partial = true;
        else
          deletes.push_back(id);
      }
      if (!saves.empty() || !deletes.empty()) {
        next = set;
        break;
      }
    }
  });
  if (!next) {
    if (!held.empty()) scheduleHeldTry();
    return;
  }
  for (const auto& r : saves) sent.push_back(r.recordID);
  sent.insert(sent.end(), deletes.begin(), deletes.end());
  // A suspension that began while the queue was read holds what it read,
  // even one already over: the change set may be one written after the
  // suspension, which must wait, or one its holder rewrote or dropped (a
  // fetch's merge, a record deleted elsewhere). The resume that ended it
  // queued a fresh look.
  if (m_Suspensions.load() > 0 || m_SuspensionsBegun.load() != begun) return;
  {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_InFlight = next->uuid;
    announce = m_InFlightHandler;
  }
  // Called outside m_StateLock, so the handler may use currentChangeSet(), which takes that lock.
  if (announce) announce(Dict{{"uuid", next->uuid}});
  std::weak_ptr<CloudSyncExtension> self = weak_from_this();
  m_Cloud->modifyRecords(std::move(saves), std::move(deletes),
                         [self, uuid = next->uuid, revision = next->revision, sent, partial](
                             std::vector<CloudRecord> saved, std::vector<RecordID> deleted, CloudError error) {
                           // If the extension is gone the answer is dropped; the row is still in
                           // cloud_queue for a later run to send.
                           if (auto me = self.lock())
                             me->uploadFinished(uuid, revision, sent, partial, saved, deleted, error);
                         });
}

// Settles the upload in order: the database first, then the holds, then m_InFlight, and last the
// kick or the error handler. While m_InFlight is set uploadNext() starts nothing, so no second
// upload can read the row before it is shrunk or deleted.
void CloudSyncExtension::uploadFinished(const std::string& uuid, int64_t revision, const std::vector<RecordID>& sent,
                                        bool partial, const std::vector<CloudRecord>& saved,
                                        const std::vector<RecordID>& deleted, const CloudError& error) {
  // What the cloud took is done, whatever became of the rest: its tags are
  // this device's, and it leaves the change set (the rest stays).
  std::vector<RecordID> took;
  if (!error) {
    took = sent;
  } else {
    auto wasSent = [&](const RecordID& id) { return std::find(sent.begin(), sent.end(), id) != sent.end(); };
    for (const auto& r : saved)
      if (wasSent(r.recordID)) took.push_back(r.recordID);
    for (const auto& id : deleted)
      if (wasSent(id)) took.push_back(id);
  }
  if (!took.empty() || !error) {
    m_Connection->readWrite([&](ReadWriteTransaction& tx) {
      for (const auto& r : saved)
        if (!setChangeTag(tx.sqlite(), r.recordID, r.changeTag)) return tx.fail();
      // A merge that rewrote the change set meanwhile left fields to send
      // again: then it stays.
      if (!error && !partial) {
        m_QueueCache.reset();
        SqliteStmt d(tx.sqlite(), "DELETE FROM cloud_queue WHERE uuid = ?1 AND revision = ?2");
        // If the set was sent at revision 0 and rewritten to 1 meanwhile, the row does not match
        // and is kept.
        if (!d.bind(1, uuid).bind(2, revision).run()) tx.fail();
        return;
      }
      // The records held back, and those the cloud did not take, stay in it.
      std::vector<ChangeSet> sets = queue(tx.sqlite());
      for (auto& set : sets) {
        if (set.uuid != uuid || set.revision != revision) continue;
        auto wentUp = [&](const RecordID& id) { return std::find(took.begin(), took.end(), id) != took.end(); };
        std::erase_if(set.saves, [&](const SaveEntry& e) { return wentUp(e.id); });
        std::erase_if(set.deletes, wentUp);
        if (!writeChangeSet(tx.sqlite(), set)) tx.fail();
      }
    });
  }
  {
    std::lock_guard<std::mutex> lock(m_StateLock);
    // A record that went through loses its hold, so a later refusal starts again at the first
    // pause.
    for (const RecordID& id : took) m_Held.erase(id);
  }
  if (error && holdRejected(sent, error)) {
    // Nothing is suspended: the rest goes up now, the held records later.
    {
      std::lock_guard<std::mutex> lock(m_StateLock);
      m_InFlight.clear();
    }
    OV_LOG_INFO("cloud: upload of change set %s rejected (%s)", uuid.c_str(), error.message.c_str());
    // The handler hears which records were rejected (its items) and why.
    CloudError rejected = CloudError::make(kServerRejectedRequest, error.message);
    for (const auto& item : error.items)
      if (item.code == kServerRejectedRequest) rejected.items.push_back(item);
    if (!m_Stopped && m_ErrorHandler) m_ErrorHandler(rejected);
    // Sends what failed only because it shared a batch with a refused record, now without that
    // record.
    kick();
    return;
  }
  if (error) {
    // Nothing more goes up until the error's handler resumes the extension.
    suspend();
    {
      std::lock_guard<std::mutex> lock(m_StateLock);
      m_InFlight.clear();
    }
    OV_LOG_INFO("cloud: upload of change set %s failed (error %d: %s)", uuid.c_str(), error.code,
                error.message.c_str());
    if (!m_Stopped && m_ErrorHandler) m_ErrorHandler(error);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_InFlight.clear();
  }
  // Kicks that came while m_InFlight was set ended without sending, so the next set needs a new
  // one.
  kick();
}

}  // namespace ov::cloud
