#pragma once
// The clock's owner: returns the sky to the present on "timeToNow" and steps
// the sky date. The sky date, the increment and the time state live in the
// global state and the preferences; the manager keeps none of its own, and is
// the one part of the astronomy engine that reads and moves them.
// Creating it also hands the astronomy engine's Sun to the global state's
// getSunRADec. Main thread only.

#include "core/Date_str.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

// ---- Now and today, as the installed clock (ov::Clock) tells them

// year..min, sec and gmt of now in GMT (getGMTDateStr of OVTime.h at now).
void getGMTDateStr(Date_str& record);
// Today's date and time to the minute: local calendar fields, or with
// `toUniversal` the fields of the same moment in GMT. sec and gmt are 0.
void getCurrentDateStr(Date_str& record, bool toUniversal);
// Today (local) at the given time of day; out-of-range values carry (hour 24
// is the coming midnight).
ov::Date makeNSDateToday(int hour, int minute, int second);

// ---- Stepping the sky date

// Moves the sky date (the kept date in time state OVTimeStateSetTime, else
// now) by `step` seconds and leaves the time state at OVTimeStateSetTime.
// Steps above 3,000,000 s are a broken invariant; the date stops at the ends
// of the years the sky can show.
void incrementNSDate(double step);

class OVTimeManager {
 public:
  // The one instance, made on first use.
  static OVTimeManager& getObject();

  void handleNotifications(const ov::Notification& notification);
  // Increment 0, time state 1 (real time), the sky date now. The sender is
  // not used.
  void setTimeToNow(const void* sender = nullptr);
  // The kept sky date (time state 3) or now, moved by the time increment; the
  // time state becomes 3. The date stays within the years the engine and the
  // date record hold (-4712 to 32767); a step beyond is cut there and logged.
  void incrementDate();

  // Tests: forget the instance (its registration ends with it).
  static void resetForTesting();

  ~OVTimeManager();
  OVTimeManager(const OVTimeManager&) = delete;
  OVTimeManager& operator=(const OVTimeManager&) = delete;

 private:
  OVTimeManager();
  ov::ObserverToken m_Observer;
};
