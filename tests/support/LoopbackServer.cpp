/*
 * Runs plain and TLS web servers, each on its own thread at a free port of 127.0.0.1. A request is
 * copied into a WebRequest, handed to the test's handler, and the WebAnswer it returns is written
 * to the response by answer(). The servers already listen when their constructors return, so a
 * path has to be registered before a client asks for it. The stall calls let a test hold a request
 * open: they share a flag and a counter between the test's thread and the server's, under one
 * lock.
 */
#include "support/LoopbackServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "support/TestSupport.h"

namespace ovtest {

std::string WebRequest::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? "" : it->second;
}

std::string WebRequest::header(const std::string& name) const {
  // Header names ignore case but the map's order does not, so a find() for "content-type" would
  // miss "Content-Type"; hence the scan.
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return "";
}

namespace {

WebRequest requestOf(const httplib::Request& req) {
  WebRequest r;
  r.method = req.method;
  r.path = req.path;
  r.body = req.body;
  const size_t q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  for (const auto& [key, value] : req.params) r.params.emplace(key, value);
  for (const auto& [key, value] : req.headers) r.headers.emplace(key, value);
  return r;
}

void answer(const WebAnswer& a, httplib::Response& res) {
  // A location wins over everything else: status, body and type are then ignored.
  if (!a.location.empty()) {
    res.set_redirect(a.location);
    return;
  }
  res.status = a.status;
  if (a.pieceBytes > 0) {
    const size_t piece = a.pieceBytes;
    res.set_chunked_content_provider(a.type, [body = a.body, piece](size_t offset, httplib::DataSink& sink) {
      // The library calls this again with the offset reached so far: 10 bytes in pieces of 4 go
      // out as 4, 4 and 2, and the call at offset 10 ends the body. The body is captured by copy
      // because this runs after answer() has returned.
      if (offset >= body.size()) {
        sink.done();
        return true;
      }
      sink.write(body.data() + offset, std::min(piece, body.size() - offset));
      return true;
    });
  } else if (a.promisedBytes > 0) {
    // Announces the promised length, sends the body, then hangs up.
    res.set_content_provider(a.promisedBytes, a.type, [body = a.body](size_t offset, size_t, httplib::DataSink& sink) {
      // Returning false makes the library give up the transfer: with 100 bytes promised and a body
      // of 10, the client is left waiting for 90 when the connection closes.
      if (offset == 0 && !body.empty()) sink.write(body.data(), body.size());
      return false;
    });
  } else if (!a.body.empty() || !a.type.empty()) {
    res.set_content(a.body, a.type);
  }
}

void route(httplib::Server& server, const std::string& path, WebHandler handler) {
  server.Get(path, [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    answer(handler(requestOf(req)), res);
  });
}

// Runs `server` on a port of 127.0.0.1 on a thread of its own.
struct Runner {
  explicit Runner(httplib::Server& s) : server(s) {
    // Bound before the thread starts, so the port is known once the constructor returns. A failed
    // bind gives no positive port, and the wait below is then skipped.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() does nothing until the server's loop has started: a server
    // destroyed before then would wait in join() for ever.
    while (port > 0 && !server.is_running()) std::this_thread::yield();
  }
  ~Runner() {
    server.stop();
    thread.join();
  }
  httplib::Server& server;
  int port = 0;
  std::thread thread;
};

// A self-signed certificate for 127.0.0.1, valid from an hour ago for a day.
X509* makeCertificate(EVP_PKEY* key) {
  X509* cert = X509_new();
  // Versions count from zero: 2 means X.509 v3, which extensions need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  // Clients check an IP address against the alternative name, and CA:TRUE lets the certificate act
  // as its own trust root.
  for (const auto& [nid, value] :
       {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signed last, as the signature covers all the fields set above.
  X509_sign(cert, key, EVP_sha256());
  return cert;
}

}  // namespace

struct LoopbackServer::Impl {
  // The stall's state outlives the runner: the server stops (and its
  // threads end) before it goes.
  std::mutex lock;
  std::condition_variable stalled;
  bool released = false;
  int waiting = 0;
  httplib::Server server;
  // Declared last, so it starts on a finished server and is destroyed first, joining the thread
  // while the server still exists.
  Runner runner{server};
};

LoopbackServer::LoopbackServer() : m(std::make_unique<Impl>()) {}

LoopbackServer::~LoopbackServer() {
  // Without this, a handler still held in stall() would keep the join waiting for up to a minute.
  release();
  m.reset();
}

void LoopbackServer::get(const std::string& path, WebHandler handler) { route(m->server, path, std::move(handler)); }

void LoopbackServer::serve(const std::string& path, std::string body, std::string type) {
  get(path, [answer = WebAnswer::content(std::move(body), std::move(type))](const WebRequest&) { return answer; });
}

void LoopbackServer::any(const std::string& pattern, WebHandler handler) {
  auto route = [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    answer(handler(requestOf(req)), res);
  };
  // Each method gets its own copy of the handler, so state it captures by value is not shared
  // between GET and POST.
  m->server.Get(pattern, route);
  m->server.Post(pattern, route);
  m->server.Put(pattern, route);
  m->server.Delete(pattern, route);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m->runner.port) + path;
}

int LoopbackServer::port() const { return m->runner.port; }

void LoopbackServer::stall(const std::string& path) {
  Impl* impl = m.get();
  m->server.Get(path, [impl](const httplib::Request&, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(impl->lock);
    // Never counted down: after the first stalled request, waitForStalledRequest() returns true at
    // once.
    ++impl->waiting;
    impl->stalled.notify_all();
    // Waiting gives up the lock, so other requests and release() can get in.
    impl->stalled.wait_for(lock, std::chrono::seconds(60), [impl] { return impl->released; });
    res.set_content("late", "text/plain");
  });
}

bool LoopbackServer::waitForStalledRequest() {
  std::unique_lock<std::mutex> lock(m->lock);
  return m->stalled.wait_for(lock, std::chrono::seconds(10), [this] { return m->waiting > 0; });
}

void LoopbackServer::release() {
  std::lock_guard<std::mutex> lock(m->lock);
  // Stays set: requests to a stalled path after this are answered without waiting.
  m->released = true;
  m->stalled.notify_all();
}

// Member order matters: the key signs the certificate, the server needs both, and the runner needs
// the server. The destructor stops the runner before it frees the certificate and key.
struct TlsLoopbackServer::Impl {
  Impl() : key(EVP_EC_gen("P-256")), cert(makeCertificate(key)), server(cert, key) {
    certificateFile = makeTempDir("tls") + "/server.pem";
    if (FILE* f = std::fopen(certificateFile.c_str(), "w")) {
      PEM_write_X509(f, cert);
      std::fclose(f);
    }
  }
  ~Impl() {
    runner.reset();
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key;
  X509* cert;
  std::string certificateFile;
  httplib::SSLServer server;
  std::unique_ptr<Runner> runner = std::make_unique<Runner>(server);
};

TlsLoopbackServer::TlsLoopbackServer() : m(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
TlsLoopbackServer::~TlsLoopbackServer() = default;

void TlsLoopbackServer::get(const std::string& path, WebHandler handler) { route(m->server, path, std::move(handler)); }

void TlsLoopbackServer::serve(const std::string& path, std::string body, std::string type) {
  get(path, [answer = WebAnswer::content(std::move(body), std::move(type))](const WebRequest&) { return answer; });
}

std::string TlsLoopbackServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(m->runner->port) + path;
}

const std::string& TlsLoopbackServer::certificateFile() const { return m->certificateFile; }

bool TlsLoopbackServer::valid() const { return m->server.is_valid() && m->runner->port > 0; }

}  // namespace ovtest
