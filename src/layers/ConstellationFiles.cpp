/*
 * Turns the bytes of the constellation files into figures, border identifiers and a map from
 * identifier to sky position, keeping no state between calls. The two text readers share one line
 * walker, which drops the header and counts the lines a reader refuses; the outline reader steps
 * through binary records and checks the length of each before reading its name and points. A
 * border takes two stages: its identifiers are read first, then looked up in the point map.
 */
#include "layers/ConstellationFiles.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "astro/Units.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace ConstellationFiles {

namespace {

constexpr size_t kHeaderBytes = 6;
constexpr int kMaxNameBytes = 40;

// Splits text into lines; the last one may lack its line feed.
template <class F>
void forEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    f(text.substr(start, end - start));
    start = end + 1;
  }
}

// Cuts the next word off the front of the line, so successive calls walk its columns; past the
// last word it gives an empty field, which parse refuses. A carriage return counts as a blank, so
// lines ending in CR LF read the same.
std::string_view nextField(std::string_view& line) {
  size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t' || line[b] == '\r')) ++b;
  size_t e = b;
  while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '\r') ++e;
  std::string_view field = line.substr(b, e - b);
  line.remove_prefix(e);
  return field;
}

template <class T>
bool parse(std::string_view field, T& value) {
  // std::from_chars takes no leading plus sign, so it is dropped first.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return false;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The number must fill the whole field: "12a" is refused although its start parses.
  if (ec != std::errc() || end != field.data() + field.size()) return false;
  // from_chars also accepts "inf" and "nan", which cannot serve as coordinates.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
  return true;
}

bool isBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

// Calls `record` on every line after the header that is not blank; a line
// it refuses is counted as skipped.
template <class F>
void forEachRecordLine(std::string_view text, ReadReport& report, F&& record) {
  bool header = true;
  forEachLine(text, [&](std::string_view line) {
    if (header) {
      header = false;
      return;
    }
    if (!isBlank(line) && !record(line)) ++report.skippedLines;
  });
}

int16_t readInt16(const char* p) {
  // The low byte comes first. Going through uint8_t keeps a byte of 128 or more from being
  // sign-extended over the other: FE FF gives 0xFFFE, which is -2.
  uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
  int16_t s;
  std::memcpy(&s, &v, sizeof s);
  return s;
}

}  // namespace

std::vector<Figure> readOutlines(std::string_view bytes, ReadReport& report) {
  std::vector<Figure> figures;
  if (bytes.size() < kHeaderBytes) return figures;
  size_t at = kHeaderBytes;
  while (at < bytes.size()) {
    const int count = static_cast<int8_t>(bytes[at]);
    if (count <= 0 || at + 2 > bytes.size()) {
      report.endedEarly = true;
      break;
    }
    const int nameLength = static_cast<int8_t>(bytes[at + 1]);
    at += 2;
    // The whole record must fit before any of it is read: 3 points and a 5-byte name need 5 + 18
    // bytes after the two counts. The sign test comes first because a negative length would turn
    // huge as size_t.
    if (nameLength < 0 || at + static_cast<size_t>(nameLength) + 6u * static_cast<size_t>(count) > bytes.size()) {
      report.endedEarly = true;
      break;
    }
    Figure figure;
    // Only the name is dropped; the figure keeps its points under an empty name.
    if (nameLength > kMaxNameBytes)
      ++report.skippedNames;
    else
      figure.name.assign(bytes.substr(at, static_cast<size_t>(nameLength)));
    at += static_cast<size_t>(nameLength);
    figure.points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i, at += 6) {
      const char* p = bytes.data() + at;
      figure.points.push_back({double(readInt16(p)), double(readInt16(p + 2)), double(readInt16(p + 4))});
    }
    figures.push_back(std::move(figure));
  }
  return figures;
}

std::vector<int32_t> readBorderPoints(std::string_view text, ReadReport& report) {
  std::vector<int32_t> ids;
  forEachRecordLine(text, report, [&](std::string_view line) {
    int32_t id = 0;
    if (!parse(nextField(line), id)) return false;
    ids.push_back(id);
    return true;
  });
  return ids;
}

double hoursMinutesToRadians(double value) {
  const double hours = std::trunc(value);
  // The digits after the point are minutes, so .60 would be a full hour: 5.30 gives 5 + 0.30 / 0.6
  // = 5.5 hours, times 15 is 82.5 degrees.
  return (hours + (value - hours) / 0.6) * 15 / kDegreesPerRadian;
}

void readPointMap(std::string_view text, PointMap& map, ReadReport& report) {
  forEachRecordLine(text, report, [&](std::string_view line) {
    int32_t id = 0;
    double ra = 0, dec = 0;
    if (!parse(nextField(line), id) || !parse(nextField(line), ra) || !parse(nextField(line), dec)) return false;
    map[id] = {static_cast<float>(hoursMinutesToRadians(ra)), static_cast<float>(dec / kDegreesPerRadian)};
    return true;
  });
}

}  // namespace ConstellationFiles

namespace ConstellationFiles {

// Appends to both outputs in step, so keptIds[i] always names points[i] if they come in equally
// long. A repeated identifier is kept each time, which the point closing a border relies on.
int lookUpBorderPoints(const std::vector<int32_t>& ids, const PointMap& map, std::vector<int32_t>& keptIds,
                       std::vector<MapPoint>& points) {
  int missing = 0;
  for (int32_t id : ids) {
    auto it = map.find(id);
    if (it == map.end()) {
      ++missing;
      continue;
    }
    keptIds.push_back(id);
    points.push_back(it->second);
  }
  return missing;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The input stream is tested, not the output: inserting an empty file sets the fail bit of
  // `bytes`, yet an empty file is a valid, empty result.
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

std::string readBundleText(const std::string& name) {
  const std::string path = ov::Paths::resourcePath(name);
  if (path.empty()) ov::builtInResourceFailed(name, "missing");
  std::optional<std::string> text = ConstellationFiles::readFile(path);
  if (!text) ov::builtInResourceFailed(name, "cannot be read");
  // Dereferencing relies on builtInResourceFailed not returning.
  return std::move(*text);
}

}  // namespace ConstellationFiles
