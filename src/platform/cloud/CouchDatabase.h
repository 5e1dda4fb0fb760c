#pragma once
// The cloud database on a server that speaks the CouchDB HTTP API (Apache
// CouchDB, one node or a cluster, or a compatible server).
//
// - a zone is a database of the user's, named from the user and the zone
//   (databaseName); making a zone is a PUT of it, deleting one a DELETE;
// - a record is a document: _id the record name, "recordType" its type,
//   "fields" its fields, each with its type (docs/data-formats.md); the
//   change tag is the document's _rev;
// - the changes of a zone come from _changes with include_docs, a page at a
//   time; the token holds the last sequence and the database's instance
//   identity (a random name kept in the local document
//   "_local/orvane-instance"), so a token of a database that was deleted and
//   made again has expired;
// - a save reads the revisions of its records first and fails whole, writing
//   nothing, when one is stale; then it writes them with one _bulk_docs, whose
//   answer is each document's own: what the server took stays taken (the
//   server keeps no save of several documents all or nothing), and what it did
//   not take fails alone (below);
// - a save whose fields the server already holds (the same save sent again
//   after an answer that never came) is taken as done, not as a conflict.
//
// Every operation runs on the database's queue, one at a time; the main
// thread never waits on the network. Answers are outside input: a document
// of the wrong shape is skipped and logged, an answer that is not JSON, not
// of the expected shape, nested deeper than kMaxAnswerDepth or holding more
// than kMaxAnswerValues values fails the operation; a changes page that asks
// for more without moving its sequence on, with no rows, or with a sequence
// an earlier page of the same run of pages ended on (a cycle) fails the
// fetch.
//
// A save that the server takes in part answers what it took (the records
// with their new tags, the deletions) together with kPartialFailure, whose
// items are the rest: kServerRejectedRequest for a document the server
// rejects (its validation function, any error of its own), with what it said
// in the message; kServerRecordChanged, with the server's record, for a
// conflict (another device wrote it meanwhile) and for a document the answer
// leaves out; kBatchRequestFailed for a deletion not taken. A _bulk_docs the
// server finds too large (413) goes again in halves, so the rest goes up and
// a document too large on its own is rejected (kServerRejectedRequest).
//
// The live change worker takes the database's sequence when it starts and
// polls the changes feed from the last sequence it knows: a poll that ends
// with nothing new (the server's time-out, or the worker's own cut of a
// server that holds the answer open) is no fault, a poll that ends on a
// sequence the worker had already passed is one, polls start at least
// kMinLivePollGap apart, and after a fault it catches up from that sequence
// (or tells of a change when the database was made again meanwhile). After
// a poll that brought nothing it checks the database's identity before the
// next (one deleted and made again answers the old sequence with nothing for
// ever); a database found gone (404) is told once, so that the flow makes it
// again.
//
// Plain http is used only for a server on this machine (loopback); any other
// host needs https, whose certificate is verified.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/CloudDatabase.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace ov::cloud {

struct CouchWrites;

class CouchDatabase final : public CloudDatabase {
 public:
  static constexpr int kDefaultPageSize = 500;
  // The largest answer read; a longer one fails the operation.
  static constexpr size_t kMaxAnswerBytes = 32u << 20;
  // The deepest nesting of arrays and objects read in an answer, and the most
  // values (containers and items); a deeper or larger answer fails the
  // operation (a page of records holds some tens of thousands).
  static constexpr int kMaxAnswerDepth = 128;
  static constexpr size_t kMaxAnswerValues = 1u << 20;
  // Seconds the server is asked to hold a live-change poll open, and the
  // least time between the starts of two polls.
  static constexpr double kLivePollSeconds = 25;
  static constexpr double kMinLivePollGap = 1;

  // The password of `user` on `server`, asked on the database's queue the
  // first time a request needs it; nothing: no authentication.
  using PasswordSource = std::function<std::optional<std::string>(const std::string& server, const std::string& user)>;

