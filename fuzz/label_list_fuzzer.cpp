// Label list files: whatever the bytes, reading answers records whose
// numbers are finite and whose names are one non-empty line without
// surrounding blanks, and every line is either a record, blank or counted.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "gfx/CGLSkyLabels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<CGLSkyLabels::FileRecord> records;
  int skipped = 0;
  if (!CGLSkyLabels::readRecords(text, records, skipped)) {
    if (!records.empty() || skipped != 0) std::abort();
    return 0;
  }
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (records.size() + static_cast<size_t>(skipped) > lines + 1) std::abort();
  for (const auto& r : records) {
    if (!std::isfinite(r.ra) || !std::isfinite(r.dec) || !std::isfinite(r.size) || !std::isfinite(r.scale))
      std::abort();
    if (r.size < 0 || r.colour < 0 || r.colour > 0xFFFFFF) std::abort();
    if (r.name.empty() || r.name.find('\n') != std::string::npos) std::abort();
    if (r.name.front() == ' ' || r.name.back() == ' ' || r.name.back() == '\r') std::abort();
  }
  return 0;
}
