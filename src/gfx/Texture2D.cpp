/*
 * Turns raw pixels, images, rendered text and bitmap contexts into GL textures and draws them as
 * single quads. Each way of building ends in upload, which checks the format, creates the GL
 * texture and records how much of it holds content. Images are first drawn or copied onto a
 * power-of-two canvas of at most 1024 a side, then packed into the byte layout of the format.
 * Drawing ends in drawQuad, which shares one vertex buffer among all textures and takes its
 * projection from the preamble/postamble bracket when one is open. Building, drawing and
 * destroying need the GL context current.
 */
#include "gfx/Texture2D.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/OVState.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace {

using Format = ov::BitmapContext::Format;

// Limit for canvases made from images; upload itself accepts sides up to 16384.
constexpr uint64_t kMaxSide = 1024;

void report(const char* operation, const std::string& message) {
  OV_LOG_WARN("Texture2D %s: %s", operation, message.c_str());
}

// The context layout a texture format is drawn in.
std::optional<Format> contextFormat(int pixelFormat) {
  // Formats 2 and 8 have no layout of their own: they are drawn as full RGBA and reduced by
  // packPixels afterwards. The compressed formats 9 to 12 cannot be drawn into and give nothing.
  switch (pixelFormat) {
    case 1:
    case 2:
    case 8: return Format::RGBA8Premultiplied;
    case 3: return Format::RGB555;
    case 4:
    case 5: return Format::RGBX8;
    case 6: return Format::Grey8;
    case 7: return Format::Alpha8;
    default: return std::nullopt;
  }
}

// The context's pixels in the upload layout of a format; nothing when the
// context's layout cannot give that format.
std::optional<std::vector<uint8_t>> packPixels(std::vector<uint8_t> in, size_t count, Format layout, int pixelFormat) {
  // count is in pixels, and rows are taken to follow each other without padding. Formats that
  // match the context byte for byte (1, 6 and 7) are returned as they came.
  const bool rgba = layout == Format::RGBA8Premultiplied;
  const bool rgb32 = rgba || layout == Format::RGBX8;
  std::vector<uint8_t> out;
  // Low byte first, the order in which GL reads shorts on a little-endian machine.
  auto put16 = [&](size_t i, uint16_t v) {
    out[2 * i] = v & 0xFF;
    out[2 * i + 1] = v >> 8;
  };
  switch (pixelFormat) {
    case 1:
      if (!rgba) return std::nullopt;
      return in;
    case 2:
      if (!rgba) return std::nullopt;
      out.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &in[4 * i];
        // Keeps the top four bits of each channel: (255, 128, 0, 255) becomes 0xF80F.
        put16(i, static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4)));
      }
      return out;
    case 3:
      if (layout != Format::RGB555) return std::nullopt;
      out.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        const uint16_t v = static_cast<uint16_t>(in[2 * i] | in[2 * i + 1] << 8);
        // Shifts the three 5-bit channels up by one, which drops the unused top bit, and sets the
        // lowest bit as opaque alpha: 0x7FFF becomes 0xFFFF.
        put16(i, static_cast<uint16_t>((v << 1) | 1));
      }
      return out;
    case 4:
      if (!rgb32) return std::nullopt;
      out.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &in[4 * i];
        // 5, 6 and 5 bits, with the fourth byte ignored: (255, 128, 64) becomes 0xFC08.
        put16(i, static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)));
      }
      return out;
    case 5:
      if (!rgb32) return std::nullopt;
      out.resize(count * 3);
      for (size_t i = 0; i < count; ++i) std::memcpy(&out[3 * i], &in[4 * i], 3);
      return out;
    case 6:
      if (layout != Format::Grey8) return std::nullopt;
      return in;
    case 7:
      if (layout != Format::Alpha8) return std::nullopt;
      return in;
    case 8:
      if (!rgba) return std::nullopt;
      out.resize(count * 2);
      for (size_t i = 0; i < count; ++i) {
        // The red byte stands for the grey value, as red, green and blue are equal in a grey
        // picture; the alpha byte follows it.
        out[2 * i] = in[4 * i];
        out[2 * i + 1] = in[4 * i + 3];
      }
      return out;
    default: return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> packPixels(ov::BitmapContext& context, int pixelFormat) {
  return packPixels(context.data(), static_cast<size_t>(context.width()) * static_cast<size_t>(context.height()),
                    context.format(), pixelFormat);
}

bool hasExtension(const char* name) {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // glGetString gives null on an error, which counts as not having the extension.
  return all && std::strstr(all, name);
}

