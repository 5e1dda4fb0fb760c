#include "core/OVSupervisor.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/OVCommandManager.h"
#include "core/OVDisplayManagerLink.h"
#include "core/OVNotificationName.h"
#include "core/OVDefaultPlace.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "core/OVUtilsMisc.h"
#include "core/OVViewpointActions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Application.h"
#include "platform/media/Image.h"

namespace {

// Unix time 0 as a Julian date.
constexpr double kJDUnixEpoch = 2440587.5;
constexpr double kRadiansPerDegree = M_PI / 180.0;

struct Registry {
  std::array<OVSupervisor::Maker, static_cast<size_t>(OVSupervisor::Slot::Count)> makers;
  std::array<bool, static_cast<size_t>(OVSupervisor::Slot::Count)> emptyLogged{};
  OVSupervisor::TickAstronomy astronomy;
};

Registry& registry() {
  static Registry r;
  return r;
}

double now() { return ov::Clock::current().wallTime(); }

// The solar image is fetched at most once in this many seconds.
constexpr double kSolarImageInterval = 43200.0;
// The largest image body taken.
constexpr size_t kMaxImageBytes = 32u << 20;

// The server's address with the path after it (one "/" between).
std::string address(std::string server, const char* path) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + path;
}

// Why a downloaded body is not a JPEG of that width; empty when it is.
// Why a download must not replace the stored picture: the checks its reader
// makes (the globe's reader refuses a map cut short or of another shape and
// shows no clouds), made before the good picture is replaced. A JPEG decoder
// fills in the rows a cut-off file lacks, so the end marker is looked for.
std::string jpegProblem(const std::vector<uint8_t>& body, int width, bool map) {
  const size_t n = body.size();
  if (map && n > OVSupervisor::kMaxCloudMapBytes)
    return "larger than " + std::to_string(OVSupervisor::kMaxCloudMapBytes) + " bytes";
  if (n < 4 || body[0] != 0xFF || body[1] != 0xD8 || body[2] != 0xFF) return "not a JPEG";
  if (body[n - 2] != 0xFF || body[n - 1] != 0xD9) return "a JPEG cut off before its end";
  const std::optional<ov::Image> image = ov::Image::decode(body.data(), n);
  if (!image) return "a JPEG that cannot be decoded";
  if (image->width != width)
    return "a JPEG " + std::to_string(image->width) + " pixels wide, not " + std::to_string(width);
  if (map && image->width != 2 * image->height)
    return "a JPEG " + std::to_string(image->width) + " x " + std::to_string(image->height) +
           ", not twice as wide as high";
  return {};
}

// Today (local) at 24:00: the coming midnight.
double comingMidnight(double t) {
  ov::CalendarFields f = ov::DateTime::localFields(t);
  f.hour = 24;
  f.minute = 0;
  f.second = 0;
  return ov::DateTime::fromLocalFields(f);
}

}  // namespace

// ------------------------------------------------------------------ registry

void OVSupervisor::registerManagerMaker(Slot slot, Maker maker) {
  if (slot < Slot{} || slot >= Slot::Count) return;
  registry().makers[static_cast<size_t>(slot)] = std::move(maker);
}

const char* OVSupervisor::slotName(Slot slot) {
  switch (slot) {
    case Slot::DisplayManager: return "display manager";
    case Slot::TimeManager: return "time manager";
    case Slot::SensorManager: return "sensor manager";
    case Slot::FindManager: return "find manager";
    case Slot::SpaceflightManager: return "spaceflight manager";
    case Slot::GestureManager: return "gesture manager";
    case Slot::TestHarness: return "test harness";
    case Slot::FavoritesManager: return "favourites manager";
    case Slot::AttributedObjectsManager: return "attributed-objects manager";
    case Slot::Catalogue: return "catalogue";
    case Slot::ViewpointManager: return "viewpoint manager";
    case Slot::Count: break;
  }
  return "?";
}

void OVSupervisor::setTickAstronomy(TickAstronomy astronomy) { registry().astronomy = std::move(astronomy); }

// ------------------------------------------------------------------ instance

OVSupervisor& OVSupervisor::getObject() {
  return ov::Singleton<OVSupervisor>::get([] { return new OVSupervisor(); });
}

void OVSupervisor::resetForTesting() {
  ov::Singleton<OVSupervisor>::reset();
  registry() = Registry{};
  OVCommandManager::resetForTesting();
}

OVSupervisor::OVSupervisor() {
  m_DownloadLimits.connectTimeout = 10;
  m_DownloadLimits.totalTimeout = 120;
  m_DownloadLimits.maxBytes = kMaxImageBytes;
  m_Reachability = std::make_unique<ov::Reachability>([](bool) {
    ov::dispatchMain(
        [] { ov::NotificationCenter::defaultCenter().post(OVNotificationName::kOVReachabilityChangedNotification); });
  });
  m_Reachability->start();
}

OVSupervisor::~OVSupervisor() {
  stopClock();
  stopDownloads();
}

