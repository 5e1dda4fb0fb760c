#pragma once
// The hamburger button on the sky view and the main menu behind it. A tap
// opens the main menu (flag 129 on), ends shy mode and hides the button; the
// main menu's title row brings it back. Shy mode fades it through its own
// fader. The button keeps its corner, or where the user dragged it, when the
// screen turns or changes size. One per process; main thread only.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Geometry.h"
#include "ui/OVButton.h"
#include "ui/OVEdgePlace.h"
#include "ui/OVPopupMainMenuManager.h"

class OVToolbarManager : public OVButtonDelegate, public OVDraggableDelegate {
 public:
  using Rect = ov::kit::Rect;
  static constexpr int kHamburgerID = 1;

  static OVToolbarManager& getObject();
  static OVToolbarManager* existing();
  static void resetForTesting();

  // Element 1 (the hamburger) on the current screen; other elements are empty.
  static Rect getElementFrame(int element);

  void showMenu();
  void refreshScreenElements();
  std::shared_ptr<OVDraggableButton> addDraggableButton(const std::string& imageName, ov::kit::View* view);
  // Called by the screen shell; they have nothing to do in this build.
  void addToolbar(int, ov::kit::View*) {}
  void setHidden(bool, int) {}
  void showToolbar(bool, int, bool) {}

  void clickedOnAnimatedButton(OVButton& button) override;
  void doneDragging(Rect frame) override;

  OVPopupMainMenuManager& mainPopupMenuManager() { return *m_MainPopupMenuManager; }
  const std::shared_ptr<OVDraggableButton>& hamburgerButton() const { return m_HamburgerButton; }
  ov::kit::Point hamburgerLandscape() const { return m_HamburgerLandscape; }
  ov::kit::Point hamburgerPortrait() const { return m_HamburgerPortrait; }

  OVToolbarManager();
  ~OVToolbarManager() override;

 private:
  void initToolbars();
  void initMenus();
  void storePlaces(Rect frame);
  void handleNotifications(const ov::Notification& n);

  std::unique_ptr<OVPopupMainMenuManager> m_MainPopupMenuManager;
  std::shared_ptr<OVDraggableButton> m_HamburgerButton;
  ov::kit::Point m_HamburgerLandscape, m_HamburgerPortrait;
  OVEdgePlace m_HamburgerPlace;
  ov::ObserverToken m_Observer;
};