// Texture size for a canvas, with the 1024 maximum: sides and content halved
// together; `halvings` counts them.
void sizeTexture(double contentW, double contentH, bool fit, bool capped, uint64_t& w, uint64_t& h, CGLSize& content,
                 int& halvings) {
  // Fractions of the content size are cut off before rounding to a power of two. Without fit, 1500
  // by 600 gives 2048 by 1024, then one halving: 1024 by 512 with content 750 by 300. A long thin
  // canvas can lose its short side, as 4096 by 1 ends at 1024 by 0, so the callers must refuse a
  // zero side.
  w = Texture2D::powerOfTwoSide(static_cast<uint64_t>(contentW), fit);
  h = Texture2D::powerOfTwoSide(static_cast<uint64_t>(contentH), fit);
  content = {contentW, contentH};
  halvings = 0;
  while (capped && (w > kMaxSide || h > kMaxSide)) {
    w /= 2;
    h /= 2;
    content.width /= 2;
    content.height /= 2;
    ++halvings;
  }
}

// Immediate drawing: one quad buffer and the state of the current bracket.
struct ImmediateState {
  // Both names stay 0 until the first drawQuad creates them. The projection holds a usable value
  // just while bracketed is true.
  GLuint vao = 0, vbo = 0;
  MATRIX projection;
  bool bracketed = false;
};

ImmediateState& immediate() {
  static ImmediateState state;
  return state;
}

void screenProjection(MATRIX& m, float zNear, float zFar) {
  float w = 0, h = 0;
  getScreenSize(w, h);
  // An unknown screen size becomes 1 by 1, because matrixOrtho would divide by zero. The origin is
  // the lower left corner, y up.
  if (w <= 0 || h <= 0) w = h = 1;
  matrixOrtho(m, 0, w, 0, h, zNear, zFar);
}

}  // namespace

Texture2D::~Texture2D() {
  // Name 0 means that no GL texture was created. Otherwise the context that made it must be
  // current here.
  if (_name) glDeleteTextures(1, &_name);
}

uint64_t Texture2D::powerOfTwoSide(uint64_t n, bool sizeToFit) {
  // 0 and exact powers of two come back unchanged: n & (n - 1) clears the lowest set bit, so 64 &
  // 63 is 0.
  if (n == 0 || (n & (n - 1)) == 0) return n;
  uint64_t p = 1;
  while (p < n) p <<= 1;
  // p is the first power above n, so fitting takes the one below: 100 gives 128, or 64 with
  // sizeToFit.
  return sizeToFit ? p >> 1 : p;
}

Texture2D::Ptr Texture2D::initWithData(const void* data, int pixelFormat, uint64_t pixelsWide,
                                       uint64_t pixelsHigh,  // offered
                                       CGLSize contentSize) {
  return upload(data, pixelFormat, pixelsWide, pixelsHigh, contentSize, std::nullopt, "initWithData");
}

Texture2D::Ptr Texture2D::initWithData(const void* data, int pixelFormat, uint64_t pixelsWide,
                                       uint64_t pixelsHigh,  // offered
                                       CGLSize contentSize, uint32_t filter) {
  // With an explicit filter just formats 1, 4 and 7 are taken, fewer than upload itself knows.
  if (pixelFormat != 1 && pixelFormat != 4 && pixelFormat != 7) {
    report("initWithData:filter:", "unsupported pixel format " + std::to_string(pixelFormat));
    return nullptr;
  }
  return upload(data, pixelFormat, pixelsWide, pixelsHigh, contentSize, filter, "initWithData:filter:");
}

