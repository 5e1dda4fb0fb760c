// Images from outside (downloads, user files): decoded as the program
// decodes every picture.

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "platform/media/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = ov::Image::decode(data, size);
  if (image && image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) abort();
  // Read in bands (a texture filled band by band), the rows must be the same.
  auto rows = ov::ImageRows::open(std::vector<uint8_t>(data, data + size));
  if (rows) {
    std::vector<uint8_t> band(static_cast<size_t>(rows->width()) * 4 * 5);
    size_t at = 0;
    while (int n = rows->read(band.data(), 5)) {
      const size_t bytes = static_cast<size_t>(n) * rows->width() * 4;
      if (image && !rows->failed() && std::memcmp(band.data(), image->pixels.data() + at, bytes) != 0) abort();
      at += bytes;
    }
  }
  return 0;
}
