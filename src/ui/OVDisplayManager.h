#pragma once
// The display manager builds the screen once at start-up and switches it
// between its states afterwards. Made by the supervisor's first slot, it
// takes the sky view ("skyview1"), puts it in the host controller's view
// (under a navigation controller with its bar hidden in layout class 3,
// straight under the window's root view in class 5), hangs the pick manager,
// the status line, the head-up display, the top bar and the time strip on
// the host, and fades from the splash to the sky. Afterwards it routes the
// screen-level notifications (the table in handleNotifications) to its own
// operations and to the screens of the subsystems above it (OVScreenSlots).
// Main thread only.

#include <functional>
#include <memory>

#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/ViewController.h"
#include "ui/OVButton.h"

class OVSkyviewES2;
class OVEmptyViewController;
class OVObjectDropdownSlot;
class OVScreenPanel;
class OVTopBarView;
class RNBlurModalView;

class OVDisplayManager : public OVButtonDelegate {
 public:
  static constexpr float kTopBarHeight = 55;

  static OVDisplayManager& getObject();
  static OVDisplayManager* existing();
  // Fills the supervisor's display slot, the application delegate's anchor
  // controller and the end of start-up (finalizeDisplay).
  static void registerWithSupervisor();
  // Whether the screen is a notched phone's: no device of this program is
  // (tests answer yes to run the adjustment's steps).
  static void setNotchedPhoneTest(std::function<bool()> test);
  static void resetForTesting();

  OVDisplayManager();
  ~OVDisplayManager() override;
  OVDisplayManager(const OVDisplayManager&) = delete;
  OVDisplayManager& operator=(const OVDisplayManager&) = delete;

  OVSkyviewES2* getSkyView() const { return m_GLSkyView.get(); }
  // The controller that hosts the sky view.
  const std::shared_ptr<OVEmptyViewController>& getRootViewController() const { return m_EmptyViewController; }
  const std::shared_ptr<ov::kit::View>& hostView() const;
  const std::shared_ptr<ov::kit::View>& rootView() const { return m_RootView; }
  // Layout class 3 only; nothing in class 5.
  ov::kit::NavigationController* navController() const { return m_MainViewNavController.get(); }
  int layoutClass() const { return m_LayoutClass; }

  // Shows the navigation bar and pushes the controller (class 3).
  void showViewController(std::shared_ptr<ov::kit::ViewController> controller, bool push);
  // The Escape key nothing on the screen closed: in class 3 with a screen
  // pushed over the sky, one screen back, as the bar's Back does. Answers
  // whether it went back.
  bool goBackOnEscape();
  void showViewController(std::shared_ptr<ov::kit::ViewController>, void*, ov::kit::Rect, bool) {}
  // The end of start-up: the toolbar menu with flag 129, the favourites drop-down with 130.
  void finalizeDisplay(bool flag);
  void showTutorial();
  // The VR exit buttons post "updatedVRMode".
  void clickedOnAnimatedButton(OVButton& button) override;
  void handleNotifications(const ov::Notification& notification);

  void setTimeStripVisability(bool visible);
  bool clockVisible() const { return m_ClockVisible; }
  void showVR();
  void showWhatsUpFromObservatory();
  void showPlanetariumFromWhatsUp();
  void setPresentationMode();
  void createPresentationViews();
  void turnOnFavoritesMenu();
  void popToFront();
  void locationChanged();
  // The notched phone's window: (0, 30, 375, 752) upright, (30, 0, 752, 375) on its side.
  ov::kit::Rect adjustScreenSizeForIPhoneX();

  // Tests: takes the top bar, the status icons and the compass dial off
  // the screen, so pictures show the sky alone.
  void removeControlsForTesting();

  // Whether the sky shows: its view is on the screen (no pushed screen covers it).
  bool isSkyOnScreen() const;
  // Whether a view over it hides the whole sky (the What's Up chart).
  bool isSkyCovered() const;

  const std::shared_ptr<OVTopBarView>& topBar() const { return m_TopInfoBarView; }
  const std::shared_ptr<OVButton>& vrCloseButtonLeft() const { return m_VRCloseButtonLeft; }
  const std::shared_ptr<OVButton>& vrCloseButtonRight() const { return m_VRCloseButtonRight; }
  const std::shared_ptr<OVObjectDropdownSlot>& favoritesDropdown() const { return m_FavoriteObjectMenu; }
  const std::shared_ptr<ov::kit::ActivityIndicator>& spinner() const { return m_Spinner; }
  const std::shared_ptr<ov::kit::ViewController>& whatsUpController() const { return m_WhatsUpViewController; }
  // The first-run question, while it was asked in this run.
  const std::shared_ptr<RNBlurModalView>& welcomeAlert() const { return m_WelcomeAlert; }

 private:
  void initDisplay();
  void hostInViewController(const std::shared_ptr<OVEmptyViewController>& host);
  void makeVRCloseButtons(ov::kit::View& host);
  void initOtherStuff();
  void fadeSplashToActiveScreen();
  void showBestDisplayAtLaunch();
  void tutorialWelcome();
  void fadeInHost();
  void showSpinner(bool on);
  // The VR exit buttons: at the top left of each eye's half in VR, else off the screen.
  void placeVRCloseButtons();

  std::shared_ptr<OVSkyviewES2> m_GLSkyView;
  std::shared_ptr<OVEmptyViewController> m_EmptyViewController;
  std::shared_ptr<ov::kit::NavigationController> m_MainViewNavController;
  std::shared_ptr<ov::kit::View> m_RootView;
  std::shared_ptr<OVButton> m_VRCloseButtonLeft, m_VRCloseButtonRight;
  std::shared_ptr<OVTopBarView> m_TopInfoBarView;
  std::shared_ptr<ov::kit::ViewController> m_WhatsUpViewController;
  std::shared_ptr<OVScreenPanel> m_MiniWhatsUp, m_MiniWhatsUpLegend;
  std::shared_ptr<OVObjectDropdownSlot> m_FavoriteObjectMenu;
  std::shared_ptr<ov::kit::ActivityIndicator> m_Spinner;
  std::shared_ptr<RNBlurModalView> m_WelcomeAlert;
  double m_StandardScreenFadeTime = 0.6;
  bool m_ClockVisible = false;
  int m_LayoutClass = OVDeviceClassPhone;
  ov::ObserverToken m_Observer;
};
