#pragma once
// The supervisor: starts the program (the managers in a fixed order, the
// launch count, the two image downloads, the first look angle, the clock,
// "doneLaunching"), runs the application clock, the repeating timer whose
// tick moves the sky's date and announces "timeChanged", and keeps the
// network reachability monitor. Main thread only, but for the download
// worker it owns.
//
// The managers live in the subsystems above this one. Each has a creation
// slot here, filled before initEverything runs by whoever may link the
// manager's library (the program shell registers them all at start):
//
//   OVSupervisor::registerManagerMaker(OVSupervisor::Slot::TimeManager,
//                                      [] { OVTimeManager::getObject(); });
//
// initEverything calls the makers in slot order; an empty slot is skipped
// and logged once. The tick's astronomy (the engine's date, the
// planets-and-moons table, the sidereal time) is plugged in the same way
// with setTickAstronomy.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Date_str.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

class OVSupervisor {
 public:
  // The creation slots, in the order the managers are made.
  enum class Slot : int {
    DisplayManager,
    TimeManager,
    SensorManager,
    FindManager,
    SpaceflightManager,
    GestureManager,
    TestHarness,
    FavoritesManager,
    AttributedObjectsManager,
    Catalogue,  // the catalogue database over "OV_CONSOLIDATED_DATA.sql"
    ViewpointManager,
    Count
  };
  using Maker = std::function<void()>;
  // Fills (or, with an empty function, empties) a creation slot.
  static void registerManagerMaker(Slot slot, Maker maker);
  static const char* slotName(Slot slot);

  // What a tick asks of the astronomy engine and the catalogue.
  struct TickAstronomy {
    std::function<void(double jd)> setJulianDate;  // the engine's current Julian date (UT)
    std::function<void()> updatePlanetsAndMoons;   // refresh of the planets-and-moons table
    // Local sidereal time (radians) of the record's date and time for a
    // longitude in radians, east positive.
    std::function<double(const Date_str& record, double longitude)> localSiderealTime;
  };
  static void setTickAstronomy(TickAstronomy astronomy);

  static OVSupervisor& getObject();
  // Tests: forget the instance (its clock stops), the makers, the astronomy
  // and the command manager it made.
  static void resetForTesting();

  ~OVSupervisor();
  OVSupervisor(const OVSupervisor&) = delete;
  OVSupervisor& operator=(const OVSupervisor&) = delete;

  // ---- Start-up (once per process)
  void initEverything();
  void initNotifications();
  void initManagers();
  void initAPN();
  void initDownloadables();
  void initLookangle();
  void finalizeSystem();
  ov::Date startDate() const { return m_StartDate; }

  // ---- Clock
  // Each stops the running timer first, so at most one runs.
  void startClock();  // every m_DateUpdateInterval (0.03 s)
  void slowClock();   // every second
  void stopClock();
  bool isClockRunning() const { return m_DateUpdateTimer != nullptr; }
  // Seconds between ticks of the running timer (0 when stopped).
  double clockInterval() const;
  // One tick: placeSkyDate, then the planets-and-moons table, then "timeChanged".
  void updateTime();
  // The sky date from the time state, the shared date record, the Julian
  // date into the engine (the sky's one date) and the local sidereal time.
  void placeSkyDate();
  // The engine's date and the planets-and-moons table's.
  void setJD(double jd);
  void handleNotifications(const ov::Notification& notification);

  // ---- Downloads
  // The two image servers are user defaults, empty (no download) unless the
  // user sets them. The files land in the documents folder, each replaced
  // only by a picture its reader takes: a whole JPEG (to its end marker) of
  // the width it must have; the cloud map twice as wide as high and at most
  // kMaxCloudMapBytes.
  static constexpr char kSolarImageServerKey[] = "solarImageServer";
  static constexpr char kCloudMapServerKey[] = "cloudMapServer";
  static constexpr char kSolarImageFile[] = "soho_latest_512.jpg";
  static constexpr char kCloudMapFile[] = "clouds_4096.jpg";
  static constexpr size_t kMaxCloudMapBytes = 16u << 20;
  // The solar image, unless one came less than 12 hours ago.
  void startUpdatingSun();
  // The cloud map, at every launch; "cloudmapready" follows on the main thread.
  void startUpdatingCloudmap();
  void fetchNewCloudmap();
  // Time-outs of each download in seconds (tests shorten them).
  void setDownloadTimeouts(double connect, double total);
  // Ends the transfers and waits for the worker (at quit; later downloads
  // are refused).
  void stopDownloads();
  // Waits until the downloads queued so far are done (tests).
  void waitForDownloads();

  // ---- Network: the reachability monitor the cloud synchronisation reads;
  // a change is posted as "kOVReachabilityChangedNotification" on the main thread.
  ov::Reachability& reachability() { return *m_Reachability; }

  double julianDate() const { return m_JulianDate; }
  // The last tick's sky date as local text (short date, time with zone).
  const std::string& localTime() const { return m_LocalTime; }

 private:
  OVSupervisor();
  void scheduleClock(double interval);
  void formatLocalTime(double date);
  // Queues one download of `url` into the documents file `file` when the
  // body is a JPEG `width` pixels wide; `done` then runs on the worker.
  // `map`: the picture is a map of the globe, twice as wide as high.
  void download(const std::string& url, const std::string& file, int width, bool map, std::function<void()> done);

  ov::Date m_StartDate;
  ov::TimerHandle m_DateUpdateTimer;
  double m_DateUpdateInterval = 0.03;
  std::string m_LocalTime;
  double m_LocalTimeSecond = -1e300;  // the whole second m_LocalTime shows
  double m_JulianDate = 0;
  double m_TickDate = 0;  // seconds since 1970 UTC
  bool m_HaveTickDate = false;
  ov::ObserverToken m_Observer;
  std::unique_ptr<ov::Reachability> m_Reachability;
  ov::HttpRequest m_DownloadLimits;
  ov::HttpClient m_Http;
  std::unique_ptr<ov::SerialQueue> m_Downloads;
};
