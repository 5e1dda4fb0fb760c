// offered file: the sky loupe; nothing in the program opens it (tests and bench/probes make it).
#include "devtools/OVZoomView.h"

#include <GLES3/gl3.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/GLSurface.h"
#include "platform/kit/Screen.h"
#include "skyview/OVSkyviewES2.h"

using ov::kit::Point;
using ov::kit::Rect;
using ov::kit::View;

namespace {

// The loupe the sky view hands its frames to: the last one put on a view.
OVZoomView*& readingLoupe() {
  static OVZoomView* loupe = nullptr;
  return loupe;
}

void stopReading(const OVZoomView* loupe) {
  if (readingLoupe() != loupe) return;
  readingLoupe() = nullptr;
  OVSkyviewES2::setFrameReadback(nullptr);
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

}  // namespace

OVZoomView::OVZoomView(Rect frame) : View(frame) {
  setBackgroundColor(ov::kit::Color::clear());
  setClipsToBounds(true);
  m_Pan = std::make_shared<ov::kit::PanGestureRecognizer>(
      [this](ov::kit::GestureRecognizer& g) { handlePan(static_cast<ov::kit::PanGestureRecognizer&>(g)); });
  addGestureRecognizer(m_Pan);
}

OVZoomView::~OVZoomView() {
  stopReading(this);
  if (m_Surface) cairo_surface_destroy(m_Surface);
}

void OVZoomView::setZoomScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) return;
  m_ZoomScale = scale;
  setNeedsDisplay();
}

void OVZoomView::setParentView(View* view) { m_ParentView = view ? view->weak_from_this() : std::weak_ptr<View>(); }

void OVZoomView::willMoveToSuperview(View* newSuperview) {
  setParentView(newSuperview);
  if (!newSuperview) stopReading(this);
}

void OVZoomView::didMoveToSuperview() {
  if (!superview()) return;
  readingLoupe() = this;
  OVSkyviewES2::setFrameReadback([](unsigned framebuffer) {
    if (OVZoomView* loupe = readingLoupe()) loupe->readFramePixels(framebuffer);
  });
}

void OVZoomView::handlePan(ov::kit::PanGestureRecognizer& pan) {
  if (pan.state() != ov::kit::GestureRecognizer::State::Changed) return;
  const Point t = pan.translation(superview());
  const Point c = center();
  setCenter({c.x + t.x, c.y + t.y});
  pan.setTranslation({0, 0});
  setNeedsDisplay();
}

Rect OVZoomView::sourceRect() const {
  const Point c = convertToWindow({bounds().x + width() / 2, bounds().y + height() / 2});
  const float hw = static_cast<float>(width() / 2 / m_ZoomScale), hh = static_cast<float>(height() / 2 / m_ZoomScale);
  return {c.x - hw, c.y - hh, 2 * hw, 2 * hh};
}

