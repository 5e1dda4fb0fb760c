/*
 * Turns touches on the sky into picked objects, each marked by a highlight cursor. A tap or long
 * press takes one answer from the pick-data registry; in fine mode a drag asks the sources one by
 * one, and the object is picked when the finger rests. Both ways fill m_Candidates, put the new
 * cursor at the front of m_PickedObjectArray and open its popup from the one-shot m_PickDataTimer.
 * setMainVisual() must have run before any source is asked, and drawPickHighlight() then moves the
 * cursors and rebuilds their lines on each call.
 */
#include "skyview/OVPickManager.h"

#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "skyview/OVPickDataManager.h"

namespace {

constexpr double kMarkDuration = 0.35;  // cursors appear and go
constexpr double kTrackDuration = 0.1;  // the tracking cursor follows the answer
constexpr float kFineCursorSize = 32, kTrackingCursorSize = 16;
constexpr char kMaxDistance[] = "maxDistance";

// The manager lives to the end of the process (nothing of
// theirs is torn down by static destructors at exit); tests reset them.
using PickManagerInstance = ov::Singleton<OVPickManager, ov::AtExit::Keep>;

float screenWidth() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  return w;
}

float screenHeight() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  return h;
}

bool quickPickOn() { return OVPrefs::getObject().isOn(OVPrefFlag::QuickPickOnTap); }

// Touches pass through to the sky unless a child takes them.
class PassThroughView : public ov::kit::View {
 public:
  using View::View;
  View* hitTest(ov::kit::Point p) override {
    View* hit = View::hitTest(p);
    return hit == this ? nullptr : hit;
  }
};

std::shared_ptr<ov::kit::ImageView> themedImage(const char* name, float size) {
  auto view = OVThemeManager::getObject().getImageView(name, true);
  view->setFrame({0, 0, size, size});
  view->setUserInteractionEnabled(false);
  return view;
}

}  // namespace

OVPickManager& OVPickManager::getObject(std::shared_ptr<ov::kit::View> view) {
  OVPickManager& manager = PickManagerInstance::get([] { return new OVPickManager(); });
  // Calling without a view leaves the present one in place; only setPickView() itself can detach
  // it.
  if (view) manager.setPickView(std::move(view));
  return manager;
}

OVPickManager* OVPickManager::existing() { return PickManagerInstance::existing(); }

void OVPickManager::resetForTesting() { PickManagerInstance::reset(); }

std::shared_ptr<ov::kit::View> OVPickManager::makeHostOverlay(ov::kit::View& skyview) {
  auto overlay = std::make_shared<PassThroughView>(skyview.bounds());
  overlay->setAutoresizingMask(ov::kit::FlexibleSize);
  overlay->setBackgroundColor(ov::kit::Color::clear());
  skyview.addSubview(overlay);
  return overlay;
}

OVPickManager::OVPickManager() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::dragBegin, N::singleTap, N::doubleTap, N::clearSelectedObjects, N::pickPopupClosed,
                      N::dragMove, N::showPickData, N::longPressStart, N::longPressEnd, N::aimRADecl, N::slewDone},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_PickDataManager = OVPickDataManager::getObject(true);
  m_ShapeLayer = std::make_shared<ov::kit::ShapeView>();
  m_ShapeLayer->setUserInteractionEnabled(false);
  m_ShapeLayer->setAutoresizingMask(ov::kit::FlexibleSize);
  m_ConnectingPath.reserve(16);
  m_FinePickCursor = themedImage("finePickCusor", kFineCursorSize);
  m_FinePickTrackingCursor = themedImage("pickTrackingCursor", kTrackingCursorSize);
  m_PickObjectCalloutLabel =
      OVUtilsUI::createLabel({0, 0, 250, 25}, std::string(), 14, -1, ov::kit::TextAlignment::Left, std::nullopt, false);
  m_PickObjectCalloutLabel->setTextColor(OVThemeManager::getObject().getColorForTheme(21));
  m_PickObjectCalloutLabel->setUserInteractionEnabled(false);
  m_PickObjectCalloutLabel->setCenter({600, 300});

  // Picking starts quick, with the magnifier point off (the two keep step).
  setPickMode(OVPickModeQuick);
  OVPrefs::getObject().turnOff(OVPrefFlag::Magnifier);
  // The sources that register on the notification do so on the main thread,
  // in the order they listen; a source made later registers when made.
  ov::dispatchMain([] {
    // The flag goes up before the post, so a source made by one of the listeners already finds
    // isReady() true and registers itself.
    OVPickDataManager::setReady();
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::pickManagerReady);
  });
}

