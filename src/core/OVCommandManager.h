#pragma once
// Applies command URLs: a message from outside (an inbox message, or the
// program's first argument) that sets the sky's clock and aims the view. The
// query arrives as the "commandURL" notification's user info (strings read as
// numbers):
//
//   year, month, day, hour, min, sec   the date to show (with a year that is
//                                      not 0; month and day then needed)
//   GMT                                1: those fields are universal time
//   class                              data type of objects to make visible
//   ra, dec                            where to aim: hours and degrees, J2000
//   fov                                read and not used
//
// Every value is checked before any is applied: a bad one is logged with its
// key and value and nothing changes. Missing keys read 0; unknown keys are
// ignored. Main thread only.

#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

class OVCommandManager {
 public:
  // A command whose values passed the checks.
  struct Command {
    std::optional<double> date;  // seconds since 1970 UTC
    int64_t dataClass = 0;
    double raHours = 0, decDegrees = 0;
    bool aims() const { return raHours != 0 || decDegrees != 0; }
  };

  static OVCommandManager& getObject();
  static void resetForTesting();

  void handleNotifications(const ov::Notification& notification);
  // Checks, then applies: the date as the kept sky date (time state 3) with
  // one clock tick; with a position, the class made visible and the main view
  // aimed there with a 20-degree field. False, with nothing changed, when a
  // value is bad.
  bool processCommand(const ov::Dict& args);
  // The checks alone; on a bad value nothing, and `error` says which.
  static std::optional<Command> parseCommand(const ov::Dict& args, std::string& error);

  ~OVCommandManager();
  OVCommandManager(const OVCommandManager&) = delete;
  OVCommandManager& operator=(const OVCommandManager&) = delete;

 private:
  OVCommandManager();
  ov::ObserverToken m_Observer;
};