Texture2D::Ptr Texture2D::upload(const void* data, int pixelFormat, uint64_t w, uint64_t h, CGLSize contentSize,
                                 std::optional<uint32_t> filter, const char* operation) {
  struct Layout {
    GLenum format, type;
  };
  // Indexed by the pixel format number. Entry 0 is a filler that the range check below keeps from
  // being used, and formats 9 to 12 take the compressed branch instead.
  static const Layout layouts[9] = {{0, 0},
                                    {GL_RGBA, GL_UNSIGNED_BYTE},
                                    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
                                    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
                                    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                                    {GL_RGB, GL_UNSIGNED_BYTE},
                                    {GL_LUMINANCE, GL_UNSIGNED_BYTE},
                                    {GL_ALPHA, GL_UNSIGNED_BYTE},
                                    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}};
  const bool compressed = pixelFormat >= 9 && pixelFormat <= 12;
  if (pixelFormat < 1 || pixelFormat > 12) {
    report(operation, "unknown pixel format " + std::to_string(pixelFormat));
    return nullptr;
  }
  if (compressed && !hasExtension("GL_IMG_texture_compression_pvrtc")) {
    report(operation, "PVRTC textures are not supported by this GL");
    return nullptr;
  }
  // The bound also keeps the narrowing casts below exact: 16384 * 16384 is 268435456, which fits
  // in 32 bits.
  if (w > 16384 || h > 16384) {
    report(operation, "texture too large");
    return nullptr;
  }
  Ptr texture(new Texture2D());
  // The caller's texture binding is remembered here and put back after the upload, so building a
  // texture in the middle of drawing does not change what is bound.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &texture->_name);
  glBindTexture(GL_TEXTURE_2D, texture->_name);
  // Without mipmaps the GL's default minification filter leaves the texture
  // incomplete (it samples black): every texture gets explicit filters.
  const GLint f = filter ? static_cast<GLint>(*filter) : GL_LINEAR;
  if (!filter) glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  // The pixel rows are packed without padding. With the default alignment of 4, a row of two RGB
  // pixels (6 bytes) would be read as 8 and the picture would slant, so the alignment is 1 for the
  // upload and then restored.
  GLint unpack = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLsizei gw = static_cast<GLsizei>(w), gh = static_cast<GLsizei>(h);
  if (compressed) {
    static const GLenum internal[4] = {0x8C01, 0x8C00, 0x8C03, 0x8C02};
    // Formats 9 and 11 take 2 bits per pixel, 10 and 12 take 4: 128 by 128 is 4096 or 8192 bytes.
    const int32_t bytes =
        pixelFormat == 9 || pixelFormat == 11 ? static_cast<int32_t>(w * h) / 4 : static_cast<int32_t>(w * h) / 2;
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internal[pixelFormat - 9], gw, gh, 0, bytes, data);
  } else {
    const Layout& l = layouts[pixelFormat];
    // The internal format equals the upload format, as GLES requires for unsized formats such as
    // luminance and alpha.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(l.format), gw, gh, 0, l.format, l.type, data);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  texture->_size = contentSize;
  texture->_width = w;
  texture->_height = h;
  texture->_format = pixelFormat;
  // The share of the texture that the content covers, used as the far texture coordinate when
  // drawing: 100 pixels of content in a width of 128 give 0.78125. A zero side gives 0 instead of
  // a division by zero.
  texture->_maxS = w ? static_cast<float>(static_cast<float>(contentSize.width) / static_cast<float>(w)) : 0;
  texture->_maxT = h ? static_cast<float>(static_cast<float>(contentSize.height) / static_cast<float>(h)) : 0;
  return texture;
}

// Format 0 leaves the choice to initWithCGImage2, which picks one from the image's colour model
// and alpha.
Texture2D::Ptr Texture2D::initWithImagePath(const std::string& path) { return initWithImagePath(path, false, 0); }

Texture2D::Ptr Texture2D::initWithImagePath(const std::string& path, bool sizeToFit) {
  return initWithImagePath(path, sizeToFit, 0);
}

Texture2D::Ptr Texture2D::initWithImagePath(const std::string& path, bool sizeToFit, int pixelFormat) {
  const char* operation = "(Image) initWithImagePath:sizeToFit:pixelFormat:";
  const std::string resolved = ov::Paths::fileOrResourcePath(path);
  std::optional<ov::Image> image;
  if (!resolved.empty()) image = ov::Image::load(resolved);
  // Message A means that the path was not found or the file cannot be read; a readable file that
  // does not decode falls through to message B.
  if (resolved.empty() || (!image && access(resolved.c_str(), R_OK) != 0)) {
    report(operation, "A: Failed loading image at path \"" + path + "\"");
    return nullptr;
  }
  Ptr texture = image ? initWithCGImage(&*image, image->orientation, sizeToFit, pixelFormat) : nullptr;
  if (!texture) {
    report(operation, "B: Failed loading image at path \"" + path + "\"");
    return nullptr;
  }
  return texture;
}

