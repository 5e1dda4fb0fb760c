/*
 * Builds the rows of a popup menu, finds room for the panel beside its anchor, and then animates,
 * draws and moves it. showMenuInView is the way in: mkContentView turns the items into rows and
 * fixes the content size, the setup methods choose a side from that size, and place stores the
 * arrow and frame. bodyRect then separates the body from the arrow's strip for both layout and
 * drawing. Taps find their item through the button's tag, an index into m_MenuItems. Drags and the
 * wheel move the frame afterwards, within the limits that topLimit and kMargin set.
 */
#include "ui/KxMenuView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Log.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/KxMenu.h"
#include "ui/OVButton.h"

using ov::kit::Color;
using ov::kit::Rect;
using ov::kit::View;

namespace {

// Read afresh at each call, so a changed preference shows in the body at its next redraw, while
// the panel's own alpha is chosen once, in showMenuInView.
bool translucent() { return OVPrefs::getObject().isOn(OVPrefFlag::TranslucentMenus); }

// The panel's drop shadow: the body's shape in black, a little blurred,
// offset down and right. It lies under the panel's background and takes no
// touches.
class MenuShadowView : public View {
 public:
  MenuShadowView() { setUserInteractionEnabled(false); }
  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override {
    const float r = KxMenuView::kShadowRadius;
    // layoutSubviews makes this view larger than the body by the radius on each side, so insetting
    // by the radius gives back the body's size and leaves room for the widest outline.
    const Rect body{r, r, width() - 2 * r, height() - 2 * r};
    if (body.width <= 0 || body.height <= 0) return;
    // A blur of radius r as a few widening outlines of falling strength.
    constexpr int kSteps = 4;
    // Five filled shapes, grown by 2, 1.5, 1, 0.5 and 0, lie on top of each other. The rim is
    // covered once and the middle five times, which makes the soft edge.
    for (int i = kSteps; i >= 0; --i) {
      const float grow = r * static_cast<float>(i) / kSteps;
      const Rect ring{body.x - grow, body.y - grow, body.width + 2 * grow, body.height + 2 * grow};
      ov::kit::roundedRectPath(cr, ring, KxMenuView::kCornerRadius + grow);
      // Each shape gets 0.5 / 5 = 0.1. Painted over one another, the five reach 1 - 0.9^5, about
      // 0.41, in the middle, a little under kShadowOpacity.
      cairo_set_source_rgba(cr, 0, 0, 0, KxMenuView::kShadowOpacity / (kSteps + 1));
      cairo_fill(cr);
    }
  }
};

// The panel's body and arrow.
class MenuBackgroundView : public View {
 public:
  explicit MenuBackgroundView(const KxMenuView& panel) : m_Panel(panel) { setUserInteractionEnabled(false); }
  bool drawsContent() const override { return true; }
  // The view covers the whole panel, so its bounds are the panel's bounds, arrow strip included.
  void draw(cairo_t* cr) const override { m_Panel.drawBackground(bounds(), cr); }

 private:
  // Not owned. The panel holds this view in m_Background, and the view must not draw once the
  // panel is gone.
  const KxMenuView& m_Panel;
};

// Drops the tint's own alpha: drawBackground sets the opacity of arrow and body itself.
Color rgbOf(const std::optional<Color>& c, Color fallback) {
  const Color use = c.value_or(fallback);
  return {use.red, use.green, use.blue, 1};
}

}  // namespace

KxMenuView::KxMenuView(std::string menuName) : m_MenuName(std::move(menuName)) {
  setBackgroundColor(Color::clear());
  // Invisible until showMenuInView fades it in.
  setAlpha(0);
  // layoutSubviews sizes the shadow and the background, and the content keeps the size
  // mkContentView gave it, also while the frame zooms.
  setAutoresizesSubviews(false);
  m_Shadow = std::make_shared<MenuShadowView>();
  m_Background = std::make_shared<MenuBackgroundView>(*this);
  // Order matters: the shadow goes in first, the background over it, and the rows are added later,
  // on top of both.
  addSubview(m_Shadow);
  addSubview(m_Background);
  enableDragging();
}

