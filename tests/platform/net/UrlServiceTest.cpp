/*
 * Runs the URL service against a web server on the loopback interface whose paths each answer in
 * one particular way: whole, in small pieces, cut short, too large, with an error or not at all.
 * Most tests start a fetch and block on a promise that its completion fulfils. Others leave a
 * request stalled to see what the service does while busy, on time-out and on quitting. The last
 * test needs no server and checks the address helpers alone.
 */
#include "platform/net/UrlService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "support/LoopbackServer.h"

namespace {

std::string text(const std::vector<uint8_t>& body) { return std::string(body.begin(), body.end()); }

class UrlServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web.get("/feed.xml", [this](const ovtest::WebRequest& req) {
      // The handler records while the test's own thread may be reading, so both sides hold m_Lock
      // around the two vectors.
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Agents.push_back(req.header("User-Agent"));
      m_Queries.push_back(req.param("q"));
      return ovtest::WebAnswer::content("<a/>", "text/xml");
    });
    web.get("/error", [](const ovtest::WebRequest&) {
      // The error page has a body on purpose: the test expects the result's body to stay empty all
      // the same.
      ovtest::WebAnswer a = ovtest::WebAnswer::content("<html><body>Internal error</body></html>", "text/html");
      a.status = 500;
      return a;
    });
    // One byte over the cap, the smallest body that has to be refused.
    web.serve("/huge", std::string(ov::UrlService::kMaxBodyBytes + 1, 'x'), "text/xml");
    web.get("/dribble", [](const ovtest::WebRequest&) {
      // The whole body in writes of 7 bytes.
      ovtest::WebAnswer a = ovtest::WebAnswer::content("<feed><item>one</item><item>two</item></feed>", "text/xml");
      a.pieceBytes = 7;
      return a;
    });
    web.get("/cut", [](const ovtest::WebRequest&) {
      // Promises 1000 bytes, sends 9, then hangs up.
      ovtest::WebAnswer a = ovtest::WebAnswer::content("<feed><it", "text/xml");
      a.promisedBytes = 1000;
      return a;
    });
    web.stall("/stall");
  }
  // The scale is static and outlives the fixture, so a test that shortens time-outs would shorten
  // them for the tests after it.
  void TearDown() override { ov::UrlService::setTimeoutScaleForTesting(1); }

  // Turns the asynchronous fetch into a blocking one. The completion refers to the local promise,
  // which is sound because get() does not return before set_value. Call it only when the service
  // will accept the fetch, since a refused one never fulfils the promise.
  ov::UrlResult fetchAndWait(ov::UrlService& service, const std::string& url, double timeout = 5) {
    std::promise<ov::UrlResult> answer;
    EXPECT_TRUE(service.fetchAsync(url, timeout, [&](ov::UrlResult& r) { answer.set_value(std::move(r)); }));
    return answer.get_future().get();
  }

  ovtest::LoopbackServer web;
  std::mutex m_Lock;
  std::vector<std::string> m_Agents, m_Queries;
};

}  // namespace

// Only a whole 200 answer under the cap is data; every other ending is a
// failure with an empty body and a reason.
TEST_F(UrlServiceTest, OnlyACompleteOKAnswerIsData) {
  struct Case {
    std::string path;
    bool ok;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/feed.xml", true, "<a/>"}, {"/dribble", true, "<feed><item>one</item><item>two</item></feed>"},
      {"/error", false, ""},       {"/missing", false, ""},
      {"/huge", false, ""},        {"/cut", false, ""},
  };
  ov::UrlService service("test");
  for (const Case& c : cases) {
    const ov::UrlResult r = fetchAndWait(service, web.url(c.path));
    EXPECT_EQ(r.ok, c.ok) << c.path << ": " << r.error;
    EXPECT_EQ(text(r.body), c.body) << c.path;
    EXPECT_EQ(r.error.empty(), c.ok) << c.path;
  }
  // Other schemes and malformed addresses never reach the network.
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "http:///nohost", "", "127.0.0.1/x"}) {
    // Even an address that cannot be fetched is accepted and then answered through the completion.
    // Status 0 shows that no HTTP answer was received.
    const ov::UrlResult r = fetchAndWait(service, url);
    EXPECT_FALSE(r.ok) << url;
    EXPECT_EQ(r.status, 0) << url;
  }
}

