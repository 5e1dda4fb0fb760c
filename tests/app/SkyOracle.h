#pragma once
// The reference places of tests/app/data/sky_oracle.tsv (made with
// astronomy-engine by tools/sky_snapshot_oracle.js): where an observer saw a
// body, topocentric, true equator of date.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "astro/Units.h"

namespace skyoracle {

struct Place {
  double latDeg = 0, lonDeg = 0;
  double ra = 0, dec = 0;  // radians, of date
};

inline Place place(const std::string& body) {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "app" / "data" / "sky_oracle.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, name;
    double jd = 0, lat = 0, lon = 0, raH = 0, decDeg = 0;
    if (f >> kind >> name >> jd >> lat >> lon >> raH >> decDeg && name == body)
      return {lat, lon, raH * 15 * kRadiansPerDegree, decDeg * kRadiansPerDegree};
  }
  ADD_FAILURE() << body << " is not in sky_oracle.tsv";
  return {};
}

}  // namespace skyoracle