KxMenuView::~KxMenuView() = default;

void KxMenuView::enableDragging() {
  // The handler holds a plain pointer to the panel. A weak reference could not be taken here, as
  // this runs inside the constructor, before any shared_ptr owns the object.
  m_PanGesture = std::make_shared<ov::kit::PanGestureRecognizer>(
      [this](ov::kit::GestureRecognizer& g) { handlePan(static_cast<ov::kit::PanGestureRecognizer&>(g)); });
  // The rows still see their touches; a row's touch that became a drag of
  // the panel ends outside it.
  m_PanGesture->setCancelsTouchesInView(false);
  addGestureRecognizer(m_PanGesture);
}

void KxMenuView::layoutSubviews() {
  const Rect b = bounds();
  const float r = kShadowRadius;
  const Rect body = bodyRect({0, 0, b.width, b.height});
  // The shadow follows the body, not the arrow. A 200 x 138 body at (0, 12) gives a shadow frame
  // of {5, 15, 204, 142}: offset by 7 and 5, then widened by 2 on each side.
  m_Shadow->setFrame({body.x + kShadowDX - r, body.y + kShadowDY - r, body.width + 2 * r, body.height + 2 * r});
  m_Background->setFrame({0, 0, b.width, b.height});
  // The drawing also depends on the arrow's side and position, which can change while the size
  // stays the same.
  m_Background->setNeedsDisplay();
}

// Takes the arrow's strip of 12 off the side it sits on. With the arrow up, a 200 x 150 panel has
// its body at y 12, 138 high; without an arrow the body is the whole rectangle.
Rect KxMenuView::bodyRect(Rect b) const {
  switch (m_ArrowDirection) {
    case kArrowUp: return {b.x, b.y + kArrowSize, b.width, b.height - kArrowSize};
    case kArrowDown: return {b.x, b.y, b.width, b.height - kArrowSize};
    case kArrowLeft: return {b.x + kArrowSize, b.y, b.width - kArrowSize, b.height};
    case kArrowRight: return {b.x, b.y, b.width - kArrowSize, b.height};
    default: return b;
  }
}

// ------------------------------------------------------------------ rows

