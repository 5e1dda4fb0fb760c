/*
 * Keeps one picked object marked as the sky turns. Each draw() works in a fixed order:
 * setCursorLocation() finds the object and sets m_CursorRect, m_CursorInView and m_Behind, then
 * the views are shown or hidden, the popup is placed from that rectangle, and the line is drawn to
 * where the popup ended up. The popup's offset from the cross-hair comes from showAtLocation() and
 * is replaced by dragging(), so the popup travels with the object. Notifications only change which
 * cursor is highlighted.
 */
#include "skyview/OVPickHighlightCursor.h"

#include <algorithm>
#include <atomic>

#include "astro/OVAstroTransforms.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/MATRIX.h"
#include "platform/kit/Animator.h"
#include "skyview/Visual.h"

namespace {

// The hook lives to the end of the process: its owner clears it from a
// destructor that may run at exit.
OVPickHighlightCursor::BodyLocator& bodyLocator() {
  static auto* locator = new OVPickHighlightCursor::BodyLocator;
  return *locator;
}

float screenHeight() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  return h;
}

// Fades a view to alpha 0 and takes it out of its parent.
void fadeAndRemove(const std::shared_ptr<ov::kit::View>& view, double duration) {
  if (!view) return;
  // The completion holds its own copy of the pointer, so the view lasts through the fade even when
  // the cursor that owned it is gone.
  ov::kit::animate(
      duration, [&] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
}

}  // namespace

int64_t OVNextPickWindowID() {
  static std::atomic<int64_t> next{0};
  return ++next;
}

void OVPickHighlightCursor::setBodyLocator(BodyLocator locator) { bodyLocator() = std::move(locator); }

