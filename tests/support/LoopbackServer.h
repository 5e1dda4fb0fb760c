#pragma once
// Web servers on the loopback interface for network tests: plain http, and
// https with a certificate for 127.0.0.1 made for the test (a client trusts it
// through the PEM file certificateFile()). A test answers GET paths (or any
// method) with a handler that reads a WebRequest and returns a WebAnswer; the server itself
// lives in LoopbackServer.cpp (library ov_test_web), so a test source compiles
// without the web server's headers. Handlers run on the server's threads, are
// set before the first request, and the server stops when it is destroyed.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ovtest {

struct WebRequest {
  std::string method;
  std::string path;
  std::string query;                               // the raw query text, after '?'
  std::multimap<std::string, std::string> params;  // decoded query values
  std::multimap<std::string, std::string> headers;
  std::string body;

  // The first value of a query parameter or header ("" when missing).
  std::string param(const std::string& name) const;
  std::string header(const std::string& name) const;
};

struct WebAnswer {
  int status = 200;
  std::string body;
  std::string type;      // the Content-Type; with an empty body and type no content is set
  std::string location;  // non-empty: a redirect (302) there
  // How the body leaves: whole (both 0); in writes of `pieceBytes` bytes with
  // chunked encoding; or `promisedBytes` announced, `body` sent, the
  // connection then closed (a cut transfer).
  size_t pieceBytes = 0;
  size_t promisedBytes = 0;

  static WebAnswer content(std::string body, std::string type) {
    WebAnswer a;
    a.body = std::move(body);
    a.type = std::move(type);
    return a;
  }
  static WebAnswer redirect(std::string to) {
    WebAnswer a;
    a.location = std::move(to);
    return a;
  }
};

using WebHandler = std::function<WebAnswer(const WebRequest&)>;

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // GET `path` answers what `handler` makes of the request.
  void get(const std::string& path, WebHandler handler);
  // GET `path` answers `body` as `type`.
  void serve(const std::string& path, std::string body, std::string type);
  // Every request of the usual methods (GET, POST, PUT, DELETE) to a
  // path matching the pattern (a regular expression) answers what `handler`
  // makes of it.
  void any(const std::string& pattern, WebHandler handler);

  std::string url(const std::string& path = "") const;
  int port() const;

  // The path answers only when released (or after a minute).
  void stall(const std::string& path);
  // Returns once a request waits on a stalled path (false after 10 s without one).
  bool waitForStalledRequest();
  void release();

  struct Impl;

 private:
  std::unique_ptr<Impl> m;
};

class TlsLoopbackServer {
 public:
  TlsLoopbackServer();
  ~TlsLoopbackServer();
  TlsLoopbackServer(const TlsLoopbackServer&) = delete;
  TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

  void get(const std::string& path, WebHandler handler);
  void serve(const std::string& path, std::string body, std::string type);

  std::string url(const std::string& path = "") const;
  const std::string& certificateFile() const;
  bool valid() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m;
};

}  // namespace ovtest