void KxMenuView::mkContentView() {
  if (m_ContentView) m_ContentView->removeFromSuperview();
  m_ContentView.reset();
  // No items means no content view, and the placement methods then work with a zero size.
  if (m_MenuItems.empty()) return;
  const ov::kit::Font font = ov::kit::Font::boldSystem(16);
  float maxTitle = 0, maxHeight = 0;
  // First pass: every row gets the width and height of the largest, so all must be measured before
  // any is built.
  for (const auto& item : m_MenuItems) {
    const ov::kit::Size t =
        item->title.empty() ? ov::kit::Size{} : ov::kit::measureText(item->title, font, 0, 1, false);
    const float ih = item->image ? item->image->size().height : 0;
    // 74 is the title's left edge (54) plus 20 free on the right. A title 100 wide asks for a row
    // of 174, and its label below gets 174 - 74 = 100 again. A menu of icons alone comes out 74
    // wide.
    maxTitle = std::max(maxTitle, t.width + 74);
    // The 4 is the gap of 2 above and below that the label and the icon keep. An icon 48 high
    // makes every row 52 high.
    maxHeight = std::max(maxHeight, std::max(t.height, ih) + 4);
  }
  const float w = std::max(kMinContentWidth, maxTitle);
  const float h = std::max(kMinRowHeight, maxHeight);
  // One bitmap serves all rows, as they share one size.
  const ov::kit::Bitmap::Ptr highlight = selectedImage({w, h + 2});

  auto content = std::make_shared<View>();
  content->setBackgroundColor(Color::clear());
  content->setClipsToBounds(true);
  content->setPassesTouchesToSuperview(true);
  float y = kTopPad;
  // Rows are stacked from kTopPad. Three rows of 40 lie at y 4, 46 and 88, and end at 128; the
  // bottom pad makes the content 138 high. The gap is left out after the last row.
  for (size_t i = 0; i < m_MenuItems.size(); ++i) {
    KxMenuItem& item = *m_MenuItems[i];
    // rowHeight reads this frame later, for the wheel's step.
    item.frame = {0, y, w, h};
    auto row = std::make_shared<View>(item.frame);
    row->setBackgroundColor(Color::clear());
    row->setPassesTouchesToSuperview(true);
    content->addSubview(row);
    // A disabled row gets no button at all, so it cannot be pressed or lit, and is dimmed instead.
    if (item.isItemEnabled) {
      auto button = std::make_shared<ov::kit::Button>(Rect{0, 0, w, h});
      // performActionTouchUp uses the tag as the index into m_MenuItems, so the order of the items
      // must not change while these buttons exist.
      button->setTag(static_cast<int>(i));
      button->setBackgroundColor(Color::clear());
      button->setPassesTouchesToSuperview(true);
      button->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control& c) { performActionTouchUp(c); });
      button->addTarget(ov::kit::ControlEvent::TouchDown, [this](ov::kit::Control& c) { performActionTouchDown(c); });
      // A row that is not highlightable still acts when tapped; it only lacks the pressed image.
      if (item.isItemHighlightable) button->setBackgroundImage(highlight, ov::kit::StateHighlighted);
      row->addSubview(button);
    } else {
      row->setAlpha(0.3f);
    }
    if (!item.title.empty()) {
      auto label = std::make_shared<ov::kit::Label>(Rect{kTitleX, 2, w - 74, h - 4});
      label->setText(item.title);
      label->setFont(font);
      label->setAlignment(item.alignment);
      label->setTextColor(item.foreColor.value_or(Color::white(1)));
      label->setBackgroundColor(Color::clear());
      label->setUserInteractionEnabled(false);
      row->addSubview(label);
    }
    if (item.image) {
      auto icon = std::make_shared<ov::kit::ImageView>(nullptr, Rect{kIconX, 2, kIconWidth, h - 4});
      // Centred at its own size in the icon column.
      const ov::kit::Size s = item.image->size();
      // Shrinks but never enlarges. In a row of 40, a 48 x 48 icon is scaled by 34/48 to 34 x 34
      // and lands at (10, 3); a 16 x 16 one keeps its size and lands at (19, 12). The max with 1
      // avoids dividing by zero.
      const float scale = std::min({1.0f, kIconWidth / std::max(1.0f, s.width), (h - 4) / std::max(1.0f, s.height)});
      const float iw = s.width * scale, ih = s.height * scale;
      icon->setFrame({kIconX + (kIconWidth - iw) / 2, 2 + (h - 4 - ih) / 2, iw, ih});
      icon->setImage(item.image);
      icon->setTemplate(true);
      icon->setTintColor(item.iconColor);
      icon->setUserInteractionEnabled(false);
      row->addSubview(icon);
    }
    if (i + 1 < m_MenuItems.size()) y += kRowGap;
    y += h;
  }
  const float height = y + kBottomPad;
  // The full width is kept even when minimized, so that minimize can open the panel to it again.
  m_MaximizedWidth = w;
  // Minimizing narrows only this clipping view; the rows keep their full width. At the default 50
  // the icon column (10 to 44) shows and the titles, from 54, are cut off.
  content->setFrame({0, 0, static_cast<float>(m_IsMinimized ? m_MinimizedWidth : w), height});
  m_ContentView = content;
}

// All rows have the same height, so the first one stands for all.
float KxMenuView::rowHeight() const { return m_MenuItems.empty() ? kMinRowHeight : m_MenuItems.front()->frame.height; }

// ------------------------------------------------------------- placement

