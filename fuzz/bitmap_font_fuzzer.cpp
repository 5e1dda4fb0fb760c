// Bitmap font control files: parsed, then text measured with what was read.

#include "FuzzSupport.h"
#include "gfx/BitmapFontFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = BitmapFontFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto* file = std::get_if<BitmapFontFile>(&parsed);
  if (!file) return 0;
  for (float scale : {1.0f, 0.5f, 3.0f}) {
    (void)file->widthOf("Andromeda \xCE\xB1 M31 \xF0\x9F\x94\xAD", scale);
    (void)file->heightOf("Andromeda \xCE\xB1 M31", scale);
  }
  return 0;
}
