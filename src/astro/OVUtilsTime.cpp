// offered file: nothing in the program calls into this file yet.
#include "astro/OVUtilsTime.h"

#include "astro/OVTime.h"
#include "astro/OVTimeManager.h"

ov::Date OVUtilsTime::getTime(int hour, int minutes, int seconds) { return makeNSDateToday(hour, minutes, seconds); }

ov::Date OVUtilsTime::getDateAndTime(int year, int month, int day, int hour, int minutes, int seconds) {
  return makeNSDate(year, month, day, hour, minutes, seconds);
}
