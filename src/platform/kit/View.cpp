#include "platform/kit/View.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Appearance.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/Screen.h"

namespace ov::kit {

namespace {
std::atomic<uint64_t> g_NextSerial{1};
}

void assertMainThread() { OV_ASSERT(RunLoop::main().isMainThread()); }

namespace {
uint64_t g_Changes = 1;
uint64_t g_Shown = 1;
View::Damage g_Damage;

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}
}  // namespace

uint64_t View::changeCount() { return g_Shown; }

bool View::visibleExtent(const View* view, Rect& extent) {
  const Screen* screen = Screen::existing();
  if (!view || !screen) return false;
  // The chain from the view up to the screen's root; a view off that tree shows nowhere.
  const View* chain[64];
  int n = 0;
  for (const View* v = view; v; v = v->m_Superview) {
    if (v->m_Hidden || v->m_Presented.alpha < 1.0f / 255.0f || n == 64) return false;
    chain[n++] = v;
  }
  const View* root = chain[n - 1];
  if (root != screen->rootView().get()) return false;
  const Rect window = root->m_Presented.frame;
  Rect clip = window;
  Point origin{window.x, window.y};
  bool plain = true;  // no turn nor scale on the way: rectangles stay rectangles
  for (int i = n - 1; i >= 0 && plain; --i) {
    const View* v = chain[i];
    if (v->m_Presented.rotation != 0 || v->m_Presented.scale != 1) {
      plain = false;
      break;
    }
    if (i < n - 1) {
      const View* parent = chain[i + 1];
      origin = {origin.x + v->m_Presented.frame.x - parent->m_Presented.boundsOrigin.x,
                origin.y + v->m_Presented.frame.y - parent->m_Presented.boundsOrigin.y};
    }
    if (v->m_Clips)
      clip = clip.intersection({origin.x, origin.y, v->m_Presented.frame.width, v->m_Presented.frame.height});
  }
  extent = plain ? clip : window;
  return extent.width > 0 && extent.height > 0 && !coveredAbove(view, extent);
}

namespace {
// Where the view lies in the window (points), cut by the views above it
// that clip, when it is on the screen's tree and shows at full alpha, and
// neither it nor a view above it is turned or scaled.
bool plainPlace(const View& view, Rect& place) {
  const Screen* screen = Screen::existing();
  const View* chain[64];
  int n = 0;
  for (const View* v = &view; v; v = v->superview()) {
    if (n == 64 || v->isHidden() || v->presentedAlpha() < 1.0f || v->presentedRotation() != 0 ||
        v->presentedScale() != 1)
      return false;
    chain[n++] = v;
  }
  if (!screen || chain[n - 1] != screen->rootView().get()) return false;
  place = chain[n - 1]->presentedFrame();
  Point origin{place.x, place.y};
  for (int i = n - 2; i >= 0; --i) {
    const View* v = chain[i];
    const Rect f = v->presentedFrame(), b = chain[i + 1]->presentedBounds();
    origin = {origin.x + f.x - b.x, origin.y + f.y - b.y};
    if (i == 0 || v->clipsToBounds()) place = place.intersection({origin.x, origin.y, f.width, f.height});
  }
  return place.width > 0 && place.height > 0;
}
}  // namespace

bool View::coveredAbove(const View* view, const Rect& extent) {
  for (const View* v = view; v && v->m_Superview; v = v->m_Superview) {
    const std::vector<Ptr>& siblings = v->m_Superview->m_Subviews;
    auto it = std::find_if(siblings.begin(), siblings.end(), [v](const Ptr& s) { return s.get() == v; });
    if (it == siblings.end()) continue;
    for (++it; it != siblings.end(); ++it) {
      const View& s = **it;
      Rect place;
      if (!s.m_Hidden && s.coversItsBounds() && plainPlace(s, place) && place.x <= extent.x && place.y <= extent.y &&
          place.maxX() >= extent.maxX() && place.maxY() >= extent.maxY())
        return true;
    }
  }
  return false;
}

View::Damage View::takeDamage() {
  const Damage d = g_Damage;
  g_Damage = {};
  return d;
}

