// The CouchDB back end's live change worker and the bounds of what it reads,
// against the real test server (tools/couchdb-server, which holds a long
// poll's answer open whatever time-out it is asked for) and a scripted
// server on the loopback interface that answers as a real CouchDB, a broken
// proxy or a hostile server would.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CloudTestSupport.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/net/HttpClient.h"
#include "support/CouchServer.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

using namespace cloudtest;

namespace {

const ZoneID kLiveZone{"orvane"};

// A database of "me" on a scripted server. The live-change feed answers at
// once when there are changes past "since"; else, as `mode` says, when the
// time-out it was asked for runs out (CouchDB), never (a proxy that holds
// the answer), at once with nothing, with 503 (a server that is down), or
// with a sequence nested 100,000 deep.
class ScriptedCouch {
 public:
  enum class Mode { AtTimeOut, Holds, Instant, Down, Deep };

  ScriptedCouch() : m_Server(std::make_unique<ovtest::LoopbackServer>()) {
    const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
    m_Server->get(db, [this](const ovtest::WebRequest&) {
      std::lock_guard<std::mutex> lock(m_Lock);
      if (m_Mode == Mode::Down) return status(503, R"({"error":"down"})");
      return json(R"({"db_name":"orvane-me-orvane","update_seq":)" + std::to_string(m_Seq) + "}");
    });
    m_Server->get(db + "/_local/orvane-instance", [this](const ovtest::WebRequest&) {
      std::lock_guard<std::mutex> lock(m_Lock);
      if (m_Mode == Mode::Down) return status(503, R"({"error":"down"})");
      return json(R"({"_id":"_local/orvane-instance","_rev":"0-1","instance":"abc"})");
    });
    m_Server->get(db + "/_changes", [this](const ovtest::WebRequest& r) { return changes(r); });
  }
  ~ScriptedCouch() {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Closing = true;
    }
    m_Wake.notify_all();
    m_Server.reset();
  }

  std::string url() const { return m_Server->url(); }
  void setMode(Mode mode) {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Mode = mode;
    }
    m_Wake.notify_all();
  }
  // Another device changed a document.
  void change(const std::string& id) {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      ++m_Seq;
      m_Changes.push_back(R"({"seq":)" + std::to_string(m_Seq) + R"(,"id":")" + id + R"(","changes":[{"rev":"1-)" +
                          std::to_string(m_Seq) + R"("}]})");
    }
    m_Wake.notify_all();
  }
  int polls() const { return m_Polls.load(); }

 private:
  static ovtest::WebAnswer json(std::string body) {
    return ovtest::WebAnswer::content(std::move(body), "application/json");
  }
  static ovtest::WebAnswer status(int code, std::string body) {
    ovtest::WebAnswer a = json(std::move(body));
    a.status = code;
    return a;
  }
  // The changes past `since` and the last sequence ("" when there are none).
  std::string pastLocked(long since) const {
    std::string rows;
    for (size_t i = static_cast<size_t>(std::max(0L, since)); i < m_Changes.size(); ++i)
      rows += (rows.empty() ? "" : ",") + m_Changes[i];
    return rows;
  }
  ovtest::WebAnswer changes(const ovtest::WebRequest& r) {
    ++m_Polls;
    const long since = r.param("since") == "now" ? -1 : std::atol(r.param("since").c_str());
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(r.param("timeout").c_str()));
    std::unique_lock<std::mutex> lock(m_Lock);
    const long from = since < 0 ? m_Seq : since;
    for (;;) {
      if (m_Mode == Mode::Down) return status(503, R"({"error":"down"})");
      if (m_Mode == Mode::Deep) {
        const size_t depth = 100000;
        return json(R"({"results":[{"seq":1,"id":"x","changes":[{"rev":"1-x"}]}],"last_seq":)" +
                    std::string(depth, '[') + std::string(depth, ']') + "}");
      }
      const std::string rows = pastLocked(from);
      if (!rows.empty() || m_Mode == Mode::Instant || m_Closing ||
          (m_Mode == Mode::AtTimeOut && std::chrono::steady_clock::now() >= until))
        return json(R"({"results":[)" + rows + R"(],"last_seq":)" + std::to_string(m_Seq) + "}");
      if (m_Mode == Mode::AtTimeOut)
        m_Wake.wait_until(lock, until);
      else
        m_Wake.wait(lock);
    }
  }

  std::mutex m_Lock;
  std::condition_variable m_Wake;
  Mode m_Mode = Mode::AtTimeOut;
  long m_Seq = 3;
  std::vector<std::string> m_Changes{"{}", "{}", "{}"};  // before the watcher starts
  bool m_Closing = false;
  std::atomic<int> m_Polls{0};
  std::unique_ptr<ovtest::LoopbackServer> m_Server;
};