// Draws the image, turned upright, into a new context and leaves the packing to the caller, so
// that initWithCloudTexture can draw more on top first. pixelFormat goes in and out: 0 is replaced
// by the format chosen. After false the outputs may be partly written and must not be used.
bool Texture2D::initWithCGImage2(const ov::Image* image, int orientation, bool sizeToFit, int& pixelFormat,
                                 std::unique_ptr<ov::BitmapContext>& context, uint64_t& width, uint64_t& height,
                                 CGLSize& imageSize) {
  const char* operation = "(Image) initWithCGImage:orientation:sizeToFit:pixelFormat:";
  if (!image) return false;
  // An image without colour becomes alpha alone (7), a grey one 8 or 6, and a coloured one with
  // alpha 1. An opaque coloured image is stored in 16 bits: format 3 if it came with 16 bits per
  // pixel, otherwise 4.
  if (pixelFormat == 0) {
    const bool alpha = image->hasAlpha();
    if (image->colorModel == ov::Image::ColorNone)
      pixelFormat = 7;
    else if (image->colorModel == ov::Image::ColorMonochrome)
      pixelFormat = alpha ? 8 : 6;
    else if (alpha)
      pixelFormat = 1;
    else
      pixelFormat = image->bitsPerPixel == 16 ? 3 : 4;
  }
  const double w = image->width, h = image->height;
  // The orientation as an affine map (a, b, c, d, tx, ty) of image points
  // (origin lower left) onto the canvas.
  double m[6];
  bool swapped = false;
  // The offsets bring the mirrored or turned picture back into positive coordinates. The four
  // quarter-turn cases set swapped, because their canvas is h wide and w high.
  switch (orientation) {
    case 0: m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = 0, m[5] = 0; break;
    case 1: m[0] = -1, m[1] = 0, m[2] = 0, m[3] = -1, m[4] = w, m[5] = h; break;
    // With x' = ax + cy + tx and y' = bx + dy + ty, a 40 by 30 image has its corner (40, 0) taken
    // to (0, 0) and (0, 30) to (30, 40), so it fills a canvas of 30 by 40.
    case 2: m[0] = 0, m[1] = -1, m[2] = 1, m[3] = 0, m[4] = 0, m[5] = w, swapped = true; break;
    case 3: m[0] = 0, m[1] = 1, m[2] = -1, m[3] = 0, m[4] = h, m[5] = 0, swapped = true; break;
    case 4: m[0] = -1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = w, m[5] = 0; break;
    case 5: m[0] = 1, m[1] = 0, m[2] = 0, m[3] = -1, m[4] = 0, m[5] = h; break;
    case 6: m[0] = 0, m[1] = -1, m[2] = -1, m[3] = 0, m[4] = h, m[5] = w, swapped = true; break;
    case 7: m[0] = 0, m[1] = 1, m[2] = 1, m[3] = 0, m[4] = 0, m[5] = 0, swapped = true; break;
    default: report(operation, "Invalid image orientation"); return false;
  }
  int halvings = 0;
  sizeTexture(swapped ? h : w, swapped ? w : h, sizeToFit, true, width, height, imageSize, halvings);
  auto layout = contextFormat(pixelFormat);
  if (!layout) {
    report(operation, "Invalid pixel format");
    return false;
  }
  // A zero side is caught first, so no context is asked for with an empty size.
  if (width == 0 || height == 0 ||
      !(context = ov::BitmapContext::create(static_cast<int>(width), static_cast<int>(height), *layout))) {
    report(operation, "Failed creating CGBitmapContext");
    return false;
  }
  if (sizeToFit) {
    // Stretches the content over the whole texture. A side of 3000 gives a texture side of 1024,
    // content 1500 and one halving, and 3000 * 0.5 * 1024 / 1500 is again 1024.
    context->scale(width / imageSize.width, height / imageSize.height);
  } else {
    // The picture may cover just part of the texture, so the rest must be blank. It is moved up to
    // the top edge (content 100 high in 128 goes up by 28), since the drawing methods expect its
    // top row at t = 0.
    context->clear();
    context->translate(0, static_cast<double>(height) - imageSize.height);
  }
  const double half = std::ldexp(1.0, -halvings);
  if (halvings) context->scale(half, half);
  // Added last, so it acts first on the image's points: the picture is turned at its full size,
  // then scaled, then placed. For the same reason drawImage takes the unturned w and h.
  if (orientation != ov::Image::Up) context->concat(m[0], m[1], m[2], m[3], m[4], m[5]);
  context->drawImage(*image, 0, 0, w, h);
  return true;
}

