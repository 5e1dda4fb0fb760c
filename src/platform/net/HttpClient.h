#pragma once
// Plain HTTP(S) downloads over libcurl, for worker threads: a request waits
// for its answer on the calling thread, bounded by a connect and a total
// time-out and a size cap; cancel() from any thread ends it at once. A client
// keeps one curl handle for all its requests (so connections are reused):
// one request at a time per client.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ov {

struct HttpRequest {
  std::string url;              // http:// or https:// only
  double connectTimeout = 10;   // seconds to reach the server
  double totalTimeout = 120;    // seconds for the whole transfer
  size_t maxBytes = 64u << 20;  // a longer body is refused
  std::string userAgent = "Orvane";
  // A PEM file of the certificates to trust instead of the system's (a test's
  // own server); empty: the system's.
  std::string trustedCertificates;
  // send() only: the method ("GET" when empty), a body with its type, and
  // "user:password" for basic authentication (none when empty).
  std::string method;
  std::string body;
  std::string contentType = "application/json";
  std::string userPassword;
};

struct HttpResponse {
  bool ok = false;  // status 200 and the whole body
  long status = 0;  // HTTP status, 0 when none came
  std::vector<uint8_t> body;
  std::string error;  // why not ok
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A GET, following up to five redirects; those of an https request only
  // to https (what it sends must never travel in clear). Blocks the calling
  // thread.
  HttpResponse get(const HttpRequest& request);
  // Any method, no redirect followed; the answer is kept whatever its
  // status, and `ok` says only that a whole answer came. Blocks the calling
  // thread.
  HttpResponse send(const HttpRequest& request);
  // Ends the request in flight and refuses every later one. Any thread.
  void cancel();
  bool isCancelled() const { return m_Cancelled.load(); }

 private:
  HttpResponse perform(const HttpRequest& request, bool anyStatus);

  std::atomic<bool> m_Cancelled{false};
  std::mutex m_Lock;
  void* m_InFlight = nullptr;  // the multi handle of the request in flight
  void* m_Easy = nullptr;      // the client's curl handles, made by the first request
  void* m_Multi = nullptr;
};

}  // namespace ov
