#pragma once
// The base of every online feed: one service address (a user default, empty
// = off), one ov::UrlService (its own worker thread and curl handle), and the
// hooks a feed overrides. The completion hook runs on the service's worker
// with the whole result; a feed parses there into new containers and
// publishes them under its lock only after a whole good parse, then posts its
// notification on the main thread.

#include <mutex>
#include <string>

#include "platform/net/UrlService.h"

class OVUrlServices {
 public:
  // `serviceName` names the service in the log; `baseKey` is the user-default
  // key of its base address (scheme, host and any leading path).
  OVUrlServices(std::string serviceName, std::string baseKey);
  virtual ~OVUrlServices();
  OVUrlServices(const OVUrlServices&) = delete;
  OVUrlServices& operator=(const OVUrlServices&) = delete;

  // The base address, or "" when the user default is empty or not an http(s)
  // address; the first time it is off that is logged (once per service).
  std::string baseAddress() const;
  const std::string& baseKey() const { return m_BaseKey; }

  // Starts the GET of `url` on the worker; the completion hook follows there.
  // False when skipped (a fetch under way, or after quit).
  bool fetchXMLDataAsync(const std::string& url, double timeoutSeconds, const std::string& friendlyName);
  // A blocking GET: only on the worker (inside runOnWorker).
  ov::UrlResult fetchXMLDataSync(const std::string& url, double timeoutSeconds, const std::string& friendlyName);
  void runOnWorker(std::function<void()> work) { m_Service.async(std::move(work)); }

  // Hooks. The completion hook gets every ending, failures included.
  virtual void connectionDidFinishLoading(const ov::UrlResult& result) { (void)result; }
  virtual void connnectionFailureErrorMessage(const std::string* message) { (void)message; }

  std::string friendlyName() const;
  ov::UrlService& service() { return m_Service; }
  // Logs once per service when `url`, which carries the user's place or id,
  // goes out as plain http to a host off the loopback interface.
  void warnIfPlainHttp(const std::string& url);

  // Cancels every service's transfer and joins its worker (at quit).
  static void quitAll();

 protected:
  // Ends this service (quitAll calls it; a feed may first let queued work run).
  virtual void quit() { m_Service.quit(); }

 private:
  std::string m_ServiceName;
  std::string m_BaseKey;
  mutable std::mutex m_Lock;
  std::string m_FriendlyName;
  mutable bool m_OffLogged = false;
  bool m_PlainHttpLogged = false;
  ov::UrlService m_Service;  // declared last: its worker ends before the rest
};
