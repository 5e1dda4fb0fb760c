/*
 * Builds the screen around the sky view and then steers it by notifications. The constructor gets
 * the sky view, subscribes to the routed names, wakes the managers and ends in initDisplay(),
 * which stacks the host, the overlay, the bars and the menus and fades the splash away. From then
 * on most work enters through handleNotifications(), which calls the operations here or hands the
 * sky view and the navigation to another manager or screen slot. The preference flags carry much
 * of the shared state: VR, the time strip and the favourites menu are switched by reading them.
 * The navigation controller exists in the phone layout alone, so code using it must accept null.
 */
#include "ui/OVDisplayManager.h"

#include <numbers>

#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "catalogue/OVFindManager.h"
#include "core/OVAppDelegate.h"
#include "core/OVDisplayManagerLink.h"
#include "core/OVError.h"
#include "core/RNBlurModalView.h"
#include "core/OVNotificationName.h"
#include "core/OVOnlineServices.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVSounds.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "core/OVThemeManager.h"
#include "layers/CGLLensFlare.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "skyview/OVDemoManager.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSensors.h"
#include "skyview/OVSkyManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVHUDManager.h"
#include "ui/OVAnchorViewController.h"
#include "ui/OVEmptyViewController.h"
#include "ui/OVParentTableViewController.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVSplashManager.h"
#include "ui/OVStatusManager.h"
#include "ui/OVStatusStateViewController.h"
#include "ui/OVTopBarView.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"

namespace {

namespace N = OVNotificationName;

// Returned by reference so that the setter can replace it. It is empty until a test is set, and
// calling an empty std::function throws, so callers check it before they call it.
std::function<bool()>& notchedPhoneTest() {
  static std::function<bool()> test;
  return test;
}

// Whether VR mode was switched on before in this run.
bool g_VRSwitchedOnBefore = false;

ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }

constexpr const char* kVRCloseImage = "close_button_purple_shaded.png";

}  // namespace

OVDisplayManager& OVDisplayManager::getObject() { return ov::Singleton<OVDisplayManager>::get(); }

// For callers that must not build the whole display just by asking: the finalizer below does
// nothing when there is no manager yet.
OVDisplayManager* OVDisplayManager::existing() { return ov::Singleton<OVDisplayManager>::existing(); }

// Nothing is built here. The core gets closures that make the manager and the anchor controller
// when it wants them, so it can start this layer without naming its classes.
void OVDisplayManager::registerWithSupervisor() {
  OVSupervisor::registerManagerMaker(OVSupervisor::Slot::DisplayManager, [] { OVDisplayManager::getObject(); });
  OVDisplayManagerLink::setAnchorControllerMaker([] { return std::make_shared<OVAnchorViewController>(); });
  OVDisplayManagerLink::setFinalizer([](bool flag) {
    if (OVDisplayManager* dm = existing()) dm->finalizeDisplay(flag);
  });
}

void OVDisplayManager::setNotchedPhoneTest(std::function<bool()> test) {
  // Copied here and moved on the next line; the other order would leave this one without its test.
  notchedPhoneTest() = test;
  OVParentTableViewController::setNotchedPhoneTest(std::move(test));
}

// The notched-phone test and the VR flag live outside the manager, so dropping the singleton does
// not clear them. Left set, the VR flag would make the next run skip its first field-of-view
// change.
void OVDisplayManager::resetForTesting() {
  ov::Singleton<OVDisplayManager>::reset();
  notchedPhoneTest() = nullptr;
  OVParentTableViewController::setNotchedPhoneTest(nullptr);
  g_VRSwitchedOnBefore = false;
  OVSplashManager::resetForTesting();
}

