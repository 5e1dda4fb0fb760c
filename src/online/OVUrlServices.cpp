/*
 * Keeps a process-wide list of the live feed services and gives each its base address, its fetch
 * calls and its log lines that appear once. Constructors add to the list and destructors take out,
 * so quitAll can end the services still alive. The registry has a lock of its own, apart from each
 * service's m_Lock, which guards the friendly name and the log flags.
 */
#include "online/OVUrlServices.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Made at first use, so a service built during static initialisation already finds the lock and
// the list.
std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}
std::vector<OVUrlServices*>& registry() {
  static std::vector<OVUrlServices*> services;
  return services;
}

}  // namespace

OVUrlServices::OVUrlServices(std::string serviceName, std::string baseKey)
    : m_ServiceName(std::move(serviceName)), m_BaseKey(std::move(baseKey)), m_Service(m_ServiceName) {
  std::lock_guard<std::mutex> lock(registryLock());
  registry().push_back(this);
}

OVUrlServices::~OVUrlServices() {
  {
    // Taken off the list first, so a later quitAll no longer finds this service.
    std::lock_guard<std::mutex> lock(registryLock());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  // The derived part is already gone here, so a feed's own quit() cannot run; a feed with more to
  // end does that in its own destructor.
  m_Service.quit();
}

void OVUrlServices::quitAll() {
  std::vector<OVUrlServices*> services;
  {
    std::lock_guard<std::mutex> lock(registryLock());
    // Works on a copy so that the lock is not held while workers are joined. The services must
    // stay alive until the loop below ends.
    services = registry();
  }
  for (OVUrlServices* s : services) s->quit();
}

std::string OVUrlServices::baseAddress() const {
  // Read on each call, so a changed default counts from the next request.
  const std::string base = ov::UserDefaults::standard().getString(m_BaseKey);
  if (!base.empty() && ov::isWebAddress(base)) return base;
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_OffLogged) {
    m_OffLogged = true;
    OV_LOG_INFO("%s is off: the user default \"%s\" holds no http(s) address", m_ServiceName.c_str(),
                m_BaseKey.c_str());
  }
  return {};
}

bool OVUrlServices::fetchXMLDataAsync(const std::string& url, double timeoutSeconds, const std::string& friendlyName) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_FriendlyName = friendlyName;
  }
  return m_Service.fetchAsync(url, timeoutSeconds,
                              [this](ov::UrlResult& result) { connectionDidFinishLoading(result); });
}

ov::UrlResult OVUrlServices::fetchXMLDataSync(const std::string& url, double timeoutSeconds,  // offered
                                              const std::string& friendlyName) {
  ov::UrlResult result = m_Service.fetch(url, timeoutSeconds);
  // The name changes only after a good fetch here, while the asynchronous call sets it before
  // starting.
  if (result.ok) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_FriendlyName = friendlyName;
  }
  return result;
}

std::string OVUrlServices::friendlyName() const {  // offered
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_FriendlyName;
}

void OVUrlServices::warnIfPlainHttp(const std::string& url) {
  if (!ov::isPlainHttpOffLoopback(url)) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_PlainHttpLogged) return;
  m_PlainHttpLogged = true;
  OV_LOG_WARN("%s sends the user's place or id over plain http (\"%s\"); an https address keeps it private",
              m_ServiceName.c_str(), m_BaseKey.c_str());
}