OVPickManager::~OVPickManager() {
  // The timer's callback uses this manager, so it is stopped before anything is taken down.
  invalidateTimer();
  for (auto& cursor : m_PickedObjectArray) cursor->removeFromView(0);
  m_ShapeLayer->removeFromSuperview();
  m_FinePickCursor->removeFromSuperview();
  m_FinePickTrackingCursor->removeFromSuperview();
  m_PickObjectCalloutLabel->removeFromSuperview();
}

// Cursors keep the host view they were made with, so a new view serves only the picks made after
// this.
void OVPickManager::setPickView(std::shared_ptr<ov::kit::View> view) {
  m_PickView = std::move(view);
  m_ShapeLayer->removeFromSuperview();
  if (!m_PickView) return;
  m_ShapeLayer->setFrame(m_PickView->bounds());
  // At index 0 the lines lie beneath the cursors and popups, which are added to the same view
  // later.
  m_PickView->insertSubview(m_ShapeLayer, 0);
}

void OVPickManager::setMainVisual(const Visual& visual) {
  // A copy is kept because touches arrive between frames: a pick is answered with the sky as it
  // was last drawn.
  m_Visual = visual;
  m_HaveVisual = true;
}

void OVPickManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  const ov::Dict& info = n.info();
  // The press as the sky view posts it, and the same point in the sources' frame.
  const TopLeftPoint finger(ov::getDouble(info, OVNotificationKey::screenPointX).value_or(0),
                            ov::getDouble(info, OVNotificationKey::screenPointY_Origin_UL).value_or(0));
  // On a screen 800 points high, a finger at (120, 300) from the top is (120, 500) for the
  // sources. Missing coordinates count as 0.
  const BottomLeftPoint onSky = toBottomLeft(finger, screenHeight());
  const BottomLeftPoint offScreen(-100, -100);
  if (n.name == N::singleTap) {
    if (m_HaveVisual) handleQuickPick(m_Visual, onSky, 10.0);
  } else if (n.name == N::longPressStart) {
    // A long press brings its own distance; without one, 0 is passed.
    if (m_HaveVisual) handleQuickPick(m_Visual, onSky, ov::getDouble(info, kMaxDistance).value_or(0));
  } else if (n.name == N::doubleTap) {
    if (getPickMode() != OVPickModeFine)
      switchToPickMode(OVPickModeFine, onSky);
    else
      switchToPickMode(OVPickModeQuick, offScreen);
  } else if (n.name == N::dragMove) {
    if (getPickMode() != OVPickModeFine) return;
    // The fine cursor follows the finger even before the first Visual has arrived, when no source
    // can be asked yet.
    trackCursor(finger);
    handleFinePick(onSky);
  } else if (n.name == N::clearSelectedObjects) {
    switchToPickMode(OVPickModeQuick, offScreen);
    removeAllObjects();
    OVPrefs::getObject().turnOff(OVPrefFlag::Magnifier);
  } else if (n.name == N::pickPopupClosed) {
    if (auto id = ov::getInt(info, OVNotificationKey::pickWindowID)) removeObject(*id);
  }
}

void OVPickManager::invalidateTimer() {
  // New picks begin by stopping the pending timer, so at most one popup is waiting to open and it
  // belongs to the latest touch.
  if (m_PickDataTimer) m_PickDataTimer->invalidate();
  m_PickDataTimer.reset();
}

void OVPickManager::handleQuickPick(const Visual& visual, BottomLeftPoint at, double maxDistance) {
  if (OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::VRSplitView)) return;  // no picks in the stereo split
  invalidateTimer();
  m_BestPicked.reset();
  // Kept from the upper left, as showPickDataPopup() reads it later to choose the popup's side.
  m_CurrentObject = toTopLeft(at, screenHeight());
  m_Candidates.clear();
  // Kinds a tap never marks are left out among the answers, so a meteor
  // radiant or a figure near the finger does not hide the star or planet
  // another source found there.
  if (quickPickOn())
    addToPickArray(m_PickDataManager->getClosestObjectToScreenLocation(
        visual, 0.5, at, maxDistance, [](const SkyObject& o) { return !dontShowPickDataBlock(o.kind); }));
}