OVDisplayManager::OVDisplayManager() {
  // 1. The sky view, registered under "skyview1".
  OVSkyManager::getObject().getSkyview(OVSkyManager::kMainSkyview);
  m_GLSkyView = OVSkyviewES2::getShared();
  // 2. The routing table's names: registered before the head-up display, the
  //    status line and the top bar, so on a name they share this row runs first.
  // clang-format off
  m_Observer.observe(
      {N::popToFront, N::lockTarget, N::locationChanged, N::orientationChanged,
       N::switchingToSpaceflight, N::showWUFromObservatory, N::showPlanetariumDisplayFromWU, N::showPlanetariumClock,
       N::showHelp, N::showNSNList, N::showOnboarding, N::showPrefs, N::showFindDialog, N::updatedVRMode,
       N::refreshAttributeDisplays, N::showFavoritesMenu, N::presentationMode, N::overviewOn, N::overviewLegendOn,
       N::tutorialClosed, N::doneLaunching, N::showSpinner, N::hideSpinner, N::showInbox, N::nightvision},
      [this](const ov::Notification& n) { handleNotifications(n); });
  // clang-format on
  // 3. The managers this one calls; the head-up display on the sky view.
  OVPrefsManager::getObject();
  OVFindManager::getObject();
  OVStatusManager::getObject();
  OVHUDManager::getObject().registerHostView(m_GLSkyView);
  // 5. The status icons in the sky view's bottom-right corner.
  OVStatusManager::getObject().addToView(*m_GLSkyView, 3);
  // 6. The standard fade.
  m_StandardScreenFadeTime = OVPrefsManager::getObject().getDoubleValue(OVPrefFlag::FadeTime);
  // The time strip: a locked sky steps its dial once a frame; demos bring it up.
  OVSkyviewES2::setTimeStripUpdate([] {
    // existing() and not getObject(): a step made once a frame must not bring a strip into being.
    if (OVTimeWidgetView* strip = OVTimeWidgetView::existing()) strip->forceSyncedUpdate();
  });
  // A demo does need the strip, so this hook makes it when there is none.
  OVDemoManager::setTimeStripMaker([] { OVTimeWidgetView::getObject(); });
  // 7. The display.
  initDisplay();
}

// The static hooks outlive the manager and are emptied here. The close buttons may be kept alive
// by their host view and hold a raw delegate pointer to this object, so it is cleared before the
// object goes.
OVDisplayManager::~OVDisplayManager() {
  OVSkyviewES2::setTimeStripUpdate(nullptr);
  OVDemoManager::setTimeStripMaker(nullptr);
  if (m_VRCloseButtonLeft) m_VRCloseButtonLeft->setDelegate(nullptr);
  if (m_VRCloseButtonRight) m_VRCloseButtonRight->setDelegate(nullptr);
}

const std::shared_ptr<ov::kit::View>& OVDisplayManager::hostView() const {
  // The function answers a reference, so the case without a host needs a null pointer that lasts;
  // a temporary would dangle.
  static const std::shared_ptr<ov::kit::View> none;
  return m_EmptyViewController ? m_EmptyViewController->view() : none;
}

// ------------------------------------------------------------ building