// ------------------------------------------------------------------ start-up

void OVSupervisor::initEverything() {
  m_StartDate = ov::Date{now()};
  // The sky's date before anything is made or drawn: until the first tick
  // the engine would still hold whatever date it had (its placeholder, or
  // an earlier start's in the same process), and a picture drawn at launch
  // would be taken for one of that date. The place comes first: the sidereal
  // time placed with the date is that of the place, and at a first start the
  // time zone's city is stored only now.
  storeDefaultPlace();
  placeSkyDate();
  stopClock();
  m_DateUpdateInterval = 0.03;
  initNotifications();
  initManagers();

  const int64_t session = OVUtilsMisc::getSessionNumber();
  // The count stops at its largest value rather than wrapping to a first launch.
  OVUtilsMisc::setSessionNumber(session < INT64_MAX ? session + 1 : session);
  if (session > 0) initAPN();
  ov::kit::Application::shared().setBadgeNumber(0);
  initDownloadables();
  initLookangle();
  finalizeSystem();
  OVPrefsManager::getObject().syncPrefs();
  OVViewpointActions::get().moveEyepointHome();
  startClock();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::doneLaunching);
}

void OVSupervisor::initNotifications() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::statusChanged, N::doubleTap, N::stopOpenGLAnimation, N::startOpenGLAnimation,
                      N::slowGLAnimation, N::timeChangedManually, N::timeChanged, N::timeToNow},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVSupervisor::initManagers() {
  Registry& r = registry();
  std::string skipped;
  for (size_t i = 0; i < r.makers.size(); ++i) {
    if (r.makers[i]) {
      r.makers[i]();
    } else if (!r.emptyLogged[i]) {
      r.emptyLogged[i] = true;
      skipped += (skipped.empty() ? "" : ", ") + std::string(slotName(static_cast<Slot>(i)));
    }
  }
  if (!skipped.empty()) OV_LOG_INFO("start-up: not in this build, so not started: %s", skipped.c_str());
  // Command URLs (an inbox message, the program's first argument) are heard from now on.
  OVCommandManager::getObject();
}

void OVSupervisor::initAPN() {
  using App = ov::kit::Application;
  App::shared().requestNotificationAuthorization(App::AuthorizationAlert | App::AuthorizationSound |
                                                 App::AuthorizationBadge);
}

void OVSupervisor::initDownloadables() {
  // After start-up, on the main queue; the transfers themselves run on the worker.
  ov::dispatchMain([] {
    OVSupervisor& s = OVSupervisor::getObject();
    s.startUpdatingSun();
    s.startUpdatingCloudmap();
  });
}

void OVSupervisor::initLookangle() {
  OVPrefs& prefs = OVPrefs::getObject();
  OVViewpointActions& view = OVViewpointActions::get();
  if (prefs.isOn(OVPrefFlag::RestoreLookAngle)) {
    // The saved direction with a 40-degree field; the compass takes over when it aims.
    double az = 0, el = 0, fov = 0;
    prefs.getInitialLookangle(az, el, fov);
    if (!prefs.isOn(OVPrefFlag::CompassAiming)) view.aimAtLookAngle(1, az, el, 40.0 * kRadiansPerDegree, false);
  } else {
    view.aimAtLookAngle(1, 0.0, 20.0 * kRadiansPerDegree, 65.0 * kRadiansPerDegree, false);
  }
}

void OVSupervisor::finalizeSystem() { OVDisplayManagerLink::finalizeDisplay(true); }

// ------------------------------------------------------------------ clock

void OVSupervisor::scheduleClock(double interval) {
  stopClock();
  m_DateUpdateTimer = ov::RunLoop::main().scheduleTimer(interval, true, [this](ov::Timer&) { updateTime(); });
  // The tick moves the sky's date and the status text, both watched by the window loop.
  m_DateUpdateTimer->setQuiet(true);
}

void OVSupervisor::startClock() { scheduleClock(m_DateUpdateInterval); }

void OVSupervisor::slowClock() { scheduleClock(1.0); }

void OVSupervisor::stopClock() {
  if (m_DateUpdateTimer) m_DateUpdateTimer->invalidate();
  m_DateUpdateTimer.reset();
}

double OVSupervisor::clockInterval() const {  // offered
  return m_DateUpdateTimer ? m_DateUpdateTimer->interval() : 0.0;
}

void OVSupervisor::formatLocalTime(double date) {
  // The text shows whole seconds: the ticks within one second share it.
  const double second = std::floor(date);
  if (second == m_LocalTimeSecond) return;
  m_LocalTimeSecond = second;
  ov::DateTime::format(date, "%x %X %Z", m_LocalTime);
  setStatusString(m_LocalTime);
}

void OVSupervisor::updateTime() {
  placeSkyDate();
  const TickAstronomy& astronomy = registry().astronomy;
  if (astronomy.updatePlanetsAndMoons) astronomy.updatePlanetsAndMoons();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::timeChanged);
}

