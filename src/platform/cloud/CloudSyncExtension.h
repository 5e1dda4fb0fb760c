#pragma once
// The key-value database's cloud extension: it ties stored objects of the
// allowed collections to cloud records and uploads their changes.
//
// Every commit that changed synchronised objects leaves one change set in
// the database file (records to save with their changed fields and the
// values those fields had before, records to delete), in the same
// transaction. A worker of the extension uploads the change sets in order,
// one at a time, with the change tag it knows for each record; a record
// leaves its change set once the cloud took it (the cloud may take some
// records of a change set and not the others), and a change set leaves the
// queue once nothing of it is left. A failed upload suspends the extension
// and goes to the operation-error handler, which decides when to resume.
//
// A record the server rejects for its own rules or limits
// (kServerRejectedRequest) suspends nothing: it stays queued and is held
// back, tried again after a pause that doubles from kFirstHoldSeconds to
// kLongestHoldSeconds, while the rest of its change set and the later ones
// go up without it (a later change of a held record waits with it, so the
// record's changes keep their order). The handler hears each rejection as
// kServerRejectedRequest with what the server said, an item for each record
// rejected.
//
// When the cloud database was made anew, or is another one, resendAll
// queues every tied record whole, so what this device stores reaches it.
//
// The record handler fills the cloud record of a stored object; the merge
// handler folds a newer cloud version into a record that has local changes
// pending and says which local fields must still go up.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/Timer.h"

namespace ov::cloud {

// Given to the record handler.
struct RecordInfo {
  // Fields to fill whatever changed (nothing here asks for any today).
  std::vector<std::string> keysToRestore;
  // Fill every field the object has: the record goes up whole.
  bool wholeRecord = false;
  // Out: the values the changed fields had before their first change.
  Dict originalValues;
};

// Given to the merge handler.
struct MergeInfo {
  // The values the pending fields had before the local changes.
  Dict originalValues;
  // The fields changed locally and not yet accepted by the cloud.
  CloudRecord pendingLocalRecord;
  // Out: the local fields to upload again after the merge.
  CloudRecord updatedPendingLocalRecord;
};

struct ChangeSetInfo {
  std::string uuid;
  std::vector<RecordID> recordIDsToSave;
  std::vector<RecordID> recordIDsToDelete;
};

struct CloudRecordState {
  std::optional<std::string> changeTag;  // the tag of the last version this device knows
  // Tags of versions this device knew before that one, newest first (a few):
  // a version with one of them is older than what the device has.
  std::vector<std::string> earlierTags;
  bool pendingModifications = false;
  bool pendingDeletion = false;
};

class CloudSyncExtension final : public KeyValueExtension, public std::enable_shared_from_this<CloudSyncExtension> {
 public:
  // Asked for the cloud record of an object just stored. `record` holds the
  // known record (type, identifier, change tag, no fields) when the object
  // was synchronised before; the handler makes one when it should be, and
  // fills the fields to upload. No record afterwards: the object stays local.
  using RecordHandler = std::function<void(ReadTransaction&, std::optional<CloudRecord>& record, RecordInfo& info,
                                           const std::string& collection, const std::string& key, StoreObject& object)>;
  using MergeHandler = std::function<void(ReadWriteTransaction&, const std::string& collection, const std::string& key,
                                          const CloudRecord& remote, MergeInfo& info)>;
  using OperationErrorHandler = std::function<void(const CloudError&)>;

  CloudSyncExtension(RecordHandler recordHandler, MergeHandler mergeHandler, OperationErrorHandler errorHandler,
                     std::string versionTag, std::set<std::string> allowedCollections,
                     std::shared_ptr<CloudDatabase> cloud);
  ~CloudSyncExtension() override;

  // Uploads run while the suspension count is 0. Resuming when not
  // suspended does nothing.
  void suspend();
  void resume();
  int suspensionCount() const { return m_Suspensions.load(); }

  // Read the queue in a transaction of their own: never call them inside one.
  std::vector<ChangeSetInfo> pendingChangeSets();
  // The change set in flight, else the next to go.
  std::optional<ChangeSetInfo> currentChangeSet();
  // Hears {"uuid": identifier} when another change set goes in flight, on
  // the extension's worker.
  void setInFlightHandler(std::function<void(const Dict& userInfo)> handler);

  // Inside a transaction of the database.
  std::vector<std::pair<std::string, std::string>> collectionKeys(ReadTransaction&, const RecordID& id);
  CloudRecordState recordState(ReadTransaction&, const RecordID& id);
  // Unties the record from its object as a remote deletion: its pending
  // changes are dropped and removing the object uploads nothing.
  void detachRecord(ReadWriteTransaction&, const RecordID& id);
  // Ties a record from the cloud to a key without uploading it: storing the
  // object under that key in the same transaction sends nothing.
  void attachRecord(ReadWriteTransaction&, const CloudRecord& record, const std::string& key,
                    const std::string& collection);
  // Folds a newer cloud version into the local record (the merge handler
  // runs); the local fields the handler still wants go up again, with the
  // new change tag.
  void mergeRecord(ReadWriteTransaction&, const CloudRecord& remote);
  // Queues every tied record whole (the record handler fills each object's
  // every field), with the change tag it has: a server without the record
  // takes it as new, one with another version of it answers a conflict and
  // the usual merge follows.
  void resendAll(ReadWriteTransaction&);

