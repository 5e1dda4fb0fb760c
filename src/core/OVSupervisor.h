#pragma once
// The supervisor: starts the program (the managers in a fixed order, the
// launch count, the first look angle, the clock, "doneLaunching") and runs the
// application clock, the repeating timer whose tick moves the sky's date and
// announces "timeChanged". Main thread only.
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
#include <string>

#include "core/Date_str.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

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
  // One tick: the sky date from the time state, the shared date record, the
  // Julian date into the engine and the global state, the local sidereal
  // time, the planets-and-moons table, then "timeChanged".
  void updateTime();
  // The engine's date, the global state's and the planets-and-moons table's.
  void setJD(double jd);
  void handleNotifications(const ov::Notification& notification);

  double julianDate() const { return m_JulianDate; }
  // The last tick's sky date as local text (short date, time with zone).
  const std::string& localTime() const { return m_LocalTime; }

 private:
  OVSupervisor();
  void scheduleClock(double interval);
  void formatLocalTime(double date);

  ov::Date m_StartDate;
  ov::TimerHandle m_DateUpdateTimer;
  double m_DateUpdateInterval = 0.03;
  std::string m_LocalTime;
  double m_LocalTimeSecond = -1e300;  // the whole second m_LocalTime shows
  double m_JulianDate = 0;
  double m_TickDate = 0;  // seconds since 1970 UTC
  bool m_HaveTickDate = false;
  ov::ObserverToken m_Observer;
};
