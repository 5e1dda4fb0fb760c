#pragma once
// The process's time zone for the life of one test case (TZ set and read
// again), the run's own put back afterwards.
//
//   TimeZoneFor tokyo("Asia/Tokyo");

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZoneFor {
 public:
  explicit TimeZoneFor(const std::string& zone) {
    if (const char* tz = std::getenv("TZ")) m_Saved = tz;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~TimeZoneFor() {
    if (m_Saved)
      setenv("TZ", m_Saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZoneFor(const TimeZoneFor&) = delete;
  TimeZoneFor& operator=(const TimeZoneFor&) = delete;

 private:
  std::optional<std::string> m_Saved;
};