  // `server`: the base address (a path allowed), without a trailing slash or
  // with one.
  CouchDatabase(std::string server, std::string user, PasswordSource password = {});
  ~CouchDatabase() override;

  // Why the address cannot be used ("" when it can): not http(s), or plain
  // http to a host other than loopback.
  static std::string refusalOf(const std::string& server);
  // The database of a user's zone: lower-case letters and digits kept, every
  // other byte as "_" and two hex digits, after "orvane-" and joined by "-".
  static std::string databaseName(const std::string& user, const std::string& zone);

  bool isAvailable() const override { return true; }
  void modifyRecordZones(std::vector<ZoneID> toSave, std::vector<ZoneID> toDelete, ZonesCompletion done) override;
  void fetchRecordChanges(const ZoneID& zone, std::optional<ChangeToken> previous,
                          FetchChangesHandlers handlers) override;
  void modifyRecords(std::vector<CloudRecord> toSave, std::vector<RecordID> toDelete, RecordsCompletion done) override;
  void fetchRecords(std::vector<RecordID> ids, FetchCompletion done) override;
  void subscribe(const ZoneID& zone, std::function<void()> changed) override;
  void cancelAll() override;

  // Records of a fetch page (at least 1).
  void setPageSize(int records);
  // Seconds to reach the server and for a whole answer.
  void setTimeouts(double connect, double total);
  // Seconds the server is asked to hold a live-change poll open; the worker
  // cuts a poll itself a little later. Set before subscribing.
  void setLivePollSeconds(double seconds) { m_LivePollSeconds = seconds; }
  // HTTP requests sent so far (the live change worker's are not counted).
  int requestCount() const { return m_Requests.load(); }

  // Tests.
  enum class Operation { ModifyZones, FetchChanges, ModifyRecords, FetchRecords };
  // The next `times` operations of the kind fail with `code` before any request.
  void injectError(Operation operation, int code, int times = 1);
  // The next fetch reports `records` changes, then fails with `code`.
  void failFetchAfterRecords(int records, int code);
  // Signed out: every operation fails with kNotAuthenticated before any request.
  void setSignedIn(bool signedIn);
  int operationCount(Operation operation) const;
  // Runs after a save has read the server's revisions and before it writes.
  void setBeforeWriteHook(std::function<void()> hook);
  // Runs after the server has answered a save's writes and before the save
  // takes note of the revisions it wrote.
  void setAfterWriteHook(std::function<void()> hook);
  SerialQueue& operationQueue() { return m_Queue; }

 private:
  struct Answer;
  Answer call(const std::string& method, const std::string& path, const std::string& body = {});
  std::string database(const ZoneID& zone) const;
  CloudError preflight(Operation operation);
  // The database's instance identity, made when it has none.
  std::optional<std::string> instanceOf(const std::string& db, CloudError& error);
  void runFetchChanges(const ZoneID& zone, const std::optional<ChangeToken>& previous, const FetchChangesHandlers& h);
  void runModifyRecords(std::vector<CloudRecord>& toSave, std::vector<RecordID>& toDelete,
                        std::vector<CloudRecord>& saved, std::vector<RecordID>& deleted, CloudError& error);
  // Writes documents [from, to) of `docs` (name, JSON text) with one
  // _bulk_docs, in halves where the server finds the request too large (413);
  // adds the answers to `out`. Stops at the first other failure, in `error`.
  void writeDocuments(const std::string& db, const ZoneID& zone,
                      const std::vector<std::pair<std::string, std::string>>& docs, size_t from, size_t to,
                      CouchWrites& out, CloudError& error);
  void watch(std::string db);
  void stopWatching();
  // Whether a changes page that asks for more ends where an earlier page of
  // the same run of pages began or ended (the queue's own).
  bool goesRound(const std::string& db, const std::string& since, const std::string& lastSeq, bool more);

