/*
 * Fetches astronomy events around the user's place and keeps the latest good set for the event
 * list. The steps are chained by notifications: loadNSN looks the place up and posts the outcome,
 * and handleNotifications either starts the request through loadNSNForReal or reports a failure.
 * The answer is parsed off the main thread, stored under m_Lock and announced on the main thread.
 * Readers get a copy of the records, so they need no lock of their own.
 */
#include "online/OVNightSkyNetwork.h"

#include <cstdio>
#include <memory>
#include <set>

#include "astro/Units.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/XmlEvents.h"
#include "platform/sensors/SensorProvider.h"

namespace {

// Never destroyed at exit; tests reset it.
using NightSkyNetworkInstance = ov::Singleton<OVNightSkyNetwork, ov::AtExit::Keep>;

// Bounds on what one answer can make the parser store; text or attributes over their limit are
// left out whole, not shortened.
constexpr size_t kMaxEvents = 2000;
constexpr size_t kMaxTextLength = 4096;
constexpr size_t kMaxDescriptionLength = 65536;

constexpr char kTitle[] = "Night Sky Network";
// This text and the two below are also the keys given to ov::localized when the alert is shown, so
// changing the wording changes the lookup.
constexpr char kDefaultFailure[] = "Unable to get astronomy event info at this time. Try again later.";
constexpr char kNoLocation[] = "Unable to get location information right now";
constexpr char kNotInUS[] = "Unable to get astronomy event info for this area. Currently only US events are handled";

// Keeps no element stack: m_Current says which record the next text belongs to, and is null while
// text is to be ignored.
class EventParser final : public ov::XmlEventHandler {
 public:
  explicit EventParser(std::vector<OVNSNEventRecord>& events) : m_Events(events) {}
  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    if (name == "moonphase" || name == "holiday" || name == "eventsummary") {
      m_Current = nullptr;  // their text and what follows up to the next event belong to no event
    } else if (name == "eventclub") {
      // A club outside an accepted event is ignored.
      if (m_Current) {
        if (auto id = attributes.get("id"); id && id->size() <= kMaxTextLength)
          (*m_Current)[OVNightSkyNetwork::kClubKey] = std::string(*id);
      }
    } else if (name == "event") {
      const auto id = attributes.get("id");
      // The id is recorded by the same test that looks for it. Events without an id are not
      // compared and so are not taken for repeats.
      if ((id && !m_Seen.insert(std::string(*id)).second) || m_Events.size() >= kMaxEvents) {
        m_Current = nullptr;  // a repeated event and its content are skipped
        return;
      }
      ov::Dict attrs;
      attributes.forEach([&](std::string_view n, std::string_view v) {
        if (v.size() <= kMaxTextLength) attrs[std::string(n)] = std::string(v);
      });
      // The attributes go into a dictionary of their own, so an attribute and a child element of
      // the same name do not collide.
      m_Events.push_back(OVNSNEventRecord{{OVNightSkyNetwork::kEventDictKey, std::move(attrs)}});
      // Points into the vector, which may move its records when it grows. It is therefore set
      // again after each push_back, and nothing else may add to m_Events during the walk.
      m_Current = &m_Events.back();
    }
  }
  void text(std::string_view element, std::string_view text) override {
    if (!m_Current) return;
    const size_t cap = element == "description" ? kMaxDescriptionLength : kMaxTextLength;
    // A child element with one of the two reserved names must not overwrite the attributes or the
    // club id.
    if (text.size() > cap || element == OVNightSkyNetwork::kEventDictKey || element == OVNightSkyNetwork::kClubKey)
      return;
    (*m_Current)[std::string(element)] = std::string(text);
  }

 private:
  std::vector<OVNSNEventRecord>& m_Events;
  OVNSNEventRecord* m_Current = nullptr;
  std::set<std::string> m_Seen;
};

}  // namespace

OVNightSkyNetwork& OVNightSkyNetwork::getObject() { return NightSkyNetworkInstance::get(); }

void OVNightSkyNetwork::resetForTesting() { NightSkyNetworkInstance::reset(); }

