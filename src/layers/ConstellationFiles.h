#pragma once
// Readers of the constellation files (docs/data-formats.md section 13): the
// stick-figure outlines, the border point files and the borders' master
// point map. They work on the bytes of a file and touch no GL, so the
// layers, the checks on the shipped files and the fuzz harness share them.
// Nothing is read past the data: a record cut short ends the figures, a
// line that does not parse is left out, and each reader says what it met.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ConstellationFiles {

// One stick figure: its points in the file's catalogue axes (x to right
// ascension 0, z to the north pole), in scene units.
struct Figure {
  std::string name;
  std::vector<std::array<double, 3>> points;
};

// What a reader met that is outside the format.
struct ReadReport {
  bool endedEarly = false;  // a count of 0 or less, or a record cut short, ended the figures
  int skippedNames = 0;     // names longer than 40 bytes, skipped by their length
  int skippedLines = 0;     // text lines that are not values
};

// The outline file: a 6-byte header, then figure records (signed count,
// name length, name, count points of three signed little-endian 16-bit
// integers). A file shorter than the header has no figures.
std::vector<Figure> readOutlines(std::string_view bytes, ReadReport& report);

// A border's points file: a header line whose first word is dropped, then
// one point identifier a line (anything after it is skipped). A last line
// without a line feed is kept: it is the point that closes the border.
std::vector<int32_t> readBorderPoints(std::string_view text, ReadReport& report);

// Right ascension (radians) and declination (radians) of a map point.
using MapPoint = std::pair<float, float>;
using PointMap = std::unordered_map<int32_t, MapPoint>;

// The master point map: a header line, then "id H.MM dec" a line (right
// ascension as hours and minutes, declination in degrees; anything after
// them skipped). An identifier listed twice keeps the later line; a last
// line without a line feed is kept.
void readPointMap(std::string_view text, PointMap& map, ReadReport& report);

// Hours and minutes written H.MM (5.30 is 5 h 30 min, 5.5 is 5 h 50 min) to radians.
double hoursMinutesToRadians(double value);

}  // namespace ConstellationFiles

namespace ConstellationFiles {

// The points of a border in file order; identifiers the map does not hold are
// left out. Answers how many were left out.
int lookUpBorderPoints(const std::vector<int32_t>& ids, const PointMap& map, std::vector<int32_t>& keptIds,
                       std::vector<MapPoint>& points);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// The whole built-in resource of that name; one missing or unreadable stops
// the program (ov::builtInResourceFailed).
std::string readBundleText(const std::string& name);

}  // namespace ConstellationFiles
