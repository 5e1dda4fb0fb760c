/*
 * Uploads 8-bit RGBA pictures as 2D textures: in full, in a compact grey layout, or with a mipmap
 * chain. The file variants load an Image and pass it on; a failed load or an empty size yields
 * nullopt before a texture is made. All three meet in one upload routine, which gets its filtering
 * and wrapping from createLinearTexture. A GL context must be current; the uploads put the
 * caller's 2D binding and unpack alignment back.
 */
#include "platform/gl/TextureLoader.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/media/Image.h"

namespace ov {

std::optional<TextureInfo> TextureLoader::textureWithContentsOfFile(const std::string& path) {
  auto image = Image::load(path);
  if (!image) return std::nullopt;
  return textureWithImage(*image);
}

namespace {

// The layout a picture's texels keep: RGBA unless every pixel is grey.
GLenum compactFormat(const Image& image) {
  // One coloured pixel settles the answer at once, while a grey picture is scanned to its end,
  // since a single alpha below 255 calls for the second byte.
  bool opaque = true;
  const uint8_t* p = image.pixels.data();
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  for (size_t i = 0; i < count; ++i, p += 4) {
    if (p[0] != p[1] || p[1] != p[2]) return GL_RGBA;
    opaque = opaque && p[3] == 255;
  }
  return opaque ? GL_LUMINANCE : GL_LUMINANCE_ALPHA;
}

std::optional<TextureInfo> upload(const Image& image, GLenum format) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  TextureInfo info;
  info.width = image.width;
  info.height = image.height;
  info.format = format;
  std::vector<uint8_t> packed;
  const uint8_t* texels = image.pixels.data();
  if (format != GL_RGBA) {
    // Luminance from the red byte, then alpha when kept.
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const size_t step = format == GL_LUMINANCE ? 1 : 2;
    packed.resize(count * step);
    for (size_t i = 0; i < count; ++i) {
      packed[i * step] = image.pixels[4 * i];
      if (step == 2) packed[i * step + 1] = image.pixels[4 * i + 3];
    }
    texels = packed.data();
  }
  // Both are read before createLinearTexture, which leaves its new texture bound.
  GLint previous = 0, unpack = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  info.name = TextureLoader::createLinearTexture();
  // Rows are packed without padding: a grey row 3 texels wide is 3 bytes, and under an alignment
  // of 4 GL would step 4 bytes per row and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
               texels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return info;
}

}  // namespace

std::optional<TextureInfo> TextureLoader::textureWithImage(const Image& image) { return upload(image, GL_RGBA); }

std::optional<TextureInfo> TextureLoader::compactTextureWithContentsOfFile(const std::string& path) {
  auto image = Image::load(path);
  if (!image) return std::nullopt;
  return compactTextureWithImage(*image);
}

std::optional<TextureInfo> TextureLoader::compactTextureWithImage(const Image& image) {
  // Checked before the scan, whose unsigned pixel count would turn a negative side into a huge
  // number.
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  return upload(image, compactFormat(image));
}

std::optional<TextureInfo> TextureLoader::mipmappedTextureWithContentsOfFile(const std::string& path) {
  auto image = Image::load(path);
  if (!image) return std::nullopt;
  return mipmappedTextureWithImage(*image);
}

std::optional<TextureInfo> TextureLoader::mipmappedTextureWithImage(const Image& image) {
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  auto info = textureWithImage(image);
  if (!info) return info;
  glBindTexture(GL_TEXTURE_2D, info->name);
  GLint unpack = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> level = halvedLevel(image.pixels, image.width, image.height);
  int w = image.width, h = image.height;
  // Runs down to 1 x 1, since mipmapped filtering needs the whole chain: 5 x 3 gives 2 x 1, then 1
  // x 1. The sizes shrink by the same rule as in halvedLevel, so each buffer matches its level.
  for (int n = 1; w > 1 || h > 1; ++n) {
    w = std::max(1, w / 2), h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    if (w > 1 || h > 1) level = halvedLevel(level, w, h);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return info;
}

// Expects tightly packed RGBA and sides of at least 1. A width of 5 gives 2 texels, from columns
// 0-1 and 2-3.
std::vector<uint8_t> TextureLoader::halvedLevel(const std::vector<uint8_t>& pixels, int width, int height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  // A side of one texel (or an odd last one) is not halved: its texels are
  // taken twice. The mean of two is taken first along each row, then of the
  // two rows, each rounded half up, as a software renderer filters 8-bit texels.
  const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint8_t* top = pixels.data() + static_cast<size_t>(2 * y) * width * 4;
    const uint8_t* bottom = top + static_cast<size_t>(dy) * width * 4;
    uint8_t* o = out.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        const int a = top[8 * x + c], b = top[8 * x + 4 * dx + c];
        const int d = bottom[8 * x + c], e = bottom[8 * x + 4 * dx + c];
        // For 10, 11 over 20, 20 the rows give 11 and 20, and the result is 16, though the plain
        // mean is 15.25.
        o[4 * x + c] = static_cast<uint8_t>((((a + b + 1) >> 1) + ((d + e + 1) >> 1) + 1) >> 1);
      }
  }
  return out;
}

// The new texture stays bound, which upload relies on for glTexImage2D. Linear minification lets a
// texture with level 0 alone be sampled; GL's default filter would need mipmaps.
uint32_t TextureLoader::createLinearTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

}  // namespace ov
