#include "platform/kit/Screen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Animation.h"
#include "platform/kit/Compositor.h"
#include "platform/kit/Control.h"
#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

namespace {
std::unique_ptr<Screen>& instance() {
  // Views may observe notifications: the centre must outlive the screen at exit.
  static NotificationCenter& center = NotificationCenter::defaultCenter();
  static std::unique_ptr<Screen> screen;
  (void)center;
  return screen;
}
}  // namespace

Screen& Screen::main() {
  auto& s = instance();
  if (!s) s = std::make_unique<Screen>();
  return *s;
}

void Screen::resetForTesting() {
  // The compositor's GL names are let go without deleting them: no context
  // need be current.
  instance().reset();
}

Screen::Screen() : m_Root(View::make()), m_Compositor(std::make_unique<Compositor>()) {
  // The screen starts at the size the shell recorded for the device.
  float w = 0, h = 0;
  Device::screenBounds(w, h);
  m_Root->setFrame({0, 0, w, h});
}

Screen::~Screen() = default;

void Screen::setSize(Size points) {
  if (m_Root->frame().size() != points) m_Root->setFrame({0, 0, points.width, points.height});
}

void Screen::composite(unsigned framebuffer, int pixelWidth, int pixelHeight, float scale) {
  if (scale <= 0) scale = 1;
  setSize({pixelWidth / scale, pixelHeight / scale});
  Animator::shared().tick();
  m_Compositor->composite(*m_Root, framebuffer, pixelWidth, pixelHeight, scale);
}

void Screen::releaseGraphics() { m_Compositor->release(); }

uint64_t Screen::rasterCount() const { return m_Compositor->rasterCount(); }

bool Screen::handlePointer(PointerKind kind, float x, float y) {
  const Point p{x, y};
  const Touch touch{p};
  if (kind == PointerKind::Down) {
    if (m_Touch.active) handlePointer(PointerKind::Cancel, x, y);
    View* hit = m_Root->hitTest(m_Root->convertFromWindow(p));
    if (!hit || hit == m_Root.get()) return false;  // the sky's
    m_Touch = {};
    m_Touch.active = true;
    m_Touch.view = hit->shared_from_this();
    // A control keeps its touches: only its own recognisers join in.
    const bool control = dynamic_cast<Control*>(hit) != nullptr;
    for (View* v = hit; v && v != m_Root.get(); v = v->superview()) {
      for (auto& r : v->gestureRecognizers())
        if (r->isEnabled()) m_Touch.recognizers.push_back(r);
      if (control) break;
    }
    for (auto& r : m_Touch.recognizers) r->touchBegan(p);
    m_Touch.view->touchesBegan(touch);
    return true;
  }
  if (!m_Touch.active) return false;
  TouchState t = m_Touch;  // handlers may start a new touch or reset the screen
  auto cancelView = [&] {
    if (!m_Touch.viewCancelled) {
      m_Touch.viewCancelled = true;
      t.view->touchesCancelled(touch);
    }
  };
  switch (kind) {
    case PointerKind::Move:
      for (auto& r : t.recognizers) {
        r->touchMoved(p);
        if (r->hasRecognized() && r->cancelsTouchesInView()) cancelView();
      }
      if (!m_Touch.viewCancelled) t.view->touchesMoved(touch);
      break;
    case PointerKind::Up:
      m_Touch.active = false;
      for (auto& r : t.recognizers) {
        r->touchEnded(p);
        if (r->hasRecognized() && r->cancelsTouchesInView()) cancelView();
      }
      if (!m_Touch.viewCancelled) t.view->touchesEnded(touch);
      for (auto& r : t.recognizers) r->reset();
      m_Touch = {};
      break;
    case PointerKind::Cancel:
    case PointerKind::Down:
      m_Touch.active = false;
      for (auto& r : t.recognizers) {
        r->touchCancelled();
        r->reset();
      }
      cancelView();
      m_Touch = {};
      break;
  }
  return true;
}

bool Screen::handleSurfaceEvent(const ov::SurfaceEvent& e) {
  using K = ov::SurfaceEvent::Kind;
  switch (e.kind) {
    case K::PointerDown: return handlePointer(PointerKind::Down, e.x, e.y);
    case K::PointerMove: return handlePointer(PointerKind::Move, e.x, e.y);
    case K::PointerUp: return handlePointer(PointerKind::Up, e.x, e.y);
    case K::Wheel: {
      View* hit = m_Root->hitTest(m_Root->convertFromWindow({e.x, e.y}));
      return hit && hit != m_Root.get();
    }
    default: return false;
  }
}

// ------------------------------------------------------------ software drawing

void renderTree(cairo_t* cr, const View& v) {
  if (v.isHidden() || v.presentedAlpha() < 1.0f / 255.0f) return;
  const Rect f = v.presentedFrame();
  const Rect b = v.bounds();
  const float s = v.presentedScale();
  cairo_save(cr);
  cairo_translate(cr, f.midX(), f.midY());
  cairo_scale(cr, s, s);
  cairo_translate(cr, -f.width / 2, -f.height / 2);  // now at the bounds' upper left
  const bool fade = v.presentedAlpha() < 1.0f;
  if (fade) cairo_push_group(cr);
  if (v.drawsContent()) v.renderContent(cr);
  if (v.clipsToBounds()) {
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
  }
  cairo_translate(cr, -b.x, -b.y);
  for (const auto& child : v.subviews()) renderTree(cr, *child);
  if (fade) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, v.presentedAlpha());
  }
  cairo_restore(cr);
}

Image Screen::snapshot(float scale) const {
  Animator::shared().tick();
  const Size sz = size();
  const int w = std::max(1, static_cast<int>(std::lround(sz.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(sz.height * scale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  renderTree(cr, *m_Root);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  Image out;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t px = row[x];
      const unsigned a = px >> 24;
      uint8_t* o = &out.pixels[(static_cast<size_t>(y) * w + x) * 4];
      auto un = [a](unsigned c) { return a ? static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)) : 0; };
      o[0] = un((px >> 16) & 0xff);
      o[1] = un((px >> 8) & 0xff);
      o[2] = un(px & 0xff);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return out;
}

void boxBlur(Image& image, int radius) {
  if (radius <= 0 || image.width <= 0 || image.height <= 0) return;
  const int w = image.width, h = image.height;
  std::vector<uint8_t> tmp(image.pixels.size());
  auto pass = [&](const std::vector<uint8_t>& src, std::vector<uint8_t>& dst, bool horizontal) {
    const int lines = horizontal ? h : w, len = horizontal ? w : h;
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) {
        i = std::clamp(i, 0, len - 1);
        return (horizontal ? (static_cast<size_t>(l) * w + i) : (static_cast<size_t>(i) * w + l)) * 4;
      };
      int sum[4] = {0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += src[at(i) + c];
      const int n = 2 * radius + 1;
      for (int i = 0; i < len; ++i) {
        for (int c = 0; c < 4; ++c) dst[at(i) + c] = static_cast<uint8_t>(sum[c] / n);
        for (int c = 0; c < 4; ++c) sum[c] += src[at(i + radius + 1) + c] - src[at(i - radius) + c];
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(image.pixels, tmp, true);
    pass(tmp, image.pixels, false);
  }
}

}  // namespace ov::kit
