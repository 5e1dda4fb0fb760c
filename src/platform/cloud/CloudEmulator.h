#pragma once
// A cloud database in a SQLite file on this machine. Several instances of the
// program (or several emulators in one test) may share the file: it runs in
// WAL mode and every connection waits for another's lock.
//
// It keeps zones per user, records with change tags, and one monotonic change
// sequence for the whole file: every save or deletion takes the next number,
// the record's change tag and the server change tokens are made from it, and
// a zone's changes are read back in that order, a page at a time.
//
// The file is outside input: a record whose fields do not decode is skipped
// and logged (its bytes stay in the file); a token that does not parse, or
// that is ahead of the file (the file was replaced), has expired.
//
// Tests inject errors, a signed-out user and a failure in the middle of a
// fetch.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/SqliteHandle.h"
#include "platform/foundation/RunLoop.h"

namespace ov::cloud {

class CloudEmulator final : public CloudDatabase {
 public:
  static constexpr int kBusyTimeoutMilliseconds = 5000;
  static constexpr int kDefaultPageSize = 200;

  // `userName` is the account signed in on this instance.
  explicit CloudEmulator(std::string path, std::string userName = "user");
  ~CloudEmulator() override;

  bool isAvailable() const override { return true; }
  void modifyRecordZones(std::vector<ZoneID> toSave, std::vector<ZoneID> toDelete, ZonesCompletion done) override;
  void fetchRecordChanges(const ZoneID& zone, std::optional<ChangeToken> previous,
                          FetchChangesHandlers handlers) override;
  void modifyRecords(std::vector<CloudRecord> toSave, std::vector<RecordID> toDelete, RecordsCompletion done) override;
  void fetchRecords(std::vector<RecordID> ids, FetchCompletion done) override;
  void cancelAll() override;

  // Records of a fetch page (at least 1).
  void setPageSize(int records);
  int pageSize() const { return m_PageSize.load(); }

  // Tests.
  enum class Operation { ModifyZones, FetchChanges, ModifyRecords, FetchRecords };
  // The next `times` operations of the kind fail with `code` before touching the file.
  void injectError(Operation operation, int code, int times = 1);
  // The next fetch reports `records` changes, then fails with `code`.
  void failFetchAfterRecords(int records, int code);
  void setSignedIn(bool signedIn);
  // How many operations of the kind were asked for so far.
  int operationCount(Operation operation) const;
  // The queue the operations run on, one at a time.
  SerialQueue& operationQueue() { return m_Queue; }

 private:
  bool ready();
  std::string owner(const ZoneID& zone) const;
  // The error an operation of this kind answers before it starts, if any.
  CloudError preflight(Operation operation);
  bool zoneExists(const ZoneID& zone);
  int64_t maxSequence();
  std::optional<CloudRecord> readRecord(const RecordID& id, bool* deleted);

  void runModifyRecords(std::vector<CloudRecord>& toSave, std::vector<RecordID>& toDelete,
                        std::vector<CloudRecord>& saved, std::vector<RecordID>& deleted, CloudError& error);

  std::string m_Path;
  std::string m_User;
  SqliteDb m_Db;
  bool m_Opened = false;
  std::mutex m_HandleLock;
  sqlite3* m_Handle = nullptr;  // m_Db's connection once open, for cancelAll on other threads
  std::atomic<int> m_PageSize{kDefaultPageSize};
  std::atomic<bool> m_Cancelled{false};
  std::atomic<bool> m_SignedIn{true};
  mutable std::mutex m_InjectLock;
  std::map<Operation, std::pair<int, int>> m_Injected;  // code, times left
  std::map<Operation, int> m_Asked;
  int m_FailAfterRecords = -1;
  int m_FailAfterCode = 0;
  SerialQueue m_Queue;  // last: stops before the rest goes
};

// Server change tokens of the emulator: the change sequence number.
ChangeToken makeEmulatorToken(int64_t sequence);
std::optional<int64_t> readEmulatorToken(const ChangeToken& token);

}  // namespace ov::cloud