void OVDisplayManager::initDisplay() {
  m_LayoutClass = getLayoutClass(false);
  OVThemeManager::getObject().setTheme();
  m_GLSkyView->setAutoresizesSubviews(true);
  m_GLSkyView->setAutoresizingMask(ov::kit::FlexibleSize);

  // The host: transparent until the fade from the splash, the sky view its first subview.
  auto host = std::make_shared<OVEmptyViewController>();
  const ov::kit::View::Ptr& hostView = host->view();
  hostView->setAutoresizesSubviews(true);
  hostView->setAutoresizingMask(ov::kit::FlexibleSize);
  hostView->setAlpha(0);
  m_GLSkyView->setFrame(hostView->bounds());
  hostView->insertSubview(m_GLSkyView, 0);
  // Set before hostInViewController() and the launch steps, which reach the host through this
  // member or hostView().
  m_EmptyViewController = host;

  // The window's root view: the anchor controller's (the screen's root view
  // when the program runs without one).
  OVAppDelegate* delegate = OVAppDelegate::delegate();
  OVBaseViewController* anchor = delegate ? delegate->rootViewController() : nullptr;
  // An anchor view without a superview is not in the window yet, and views added to it would not
  // show; the screen's root view is used instead.
  m_RootView = anchor && anchor->view()->superview() ? anchor->view() : ov::kit::Screen::main().rootView();

  // On a phone the host is the root of a navigation stack, so that full screens can be pushed over
  // it. In the other layouts it goes straight into the root view and m_MainViewNavController stays
  // null.
  if (m_LayoutClass == OVDeviceClassPhone) {
    m_MainViewNavController = std::make_shared<ov::kit::NavigationController>(host);
    m_MainViewNavController->setTitle(getAppName());
    const ov::kit::View::Ptr& navView = m_MainViewNavController->view();
    navView->setFrame(m_RootView->bounds());
    navView->setAutoresizingMask(ov::kit::FlexibleSize);
    navView->setAutoresizesSubviews(true);
    m_RootView->addSubview(navView);
    // The navigation is on the screen from here on: its top controller hears
    // each push and pop, and the host hides the bar again when it is back on top.
    m_MainViewNavController->appear(false);
  } else {
    hostView->setFrame(m_RootView->bounds());
    m_RootView->addSubview(hostView);
  }
  setPopoverSize(320, 480);
  m_GLSkyView->startAnimation();
  // Done before hostInViewController(), which reads the stored screen size: a notched phone in
  // portrait gets a top bar 375 wide.
  if (notchedPhoneTest() && notchedPhoneTest()()) adjustScreenSizeForIPhoneX();

  // Cursors and popups of picks float in a pass-through overlay of the sky
  // view, under everything else the sky view holds (menus, windows), so a
  // popup never covers a menu's rows.
  std::shared_ptr<ov::kit::View> overlay = OVPickManager::makeHostOverlay(*m_GLSkyView);
  m_GLSkyView->sendSubviewToBack(overlay.get());
  OVPickManager::getObject(overlay);

  hostInViewController(host);
  // The toolbar manager: the hamburger button and the main menu (reopened at
  // "doneLaunching" while flag 129 is on).
  OVToolbarManager::getObject().addToolbar(1, hostView.get());
  // Makes the time strip and puts it in place before the launch step below can lay the chart over
  // the host.
  initOtherStuff();
  setPresentationMode();
  fadeSplashToActiveScreen();
}

void OVDisplayManager::hostInViewController(const std::shared_ptr<OVEmptyViewController>& host) {
  // Once a host is kept, just that one is accepted, so the bars and close buttons cannot end up in
  // another controller's view.
  if (!host || (m_EmptyViewController && m_EmptyViewController != host)) return;
  ov::kit::View& view = *host->view();
  // Added before the top bar, which therefore lies above them.
  makeVRCloseButtons(view);
  // The top bar spans the screen's width (its height, before: a landscape
  // screen's bar was too short until it first re-laid itself).
  float w = 0, h = 0;
  getScreenSize(w, h);
  m_TopInfoBarView = OVTopBarView::make({0, 0, w, kTopBarHeight});
  // Hidden while the host is on top, where the app's own bar takes its place; showViewController()
  // brings it back for a pushed screen.
  if (m_MainViewNavController) m_MainViewNavController->setNavigationBarHidden(true, false);
  view.addSubview(m_TopInfoBarView);
  // The main navigation's bar spans its own view (not the screen size stored
  // now), so it follows that view when the screen takes another size: a bar
  // set wider than its view shrank to nothing, title and all.
  if (m_MainViewNavController)
    m_MainViewNavController->navigationBar().setFrame({0, 0, m_MainViewNavController->view()->width(), 44});
  setToolbarHeight(static_cast<int>(kTopBarHeight));
  if (OVPrefs::getObject().isOn(OVPrefFlag::NightVision)) m_TopInfoBarView->setAlpha(0.8f);
}

// Two buttons, one for each half of the split view. This manager is their delegate, so a tap on
// either comes back to clickedOnAnimatedButton().
void OVDisplayManager::makeVRCloseButtons(ov::kit::View& host) {
  // Parked off the screen at (-50, -50) outside VR.
  auto make = [&](float alpha) {
    auto b = ov::kit::View::make<OVButton>();
    b->setWithLocation({-50, -50}, kVRCloseImage, {}, &host, alpha, this, 2);
    b->setHidden(false);
    // Both buttons show at 0.7. The opacity passed to make() lives on as the button's initial
    // opacity, to which kDropDownHide returns: 0.4 for the left one and 0.7 for the right.
    b->setAlpha(0.7f);
    b->setAdjustsImageWhenHighlighted(false);
    // setWithLocation has already added the button to the host; the test keeps it from being added
    // twice.
    if (!b->superview()) host.addSubview(b);
    return b;
  };
  m_VRCloseButtonLeft = make(0.4f);
  m_VRCloseButtonRight = make(0.7f);
}

