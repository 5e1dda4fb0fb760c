#pragma once
// Every picked object gets one highlight cursor: a 32-point cross-hair that
// sits on the object as the sky turns, the object's data popup floating
// beside it, and a dashed line from the cross-hair to the popup. The pick
// manager makes the cursors and, once a frame in the main view, asks each to
// re-place itself with that frame's Visual and to add its line to the shared
// path. The cursor whose popup was touched last is highlighted; the others
// are dimmed (alpha 0.6, popup scale 0.55).
//
// The popup is made by the object-information screens through a factory
// (OVPickDataPopup::setFactory). Until one is registered a cursor has no
// popup: it counts the popup as shown, is placed every frame, draws no line,
// and goes when the picks are cleared ("clearSelectedObjects").
//
// Pick window identifiers are counters (never addresses): one for each
// cursor ("pickPopupClosed") and one for each popup ("pickPopupSelected").
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/SkyObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/ShapeView.h"
#include "skyview/OVPickDataPopup.h"
#include "skyview/ScreenPoint.h"

struct Visual;

// A fresh pick window identifier (1, 2, ...), for cursors and popups.
int64_t OVNextPickWindowID();

class OVPickHighlightCursor : public OVPickDataPopupDelegate {
 public:
  // Where a solar-system body (data type 4 or 20) is on the screen, and its
  // clip w (0 or less: behind the viewer); false when the 3-D solar system
  // has no such body. The solar system registers it; until then, and for a
  // body it does not know, the cross-hair goes to the bottom-left corner.
  using BodyLocator =
      std::function<bool(const std::string& searchName, const Visual& visual, TopLeftPoint& at, double& clipW)>;
  static void setBodyLocator(BodyLocator locator);

  static constexpr float kSize = 32;
  // Sky positions are placed on a sphere of this radius.
  static constexpr double kSkyRadius = 23936;

  // Keeps the host view and the picked object, makes the popup (when a
  // factory exists) and the tinted cross-hair.
  OVPickHighlightCursor(std::shared_ptr<ov::kit::View> hostView, SkyObject object);
  ~OVPickHighlightCursor() override;
  OVPickHighlightCursor(const OVPickHighlightCursor&) = delete;
  OVPickHighlightCursor& operator=(const OVPickHighlightCursor&) = delete;

  // Once a frame: re-places the cross-hair and the popup with the visual and
  // adds the line to the popup to `path`. Nothing while the popup is hidden.
  // While the object is behind the viewer the cross-hair and the popup are
  // hidden and no line is drawn; they come back when it is in front again.
  void draw(const Visual* visual, ov::kit::Path& path);
  // Hides the cross-hair and the popup (the stereo split, where nothing can
  // be picked), or lets the next draw show them again.
  void setSuppressed(bool suppressed);
  void setPickedObjectCursor(const Visual* visual, const SkyObject& object);
  // With a visual: projected from the object's place (a solar-system body
  // through the body locator); without one: where the pick found it drawn.
  void setCursorLocation(const Visual* visual, const SkyObject& object);
  // Centres the popup at the cursor's origin (x, y: the cross-hair's upper
  // left, host points) plus the offset, kept wholly inside the host view and
  // below the top bar. At the first placement after showAtLocation an offset
  // that would put the popup past an edge turns to the other side of the
  // cross-hair where the popup fits there.
  void setPopupLocationRelativeToCursor(float x, float y);
  void connectCursorWithLine(ov::kit::Path& path);

  // First display of the popup, its centre `offset` from the cursor's origin
  // (turned to the side where it fits at the first placement).
  void showAtLocation(ov::kit::Point offset);
  void setHighlightedState(bool highlighted);
  static double getDialogScale(bool highlighted) { return highlighted ? 1.0 : 0.55; }
  static double getIntensity(bool highlighted) { return highlighted ? 1.0 : 0.6; }
  static double getDeviceMulitplier() { return 1.0; }

  // Fade out over `duration` seconds, then leave the host view.
  void removeCursorFromView(double duration);
  void removePopupFromView(double duration);
  void removeFromView(double duration);

  // The picked object's record, as the pick handed it over.
  const ObjectRecord& getDictionary() const { return m_Object.row; }
  void setDictionary(ObjectRecord record);
  // The picked object, typed.
  const SkyObject& object() const { return m_Object; }

  // OVPickDataPopupDelegate
  void dragging(bool dragging) override;
  void startDragging() override {}
  // Removes the cross-hair and posts "pickPopupClosed" with this cursor's id.
  void closedDraggable() override;

  int64_t pickWindowID() const { return m_PickWindowID; }
  ov::kit::Rect cursorRect() const { return m_CursorRect; }
  bool isCursorInView() const { return m_CursorInView; }
  // The object was behind the viewer at the last placement.
  bool isBehindViewer() const { return m_Behind; }
  bool isHighlighted() const { return m_Highlighted; }
  double intensity() const { return m_Intensity; }
  ov::kit::Point popupOffset() const { return m_PopupOffsetFromCursor; }
  const std::shared_ptr<ov::kit::ImageView>& cursorImageView() const { return m_CursorImageView; }
  OVPickDataPopup* popup() const { return m_PickDataPopup.get(); }
  int dataType() const { return m_DataType; }

 private:
  void handleNotifications(const ov::Notification& notification);
  // Hides or shows the cross-hair and the popup's view.
  void showViews(bool shown);
  // The room a popup has in the host view: its bounds below the top bar.
  ov::kit::Rect popupRoom() const;

  std::shared_ptr<ov::kit::View> m_PickHostView;
  std::shared_ptr<ov::kit::ImageView> m_CursorImageView;
  ov::kit::Rect m_CursorRect;
  ov::kit::Point m_PopupOffsetFromCursor;
  ov::kit::Point m_PickDataPopupCenter;
  SkyObject m_Object;
  std::unique_ptr<OVPickDataPopup> m_PickDataPopup;
  double m_Intensity = 1.0;
  bool m_Highlighted = false;
  bool m_IsDragging = false;
  // The next placement may turn the offset to the side where the popup fits.
  bool m_ChooseSide = false;
  bool m_CursorInView = false;
  bool m_Behind = false;
  // The cross-hair and the popup were hidden here (the object behind the
  // viewer, the stereo split), not by the popup's owner: the popup reads as
  // not visible then, yet the cursor keeps re-placing itself so it can show
  // them again.
  bool m_HiddenHere = false;
  int32_t m_DataType = 0;
  int64_t m_PickWindowID;
  ov::ObserverToken m_Observer;
};
