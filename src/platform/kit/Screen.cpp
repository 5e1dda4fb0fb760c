/*
 * Joins the view tree to the window: it passes window events to views and draws the tree through
 * the compositor or, for a snapshot, through Cairo. A press is hit-tested once, and the record
 * made then names the view and recognisers that get the later moves and the release. Keys and text
 * start at the first responder instead, which is held weakly and checked against the tree.
 * Handlers may change the tree or the touches while they run, so views are held during calls and
 * touch records are checked by serial number.
 */
#include "platform/kit/Screen.h"

#include <SDL2/SDL_keycode.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/gl/GLSurface.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Compositor.h"
#include "platform/kit/Control.h"
#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

Screen& Screen::main() { return Singleton<Screen>::get(); }

Screen* Screen::existing() { return Singleton<Screen>::existing(); }

void Screen::resetForTesting() {
  // The compositor's GL names are let go without deleting them: no context
  // need be current.
  Singleton<Screen>::reset();
}

Screen::Screen() : m_Root(View::make()), m_Compositor(std::make_unique<Compositor>()) {
  // The screen starts at the size the shell recorded for the device.
  float w = 0, h = 0;
  Device::screenBounds(w, h);
  m_Root->setFrame({0, 0, w, h});
  // endTouch empties these lists without giving up their room, so a touch with up to 16
  // recognisers needs no new allocation for them.
  for (auto& t : m_Touches) t.recognizers.reserve(16);
}

Screen::~Screen() = default;

void Screen::setSize(Size points) {
  // This runs on every pass, so the frame is set only when the size really differs.
  if (m_Root->frame().size() != points) m_Root->setFrame({0, 0, points.width, points.height});
}

// The text input rectangle is worked out last, after the resize and the animation tick. A
// framebuffer of 1200 by 900 pixels at scale 2 makes the root 600 by 450 points.
float Screen::beginPass(int pixelWidth, int pixelHeight, float scale) {
  assertMainThread();
  if (scale <= 0) scale = 1;
  setSize({pixelWidth / scale, pixelHeight / scale});
  Animator::shared().tick();
  updateTextInput();
  return scale;
}

void Screen::composite(unsigned framebuffer, int pixelWidth, int pixelHeight, float scale, unsigned under) {
  scale = beginPass(pixelWidth, pixelHeight, scale);
  m_Compositor->composite(*m_Root, framebuffer, pixelWidth, pixelHeight, scale, under);
}

void Screen::compositeParts(unsigned framebuffer, int pixelWidth, int pixelHeight, float scale, const Rect* parts,
                            int count, unsigned under) {
  scale = beginPass(pixelWidth, pixelHeight, scale);
  m_Compositor->compositeParts(*m_Root, framebuffer, pixelWidth, pixelHeight, scale, parts, count, under);
}

void Screen::releaseGraphics() { m_Compositor->release(); }

uint64_t Screen::rasterCount() const { return m_Compositor->rasterCount(); }

// ------------------------------------------------------------ touches

Screen::TouchRecord* Screen::findTouch(int64_t id) {
  // An ended record keeps its old id, so an id counts only while its record is active.
  for (auto& t : m_Touches)
    if (t.active && t.id == id) return &t;
  return nullptr;
}

void Screen::beginTouch(const Touch& touch, View* hit) {
  auto free = std::find_if(m_Touches.begin(), m_Touches.end(), [](const TouchRecord& t) { return !t.active; });
  if (free == m_Touches.end()) return;  // more fingers than anyone follows
  TouchRecord& rec = *free;
  rec.active = true;
  rec.id = touch.id;
  // A new number for each touch lets stillCurrent notice that a handler ended this touch and
  // another took over the same record.
  rec.serial = m_NextTouchSerial++;
  rec.viewCancelled = false;
  rec.last = touch.window;
  rec.view = hit->shared_from_this();
  rec.recognizers.clear();
  // The recognisers of the view and of its ancestors; a control keeps taps
  // to itself, but a drag that starts on it still reaches a pan above it.
  const bool control = dynamic_cast<Control*>(hit) != nullptr;
  // The walk stops below the root, so recognisers added to the root itself get no touches. A
  // control's own recognisers are kept; those of its ancestors are left out if they yield to
  // controls.
  for (View* v = hit; v && v != m_Root.get(); v = v->superview())
    for (auto& r : v->gestureRecognizers())
      if (r->isEnabled() && r->shouldReceiveTouch(hit) && !(control && v != hit && r->yieldsToControls()))
        rec.recognizers.push_back(r);

  const uint64_t serial = rec.serial;
  std::shared_ptr<View> view = rec.view;
  // Each callback may end the touch, which empties the list, so the loop goes by index, checks the
  // record every time and holds the recogniser while it runs.
  for (size_t i = 0; i < rec.recognizers.size() && stillCurrent(rec, serial); ++i) {
    std::shared_ptr<GestureRecognizer> r = rec.recognizers[i];
    r->touchBegan(touch);
  }
  if (stillCurrent(rec, serial)) view->touchesBegan(touch);
}

