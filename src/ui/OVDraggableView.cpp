/*
 * A floating window's view: it carries a close button and, except for the pick popup, a resize
 * handle, and a pan moves it or changes its height. The handle's button callbacks set
 * m_AllowResizing, which handlePan reads to choose between the two. When a pan ends, or the view
 * joins a superview, its frame is fitted to the host's bounds. Touches colour the border and keep
 * the content delegate, which may be null, told of drags and closing.
 */
#include "ui/OVDraggableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "core/OVPrefs.h"
#include "core/OVSounds.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/kit/Animator.h"
#include "ui/OVTintedImage.h"

using ov::kit::Color;
using ov::kit::Rect;

namespace {

// Both buttons carry this same id, so the button callbacks tell them apart by address.
constexpr int kAccessoryID = 2;
// Preferences colours of the border: touched, resting, handle held, handle tapped.
constexpr int kBorderTouched = 23, kBorderResting = 24, kBorderHandleHeld = 26, kBorderHandleTapped = 11;
constexpr int kCloseTint = 41;  // magenta in both themes

// An id without a stored colour gives clear, so a border or tint using it becomes invisible rather
// than failing.
Color prefsColor(int id) {
  auto c = OVPrefs::getObject().getColor(id);
  return c ? OVThemeManager::toKit(*c) : Color::clear();
}

}  // namespace

OVDraggableView::OVDraggableView(Rect frame, uint64_t type, OVDraggableViewDelegate* delegate)
    : View(frame),
      m_DraggableType(type),
      m_FadeInOutDuration(OVThemeManager::getObject().getDuration(4)),
      m_ContentDelegate(delegate) {
  setAutoresizesSubviews(true);
  addAccessories();
}

OVDraggableView::~OVDraggableView() {
  // Drops a pending end-of-drag message along with the view.
  if (m_EndDragTimer) m_EndDragTimer->invalidate();
}

void OVDraggableView::addAccessories() {
  OV_ASSERT(m_DraggableType <= kSized);
  const char* closeImage = m_DraggableType == kUtility || m_DraggableType == kSized ? "x-button.png" : "CloseX.24.png";
  OVThemeManager& theme = OVThemeManager::getObject();
  auto image = OVTintedImage::imageNamed(closeImage, prefsColor(kCloseTint), OVTintedImage::kBlendSourceIn);

  m_CloseButton = std::make_shared<OVButton>();
  m_CloseButton->setWithLocation(kCloseButtonFrame.origin(), image, nullptr, nullptr, 0.8f, this, kAccessoryID);
  m_CloseButton->setInitialFrame(kCloseButtonFrame);
  m_CloseButton->setAdjustsImageWhenHighlighted(true);
  m_CloseButton->setContentTopLeft(true);
  m_CloseButton->setAutoresizingMask(ov::kit::AutoresizeNone);
  m_CloseButton->setTintColor(theme.getColorForTheme(23));

  // The pick popup gets no handle: m_ResizeButton stays null there, so its code must check for
  // null or only compare addresses.
  if (m_DraggableType != kPickPopup) {
    auto handle =
        OVTintedImage::imageNamed("resizeHandle.UpDown.png", theme.getColorForTheme(23), OVTintedImage::kBlendSourceIn);
    m_ResizeButton = std::make_shared<OVButton>();
    m_ResizeButton->setWithLocation({0, 0}, handle, nullptr, nullptr, 1, this, kAccessoryID);
    m_ResizeButton->setAdjustsImageWhenHighlighted(true);
    m_ResizeButton->setAlpha(0.8f);
    // Centred by its 64 point width: in a window 300 wide the handle starts at x = 118.
    m_ResizeButton->setFrame({(width() - 64) / 2, height() - kResizeHandleHeight, 64, kResizeHandleHeight});
    // The handle stays centred at the window's foot however the window is
    // resized (left where it was, it fell below a window made shorter,
    // out of reach).
    m_ResizeButton->setAutoresizingMask(ov::kit::FlexibleTopMargin | ov::kit::FlexibleLeftMargin |
                                        ov::kit::FlexibleRightMargin);
    addSubview(m_ResizeButton);
    if (m_DraggableType == kNavigation) placeResizeHandle();
  }
  // Added after the handle, so the close button lies above it where the two overlap.
  addSubview(m_CloseButton);
}

