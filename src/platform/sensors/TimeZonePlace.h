#pragma once
// Where the system's time zone is: the principal city of the zone, from
// tzdata's zone1970.tab (zone.tab for zones it folds into others), so a
// machine without a location service starts with the user's own sky.

#include <optional>
#include <string>

namespace ov {

struct TimeZonePlace {
  std::string zone;            // the zone's name ("Europe/Paris"); empty for Greenwich
  std::string name;            // the city ("Paris", "New York"); "Greenwich" for UTC and unknown zones
  double latitude = 51.4778;   // degrees, north positive
  double longitude = -0.0014;  // degrees, east positive

  // The place of the zone in TZ (a name, ":name" or a path below the zone
  // folder), or of /etc/localtime when TZ is unset or empty.
  static TimeZonePlace current();
  // The place of a zone name; Greenwich when the zone has no city.
  static TimeZonePlace forZone(const std::string& zone);
  // The place of a zone in the text of a zone table (tab-separated: country
  // codes, ISO 6709 coordinates, zone name); none when it is not listed.
  static std::optional<TimeZonePlace> inTable(const std::string& table, const std::string& zone);
  // The folder of the zone files: $TZDIR, else /usr/share/zoneinfo.
  static std::string zoneFolder();
};

}  // namespace ov