void OVPickManager::addToPickArray(std::optional<SkyObject> answer) {
  if (!answer) {
    OV_LOG_DEBUG("pick: no source answered");
    return;
  }
  if (dontShowPickDataBlock(answer->kind)) return;
  bool appended = false;
  bool known = false;
  for (const SkyObject& o : m_Candidates)
    if (o.uuid == answer->uuid) known = true;
  if (!known) {
    m_Candidates.push_back(std::move(*answer));
    appended = true;
  }
  // In a quick pick this is posted before the new cursor is in the list; a fine pick posts it
  // after.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::pickObjectsSelected);
  // Runs before the new cursor is inserted, so only the earlier ones are dimmed.
  dimAllCursors();
  m_BestPicked.reset();
  if (const SkyObject* best = bestPickObject(m_Candidates)) {
    // The attributes are merged into a copy; the candidate stays as its source gave it.
    m_BestPicked = *best;
    mergeWithAttributes(*m_BestPicked);
  }
  if (!appended || !m_BestPicked) return;
  m_PickedObjectArray.insert(m_PickedObjectArray.begin(), makeCursor(*m_BestPicked));
  // The delay of 0 leaves the popup to the run loop instead of opening it inside the handling of
  // the tap.
  m_PickDataTimer = ov::RunLoop::main().scheduleTimer(0, false, [this](ov::Timer&) {
    m_PickDataTimer.reset();
    showQuickPickDataPopupTimerHandler();
  });
}

const SkyObject* OVPickManager::bestPickObject(const std::vector<SkyObject>& candidates) {
  // The fine pick collects answers in rising precedence, so the last candidate is the one that
  // wins. The pointer is into the vector and is good only until the vector changes.
  return candidates.empty() ? nullptr : &candidates.back();
}

void OVPickManager::mergeWithAttributes(SkyObject& object) {
  // Changes to the row go through mergeRow(), so the object hands out its record and takes the
  // merged one back in a single step.
  object.mergeRow([](ObjectRecord& row) { OVDatabaseManager::getObject().mergeWithAttributes(row); });
}

std::shared_ptr<OVPickHighlightCursor> OVPickManager::makeCursor(const SkyObject& object) {
  auto cursor = std::make_shared<OVPickHighlightCursor>(m_PickView, object);
  OV_ASSERT(cursor != nullptr);  // "pickObject"
  return cursor;
}

void OVPickManager::dimAllCursors() {
  for (auto& cursor : m_PickedObjectArray) cursor->setHighlightedState(false);
}

void OVPickManager::showQuickPickDataPopupTimerHandler() { showPickDataPopup(); }

void OVPickManager::showPickDataPopup() {
  if (m_PickedObjectArray.empty()) return;
  const float w = screenWidth(), h = screenHeight();
  const auto x = static_cast<float>(m_CurrentObject.x), y = static_cast<float>(m_CurrentObject.y);
  // On a 1000 by 800 screen the limits are 660 and 528. A finger at x = 700 puts the popup to the
  // upper left at any height, one at (300, 600) to the upper right, and one at (300, 200) to the
  // lower right. The cursor may still turn it at the first placement.
  ov::kit::Point offset{static_cast<float>(-kPopupOffset), static_cast<float>(-kPopupOffset)};
  if (x < 0.66f * w) {
    offset.x = static_cast<float>(kPopupOffset);
    offset.y = y > 0.66f * h ? static_cast<float>(-kPopupOffset) : static_cast<float>(kPopupOffset);
  }
  // The front cursor is the newest, so a pick must insert its cursor before coming here.
  m_PickedObjectArray.front()->showAtLocation(offset);
}

