#pragma once
// Keeps the user database in step with the cloud database. Uploads are the
// cloud extension's own work; this manager
// - makes sure the zone "orvane" exists in the user's private database;
// - fetches the zone's changes made elsewhere since the last server change
//   token, page by page, applies each page to the user database together
//   with its token in one transaction, and then announces it as
//   "cloudRecordsChanged" with the records as stored;
// - decides when the extension may upload: it is suspended while the
//   application is in the background and resumed by the flow;
// - answers the upload errors the user database passes on.
//
// The flow runs one step at a time (continueCloudFlow): zone, fetch after
// launch, refetch of missed records, fetch, resume. A database on the server
// that is not the one of the stored token (made anew, or another server's)
// or that went gets every stored record again (CloudSyncExtension::resendAll). Cloud work runs on two
// serial queues and the cloud database's threads, never on the main thread;
// only the account alert goes to the main thread. The account alert (the
// server refused the user name or password, whichever step met it) is shown
// once a run, after any other alert on the screen; the step is tried again
// after the retry delay, with the password read again. Failed steps (fetches,
// uploads held for the network) are retried by continuing the whole flow
// after a delay that doubles up to a minute. With the cloud off nothing runs.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

class OVCloudSyncManager {
 public:
  // Seconds between a failed step and its next try: the first, and the
  // longest the doubling reaches. Every step (the making of the user's
  // database, a fetch, an upload) is tried again at least once a minute.
  static constexpr double kFirstRetryDelay = 2.0;
  static constexpr double kLongestRetryDelay = 60.0;

  // Creates the one manager, after the user database (later calls do nothing).
  static void initialize();
  static OVCloudSyncManager* sharedInstance();
  // Tests and the program's end: the manager stops and goes.
  static void resetForTesting();

  // Whether the network is reachable now; the program plugs in the
  // supervisor's reachability monitor (without one: reachable).
  static void setReachability(std::function<bool()> probe);
  static bool isNetworkReachable();
  // Shows the account alert (a themed alert by default; tests listen here).
  static void setAccountAlertPresenter(std::function<void()> presenter);
  // Whether the manager listens for changes made elsewhere while it runs (the
  // cloud database's live change); on by default. Tests that count fetches
  // turn it off.
  static void setLiveChanges(bool on);

  OVCloudSyncManager();
  ~OVCloudSyncManager();
  OVCloudSyncManager(const OVCloudSyncManager&) = delete;
  OVCloudSyncManager& operator=(const OVCloudSyncManager&) = delete;

  enum class FetchResult { NewData = 0, NoData = 1, Failed = 2 };
  using FetchCompletion = std::function<void(FetchResult, bool moreComing)>;

  void configureCloud();
  void continueCloudFlow();
  void createZone();
  void fetchRecordChangesAfterAppLaunch();
  void fetchRecordChangesWithCompletionHandler(FetchCompletion completion);
  void refetchMissedRecordIDs(std::vector<ov::cloud::RecordID> ids,
                              std::function<void(const ov::cloud::CloudError&)> completion);

  void handleNetworkError();
  void handlePartialFailure();
  void handleZoneNotFound();
  // Tells the user once a run, through the store notice, of a failure of the
  // server (down, refusing, failing, answering nonsense); their changes wait.
  // A refused user or password is the account alert; a record the server
  // rejects is told by the name the lists give its object.
  static void tellOfFailure(const ov::cloud::CloudError& error);
  void handleNotAuthenticated();
  // The account alert, once a run.
  void warnAboutAccount();
  // Posts "cloudRecordsChanged" {"cloudRecordsChangedOrAdded", "cloudRecordsDeleted"}.
  void updateSQL(const std::optional<ov::Array>& changed, const std::optional<ov::Array>& deleted);

  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void cloudInFlightChangeSetChanged(const ov::Dict& userInfo);
  void reachabilityChanged();

  bool needsCreateZone() const { return m_NeedsCreateZone; }
  bool needsCreateZoneSubscription() const { return m_NeedsCreateZoneSubscription; }
  bool needsFetchRecordChangesAfterAppLaunch() const { return m_NeedsFetchAfterLaunch; }
  bool needsResume() const { return m_NeedsResume; }
  bool needsFetchRecordChanges() const { return m_NeedsFetchRecordChanges; }
  bool needsRefetchMissedRecordIDs() const { return m_NeedsRefetchMissedRecordIDs; }
  bool lastSuccessfulFetchResultWasNoData() const { return m_LastFetchWasNoData; }
  std::string lastChangeSetUUID() const;

  // The program's end: nothing new starts.
  void stop();
  ov::SerialQueue& setupQueue() { return m_SetupQueue; }
  ov::SerialQueue& fetchQueue() { return m_FetchQueue; }

 private:
  void _createZone();
  void _fetchRecordChangesWithCompletionHandler(FetchCompletion completion);
  void _fetchRecordChangesWithPrevServerChangeToken(std::optional<ov::cloud::ChangeToken> token,
                                                    FetchCompletion completion);
  void _fetchRecordChanges();
  void _refetchMissedRecordIDs();
  // Applies fetched records in a transaction; answers the records to
  // announce (as stored, where stored). `refetched`: merge whenever local
  // changes are pending, whatever the tags say.
  ov::Array applyChanges(ov::cloud::ReadWriteTransaction& tx, const std::vector<ov::cloud::CloudRecord>& changed,
                         const std::vector<ov::cloud::RecordID>& deleted, bool refetched);
  // Continues the flow after the current retry delay (then doubles it), when
  // the network is reachable; otherwise a regained network continues it.
  // One retry waits at a time and serves every failed step: each failure
  // leaves its step marked as needed, and the flow runs what is marked.
  void retryLater();
  void retrySucceeded() { m_RetryDelay = kFirstRetryDelay; }
  // Starts the cloud database's live change for the zone.
  void listenForChanges();

  std::shared_ptr<ov::cloud::CloudDatabase> m_Cloud;
  ov::cloud::KeyValueConnection* m_DatabaseConnection = nullptr;
  bool m_Enabled = false;
  std::atomic<bool> m_Stopped{false};

  std::atomic<bool> m_NeedsCreateZone{true};
  std::atomic<bool> m_NeedsCreateZoneSubscription{false};
  std::atomic<bool> m_NeedsFetchAfterLaunch{true};
  std::atomic<bool> m_NeedsResume{false};
  std::atomic<bool> m_NeedsFetchRecordChanges{false};
  std::atomic<bool> m_NeedsRefetchMissedRecordIDs{false};
  std::atomic<bool> m_LastFetchWasNoData{false};
  std::atomic<bool> m_AccountTold{false};

  mutable std::mutex m_Lock;  // lastChangeSetUUID, the retry timer
  std::string m_LastChangeSetUUID;
  ov::TimerHandle m_RetryTimer;
  std::atomic<double> m_RetryDelay{kFirstRetryDelay};

  ov::ObserverToken m_Observer;
  ov::SerialQueue m_SetupQueue{"cloudSync.setup"};
  ov::SerialQueue m_FetchQueue{"cloudSync.fetch"};
};
