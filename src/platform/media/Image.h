#pragma once
// RGBA images in memory: decoding files, writing PNGs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, 8 bits each, rows top to bottom

  // Decodes PNG, JPEG and the other formats stb_image reads; nothing on failure.
  static std::optional<Image> load(const std::string& path);
  static std::optional<Image> decode(const void* bytes, size_t size);
  bool savePNG(const std::string& path) const;

  void flipVertically();
  const uint8_t* pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace ov
