/*
 * Turns the key-value pairs of a command URL into a sky date and an aim. The commandURL
 * notification reaches processCommand, which has parseCommand check the whole input before it
 * touches any state. Parsing goes through Reader, whose helpers accept text or numbers and record
 * the first failure in the caller's error string. Applying has a fixed order: set the date, tick
 * the clock, then turn on the class and aim, because the aim depends on the sidereal time of the
 * new moment.
 */
#include "core/OVCommandManager.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/Date_str.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "core/OVUtilsMisc.h"
#include "core/OVViewpointActions.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kAimFieldOfView = 0.3490658503988659;  // 20 degrees
// The years of the sky's calendar the engine can show.
constexpr int64_t kFirstYear = -4712, kLastYear = 32767;

// The value as it may go into a log line: printable ASCII, at most 40 characters.
std::string shown(const ov::Value& value) {
  const std::string text = value.isString() ? *value.string() : value.isNumber() ? value.toString() : "(not text)";
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < 40; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Quotes and backslashes are escaped as well as control bytes, so the value cannot end its own
    // quotes in the message or break the line: a newline becomes \x0a.
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    }
  }
  if (out.size() >= 40) out += "...";
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // from_chars takes no leading plus, so "+5" is cut to "5". "+-5" keeps its plus and is refused,
  // as is a lone "+".
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

