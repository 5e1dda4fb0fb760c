#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "CloudStackFixture.h"
#include "catalogue/OVStoreNotice.h"
#include "core/OVNotificationName.h"
#include "platform/kit/Application.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackServer.h"

using namespace ov::cloud;
namespace N = OVNotificationName;
using Op = CouchDatabase::Operation;

namespace {

const ZoneID kFlowZone{"orvane"};

CloudRecord attributes(int64_t uuid, ov::Dict fields) {
  fields["m_CloudUUID"] = OVAttributedObject::cloudUUIDFor(uuid);
  fields["m_ObjectUUID"] = uuid;
  return CloudRecord{
      "AttributedObject", RecordID{OVAttributedObject::cloudUUIDFor(uuid), kFlowZone}, {}, std::move(fields)};
}

// Another process holds a store locked (BEGIN EXCLUSIVE) until release() or
// the end of the scope.
class HeldStoreLock {
 public:
  explicit HeldStoreLock(const std::string& path) {
    if (::pipe(m_To) != 0 || ::pipe(m_From) != 0) return;
    m_Pid = ::fork();
    if (m_Pid == 0) {
      ::close(m_To[1]);
      ::close(m_From[0]);
      sqlite3* other = nullptr;
      if (sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
          sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        ::_exit(1);
      char c = 'L';
      if (::write(m_From[1], &c, 1) != 1) ::_exit(1);
      // Until told, or until the test process ends (the pipe closes).
      [[maybe_unused]] ssize_t told = ::read(m_To[0], &c, 1);
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      ::_exit(0);
    }
    ::close(m_To[0]);
    ::close(m_From[1]);
    char c = 0;
    m_Locked = m_Pid > 0 && ::read(m_From[0], &c, 1) == 1;
  }
  ~HeldStoreLock() {
    release();
    ::close(m_From[0]);
  }
  bool locked() const { return m_Locked; }
  void release() {
    if (m_Pid <= 0) return;
    ::close(m_To[1]);
    ::waitpid(m_Pid, nullptr, 0);
    m_Pid = -1;
  }

 private:
  int m_To[2] = {-1, -1};
  int m_From[2] = {-1, -1};
  pid_t m_Pid = -1;
  bool m_Locked = false;
};

class CloudSyncFlowTest : public CloudStackTest {
 protected:
  // What another device has put into the cloud.
  void elsewhere(std::vector<CloudRecord> records) {
    auto otherCloud = makeCloud();
    CouchDatabase& other = *otherCloud;
    ASSERT_FALSE(cloudtestMakeZone(other));
    std::promise<CloudError> done;
    auto result = done.get_future();
    other.modifyRecords(std::move(records), {},
                        [&](std::vector<CloudRecord>, std::vector<RecordID>, CloudError e) { done.set_value(e); });
    ASSERT_FALSE(result.get());
  }
  static CloudError cloudtestMakeZone(CloudDatabase& cloud) {
    std::promise<CloudError> done;
    auto result = done.get_future();
    cloud.modifyRecordZones({kFlowZone}, {},
                            [&](std::vector<ZoneID>, std::vector<ZoneID>, CloudError e) { done.set_value(e); });
    return result.get();
  }
  // The cloud's version of a record.
  std::optional<CloudRecord> inCloud(int64_t uuid) {
    auto readerCloud = makeCloud();
    CouchDatabase& reader = *readerCloud;
    std::promise<std::vector<CloudRecord>> done;
    auto result = done.get_future();
    reader.fetchRecords({RecordID{OVAttributedObject::cloudUUIDFor(uuid), kFlowZone}},
                        [&](std::vector<CloudRecord> found, CloudError) { done.set_value(std::move(found)); });
    auto found = result.get();
    if (found.empty()) return std::nullopt;
    return found[0];
  }
  // The user toggles a mark in a list: the portable record the list posts.
  void userSets(int64_t uuid, const char* key, int value) {
    auto record = db().getDataWithUUID(uuid);
    ASSERT_TRUE(record);
    db().mergeWithAttributes(*record);
    (*record)[key] = value;
    auto portable = OVFavoritesManager::createPortableDictionary(*record);
    ASSERT_TRUE(portable);
    ov::NotificationCenter::defaultCenter().post(N::userChangedAttributes, *portable);
  }
  // The same with the cloud held until the change is stored: a user change
  // resumes the uploads itself, so an upload error must come after that.
  void userSetsHeld(int64_t uuid, const char* key, int value) {
    m_Cloud->operationQueue().suspend();
    userSets(uuid, key, value);
    m_Cloud->operationQueue().resume();
  }
  bool hasStored(const char* key) {
    bool has = false;
    userDB().bgDatabaseConnection().read(
        [&](ReadTransaction& tx) { has = tx.hasObject(key, DatabaseManager::kSyncCollection); });
    return has;
  }
  void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }
  size_t pending() { return userDB().cloudExtension().pendingChangeSets().size(); }
};

}  // namespace

// First start: the zone is made, everything in it fetched (another device's
// favourite reaches the attribute table), then uploads run.
TEST_F(CloudSyncFlowTest, FirstLaunchMakesTheZoneFetchesEverythingAndResumes) {
  elsewhere({attributes(10224, {{"m_Favorite", 1}, {"m_Viewed", 0}, {"m_ObjectName", "M31"}})});
  startInstance();
  settle();
  EXPECT_FALSE(sync().needsCreateZone());
  EXPECT_FALSE(sync().needsFetchRecordChangesAfterAppLaunch());
  EXPECT_TRUE(hasStored(DatabaseManager::kHasZoneKey));
  EXPECT_TRUE(hasStored(DatabaseManager::kServerChangeTokenKey));
  ASSERT_TRUE(stored(10224));
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(attributeRow(10224), "1/0");
  EXPECT_EQ(userDB().cloudExtension().suspensionCount(), 0);

  userSets(10224, "viewed", 1);
  settle();
  EXPECT_EQ(pending(), 0u);
  EXPECT_EQ(inCloud(10224)->fields["m_Viewed"], ov::Value(1));
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(attributeRow(10224), "1/1");
}