  std::string m_Server;
  std::string m_User;
  std::string m_Refusal;
  PasswordSource m_PasswordSource;
  std::optional<std::string> m_Credentials;  // "user:password", read once
  bool m_CredentialsRead = false;
  HttpClient m_Http;
  std::atomic<double> m_ConnectTimeout{10};
  std::atomic<double> m_TotalTimeout{60};
  std::atomic<double> m_LivePollSeconds{kLivePollSeconds};
  std::atomic<int> m_Requests{0};
  std::atomic<int> m_PageSize{kDefaultPageSize};
  std::atomic<bool> m_Cancelled{false};
  std::atomic<bool> m_SignedIn{true};
  mutable std::mutex m_InjectLock;
  std::map<Operation, std::pair<int, int>> m_Injected;  // code, times left
  std::map<Operation, int> m_Asked;
  int m_FailAfterRecords = -1;
  int m_FailAfterCode = 0;
  std::function<void()> m_BeforeWrite;
  std::function<void()> m_AfterWrite;
  // The sequences a run of pages of each database passed, from the one it
  // began at (the queue's own).
  std::map<std::string, std::vector<std::string>> m_PageRuns;

  // Revisions this database wrote ("database/name@rev"): the live change
  // worker does not tell of them.
  std::mutex m_OwnLock;
  std::set<std::string> m_OwnRevisions;
  // Saves between their writes and noting the revisions they wrote: the
  // worker waits for them before it takes a revision it does not know for
  // another device's.
  int m_WritesInFlight = 0;
  std::condition_variable m_OwnSettled;

  // The live change worker.
  std::mutex m_WatchLock;
  std::condition_variable m_WatchWake;
  std::function<void()> m_Changed;
  bool m_StopWatching = false;
  HttpClient* m_WatchHttp = nullptr;
  std::thread m_Watcher;

  SerialQueue m_Queue;  // last: stops before the rest goes
};

// Documents and tokens of the CouchDB back end, for the back end and its
// fuzz harness: the record of a document (nothing when it is not one), the
// document of a record, and a change token's parts.
std::optional<CloudRecord> recordFromDocument(const std::string& json, const ZoneID& zone);
std::string documentOf(const CloudRecord& record);
ChangeToken makeCouchToken(const std::string& instance, const std::string& seqJson);
bool readCouchToken(const ChangeToken& token, std::string& instance, std::string& seqJson);

// Server answers as the back end reads them, for the back end and its fuzz
// harness; each answers nothing for an answer that is not JSON, is out of
// bounds (kMaxAnswerDepth, kMaxAnswerValues) or not of its shape.
// Whether an answer is JSON within the bounds.
bool isCouchAnswer(const std::string& answer);
// One row of a changes page or live-change answer: no id when the row has
// none (or not text); the record when the row carries a document of ours.
struct CouchChange {
  std::string id;
  std::string rev;
  bool deleted = false;
  std::optional<CloudRecord> record;
};
struct CouchChanges {
  std::string lastSeq;      // as a later request's "since" sends it
  std::string lastSeqJson;  // as the server wrote it
  std::vector<CouchChange> rows;
  std::optional<double> pending;
};
std::optional<CouchChanges> readCouchChanges(const std::string& answer, const ZoneID& zone);
// The records of an _all_docs answer with documents (rows without one, or
// with a document of another shape, left out).
std::optional<std::vector<CloudRecord>> readCouchDocuments(const std::string& answer, const ZoneID& zone);
// A _bulk_docs answer: the new revision of each document written, by name,
// the names of those refused for a conflict (another device wrote them),
// and those the server rejected for its own rules or limits ("forbidden",
// "unauthorized", "too_large"), with what it said.
struct CouchWrites {
  std::map<std::string, std::string> written;
  std::vector<std::string> refused;
  std::map<std::string, std::string> rejected;
};
std::optional<CouchWrites> readCouchWrites(const std::string& answer);

}  // namespace ov::cloud
