#pragma once
// The application object: the program's lifecycle as the window shows it, the
// icon badge and the user-notification permission.
//
// The program shell drives the lifecycle (finishLaunching once, then the
// transitions below); each transition calls the delegate first and then posts
// its notification on the default centre, so a subsystem that is not the
// delegate can follow the lifecycle too. A transition that does not apply to
// the current state does nothing, and a step that is skipped is taken on the
// way (entering the background resigns first; becoming active from the
// background enters the foreground first).
//
//   finishLaunching   not running -> inactive
//   becomeActive      inactive    -> active      ("applicationDidBecomeActive")
//   resignActive      active      -> inactive    ("applicationWillResignActive")
//   enterBackground   inactive    -> background  ("applicationDidEnterBackground")
//   enterForeground   background  -> inactive    ("applicationWillEnterForeground")
//   terminate         any         -> not running ("applicationWillTerminate")
//
// Main thread only.

#include <functional>

#include "platform/foundation/Value.h"

namespace ov::kit {

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void didFinishLaunching(const Dict& launchOptions) {}
  virtual void didBecomeActive() {}
  virtual void willResignActive() {}
  virtual void didEnterBackground() {}
  virtual void willEnterForeground() {}
  virtual void willTerminate() {}
};

class Application {
 public:
  enum class State { NotRunning, Inactive, Active, Background };

  static constexpr char didBecomeActiveNotification[] = "applicationDidBecomeActive";
  static constexpr char willResignActiveNotification[] = "applicationWillResignActive";
  static constexpr char didEnterBackgroundNotification[] = "applicationDidEnterBackground";
  static constexpr char willEnterForegroundNotification[] = "applicationWillEnterForeground";
  static constexpr char willTerminateNotification[] = "applicationWillTerminate";

  // User-notification options of requestNotificationAuthorization.
  enum AuthorizationOption : unsigned { AuthorizationBadge = 1, AuthorizationSound = 2, AuthorizationAlert = 4 };

  static Application& shared();
  // Tests: a new application, not running, without delegate.
  static void resetForTesting();

  // The delegate is not owned; it must outlive its use.
  void setDelegate(ApplicationDelegate* delegate) { m_Delegate = delegate; }
  ApplicationDelegate* delegate() const { return m_Delegate; }

  void finishLaunching(const Dict& launchOptions = {});
  void becomeActive();
  void resignActive();
  void enterBackground();
  void enterForeground();
  void terminate();
  State state() const { return m_State; }

  // Asks the loop to end (the shell polls it and leaves through its normal exit).
  void requestQuit() { m_QuitRequested = true; }
  bool quitRequested() const { return m_QuitRequested; }

  // The number on the program's icon; the shell shows it in the window title.
  void setBadgeNumber(int n);
  int badgeNumber() const { return m_Badge; }
  void setBadgeObserver(std::function<void(int)> observer) { m_BadgeObserver = std::move(observer); }

  // Permission to show user notifications: this platform shows none, so a
  // request is only recorded (the options of the last one, and how many).
  void requestNotificationAuthorization(unsigned options);
  int authorizationRequests() const { return m_AuthorizationRequests; }
  unsigned lastAuthorizationOptions() const { return m_AuthorizationOptions; }

 private:
  void post(const char* name);

  ApplicationDelegate* m_Delegate = nullptr;
  State m_State = State::NotRunning;
  bool m_QuitRequested = false;
  int m_Badge = 0;
  std::function<void(int)> m_BadgeObserver;
  int m_AuthorizationRequests = 0;
  unsigned m_AuthorizationOptions = 0;
};

}  // namespace ov::kit
