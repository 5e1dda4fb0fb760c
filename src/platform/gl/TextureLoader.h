#pragma once
// Loads an image file into a GL texture: the file's top row at t = 0, colours
// as stored (not premultiplied), no mipmaps, linear filters, edges clamped.
// The caller owns the texture.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov {

struct Image;

struct TextureInfo {
  uint32_t name = 0;
  int width = 0;
  int height = 0;
  uint32_t format = 0;  // GL_RGBA, or GL_LUMINANCE_ALPHA or GL_LUMINANCE for a compact grey picture
};

class TextureLoader {
 public:
  // Nothing when the file cannot be read or decoded; the GL context must be current.
  static std::optional<TextureInfo> textureWithContentsOfFile(const std::string& path);
  // The same from a decoded picture (decoded on another thread, say);
  // nothing for an empty one.
  static std::optional<TextureInfo> textureWithImage(const Image& image);
  // The same, a grey picture (red, green and blue equal in every pixel) kept
  // as luminance and alpha, or luminance alone when it is opaque: it samples
  // as the RGBA texture does, (L, L, L, A), in a half or a quarter of the
  // memory. Such a texture cannot be drawn into or read back through a
  // framebuffer; a coloured picture stays RGBA.
  static std::optional<TextureInfo> compactTextureWithContentsOfFile(const std::string& path);
  static std::optional<TextureInfo> compactTextureWithImage(const Image& image);
  // The same with every smaller level down to 1x1, for pictures drawn at a
  // fraction of their size: trilinear minification. The levels are made
  // here, each texel the mean of the four below it (as the renderer's own
  // glGenerateMipmap makes them), because a software renderer compiles code
  // for its first glGenerateMipmap: a noticeable part of the start.
  static std::optional<TextureInfo> mipmappedTextureWithContentsOfFile(const std::string& path);
  static std::optional<TextureInfo> mipmappedTextureWithImage(const Image& image);
  // The next smaller level of RGBA pixels (each side halved, at least 1).
  static std::vector<uint8_t> halvedLevel(const std::vector<uint8_t>& pixels, int width, int height);
  // A new texture, bound, with linear filters and clamped edges.
  static uint32_t createLinearTexture();
};

}  // namespace ov