void Screen::recognizerClaimed(const GestureRecognizer& winner) {
  // The first recogniser to claim a touch wins it: the others that follow
  // the same touches and have not recognised fail, unless either side lets
  // the other run beside it.
  for (auto& rec : m_Touches) {
    // A winner can follow several touches, as a pinch does, so all active records are looked
    // through.
    if (!rec.active) continue;
    if (std::none_of(rec.recognizers.begin(), rec.recognizers.end(), [&](const auto& r) { return r.get() == &winner; }))
      continue;
    for (auto& other : rec.recognizers)
      if (other.get() != &winner && other->state() == GestureRecognizer::State::Possible &&
          !winner.canRecognizeBeside(*other) && !other->canRecognizeBeside(winner))
        other->fail();
  }
}

void Screen::cancelViewsOf(const GestureRecognizer* recognizer, const Touch& touch) {
  for (auto& rec : m_Touches) {
    if (!rec.active || rec.viewCancelled) continue;
    if (std::none_of(rec.recognizers.begin(), rec.recognizers.end(),
                     [&](const auto& r) { return r.get() == recognizer; }))
      continue;
    // Marked before the view is called, so that a handler leading back here does not cancel the
    // same touch twice.
    rec.viewCancelled = true;
    std::shared_ptr<View> view = rec.view;
    Touch t = touch;
    // The event belongs to the touch that completed the gesture; each cancelled view must see the
    // id of its own touch.
    t.id = rec.id;
    view->touchesCancelled(t);
  }
}

void Screen::endTouch(TouchRecord& rec) {
  rec.active = false;
  rec.view.reset();
  rec.recognizers.clear();  // keeps the capacity
}

void Screen::setTouchMarkers(bool on, Color color) {
  m_TouchMarkersOn = on;
  m_TouchMarkerColor = color;
  if (on) {
    for (auto& [id, marker] : m_TouchMarkers) marker->setBackgroundColor(color);
    return;
  }
  for (auto& [id, marker] : m_TouchMarkers) marker->removeFromSuperview();
  m_TouchMarkers.clear();
}

const View* Screen::touchMarker(int64_t touchId) const {
  auto it = m_TouchMarkers.find(touchId);
  return it == m_TouchMarkers.end() ? nullptr : it->second.get();
}

void Screen::moveTouchMarker(PointerKind kind, const Touch& touch) {
  constexpr float kSide = 44;
  auto it = m_TouchMarkers.find(touch.id);
  if (kind == PointerKind::Up || kind == PointerKind::Cancel) {
    if (it != m_TouchMarkers.end()) {
      it->second->removeFromSuperview();
      m_TouchMarkers.erase(it);
    }
    return;
  }
  if (it == m_TouchMarkers.end()) {
    // A marker is made only on a press, so a touch already down when markers are switched on stays
    // without one.
    if (kind != PointerKind::Down) return;
    auto marker = View::make(Rect{0, 0, kSide, kSide});
    marker->setCornerRadius(kSide / 2);
    marker->setBackgroundColor(m_TouchMarkerColor);
    // Without this the marker, lying right under the finger, would be what the next hit test
    // finds.
    marker->setUserInteractionEnabled(false);
    it = m_TouchMarkers.emplace(touch.id, marker).first;
  }
  it->second->setCenter(m_Root->convertFromWindow(touch.window));
  // Adding it again brings it above views added since. The superview is tested first: once it is
  // the root, the root has at least one subview and back() is valid.
  if (it->second->superview() != m_Root.get() || m_Root->subviews().back() != it->second)
    m_Root->addSubview(it->second);
}

