#pragma once
// The built-in place file "towns.dat": GeoNames places of 15,000 people or
// more and the major observatories, with their display names, search keys,
// time zones and regions. The reverse geocoder answers the nearest town; the
// city chooser lists and searches every place. The layout is in
// docs/data-formats.md ("Town list").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The regions of the place file, by their numbers in it.
enum class PlaceRegion : uint8_t { Africa, Asia, Europe, NorthAmerica, Pacific, SouthAmerica, Antarctica };
constexpr int kPlaceRegionCount = 7;
// The region's English name ("North America"); "Pacific" for Oceania.
const char* placeRegionName(PlaceRegion region);

struct Town {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  uint32_t population = 0;
  std::string name;         // UTF-8
  std::string country;      // ISO 3166 code, two letters
  std::string displayName;  // "Córdoba, AR"; "Springfield, IL, US" where a name repeats in a country
  std::string zone;         // IANA time zone ("America/Argentina/Cordoba")
  PlaceRegion region = PlaceRegion::Europe;
  bool observatory = false;  // a major observatory, not a town
};

class TownList {
 public:
  // Reads a place file's bytes; nothing and a reason when they are not one.
  static std::optional<TownList> parse(const uint8_t* data, size_t size, std::string& error);
  // The built-in list "towns.dat", read once (safe from any thread). A missing
  // or damaged built-in file stops the program.
  static const TownList& builtIn();
  // A file's bytes in one read; empty when it cannot be read.
  static std::vector<uint8_t> readFile(const std::string& path);

  size_t size() const { return m_Records.size(); }
  Town town(size_t index) const;
  // Allocation-free views of one place's fields.
  std::string_view displayName(size_t index) const;
  std::string_view searchKey(size_t index) const;
  PlaceRegion region(size_t index) const { return static_cast<PlaceRegion>(m_Records[index].region); }
  bool isObservatory(size_t index) const { return m_Records[index].kind != 0; }

  // The town nearest to the position (degrees) on the sphere, within
  // `maxKilometres`; none when there is none that near. Observatories are not towns.
  std::optional<Town> nearest(double latitude, double longitude, double maxKilometres = 50) const;

  // A query spelled as the search keys are: lower case, accents dropped,
  // punctuation a space, words separated by one space ("São  Pa" → "sao pa").
  void foldQuery(std::string_view query, std::string& out) const;
  // Whether every word of a folded query starts a word of the place's key, in
  // order ("sao pa" matches "sao paulo br"); an empty query matches all.
  bool matches(size_t index, std::string_view foldedQuery) const;
  // The places of `candidates` (or of all places when it is null) that match,
  // in their order, into `out` (cleared first).
  void filter(std::string_view foldedQuery, const std::vector<uint32_t>* candidates, std::vector<uint32_t>& out) const;

 private:
  struct Record {
    int32_t lat, lon;  // 1e-5 degrees
    uint32_t population;
    uint32_t nameOffset, displayOffset, keyOffset, zoneOffset;
    uint16_t nameLength, displayLength, keyLength, zoneLength;
    char country[2];
    uint8_t region, kind;
  };
  struct Fold {
    uint32_t codePoint, offset, length;
  };
  std::string_view text(uint32_t offset, uint32_t length) const { return {m_Text.data() + offset, length}; }
  std::vector<Record> m_Records;  // by latitude
  std::vector<Fold> m_Folds;      // by code point
  std::string m_Text;
};

}  // namespace ov
