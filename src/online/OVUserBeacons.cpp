/*
 * Tells a server this user's place when sharing is on, and polls it for the list of users'
 * beacons. The list travels from the timer through fetchCurrentBeaconList and the inherited
 * service's worker to connectionDidFinishLoading, which parses it, swaps it in under m_Lock and
 * has beaconDataReady posted on the main thread. Registering and removing go through send on a
 * second worker, m_Registration, apart from the list's transfer. The core reaches the client
 * through BeaconLink, and changes of setting or mode arrive as notifications.
 */
#include "online/OVUserBeacons.h"

#include <cstdio>

#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/XmlEvents.h"
#include "skyview/OVViewpointNew.h"

namespace {

// Never destroyed at exit; tests reset it.
using UserBeaconsInstance = ov::Singleton<OVUserBeacons, ov::AtExit::Keep>;

// These two bound what a reply can make the client store: users after the first 1000 and texts
// longer than 128 bytes are dropped.
constexpr size_t kMaxUsers = 1000;
constexpr size_t kMaxTextLength = 128;

// The application core's beacon calls go to the client; the inbox's to the
// provider registered before.
class BeaconLink final : public OVOnlineServices {
 public:
  explicit BeaconLink(std::shared_ptr<OVOnlineServices> rest) : m_Rest(std::move(rest)) {}
  void addToMessageList(const ov::Dict& message) override { m_Rest->addToMessageList(message); }
  void registerUsersLocation() override {
    // Made now, the client has just registered the place (its consent is what
    // the callers checked): once is enough.
    const bool made = UserBeaconsInstance::existing() != nullptr;
    OVUserBeacons& beacons = OVUserBeacons::getObject();
    // A client that was already there registers now. One just made with sharing on has done so in
    // getObject; one just made with sharing off has not, so it registers here.
    if (made || !OVPrefs::getObject().isOn(OVPrefFlag::ShareLocationAsBeacon)) beacons.registerUsersLocation();
  }
  void startUpdate() override { OVUserBeacons::getObject().startUpdate(); }
  void stopUpdate() override { OVUserBeacons::getObject().stopUpdate(); }
  void unregisterUsersLocation() override { OVUserBeacons::getObject().unregisterUsersLocation(); }

 private:
  std::shared_ptr<OVOnlineServices> m_Rest;
};

// Turns each "user" element into one record whose keys are the names of the elements inside: a
// "lat" of 12.5 within a user becomes {"lat": 12.5}.
class ListParser final : public ov::XmlEventHandler {
 public:
  explicit ListParser(std::vector<OVBeaconRecord>& list) : m_List(list) {}
  void startElement(std::string_view name, const ov::XmlAttributes&) override {
    if (name != "user") return;
    if (m_List.size() >= kMaxUsers) {
      // Without this the texts of user 1001 would overwrite the fields of user 1000.
      m_User = nullptr;
      return;
    }
    m_List.emplace_back();
    // Points into the vector, which may move its records when it grows. That is harmless because
    // each growth is followed at once by a new pointer.
    m_User = &m_List.back();
  }
  void text(std::string_view element, std::string_view text) override {
    if (!m_User || element == "user" || element == "RESULT" || text.size() > kMaxTextLength) return;
    // Only "device" is kept as text. Any other element must be a number and is left out if it is
    // not.
    if (element == "device") {
      (*m_User)["device"] = std::string(text);
    } else if (const auto number = ov::parseXmlNumber(text)) {
      (*m_User)[std::string(element)] = static_cast<double>(static_cast<float>(*number));
    }
  }

 private:
  std::vector<OVBeaconRecord>& m_List;
  OVBeaconRecord* m_User = nullptr;
};

}  // namespace

OVUserBeacons& OVUserBeacons::getObject() {
  return UserBeaconsInstance::get([] { return std::make_unique<OVUserBeacons>(); },
                                  [](OVUserBeacons& made) {
                                    if (OVPrefs::getObject().isOn(OVPrefFlag::ShareLocationAsBeacon))
                                      made.registerUsersLocation();
                                    // The list is polled from the start whether or not the user
                                    // shares a place.
                                    made.startUpdate();
                                  });
}

void OVUserBeacons::registerProvider() {
  // The link wraps the provider current at this moment and passes inbox messages to it, so that
  // provider has to be registered first.
  OVOnlineServices::registerProvider(std::make_shared<BeaconLink>(OVOnlineServices::current()));
}

void OVUserBeacons::resetForTesting() { UserBeaconsInstance::reset(); }