bool Screen::handleTouch(PointerKind kind, const Touch& event) {
  assertMainThread();
  if (m_TouchMarkersOn) moveTouchMarker(kind, event);
  Touch touch = event;
  touch.previous = touch.window;
  if (kind == PointerKind::Down) {
    // A second press with an id still being followed means its release did not arrive; the old
    // touch is cancelled so that its view and recognisers can finish.
    if (findTouch(touch.id)) handleTouch(PointerKind::Cancel, touch);
    View* hit = m_Root->hitTest(m_Root->convertFromWindow(touch.window));
    if (!hit || hit == m_Root.get()) return false;  // the sky's
    beginTouch(touch, hit);
    return true;
  }
  TouchRecord* rec = findTouch(touch.id);
  if (!rec) return false;
  // Recognisers and the view get the same previous point, taken before the record moves on to the
  // new one.
  touch.previous = rec->last;
  rec->last = touch.window;
  // Handlers may end this touch, start others or drop views: the record is
  // checked again after each call and the view is held.
  const uint64_t serial = rec->serial;
  std::shared_ptr<View> view = rec->view;
  for (size_t i = 0; i < rec->recognizers.size() && stillCurrent(*rec, serial); ++i) {
    std::shared_ptr<GestureRecognizer> r = rec->recognizers[i];
    switch (kind) {
      case PointerKind::Move: r->touchMoved(touch); break;
      case PointerKind::Up: r->touchEnded(touch); break;
      default: r->touchCancelled(touch); break;
    }
    // The view loses the touch as soon as one recogniser has recognised, before the view's own
    // turn below. A Cancel needs no such step, since the view is told of it below anyway.
    if (kind != PointerKind::Cancel && r->hasRecognized() && r->cancelsTouchesInView()) cancelViewsOf(r.get(), touch);
  }
  // A handler ended the touch, but this event still belonged to the interface, so the answer stays
  // true.
  if (!stillCurrent(*rec, serial)) return true;
  const bool viewCancelled = rec->viewCancelled;
  switch (kind) {
    case PointerKind::Move:
      if (!viewCancelled) view->touchesMoved(touch);
      break;
    case PointerKind::Up:
      // The record is given back before the view is called, so a handler that sends new events
      // finds this touch already gone. The local pointer keeps the view alive after the record
      // lets go of it.
      endTouch(*rec);
      if (!viewCancelled) view->touchesEnded(touch);
      break;
    default:
      endTouch(*rec);
      if (!viewCancelled) view->touchesCancelled(touch);
      break;
  }
  return true;
}

bool Screen::handlePointer(PointerKind kind, float x, float y) {
  Touch t;
  t.window = {x, y};
  t.timestamp = Clock::current().monotonic();
  return handleTouch(kind, t);
}

bool Screen::handleWheel(const WheelEvent& wheel) {
  assertMainThread();
  View* hit = m_Root->hitTest(m_Root->convertFromWindow(wheel.window));
  if (!hit || hit == m_Root.get()) return false;  // the sky's
  for (View* v = hit; v && v != m_Root.get(); v = v->superview()) {
    // The handler may remove the view from the tree; it is held so that its superview can still be
    // asked for afterwards.
    std::shared_ptr<View> keep = v->shared_from_this();
    if (v->wheelScrolled(wheel)) return true;
  }
  return true;  // over the interface, never through it
}

// ------------------------------------------------------------ keys and text

View* Screen::firstResponder() const {
  auto r = m_FirstResponder.lock();
  // A responder that was taken out of the tree but is still owned elsewhere counts as none.
  return r && r->rootAncestor() == m_Root.get() ? r.get() : nullptr;
}