void OVDisplayManager::initOtherStuff() {
  m_ClockVisible = false;
  m_FavoriteObjectMenu.reset();
  OVPrefs& prefs = OVPrefs::getObject();
  if (prefs.isOn(OVPrefFlag::ShareLocationAsBeacon)) OVOnlineServices::get().registerUsersLocation();
  // Shows or hides the strip as the saved flag says and writes the same value back. It also sets
  // m_ClockVisible, so the first "showPlanetariumClock" switches away from what is on the screen.
  setTimeStripVisability(OVPrefsManager::getObject().isOn(OVPrefFlag::TimeStrip));
  OVSensors::getObject().setLocation();
  center().post(N::showPluto);
  center().post(N::showNekkidPlanets);
  OVScreenSlots::makeAtStart();
}

// Runs at launch and again on "presentationMode". The marker colour is looked up each time, so it
// follows the theme in force at that moment.
void OVDisplayManager::setPresentationMode() {
  const bool on = OVPrefs::getObject().isOn(OVPrefFlag::PresentationMode);
  ov::kit::Screen::main().setTouchMarkers(on, OVThemeManager::getObject().getColorForTheme(45, -1));
}

// The root view and the host fade separately. On a first run the host stays at opacity 0 behind
// the welcome question until "tutorialClosed" or "doneLaunching" leads to fadeInHost().
void OVDisplayManager::fadeSplashToActiveScreen() {
  ov::kit::animate(1.0, [this] {
    OVSplashManager::getObject().fadeOut(1.0);
    m_RootView->setAlpha(1);
  });
  showBestDisplayAtLaunch();
  if (OVPrefs::getObject().isFirstTime()) {
    tutorialWelcome();
  } else {
    fadeInHost();
  }
}

void OVDisplayManager::showBestDisplayAtLaunch() {
  OVPrefs& prefs = OVPrefs::getObject();
  // With the flag off the chart comes first: the post returns through this manager's own observer
  // to showWhatsUpFromObservatory(), the same path as a later request.
  if (!prefs.isOn(OVPrefFlag::ObservatoryDisplayFirst)) center().post(N::showWUFromObservatory);
  if (prefs.isOn(OVPrefFlag::CompassDial)) center().post(N::compassDialStateChanged);
}

void OVDisplayManager::tutorialWelcome() {
  // The localized titles double as the answer's keys: the alert reports the pressed title, so the
  // handler must compare with the same strings it passed in. They are captured by value because
  // the answer comes after this function has returned.
  const std::string yes = ov::localized("Yes"), later = ov::localized("Later");
  m_WelcomeAlert =
      OVError::alertTwoButtons(m_EmptyViewController.get(), ov::localized("Welcome to Orvane(VR)"),
                               ov::localized("Since this is your first time, would you like to see the tutorial?"), yes,
                               later, [this, yes, later](const std::string& pressed) {
                                 if (pressed == yes)
                                   showTutorial();
                                 else if (pressed == later)
                                   center().post(N::startLocationServices);
                               });
}

// It may run more than once, since both "tutorialClosed" and "doneLaunching" lead here; a repeat
// ends at the same opacity of 1.
void OVDisplayManager::fadeInHost() {
  const ov::kit::View::Ptr& host = hostView();
  if (!host) return;
  ov::kit::animate(m_StandardScreenFadeTime, [&] { host->setAlpha(1); });
}

// Brings back the favourites menu at launch if its flag is on. The list must be loaded before the
// count is read, and an empty menu is not faded in.
void OVDisplayManager::finalizeDisplay(bool) {
  OVPrefs& prefs = OVPrefs::getObject();
  if (prefs.isOn(OVPrefFlag::FavouritesMenu)) {
    createPresentationViews();
    if (m_FavoriteObjectMenu && m_FavoriteObjectMenu->objectCount() > 0) turnOnFavoritesMenu();
  }
}

// ------------------------------------------------------------ operations

