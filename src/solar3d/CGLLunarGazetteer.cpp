// offered file: a developer import run by hand; the catalogue ships the features it makes.
// The developer import of a lunar gazetteer text into the catalogue's
// SurfaceFeatures table (a part of CGLSurfaceFeatures kept apart from its
// drawing). The format: one feature a line, fixed columns (0-based)
//   0-31 name, 32-36 latitude ("S" south), 38-43 longitude ("W" west),
//   46-51 diameter in km, 52 on the Latin descriptor;
// tools/make_lunar_gazetteer.py writes it from the USGS gazetteer.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "catalogue/OVDatabaseManager.h"
#include "platform/foundation/Log.h"
#include "solar3d/CGLSurfaceFeatures.h"

namespace {

constexpr size_t kMaxLineRead = 99;
constexpr size_t kMinLine = 58;
constexpr int64_t kMoon = 101;

struct DescriptorType {
  const char* word;
  int type, subtype;
  const char* english;
};

// Tested in this order; the first word the descriptor contains decides.
constexpr DescriptorType kDescriptors[] = {
    {"Crater", 1, 0, ""},           {"Catena", 9, 0, "Catena "},    {"Dorsa", 6, 0, " Ridges"},
    {"Dorsum", 6, 0, " Ridge"},     {"Lacus", 7, 5, "Lake of "},    {"Mare", 7, 1, "Sea of "},
    {"Palus", 7, 3, "Marsh of "},   {"Sinus", 7, 6, "Bay of "},     {"Rimae", 4, 0, " Rilles"},
    {"Rima", 4, 0, " Rille"},       {"Oceanus", 7, 2, "Ocean of "}, {"Mons", 10, 0, " Mountain"},
    {"Montes", 3, 0, " Mountains"}, {"Vallis", 8, 0, " Valley"},    {"Rupes", 11, 0, " Scarp"},
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number field: a decimal number with at most one hemisphere letter before
// or after it; `negative` makes the value negative.
bool readNumber(std::string_view field, char negative, char positive, double& value) {
  field = trim(field);
  bool south = false;
  if (negative) {
    if (!field.empty() && (field.back() == negative || field.back() == positive)) {
      south = field.back() == negative;
      field = trim(field.substr(0, field.size() - 1));
    } else if (!field.empty() && (field.front() == negative || field.front() == positive)) {
      south = field.front() == negative;
      field = trim(field.substr(1));
    }
  }
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
  if (south) value = -std::fabs(value);
  return true;
}

double round(double v, double scale) { return std::round(v * scale) / scale; }

}  // namespace

std::string CGLSurfaceFeatures::getFeatureType(std::string_view descriptor, int& type, int& subType) {
  for (const DescriptorType& d : kDescriptors)
    if (descriptor.find(d.word) != std::string_view::npos) {
      type = d.type;
      subType = d.subtype;
      return d.english;
    }
  type = 0;
  subType = 0;
  return "Unknown";
}

bool CGLSurfaceFeatures::readGazetteerLine(std::string_view line, CGLGazetteerLine& out) {
  if (line.size() > kMaxLineRead) line = line.substr(0, kMaxLineRead);
  if (line.size() < kMinLine) return false;
  if (!readNumber(line.substr(32, 5), 'S', 'N', out.latitude) ||
      !readNumber(line.substr(38, 6), 'W', 'E', out.longitude) || !readNumber(line.substr(46, 6), 0, 0, out.diameter))
    return false;
  out.name = std::string(trim(line.substr(0, 32)));
  out.descriptor = std::string(trim(line.substr(52)));
  return true;
}

int CGLSurfaceFeatures::compileLunarFeatureList(const std::string& gazetteerPath, OVDatabaseManager& catalogue) {
  std::ifstream in(gazetteerPath, std::ios::binary);
  if (!in) {
    OV_LOG_ERROR("gazetteer: %s cannot be read", gazetteerPath.c_str());
    return 0;
  }
  static const std::string kInsert =
      "INSERT INTO SurfaceFeatures (name, englishName, type, subtype, parentObjectID, latitude, longitude, size) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
  int written = 0;
  std::string text;
  CGLGazetteerLine line;
  for (int counter = 0; std::getline(in, text); ++counter) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!readGazetteerLine(text, line)) {
      OV_LOG_WARN("gazetteer: line %d of %s is too short or has a field that is not a number; skipped", counter,
                  gazetteerPath.c_str());
      continue;
    }
    int type = 0, subType = 0;
    const std::string english = getFeatureType(line.descriptor, type, subType);
    const double latitude = round(line.latitude, 1e3), longitude = round(line.longitude, 1e3);
    const double size = round(line.diameter, 10);
    OV_LOG_INFO("%d: %s, %.3f, %.3f, %.1f km", counter, line.name.c_str(), latitude, longitude, size);
    if (!catalogue.insertRow(kInsert,
                             {line.name, english, int64_t{type}, int64_t{subType}, kMoon, latitude, longitude, size})) {
      OV_LOG_ERROR("gazetteer: line %d (%s) cannot be written to %s", counter, line.name.c_str(),
                   catalogue.databasePath().c_str());
      continue;
    }
    ++written;
  }
  return written;
}