// Later starts skip the zone: a zone request now would meet a signed-out
// user and alert.
TEST_F(CloudSyncFlowTest, AStoredZoneSkipsTheZoneStep) {
  startInstance();
  settle();
  stopInstance();
  useServer();
  m_Cloud->injectError(Op::ModifyZones, kNotAuthenticated, 5);
  startInstance();
  settle();
  EXPECT_EQ(m_Cloud->operationCount(Op::ModifyZones), 0);
  EXPECT_EQ(m_AccountAlerts, 0);
  EXPECT_FALSE(sync().needsFetchRecordChangesAfterAppLaunch());
}

// Pages of 2: each page is stored and announced on its own, and the fetch
// queue stays held, and the launch fetch unfinished, until the last page.
TEST_F(CloudSyncFlowTest, EachPageIsAnnouncedWhileTheFetchIsHeldToTheLast) {
  std::vector<CloudRecord> five;
  for (int64_t uuid : {10224, 10300, 10400, 2, 3}) five.push_back(attributes(uuid, {{"m_Favorite", 1}}));
  elsewhere(five);
  m_Cloud->setPageSize(2);
  struct Seen {
    size_t records;
    bool queueHeld, launchFetchOpen;
  };
  std::vector<Seen> seen;
  ov::ObserverToken observer;
  observer.observe({N::cloudRecordsChanged}, [&](const ov::Notification& n) {
    seen.push_back({ov::find(n.info(), OVNotificationKey::cloudRecordsChangedOrAdded)->array()->size(),
                    sync().fetchQueue().isSuspended(), sync().needsFetchRecordChangesAfterAppLaunch()});
  });
  startInstance();
  settle();
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.queueHeld);
    EXPECT_TRUE(s.launchFetchOpen);
  }
  EXPECT_EQ(seen[0].records + seen[1].records + seen[2].records, 5u);
  EXPECT_FALSE(sync().needsFetchRecordChangesAfterAppLaunch());
  EXPECT_FALSE(sync().fetchQueue().isSuspended());
  EXPECT_EQ(attributeRow(3), "1/0");
}

// An expired token is dropped; the next fetch asks for everything again.
TEST_F(CloudSyncFlowTest, AnExpiredTokenIsDroppedAndTheNextFetchStartsOver) {
  elsewhere({attributes(10224, {{"m_Favorite", 1}})});
  startInstance();
  settle();
  ASSERT_TRUE(hasStored(DatabaseManager::kServerChangeTokenKey));
  size_t announced = 0;
  ov::ObserverToken observer;
  observer.observe({N::cloudRecordsChanged}, [&](const ov::Notification& n) {
    announced += ov::find(n.info(), OVNotificationKey::cloudRecordsChangedOrAdded)->array()->size();
  });
  m_Reachable = false;
  m_Cloud->injectError(Op::FetchChanges, kChangeTokenExpired);
  post(ov::kit::Application::didEnterBackgroundNotification);
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  EXPECT_FALSE(hasStored(DatabaseManager::kServerChangeTokenKey));
  EXPECT_TRUE(sync().needsFetchRecordChanges());
  m_Reachable = true;
  post(N::kOVReachabilityChangedNotification);
  settle();
  EXPECT_EQ(announced, 1u) << "the record is fetched again from the beginning";
  EXPECT_TRUE(hasStored(DatabaseManager::kServerChangeTokenKey));
  EXPECT_FALSE(sync().needsFetchRecordChanges());
}

// Signed out: the account alert, and the zone step stays until it works.
TEST_F(CloudSyncFlowTest, NotSignedInAlertsAndKeepsTheZoneStep) {
  m_Cloud->setSignedIn(false);
  startInstance();
  settle();
  EXPECT_EQ(m_AccountAlerts, 1);
  EXPECT_TRUE(sync().needsCreateZone());
  m_Cloud->setSignedIn(true);
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  EXPECT_FALSE(sync().needsCreateZone());
  EXPECT_FALSE(sync().needsFetchRecordChangesAfterAppLaunch());
  EXPECT_EQ(m_AccountAlerts, 1);
}

// An upload that fails for the network waits for the network; regained, it
// goes up. A server that fails (6) is tried again after the retry delay; a
// signed-out upload alerts.
TEST_F(CloudSyncFlowTest, UploadErrorsByCode) {
  startInstance();
  settle();
  m_Reachable = false;
  m_Cloud->injectError(Op::ModifyRecords, kNetworkFailure);
  userSetsHeld(10224, "favorite", 1);
  settle();
  EXPECT_EQ(pending(), 1u);
  EXPECT_TRUE(sync().needsResume());
  m_Reachable = true;
  post(N::kOVReachabilityChangedNotification);
  settle();
  EXPECT_EQ(pending(), 0u);
  EXPECT_FALSE(sync().needsResume());

  m_Cloud->injectError(Op::ModifyRecords, kServiceUnavailable);
  userSetsHeld(10224, "viewed", 1);
  settle();
  EXPECT_TRUE(sync().needsResume());
  EXPECT_FALSE(sync().needsFetchRecordChanges());
  EXPECT_EQ(pending(), 1u);
  advance(OVCloudSyncManager::kFirstRetryDelay);
  EXPECT_EQ(pending(), 0u) << "sent again once the delay passed";

  m_Cloud->injectError(Op::ModifyRecords, kNotAuthenticated);
  userSetsHeld(10224, "viewed", 0);
  settle();
  EXPECT_EQ(m_AccountAlerts, 1);
  EXPECT_TRUE(sync().needsResume());
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  EXPECT_EQ(pending(), 0u);
}

// The background suspends uploads once however often it comes; the
// foreground fetches what changed meanwhile and resumes.
TEST_F(CloudSyncFlowTest, GoingToTheBackgroundTwiceSuspendsOnce) {
  startInstance();
  settle();
  post(ov::kit::Application::didEnterBackgroundNotification);
  post(ov::kit::Application::didEnterBackgroundNotification);
  EXPECT_EQ(userDB().cloudExtension().suspensionCount(), 1);
  EXPECT_TRUE(sync().needsResume());
  EXPECT_TRUE(sync().needsFetchRecordChanges());
  settle();
  elsewhere({attributes(10400, {{"m_Viewed", 1}})});
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  EXPECT_EQ(userDB().cloudExtension().suspensionCount(), 0);
  EXPECT_FALSE(sync().needsResume());
  EXPECT_EQ(attributeRow(10400), "0/1");
}