void OVDraggableView::moveClosebuttonToTop() { bringSubviewToFront(m_CloseButton.get()); }

void OVDraggableView::placeResizeHandle() {
  if (m_ResizeButton) m_ResizeButton->setFrame({(width() - 64) / 2, height() - 25, 64, kResizeHandleHeight});
}

void OVDraggableView::setDraggable(bool on, float borderWidth) {
  // Zero or a negative width keeps the stored one, so callers can switch dragging on or off by
  // passing -1.
  if (borderWidth > 0) m_StoredBorderWidth = borderWidth;
  m_AllowDragging = on;
  if (m_PanGesture) m_PanGesture->setEnabled(on);
}

void OVDraggableView::enableDragging() {
  if (m_PanGesture) removeGestureRecognizer(m_PanGesture.get());
  m_PanGesture = std::make_shared<ov::kit::PanGestureRecognizer>(
      [this](ov::kit::GestureRecognizer& g) { handlePan(static_cast<ov::kit::PanGestureRecognizer&>(g)); });
  m_PanGesture->setCancelsTouchesInView(false);
  // A recognizer made after setDraggable takes over the current setting, so the two calls work in
  // either order.
  m_PanGesture->setEnabled(m_AllowDragging);
  addGestureRecognizer(m_PanGesture);
}

void OVDraggableView::handlePan(ov::kit::PanGestureRecognizer& pan) {
  using State = ov::kit::GestureRecognizer::State;
  if (pan.state() == State::Ended || pan.state() == State::Cancelled) {
    // The frame is not held to the host's edges while the window is being moved; it is brought
    // back only here, once the finger lifts or the pan is cancelled.
    keepInsideSuperview();
    return;
  }
  if (pan.numberOfTouches() < 1 || !panEnabled() || !m_AllowDragging) return;
  const ov::kit::Point t = pan.translation(superview());
  // Only navigation windows resize. The top and width stay fixed: at height 400, a pan of 30 down
  // gives 430, never less than kMinimumHeight. For other types a held handle moves the window and
  // the flag is dropped.
  if (m_DraggableType == kNavigation && m_AllowResizing) {
    Rect f = frame();
    f.height = std::max(kMinimumHeight, f.height + t.y);
    // Its foot, with the handle, stays on the screen.
    if (superview()) f.height = std::max(kMinimumHeight, std::min(f.height, superview()->height() - f.y));
    setFrame(f);
  } else {
    // The view follows the finger from where it was: no jump at the start.
    setCenter({center().x + t.x, center().y + t.y});
    m_AllowResizing = false;
  }
  // The translation is added to the current frame on each event, so it must restart from zero or
  // earlier movement would count again.
  pan.setTranslation({0, 0});
  if (m_ContentDelegate) m_ContentDelegate->dragging(true);
  if (m_DraggableType == kNavigation) placeResizeHandle();
}

void OVDraggableView::didMoveToSuperview() { keepInsideSuperview(); }

void OVDraggableView::keepInsideSuperview() {
  const View* host = superview();
  // Runs on removal too, when there is no host. The pick popup keeps whatever position it was
  // given.
  if (!host || m_DraggableType == kPickPopup) return;
  const float hw = host->width(), hh = host->height();
  // A host without a size yet would squeeze the window into its corner, so nothing is fitted to
  // it.
  if (hw <= 0 || hh <= 0) return;
  // The top bar lies over the sky view and takes the touches on it: the
  // window's top stays low enough for its close cross to lie below the bar.
  const float barFoot = static_cast<float>(getToolbarHeight()) - host->convertToWindow({0, 0}).y;
  // The upper limit leaves room for a window of minimum height below top; its inner max keeps the
  // clamp's range valid in a host shorter than that.
  const float top = std::clamp(barFoot - kCloseButtonFrame.y, 0.0f, std::max(0.0f, hh - kMinimumHeight));
  Rect f = frame();
  // Height is cut before y is clamped. With a host 600 high and top at 40, a window of 700 becomes
  // 560, if the minimum allows, and y can then only be 40. A window held at the minimum that still
  // does not fit stays at top.
  if (f.height > hh - top) f.height = std::max(kMinimumHeight, hh - top);
  // A window wider than the screen keeps its left edge, and so its close
  // cross, on it.
  f.x = f.width <= hw ? std::clamp(f.x, 0.0f, hw - f.width) : std::clamp(f.x, hw - f.width, 0.0f);
  f.y = std::clamp(f.y, top, std::max(top, hh - f.height));
  if (f == frame()) return;
  setFrame(f);
  if (m_DraggableType == kNavigation) placeResizeHandle();
}