// Fetches page after page as the synchronisation follows them (20 at most):
// the error that ended them, the token of the last good page, the pages.
CloudError followPages(CouchDatabase& cloud, std::optional<ChangeToken>& token, int& pages) {
  pages = 0;
  for (bool more = true; more && pages < 20; ++pages) {
    Page p = fetchPage(cloud, kLiveZone, token);
    if (p.error) return p.error;
    token = p.token;
    more = p.more;
  }
  return {};
}

// Counts what the worker tells, and waits for it.
class Told {
 public:
  std::function<void()> callback() {
    return [this] {
      {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_Count;
      }
      m_Wake.notify_all();
    };
  }
  int count() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Count;
  }
  // Whether the worker told more than `seen` times within `seconds`.
  bool beyond(int seen, int seconds) {
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Wake.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_Count > seen; });
  }

 private:
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  int m_Count = 0;
};

// Another device of the same user on the real test server.
struct RealCouch {
  std::string user = ovtest::uniqueUser("live");
  std::unique_ptr<CouchDatabase> make() const {
    return std::make_unique<CouchDatabase>(ovtest::CouchServer::shared().url(), user);
  }
};

}  // namespace

// A poll that ends with nothing new is no fault, whichever way it ends: the
// real test server holds the answer open past the time-out it was asked for
// (the worker cuts it), a CouchDB answers at the time-out. A watcher idle for
// several polls still tells of another device's change within seconds.
TEST(CouchLiveChange, AnIdleWatcherTellsOfAChangeWithinSeconds) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  {
    SCOPED_TRACE("a server that holds the answer open");
    RealCouch couch;
    auto watcher = couch.make();
    auto other = couch.make();
    ASSERT_FALSE(makeZone(*watcher, kLiveZone));
    watcher->setLivePollSeconds(1);  // cut after 2 s
    Told told;
    watcher->subscribe(kLiveZone, told.callback());
    std::this_thread::sleep_for(std::chrono::seconds(10));  // idle through several cuts
    ASSERT_FALSE(save(*other, {record("ATTR1", {{"m_Favorite", 1}})}).error);
    EXPECT_TRUE(told.beyond(0, 6)) << "the change was not told";
    watcher->cancelAll();
  }
  {
    SCOPED_TRACE("a server that answers at the time-out");
    ScriptedCouch couch;
    CouchDatabase watcher(couch.url(), "me");
    watcher.setLivePollSeconds(1);
    Told told;
    watcher.subscribe(kLiveZone, told.callback());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_GE(couch.polls(), 3) << "the worker stopped polling";
    couch.change("ATTR1");
    EXPECT_TRUE(told.beyond(0, 6)) << "the change was not told";
    watcher.cancelAll();
  }
}

// The server goes away and comes back; a change made while the worker could
// not reach it is told within seconds of its return: the worker catches up
// from the last sequence it knows, or, when the database was made again (a
// server that keeps its databases in memory), tells of it.
TEST(CouchLiveChange, AChangeMadeDuringAnOutageIsToldSoonAfterTheServerReturns) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  {
    SCOPED_TRACE("the real server stopped and started again");
    RealCouch couch;
    auto watcher = couch.make();
    ASSERT_FALSE(makeZone(*watcher, kLiveZone));
    watcher->setLivePollSeconds(1);
    Told told;
    watcher->subscribe(kLiveZone, told.callback());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ovtest::CouchServer::shared().stop();
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the worker backs off
    ASSERT_TRUE(ovtest::CouchServer::shared().start()) << ovtest::CouchServer::shared().error();
    auto other = couch.make();
    ASSERT_FALSE(makeZone(*other, kLiveZone));
    ASSERT_FALSE(save(*other, {record("ATTR2", {{"m_Favorite", 1}})}).error);
    EXPECT_TRUE(told.beyond(0, 15)) << "the change was not told";
    watcher->cancelAll();
  }
  {
    SCOPED_TRACE("a server that fails for a while");
    ScriptedCouch couch;
    CouchDatabase watcher(couch.url(), "me");
    watcher.setLivePollSeconds(1);
    Told told;
    watcher.subscribe(kLiveZone, told.callback());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    couch.setMode(ScriptedCouch::Mode::Down);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    couch.change("ATTR3");  // written while the worker sees only faults
    couch.setMode(ScriptedCouch::Mode::AtTimeOut);
    EXPECT_TRUE(told.beyond(0, 15)) << "the change was not told";
    EXPECT_EQ(told.count(), 1);
    watcher.cancelAll();
  }
}

