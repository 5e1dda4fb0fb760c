// Time zone tables (zone1970.tab, zone.tab): any text answers a place on the
// globe or none, for the zone named in its first line.

#include <cstdlib>
#include <string>

#include "platform/sensors/TimeZonePlace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string table(reinterpret_cast<const char*>(data), size);
  const std::string zone = table.substr(0, table.find('\n'));
  for (const std::string& name : {zone, std::string("Europe/Paris")}) {
    auto place = ov::TimeZonePlace::inTable(table, name);
    if (place && (place->latitude < -90 || place->latitude > 90 || place->longitude < -180 || place->longitude > 180 ||
                  place->zone != name))
      std::abort();
  }
  return 0;
}