namespace {

// A panel's edge along one axis of a host `limit` long, the panel lying from
// `lo` (its first point may be there) to the host's end less the margin.
float clampEdge(float v, float length, float limit, float lo = KxMenuView::kMargin) {
  // Longer than the room: its start shows, the rest is scrolled to (a wheel
  // or a drag moves the panel).
  if (lo + length + KxMenuView::kMargin > limit) return lo;
  // The length is known to fit here, so holding the start and then the end cannot break the first
  // limit. With limit 320, a panel 100 long wanted at 250 moves to 215, and one wanted at -70
  // moves to 5.
  if (v < lo) v = lo;
  if (v + length + KxMenuView::kMargin > limit) v = limit - length - KxMenuView::kMargin;
  return v;
}

// The highest a panel's top may lie in the host: below the top bar, which lies
// over the sky view and takes the touches on it, so a menu's title row and
// its close cross stay where a tap reaches them. A host too short to hold the
// bar and a row below it keeps the row inside.
float topLimit(const View& host) {
  // Measured from the host's visible top (a scrolled host's bounds start at
  // its offset).
  const ov::kit::Point origin = host.convertToWindow(host.bounds().origin());
  const float barFoot = static_cast<float>(getToolbarHeight()) - origin.y;
  // The host begins at or below the bar's foot, so only the plain margin applies.
  if (barFoot <= 0) return KxMenuView::kMargin;
  // The bar is over the host only where a touch there reaches something
  // outside it: a screen pushed over the sky (a phone's lists) hides the bar.
  const View::Ptr& root = ov::kit::Screen::main().rootView();
  // The probe is the middle of the bar's height, at the middle of the host's width, in window
  // coordinates.
  const ov::kit::Point probe{origin.x + host.bounds().width / 2, static_cast<float>(getToolbarHeight()) / 2};
  const View* hit = root ? root->hitTest(probe) : nullptr;
  if (!hit || hit == &host || hit->isDescendantOf(&host)) return KxMenuView::kMargin;
  // The lowest top that still leaves the pad and one row of minimum height inside. With a bar foot
  // of 44 a tall host gives 49, but a host 80 high gives 80 - 4 - 40 - 5 = 31.
  const float room = host.bounds().height - KxMenuView::kTopPad - KxMenuView::kMinRowHeight - KxMenuView::kMargin;
  return std::max(KxMenuView::kMargin, std::min(barFoot + KxMenuView::kMargin, room));
}

}  // namespace

// Every placement ends here. The frame includes the arrow's strip, the arrow position counts from
// the panel's left or top edge, and the content origin moves the rows clear of the strip.
// Direction and position are stored before the frame, since layout and drawing read them.
void KxMenuView::place(int32_t direction, Rect frame, float arrowPosition, Point contentOrigin) {
  m_ArrowDirection = direction;
  m_ArrowPosition = arrowPosition;
  if (m_ContentView) m_ContentView->setOrigin(contentOrigin);
  setFrame(frame);
}

// The placements both kinds of menu share: below, above, or centred in the
// host when nothing fits.
bool KxMenuView::placeAboveOrBelow(const View& host, Rect r) {
  const Size c = m_ContentView ? m_ContentView->frame().size() : Size{};
  const float vw = host.bounds().width, vh = host.bounds().height, mx = r.x + r.width / 2;
  // The panel is centred on the anchor and then pushed inside the host. The arrow position is mx -
  // x0, so the tip stays on the anchor's middle even when the panel was pushed aside.
  const float x0 = clampEdge(mx - c.width / 2, c.width, vw);
  // Below comes first. In a 320 x 480 host with a top limit of 49, an anchor {100, 50, 40, 30} and
  // content of 200 x 138 need 150 of the 400 left below: the frame is {20, 80, 200, 150} and the
  // arrow lies at 100.
  if (c.height + kArrowSize < vh - r.maxY() && r.maxY() >= topLimit(host)) {
    place(kArrowUp, {x0, r.maxY(), c.width, c.height + kArrowSize}, mx - x0, {0, kArrowSize});
    return true;
  }
  // The room above ends at the top limit, not at the host's edge, so the panel cannot slide under
  // the top bar.
  if (c.height + kArrowSize < r.y - topLimit(host)) {
    place(kArrowDown, {x0, r.y - c.height - kArrowSize, c.width, c.height + kArrowSize}, mx - x0, {0, 0});
    return true;
  }
  return false;
}