  // The pauses of a record the server rejects.
  static constexpr double kFirstHoldSeconds = 5;
  static constexpr double kLongestHoldSeconds = 300;
  // Records held back now (tests).
  size_t heldCount();

  // The program's end: no upload starts any more.
  void stop();
  SerialQueue& uploadQueue() { return m_Upload; }
  const std::string& versionTag() const { return m_VersionTag; }

  // KeyValueExtension
  bool setUp(ReadWriteTransaction& transaction) override;
  void didSetObject(ReadWriteTransaction&, const std::string& collection, const std::string& key,
                    StoreObject& object) override;
  void didRemoveObject(ReadWriteTransaction&, const std::string& collection, const std::string& key) override;
  void willCommit(ReadWriteTransaction&) override;
  void didCommit() override;
  void didRollback() override;

  // One record of a change set.
  struct SaveEntry {
    std::string recordType;
    RecordID id;
    Dict fields;
    Dict originals;
  };
  struct ChangeSet {
    int64_t seq = 0;
    std::string uuid;
    int64_t revision = 0;
    std::vector<SaveEntry> saves;
    std::vector<RecordID> deletes;
  };
  // The stored form of a change set (a binary property list) and back;
  // nothing when the bytes are not one.
  static std::string encodeChangeSet(const ChangeSet& set);
  static std::optional<ChangeSet> decodeChangeSet(const void* bytes, size_t size);

 private:
  static constexpr size_t kEarlierTagsKept = 8;
  struct Tie {
    RecordID id;
    std::string collection, key, recordType, changeTag;
    std::vector<std::string> earlierTags;
  };
  bool setChangeTag(sqlite3* db, const RecordID& id, const std::string& tag);
  std::optional<Tie> tieForKey(sqlite3* db, const std::string& collection, const std::string& key);
  std::optional<Tie> tieForRecord(sqlite3* db, const RecordID& id);
  // The queued change sets, decoded once until the queue changes (only ever
  // used inside a transaction, so the database's lock guards the copy).
  const std::vector<ChangeSet>& queue(sqlite3* db);
  std::vector<ChangeSet> decodeQueue(sqlite3* db);
  bool writeChangeSet(sqlite3* db, const ChangeSet& set);
  // Drops the record's saves from every queued change set (and this transaction's).
  void dropPendingSaves(ReadWriteTransaction& tx, const RecordID& id);
  void kick();
  void uploadNext();
  // `sent`: the records of the change set that went (all but those held back);
  // `saved` and `deleted`: what the cloud took of them (with an error too).
  void uploadFinished(const std::string& uuid, int64_t revision, const std::vector<RecordID>& sent, bool partial,
                      const std::vector<CloudRecord>& saved, const std::vector<RecordID>& deleted,
                      const CloudError& error);
  // Holds back the records the server rejected; false when the error holds
  // something else to answer (a conflict).
  bool holdRejected(const std::vector<RecordID>& sent, const CloudError& error);
  // Kicks the worker when the first held record's pause ends.
  void scheduleHeldTry();
  void clearTransactionState();

  RecordHandler m_RecordHandler;
  MergeHandler m_MergeHandler;
  OperationErrorHandler m_ErrorHandler;
  std::string m_VersionTag;
  std::set<std::string> m_Allowed;
  std::shared_ptr<CloudDatabase> m_Cloud;
  KeyValueDatabase* m_Db = nullptr;
  KeyValueConnection* m_Connection = nullptr;

  // The transaction under way (one at a time: the database's lock).
  std::vector<SaveEntry> m_TxSaves;
  std::vector<RecordID> m_TxDeletes;
  std::set<RecordID> m_TxAttached;
  std::optional<RecordID> m_TxMerging;
  std::optional<std::vector<ChangeSet>> m_QueueCache;

  std::atomic<int> m_Suspensions{0};
  std::atomic<uint64_t> m_SuspensionsBegun{0};  // counts every suspend(), never goes back
  std::atomic<bool> m_Stopped{false};
  std::mutex m_StateLock;
  std::string m_InFlight;  // uuid of the change set being uploaded
  struct Hold {
    double until = 0;  // monotonic seconds
    double pause = 0;
  };
  std::map<RecordID, Hold> m_Held;
  TimerHandle m_HeldTimer;
  std::function<void(const Dict&)> m_InFlightHandler;
  SerialQueue m_Upload;
};

}  // namespace ov::cloud
