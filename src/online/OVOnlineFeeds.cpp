#include "online/OVOnlineFeeds.h"

#include <array>

#include "online/OVAllNewsSources.h"
#include "online/OVAllenTelescopeArray.h"
#include "online/OVExoplanets.h"
#include "online/OVNewsManager.h"
#include "online/OVNewsFeedParser.h"
#include "online/OVNightSkyNetwork.h"
#include "online/OVTickerView.h"
#include "online/OVUserBeacons.h"

namespace {

// clang-format off
constexpr std::array kFeeds = {
    // The camera's telescope-array status; the client is made by the first "centerSETI".
    OVOnlineFeed{"telescope array", OVAllenTelescopeArray::registerProvider,
                 [](const void* d, size_t n) { return OVAllenTelescopeArray::parseStatus(d, n) != nullptr; },
                 {OVNotificationName::ATAStatus, OVNotificationName::ATAStatusDataReady}},
    // Asked for the array's targets while it observes.
    OVOnlineFeed{"exoplanet archive", nullptr,
                 [](const void* d, size_t n) { return OVExoplanets::parseTable(d, n).has_value(); },
                 {OVNotificationName::exoplaneteDataReady}},
    // The beacon calls of start-up, the sensors and the display manager.
    OVOnlineFeed{"user beacon", OVUserBeacons::registerProvider,
                 [](const void* d, size_t n) { return OVUserBeacons::parseList(d, n).has_value(); },
                 {OVNotificationName::beaconDataReady}},
    // The display manager's club-event list.
    OVOnlineFeed{"club events", OVNewsManager::registerSlots,
                 [](const void* d, size_t n) { return OVNightSkyNetwork::parseEvents(d, n).has_value(); },
                 {OVNotificationName::NSNDataReady, OVNotificationName::NSNerror}},
    // The news ticker of the host's showTicker.
    OVOnlineFeed{"news ticker", OVTickerView::registerProvider,
                 [](const void* d, size_t n) { return OVNewsFeedParser::parse(d, n).ok; },
                 {OVNotificationName::refreshRSS}},
};
// clang-format on

}  // namespace

std::span<const OVOnlineFeed> OVOnlineFeeds::rows() { return kFeeds; }  // offered

void OVOnlineFeeds::registerAtStart() {
  for (const OVOnlineFeed& feed : kFeeds)
    if (feed.atStart) feed.atStart();
}

std::vector<std::string_view> OVOnlineFeeds::postedNames() {  // offered
  std::vector<std::string_view> names;
  for (const OVOnlineFeed& feed : kFeeds)
    for (std::string_view name : feed.posts)
      if (!name.empty()) names.push_back(name);
  return names;
}
