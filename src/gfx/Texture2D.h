#pragma once
// A GL texture made from raw pixels, an image file, a decoded image, a pair
// of images (a base map with clouds over it), a prepared bitmap context or a
// string of text. Its sides are powers of two; the picture covers the part
// maxS x maxT of it, with its top row at t = 0. The texture is deleted with
// the object. Main thread only, with the GL context current.
//
// The immediate draws (drawAtPoint, drawInRect, drawInQuad, drawFlareAt) draw
// the texture as one quad through the small program "immediateQuad", in
// screen points with the origin at the lower left, between preamble and
// postamble. A luminance texture (text) covers by its brightness.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/CGLGeometry.h"
#include "platform/media/BitmapContext.h"
#include "platform/media/Image.h"
#include "platform/media/TextRaster.h"

class Texture2D {
 public:
  enum PixelFormat : int {
    kTexture2DPixelFormat_Automatic = 0,
    kTexture2DPixelFormat_RGBA8888 = 1,
    kTexture2DPixelFormat_RGBA4444 = 2,
    kTexture2DPixelFormat_RGBA5551 = 3,
    kTexture2DPixelFormat_RGB565 = 4,
    kTexture2DPixelFormat_RGB888 = 5,
    kTexture2DPixelFormat_L8 = 6,
    kTexture2DPixelFormat_A8 = 7,
    kTexture2DPixelFormat_LA88 = 8,
    kTexture2DPixelFormat_RGB_PVRTC2 = 9,
    kTexture2DPixelFormat_RGB_PVRTC4 = 10,
    kTexture2DPixelFormat_RGBA_PVRTC2 = 11,
    kTexture2DPixelFormat_RGBA_PVRTC4 = 12,
  };
  using Ptr = std::shared_ptr<Texture2D>;

  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  // Loaders: the new texture, or nullptr (with a message) on failure.
  static Ptr initWithData(const void* data, int pixelFormat, uint64_t pixelsWide, uint64_t pixelsHigh,
                          CGLSize contentSize);
  // With min and mag filters; formats 1, 4 and 7 only.
  static Ptr initWithData(const void* data, int pixelFormat, uint64_t pixelsWide, uint64_t pixelsHigh,
                          CGLSize contentSize, uint32_t filter);
  static Ptr initWithImagePath(const std::string& path);
  static Ptr initWithImagePath(const std::string& path, bool sizeToFit);
  static Ptr initWithImagePath(const std::string& path, bool sizeToFit, int pixelFormat);
  static Ptr initWithImage(const ov::Image* image, uint32_t filter);
  // The picture's alpha alone, a byte a pixel (A8), for a picture drawn only
  // by its coverage (a font atlas tinted by the text's colour): it samples as
  // the alpha of initWithImage's texture, in a quarter of the memory.
  static Ptr initWithImageCoverage(const ov::Image* image, uint32_t filter);
  static Ptr initWithCGImage(const ov::Image* image, int orientation, bool sizeToFit, int pixelFormat);
  // The first half of initWithCGImage: the picture drawn into a bitmap
  // context, not uploaded. A format of 0 is replaced by the one chosen.
  static bool initWithCGImage2(const ov::Image* image, int orientation, bool sizeToFit, int& pixelFormat,
                               std::unique_ptr<ov::BitmapContext>& context, uint64_t& width, uint64_t& height,
                               CGLSize& imageSize);
  static Ptr initWithContext(std::unique_ptr<ov::BitmapContext> context, int pixelFormat);
  static Ptr initWithCloudTexture(const std::string& path, const std::string& cloudTexturePath);
  // White text on black in a luminance texture; the first line in the first rows.
  static Ptr initWithString(const std::string& text, CGLSize dimensions, int alignment, const ov::FontSpec* font);
  static Ptr initWithString(const std::string& text, CGLSize dimensions, int alignment, const std::string& fontName,
                            double fontSize);
  static Ptr initWithString(const std::string& text, CGLSize dimensions, double fontSize);

  // A side rounded to a power of two: up, or down with sizeToFit.
  static uint64_t powerOfTwoSide(uint64_t n, bool sizeToFit);

  // Immediate drawing.
  static void preamble();
  static void preamble2(float zNear);
  static void postamble();
  void drawAtPoint(CGLPoint point);
  void drawAtPoint(CGLPoint point, float depth, float red, float green, float blue, float alpha);
  void drawAtPoint(CGLPoint point, float depth, float size, float red, float green, float blue, float alpha);
  void drawAtPoint(CGLPoint point, CGLPoint axisPoint, float depth, float size, float red, float green, float blue,
                   float alpha, float rotation);
  void drawInRect(CGLRect rect);
  void drawInRect(CGLRect rect, float depth);
  void drawInQuad(float depth, CGLPoint ul, CGLPoint ur, CGLPoint ll, CGLPoint lr);
  // An additive sprite at a point measured from the screen centre; the name
  // is not used.
  void drawFlareAt(CGLPoint point, uint32_t name, float size, float r, float g, float b, float a, float rotation);
  void preload();

  void setColor(float red, float green, float blue, float alpha);
  void setRect(CGLRect rect) { _rect = rect; }
  std::string description() const;

  int pixelFormat() const { return _format; }
  uint64_t pixelsWide() const { return _width; }
  uint64_t pixelsHigh() const { return _height; }
  CGLSize size() const { return _size; }
  float maxS() const { return _maxS; }
  float maxT() const { return _maxT; }
  uint32_t name() const { return _name; }
  void setName(uint32_t name) { _name = name; }
  // The drawing colour.
  void getColor(float rgba[4]) const;
  // Draws this texture on four vertices (x, y, z each) with their texture
  // coordinates as a strip, through the textured-quad program. No matrix
  // means the identity model-view and the screen (or the bracket's)
  // projection.
  void drawQuad(const float vertices[12], const float texCoords[8], const float colour[4], const float* modelview,
                const float* projection);

 private:
  Texture2D() = default;
  static Ptr upload(const void* data, int pixelFormat, uint64_t w, uint64_t h, CGLSize contentSize,
                    std::optional<uint32_t> filter, const char* operation);
  static Ptr initWithImageInFormat(const ov::Image* image, int format, uint32_t filter);
  CGLRect _rect;
  float _red = 0, _green = 0, _blue = 0, _alpha = 0;
  uint32_t _name = 0;
  CGLSize _size;
  uint64_t _width = 0, _height = 0;
  int _format = 0;
  float _maxS = 0, _maxT = 0;
};