// The last resort: it always places the panel, without an arrow, and may cover the anchor.
void KxMenuView::placeCentred(const View& host) {
  const Size c = m_ContentView ? m_ContentView->frame().size() : Size{};
  const Rect b = host.bounds();
  place(kArrowNone,
        {clampEdge((b.width - c.width) / 2, c.width, b.width),
         clampEdge((b.height - c.height) / 2, c.height, b.height, topLimit(host)), c.width, c.height},
        0, {0, 0});
}

void KxMenuView::setupFrameInView(const View& host, Rect r) {
  const Size c = m_ContentView ? m_ContentView->frame().size() : Size{};
  const float pw = c.width, ph = c.height, vw = host.bounds().width, vh = host.bounds().height;
  const float my = r.y + r.height / 2;
  const float y0 = clampEdge(my - ph / 2, ph, vh, topLimit(host));
  // Without an arrow the sides are not tried: the panel starts at the anchor's middle height, a
  // quarter of its width to the left of the anchor, and is pushed up or down if it would leave the
  // host.
  if (!m_ShowArrow) {
    const float top = clampEdge(my, ph, vh, topLimit(host));
    place(kArrowNone, {r.x - pw / 4, top, pw, ph}, my - top, {0, 0});
    return;
  }
  if (placeAboveOrBelow(host, r)) return;
  // Reached when neither below nor above has room: the right side is tried, then the left, then
  // the centre.
  if (pw + kArrowSize < vw - r.maxX()) {
    place(kArrowLeft, {r.maxX(), y0, pw + kArrowSize, ph}, my - y0, {kArrowSize, 0});
  } else if (pw + kArrowSize < r.x) {
    // The panel ends at the anchor's left edge, its arrow touching it.
    place(kArrowRight, {r.x - pw - kArrowSize, y0, pw + kArrowSize, ph}, my - y0, {0, 0});
  } else {
    placeCentred(host);
  }
}

// A submenu prefers the left of its anchor row, with the arrow on the panel's right edge; below,
// above and centred follow in that order.
void KxMenuView::setupSubmenuFrameInView(const View& host, Rect r) {
  const Size c = m_ContentView ? m_ContentView->frame().size() : Size{};
  const float pw = c.width, ph = c.height, vh = host.bounds().height;
  const float my = r.y + r.height / 2;
  if (pw + kArrowSize < r.maxX()) {
    const float y0 = clampEdge(my - ph / 2, ph, vh, topLimit(host));
    place(kArrowRight, {r.x - pw + kArrowSize, y0, pw + kArrowSize, ph}, my - y0, {0, 0});
  } else if (!placeAboveOrBelow(host, r)) {
    placeCentred(host);
  }
  if (!m_ShowArrow) m_ArrowDirection = kArrowNone;
}

KxMenuView::Point KxMenuView::arrowPoint() const {
  const Rect f = frame();
  const float p = static_cast<float>(m_ArrowPosition);
  // For the frame {20, 80, 200, 150} with the arrow up at 100, the tip is (120, 80), the middle of
  // the anchor's lower edge.
  switch (m_ArrowDirection) {
    case kArrowUp: return {f.x + p, f.y};
    case kArrowDown: return {f.x + p, f.maxY()};
    case kArrowLeft: return {f.x, f.y + p};
    case kArrowRight: return {f.maxX(), f.y + p};
    default: return {f.midX(), f.midY()};
  }
}

// ------------------------------------------------------- show and dismiss

