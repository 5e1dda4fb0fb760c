/*
 * Turns decoded images into premultiplied Cairo surfaces and back, and keeps named ones in a
 * process-wide cache behind a mutex. Painting runs through blank, begin and end in that order, and
 * the surface is flushed for readers once the drawing context is gone. A named picture is found,
 * decoded, converted by fromImage and then filed by its size in bytes.
 */
#include "platform/kit/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace ov::kit {

Bitmap::~Bitmap() {
  // Still set if a painter threw between begin and end, as end clears it.
  if (m_Drawing) cairo_destroy(m_Drawing);
  if (m_Surface) cairo_surface_destroy(m_Surface);
}

std::shared_ptr<Bitmap> Bitmap::blank(Size size, float scale) {
  auto b = std::shared_ptr<Bitmap>(new Bitmap());
  b->m_Size = size;
  b->m_Scale = scale > 0 ? scale : 1;
  // Rounds to the nearest pixel but never below one, so an empty size still gets a surface: 10.3
  // points at scale 2 is 20.6, plus 0.5, cut to 21.
  const int w = std::max(1, static_cast<int>(size.width * b->m_Scale + 0.5f));
  const int h = std::max(1, static_cast<int>(size.height * b->m_Scale + 0.5f));
  b->m_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  return b;
}

cairo_t* Bitmap::begin() {
  m_Drawing = cairo_create(m_Surface);
  cairo_scale(m_Drawing, m_Scale, m_Scale);
  return m_Drawing;
}

void Bitmap::end() {
  cairo_destroy(m_Drawing);
  m_Drawing = nullptr;
  cairo_surface_flush(m_Surface);
}

Bitmap::Ptr Bitmap::fromImage(const Image& image, float scale) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  if (!(scale > 0)) scale = 1;
  auto b = blank({image.width / scale, image.height / scale}, scale);
  // The surface from blank was sized through float division and rounding. One with the image's
  // exact pixel dimensions takes its place, so the loops below stay inside it.
  cairo_surface_destroy(b->m_Surface);
  b->m_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  cairo_surface_flush(b->m_Surface);
  unsigned char* data = cairo_image_surface_get_data(b->m_Surface);
  const int stride = cairo_image_surface_get_stride(b->m_Surface);
  for (int y = 0; y < image.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.pixel(x, y);
      const uint32_t a = p[3];
      // Divides by 255 with rounding: colour 200 at alpha 128 is (25600 + 127) / 255 = 100, and
      // alpha 255 leaves a colour as it was.
      auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
    }
  }
  cairo_surface_mark_dirty(b->m_Surface);
  return b;
}

Bitmap::Ptr Bitmap::stretchable(const Ptr& image, float leftCapWidth) {
  if (!image) return nullptr;
  auto b = std::shared_ptr<Bitmap>(new Bitmap());
  // Shares the pixels instead of copying them. The added reference is the one the new bitmap's
  // destructor gives back, so either bitmap may go first.
  b->m_Surface = cairo_surface_reference(image->m_Surface);
  b->m_Size = image->m_Size;
  b->m_Scale = image->m_Scale;
  // Keeps a point free for the column that stretches: a picture 20 points wide allows a cap of 19
  // at most. A negative cap becomes 0, so it cannot read as "not stretchable".
  b->m_LeftCap = std::clamp(leftCapWidth, 0.0f, std::max(0.0f, image->m_Size.width - 1));
  return b;
}

namespace {
// A picture of at least this many bytes decoded (a launch picture, a
// backdrop) is kept only while something holds it; smaller ones (icons,
// glints asked for again and again) for the whole run.
constexpr size_t kHeldWhileUsedBytes = size_t(512) << 10;
}  // namespace

Bitmap::Ptr Bitmap::named(const std::string& name) {
  struct Kept {
    Ptr small;                         // a small picture, or nothing (no such file): for good
    std::weak_ptr<const Bitmap> held;  // a large one, while in use
    bool large = false;
  };
  static std::mutex lock;
  static std::map<std::string, Kept> cache;
  // Held through the decoding too, so two threads asking for one name cannot both load it.
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(name); it != cache.end()) {
    if (!it->second.large) return it->second.small;
    // Once the last holder is gone this falls through to a fresh load, which overwrites the entry
    // below.
    if (Ptr inUse = it->second.held.lock()) return inUse;
  }
  std::string path = Paths::fileOrResourcePath(name);
  if (path.empty()) path = Paths::fileOrResourcePath(name, "png");
  Ptr result;
  if (!path.empty()) {
    if (auto image = Image::load(path)) {
      // "name@2x.png" holds two pixels a point.
      const float scale = path.find("@2x.") != std::string::npos   ? 2.0f
                          : path.find("@3x.") != std::string::npos ? 3.0f
                                                                   : 1.0f;
      result = fromImage(*image, scale);
    } else {
      OV_LOG_WARN("image %s cannot be decoded", path.c_str());
    }
  }
  Kept& kept = cache[name];
  cairo_surface_t* surface = result ? result->surface() : nullptr;
  // At four bytes a pixel, 400 x 300 is 480000 bytes and is kept for good; 400 x 400 is 640000 and
  // is held weakly.
  kept.large = surface &&
               static_cast<size_t>(cairo_image_surface_get_stride(surface)) * cairo_image_surface_get_height(surface) >=
                   kHeldWhileUsedBytes;
  kept.small = kept.large ? nullptr : result;
  if (kept.large)
    kept.held = result;
  else
    kept.held.reset();
  return result;
}

Image Bitmap::toImage() const {
  Image out;
  out.width = cairo_image_surface_get_width(m_Surface);
  out.height = cairo_image_surface_get_height(m_Surface);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(m_Surface);
  const int stride = cairo_image_surface_get_stride(m_Surface);
  for (int y = 0; y < out.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < out.width; ++x) {
      const uint32_t px = row[x];
      const unsigned a = px >> 24;
      // Undoes the premultiplying: 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a round
      // trip from 200 loses a step. Alpha 0 gives 0, which avoids dividing by it.
      auto un = [a](unsigned c) { return a ? static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)) : 0; };
      uint8_t* o = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
      o[0] = un((px >> 16) & 0xff);
      o[1] = un((px >> 8) & 0xff);
      o[2] = un(px & 0xff);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

}  // namespace ov::kit
