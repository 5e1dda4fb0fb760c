#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CloudTestSupport.h"
#include "platform/cloud/CloudPassword.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "support/CouchServer.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

using namespace cloudtest;

namespace {

const ZoneID kZone{"orvane"};

std::vector<std::string> names(const std::vector<CloudRecord>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.recordID.recordName);
  return out;
}

// One server for the binary; each case a user, so databases, of its own.
class CouchDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
    m_User = ovtest::uniqueUser("couch");
    m_Cloud = make();
    ASSERT_FALSE(makeZone(*m_Cloud, kZone));
  }
  std::unique_ptr<CouchDatabase> make() {
    return std::make_unique<CouchDatabase>(ovtest::CouchServer::shared().url(), m_User);
  }
  // A request straight to the server, as another program would send it.
  ov::HttpResponse raw(const std::string& method, const std::string& path, const std::string& body = {}) {
    ov::HttpClient http;
    ov::HttpRequest r;
    r.url = ovtest::CouchServer::shared().url() + "/" + CouchDatabase::databaseName(m_User, "orvane") + path;
    r.method = method;
    r.body = body;
    return http.send(r);
  }
  std::string m_User;
  std::unique_ptr<CouchDatabase> m_Cloud;
};

}  // namespace

// Changes come back in the order they were made, a page at a time, each
// page's token leading to the next; deletions come as identifiers.
TEST_F(CouchDatabaseTest, PagesChangesInOrderWithTokensAndDeletions) {
  for (const char* n : {"ATTR1", "ATTR2", "ATTR3", "ATTR4"})
    ASSERT_FALSE(save(*m_Cloud, {record(n, {{"m_Favorite", 1}})}).error);
  Saved two = save(*m_Cloud, {}, {RecordID{"ATTR2", kZone}});
  ASSERT_FALSE(two.error);
  m_Cloud->setPageSize(2);

  Page p1 = fetchPage(*m_Cloud, kZone, std::nullopt);
  ASSERT_FALSE(p1.error) << p1.error.message;
  EXPECT_EQ(names(p1.changed), (std::vector<std::string>{"ATTR1", "ATTR3"})) << "ATTR2's deletion moved it to the end";
  EXPECT_TRUE(p1.more);
  Page p2 = fetchPage(*m_Cloud, kZone, p1.token);
  EXPECT_EQ(names(p2.changed), std::vector<std::string>{"ATTR4"});
  ASSERT_EQ(p2.deleted.size(), 1u);
  EXPECT_EQ(p2.deleted[0].recordName, "ATTR2");
  Page p3 = fetchPage(*m_Cloud, kZone, p2.token);
  EXPECT_TRUE(p3.changed.empty() && p3.deleted.empty() && !p3.more);
}

// Every field type a record holds comes back as it went.
TEST_F(CouchDatabaseTest, EveryFieldTypeComesBackAsItWent) {
  const ov::Dict fields{{"text", "Messier 42 \xE2\x80\x94 Orion"},
                        {"integer", int64_t{-9007199254740993}},
                        {"double", 0.1 + 0.2},
                        {"boolean", true},
                        {"date", ov::Date{1.7e9 + 0.25}},
                        {"bytes", ov::Data{0, 1, 0xfe, 0xff}}};
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", fields)}).error);
  Page p = fetchPage(*m_Cloud, kZone, std::nullopt);
  ASSERT_EQ(p.changed.size(), 1u);
  EXPECT_EQ(p.changed[0].fields, fields);
  EXPECT_EQ(p.changed[0].recordType, "AttributedObject");
}

