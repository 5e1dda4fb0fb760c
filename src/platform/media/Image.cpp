#include "platform/media/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/foundation/AtomicFile.h"

namespace ov {

std::optional<Image> Image::decode(const void* bytes, size_t size) {
  if (!bytes || size == 0 || size > 0x7fffffff) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h,
                                        &channels, 4);
  if (!data) return std::nullopt;
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return image;
}

std::optional<Image> Image::load(const std::string& path) {
  auto bytes = AtomicFile::read(path);
  if (!bytes) return std::nullopt;
  return decode(bytes->data(), bytes->size());
}

bool Image::savePNG(const std::string& path) const {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> encoded;
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_png_to_func(sink, &encoded, width, height, 4, pixels.data(), width * 4)) return false;
  return AtomicFile::write(path, encoded.data(), encoded.size());
}

void Image::flipVertically() {
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (height - 1 - y) * row);
}

}  // namespace ov
