// The main star file: whatever the bytes, loading files every kept record
// into the cell of its position within the cell's header count, numbers the
// records by file order, and builds a well-formed star record from the
// input's first 113 bytes taken as an extended record.

#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "catalogue/OVNamedStarData.h"
#include "layers/StarCatalogue.h"
#include "layers/StarInfoBuilder.h"

namespace {

bool validUTF8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  OVNamedStarData::getObject().getArray() = {ObjectRecord{{"hdnum", 7}, {"displayname", "Seven"}}};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StarCatalogue cat;
  if (cat.load(std::span<const uint8_t>(data, size)) == StarCatalogue::LoadResult::Loaded) {
    size_t filed = 0;
    for (int n = 0; n < StarCatalogue::kCells; ++n) {
      const StarCell& cell = cat.cell(n);
      if (cell.count < 0 || cell.count > cell.headerCount || (!cell.present && cell.count != 0)) std::abort();
      if (cell.first + static_cast<size_t>(cell.count) > cat.stars().size()) std::abort();
      for (int i = 0; i < cell.count; ++i) {
        const StarRecord& r = cat.stars()[cell.first + static_cast<size_t>(i)];
        if (StarCatalogue::cellOf(r.x, r.y, r.z) != n) std::abort();
        if (r.identifier < StarCatalogue::kFirstIdentifier ||
            r.identifier >= StarCatalogue::kFirstIdentifier + cat.recordCount())
          std::abort();
      }
      filed += static_cast<size_t>(cell.count);
    }
    if (filed + cat.skippedRecords() > cat.recordCount()) std::abort();
  } else if (!cat.stars().empty() || cat.recordCount() != 0) {
    std::abort();
  }

  if (size >= ExtendedStarRecord::kSize) {
    ExtendedStarRecordBytes record;
    std::memcpy(record.data(), data, record.size());
    StarInfoBuilder builder;
    builder.buildStarInfo(123456, record);
    const ObjectRecord& d = builder.getDictionary();
    for (const char* key : {"bestname", "name", "shortdesc", "really_shortdesc"}) {
      auto text = ov::getString(d, key);
      if (!text || text->empty() || !validUTF8(*text)) std::abort();
    }
    if (ov::getString(d, "shortdesc")->size() > 254 || ov::getString(d, "really_shortdesc")->size() > 360) std::abort();
    // A name made from the catalogue numbers only uses numbers that are set;
    // a stored designation may read anything, "SMAP 0" included.
    const bool blankDesignation = record[ExtendedStarRecord::kDesignation] == 0 ||
                                  std::memcmp(record.data() + ExtendedStarRecord::kDesignation, "    ", 4) == 0;
    if (blankDesignation && *ov::getString(d, "bestname") == "SMAP 0") std::abort();
  }
  return 0;
}
