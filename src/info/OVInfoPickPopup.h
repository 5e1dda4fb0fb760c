#pragma once
// The data popup of a picked object: a bordered, dark translucent floating
// window with the object's data fan, which fills its rows in a waterfall,
// and a sidebar of three buttons: info (the full data pane), lock (lock the
// view on the object) and favourite (toggle the object's favourite mark).
// The pick manager's highlight cursor owns one per picked object and shows
// only the sidebar of the popup touched last. Main thread only.

#include <memory>

#include "catalogue/SkyObject.h"
#include "info/OVDataFanViewController.h"
#include "info/OVPickSidebarViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "skyview/OVPickHighlightCursor.h"
#include "ui/OVDraggableView.h"

class OVInfoPickPopup : public OVPickDataPopup, public OVDraggableViewDelegate {
 public:
  // Registers the popup factory of the pick manager's cursors.
  static void registerFactory();

  OVInfoPickPopup();
  ~OVInfoPickPopup() override;

  // OVPickDataPopup
  std::shared_ptr<ov::kit::View> getView() override { return m_View; }
  void setDelegate(OVPickDataPopupDelegate* delegate) override { m_Delegate = delegate; }
  bool isVisible() const override { return !m_View->isHidden(); }
  void setVisibility(bool visible) override { m_View->setHidden(!visible); }
  void show(const SkyObject& object) override;
  void fadeSidebar(float alpha, double duration) override;
  void moveClosebuttonToTop() override { m_View->moveClosebuttonToTop(); }
  int64_t pickWindowID() const override { return m_PickWindowID; }

  // OVDraggableViewDelegate: passed on to the cursor.
  void startDragging() override;
  void dragging(bool on) override;
  void closedDraggable() override;

  // Posts "pickPopupSelected" with this popup's id; a tap on the "Tap here
  // for more..." row opens the full data as the info button does.
  void singleTap(ov::kit::Point inView);

  OVDataFanViewController& fanController() { return *m_PickDataFanVC; }
  OVPickSidebarViewController& sidebar() { return *m_PickSidebarViewController; }
  const std::shared_ptr<OVDraggableView>& window() const { return m_View; }
  ov::kit::Size fanSize() const { return m_FanSize; }

 private:
  void createDraggablePopupWindow();

  std::shared_ptr<OVDraggableView> m_View;
  std::shared_ptr<OVPickSidebarViewController> m_PickSidebarViewController;
  std::shared_ptr<OVDataFanViewController> m_PickDataFanVC;
  std::shared_ptr<ov::kit::View> m_FanHolder;
  OVPickDataPopupDelegate* m_Delegate = nullptr;
  ov::kit::Size m_FanSize;
  int64_t m_PickWindowID;
};