// The user's database is deleted from the real test server while the worker
// watches it (the server holds the poll open; the worker cuts it): the worker
// tells of it within seconds, once however long it stays gone, so that the
// flow makes it again. Deleted and at once made again by another device (a
// database of another identity, which answers a poll from the old sequence
// with nothing for ever), it tells of that too.
TEST(CouchLiveChange, ADatabaseDeletedOrMadeAgainIsToldWithinSeconds) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  for (const bool madeAgain : {false, true}) {
    SCOPED_TRACE(madeAgain ? "deleted and made again by another device" : "deleted");
    RealCouch couch;
    auto watcher = couch.make();
    ASSERT_FALSE(makeZone(*watcher, kLiveZone));
    watcher->setLivePollSeconds(1);  // cut after 2 s
    Told told;
    watcher->subscribe(kLiveZone, told.callback());
    std::this_thread::sleep_for(std::chrono::seconds(3));  // idle, a poll under way
    ov::HttpClient http;
    ov::HttpRequest remove;
    remove.url = ovtest::CouchServer::shared().url() + "/" + CouchDatabase::databaseName(couch.user, "orvane");
    remove.method = "DELETE";
    ASSERT_EQ(http.send(remove).status, 200);
    if (madeAgain) {
      auto other = couch.make();
      ASSERT_FALSE(makeZone(*other, kLiveZone));
    }
    EXPECT_TRUE(told.beyond(0, 10)) << "the worker never told of it";
    if (!madeAgain) {
      std::this_thread::sleep_for(std::chrono::seconds(6));
      EXPECT_EQ(told.count(), 1) << "told again while it stays gone";
    }
    watcher->cancelAll();
  }
}

// A server that answers every poll at once with nothing new is not asked
// faster than the floor: about one poll a second.
TEST(CouchLiveChange, InstantAnswersAreNotPolledFasterThanTheFloor) {
  ScriptedCouch couch;
  couch.setMode(ScriptedCouch::Mode::Instant);
  CouchDatabase watcher(couch.url(), "me");
  Told told;
  watcher.subscribe(kLiveZone, told.callback());
  std::this_thread::sleep_for(std::chrono::seconds(3));
  watcher.cancelAll();
  EXPECT_GE(couch.polls(), 1);
  EXPECT_LE(couch.polls(), 3 / CouchDatabase::kMinLivePollGap + 2) << "polled without a pause";
  EXPECT_EQ(told.count(), 0);
}

// A live-change answer whose sequence nests 100,000 deep is a bad answer:
// the worker keeps running, tells nothing of it, and tells of the next real
// change once the server answers sanely.
TEST(CouchLiveChange, ADeepAnswerIsABadAnswerNotACrash) {
  ScriptedCouch couch;
  couch.setMode(ScriptedCouch::Mode::Deep);
  CouchDatabase watcher(couch.url(), "me");
  watcher.setLivePollSeconds(1);
  Told told;
  watcher.subscribe(kLiveZone, told.callback());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_GE(couch.polls(), 1);
  EXPECT_EQ(told.count(), 0);
  couch.setMode(ScriptedCouch::Mode::AtTimeOut);
  couch.change("ATTR4");
  EXPECT_TRUE(told.beyond(0, 10)) << "the worker stopped";
  watcher.cancelAll();
}