OVNightSkyNetwork::OVNightSkyNetwork() : OVUrlServices("Astronomy-club events", kServerKey) {
  namespace N = OVNotificationName;
  // The callback uses this object, so the observation is tied to it by keeping the token as a
  // member.
  m_Observer.observe({N::fetchNSNData, N::geocoderError, N::urlConnectionError, N::notInUS},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

// Done in this destructor because the worker's callback uses m_Lock and m_TopLevelArray, which are
// destroyed right after it.
OVNightSkyNetwork::~OVNightSkyNetwork() { service().quit(); }

std::string OVNightSkyNetwork::serviceOffText() {
  // Only the sentence parts are translated; the key and the path are inserted as they are, since
  // the user has to type them exactly.
  return ov::localized("Club events are off: no event service is set.") + "\n\n" +
         ov::localized("To turn them on, write the service's web address (http or https) under the key") + " \"" +
         kServerKey + "\" " + ov::localized("in") + " " + ov::UserDefaults::standard().path() + ", " +
         ov::localized("then start Orvane again.");
}

void OVNightSkyNetwork::loadNSN() {
  if (!isConfigured()) {
    // No alert: the list shows serviceOffText in its own window.
    auto post = [] { ov::NotificationCenter::defaultCenter().post(OVNotificationName::NSNerror); };
    // Observers get the post on the main thread whichever thread called.
    if (ov::RunLoop::main().isMainThread()) {
      post();
    } else {
      ov::dispatchMain(post);
    }
    return;
  }
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(3, lat, lon, nullptr);
  // The stored place is in radians and the lookup takes degrees. The callback captures nothing and
  // answers only by posting, so it does not depend on this object.
  ov::SensorProvider::reverseGeocode(lat * kDegreesPerRadian, lon * kDegreesPerRadian,
                                     [](const std::vector<ov::Placemark>& places) {
                                       namespace N = OVNotificationName;
                                       auto& center = ov::NotificationCenter::defaultCenter();
                                       // Tested first, as front() needs an element. Only the first
                                       // place decides about the country.
                                       if (places.empty()) {
                                         center.post(N::geocoderError);
                                       } else if (places.front().country == "US") {
                                         // The town list has no postal codes: none travels.
                                         center.post(N::fetchNSNData, ov::Dict{});
                                       } else {
                                         center.post(N::notInUS);
                                       }
                                     });
}

// Longitude comes before latitude in the text, the reverse of the parameters. For 40.5, -105.25,
// 200 and 2024, 3, 5 it ends in
// "Longitude=-105.250000&Latitude=40.500000&DistRange=200&EventAfterDate=2024-3-5", with month and
// day not padded.
std::string OVNightSkyNetwork::queryPath(double latitude, double longitude, int radius, int year, int month, int day) {
  char query[192];
  std::snprintf(query, sizeof query,
                "event-calendar-xml.cfm?Longitude=%f&Latitude=%f&DistRange=%d&EventAfterDate=%d-%d-%d", longitude,
                latitude, radius, year, month, day);
  return query;
}

std::string OVNightSkyNetwork::loadNSNForReal() {
  const std::string base = baseAddress();
  // Checked again here, since this can be called without loadNSN.
  if (base.empty()) return {};
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(3, lat, lon, nullptr);
  // The search starts at the date of the displayed sky, which can differ from today.
  const Date_str* date = getSkyDateStrPtr();
  const std::string url = ov::joinUrl(base, queryPath(lat * kDegreesPerRadian, lon * kDegreesPerRadian, m_SearchRadius,
                                                      date->year, date->month, date->day));
  warnIfPlainHttp(url);
  // A request that was not started gives the same empty answer as a service that is off.
  if (!fetchXMLDataAsync(url, kTimeoutSeconds, "NightSkyNetwork")) return {};
  return url;
}

// Copies under the lock, so the caller's records stay as they are when a new answer replaces the
// stored ones.
std::vector<OVNSNEventRecord> OVNightSkyNetwork::getTopLevelArray() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_TopLevelArray;
}

// Uses no member, so it runs without the lock. An error anywhere discards all events read so far,
// while a good document without events gives an empty list.
std::optional<std::vector<OVNSNEventRecord>> OVNightSkyNetwork::parseEvents(const void* data, size_t size) {
  std::vector<OVNSNEventRecord> events;
  EventParser parser(events);
  const ov::XmlWalkResult walk = ov::walkXml(data, size, parser);
  if (!walk.ok) {
    OV_LOG_INFO("the club events do not parse: %s", walk.error.c_str());
    return std::nullopt;
  }
  return events;
}

void OVNightSkyNetwork::connectionDidFinishLoading(const ov::UrlResult& result) {
  // No answer takes the failure path too, so the list's spinner stops.
  std::optional<std::vector<OVNSNEventRecord>> events;
  // Left unset when the request failed, so both kinds of failure meet in the test below.
  if (result.ok) events = parseEvents(result.body.data(), result.body.size());
  if (!events) {
    connnectionFailureErrorMessage(nullptr);
    return;
  }
  {
    // Held only for the swap and released before the post, because an observer will call
    // getTopLevelArray, which takes the same lock.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_TopLevelArray = std::move(*events);
  }
  ov::dispatchMain([] { ov::NotificationCenter::defaultCenter().post(OVNotificationName::NSNDataReady); });
}

// Null selects the general message. Can be called from any thread, as the alert and the post are
// moved to the main thread.
void OVNightSkyNetwork::connnectionFailureErrorMessage(const std::string* message) {
  const std::string text = message ? *message : std::string(kDefaultFailure);
  // Captures its own copy of the text, because the caller's string may be gone when the block runs
  // later.
  auto show = [text] {
    OVError::alert(ov::localized(kTitle), ov::localized(text), ov::localized("Cancel"));
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::NSNerror);
  };
  if (ov::RunLoop::main().isMainThread()) {
    show();
  } else {
    ov::dispatchMain(show);
  }
}

void OVNightSkyNetwork::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  // Posted by loadNSN once the place is known to be in the United States.
  if (n.name == N::fetchNSNData) {
    loadNSNForReal();
  } else if (n.name == N::geocoderError) {
    const std::string m = kNoLocation;
    connnectionFailureErrorMessage(&m);
  } else if (n.name == N::notInUS) {
    const std::string m = kNotInUS;
    connnectionFailureErrorMessage(&m);
  }
}