// A save carries only the fields that changed; the server keeps the others
// and answers the whole record with a new tag (the document's revision). A
// stale tag, or none for a record that exists, fails the whole save:
// nothing is written, and the conflict carries the server's record.
TEST_F(CouchDatabaseTest, ChangeTagsGuardSavesAtomically) {
  Saved first = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}, {"m_Viewed", 0}})});
  ASSERT_FALSE(first.error);
  const std::string t1 = first.saved.at(0).changeTag;
  EXPECT_FALSE(t1.empty());

  Saved second = save(*m_Cloud, {record("ATTR1", {{"m_Viewed", 1}}, t1)});
  ASSERT_FALSE(second.error);
  const CloudRecord& now = second.saved.at(0);
  EXPECT_NE(now.changeTag, t1);
  EXPECT_EQ(now.fields, (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}}));

  Saved stale = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 0}}, t1), record("ATTR2", {{"m_Favorite", 1}})});
  ASSERT_EQ(stale.error.code, kPartialFailure);
  ASSERT_EQ(stale.error.items.size(), 2u);
  EXPECT_EQ(stale.error.items[0].item, "ATTR1");
  EXPECT_EQ(stale.error.items[0].code, kServerRecordChanged);
  ASSERT_TRUE(stale.error.items[0].serverRecord);
  EXPECT_EQ(stale.error.items[0].serverRecord->changeTag, now.changeTag);
  EXPECT_EQ(stale.error.items[1].code, kBatchRequestFailed);
  Saved untagged = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 0}})});
  EXPECT_TRUE(untagged.error.hasCode(kServerRecordChanged)) << "a new record under a taken name";

  Page all = fetchPage(*m_Cloud, kZone, std::nullopt);
  EXPECT_EQ(names(all.changed), std::vector<std::string>{"ATTR1"});
  EXPECT_EQ(all.changed[0].fields, (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}}));
}

// Two devices of one user share the database; another user has their own.
TEST_F(CouchDatabaseTest, TwoDevicesShareTheDatabaseAndAnotherUserHasTheirs) {
  auto other = make();
  ASSERT_FALSE(save(*other, {record("ATTR7", {{"m_Viewed", 1}})}).error);
  EXPECT_EQ(names(fetchPage(*m_Cloud, kZone, std::nullopt).changed), std::vector<std::string>{"ATTR7"});
  CouchDatabase stranger(ovtest::CouchServer::shared().url(), ovtest::uniqueUser("Someone Else/"));
  EXPECT_EQ(fetchPage(stranger, kZone, std::nullopt).error.code, kZoneNotFound);
  ASSERT_FALSE(makeZone(stranger, kZone));
  EXPECT_TRUE(fetchPage(stranger, kZone, std::nullopt).changed.empty());
}

// Another device wrote one record of a save between the save's read and its
// write: the server takes the others, and they stay taken (answered as
// saved, with their new tags); only the record written meanwhile fails, with
// the other device's version.
TEST_F(CouchDatabaseTest, ASaveThatConflictsHalfWayKeepsWhatTheServerTook) {
  Saved first = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}}), record("ATTR2", {{"m_Favorite", 1}})});
  ASSERT_FALSE(first.error);
  auto other = make();
  m_Cloud->setBeforeWriteHook([&] {
    m_Cloud->setBeforeWriteHook(nullptr);
    Saved meanwhile = save(*other, {record("ATTR2", {{"m_Viewed", 1}}, first.saved[1].changeTag)});
    EXPECT_FALSE(meanwhile.error);
  });
  Saved both = save(
      *m_Cloud, {record("ATTR1", {{"m_Favorite", 0}}, first.saved[0].changeTag),
                 record("ATTR2", {{"m_Favorite", 0}}, first.saved[1].changeTag), record("ATTR3", {{"m_Favorite", 1}})});
  ASSERT_EQ(both.error.code, kPartialFailure);
  ASSERT_EQ(both.error.items.size(), 1u);
  EXPECT_EQ(both.error.items[0].item, "ATTR2");
  EXPECT_EQ(both.error.items[0].code, kServerRecordChanged);
  ASSERT_TRUE(both.error.items[0].serverRecord);
  EXPECT_EQ(both.error.items[0].serverRecord->fields, (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}}));
  EXPECT_EQ(names(both.saved), (std::vector<std::string>{"ATTR1", "ATTR3"}));

  std::map<std::string, CloudRecord> server;
  for (auto& r : fetchPage(*m_Cloud, kZone, std::nullopt).changed) server[r.recordID.recordName] = r;
  EXPECT_EQ(server["ATTR1"].fields, (ov::Dict{{"m_Favorite", 0}})) << "taken back";
  EXPECT_EQ(server["ATTR1"].changeTag, both.saved[0].changeTag);
  EXPECT_EQ(server["ATTR2"].fields, (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}})) << "the other device's";
  EXPECT_EQ(server["ATTR3"].fields, (ov::Dict{{"m_Favorite", 1}})) << "taken back";
  EXPECT_EQ(server["ATTR3"].changeTag, both.saved[1].changeTag);
}

