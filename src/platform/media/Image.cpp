#include "platform/media/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/foundation/AtomicFile.h"

namespace ov {

namespace {

// The orientation tag of a JPEG's EXIF block (1..8), or 1 when there is none.
int exifOrientation(const uint8_t* p, size_t size) {
  if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return 1;
  size_t at = 2;
  while (at + 4 <= size) {
    if (p[at] != 0xFF) return 1;
    const uint8_t marker = p[at + 1];
    if (marker == 0xD9 || marker == 0xDA) return 1;  // end of image, start of scan
    const size_t length = (static_cast<size_t>(p[at + 2]) << 8) | p[at + 3];
    if (length < 2 || at + 2 + length > size) return 1;
    const uint8_t* seg = p + at + 4;
    const size_t segSize = length - 2;
    if (marker == 0xE1 && segSize >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      const uint8_t* tiff = seg + 6;
      const size_t tiffSize = segSize - 6;
      const bool little = tiff[0] == 'I' && tiff[1] == 'I';
      if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
      auto u16 = [&](size_t o) -> unsigned {
        return little ? tiff[o] | (tiff[o + 1] << 8) : (tiff[o] << 8) | tiff[o + 1];
      };
      auto u32 = [&](size_t o) -> size_t {
        return little ? (size_t(tiff[o]) | size_t(tiff[o + 1]) << 8 | size_t(tiff[o + 2]) << 16 | size_t(tiff[o + 3]) << 24)
                      : (size_t(tiff[o]) << 24 | size_t(tiff[o + 1]) << 16 | size_t(tiff[o + 2]) << 8 | size_t(tiff[o + 3]));
      };
      const size_t ifd = u32(4);
      if (ifd + 2 > tiffSize) return 1;
      const unsigned entries = u16(ifd);
      for (unsigned i = 0; i < entries; ++i) {
        const size_t e = ifd + 2 + 12 * static_cast<size_t>(i);
        if (e + 12 > tiffSize) return 1;
        if (u16(e) == 0x0112) {
          const unsigned v = u16(e + 8);
          return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
        }
      }
      return 1;
    }
    at += 2 + length;
  }
  return 1;
}

}  // namespace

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
  const bool alpha = channels == 2 || channels == 4;
  image.alphaLayout = alpha ? AlphaLast : AlphaNone;
  image.colorModel = channels <= 2 ? ColorMonochrome : ColorRGB;
  image.bitsPerPixel = channels * 8;
  // EXIF 1..8 in our numbering: up, up mirrored, down, down mirrored,
  // left mirrored, right, right mirrored, left.
  static const Orientation fromExif[9] = {Up, Up, UpMirrored, Down, DownMirrored, LeftMirrored, Right, RightMirrored,
                                          Left};
  image.orientation = fromExif[exifOrientation(static_cast<const uint8_t*>(bytes), size)];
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