void OVPickManager::switchToPickMode(OVPickMode mode, BottomLeftPoint at) {
  setPickMode(mode);
  if (mode != OVPickModeFine) {
    // Leaving fine mode does not read the point, so callers may pass one off the screen.
    removeFinePickCursor(kMarkDuration);
    return;
  }
  m_CurrentObject = toTopLeft(at, screenHeight());
  m_FinePickCursor->setCenter(
      {static_cast<float>(m_CurrentObject.x), static_cast<float>(m_CurrentObject.y - kFineOffset)});
  // The marks start from 0 even when an earlier fade-out is still running, so they always fade in
  // from nothing.
  m_FinePickCursor->setAlpha(0);
  m_FinePickTrackingCursor->setAlpha(0);
  m_PickObjectCalloutLabel->setAlpha(0);
  if (m_PickView) {
    m_PickView->addSubview(m_FinePickCursor);
    m_PickView->addSubview(m_FinePickTrackingCursor);
    m_PickView->addSubview(m_PickObjectCalloutLabel);
  }
  ov::kit::animate(kMarkDuration, [&] {
    m_FinePickCursor->setAlpha(1);
    m_FinePickTrackingCursor->setAlpha(1);
    m_PickObjectCalloutLabel->setAlpha(1);
  });
}

void OVPickManager::trackCursor(TopLeftPoint finger) {
  // Here the offset is subtracted because y runs down; handleFinePick() adds it because its y runs
  // up, so both mean the same height above the finger. The two must change together. The point
  // asked about lies 5 points further right.
  m_FinePickCursor->setCenter({static_cast<float>(finger.x), static_cast<float>(finger.y - kFineOffset)});
}

void OVPickManager::handleFinePick(BottomLeftPoint finger) {
  invalidateTimer();
  m_BestPicked.reset();
  const double h = screenHeight();
  m_CurrentObject = toTopLeft(finger, h);
  m_Candidates.clear();
  if (m_HaveVisual) {
    // The sources are asked directly, not through the registry's own answer, so that every answer
    // becomes a candidate. The tracking cursor and the label are sent to each in turn and end at
    // the last, which is also the one picked.
    for (OVPickDelegate* source : m_PickDataManager->getPickableDataSources()) {
      // The fine cursor floats above the finger.
      const BottomLeftPoint cursor(finger.x + 5, finger.y + kFineOffset);
      auto answer = source->getClosestObjectToScreenLocation(m_Visual, 0, cursor, 0);
      // Every kind is kept: resting on a meteor radiant shows its pane.
      if (!answer) continue;
      // A solar-system body has no screen position: the tracking cursor goes to the corner.
      m_PickedItem = BottomLeftPoint(answer->pickX, answer->pickY);
      m_PickObjectCalloutLabel->setText(answer->names.callout.value_or(std::string()));
      const ov::kit::Rect label = m_PickObjectCalloutLabel->frame();
      const TopLeftPoint item = toTopLeft(m_PickedItem, h);
      // Half the label's height is added so that it is centred on the object: 800 points of
      // screen, an object 300 from the bottom and a label 25 high give a top of 487.5 and a foot
      // of 512.5, about 500. The 16-point tracking cursor and a gap of 5 put its left edge 21
      // points right of the object.
      const TopLeftPoint labelTop = toTopLeft(BottomLeftPoint(m_PickedItem.x, m_PickedItem.y + label.height / 2), h);
      const ov::kit::Point trackTo{static_cast<float>(item.x), static_cast<float>(item.y)};
      const ov::kit::Rect labelTo{static_cast<float>(item.x + m_FinePickTrackingCursor->width() + 5),
                                  static_cast<float>(labelTop.y), label.width, label.height};
      ov::kit::animate(kTrackDuration, [&] {
        m_FinePickTrackingCursor->setCenter(trackTo);
        m_PickObjectCalloutLabel->setFrame(labelTo);
      });
      m_Candidates.push_back(std::move(*answer));
    }
  }
  // Each drag step stops the timer and starts it again, so it fires only after kFineRest without
  // movement. It also runs when nothing was found, and the handler then just dims the cursors.
  m_PickDataTimer = ov::RunLoop::main().scheduleTimer(kFineRest, false, [this](ov::Timer&) {
    m_PickDataTimer.reset();
    showFinePickDataPopupTimerHandler();
  });
}

void OVPickManager::showFinePickDataPopupTimerHandler() {
  // Comes before the check for candidates, so resting on empty sky dims the earlier picks too.
  dimAllCursors();
  invalidateTimer();
  // Nothing under the cursor: nothing is picked, as with a quick pick.
  if (m_Candidates.empty()) return;
  m_BestPicked = m_Candidates.back();
  mergeWithAttributes(*m_BestPicked);
  auto cursor = makeCursor(*m_BestPicked);
  m_PickedObjectArray.insert(m_PickedObjectArray.begin(), cursor);
  // Places the cursor now instead of at the next frame, so its rectangle and its behind-the-viewer
  // state are already set when the notification below goes out.
  cursor->setCursorLocation(mainVisual(), cursor->object());
  showPickDataPopup();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::pickObjectsSelected);
}

