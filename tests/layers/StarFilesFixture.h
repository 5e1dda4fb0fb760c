#pragma once
// Tiny star files written by the tests: a main file with chosen cell header
// counts and records, and extended records with chosen fields.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "layers/StarCatalogue.h"
#include "support/TestSupport.h"

namespace startest {

// Appends the bytes of a value, as stored (little-endian).
template <class T>
void put(std::vector<uint8_t>& out, T v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

struct FileStar {
  float x = 0, y = 0, z = 0;
  uint8_t magnitudeCode = 80, colourCode = 30;
  uint32_t storedIdentifier = 0;  // what the file holds at offset 20 (replaced on loading)
  uint32_t hd = 0;
  int16_t distance = 0;
};

// A main file: the 6-byte header, 1000 cell headers with the given counts
// (cell -> count; every other cell 0), then the records.
inline std::vector<uint8_t> mainFile(const std::vector<std::pair<int, int16_t>>& counts,
                                     const std::vector<FileStar>& stars) {
  std::vector<uint8_t> out = {'O', 'V', 'S', 'B', 1, 0};
  std::vector<int16_t> perCell(StarCatalogue::kCells, 0);
  for (auto [cell, n] : counts) perCell[static_cast<size_t>(cell)] = n;
  for (int16_t n : perCell) {
    put(out, n);
    out.insert(out.end(), 30, 0);
  }
  for (const FileStar& s : stars) {
    put(out, s.x);
    put(out, s.y);
    put(out, s.z);
    put(out, s.distance);
    put(out, s.magnitudeCode);
    put(out, s.colourCode);
    put(out, uint32_t{0});
    put(out, s.storedIdentifier);
    put(out, uint32_t{0});
    put(out, s.hd);
  }
  return out;
}

inline std::string writeFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// An extended record whose fields the test sets by offset.
struct Extended {
  ExtendedStarRecordBytes bytes{};
  template <class T>
  Extended& set(size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
    return *this;
  }
  Extended& text(size_t offset, const std::string& s) {
    std::memcpy(bytes.data() + offset, s.data(), s.size());
    return *this;
  }
};

}  // namespace startest
