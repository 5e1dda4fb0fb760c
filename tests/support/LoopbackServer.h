#pragma once
// A web server on the loopback interface for network tests (cpp-httplib; a
// test binary that includes this links PkgConfig::HTTPLIB). Handlers are set
// on `server` before the first request; stall() makes a path hold its answer
// until release() or the end of the server.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ovtest {

class LoopbackServer {
 public:
  LoopbackServer() {
    m_Port = server.bind_to_any_port("127.0.0.1");
    m_Thread = std::thread([this] { server.listen_after_bind(); });
    // stop() does nothing until the server's loop has started: a server
    // destroyed before then would wait in join() for ever.
    while (m_Port > 0 && !server.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    release();
    server.stop();
    m_Thread.join();
  }

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
  int port() const { return m_Port; }

  // The path answers only when released (or after a minute).
  void stall(const std::string& path) {
    server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_Lock);
      ++m_Waiting;
      m_Stalled.notify_all();
      m_Stalled.wait_for(lock, std::chrono::seconds(60), [this] { return m_Released; });
      res.set_content("late", "text/plain");
    });
  }
  // Returns once a request waits on a stalled path (false after 10 s without one).
  bool waitForStalledRequest() {
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Stalled.wait_for(lock, std::chrono::seconds(10), [this] { return m_Waiting > 0; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Released = true;
    m_Stalled.notify_all();
  }

  httplib::Server server;

 private:
  int m_Port = 0;
  std::thread m_Thread;
  std::mutex m_Lock;
  std::condition_variable m_Stalled;
  bool m_Released = false;
  int m_Waiting = 0;
};

}  // namespace ovtest
