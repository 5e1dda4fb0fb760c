#pragma once
// What the online services' tests share: a loopback server that records each
// request (path, query values, user agent) and answers with fixed bodies,
// user folders of their own, the virtual clock, and the main loop turned
// while a service's worker answers.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/OVNotificationName.h"
#include "online/OVAllenTelescopeArray.h"
#include "online/OVExoplanets.h"
#include "online/OVOnlineFeeds.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/UrlService.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "support/VirtualTime.h"

namespace onlinetest {

// A record's text under `key`, or "<absent>" when it has none.
inline std::string textOf(const ov::Dict& record, const char* key) {
  const ov::Value* v = ov::find(record, key);
  return v && v->string() ? *v->string() : "<absent>";
}

struct Request {
  std::string path;
  std::map<std::string, std::string> params;  // decoded query values
  std::string query;                          // the raw query text
  std::string userAgent;
};

class RecordingServer {
 public:
  // `path` answers `body` (status 200 unless given).
  void serve(const std::string& path, std::string body, int status = 200, const std::string& type = "text/xml") {
    server.get(path, [this, body = std::move(body), status, type](const ovtest::WebRequest& req) {
      record(req);
      ovtest::WebAnswer a = ovtest::WebAnswer::content(body, type);
      a.status = status;
      return a;
    });
  }
  // `path` answers what `answer` makes of the request.
  void serve(const std::string& path, std::function<std::string(const Request&)> answer) {
    server.get(path, [this, answer = std::move(answer)](const ovtest::WebRequest& req) {
      return ovtest::WebAnswer::content(answer(record(req)), "text/xml");
    });
  }
  std::vector<Request> requests() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
  }
  size_t count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::count_if(m_Requests.begin(), m_Requests.end(), [&](const Request& r) { return r.path == path; });
  }
  std::string url(const std::string& path = "") const { return server.url(path); }

  ovtest::LoopbackServer server;

 private:
  Request record(const ovtest::WebRequest& req) {
    Request r;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.params[k] = v;
    r.userAgent = req.header("User-Agent");
    r.query = req.query;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Requests.push_back(r);
    return r;
  }
  mutable std::mutex m_Lock;
  std::vector<Request> m_Requests;
};

// A whole good answer holding `body`.
inline ov::UrlResult answer(const std::string& body) {
  ov::UrlResult r;
  r.ok = true;
  r.status = 200;
  r.body.assign(body.begin(), body.end());
  return r;
}

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ovtest::isolateUserFolders();
    m_Clock = ovtest::startVirtualTime();
    // Every name of the vocabulary: the general ones and the feeds' own.
    std::vector<std::string> names(OVNotificationName::all.begin(), OVNotificationName::all.end());
    for (std::string_view name : OVOnlineFeeds::postedNames()) names.emplace_back(name);
    m_Observer.observe(names, [this](const ov::Notification& n) {
      std::lock_guard<std::mutex> lock(m_PostedLock);
      m_Posted.emplace_back(n.name);
    });
  }
  void TearDown() override {
    OVAllenTelescopeArray::resetForTesting();
    OVExoplanets::resetForTesting();
    OVTelescopeArrayStatus::registerProvider(nullptr);
    ov::UrlService::setTimeoutScaleForTesting(1);
    m_Observer.reset();
    ov::RunLoop::main().reset();
    ov::Clock::install(nullptr);
  }

  // Turns the main loop until `done` holds (false after 10 s of real time).
  bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      ov::RunLoop::main().runOnce();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Turns the main loop for a little while (work that should not happen).
  void settle(double seconds = 0.1) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      ov::RunLoop::main().runOnce();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void advance(double seconds) {
    m_Clock->advance(seconds);
    ov::RunLoop::main().runOnce();
  }
  bool posted(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_PostedLock);
    return std::find(m_Posted.begin(), m_Posted.end(), name) != m_Posted.end();
  }
  std::vector<std::string> postedNames() {
    std::lock_guard<std::mutex> lock(m_PostedLock);
    return m_Posted;
  }

  RecordingServer web;
  std::shared_ptr<ov::VirtualClock> m_Clock;
  ov::ObserverToken m_Observer;
  std::mutex m_PostedLock;
  std::vector<std::string> m_Posted;
};

}  // namespace onlinetest