void OVDisplayManager::showViewController(std::shared_ptr<ov::kit::ViewController> controller, bool) {
  // Without a navigation stack, as in the layouts other than the phone's, the controller is not
  // shown and the call does nothing.
  if (!m_MainViewNavController || !controller) return;
  m_MainViewNavController->setNavigationBarHidden(false, true);
  m_MainViewNavController->pushViewController(std::move(controller), true);
}

// Answers true when the key was used. False means there is nothing to go back to: no stack, just
// the host on it, or a back button the user cannot see.
bool OVDisplayManager::goBackOnEscape() {
  ov::kit::NavigationController* nav = m_MainViewNavController.get();
  if (!nav || nav->viewControllers().size() < 2 || nav->isNavigationBarHidden()) return false;
  ov::kit::Button& back = nav->backButton();
  if (back.isHidden()) return false;
  // Presses the real back button instead of popping, so that the key does whatever a tap on it
  // would do.
  back.sendActions(ov::kit::ControlEvent::TouchUpInside);
  return true;
}

void OVDisplayManager::showTutorial() { OVScreenSlots::showTutorial(); }

void OVDisplayManager::clickedOnAnimatedButton(OVButton& button) {
  // Both buttons carry the id 2, so they are told apart from others by address. The tap is posted
  // and not handled here, so that other listeners to "updatedVRMode" hear it too.
  if (&button == m_VRCloseButtonLeft.get() || &button == m_VRCloseButtonRight.get()) center().post(N::updatedVRMode);
}

void OVDisplayManager::setTimeStripVisability(bool visible) {
  std::shared_ptr<OVTimeWidgetView> strip = OVTimeWidgetView::getShared();
  // Over the sky and its pick popups, under the menus and floating windows
  // the sky view holds, so the strip never covers a window's close cross.
  if (!strip->superview()) {
    const std::shared_ptr<ov::kit::View>& picks = OVPickManager::getObject().pickView();
    if (picks && picks->superview() == m_GLSkyView.get())
      m_GLSkyView->insertSubviewAbove(strip, picks.get());
    else
      m_GLSkyView->insertSubview(strip, 0);
  }
  strip->show(1.0f, visible);
  // The flag is saved with each change, so that initOtherStuff() finds the strip's last state at
  // the next launch.
  OVPrefsManager& prefs = OVPrefsManager::getObject();
  if (visible)
    prefs.turnOn(OVPrefFlag::TimeStrip, {});
  else
    prefs.turnOff(OVPrefFlag::TimeStrip, {});
  m_ClockVisible = visible;
}

// A switch: the VRSplitView flag tells which way to go. Shy mode follows it both ways, and clear
// skies does so while augmented reality is on.
void OVDisplayManager::showVR() {
  OVPrefsManager& prefs = OVPrefsManager::getObject();
  const bool augmented = prefs.isOn(OVPrefFlag::AugmentedReality);
  if (prefs.isOn(OVPrefFlag::VRSplitView)) {
    prefs.turnOff(OVPrefFlag::VRSplitView, {});
    prefs.turnOff(OVPrefFlag::ShyMode, N::exitShyMode);
    if (augmented) prefs.turnOff(OVPrefFlag::Clear, N::clearskies);
  } else {
    // Just the first switch in a run sets the field of view, to pi / 3 or 60 degrees; later ones
    // leave the user's zoom alone.
    if (!g_VRSwitchedOnBefore) OVViewpointManager::getObject().setFOV(-1, 1, std::numbers::pi / 3);
    prefs.turnOn(OVPrefFlag::VRSplitView, {});
    prefs.turnOn(OVPrefFlag::ShyMode, N::enterShyMode);
    prefs.turnOn(OVPrefFlag::CompassAiming, N::turnOnCompass);
    if (augmented) prefs.turnOn(OVPrefFlag::Clear, N::clearskies);
  }
  g_VRSwitchedOnBefore = true;
  // After the flag has changed, because the placing reads it to choose between the screen and the
  // parking spot.
  placeVRCloseButtons();
}