OVUserBeacons::OVUserBeacons()
    : OVUrlServices("User beacons", kServerKey), m_List(std::make_shared<std::vector<OVBeaconRecord>>()) {
  m_Observer.observe({OVNotificationName::beaconStateChanged, OVNotificationName::majorModeChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

OVUserBeacons::~OVUserBeacons() {
  // Timer and workers end here, while this class's members still exist: the queued jobs use them,
  // and the base destructor would come too late.
  stopUpdate();
  m_Registration.quit();
  service().quit();
}

void OVUserBeacons::quit() {
  // A removal asked at quit still goes out (bounded by its 3 s); the list's
  // transfer ends at once.
  service().quit();
  m_Registration.drain();
  m_Registration.quit();
}

std::string OVUserBeacons::listPath() {
  return "bootstrap.php?task=fetch&maxentries=" + std::to_string(kMaxEntries) + "&app=" + kAppTag;
}

std::string OVUserBeacons::registerPath(double latDeg, double longDeg, int64_t userID, const std::string& device) {
  char place[64];
  // Two decimals make the place coarse, about a kilometre in latitude: 47.6062 is sent as 47.61.
  std::snprintf(place, sizeof place, "&lat=%.2f&long=%.2f", latDeg, longDeg);
  return std::string("bootstrap.php?task=register&app=") + kAppTag + place + "&userid=" + std::to_string(userID) +
         "&device=" + ov::encodeQueryComponent(device);
}

std::string OVUserBeacons::unregisterPath(int64_t userID) {
  return std::string("bootstrap.php?task=unregister&app=") + kAppTag + "&userid=" + std::to_string(userID);
}

// Returns once the request is queued; without a base address nothing is sent. A failed request is
// neither logged here nor tried again. The job keeps friendlyName as a bare pointer, so pass a
// string literal.
void OVUserBeacons::send(const std::string& path, const char* friendlyName) {
  const std::string base = baseAddress();
  if (base.empty()) return;
  const std::string url = ov::joinUrl(base, path);
  warnIfPlainHttp(url);
  m_Registration.async([this, url, friendlyName] {
    const ov::UrlResult r = m_Registration.fetch(url, kRegisterTimeout);
    if (r.ok) {
      OV_LOG_DEBUG("%s: done", friendlyName);
    }
  });
}

void OVUserBeacons::registerUsersLocation() {
  // The place and the id are read on the main thread (a 0 id is replaced
  // there); the requests go out on the registration worker, removal first.
  auto work = [this] {
    float lat = 0, lon = 0;
    OVPrefs::getObject().getLatLong(3, lat, lon, nullptr);
    const int64_t id = getUserID();
    send(unregisterPath(id), "unregistering user");
    // The preferences give radians and the path takes degrees: 0.5 becomes 28.65.
    send(registerPath(lat * kDegreesPerRadian, lon * kDegreesPerRadian, id, getDeviceModel()), "registering user");
  };
  // On the main thread both requests are queued before this returns. From another thread they
  // follow later, and the object must still exist then.
  if (ov::RunLoop::main().isMainThread()) {
    work();
  } else {
    ov::dispatchMain(work);
  }
}

void OVUserBeacons::unregisterUsersLocation() {
  auto work = [this] { send(unregisterPath(getUserID()), "unregistering user"); };
  if (ov::RunLoop::main().isMainThread()) {
    work();
  } else {
    ov::dispatchMain(work);
  }
}

// Stops the old timer first, so a repeated call restarts the interval instead of adding a second
// timer. The fetch at the end is there because the timer's first tick only comes after
// kRefreshSeconds.
void OVUserBeacons::startUpdate() {
  stopUpdate();
  m_BeaconTimer =
      ov::RunLoop::main().scheduleTimer(kRefreshSeconds, true, [this](ov::Timer&) { fetchCurrentBeaconList(); });
  fetchCurrentBeaconList();
}

// Can be called at any time, also twice. It ends the polling, not a transfer already under way.
void OVUserBeacons::stopUpdate() {
  if (m_BeaconTimer) m_BeaconTimer->invalidate();
  m_BeaconTimer.reset();
}

void OVUserBeacons::fetchCurrentBeaconList() {
  const std::string base = baseAddress();
  if (base.empty()) return;
  // A false return, as when the last fetch still runs, is ignored; the next tick tries again.
  fetchXMLDataAsync(ov::joinUrl(base, listPath()), kListTimeout, "Fetch user beacons");
}

// No value means broken XML, while a sound document without users gives an empty list. The caller
// keeps the old list in the first case and replaces it in the second.
std::optional<std::vector<OVBeaconRecord>> OVUserBeacons::parseList(const void* data, size_t size) {
  std::vector<OVBeaconRecord> list;
  ListParser parser(list);
  const ov::XmlWalkResult walk = ov::walkXml(data, size, parser);
  if (!walk.ok) {
    OV_LOG_INFO("the beacon list does not parse: %s", walk.error.c_str());
    return std::nullopt;
  }
  return list;
}

void OVUserBeacons::connectionDidFinishLoading(const ov::UrlResult& result) {
  if (!result.ok) return;  // the last list stays
  auto list = parseList(result.body.data(), result.body.size());
  if (!list) return;  // nothing of a broken list is kept
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Parsing is done before the lock is taken, so readers wait only for the pointer to change.
    // The notification goes out after the unlock, so its observers find the new list.
    m_List = std::make_shared<const std::vector<OVBeaconRecord>>(std::move(*list));
  }
  ov::dispatchMain([] { ov::NotificationCenter::defaultCenter().post(OVNotificationName::beaconDataReady); });
}

std::vector<OVBeaconRecord> OVUserBeacons::getDataArray() const {  // offered
  std::lock_guard<std::mutex> lock(m_Lock);
  // Hands out a copy, which a later fetch cannot change under the caller.
  return *m_List;
}

// Ignores its argument and asks the main viewpoint for the mode: spaceflight polls, any other mode
// stops. Without a viewpoint or with sharing off, polling stays as it was.
void OVUserBeacons::setRunState(int) {
  OVViewpointNew* main = getMainViewpoint();
  if (!main || !OVPrefs::getObject().isOn(OVPrefFlag::ShareLocationAsBeacon)) return;
  if (main->isSpaceflightMajorMode()) {
    getObject().startUpdate();
  } else {
    getObject().stopUpdate();
  }
}

void OVUserBeacons::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::beaconStateChanged) {
    if (OVPrefs::getObject().isOn(OVPrefFlag::ShareLocationAsBeacon)) {
      registerUsersLocation();
      startUpdate();
    } else {
      // Turning sharing off removes the user's entry but leaves the polling of the list running.
      unregisterUsersLocation();
    }
  } else if (n.name == OVNotificationName::majorModeChanged) {
    if (OVPrefs::getObject().isOn(OVPrefFlag::ShareLocationAsBeacon)) {
      setRunState(static_cast<int>(ov::getInt(n.info(), "majorMode").value_or(0)));
    }
  }
}