void KxMenuView::showMenuInView(const std::shared_ptr<View>& host, const View* afterView, Rect fromRect, Items items,
                                bool isSubmenu, bool showArrow, bool showGradient, bool centerInRect,
                                OVDraggableDelegate* delegate) {
  const float targetAlpha = translucent() ? 0.75f : 1.0f;
  m_DraggableDelegate = delegate;
  m_IsSubmenu = isSubmenu;
  m_ShowArrow = showArrow;
  m_ShowGradient = showGradient;
  m_CenterInRect = centerInRect;
  m_MenuItems = std::move(items);
  // A content view built earlier is kept, so the items passed must match it in order and number:
  // its buttons carry indexes into m_MenuItems.
  if (!m_ContentView) {
    mkContentView();
    if (m_ContentView) m_ContentView->setHidden(true);
  }
  if (m_ContentView && m_ContentView->superview() != this) addSubview(m_ContentView);
  OV_ASSERT(host != nullptr);
  // Placement reads the content's size, so it must come after the rows are built.
  if (isSubmenu)
    setupSubmenuFrameInView(*host, fromRect);
  else
    setupFrameInView(*host, fromRect);
  if (!superview()) {
    if (afterView) {
      // Placed in the coordinates of the host's superview.
      const Rect placed = frame();
      if (afterView->superview() == host.get())
        host->insertSubviewAbove(shared_from_this(), afterView);
      else
        host->addSubview(shared_from_this());
      if (const View* above = host->superview()) {
        const Point o = above->convertPoint(placed.origin(), host.get());
        setFrame({o.x, o.y, placed.width, placed.height});
      }
    } else {
      host->addSubview(shared_from_this());
    }
  }
  // The rows keep their full size while the frame is tiny, so they stay hidden until the zoom is
  // done.
  if (m_ContentView) m_ContentView->setHidden(true);
  const Rect placed = frame();
  // Taken before the next line shrinks the frame, because arrowPoint works from the current frame.
  const Point tip = arrowPoint();
  setFrame({tip.x, tip.y, 1, 1});
  // The panel may be gone by the time the animation ends; a weak reference keeps the completion
  // from touching it or keeping it alive.
  std::weak_ptr<View> self = weak_from_this();
  ov::kit::animate(
      0.2,
      [&] {
        setAlpha(targetAlpha);
        setFrame(placed);
      },
      [self](bool) {
        if (auto v = std::static_pointer_cast<KxMenuView>(self.lock()))
          if (v->m_ContentView) v->m_ContentView->setHidden(false);
      });
}

void KxMenuView::dismissMenu(bool animated) {
  // A panel that is not on screen has nothing to close, so a repeated call after removal does
  // nothing.
  if (!superview()) return;
  if (!animated) {
    removeFromSuperview();
    return;
  }
  if (m_ContentView) m_ContentView->setHidden(true);
  const Point tip = arrowPoint();
  std::weak_ptr<View> self = weak_from_this();
  ov::kit::animate(
      0.3,
      [&] {
        setAlpha(0);
        setFrame({tip.x, tip.y, 1, 1});
      },
      [self](bool finished) {
        // Removed only when the animation ran to its end; one that was cut short leaves the panel
        // in its superview.
        if (auto v = self.lock(); v && finished) v->removeFromSuperview();
      });
}

// Only stores the values. They take effect when mkContentView next runs, so a call before the
// first show opens the panel already shrunk.
void KxMenuView::setMinimization(bool on, double width) {
  m_IsMinimized = on;
  m_MinimizedWidth = width;
}

void KxMenuView::minimize(bool on, double width) {
  setMinimization(on, width);
  const bool hidden = m_ContentView && m_ContentView->isHidden();
  // The rebuilt content starts at (0, 0) and visible, so its offset past the arrow and its hidden
  // state are saved here and put back.
  const Point contentOrigin = m_ContentView ? m_ContentView->origin() : Point{};
  mkContentView();
  if (m_ContentView) {
    m_ContentView->setOrigin(contentOrigin);
    m_ContentView->setHidden(hidden);
    addSubview(m_ContentView);
  }
  const Rect f = frame();
  // Read after mkContentView, which has just measured the full width anew. The panel's left edge
  // and height stay, so it shrinks and grows at its right side.
  const float w = static_cast<float>(on ? m_MinimizedWidth : m_MaximizedWidth);
  ov::kit::animate(0.3, [&] { setFrame({f.x, f.y, w, f.height}); });
  m_Background->setNeedsDisplay();
}

void KxMenuView::moveToPoint(Point origin) {
  const Rect f = frame();
  ov::kit::animate(0.5, [&] { setFrame({origin.x, origin.y, f.width, f.height}); });
}