// Failed fetches try again after 2, 4, 8 ... seconds, never at once.
TEST_F(CloudSyncFlowTest, FailedFetchesRetryAfterAGrowingDelay) {
  startInstance();
  settle();
  const int before = m_Cloud->operationCount(Op::FetchChanges);
  m_Cloud->injectError(Op::FetchChanges, kNetworkFailure, 3);
  post(ov::kit::Application::didEnterBackgroundNotification);
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  struct Step {
    double advance;
    int fetches;
  };
  for (Step s : {Step{1.9, 1}, Step{0.1, 2}, Step{3.9, 2}, Step{0.1, 3}, Step{7.9, 3}, Step{0.1, 4}, Step{100, 4}}) {
    advance(s.advance);
    EXPECT_EQ(m_Cloud->operationCount(Op::FetchChanges) - before, s.fetches) << "at +" << s.advance;
  }
  EXPECT_FALSE(sync().needsFetchRecordChanges());
}

// The network goes down while a change waits to go up; when it comes back it
// still fails now and then, so a fetch and an upload fail one over the other.
// No failure drops the other's retry: within ten minutes of the network
// coming back the change is in the cloud and another device's change is here.
TEST_F(CloudSyncFlowTest, OverlappingFailuresDropNoStep) {
  startInstance();
  settle();
  m_Reachable = false;
  m_Cloud->injectError(Op::ModifyRecords, kNetworkFailure);
  userSetsHeld(10224, "favorite", 1);
  m_Cloud->injectError(Op::FetchChanges, kNetworkFailure);
  post(ov::kit::Application::didEnterBackgroundNotification);
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  ASSERT_EQ(pending(), 1u);
  ASSERT_TRUE(sync().needsFetchRecordChanges());

  // Back, but flaky: the fetch fails again and waits for its retry; an
  // upload fails while it waits.
  m_Reachable = true;
  m_Cloud->injectError(Op::FetchChanges, kNetworkFailure);
  post(N::kOVReachabilityChangedNotification);
  settle();
  m_Cloud->injectError(Op::ModifyRecords, kNetworkFailure);
  userSetsHeld(10224, "viewed", 1);
  settle();
  ASSERT_GE(pending(), 1u);
  elsewhere({attributes(10400, {{"m_Viewed", 1}})});

  for (int second = 0; second < 600; second += 10) advance(10);
  EXPECT_EQ(attributeRow(10400), "0/1") << "another device's change arrived";
  EXPECT_EQ(pending(), 0u);
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(inCloud(10224)->fields["m_Viewed"], ov::Value(1));
  EXPECT_FALSE(sync().needsFetchRecordChanges());
  EXPECT_FALSE(sync().needsResume());
}

// ==================================================================== nothing is lost

// Two devices mark the same object at once: one its favourite, the other its
// viewed mark. The second upload conflicts, the cloud's version is fetched
// and merged, the local mark goes up again; after the first device's next
// start both devices, their attribute tables and the cloud hold both marks.
TEST_F(CloudSyncFlowTest, TwoDevicesEditingOneObjectEndWithBothChanges) {
  const std::string homeA = std::getenv("HOME");
  startInstance();
  settle();
  userSets(10224, "favorite", 1);
  settle();
  ASSERT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));

  // Device B changes the object before it has fetched anything: its upload
  // of a new record meets A's record.
  const std::string homeB = ovtest::makeTempDir("deviceB");
  switchToAnotherDevice(homeB);
  m_Cloud->operationQueue().suspend();
  startInstance();
  userSets(10224, "viewed", 1);
  // The change's upload waits in the cloud's queue before the start's fetch
  // can follow it there (the start's first request is already waiting).
  userDB().bgDatabaseConnection().queue().drain();
  userDB().cloudExtension().uploadQueue().drain();
  m_Cloud->operationQueue().resume();
  settle();
  EXPECT_GE(m_Cloud->operationCount(Op::ModifyRecords), 2) << "the first upload conflicted";
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(stored(10224)->viewed(), 1u);
  EXPECT_EQ(attributeRow(10224), "1/1");
  EXPECT_EQ(pending(), 0u);
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(inCloud(10224)->fields["m_Viewed"], ov::Value(1));

  switchToAnotherDevice(homeA);
  startInstance();
  settle();
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(stored(10224)->viewed(), 1u);
  EXPECT_EQ(attributeRow(10224), "1/1");

  switchToAnotherDevice(homeB);  // B's restart changes nothing
  startInstance();
  settle();
  EXPECT_EQ(attributeRow(10224), "1/1");
  EXPECT_EQ(stored(10224)->viewed(), 1u);
}

// A conflict right after a fetch that found nothing: the records of the change
// set in flight are fetched by name and merged (not a whole fetch), and the
// merged record goes up again with the cloud's tag.
TEST_F(CloudSyncFlowTest, AConflictAfterAnEmptyFetchRefetchesTheRecordsInFlight) {
  startInstance();
  settle();
  userSets(10224, "favorite", 1);
  settle();
  auto cloudVersion = inCloud(10224);
  ASSERT_TRUE(cloudVersion);
  // Another device marks it viewed after this device's last (empty) fetch.
  CloudRecord viewed = *cloudVersion;
  viewed.fields = {{"m_Viewed", 1}};
  elsewhere({viewed});
  const int fetchesBefore = m_Cloud->operationCount(Op::FetchChanges);

  userSets(10224, "favorite", 0);
  settle();
  EXPECT_EQ(m_Cloud->operationCount(Op::FetchRecords), 1) << "the record in flight was fetched by name";
  EXPECT_EQ(m_Cloud->operationCount(Op::FetchChanges), fetchesBefore) << "no whole fetch";
  EXPECT_FALSE(sync().needsRefetchMissedRecordIDs());
  EXPECT_FALSE(sync().needsFetchRecordChanges());
  EXPECT_FALSE(sync().needsResume());
  EXPECT_EQ(pending(), 0u);
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(0));
  EXPECT_EQ(inCloud(10224)->fields["m_Viewed"], ov::Value(1));
  EXPECT_EQ(stored(10224)->favorite(), 0u);
  EXPECT_EQ(stored(10224)->viewed(), 1u);
  EXPECT_EQ(attributeRow(10224), "0/1");
}

