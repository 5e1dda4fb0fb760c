#include "platform/sensors/TownList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace ov {

namespace {

constexpr char kMagic[8] = {'O', 'V', 'T', 'O', 'W', 'N', 'S', '1'};
constexpr size_t kHeaderSize = 16;
constexpr size_t kRecordSize = 20;
constexpr double kEarthRadiusKm = 6371.0088;  // mean radius
constexpr double kDegree = M_PI / 180.0;

uint32_t readU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Great-circle distance in kilometres between two positions in degrees.
double distanceKm(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * kDegree, dLon = (lon2 - lon1) * kDegree;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kDegree) * std::cos(lat2 * kDegree) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace

std::optional<TownList> TownList::parse(const uint8_t* data, size_t size, std::string& error) {
  if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    error = "not a town list";
    return std::nullopt;
  }
  const uint64_t count = readU32(data + 8), nameBytes = readU32(data + 12);
  if (kHeaderSize + count * kRecordSize + nameBytes != size) {
    error = "the town list's size does not match its header";
    return std::nullopt;
  }
  TownList list;
  list.m_Count = count;
  list.m_Records.resize(count);
  const uint8_t* p = data + kHeaderSize;
  for (uint64_t i = 0; i < count; ++i, p += kRecordSize) {
    Record& r = list.m_Records[i];
    r.lat = static_cast<int32_t>(readU32(p));
    r.lon = static_cast<int32_t>(readU32(p + 4));
    r.population = readU32(p + 8);
    r.nameOffset = readU32(p + 12);
    r.nameLength = static_cast<uint16_t>(p[16] | p[17] << 8);
    r.country[0] = static_cast<char>(p[18]);
    r.country[1] = static_cast<char>(p[19]);
    if (r.lat < -9000000 || r.lat > 9000000 || r.lon < -18000000 || r.lon > 18000000) {
      error = "town " + std::to_string(i) + " lies outside the globe";
      return std::nullopt;
    }
    if (uint64_t{r.nameOffset} + r.nameLength > nameBytes) {
      error = "town " + std::to_string(i) + " names text outside the file";
      return std::nullopt;
    }
    if (i > 0 && r.lat < list.m_Records[i - 1].lat) {
      error = "the towns are not in order of latitude";
      return std::nullopt;
    }
  }
  list.m_Names.assign(reinterpret_cast<const char*>(p), nameBytes);
  return list;
}

const TownList& TownList::builtIn() {
  static std::once_flag once;
  static std::optional<TownList> list;
  std::call_once(once, [] {
    const std::string path = Paths::resourcePath("towns", "dat");
    if (path.empty()) OV_LOG_ERROR("the built-in town list towns.dat is missing");
    OV_ASSERT(!path.empty());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    list = parse(bytes.data(), bytes.size(), error);
    if (!list) OV_LOG_ERROR("the built-in town list %s is damaged: %s", path.c_str(), error.c_str());
    OV_ASSERT(list.has_value());
  });
  return *list;
}

Town TownList::town(size_t index) const {
  const Record& r = m_Records.at(index);
  Town t;
  t.latitude = r.lat / 1e5;  // divided, so 180 degrees stays 180 exactly
  t.longitude = r.lon / 1e5;
  t.population = r.population;
  t.name = m_Names.substr(r.nameOffset, r.nameLength);
  t.country.assign(r.country, 2);
  return t;
}

std::optional<Town> TownList::nearest(double latitude, double longitude, double maxKilometres) const {
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !(maxKilometres >= 0)) return std::nullopt;
  // Only towns within the distance's band of latitude can be near enough.
  const double band = maxKilometres / (kEarthRadiusKm * kDegree) + 1e-5;
  const auto low = static_cast<int32_t>(std::clamp(std::floor((latitude - band) * 1e5), -9.1e6, 9.1e6));
  const auto high = static_cast<int32_t>(std::clamp(std::ceil((latitude + band) * 1e5), -9.1e6, 9.1e6));
  auto first = std::lower_bound(m_Records.begin(), m_Records.end(), low,
                                [](const Record& r, int32_t lat) { return r.lat < lat; });
  const Record* best = nullptr;
  double bestKm = maxKilometres;
  for (auto it = first; it != m_Records.end() && it->lat <= high; ++it) {
    const double km = distanceKm(latitude, longitude, it->lat / 1e5, it->lon / 1e5);
    if (km <= bestKm) {
      bestKm = km;
      best = &*it;
    }
  }
  if (!best) return std::nullopt;
  return town(static_cast<size_t>(best - m_Records.data()));
}

}  // namespace ov
