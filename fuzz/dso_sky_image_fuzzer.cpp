// Sky-image files of the deep-sky layer: any text gives at most the
// attributes of its last element, whose corners and ranges read as numbers
// or not at all; and the text as a cloud record name gives an object
// identifier only for "ATTR" followed by digits.

#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "layers/CGLDSOCollection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  if (auto dict = CGLDSOCollection::readSkyImageFile(text, size)) {
    for (const auto& [key, value] : *dict)
      if (!value.isString()) std::abort();
    for (const char* corner : {"ll", "ul", "lr", "ur"}) {
      double x = 0, y = 0, z = 0;
      if (CGLDSOCollection::getCornerInRectCoords(*dict, corner, x, y, z) &&
          !(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)))
        std::abort();
    }
  }
  const std::string name(text, size);
  if (auto uuid = CGLDSOCollection::objectUUIDFromCloudUUID(name); uuid && (*uuid < 0 || name.rfind("ATTR", 0) != 0))
    std::abort();
  return 0;
}