// Answers within the byte cap that would nest too deep or hold too many
// values are refused before they are read (the service is unavailable), and
// a changes page that asks for more without moving on ends the fetch with a
// fault instead of being fetched for ever.
TEST(CouchAnswerBounds, TooDeepTooLargeAndStuckAnswersFailTheFetch) {
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  const std::string instance = R"({"_id":"_local/orvane-instance","_rev":"0-1","instance":"abc"})";
  std::string values;
  for (size_t i = 0; i <= CouchDatabase::kMaxAnswerValues; ++i) values += "0,";
  values += "0";
  const std::string deep =
      std::string(CouchDatabase::kMaxAnswerDepth + 1, '[') + std::string(CouchDatabase::kMaxAnswerDepth + 1, ']');
  const std::string fine =
      std::string(CouchDatabase::kMaxAnswerDepth - 1, '[') + std::string(CouchDatabase::kMaxAnswerDepth - 1, ']');
  const std::string doc =
      R"({"seq":5,"id":"ATTR1","changes":[{"rev":"1-a"}],"doc":{"_id":"ATTR1","_rev":"1-a","recordType":"AttributedObject","fields":{}}})";
  struct Case {
    const char* what;
    std::string page;
    int code;  // 0: the fetch ends well
  };
  const Case cases[] = {
      {"values beyond the bound", R"({"results":[],"last_seq":1,"x":[)" + values + "]}", kServiceUnavailable},
      {"nested past the bound", R"({"results":[],"last_seq":1,"x":)" + deep + "}", kServiceUnavailable},
      {"nested within the bound", R"({"results":[],"last_seq":1,"x":)" + fine + "}", 0},
      {"more, never moving on", R"({"results":[)" + doc + R"(],"last_seq":5,"pending":3})", kServiceUnavailable},
      {"more, with no rows", R"({"results":[],"last_seq":0,"pending":3})", kServiceUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ovtest::LoopbackServer server;
    server.serve(db + "/_local/orvane-instance", instance, "application/json");
    server.serve(db + "/_changes", c.page, "application/json");
    CouchDatabase cloud(server.url(), "me");
    std::optional<ChangeToken> token;
    int pages = 0;
    const CloudError error = followPages(cloud, token, pages);
    EXPECT_EQ(error.code, c.code) << error.message;
    EXPECT_LE(pages, 2);
    EXPECT_LE(cloud.requestCount(), 4);
  }
}

// Pages whose sequence goes round, whatever values it takes (numbers, opaque
// text, a cycle of two or of three), or that move on with nothing on them
// while asking for more, end the run of pages with a fault after a few pages
// instead of being fetched for ever.
TEST(CouchAnswerBounds, PagesWhoseSequenceGoesRoundFailTheFetch) {
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  const std::string instance = R"({"_id":"_local/orvane-instance","_rev":"0-1","instance":"abc"})";
  struct Case {
    const char* what;
    std::vector<std::string> round;  // the last_seq of each page in turn, as written
  };
  const Case cases[] = {
      {"5, 3, 5, 3", {"5", "3"}},
      {"opaque, two", {R"("5-g1AAAA")", R"("3-g1BBBB")"}},
      {"three", {"7", "8", "9"}},
      {"moving on with nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ovtest::LoopbackServer server;
    server.serve(db + "/_local/orvane-instance", instance, "application/json");
    server.get(db + "/_changes", [&](const ovtest::WebRequest& r) {
      const std::string since = r.param("since");
      if (c.round.empty())  // each page one further on, none with a row
        return ovtest::WebAnswer::content(
            R"({"results":[],"last_seq":)" + std::to_string(std::atol(since.c_str()) + 1) + R"(,"pending":5})",
            "application/json");
      size_t next = 0;
      for (size_t i = 0; i < c.round.size(); ++i)
        if (c.round[i] == since || c.round[i] == "\"" + since + "\"") next = (i + 1) % c.round.size();
      const std::string doc =
          R"({"seq":)" + c.round[next] +
          R"(,"id":"ATTR1","changes":[{"rev":"1-a"}],"doc":{"_id":"ATTR1","_rev":"1-a","recordType":"AttributedObject","fields":{}}})";
      return ovtest::WebAnswer::content(
          R"({"results":[)" + doc + R"(],"last_seq":)" + c.round[next] + R"(,"pending":1})", "application/json");
    });
    CouchDatabase cloud(server.url(), "me");
    std::optional<ChangeToken> token;
    int pages = 0;
    const CloudError error = followPages(cloud, token, pages);
    EXPECT_EQ(error.code, kServiceUnavailable) << error.message;
    EXPECT_LE(pages, static_cast<int>(c.round.size()) + 1);
    // And again from the token the last good page left: as few pages.
    const int before = cloud.requestCount();
    for (int again = 0; again < 20; ++again) {
      Page p = fetchPage(cloud, kLiveZone, token);
      if (p.error) break;
      token = p.token;
    }
    EXPECT_LE(cloud.requestCount() - before, 2 * (static_cast<int>(c.round.size()) + 2));
  }
}

// A live-change feed whose sequence goes round (5, 3, 5 ...) is a fault: the
// worker pauses longer and longer instead of polling, and telling, once a
// second for as long as the program runs.
TEST(CouchLiveChange, AFeedThatGoesRoundIsPolledWithAGrowingPause) {
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  ovtest::LoopbackServer server;
  server.serve(db, R"({"db_name":"x","update_seq":3})", "application/json");
  server.serve(db + "/_local/orvane-instance", R"({"_id":"_local/orvane-instance","_rev":"0-1","instance":"abc"})",
               "application/json");
  std::atomic<int> polls{0};
  server.get(db + "/_changes", [&](const ovtest::WebRequest& r) {
    ++polls;
    const std::string next = r.param("since") == "5" ? "3" : "5";
    return ovtest::WebAnswer::content(R"({"results":[{"seq":)" + next + R"(,"id":"ATTR)" + next +
                                          R"(","changes":[{"rev":"1-)" + next + R"("}]}],"last_seq":)" + next + "}",
                                      "application/json");
  });
  CouchDatabase watcher(server.url(), "me");
  watcher.setLivePollSeconds(1);
  Told told;
  watcher.subscribe(kLiveZone, told.callback());
  std::this_thread::sleep_for(std::chrono::seconds(16));
  watcher.cancelAll();
  EXPECT_GE(polls.load(), 3) << "the worker stopped";
  EXPECT_LE(polls.load(), 11) << "polled round and round";
  EXPECT_LE(told.count(), 6) << "told round and round";
}