void OVPickManager::removeFinePickCursor(double duration) {
  // The blocks hold their own pointers, so the fade can finish even if the manager is gone by
  // then.
  auto cursor = m_FinePickCursor, tracking = m_FinePickTrackingCursor;
  auto label = m_PickObjectCalloutLabel;
  ov::kit::animate(
      duration,
      [&] {
        cursor->setAlpha(0);
        tracking->setAlpha(0);
        label->setAlpha(0);
      },
      [cursor, tracking, label](bool finished) {
        if (!finished) return;  // shown again meanwhile
        // Emptied so that the next fine pick does not start with the old name.
        label->setText(std::string());
        cursor->removeFromSuperview();
        tracking->removeFromSuperview();
        label->removeFromSuperview();
      });
}

void OVPickManager::clearPath() {
  m_ConnectingPath.removeAllPoints();
  // The empty path has to be handed over here: with no cursors left, drawPickHighlight() returns
  // before it sets one, and the last line would stay on the screen.
  m_ShapeLayer->setPath(m_ConnectingPath);
}

void OVPickManager::removeObject(int64_t pickWindowID) {
  if (!quickPickOn()) return;
  for (auto it = m_PickedObjectArray.begin(); it != m_PickedObjectArray.end(); ++it) {
    if ((*it)->pickWindowID() != pickWindowID) continue;
    // This copy keeps the cursor alive past the erase, which also makes the iterator invalid;
    // hence the return at the end of the block instead of going on with the loop.
    std::shared_ptr<OVPickHighlightCursor> cursor = *it;
    m_PickedObjectArray.erase(it);
    cursor->removeFromView(kMarkDuration);
    // The popup that asked may still be on the stack: the cursor goes later.
    ov::dispatchMain([cursor] {});
    if (m_PickedObjectArray.empty()) {
      clearPath();
      // Posted only when closing a popup takes the last cursor; removeAllObjects() does not post
      // it.
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::pickNoMoreObjects);
    }
    return;
  }
}

void OVPickManager::removeAllObjects() {
  for (auto& cursor : m_PickedObjectArray) cursor->removeFromView(kMarkDuration);
  // The list moves into the queued block, so the cursors are released when that block goes and not
  // while a caller may still be using one.
  ov::dispatchMain([gone = std::move(m_PickedObjectArray)] {});
  m_PickedObjectArray.clear();
  clearPath();
  removeFinePickCursor(kMarkDuration);
}

void OVPickManager::drawPickHighlight() {
  OVThemeManager& theme = OVThemeManager::getObject();
  const ov::kit::Color color = theme.getColorForTheme(18);
  m_ConnectingPath.removeAllPoints();
  // The stereo split picks nothing and its eyes are no main view: the
  // marks made before would stand still over one eye, so they hide until
  // the split ends.
  const bool split = OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::VRSplitView);
  // Done before the early return, so the fine-pick marks come back after the split even when
  // nothing is picked.
  for (const auto& view : {m_FinePickCursor, m_FinePickTrackingCursor}) view->setHidden(split);
  m_PickObjectCalloutLabel->setHidden(split);
  if (m_PickedObjectArray.empty()) return;
  static constexpr float kDash[] = {2, 6, 4, 2};
  m_ConnectingPath.setLineDash(kDash, 4, 3);
  // In the split no cursor adds a line, and the same holds with quick pick off; the path set below
  // is then empty and the old lines vanish. With quick pick off the cursors themselves are left as
  // they stand.
  if (split)
    for (auto& cursor : m_PickedObjectArray) cursor->setSuppressed(true);
  else if (quickPickOn())
    for (auto& cursor : m_PickedObjectArray) cursor->draw(mainVisual(), m_ConnectingPath);
  m_ShapeLayer->setStrokeColor(color);
  m_ShapeLayer->setFillColor(ov::kit::Color::clear());
  m_ShapeLayer->setLineWidth(5);
  m_ShapeLayer->setPath(m_ConnectingPath);
}