void OVDisplayManager::showWhatsUpFromObservatory() {
  // A swipe may still be carrying the sky along; it is stopped before the chart covers it.
  m_GLSkyView->stopMomentumSwipeMotion();
  if (isIPad()) center().post(N::dismissPopover);
  m_WhatsUpViewController = OVScreenSlots::whatsUpChart();
  if (!m_WhatsUpViewController) return;
  const ov::kit::View::Ptr& chart = m_WhatsUpViewController->view();
  // Made transparent before it joins the host, so it does not flash up at full opacity ahead of
  // the fade.
  chart->setAlpha(0);
  const ov::kit::View::Ptr& host = hostView();
  OVTimeWidgetView* strip = OVTimeWidgetView::existing();
  // Taken out first, so that a chart still in the host is put in again at the right depth. A strip
  // lying directly in the host stays above it; one inside the sky view is covered with the sky.
  chart->removeFromSuperview();
  if (strip && strip->superview() == host.get())
    host->insertSubviewBelow(chart, strip);
  else
    host->addSubview(chart);
  ov::kit::animate(m_StandardScreenFadeTime, [&] { chart->setAlpha(1); });
  OVSounds::getObject().playMisc(7);
}

void OVDisplayManager::showPlanetariumFromWhatsUp() {
  if (isIPad()) center().post(N::dismissPopover);
  m_WhatsUpViewController = OVScreenSlots::whatsUpChart();
  if (!m_WhatsUpViewController) return;
  // A copy of the pointer, not a reference: the completion captures it and must keep the view
  // alive until the fade ends.
  ov::kit::View::Ptr chart = m_WhatsUpViewController->view();
  std::shared_ptr<OVTimeWidgetView> strip = OVTimeWidgetView::getShared();
  // The strip goes over the host at once, transparent, and fades back with the chart.
  strip->setAlpha(0);
  if (strip->superview() != m_RootView.get()) {
    strip->removeFromSuperview();
    m_RootView->addSubview(strip);
  }
  ov::kit::animate(
      m_StandardScreenFadeTime,
      [&] {
        chart->setAlpha(0);
        strip->setAlpha(1);
      },
      [chart](bool finished) {
        // Removed just after a fade that ran to its end; otherwise the chart keeps its superview.
        if (finished) chart->removeFromSuperview();
      });
}

// Loads the favourites into the menu, making it on the first call and refilling the same one
// afterwards. Without the attributes manager, or without an answer from the database, the list
// stays empty, so an earlier menu is emptied and not left with old rows.
void OVDisplayManager::createPresentationViews() {
  std::vector<ObjectRecord> objects;
  if (OVAttributedObjectsManager* attributes = OVAttributedObjectsManager::getObject(true))
    if (auto rows = attributes->getAttributedObjectsFromSQL()) objects = std::move(*rows);
  if (m_FavoriteObjectMenu) {
    m_FavoriteObjectMenu->loadObjects(objects);
    return;
  }
  // Tiles are 55 on a tablet and 42 on other devices.
  const float tile = getDeviceClass() == OVDeviceClassTablet ? 55 : 42;
  m_FavoriteObjectMenu = OVScreenSlots::makeFavoritesDropdown({80, 70, 128, 1000}, "Favorites", objects, tile);
  if (m_FavoriteObjectMenu) m_GLSkyView->addSubview(m_FavoriteObjectMenu->view());
}

// The count is not tested here: the three callers do it first, so that each can choose what an
// empty list means.
void OVDisplayManager::turnOnFavoritesMenu() {
  if (!m_FavoriteObjectMenu) return;
  m_FavoriteObjectMenu->fadeIn(0.3, 1.0f);
  m_FavoriteObjectMenu->start(3.5, 0.3);
}

void OVDisplayManager::popToFront() {
  // The host is the root of the stack, so popping to the root uncovers the sky.
  if (m_MainViewNavController) m_MainViewNavController->popToRootViewController(true);
}

void OVDisplayManager::locationChanged() {
  if (OVPrefs::getObject().isOn(OVPrefFlag::ShareLocationAsBeacon)) OVOnlineServices::get().registerUsersLocation();
}

// Called at launch and on each "orientationChanged". The orientation must already be the new one;
// the anchor controller stores it before it posts. The size set here then replaces the one the
// anchor stored: 375 x 752 in portrait and 752 x 375 in landscape, moved in by 30 along the long
// side.
ov::kit::Rect OVDisplayManager::adjustScreenSizeForIPhoneX() {
  const bool portrait = getOrientation() == OVOrientationPortrait;
  // The window itself keeps its size here (its root view fills it); the
  // frame is answered and the screen size stored.
  const ov::kit::Rect frame = portrait ? ov::kit::Rect{0, 30, 375, 752} : ov::kit::Rect{30, 0, 752, 375};
  setScreenSize(portrait ? 1 : 2, frame.width, frame.height);
  return frame;
}

