#pragma once
// The pick manager turns presses on the sky into picked objects. A long
// press ("longPressStart", or "singleTap" where the single tap is attached)
// asks the pick sources (OVPickDataManager) for the object under the finger
// (kinds a tap does not mark are passed over, never hiding another answer);
// the answer, merged with the user's attributes, gets a highlight cursor with
// its data popup and stays on the sky until the popup is closed. A double
// tap switches to fine picking: a cursor floats 50 points above the finger,
// the object under it is followed as the finger drags, and when the finger
// rests 0.7 s that object is picked.
//
// Picks and cursors use the main view's Visual exactly as the last main pass
// (display type 1) built it: the pick highlight slot of the sky view keeps a
// copy and re-places the cursors there, never in an eye of a stereo pair or
// in the picture-in-picture. A press arrives as a TopLeftPoint (the kit's
// origin) and is flipped once, as it arrives, to the BottomLeftPoint the
// sources answer in (skyview/ScreenPoint.h); cursors are placed back in the
// kit's origin.
//
// The program shell makes it at start with the host view of the cursors (the
// pass-through overlay of the sky view, makeHostOverlay); making it posts
// "pickManagerReady" on the main thread at the next turn of the main loop.
// Main thread only; waits run on the main loop's timers (virtual time in tests).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/SkyObject.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/ShapeView.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/ScreenPoint.h"
#include "skyview/Visual.h"

class OVPickDataManager;

class OVPickManager {
 public:
  // Fine picking: the cursor floats this far above the finger.
  static constexpr double kFineOffset = 50;
  static constexpr double kFineRest = 0.7;  // seconds the finger rests before the pick
  static constexpr double kPopupOffset = 175;

  // getObject: makes the manager on first use; with a view, hands it to
  // setPickView.
  static OVPickManager& getObject(std::shared_ptr<ov::kit::View> view = nullptr);
  static OVPickManager* existing();
  static void resetForTesting();

  // A transparent view over `skyview`, filling it, that lets touches through
  // to the sky except where a child of it (a popup) takes them.
  static std::shared_ptr<ov::kit::View> makeHostOverlay(ov::kit::View& skyview);

  OVPickManager();
  ~OVPickManager();
  OVPickManager(const OVPickManager&) = delete;
  OVPickManager& operator=(const OVPickManager&) = delete;

  // Keeps the view and puts the connecting lines' shape view in it.
  void setPickView(std::shared_ptr<ov::kit::View> view);
  const std::shared_ptr<ov::kit::View>& pickView() const { return m_PickView; }

  void handleNotifications(const ov::Notification& notification);

  // The main view's record as the last main pass built it.
  void setMainVisual(const Visual& visual);
  const Visual* mainVisual() const { return m_HaveVisual ? &m_Visual : nullptr; }

  // Quick pick at a point in the sources' frame.
  void handleQuickPick(const Visual& visual, BottomLeftPoint at, double maxDistance);
  void addToPickArray(std::optional<SkyObject> answer);
  static const SkyObject* bestPickObject(const std::vector<SkyObject>& candidates);
  // Constellations, asterisms and meteor showers get no mark from a tap
  // (their answers are passed over for the other sources'); resting the fine
  // cursor on one shows its pane.
  static bool dontShowPickDataBlock(int dataType) { return dataType >= 6 && dataType <= 8; }
  // The user's marks (favourite, viewed, ...) merged into the picked object.
  void mergeWithAttributes(SkyObject& object);

  // Fine pick: the mode (the global state's getPickMode) at a point.
  void switchToPickMode(OVPickMode mode, BottomLeftPoint at);
  void handleFinePick(BottomLeftPoint finger);
  // The fine cursor 50 points above the finger.
  void trackCursor(TopLeftPoint finger);
  void removeFinePickCursor(double duration);

  // Places and shows the newest cursor's popup (the thirds rule).
  void showPickDataPopup();
  int getNumberOfPickedObjects() const { return static_cast<int>(m_PickedObjectArray.size()); }
  void removeObject(int64_t pickWindowID);
  void removeAllObjects();
  // Once a frame, from the pick highlight slot.
  void drawPickHighlight();

  // State for the status strip and tests.
  const std::vector<std::shared_ptr<OVPickHighlightCursor>>& pickedObjects() const { return m_PickedObjectArray; }
  const std::vector<SkyObject>& candidates() const { return m_Candidates; }
  const std::optional<SkyObject>& bestPickedObject() const { return m_BestPicked; }
  const std::shared_ptr<ov::kit::ImageView>& finePickCursor() const { return m_FinePickCursor; }
  const std::shared_ptr<ov::kit::ImageView>& finePickTrackingCursor() const { return m_FinePickTrackingCursor; }
  const std::shared_ptr<ov::kit::Label>& calloutLabel() const { return m_PickObjectCalloutLabel; }
  const std::shared_ptr<ov::kit::ShapeView>& shapeLayer() const { return m_ShapeLayer; }
  // Where the last pick was asked (the popup's place follows it).
  TopLeftPoint currentObject() const { return m_CurrentObject; }

 private:
  void showQuickPickDataPopupTimerHandler();
  void showFinePickDataPopupTimerHandler();
  void invalidateTimer();
  void dimAllCursors();
  void clearPath();
  std::shared_ptr<OVPickHighlightCursor> makeCursor(const SkyObject& object);

  OVPickDataManager* m_PickDataManager = nullptr;
  std::shared_ptr<ov::kit::View> m_PickView;
  Visual m_Visual{};
  bool m_HaveVisual = false;
  std::vector<std::shared_ptr<OVPickHighlightCursor>> m_PickedObjectArray;  // newest first
  std::vector<SkyObject> m_Candidates;
  std::optional<SkyObject> m_BestPicked;
  ov::TimerHandle m_PickDataTimer;
  TopLeftPoint m_CurrentObject;
  BottomLeftPoint m_PickedItem;  // the fine cursor's answer
  std::shared_ptr<ov::kit::ImageView> m_FinePickCursor;
  std::shared_ptr<ov::kit::ImageView> m_FinePickTrackingCursor;
  std::shared_ptr<ov::kit::Label> m_PickObjectCalloutLabel;
  ov::kit::Path m_ConnectingPath;
  std::shared_ptr<ov::kit::ShapeView> m_ShapeLayer;
  ov::ObserverToken m_Observer;
};

// The pick highlight slot, for the callers that made it from here.
#include "skyview/OVPickHighlightLayer.h"