Texture2D::Ptr Texture2D::initWithCGImage(const ov::Image* image, int orientation, bool sizeToFit, int pixelFormat) {
  std::unique_ptr<ov::BitmapContext> context;
  uint64_t width = 0, height = 0;
  CGLSize content;
  if (!initWithCGImage2(image, orientation, sizeToFit, pixelFormat, context, width, height, content)) return nullptr;
  // pixelFormat is no longer 0 here: initWithCGImage2 has written its choice into this local copy.
  auto pixels = packPixels(*context, pixelFormat);
  if (!pixels) return nullptr;
  Ptr texture = upload(pixels->data(), pixelFormat, width, height, content, std::nullopt, "initWithCGImage");
  // drawInRect, drawInQuad and preload pass this colour as the tint until setColor replaces it.
  if (texture) texture->setColor(1, 0, 1, 1);
  return texture;
}

Texture2D::Ptr Texture2D::initWithImage(const ov::Image* image, uint32_t filter) {  // offered
  if (!image) return nullptr;
  // An image without colour gives 7, one with alpha 1, any other 4. The image's orientation is not
  // applied on this path, unlike in initWithImagePath.
  const int format = image->colorModel == ov::Image::ColorNone ? 7 : image->hasAlpha() ? 1 : 4;
  return initWithImageInFormat(image, format, filter);
}

Texture2D::Ptr Texture2D::initWithImageCoverage(const ov::Image* image, uint32_t filter) {
  // Stores the image as alpha alone, whatever its colour model.
  return initWithImageInFormat(image, kTexture2DPixelFormat_A8, filter);
}

Texture2D::Ptr Texture2D::initWithImageInFormat(const ov::Image* image, int format, uint32_t filter) {
  // Refuses an image with both sides 0; a single zero side stays 0 in sizeTexture and is refused
  // below.
  if (!image || (image->width == 0 && image->height == 0)) return nullptr;
  uint64_t width = 0, height = 0;
  CGLSize content;
  int halvings = 0;
  sizeTexture(image->width, image->height, false, true, width, height, content, halvings);
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    report("(Image) initWithImage:filter:", "Failed creating CGBitmapContext");
    return nullptr;
  }
  // format must be one that contextFormat maps, because the result is dereferenced at once. The
  // layout then suits the format, so packPixels has a matching case.
  const Format layout = *contextFormat(format);
  std::optional<std::vector<uint8_t>> pixels;
  if (halvings == 0) {
    // Unscaled at the top left: the picture is copied as it would be drawn
    // (font atlases come this way at start; drawing them was slow).
    pixels =
        packPixels(ov::BitmapContext::placedImage(*image, static_cast<int>(width), static_cast<int>(height), layout),
                   static_cast<size_t>(width * height), layout, format);
  } else {
    auto context = ov::BitmapContext::create(static_cast<int>(width), static_cast<int>(height), layout);
    if (!context) {
      report("(Image) initWithImage:filter:", "Failed creating CGBitmapContext");
      return nullptr;
    }
    // Same placement as in initWithCGImage2 without fitting: blank canvas, picture at the top,
    // scaled by one half per halving.
    context->clear();
    context->translate(0, static_cast<double>(height) - content.height);
    context->scale(std::ldexp(1.0, -halvings), std::ldexp(1.0, -halvings));
    context->drawImage(*image, 0, 0, image->width, image->height);
    pixels = packPixels(*context, format);
  }
  return upload(pixels->data(), format, width, height, content, filter, "initWithImage:filter:");
}

// Takes over the context, which is freed on return. A premultiplied RGBA context can give formats
// 1, 2, 4, 5 and 8, an RGBX one 4 and 5, and the other layouts one format each.
Texture2D::Ptr Texture2D::initWithContext(std::unique_ptr<ov::BitmapContext> context, int pixelFormat) {  // offered
  if (!context) return nullptr;
  auto pixels = packPixels(*context, pixelFormat);
  if (!pixels) {
    report("initWithContext:pixelFormat:", "the context cannot give pixel format " + std::to_string(pixelFormat));
    return nullptr;
  }
  // The whole context counts as content, so _maxS and _maxT are 1. The sides are not rounded to
  // powers of two here.
  const CGLSize size{static_cast<double>(context->width()), static_cast<double>(context->height())};
  return upload(pixels->data(), pixelFormat, context->width(), context->height(), size, std::nullopt,
                "initWithContext:pixelFormat:");
}

