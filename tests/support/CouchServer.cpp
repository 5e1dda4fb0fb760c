/*
 * Runs a local CouchDB-style server as a child process for tests and talks to it over HTTP on the
 * loopback address. The shared instance is started on demand, and start() returns only once the
 * server answers or has failed, leaving the cause in m_Error. Port and folder are kept over a stop
 * and a new start, while the databases live in memory and go with the process. The remaining
 * methods set up refusals and size limits or look into a document's history, and need a server
 * that is running.
 */
#include "support/CouchServer.h"

#include <netinet/in.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/net/HttpClient.h"
#include "support/TestPaths.h"

namespace ovtest {
namespace {

// The project's install, or the program ORVANE_COUCHDB_SERVER names (the
// check of the missing-server path names one that is not there).
std::string serverBinary() {
  // An empty variable counts as unset.
  if (const char* named = std::getenv("ORVANE_COUCHDB_SERVER"); named && *named) return named;
  return (std::filesystem::path(resourcesDir()).parent_path() / "tools/couchdb-server/node_modules/.bin/pouchdb-server")
      .string();
}

// Binding to port 0 lets the system pick an unused port, which getsockname then reads back. The
// result is 0 when either call fails.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace

CouchServer& CouchServer::shared() {
  static CouchServer server;
  // A server that has ended is started again on the next use. The result of start() is dropped
  // here, so the reference comes back after a failure too.
  if (!server.running()) server.start();
  return server;
}

std::string CouchServer::url() const { return "http://127.0.0.1:" + std::to_string(m_Port); }

bool CouchServer::start() {
  if (running()) return true;
  const std::string binary = serverBinary();
  // Checked before the fork, so a missing install gives a clear message instead of a child that
  // ends with code 127.
  if (::access(binary.c_str(), X_OK) != 0) {
    m_Error = "no CouchDB test server at " + binary + ": run scripts/install-deps";
    return false;
  }
  if (m_Folder.empty()) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char folder[] = "/tmp/orvane-couchdb-XXXXXX";
    if (!::mkdtemp(folder)) {
      m_Error = "no folder for the CouchDB test server";
      return false;
    }
    m_Folder = folder;
  }
  if (m_Port == 0) m_Port = freePort();
  const std::string port = std::to_string(m_Port);
  const std::string log = m_Folder + "/server.log";
  // The child leaves through _exit on failure. A normal exit would run its copies of the static
  // destructors, and the shared server's would delete the folder the parent still uses.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test binary killed takes its server along
    // The server writes its settings and log into the folder it starts in.
    if (::chdir(m_Folder.c_str()) != 0) ::_exit(126);
    // Appending keeps the log of an earlier start in the same folder.
    if (!std::freopen(log.c_str(), "a", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(126);
    ::execl(binary.c_str(), binary.c_str(), "--in-memory", "--host", "127.0.0.1", "--port", port.c_str(),
            "--no-stdout-logs", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) {
    m_Error = "the CouchDB test server could not be started";
    return false;
  }
  m_Pid = pid;
  ov::HttpClient http;
  ov::HttpRequest probe;
  probe.url = url() + "/";
  probe.connectTimeout = 1;
  probe.totalTimeout = 2;
  // Each probe is limited to 2 seconds, so the wait can overrun the 30 seconds by little more than
  // one probe.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    if (http.get(probe).ok) return true;
    int status = 0;
    // A child that has already ended is noticed at once instead of after the full wait. It is
    // reaped by this call, so m_Pid is cleared to keep stop() from signalling a number the system
    // may have reused.
    if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
      m_Pid = 0;
      m_Error = "the CouchDB test server ended at start; see " + log;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  m_Error = "the CouchDB test server did not answer on port " + port + "; see " + log;
  stop();
  return false;
}

// Asks with SIGTERM, waits up to 100 x 20 ms = 2 seconds, then kills. The child is reaped either
// way, so no zombie remains.
void CouchServer::stop() {
  if (m_Pid <= 0) return;
  ::kill(m_Pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && ::waitpid(m_Pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // If the loop already reaped the child, this returns -1 rather than 0 and no SIGKILL is sent.
  if (::waitpid(m_Pid, &status, WNOHANG) == 0) {
    ::kill(m_Pid, SIGKILL);
    ::waitpid(m_Pid, &status, 0);
  }
  m_Pid = 0;
}

// Makes the database refuse writes of one document through a validation function in a design
// document; an empty reason removes the rule. The kind becomes the key of the thrown object, as in
// {forbidden: "reason"}, and goes in unquoted, so it must be a valid JavaScript property name.
bool CouchServer::setRejection(const std::string& db, const std::string& id, const std::string& reason,
                               const std::string& kind) {
  ov::HttpClient http;
  ov::HttpRequest request;
  request.url = url() + "/" + db;
  request.method = "PUT";
  // Creates the database if needed. The answer is ignored because an existing one is refused,
  // which is fine here.
  http.send(request);
  request.url += "/_design/rules";
  request.method = "GET";
  const ov::HttpResponse current = http.send(request);
  const auto doc = nlohmann::json::parse(current.body.begin(), current.body.end(), nullptr, false);
  // CouchDB accepts a change or deletion of an existing document only with its current revision. A
  // body that isn't JSON parses to a discarded value and leaves this empty.
  const std::string rev = doc.is_object() && doc.contains("_rev") ? doc["_rev"].get<std::string>() : "";
  if (!reason.empty()) {
    // dump() quotes and escapes the id and the reason, so quotes inside them can't break the
    // function's source.
    nlohmann::json rules = {{"validate_doc_update", "function(doc) { if (doc._id === " + nlohmann::json(id).dump() +
                                                        ") throw({" + kind + ": " + nlohmann::json(reason).dump() +
                                                        "}); }"}};
    if (!rev.empty()) rules["_rev"] = rev;
    request.method = "PUT";
    request.body = rules.dump();
  } else {
    request.method = "DELETE";
    request.url += "?rev=" + rev;
  }
  const ov::HttpResponse answer = http.send(request);
  return answer.status == 200 || answer.status == 201;
}

// Zero restores the default, 4 << 30 = 4294967296 bytes. The value is sent as a JSON string, hence
// the quotes around the number.
bool CouchServer::setMaxDocumentSize(size_t bytes) {
  ov::HttpClient http;
  ov::HttpRequest request;
  request.url = url() + "/_config/couchdb/max_document_size";
  request.method = "PUT";
  // The server's default: 4 GiB.
  request.body = "\"" + std::to_string(bytes ? bytes : size_t{4} << 30) + "\"";
  return http.send(request).status == 200;
}

// Answers the first deleted revision in the document's history, or an empty string when there is
// none. A missing document or unreadable history gives a descriptive text instead, so a non-empty
// answer isn't always a revision.
std::string CouchServer::deletedRevision(const std::string& db, const std::string& id) {
  ov::HttpClient http;
  auto read = [&](const std::string& query) {
    ov::HttpRequest request;
    request.url = url() + "/" + db + "/" + id + "?" + query;
    const ov::HttpResponse answer = http.send(request);
    return nlohmann::json::parse(answer.body.begin(), answer.body.end(), nullptr, false);
  };
  const auto history = read("revs_info=true");
  if (history.is_object() && history.value("error", "") == "not_found")
    return "the document itself (" + history.value("reason", "") + ")";
  if (!history.is_object() || !history.contains("_revs_info") || !history["_revs_info"].is_array())
    return "no history of " + id;
  for (const auto& rev : history["_revs_info"]) {
    const std::string name = rev.value("rev", "");
    if (rev.value("status", "") == "deleted") return name;
    // The status alone may not show a deletion, so the revision itself is fetched and its _deleted
    // mark read.
    const auto version = read("rev=" + name);
    if (version.is_object() && version.value("_deleted", false)) return name;
  }
  return "";
}

CouchServer::~CouchServer() {
  // The server goes first, so that it no longer writes into the folder being removed. The
  // error_code form keeps a failed removal from throwing out of the destructor.
  stop();
  if (!m_Folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
  }
}

}  // namespace ovtest
