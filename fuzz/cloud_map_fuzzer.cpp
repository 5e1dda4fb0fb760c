// The downloaded cloud map's check: any bytes are either refused with a
// reason or accepted as a decoded 2:1 picture at most 4096 pixels wide
// whose pixels fill it.

#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "platform/media/Image.h"
#include "solar3d/CGLPlanetVR.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  ov::Image image;
  const auto problem = CGLPlanetVR::cloudMapProblem(bytes, image);
  if (problem) {
    if (problem->empty()) std::abort();
    return 0;
  }
  if (image.width <= 0 || image.width > CGLPlanetVR::kMaxCloudMapWidth || image.width != 2 * image.height ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
    std::abort();
  return 0;
}