bool wholeNumber(const ov::Value& value, int64_t& out) {
  if (const std::string* text = value.string()) {
    const std::string_view s = trimmed(*text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must use up the whole text: "12abc" stops after 12 and fails, and a value too big
    // for 64 bits fails through the error code.
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty();
  }
  if (value.type() == ov::Value::Type::Integer || value.type() == ov::Value::Type::Bool) {
    out = value.toInt();
    return true;
  }
  if (value.type() == ov::Value::Type::Real) {
    const double d = value.toDouble();
    // Written as a negated comparison so NaN is refused too. Below this bound doubles hold whole
    // numbers exactly, so the cast loses nothing.
    if (!(std::fabs(d) < 9e15) || d != std::trunc(d)) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

bool decimal(const ov::Value& value, double& out) {
  if (const std::string* text = value.string()) {
    const std::string_view s = trimmed(*text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", hence the finite check.
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty() && std::isfinite(out);
  }
  if (!value.isNumber()) return false;
  out = value.toDouble();
  return std::isfinite(out);
}

// Reads the keys and their checks; the first bad value fills `error`.
class Reader {
 public:
  // Keeps references to both arguments, so it must not outlive them.
  Reader(const ov::Dict& args, std::string& error) : m_Args(args), m_Error(error) {}

  bool has(const char* key) const { return ov::find(m_Args, key) != nullptr; }

  // A whole number within [low, high]; 0 when missing.
  bool whole(const char* key, int64_t low, int64_t high, const char* what, int64_t& out) {
    // A missing key and a given 0 look alike in the result; has() tells them apart, and a missing
    // key skips the range check.
    out = 0;
    const ov::Value* v = ov::find(m_Args, key);
    if (!v) return true;
    if (!wholeNumber(*v, out)) return fail(key, *v, "not a whole number");
    if (out < low || out > high) return fail(key, *v, what);
    return true;
  }

  // A finite decimal number; 0 when missing.
  bool real(const char* key, double& out) {
    out = 0;
    const ov::Value* v = ov::find(m_Args, key);
    if (!v) return true;
    if (!decimal(*v, out)) return fail(key, *v, "not a finite decimal number");
    return true;
  }

  // Returns false so a check can report and fail in one statement.
  bool fail(const char* key, const ov::Value& value, const std::string& what) {
    m_Error = std::string("\"") + key + "\" is \"" + shown(value) + "\": " + what;
    return false;
  }
  bool fail(const std::string& what) {
    m_Error = what;
    return false;
  }

 private:
  const ov::Dict& m_Args;
  std::string& m_Error;
};

}  // namespace

OVCommandManager& OVCommandManager::getObject() {
  return ov::Singleton<OVCommandManager>::get([] { return new OVCommandManager(); });
}

void OVCommandManager::resetForTesting() { ov::Singleton<OVCommandManager>::reset(); }

OVCommandManager::OVCommandManager() {
  m_Observer.observe({OVNotificationName::commandURL}, [this](const ov::Notification& n) { handleNotifications(n); });
}

OVCommandManager::~OVCommandManager() = default;

void OVCommandManager::handleNotifications(const ov::Notification& notification) {
  if (notification.name == OVNotificationName::commandURL) processCommand(notification.info());
}

std::optional<OVCommandManager::Command> OVCommandManager::parseCommand(const ov::Dict& args, std::string& error) {
  Reader read(args, error);
  Command command;
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, gmt = 0;
  double fov = 0;
  const int64_t any = INT64_MAX;
  // The chain stops at the first failure, so the error names the first bad key in this order, not
  // in the order of the URL.
  const bool wellFormed =
      read.whole("year", kFirstYear, kLastYear, "not a year the sky can show (-4712 to 32767)", year) &&
      read.whole("month", 1, 12, "not a month (1 to 12)", month) &&
      read.whole("day", 1, 31, "not a day of a month", day) &&
      read.whole("hour", 0, 23, "not an hour (0 to 23)", hour) &&
      read.whole("min", 0, 59, "not a minute (0 to 59)", minute) &&
      read.whole("sec", 0, 59, "not a second (0 to 59)", second) && read.whole("GMT", 0, 1, "not 0 or 1", gmt) &&
      read.whole("class", INT64_MIN, any, "", command.dataClass) && read.real("ra", command.raHours) &&
      read.real("dec", command.decDegrees) && read.real("fov", fov);
  if (!wellFormed) return std::nullopt;
  if (command.raHours < 0 || command.raHours >= 24) {
    // Dereferencing the lookup holds because a missing key reads 0, which is in range; an
    // out-of-range value proves the key is there. The same goes for dec below.
    read.fail("ra", *ov::find(args, "ra"), "not a right ascension (0 to 24 hours)");
    return std::nullopt;
  }
  if (command.decDegrees < -90 || command.decDegrees > 90) {
    read.fail("dec", *ov::find(args, "dec"), "not a declination (-90 to 90 degrees)");
    return std::nullopt;
  }
  // Without a year, or with year 0, the command has no date: the other time fields were checked
  // but are dropped, and an aim may still follow.
  if (year == 0) return command;

  // A missing month or day came through the range checks as 0, so presence is tested here, before
  // daysInMonth needs a real month.
  if (!read.has("month") || !read.has("day")) {
    read.fail("a date needs a month and a day");
    return std::nullopt;
  }
  const int y = static_cast<int>(year), m = static_cast<int>(month);
  // The earlier check allows 1 to 31 for any month; 30 February passes there and fails here.
  if (day > daysInMonth(y, m)) {
    read.fail("day", *ov::find(args, "day"), "not a day of that month");
    return std::nullopt;
  }
  // The moment in universal time from the sky's calendar; a local time is
  // the same calendar day and time read in the current zone.
  const double utc = static_cast<double>(daysFromCivil(y, m, static_cast<int>(day))) * 86400.0 +
                     static_cast<double>(hour * 3600 + minute * 60 + second);
  // For local time, gmtFields gives back the fields as typed and fromLocalFields reads them in the
  // current zone: 12:00 typed two hours ahead of UTC becomes 10:00 UTC.
  double moment = gmt == 1 ? utc : ov::DateTime::fromLocalFields(ov::DateTime::gmtFields(utc));
  // The year check alone is too coarse: -4712 January 1, 06:00 UT has a valid year but lies before
  // the earliest moment, noon that day. A clamped date is refused rather than shown as another
  // one.
  if (!clampToSkyDates(moment)) {
    read.fail("the date lies outside the years the sky can show");
    return std::nullopt;
  }
  command.date = moment;
  return command;
}

bool OVCommandManager::processCommand(const ov::Dict& args) {
  std::string error;
  const std::optional<Command> command = parseCommand(args, error);
  if (!command) {
    OV_LOG_ERROR("command URL: %s; nothing was changed", error.c_str());
    return false;
  }
  // The date must be in place before the tick below, which works from it.
  if (command->date) setSkyDate(ov::Date{*command->date}, 3);
  // An aim turns the place into the horizon's angles with the sidereal time:
  // the clock ticks first, as the program's first argument comes before its
  // first tick.
  if (command->date || command->aims()) OVSupervisor::getObject().updateTime();
  if (command->date) {
    Date_str r{};
    fillDateStrGMT(r, *command->date);
    OV_LOG_INFO("command URL: the sky shows %d-%02d-%02d %02d:%02d:%02.0f UT", r.year, r.month, r.day, r.hour, r.min,
                std::floor(r.sec));
  }
  // Position 0, 0 counts as no aim, and a class given without a position turns nothing on.
  if (command->aims()) {
    OVUtilsMisc::turnOnObjectsByClass(command->dataClass);
    // Hours become degrees, then radians: 6 h is 90 degrees, about 1.5708.
    const J2000RaDec place{command->raHours * 15.0 / kDegreesPerRadian, command->decDegrees / kDegreesPerRadian};
    OVViewpointActions::get().aimAtRADec(1, place, kAimFieldOfView, false, true);
    OV_LOG_INFO("command URL: aimed at RA %.4f h, Dec %.4f deg (class %lld)", command->raHours, command->decDegrees,
                static_cast<long long>(command->dataClass));
  }
  return true;
}
