#pragma once
// A picture over one texture object, and the corners and texture coordinates
// of a screen quad that shows the whole picture or any pixel rectangle of it
// (a sub-image such as one glyph of a font atlas), with flips, a scale, a
// rotation and a colour filter. The bitmap fonts copy the corners and
// coordinates out into their own batches.

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/CGLGeometry.h"
#include "gfx/Texture2D.h"

// Four corners, lower left, lower right, upper left, upper right, as (x, y)
// or (u, v) pairs: the order of a triangle strip.
struct _Quad2 {
  float ll_x, ll_y, lr_x, lr_y, ul_x, ul_y, ur_x, ur_y;
};

class Image {
 public:
  Image();

  static std::shared_ptr<Image> initWithTexture(std::shared_ptr<Texture2D> texture);
  static std::shared_ptr<Image> initWithTextureScale(std::shared_ptr<Texture2D> texture, float scale);
  // From a decoded picture through the filtered texture loader (nearest
  // sampling unless a filter is given); nullptr when no texture can be made.
  static std::shared_ptr<Image> initWithImage(const ov::Image* image);
  static std::shared_ptr<Image> initWithImageFilter(const ov::Image* image, uint32_t filter);
  static std::shared_ptr<Image> initWithImageScale(const ov::Image* image, float scale);
  static std::shared_ptr<Image> initWithImageScaleFilter(const ov::Image* image, float scale, uint32_t filter);
  void initImpl();

  void calculateTexCoordsAtOffset(CGLPoint offset, uint32_t subImageWidth, uint32_t subImageHeight);
  void calculateVerticesAtPoint(CGLPoint point, uint32_t subImageWidth, uint32_t subImageHeight, bool centerOfImage);
  // A new image over the same texture; the flips are not copied.
  std::shared_ptr<Image> getSubImageAtPoint(CGLPoint point, uint32_t subImageWidth, uint32_t subImageHeight,
                                            float scale) const;

  // Draws the quad through the textured-quad program, turned by the rotation
  // about the point.
  void renderAtPoint(CGLPoint point, bool centerOfImage);
  void renderSubImageAtPoint(CGLPoint point, CGLPoint offset, float subImageWidth, float subImageHeight,
                             bool centerOfImage);
  void renderAt(CGLPoint point, const _Quad2* texCoords, const _Quad2* quadVertices);

  void setColorFilterRed(float red, float green, float blue, float alpha);
  void setAlpha(float alpha) { colourFilter[3] = alpha; }
  void setScale(float s) { scale = s; }
  void setRotation(float degrees) { rotation = degrees; }
  void setFlipHorizontally(bool flip) { flipHorizontally = flip; }
  void setFlipVertically(bool flip) { flipVertically = flip; }
  std::string description() const;

  const std::shared_ptr<Texture2D>& getTexture() const { return texture; }
  uint64_t getTextureWidth() const { return textureWidth; }
  uint64_t getTextureHeight() const { return textureHeight; }
  float getTexWidthRatio() const { return texWidthRatio; }
  float getTexHeightRatio() const { return texHeightRatio; }
  const _Quad2& getVertices() const { return vertices; }
  const _Quad2& getTexCoords() const { return texCoords; }
  const float* getColourFilter() const { return colourFilter; }
  float getScale() const { return scale; }
  float getRotation() const { return rotation; }
  bool isFlippedHorizontally() const { return flipHorizontally; }
  bool isFlippedVertically() const { return flipVertically; }

  uint64_t imageWidth = 0, imageHeight = 0;
  uint64_t textureOffsetX = 0, textureOffsetY = 0;

 private:
  std::shared_ptr<Texture2D> texture;
  uint64_t textureWidth = 0, textureHeight = 0;
  float maxTexWidth = 0, maxTexHeight = 0;
  float texWidthRatio = 0, texHeightRatio = 0;
  float rotation = 0;
  float scale = 1;
  bool flipHorizontally = false, flipVertically = false;
  float colourFilter[4] = {1, 1, 1, 1};
  _Quad2 vertices = {};
  _Quad2 texCoords = {};
  uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
};