void OVZoomView::readFramePixels(unsigned framebuffer) {
  if (isHidden() || !superview() || rootAncestor() != ov::kit::Screen::main().rootView().get()) return;
  int fbWidth = 0, fbHeight = 0;
  if (!ov::GLSurface::drawableSize(fbWidth, fbHeight) || fbWidth <= 0 || fbHeight <= 0) return;
  const float screenWidth = ov::kit::Screen::main().size().width;
  m_PixelScale = screenWidth > 0 ? fbWidth / screenWidth : 1;

  // The pixels the shown area touches, a pixel more around it, inside the frame.
  const Rect shown = sourceRect();
  const float s = m_PixelScale;
  const int x0 = std::clamp(static_cast<int>(std::floor(shown.x * s)) - 1, 0, fbWidth);
  const int y0 = std::clamp(static_cast<int>(std::floor(shown.y * s)) - 1, 0, fbHeight);
  const int x1 = std::clamp(static_cast<int>(std::ceil(shown.maxX() * s)) + 1, 0, fbWidth);
  const int y1 = std::clamp(static_cast<int>(std::ceil(shown.maxY() * s)) + 1, 0, fbHeight);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) {
    m_PixelWidth = m_PixelHeight = 0;
    return;
  }
  // The buffer grows to the largest area asked for and is kept; the Cairo
  // surface over it is made again only when the area's size changes.
  const size_t count = static_cast<size_t>(w) * h;
  if (m_Pixels.size() < count) m_Pixels.resize(count);
  if (w != m_PixelWidth || h != m_PixelHeight || !m_Surface) {
    if (m_Surface) cairo_surface_destroy(m_Surface);
    m_Surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_Pixels.data()),
                                                    CAIRO_FORMAT_ARGB32, w, h, w * 4);
  }
  m_PixelX = x0, m_PixelY = y0, m_PixelWidth = w, m_PixelHeight = h;

  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x0, fbHeight - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));

  // GL's rows run bottom up in R, G, B, A bytes; Cairo's top down in native
  // 0xAARRGGBB words. The sky is opaque.
  cairo_surface_flush(m_Surface);
  auto word = [](uint32_t rgba) {
    uint8_t b[4];
    std::memcpy(b, &rgba, 4);
    return 0xFF000000u | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
  };
  // (The middle row of an odd height is its own partner: both words are read
  // before either is written.)
  for (int top = 0, bottom = h - 1; top <= bottom; ++top, --bottom) {
    uint32_t* a = m_Pixels.data() + static_cast<size_t>(top) * w;
    uint32_t* b = m_Pixels.data() + static_cast<size_t>(bottom) * w;
    for (int x = 0; x < w; ++x) {
      const uint32_t upper = word(b[x]), lower = word(a[x]);
      a[x] = upper;
      b[x] = lower;
    }
  }
  cairo_surface_mark_dirty(m_Surface);
  ++m_Readbacks;
  setNeedsDisplay();
}

void OVZoomView::draw(cairo_t* cr) const {
  const Rect shown = sourceRect();
  cairo_save(cr);
  // The area under the centre lands in the middle, magnified.
  cairo_translate(cr, width() / 2, height() / 2);
  cairo_scale(cr, m_ZoomScale, m_ZoomScale);
  cairo_translate(cr, -(shown.x + shown.width / 2), -(shown.y + shown.height / 2));
  cairo_rectangle(cr, shown.x, shown.y, shown.width, shown.height);
  cairo_clip(cr);
  if (m_Surface && m_PixelWidth > 0) {
    cairo_save(cr);
    cairo_translate(cr, m_PixelX / m_PixelScale, m_PixelY / m_PixelScale);
    cairo_scale(cr, 1 / m_PixelScale, 1 / m_PixelScale);
    cairo_set_source_surface(cr, m_Surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, m_PixelWidth, m_PixelHeight);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  drawViewsOver(cr, shown);
  cairo_restore(cr);
}

void OVZoomView::drawViewsOver(cairo_t* cr, const Rect& shown) const {
  const View* node = parentView();
  if (!node) return;
  // The parent's other subviews, then each ancestor's subviews after the
  // branch that holds the loupe: what the screen paints over the sky.
  const View* after = this;
  bool ownLevel = true;
  while (node) {
    // Where the node's own coordinates put their origin in the window.
    const Point shift = node->convertToWindow({0, 0});
    bool past = false;
    for (const auto& child : node->subviews()) {
      if (child.get() == after) {
        past = true;
        continue;
      }
      if (!ownLevel && !past) continue;
      const Rect f = child->frame();
      const Rect inWindow{f.x + shift.x, f.y + shift.y, f.width, f.height};
      if (!overlaps(inWindow, shown) && (child->clipsToBounds() || child->subviews().empty())) continue;
      cairo_save(cr);
      cairo_translate(cr, shift.x, shift.y);
      ov::kit::renderTree(cr, *child);
      cairo_restore(cr);
    }
    ownLevel = false;
    after = node;
    node = node->superview();
  }
}