void View::noteChange(View* from) {
  const uint64_t stamp = ++g_Changes;
  for (View* v = from; v; v = v->m_Superview) v->m_Stamp = stamp;
  Rect extent;
  if (from && !visibleExtent(from, extent)) return;
  addDamage(from, extent);
}

namespace {
// Where a view's own rectangle (in its superview's bounds) lies in the
// window, turned and scaled about its centre as the compositor draws it:
// the rectangle itself, or the circle around it when it is turned or scaled.
// False when a view above it is turned or scaled (rectangles would not stay
// rectangles).
bool placeInWindow(const View* superview, const Rect& frame, float rotation, float scale, Rect& place) {
  Point origin{0, 0};  // the superview's bounds origin in the window
  for (const View* v = superview; v; v = v->superview()) {
    if (v->presentedRotation() != 0 || v->presentedScale() != 1) return false;
    const Rect f = v->presentedFrame();
    const Rect b = v->presentedBounds();
    origin = {origin.x + f.x - b.x, origin.y + f.y - b.y};
  }
  place = {origin.x + frame.x, origin.y + frame.y, frame.width, frame.height};
  if (rotation != 0 || scale != 1) {
    const float r = 0.5f * std::hypot(frame.width, frame.height) * std::max(std::fabs(scale), 1.0f);
    place = {place.midX() - r, place.midY() - r, 2 * r, 2 * r};
  }
  return true;
}
}  // namespace

namespace {
// The rectangle a view and the views inside it can draw in, in points from
// the view's upper left corner: its own rectangle, united with those of its
// subviews that show (and theirs) unless it clips them. A subview turned or
// scaled counts as the circle it turns in, when nothing inside it reaches
// beyond it. False when one does, or when the views to walk exceed the budget.
bool reachOf(const View& view, Rect& reach, int& budget) {
  reach = {0, 0, view.presentedFrame().width, view.presentedFrame().height};
  if (view.clipsToBounds()) return true;
  const Rect bounds = view.presentedBounds();
  for (const auto& s : view.subviews()) {
    if (--budget < 0) return false;
    if (s->isHidden() || s->presentedAlpha() < 1.0f / 255.0f) continue;
    const Rect f = s->presentedFrame();
    Rect inner;
    if (s->presentedRotation() != 0 || s->presentedScale() != 1) {
      if (!s->clipsToBounds() && !s->subviews().empty()) return false;
      const float r = 0.5f * std::hypot(f.width, f.height) * std::max(std::fabs(s->presentedScale()), 1.0f);
      inner = {f.midX() - r - f.x, f.midY() - r - f.y, 2 * r, 2 * r};
    } else if (!reachOf(*s, inner, budget)) {
      return false;
    }
    reach = unite(reach, {f.x - bounds.x + inner.x, f.y - bounds.y + inner.y, inner.width, inner.height});
  }
  return true;
}
}  // namespace

void View::noteRedrawn(View& view) { noteWithin(view, false); }

void View::noteWithin(View& view, bool subviews) {
  const uint64_t stamp = ++g_Changes;
  for (View* v = &view; v; v = v->m_Superview) v->m_Stamp = stamp;
  Rect extent;
  if (!visibleExtent(&view, extent)) return;
  // Its own picture fills its own rectangle; its subviews show in its reach.
  const Rect& frame = view.m_Presented.frame;
  Rect reach{0, 0, frame.width, frame.height}, place;
  int budget = 256;
  const bool turned = view.m_Presented.rotation != 0 || view.m_Presented.scale != 1;
  const bool reaches = !subviews || view.m_Clips || (!turned && reachOf(view, reach, budget));
  if (reaches && placeInWindow(view.m_Superview, {frame.x + reach.x, frame.y + reach.y, reach.width, reach.height},
                               view.m_Presented.rotation, view.m_Presented.scale, place)) {
    extent = extent.intersection(place);
    if (extent.width <= 0 || extent.height <= 0) return;
  }
  addDamage(&view, extent);
}

