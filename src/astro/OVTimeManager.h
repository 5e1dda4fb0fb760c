#pragma once
// Returns the sky to the present on "timeToNow" and steps the sky date by the
// stored time increment. The sky date, the increment and the time state live
// in the global state and the preferences; the manager keeps none of its own.
// Creating it also hands the astronomy engine's Sun to the global state's
// getSunRADec. Main thread only.

#include "platform/foundation/NotificationCenter.h"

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