// Quitting while the cloud has not answered does not wait for it; the change
// stays in the user database and goes up at the next start.
TEST_F(CloudSyncFlowTest, QuittingLeavesPendingChangesForTheNextStart) {
  startInstance();
  settle();
  m_Cloud->operationQueue().suspend();  // the cloud does not answer
  userSets(10224, "favorite", 1);
  m_Cloud->operationQueue().drain();
  stopInstance();  // returns although the upload never got an answer
  m_Cloud->operationQueue().resume();
  EXPECT_FALSE(inCloud(10224));

  useServer();
  startInstance();
  settle();
  ASSERT_TRUE(inCloud(10224));
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(pending(), 0u);
}

// A damaged user database is kept aside and replaced; the cloud refills it;
// the attribute table is not touched.
TEST_F(CloudSyncFlowTest, ADamagedUserDatabaseIsReplacedAndRefilledFromTheCloud) {
  startInstance();
  settle();
  userSets(10224, "favorite", 1);
  settle();
  stopInstance();
  const std::string path = DatabaseManager::databasePath();
  for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side);
  { std::ofstream(path) << std::string(4096, 'x'); }

  useServer();
  startInstance();
  EXPECT_EQ(attributeRow(10224), "1/0");
  settle();
  EXPECT_FALSE(userDB().database().setAsidePath().empty());
  EXPECT_TRUE(std::filesystem::exists(userDB().database().setAsidePath()));
  ASSERT_TRUE(stored(10224));
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(attributeRow(10224), "1/0");
}

// A fetch that breaks in the middle of a page stores nothing of it and keeps
// the token; the next fetch brings the whole page.
TEST_F(CloudSyncFlowTest, APageCommitsWithItsTokenOrNotAtAll) {
  startInstance();
  settle();
  elsewhere({attributes(10224, {{"m_Favorite", 1}}), attributes(10300, {{"m_Favorite", 1}}),
             attributes(10400, {{"m_Favorite", 1}})});
  m_Reachable = false;
  m_Cloud->failFetchAfterRecords(2, kNetworkFailure);
  post(ov::kit::Application::didEnterBackgroundNotification);
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  EXPECT_FALSE(stored(10224));
  EXPECT_EQ(attributeRow(10224), "-");
  m_Reachable = true;
  post(N::kOVReachabilityChangedNotification);
  settle();
  for (int64_t uuid : {10224, 10300, 10400}) EXPECT_EQ(attributeRow(uuid), "1/0") << uuid;
}

// A deletion in the cloud clears the object's marks where it has a row.
TEST_F(CloudSyncFlowTest, ADeletionInTheCloudClearsTheMarks) {
  elsewhere({attributes(10224, {{"m_Favorite", 1}, {"m_Viewed", 1}})});
  startInstance();
  settle();
  ASSERT_EQ(attributeRow(10224), "1/1");
  {
    auto otherCloud = makeCloud();
    CouchDatabase& other = *otherCloud;
    std::promise<CloudError> done;
    auto result = done.get_future();
    other.modifyRecords({}, {RecordID{"ATTR10224", kFlowZone}},
                        [&](std::vector<CloudRecord>, std::vector<RecordID>, CloudError e) { done.set_value(e); });
    ASSERT_FALSE(result.get());
  }
  post(ov::kit::Application::didEnterBackgroundNotification);
  post(ov::kit::Application::willEnterForegroundNotification);
  settle();
  EXPECT_FALSE(stored(10224));
  EXPECT_EQ(attributeRow(10224), "0/0");
  EXPECT_EQ(attributeRow(10300), "-") << "no row is made for a deletion";
}

// The user's database is deleted from the server while the program runs
// (and so it is when a server that keeps nothing restarts): the next upload
// finds no database, the flow makes it again after the retry delay, and the
// pending change goes up with every mark stored before; nothing stored here
// is lost.
TEST_F(CloudSyncFlowTest, TheUsersDatabaseDeletedWhileRunningIsMadeAgainAndThePendingChangeGoesUp) {
  startInstance();
  settle();
  userSets(10224, "favorite", 1);
  settle();
  ASSERT_EQ(pending(), 0u);
  ov::HttpClient http;
  ov::HttpRequest remove;
  remove.url = ovtest::CouchServer::shared().url() + "/" + CouchDatabase::databaseName(m_CloudUser, "orvane");
  remove.method = "DELETE";
  ASSERT_EQ(http.send(remove).status, 200);

  userSets(10224, "viewed", 1);
  settle();
  // Kept while the database is missing, with every stored mark queued to go up again.
  EXPECT_EQ(pending(), 2u) << "kept while the database is missing";
  EXPECT_TRUE(sync().needsCreateZone());
  EXPECT_EQ(attributeRow(10224), "1/1");
  advance(OVCloudSyncManager::kFirstRetryDelay);
  EXPECT_EQ(pending(), 0u);
  EXPECT_FALSE(sync().needsCreateZone());
  auto record = inCloud(10224);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->field("m_Viewed") ? record->field("m_Viewed")->toInt() : -1, 1);
  EXPECT_EQ(record->field("m_Favorite") ? record->field("m_Favorite")->toInt() : -1, 1)
      << "the favourite stored before the database went never reached the new one";
  EXPECT_EQ(attributeRow(10224), "1/1");
}

// The server is down: uploads fail for the network and wait, retried after a
// delay that grows (never at once); back, the change goes up.
TEST_F(CloudSyncFlowTest, TheServerDownKeepsTheChangeAndSendsItOnceBack) {
  std::vector<std::string> told;
  OVStoreNotice::resetForTesting();
  OVStoreNotice::setPresenter([&](const std::string& message) { told.push_back(message); });
  startInstance();
  settle();
  m_Cloud->setTimeouts(1, 2);
  auto& server = ovtest::CouchServer::shared();
  server.stop();
  const int before = m_Cloud->operationCount(Op::ModifyRecords);
  userSets(10224, "favorite", 1);
  settle();
  EXPECT_EQ(pending(), 1u);
  EXPECT_EQ(m_Cloud->operationCount(Op::ModifyRecords) - before, 1) << "no tight loop";
  advance(OVCloudSyncManager::kFirstRetryDelay);
  EXPECT_EQ(m_Cloud->operationCount(Op::ModifyRecords) - before, 2);
  EXPECT_EQ(pending(), 1u);
  ASSERT_TRUE(server.start()) << server.error();
  // The server kept nothing: the database is made again, then the change goes up.
  advance(2 * OVCloudSyncManager::kFirstRetryDelay);
  advance(4 * OVCloudSyncManager::kFirstRetryDelay);
  EXPECT_EQ(pending(), 0u);
  auto record = inCloud(10224);
  ASSERT_TRUE(record);
  EXPECT_EQ(attributeRow(10224), "1/0");
  OVStoreNotice::setPresenter(nullptr);
  ASSERT_EQ(told.size(), 1u) << "told once, however often it failed";
  EXPECT_NE(told[0].find("cloud server"), std::string::npos) << told[0];
}

