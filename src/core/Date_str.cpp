#include "core/Date_str.h"

#include "platform/foundation/DateTime.h"

void fillDateStrGMT(Date_str& record, double unixSeconds) {
  ov::CalendarFields f = ov::DateTime::gmtFields(unixSeconds);
  record.year = static_cast<int16_t>(f.year);
  record.month = static_cast<int16_t>(f.month);
  record.day = static_cast<int16_t>(f.day);
  record.hour = static_cast<int16_t>(f.hour);
  record.min = static_cast<int16_t>(f.minute);
  record.sec = f.second;
  record.gmt = record.sec / 3600.0 + (record.min / 60.0 + record.hour);
}