bool Screen::makeFirstResponder(View* view) {
  assertMainThread();
  std::shared_ptr<View> old = m_FirstResponder.lock();
  // Both tests are needed: the stored view may have left the tree, and then it must pass the
  // checks below like any other.
  if (view == old.get() && view == firstResponder()) return true;
  if (view && (!view->canBecomeFirstResponder() || view->rootAncestor() != m_Root.get())) return false;
  // The new responder is stored before either callback, so a handler asking for the first
  // responder gets the new one.
  m_FirstResponder = view ? view->weak_from_this() : std::weak_ptr<View>();
  if (old) old->didResignFirstResponder();
  if (view) view->didBecomeFirstResponder();
  updateTextInput();
  return true;
}

// Besides changes of the first responder, each composite pass calls this, so the input rectangle
// follows a view that moves and a view that left the tree is noticed.
void Screen::updateTextInput() {
  std::shared_ptr<View> r = m_FirstResponder.lock();
  if (r && r->rootAncestor() != m_Root.get()) {
    // It left the screen: it is no longer the first responder.
    m_FirstResponder.reset();
    r->didResignFirstResponder();
    r.reset();
  }
  GLSurface* surface = GLSurface::current();
  if (!r || !r->wantsTextInput()) {
    // The surface is told to stop only after this class started it, not on every pass without a
    // text view.
    if (m_TextInputOn && surface) surface->stopTextInput();
    m_TextInputOn = false;
    return;
  }
  const Rect b = r->bounds();
  const Point a = r->convertToWindow({b.x, b.y}), c = r->convertToWindow({b.maxX(), b.maxY()});
  const Rect rect{std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
  // Input is started again when the rectangle has changed or the surface reports that it is no
  // longer active; otherwise a pass leaves it alone.
  if (surface && (!m_TextInputOn || rect != m_TextInputRect || !surface->isTextInputActive()))
    surface->startTextInput(rect.x, rect.y, rect.width, rect.height);
  m_TextInputOn = true;
  m_TextInputRect = rect;
}

namespace {

// The first view, front to back (a view's subviews above it, the last
// added on top), that closes on Escape; views not shown or taking no
// touches are passed over with their subviews.
bool closeTopmostOnEscape(View& v) {
  // A view fading out (its alpha set to 0) counts as gone already.
  if (v.isHidden() || v.alpha() < 0.01f || !v.isUserInteractionEnabled()) return false;
  std::shared_ptr<View> keep = v.shared_from_this();
  // A copy, because closing a view may change the list being walked.
  const std::vector<View::Ptr> subviews = v.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    if (closeTopmostOnEscape(**it)) return true;
  return v.closeOnEscape();
}

}  // namespace

bool Screen::handleKey(const KeyEvent& key, bool down) {
  assertMainThread();
  for (View* v = firstResponder(); v; v = v->superview()) {
    std::shared_ptr<View> keep = v->shared_from_this();
    if (down ? v->keyDown(key) : v->keyUp(key)) return true;
  }
  // Repeats are left out, so holding Escape down closes one view, not one after another.
  if (down && !key.repeat && key.key == SDLK_ESCAPE && m_Root) return closeTopmostOnEscape(*m_Root);
  return false;
}

bool Screen::handleText(std::string_view text) {
  assertMainThread();
  View* r = firstResponder();
  if (!r || !r->wantsTextInput()) return false;
  std::shared_ptr<View> keep = r->shared_from_this();
  r->insertText(text);
  return true;
}

bool Screen::handleMarkedText(std::string_view text, int cursor, int selectionLength) {
  assertMainThread();
  View* r = firstResponder();
  if (!r || !r->wantsTextInput()) return false;
  std::shared_ptr<View> keep = r->shared_from_this();
  r->setMarkedText(text, cursor, selectionLength);
  return true;
}

bool Screen::handleSurfaceEvent(const ov::SurfaceEvent& e) {
  using K = ov::SurfaceEvent::Kind;
  const Touch touch{e.touchId, {e.x, e.y}, e.timestamp, e.fingers, {e.x, e.y}};
  switch (e.kind) {
    case K::PointerDown: return handleTouch(PointerKind::Down, touch);
    case K::PointerMove: return handleTouch(PointerKind::Move, touch);
    case K::PointerUp: return handleTouch(PointerKind::Up, touch);
    case K::Wheel: return handleWheel(WheelEvent{{e.x, e.y}, e.delta, e.modifiers, e.timestamp});
    // Both kinds share one path; the last argument tells a press from a release.
    case K::Key:
    case K::KeyUp: return handleKey(KeyEvent{e.key, e.modifiers, e.repeat, e.timestamp}, e.kind == K::Key);
    case K::TextInput: return handleText(e.text);
    case K::TextEditing: return handleMarkedText(e.text, e.editStart, e.editLength);
    default: return false;
  }
}

// ------------------------------------------------------------ software drawing

void renderTree(cairo_t* cr, const View& v) {
  // Below 1/255 the view would add less than one step of an 8-bit channel, so its whole subtree is
  // skipped.
  if (v.isHidden() || v.presentedAlpha() < 1.0f / 255.0f) return;
  const Rect f = v.presentedFrame();
  const Rect b = v.presentedBounds();
  const float s = v.presentedScale();
  cairo_save(cr);
  // The scale works about the middle of the frame. With x 10, width 100 and scale 0.5 the middle
  // stays at 60 and the view spans 35 to 85.
  cairo_translate(cr, f.midX(), f.midY());
  cairo_scale(cr, s, s);
  cairo_translate(cr, -f.width / 2, -f.height / 2);  // now at the bounds' upper left
  const bool fade = v.presentedAlpha() < 1.0f;
  // The view and its subviews are drawn into a group and faded as one; fading each alone would let
  // overlapping views show through one another.
  if (fade) cairo_push_group(cr);
  if (v.drawsContent()) v.renderContent(cr);
  // The clip comes after the view's own content, so it limits the subviews only. It is set before
  // the bounds shift, so it stays in place while the content scrolls.
  if (v.clipsToBounds()) {
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
  }
  // Subviews are placed in bounds coordinates: with a bounds origin of y 40, a child at y 100 is
  // drawn at 60.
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
  // At least one pixel each way, so that an empty screen still gives a valid image.
  const int w = std::max(1, static_cast<int>(std::lround(sz.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(sz.height * scale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  renderTree(cr, *m_Root);
  cairo_destroy(cr);
  // Cairo must finish pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  Image out;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Rows are found by the stride, which is in bytes and may be longer than the width needs.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t px = row[x];
      const unsigned a = px >> 24;
      uint8_t* o = &out.pixels[(static_cast<size_t>(y) * w + x) * 4];
      // Cairo stores colours multiplied by alpha; this divides it out again, rounding to nearest.
      // Alpha 128 with a stored 64 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero
      // and gives 0.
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

// Blurs rows and columns separately with a running sum, so the cost per pixel hardly depends on
// the radius. Repeating the box three times comes close to a Gaussian. The pixels must be four
// bytes each, without padding between rows.
void boxBlur(Image& image, int radius) {
  if (radius <= 0 || image.width <= 0 || image.height <= 0) return;
  const int w = image.width, h = image.height;
  std::vector<uint8_t> tmp(image.pixels.size());
  auto pass = [&](const std::vector<uint8_t>& src, std::vector<uint8_t>& dst, bool horizontal) {
    const int lines = horizontal ? h : w, len = horizontal ? w : h;
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) {
        // Past either end the edge pixel is repeated, so the divisor stays the same and the
        // borders do not darken.
        i = std::clamp(i, 0, len - 1);
        return (horizontal ? (static_cast<size_t>(l) * w + i) : (static_cast<size_t>(i) * w + l)) * 4;
      };
      int sum[4] = {0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += src[at(i) + c];
      const int n = 2 * radius + 1;
      for (int i = 0; i < len; ++i) {
        for (int c = 0; c < 4; ++c) dst[at(i) + c] = static_cast<uint8_t>(sum[c] / n);
        // The window slides one pixel: the one entering is added, the one leaving taken off. For
        // 0, 30, 60 and radius 1 the sum starts at 0 + 0 + 30, giving 10, then gains 60 and loses
        // 0, giving 30. The leaving pixel must still be unblurred, so source and target are
        // different buffers.
        for (int c = 0; c < 4; ++c) sum[c] += src[at(i + radius + 1) + c] - src[at(i - radius) + c];
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    // Rows go into the spare buffer and columns come back, so each round ends with its result in
    // the image.
    pass(image.pixels, tmp, true);
    pass(tmp, image.pixels, false);
  }
}

}  // namespace ov::kit
