/*
 * Builds the Quick Tour pager and shows it in one of two ways: pushed on the navigation controller
 * in the phone layout, or laid over a given view and faded in otherwise. The screens reach it
 * through a slot that registerSlots fills in. m_OnboardingVC holds the current pager and m_Shown
 * tells whether it has been asked to appear, and from these showView decides between reusing it
 * and building a new one. Dismissal follows the way the pager was shown.
 */
#include "online/OVOnboardingManager.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "ui/OVScreenSlots.h"

namespace N = OVNotificationName;

// With create false the answer is null until something has made the instance.
OVOnboardingManager* OVOnboardingManager::getObject(bool create) {
  return create ? &ov::Singleton<OVOnboardingManager>::get() : ov::Singleton<OVOnboardingManager>::existing();
}

void OVOnboardingManager::resetForTesting() { ov::Singleton<OVOnboardingManager>::reset(); }

void OVOnboardingManager::registerSlots() {
  // The instance is looked up when the slot is called, so registering does not create it.
  OVScreenSlots::setOnboarding([](const std::shared_ptr<ov::kit::View>& view, ov::kit::NavigationController* nav) {
    getObject(true)->showView(view, nav);
  });
}

// Takes the bare name, without folder or extension.
std::string OVOnboardingManager::videoURL(const std::string& name) {
  return "file://" + ov::Paths::resourcesDir() + "/onboarding/" + name + ".mp4";
}

void OVOnboardingManager::testWithVideoInsert() {
  buildSample();
  ov::NotificationCenter::defaultCenter().post(N::showOnboarding);
}

// Replaces the held pager with a new one, so the tour starts again at its first page.
void OVOnboardingManager::buildSample() {
  auto photoPage = OnboardingContentViewController::contentWithImage(
      ov::localized("What A Beautiful Photo"), ov::localized("This evening sky was drawn by Orvane itself."),
      ov::kit::Bitmap::named("onboarding/onboarding_photo@2x.jpg"), ov::localized("Enable Location Services"),
      OnboardingContentViewController::action([] {}));
  auto videoPage = OnboardingContentViewController::contentWithVideo("", "", videoURL("OVVROnboarding.WhatsUp.004"),
                                                                     ov::localized("Keep Exploring"), {});
  videoPage->movesToNextViewController = true;
  videoPage->viewDidAppearBlock = [] {};

  auto pager = OnboardingViewController::onboardWithBackgroundImage(nullptr, {photoPage, videoPage});
  pager->shouldFadeTransitions = true;
  pager->fadePageControlOnLastPage = false;
  pager->fadeCancelButtonOnLastPage = false;
  pager->allowCancelling = true;
  // The pager owns these handlers; a strong pointer to it inside them would keep it alive for
  // good.
  std::weak_ptr<OnboardingViewController> weak = pager;
  pager->CancelHandler = [this, weak] {
    if (auto p = weak.lock()) dismiss(p);
  };
  pager->ReplayHandler = [weak] {
    if (auto p = weak.lock()) p->replayVideo();
  };
  m_OnboardingVC = pager;
  // Tells showView that this pager is still unused and need not be built again.
  m_Shown = false;
}

// Covers both ways of showing: a pushed pager has a navigation controller, an overlaid one has a
// superview. Without a pager the answer is false.
bool OVOnboardingManager::isShowing() const {
  return m_OnboardingVC && (m_OnboardingVC->navigationController() || m_OnboardingVC->view()->superview());
}

void OVOnboardingManager::testWithVideoBackground() {  // offered
  auto first = OnboardingContentViewController::contentWithImage(
      ov::localized("What A Beautiful Photo"), ov::localized("This evening sky was drawn by Orvane itself."),
      ov::kit::Bitmap::named("onboarding/onboarding_photo@2x.jpg"), ov::localized("Next"), {});
  first->movesToNextViewController = true;
  auto second = OnboardingContentViewController::contentWithImage(
      ov::localized("What's Up Tonight"), ov::localized("The chart shows what stands above your horizon."),
      ov::kit::Bitmap::named("onboarding/onboarding_photo@2x.jpg"), ov::localized("Done"), {});
  auto pager =
      OnboardingViewController::onboardWithBackgroundVideoURL(videoURL("OVVROnboarding.WhatsUp.001"), {first, second});
  pager->shouldFadeTransitions = true;
  pager->fadePageControlOnLastPage = true;
  pager->allowCancelling = true;
  // Reaches the pager through m_OnboardingVC and does not capture it, which avoids an ownership
  // cycle here too.
  pager->CancelHandler = [this] { handleOnboardingCompletion(); };
  m_OnboardingVC = pager;
}

void OVOnboardingManager::handleOnboardingCompletion() {  // offered
  if (m_OnboardingVC) dismiss(m_OnboardingVC);
}

void OVOnboardingManager::handleOnboardingVideoReplay() {  // offered
  if (m_OnboardingVC) m_OnboardingVC->replayVideo();
}

// Leaves m_OnboardingVC set; once the pager is off the screen, isShowing turns false and the next
// showView builds a new tour.
void OVOnboardingManager::dismiss(const std::shared_ptr<OnboardingViewController>& pager) {
  // Pushed (the phone layout): back to the screen below it.
  if (ov::kit::NavigationController* nav = pager->navigationController()) {
    // Popping removes whatever is on top, so it is done only when that is the pager.
    if (nav->topViewController() == pager) nav->popViewController(true);
    return;
  }
  std::weak_ptr<OnboardingViewController> weak = pager;
  // The animation changes nothing and serves as a delay of kCancelDuration; the removal happens in
  // its completion block, if the pager still exists by then.
  ov::kit::animate(
      kCancelDuration, [] {},
      [weak](bool) {
        if (auto p = weak.lock()) {
          // Called by hand because no navigation controller manages an overlaid view; it answers
          // the viewWillAppear in showView.
          p->viewWillDisappear();
          p->view()->removeFromSuperview();
        }
      });
}

void OVOnboardingManager::showView(const std::shared_ptr<ov::kit::View>& view, ov::kit::NavigationController* nav) {
  // The Quick Tour row asks before anything built the tour, and again after
  // its Cancel: the tour is built (afresh, from its first page) then.
  if (!m_OnboardingVC || (m_Shown && !isShowing())) buildSample();
  // Set even if one of the returns below leaves the pager hidden; the next call then finds it
  // shown but not showing and rebuilds it.
  m_Shown = true;
  if (getLayoutClass(false) == OVDeviceClassPhone) {
    // A pager that is already on a navigation controller must not be pushed a second time.
    if (!nav || m_OnboardingVC->navigationController()) return;
    nav->setNavigationBarHidden(false, false);
    m_OnboardingVC->viewWillAppear();
    nav->pushViewController(m_OnboardingVC, true);
    return;
  }
  if (!view) return;
  ov::kit::View& pagerView = *m_OnboardingVC->view();
  // The overlay takes the host's bounds, not its frame, because its position is measured inside
  // the host.
  pagerView.setFrame(view->bounds());
  m_OnboardingVC->viewWillAppear();
  view->addSubview(m_OnboardingVC->view());
  // Starts after the view has been added, so the fade acts on a view that is already in place.
  OVUtilsUI::fadeIntoView(pagerView, kFadeDuration);
}