Texture2D::Ptr Texture2D::initWithCloudTexture(const std::string& path,
                                               const std::string& cloudTexturePath) {  // offered
  auto resolve = [](const std::string& p) { return ov::Paths::fileOrResourcePath(p); };
  const std::string base = resolve(path), clouds = resolve(cloudTexturePath);
  // A cloud picture that is missing or does not decode ends the call without a log line; a failure
  // further down is reported.
  if (clouds.empty()) return nullptr;
  auto cloudImage = ov::Image::load(clouds);
  if (!cloudImage) return nullptr;
  std::optional<ov::Image> baseImage;
  if (!base.empty()) baseImage = ov::Image::load(base);
  std::unique_ptr<ov::BitmapContext> context;
  uint64_t width = 0, height = 0;
  CGLSize content;
  int format = 0;
  Ptr texture;
  if (baseImage &&
      initWithCGImage2(&*baseImage, baseImage->orientation, false, format, context, width, height, content)) {
    // Lighten keeps the brighter value of each channel, so the clouds show where they are brighter
    // than the base.
    context->setBlendMode(ov::BitmapContext::BlendMode::Lighten);
    // For an upright base whose sides are powers of two up to 1024, the transform is still the
    // identity here. These two calls then map x to width - x, and the clouds cover the full
    // texture mirrored left to right.
    context->translate(static_cast<double>(width), 0);
    context->scale(-1, 1);
    context->drawImage(*cloudImage, 0, 0, static_cast<double>(width), static_cast<double>(height));
    texture = initWithContext(std::move(context), format);
  }
  if (!texture)
    report("(Image) initWithCloudTexture:cloudTexturePath:",
           "Failed loading image at path \"" + cloudTexturePath + "\"");
  return texture;
}

Texture2D::Ptr Texture2D::initWithString(const std::string& text, CGLSize dimensions, int alignment,
                                         const ov::FontSpec* font) {
  const char* operation = "(Text) initWithString:dimensions:alignment:font:";
  if (!font || !font->valid()) {
    report(operation, "Invalid font");
    return nullptr;
  }
  // A negative size becomes 0 before the cast, as converting a negative double to an unsigned type
  // is undefined. Dimensions of 100.7 by 20 give a texture of 128 by 32.
  const uint64_t width = powerOfTwoSide(dimensions.width > 0 ? static_cast<uint64_t>(dimensions.width) : 0, false);
  const uint64_t height = powerOfTwoSide(dimensions.height > 0 ? static_cast<uint64_t>(dimensions.height) : 0, false);
  std::vector<uint8_t> grey;
  // A size out of range skips the rendering and leaves grey empty, so it ends in the same failure
  // branch as a failed render.
  if (width && height && width <= 16384 && height <= 16384)
    grey = ov::TextRaster::render(text, *font, alignment, dimensions.width, dimensions.height, static_cast<int>(width),
                                  static_cast<int>(height));
  if (grey.empty()) {
    report(operation, "Failed creating CGBitmapContext");
    return nullptr;
  }
  // Uploaded as luminance (6), with the requested dimensions as the content size, so that the
  // rounding up to powers of two is not drawn.
  return upload(grey.data(), 6, width, height, dimensions, std::nullopt, operation);
}

Texture2D::Ptr Texture2D::initWithString(const std::string& text, CGLSize dimensions, int alignment,  // offered
                                         const std::string& fontName, double fontSize) {
  const ov::FontSpec font{fontName, fontSize};
  return initWithString(text, dimensions, alignment, &font);
}

Texture2D::Ptr Texture2D::initWithString(const std::string& text, CGLSize dimensions, double fontSize) {  // offered
  const ov::FontSpec font{"Sans", fontSize};
  return initWithString(text, dimensions, 0, &font);
}

// Just stored, without multiplying by alpha. The drawAtPoint and drawFlareAt methods ignore it and
// take their own colour.
void Texture2D::setColor(float red, float green, float blue, float alpha) {
  _red = red;
  _green = green;
  _blue = blue;
  _alpha = alpha;
}

void Texture2D::getColor(float rgba[4]) const {  // offered
  rgba[0] = _red;
  rgba[1] = _green;
  rgba[2] = _blue;
  rgba[3] = _alpha;
}

std::string Texture2D::description() const {  // offered
  // snprintf cuts a longer text to fit, so the buffer cannot overflow.
  char text[160];
  std::snprintf(text, sizeof text, "<Texture2D = %08lX | Name = %i | Dimensions = %ix%i | Coordinates = (%.2f, %.2f)>",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(_name),
                static_cast<int>(_width), static_cast<int>(_height), _maxS, _maxT);
  return text;
}

// ------------------------------------------------------------ immediate drawing

void Texture2D::preamble() {
  ImmediateState& s = immediate();
  // The source colour is added in full, so it must already be multiplied by its alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  // The screen size is read once here; a change before postamble does not reach the quads drawn in
  // this bracket.
  screenProjection(s.projection, -30000, 30000);
  s.bracketed = true;
}