void OVDisplayManager::removeControlsForTesting() {
  // The casts give the list one element type. Views not made yet are null and are skipped; the
  // others leave the screen but are still held by their owners.
  for (const auto& v :
       {std::static_pointer_cast<ov::kit::View>(m_VRCloseButtonLeft),
        std::static_pointer_cast<ov::kit::View>(m_VRCloseButtonRight),
        std::static_pointer_cast<ov::kit::View>(m_TopInfoBarView), OVStatusManager::getObject().iconPanel().view(),
        std::static_pointer_cast<ov::kit::View>(OVHUDManager::getObject().dial())})
    if (v) v->removeFromSuperview();
}

void OVDisplayManager::placeVRCloseButtons() {
  // The two buttons are made together, so testing the left one covers both.
  if (!m_VRCloseButtonLeft) return;
  if (!OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) {
    m_VRCloseButtonLeft->setOrigin({-50, -50});
    m_VRCloseButtonRight->setOrigin({-50, -50});
    return;
  }
  float w = 0, h = 0;
  getScreenSize(w, h);
  m_VRCloseButtonLeft->setOrigin({10, 10});
  // The same 10 points into the right half as the left button has in its own: a screen 800 wide
  // gives x = 10 and x = 410. A turn changes the width, so "orientationChanged" runs this again.
  m_VRCloseButtonRight->setOrigin({w / 2 + 10, 10});
}

bool OVDisplayManager::isSkyOnScreen() const {
  const ov::kit::View* root = ov::kit::Screen::main().rootView().get();
  // Comparing the topmost ancestor with the screen's root tells whether the sky view is attached
  // at all. Just its own hidden flag is read, and views lying over it are left to isSkyCovered().
  return m_GLSkyView && !m_GLSkyView->isHidden() && m_GLSkyView->rootAncestor() == root;
}

bool OVDisplayManager::isSkyCovered() const {
  const ov::kit::View* root = ov::kit::Screen::main().rootView().get();
  return m_GLSkyView && ov::kit::View::coveredAbove(m_GLSkyView.get(), root->presentedFrame());
}

void OVDisplayManager::showSpinner(bool on) {
  // Made on the first request, even one to hide, and kept for reuse. The flexible margins hold it
  // in the centre if the host is resized while it turns.
  if (!m_Spinner) {
    m_Spinner = ov::kit::View::make<ov::kit::ActivityIndicator>(ov::kit::Rect{0, 0, 37, 37});
    m_Spinner->setAutoresizingMask(ov::kit::FlexibleMargins);
  }
  const ov::kit::View::Ptr& host = hostView();
  if (on) {
    // Centred anew at each start, since the host may have changed size while the spinner was
    // still: a host of 400 x 800 gives (200, 400).
    m_Spinner->setCenter({host->width() / 2, host->height() / 2});
    if (m_Spinner->superview() != host.get()) host->addSubview(m_Spinner);
    m_Spinner->startAnimating();
  } else {
    // Stopped but left in the host, so the next start finds it there and does not add it again.
    m_Spinner->stopAnimating();
  }
}

// ------------------------------------------------------------ routing

