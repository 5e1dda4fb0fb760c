/*
 * Carries the application from launch to exit. didFinishLaunching sets the global state and root
 * controller, then schedules launchOrvane on the main run loop; launchNow can run that step early,
 * and a flag keeps it to one run. Later lifecycle calls start and stop the animation through
 * notifications, register or withdraw the user's beacon, and save the preferences. A quitApp
 * notification is turned into a quit request to the application rather than ending the process
 * here.
 */
#include "core/OVAppDelegate.h"

#include <cstdlib>
#include <exception>

#include "core/OVBaseViewController.h"
#include "core/OVDisplayManagerLink.h"
#include "core/OVNotificationName.h"
#include "core/OVOnlineServices.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/kit/Screen.h"

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kReferenceDate = 978307200.0;

// Rethrows the current exception just to read its text. A terminate handler must not return, and
// _Exit ends the process without running static destructors or atexit handlers.
[[noreturn]] void endOnUncaughtException() {
  const char* what = "unknown exception";
  try {
    if (auto e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  OV_LOG_ERROR("uncaught exception: %s", what);
  std::_Exit(1);
}

}  // namespace

OVAppDelegate::OVAppDelegate() = default;

OVAppDelegate::~OVAppDelegate() {
  // The timer's callback captures this, so it must not fire after destruction.
  if (m_LaunchTimer) m_LaunchTimer->invalidate();
}

OVAppDelegate* OVAppDelegate::delegate() {
  // Null when the application has no delegate or one of another type.
  return dynamic_cast<OVAppDelegate*>(ov::kit::Application::shared().delegate());
}

void OVAppDelegate::didFinishLaunching(const ov::Dict& launchOptions) {
  initAppState();
  setAppType(3);
  m_RootController = OVDisplayManagerLink::makeAnchorController();
  if (m_RootController) {
    const auto& view = m_RootController->view();
    ov::kit::Rect frame = view->frame();
    frame.x = 30;
    // Leaves 30 free on both sides: a view 800 wide at x 0 becomes 740 wide at x 30.
    frame.width -= 60;
    view->setFrame(frame);
    view->setAutoresizesSubviews(true);
    view->setAutoresizingMask(ov::kit::FlexibleSize);
    ov::kit::Screen::main().rootView()->addSubview(view);
  } else {
    m_RootController = std::make_shared<OVBaseViewController>();
  }
  // Copied because the launch step reads the options after this call has returned.
  m_LaunchOptions = launchOptions;
  m_LaunchTimer = ov::RunLoop::main().scheduleTimer(kLaunchDelay, false, [this](ov::Timer&) { launchOrvane(); });
}

void OVAppDelegate::launchNow() {
  if (m_LaunchTimer) m_LaunchTimer->invalidate();
  launchOrvane();
}

void OVAppDelegate::launchOrvane() {
  if (m_Launched) return;
  // Set before the work starts, so a call made during start-up returns at once instead of starting
  // again.
  m_Launched = true;
  m_LaunchTimer.reset();
  OVSupervisor::getObject().initEverything();
  if (const ov::Value* payload = ov::find(m_LaunchOptions, kRemoteNotificationKey); payload && payload->dict())
    handleAPN(payload->dict(), true);
  initAPNKeys();
  // Installed last: an exception that escapes earlier in start-up still meets the previous
  // terminate handler.
  std::set_terminate(endOnUncaughtException);
}

void OVAppDelegate::didBecomeActive() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::startOpenGLAnimation);
  m_Observer.observe({OVNotificationName::quitApp, OVNotificationName::orientationChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVAppDelegate::willResignActive() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::stopOpenGLAnimation);
}

void OVAppDelegate::willEnterForeground() {
  OVPrefs& prefs = OVPrefs::getObject();
  if (prefs.isOn(OVPrefFlag::ShareLocationAsBeacon)) {
    OVOnlineServices& online = OVOnlineServices::get();
    online.registerUsersLocation();
    online.startUpdate();
    // Remembered apart from the preference, which may change before willTerminate has to decide.
    m_BeaconRegistered = true;
  }
  prefs.setHourMode();
}

void OVAppDelegate::didEnterBackground() {
  OVPrefs& prefs = OVPrefs::getObject();
  if (prefs.isOn(OVPrefFlag::ShareLocationAsBeacon)) {
    OVOnlineServices& online = OVOnlineServices::get();
    online.stopUpdate();
    online.unregisterUsersLocation();
    // Cleared so that a terminate following the background step sends no second request.
    m_BeaconRegistered = false;
  }
  prefs.saveOnExit();
}

void OVAppDelegate::willTerminate() {
  // Only a beacon this run put up is taken down; the services queue the
  // request, so quitting never waits for the network.
  if (m_BeaconRegistered) {
    OVOnlineServices::get().unregisterUsersLocation();
    m_BeaconRegistered = false;
  }
  OVPrefs::getObject().saveOnExit();
}

void OVAppDelegate::handleNotifications(const ov::Notification& notification) {
  if (notification.name == OVNotificationName::quitApp) {
    // The shell leaves through its normal exit, which terminates the
    // application (beacon, saves) and ends with status 0.
    ov::kit::Application::shared().requestQuit();
  } else if (notification.name == OVNotificationName::orientationChanged) {
    rotationChanged();
  }
}

void OVAppDelegate::didShowViewController(OVBaseViewController& controller, bool animated) {  // offered
  controller.viewDidAppear(animated);
}

void OVAppDelegate::didRegisterForRemoteNotifications(const std::string& deviceToken) {  // offered
  // Emptied first, so a repeated registration replaces the token: "<ab12 cd34>" is kept as
  // "ab12cd34".
  m_DeviceToken.clear();
  for (char c : deviceToken)
    if (c != '<' && c != '>' && c != ' ') m_DeviceToken += c;
}

void OVAppDelegate::handleAPN(const ov::Dict* payload, bool) {
  if (!payload) return;
  // The message starts as a copy, so the payload's own keys, "t" and "u" included, stay beside the
  // added ones.
  ov::Dict message = *payload;
  if (auto url = ov::getString(*payload, "u")) message["URL"] = *url;
  if (auto title = ov::getString(*payload, "t")) message["title"] = *title;
  const ov::Value* aps = ov::find(*payload, "aps");
  // Null if any level is missing or mistyped; an alert that is plain text gives no description.
  const ov::Value* alert = aps && aps->dict() ? ov::find(*aps->dict(), "alert") : nullptr;
  if (alert && alert->dict()) {
    if (auto body = ov::getString(*alert->dict(), "body")) message["description"] = *body;
  }
  // A wall time of 978307260 is stored as 60.
  message["date"] = ov::Clock::current().wallTime() - kReferenceDate;
  OVOnlineServices::get().addToMessageList(message);
}