OVPickHighlightCursor::OVPickHighlightCursor(std::shared_ptr<ov::kit::View> hostView, SkyObject object)
    : m_PickHostView(std::move(hostView)),
      m_Object(std::move(object)),
      m_PickDataPopup(OVPickDataPopup::make()),
      m_PickWindowID(OVNextPickWindowID()) {
  if (m_PickDataPopup) {
    m_PickDataPopup->setDelegate(this);
    m_PickDataPopup->moveClosebuttonToTop();
  }
  m_DataType = m_Object.kind;
  OVThemeManager& theme = OVThemeManager::getObject();
  m_CursorImageView = theme.getImageView("pickMainCursorWithXHairs", true);
  m_CursorImageView->setUserInteractionEnabled(false);
  if (m_DataType == OVDataTypeDSO)
    m_CursorImageView->setTintColor(theme.getColorForTheme(16));
  else if (m_DataType == OVDataTypePlanet || m_DataType == OVDataTypeMoonOfPlanet)
    m_CursorImageView->setTintColor(theme.getColorForTheme(17));
  namespace N = OVNotificationName;
  m_Observer.observe({N::pickPopupSelected, N::clearskies},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

OVPickHighlightCursor::~OVPickHighlightCursor() {
  // The popup is a member and goes after this body has run; it is detached first so that it cannot
  // call back into a cursor being destroyed.
  if (m_PickDataPopup) m_PickDataPopup->setDelegate(nullptr);
}

void OVPickHighlightCursor::handleNotifications(const ov::Notification& n) {
  if (n.name != OVNotificationName::pickPopupSelected) return;
  const auto id = ov::getInt(n.info(), OVNotificationKey::pickWindowID);
  // The notification carries the popup's identifier, not this cursor's m_PickWindowID. Cursors
  // whose popup does not match dim themselves, as does one without a popup or when the identifier
  // is missing.
  setHighlightedState(m_PickDataPopup && id && *id == m_PickDataPopup->pickWindowID());
}

void OVPickHighlightCursor::draw(const Visual* visual, ov::kit::Path& path) {
  const double intensity = getIntensity(m_Highlighted);
  if (m_PickDataPopup && !m_PickDataPopup->isVisible() && !m_HiddenHere) return;
  m_Intensity = intensity;
  if (m_Object.row.empty()) return;
  setPickedObjectCursor(visual, m_Object);
  showViews(!m_Behind);
  setPopupLocationRelativeToCursor(m_CursorRect.x, m_CursorRect.y);
  connectCursorWithLine(path);
}

void OVPickHighlightCursor::setSuppressed(bool suppressed) {
  // With false there is nothing to do: m_HiddenHere is still set, so the next draw() gets past its
  // visibility check and shows the views again.
  if (suppressed) showViews(false);
}

void OVPickHighlightCursor::showViews(bool shown) {
  // draw() tests the popup's own visibility before it comes here with true; without that test a
  // popup hidden by its owner would reappear on the next frame.
  m_HiddenHere = !shown;
  m_CursorImageView->setHidden(!shown);
  if (m_PickDataPopup)
    if (auto view = m_PickDataPopup->getView()) view->setHidden(!shown);
}

void OVPickHighlightCursor::setPickedObjectCursor(const Visual* visual, const SkyObject& object) {
  // The cross-hair joins the host at its first placement through here, not in the constructor.
  // setCursorLocation() called alone moves it without adding it.
  if (!m_CursorImageView->superview() && m_PickHostView) m_PickHostView->addSubview(m_CursorImageView);
  setCursorLocation(visual, object);
}

void OVPickHighlightCursor::setDictionary(ObjectRecord record) {  // offered
  m_Object = SkyObject::fromRecord(record);
}

void OVPickHighlightCursor::setCursorLocation(const Visual* visual, const SkyObject& object) {
  const float h = screenHeight();
  TopLeftPoint at;  // the cross-hair's centre
  m_Behind = false;
  if (visual) {
    if (m_DataType == OVDataTypePlanet || m_DataType == OVDataTypeMoonOfPlanet) {
      double clipW = 1;
      TopLeftPoint body;
      const SkyText& name = object.names.search;
      if (name && bodyLocator() && bodyLocator()(*name, *visual, body, clipW)) {
        at = body;
        // Written as "not greater than 0" so that a w that is not a number also counts as behind.
        m_Behind = !(clipW > 0);
      } else {
        // On a screen 800 points high the centre becomes (0, 800) and the rectangle starts at
        // (-16, 784). m_Behind stays false, so the cursor still counts as in view.
        at = toTopLeft(BottomLeftPoint(0, 0), h);
      }
    } else {
      // Catalogue positions are J2000, drawn with the catalogue model-view.
      double x = 0, y = 0, z = 0;
      sphericalToCartesian(x, y, z, object.heldRa(), object.heldDec(), kSkyRadius);
      float fx = 0, fy = 0, depth = 0;
      projectSkyPointToScreen(visual->catalogueModelview, visual->projection, static_cast<float>(x),
                              static_cast<float>(y), static_cast<float>(z), fx, fy, depth);
      at = toTopLeft(BottomLeftPoint(fx, fy), h);
      // Behind the viewer the projection mirrors the point onto the screen.
      const double point[4] = {x, z, -y, 1};
      // The projection call gives back only the screen place and depth, so the clip w is worked
      // out here, through the model-view and then the projection. The axes are turned first: (1,
      // 2, 3) goes in as (1, 3, -2).
      double eye[4], clip[4];
      matrixTransformVectorD(eye, point, visual->catalogueModelview);
      matrixTransformVectorD(clip, eye, visual->projection);
      m_Behind = !(clip[3] > 0);
    }
  } else {
    at = toTopLeft(BottomLeftPoint(object.pickX, object.pickY), h);
  }
  // A centre at (100, 200) gives a rectangle starting at (84, 184). The popup's offset is counted
  // from that corner, not from the centre.
  m_CursorRect = {static_cast<float>(at.x - kSize / 2), static_cast<float>(at.y - kSize / 2), kSize, kSize};
  // In view means in front of the viewer; an object past the edge of the screen still counts.
  m_CursorInView = !m_Behind;
  m_CursorImageView->setFrame(m_CursorRect);
}

ov::kit::Rect OVPickHighlightCursor::popupRoom() const {
  if (!m_PickHostView) return {};
  const float w = m_PickHostView->width(), h = m_PickHostView->height();
  // The top bar lies over the sky and takes the touches on it.
  const float barFoot = static_cast<float>(getToolbarHeight()) - m_PickHostView->convertToWindow({0, 0}).y;
  // The bar's height is in window points and is brought into the host's: a bar of 60 over a host
  // starting at 20 leaves 40. A host that begins below the bar gets 0, and a bar covering the
  // whole host leaves a height of 0, which the placement treats as no room.
  const float top = std::clamp(barFoot, 0.0f, h);
  return {0, top, w, h - top};
}

namespace {

// Whether a span of `size` centred at `c` lies within [lo, hi].
bool spanFits(float c, float size, float lo, float hi) { return c - size / 2 >= lo && c + size / 2 <= hi; }

// A centre that keeps a span of `size` within [lo, hi]; a span longer than
// the room keeps its start (its close cross, its title) at `lo`.
float keepSpanIn(float c, float size, float lo, float hi) {
  // This test must come before the clamp, whose bounds would otherwise cross: a span of 100 in a
  // room of 0 to 80 would give 50 and 30. In a room of 0 to 400 the same span centred at 380 moves
  // to 350.
  if (size >= hi - lo) return lo + size / 2;
  return std::clamp(c, lo + size / 2, hi - size / 2);
}

}  // namespace

void OVPickHighlightCursor::setPopupLocationRelativeToCursor(float x, float y) {
  // During a drag the popup is where the user holds it; placing it here would pull it back to the
  // old offset.
  if (!m_CursorInView || m_IsDragging || !m_PickDataPopup) return;
  auto view = m_PickDataPopup->getView();
  if (!view) return;
  const ov::kit::Rect room = popupRoom();
  const ov::kit::Size size = view->size();
  ov::kit::Point c{x + m_PopupOffsetFromCursor.x, y + m_PopupOffsetFromCursor.y};
  // Without a room nothing is clamped, and m_ChooseSide stays set so that the side is still chosen
  // at the first placement that has one.
  if (room.width <= 0 || room.height <= 0) {
    view->setCenter(c);
    return;
  }
  if (m_ChooseSide) {
    // Mirrored about the cross-hair's centre, on an axis where only that side fits.
    m_ChooseSide = false;
    // For example, in a room 0 to 400 wide with x = 284 and an offset of 100, the centre is 384
    // and a popup 120 wide would reach 444. Mirrored about 300 the centre is 216, spanning 156 to
    // 276, so the stored offset becomes -68.
    const float midX = x + kSize / 2, midY = y + kSize / 2;
    if (!spanFits(c.x, size.width, room.x, room.maxX()) && spanFits(2 * midX - c.x, size.width, room.x, room.maxX()))
      m_PopupOffsetFromCursor.x = 2 * midX - c.x - x;
    if (!spanFits(c.y, size.height, room.y, room.maxY()) && spanFits(2 * midY - c.y, size.height, room.y, room.maxY()))
      m_PopupOffsetFromCursor.y = 2 * midY - c.y - y;
    c = {x + m_PopupOffsetFromCursor.x, y + m_PopupOffsetFromCursor.y};
  }
  // Only this frame's centre is clamped, not the stored offset, so the popup returns to its usual
  // distance once the object moves away from the edge.
  c.x = keepSpanIn(c.x, size.width, room.x, room.maxX());
  c.y = keepSpanIn(c.y, size.height, room.y, room.maxY());
  view->setCenter(c);
}

void OVPickHighlightCursor::connectCursorWithLine(ov::kit::Path& path) {
  if (!m_CursorInView || !m_PickDataPopup) return;
  auto view = m_PickDataPopup->getView();
  if (!view) return;
  // Each cursor starts its own stretch with moveTo, so the lines of several cursors in the shared
  // path are not joined.
  path.moveTo({m_CursorRect.midX(), m_CursorRect.midY()});
  path.lineTo(view->center());
}

void OVPickHighlightCursor::showAtLocation(ov::kit::Point offset) {
  m_PopupOffsetFromCursor = offset;
  m_ChooseSide = true;
  if (!m_PickDataPopup) return;
  // The popup must be visible before the next draw(), which skips cursors whose popup is not; that
  // draw() also gives it its place.
  m_PickDataPopup->setVisibility(true);
  m_PickDataPopup->show(m_Object);
  if (auto view = m_PickDataPopup->getView()) {
    view->removeFromSuperview();
    if (m_PickHostView) m_PickHostView->addSubview(view);
  }
}

void OVPickHighlightCursor::setHighlightedState(bool highlighted) {
  m_Highlighted = highlighted;
  const auto scale = static_cast<float>(getDialogScale(highlighted));
  const auto intensity = static_cast<float>(getIntensity(highlighted));
  const double duration = OVThemeManager::getObject().getDuration(0);
  std::shared_ptr<ov::kit::View> popupView = m_PickDataPopup ? m_PickDataPopup->getView() : nullptr;
  if (m_PickDataPopup) m_PickDataPopup->fadeSidebar(highlighted ? intensity : 0, duration);
  ov::kit::animate(duration, [&] {
    m_CursorImageView->setAlpha(intensity);
    if (popupView) {
      popupView->setAlpha(intensity);
      popupView->setScale(scale);
    }
  });
}

void OVPickHighlightCursor::removeCursorFromView(double duration) { fadeAndRemove(m_CursorImageView, duration); }

void OVPickHighlightCursor::removePopupFromView(double duration) {
  if (m_PickDataPopup) fadeAndRemove(m_PickDataPopup->getView(), duration);
}

void OVPickHighlightCursor::removeFromView(double duration) {
  removeCursorFromView(duration);
  removePopupFromView(duration);
}

void OVPickHighlightCursor::dragging(bool dragging) {
  if (!m_PickDataPopup) return;
  auto view = m_PickDataPopup->getView();
  if (!view) return;
  const ov::kit::Point c = view->center();
  m_IsDragging = dragging;
  // With the cross-hair's corner at (84, 184) and the popup dropped at (300, 250), the offset
  // becomes (216, 66), and later frames keep the popup there relative to the object.
  m_PopupOffsetFromCursor = {c.x - m_CursorRect.x, c.y - m_CursorRect.y};
  m_PickDataPopupCenter = c;
}

void OVPickHighlightCursor::closedDraggable() {
  removeCursorFromView(0.35);
  ov::Dict info;
  // This is the cursor's own identifier, by which the pick manager finds it. The post comes last
  // because the manager drops this cursor from its list in answer.
  info[OVNotificationKey::pickWindowID] = m_PickWindowID;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::pickPopupClosed, std::move(info));
}
