#pragma once
// Loads an image file into a GL texture: the file's top row at t = 0, colours
// as stored (not premultiplied), no mipmaps, linear filters, edges clamped.
// The caller owns the texture.

#include <cstdint>
#include <optional>
#include <string>

namespace ov {

struct Image;

struct TextureInfo {
  uint32_t name = 0;
  int width = 0;
  int height = 0;
};

class TextureLoader {
 public:
  // Nothing when the file cannot be read or decoded; the GL context must be current.
  static std::optional<TextureInfo> textureWithContentsOfFile(const std::string& path);
  // The same from a decoded picture (decoded on another thread, say);
  // nothing for an empty one.
  static std::optional<TextureInfo> textureWithImage(const Image& image);
  // A new texture, bound, with linear filters and clamped edges.
  static uint32_t createLinearTexture();
};

}  // namespace ov
