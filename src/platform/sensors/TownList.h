#pragma once
// The built-in list of towns (GeoNames places of 15,000 people or more) and
// the nearest-town search the reverse geocoder answers with. The file layout
// is in docs/data-formats.md ("Town list").

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov {

struct Town {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  uint32_t population = 0;
  std::string name;     // UTF-8
  std::string country;  // ISO 3166 code, two letters
};

class TownList {
 public:
  // Reads a town file's bytes; nothing and a reason when they are not one.
  static std::optional<TownList> parse(const uint8_t* data, size_t size, std::string& error);
  // The built-in list "towns.dat", read once (safe from any thread). A missing
  // or damaged built-in file stops the program.
  static const TownList& builtIn();

  size_t size() const { return m_Count; }
  Town town(size_t index) const;
  // The town nearest to the position (degrees) on the sphere, within
  // `maxKilometres`; none when there is none that near.
  std::optional<Town> nearest(double latitude, double longitude, double maxKilometres = 50) const;

 private:
  struct Record {
    int32_t lat, lon;  // 1e-5 degrees
    uint32_t population, nameOffset;
    uint16_t nameLength;
    char country[2];
  };
  std::vector<Record> m_Records;  // by latitude
  std::string m_Names;
  size_t m_Count = 0;
};

}  // namespace ov
