#pragma once
// Builds the sample onboarding (the help topic "onboardingTest"): a photo
// page and a page with a video, cross-fading as they move, with Cancel and
// Replay; it then posts "showOnboarding", which the display manager hands
// back to showView. Main thread only.

#include <memory>
#include <string>

#include "online/OnboardingViewController.h"

namespace ov::kit {
class NavigationController;
class View;
}  // namespace ov::kit

class OVOnboardingManager {
 public:
  static constexpr double kFadeDuration = 0.25;
  static constexpr double kCancelDuration = 0.3;

  // With `create` the manager is made on first use; without, the one made
  // before or none.
  static OVOnboardingManager* getObject(bool create);
  static void resetForTesting();
  // Fills the display manager's onboarding slot ("showOnboarding").
  static void registerSlots();

  // Builds the sample (replacing the pager built before) and posts "showOnboarding".
  void testWithVideoInsert();
  // A pager over the background video with two photo pages (nothing calls it).
  void testWithVideoBackground();
  // Layout class 3: the pager pushed on the navigation controller, bar
  // shown; otherwise its view added to `view`, fading in.
  void showView(const std::shared_ptr<ov::kit::View>& view, ov::kit::NavigationController* nav);
  // The Cancel handlers: the pager leaves (popped when it was pushed).
  void handleOnboardingCompletion();
  void handleOnboardingVideoReplay();

  const std::shared_ptr<OnboardingViewController>& onboardingVC() const { return m_OnboardingVC; }
  // The resource file URL of a sample video (its still stands beside it).
  static std::string videoURL(const std::string& name);

 private:
  void dismiss(const std::shared_ptr<OnboardingViewController>& pager);

  std::shared_ptr<OnboardingViewController> m_OnboardingVC;
};
