/*
 * Runs the program's lifecycle as a small state machine and keeps the badge number and the record
 * of permission requests. A transition checks the state, sets the new one and only then calls the
 * delegate, which therefore sees the new state and may itself ask for another transition.
 * Launching tells the delegate alone and posts nothing.
 */
#include "platform/kit/Application.h"

#include "platform/foundation/NotificationCenter.h"

namespace ov::kit {

Application& Application::shared() {
  // Never destroyed: the delegate may still be asked at the very end of the process.
  static Application* app = new Application;
  return *app;
}

// Assigns into the same object, so references from shared() stay valid.
void Application::resetForTesting() { shared() = Application{}; }

void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name); }

void Application::finishLaunching(const Dict& launchOptions) {
  if (m_State != State::NotRunning) return;
  m_State = State::Inactive;
  if (m_Delegate) m_Delegate->didFinishLaunching(launchOptions);
}

void Application::becomeActive() {
  if (m_State == State::Background) enterForeground();
  // Checked after entering the foreground, which leaves the state inactive unless a delegate or
  // observer has moved it on.
  if (m_State != State::Inactive) return;
  m_State = State::Active;
  if (m_Delegate) m_Delegate->didBecomeActive();
  post(didBecomeActiveNotification);
}

void Application::resignActive() {
  if (m_State != State::Active) return;
  m_State = State::Inactive;
  if (m_Delegate) m_Delegate->willResignActive();
  post(willResignActiveNotification);
}

void Application::enterBackground() {
  if (m_State == State::Active) resignActive();
  if (m_State != State::Inactive) return;
  m_State = State::Background;
  if (m_Delegate) m_Delegate->didEnterBackground();
  post(didEnterBackgroundNotification);
}

void Application::enterForeground() {
  if (m_State != State::Background) return;
  m_State = State::Inactive;
  if (m_Delegate) m_Delegate->willEnterForeground();
  post(willEnterForegroundNotification);
}

void Application::terminate() {
  // Works from any running state without resigning first; afterwards finishLaunching can run
  // again.
  if (m_State == State::NotRunning) return;
  m_State = State::NotRunning;
  if (m_Delegate) m_Delegate->willTerminate();
  post(willTerminateNotification);
}

void Application::setBadgeNumber(int n) {
  // The observer hears of real changes only, not of the same number set twice.
  if (n == m_Badge) return;
  m_Badge = n;
  if (m_BadgeObserver) m_BadgeObserver(n);
}

void Application::requestNotificationAuthorization(unsigned options) {
  ++m_AuthorizationRequests;
  m_AuthorizationOptions = options;
}

}  // namespace ov::kit
