#pragma once
// One online service's fetches: a serial worker thread of its own with one
// HTTP client (one curl handle), so the main thread never waits on the
// network. A GET goes out only for http(s) addresses, carries the user agent
// "OV_USERAGENT", is bounded by its time-out and a 4 MB body cap, and counts
// as data only with status 200 and the whole body; nothing is cached. A fetch
// asked for while the service's last one is still queued or running is
// skipped. quit() (and the destructor) cancels the transfer in flight, drops
// what is queued and joins the worker.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace ov {

struct UrlResult {
  bool ok = false;            // status 200 and the whole body, under the cap
  long status = 0;            // HTTP status, 0 when none came
  std::vector<uint8_t> body;  // empty unless ok
  std::string error;          // why not ok
};

class UrlService {
 public:
  static constexpr size_t kMaxBodyBytes = 4u << 20;
  static constexpr const char* kUserAgent = "OV_USERAGENT";

  explicit UrlService(std::string name);
  ~UrlService();
  UrlService(const UrlService&) = delete;
  UrlService& operator=(const UrlService&) = delete;

  // Queues a GET; `done` runs on the worker with the result (not after a
  // quit). Answers false, and logs, when the fetch is skipped because the
  // last one has not finished, or after a quit.
  bool fetchAsync(std::string url, double timeoutSeconds, std::function<void(UrlResult&)> done);
  // Queues work for the worker, after what is queued (a sequence of requests
  // made with fetch()). Dropped after a quit.
  void async(std::function<void()> work);
  // The GET itself, blocking: only on the worker (inside async or done).
  UrlResult fetch(const std::string& url, double timeoutSeconds);

  void quit();
  bool isQuitting() const { return m_Quit.load(); }
  // Whether a fetchAsync is queued or running.
  bool isBusy() const { return m_Busy.load(); }
  const std::string& name() const { return m_Name; }

  // Tests: waits until the worker has nothing left to do.
  void drain();
  // Tests: every time-out is multiplied by `scale` (1 restores them).
  static void setTimeoutScaleForTesting(double scale);

 private:
  std::string m_Name;
  HttpClient m_Client;
  std::atomic<bool> m_Quit{false};
  std::atomic<bool> m_Busy{false};
  std::unique_ptr<SerialQueue> m_Worker;  // declared last: joined first
};

// Whether `url` is an http or https address (the only kinds a service asks).
bool isWebAddress(const std::string& url);
// `base` and `path` joined by exactly one "/".
std::string joinUrl(const std::string& base, const std::string& path);
// Percent-encodes everything outside the unreserved characters
// [A-Za-z0-9-._~], so the text is one query value whatever it holds.
std::string encodeQueryComponent(std::string_view text);
// Whether the address is plain http to a host other than the loopback one.
bool isPlainHttpOffLoopback(const std::string& url);

}  // namespace ov
