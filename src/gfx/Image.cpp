/*
 * Turns a pixel rectangle of a shared texture into the corners and texture coordinates of a quad,
 * and can draw it. The factories end in initWithTextureScale, which stores the texture and lets
 * initImpl derive sizes and ratios from it. The two calculate methods write their results into the
 * members vertices and texCoords, which the render methods then hand to renderAt. Each calculation
 * overwrites the last one, so a caller that gathers several quads must copy the results out in
 * between.
 */
#include "gfx/Image.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>

#include "gfx/MATRIX.h"

Image::Image() = default;

std::shared_ptr<Image> Image::initWithTexture(std::shared_ptr<Texture2D> texture) {  // offered
  return initWithTextureScale(std::move(texture), 1);
}

std::shared_ptr<Image> Image::initWithTextureScale(std::shared_ptr<Texture2D> texture, float scale) {
  // A texture that could not be made arrives here as null and is passed on as a null image.
  if (!texture) return nullptr;
  auto image = std::make_shared<Image>();
  image->texture = std::move(texture);
  image->scale = scale;
  // The texture must be set first, because initImpl reads it without a check.
  image->initImpl();
  return image;
}

std::shared_ptr<Image> Image::initWithImage(const ov::Image* image) {  // offered
  return initWithImageScaleFilter(image, 1, GL_NEAREST);
}

std::shared_ptr<Image> Image::initWithImageFilter(const ov::Image* image, uint32_t filter) {  // offered
  return initWithImageScaleFilter(image, 1, filter);
}

std::shared_ptr<Image> Image::initWithImageScale(const ov::Image* image, float scale) {  // offered
  return initWithImageScaleFilter(image, scale, GL_NEAREST);
}

std::shared_ptr<Image> Image::initWithImageScaleFilter(  // offered
    const ov::Image* image, float scale, uint32_t filter) {
  return initWithTextureScale(Texture2D::initWithImage(image, filter), scale);
}

// Resets offset, rotation, colour filter and quads, but leaves scale and flips alone.
void Image::initImpl() {
  imageWidth = static_cast<uint64_t>(texture->size().width);
  imageHeight = static_cast<uint64_t>(texture->size().height);
  textureWidth = texture->pixelsWide();
  textureHeight = texture->pixelsHigh();
  // The picture may fill only part of its texture: 100 pixels in a texture 128 wide give 0.78125.
  // A texture size of zero gives 0 rather than a division by zero.
  maxTexWidth = textureWidth ? static_cast<float>(imageWidth) / textureWidth : 0;
  maxTexHeight = textureHeight ? static_cast<float>(imageHeight) / textureHeight : 0;
  texWidthRatio = textureWidth ? 1.0f / textureWidth : 0;
  texHeightRatio = textureHeight ? 1.0f / textureHeight : 0;
  textureOffsetX = textureOffsetY = 0;
  rotation = 0;
  colourFilter[0] = colourFilter[1] = colourFilter[2] = colourFilter[3] = 1;
  vertices = {};
  texCoords = {};
}

// The offset is in texture pixels with v growing downwards, so the lower corners take the larger
// v. In a 128 x 128 texture, a 16 x 16 rectangle at (32, 0) gives u 0.25 to 0.375 and v 0 to
// 0.125. A flip swaps two edges, so the same pixels are shown.
void Image::calculateTexCoordsAtOffset(CGLPoint offset, uint32_t w, uint32_t h) {
  const double rw = texWidthRatio, rh = texHeightRatio;
  const float uL = static_cast<float>(rw * offset.x);
  const float uR = static_cast<float>(rw * offset.x + rw * w);
  const float vT = static_cast<float>(rh * offset.y);
  const float vB = static_cast<float>(rh * offset.y + rh * h);
  const float left = flipHorizontally ? uR : uL, right = flipHorizontally ? uL : uR;
  const float bottom = flipVertically ? vT : vB, top = flipVertically ? vB : vT;
  texCoords = {left, bottom, right, bottom, left, top, right, top};
}

// Only the corners are scaled, not the texture coordinates. With scale 2, a width of 10 at x = 100
// spans 90 to 110 when centred and 100 to 120 otherwise.
void Image::calculateVerticesAtPoint(CGLPoint point, uint32_t w, uint32_t h, bool centerOfImage) {
  const double s = scale;
  double left, right, bottom, top;
  if (centerOfImage) {
    left = point.x - s * w / 2;
    right = point.x + s * w / 2;
    bottom = point.y - s * h / 2;
    top = point.y + s * h / 2;
  } else {
    left = point.x;
    right = point.x + s * w;
    bottom = point.y;
    top = point.y + s * h;
  }
  const float l = static_cast<float>(left), r = static_cast<float>(right);
  const float b = static_cast<float>(bottom), t = static_cast<float>(top);
  vertices = {l, b, r, b, l, t, r, t};
}