// The answer to a save was lost (the server restarted, or the program was
// killed) after the server had written it: the same save sent again with the
// old tags is taken as done, never as a conflict with itself.
TEST_F(CouchDatabaseTest, ASaveSentAgainAfterALostAnswerIsNotAConflictWithItself) {
  Saved first = save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}})});
  ASSERT_FALSE(first.error);
  const CloudRecord again = record("ATTR1", {{"m_Viewed", 1}}, first.saved[0].changeTag);
  Saved sent = save(*m_Cloud, {again});
  ASSERT_FALSE(sent.error);
  Saved resent = save(*m_Cloud, {again});
  ASSERT_FALSE(resent.error) << resent.error.message;
  EXPECT_EQ(resent.saved.at(0).changeTag, sent.saved.at(0).changeTag);
  // A real change against the stale tag still conflicts.
  EXPECT_TRUE(save(*m_Cloud, {record("ATTR1", {{"m_Viewed", 0}}, first.saved[0].changeTag)})
                  .error.hasCode(kServerRecordChanged));
}

// A token holds the database's identity: once the database was deleted and
// made again, an old token expires even where the new sequence has come as
// far; a token that is not ours expires too.
TEST_F(CouchDatabaseTest, ATokenOfADatabaseMadeAgainExpires) {
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}})}).error);
  Page before = fetchPage(*m_Cloud, kZone, std::nullopt);
  ASSERT_TRUE(before.token);
  ASSERT_EQ(raw("DELETE", "").status, 200);
  EXPECT_EQ(fetchPage(*m_Cloud, kZone, before.token).error.code, kZoneNotFound) << "deleted while running";
  ASSERT_FALSE(makeZone(*m_Cloud, kZone));
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}})}).error);
  EXPECT_EQ(fetchPage(*m_Cloud, kZone, before.token).error.code, kChangeTokenExpired);
  for (const ChangeToken& bad : {ChangeToken{1, 2, 3}, makeCouchToken("someone", "1")})
    EXPECT_EQ(fetchPage(*m_Cloud, kZone, bad).error.code, kChangeTokenExpired);
}

// Documents of another shape in the user's database (written by hand or by
// another program) are skipped; the records around them arrive and the token
// moves past them. A save over such a document replaces it.
TEST_F(CouchDatabaseTest, DocumentsOfTheWrongShapeAreSkipped) {
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR1", {{"m_Favorite", 1}})}).error);
  for (const char* doc : {R"({"_id":"odd1","recordType":"AttributedObject"})",
                          R"({"_id":"odd2","recordType":"AttributedObject","fields":{"m_Favorite":1}})",
                          R"({"_id":"odd3","recordType":7,"fields":{}})",
                          R"({"_id":"odd4","recordType":"A","fields":{"x":{"type":"integer","value":"1.5"}}})",
                          R"({"_id":"odd5","recordType":"A","fields":{"x":{"type":"bytes","value":"zz"}}})",
                          R"({"_id":"odd6","recordType":"A","fields":{"x":{"type":"integer","value":"\udcff"}}})"}) {
    auto r = raw("POST", "", doc);
    ASSERT_TRUE(r.status == 201 || r.status == 200) << doc << " " << r.status;
  }
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR2", {{"m_Favorite", 1}})}).error);
  Page p = fetchPage(*m_Cloud, kZone, std::nullopt);
  ASSERT_FALSE(p.error) << p.error.message;
  EXPECT_EQ(names(p.changed), (std::vector<std::string>{"ATTR1", "ATTR2"}));
  EXPECT_TRUE(fetchPage(*m_Cloud, kZone, p.token).changed.empty()) << "the token is past them";
  EXPECT_FALSE(save(*m_Cloud, {record("odd2", {{"m_Favorite", 1}})}).error);
}

// The changes feed can answer before the save that wrote the change has
// noted its revision: the worker waits for the save rather than take its own
// change for another device's.
TEST_F(CouchDatabaseTest, TheLiveChangeWorkerWaitsForItsOwnSaveToBeNoted) {
  std::atomic<bool> told{false};
  m_Cloud->subscribe(kZone, [&] { told = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the poll is waiting
  m_Cloud->setAfterWriteHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); });
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR6", {{"m_Favorite", 1}})}).error);
  m_Cloud->setAfterWriteHook(nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(told.load()) << "told of its own save";
  m_Cloud->cancelAll();
}

