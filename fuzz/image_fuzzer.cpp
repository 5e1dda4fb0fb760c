// Images from outside (downloads, user files): decoded as the program
// decodes every picture.

#include "FuzzSupport.h"
#include "platform/media/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = ov::Image::decode(data, size);
  if (image && image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) abort();
  return 0;
}
