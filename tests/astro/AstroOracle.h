#pragma once
// Reference positions from an independent ephemeris, committed as
// tests/astro/data/astro_oracle.tsv (made by tools/astro_oracle.js).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Units.h"

namespace astrotest {

struct OracleRow {
  std::string kind;
  std::string name;
  double jd = 0;
  std::vector<std::string> fields;  // the columns after the date, as text
  double value(size_t i) const { return std::stod(fields.at(i)); }
};

inline std::vector<OracleRow> oracleRows(const std::string& kind) {
  // Rooted at the test data folder: __FILE__ may be relative to the build folder (ccache).
  const auto path = std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "astro" / "data" / "astro_oracle.tsv";
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "missing " << path;
  std::vector<OracleRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cols(line);
    OracleRow row;
    std::string jd, field;
    std::getline(cols, row.kind, '\t');
    if (row.kind != kind) continue;
    std::getline(cols, row.name, '\t');
    std::getline(cols, jd, '\t');
    row.jd = std::stod(jd);
    while (std::getline(cols, field, '\t')) row.fields.push_back(field);
    rows.push_back(row);
  }
  EXPECT_FALSE(rows.empty()) << "no rows of kind " << kind;
  return rows;
}

// Difference of two angles in degrees, folded into [-180, 180).
inline double angleDiffDeg(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d >= 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Angle between two directions given in degrees (ra/lon, dec/lat), arcminutes.
inline double separationArcmin(double lon1, double lat1, double lon2, double lat2) {
  const double a1 = lon1 / kDegreesPerRadian, b1 = lat1 / kDegreesPerRadian, a2 = lon2 / kDegreesPerRadian,
               b2 = lat2 / kDegreesPerRadian;
  const double x = std::cos(b1) * std::cos(a1) - std::cos(b2) * std::cos(a2);
  const double y = std::cos(b1) * std::sin(a1) - std::cos(b2) * std::sin(a2);
  const double z = std::sin(b1) - std::sin(b2);
  const double chord = std::sqrt(x * x + y * y + z * z);
  return 2 * std::asin(chord / 2) * kDegreesPerRadian * 60;
}

}  // namespace astrotest
