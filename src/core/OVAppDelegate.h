#pragma once
// The application delegate: prepares the global state and the root view when
// launching finishes, hands start-up to the supervisor half a second later,
// and turns the lifecycle into the program's notifications and saves:
//
//   active / resigning          "startOpenGLAnimation" / "stopOpenGLAnimation"
//   foreground / background     the user beacon (flag 10), the hour mode, saves
//   terminate or "quitApp"      the beacon let go, saves; the shell exits
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"

class OVBaseViewController;

class OVAppDelegate : public ov::kit::ApplicationDelegate {
 public:
  // The launch step waits this long after launching (seconds of the installed clock).
  static constexpr double kLaunchDelay = 0.5;
  // The launch option that carries a remote-notification payload (a dictionary).
  static constexpr char kRemoteNotificationKey[] = "remoteNotification";

  OVAppDelegate();
  ~OVAppDelegate() override;

  // The shared application's delegate, when it is one of these.
  static OVAppDelegate* delegate();

  // Global state (edition 3), the root view controller, the launch options
  // kept, the launch step scheduled.
  void didFinishLaunching(const ov::Dict& launchOptions) override;
  // The launch step: the supervisor's start-up, a remote-notification
  // payload to the inbox, the last-resort handler (an uncaught exception
  // ends the process with status 1). Runs once.
  void launchOrvane();
  // Runs the scheduled launch step at once (a run without a window has no
  // first frame to show before it).
  void launchNow();
  bool hasLaunched() const { return m_Launched; }
  // Stores the push-service keys: this platform has no push service, so none.
  void initAPNKeys() {}

  void didBecomeActive() override;
  void willResignActive() override;
  void willEnterForeground() override;
  void didEnterBackground() override;
  void willTerminate() override;
  void handleNotifications(const ov::Notification& notification);
  void rotationChanged() {}

  // All four orientations.
  unsigned supportedInterfaceOrientations() const { return 30; }
  // A navigation controller showed a controller: it hears viewDidAppear.
  void didShowViewController(OVBaseViewController& controller, bool animated);
  // The device token without "<", ">" and blanks.
  void didRegisterForRemoteNotifications(const std::string& deviceToken);
  const std::string& deviceToken() const { return m_DeviceToken; }
  // A remote notification's payload becomes an inbox message: "t" its
  // "title", "u" its "URL", aps/alert/body its "description", and "date"
  // now in seconds since 2001-01-01 UTC. Values of the wrong type are left out.
  void handleAPN(const ov::Dict* payload, bool launchedApp);

  // The anchor controller of the screen shell, or a plain full-screen one.
  OVBaseViewController* rootViewController() const { return m_RootController.get(); }
  const ov::Dict& launchOptions() const { return m_LaunchOptions; }

 private:
  std::shared_ptr<OVBaseViewController> m_RootController;
  ov::Dict m_LaunchOptions;
  std::string m_DeviceToken;
  ov::TimerHandle m_LaunchTimer;
  bool m_Launched = false;
  bool m_BeaconRegistered = false;  // by this run
  ov::ObserverToken m_Observer;
};
