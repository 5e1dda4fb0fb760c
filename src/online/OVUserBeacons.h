#pragma once
// The user beacon: with the user's consent (flag 10) the device's place is
// registered with the beacon service in the user default "beaconServer" (off
// when empty), and the list of registered users is fetched every 600 s.
// Registration and removal run on a worker of their own (removal first, 3 s
// each), so no caller waits; the list is parsed on the list's worker into a
// new array and swapped in whole, so a reader always sees the last complete
// list.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/OVOnlineServices.h"
#include "online/OVUrlServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

// What the feed posts, declared here as its own part of the notification
// vocabulary (core/OVNotificationName.h); its row of OVOnlineFeeds lists them.
namespace OVNotificationName {
// A parsed list swapped in, on the main thread.
inline constexpr char beaconDataReady[] = "beaconDataReady";
}  // namespace OVNotificationName

using OVBeaconRecord = ov::Dict;

class OVUserBeacons final : public OVUrlServices {
 public:
  static constexpr char kServerKey[] = "beaconServer";
  static constexpr char kAppTag[] = "orvane";
  static constexpr int kMaxEntries = 300;
  static constexpr double kRefreshSeconds = 600;
  static constexpr double kListTimeout = 15;
  static constexpr double kRegisterTimeout = 3;

  // The one client; the first call makes it and starts the list updates.
  static OVUserBeacons& getObject();
  // Puts the beacon calls of the application core, the display manager and
  // the sensors (OVOnlineServices) through this client.
  static void registerProvider();
  static void resetForTesting();

  OVUserBeacons();
  ~OVUserBeacons() override;

  // Removes the user, then registers the current place (flag 10 is the
  // caller's to check). Any thread; returns at once.
  void registerUsersLocation();
  void unregisterUsersLocation();
  void startUpdate();
  void stopUpdate();
  void fetchCurrentBeaconList();
  // The last completely parsed list (empty before the first).
  std::vector<OVBeaconRecord> getDataArray() const;
  static void setRunState(int majorMode);

  void connectionDidFinishLoading(const ov::UrlResult& result) override;
  // The records of a list; nothing when it does not parse (tests, fuzzing).
  static std::optional<std::vector<OVBeaconRecord>> parseList(const void* data, size_t size);
  // The request addresses (query values encoded).
  static std::string registerPath(double latDeg, double longDeg, int64_t userID, const std::string& device);
  static std::string unregisterPath(int64_t userID);
  static std::string listPath();

  // Tests: waits until the registration worker is idle.
  void drainRegistrations() { m_Registration.drain(); }

 protected:
  void quit() override;

 private:
  void handleNotifications(const ov::Notification& n);
  void send(const std::string& path, const char* friendlyName);

  mutable std::mutex m_Lock;
  std::shared_ptr<const std::vector<OVBeaconRecord>> m_List;
  ov::TimerHandle m_BeaconTimer;
  ov::ObserverToken m_Observer;
  ov::UrlService m_Registration{"beacon registration"};
};
