#pragma once
// Astronomy-club events near the user (United States only), from the event
// calendar in the user default "nightSkyNetworkServer" (off when empty: the
// list says so in its window, with how to set the address). The user's place is looked up in the offline
// town list; a place outside the United States is refused before any
// request. The answer's events become records in document order (a repeated
// event id is skipped); they replace the last ones only after a whole good
// parse, then "NSNDataReady" follows on the main thread. Every failure shows
// one alert and posts "NSNerror".

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "online/OVUrlServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

// One event: the event element's attributes under "nsnEventDictKey", the
// club id under "eventClub", and each child's text under its name.
// What the feed posts, declared here as its own part of the notification
// vocabulary (core/OVNotificationName.h); its row of OVOnlineFeeds lists them.
namespace OVNotificationName {
// A whole good answer's events swapped in, on the main thread.
inline constexpr char NSNDataReady[] = "NSNDataReady";
// Any failure, after its alert, on the main thread.
inline constexpr char NSNerror[] = "NSNerror";
}  // namespace OVNotificationName

using OVNSNEventRecord = ov::Dict;

class OVNightSkyNetwork final : public OVUrlServices {
 public:
  static constexpr char kServerKey[] = "nightSkyNetworkServer";
  static constexpr char kEventDictKey[] = "nsnEventDictKey";
  static constexpr char kClubKey[] = "eventClub";
  static constexpr double kTimeoutSeconds = 18;

  static OVNightSkyNetwork& getObject();
  static void resetForTesting();

  OVNightSkyNetwork();
  ~OVNightSkyNetwork() override;

  // Whether the event service has an address (the user default holds an
  // http(s) address); without one nothing is asked.
  bool isConfigured() const { return !baseAddress().empty(); }
  // The few lines the event list shows when the service is off: that it is
  // off and how to turn it on (the key and the file it lives in).
  static std::string serviceOffText();
  // Looks the user's place up and asks for its events. With the service off
  // it posts "NSNerror" and shows nothing: the list says why.
  void loadNSN();
  // Builds the query for the current place and sky date and starts it;
  // answers the address asked ("" when off).
  std::string loadNSNForReal();
  std::vector<OVNSNEventRecord> getTopLevelArray() const;
  int getSearchRadius() const { return m_SearchRadius; }

  void connectionDidFinishLoading(const ov::UrlResult& result) override;
  void connnectionFailureErrorMessage(const std::string* message) override;

  // The events of an answer; nothing when it does not parse (tests, fuzzing).
  static std::optional<std::vector<OVNSNEventRecord>> parseEvents(const void* data, size_t size);
  // The query for a place (degrees) and a date.
  static std::string queryPath(double latitude, double longitude, int radius, int year, int month, int day);

 private:
  void handleNotifications(const ov::Notification& n);

  int m_SearchRadius = 200;
  mutable std::mutex m_Lock;
  std::vector<OVNSNEventRecord> m_TopLevelArray;
  ov::ObserverToken m_Observer;
};
