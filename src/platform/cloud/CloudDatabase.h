#pragma once
// The user's private cloud database: record zones, records with change tags,
// and the changes of a zone since a server change token.
//
// Two back ends: "off" (the default: nothing is available and nothing is
// sent; the user's data stays local and its changes stay pending) and a
// CouchDB server (CouchDatabase.h) named by the user default "cloudServer",
// which every device of the user points at.
//
// Every operation returns at once and calls its completion exactly once, on
// a thread of the database (never the caller's).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/CloudRecord.h"

namespace ov::cloud {

class CloudDatabase {
 public:
  // The user defaults of the CouchDB server: its base address (a path
  // allowed; empty or absent: off) and the user's name on it.
  static constexpr char kServerKey[] = "cloudServer";
  static constexpr char kUserKey[] = "cloudUser";

  virtual ~CloudDatabase() = default;

  // Whether this back end talks to a cloud at all ("off" answers false).
  virtual bool isAvailable() const = 0;

  using ZonesCompletion = std::function<void(std::vector<ZoneID> saved, std::vector<ZoneID> deleted, CloudError)>;
  virtual void modifyRecordZones(std::vector<ZoneID> toSave, std::vector<ZoneID> toDelete, ZonesCompletion done) = 0;

  // The changes of a zone after `previous` (from the beginning without one),
  // one page: each changed record and each deleted identifier is reported as
  // it comes, then the completion with the token after this page and whether
  // more pages follow. A token the database no longer knows fails with
  // kChangeTokenExpired.
  struct FetchChangesHandlers {
    std::function<void(CloudRecord)> recordChanged;
    std::function<void(RecordID)> recordDeleted;
    std::function<void(std::optional<ChangeToken> token, bool moreComing, CloudError)> completion;
  };
  virtual void fetchRecordChanges(const ZoneID& zone, std::optional<ChangeToken> previous,
                                  FetchChangesHandlers handlers) = 0;

  // Saves records (only the fields they carry change) and deletes records. A
  // record whose change tag is not the server's fails the whole save before
  // anything is written, with kPartialFailure (item kServerRecordChanged for
  // it, with the server's record; kBatchRequestFailed for the others). Saved
  // records come back complete, with their new change tags, and with an error
  // too: what the server took of a save it took in part is taken, and only
  // the rest has items of the kPartialFailure.
  using RecordsCompletion =
      std::function<void(std::vector<CloudRecord> saved, std::vector<RecordID> deleted, CloudError)>;
  virtual void modifyRecords(std::vector<CloudRecord> toSave, std::vector<RecordID> toDelete,
                             RecordsCompletion done) = 0;

  // The current versions of the records that exist among `ids`.
  using FetchCompletion = std::function<void(std::vector<CloudRecord> found, CloudError)>;
  virtual void fetchRecords(std::vector<RecordID> ids, FetchCompletion done) = 0;

  // The live change: `changed` is called, on a thread of the database, soon
  // after a record of the zone changed on the server (from any device), until
  // the next subscribe or cancelAll; nullptr stops it. Back ends without a
  // push do nothing.
  virtual void subscribe(const ZoneID& zone, std::function<void()> changed) {}

  // Quit: operations not yet done, and any asked later, finish at once with
  // kOperationCancelled; returns once none is running (never call it from a
  // completion).
  virtual void cancelAll() = 0;

  // The back end the user defaults choose, made on first use.
  static std::shared_ptr<CloudDatabase> shared();
  // Tests (and the program's end): another back end, or nullptr to choose
  // afresh on the next shared().
  static void setShared(std::shared_ptr<CloudDatabase> database);
};

}  // namespace ov::cloud

// The "off" back end, for those that took it from here.
#include "platform/cloud/CloudOff.h"
