#pragma once
// The constellation borders: one closed polyline per constellation on the
// sphere of radius 20000, read at start-up from the border points files and
// the shared master point map (docs/data-formats.md section 13), drawn each
// frame in theme colour 59 with a width and a strength that follow the field
// of view, each border further scaled by its proximity intensity, which the
// constellation layer sets from how near the view centre comes to the
// constellation (0 until then: a border never looked near stays dark).
// Positions are J2000: drawn with the catalogue model-view. Main thread, GL
// context current.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layers/CGLBorder.h"
#include "layers/ConstellationFiles.h"

struct Visual;

class CGLBorders {
 public:
  // The border loads in order, (file name, key): 91 files under 89 keys;
  // the three Ursa Minor files are all read and the last one is kept.
  static const std::vector<std::pair<std::string, std::string>>& borderLoads();
  static constexpr const char* kPointMapFile = "constellationBorder.tess.points.txt";

  // Reads the master point map (once for the process), then every border.
  CGLBorders();

  // The process-wide master point map, read on the first call. A missing
  // map is a broken installation and stops the program.
  static const ConstellationFiles::PointMap& readMasterPointMap();

  // Makes the border from its file and keeps it under the key, replacing an
  // earlier one; a null colour is magenta.
  void addBorderObject(const std::string& fileName, const std::string& key, const float* colour,
                       float intensity = 0.25f);
  // The border of a key's proximity intensity; a key without a border is ignored.
  void setIntensityFor(std::string_view key, float intensity);
  CGLBorder* getBorder(std::string_view key) const;
  const std::map<std::string, std::unique_ptr<CGLBorder>, std::less<>>& getBorders() const { return m_BordersDict; }

  // Width 18 x 10 degrees / F within 2.5..10; strength 1 from 20 degrees down
  // to 0 at 5 degrees (F the field of view in radians).
  static double getLineWidth(double fov);
  static double getLineAlpha(double fov);

  // Every border, with the frame's catalogue model-view and projection.
  void draw(const Visual* visual);

 private:
  std::map<std::string, std::unique_ptr<CGLBorder>, std::less<>> m_BordersDict;
};