void Texture2D::preamble2(float zNear) {  // offered
  // Must come first, since preamble writes its own projection. With zNear = -1 the replacement
  // shows depths from 1 down to 0.001.
  preamble();
  screenProjection(immediate().projection, zNear, -0.001f);
}

void Texture2D::postamble() {
  // Blending is switched off whatever it was before preamble, and the blend function stays as set.
  // Later quads without a projection build a fresh one on each call.
  glDisable(GL_BLEND);
  immediate().bracketed = false;
}

// Takes four corners in triangle strip order, three floats each, with two texture coordinates per
// corner. A null modelview means the identity, and a null projection the bracket's or, outside a
// bracket, a new screen projection. Draws nothing without a usable shader or texture name.
void Texture2D::drawQuad(const float vertices[12], const float texCoords[8], const float colour[4],
                         const float* modelview, const float* projection) {
  auto shader = CGLShaderManager::getObject(true)->getShader("immediateQuad", true);
  if (!shader || !shader->getProgramHandle() || !_name) return;
  ImmediateState& s = immediate();
  if (!s.vao) {
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
  }
  float data[20];
  for (int i = 0; i < 4; ++i) {
    // Interleaves each corner as x, y, z, s, t: five floats make the stride of 20 bytes, and the
    // texture coordinates start at byte 12.
    std::memcpy(&data[5 * i], &vertices[3 * i], 3 * sizeof(float));
    std::memcpy(&data[5 * i + 3], &texCoords[2 * i], 2 * sizeof(float));
  }
  MATRIX identity, screen;
  matrixIdentity(identity);
  if (!projection) {
    if (!s.bracketed) screenProjection(screen, -30000, 30000);
    projection = s.bracketed ? s.projection.f : screen.f;
  }
  const GLuint program = shader->getProgramHandle();
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
  // The glUniform calls act on the program in use, so it has to be made current before them.
  glUseProgram(program);
  // No transposing: MATRIX is already column-major, as GL expects.
  glUniformMatrix4fv(glGetUniformLocation(program, "Modelview"), 1, GL_FALSE, modelview ? modelview : identity.f);
  glUniformMatrix4fv(glGetUniformLocation(program, "Projection"), 1, GL_FALSE, projection);
  glUniform4fv(glGetUniformLocation(program, "TintColor"), 1, colour);
  // The texture goes to unit 7, which leaves the bindings of the other units alone. This number
  // has to match glActiveTexture below.
  glUniform1i(glGetUniformLocation(program, "uTexture"), 7);
  glUniform1f(glGetUniformLocation(program, "LuminanceAlpha"), _format == kTexture2DPixelFormat_L8 ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, _name);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Keeps later attribute calls from changing the shared vertex array. The program, the active
  // unit 7, its texture and the array buffer binding stay as set here.
  glBindVertexArray(0);
}

void Texture2D::drawAtPoint(CGLPoint point) { drawAtPoint(point, 100, 1, 1, 1, 1); }  // offered

void Texture2D::drawAtPoint(CGLPoint point, float depth, float red, float green, float blue, float alpha) {  // offered
  drawAtPoint(point, depth, 1, red, green, blue, alpha);
}

void Texture2D::drawAtPoint(CGLPoint p, float depth, float size, float red, float green, float blue,
                            float alpha) {  // offered
  // _maxS * _width is the content width in pixels, without the blank rest of the texture. The
  // point is the middle of the left edge: content of 100 by 20 at (10, 50) covers x 10 to 110 and
  // y 40 to 60.
  const float w = _maxS * _width * size, h = _maxT * _height * size;
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  const float v[12] = {x, y - h / 2, depth, x + w, y - h / 2, depth, x, y + h / 2, depth, x + w, y + h / 2, depth};
  // The lower corners take _maxT and the upper ones 0, because the picture's top row is at t = 0.
  const float t[8] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};
  const float c[4] = {red, green, blue, alpha};
  drawQuad(v, t, c, nullptr, nullptr);
}

