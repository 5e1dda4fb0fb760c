#pragma once
// Calendar moments from fields, as a class of static functions.

#include "platform/foundation/Value.h"

class OVUtilsTime {
 public:
  // makeNSDateToday (OVTimeManager.h).
  static ov::Date getTime(int hour, int minutes, int seconds);
  static ov::Date getDateAndTime(int year, int month, int day, int hour, int minutes, int seconds);
};
