#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "CloudTestSupport.h"
#include "platform/cloud/CouchDatabase.h"
#include "support/LoopbackServer.h"

// The test sources are built together: names of their own.
namespace couchrefusal {

using namespace cloudtest;

const ZoneID kRefusalZone{"orvane"};
constexpr char kRight[] = "Basic bWU6cmlnaHQ=";  // me:right

ovtest::WebAnswer refused() {
  ovtest::WebAnswer a = ovtest::WebAnswer::content(R"({"error":"unauthorized"})", "application/json");
  a.status = 401;
  return a;
}

// The user's keyring: the wrong password until the user stores the right one.
struct Keyring {
  std::atomic<int> asked{0};
  std::atomic<bool> mended{false};
  CouchDatabase::PasswordSource source() {
    return [this](const std::string&, const std::string&) {
      ++asked;
      return std::optional<std::string>(mended ? "right" : "wrong");
    };
  }
};

// A refused request has the password read again before the next one: the
// password the user mended meanwhile is sent, without a new connection.
TEST(CouchRefusal, ThePasswordIsReadAgainAfterARefusal) {
  ovtest::LoopbackServer server;
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  server.get(db + "/_local/orvane-instance", [](const ovtest::WebRequest& r) {
    if (r.header("Authorization") != kRight) return refused();
    return ovtest::WebAnswer::content(R"({"_id":"_local/orvane-instance","instance":"abc"})", "application/json");
  });
  server.serve(db + "/_changes", R"({"results":[],"last_seq":0})", "application/json");
  Keyring keyring;
  CouchDatabase cloud(server.url(), "me", keyring.source());
  EXPECT_EQ(fetchPage(cloud, kRefusalZone, std::nullopt).error.code, kNotAuthenticated);
  keyring.mended = true;
  EXPECT_FALSE(fetchPage(cloud, kRefusalZone, std::nullopt).error);
  EXPECT_EQ(keyring.asked.load(), 2);
  // Accepted: not read again.
  EXPECT_FALSE(fetchPage(cloud, kRefusalZone, std::nullopt).error);
  EXPECT_EQ(keyring.asked.load(), 2);
}

// The live change's worker reads the password again after a refusal too,
// and tells the flow of the refusal (whose fetch then tells the user).
TEST(CouchRefusal, TheLiveChangeReadsThePasswordAgainAfterARefusal) {
  ovtest::LoopbackServer server;
  const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
  std::atomic<int> refusals{0}, accepted{0};
  // The worker first asks where the feed stands (the database's identity and
  // sequence), then polls the changes: every one of them checks the password.
  auto answer = [&](const char* body) {
    return [&, body](const ovtest::WebRequest& r) {
      if (r.header("Authorization") != kRight) {
        ++refusals;
        return refused();
      }
      ++accepted;
      // Nothing new: the worker asks again (a moment later, so that it does not spin).
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return ovtest::WebAnswer::content(body, "application/json");
    };
  };
  server.get(db + "/_local/orvane-instance", answer(R"({"_id":"_local/orvane-instance","instance":"abc"})"));
  server.get(db, answer(R"({"db_name":"x","update_seq":"7"})"));
  server.get(db + "/_changes", answer(R"({"results":[],"last_seq":"7"})"));
  Keyring keyring;
  CouchDatabase cloud(server.url(), "me", keyring.source());
  std::atomic<int> told{0};
  cloud.subscribe(kRefusalZone, [&] { ++told; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (refusals == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(refusals.load(), 0);
  keyring.mended = true;
  while (accepted == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  cloud.subscribe(kRefusalZone, nullptr);
  EXPECT_GT(accepted.load(), 0) << "the mended password never reached the server";
  EXPECT_GT(told.load(), 0) << "the refusal was not passed on";
}

}  // namespace couchrefusal