void OVSupervisor::placeSkyDate() {
  OVPrefs& prefs = OVPrefs::getObject();
  const double t = now();
  if (!m_HaveTickDate) {
    m_TickDate = t;
    m_HaveTickDate = true;
  }
  switch (prefs.getTimeState()) {
    case OVTimeStateRealTime:
      m_TickDate = t;
      setSkyDate(ov::Date{t}, OVTimeStateRestore);
      break;
    case OVTimeStateSetTime: m_TickDate = getSkyDate().seconds; break;
    case OVTimeStateMidnight: m_TickDate = comingMidnight(t); break;
    default: break;  // the previous tick's date
  }
  formatLocalTime(m_TickDate);

  Date_str record{};
  fillDateStrGMT(record, m_TickDate);
  setSkyDateStr(record);

  m_JulianDate = m_TickDate / 86400.0 + kJDUnixEpoch;
  const TickAstronomy& astronomy = registry().astronomy;
  if (astronomy.setJulianDate) astronomy.setJulianDate(m_JulianDate);
  // The sidereal time goes in before the table is refreshed: the Moon seen
  // from the current place (parallax) reads it.
  if (astronomy.localSiderealTime) {
    float lat = 0, longt = 0;
    prefs.getLatLong(OVLocationCurrent, lat, longt, nullptr);
    setSkyLST(static_cast<float>(astronomy.localSiderealTime(record, longt)));
  }
}

void OVSupervisor::setJD(double jd) {  // offered
  const TickAstronomy& astronomy = registry().astronomy;
  if (astronomy.setJulianDate) astronomy.setJulianDate(jd);
  if (astronomy.updatePlanetsAndMoons) astronomy.updatePlanetsAndMoons();
}

void OVSupervisor::handleNotifications(const ov::Notification& notification) {
  namespace N = OVNotificationName;
  const std::string_view name = notification.name;
  if (name == N::stopOpenGLAnimation) {
    stopClock();
  } else if (name == N::slowGLAnimation) {
    slowClock();
  } else if (name == N::startOpenGLAnimation || name == N::timeToNow) {
    startClock();
  } else if (name == N::timeChangedManually) {
    updateTime();
  }
  // "statusChanged", "doubleTap" and "timeChanged" change nothing.
}

// ------------------------------------------------------------------ downloads

void OVSupervisor::setDownloadTimeouts(double connect, double total) {  // offered
  m_DownloadLimits.connectTimeout = connect;
  m_DownloadLimits.totalTimeout = total;
}

void OVSupervisor::download(const std::string& url, const std::string& file, int width, bool map,
                            std::function<void()> done) {
  if (!m_Downloads) m_Downloads = std::make_unique<ov::SerialQueue>("downloads");
  ov::HttpRequest request = m_DownloadLimits;
  request.url = url;
  const std::string path = getDocumentsFilePath(file);
  m_Downloads->async([this, request, path, file, width, map, done = std::move(done)] {
    const ov::HttpResponse response = m_Http.get(request);
    if (m_Http.isCancelled()) return;
    std::string problem = response.ok ? jpegProblem(response.body, width, map) : response.error;
    if (problem.empty() && !ov::AtomicFile::write(path, response.body.data(), response.body.size()))
      problem = "it could not be written";
    if (!problem.empty()) {
      OV_LOG_WARN("download of %s from %s dropped: %s", file.c_str(), request.url.c_str(), problem.c_str());
      return;
    }
    done();
  });
}

void OVSupervisor::startUpdatingSun() {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  const std::string server = defaults.getString(kSolarImageServerKey);
  if (server.empty()) return;
  const double start = now();
  if (auto last = defaults.get("last_soho_update"); last && last->date()) {
    const double age = start - last->date()->seconds;
    if (age > 0 && age <= kSolarImageInterval) return;
  }
  download(address(server, "/data/realtime/eit_304/512/latest.jpg"), kSolarImageFile, 512, false, [start] {
    ov::UserDefaults& d = ov::UserDefaults::standard();
    d.set("last_soho_update", ov::Date{start});
    d.synchronize();
  });
}

void OVSupervisor::startUpdatingCloudmap() {
  // "last_cloud_update" is written by a good download only.
  fetchNewCloudmap();
}

void OVSupervisor::fetchNewCloudmap() {
  const std::string server = ov::UserDefaults::standard().getString(kCloudMapServerKey);
  if (server.empty()) return;
  download(address(server, "/clouds/clouds_4096.jpg"), kCloudMapFile, 4096, true, [] {
    ov::UserDefaults& d = ov::UserDefaults::standard();
    d.set("last_cloud_update", ov::Date{now()});
    d.synchronize();
    // Its observers make GL textures: they hear it on the main thread.
    ov::dispatchMain([] { ov::NotificationCenter::defaultCenter().post(OVNotificationName::cloudmapready); });
  });
}

void OVSupervisor::stopDownloads() {
  m_Http.cancel();
  m_Downloads.reset();
}

void OVSupervisor::waitForDownloads() {  // offered
  if (m_Downloads) m_Downloads->drain();
}