void KxMenuView::showArrow(bool on) {
  m_ShowArrow = on;
  // Without a direction bodyRect returns the whole bounds, so the layout below stretches the body
  // over the strip the arrow had.
  m_ArrowDirection = kArrowNone;
  layoutSubviews();
}

// ---------------------------------------------------------------- drawing

void KxMenuView::drawBackground(Rect bounds, cairo_t* cr) const {
  const Color fallback = m_ShowGradient ? Color{0, 0.25f, 0.6f, 1} : Color{0.15f, 0.25f, 0.45f, 1};
  const Color b = rgbOf(KxMenu::tintColorBrightest(), fallback);
  // Without a dimmest tint both ends of the gradient are the same colour, and the body is flat.
  const Color d = KxMenu::tintColorDimmest() ? rgbOf(KxMenu::tintColorDimmest(), fallback) : b;
  const bool clear = translucent();
  const float arrowAlpha = clear ? 0.75f : 1.0f, bodyAlpha = clear ? 0.85f : 1.0f;
  const float p = static_cast<float>(m_ArrowPosition), a = kArrowSize;
  const float left = bounds.x, top = bounds.y, right = bounds.maxX(), bottom = bounds.maxY();
  auto triangle = [&](Color c, float x0, float y0, float x1, float y1, float x2, float y2) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, arrowAlpha);
    cairo_fill(cr);
  };
  // The arrow takes the colour of the gradient's end it touches: d at the top or left, b at the
  // bottom or right, so no seam shows. With p at 100 and the arrow up, the tip is (100, 0) and the
  // base runs from 88 to 112 at y 12, where the body starts.
  switch (m_ArrowDirection) {
    case kArrowUp: triangle(d, left + p, top, left + p - a, top + a, left + p + a, top + a); break;
    case kArrowDown: triangle(b, left + p, bottom, left + p - a, bottom - a, left + p + a, bottom - a); break;
    case kArrowLeft: triangle(d, left, top + p, left + a, top + p - a, left + a, top + p + a); break;
    case kArrowRight: triangle(b, right, top + p, right - a, top + p - a, right - a, top + p + a); break;
    default: break;
  }
  const Rect body = bodyRect(bounds);
  if (body.width <= 0 || body.height <= 0) return;
  // The gradient runs along the arrow's axis: left to right for a side arrow, otherwise top to
  // bottom.
  const bool across = m_ArrowDirection == kArrowLeft || m_ArrowDirection == kArrowRight;
  cairo_pattern_t* g = across ? cairo_pattern_create_linear(body.x, 0, body.maxX(), 0)
                              : cairo_pattern_create_linear(0, body.y, 0, body.maxY());
  cairo_pattern_add_color_stop_rgba(g, 0, d.red, d.green, d.blue, bodyAlpha);
  cairo_pattern_add_color_stop_rgba(g, 1, b.red, b.green, b.blue, bodyAlpha);
  // The clip to the rounded body would stay in force for later drawing; restore removes it.
  cairo_save(cr);
  ov::kit::roundedRectPath(cr, body, kCornerRadius);
  cairo_clip(cr);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_restore(cr);
  // The caller's own reference must be dropped, or the pattern leaks at every redraw.
  cairo_pattern_destroy(g);
}

ov::kit::Bitmap::Ptr KxMenuView::gradientImageWithSize(Size size, const float locations[2], const float c[8]) {
  return ov::kit::Bitmap::draw(size, 2, [&](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, size.width, 0);
    cairo_pattern_add_color_stop_rgba(g, locations[0], c[0], c[1], c[2], c[3]);
    cairo_pattern_add_color_stop_rgba(g, locations[1], c[4], c[5], c[6], c[7]);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
  });
}

ov::kit::Bitmap::Ptr KxMenuView::selectedImage(Size size) {
  const std::optional<Color> tint = KxMenu::tintColorBrightest();
  const Color c = tint.value_or(Color::clear());
  const float locations[2] = {0, 1};
  // Both stops carry the same colour, so the gradient comes out as a flat fill.
  const float components[8] = {c.red, c.green, c.blue, c.alpha, c.red, c.green, c.blue, c.alpha};
  return gradientImageWithSize(size, locations, components);
}