std::shared_ptr<Image> Image::getSubImageAtPoint(  // offered
    CGLPoint point, uint32_t w, uint32_t h, float newScale) const {
  auto sub = initWithTextureScale(texture, newScale);
  if (!sub) return nullptr;
  // The point counts from the corner of the texture, not from this image's own offset, and must
  // not be negative since it becomes unsigned. These fields are set after the factory call because
  // initImpl has just filled them for the whole picture.
  sub->textureOffsetX = static_cast<uint64_t>(point.x);
  sub->textureOffsetY = static_cast<uint64_t>(point.y);
  sub->imageWidth = w;
  sub->imageHeight = h;
  sub->rotation = rotation;
  for (int i = 0; i < 4; ++i) sub->colourFilter[i] = colourFilter[i];
  return sub;
}

void Image::renderAtPoint(CGLPoint point, bool centerOfImage) {  // offered
  calculateVerticesAtPoint(point, static_cast<uint32_t>(imageWidth), static_cast<uint32_t>(imageHeight), centerOfImage);
  calculateTexCoordsAtOffset(CGLPoint{static_cast<double>(textureOffsetX), static_cast<double>(textureOffsetY)},
                             static_cast<uint32_t>(imageWidth), static_cast<uint32_t>(imageHeight));
  renderAt(point, &texCoords, &vertices);
}

void Image::renderSubImageAtPoint(CGLPoint point, CGLPoint offset, float w, float h, bool centerOfImage) {  // offered
  // Fractions are cut off, and a negative size becomes 0, as converting a negative float to
  // unsigned is undefined.
  const uint32_t sw = w > 0 ? static_cast<uint32_t>(w) : 0, sh = h > 0 ? static_cast<uint32_t>(h) : 0;
  calculateVerticesAtPoint(point, sw, sh, centerOfImage);
  calculateTexCoordsAtOffset(offset, sw, sh);
  renderAt(point, &texCoords, &vertices);
}

void Image::renderAt(CGLPoint point, const _Quad2* tc, const _Quad2* quad) {  // offered
  if (!texture || !tc || !quad) return;
  // Turn by the rotation (degrees, clockwise) about the point.
  MATRIX to, turn, back, m;
  // The point is the pivot: the quad's centre if it was placed centred, otherwise its lower-left
  // corner unless turned elsewhere by the caller's own quad.
  matrixIdentity(to);
  to.f[12] = static_cast<float>(point.x);
  to.f[13] = static_cast<float>(point.y);
  matrixRotateZ(turn, static_cast<float>(rotation * M_PI / 180));
  matrixIdentity(back);
  back.f[12] = -to.f[12];
  back.f[13] = -to.f[13];
  // The quad is moved so that the point is at the origin, turned and moved back. Around (100, 0),
  // half a turn takes the corner (110, 0) to (90, 0).
  matrixMultiply(m, to, turn);
  matrixMultiply(m, m, back);
  const float v[12] = {quad->ll_x, quad->ll_y, 0, quad->lr_x, quad->lr_y, 0,
                       quad->ul_x, quad->ul_y, 0, quad->ur_x, quad->ur_y, 0};
  const float t[8] = {tc->ll_x, tc->ll_y, tc->lr_x, tc->lr_y, tc->ul_x, tc->ul_y, tc->ur_x, tc->ur_y};
  glEnable(GL_BLEND);
  texture->drawQuad(v, t, colourFilter, m.f, nullptr);
  // Blending is off afterwards even if the caller had it on.
  glDisable(GL_BLEND);
}

// The values are stored as given, without clamping.
void Image::setColorFilterRed(float red, float green, float blue, float alpha) {  // offered
  colourFilter[0] = red;
  colourFilter[1] = green;
  colourFilter[2] = blue;
  colourFilter[3] = alpha;
}

std::string Image::description() const {  // offered
  char text[256];
  // A text too long for the buffer is cut short, and an image without a texture reports name 0.
  std::snprintf(text, sizeof text,
                "texture:%d width:%lu height:%lu texWidth:%lu texHeight:%lu maxTexWidth:%f maxTexHeight:%f "
                "angle:%f scale:%f colour:%f:%f:%f:%f",
                texture ? static_cast<int>(texture->name()) : 0, static_cast<unsigned long>(imageWidth),
                static_cast<unsigned long>(imageHeight), static_cast<unsigned long>(textureWidth),
                static_cast<unsigned long>(textureHeight), maxTexWidth, maxTexHeight, rotation, scale, colourFilter[0],
                colourFilter[1], colourFilter[2], colourFilter[3]);
  return text;
}