void OVDraggableView::animateBorder(bool, double duration, int prefsColor_) {
  const Color target = prefsColor(prefsColor_);
  ov::kit::animate(duration, 0, ov::kit::Curve::EaseInOut, [&] { setBorderColor(target); });
}

void OVDraggableView::clickedOnAnimatedButton(OVButton& button) {
  if (&button == m_CloseButton.get()) {
    OVSounds::getObject().playBeep(0);
    OVUtilsUI::fadeOutOfView(*this, m_FadeInOutDuration, true);
    // The delegate is told as soon as the fade call returns; no completion of the fade is awaited
    // here.
    if (m_ContentDelegate) m_ContentDelegate->closedDraggable();
  } else if (&button == m_ResizeButton.get()) {
    animateBorder(true, 0.3, kBorderHandleTapped);
    // A tap arms resizing as holding does, so while the flag stays set a pan on a navigation
    // window changes its height instead of its place.
    m_AllowResizing = true;
  }
}

bool OVDraggableView::closeOnEscape() {
  // Answers false when the cross is hidden or taken out of the window, so the caller can try
  // something else with the key. Otherwise closing takes the same path as a tap, sound and
  // delegate call included.
  if (!m_CloseButton || m_CloseButton->isHidden() || !m_CloseButton->isDescendantOf(this)) return false;
  clickedOnAnimatedButton(*m_CloseButton);
  return true;
}

void OVDraggableView::buttonDown(OVButton& button) {
  if (&button != m_ResizeButton.get()) return;
  animateBorder(true, 0.3, kBorderHandleHeld);
  m_AllowResizing = true;
}

void OVDraggableView::buttonUp(OVButton& button) {
  if (&button != m_ResizeButton.get()) return;
  animateBorder(true, 0.2, kBorderResting);
  m_AllowResizing = false;
}

void OVDraggableView::touchesBegan(const ov::kit::Touch& t) {
  animateBorder(true, 0.3, kBorderTouched);
  // With the pan disabled the superview gets the touch as well; touchesOver passes on the matching
  // end or cancel, so the superview is not left with an open touch.
  if (!panEnabled() && superview()) superview()->touchesBegan(t);
  if (m_ContentDelegate) m_ContentDelegate->startDragging();
}

// Movement is handled by the pan recognizer, so raw moves need no work here.
void OVDraggableView::touchesMoved(const ov::kit::Touch&) {}

void OVDraggableView::touchesEnded(const ov::kit::Touch& t) { touchesOver(t, false); }
void OVDraggableView::touchesCancelled(const ov::kit::Touch& t) { touchesOver(t, true); }

void OVDraggableView::touchesOver(const ov::kit::Touch& t, bool cancelled) {
  if (!panEnabled() && superview()) {
    if (cancelled)
      superview()->touchesCancelled(t);
    else
      superview()->touchesEnded(t);
  }
  m_AllowResizing = false;
  animateBorder(true, 0.2, kBorderResting);
  // One pending end of drag: a later touch end starts the wait again.
  if (m_EndDragTimer) m_EndDragTimer->invalidate();
  // The timer holds the view weakly, so waiting does not keep a closed window alive. Touches
  // ending at 0 and 0.2 seconds give a single dragging(false) at about 0.5. The delegate is read
  // when the timer fires, so one replaced meanwhile is not called.
  std::weak_ptr<View> weak = weak_from_this();
  m_EndDragTimer = ov::RunLoop::main().scheduleTimer(0.3, false, [weak](ov::Timer&) {
    auto self = std::static_pointer_cast<OVDraggableView>(weak.lock());
    if (self && self->m_ContentDelegate) self->m_ContentDelegate->dragging(false);
  });
}