void Texture2D::drawAtPoint(CGLPoint p, CGLPoint a, float depth, float size, float red, float green,
                            float blue,  // offered
                            float alpha, float rotation) {
  const float w = _maxS * _width, h = _maxT * _height;
  const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
  // a is measured from the picture's lower left corner before scaling, and it lands on p. For
  // content of 100 by 20, a = (50, 10) centres the picture on p and turns it about its middle.
  const float v[12] = {-ax, -ay, depth, w - ax, -ay, depth, -ax, h - ay, depth, w - ax, h - ay, depth};
  const float t[8] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};
  // Multiplied by alpha here, unlike in the overload without rotation, which passes its colour as
  // given.
  const float c[4] = {red * alpha, green * alpha, blue * alpha, alpha};
  // translation to p, then the rotation, then the scale (acting first)
  MATRIX translate, rotate, scale, m;
  matrixIdentity(translate);
  translate.f[12] = static_cast<float>(p.x);
  translate.f[13] = static_cast<float>(p.y);
  // matrixRotateZ turns clockwise for a positive angle, so the minus makes positive degrees turn
  // counterclockwise.
  matrixRotateZ(rotate, -rotation * static_cast<float>(M_PI / 180));
  matrixScale(scale, size, size, 1);
  matrixMultiply(m, translate, rotate);
  matrixMultiply(m, m, scale);
  drawQuad(v, t, c, m.f, nullptr);
}

void Texture2D::drawInRect(CGLRect rect) { drawInRect(rect, 0); }

void Texture2D::drawInRect(CGLRect r, float depth) {
  const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
  const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
  // The rectangle starts at its lower left corner, and the content is stretched to fill it.
  const float v[12] = {x, y, depth, x + w, y, depth, x, y + h, depth, x + w, y + h, depth};
  const float t[8] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};
  const float c[4] = {_red, _green, _blue, _alpha};
  drawQuad(v, t, c, nullptr, nullptr);
}

void Texture2D::drawInQuad(float depth, CGLPoint ul, CGLPoint ur, CGLPoint ll, CGLPoint lr) {  // offered
  // The corners need not form a rectangle: the strip splits them into the triangles ul, ur, ll and
  // ur, ll, lr.
  const float v[12] = {float(ul.x), float(ul.y), depth, float(ur.x), float(ur.y), depth,
                       float(ll.x), float(ll.y), depth, float(lr.x), float(lr.y), depth};
  const float t[8] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};
  const float c[4] = {_red, _green, _blue, _alpha};
  drawQuad(v, t, c, nullptr, nullptr);
}

void Texture2D::drawFlareAt(CGLPoint point, uint32_t, float size, float r, float g, float b, float a,  // offered
                            float rotation) {
  float W = 0, H = 0;
  getScreenSize(W, H);
  // Each of these sizes is divided by below.
  if (W <= 0 || H <= 0 || _height == 0) return;
  // Depth test and culling stay off after the call, and the additive blending set below stays on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  MATRIX projection, translate, rotate, scale, m;
  matrixOrtho(projection, -1, 1, -1, 1, -1, 1);
  matrixIdentity(translate);
  // The point counts from the screen centre: on a screen 320 wide, x = 160 gives 1, the right
  // edge.
  translate.f[12] = static_cast<float>(2 * point.x / W);
  translate.f[13] = static_cast<float>(2 * point.y / H);
  // The quad runs from -1 to 1, so size 1 is a tenth of the screen height. H / W and the texture's
  // own aspect keep the picture's proportions on a screen that is not square.
  matrixScale(scale, 0.1f * size * H / W * static_cast<float>(_width) / static_cast<float>(_height), 0.1f * size, 1);
  if (rotation != 0)
    matrixRotateZ(rotate, -rotation * static_cast<float>(M_PI / 180));
  else
    matrixIdentity(rotate);
  // translation, then scale, then rotation (acting first)
  matrixMultiply(m, translate, scale);
  // For a square texture the scale is equal on both axes in pixels, so turning first keeps the
  // flare in shape. Turning after the scale would skew it on a screen that is not square.
  matrixMultiply(m, m, rotate);
  const float v[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
  const float t[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  const float c[4] = {r * a, g * a, b * a, a};
  glEnable(GL_BLEND);
  // Adds the flare to what is already drawn, so it can brighten a pixel but not darken it.
  glBlendFunc(GL_ONE, GL_ONE);
  drawQuad(v, t, c, m.f, projection.f);
}

void Texture2D::preload() {  // offered
  MATRIX identity;
  matrixIdentity(identity);
  // With identity matrices these are clip coordinates, and -2 to -1.9 lies outside the visible -1
  // to 1. The draw uses the texture and the shader without showing anything.
  const float v[12] = {-2, -2, 0, -1.9f, -2, 0, -2, -1.9f, 0, -1.9f, -1.9f, 0};
  const float t[8] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};
  const float c[4] = {_red, _green, _blue, _alpha};
  drawQuad(v, t, c, identity.f, identity.f);
}