// Another program holds the user database locked (BEGIN EXCLUSIVE) while the
// stack starts: the cloud extension is kept out and nothing is synchronised
// (what the cloud brings could not be tied to records). A retry while the
// lock lasts tells the user once; the first retry after it is gone takes the
// extension in, the synchronisation starts, and a mark goes up.
TEST_F(CloudSyncFlowTest, AStoreLockedAtStartIsTakenAgainOnceFreeAndSaysSoMeanwhile) {
  startInstance();
  settle();
  stopInstance();
  HeldStoreLock held(DatabaseManager::databasePath());
  ASSERT_TRUE(held.locked());

  useServer();
  startInstance();
  settle();
  EXPECT_FALSE(userDB().cloudExtensionAttached());
  EXPECT_EQ(OVCloudSyncManager::sharedInstance(), nullptr);
  EXPECT_TRUE(m_StoreNotices.empty());
  advance(3);  // the first retry: still locked
  ASSERT_EQ(m_StoreNotices.size(), 1u);
  EXPECT_NE(m_StoreNotices[0].find("cannot be sent to the cloud server for now (UserInfo.sqlite"), std::string::npos)
      << m_StoreNotices[0];

  held.release();
  advance(5);  // the next retry
  EXPECT_TRUE(userDB().cloudExtensionAttached());
  ASSERT_NE(OVCloudSyncManager::sharedInstance(), nullptr);
  EXPECT_FALSE(sync().needsFetchRecordChangesAfterAppLaunch());
  userSets(10224, "favorite", 1);
  settle();
  EXPECT_EQ(pending(), 0u);
  ASSERT_TRUE(inCloud(10224));
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(m_StoreNotices.size(), 1u) << "told once";
}

// ==================================================================== a sync that heals itself

namespace {

// The store notices told while it lives.
struct ToldNotices {
  ToldNotices() {
    OVStoreNotice::resetForTesting();
    OVStoreNotice::setPresenter([this](const std::string& message) { told.push_back(message); });
  }
  ~ToldNotices() { OVStoreNotice::setPresenter(nullptr); }
  std::vector<std::string> told;
};

// A server on loopback that answers every request as its fault says, or
// passes it to the test server once mended.
class FaultyCouch {
 public:
  enum class Fault { None, Cut, Slow, Failing, TooMany, NotJson };

  FaultyCouch() {
    m_Server.any("/.*", [this](const ovtest::WebRequest& r) { return answer(r); });
  }
  void set(Fault fault) { m_Fault = fault; }
  std::string url() const { return m_Server.url(); }
  int port() const { return m_Server.port(); }

 private:
  static ovtest::WebAnswer reply(int status, std::string body, std::string type = "application/json") {
    ovtest::WebAnswer a = ovtest::WebAnswer::content(std::move(body), std::move(type));
    a.status = status;
    return a;
  }
  ovtest::WebAnswer answer(const ovtest::WebRequest& r) {
    switch (m_Fault.load()) {
      case Fault::Cut: {
        ovtest::WebAnswer a = reply(201, R"({"ok":true,"pad":")");
        a.promisedBytes = 4096;
        return a;
      }
      case Fault::Slow:
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return reply(201, R"({"ok":true})");
      case Fault::Failing: return reply(500, R"({"error":"internal_server_error"})");
      case Fault::TooMany: return reply(429, R"({"error":"too_many_requests"})");
      case Fault::NotJson: return reply(200, "<html><body>Sign in to the network</body></html>", "text/html");
      case Fault::None: break;
    }
    ov::HttpClient http;
    ov::HttpRequest passed;
    passed.url = ovtest::CouchServer::shared().url() + r.path + (r.query.empty() ? "" : "?" + r.query);
    passed.method = r.method;
    passed.body = r.body;
    const ov::HttpResponse a = http.send(passed);
    return reply(static_cast<int>(a.status), std::string(a.body.begin(), a.body.end()));
  }

  std::atomic<Fault> m_Fault{Fault::None};
  ovtest::LoopbackServer m_Server;
};

// Starts the test server again when a case that stopped it ends early.
struct ServerBack {
  ~ServerBack() {
    if (!ovtest::CouchServer::shared().running()) ovtest::CouchServer::shared().start();
  }
};

void deleteUsersDatabase(const std::string& user) {
  ov::HttpClient http;
  ov::HttpRequest remove;
  remove.url = ovtest::CouchServer::shared().url() + "/" + CouchDatabase::databaseName(user, "orvane");
  remove.method = "DELETE";
  ASSERT_EQ(http.send(remove).status, 200);
}

struct FirstRequestCase {
  const char* name;
  enum class Where { Scripted, ServerNotUp, TlsToPlain } where;
  FaultyCouch::Fault fault;
};

void PrintTo(const FirstRequestCase& c, std::ostream* out) { *out << c.name; }

class FirstRequestTest : public CloudSyncFlowTest, public testing::WithParamInterface<FirstRequestCase> {};

}  // namespace