// ---------------------------------------------------------------- touches

void KxMenuView::performActionTouchDown(ov::kit::Control&) {}

void KxMenuView::performActionTouchUp(ov::kit::Control& button) {
  // A release after a drag of the panel never gets here: a drag is not a tap.
  const int index = button.tag();
  if (index < 0 || static_cast<size_t>(index) >= m_MenuItems.size()) return;
  // The action may close the menu and let go of this panel's rows.
  const std::shared_ptr<KxMenuItem> item = m_MenuItems[static_cast<size_t>(index)];
  // The handler that led here belongs to a button inside this panel, so the panel is held until
  // the action returns.
  const std::shared_ptr<View> keep = shared_from_this();
  item->performAction();
}

bool KxMenuView::closeOnEscape() {
  for (const std::shared_ptr<KxMenuItem>& item : m_MenuItems) {
    // The first title row decides. The key counts as taken even if that row has no target or
    // action; a menu without a title row reports false.
    if (!item->isTitleItem) continue;
    const std::shared_ptr<View> keep = shared_from_this();
    const std::shared_ptr<KxMenuItem> title = item;  // the action may let go of the rows
    title->performAction();
    return true;
  }
  return false;
}

void KxMenuView::handlePan(ov::kit::PanGestureRecognizer& pan) {
  using State = ov::kit::GestureRecognizer::State;
  if (pan.state() == State::Began) {
    if (m_DraggableDelegate) m_DraggableDelegate->beginDragging();
  }
  if (pan.state() == State::Ended) {
    // Runs before the delegate is told, so doneDragging receives the corrected frame and not the
    // point of release.
    keepReachable();
    if (m_DraggableDelegate) m_DraggableDelegate->doneDragging(frame());
    return;
  }
  if (pan.state() == State::Cancelled || pan.state() == State::Failed) return;
  const Point t = pan.translation(superview());
  setCenter({center().x + t.x, center().y + t.y});
  if (m_DraggableDelegate) m_DraggableDelegate->dragging();
  // The translation adds up from the start of the drag. Set back to zero, each event brings only
  // the new movement; otherwise two moves of 5 would shift the panel by 5 and then 10.
  pan.setTranslation({0, 0});
}

void KxMenuView::keepReachable() {
  const View* host = superview();
  if (!host) return;
  // Along each axis a panel that fits stays inside the host (its top below
  // the top bar); a longer one covers it from end to end, so each of its
  // rows can be brought in, the title row among them.
  auto within = [](float v, float length, float limit, float lo) {
    const float low = limit - length - kMargin;
    // The bounds swap when the panel is too long, as std::clamp needs the lower one first. With a
    // limit of 480 and lo 49, a panel 150 high may lie from 49 to 325, and one 600 high from -125
    // to 49.
    return lo + length + kMargin > limit ? std::clamp(v, low, lo) : std::clamp(v, lo, low);
  };
  Rect f = frame();
  f.x = within(f.x, f.width, host->bounds().width, kMargin);
  f.y = within(f.y, f.height, host->bounds().height, topLimit(*host));
  if (f != frame()) setFrame(f);
}

bool KxMenuView::wheelScrolled(const ov::kit::WheelEvent& event) {
  const View* host = superview();
  if (!host || event.delta == 0) return true;
  const float vh = host->bounds().height, lo = topLimit(*host);
  if (lo + height() + kMargin <= vh) return true;
  // Away from the user shows the rows above: the panel moves down, until its
  // title row lies below the top bar.
  const float step = (rowHeight() + kRowGap) * (event.delta > 0 ? 1.0f : -1.0f);
  // With a host 480 high, a panel of 600 and lo 49, notches towards the user take the top from 49
  // to 7, -35, -77, -119 and last to -125, where the last row is in view.
  const float y = std::clamp(top() + step, std::min(lo, vh - height() - kMargin), lo);
  setTop(y);
  return true;
}