// A live change: a worker polls the changes feed and tells at once when
// another device changed the zone (not when this one did); stopping it ends
// it at once.
TEST_F(CouchDatabaseTest, TheLiveChangeWorkerTellsOfAnotherDevicesChangeAndStopsAtOnce) {
  std::promise<void> told;
  std::atomic<bool> once{false};
  m_Cloud->subscribe(kZone, [&] {
    if (!once.exchange(true)) told.set_value();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the poll is waiting
  // This device's own save is no news to it.
  ASSERT_FALSE(save(*m_Cloud, {record("ATTR4", {{"m_Favorite", 1}})}).error);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(once.load()) << "told of its own save";
  auto other = make();
  ASSERT_FALSE(save(*other, {record("ATTR5", {{"m_Favorite", 1}})}).error);
  EXPECT_EQ(told.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto start = std::chrono::steady_clock::now();
  m_Cloud->cancelAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Only loopback may be reached over plain http; everything else needs https.
TEST(CouchDatabaseAddress, PlainHttpIsRefusedForAnyHostButLoopback) {
  EXPECT_EQ(CouchDatabase::refusalOf("http://127.0.0.1:5984"), "");
  EXPECT_EQ(CouchDatabase::refusalOf("http://localhost:5984/couch/"), "");
  EXPECT_EQ(CouchDatabase::refusalOf("https://couch.example.org/db"), "");
  EXPECT_NE(CouchDatabase::refusalOf("http://couch.example.org"), "");
  EXPECT_NE(CouchDatabase::refusalOf("http://127.0.0.1.example.org"), "");
  EXPECT_NE(CouchDatabase::refusalOf("ftp://127.0.0.1"), "");
  EXPECT_NE(CouchDatabase::refusalOf("couch"), "");
  CouchDatabase far("http://couch.example.org", "me");
  EXPECT_EQ(makeZone(far, kZone).code, kNetworkUnavailable);

  ovtest::isolateUserFolders();
  ov::UserDefaults::standard().set(CloudDatabase::kServerKey, "http://couch.example.org");
  CloudDatabase::setShared(nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<CloudOff>(CloudDatabase::shared()));
  ov::UserDefaults::standard().set(CloudDatabase::kServerKey, "http://127.0.0.1:1");
  CloudDatabase::setShared(nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<CouchDatabase>(CloudDatabase::shared()));
  CloudDatabase::setShared(nullptr);
  ov::UserDefaults::resetStandardForTesting();
}

// Database names keep to CouchDB's rule (lower-case letter first, then
// lower-case letters, digits and _$()+-/) and two users never share one.
TEST(CouchDatabaseAddress, DatabaseNamesFollowTheServersRule) {
  EXPECT_EQ(CouchDatabase::databaseName("anna", "orvane"), "orvane-anna-orvane");
  EXPECT_EQ(CouchDatabase::databaseName("Anna B.", "orvane"), "orvane-_41nna_20_42_2e-orvane");
  EXPECT_NE(CouchDatabase::databaseName("a-b", "c"), CouchDatabase::databaseName("a", "b-c"));
}

// A server that is down, refuses the user, fails, answers slowly or without
// end, too much, or something that is not JSON: each fails the operation
// with its own error, at once or within the time-out, never a hang.
TEST(CouchDatabaseFaults, EachBadAnswerFailsTheOperationWithItsError) {
  std::unique_ptr<ovtest::LoopbackServer> server;
  auto fresh = [&]() -> ovtest::LoopbackServer& {
    server.reset();
    server = std::make_unique<ovtest::LoopbackServer>();
    return *server;
  };
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  const std::string instance = R"({"_id":"_local/orvane-instance","_rev":"0-1","instance":"abc"})";
  auto serveInstance = [&](ovtest::LoopbackServer& hostile) {
    hostile.serve(db + "/_local/orvane-instance", instance, "application/json");
  };
  // A server whose first answer has this status.
  auto failing = [&](int status, std::string body) {
    fresh().get(db + "/_local/orvane-instance", [status, body](const ovtest::WebRequest&) {
      ovtest::WebAnswer a = ovtest::WebAnswer::content(body, "application/json");
      a.status = status;
      return a;
    });
  };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int code;
  };
  const std::string huge(CouchDatabase::kMaxAnswerBytes + 10, ' ');
  std::vector<Case> cases = {
      {"401", [&] { failing(401, R"({"error":"unauthorized"})"); }, kNotAuthenticated},
      {"403", [&] { failing(403, R"({"error":"forbidden"})"); }, kNotAuthenticated},
      {"503", [&] { failing(503, "busy"); }, kServiceUnavailable},
      {"not JSON",
       [&] {
         auto& hostile = fresh();
         serveInstance(hostile);
         hostile.serve(db + "/_changes", "<html>proxy error</html>", "text/html");
       },
       kServiceUnavailable},
      {"wrong shape",
       [&] {
         auto& hostile = fresh();
         serveInstance(hostile);
         hostile.serve(db + "/_changes", R"({"results":{"id":"x"},"last_seq":3})", "application/json");
       },
       kServiceUnavailable},
      {"over the cap",
       [&] {
         auto& hostile = fresh();
         serveInstance(hostile);
         hostile.serve(db + "/_changes", huge, "application/json");
       },
       kNetworkFailure},
      {"endless",
       [&] {
         auto& hostile = fresh();
         serveInstance(hostile);
         hostile.stall(db + "/_changes");
       },
       kNetworkFailure},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    CouchDatabase cloud(server->url(), "me");
    cloud.setTimeouts(1, 2);
    const auto start = std::chrono::steady_clock::now();
    Page p = fetchPage(cloud, kZone, std::nullopt);
    EXPECT_EQ(p.error.code, c.code) << p.error.message;
    EXPECT_FALSE(p.token);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    server->release();
  }
  // Down: nothing listens on the port.
  const int port = server->port();
  server.reset();
  CouchDatabase down("http://127.0.0.1:" + std::to_string(port), "me");
  EXPECT_EQ(fetchPage(down, kZone, std::nullopt).error.code, kNetworkFailure);
}

// The password goes to the server as basic authentication, read once from
// the password source; without it the server's 401 is "not authenticated".
TEST(CouchDatabasePassword, ThePasswordGoesAsBasicAuthentication) {
  ovtest::LoopbackServer server;
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  server.get(db + "/_local/orvane-instance", [](const ovtest::WebRequest& r) {
    if (r.header("Authorization") == "Basic bWU6cyAzY3JldA==")  // me:s 3cret
      return ovtest::WebAnswer::content(R"({"_id":"_local/orvane-instance","instance":"abc"})", "application/json");
    ovtest::WebAnswer a = ovtest::WebAnswer::content(R"({"error":"unauthorized"})", "application/json");
    a.status = 401;
    return a;
  });
  server.serve(db + "/_changes", R"({"results":[],"last_seq":0})", "application/json");
  std::atomic<int> asked{0};
  CouchDatabase cloud(server.url(), "me", [&](const std::string& s, const std::string& u) {
    ++asked;
    EXPECT_EQ(s, server.url());
    EXPECT_EQ(u, "me");
    return std::optional<std::string>("s 3cret");
  });
  EXPECT_FALSE(fetchPage(cloud, kZone, std::nullopt).error);
  EXPECT_FALSE(fetchPage(cloud, kZone, std::nullopt).error);
  EXPECT_EQ(asked.load(), 1);
  CouchDatabase nobody(server.url(), "me");
  EXPECT_EQ(fetchPage(nobody, kZone, std::nullopt).error.code, kNotAuthenticated);
}

// The lookup asks a real Secret Service: gnome-keyring in a session bus of
// the test's own (dbus-run-session), with the item stored by secret-tool as
// README tells the user. The test runs itself again inside that session.
TEST(CloudPassword, TheSecretServiceAnswersTheStoredPassword) {
  if (std::getenv("OV_SECRET_SERVICE_SESSION")) {
    EXPECT_EQ(lookUpCloudPassword("https://couch.example.org", "anna"), std::optional<std::string>("s3cret pw"));
    EXPECT_EQ(lookUpCloudPassword("https://couch.example.org", "bert"), std::nullopt);
    EXPECT_EQ(lookUpCloudPassword("https://other.example.org", "anna"), std::nullopt);
    return;
  }
  const std::string home = ovtest::makeTempDir("keyring");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string script =
      "printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 && "
      "printf 's3cret pw' | secret-tool store --label='Orvane cloud' service orvane-cloud "
      "server https://couch.example.org user anna && "
      "OV_SECRET_SERVICE_SESSION=1 '" +
      self + "' --gtest_filter=CloudPassword.TheSecretServiceAnswersTheStoredPassword";
  const std::string command = "env HOME=" + home + " XDG_DATA_HOME=" + home + "/data XDG_RUNTIME_DIR=" + home +
                              " XDG_CONFIG_HOME=" + home + "/config dbus-run-session -- sh -c \"" + script + "\" > " +
                              home + "/out.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(home + "/out.txt");
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_NE(out.str().find("[  PASSED  ] 1 test"), std::string::npos) << out.str();
}