// The request that makes the user's database fails, for any reason but a
// refused login: the user is told once, the request is tried again after
// the delay that grows (to a minute at most), and once the server answers
// the database is made and the favourite queued meanwhile goes up.
TEST_P(FirstRequestTest, IsToldOnceRetriedAndSyncsOnceTheServerAnswers) {
  using Where = FirstRequestCase::Where;
  const FirstRequestCase& c = GetParam();
  ToldNotices notices;
  ServerBack serverBack;
  FaultyCouch faulty;
  faulty.set(c.fault);
  auto& server = ovtest::CouchServer::shared();
  const std::string address = c.where == Where::ServerNotUp  ? server.url()
                              : c.where == Where::TlsToPlain ? "https://127.0.0.1:" + std::to_string(faulty.port())
                                                             : faulty.url();
  if (c.where == Where::ServerNotUp) server.stop();
  m_Cloud = std::make_shared<CouchDatabase>(address, m_CloudUser);
  m_Cloud->setTimeouts(1, 1.5);
  CloudDatabase::setShared(m_Cloud);
  startInstance();
  userSets(10224, "favorite", 1);
  settle();
  EXPECT_TRUE(sync().needsCreateZone());
  EXPECT_EQ(pending(), 1u);
  ASSERT_EQ(notices.told.size(), 1u) << "the failure is not told";
  EXPECT_NE(notices.told[0].find("could not be synchronised with the cloud server"), std::string::npos)
      << notices.told[0];
  const int first = m_Cloud->operationCount(Op::ModifyZones);
  advance(OVCloudSyncManager::kFirstRetryDelay);
  EXPECT_EQ(m_Cloud->operationCount(Op::ModifyZones), first + 1) << "not tried again after the retry delay";

  if (c.where == Where::TlsToPlain) {
    // It never answers: ten minutes bring a try at least a minute apart, no more.
    for (int second = 0; second < 600; second += 5) advance(5);
    const int tries = m_Cloud->operationCount(Op::ModifyZones) - first - 1;
    EXPECT_GE(tries, 600 / OVCloudSyncManager::kLongestRetryDelay);
    EXPECT_LE(tries, 16);
    EXPECT_EQ(notices.told.size(), 1u) << "told again";
    return;
  }
  if (c.where == Where::ServerNotUp)
    ASSERT_TRUE(server.start()) << server.error();
  else
    faulty.set(FaultyCouch::Fault::None);
  for (int second = 0; second < 60 && sync().needsCreateZone(); ++second) advance(1);
  EXPECT_FALSE(sync().needsCreateZone()) << "the database was never made";
  EXPECT_EQ(pending(), 0u) << "the favourite never went up";
  auto record = inCloud(10224);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(notices.told.size(), 1u) << "told more than once";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CloudSyncFlow, FirstRequestTest,
    testing::Values(
        FirstRequestCase{"ServerNotUpYet",   FirstRequestCase::Where::ServerNotUp, FaultyCouch::Fault::None},
        FirstRequestCase{"CutAnswer",        FirstRequestCase::Where::Scripted,    FaultyCouch::Fault::Cut},
        FirstRequestCase{"TimeOut",          FirstRequestCase::Where::Scripted,    FaultyCouch::Fault::Slow},
        FirstRequestCase{"ServerError",      FirstRequestCase::Where::Scripted,    FaultyCouch::Fault::Failing},
        FirstRequestCase{"TooManyRequests",  FirstRequestCase::Where::Scripted,    FaultyCouch::Fault::TooMany},
        FirstRequestCase{"NotJson",          FirstRequestCase::Where::Scripted,    FaultyCouch::Fault::NotJson},
        FirstRequestCase{"TlsToAPlainServer", FirstRequestCase::Where::TlsToPlain, FaultyCouch::Fault::None}),
    [](const testing::TestParamInfo<FirstRequestCase>& info) { return std::string(info.param.name); });
// clang-format on

// The server's rules reject one record: it stays queued and is offered again
// after a pause that grows (a few requests a minute, fewer later), the other
// change goes up at once, the user is told once what the server said, and
// once the server takes it the record goes up.
TEST_F(CloudSyncFlowTest, ARejectedRecordIsOfferedAgainWithAGrowingPauseWhileTheRestGoesUp) {
  ToldNotices notices;
  startInstance();
  settle();
  const std::string m31 = OVAttributedObject::cloudUUIDFor(10224);
  const std::string db = CouchDatabase::databaseName(m_CloudUser, "orvane");
  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, m31, "marks of this object are closed"));
  userSets(10224, "favorite", 1);
  userSets(10400, "favorite", 1);
  settle();
  EXPECT_FALSE(inCloud(10224));
  ASSERT_TRUE(inCloud(10400)) << "the other change waits behind the rejected one";
  EXPECT_EQ(inCloud(10400)->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(pending(), 1u);
  ASSERT_EQ(notices.told.size(), 1u) << "the rejection is not told";
  EXPECT_NE(notices.told[0].find("marks of this object are closed"), std::string::npos) << notices.told[0];
  EXPECT_EQ(attributeRow(10224), "1/0");

  int requests = m_Cloud->requestCount();
  for (int second = 0; second < 60; ++second) advance(1);
  const int firstMinute = m_Cloud->requestCount() - requests;
  EXPECT_GE(firstMinute, 2) << "never offered again";
  EXPECT_LE(firstMinute, 8) << "offered without a pause";
  requests = m_Cloud->requestCount();
  for (int second = 0; second < 600; second += 5) advance(5);
  EXPECT_LE(m_Cloud->requestCount() - requests, 10) << "the pause does not grow";
  EXPECT_EQ(notices.told.size(), 1u) << "told again";
  EXPECT_EQ(pending(), 1u);

  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, m31, ""));
  for (int second = 0; second < 2 * CloudSyncExtension::kLongestHoldSeconds && pending() > 0; second += 5) advance(5);
  EXPECT_EQ(pending(), 0u);
  ASSERT_TRUE(inCloud(10224));
  EXPECT_EQ(inCloud(10224)->fields["m_Favorite"], ov::Value(1));
}