// A save whose _bulk_docs answer rejects a document for the server's rules
// or limits fails that document with the item kServerRejectedRequest and
// what the server said, short and on one line; the document written beside
// it stays written (answered as saved, nothing sent to take it back), and no
// empty request is sent. A conflict stays a conflict.
TEST(CouchRejectedDocuments, EachKindOfRejectionFailsItsDocumentWithWhatTheServerSaid) {
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  struct Case {
    const char* what;
    std::string row;  // the answer's row for ATTR2
    int item;
    const char* said;
  };
  const Case cases[] = {
      {"forbidden", R"({"id":"ATTR2","error":"forbidden","reason":"only admins may write"})", kServerRejectedRequest,
       "forbidden: only admins may write"},
      {"unauthorized", R"({"id":"ATTR2","error":"unauthorized","reason":"you are not a member"})",
       kServerRejectedRequest, "unauthorized: you are not a member"},
      {"too large", R"({"id":"ATTR2","error":"too_large","reason":"Document too large\nx"})", kServerRejectedRequest,
       "too_large: Document too largex"},
      {"a long reason", R"({"id":"ATTR2","error":"forbidden","reason":")" + std::string(5000, 'x') + R"("})",
       kServerRejectedRequest, "forbidden: xxx"},
      {"a conflict", R"({"id":"ATTR2","error":"conflict","reason":"Document update conflict."})", kServerRecordChanged,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ovtest::LoopbackServer server;
    std::mutex lock;
    std::vector<std::string> posts;
    server.any(db + "/_all_docs", [](const ovtest::WebRequest&) {
      return ovtest::WebAnswer::content(
          R"({"rows":[{"key":"ATTR1","error":"not_found"},{"key":"ATTR2","error":"not_found"}]})", "application/json");
    });
    server.any(db + "/_bulk_docs", [&](const ovtest::WebRequest& r) {
      std::lock_guard<std::mutex> guard(lock);
      posts.push_back(r.body);
      ovtest::WebAnswer a =
          ovtest::WebAnswer::content(posts.size() == 1 ? R"([{"ok":true,"id":"ATTR1","rev":"1-a"},)" + c.row + "]"
                                                       : R"([{"ok":true,"id":"ATTR1","rev":"2-b"}])",
                                     "application/json");
      a.status = 201;
      return a;
    });
    CouchDatabase cloud(server.url(), "me");
    Saved s = save(cloud, {record("ATTR1", {{"m_Favorite", 1}}), record("ATTR2", {{"m_Favorite", 1}})});
    ASSERT_EQ(s.error.code, kPartialFailure) << s.error.message;
    ASSERT_EQ(s.error.items.size(), 1u);
    EXPECT_EQ(s.error.items[0].item, "ATTR2");
    EXPECT_EQ(s.error.items[0].code, c.item);
    ASSERT_EQ(s.saved.size(), 1u);
    EXPECT_EQ(s.saved[0].recordID.recordName, "ATTR1");
    EXPECT_EQ(s.saved[0].changeTag, "1-a");
    if (c.item == kServerRejectedRequest) {
      EXPECT_NE(s.error.message.find(std::string("ATTR2: ") + c.said), std::string::npos) << s.error.message;
      EXPECT_LT(s.error.message.size(), 240u);
      EXPECT_EQ(s.error.message.find('\n'), std::string::npos);
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(posts.size(), 1u) << "the written document is taken back";
    for (const std::string& body : posts) EXPECT_EQ(body.find(R"("docs":[])"), std::string::npos) << "an empty post";
  }
}