void OVDisplayManager::handleNotifications(const ov::Notification& n) {
  // The view points into n.name and is good for this call alone. One branch runs for each
  // notification, and a new name needs both a branch here and an entry in the constructor's list.
  const std::string_view name = n.name;
  ov::kit::NavigationController* nav = m_MainViewNavController.get();
  if (name == N::popToFront) {
    popToFront();
  } else if (name == N::lockTarget) {
    // A pushed screen would hide the locked target, so the stack is emptied to show the sky; the
    // tablet layout keeps what it has.
    if (m_LayoutClass != OVDeviceClassTablet) popToFront();
  } else if (name == N::locationChanged) {
    locationChanged();
  } else if (name == N::orientationChanged) {
    // The stored size is corrected first, because the placing of the close buttons reads the
    // screen's width.
    if (notchedPhoneTest() && notchedPhoneTest()()) adjustScreenSizeForIPhoneX();
    placeVRCloseButtons();
  } else if (name == N::switchingToSpaceflight) {
    // The flag and the sensor are switched off together, so that the saved setting and the running
    // compass agree.
    OVPrefs::getObject().turnOff(OVPrefFlag::CompassAiming);
    OVSensors::getObject().activateCompass(false);
    CGLLensFlare::getObject().hide();
  } else if (name == N::showWUFromObservatory) {
    showWhatsUpFromObservatory();
  } else if (name == N::showPlanetariumDisplayFromWU) {
    showPlanetariumFromWhatsUp();
  } else if (name == N::showPlanetariumClock) {
    // Passes the opposite of the current state; setTimeStripVisability() then updates
    // m_ClockVisible, so the next post switches back.
    setTimeStripVisability(!m_ClockVisible);
  } else if (name == N::showHelp) {
    OVScreenSlots::showHelp(m_GLSkyView, nav);
  } else if (name == N::showNSNList) {
    OVScreenSlots::showNews(m_GLSkyView, nav);
  } else if (name == N::showOnboarding) {
    OVScreenSlots::showOnboarding(m_RootView, nav);
  } else if (name == N::showPrefs) {
    OVPrefsManager::getObject().showView(m_GLSkyView, nav);
  } else if (name == N::showFindDialog) {
    OVFindManager::getObject().showFindView(*m_GLSkyView, nav);
  } else if (name == N::updatedVRMode) {
    showVR();
  } else if (name == N::refreshAttributeDisplays) {
    // With the flag off a change of attributes does not touch the menu. With it on the list is
    // reloaded, and a menu left with no objects fades out without a message.
    if (OVPrefs::getObject().isOn(OVPrefFlag::FavouritesMenu)) {
      createPresentationViews();
      if (m_FavoriteObjectMenu && m_FavoriteObjectMenu->objectCount() > 0)
        turnOnFavoritesMenu();
      else if (m_FavoriteObjectMenu)
        m_FavoriteObjectMenu->fadeOut(0.3);
    }
  } else if (name == N::showFavoritesMenu) {
    if (OVPrefs::getObject().isOn(OVPrefFlag::FavouritesMenu)) {
      createPresentationViews();
      if (m_FavoriteObjectMenu) {
        if (m_FavoriteObjectMenu->objectCount() == 0) {
          // Here the user asked for the menu, so an empty list is answered with the favourites
          // manager's message, unlike the silent refresh above.
          if (OVFavoritesManager* favourites = OVFavoritesManager::getObject(true)) favourites->showError(2);
        } else {
          turnOnFavoritesMenu();
        }
      }
    } else if (m_FavoriteObjectMenu) {
      // The flag is off, so the same notification now means hide. A menu that was never made needs
      // nothing.
      m_FavoriteObjectMenu->fadeOut(m_StandardScreenFadeTime);
    }
  } else if (name == N::nightvision) {
    // Night vision turned on or off: bars and buttons take the theme's colours at once.
    OVThemeManager::getObject().setTheme();
  } else if (name == N::presentationMode) {
    setPresentationMode();
  } else if (name == N::overviewOn) {
    // Made at the first request and then reused. A slot may answer null, in which case nothing is
    // shown and the next request tries again; the legend below works the same way.
    if (!m_MiniWhatsUp) m_MiniWhatsUp = OVScreenSlots::makeMiniWindow();
    if (m_MiniWhatsUp) m_MiniWhatsUp->show(m_GLSkyView);
  } else if (name == N::overviewLegendOn) {
    if (!m_MiniWhatsUpLegend) m_MiniWhatsUpLegend = OVScreenSlots::makeLegend();
    if (m_MiniWhatsUpLegend) m_MiniWhatsUpLegend->show(m_GLSkyView);
  } else if (name == N::tutorialClosed || name == N::doneLaunching) {
    // Either name may be the one that ends the launch, and both uncover the host.
    fadeInHost();
  } else if (name == N::showSpinner) {
    showSpinner(true);
  } else if (name == N::hideSpinner) {
    showSpinner(false);
  }
  // "showInbox" is heard and changes nothing.
}