// The user's database is deleted from the server between two runs (as when
// cloudServer names another server): the next run makes it and every stored
// mark goes up, not only the ones pending.
TEST_F(CloudSyncFlowTest, ADatabaseMadeAnewReceivesEveryStoredMark) {
  startInstance();
  settle();
  userSets(10224, "favorite", 1);
  userSets(10400, "viewed", 1);
  settle();
  ASSERT_EQ(pending(), 0u);
  stopInstance();
  ASSERT_NO_FATAL_FAILURE(deleteUsersDatabase(m_CloudUser));
  useServer();
  startInstance();
  settle();
  for (int second = 0; second < 60 && (sync().needsCreateZone() || pending() > 0); ++second) advance(1);
  EXPECT_EQ(pending(), 0u);
  auto m31 = inCloud(10224);
  auto other = inCloud(10400);
  ASSERT_TRUE(m31) << "a stored mark never reached the new database";
  ASSERT_TRUE(other) << "a stored mark never reached the new database";
  EXPECT_EQ(m31->fields["m_Favorite"], ov::Value(1));
  EXPECT_EQ(other->fields["m_Viewed"], ov::Value(1));
  EXPECT_EQ(attributeRow(10224), "1/0");
  EXPECT_EQ(attributeRow(10400), "0/1");
}

// The database was made anew by another computer, which put its own version
// of a record there first: this run's token names another identity, every
// stored mark goes up, and the record's two versions are merged by the
// usual rule (each keeps the mark the other did not set).
TEST_F(CloudSyncFlowTest, ADatabaseOfAnotherIdentityGetsEveryMarkMergedWithWhatItHolds) {
  startInstance();
  settle();
  userSets(10224, "favorite", 1);
  settle();
  ASSERT_EQ(pending(), 0u);
  stopInstance();
  ASSERT_NO_FATAL_FAILURE(deleteUsersDatabase(m_CloudUser));
  elsewhere({attributes(10224, {{"m_Viewed", 1}})});
  useServer();
  startInstance();
  for (int second = 0; second < 60 && (sync().needsFetchRecordChangesAfterAppLaunch() || pending() > 0); ++second)
    advance(1);
  EXPECT_EQ(pending(), 0u);
  auto m31 = inCloud(10224);
  ASSERT_TRUE(m31);
  EXPECT_EQ(m31->fields["m_Favorite"], ov::Value(1)) << "the stored favourite never reached the new database";
  EXPECT_EQ(m31->fields["m_Viewed"], ov::Value(1));
  EXPECT_EQ(attributeRow(10224), "1/1");
}

// The user's database is deleted from the server while the program runs and
// the user does nothing: idle (the live change worker finds it gone), while
// an upload is under way (deleted between the upload's read and its write),
// or deleted and made again at once by another computer of the account with
// a mark of its own (a database of another identity). Each time the
// database is made again, or taken as it is, within a minute, every mark
// stored here goes up, and the other computer's mark comes here.
TEST_F(CloudSyncFlowTest, ADatabaseDeletedWhileRunningGetsEveryMarkWithNothingDoneByTheUser) {
  enum class When { Idle, DuringAnUpload, MadeAgainElsewhere };
  const std::pair<When, const char*> cases[] = {{When::Idle, "idle"},
                                                {When::DuringAnUpload, "during an upload"},
                                                {When::MadeAgainElsewhere, "made again by another computer"}};
  for (const auto& [when, what] : cases) {
    SCOPED_TRACE(what);
    stopInstance();
    ovtest::isolateUserFolders();
    m_CloudUser = ovtest::uniqueUser("gone");
    useServer();
    m_Cloud->setLivePollSeconds(1);  // the worker cuts a poll the test server holds after 2 s
    OVCloudSyncManager::setLiveChanges(true);
    startInstance();
    settle();
    userSets(10224, "favorite", 1);
    userSets(10300, "viewed", 1);
    settle();
    ASSERT_EQ(pending(), 0u);
    ASSERT_TRUE(inCloud(10224));

    if (when == When::DuringAnUpload) {
      auto once = std::make_shared<std::atomic<bool>>(false);
      m_Cloud->setBeforeWriteHook([this, once] {
        if (!once->exchange(true)) deleteUsersDatabase(m_CloudUser);
      });
      userSets(10400, "favorite", 1);
      settle();
      m_Cloud->setBeforeWriteHook(nullptr);
      ASSERT_TRUE(once->load()) << "no upload ran";
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(1));  // the worker's poll is under way
      ASSERT_NO_FATAL_FAILURE(deleteUsersDatabase(m_CloudUser));
      if (when == When::MadeAgainElsewhere) elsewhere({attributes(10400, {{"m_Viewed", 1}})});
    }

    auto holds = [&](int64_t uuid, const char* field) {
      auto record = inCloud(uuid);
      return record && record->field(field) && record->field(field)->toInt() == 1;
    };
    auto healed = [&] {
      return pending() == 0 && holds(10224, "m_Favorite") && holds(10300, "m_Viewed") &&
             (when != When::DuringAnUpload || holds(10400, "m_Favorite")) &&
             (when != When::MadeAgainElsewhere || attributeRow(10400) == "0/1");
    };
    int seconds = 0;
    for (; seconds < 60 && !healed(); ++seconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the worker runs in real time
      advance(1);
    }
    EXPECT_TRUE(healed()) << "a minute on, the marks stored here are not on the server";
    std::printf("[ note ] %s: healed %d s (flow time) after the deletion\n", what, seconds);
    EXPECT_EQ(attributeRow(10224), "1/0");
    EXPECT_EQ(attributeRow(10300), "0/1");
    if (when == When::MadeAgainElsewhere) EXPECT_TRUE(holds(10400, "m_Viewed")) << "the other computer's mark went";
  }
}

