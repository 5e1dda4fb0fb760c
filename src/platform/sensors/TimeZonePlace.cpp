/*
 * Turns a time zone into the coordinates and name of its city. The zone's name comes from TZ or
 * the /etc/localtime link; it is looked up in the zone tables, and if they lack it, a symlinked
 * zone file is followed to the name it stands for. When none of this gives a place, the answer is
 * Greenwich rather than an error.
 */
#include "platform/sensors/TimeZonePlace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ov {

namespace fs = std::filesystem;

namespace {

// One ISO 6709 coordinate of a zone table: sign, then DDMM[SS] (latitude) or
// DDDMM[SS] (longitude). Answers degrees.
std::optional<double> readCoordinate(const std::string& text, size_t degreeDigits) {
  // Only the two exact lengths pass, 5 or 7 characters for latitude and 6 or 8 for longitude, so
  // at most seven digits reach the array below.
  if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4) return std::nullopt;
  if (text[0] != '+' && text[0] != '-') return std::nullopt;
  int digits[7] = {};
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    digits[i - 1] = text[i] - '0';
  }
  double deg = 0;
  for (size_t i = 0; i < degreeDigits; ++i) deg = deg * 10 + digits[i];
  const double min = digits[degreeDigits] * 10 + digits[degreeDigits + 1];
  const double sec = text.size() > 3 + degreeDigits ? digits[degreeDigits + 2] * 10 + digits[degreeDigits + 3] : 0;
  if (min >= 60 || sec >= 60) return std::nullopt;
  const double value = deg + min / 60 + sec / 3600;
  // The sign is applied last, so it also counts when the degrees are zero: "-0014" gives -(0 +
  // 14/60), about -0.233.
  return text[0] == '-' ? -value : value;
}

// The place of `zone` in one zone table file; none when the table does not list it.
std::optional<TimeZonePlace> lookUp(const std::string& table, const std::string& zone) {
  std::ifstream in(fs::path(TimeZonePlace::zoneFolder()) / table, std::ios::binary);
  // A table that cannot be opened reads as empty text, which lists no zone, so the caller simply
  // goes on to its next source.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return TimeZonePlace::inTable(text, zone);
}

// The zone name of a path inside the zone folder; empty when it lies outside.
std::string zoneOfPath(const fs::path& path) {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(TimeZonePlace::zoneFolder(), ec);
  const fs::path relative = path.lexically_normal().lexically_relative(folder);
  if (relative.empty() || relative.native().starts_with("..")) return {};
  std::string zone = relative.generic_string();
  // Debian also keeps copies under posix/ and right/.
  for (const char* prefix : {"posix/", "right/"})
    if (zone.starts_with(prefix)) zone.erase(0, std::char_traits<char>::length(prefix));
  return zone;
}

}  // namespace

std::optional<TimeZonePlace> TimeZonePlace::inTable(const std::string& table, const std::string& zone) {
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string codes, coordinates, name;
    if (!std::getline(cells, codes, '\t') || !std::getline(cells, coordinates, '\t') ||
        !std::getline(cells, name, '\t') || name != zone || zone.empty())
      continue;
    // The search starts at 1 to pass over the latitude's own sign: "+4852+00220" splits at 5 into
    // "+4852" (48.867) and "+00220" (2.333).
    const size_t split = coordinates.find_first_of("+-", 1);
    if (split == std::string::npos) continue;
    auto lat = readCoordinate(coordinates.substr(0, split), 2);
    auto lon = readCoordinate(coordinates.substr(split), 3);
    if (!lat || !lon || *lat > 90 || *lon > 180 || *lon < -180 || *lat < -90) continue;
    TimeZonePlace place;
    place.zone = zone;
    place.latitude = *lat;
    place.longitude = *lon;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole zone name is kept.
    place.name = zone.substr(zone.rfind('/') + 1);
    for (char& c : place.name)
      if (c == '_') c = ' ';
    return place;
  }
  return std::nullopt;
}

std::string TimeZonePlace::zoneFolder() {
  const char* dir = std::getenv("TZDIR");
  return dir && *dir ? dir : "/usr/share/zoneinfo";
}

TimeZonePlace TimeZonePlace::forZone(const std::string& zone) {
  TimeZonePlace greenwich;
  greenwich.name = "Greenwich";
  // The name is appended to the zone folder further down; an absolute path would replace the
  // folder there, and ".." could climb out of it.
  if (zone.empty() || zone.find("..") != std::string::npos || zone[0] == '/') return greenwich;
  for (const char* table : {"zone1970.tab", "zone.tab"})
    if (auto place = lookUp(table, zone)) return *place;
  // A zone that is another's alias ("US/Eastern") has that one's city.
  std::error_code ec;
  const fs::path file = fs::path(zoneFolder()) / zone;
  if (fs::is_symlink(file, ec)) {
    // canonical follows the whole chain of links, matching the resolved folder zoneOfPath compares
    // with. A failure leaves the name empty and skips the second lookup.
    const fs::path target = fs::canonical(file, ec);
    const std::string name = ec ? std::string() : zoneOfPath(target);
    if (!name.empty() && name != zone)
      if (auto place = lookUp("zone1970.tab", name)) return *place;
  }
  return greenwich;
}

TimeZonePlace TimeZonePlace::current() {
  std::string tz;
  if (const char* env = std::getenv("TZ"); env && *env) {
    tz = env;
    if (tz[0] == ':') tz.erase(0, 1);
    if (!tz.empty() && tz[0] == '/') tz = zoneOfPath(tz);
  } else {
    std::error_code ec;
    // Only one link is read, and a relative target counts from /etc:
    // "../usr/share/zoneinfo/Europe/Paris" normalizes to the path below /usr. If /etc/localtime is
    // no symlink, tz stays empty and forZone answers Greenwich.
    const fs::path target = fs::read_symlink("/etc/localtime", ec);
    if (!ec) tz = zoneOfPath(target.is_absolute() ? target : fs::path("/etc") / target);
  }
  return forZone(tz);
}

}  // namespace ov
