#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/LoopbackServer.h"

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web.serve("/ok", "hello", "text/plain");
    web.get("/moved", [](const ovtest::WebRequest&) { return ovtest::WebAnswer::redirect("/ok"); });
    web.serve("/big", std::string(5000, 'x'), "text/plain");
    web.get("/cut", [](const ovtest::WebRequest&) {
      // Promises 1000 bytes, sends 10, then hangs up.
      ovtest::WebAnswer a = ovtest::WebAnswer::content("0123456789", "image/jpeg");
      a.promisedBytes = 1000;
      return a;
    });
    web.stall("/stall");
  }

  ov::HttpRequest request(const std::string& path) {
    ov::HttpRequest r;
    r.url = web.url(path);
    r.connectTimeout = 5;
    r.totalTimeout = 30;
    r.maxBytes = 1000;
    return r;
  }

  ovtest::LoopbackServer web;
  ov::HttpClient client;
};

}  // namespace

TEST_F(HttpClientTest, AnswersTheBodyOnlyForACompleteOKAnswer) {
  struct Case {
    std::string url;
    bool ok;
    long status;
    std::string body;
    std::string error;  // part of the error text
  };
  const std::vector<Case> cases = {
      {web.url("/ok"), true, 200, "hello", ""},
      {web.url("/moved"), true, 200, "hello", ""},
      {web.url("/missing"), false, 404, "", "HTTP status 404"},
      {web.url("/big"), false, 200, "", "longer than 1000 bytes"},
      {web.url("/cut"), false, 200, "", ""},
      {"file:///etc/hostname", false, 0, "", ""},
      {"http://127.0.0.1:1/nobody-listens", false, 0, "", ""},
  };
  for (const Case& c : cases) {
    ov::HttpRequest r = request("");
    r.url = c.url;
    const ov::HttpResponse response = client.get(r);
    EXPECT_EQ(response.ok, c.ok) << c.url << ": " << response.error;
    EXPECT_EQ(response.status, c.status) << c.url;
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), c.body) << c.url;
    EXPECT_EQ(response.error.empty(), c.ok) << c.url;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << c.url << ": " << response.error;
  }
}

TEST_F(HttpClientTest, AStalledServerRunsIntoTheTimeOut) {
  ov::HttpRequest r = request("/stall");
  r.totalTimeout = 0.3;
  const ov::HttpResponse response = client.get(r);
  EXPECT_FALSE(response.ok);
  EXPECT_FALSE(response.error.empty());
  EXPECT_TRUE(response.body.empty());
}

// A quit cancels a transfer that waits on a stalled server: it ends long
// before the server would answer, and later requests are refused.
TEST_F(HttpClientTest, CancelEndsAWaitingTransferAtOnce) {
  ov::HttpResponse response;
  std::thread worker([&] { response = client.get(request("/stall")); });
  EXPECT_TRUE(web.waitForStalledRequest());
  const auto start = std::chrono::steady_clock::now();
  client.cancel();
  worker.join();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 5.0);  // the server holds its answer for a minute
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.error, "cancelled");
  EXPECT_EQ(client.get(request("/ok")).error, "cancelled");
}

// An https request follows redirects to https only: a service address that
// redirected to plain http once sent the beacon's place and user id in
// clear. A plain http request may still be redirected either way.
TEST(HttpClientRedirects, AnHttpsRequestIsNeverRedirectedToPlainHttp) {
  ovtest::LoopbackServer plain;
  ovtest::TlsLoopbackServer secure;
  ASSERT_TRUE(secure.valid());
  std::atomic<int> inClear{0};
  plain.get("/beacon", [&](const ovtest::WebRequest&) {
    ++inClear;
    return ovtest::WebAnswer::content("in clear", "text/plain");
  });
  plain.get("/to-https", [&](const ovtest::WebRequest&) { return ovtest::WebAnswer::redirect(secure.url("/ok")); });
  secure.serve("/ok", "secure", "text/plain");
  secure.get("/to-http", [&](const ovtest::WebRequest& req) {
    return ovtest::WebAnswer::redirect(plain.url("/beacon?" + req.param("q")));
  });
  secure.get("/to-https", [&](const ovtest::WebRequest&) { return ovtest::WebAnswer::redirect("/ok"); });
  struct Case {
    std::string url;
    bool ok;
    std::string body;
  };
  const Case cases[] = {
      {secure.url("/ok"), true, "secure"},
      {secure.url("/to-https"), true, "secure"},
      {secure.url("/to-http?q=lat%3D51.5%26lon%3D-0.1%26id%3D77"), false, ""},
      {plain.url("/to-https"), true, "secure"},
  };
  ov::HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ov::HttpRequest r;
    r.url = c.url;
    r.connectTimeout = 5;
    r.totalTimeout = 30;
    r.trustedCertificates = secure.certificateFile();
    const ov::HttpResponse response = client.get(r);
    EXPECT_EQ(response.ok, c.ok) << response.error;
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), c.body);
  }
  EXPECT_EQ(inClear, 0) << "nothing reached the plain server";
  // The server's certificate is trusted only where the request says so.
  ov::HttpRequest untrusted;
  untrusted.url = secure.url("/ok");
  untrusted.connectTimeout = 5;
  EXPECT_FALSE(client.get(untrusted).ok);
}