// Every step of the synchronisation that cannot reach its server is tried
// again after a pause that grows from kFirstRetryDelay and never passes a
// minute, for as long as the server stays away: the making of the database
// on a fresh folder, the fetch at launch on a folder that synced before (the
// server not up, or refusing the login), a fetch back from the background,
// an upload. Ten minutes of virtual time each, the tries' times read a
// second apart. (A record the server refuses by its rules is paced apart
// from these, by the upload worker's hold.)
TEST_F(CloudSyncFlowTest, EveryStepThatCannotReachItsServerIsTriedAgainAtLeastOnceAMinute) {
  const std::string notUp = "http://127.0.0.1:1";
  struct Case {
    const char* what;
    Op counted;
    std::function<void()> begin;  // from a stopped instance to the step's first failure
  };
  auto syncedFolder = [&] {
    useServer();
    startInstance();
    settle();
    userSets(10224, "favorite", 1);
    settle();
    ASSERT_EQ(pending(), 0u);
  };
  const Case cases[] = {
      {"the database, on a fresh folder", Op::ModifyZones,
       [&] {
         m_Cloud = std::make_shared<CouchDatabase>(notUp, m_CloudUser);
         CloudDatabase::setShared(m_Cloud);
         startInstance();
       }},
      {"the fetch at launch, the server not up", Op::FetchChanges,
       [&] {
         syncedFolder();
         stopInstance();
         m_Cloud = std::make_shared<CouchDatabase>(notUp, m_CloudUser);
         CloudDatabase::setShared(m_Cloud);
         startInstance();
       }},
      {"the fetch at launch, the login refused", Op::FetchChanges,
       [&] {
         syncedFolder();
         stopInstance();
         useServer();
         m_Cloud->setSignedIn(false);
         startInstance();
       }},
      {"a fetch back from the background", Op::FetchChanges,
       [&] {
         syncedFolder();
         m_Cloud->injectError(Op::FetchChanges, kNetworkFailure, 1000);
         post(ov::kit::Application::didEnterBackgroundNotification);
         post(ov::kit::Application::willEnterForegroundNotification);
       }},
      {"an upload", Op::ModifyRecords,
       [&] {
         syncedFolder();
         m_Cloud->injectError(Op::ModifyRecords, kNetworkFailure, 1000);
         userSets(10300, "favorite", 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stopInstance();
    ovtest::isolateUserFolders();
    m_CloudUser = ovtest::uniqueUser("backoff");
    c.begin();
    settle();
    int tries = m_Cloud->operationCount(c.counted);
    ASSERT_GE(tries, 1) << "the step never ran";
    std::vector<int> at{0};  // the seconds of each try
    for (int second = 1; second <= 600; ++second) {
      advance(1);
      const int now = m_Cloud->operationCount(c.counted);
      if (now != tries) at.push_back(second);
      tries = now;
    }
    int longest = 0, shortest = 600;
    for (size_t i = 1; i < at.size(); ++i) {
      longest = std::max(longest, at[i] - at[i - 1]);
      shortest = std::min(shortest, at[i] - at[i - 1]);
    }
    const int last = at.size() > 1 ? 600 - at.back() : 600;
    EXPECT_LE(std::max(longest, last), OVCloudSyncManager::kLongestRetryDelay)
        << "a pause longer than a minute; tries at " << testing::PrintToString(at);
    EXPECT_GE(shortest, OVCloudSyncManager::kFirstRetryDelay) << "tried without a pause";
    EXPECT_LE(at.size(), 20u) << "the pause does not grow";
  }
}

// Two computers on one account hold four favourites; the database is made
// anew, and the first computer sends its whole store in one save, of which
// the server does not take one record: its rules refuse it (forbidden,
// unauthorized), or the second computer wrote it between the save's read and
// its write. Afterwards both computers hold all four favourites, the server
// the other three with no deleted revision in their history, and once the
// rules let it in, the fourth.
TEST_F(CloudSyncFlowTest, AStoreSentWholeThatTheServerTakesInPartKeepsEveryFavouriteOnBothComputers) {
  enum class Kind { Forbidden, Unauthorized, Conflict };
  const std::vector<std::pair<const char*, Kind>> cases = {
      {"forbidden", Kind::Forbidden}, {"unauthorized", Kind::Unauthorized}, {"conflict", Kind::Conflict}};
  const std::vector<int64_t> objects{10224, 10300, 10400, 499};
  const int64_t refused = 10300;
  const std::string refusedName = OVAttributedObject::cloudUUIDFor(refused);
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    m_CloudUser = ovtest::uniqueUser("inpart");
    const std::string db = CouchDatabase::databaseName(m_CloudUser, "orvane");
    const std::string homeA = ovtest::makeTempDir("inpartA");
    const std::string homeB = ovtest::makeTempDir("inpartB");
    auto favourites = [&] {
      std::string out;
      for (int64_t uuid : objects) {
        auto object = stored(uuid);
        out += (object ? std::to_string(object->favorite()) : "-") + attributeRow(uuid).substr(0, 1);
      }
      return out;
    };
    switchToAnotherDevice(homeA);
    startInstance();
    settle();
    for (int64_t uuid : objects) userSets(uuid, "favorite", 1);
    settle();
    ASSERT_EQ(pending(), 0u);
    switchToAnotherDevice(homeB);
    startInstance();
    settle();
    ASSERT_EQ(favourites(), "11111111");

    stopInstance();
    ASSERT_NO_FATAL_FAILURE(deleteUsersDatabase(m_CloudUser));
    switchToAnotherDevice(homeA);
    if (kind == Kind::Conflict) {
      m_Cloud->setBeforeWriteHook([&] {
        m_Cloud->setBeforeWriteHook(nullptr);
        elsewhere({attributes(refused, {{"m_Viewed", 1}})});
      });
    } else {
      ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, refusedName, "closed to marks",
                                                             kind == Kind::Forbidden ? "forbidden" : "unauthorized"));
    }
    startInstance();
    for (int second = 0; second < 60; ++second) advance(1);
    EXPECT_EQ(favourites(), "11111111") << "the first computer lost a favourite";
    for (int64_t uuid : objects) {
      if (uuid == refused) continue;
      auto record = inCloud(uuid);
      ASSERT_TRUE(record) << uuid << " is not on the server";
      EXPECT_EQ(record->fields["m_Favorite"], ov::Value(1)) << uuid;
      EXPECT_EQ(ovtest::CouchServer::shared().deletedRevision(db, record->recordID.recordName), "") << uuid;
    }
    switchToAnotherDevice(homeB);
    startInstance();
    for (int second = 0; second < 60; ++second) advance(1);
    EXPECT_EQ(favourites(), "11111111") << "the second computer lost a favourite";

    if (kind != Kind::Conflict) {
      ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, refusedName, ""));
    }
    for (int second = 0; second < 2 * CloudSyncExtension::kLongestHoldSeconds && pending() > 0; second += 5) advance(5);
    EXPECT_EQ(pending(), 0u);
    for (int64_t uuid : objects) {
      auto record = inCloud(uuid);
      ASSERT_TRUE(record) << uuid << " is not on the server";
      EXPECT_EQ(record->fields["m_Favorite"], ov::Value(1)) << uuid;
    }
    stopInstance();
  }
}
