/*
 * Builds modal alert layers and shows them at once, except for alertAfterOthers, which queues its
 * texts and lets showWaiting decide. While mustWait blocks the queue, a one-shot timer calls
 * showWaiting again every quarter of a second until the queue is empty. alertCustom reuses one
 * kept layer, while the other calls make a new one each time. The queue and the kept layer are
 * plain statics without a lock.
 */
#include "core/OVError.h"

#include <deque>

#include "core/OVAppDelegate.h"
#include "platform/foundation/RunLoop.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

struct Kept {
  std::shared_ptr<RNBlurModalView> layer;
  std::string title, message;
};
Kept& kept() {
  // The kept layer observes notifications: the centre must outlive it at exit.
  static ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  (void)center;
  static Kept k;
  return k;
}

// Alerts waiting for their turn (main thread only). Never freed: its timer
// must not go at exit after the run loop.
struct Waiting {
  std::deque<std::pair<std::optional<std::string>, std::string>> alerts;
  ov::TimerHandle timer;
};
Waiting& waiting() {
  static auto* w = new Waiting;
  return *w;
}

// With no delegate the launch test is passed over, and only an alert that is up holds the queue
// back.
bool mustWait() {
  if (const OVAppDelegate* delegate = OVAppDelegate::delegate(); delegate && !delegate->hasLaunched()) return true;
  return RNBlurModalView::anyUp();
}

void showWaiting() {
  Waiting& w = waiting();
  // Both conditions are asked again after each alert, so once the one just shown counts as up, the
  // rest stay queued in their order.
  while (!w.alerts.empty() && !mustWait()) {
    auto [title, message] = std::move(w.alerts.front());
    // The entry leaves the queue before its alert is shown, so a nested call of showWaiting cannot
    // show it a second time.
    w.alerts.pop_front();
    OVError::alert(title, message, ov::localized("OK"));
  }
  // One pending timer serves the whole queue: five blocked notices still share a single callback.
  if (w.alerts.empty() || (w.timer && w.timer->isValid())) return;
  w.timer = ov::RunLoop::main().scheduleTimer(0.25, false, [](ov::Timer&) {
    // Dropped before showWaiting runs, which could take a handle that is still valid for a pending
    // timer and schedule no further try.
    waiting().timer.reset();
    showWaiting();
  });
}

}  // namespace

void OVError::alertAfterOthers(const std::optional<std::string>& title, const std::string& message) {
  // Goes through the queue even when nothing blocks, so a new notice cannot overtake older ones.
  waiting().alerts.emplace_back(title, message);
  showWaiting();
}

std::shared_ptr<RNBlurModalView> OVError::alert(const std::optional<std::string>& title, const std::string& message,
                                                const std::string& cancelButtonTitle) {
  auto layer = RNBlurModalView::initWithTitle(title ? *title : getAppName(), message);
  layer->show();
  return layer;
}

std::shared_ptr<RNBlurModalView> OVError::alert(const std::string& message, const std::string& buttonText) {
  auto layer = RNBlurModalView::initWithTitle(getAppName(), message);
  layer->show();
  return layer;
}

std::shared_ptr<RNBlurModalView> OVError::clearAlert() {
  return alert(std::string("'Clear' has been set so this feature may not be visible until it is unset"), "OK");
}

std::shared_ptr<RNBlurModalView> OVError::alertCustom(ov::kit::ViewController*, const std::string& title,  // offered
                                                      const std::string& message, const std::string&) {
  // One box is kept; it is built again when the texts change, so every call
  // shows its own texts.
  Kept& k = kept();
  // The texts of the last build decide: the same title and message reuse the layer, a change in
  // either replaces it.
  if (!k.layer || k.title != title || k.message != message) {
    k.layer = RNBlurModalView::initWithTitle(title, message);
    k.title = title;
    k.message = message;
  }
  k.layer->show();
  return k.layer;
}

std::shared_ptr<RNBlurModalView> OVError::alertTwoButtons(ov::kit::ViewController*, const std::string& title,
                                                          const std::string& message, const std::string& button1text,
                                                          const std::string& button2text, Completion completion) {
  auto layer = RNBlurModalView::initWithTitle(title, message, button1text, button2text);
  layer->showWithDuration(0.2, 0, 0, std::move(completion));
  return layer;
}

std::shared_ptr<RNBlurModalView> OVError::alertTwoButtons(ov::kit::ViewController* controller, const std::string& title,
                                                          const std::string& message, Completion completion) {
  return alertTwoButtons(controller, title, message, ov::localized("Yes"), ov::localized("No"), std::move(completion));
}

std::shared_ptr<RNBlurModalView> OVError::alertWithRestart(OVPrefFlag flag) {  // offered
  // Delivery is synchronous, so the handlers have finished before the question is built.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::dismissPopover);
  return alertTwoButtons(nullptr, getAppName(),
                         ov::localized("App must exit and restart for the changes to take full effect. Go ahead?"),
                         [flag](const std::string& text) {
                           // The completion also hears "didShow", which must not count as an
                           // answer. The comparison uses the localized title because the button
                           // was made with it: where "Yes" is shown as "Ja", the text is "Ja".
                           if (text != ov::localized("Yes")) return;
                           // Toggled before the post, since the quitApp handlers run inside it and
                           // come after the change this way.
                           OVPrefs::getObject().toggle(flag);
                           ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
                         });
}

void OVError::resetForTesting() {
  kept() = Kept{};
  RNBlurModalView::resetForTesting();
  Waiting& w = waiting();
  // Stopped before the queue is replaced, so an old timer does not fire into the next test.
  if (w.timer) w.timer->invalidate();
  w = Waiting{};
}