// The query is sent percent-encoded and read back decoded, so a%20b arrives as "a b". The fetches
// run one after the other, which fixes the order of both lists.
TEST_F(UrlServiceTest, EveryRequestCarriesTheUserAgentAndItsOwnQuery) {
  ov::UrlService service("test");
  for (const char* q : {"a%20b", "x"}) fetchAndWait(service, web.url(std::string("/feed.xml?q=") + q));
  std::lock_guard<std::mutex> lock(m_Lock);
  EXPECT_EQ(m_Agents, (std::vector<std::string>{"OV_USERAGENT", "OV_USERAGENT"}));
  EXPECT_EQ(m_Queries, (std::vector<std::string>{"a b", "x"}));
}

// A stalled server runs into the (shortened) time-out; a fetch asked for while
// one is under way is skipped, and the next one after it goes out again.
TEST_F(UrlServiceTest, AFetchWhileOneRunsIsSkippedAndAStallTimesOut) {
  ov::UrlService::setTimeoutScaleForTesting(0.01);  // 20 s become 0.2 s
  ov::UrlService service("test");
  std::promise<ov::UrlResult> first;
  ASSERT_TRUE(service.fetchAsync(web.url("/stall"), 20, [&](ov::UrlResult& r) { first.set_value(std::move(r)); }));
  EXPECT_TRUE(service.isBusy());
  EXPECT_FALSE(
      service.fetchAsync(web.url("/feed.xml"), 20, [](ov::UrlResult&) { ADD_FAILURE() << "skipped fetch ran"; }));
  const ov::UrlResult stalled = first.get_future().get();
  EXPECT_FALSE(stalled.ok);
  EXPECT_TRUE(stalled.body.empty());
  // The promise is fulfilled from inside the completion, so its result can be here before the
  // service is done with the job. drain() comes first so that isBusy() is asked about a finished
  // one.
  service.drain();
  EXPECT_FALSE(service.isBusy());
  // The scale still applies, so this fetch also has 0.2 s.
  EXPECT_TRUE(fetchAndWait(service, web.url("/feed.xml"), 20).ok);
}

// Quitting ends a transfer that waits on a stalled server at once, drops the
// queued work, never calls a completion, and refuses later fetches.
TEST_F(UrlServiceTest, QuitCancelsTheTransferAndJoins) {
  auto service = std::make_unique<ov::UrlService>("test");
  std::atomic<int> completions{0}, queuedRan{0};
  ASSERT_TRUE(service->fetchAsync(web.url("/stall"), 60, [&](ov::UrlResult&) { ++completions; }));
  service->async([&] { ++queuedRan; });
  // Without this wait quit() could come before the request reached the server, and cancelling a
  // transfer under way would go untested.
  ASSERT_TRUE(web.waitForStalledRequest());
  const auto start = std::chrono::steady_clock::now();
  service->quit();
  // The bound lies far under the fetch's own 60 s, so passing means the transfer was cancelled and
  // did not run out.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(queuedRan, 0);
  EXPECT_FALSE(service->fetchAsync(web.url("/feed.xml"), 5, [&](ov::UrlResult&) { ++completions; }));
  // Destroyed while the counters its callbacks refer to still exist, then checked again for a
  // completion called by the destructor.
  service.reset();
  EXPECT_EQ(completions, 0);
}

TEST(UrlTextTest, AddressesAndQueryComponents) {
  EXPECT_EQ(ov::joinUrl("https://host/", "/feeds/a.xml"), "https://host/feeds/a.xml");
  EXPECT_EQ(ov::joinUrl("https://host/api", "b?x=1"), "https://host/api/b?x=1");
  // Encoding works on UTF-8 bytes, so é becomes two escapes, %C3%A9. A space becomes %20 and not a
  // plus sign; the underscore and the dot stay as they are.
  EXPECT_EQ(ov::encodeQueryComponent("kepoi_name='K00752.01' OR x&y=z/é"),
            "kepoi_name%3D%27K00752.01%27%20OR%20x%26y%3Dz%2F%C3%A9");
  struct Case {
    std::string url;
    bool plainOffLoopback;
  };
  // True needs both plain http, in either case, and a host off loopback. The host has to be found
  // behind a user name, in front of a port and inside IPv6 brackets; the https row is false
  // whatever its host.
  for (const Case& c : std::vector<Case>{{"http://example.org/x", true},
                                         {"HTTP://Example.org", true},
                                         {"http://127.0.0.1:8080/x", false},
                                         {"http://localhost/x", false},
                                         {"http://[::1]:99/", false},
                                         {"http://user@10.0.0.1/", true},
                                         {"https://example.org/x", false}}) {
    EXPECT_EQ(ov::isPlainHttpOffLoopback(c.url), c.plainOffLoopback) << c.url;
  }
}
