#pragma once
// The calendar dates of tests/platform/data/calendar_oracle.tsv, written by
// tools/calendar_oracle.js with astronomia's calendar (Meeus, Astronomical
// Algorithms, chapter 7: Julian before 1582 October 15, Gregorian from then,
// astronomical years), by day number since 1970-01-01; and the text the C
// library writes of such a date, so a test compares the program's text with
// the oracle's fields formatted under the same locale.

#include <clocale>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/OracleRows.h"

namespace ovtest {

struct OracleDate {
  int year = 0, month = 0, day = 0;
};

// Every day the table holds (empty when it cannot be read).
inline const std::map<int64_t, OracleDate>& calendarOracle() {
  static const std::map<int64_t, OracleDate> days = [] {
    std::map<int64_t, OracleDate> out;
    const std::filesystem::path file =
        std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "platform" / "data" / "calendar_oracle.tsv";
    for (const std::vector<std::string>& row : oracleRows(file))
      if (row.size() == 5 && row[0] == "day")
        out[std::stoll(row[1])] = {std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])};
    return out;
  }();
  return days;
}

// The oracle's date of a day number, or its day number of a date.
inline std::optional<OracleDate> oracleDate(int64_t day) {
  const auto& days = calendarOracle();
  const auto it = days.find(day);
  if (it == days.end()) return std::nullopt;
  return it->second;
}
inline std::optional<int64_t> oracleDay(int year, int month, int day) {
  for (const auto& [n, d] : calendarOracle())
    if (d.year == year && d.month == month && d.day == day) return n;
  return std::nullopt;
}

// strftime under the environment's LC_TIME of the oracle's date at a time of
// day (no weekday, no zone: patterns of the date and the time alone).
inline std::string oracleText(const OracleDate& d, const char* pattern, int hour = 12, int minute = 0) {
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = hour;
  t.tm_min = minute;
  std::setlocale(LC_TIME, "");
  char text[128];
  const size_t n = std::strftime(text, sizeof text, pattern, &t);
  return std::string(text, n);
}

}  // namespace ovtest