void View::noteMoved(View& view, const Rect& frame, float rotation, float scale) {
  View* parent = view.m_Superview;
  const uint64_t stamp = ++g_Changes;
  for (View* v = parent; v; v = v->m_Superview) v->m_Stamp = stamp;
  Rect extent;
  if (parent && !visibleExtent(parent, extent)) return;
  // A view changes only the place it and the views inside it left and the
  // place they take: a glint sliding along outside the strip that clips it
  // changes nothing, a small ring turning only its square, a button fading
  // with its caption under it only the two.
  const bool contained = view.m_Clips || view.m_Subviews.empty();
  // Otherwise the views inside it move with it (a move, a fade) when it
  // keeps its size, is neither turned nor scaled and they are not either.
  const Rect& now = view.m_Presented.frame;
  const bool plain = rotation == 0 && scale == 1 && view.m_Presented.rotation == 0 && view.m_Presented.scale == 1 &&
                     frame.width == now.width && frame.height == now.height;
  Rect reach{0, 0, now.width, now.height};
  int budget = 256;
  const bool reaches = contained || (plain && reachOf(view, reach, budget));
  const Rect was = contained ? frame : Rect{frame.x + reach.x, frame.y + reach.y, reach.width, reach.height};
  const Rect is = contained ? now : Rect{now.x + reach.x, now.y + reach.y, reach.width, reach.height};
  Rect before, after;
  if (parent && reaches && placeInWindow(parent, was, rotation, scale, before) &&
      placeInWindow(parent, is, view.m_Presented.rotation, view.m_Presented.scale, after)) {
    before = extent.intersection(before);
    after = extent.intersection(after);
    const bool left = before.width > 0 && before.height > 0, lies = after.width > 0 && after.height > 0;
    if (!left && !lies) return;
    if (left && lies) {
      addDamage(parent, before);
      g_Damage.add(after);
    } else {
      addDamage(parent, left ? before : after);
    }
    return;
  }
  addDamage(parent, extent);
}

void View::addDamage(const View* from, Rect extent) {
  ++g_Shown;
  const Screen* screen = Screen::existing();
  const bool whole = !from || !screen || extent == screen->rootView()->m_Presented.frame;
  if (whole) {
    g_Damage.whole = true;
    if (screen) extent = screen->rootView()->m_Presented.frame;
  }
  g_Damage.add(extent);
}

namespace {
float area(const Rect& r) { return std::max(0.0f, r.width) * std::max(0.0f, r.height); }
}  // namespace

void View::Damage::add(const Rect& extent) {
  rect = any ? unite(rect, extent) : extent;
  any = true;
  if (whole) {
    parts[0] = rect;
    count = 1;
    return;
  }
  // Rectangles that overlap or nearly touch become one (drawing the pixels
  // between them costs less than drawing twice where they overlap).
  auto joins = [](const Rect& a, const Rect& b) { return area(unite(a, b)) <= 1.25f * (area(a) + area(b)); };
  Rect r = extent;
  for (int i = 0; i < count;) {
    if (joins(parts[i], r)) {
      r = unite(parts[i], r);
      parts[i] = parts[--count];  // taken out; r may now join others
      i = 0;
    } else {
      ++i;
    }
  }
  if (count == kMostParts) {
    // Full: the two rectangles (the new one among them) whose union grows least.
    int best = -1;
    float growth = 0;
    auto consider = [&](int i, const Rect& a, const Rect& b) {
      const float g = area(unite(a, b)) - area(a) - area(b);
      if (best < 0 || g < growth) best = i, growth = g;
    };
    for (int i = 0; i < count; ++i) consider(i, parts[i], r);
    parts[best] = unite(parts[best], r);
    return;
  }
  parts[count++] = r;
}

void setSourceColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void roundedRectPath(cairo_t* cr, Rect r, float radius) {
  const double rad = std::max(0.0, std::min<double>(radius, std::min(r.width, r.height) / 2.0));
  if (rad <= 0) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    return;
  }
  const double x = r.x, y = r.y, w = r.width, h = r.height;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - rad, y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
  cairo_arc(cr, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

View::View(Rect frame) : m_Serial(g_NextSerial++), m_Frame(frame) { m_Presented.frame = frame; }

View::~View() {
  for (auto& child : m_Subviews) child->m_Superview = nullptr;
  for (auto& r : m_Recognizers) r->attach(nullptr);
}

// ------------------------------------------------------------ geometry

void View::setFrame(Rect frame) {
  const Size old = m_Frame.size();
  m_Frame = frame;
  Animator::shared().modelChanged(*this, Animator::Property::Frame);
  if (old != frame.size()) {
    if (m_AutoresizesSubviews) resizeSubviews(old);
    m_NeedsLayout = true;
    layoutIfNeeded();
    setNeedsDisplay();
  }
}

void View::setBoundsOrigin(Point origin) {
  // Only the subviews move: the view's own picture stays as it is.
  m_BoundsOrigin = origin;
  Animator::shared().modelChanged(*this, Animator::Property::BoundsOrigin);
}

void View::setCenter(Point c) { setOrigin({c.x - m_Frame.width / 2, c.y - m_Frame.height / 2}); }

void View::setLeft(float x) { setFrame({x, m_Frame.y, m_Frame.width, m_Frame.height}); }
void View::setTop(float y) { setFrame({m_Frame.x, y, m_Frame.width, m_Frame.height}); }
void View::setRight(float r) { setLeft(r - m_Frame.width); }
void View::setBottom(float b) { setTop(b - m_Frame.height); }
void View::setWidth(float w) { setFrame({m_Frame.x, m_Frame.y, w, m_Frame.height}); }
void View::setHeight(float h) { setFrame({m_Frame.x, m_Frame.y, m_Frame.width, h}); }
void View::setOrigin(Point p) { setFrame({p.x, p.y, m_Frame.width, m_Frame.height}); }
void View::setSize(Size s) { setFrame({m_Frame.x, m_Frame.y, s.width, s.height}); }

void View::resizeSubviews(Size old) {
  const float dw = m_Frame.width - old.width;
  const float dh = m_Frame.height - old.height;
  // The change of one axis is shared among its flexible parts in proportion
  // to their lengths (evenly when they are all zero).
  auto share = [](float delta, float oldTotal, bool a, bool b, bool c, float& pos, float& len) {
    const float ma = pos, mb = len, mc = oldTotal - pos - len;
    const float sum = (a ? std::max(0.0f, ma) : 0) + (b ? std::max(0.0f, mb) : 0) + (c ? std::max(0.0f, mc) : 0);
    const int n = int(a) + int(b) + int(c);
    if (n == 0) return;
    auto part = [&](bool on, float m) { return on ? (sum > 0 ? delta * std::max(0.0f, m) / sum : delta / n) : 0; };
    const float da = part(a, ma), db = part(b, mb);
    pos += da;
    len += db;
  };
  for (auto& child : m_Subviews) {
    const unsigned m = child->m_Autoresizing;
    if (m == AutoresizeNone) continue;
    Rect f = child->m_Frame;
    float x = f.x, w = f.width, y = f.y, h = f.height;
    share(dw, old.width, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin, x, w);
    share(dh, old.height, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin, y, h);
    child->setFrame({x, y, std::max(0.0f, w), std::max(0.0f, h)});
  }
}

void View::layoutIfNeeded() {
  if (!m_NeedsLayout) return;
  m_NeedsLayout = false;
  layoutSubviews();
}

// ------------------------------------------------------------ appearance

void View::setAlpha(float alpha) {
  m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
  Animator::shared().modelChanged(*this, Animator::Property::Alpha);
}

void View::setHidden(bool hidden) {
  if (hidden == m_Hidden) return;
  m_Hidden = hidden;
  noteChange(m_Superview);
}

void View::setScale(float scale) {
  m_Scale = scale;
  Animator::shared().modelChanged(*this, Animator::Property::Scale);
}

void View::setRotation(float radians) {
  m_Rotation = radians;
  Animator::shared().modelChanged(*this, Animator::Property::Rotation);
}

void View::setBackgroundColor(Color c) {
  if (c == m_Background) return;
  m_Background = c;
  setNeedsDisplay();
}

void View::setClipsToBounds(bool on) {
  if (on == m_Clips) return;
  m_Clips = on;
  noteChange(this);
}

void View::setCornerRadius(float r) {
  if (r == m_CornerRadius) return;
  m_CornerRadius = r;
  setNeedsDisplay();
}

void View::setBorderWidth(float w) {
  if (w == m_BorderWidth) return;
  m_BorderWidth = w;
  setNeedsDisplay();
}

void View::setBorderColor(Color c) {
  if (c == m_BorderColor && !Animator::shared().isAnimating(*this, Animator::Property::BorderColor)) return;
  m_BorderColor = c;
  Animator::shared().modelChanged(*this, Animator::Property::BorderColor);
}

Color View::tintColor() const {
  for (const View* v = this; v; v = v->m_Superview)
    if (!v->m_Tint.isClear()) return v->m_Tint;
  return Appearance::current().tintColor;
}

namespace {
// Everything below may draw in the inherited tint.
void redrawSubtree(View& v) {
  v.setNeedsDisplay();
  for (auto& child : v.subviews()) redrawSubtree(*child);
}
}  // namespace

void View::setTintColor(Color c) {
  if (c == m_Tint) return;
  m_Tint = c;
  redrawSubtree(*this);
}

// ------------------------------------------------------------ tree

void View::attach(const Ptr& view, size_t index) {
  assertMainThread();
  if (!view || view.get() == this) return;
  Ptr keep = view;  // survives leaving its old superview
  if (view->m_Superview) view->m_Superview->detachChild(view.get());
  view->willMoveToSuperview(this);
  index = std::min(index, m_Subviews.size());
  const Color oldTint = view->tintColor();
  m_Subviews.insert(m_Subviews.begin() + static_cast<long>(index), view);
  view->m_Superview = this;
  // Moved under another tint: what it drew in the old one is stale.
  if (view->tintColor() != oldTint) redrawSubtree(*view);
  noteChange(this);
  view->didMoveToSuperview();
}

void View::detachChild(const View* view) {
  auto it = std::find_if(m_Subviews.begin(), m_Subviews.end(), [&](const Ptr& p) { return p.get() == view; });
  if (it != m_Subviews.end()) {
    (*it)->m_Superview = nullptr;
    m_Subviews.erase(it);
    noteChange(this);
  }
}

void View::addSubview(const Ptr& view) {
  // Re-adding a subview moves it to the top.
  if (view && view->m_Superview == this) detachChild(view.get());
  attach(view, m_Subviews.size());
}

void View::insertSubview(const Ptr& view, size_t index) {
  if (view && view->m_Superview == this) detachChild(view.get());
  attach(view, index);
}

void View::insertSubviewBelow(const Ptr& view, const View* sibling) {
  if (view && view->m_Superview == this) detachChild(view.get());
  auto it = std::find_if(m_Subviews.begin(), m_Subviews.end(), [&](const Ptr& p) { return p.get() == sibling; });
  attach(view, it == m_Subviews.end() ? m_Subviews.size() : static_cast<size_t>(it - m_Subviews.begin()));
}

void View::insertSubviewAbove(const Ptr& view, const View* sibling) {
  if (view && view->m_Superview == this) detachChild(view.get());
  auto it = std::find_if(m_Subviews.begin(), m_Subviews.end(), [&](const Ptr& p) { return p.get() == sibling; });
  attach(view, it == m_Subviews.end() ? m_Subviews.size() : static_cast<size_t>(it - m_Subviews.begin()) + 1);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(m_Subviews.begin(), m_Subviews.end(), [&](const Ptr& p) { return p.get() == view; });
  if (it == m_Subviews.end()) return;
  Ptr keep = *it;
  m_Subviews.erase(it);
  m_Subviews.push_back(keep);
  noteWithin(*this, true);
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(m_Subviews.begin(), m_Subviews.end(), [&](const Ptr& p) { return p.get() == view; });
  if (it == m_Subviews.end()) return;
  Ptr keep = *it;
  m_Subviews.erase(it);
  m_Subviews.insert(m_Subviews.begin(), keep);
  noteWithin(*this, true);
}

void View::removeFromSuperview() {
  assertMainThread();
  if (!m_Superview) return;
  Ptr keep = shared_from_this();
  willMoveToSuperview(nullptr);
  m_Superview->detachChild(this);
  didMoveToSuperview();
}

bool View::isDescendantOf(const View* ancestor) const {
  for (const View* v = this; v; v = v->m_Superview)
    if (v == ancestor) return true;
  return false;
}

View* View::rootAncestor() {
  View* v = this;
  while (v->m_Superview) v = v->m_Superview;
  return v;
}

View* View::viewWithTag(int tag) {
  if (m_Tag == tag) return this;
  for (auto& child : m_Subviews)
    if (View* v = child->viewWithTag(tag)) return v;
  return nullptr;
}

// ------------------------------------------------------------ input

Point View::toSuperview(Point p) const {
  // Own bounds -> superview: the scale acts about the frame's centre.
  const float cx = m_BoundsOrigin.x + m_Frame.width / 2, cy = m_BoundsOrigin.y + m_Frame.height / 2;
  return {m_Frame.midX() + (p.x - cx) * m_Scale, m_Frame.midY() + (p.y - cy) * m_Scale};
}

Point View::fromSuperview(Point p) const {
  const float s = m_Scale != 0 ? m_Scale : 1e-6f;
  const float cx = m_BoundsOrigin.x + m_Frame.width / 2, cy = m_BoundsOrigin.y + m_Frame.height / 2;
  return {cx + (p.x - m_Frame.midX()) / s, cy + (p.y - m_Frame.midY()) / s};
}

Point View::convertToWindow(Point p) const {
  for (const View* v = this; v && v->m_Superview; v = v->m_Superview) p = v->toSuperview(p);
  return p;
}

Point View::convertFromWindow(Point p) const {
  std::vector<const View*> chain;
  for (const View* v = this; v && v->m_Superview; v = v->m_Superview) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
  return p;
}

Point View::convertPoint(Point p, const View* to) const {
  Point w = convertToWindow(p);
  return to ? to->convertFromWindow(w) : w;
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

View* View::hitTest(Point p) {
  if (m_Hidden || m_Alpha < 0.01f || !m_Interaction) return nullptr;
  const bool inside = pointInside(p);
  if (m_Clips && !inside) return nullptr;
  for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it) {
    View* child = it->get();
    if (View* hit = child->hitTest(child->fromSuperview(p))) return hit;
  }
  return inside ? this : nullptr;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  recognizer->attach(this);
  m_Recognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it =
      std::find_if(m_Recognizers.begin(), m_Recognizers.end(), [&](const auto& r) { return r.get() == recognizer; });
  if (it == m_Recognizers.end()) return;
  (*it)->attach(nullptr);
  m_Recognizers.erase(it);
}

// ------------------------------------------------------------ content

void View::setNeedsDisplay() {
  assertMainThread();
  ++m_ContentVersion;
  noteRedrawn(*this);
}

bool View::drawsContent() const { return !m_Background.isClear() || (m_BorderWidth > 0 && !m_BorderColor.isClear()); }

void View::renderContent(cairo_t* cr) const {
  const Rect b{0, 0, m_Frame.width, m_Frame.height};
  if (!m_Background.isClear()) {
    roundedRectPath(cr, b, m_CornerRadius);
    setSourceColor(cr, m_Background);
    cairo_fill(cr);
  }
  cairo_save(cr);
  if (m_CornerRadius > 0 && m_Clips) {
    roundedRectPath(cr, b, m_CornerRadius);
    cairo_clip(cr);
  }
  draw(cr);
  cairo_restore(cr);
  const Color border = m_Presented.borderColor;
  if (m_BorderWidth > 0 && !border.isClear()) {
    // The border lies inside the bounds, as a layer's border does.
    const float half = m_BorderWidth / 2;
    roundedRectPath(cr, b.insetBy(half, half), std::max(0.0f, m_CornerRadius - half));
    cairo_set_line_width(cr, m_BorderWidth);
    setSourceColor(cr, border);
    cairo_stroke(cr);
  }
}

}  // namespace ov::kit
