#pragma once
// The date and time wheels of the date and time chooser, without the
// screen: which rows show a moment, what turning a wheel makes of the
// moment, and how the civil time the wheels show (in the machine's zone, TZ)
// becomes a moment. A civil time a clock change skips is read as the time
// after the jump (02:30 on the spring-forward night → 03:30); one it repeats
// is read as the earlier moment (docs/architecture.md, "Local time").

#include <array>
#include <string>

#include "core/Date_str.h"

namespace OVDateTimeWheels {

constexpr int kBaseYear = 1600;
constexpr int kLastYear = 2599;
constexpr int kMonthRows = 48, kDayRows = 1460, kYearRows = 1000;
constexpr int kHourRows = 48, kMinuteRows = 240, kAMPMRows = 2;
constexpr float kRowHeight = 40;

// The six selected rows: date wheel month, day, year; time wheel hour, minute, AM/PM.
using Rows = std::array<int, 6>;
enum Component { Month, Day, Year, Hour, Minute, AMPM };

bool isLeapYear(int year);  // Gregorian
int daysInMonth(int year, int month);

// The rows showing a local record (month row in the third cycle, as the
// screen selects them); `amPM` is the AM/PM row to keep in 24-hour mode.
Rows rowsFor(const Date_str& local, bool twentyFourHour, int amPM);
// Whether the year wheel can show the record's year.
bool yearOnWheel(const Date_str& local);

// Turning a wheel: the record the rows make from `current`. The day is taken
// only when the date wheel turned and the day exists in that month (else the
// record's day stays); the hour follows AM/PM in 12-hour mode; seconds 0.
Date_str turned(const Date_str& current, const Rows& rows, bool dateWheelTurned, bool twentyFourHour);

// The moment (seconds since 1970 UTC) of a local civil record in the
// machine's zone, with the offset that holds at that moment.
double momentOfLocal(const Date_str& local);
// The local civil record of a moment (year..sec; gmt as hours of the day).
Date_str localRecordOf(double unixSeconds);

// The labels: the Julian date (UT) of the local record's moment "%.5lf",
// and the whole days since 0 January of its year "%d".
std::string julianDateLabel(const Date_str& local);
std::string dayOfYearLabel(const Date_str& local);

// Row titles: the 12-hour wheel shows 12 for 0; minutes "%02d".
std::string hourTitle(int row, bool twentyFourHour);
std::string minuteTitle(int row);

}  // namespace OVDateTimeWheels
