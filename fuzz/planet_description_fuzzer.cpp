// Planet descriptions: any text reads into a dictionary of texts and numbers
// (the "rings" list holding dictionaries of texts, unless a `planet`
// attribute named "rings" replaced it), and the description read
// from it either says what is wrong with it or holds a usable body: a
// positive radius and scale, a name, a mesh step of 0.5 to 45 degrees and
// at most ten rings.

#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "solar3d/CGLPlanetDescription.h"
#include "solar3d/CGLPlanetReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CGLPlanetReader reader;
  const bool clean = reader.parse(reinterpret_cast<const char*>(data), size);
  if (!clean && reader.error().empty()) std::abort();
  for (const auto& [key, value] : reader.getDataDict()) {
    // "rings" is the list, unless a later `planet` attribute of that name replaced it.
    if (key == "rings" && value.array()) {
      for (const ov::Value& ring : *value.array())
        for (const auto& [k, v] : *ring.dict())
          if (!v.isString()) std::abort();
    } else if (!value.isString() && !value.isNumber()) {
      std::abort();
    }
  }
  for (int edition : {1, 3}) {
    CGLPlanetDescription d;
    d.read(reader.getDataDict(), edition);
    if (d.problem()) continue;
    if (!(d.radius > 0 && d.scale > 0 && !d.name.empty() && d.name.size() <= 19 && d.parent.size() <= 15)) std::abort();
    if (!(d.resolution > 0.008 && d.resolution < 0.8) || d.rings.size() > 10) std::abort();
  }
  return 0;
}
